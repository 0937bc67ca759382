// The instances of a P21 file indexed without their values: for each its id, where its record
// stands and its entity name, 16 bytes an instance, found on several threads at once; and the
// header section read into what the SXF header says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sxf/header.h"
#include "sxf/large_allocator.h"
#include "sxf/p21_entities.h"

namespace plovik::sxf {

/// What the mode word of FILE_DESCRIPTION says the file holds.
enum class SxfMode : std::uint8_t {
  kFeature,  ///< "feature_mode": SFC, the features in comments
  kAmbi,     ///< "ambi_mode": both forms in one file
  kAp202,    ///< "AP202_mode": P21, AP202 entities
  kNone,     ///< no SCADEC mode word
};

/// The header section of a P21 (or SFC) file.
struct P21Header {
  SfcHeader header;    ///< the strings of FILE_DESCRIPTION and FILE_NAME, in Shift_JIS
  std::string level;   ///< the implementation level, e.g. "2;1"
  std::string schema;  ///< the first name of FILE_SCHEMA
  SxfMode mode = SxfMode::kNone;
  std::size_t dataStart = 0;  ///< just after "DATA;"
};

/// Reads the header section: "ISO-10303-21;", "HEADER;", its entries, "ENDSEC;" and "DATA;".
/// False when the bytes are no ISO 10303-21 file or its header cannot be read.
[[nodiscard]] bool readP21Header(std::string_view bytes, P21Header& out);

/// Whether `bytes` are read as P21: a header that says AP202_mode, or ambi_mode or no mode word
/// and no feature comments in the data section (a file of another writer, read from its
/// entities).
[[nodiscard]] bool readsAsP21(std::string_view bytes);

enum class P21ScanStatus : std::uint8_t {
  kOk,
  kSyntax,       ///< no "#id=" instance, or no entity name after it
  kCutShort,     ///< the file ends inside an instance, or before "ENDSEC;" and its end line
  kDuplicateId,  ///< two instances of one id
};

struct P21ScanError {
  P21ScanStatus status = P21ScanStatus::kOk;
  std::size_t offset = 0;  ///< byte of the file where it was found
  std::uint64_t id = 0;    ///< the instance concerned, 0 when none
};

class P21Index {
 public:
  static constexpr std::uint32_t npos = 0xFFFFFFFFu;

  /// Indexes the instances of the data section of `bytes` from `dataStart`, on up to `threads`
  /// threads (0: one per core); `chunkBytes` 0 sizes the stretches scanned apart by the file.
  /// False when the section cannot be read whole (see error()): what was found up to the fault
  /// stays indexed.
  [[nodiscard]] bool build(std::string_view bytes, std::size_t dataStart, unsigned threads = 0,
                           std::size_t chunkBytes = 0);

  const P21ScanError& error() const { return error_; }
  std::string_view bytes() const { return bytes_; }
  std::uint32_t size() const { return static_cast<std::uint32_t>(entries_.size()); }
  std::uint64_t id(std::uint32_t i) const { return entries_[i].id; }
  /// Where instance `i`'s record stands: its entity name, or a complex instance's "(".
  std::size_t offset(std::uint32_t i) const {
    return static_cast<std::size_t>(entries_[i].where >> 16);
  }
  P21Entity entity(std::uint32_t i) const {
    return static_cast<P21Entity>(entries_[i].where & 0xFFFF);
  }
  /// The instance of id `id`, in file order; npos when there is none.
  std::uint32_t find(std::uint64_t id) const;
  /// Gives the index's memory back.
  void release();

 private:
  struct Entry {
    std::uint64_t id;
    std::uint64_t where;  // offset << 16 | entity
  };
  struct Chunk;
  void scanChunk(Chunk& c) const;

  std::string_view bytes_;
  LargeVector<Entry> entries_;
  void indexOutOfOrder();
  void duplicate(std::uint32_t i);
  std::uint32_t findRising(std::uint64_t id) const;

  // When the file does not hold its instances in order of their ids: those whose ids rise in
  // file order, and the others by id.
  LargeVector<std::uint32_t> rising_;
  std::vector<std::pair<std::uint64_t, std::uint32_t>> others_;
  std::uint64_t firstId_ = 0, step_ = 0;  // ids firstId + k·step, where the file keeps to that
  P21ScanError error_;
};

}  // namespace plovik::sxf
