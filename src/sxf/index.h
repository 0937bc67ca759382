// The index of a read SFC file: table entries by kind with their codes, assemblies by kind with
// their member features, all in file order, over one arena of numbers and string spans.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/atomic_file.h"
#include "sxf/message_log.h"
#include "sxf/parser.h"
#include "sxf/record_fields.h"
#include "sxf/records.h"
#include "sxf/summary.h"

namespace plovik::sxf {

struct IndexedFeature {
  std::uint32_t valueStart = 0;
  std::uint32_t stringStart = 0;
  std::uint8_t keyword = 0;  // index into allKeywords()
};

struct IndexedTableEntry {
  int code = 0;
  std::uint32_t valueStart = 0;
  std::uint32_t stringStart = 0;
};

struct IndexedAssembly {
  AssemblyKind kind = AssemblyKind::kSheet;
  int code = 0;  // assembly code: 1, 2, 3 … over all registered assemblies in file order
  std::uint32_t valueStart = 0;
  std::uint32_t stringStart = 0;
  std::uint32_t begin = 0, end = 0;            // members: features[begin, end)
  std::uint32_t extraBegin = 0, extraEnd = 0;  // features after the sheet, given to it
  bool synthetic = false;                      // a sheet assumed for a file without one
};

class SfcIndex {
 public:
  explicit SfcIndex(MessageLog& log) : log_(log) {}
  // The parser and the string spans point into the object itself.
  SfcIndex(const SfcIndex&) = delete;
  SfcIndex& operator=(const SfcIndex&) = delete;

  /// Parses `bytes` (kept) once. False when it is not an SFC file; messages say why.
  [[nodiscard]] bool build(std::string bytes, std::string_view name);
  [[nodiscard]] bool build(FileBytes bytes, std::string_view name);

  /// Builds `record` field by field from the values from `valueStart` on and the strings from
  /// `stringStart` on, as an instance of its keyword left them.
  template <typename R>
  void readRecord(std::uint32_t valueStart, std::uint32_t stringStart, R& record) const;

  std::string_view text(const StringSpan& s) const {
    const std::string_view buffer = s.source == 0 ? bytes_ : std::string_view(joined_);
    return buffer.substr(s.offset, s.length);
  }
  const LargeVector<double>& values() const { return values_; }
  const LargeVector<StringSpan>& strings() const { return strings_; }
  const LargeVector<IndexedFeature>& features() const { return features_; }
  const std::vector<IndexedTableEntry>& table(int kind) const {
    return tables_[static_cast<std::size_t>(kind)];
  }
  const std::vector<IndexedAssembly>& assemblies() const { return assemblies_; }
  const SfcReadSummary& summary() const { return summary_; }

 private:
  void onBlock(std::string_view text, std::size_t offset, std::uint32_t scanQuirks);
  void addTable(const ParsedInstance& p, std::size_t offset);
  void addAssembly(const ParsedInstance& p, std::size_t offset);
  void dropMembers();
  // The sheet of a file without a readable one (A3 landscape, no name) over the features since
  // the last assembly, with a warning `code`, `text` (at `offset` when not npos).
  void addSyntheticSheet(int code, std::string_view text, std::size_t offset);
  void finish();
  void resolveCurveIds();
  // Index into values() of the outer curve code of a fill with `layout` whose values start at
  // `valueStart`.
  std::size_t outerCurveValue(std::string_view layout, std::uint32_t valueStart) const;
  template <typename R>
  R entry(const ParsedInstance& p) const {
    R record;
    readRecord(p.valueStart, p.stringStart, record);
    return record;
  }
  void warnOnce(std::uint32_t quirk, std::string_view keyword, std::size_t offset);
  void error(std::string_view keyword, int code, std::string_view text, long long instance,
             std::size_t offset);
  bool sameString(const StringSpan& a, const StringSpan& b) const { return text(a) == text(b); }
  [[nodiscard]] bool buildFromBytes(std::string_view name);

  MessageLog& log_;
  std::string ownedText_;  // the file's bytes, in one of these two
  FileBytes ownedFile_;
  std::string_view bytes_;
  std::string joined_;
  LargeVector<double> values_;
  LargeVector<StringSpan> strings_;
  LargeVector<IndexedFeature> features_;
  std::array<std::vector<IndexedTableEntry>, 8> tables_;
  std::vector<IndexedAssembly> assemblies_;
  SfcReadSummary summary_;
  std::uint32_t memberStart_ = 0;
  int assemblyCount_ = 0;
  int sheetIndex_ = -1;
  std::uint32_t warned_ = 0;  // quirks already reported once
  std::vector<double> userWidths_;
  InstanceParser parser_{values_, strings_};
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
void SfcIndex::readRecord(std::uint32_t valueStart, std::uint32_t stringStart, R& record) const {
  index_detail::FieldReader<SfcIndex> reader(*this, valueStart, stringStart);
  fields(reader, record);
}

}  // namespace plovik::sxf
