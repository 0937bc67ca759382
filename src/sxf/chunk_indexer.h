// Parsing one stretch of the data section on its own: its features into arrays of its own, and
// what only the whole file decides (table codes, assemblies, which leniencies are told, the error
// lines) kept as events in file order, for the index to play through once every stretch is read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sxf/large_allocator.h"
#include "sxf/parser.h"
#include "sxf/scanner.h"
#include "sxf/summary.h"

namespace plovik::sxf {

struct IndexedFeature {
  std::uint32_t valueStart = 0;
  std::uint32_t stringStart = 0;
  std::uint16_t chunk = 0;   // the stretch of the file whose arrays hold its values and strings
  std::uint8_t keyword = 0;  // index into allKeywords()
};

/// The values and string spans the instances of one stretch of the file left, the joined texts
/// of its blocks written over several lines, and a copy of the strings the file held, so the
/// file's bytes can be given back once it is read.
class IndexChunk {
 public:
  /// Spans of source 2 lie in the copy.
  static constexpr std::uint8_t kCopied = 2;

  std::string_view text(const StringSpan& s) const {
    const std::string_view buffer = s.source == 0   ? bytes_
                                    : s.source == 1 ? std::string_view(joined_)
                                                    : std::string_view(copied_);
    return buffer.substr(s.offset, s.length);
  }
  const LargeVector<double>& values() const { return values_; }
  LargeVector<double>& values() { return values_; }
  const LargeVector<StringSpan>& strings() const { return strings_; }
  /// The features of this stretch, in file order.
  const LargeVector<IndexedFeature>& features() const { return features_; }
  LargeVector<IndexedFeature>& features() { return features_; }

  /// The file's bytes, which spans of source 0 point into while it is read.
  void setBytes(std::string_view bytes) { bytes_ = bytes; }
  std::string_view bytes() const { return bytes_; }
  std::string& joined() { return joined_; }
  std::string& copied() { return copied_; }
  LargeVector<StringSpan>& strings() { return strings_; }
  /// Gives the arrays' memory back.
  void release();

 private:
  std::string_view bytes_;
  std::string joined_;
  std::string copied_;
  LargeVector<double> values_;
  LargeVector<StringSpan> strings_;
  LargeVector<IndexedFeature> features_;
};

/// An error line as the stretch met it.
struct ChunkMessage {
  std::string first;
  int code = 0;
  std::string_view text;  // one of the fixed texts
  std::string detail;
  bool warning = false;
};

/// What the index decides in file order.
struct ChunkEvent {
  enum class Kind : std::uint8_t {
    kMessage,      // messages[message]
    kLenient,      // messages[message], the first of `quirk` in the stretch: told once a file
    kTable,        // a table entry read
    kAssembly,     // an assembly read
    kBadAssembly,  // an assembly that could not be read (its message came before)
  };
  Kind kind = Kind::kMessage;
  std::uint8_t keyword = 0;
  std::uint32_t quirk = 0;
  std::uint32_t message = 0;
  std::uint32_t valueStart = 0, stringStart = 0;
  std::uint32_t features = 0;  // features of the stretch before it
  long long instance = 0;
  std::size_t offset = 0;
};

/// The counts a stretch adds to the file's summary.
struct ChunkCounts {
  std::size_t blocks = 0;
  std::size_t skippedBlocks = 0;
  std::size_t unknownKeywords = 0;
  std::size_t warnings = 0;
  std::array<std::size_t, 34> keywordCounts{};
};

class ChunkIndexer {
 public:
  /// Parses into `out`, whose bytes are the file's; `chunk` is its number among the stretches.
  ChunkIndexer(IndexChunk& out, std::uint16_t chunk);

  /// Scans the blocks of [`start`, `end`) of the file (`start` is where a line begins, `end` where
  /// a block line begins, or the file's end); returns the offset past "ENDSEC;", or npos when the
  /// stretch has none.
  std::size_t run(std::size_t start, std::size_t end);

  std::vector<ChunkEvent> events;
  std::vector<ChunkMessage> messages;
  /// Lines left out of `messages`: they come after so many that none of them is kept or shown.
  std::size_t hiddenMessages = 0;
  ChunkCounts counts;
  SxfMessage firstSkipped;  // of the stretch's first skipped instance
  /// The unknown keywords, as the summary lists them, over this stretch alone; `namesFull` when
  /// it met more than the list holds, so names listed by earlier stretches need counting anew.
  std::vector<std::pair<std::string, std::size_t>> unknownNames;
  bool namesFull = false;

 private:
  void onBlock(const ScannedBlock& block);
  void lenient(std::uint32_t quirk, std::string_view keyword, std::size_t offset);
  void message(std::string_view first, int code, std::string_view text, std::string detail,
               bool warning);
  void countUnknown(std::string_view keyword);
  // Copies the strings from `from` on that lie in the file.
  void copyStrings(std::uint32_t from);

  IndexChunk& out_;
  std::uint16_t chunk_;
  InstanceParser* parser_ = nullptr;  // while it runs
  std::uint32_t warned_ = 0;
  std::size_t recorded_ = 0;  // messages recorded but the leniencies
  bool errorRecorded_ = false;
};

/// Adds to the count of each of `names` its instances among the unknown keywords of [`start`,
/// `end`): the second look at a stretch whose list was full, once the file's list is known.
void countUnknownKeywords(std::string_view bytes, std::size_t start, std::size_t end,
                          std::vector<std::pair<std::string, std::size_t>>& names);

}  // namespace plovik::sxf
