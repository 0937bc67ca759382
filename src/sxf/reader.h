// Serving the read operations from the index: records built on request, in the order asked.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "sxf/index.h"
#include "sxf/records.h"

namespace plovik::sxf {

class SfcReader {
 public:
  explicit SfcReader(MessageLog& log) : index_(log) {}

  [[nodiscard]] bool load(std::string bytes, std::string_view name,
                          const SfcReadOptions& options = {}) {
    return index_.build(std::move(bytes), name, options);
  }
  [[nodiscard]] bool load(FileBytes bytes, std::string_view name,
                          const SfcReadOptions& options = {}) {
    return index_.build(std::move(bytes), name, options);
  }
  const SfcIndex& index() const { return index_; }

  /// Next entry of table `kind`; returns its code, or 0 with end set after the last.
  [[nodiscard]] int nextTable(int kind, const IndexedTableEntry*& entry, int& endFlag);

  /// The record of a table entry. Predefined colours and line types get the name of their code
  /// (the file may spell it otherwise).
  template <typename R>
  void fill(const IndexedTableEntry& e, R& r) const {
    index_.readRecord(e.chunk, e.valueStart, e.stringStart, r);
  }
  void fill(const IndexedTableEntry& e, SXFpre_colour_rec& r) const;
  void fill(const IndexedTableEntry& e, SXFpre_linetype_rec& r) const;

  /// Next assembly of `kind`; its record is built into the reader's slot. Returns the code, or
  /// -1 with end set after the last.
  [[nodiscard]] int nextAssembly(AssemblyKind kind, const void*& record, int& endFlag);
  [[nodiscard]] int nextFeature(std::string_view& keyword, const SXFfeature*& feature,
                                int& endFlag);

  /// The members nextFeature would still hand out, as feature numbers of the index: [begin, end)
  /// then [extraBegin, extraEnd). Taken: nextFeature then reports the end of the assembly.
  struct MemberRange {
    std::uint32_t begin = 0, end = 0, extraBegin = 0, extraEnd = 0;
  };
  MemberRange takeMembers();

  [[nodiscard]] bool releaseFeature(const SXFfeature* feature);
  [[nodiscard]] bool releaseAssembly(const void* record);

  /// The record of a feature of the index (for tools that walk the index directly).
  void buildFeature(const IndexedFeature& f, SXFfeature& out) const;

 private:
  SfcIndex index_;
  std::array<std::size_t, 8> tableCursor_ = {};
  std::array<std::size_t, 4> assemblyCursor_ = {};
  const IndexedAssembly* current_ = nullptr;
  std::uint32_t featurePos_ = 0;
  std::size_t featureChunk_ = 0;
  bool inExtra_ = false;
  SXFsheet_rec sheet_;
  SXFsfig_rec figure_;
  SXFcurve_rec curve_;
  SXFfeature feature_;
  const void* assemblyOut_ = nullptr;
  const SXFfeature* featureOut_ = nullptr;
};

}  // namespace plovik::sxf
