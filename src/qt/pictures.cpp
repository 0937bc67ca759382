// Drawing the pictures. Everything is drawn in logical pixels on a pixmap of the device's
// resolution, so the pictures stay sharp at 200 %.
#include "qt/pictures.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

#include "convert/jwc2sfc/settings.h"
#include "sxf/tables.h"

namespace plovik::qt {

namespace {

using ui::ImageKind;

// SXF dash patterns are drawn at 5 px per mm on paper; a dot is drawn at least 2 px long so it
// shows. JWC patterns are 2 px per bit, the highest bit first.
constexpr double kPxPerMm = 5.0;
constexpr double kMinDashPx = 2.0;
constexpr int kPxPerBit = 2;
// Left free at both ends of a dashed or continuous line; drawBits does not use it and runs from
// edge to edge.
constexpr int kLineMargin = 4;
constexpr int kLineThickness = 2;

const QColor kLineColour(0, 0, 0);
const QColor kPaper(255, 255, 255);
const QColor kFrame(64, 64, 64);

// The pixmap holds size * dpr device pixels, and setting the ratio lets painters on it keep to
// logical coordinates: 32 x 12 at a ratio of 2 is 64 x 24 pixels, still painted as 32 x 12.
QPixmap blank(QSize size, qreal dpr, const QColor& fill) {
  QPixmap pixmap(size * dpr);
  pixmap.setDevicePixelRatio(dpr);
  pixmap.fill(fill);
  return pixmap;
}

void drawSwatch(QPixmap& pixmap, const QColor& colour) {
  QPainter p(&pixmap);
  const QSize size = pixmap.deviceIndependentSize().toSize();
  p.fillRect(QRect(QPoint(0, 0), size), colour);
  p.setPen(QPen(kFrame, 1));
  // The half pixels put the middle of the 1 px pen on the middle of the edge pixels, so the frame
  // lies wholly inside the picture.
  p.drawRect(QRectF(0.5, 0.5, size.width() - 1.0, size.height() - 1.0));
}

// A line across the picture with the given pitches (mm; line first), repeated; no pitches draw
// it continuous.
void drawDashes(QPixmap& pixmap, const double* pitchMm, int count) {
  QPainter p(&pixmap);
  const QSize size = pixmap.deviceIndependentSize().toSize();
  // In a picture 12 px high this is (12 - 2) / 2 = 5, so the line fills rows 5 and 6.
  const int top = (size.height() - kLineThickness) / 2;
  const double end = size.width() - kLineMargin;
  if (count <= 0) {
    p.fillRect(QRectF(kLineMargin, top, end - kLineMargin, kLineThickness), kLineColour);
    return;
  }
  double x = kLineMargin;
  // i cycles through the pitches, even entries being strokes and odd ones gaps, so the count must
  // be even for the two to keep alternating across the wrap.
  for (int i = 0; x < end; i = (i + 1) % count) {
    const bool line = i % 2 == 0;
    // The lower limits also make x advance by at least 1 px each time, so a zero pitch cannot
    // stall the loop. A stroke of 0.25 mm is 1.25 px and becomes 2; a gap of 1.5 mm stays 7.5 px.
    const double length = std::max(pitchMm[i] * kPxPerMm, line ? kMinDashPx : 1.0);
    if (line) {
      // Only the painted edges are rounded. x keeps its fraction, so rounding errors do not add up
      // along the line.
      const double from = std::round(x);
      const double to = std::min(std::round(x + length), end);
      p.fillRect(QRectF(from, top, to - from, kLineThickness), kLineColour);
    }
    x += length;
  }
}

void drawBits(QPixmap& pixmap, std::uint16_t pattern) {
  QPainter p(&pixmap);
  const QSize size = pixmap.deviceIndependentSize().toSize();
  const int top = (size.height() - kLineThickness) / 2;
  for (int x = 0; x < size.width(); x += kPxPerBit) {
    // x = 0 reads bit 15, x = 30 reads bit 0 and x = 32 starts again at bit 15, so a picture 64 px
    // wide shows the pattern twice.
    const int bit = 15 - (x / kPxPerBit) % 16;
    if ((pattern >> bit) & 1u) p.fillRect(QRect(x, top, kPxPerBit, kLineThickness), kLineColour);
  }
}

// The coordinates are fixed for a 75 x 17 picture: 24 px at each end for a name, and the arrow in
// the 27 px between. A change of kDirectionSize needs them changed too.
void drawDirection(QPixmap& pixmap, bool toSfc) {
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  QFont font;
  font.setPixelSize(10);
  font.setBold(true);
  p.setFont(font);
  const QColor jwc(0, 96, 160);
  const QColor sfc(160, 64, 0);
  p.setPen(jwc);
  p.drawText(QRect(0, 0, 24, 17), Qt::AlignCenter, QStringLiteral("JWC"));
  p.setPen(sfc);
  p.drawText(QRect(51, 0, 24, 17), Qt::AlignCenter, QStringLiteral("SFC"));
  // The arrow between the names, pointing at the format written.
  const double y = 8.5;
  const double from = toSfc ? 28 : 47;
  const double to = toSfc ? 47 : 28;
  // The way from the tip back to the base of the head, negative when the arrow points right: tip
  // 47, base 42. The shaft stops at 60 % of it, at 44, so its flat end is hidden inside the head.
  const double head = toSfc ? -5 : 5;
  p.setPen(QPen(QColor(32, 32, 32), 2, Qt::SolidLine, Qt::FlatCap));
  p.drawLine(QPointF(from, y), QPointF(to + head * 0.6, y));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(32, 32, 32));
  p.drawPolygon(QPolygonF({QPointF(to, y), QPointF(to + head, y - 4), QPointF(to + head, y + 4)}));
}

// Two sheets, a JWC drawing and an SFC file, with the arrow of the conversion between them.
void drawIcon(QPixmap& pixmap) {
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const auto sheet = [&](QRectF r, const QColor& band) {
    p.setPen(QPen(kFrame, 1));
    p.setBrush(kPaper);
    p.drawRect(r);
    p.fillRect(QRectF(r.left() + 1.5, r.top() + 2, r.width() - 3, 3), band);
    p.setPen(QPen(QColor(96, 96, 96), 1));
    for (double y = r.top() + 8; y < r.bottom() - 2; y += 3) {
      p.drawLine(QPointF(r.left() + 2.5, y), QPointF(r.right() - 2.5, y));
    }
  };
  sheet(QRectF(1.5, 1.5, 17, 21), QColor(0, 96, 160));
  // Painted second, so it overlaps the lower right corner of the first sheet.
  sheet(QRectF(13.5, 9.5, 17, 21), QColor(160, 64, 0));
  p.setPen(QPen(QColor(0, 140, 60), 2.5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(4, 28), QPointF(10, 28));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 140, 60));
  p.drawPolygon(QPolygonF({QPointF(13, 28), QPointF(9, 24.5), QPointF(9, 31.5)}));
}

}  // namespace

