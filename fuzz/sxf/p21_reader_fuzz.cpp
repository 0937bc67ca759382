// Fuzzes the P21 reader: bytes our reader reads as P21 are read whole on one thread and in small
// stretches on three (their size taken from the input), which must give the same records,
// summary, error lines and messages; a drawing read without damage is written as P21 again, and
// what we write must read back without damage, holding every feature written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "sfc_contents.h"
#include "sxf/p21_index.h"
#include "sxf/sxf_copy.h"

namespace {

using namespace plovik::sxf;

using fuzz::Read;

Read readWith(const std::string& bytes, const SfcReadOptions& options) {
  return fuzz::readWith(bytes, options, "fuzz.p21");
}

bool sameSummary(const SfcReadSummary& a, const SfcReadSummary& b) {
  for (std::size_t k = 0; k < std::size(a.keywordCounts); ++k) {
    if (a.keywordCounts[k] != b.keywordCounts[k]) return false;
  }
  return a.form == b.form && a.instances == b.instances && a.blocks == b.blocks &&
         a.warnings == b.warnings && a.messages == b.messages && a.truncated == b.truncated;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  if (!readsAsP21(bytes)) return 0;
  const Read whole = readWith(bytes, {1, 0});
  const std::size_t chunkBytes = size == 0 ? 1 : 1 + data[size - 1] % 97;
  const Read parts = readWith(bytes, {3, chunkBytes});
  if (parts.open != whole.open || !(parts.contents == whole.contents) ||
      parts.lines != whole.lines || parts.popped != whole.popped ||
      !sameSummary(parts.summary, whole.summary)) {
    std::abort();
  }
  if (whole.open != 0 || whole.summary.truncated) return 0;
  // Written again as plovik writes it (what the SFC rules refuse left out): a file of ours
  // reads back whole, with every feature written.
  std::ostringstream lines;
  SxfFile source(lines), copy(lines);
  if (source.openBytes(bytes, "fuzz.p21") != 0 || copy.openForBytes("fuzz.p21") != 0) {
    std::abort();
  }
  const std::vector<std::size_t> written = copySxf(source, copy);
  std::string ours;
  if (copy.closeToBytes(ours) != 0) std::abort();
  const Read again = readWith(ours, {1, 0});
  std::size_t features = 0, writtenFeatures = 0;
  for (const fuzz::Assembly& a : again.contents.assemblies) features += a.features.size();
  for (const std::size_t n : written) writtenFeatures += n;
  if (again.open != 0 || again.summary.truncated || features != writtenFeatures) std::abort();
  return 0;
}
