// A dialog window's events: the controls' notifications and keys turned into the dialog's
// events, and the control state pushed back into the controls.
#include "win32/dialog_window.h"

#include <commctrl.h>

#include <algorithm>

#include "win32/pictures.h"
#include "win32/scroll_panel.h"
#include "win32/wide.h"
#include "win32/win32_host.h"

namespace plovik::win32 {

namespace {

using ui::ControlKind;

// Posted to bring the controls up to date again once the current message is done.
constexpr UINT kShowAgain = WM_APP + 20;

bool isCombo(ControlKind kind) {
  return kind == ControlKind::kDropDownList || kind == ControlKind::kEditCombo ||
         kind == ControlKind::kPictureCombo;
}

}  // namespace

std::size_t DialogWindow::rowOfWindow(HWND window) const {
  for (HWND w = window; w != nullptr && w != hwnd_; w = GetParent(w)) {
    const auto it = rows_.find(w);
    if (it != rows_.end()) return it->second;
  }
  return controls_.size();
}

std::size_t DialogWindow::rowOfId(UINT id) const {
  const int wanted = static_cast<int>(id);
  if (dialog_.hasControl(wanted)) return dialog_.rowOf(wanted);
  return controls_.size();
}

bool DialogWindow::effectivelyEnabled(std::size_t row) const {
  for (std::size_t r = row;;) {
    if (!dialog_.stateAt(r).enabled) return false;
    const int parent = dialog_.controls()[r].place.parent;
    if (parent == ui::kBody) return true;
    r = dialog_.rowOf(parent);
  }
}

INT_PTR DialogWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: {
      const auto control = reinterpret_cast<HWND>(lParam);
      if (control != nullptr) {
        onCommand(control, HIWORD(wParam));
        return TRUE;
      }
      // Commands from no control: the dialog manager's Enter and Escape.
      if (LOWORD(wParam) == IDOK) deliver([this] { dialog_.pressEnter(); });
      if (LOWORD(wParam) == IDCANCEL) deliver([this] { dialog_.pressEscape(); });
      return TRUE;
    }
    case WM_CLOSE:
      // The dialog decides whether it closes.
      if (!dialog_.ended()) deliver([this] { dialog_.closeBox(); });
      return TRUE;
    case WM_SYSCOMMAND: {
      const int command = static_cast<int>(wParam & 0xFFF0);
      for (const ui::Dialog::MenuEntry& entry : dialog_.systemMenu()) {
        if (entry.command != 0 && entry.command == command) {
          deliver([this, command] { dialog_.systemCommand(command); });
          return TRUE;
        }
      }
      return FALSE;
    }
    case WM_ACTIVATE:
      // Back to the control the dialog has the focus on, not to the one the dialog manager kept.
      if (LOWORD(wParam) != WA_INACTIVE && dialog_.focus() != ui::kNoId && arranged_) {
        HWND focus = control(dialog_.focus());
        if (focus != nullptr && IsWindowEnabled(focus) && IsWindowVisible(focus)) {
          syncing_ = true;
          SetFocus(focus);
          syncing_ = false;
          return TRUE;
        }
      }
      return FALSE;
    case WM_SETCURSOR:
      if (host_.waitCursorShown()) {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        SetWindowLongPtrW(hwnd_, DWLP_MSGRESULT, TRUE);
        return TRUE;
      }
      return FALSE;
    case WM_DRAWITEM:
      onDrawItem(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
      SetWindowLongPtrW(hwnd_, DWLP_MSGRESULT, TRUE);
      return TRUE;
    case WM_MEASUREITEM:
      onMeasureItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
      SetWindowLongPtrW(hwnd_, DWLP_MSGRESULT, TRUE);
      return TRUE;
    case kShowAgain:
      if (busy_ == 0) sync();
      return TRUE;
    case WM_HELP:
      // F1 reaches the dialog through `translate`; the system's help request does nothing else.
      return TRUE;
    default:
      return FALSE;
  }
}

