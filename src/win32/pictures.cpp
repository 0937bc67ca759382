// Drawing the pictures with GDI, in device pixels at the window's scale, so they stay sharp at
// 150 % and 200 %.
#include "win32/pictures.h"

#include <algorithm>
#include <cmath>

#include "convert/jwc2sfc/settings.h"
#include "sxf/tables.h"

namespace plovik::win32 {

namespace {

using ui::ImageKind;

// SXF dash patterns are drawn at 5 px per mm on paper; a dot is drawn at least 2 px long so it
// shows. JWC patterns are 2 px per bit, the highest bit first.
constexpr double kPxPerMm = 5.0;
constexpr double kMinDashPx = 2.0;
constexpr int kPxPerBit = 2;
constexpr int kLineMargin = 4;
constexpr int kLineThickness = 2;

constexpr COLORREF kPaper = RGB(255, 255, 255);
constexpr COLORREF kFrame = RGB(64, 64, 64);
constexpr COLORREF kInk = RGB(0, 0, 0);

int px(double v, double scale) {
  return static_cast<int>(std::lround(v * scale));
}

void fill(HDC dc, int left, int top, int right, int bottom, COLORREF colour) {
  const RECT r{left, top, right, bottom};
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// A rectangle in picture pixels from `at`.
void fillPx(HDC dc, POINT at, double x0, double y0, double x1, double y1, double scale,
            COLORREF colour) {
  fill(dc, at.x + px(x0, scale), at.y + px(y0, scale), at.x + px(x1, scale), at.y + px(y1, scale),
       colour);
}

void frameRect(HDC dc, const RECT& r, COLORREF colour, int width) {
  fill(dc, r.left, r.top, r.right, r.top + width, colour);
  fill(dc, r.left, r.bottom - width, r.right, r.bottom, colour);
  fill(dc, r.left, r.top, r.left + width, r.bottom, colour);
  fill(dc, r.right - width, r.top, r.right, r.bottom, colour);
}

void drawSwatch(HDC dc, POINT at, SIZE size, double scale, COLORREF colour) {
  const RECT r{at.x, at.y, at.x + px(size.cx, scale), at.y + px(size.cy, scale)};
  fill(dc, r.left, r.top, r.right, r.bottom, colour);
  frameRect(dc, r, kFrame, std::max(1, px(1, scale)));
}

// A line across the picture with the given pitches (mm; line first), repeated; no pitches draw
// it continuous.
void drawDashes(HDC dc, POINT at, SIZE size, double scale, const double* pitchMm, int count) {
  fillPx(dc, at, 0, 0, size.cx, size.cy, scale, kPaper);
  const double top = (size.cy - kLineThickness) / 2.0;
  const double end = size.cx - kLineMargin;
  if (count <= 0) {
    fillPx(dc, at, kLineMargin, top, end, top + kLineThickness, scale, kInk);
    return;
  }
  double x = kLineMargin;
  for (int i = 0; x < end; i = (i + 1) % count) {
    const bool line = i % 2 == 0;
    const double length = std::max(pitchMm[i] * kPxPerMm, line ? kMinDashPx : 1.0);
    if (line) {
      const double from = std::round(x);
      const double to = std::min(std::round(x + length), end);
      fillPx(dc, at, from, top, to, top + kLineThickness, scale, kInk);
    }
    x += length;
  }
}

void drawBits(HDC dc, POINT at, SIZE size, double scale, std::uint16_t pattern) {
  fillPx(dc, at, 0, 0, size.cx, size.cy, scale, kPaper);
  const double top = (size.cy - kLineThickness) / 2.0;
  for (int x = 0; x < size.cx; x += kPxPerBit) {
    const int bit = 15 - (x / kPxPerBit) % 16;
    if ((pattern >> bit) & 1u)
      fillPx(dc, at, x, top, x + kPxPerBit, top + kLineThickness, scale, kInk);
  }
}

void polygon(HDC dc, const POINT* points, int count, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  Polygon(dc, points, count);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);
}

void drawDirection(HDC dc, POINT at, double scale, bool toSfc) {
  HFONT font = CreateFontW(-px(10, scale), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                           DEFAULT_PITCH | FF_SWISS, L"Tahoma");
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  RECT jwc{at.x, at.y, at.x + px(24, scale), at.y + px(17, scale)};
  RECT sfc{at.x + px(51, scale), at.y, at.x + px(75, scale), at.y + px(17, scale)};
  SetTextColor(dc, RGB(0, 96, 160));
  DrawTextW(dc, L"JWC", 3, &jwc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SetTextColor(dc, RGB(160, 64, 0));
  DrawTextW(dc, L"SFC", 3, &sfc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
  DeleteObject(font);
  // The arrow between the names, pointing at the format written.
  const COLORREF ink = RGB(32, 32, 32);
  const double y = 8.5;
  const double from = toSfc ? 28 : 47, to = toSfc ? 47 : 28, head = toSfc ? -5 : 5;
  fillPx(dc, at, std::min(from, to + head * 0.6), y - 1, std::max(from, to + head * 0.6), y + 1,
         scale, ink);
  const POINT tip[] = {{at.x + px(to, scale), at.y + px(y, scale)},
                       {at.x + px(to + head, scale), at.y + px(y - 4, scale)},
                       {at.x + px(to + head, scale), at.y + px(y + 4, scale)}};
  polygon(dc, tip, 3, ink);
}

// Two sheets, a JWC drawing and an SFC file, with the arrow of the conversion between them.
void drawIcon(HDC dc, POINT at, double scale) {
  const auto sheet = [&](double x, double y, COLORREF band) {
    fillPx(dc, at, x, y, x + 17, y + 21, scale, kFrame);
    fillPx(dc, at, x + 1, y + 1, x + 16, y + 20, scale, kPaper);
    fillPx(dc, at, x + 1.5, y + 2, x + 15.5, y + 5, scale, band);
    for (double ly = y + 8; ly < y + 19; ly += 3) {
      fillPx(dc, at, x + 2.5, ly, x + 14.5, ly + 1, scale, RGB(96, 96, 96));
    }
  };
  sheet(1, 1, RGB(0, 96, 160));
  sheet(13, 9, RGB(160, 64, 0));
  const COLORREF green = RGB(0, 140, 60);
  fillPx(dc, at, 3, 27, 10, 29.5, scale, green);
  const POINT tip[] = {{at.x + px(13, scale), at.y + px(28, scale)},
                       {at.x + px(9, scale), at.y + px(24.5, scale)},
                       {at.x + px(9, scale), at.y + px(31.5, scale)}};
  polygon(dc, tip, 3, green);
}

}  // namespace

SIZE pictureSize(ImageKind kind) {
  const ui::ImageSize s = ui::imageSize(kind);
  return SIZE{s.width, s.height};
}

SIZE scaledSize(SIZE size, double scale) {
  return {px(size.cx, scale), px(size.cy, scale)};
}

COLORREF sxfColour(int index) {
  if (index < 0 || index >= static_cast<int>(sxf::kPreColourRgb.size())) return kInk;
  const sxf::Rgb& rgb = sxf::kPreColourRgb[static_cast<std::size_t>(index)];
  return RGB(rgb.red, rgb.green, rgb.blue);
}

COLORREF penColour(int pen) {
  // Pens 1 to 6 look like the colours a manual run gives their texts; the seventh pen is red.
  if (pen >= 1 && pen <= jwc2sfc::kJwcPenCount) {
    return sxfColour(jwc2sfc::manualPenColourIndex(pen));
  }
  if (pen == jwc2sfc::kJwcPenCount + 1) return sxfColour(1);
  return kInk;
}

void drawPicture(HDC dc, POINT at, ui::Image image, double scale) {
  if (image.index < 0 || image.index >= ui::imageCount(image.kind)) return;
  const SIZE size = pictureSize(image.kind);
  switch (image.kind) {
    case ImageKind::kNone:
      return;
    case ImageKind::kSxfColour:
      drawSwatch(dc, at, size, scale, sxfColour(image.index));
      return;
    case ImageKind::kJwcPen:
      drawSwatch(dc, at, size, scale, penColour(image.index + 1));
      return;
    case ImageKind::kSxfLineType: {
      const sxf::DashPattern& pattern =
          sxf::kPreLineTypePatterns[static_cast<std::size_t>(image.index)];
      drawDashes(dc, at, size, scale, pattern.pitchMm.data(), pattern.count);
      return;
    }
    case ImageKind::kSxfAuxiliaryLine:
      drawDashes(dc, at, size, scale, jwc2sfc::kAuxiliaryLineTypePitchesMm.data(),
                 static_cast<int>(jwc2sfc::kAuxiliaryLineTypePitchesMm.size()));
      return;
    case ImageKind::kJwcLineType:
      drawBits(dc, at, size, scale,
               jwc2sfc::kJwcLineTypePatterns[static_cast<std::size_t>(image.index)]);
      return;
    case ImageKind::kDirection:
      drawDirection(dc, at, scale, image.index == 0);
      return;
    case ImageKind::kProgramIcon: {
      const int side = px(size.cx, scale);
      if (HICON icon = programIcon(side)) {
        DrawIconEx(dc, at.x, at.y, icon, side, side, 0, nullptr, DI_NORMAL);
        DestroyIcon(icon);
      }
      return;
    }
  }
}

SIZE executeButtonSize() {
  return {64, 40};
}

void drawExecuteButton(HDC dc, const RECT& rect, ExecuteLook look, double scale) {
  const bool down = look == ExecuteLook::kDown;
  const bool disabled = look == ExecuteLook::kDisabled;
  fill(dc, rect.left, rect.top, rect.right, rect.bottom,
       disabled ? RGB(228, 228, 228) : RGB(236, 236, 236));
  // A raised bevel, sunken while pressed.
  RECT edge = rect;
  DrawEdge(dc, &edge, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  // The run sign: a triangle pointing on, with a bar behind it.
  const double cx = (rect.left + rect.right) / 2.0 + (down ? scale : 0);
  const double cy = (rect.top + rect.bottom) / 2.0 + (down ? scale : 0);
  const double h = (rect.bottom - rect.top) * 0.28;
  const COLORREF ink = disabled ? RGB(160, 160, 160) : RGB(0, 140, 60);
  fill(dc, static_cast<int>(std::lround(cx - h * 1.3)),
       static_cast<int>(std::lround(cy - h * 0.35)), static_cast<int>(std::lround(cx - h * 0.4)),
       static_cast<int>(std::lround(cy + h * 0.35)), ink);
  const POINT tip[] = {
      {static_cast<LONG>(std::lround(cx - h * 0.3)), static_cast<LONG>(std::lround(cy - h))},
      {static_cast<LONG>(std::lround(cx + h * 1.2)), static_cast<LONG>(std::lround(cy))},
      {static_cast<LONG>(std::lround(cx - h * 0.3)), static_cast<LONG>(std::lround(cy + h))}};
  polygon(dc, tip, 3, ink);
  if (look == ExecuteLook::kFocused) {
    RECT focus = rect;
    const int inset = px(4, scale);
    InflateRect(&focus, -inset, -inset);
    DrawFocusRect(dc, &focus);
  }
}

HICON programIcon(int sizePx) {
  // The resource of the program (plovik-gui.exe has one), in the size asked for.
  if (HANDLE icon = LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(128), IMAGE_ICON, sizePx,
                               sizePx, LR_DEFAULTCOLOR)) {
    return static_cast<HICON>(icon);
  }
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP colour = CreateCompatibleBitmap(screen, sizePx, sizePx);
  HBITMAP mask = CreateBitmap(sizePx, sizePx, 1, 1, nullptr);
  HGDIOBJ old = SelectObject(dc, colour);
  fill(dc, 0, 0, sizePx, sizePx, RGB(0, 0, 0));
  drawIcon(dc, POINT{0, 0}, sizePx / 32.0);
  // Opaque where something was drawn.
  HDC maskDc = CreateCompatibleDC(screen);
  HGDIOBJ oldMask = SelectObject(maskDc, mask);
  SetBkColor(dc, RGB(0, 0, 0));
  BitBlt(maskDc, 0, 0, sizePx, sizePx, dc, 0, 0, SRCCOPY);
  SelectObject(maskDc, oldMask);
  DeleteDC(maskDc);
  SelectObject(dc, old);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmColor = colour;
  info.hbmMask = mask;
  HICON icon = CreateIconIndirect(&info);
  DeleteObject(colour);
  DeleteObject(mask);
  return icon;
}

}  // namespace plovik::win32
