// Fuzzes the JWC reader, of bytes and of files alike, and checks that whatever it accepts survives
// a write and a second read.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "common/reporter.h"
#include "jwc/drawing.h"
#include "jwc/reader.h"
#include "jwc/writer.h"

namespace {

using namespace plovik;
using namespace plovik::jwc;

// The read lists become write lists: read lists are newest first, write lists too.
void readListsToWriteLists(JwcDrawing& d) {
  d.writeLines.assign(d.readLines.begin(), d.readLines.end());
  d.writeArcs.assign(d.readArcs.begin(), d.readArcs.end());
  d.writePoints.assign(d.readPoints.begin(), d.readPoints.end());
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

// Whether two lists hold the same records, compared in their file form (a NaN equals itself).
template <typename Record, typename Encode>
bool sameRecords(const std::vector<Record>& a, const std::vector<Record>& b, Encode encode,
                 std::size_t recordSize) {
  if (a.size() != b.size()) return false;
  std::string x(recordSize, '\0'), y(recordSize, '\0');
  for (std::size_t i = 0; i < a.size(); ++i) {
    encode(a[i], x.data());
    encode(b[i], y.data());
    if (x != y) return false;
  }
  return true;
}

// The file reader, which reads only as far as the header declares, must read what the byte
// reader reads: the same result, the same messages, the same drawing.
void readAsFile(std::string_view bytes, int expected, const RecordingReporter& expectedMessages,
                const JwcDrawing& expectedDrawing) {
  // One file in memory for the whole run, refilled for each input.
  static const int fd = ::memfd_create("jwc", MFD_CLOEXEC);
  static const std::string path = "/proc/self/fd/" + std::to_string(fd);
  if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 ||
      ::pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
    return;
  }
  JwcDrawing drawing;
  RecordingReporter messages;
  const int result = readJwcFile(drawing, path, messages);
  if (result != expected || messages.messages != expectedMessages.messages) std::abort();
  if (result == 1 &&
      (!sameRecords(drawing.readLines, expectedDrawing.readLines, encodeLine, kLineRecordSize) ||
       !sameRecords(drawing.readArcs, expectedDrawing.readArcs, encodeArc, kArcRecordSize) ||
       !sameRecords(drawing.readTexts, expectedDrawing.readTexts, encodeText, kTextRecordSize) ||
       !sameRecords(drawing.readPoints, expectedDrawing.readPoints, encodePoint,
                    kPointRecordSize) ||
       drawing.textPool != expectedDrawing.textPool ||
       drawing.layerNames != expectedDrawing.layerNames ||
       drawing.trailer != expectedDrawing.trailer || drawing.tableA != expectedDrawing.tableA ||
       drawing.groupLayer != expectedDrawing.groupLayer)) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  JwcDrawing drawing;
  NullReporter quiet;
  RecordingReporter messages;
  const int result = readJwcBytes(drawing, bytes, messages);
  readAsFile(bytes, result, messages, drawing);
  if (result != 1) return 0;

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
