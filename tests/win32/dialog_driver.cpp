// DialogDriver.
#include "dialog_driver.h"

#include <gtest/gtest.h>

#include <vector>

#include "win32/wide.h"

namespace plovik::win32::test {

namespace {

struct Search {
  std::wstring title;
  std::vector<HWND> found;
};

BOOL CALLBACK collect(HWND window, LPARAM lParam) {
  auto& search = *reinterpret_cast<Search*>(lParam);
  if (IsWindowVisible(window) && windowText(window) == search.title) search.found.push_back(window);
  return TRUE;
}

struct ById {
  int id;
  HWND found = nullptr;
};

BOOL CALLBACK findId(HWND window, LPARAM lParam) {
  auto& search = *reinterpret_cast<ById*>(lParam);
  if (GetDlgCtrlID(window) == search.id) {
    search.found = window;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

HWND DialogDriver::waitForWindow(std::string_view title) {
  Search search{toWide(title), {}};
  const bool found = waitUntil([&] {
    search.found.clear();
    EnumThreadWindows(uiThread_, &collect, reinterpret_cast<LPARAM>(&search));
    return !search.found.empty();
  });
  EXPECT_TRUE(found) << "no window titled " << title;
  return found ? search.found.front() : nullptr;
}

HWND DialogDriver::waitForBox(std::string_view start) {
  HWND box = nullptr;
  const bool found = waitUntil([&] {
    Search search{L"PLOVIK", {}};
    EnumThreadWindows(uiThread_, &collect, reinterpret_cast<LPARAM>(&search));
    for (HWND w : search.found) {
      if (boxText(w).rfind(start, 0) == 0) {
        box = w;
        return true;
      }
    }
    return false;
  });
  EXPECT_TRUE(found) << "no box saying " << start;
  return box;
}

bool DialogDriver::waitUntilGone(HWND window) {
  const bool gone = waitUntil([&] { return !IsWindow(window) || !IsWindowVisible(window); });
  EXPECT_TRUE(gone) << "the window stays";
  return gone;
}

HWND DialogDriver::control(HWND dialog, int id) const {
  ById search{id};
  EnumChildWindows(dialog, &findId, reinterpret_cast<LPARAM>(&search));
  EXPECT_NE(search.found, nullptr) << "no control " << id;
  return search.found;
}

namespace {

// Sent, so it has been handled on return; unless what it does opens a modal window, which then
// waits for this thread while it goes on after a moment.
void deliver(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, 700, &ignored);
}

}  // namespace

void DialogDriver::focus(HWND dialog, int id) {
  deliver(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control(dialog, id)), TRUE);
}

void DialogDriver::click(HWND dialog, int id) {
  // Posted: what the click opens runs in a modal loop of its own while this thread goes on.
  PostMessageW(control(dialog, id), BM_CLICK, 0, 0);
}

void DialogDriver::type(HWND dialog, int id, std::string_view utf8) {
  focus(dialog, id);
  const std::wstring text = toWide(utf8);
  HWND edit = control(dialog, id);
  DWORD_PTR ignored = 0;
  HWND field = GetWindow(edit, GW_CHILD);
  if (field == nullptr) {
    SendMessageTimeoutW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_NORMAL,
                        10000, &ignored);
    return;
  }
  // A combo's field takes the keys, and its combo tells the dialog of the change as it does of
  // typing: the old text selected and typed over.
  SendMessageTimeoutW(field, EM_SETSEL, 0, -1, SMTO_NORMAL, 10000, &ignored);
  SendMessageTimeoutW(field, WM_CHAR, VK_BACK, 0, SMTO_NORMAL, 10000, &ignored);
  for (wchar_t c : text) SendMessageTimeoutW(field, WM_CHAR, c, 0, SMTO_NORMAL, 10000, &ignored);
}

void DialogDriver::choose(HWND dialog, int id, int index) {
  focus(dialog, id);
  HWND list = control(dialog, id);
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0, SMTO_NORMAL, 10000,
                      &ignored);
  // What the list tells its dialog when the user picks an item.
  deliver(GetParent(list), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
          reinterpret_cast<LPARAM>(list));
}

void DialogDriver::systemCommand(HWND dialog, int command) {
  PostMessageW(dialog, WM_SYSCOMMAND, static_cast<WPARAM>(command), 0);
}

void DialogDriver::command(HWND dialog, int id) {
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

void DialogDriver::settle(HWND window) {
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &ignored);
}

std::string DialogDriver::text(HWND dialog, int id) const {
  // Asked of the control itself, as its own thread would: a combo answers with its field's text.
  HWND window = control(dialog, id);
  DWORD_PTR length = 0;
  SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 10000, &length);
  std::wstring text(length + 1, L'\0');
  DWORD_PTR got = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                      SMTO_NORMAL, 10000, &got);
  text.resize(got);
  return toUtf8(text);
}

std::string DialogDriver::boxText(HWND box) const {
  // The message box's text (0xFFFF) or the box of captions' (99).
  for (int id : {0xFFFF, 99}) {
    if (HWND w = GetDlgItem(box, id)) return toUtf8(windowText(w));
  }
  return {};
}

bool DialogDriver::checked(HWND dialog, int id) const {
  DWORD_PTR state = 0;
  SendMessageTimeoutW(control(dialog, id), BM_GETCHECK, 0, 0, SMTO_NORMAL, 10000, &state);
  return state == BST_CHECKED;
}

bool DialogDriver::shown(HWND dialog, int id) const {
  return IsWindowVisible(control(dialog, id)) != FALSE;
}

int DialogDriver::selection(HWND dialog, int id) const {
  DWORD_PTR index = 0;
  SendMessageTimeoutW(control(dialog, id), CB_GETCURSEL, 0, 0, SMTO_NORMAL, 10000, &index);
  return static_cast<int>(static_cast<LRESULT>(index));
}

int DialogDriver::focusedId(HWND dialog) const {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(uiThread_, &info) || info.hwndFocus == nullptr) return -1;
  // The control of the dialog (or of its scrolling panel) the focus is in: a combo's field
  // stands for its combo.
  for (HWND w = info.hwndFocus; w != nullptr && w != dialog; w = GetParent(w)) {
    HWND parent = GetParent(w);
    wchar_t name[32] = {};
    GetClassNameW(parent, name, 32);
    if (parent == dialog || lstrcmpW(name, L"PlovikScrollPanel") == 0) return GetDlgCtrlID(w);
  }
  return -1;
}

}  // namespace plovik::win32::test
