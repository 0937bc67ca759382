// Building the controls of a dialog and keeping them in step with its control state.
#include "win32/dialog_window.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "win32/pictures.h"
#include "win32/scroll_panel.h"
#include "win32/wide.h"
#include "win32/win32_host.h"

namespace plovik::win32 {

namespace {

using ui::ControlKind;

// Id given to the rows no handler refers to.
constexpr int kStaticId = 0xFFFF;

// The dialog's own template: no controls, the font and the frame; the controls are created per
// row once the window exists.
std::vector<WORD> dialogTemplate(const std::wstring& title, const std::wstring& face, DWORD style,
                                 DWORD exStyle) {
  std::vector<WORD> t;
  const auto dword = [&](DWORD v) {
    t.push_back(LOWORD(v));
    t.push_back(HIWORD(v));
  };
  const auto text = [&](const std::wstring& s) {
    t.insert(t.end(), s.begin(), s.end());
    t.push_back(0);
  };
  t.push_back(1);       // dlgVer
  t.push_back(0xFFFF);  // signature: DLGTEMPLATEEX
  dword(0);             // helpID
  dword(exStyle);
  dword(style);
  t.push_back(0);                              // no items
  for (int i = 0; i < 4; ++i) t.push_back(0);  // x, y, cx, cy: set when arranged
  t.push_back(0);                              // no menu
  t.push_back(0);                              // the dialog class
  text(title);
  t.push_back(9);  // point size
  t.push_back(FW_NORMAL);
  t.push_back(MAKEWORD(FALSE, DEFAULT_CHARSET));
  text(face);
  return t;
}

bool isCombo(ControlKind kind) {
  return kind == ControlKind::kDropDownList || kind == ControlKind::kEditCombo ||
         kind == ControlKind::kPictureCombo;
}

// A caption as a button draws it: without the "&" that marks its mnemonic.
std::wstring withoutMnemonic(const std::wstring& text) {
  std::wstring out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'&' && i + 1 < text.size()) ++i;
    out.push_back(text[i]);
  }
  return out;
}

SIZE extent(HDC dc, const std::wstring& text) {
  SIZE size{0, 0};
  std::size_t start = 0;
  int lines = 0;
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find(L'\n', start), text.size());
    SIZE line{0, 0};
    GetTextExtentPoint32W(dc, text.data() + start, static_cast<int>(end - start), &line);
    size.cx = std::max(size.cx, line.cx);
    ++lines;
    start = end + 1;
  }
  size.cy = lines * tm.tmHeight;
  return size;
}

}  // namespace

DialogWindow::DialogWindow(ui::Dialog& dialog, Win32Host& host, HWND owner)
    : dialog_(dialog), host_(host), owner_(owner) {
  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT | DS_MODALFRAME;
  DWORD exStyle = WS_EX_CONTROLPARENT;
  // The first window is the program's: it has its own button on the taskbar.
  if (owner == nullptr) {
    style |= WS_MINIMIZEBOX;
    exStyle |= WS_EX_APPWINDOW;
  }
  const std::vector<WORD> tmpl =
      dialogTemplate(toWide(dialog.title()), host.dialogFace(), style, exStyle);
  CreateDialogIndirectParamW(GetModuleHandleW(nullptr),
                             reinterpret_cast<LPCDLGTEMPLATEW>(tmpl.data()), owner,
                             &DialogWindow::dialogProc, reinterpret_cast<LPARAM>(this));
  host_.windowOpened(this);
}

DialogWindow::~DialogWindow() {
  host_.windowClosed(this);
  panels_.clear();
  if (IsWindow(hwnd_)) {
    SetWindowLongPtrW(hwnd_, DWLP_USER, 0);
    DestroyWindow(hwnd_);
  }
  if (bigIcon_ != nullptr) DestroyIcon(bigIcon_);
  if (smallIcon_ != nullptr) DestroyIcon(smallIcon_);
}

