// The SFC writer's buffers: each section a run of chunks that grows without copying what it
// holds, chunks written already kept to be filled again; and its error lines.
#include "sxf/writer.h"

#include <algorithm>

#include "common/messages.h"
#include "sxf/writable.h"

namespace plovik::sxf {

SfcWriter::SfcWriter(MessageLog& log, std::filesystem::path path, SxfTimeStamp time,
                     std::string translator, std::string author, std::string organisation,
                     bool stream)
    : log_(log),
      path_(std::move(path)),
      time_(time),
      translator_(std::move(translator)),
      author_(std::move(author)),
      organisation_(std::move(organisation)),
      stream_(stream) {}

// A file not closed is not committed: the file writer removes what it wrote.
SfcWriter::~SfcWriter() = default;

void SfcWriter::warn(std::string_view keyword, int code, std::string_view text) {
  log_.add(keyword, code, text, {}, true);
}

int SfcWriter::refuse(std::string_view keyword, int code, std::string_view text) {
  log_.add(keyword, code, text);
  return -code;
}

int SfcWriter::refuse(std::string_view keyword, DeclarationRefusal reason) {
  const Refusal line = refusalLine(reason);
  return refuse(keyword, line.code, line.text);
}

SectionText& SfcWriter::sectionTail(std::size_t section) {
  // Chunks start small and double up to two huge pages (the string's terminating byte included),
  // so a small file maps and clears no more memory than it writes, and a large one grows without
  // copying what it has written.
  constexpr std::size_t kSmallest = (std::size_t{64} << 10) - 1;
  constexpr std::size_t kLargest = (std::size_t{4} << 20) - 1;
  std::deque<SectionText>& chunks = sections_[section];
  if (!chunks.empty()) {
    SectionText& last = chunks.back();
    // Most blocks are short; a longer one at the end of a chunk grows it once.
    const std::size_t headroom = std::min(std::size_t{64} << 10, last.capacity() / 16);
    if (last.size() + headroom < last.capacity()) return last;
  }
  const std::size_t capacity =
      chunks.empty() ? kSmallest : std::min(kLargest, chunks.back().capacity() * 2 + 1);
  if (!spareText_.empty() && spareText_.back().capacity() >= capacity) {
    // A chunk written already, whose pages are mapped and need no clearing.
    spareBytes_ -= spareText_.back().capacity();
    chunks.push_back(std::move(spareText_.back()));
    spareText_.pop_back();
    return chunks.back();
  }
  chunks.emplace_back();
  chunks.back().reserve(capacity);
  return chunks.back();
}

void SfcWriter::addBlock(std::size_t section, char marker, std::string_view body) {
  SectionText& s = sectionTail(section);
  s += marker;
  s += body;
  s += '\n';
  ++blockCounts_[section];
  buffered_ += body.size() + 2;
  if (buffered_ >= kStreamThreshold) streamUpTo(section);
}

Refusal SfcWriter::takeString(std::string_view keyword, std::string_view in, bool mayBeEmpty,
                              std::string& out) {
  bool changed = false;
  const Refusal refusal = writableString(in, mayBeEmpty, out, changed);
  if (!refusal && changed) warn(keyword, kCodeStringChanged, msg::kSxfStringChanged);
  return refusal;
}

void SfcWriter::keepSpare(SectionText&& text) {
  // As much as the writer buffers before it writes, so batches refilled in turn need no more.
  if (spareBytes_ + text.capacity() > kStreamThreshold) return;
  text.clear();
  spareBytes_ += text.capacity();
  spareText_.push_back(std::move(text));
}

}  // namespace plovik::sxf
