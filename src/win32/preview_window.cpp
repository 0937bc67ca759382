// The preview window's controls, its shared view and the frames of its two sides.
#include "win32/preview_window.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <utility>

#include "render/paper.h"
#include "win32/scene_painter.h"
#include "win32/wide.h"
#include "win32/win32_host.h"

namespace plovik::win32 {

namespace {

constexpr const wchar_t* kWindowClass = L"PlovikPreview";
constexpr const wchar_t* kCanvasClass = L"PlovikPreviewCanvas";
// One notch of the wheel.
constexpr double kWheelZoom = 1.25;
// How long a moving view shows the picture of its last frame before it is drawn afresh.
constexpr UINT kSettleMs = 60;
constexpr UINT_PTR kSettleTimer = 1;
constexpr UINT kFrameDrawn = WM_APP + 10;
constexpr int kFitId = 100;
constexpr int kLayersId = 101;
constexpr int kNotesLinkId = 102;

COLORREF tableColour() {
  return RGB(render::kTableRgb.red, render::kTableRgb.green, render::kTableRgb.blue);
}

void registerClasses() {
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpfnWndProc = DefWindowProcW;
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = kWindowClass;
    RegisterClassExW(&wc);
    wc.hbrBackground = nullptr;
    wc.hCursor = LoadCursorW(nullptr, IDC_SIZEALL);
    wc.lpszClassName = kCanvasClass;
    wc.style = CS_DBLCLKS;
    RegisterClassExW(&wc);
    return true;
  }();
  (void)registered;
}

// The status of a side, the result side's count of notes as a link that opens them.
std::wstring statusMarkup(const ui::PreviewContent& content, std::size_t side) {
  std::wstring text = toWide(content.status(side));
  if (side != ui::kResultSide || content.notes().empty()) return text;
  const std::wstring count = toWide("変換の注記 " + std::to_string(content.notes().size()));
  const std::size_t at = text.rfind(count);
  if (at == std::wstring::npos) return text;
  return text.substr(0, at) + L"<a>" + count + L"</a>" + text.substr(at + count.size());
}

// Draws the frame of `view` of one side into a picture of `size` pixels.
PreviewWindow::Frame drawnFrame(const ui::PreviewContent& content, std::size_t side,
                                const render::PaperView& view, SIZE size,
                                const render::LayerSet& layers) {
  PreviewWindow::Frame f;
  f.size = size;
  f.layers = layers;
  f.centre = view.centre();
  f.scale = view.pixelsPerMm();
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = std::max<LONG>(1, size.cx);
  info.bmiHeader.biHeight = -std::max<LONG>(1, size.cy);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  f.bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (f.bitmap == nullptr) return f;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, f.bitmap);
  const RECT all{0, 0, size.cx, size.cy};
  HBRUSH table = CreateSolidBrush(tableColour());
  FillRect(dc, &all, table);
  DeleteObject(table);
  const ui::PreviewSide& s = content.sides[side];
  if (s.index) {
    render::FramePlan plan;
    render::planFrame(s.scene, *s.index, view, layers, plan);
    paintFrame(dc, s.scene, view, plan, layers);
    f.whole = plan.items.size();
  }
  GdiFlush();
  SelectObject(dc, old);
  DeleteDC(dc);
  return f;
}

}  // namespace

struct PreviewWindow::Mailbox {
  std::mutex mutex;
  HWND window = nullptr;  // null once the window is gone
};

PreviewWindow::PreviewWindow(std::shared_ptr<ui::PreviewContent> content, Win32Host& host,
                             HWND owner, std::function<void()> showNotes)
    : content_(std::move(content)),
      host_(host),
      owner_(owner),
      showNotes_(std::move(showNotes)),
      mailbox_(std::make_shared<Mailbox>()) {
  registerClasses();
  build();
}

