// The scrolling panel's window.
#include "win32/scroll_panel.h"

#include <algorithm>

namespace plovik::win32 {

namespace {

constexpr const wchar_t* kClassName = L"PlovikScrollPanel";

void registerClass() {
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = kClassName;
    return RegisterClassExW(&wc) != 0;
  }();
  (void)registered;
}

}  // namespace

ScrollPanel::ScrollPanel(HWND dialog, int id) {
  registerClass();
  hwnd_ = CreateWindowExW(WS_EX_CONTROLPARENT, kClassName, L"",
                          WS_CHILD | WS_VSCROLL | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0, 0,
                          dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                          GetModuleHandleW(nullptr), nullptr);
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ScrollPanel::windowProc));
}

ScrollPanel::~ScrollPanel() {
  if (IsWindow(hwnd_)) SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
}

LRESULT CALLBACK ScrollPanel::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<ScrollPanel*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  return self->handle(message, wParam, lParam);
}

int ScrollPanel::viewHeight() const {
  RECT client{};
  GetClientRect(hwnd_, &client);
  return client.bottom - client.top;
}

LRESULT ScrollPanel::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // What the rows' controls say goes to the dialog, as if they sat in it.
    case WM_COMMAND:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_NOTIFY:
      return SendMessageW(GetParent(hwnd_), message, wParam, lParam);
    case WM_VSCROLL: {
      const int line = std::max(1, viewHeight() / 8);
      int to = position_;
      switch (LOWORD(wParam)) {
        case SB_LINEUP:
          to -= line;
          break;
        case SB_LINEDOWN:
          to += line;
          break;
        case SB_PAGEUP:
          to -= viewHeight();
          break;
        case SB_PAGEDOWN:
          to += viewHeight();
          break;
        case SB_TOP:
          to = 0;
          break;
        case SB_BOTTOM:
          to = canvas_.cy;
          break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
          SCROLLINFO info{sizeof info, SIF_TRACKPOS, 0, 0, 0, 0, 0};
          GetScrollInfo(hwnd_, SB_VERT, &info);
          to = info.nTrackPos;
          break;
        }
        default:
          break;
      }
      scrollTo(to);
      return 0;
    }
    case WM_MOUSEWHEEL: {
      wheel_ += GET_WHEEL_DELTA_WPARAM(wParam);
      const int notches = wheel_ / WHEEL_DELTA;
      wheel_ -= notches * WHEEL_DELTA;
      scrollTo(position_ - notches * std::max(1, viewHeight() / 4));
      return 0;
    }
    default:
      return DefWindowProcW(hwnd_, message, wParam, lParam);
  }
}

void ScrollPanel::setCanvas(SIZE canvas) {
  canvas_ = canvas;
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE;
  info.nMin = 0;
  info.nMax = std::max(0, static_cast<int>(canvas.cy) - 1);
  info.nPage = static_cast<UINT>(std::max(0, viewHeight()));
  SetScrollInfo(hwnd_, SB_VERT, &info, TRUE);
  scrollTo(position_);
}

void ScrollPanel::place(HWND child, const RECT& rect, int extraHeight) const {
  SetWindowPos(child, nullptr, rect.left, rect.top - position_, rect.right - rect.left,
               rect.bottom - rect.top + extraHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

void ScrollPanel::reveal(const RECT& rect) {
  if (rect.top < position_) {
    scrollTo(rect.top);
  } else if (rect.bottom > position_ + viewHeight()) {
    scrollTo(rect.bottom - viewHeight());
  }
}

void ScrollPanel::scrollTo(int position) {
  const int top = std::clamp(position, 0, std::max(0, static_cast<int>(canvas_.cy) - viewHeight()));
  if (top == position_) return;
  ScrollWindowEx(hwnd_, 0, position_ - top, nullptr, nullptr, nullptr, nullptr,
                 SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
  position_ = top;
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_POS;
  info.nPos = top;
  SetScrollInfo(hwnd_, SB_VERT, &info, TRUE);
}

}  // namespace plovik::win32
