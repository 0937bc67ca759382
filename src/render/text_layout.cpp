// Text corners, character cells and the scene's text pool.
#include "render/text_layout.h"

#include <algorithm>
#include <cmath>

#include "common/sjis.h"
#include "common/tolerance.h"

namespace plovik::render {

namespace {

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