QSize pictureSize(ImageKind kind) {
  const ui::ImageSize s = ui::imageSize(kind);
  return QSize(s.width, s.height);
}

// An index outside the table gives an invalid QColor instead of reading past its end.
QColor sxfColour(int index) {
  if (index < 0 || index >= static_cast<int>(sxf::kPreColourRgb.size())) return {};
  const sxf::Rgb& rgb = sxf::kPreColourRgb[static_cast<std::size_t>(index)];
  return QColor(rgb.red, rgb.green, rgb.blue);
}

QColor penColour(int pen) {
  // Pens 1 to 6 look like the colours a manual run gives their texts; the seventh pen is red.
  if (pen >= 1 && pen <= jwc2sfc::kJwcPenCount) {
    return sxfColour(jwc2sfc::manualPenColourIndex(pen));
  }
  // This pen lies past the range handed to manualPenColourIndex, so its SXF colour index is set
  // here.
  if (pen == jwc2sfc::kJwcPenCount + 1) return sxfColour(1);
  return {};
}

QPixmap drawPicture(ui::Image image, qreal dpr) {
  // The table lookups below index without checks of their own and depend on this one, so
  // imageCount must not exceed the size of the table behind a kind.
  if (image.index < 0 || image.index >= ui::imageCount(image.kind)) return {};
  const QSize size = pictureSize(image.kind);
  switch (image.kind) {
    case ImageKind::kNone:
      return {};
    case ImageKind::kSxfColour: {
      QPixmap pixmap = blank(size, dpr, kPaper);
      drawSwatch(pixmap, sxfColour(image.index));
      return pixmap;
    }
    case ImageKind::kJwcPen: {
      QPixmap pixmap = blank(size, dpr, kPaper);
      // Image indices start at 0 and pens at 1, so index 0 is the swatch of pen 1.
      drawSwatch(pixmap, penColour(image.index + 1));
      return pixmap;
    }
    case ImageKind::kSxfLineType: {
      QPixmap pixmap = blank(size, dpr, kPaper);
      const sxf::DashPattern& pattern =
          sxf::kPreLineTypePatterns[static_cast<std::size_t>(image.index)];
      // count says how many of the pitches are in use; a count of 0 makes drawDashes paint a
      // continuous line.
      drawDashes(pixmap, pattern.pitchMm.data(), pattern.count);
      return pixmap;
    }
    case ImageKind::kSxfAuxiliaryLine: {
      QPixmap pixmap = blank(size, dpr, kPaper);
      drawDashes(pixmap, jwc2sfc::kAuxiliaryLineTypePitchesMm.data(),
                 static_cast<int>(jwc2sfc::kAuxiliaryLineTypePitchesMm.size()));
      return pixmap;
    }
    case ImageKind::kJwcLineType: {
      QPixmap pixmap = blank(size, dpr, kPaper);
      drawBits(pixmap, jwc2sfc::kJwcLineTypePatterns[static_cast<std::size_t>(image.index)]);
      return pixmap;
    }
    case ImageKind::kDirection: {
      QPixmap pixmap = blank(size, dpr, Qt::transparent);
      // Index 0 is the direction from JWC to SFC; another valid index turns the arrow round.
      drawDirection(pixmap, image.index == 0);
      return pixmap;
    }
    case ImageKind::kProgramIcon: {
      QPixmap pixmap = blank(size, dpr, Qt::transparent);
      drawIcon(pixmap);
      return pixmap;
    }
  }
  return {};
}

