// Scene items as GDI pens, polylines and glyph runs under a world transform.
#include "win32/scene_painter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/tolerance.h"
#include "render/curves.h"
#include "render/paper.h"
#include "render/text_layout.h"
#include "win32/wide.h"

namespace plovik::win32 {

namespace {

using render::Item;
using render::ItemKind;
using render::PointMm;
using render::Scene;

// Glyphs are laid out at this size and mapped onto each text's box.
constexpr double kReferencePixels = 100;
// Curves are flattened until no chord strays further than this from the curve.
constexpr double kFlatteningPixels = 0.25;

COLORREF colourOf(const sxf::Rgb& c) {
  return RGB(c.red, c.green, c.blue);
}

class Painter {
 public:
  Painter(HDC dc, const Scene& scene, const render::Affine& map)
      : dc_(dc), scene_(scene), map_(map), pxPerMm_(std::max(std::hypot(map.xx, map.yx), 1e-12)) {
    font_ = CreateFontW(-static_cast<int>(kReferencePixels), 0, 0, 0, FW_NORMAL, FALSE, FALSE,
                        FALSE, SHIFTJIS_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS,
                        ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_MODERN, L"MS Gothic");
    pens_.resize(scene.styles.size(), nullptr);
    brushes_.resize(scene.styles.size(), nullptr);
  }
  ~Painter() {
    for (HPEN pen : pens_) {
      if (pen != nullptr) DeleteObject(pen);
    }
    for (HBRUSH brush : brushes_) {
      if (brush != nullptr) DeleteObject(brush);
    }
    DeleteObject(font_);
  }
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  POINT device(PointMm p) const {
    const PointMm d = map_(p);
    return POINT{static_cast<LONG>(std::lround(d.x)), static_cast<LONG>(std::lround(d.y))};
  }

