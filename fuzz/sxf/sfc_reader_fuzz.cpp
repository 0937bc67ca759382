// Fuzzes the SFC reader: any bytes are opened and every record read, once in one piece and once
// in chunks of a few bytes (their size taken from the input), which must give the same records,
// summary, error lines and messages.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "sfc_contents.h"

namespace {

using namespace plovik::sxf;

using fuzz::Read;

Read readWith(const std::string& bytes, const SfcReadOptions& options) {
  return fuzz::readWith(bytes, options, "fuzz.sfc");
}

bool sameSummary(const SfcReadSummary& a, const SfcReadSummary& b) {
  auto same = [](const SxfMessage& x, const SxfMessage& y) {
    return x.first == y.first && x.code == y.code && x.second == y.second;
  };
  // The counts are an array and are compared one by one; a field added to the summary goes
  // unchecked until it is listed here.
  for (std::size_t k = 0; k < std::size(a.keywordCounts); ++k) {
    if (a.keywordCounts[k] != b.keywordCounts[k]) return false;
  }
  return a.blocks == b.blocks && a.skippedBlocks == b.skippedBlocks &&
         a.unknownKeywords == b.unknownKeywords && a.refusedEntries == b.refusedEntries &&
         a.warnings == b.warnings && a.messages == b.messages && a.truncated == b.truncated &&
         a.sheetReplaced == b.sheetReplaced && same(a.firstError, b.firstError) &&
         same(a.firstSkipped, b.firstSkipped) && a.unknownKeywordNames == b.unknownKeywordNames;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const Read whole = readWith(bytes, {1, 0});
  if (whole.open != 0) return 0;
  // Gives 1 to 97 bytes, never the 0 that stands for a read in one piece: a last byte of 200 gives
  // 200 % 97 + 1 = 7. The test for size 0 keeps data[size - 1] in range.
  const std::size_t chunkBytes = size == 0 ? 1 : 1 + data[size - 1] % 97;
  const Read parts = readWith(bytes, {size % 2 == 0 ? 1u : 3u, chunkBytes});
  if (parts.open != whole.open || !(parts.contents == whole.contents) ||
      parts.lines != whole.lines || parts.popped != whole.popped ||
      !sameSummary(parts.summary, whole.summary)) {
    std::abort();
  }
  return 0;
}