PreviewWindow::~PreviewWindow() {
  {
    // A worker still drawing finds no window and drops its frame.
    const std::lock_guard lock(mailbox_->mutex);
    mailbox_->window = nullptr;
  }
  if (hwnd_ != nullptr) {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
  for (Side& side : sides_) {
    if (side.frame.bitmap != nullptr) DeleteObject(side.frame.bitmap);
  }
  if (font_ != nullptr) DeleteObject(font_);
}

void PreviewWindow::build() {
  const std::wstring title = toWide("プレビュー - " + content_->sides[ui::kSourceSide].caption);
  hwnd_ = CreateWindowExW(WS_EX_CONTROLPARENT, kWindowClass, title.c_str(),
                          WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT, 1240,
                          680, owner_, nullptr, GetModuleHandleW(nullptr), nullptr);
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PreviewWindow::windowProc));
  mailbox_->window = hwnd_;
  scale_ = host_.scaleOf(hwnd_);
  SetWindowPos(hwnd_, nullptr, 0, 0, static_cast<int>(1240 * scale_),
               static_cast<int>(680 * scale_), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  font_ =
      CreateFontW(-MulDiv(9, static_cast<int>(std::lround(96 * scale_)), 72), 0, 0, 0, FW_NORMAL,
                  FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                  CLEARTYPE_QUALITY, DEFAULT_PITCH, host_.dialogFace().c_str());
  const auto child = [&](const wchar_t* cls, const std::wstring& text, DWORD style, int id) {
    HWND w = CreateWindowExW(0, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10,
                             hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                             GetModuleHandleW(nullptr), nullptr);
    SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    return w;
  };
  fit_ = child(L"BUTTON", L"全体表示(&F)", BS_PUSHBUTTON | WS_TABSTOP, kFitId);
  zoom_ = child(L"STATIC", L"", SS_LEFT | SS_NOPREFIX, -1);
  hint_ = child(L"STATIC", toWide("ホイール: 拡大・縮小　ドラッグ: 移動　Home / F: 全体表示"),
                SS_RIGHT | SS_NOPREFIX, -1);
  for (std::size_t s = 0; s < 2; ++s) {
    Side& side = sides_[s];
    side.caption = child(L"STATIC", toWide(content_->sides[s].caption), SS_LEFT | SS_NOPREFIX, -1);
    side.window = CreateWindowExW(WS_EX_CLIENTEDGE, kCanvasClass, L"", WS_CHILD | WS_VISIBLE, 0, 0,
                                  10, 10, hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(s)),
                                  GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(side.window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(side.window, GWLP_WNDPROC,
                      reinterpret_cast<LONG_PTR>(&PreviewWindow::canvasProc));
    const bool link = s == ui::kResultSide && !content_->notes().empty();
    side.status = link ? child(WC_LINK, statusMarkup(*content_, s), 0, kNotesLinkId)
                       : child(L"STATIC", statusMarkup(*content_, s), SS_LEFT | SS_NOPREFIX, -1);
  }
  layerLabel_ = child(L"STATIC", toWide("レイヤ（変換元 / 変換後の要素数）"), SS_LEFT, -1);
  layers_ =
      CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                      WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_NOCOLUMNHEADER |
                          LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                      0, 0, 10, 10, hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kLayersId)),
                      GetModuleHandleW(nullptr), nullptr);
  SendMessageW(layers_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  ListView_SetExtendedListViewStyle(layers_, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
  LVCOLUMNW column{};
  column.mask = LVCF_WIDTH;
  column.cx = static_cast<int>(280 * scale_);
  ListView_InsertColumn(layers_, 0, &column);
  filling_ = true;
  for (std::size_t row = 0; row < content_->layers.size(); ++row) {
    std::wstring text = toWide(content_->layerRowText(row));
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = static_cast<int>(row);
    item.pszText = text.data();
    ListView_InsertItem(layers_, &item);
    ListView_SetCheckState(layers_, static_cast<int>(row), content_->layers[row].shown);
  }
  filling_ = false;
  layOut();
  view_.fit(content_->frame());
  viewChanged();
}

void PreviewWindow::show() {
  ShowWindow(hwnd_, SW_SHOW);
  SetForegroundWindow(hwnd_);
}

SIZE PreviewWindow::canvasSize() const {
  RECT r{};
  GetClientRect(sides_[0].window, &r);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

void PreviewWindow::layOut() {
  RECT client{};
  GetClientRect(hwnd_, &client);
  const int m = static_cast<int>(8 * scale_);
  const int line = static_cast<int>(18 * scale_);
  const int button = static_cast<int>(26 * scale_);
  const int listWidth = static_cast<int>(300 * scale_);
  const int w = client.right - client.left, h = client.bottom - client.top;
  MoveWindow(fit_, m, m, static_cast<int>(110 * scale_), button, TRUE);
  MoveWindow(zoom_, m * 2 + static_cast<int>(110 * scale_), m + (button - line) / 2,
             static_cast<int>(120 * scale_), line, TRUE);
  MoveWindow(hint_, w / 2, m + (button - line) / 2, w / 2 - m, line, TRUE);
  const int top = m * 2 + button;
  const int sideWidth = std::max(60, (w - listWidth - 4 * m) / 2);
  const int statusHeight = line * 2;
  for (std::size_t s = 0; s < 2; ++s) {
    const int x = m + static_cast<int>(s) * (sideWidth + m);
    MoveWindow(sides_[s].caption, x, top, sideWidth, line, TRUE);
    MoveWindow(sides_[s].window, x, top + line, sideWidth,
               std::max(40, h - top - line - statusHeight - m), TRUE);
    MoveWindow(sides_[s].status, x, h - statusHeight - m / 2, sideWidth, statusHeight, TRUE);
  }
  const int listX = w - listWidth - m;
  MoveWindow(layerLabel_, listX, top, listWidth, line, TRUE);
  MoveWindow(layers_, listX, top + line, listWidth, std::max(40, h - top - line - m), TRUE);
  const SIZE canvas = canvasSize();
  view_.setViewport(canvas.cx, canvas.cy);
  viewChanged();
}

void PreviewWindow::fit() {
  view_.fit(content_->frame());
  viewChanged();
}

void PreviewWindow::zoomAt(double factor, POINT at) {
  view_.zoomAt(factor, at.x, at.y);
  viewChanged();
}

void PreviewWindow::panBy(int dx, int dy) {
  view_.panBy(dx, dy);
  viewChanged();
}

void PreviewWindow::viewChanged() {
  const std::wstring zoom =
      toWide("倍率 " + std::to_string(static_cast<long>(std::lround(view_.zoom() * 100))) + "%");
  SetWindowTextW(zoom_, zoom.c_str());
  for (const Side& side : sides_) InvalidateRect(side.window, nullptr, FALSE);
}

bool PreviewWindow::showsCurrentView(std::size_t s) const {
  const Frame& f = sides_[s].frame;
  const SIZE size = canvasSize();
  return f.bitmap != nullptr && f.size.cx == size.cx && f.size.cy == size.cy &&
         f.scale == view_.pixelsPerMm() && f.centre.x == view_.centre().x &&
         f.centre.y == view_.centre().y && f.layers == content_->shownLayers(s);
}

void PreviewWindow::accept(std::size_t s, Frame frame) {
  Frame& f = sides_[s].frame;
  if (f.bitmap != nullptr) DeleteObject(f.bitmap);
  f = frame;
  InvalidateRect(sides_[s].window, nullptr, FALSE);
}

void PreviewWindow::requestFrame(std::size_t s) {
  Side& side = sides_[s];
  if (side.drawing) {
    side.pending = true;
    return;
  }
  if (showsCurrentView(s)) return;
  side.drawing = true;
  // The worker holds the content, so closing the window while it draws is safe.
  std::thread([content = content_, s, view = view_, size = canvasSize(),
               layers = content_->shownLayers(s), mailbox = mailbox_] {
    Frame frame = drawnFrame(*content, s, view, size, layers);
    const std::lock_guard lock(mailbox->mutex);
    if (mailbox->window == nullptr || !PostMessageW(mailbox->window, kFrameDrawn, s,
                                                    reinterpret_cast<LPARAM>(new Frame(frame)))) {
      if (frame.bitmap != nullptr) DeleteObject(frame.bitmap);
    }
  }).detach();
}

void PreviewWindow::paintCanvas(std::size_t s, HDC dc) {
  RECT client{};
  GetClientRect(sides_[s].window, &client);
  Frame& f = sides_[s].frame;
  if (f.bitmap == nullptr) {
    // The first paint: nothing drawn yet to stand in for the frame.
    accept(s, drawnFrame(*content_, s, view_, canvasSize(), content_->shownLayers(s)));
  }
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, f.bitmap);
  if (showsCurrentView(s)) {
    BitBlt(dc, 0, 0, f.size.cx, f.size.cy, source, 0, 0, SRCCOPY);
  } else {
    // The view moved, zoomed or changed its layers: the last frame, where its paper now lies,
    // until the fresh one is drawn.
    const double k = view_.pixelsPerMm() / f.scale;
    const render::PointPx at = view_.toDevice(f.centre);
    const int w = static_cast<int>(std::lround(f.size.cx * k));
    const int h = static_cast<int>(std::lround(f.size.cy * k));
    const int x = static_cast<int>(std::lround(at.x - w / 2.0));
    const int y = static_cast<int>(std::lround(at.y - h / 2.0));
    // Painted once into a picture of the window's size, so nothing flickers.
    HDC buffer = CreateCompatibleDC(dc);
    HBITMAP picture = CreateCompatibleBitmap(dc, client.right, client.bottom);
    HGDIOBJ oldPicture = SelectObject(buffer, picture);
    HBRUSH table = CreateSolidBrush(tableColour());
    FillRect(buffer, &client, table);
    DeleteObject(table);
    SetStretchBltMode(buffer, k < 1 ? HALFTONE : COLORONCOLOR);
    StretchBlt(buffer, x, y, w, h, source, 0, 0, f.size.cx, f.size.cy, SRCCOPY);
    BitBlt(dc, 0, 0, client.right, client.bottom, buffer, 0, 0, SRCCOPY);
    SelectObject(buffer, oldPicture);
    DeleteObject(picture);
    DeleteDC(buffer);
    SetTimer(sides_[s].window, kSettleTimer, kSettleMs, nullptr);
  }
  SelectObject(source, old);
  DeleteDC(source);
}

LRESULT CALLBACK PreviewWindow::windowProc(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
  auto* self = reinterpret_cast<PreviewWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  return self->handle(message, wParam, lParam);
}

LRESULT CALLBACK PreviewWindow::canvasProc(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
  auto* self = reinterpret_cast<PreviewWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  const auto side = static_cast<std::size_t>(GetDlgCtrlID(window));
  return self->handleCanvas(side, message, wParam, lParam);
}

LRESULT PreviewWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      layOut();
      return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == kFitId && HIWORD(wParam) == BN_CLICKED) fit();
      return 0;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->idFrom == kNotesLinkId &&
          (header->code == NM_CLICK || header->code == NM_RETURN)) {
        if (showNotes_) showNotes_();
        return 0;
      }
      if (header->idFrom == kLayersId && header->code == LVN_ITEMCHANGED && !filling_) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        if ((change->uChanged & LVIF_STATE) && (change->uNewState & LVIS_STATEIMAGEMASK) !=
                                                   (change->uOldState & LVIS_STATEIMAGEMASK)) {
          content_->setLayerShown(static_cast<std::size_t>(change->iItem),
                                  ListView_GetCheckState(layers_, change->iItem) != FALSE);
          viewChanged();
        }
      }
      return 0;
    }
    case kFrameDrawn: {
      std::unique_ptr<Frame> frame(reinterpret_cast<Frame*>(lParam));
      const auto s = static_cast<std::size_t>(wParam);
      sides_[s].drawing = false;
      accept(s, *frame);
      if (std::exchange(sides_[s].pending, false)) requestFrame(s);
      return 0;
    }
    case WM_MOUSEWHEEL: {
      // The wheel zooms about the pointer on whichever side it is over.
      POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      HWND canvas = sides_[0].window;
      POINT inSecond = at;
      ScreenToClient(sides_[1].window, &inSecond);
      RECT second{};
      GetClientRect(sides_[1].window, &second);
      if (PtInRect(&second, inSecond)) canvas = sides_[1].window;
      ScreenToClient(canvas, &at);
      wheel_ += GET_WHEEL_DELTA_WPARAM(wParam);
      const int notches = wheel_ / WHEEL_DELTA;
      wheel_ -= notches * WHEEL_DELTA;
      if (notches != 0) zoomAt(std::pow(kWheelZoom, notches), at);
      return 0;
    }
    case WM_SETCURSOR:
      if (host_.waitCursorShown()) {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        return TRUE;
      }
      return DefWindowProcW(hwnd_, message, wParam, lParam);
    case WM_CLOSE:
      DestroyWindow(hwnd_);
      return 0;
    case WM_DESTROY: {
      const std::lock_guard lock(mailbox_->mutex);
      mailbox_->window = nullptr;
      return 0;
    }
    case WM_NCDESTROY:
      hwnd_ = nullptr;
      host_.previewClosed(this);
      return 0;
    default:
      return DefWindowProcW(hwnd_, message, wParam, lParam);
  }
}