QSize executeButtonSize() {
  return {64, 40};
}

// Paints from back to front: face, bevel, run sign, then the extras of the disabled and focused
// looks. The save and restore around it give the caller its pen, brush and render hints back
// unchanged.
void drawExecuteButton(QPainter& p, const QRect& rect, ExecuteLook look) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  const bool down = look == ExecuteLook::kDown;
  const bool disabled = look == ExecuteLook::kDisabled;
  const QRect r = rect.adjusted(0, 0, -1, -1);
  p.fillRect(rect, disabled ? QColor(228, 228, 228) : QColor(236, 236, 236));
  // A raised bevel, sunken while pressed.
  const QColor light(255, 255, 255), shade(128, 128, 128), dark(48, 48, 48);
  p.setPen(down ? dark : light);
  p.drawLine(r.topLeft(), r.topRight());
  p.drawLine(r.topLeft(), r.bottomLeft());
  // Drawn after the first pair, so these lines take the two corners that both pairs share.
  p.setPen(down ? light : dark);
  p.drawLine(r.bottomLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomRight());
  p.setPen(down ? light : shade);
  p.drawLine(r.bottomLeft() + QPoint(1, -1), r.bottomRight() + QPoint(-1, -1));
  p.drawLine(r.topRight() + QPoint(-1, 1), r.bottomRight() + QPoint(-1, -1));

  // The run sign: a triangle pointing on, with a bar behind it.
  p.setRenderHint(QPainter::Antialiasing);
  // While pressed, the sign moves 1 px right and down along with the sunken bevel.
  const QPointF c = QRectF(rect).center() + (down ? QPointF(1, 1) : QPointF(0, 0));
  // The sign scales with the button's height: at 40 px h is 11.2, which makes the triangle 22.4 px
  // high and 16.8 px wide.
  const double h = rect.height() * 0.28;
  const QColor ink = disabled ? QColor(160, 160, 160) : QColor(0, 140, 60);
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  p.drawRect(QRectF(c.x() - h * 1.3, c.y() - h * 0.35, h * 0.9, h * 0.7));
  p.drawPolygon(QPolygonF({QPointF(c.x() - h * 0.3, c.y() - h), QPointF(c.x() + h * 1.2, c.y()),
                           QPointF(c.x() - h * 0.3, c.y() + h)}));
  if (disabled) {
    // An etched look, as disabled pictures have.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255), 1));
    // Follows the triangle's lower edge from its bottom corner to its tip, shifted by 1 px both
    // ways.
    p.drawLine(QPointF(c.x() - h * 0.3 + 1, c.y() + h + 1),
               QPointF(c.x() + h * 1.2 + 1, c.y() + 1));
  }
  if (look == ExecuteLook::kFocused) {
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 0, 0), 1, Qt::DotLine));
    // A 1 px outline reaches one pixel beyond the rectangle's width and height, so -5 leaves the
    // same 4 px margin at the right and bottom as at the left and top.
    p.drawRect(rect.adjusted(4, 4, -5, -5));
  }
  p.restore();
}

}  // namespace plovik::qt