void DialogWindow::onCommand(HWND window, int code) {
  const std::size_t row = rowOfWindow(window);
  if (row >= controls_.size()) return;
  const ui::ControlDef& def = dialog_.controls()[row];
  const int id = def.id;
  if (id == ui::kNoId || syncing_) return;
  switch (def.kind) {
    case ControlKind::kRadio:
    case ControlKind::kCheckBox:
    case ControlKind::kPushButton:
    case ControlKind::kDefaultButton:
    case ControlKind::kExecuteButton:
      if (code == BN_SETFOCUS) {
        onFocusGained(row);
      } else if (code == BN_CLICKED) {
        // A press whose focus a kill-focus handler refused (its message box took the mouse)
        // clicks nothing, as on any dialog: what the handler refused is not confirmed.
        if (std::exchange(refusedFocus_, nullptr) == window) {
          apply(row, false);
          return;
        }
        deliver([this, id] { dialog_.userClick(id); });
      }
      return;
    case ControlKind::kEdit:
      if (code == EN_SETFOCUS) {
        onFocusGained(row);
      } else if (code == EN_CHANGE) {
        shown_[row].text = toUtf8(windowText(window));
        deliver([this, id, typed = shown_[row].text] { dialog_.userText(id, typed); });
      }
      return;
    case ControlKind::kDropDownList:
    case ControlKind::kEditCombo:
    case ControlKind::kPictureCombo:
      if (code == CBN_SETFOCUS) {
        onFocusGained(row);
      } else if (code == CBN_SELCHANGE) {
        const int index = static_cast<int>(SendMessageW(window, CB_GETCURSEL, 0, 0));
        shown_[row].selection = index;
        if (def.kind == ControlKind::kEditCombo && index >= 0 &&
            static_cast<std::size_t>(index) < shown_[row].items.size()) {
          shown_[row].text = shown_[row].items[static_cast<std::size_t>(index)].text;
        }
        deliver([this, id, index] { dialog_.userSelect(id, index); });
      } else if (code == CBN_EDITCHANGE) {
        shown_[row].text = toUtf8(windowText(window));
        shown_[row].selection = -1;
        deliver([this, id, typed = shown_[row].text] { dialog_.userText(id, typed); });
      }
      return;
    case ControlKind::kListBox:
      if (code == LBN_SETFOCUS) {
        onFocusGained(row);
      } else if (code == LBN_SELCHANGE) {
        const int index = static_cast<int>(SendMessageW(window, LB_GETCURSEL, 0, 0));
        shown_[row].selection = index;
        deliver([this, id, index] { dialog_.userSelect(id, index); });
      }
      return;
    default:
      return;
  }
}

void DialogWindow::onFocusGained(std::size_t row) {
  if (busy_ > 0) return;
  // A control in a scrolling panel that the user moves to is where the user can see it.
  if (ScrollPanel* panel = panelOf(row)) panel->reveal(rects_[row]);
  const int id = dialog_.controls()[row].id;
  if (id == dialog_.focus()) return;
  refusedFocus_ = nullptr;
  // The controls are in the middle of the move: the focus the dialog gives (back) is set once
  // it is done, so each control ends knowing whether it has the focus.
  movingFocus_ = true;
  deliver([this, id] { dialog_.userFocus(id); });
  movingFocus_ = false;
  if (!dialog_.ended() && dialog_.focus() != id) refusedFocus_ = controls_[row];
  PostMessageW(hwnd_, kShowAgain, 0, 0);
}

void DialogWindow::deliver(const std::function<void()>& event) {
  ++busy_;
  event();
  --busy_;
  host_.refreshAll();
}

void DialogWindow::closeIfEnded() {
  if (dialog_.ended()) finished_ = true;
}

bool DialogWindow::translate(MSG& message) {
  if (hwnd_ == nullptr || (message.hwnd != hwnd_ && !IsChild(hwnd_, message.hwnd))) return false;
  if (message.message == WM_KEYDOWN) {
    switch (message.wParam) {
      case VK_RETURN:
      case VK_ESCAPE: {
        // An open list takes its own Enter and Escape.
        const std::size_t row = rowOfWindow(GetFocus());
        if (row < controls_.size() && isCombo(dialog_.controls()[row].kind) &&
            SendMessageW(controls_[row], CB_GETDROPPEDSTATE, 0, 0)) {
          break;
        }
        if (message.wParam == VK_RETURN) {
          deliver([this] { dialog_.pressEnter(); });
        } else {
          deliver([this] { dialog_.pressEscape(); });
        }
        return true;
      }
      case VK_F1:
        deliver([this] { dialog_.pressHelpKey(); });
        return true;
      default:
        break;
    }
  }
  return IsDialogMessageW(hwnd_, &message) != FALSE;
}

