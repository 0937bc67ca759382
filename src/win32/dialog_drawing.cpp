// What a dialog window draws itself: pictures, the execute button, the items of picture combos
// and the wrapped rows of list boxes.
#include "win32/dialog_window.h"

#include <algorithm>
#include <cmath>

#include "win32/pictures.h"
#include "win32/wide.h"

namespace plovik::win32 {

namespace {

using ui::ControlKind;

void fillRect(HDC dc, const RECT& r, int systemColour) {
  FillRect(dc, &r, GetSysColorBrush(systemColour));
}

std::wstring itemText(HWND list, UINT item) {
  const auto length = SendMessageW(list, LB_GETTEXTLEN, item, 0);
  if (length <= 0) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  SendMessageW(list, LB_GETTEXT, item, reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

}  // namespace

std::vector<std::wstring> DialogWindow::wrapped(const std::wstring& text, int width) const {
  // Broken after the last space that fits, else anywhere: a path has no spaces.
  std::vector<std::wstring> lines;
  HDC dc = GetDC(hwnd_);
  HGDIOBJ old = SelectObject(dc, font_);
  std::size_t start = 0;
  while (start < text.size() || lines.empty()) {
    int fit = 0;
    SIZE size{};
    const int rest = static_cast<int>(text.size() - start);
    GetTextExtentExPointW(dc, text.data() + start, rest, std::max(1, width), &fit, nullptr, &size);
    std::size_t take = static_cast<std::size_t>(std::max(1, std::min(fit, rest)));
    if (take < static_cast<std::size_t>(rest)) {
      const std::size_t space = text.rfind(L' ', start + take);
      if (space != std::wstring::npos && space > start) take = space + 1 - start;
    }
    if (rest == 0) take = 0;
    lines.push_back(text.substr(start, take));
    start += take;
    if (take == 0) break;
  }
  SelectObject(dc, old);
  ReleaseDC(hwnd_, dc);
  return lines;
}

void DialogWindow::onMeasureItem(MEASUREITEMSTRUCT& item) const {
  if (item.CtlType == ODT_LISTBOX) {
    const std::size_t row = rowOfId(item.CtlID);
    if (row >= controls_.size() || controls_[row] == nullptr) {
      item.itemHeight = static_cast<UINT>(lineHeight_ + 2);
      return;
    }
    RECT client{};
    GetClientRect(controls_[row], &client);
    const int width = client.right - client.left - 6;
    const std::wstring text = itemText(controls_[row], item.itemID);
    const auto lines = wrapped(text, width);
    item.itemHeight = static_cast<UINT>(
        std::min<std::size_t>(lines.size(), 10) * static_cast<std::size_t>(lineHeight_) + 2);
    return;
  }
  // The combos: a picture's height or a line of text, whichever is higher.
  item.itemHeight = static_cast<UINT>(itemHeight());
}

void DialogWindow::onDrawItem(DRAWITEMSTRUCT& item) {
  const std::size_t row = rowOfWindow(item.hwndItem);
  if (row >= controls_.size()) return;
  const ui::ControlDef& def = dialog_.controls()[row];
  const ui::ControlState& state = dialog_.stateAt(row);
  HDC dc = item.hDC;
  const RECT& r = item.rcItem;
  switch (def.kind) {
    case ControlKind::kPicture: {
      fillRect(dc, r, COLOR_BTNFACE);
      const SIZE size = scaledSize(pictureSize(state.picture.kind), scale_);
      drawPicture(dc,
                  POINT{r.left + (r.right - r.left - size.cx) / 2,
                        r.top + (r.bottom - r.top - size.cy) / 2},
                  state.picture, scale_);
      return;
    }
    case ControlKind::kExecuteButton: {
      ExecuteLook look = ExecuteLook::kUp;
      if (item.itemState & ODS_DISABLED) {
        look = ExecuteLook::kDisabled;
      } else if (item.itemState & ODS_SELECTED) {
        look = ExecuteLook::kDown;
      } else if (item.itemState & ODS_FOCUS) {
        look = ExecuteLook::kFocused;
      }
      drawExecuteButton(dc, r, look, scale_);
      return;
    }
    case ControlKind::kPictureCombo: {
      const bool selected = (item.itemState & ODS_SELECTED) != 0;
      const bool disabled = (item.itemState & ODS_DISABLED) != 0;
      fillRect(dc, r, selected && !disabled ? COLOR_HIGHLIGHT : COLOR_WINDOW);
      if (item.itemID == static_cast<UINT>(-1)) return;
      const auto image = static_cast<int>(item.itemData);
      const SIZE size = scaledSize(pictureSize(state.imageList), scale_);
      // The same picture when the item is highlighted: colours must not be tinted.
      drawPicture(dc,
                  POINT{r.left + static_cast<LONG>(std::lround(3 * scale_)),
                        r.top + (r.bottom - r.top - size.cy) / 2},
                  ui::Image{state.imageList, image}, scale_);
      if ((item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT)) {
        RECT focus = r;
        DrawFocusRect(dc, &focus);
      }
      return;
    }
    case ControlKind::kListBox: {
      if (item.itemID == static_cast<UINT>(-1)) {
        if (item.itemState & ODS_FOCUS) DrawFocusRect(dc, &r);
        return;
      }
      const bool selected = (item.itemState & ODS_SELECTED) != 0;
      fillRect(dc, r, selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
      HGDIOBJ old = SelectObject(dc, font_);
      const std::wstring text = itemText(item.hwndItem, item.itemID);
      int y = r.top + 1;
      for (const std::wstring& line : wrapped(text, r.right - r.left - 6)) {
        TextOutW(dc, r.left + 3, y, line.data(), static_cast<int>(line.size()));
        y += lineHeight_;
      }
      SelectObject(dc, old);
      if (item.itemState & ODS_FOCUS) DrawFocusRect(dc, &r);
      return;
    }
    default:
      return;
  }
}

}  // namespace plovik::win32
