// Scene items as Qt paths, pens and glyph runs, in the same shapes the SVG writer gives them.
#include "qt/scene_painter.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QString>
#include <algorithm>
#include <cmath>
#include <vector>

#include "common/atomic_file.h"
#include "common/tolerance.h"
#include "render/curves.h"
#include "render/paper.h"
#include "render/svg_writer.h"
#include "render/text_layout.h"

namespace plovik::qt {

namespace {

using render::Item;
using render::ItemKind;
using render::PointMm;
using render::Scene;

// Glyphs are laid out at this size and scaled to each text's box.
constexpr double kReferencePixels = 100;
// Curves are flattened until no chord strays further than this from the curve.
constexpr double kFlatteningPixels = 0.25;

QColor colourOf(const sxf::Rgb& c) {
  return QColor(c.red, c.green, c.blue);
}

// Splits the comma-separated family list into bare names: quotes around a name with spaces are
// removed, because setFamilies takes each name as it is. The pixel size is fixed, so advances
// measured with this font are in the same units that the text scales divide by.
QFont referenceFont() {
  QFont font;
  QStringList families;
  for (const QString& f : QString::fromUtf8(render::kFontFamilies.data(),
                                            static_cast<qsizetype>(render::kFontFamilies.size()))
                              .split(',')) {
    families << f.trimmed().remove('\'');
  }
  font.setFamilies(families);
  font.setPixelSize(static_cast<int>(kReferencePixels));
  font.setStyleHint(QFont::SansSerif);
  return font;
}

// Draws single items with tools prepared once: the pens are indexed by an item's style, and the
// point, polygon and cell buffers are refilled for each curve or text. It keeps references to the
// painter and the scene, so both must outlive it. Every drawing method sets the transform, pen and
// brush it needs, so items can follow each other in any order; only the font is set from outside.
class ScenePainter {
 public:
  // The size of a pixel on paper is the inverse of the length of the transform's first row: at 4
  // pixels per mm it is 0.25 mm. One number serves both directions, so the map must scale x and y
  // alike. The lower limit avoids a division by zero with a degenerate transform.
  ScenePainter(QPainter& painter, const Scene& scene, const QTransform& toDevice)
      : p_(painter),
        scene_(scene),
        toDevice_(toDevice),
        pixelMm_(1.0 / std::max(std::hypot(toDevice.m11(), toDevice.m12()), 1e-12)),
        font_(referenceFont()),
        metrics_(font_) {
    pens_.reserve(scene.styles.size());
    for (const render::Style& s : scene.styles) {
      // Never thinner than a pixel, so a thin line at a small zoom does not vanish.
      const double width = std::max(s.widthMm, pixelMm_);
      QPen pen(colourOf(s.colour), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
      if (s.dash.count > 0) {
        // Qt counts dashes in line widths.
        QList<qreal> dashes;
        for (int k = 0; k < s.dash.count; ++k) {
          // Divided by the widened width, not the style's own, so a dash keeps its length on
          // paper: 3 mm with a 0.5 mm pen is 6 units. The small minimum keeps a zero pitch from
          // becoming a zero entry.
          dashes << std::max(s.dash.pitchMm[static_cast<std::size_t>(k)], 1e-3) / width;
        }
        pen.setDashPattern(dashes);
      }
      pens_.push_back(pen);
    }
  }

  void paper() {
    p_.setTransform(toDevice_);
    const render::BoxMm& paper = scene_.paper;
    p_.setPen(QPen(colourOf(render::kPaperEdgeRgb), std::max(render::kPaperEdgeMm, pixelMm_)));
    p_.setBrush(colourOf(render::kPaperRgb));
    p_.drawRect(QRectF(paper.minX, paper.minY, paper.width(), paper.height()));
  }

  // The item's index counts within the array of its own kind, and its style within the scene's
  // styles. Neither is checked here, so the scene must be consistent.
  void item(const Item& it) {
    switch (it.kind) {
      case ItemKind::kLine: {
        const render::SceneLine& l = scene_.lines[it.index];
        stroke(it.style);
        p_.drawLine(QPointF(l.start.x, l.start.y), QPointF(l.end.x, l.end.y));
        break;
      }
      case ItemKind::kCircle:
      case ItemKind::kArc:
      case ItemKind::kEllipse:
      case ItemKind::kEllipticArc:
        curve(it);
        break;
      case ItemKind::kText:
        text(it);
        break;
      case ItemKind::kPoint: {
        const PointMm at = scene_.points[it.index].at;
        // The radius is at least one pixel, so the smallest dot is two pixels across.
        const double r = std::max(render::kPointDotMm / 2, pixelMm_);
        fill(it.style);
        p_.drawEllipse(QPointF(at.x, at.y), r, r);
        break;
      }
    }
  }

 private:
  // The transform is set again for each item because a text leaves the painter in its own glyph
  // coordinates.
  void stroke(std::uint16_t style) {
    p_.setTransform(toDevice_);
    p_.setPen(pens_[style]);
    p_.setBrush(Qt::NoBrush);
  }
  void fill(std::uint16_t style) {
    p_.setTransform(toDevice_);
    p_.setPen(Qt::NoPen);
    p_.setBrush(colourOf(scene_.styles[style].colour));
  }

  void curve(const Item& it) {
    points_.clear();
    // The tolerance is turned into paper units, since the points are in mm: at 4 pixels per mm, a
    // quarter of a pixel is 0.0625 mm. Curves therefore get finer as the view zooms in.
    render::flattenCurve(scene_.curves[it.index], kFlatteningPixels * pixelMm_, points_);
    // Resized to the exact count, so no points of an earlier, longer curve are left at the end.
    polygon_.resize(static_cast<qsizetype>(points_.size()));
    for (std::size_t i = 0; i < points_.size(); ++i) {
      polygon_[static_cast<qsizetype>(i)] = QPointF(points_[i].x, points_[i].y);
    }
    stroke(it.style);
    p_.drawPolyline(polygon_);
  }

  // Draws `glyphs` with the reference font so that its run starts at `base` (paper mm), turned
  // by `angleDeg`, `xMm` long and `heightMm` high.
  void glyphRun(const QString& glyphs, PointMm base, double angleDeg, double xScale,
                double heightMm) {
    // Each call on a QTransform acts before those already made, so a glyph point is first scaled,
    // then turned, then moved to the base. With a height of 5 mm the vertical factor is -0.05,
    // which makes the 100 reference pixels 5 mm high.
    QTransform local;
    local.translate(base.x, base.y);
    local.rotate(angleDeg);
    // The paper's y runs up, the glyphs' down.
    local.scale(xScale, -heightMm / kReferencePixels);
    // In Qt's row-vector order the left factor applies first: glyph to paper, then paper to
    // device.
    p_.setTransform(local * toDevice_);
    p_.drawText(QPointF(0, 0), glyphs);
  }

  void text(const Item& it) {
    const render::SceneText& t = scene_.texts[it.index];
    // Written as a negation so that NaN is turned away too. The vertical branch divides by this
    // height.
    if (!(t.charHeightMm > 0)) return;
    const std::string_view utf8 = scene_.text(t);
    p_.setPen(colourOf(scene_.styles[it.style].colour));
    p_.setBrush(Qt::NoBrush);
    const double a = t.angleDeg * kDegToRad;
    // The unit vector across the baseline, towards the top of the characters: (0, 1) at angle 0,
    // (-1, 0) at 90 degrees.
    const PointMm up{-std::sin(a), std::cos(a)};
    if (!t.vertical) {
      const QString glyphs = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
      const double advance = metrics_.horizontalAdvance(glyphs);
      // An empty text has no advance, and the stretch below divides by it.
      if (!(advance > 0)) return;
      // Stretched over the box, as wide as the SFC file says the text is.
      const double rise = render::kBaselineRise * t.charHeightMm;
      // The horizontal factor makes the measured run fill the box: an advance of 250 in a box 10
      // mm long gives 0.04.
      glyphRun(glyphs, {t.origin.x + rise * up.x, t.origin.y + rise * up.y}, t.angleDeg,
               t.lengthMm / advance, t.charHeightMm);
      return;
    }
    render::layoutText(t, utf8, cells_);
    for (const render::TextCell& cell : cells_) {
      // Down the column, one character per cell, narrowed or widened to the character width.
      const double down = cell.startMm + cell.lengthMm * (1.0 - render::kBaselineRise);
      const PointMm base{t.origin.x - down * up.x, t.origin.y - down * up.y};
      // For characters 3 mm wide and 4 mm high in a 4 mm cell this is 0.75 * 4 / 100 = 0.03, so
      // 100 reference pixels become 3 mm wide.
      const double xScale = (t.charWidthMm / t.charHeightMm) * cell.lengthMm / kReferencePixels;
      glyphRun(QString::fromUtf8(utf8.data() + cell.offset, static_cast<qsizetype>(cell.size)),
               base, t.angleDeg, xScale, cell.lengthMm);
    }
  }

  QPainter& p_;
  const Scene& scene_;
  const QTransform toDevice_;
  const double pixelMm_;  // one device pixel on paper
  const QFont font_;
  // Must stay declared after the font: members are initialised in the order of declaration, and
  // this one is built from it.
  const QFontMetricsF metrics_;
  std::vector<QPen> pens_;
  std::vector<PointMm> points_;
  QPolygonF polygon_;
  std::vector<render::TextCell> cells_;
};

// The part both paintScene overloads share. The caller's loop is handed in and calls back with
// each item, and the layer test is made here, so neither overload repeats it.
template <typename Items>
void paintItems(QPainter& painter, const Scene& scene, const QTransform& toDevice,
                const LayerSet& layers, const Items& forEach) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  ScenePainter p(painter, scene, toDevice);
  p.paper();
  // Texts must be drawn in the font their advances were measured with, or they would miss the
  // length of their boxes.
  painter.setFont(referenceFont());
  forEach([&](const Item& it) {
    if (layers.test(it.layer)) p.item(it);
  });
  painter.restore();
}

}  // namespace

QTransform paperToDevice(const render::BoxMm& frame, const QRectF& target) {
  // The lower limits keep an empty frame from dividing by zero. A frame of 400 by 200 mm in a
  // target of 800 by 600 pixels gets the smaller of 2 and 3, so the picture is 800 by 400 with 100
  // pixels free above and below.
  const double w = std::max(frame.width(), 1e-9), h = std::max(frame.height(), 1e-9);
  const double s = std::min(target.width() / w, target.height() / h);
  QTransform t;
  // The frame's upper left corner to the centred picture's upper left, y turned down.
  t.translate(target.center().x() - s * w / 2, target.center().y() - s * h / 2);
  t.scale(s, -s);
  t.translate(-frame.minX, -frame.maxY);
  return t;
}

void paintScene(QPainter& painter, const Scene& scene, const QTransform& toDevice,
                std::span<const std::uint32_t> items, const LayerSet& layers) {
  paintItems(painter, scene, toDevice, layers, [&](const auto& draw) {
    for (const std::uint32_t i : items) {
      // Indexes beyond the scene's items are skipped.
      if (i < scene.items.size()) draw(scene.items[i]);
    }
  });
}

void paintScene(QPainter& painter, const Scene& scene, const QTransform& toDevice,
                const LayerSet& layers) {
  paintItems(painter, scene, toDevice, layers, [&](const auto& draw) {
    for (const Item& it : scene.items) draw(it);
  });
}

QTransform toQTransform(const render::Affine& m) {
  // QTransform maps (x, y) to (m11 x + m21 y + dx, m12 x + m22 y + dy).
  return QTransform(m.xx, m.yx, m.xy, m.yy, m.dx, m.dy);
}

void paintFrame(QPainter& painter, const Scene& scene, const render::PaperView& view,
                const render::FramePlan& plan, const LayerSet& layers) {
  // The whole items go first, so the strokes lie on top of them even where drawing order has them
  // earlier. The plan must come from this scene and this view, since its indexes and pixel
  // positions hold for no other.
  paintScene(painter, scene, toQTransform(view.toDeviceMap()), plan.items, layers);
  painter.save();
  // The strokes are already in device pixels; with the view's map still set they would be mapped
  // twice.
  painter.resetTransform();
  painter.setRenderHint(QPainter::Antialiasing, false);
  std::vector<QLineF> lines;
  std::vector<QPointF> dots;
  // Written as an addition so that an empty table ends the loop at once, where subtracting one
  // from an unsigned size would wrap.
  for (std::size_t style = 0; style + 1 < plan.styleStart.size(); ++style) {
    const std::uint32_t from = plan.styleStart[style], to = plan.styleStart[style + 1];
    if (from == to) continue;
    lines.clear();
    dots.clear();
    for (std::uint32_t k = from; k < to; ++k) {
      const render::PixelStroke& s = plan.strokes[k];
      // Dots are stored as strokes with equal ends and are drawn as points.
      if (s.x1 == s.x2 && s.y1 == s.y2) {
        dots.emplace_back(s.x1, s.y1);
      } else {
        lines.emplace_back(s.x1, s.y1, s.x2, s.y2);
      }
    }
    // A cosmetic pen: one pixel whatever the transform.
    QPen pen(colourOf(scene.styles[style].colour), 0);
    painter.setPen(pen);
    if (!lines.empty()) painter.drawLines(lines.data(), static_cast<int>(lines.size()));
    if (!dots.empty()) painter.drawPoints(dots.data(), static_cast<int>(dots.size()));
  }
  painter.restore();
}

QImage sceneImage(const Scene& scene, int widthPx) {
  const render::BoxMm frame = render::pictureFrame(scene);
  double w = std::clamp(widthPx, 1, kMaxImageSide);
  double h = std::round(w * frame.height() / frame.width());
  // A tall frame is limited by its height, and the width shrinks with it: 1000 by 20000 becomes
  // 819 by 16384.
  if (h > kMaxImageSide) {
    w = std::max(1.0, std::round(w * kMaxImageSide / h));
    h = kMaxImageSide;
  }
  QImage image(static_cast<int>(w), std::max(1, static_cast<int>(h)), QImage::Format_RGB32);
  image.fill(colourOf(render::kTableRgb));
  QPainter painter(&image);
  // Fitted to the image's real size, so the rounding of its sides does not distort the drawing.
  paintScene(painter, scene, paperToDevice(frame, QRectF(0, 0, image.width(), image.height())));
  painter.end();
  return image;
}

std::error_code writeScenePng(const Scene& scene, const std::filesystem::path& path, int widthPx) {
  // The picture is encoded in memory first, so a failed encoding returns before the target file is
  // touched.
  const QImage image = sceneImage(scene, widthPx);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) return std::make_error_code(std::errc::io_error);
  return writeFileAtomically(
      path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace plovik::qt