  void paper() {
    const render::BoxMm& paper = scene_.paper;
    const POINT a = device({paper.minX, paper.maxY}), b = device({paper.maxX, paper.minY});
    HBRUSH brush = CreateSolidBrush(colourOf(render::kPaperRgb));
    const int edge = std::max(1, static_cast<int>(std::lround(render::kPaperEdgeMm * pxPerMm_)));
    HPEN pen = CreatePen(PS_SOLID, edge, colourOf(render::kPaperEdgeRgb));
    HGDIOBJ oldBrush = SelectObject(dc_, brush);
    HGDIOBJ oldPen = SelectObject(dc_, pen);
    Rectangle(dc_, std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1,
              std::max(a.y, b.y) + 1);
    SelectObject(dc_, oldBrush);
    SelectObject(dc_, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
  }

  void item(const Item& it) {
    switch (it.kind) {
      case ItemKind::kLine: {
        const render::SceneLine& l = scene_.lines[it.index];
        const POINT points[] = {device(l.start), device(l.end)};
        SelectObject(dc_, penOf(it.style));
        Polyline(dc_, points, 2);
        break;
      }
      case ItemKind::kCircle:
      case ItemKind::kArc:
      case ItemKind::kEllipse:
      case ItemKind::kEllipticArc: {
        curve_.clear();
        render::flattenCurve(scene_.curves[it.index], kFlatteningPixels / pxPerMm_, curve_);
        polyline_.clear();
        for (const PointMm& p : curve_) polyline_.push_back(device(p));
        if (polyline_.size() < 2) break;
        SelectObject(dc_, penOf(it.style));
        Polyline(dc_, polyline_.data(), static_cast<int>(polyline_.size()));
        break;
      }
      case ItemKind::kText:
        text(it);
        break;
      case ItemKind::kPoint: {
        const POINT at = device(scene_.points[it.index].at);
        const int r =
            std::max(1, static_cast<int>(std::lround(render::kPointDotMm / 2 * pxPerMm_)));
        SelectObject(dc_, GetStockObject(NULL_PEN));
        SelectObject(dc_, brushOf(it.style));
        Ellipse(dc_, at.x - r, at.y - r, at.x + r + 1, at.y + r + 1);
        break;
      }
    }
  }

 private:
  HPEN penOf(std::uint16_t style) {
    if (pens_[style] != nullptr) return pens_[style];
    const render::Style& s = scene_.styles[style];
    // Never thinner than a pixel, so a thin line at a small zoom does not vanish.
    const double widthPx = std::max(s.widthMm * pxPerMm_, 1.0);
    LOGBRUSH brush{BS_SOLID, colourOf(s.colour), 0};
    std::vector<DWORD> dashes;
    for (int k = 0; k < s.dash.count; ++k) {
      const double px = std::max(s.dash.pitchMm[static_cast<std::size_t>(k)], 1e-3) * pxPerMm_;
      dashes.push_back(static_cast<DWORD>(std::max(1L, std::lround(px))));
    }
    const DWORD type =
        PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_JOIN_MITER | (dashes.empty() ? PS_SOLID : PS_USERSTYLE);
    pens_[style] =
        ExtCreatePen(type, static_cast<DWORD>(std::lround(widthPx)), &brush,
                     static_cast<DWORD>(dashes.size()), dashes.empty() ? nullptr : dashes.data());
    return pens_[style];
  }

  HBRUSH brushOf(std::uint16_t style) {
    if (brushes_[style] == nullptr) {
      brushes_[style] = CreateSolidBrush(colourOf(scene_.styles[style].colour));
    }
    return brushes_[style];
  }

  // Draws `glyphs` with the reference font so that their baseline starts at `base` (paper mm),
  // turned by `angleDeg`, stretched by `xScale` and `heightMm` high.
  void glyphRun(const std::wstring& glyphs, PointMm base, double angleDeg, double xScale,
                double heightMm) {
    const double a = angleDeg * kDegToRad;
    const double c = std::cos(a), s = std::sin(a);
    const double sy = heightMm / kReferencePixels;
    // Glyph space (x right, y down, reference pixels) to paper (y up), then to the device.
    const double gxx = c * xScale, gxy = s * sy, gyx = s * xScale, gyy = -c * sy;
    XFORM xf;
    xf.eM11 = static_cast<FLOAT>(map_.xx * gxx + map_.xy * gyx);
    xf.eM12 = static_cast<FLOAT>(map_.yx * gxx + map_.yy * gyx);
    xf.eM21 = static_cast<FLOAT>(map_.xx * gxy + map_.xy * gyy);
    xf.eM22 = static_cast<FLOAT>(map_.yx * gxy + map_.yy * gyy);
    const PointMm origin = map_(base);
    xf.eDx = static_cast<FLOAT>(origin.x);
    xf.eDy = static_cast<FLOAT>(origin.y);
    SetWorldTransform(dc_, &xf);
    TextOutW(dc_, 0, 0, glyphs.data(), static_cast<int>(glyphs.size()));
  }

  void text(const Item& it) {
    const render::SceneText& t = scene_.texts[it.index];
    if (!(t.charHeightMm > 0)) return;
    const std::string_view utf8 = scene_.text(t);
    const int mode = SetGraphicsMode(dc_, GM_ADVANCED);
    HGDIOBJ oldFont = SelectObject(dc_, font_);
    SetTextColor(dc_, colourOf(scene_.styles[it.style].colour));
    SetBkMode(dc_, TRANSPARENT);
    SetTextAlign(dc_, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
    const double a = t.angleDeg * kDegToRad;
    const PointMm up{-std::sin(a), std::cos(a)};
    if (!t.vertical) {
      const std::wstring glyphs = toWide(utf8);
      SIZE advance{};
      GetTextExtentPoint32W(dc_, glyphs.data(), static_cast<int>(glyphs.size()), &advance);
      if (advance.cx > 0) {
        // Stretched over the box, as wide as the SFC file says the text is.
        const double rise = render::kBaselineRise * t.charHeightMm;
        glyphRun(glyphs, {t.origin.x + rise * up.x, t.origin.y + rise * up.y}, t.angleDeg,
                 t.lengthMm / advance.cx, t.charHeightMm);
      }
    } else {
      render::layoutText(t, utf8, cells_);
      for (const render::TextCell& cell : cells_) {
        // Down the column, one character per cell, narrowed or widened to the character width.
        const double down = cell.startMm + cell.lengthMm * (1.0 - render::kBaselineRise);
        const PointMm base{t.origin.x - down * up.x, t.origin.y - down * up.y};
        const double xScale = (t.charWidthMm / t.charHeightMm) * cell.lengthMm / kReferencePixels;
        glyphRun(toWide(utf8.substr(cell.offset, cell.size)), base, t.angleDeg, xScale,
                 cell.lengthMm);
      }
    }
    ModifyWorldTransform(dc_, nullptr, MWT_IDENTITY);
    SelectObject(dc_, oldFont);
    SetGraphicsMode(dc_, mode);
  }

  HDC dc_;
  const Scene& scene_;
  const render::Affine map_;
  const double pxPerMm_;
  HFONT font_ = nullptr;
  std::vector<HPEN> pens_;
  std::vector<HBRUSH> brushes_;
  std::vector<PointMm> curve_;
  std::vector<POINT> polyline_;
  std::vector<render::TextCell> cells_;
};

}  // namespace

void paintFrame(HDC dc, const Scene& scene, const render::PaperView& view,
                const render::FramePlan& plan, const render::LayerSet& layers) {
  const int saved = SaveDC(dc);
  {
    Painter painter(dc, scene, view.toDeviceMap());
    painter.paper();
    for (const std::uint32_t i : plan.items) {
      if (i < scene.items.size() && layers.test(scene.items[i].layer)) painter.item(scene.items[i]);
    }
    RestoreDC(dc, saved);
  }
  // Strokes and dots: a cosmetic pen, one pixel whatever the zoom.
  for (std::size_t style = 0; style + 1 < plan.styleStart.size(); ++style) {
    const std::uint32_t from = plan.styleStart[style], to = plan.styleStart[style + 1];
    if (from == to) continue;
    const COLORREF colour = colourOf(scene.styles[style].colour);
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    for (std::uint32_t k = from; k < to; ++k) {
      const render::PixelStroke& s = plan.strokes[k];
      const int x1 = static_cast<int>(std::lround(s.x1)), y1 = static_cast<int>(std::lround(s.y1));
      const int x2 = static_cast<int>(std::lround(s.x2)), y2 = static_cast<int>(std::lround(s.y2));
      if (x1 == x2 && y1 == y2) {
        SetPixelV(dc, x1, y1, colour);
      } else {
        MoveToEx(dc, x1, y1, nullptr);
        LineTo(dc, x2, y2);
      }
    }
    SelectObject(dc, old);
    DeleteObject(pen);
  }
}

}  // namespace plovik::win32
