// Curve points, boxes, text corners and character cells of scene items.
#include "render/geometry.h"

#include <algorithm>
#include <cmath>

#include "common/geometry.h"
#include "common/sjis.h"

namespace plovik::render {

namespace {

constexpr std::size_t kMaxChordsPerCurve = 4096;

// Whether the curve passes parameter `tDeg`.
bool inSweep(const SceneCurve& c, double tDeg) {
  double d = std::fmod(tDeg - c.startDeg, 360.0);
  if (d < 0) d += 360.0;
  return d <= c.sweepDeg;
}

// Decodes one UTF-8 character at `pos` (the text is valid UTF-8: it comes from the Shift_JIS
// conversion) and says whether Shift_JIS holds it in one byte.
std::size_t utf8Char(std::string_view s, std::size_t pos, bool& halfWidth) {
  const auto b = static_cast<unsigned char>(s[pos]);
  std::size_t n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
  n = std::min(n, s.size() - pos);
  std::uint32_t cp = n == 1 ? b : (b & (0x7Fu >> n));
  for (std::size_t k = 1; k < n; ++k)
    cp = (cp << 6) | (static_cast<unsigned char>(s[pos + k]) & 0x3Fu);
  // ASCII (with the yen sign and overline some converters give 0x5C and 0x7E) and the
  // half-width katakana U+FF61..U+FF9F.
  halfWidth = cp < 0x80 || cp == 0xA5 || cp == 0x203E || (cp >= 0xFF61 && cp <= 0xFF9F);
  return n;
}

}  // namespace

PointMm curvePoint(const SceneCurve& c, double tDeg) {
  const double t = tDeg * kDegToRad;
  const double r = c.rotationDeg * kDegToRad;
  const double px = c.radiusX * std::cos(t);
  const double py = c.radiusY * std::sin(t);
  return {c.centre.x + px * std::cos(r) - py * std::sin(r),
          c.centre.y + px * std::sin(r) + py * std::cos(r)};
}

void flattenCurve(const SceneCurve& c, double toleranceMm, std::vector<PointMm>& out) {
  // A chord of angle a on radius R strays R (1 - cos(a / 2)) from the arc.
  const double radius = std::fmax(std::fabs(c.radiusX), std::fabs(c.radiusY));
  double step = 360.0 / kMaxChordsPerCurve;
  if (toleranceMm >= radius) {
    step = 360.0;
  } else if (toleranceMm > 0) {
    step = 2.0 * std::acos(1.0 - toleranceMm / radius) * kRadToDeg;
  }
  const double sweep = std::clamp(c.sweepDeg, 0.0, 360.0);
  double chords = std::ceil(sweep / std::fmax(step, 1e-9));
  if (!(chords >= 1)) chords = 1;
  // A whole curve needs a few chords to be a shape at all.
  if (sweep >= 360.0) chords = std::fmax(chords, 8);
  const auto n = static_cast<std::size_t>(std::fmin(chords, kMaxChordsPerCurve));
  for (std::size_t i = 0; i <= n; ++i) {
    out.push_back(
        curvePoint(c, c.startDeg + sweep * static_cast<double>(i) / static_cast<double>(n)));
  }
}

BoxMm curveBox(const SceneCurve& c) {
  BoxMm box;
  const double r = c.rotationDeg * kDegToRad;
  // Parameters where x, then y, is at an extreme.
  const double tx = std::atan2(-c.radiusY * std::sin(r), c.radiusX * std::cos(r)) * kRadToDeg;
  const double ty = std::atan2(c.radiusY * std::cos(r), c.radiusX * std::sin(r)) * kRadToDeg;
  for (const double t : {tx, tx + 180.0, ty, ty + 180.0}) {
    if (c.sweepDeg >= 360.0 || inSweep(c, t)) box.add(curvePoint(c, t));
  }
  box.add(curvePoint(c, c.startDeg));
  box.add(curvePoint(c, c.startDeg + std::fmin(c.sweepDeg, 360.0)));
  return box;
}

SceneCurve transformCurve(const SceneCurve& c, const Affine& m) {
  const double r = c.rotationDeg * kDegToRad;
  // The images of the two semi-axes are conjugate semi-diameters of the image; the parameter
  // shift t0 turns them into its principal axes.
  const PointMm u{m.xx * c.radiusX * std::cos(r) + m.xy * c.radiusX * std::sin(r),
                  m.yx * c.radiusX * std::cos(r) + m.yy * c.radiusX * std::sin(r)};
  const PointMm v{-m.xx * c.radiusY * std::sin(r) + m.xy * c.radiusY * std::cos(r),
                  -m.yx * c.radiusY * std::sin(r) + m.yy * c.radiusY * std::cos(r)};
  const double uu = u.x * u.x + u.y * u.y, vv = v.x * v.x + v.y * v.y, uv = u.x * v.x + u.y * v.y;
  const double t0 = 0.5 * std::atan2(2 * uv, uu - vv);
  const double ct = std::cos(t0), st = std::sin(t0);
  const PointMm a{u.x * ct + v.x * st, u.y * ct + v.y * st};
  const PointMm b{-u.x * st + v.x * ct, -u.y * st + v.y * ct};
  SceneCurve out;
  out.centre = m(c.centre);
  out.radiusX = std::hypot(a.x, a.y);
  out.radiusY = std::hypot(b.x, b.y);
  out.rotationDeg = std::atan2(a.y, a.x) * kRadToDeg;
  out.sweepDeg = c.sweepDeg;
  const double t0Deg = t0 * kRadToDeg;
  // Mirrored, the minor axis points the other way round and the parameter runs backwards.
  const bool mirrored = a.x * b.y - a.y * b.x < 0;
  out.startDeg = mirrored ? t0Deg - c.startDeg - c.sweepDeg : c.startDeg - t0Deg;
  if (out.sweepDeg >= 360.0) out.startDeg = 0;
  if (std::fabs(out.radiusX - out.radiusY) <= 1e-12 * std::fmax(out.radiusX, 1.0)) {
    out.radiusY = out.radiusX;
    out.startDeg += out.rotationDeg;
    out.rotationDeg = 0;
  }
  out.startDeg = std::fmod(out.startDeg, 360.0);
  if (out.startDeg < 0) out.startDeg += 360.0;
  return out;
}

BoxMm pictureFrame(const Scene& scene) {
  BoxMm frame = scene.paper;
  frame.add(scene.bounds);
  if (frame.empty()) frame.add(PointMm{0, 0});
  frame.minX -= kPictureMarginMm;
  frame.minY -= kPictureMarginMm;
  frame.maxX += kPictureMarginMm;
  frame.maxY += kPictureMarginMm;
  return frame;
}

std::array<PointMm, 4> textCorners(const SceneText& t) {
  const double a = t.angleDeg * kDegToRad;
  const PointMm u{std::cos(a), std::sin(a)};  // along the glyphs' baseline
  const PointMm v{-u.y, u.x};                 // up the glyphs
  const auto at = [&](double du, double dv) {
    return PointMm{t.origin.x + du * u.x + dv * v.x, t.origin.y + du * u.y + dv * v.y};
  };
  if (!t.vertical) {
    return {at(0, 0), at(t.lengthMm, 0), at(t.lengthMm, t.charHeightMm), at(0, t.charHeightMm)};
  }
  return {at(0, 0), at(0, -t.lengthMm), at(t.charWidthMm, -t.lengthMm), at(t.charWidthMm, 0)};
}

void layoutText(const SceneText& t, std::string_view utf8, std::vector<TextCell>& cells) {
  cells.clear();
  const double full = t.vertical ? t.charHeightMm : t.charWidthMm;
  double at = 0;
  for (std::size_t pos = 0; pos < utf8.size();) {
    bool half = false;
    const std::size_t n = utf8Char(utf8, pos, half);
    TextCell cell;
    cell.offset = static_cast<std::uint32_t>(pos);
    cell.size = static_cast<std::uint32_t>(n);
    cell.startMm = at;
    cell.lengthMm = half ? full / 2 : full;
    cell.halfWidth = half;
    cells.push_back(cell);
    at += cell.lengthMm + t.spacingMm;
    pos += n;
  }
}

void appendSjisText(std::string& pool, std::string_view bytes) {
  std::size_t last = 0;
  for (std::size_t pos = 0; pos < bytes.size(); pos += sjis::charLength(bytes, pos)) last = pos;
  pool.append(bytes);
  if (!bytes.empty() && last == bytes.size() - 1 &&
      sjis::isLeadByte(static_cast<unsigned char>(bytes[last]))) {
    pool.back() = '\xff';
  }
  pool += '\0';
}

void takeSjisTexts(Scene& scene, std::string& pool) {
  if (scene.texts.empty()) return;
  scene.textBytes = sjis::toUtf8(pool);
  std::string().swap(pool);
  std::size_t pos = 0;
  for (SceneText& t : scene.texts) {
    const std::size_t end = scene.textBytes.find('\0', pos);
    if (end == std::string::npos) break;
    t.textOffset = static_cast<std::uint32_t>(pos);
    t.textSize = static_cast<std::uint32_t>(end - pos);
    pos = end + 1;
  }
}

}  // namespace plovik::render
