// Fuzzes the JWC reader, and checks that whatever it accepts survives a write and a second read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/reporter.h"
#include "jwc/drawing.h"
#include "jwc/reader.h"
#include "jwc/writer.h"

namespace {

using namespace plovik;
using namespace plovik::jwc;

// The read lists become write lists: read lists are newest first, write lists too.
void readListsToWriteLists(JwcDrawing& d) {
  d.writeLines = d.readLines;
  d.writeArcs = d.readArcs;
  d.writePoints = d.readPoints;
  d.writeTexts.clear();
  for (const JwcText& t : d.readTexts) {
    JwcTextNode node;
    node.x1 = t.x1;
    node.y1 = t.y1;
    node.x2 = t.x2;
    node.y2 = t.y2;
    node.text = std::string(d.poolText(t));
    node.kind = t.kind;
    node.layer = t.layer;
    node.flags = t.flags;
    d.writeTexts.push_back(std::move(node));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  JwcDrawing drawing;
  NullReporter quiet;
  if (readJwcBytes(drawing, bytes, quiet) != 1) return 0;

  // Touch every text as the conversions do.
  std::size_t total = 0;
  for (const JwcText& t : drawing.readTexts) total += drawing.poolText(t).size();
  if (total > drawing.textPoolSize() * drawing.readTexts.size() + 1) std::abort();

  // What was read writes and reads back with the same elements, as long as the pool fits the
  // 16-bit offsets the format has.
  readListsToWriteLists(drawing);
  std::size_t pool = 0;
  for (const JwcTextNode& t : drawing.writeTexts) pool += t.text.size() + 1;
  if (pool > 0xFFFF) return 0;
  drawing.headerValues[kLineCountIndex] = static_cast<double>(drawing.writeLines.size());
  drawing.headerValues[kArcCountIndex] = static_cast<double>(drawing.writeArcs.size());
  drawing.headerValues[kTextCountIndex] = static_cast<double>(drawing.writeTexts.size());
  drawing.headerValues[kPointCountIndex] = static_cast<double>(drawing.writePoints.size());
  static const char kHex[] = "0123456789abcdef";
  drawing.poolStart = "0000:0000";
  drawing.poolEnd = "0000:";
  for (int shift = 12; shift >= 0; shift -= 4) drawing.poolEnd += kHex[(pool >> shift) & 0xF];
  const std::string written = serializeJwc(drawing);

  JwcDrawing back;
  if (readJwcBytes(back, written, quiet) != 1) std::abort();
  if (back.readLines.size() != drawing.writeLines.size() ||
      back.readArcs.size() != drawing.writeArcs.size() ||
      back.readTexts.size() != drawing.writeTexts.size() ||
      back.readPoints.size() != drawing.writePoints.size()) {
    std::abort();
  }
  for (std::size_t i = 0; i < back.readTexts.size(); ++i) {
    const JwcTextNode& node = drawing.writeTexts[drawing.writeTexts.size() - 1 - i];
    if (back.poolText(back.readTexts[i]) != node.text) std::abort();
  }
  return 0;
}