INT_PTR CALLBACK DialogWindow::dialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<DialogWindow*>(lParam);
    SetWindowLongPtrW(window, DWLP_USER, lParam);
    self->hwnd_ = window;
    self->createControls();
    // The focus is the dialog's to give.
    return FALSE;
  }
  auto* self = reinterpret_cast<DialogWindow*>(GetWindowLongPtrW(window, DWLP_USER));
  if (self == nullptr) return FALSE;
  return self->handle(message, wParam, lParam);
}

void DialogWindow::createControls() {
  font_ = reinterpret_cast<HFONT>(SendMessageW(hwnd_, WM_GETFONT, 0, 0));
  scale_ = host_.scaleOf(hwnd_);
  HDC dc = GetDC(hwnd_);
  HGDIOBJ old = SelectObject(dc, font_);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  lineHeight_ = tm.tmHeight;
  SelectObject(dc, old);
  ReleaseDC(hwnd_, dc);
  const auto& defs = dialog_.controls();
  controls_.assign(defs.size(), nullptr);
  shown_.resize(defs.size());
  shownVisible_.assign(defs.size(), 0);
  shownEnabled_.assign(defs.size(), 0);
  rects_.assign(defs.size(), RECT{0, 0, 0, 0});
  absent_.assign(defs.size(), false);
  for (std::size_t row = 0; row < defs.size(); ++row) {
    if (controls_[row] == nullptr) controls_[row] = createControl(row);
  }
  // Group boxes below everything, so they frame the controls in them without covering them;
  // they take no focus, so the tab order stays the template's.
  for (std::size_t row = 0; row < defs.size(); ++row) {
    if (defs[row].kind == ControlKind::kGroupBox) {
      SetWindowPos(controls_[row], HWND_BOTTOM, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
}

HWND DialogWindow::createControl(std::size_t row) {
  const ui::ControlDef& def = dialog_.controls()[row];
  HWND parent = hwnd_;
  if (ScrollPanel* panel = panelOf(row)) parent = panel->hwnd();
  const int id = def.id >= 0 && def.id < kStaticId ? def.id : kStaticId;
  const wchar_t* cls = L"STATIC";
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
  DWORD exStyle = 0;
  switch (def.kind) {
    case ControlKind::kGroupBox:
      cls = L"BUTTON";
      style = WS_CHILD | BS_GROUPBOX;
      break;
    case ControlKind::kPanel:
      if (def.heightRows > 0) {
        auto panel = std::make_unique<ScrollPanel>(parent, id);
        HWND window = panel->hwnd();
        panels_[row] = std::move(panel);
        rows_[window] = row;
        return window;
      }
      return nullptr;  // a plain panel is only a grid
    case ControlKind::kStatic:
      // A path is shortened in its middle rather than cut; "&" is a character of the text.
      style |= SS_LEFT | SS_NOPREFIX | (def.widthChars > 0 ? SS_PATHELLIPSIS : 0);
      break;
    case ControlKind::kPicture:
      style |= SS_OWNERDRAW;
      break;
    case ControlKind::kRadio:
      cls = L"BUTTON";
      style |= BS_RADIOBUTTON | BS_NOTIFY;
      break;
    case ControlKind::kCheckBox:
      cls = L"BUTTON";
      style |= BS_CHECKBOX | BS_NOTIFY | WS_TABSTOP;
      break;
    case ControlKind::kPushButton:
      cls = L"BUTTON";
      style |= BS_PUSHBUTTON | BS_NOTIFY | WS_TABSTOP;
      break;
    case ControlKind::kDefaultButton:
      cls = L"BUTTON";
      style |= BS_DEFPUSHBUTTON | BS_NOTIFY | WS_TABSTOP;
      break;
    case ControlKind::kExecuteButton:
      cls = L"BUTTON";
      style |= BS_OWNERDRAW | BS_NOTIFY | WS_TABSTOP;
      break;
    case ControlKind::kEdit:
      cls = L"EDIT";
      style |= ES_AUTOHSCROLL | WS_TABSTOP | (def.readOnly ? ES_READONLY : 0);
      exStyle |= WS_EX_CLIENTEDGE;
      break;
    case ControlKind::kDropDownList:
      cls = L"COMBOBOX";
      style |= CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
      break;
    case ControlKind::kEditCombo:
      cls = L"COMBOBOX";
      style |= CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP;
      break;
    case ControlKind::kPictureCombo:
      cls = L"COMBOBOX";
      style |= CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VSCROLL | WS_TABSTOP;
      break;
    case ControlKind::kListBox:
      cls = L"LISTBOX";
      // Owner-drawn so that a row longer than the list wraps rather than hides.
      style |= LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS |
               WS_VSCROLL | WS_TABSTOP;
      exStyle |= WS_EX_CLIENTEDGE;
      break;
    case ControlKind::kProgressBar:
      cls = PROGRESS_CLASSW;
      break;
  }
  HWND window = CreateWindowExW(exStyle, cls, L"", style, 0, 0, 10, 10, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                GetModuleHandleW(nullptr), nullptr);
  SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  if (isCombo(def.kind)) SendMessageW(window, CB_SETMINVISIBLE, 16, 0);
  rows_[window] = row;
  return window;
}

ScrollPanel* DialogWindow::panelOf(std::size_t row) const {
  const int parent = dialog_.controls()[row].place.parent;
  if (parent == ui::kBody) return nullptr;
  const auto it = panels_.find(dialog_.rowOf(parent));
  return it == panels_.end() ? nullptr : it->second.get();
}

int DialogWindow::itemHeight() const {
  return std::max(lineHeight_, static_cast<int>(std::lround(12 * scale_))) +
         static_cast<int>(std::lround(4 * scale_));
}

Measure DialogWindow::measure(std::size_t row, HDC dc) const {
  const ui::ControlDef& def = dialog_.controls()[row];
  const ui::ControlState& state = dialog_.stateAt(row);
  RECT units{4, 8, 0, 0};
  MapDialogRect(hwnd_, &units);
  const int baseX = units.left, baseY = units.top;
  const auto dx = [&](int n) { return MulDiv(n, baseX, 4); };
  const auto dy = [&](int n) { return MulDiv(n, baseY, 8); };
  const std::wstring caption = withoutMnemonic(toWide(state.text));
  const SIZE text = extent(dc, caption);
  const int scrollBar = GetSystemMetrics(SM_CXVSCROLL);
  Measure m;
  switch (def.kind) {
    case ControlKind::kGroupBox:
      m.size = {text.cx + dx(12), 0};
      m.padding = {dx(6), lineHeight_ + dy(3), dx(6), dy(5)};
      break;
    case ControlKind::kPanel:
      break;
    case ControlKind::kStatic:
      m.size = {def.widthChars > 0 ? def.widthChars * baseX : text.cx,
                std::max<LONG>(text.cy, lineHeight_)};
      m.growX = def.widthChars > 0 ? Grow::kFixed : Grow::kPreferred;
      break;
    case ControlKind::kPicture:
      m.size = scaledSize(pictureSize(def.image.kind), scale_);
      break;
    case ControlKind::kRadio:
    case ControlKind::kCheckBox:
      m.size = {dx(12) + text.cx, std::max(dy(10), lineHeight_ + 2)};
      m.growX = Grow::kPreferred;
      break;
    case ControlKind::kPushButton:
    case ControlKind::kDefaultButton:
      m.size = {std::max<LONG>(dx(50), text.cx + dx(12)), dy(14)};
      m.growX = Grow::kPreferred;
      break;
    case ControlKind::kExecuteButton:
      m.size = scaledSize(executeButtonSize(), scale_);
      break;
    case ControlKind::kEdit:
      m.size = {def.widthChars > 0 ? def.widthChars * baseX + dx(4) + 4 : dx(50), dy(12)};
      m.growX = def.widthChars > 0 ? Grow::kFixed : Grow::kExpanding;
      break;
    case ControlKind::kDropDownList:
    case ControlKind::kEditCombo:
    case ControlKind::kPictureCombo: {
      int widest = def.widthChars * baseX;
      if (def.kind == ControlKind::kPictureCombo) {
        widest = scaledSize(pictureSize(state.imageList), scale_).cx;
      } else {
        for (const ui::Item& item : state.items) {
          widest = std::max<int>(widest, extent(dc, toWide(item.text)).cx);
        }
      }
      RECT field{};
      GetWindowRect(controls_[row], &field);
      m.size = {widest + scrollBar + dx(6), field.bottom - field.top};
      break;
    }
    case ControlKind::kListBox:
      m.size = {(def.widthChars > 0 ? def.widthChars * baseX : dx(100)) + scrollBar + 4,
                (def.heightRows > 0 ? def.heightRows : 4) * (lineHeight_ + 2) + 4};
      m.growX = Grow::kExpanding;
      m.growY = true;
      break;
    case ControlKind::kProgressBar:
      m.size = {def.widthChars > 0 ? def.widthChars * baseX : dx(50), dy(12)};
      m.growX = Grow::kExpanding;
      break;
  }
  m.absent = absent_[row];
  return m;
}

std::vector<bool> DialogWindow::absentRows() const {
  // In a scrolling panel a control hidden gives up its row; elsewhere every control keeps its
  // place, as on a dialog template.
  std::vector<bool> absent(controls_.size(), false);
  for (std::size_t row = 0; row < controls_.size(); ++row) {
    absent[row] = panelOf(row) != nullptr && !dialog_.stateAt(row).visible;
  }
  return absent;
}

void DialogWindow::start(ui::Services& services) {
  // Without a window (no display to show it on) the dialog does not run.
  if (hwnd_ == nullptr) {
    finished_ = true;
    return;
  }
  ++busy_;
  dialog_.initDialog(services);
  --busy_;
  arrange();
}

void DialogWindow::arrange() {
  absent_ = absentRows();
  HDC dc = GetDC(hwnd_);
  HGDIOBJ old = SelectObject(dc, font_);
  std::vector<Measure> measures;
  measures.reserve(controls_.size());
  for (std::size_t row = 0; row < controls_.size(); ++row) measures.push_back(measure(row, dc));
  SelectObject(dc, old);
  ReleaseDC(hwnd_, dc);
  RECT units{4, 3, 7, 7};
  MapDialogRect(hwnd_, &units);
  Spacing spacing;
  spacing.column = units.left;
  spacing.row = units.top;
  spacing.margin = units.right;
  spacing.scrollBar = GetSystemMetrics(SM_CXVSCROLL);
  const Layout layout = layOut(dialog_.controls(), measures, spacing);
  place(layout, true);

  // The window around the client area, centred on its owner or on the screen.
  RECT frame{0, 0, layout.client.cx, layout.client.cy};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(hwnd_, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongW(hwnd_, GWL_EXSTYLE)));
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  RECT around{};
  if (owner_ != nullptr && IsWindowVisible(owner_)) {
    GetWindowRect(owner_, &around);
  } else {
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &around, 0);
  }
  MONITORINFO monitor{sizeof monitor, {}, {}, 0};
  GetMonitorInfoW(MonitorFromRect(&around, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& work = monitor.rcWork;
  int x = (around.left + around.right - width) / 2;
  int y = (around.top + around.bottom - height) / 2;
  x = std::clamp(x, static_cast<int>(work.left), std::max<int>(work.left, work.right - width));
  y = std::clamp(y, static_cast<int>(work.top), std::max<int>(work.top, work.bottom - height));
  SetWindowPos(hwnd_, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  arranged_ = true;
  sync();
}

void DialogWindow::place(const Layout& layout, bool all) {
  for (std::size_t row = 0; row < controls_.size(); ++row) {
    ScrollPanel* panel = panelOf(row);
    if (!all && panel == nullptr) continue;
    rects_[row] = layout.rects[row];
    HWND window = controls_[row];
    if (window == nullptr) continue;
    const ui::ControlDef& def = dialog_.controls()[row];
    // A combo's window holds its dropped list too.
    const int below = isCombo(def.kind) ? 16 * itemHeight() + 2 : 0;
    const RECT& r = rects_[row];
    if (panel != nullptr) {
      panel->place(window, r, below);
    } else {
      SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top + below,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  for (auto& [row, panel] : panels_) {
    const auto it = layout.canvases.find(row);
    if (it != layout.canvases.end()) panel->setCanvas(it->second);
  }
}

}  // namespace plovik::win32
