// The index of a read SFC file: table entries by kind with their codes, assemblies by kind with
// their member features, all in file order, over the numbers and string spans of each stretch
// of the file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_reader.h"
#include "sxf/chunk_indexer.h"
#include "sxf/declarations.h"
#include "sxf/message_log.h"
#include "sxf/parser.h"
#include "sxf/read_options.h"
#include "sxf/record_fields.h"
#include "sxf/records.h"
#include "sxf/summary.h"

namespace plovik::sxf {

struct IndexedTableEntry {
  int code = 0;
  std::uint32_t valueStart = 0;
  std::uint32_t stringStart = 0;
  std::uint16_t chunk = 0;
};

struct IndexedAssembly {
  AssemblyKind kind = AssemblyKind::kSheet;
  int code = 0;  // assembly code: 1, 2, 3 … over all registered assemblies in file order
  std::uint32_t valueStart = 0;
  std::uint32_t stringStart = 0;
  std::uint16_t chunk = 0;
  std::uint32_t begin = 0, end = 0;            // members: features[begin, end)
  std::uint32_t extraBegin = 0, extraEnd = 0;  // features after the sheet, given to it
  bool synthetic = false;                      // a sheet assumed for a file without one
};

class SfcIndex {
 public:
  explicit SfcIndex(MessageLog& log) : log_(log) {}
  // The chunks' string spans point into the object itself.
  SfcIndex(const SfcIndex&) = delete;
  SfcIndex& operator=(const SfcIndex&) = delete;

  /// Parses `bytes` once, keeping a copy of the strings they hold and giving them back. False when
  /// it is not an SFC file; messages say why.
  [[nodiscard]] bool build(std::string bytes, std::string_view name,
                           const SfcReadOptions& options = {});
  [[nodiscard]] bool build(FileBytes bytes, std::string_view name,
                           const SfcReadOptions& options = {});

  /// Builds `record` field by field from the values from `valueStart` on and the strings from
  /// `stringStart` on in chunk `chunk`, as an instance of its keyword left them.
  template <typename R>
  void readRecord(std::uint16_t chunk, std::uint32_t valueStart, std::uint32_t stringStart,
                  R& record) const;

  const IndexChunk& chunk(std::uint16_t c) const { return chunks_[c]; }
  std::size_t chunkCount() const { return chunks_.size(); }
  /// Features are numbered over the whole file, chunk after chunk.
  std::uint32_t featureCount() const { return featureBase_.back(); }
  /// Feature `i`; `chunkHint` is the chunk the last one asked for came from, and is set to this
  /// one's, so that a walk in order finds each without a search.
  const IndexedFeature& feature(std::uint32_t i, std::size_t& chunkHint) const;
  const std::vector<IndexedTableEntry>& table(int kind) const {
    return tables_[static_cast<std::size_t>(kind)];
  }
  const std::vector<IndexedAssembly>& assemblies() const { return assemblies_; }
  const SfcReadSummary& summary() const { return summary_; }

 private:
  // What a table entry or an assembly event carries, with the chunk that holds its values.
  struct Instance {
    int keyword = 0;
    std::uint16_t chunk = 0;
    std::uint32_t valueStart = 0, stringStart = 0;
    long long instance = 0;
  };
  [[nodiscard]] bool buildFromBytes(std::string_view name, const SfcReadOptions& options);
  // Where the stretches begin, the last entry the end of the file.
  std::vector<std::size_t> chunkStarts(std::size_t dataStart, const SfcReadOptions& options) const;
  // Plays one chunk's events through, in file order; `featureBase` is its first feature's number.
  void join(const ChunkIndexer& chunk, std::uint16_t id, std::uint32_t featureBase);
  void addTable(const Instance& p, std::size_t offset);
  void addAssembly(const Instance& p, std::size_t offset, std::uint32_t featureCount);
  void badAssembly(int keyword, std::size_t offset, std::uint32_t featureCount);
  void dropMembers(std::uint32_t featureCount);
  // The sheet of a file without a readable one (A3 landscape, no name) over the features since
  // the last assembly, with a warning `code`, `text` (at `offset` when not npos).
  void addSyntheticSheet(int code, std::string_view text, std::size_t offset,
                         std::uint32_t featureCount);
  void finish();
  void resolveCurveIds();
  template <typename R>
  R entry(const Instance& p) const {
    R record;
    readRecord(p.chunk, p.valueStart, p.stringStart, record);
    return record;
  }
  void warnOnce(std::uint32_t quirk, std::string_view keyword, std::size_t offset);
  void error(std::string_view keyword, int code, std::string_view text, long long instance,
             std::size_t offset);
  std::string_view stringOf(std::uint16_t chunk, std::uint32_t stringStart) const {
    const IndexChunk& c = chunks_[chunk];
    return c.text(c.strings()[stringStart]);
  }