LRESULT PreviewWindow::handleCanvas(std::size_t s, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND window = sides_[s].window;
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      paintCanvas(s, dc);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_TIMER:
      KillTimer(window, kSettleTimer);
      if (!dragging_) requestFrame(s);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
      SetFocus(window);
      SetCapture(window);
      dragging_ = true;
      dragFrom_ = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      return 0;
    case WM_MOUSEMOVE:
      if (dragging_) {
        const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        panBy(at.x - dragFrom_.x, at.y - dragFrom_.y);
        dragFrom_ = at;
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_MBUTTONUP:
    case WM_CAPTURECHANGED:
      if (dragging_) {
        dragging_ = false;
        if (message != WM_CAPTURECHANGED) ReleaseCapture();
        requestFrame(0);
        requestFrame(1);
      }
      return 0;
    case WM_MOUSEWHEEL:
      return handle(message, wParam, lParam);
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

bool PreviewWindow::translate(MSG& message) {
  if (hwnd_ == nullptr || (message.hwnd != hwnd_ && !IsChild(hwnd_, message.hwnd))) return false;
  if (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) {
    const bool alt = message.message == WM_SYSKEYDOWN;
    switch (message.wParam) {
      case VK_HOME:
      case 'F':
        fit();
        return true;
      case VK_ADD:
      case VK_OEM_PLUS:
      case VK_SUBTRACT:
      case VK_OEM_MINUS: {
        if (alt) break;
        const SIZE size = canvasSize();
        const bool in = message.wParam == VK_ADD || message.wParam == VK_OEM_PLUS;
        zoomAt(in ? kWheelZoom : 1 / kWheelZoom, POINT{size.cx / 2, size.cy / 2});
        return true;
      }
      case VK_ESCAPE:
        PostMessageW(hwnd_, WM_CLOSE, 0, 0);
        return true;
      default:
        break;
    }
  }
  TranslateMessage(&message);
  DispatchMessageW(&message);
  return true;
}

}  // namespace plovik::win32