void DialogWindow::sync() {
  if (!arranged_ || hwnd_ == nullptr) return;
  syncing_ = true;
  applyWindowParts();
  for (std::size_t row = 0; row < controls_.size(); ++row) apply(row, shownVisible_[row] == 0);
  // A row of a scrolling panel that comes or goes moves the rows below it.
  if (!panels_.empty()) {
    const std::vector<bool> absent = absentRows();
    if (absent != absent_) {
      absent_ = absent;
      HDC dc = GetDC(hwnd_);
      HGDIOBJ old = SelectObject(dc, font_);
      std::vector<Measure> measures;
      for (std::size_t row = 0; row < controls_.size(); ++row) measures.push_back(measure(row, dc));
      SelectObject(dc, old);
      ReleaseDC(hwnd_, dc);
      RECT units{4, 3, 7, 7};
      MapDialogRect(hwnd_, &units);
      Spacing spacing{units.right, units.left, units.top, GetSystemMetrics(SM_CXVSCROLL)};
      place(layOut(dialog_.controls(), measures, spacing), false);
    }
  }
  updateTabStops();
  applyFocus();
  syncing_ = false;
}

void DialogWindow::updateTabStops() {
  // Tab reaches the checked button of a group of radio buttons (the first when none is), the
  // arrow keys the others, as on every dialog.
  const auto& defs = dialog_.controls();
  for (std::size_t row = 0; row < defs.size(); ++row) {
    if (defs[row].kind != ControlKind::kRadio) continue;
    const int group = defs[row].radioGroup;
    bool first = true, anyChecked = false;
    for (std::size_t r = 0; r < defs.size(); ++r) {
      if (defs[r].kind != ControlKind::kRadio || defs[r].radioGroup != group) continue;
      if (r < row) first = false;
      anyChecked = anyChecked || dialog_.stateAt(r).checked;
    }
    const bool stop = dialog_.stateAt(row).checked || (!anyChecked && first);
    LONG style = GetWindowLongW(controls_[row], GWL_STYLE);
    const LONG wanted =
        (style & ~(WS_TABSTOP | WS_GROUP)) | (stop ? WS_TABSTOP : 0) | (first ? WS_GROUP : 0);
    if (wanted != style) SetWindowLongW(controls_[row], GWL_STYLE, wanted);
  }
}

void DialogWindow::applyWindowParts() {
  const ui::Image icon = dialog_.icon();
  if (icon != shownIcon_ && icon.kind == ui::ImageKind::kProgramIcon) {
    shownIcon_ = icon;
    bigIcon_ = programIcon(GetSystemMetrics(SM_CXICON));
    smallIcon_ = programIcon(GetSystemMetrics(SM_CXSMICON));
    SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_));
    SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));
  }
  const auto& menu = dialog_.systemMenu();
  if (menuEntries_ < menu.size()) {
    HMENU system = GetSystemMenu(hwnd_, FALSE);
    for (; menuEntries_ < menu.size(); ++menuEntries_) {
      const ui::Dialog::MenuEntry& entry = menu[menuEntries_];
      if (entry.command == 0) {
        AppendMenuW(system, MF_SEPARATOR, 0, nullptr);
      } else {
        AppendMenuW(system, MF_STRING, static_cast<UINT_PTR>(entry.command),
                    toWide(entry.text).c_str());
      }
    }
  }
}