  MessageLog& log_;
  std::string ownedText_;  // the file's bytes, in one of these two
  FileBytes ownedFile_;
  std::string_view bytes_;
  std::vector<IndexChunk> chunks_;
  std::vector<std::uint32_t> featureBase_{0};  // number of each chunk's first feature, then all
  std::array<std::vector<IndexedTableEntry>, 8> tables_;
  std::vector<IndexedAssembly> assemblies_;
  TableDeclarations declared_{TableLeniency{.foldedNames = true, .lenientLengths = true}};
  FigureDeclarations figures_;
  SfcReadSummary summary_;
  std::uint32_t memberStart_ = 0;
  int assemblyCount_ = 0;
  int sheetIndex_ = -1;
  std::uint32_t warned_ = 0;  // quirks already reported once
};

namespace index_detail {

// Walks the values and strings of one instance in argument order, from a `Source` that holds
// them as the index does: values(), strings() and text() of a string span.
template <typename Source>
class FieldReader : public PlainFields<FieldReader<Source>> {
 public:
  FieldReader(const Source& index, std::uint32_t value, std::uint32_t string)
      : index_(index), v_(value), s_(string) {}

  void intField(std::int32_t& x) { x = static_cast<std::int32_t>(index_.values()[v_++]); }
  void countField(std::int32_t& n) { intField(n); }
  void patternCountField(std::int32_t& k) { intField(k); }
  void curveField(std::int32_t& code) { intField(code); }
  void realField(double& x) { x = index_.values()[v_++]; }
  void stringField(std::string& s) { s.assign(index_.text(index_.strings()[s_++])); }
  void realsField(std::vector<double>& out, std::int32_t n) {
    const double* first = index_.values().data() + v_;
    out.assign(first, first + n);
    v_ += static_cast<std::uint32_t>(n);
  }
  // A line type's pitches: the first n of its slots, the others zero.
  template <std::size_t kSlots>
  void realsField(std::array<double, kSlots>& out, std::int32_t n) {
    out.fill(0.0);
    for (std::size_t k = 0; k < kSlots && k < static_cast<std::size_t>(n); ++k) {
      out[k] = index_.values()[v_ + k];
    }
    v_ += static_cast<std::uint32_t>(n);
  }
  void curvesField(std::vector<std::int32_t>& out, std::int32_t n) {
    out.resize(static_cast<std::size_t>(n));
    for (std::int32_t& x : out) intField(x);
  }
  void patternField(std::int32_t& colour, std::int32_t& lineType, std::int32_t& width, double& x,
                    double& y, double& spacing, double& angle) {
    intField(colour), intField(lineType), intField(width);
    realField(x), realField(y), realField(spacing), realField(angle);
  }

 private:
  const Source& index_;
  std::uint32_t v_, s_;
};

}  // namespace index_detail

template <typename R>
void SfcIndex::readRecord(std::uint16_t chunk, std::uint32_t valueStart, std::uint32_t stringStart,
                          R& record) const {
  index_detail::FieldReader<IndexChunk> reader(chunks_[chunk], valueStart, stringStart);
  fields(reader, record);
}

}  // namespace plovik::sxf
