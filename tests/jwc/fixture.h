// JWC files built field by field, for the reader tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "common/reporter.h"
#include "jwc/drawing.h"
#include "jwc/reader.h"

namespace plovik::jwc::testing {

/// The parts of a JWC file, each given as the bytes or text the file holds; `build()` lays them
/// out in file order.
struct JwcFileBuilder {
  char layoutLetter = 'f';
  char versionLetter = 'm';
  std::string magic = "jw_cad(c)data";
  std::string title;
  std::string block2 = "0,0,0,0";  ///< text, NUL-terminated in the block when shorter than 200
  std::string block3 = "0";
  std::string block4 = "0000:0000,0000:0000";
  std::string fixedTables;  ///< tables, text kinds, scales, flags; sized from the layout if empty
  std::string lines, arcs, texts, pool, points;
  std::string layerNames = std::string(kLayerCount * kLayerNameSize, '\0');
  std::string trailer = std::string(kTrailerSize, '\0');

  static std::string block(std::string_view text) {
    std::string b(200, ' ');
    b.replace(0, text.size(), text);
    if (text.size() < 200) b[text.size()] = '\0';
    return b;
  }

  std::string build() const {
    std::string b1(200, '.');
    b1.replace(0, magic.size(), magic);
    b1[22] = layoutLetter;
    b1[24] = versionLetter;
    std::string titleField(64, '\0');
    titleField.replace(0, title.size(), title);
    b1.replace(40, 64, titleField);
    std::string out = b1 + block(block2) + block(block3) + block(block4);
    if (fixedTables.empty()) {
      out += std::string(layoutLetter == 'f' ? 2421 - 800 : 2389 - 800, '\0');
    } else {
      out += fixedTables;
    }
    return out + lines + arcs + texts + pool + points + layerNames + trailer;
  }
};

inline std::string lineBytes(const JwcLine& line) {
  std::string b(kLineRecordSize, '\0');
  encodeLine(line, b.data());
  return b;
}
inline std::string arcBytes(const JwcArc& arc) {
  std::string b(kArcRecordSize, '\0');
  encodeArc(arc, b.data());
  return b;
}
inline std::string textBytes(const JwcText& text) {
  std::string b(kTextRecordSize, '\0');
  encodeText(text, b.data());
  return b;
}
inline std::string pointBytes(const JwcPoint& point) {
  std::string b(kPointRecordSize, '\0');
  encodePoint(point, b.data());
  return b;
}

/// Reads `bytes` from a heap buffer of exactly their size, so an over-read shows under the
/// address sanitizer.
inline int readExact(JwcDrawing& drawing, std::string_view bytes, Reporter& reporter) {
  std::vector<char> exact(bytes.begin(), bytes.end());
  return readJwcBytes(drawing, std::string_view(exact.data(), exact.size()), reporter);
}

}  // namespace plovik::jwc::testing