void DialogWindow::apply(std::size_t row, bool fresh) {
  HWND w = controls_[row];
  if (w == nullptr) return;
  const ui::ControlDef& def = dialog_.controls()[row];
  const ui::ControlState& s = dialog_.stateAt(row);
  ui::ControlState& was = shown_[row];
  const char visible = dialog_.isShownAt(row) ? 1 : 2;
  const char enabled = effectivelyEnabled(row) ? 1 : 2;
  if (enabled != shownEnabled_[row]) EnableWindow(w, enabled == 1);
  if (visible != shownVisible_[row]) ShowWindow(w, visible == 1 ? SW_SHOWNA : SW_HIDE);
  shownVisible_[row] = visible;
  shownEnabled_[row] = enabled;
  const bool textChanged = fresh || s.text != was.text;
  switch (def.kind) {
    case ControlKind::kGroupBox:
    case ControlKind::kStatic:
      if (textChanged) SetWindowTextW(w, toWide(s.text).c_str());
      break;
    case ControlKind::kPanel:
      break;
    case ControlKind::kPicture:
      if (fresh || s.picture != was.picture) InvalidateRect(w, nullptr, TRUE);
      break;
    case ControlKind::kRadio:
    case ControlKind::kCheckBox:
    case ControlKind::kPushButton:
    case ControlKind::kDefaultButton:
    case ControlKind::kExecuteButton: {
      if (textChanged) SetWindowTextW(w, toWide(s.text).c_str());
      const WPARAM check = s.checked ? BST_CHECKED : BST_UNCHECKED;
      if (def.kind == ControlKind::kRadio || def.kind == ControlKind::kCheckBox) {
        if (static_cast<WPARAM>(SendMessageW(w, BM_GETCHECK, 0, 0)) != check) {
          SendMessageW(w, BM_SETCHECK, check, 0);
        }
      }
      break;
    }
    case ControlKind::kEdit: {
      // Characters never outnumber Shift_JIS bytes, so this limit only ever helps the dialog's.
      if (fresh || s.textLimit != was.textLimit) {
        SendMessageW(w, EM_SETLIMITTEXT, static_cast<WPARAM>(s.textLimit > 0 ? s.textLimit : 0), 0);
      }
      const std::wstring text = toWide(s.text);
      if (windowText(w) != text) SetWindowTextW(w, text.c_str());
      break;
    }
    case ControlKind::kDropDownList:
    case ControlKind::kEditCombo:
    case ControlKind::kPictureCombo: {
      const bool itemsChanged = fresh || s.items != was.items || s.imageList != was.imageList;
      if (itemsChanged) {
        SendMessageW(w, CB_RESETCONTENT, 0, 0);
        for (const ui::Item& item : s.items) {
          const auto index =
              SendMessageW(w, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(toWide(item.text).c_str()));
          SendMessageW(w, CB_SETITEMDATA, static_cast<WPARAM>(index), item.image);
        }
      }
      if (itemsChanged || s.selection != was.selection ||
          SendMessageW(w, CB_GETCURSEL, 0, 0) != s.selection) {
        SendMessageW(w, CB_SETCURSEL, static_cast<WPARAM>(s.selection), 0);
      }
      if (def.kind == ControlKind::kEditCombo) {
        const std::wstring text = toWide(s.text);
        if (windowText(w) != text) SetWindowTextW(w, text.c_str());
      }
      if (def.kind == ControlKind::kPictureCombo && (fresh || s.imageList != was.imageList)) {
        InvalidateRect(w, nullptr, TRUE);
      }
      break;
    }
    case ControlKind::kListBox: {
      if (fresh || s.items != was.items) {
        SendMessageW(w, WM_SETREDRAW, FALSE, 0);
        SendMessageW(w, LB_RESETCONTENT, 0, 0);
        for (const ui::Item& item : s.items) {
          SendMessageW(w, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(toWide(item.text).c_str()));
        }
        SendMessageW(w, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(w, nullptr, TRUE);
      }
      if (SendMessageW(w, LB_GETCURSEL, 0, 0) != s.selection) {
        SendMessageW(w, LB_SETCURSEL, static_cast<WPARAM>(s.selection), 0);
      }
      break;
    }
    case ControlKind::kProgressBar:
      if (fresh || s.rangeMin != was.rangeMin || s.rangeMax != was.rangeMax) {
        SendMessageW(w, PBM_SETRANGE32, static_cast<WPARAM>(s.rangeMin), s.rangeMax);
      }
      if (SendMessageW(w, PBM_GETPOS, 0, 0) != s.position) {
        SendMessageW(w, PBM_SETPOS, static_cast<WPARAM>(s.position), 0);
      }
      break;
  }
  was = s;
}

void DialogWindow::applyFocus() {
  // Only the active window's focus is the user's to see; the others take theirs when activated.
  if (movingFocus_ || GetActiveWindow() != hwnd_ || !IsWindowEnabled(hwnd_)) return;
  const int id = dialog_.focus();
  HWND now = GetFocus();
  const std::size_t nowRow = rowOfWindow(now);
  if (id == ui::kNoId) {
    // The control with the focus went away: the focus moves on, and the dialog follows it.
    if (nowRow < controls_.size() && dialog_.controls()[nowRow].id != ui::kNoId &&
        dialog_.isActiveAt(nowRow)) {
      dialog_.setFocus(dialog_.controls()[nowRow].id);
      return;
    }
    for (std::size_t row = 0; row < controls_.size(); ++row) {
      if (ui::takesFocus(dialog_.controls()[row].kind) && dialog_.isActiveAt(row)) {
        dialog_.setFocus(dialog_.controls()[row].id);
        SetFocus(controls_[row]);
        return;
      }
    }
    return;
  }
  const std::size_t row = dialog_.rowOf(id);
  HWND w = controls_[row];
  if (w == nullptr || nowRow == row) return;
  SetFocus(w);
  // A control the dialog gives the focus to is where the user can see it.
  if (ScrollPanel* panel = panelOf(row)) panel->reveal(rects_[row]);
}

}  // namespace plovik::win32
