// Reading a P21 file: its instances indexed, its AP202 entities mapped to the SXF records once,
// on several threads, into a store of the values of each record, from which the read operations
// are then served in the order they are asked for, as for an SFC file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_reader.h"
#include "sxf/chunk_indexer.h"
#include "sxf/message_log.h"
#include "sxf/p21_map.h"
#include "sxf/read_options.h"
#include "sxf/records.h"
#include "sxf/summary.h"

namespace plovik::sxf {

class P21Reader {
 public:
  explicit P21Reader(MessageLog& log) : log_(log) {}
  P21Reader(const P21Reader&) = delete;
  P21Reader& operator=(const P21Reader&) = delete;

  /// Reads the file. False when it is no ISO 10303-21 file at all; a file whose entities cannot
  /// be read whole (cut short, a reference to no instance, a cycle, a wrong attribute, an entity
  /// of no known kind) is read and said to be damaged: `summary().truncated`, with the library's
  /// line naming the instance, and nothing in it to be read.
  [[nodiscard]] bool load(std::string bytes, std::string_view name, const SfcReadOptions& options);
  [[nodiscard]] bool load(FileBytes bytes, std::string_view name, const SfcReadOptions& options);

  const SfcReadSummary& summary() const { return summary_; }

  /// Keeps, for `lastInstance`, the instance each feature comes from (8 bytes a feature); before
  /// `load`.
  void keepInstanceIds() { keepIds_ = true; }
  /// The instance of the table entry, assembly or feature read last (0: none, or a feature of a
  /// file read without `keepInstanceIds`, or a sheet assumed); a damaged file: the instance of
  /// the damage.
  std::uint64_t lastInstance() const { return lastInstance_; }

  [[nodiscard]] int nextTable(int kind, const P21Declared::TableEntry*& entry, int& endFlag);
  void fill(const P21Declared::TableEntry& e, SXFlayer_rec& r) const { r = e.layer; }
  void fill(const P21Declared::TableEntry& e, SXFpre_colour_rec& r) const { r.name = e.name; }
  void fill(const P21Declared::TableEntry& e, SXFuser_colour_rec& r) const { r = e.userColour; }
  void fill(const P21Declared::TableEntry& e, SXFpre_linetype_rec& r) const { r.name = e.name; }
  void fill(const P21Declared::TableEntry& e, SXFuser_linetype_rec& r) const { r = e.userLineType; }
  void fill(const P21Declared::TableEntry& e, SXFwidth_rec& r) const { r = e.width; }
  void fill(const P21Declared::TableEntry& e, SXFfont_rec& r) const { r = e.font; }

  [[nodiscard]] int nextAssembly(AssemblyKind kind, const void*& record, int& endFlag);
  [[nodiscard]] int nextFeature(std::string_view& keyword, const SXFfeature*& feature,
                                int& endFlag);
  struct MemberRange {
    std::uint32_t begin = 0, end = 0;
  };
  MemberRange takeMembers();
  [[nodiscard]] bool releaseFeature(const SXFfeature* feature);
  [[nodiscard]] bool releaseAssembly(const void* record);

  /// Feature `i` of the store, found from the stretch `hint` holds (set to its own).
  const IndexedFeature& feature(std::uint32_t i, std::size_t& hint) const;
  /// The record of a feature of the store, as the SFC reader builds it.
  void buildFeature(const IndexedFeature& f, SXFfeature& out) const;

 private:
  struct Assembly {
    AssemblyKind kind = AssemblyKind::kSheet;
    int code = 0;
    SXFsheet_rec sheet;
    SXFsfig_rec figure;
    SXFcurve_rec curve;
    std::uint32_t begin = 0, end = 0;
    std::uint64_t id = 0;
    bool assumed = false;  // the sheet of a file without one
  };
  [[nodiscard]] bool loadBytes(std::string_view name, const SfcReadOptions& options);
  // Puts the figures placed by figures before them in the file first: SFC has each figure
  // defined before it is placed, and P21 puts them in any order.
  void orderFigures();
  void damaged(std::string_view first, int code, std::string_view text, std::uint64_t id,
               std::size_t offset, std::uint64_t target = 0);

  MessageLog& log_;
  std::string ownedText_;
  FileBytes ownedFile_;
  std::string_view bytes_;
  SfcReadSummary summary_;
  std::array<std::vector<P21Declared::TableEntry>, 8> tables_;
  std::vector<Assembly> assemblies_;
  std::vector<IndexChunk> chunks_;
  std::vector<std::uint32_t> featureBase_{0};
  std::vector<std::vector<std::uint64_t>> featureIds_;  // by stretch, when kept
  bool keepIds_ = false;
  std::uint64_t lastInstance_ = 0;

  std::array<std::size_t, 8> tableCursor_ = {};
  std::array<std::size_t, 4> assemblyCursor_ = {};
  const Assembly* current_ = nullptr;
  std::uint32_t featurePos_ = 0;
  std::size_t featureChunk_ = 0;
  SXFsheet_rec sheet_;
  SXFsfig_rec figure_;
  SXFcurve_rec curve_;
  SXFfeature feature_;
  const void* assemblyOut_ = nullptr;
  const SXFfeature* featureOut_ = nullptr;
};

}  // namespace plovik::sxf
