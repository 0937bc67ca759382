// One open SFC file: the SXF operations for writing (buffered, written whole at close) and for
// reading (parsed once at open into an index, served in any order).
//
// Writing, as the JWC to SFC converter does it:
//
//   plovik::sxf::SxfFile file;                      // error lines go to std::cout
//   if (file.SXFopen_part21(path, plovik::sxf::kModeWrite) < 0) { /* SXFPopMsg, report */ }
//   SXFlayer_rec layer{"A", 1};
//   int layerId = file.SXFwrite_table(kTableLayer, layer);          // negative = refused
//   file.SXFwrite_table(kTablePreColour, SXFpre_colour_rec{"black"});
//   ...
//   file.SXFwrite_assembly_name(AssemblyKind::kFigure, SXFsfig_rec{"sfig", 4});
//   SXFline_rec line;  line.layer = layerId;  ...
//   file.SXFwrite_next_feature(line);               // a member of "sfig"
//   file.SXFwrite_assembly_name(AssemblyKind::kSheet, SXFsheet_rec{"title", 3, 1, 0, 0});
//   file.SXFwrite_next_feature(SXFsfig_locate_rec{0, "sfig", 0, 0, 0, 1, 1});
//   if (file.SXFclose_part21() < 0) { /* SXFPopMsg */ }
//
// Reading, as the SFC to JWC converter does it:
//
//   SxfFile file(std::cout);
//   if (file.SXFopen_part21(path, kModeRead) < 0) { ... }
//   SXFlayer_rec layer;
//   int end = 0;
//   for (int id; id = file.SXFread_table(kTableLayer, layer, end), !end;) { use(id, layer); }
//   ... table kinds 2 to 7 alike ...
//   const SXFcurve_rec* curve = nullptr;
//   for (int id; id = file.SXFread_assembly_name(AssemblyKind::kCurve, curve, end), !end;) {
//     std::string_view keyword;
//     const SXFfeature* feature = nullptr;
//     int featureEnd = 0;
//     while (file.SXFread_next_feature(keyword, feature, featureEnd) >= 1) {
//       if (auto* arc = std::get_if<SXFarc_rec>(feature)) ...
//       file.SXFdelete_feature(keyword, feature);
//     }
//     file.SXFdelete_assembly(AssemblyKind::kCurve, curve);
//   }
//   ... then AssemblyKind::kFigure (SXFsfig_rec) and kSheet (SXFsheet_rec) alike ...
//   file.SXFclose_part21();
//
// No state is shared between objects: two files may be open in two threads.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "common/staged_files.h"
#include "common/tolerance.h"
#include "sxf/header.h"
#include "sxf/read_options.h"
#include "sxf/records.h"
#include "sxf/summary.h"

namespace plovik::sxf {

struct BatchRules;
class FeatureBatch;

inline constexpr int kModeRead = 0;
inline constexpr int kModeWrite = 1;

/// Supplies the time stamp written into the header.
using SxfClock = std::function<SxfTimeStamp()>;

class SfcReader;
class P21Reader;

/// The members of an assembly, to be read in any order and on several threads at once, each
/// thread into records of its own. Valid while the file stays open.
class SxfMembers {
 public:
  std::size_t size() const {
    return static_cast<std::size_t>(end_ - begin_) + (extraEnd_ - extraBegin_);
  }
  /// Builds member `i` into `record` and returns its record keyword ("LINE", …). `hint` keeps the
  /// place of the member read last, so that a walk in order finds each without a search; start
  /// it at 0.
  std::string_view read(std::size_t i, SXFfeature& record, std::size_t& hint) const;

 private:
  friend class SxfFile;
  const SfcReader* reader_ = nullptr;
  const P21Reader* p21_ = nullptr;
  std::uint32_t begin_ = 0, end_ = 0, extraBegin_ = 0, extraEnd_ = 0;
};

class SxfFile {
 public:
  /// Error lines go to std::cout.
  SxfFile();
  /// Error lines go to `sink` (which must outlive the object).
  explicit SxfFile(std::ostream& sink);
  ~SxfFile();
  SxfFile(const SxfFile&) = delete;
  SxfFile& operator=(const SxfFile&) = delete;

  /// Replaces the local-time clock of the header (tests: a fixed time).
  void setClock(SxfClock clock);
  /// Files written are left in `staging` at close instead of being renamed over their paths, to be
  /// committed with other files (`commitStagedFiles`); null (the default) renames them at once.
  void setStaging(StagedFiles* staging);
  /// How the files opened for reading from now on are read: on how many threads, in what pieces.
  void setReadOptions(const SfcReadOptions& options);
  /// Replaces the originating-system name written into the header ("PLOVIK").
  void setTranslator(std::string_view translatorName);
  /// P21 files opened for reading from now on keep the instance each record comes from, for
  /// `lastInstance` (8 bytes a feature more).
  void keepInstanceIds();

  /// Opens `path` for writing (mode 1) or reading (mode 0). A file written is an SFC file, or a
  /// P21 file when `fileMode` is 2 (AP202) or the path ends in ".p21": its features are checked
  /// as for SFC and the file written whole at close (see writeP21). The tolerances are for lengths
  /// and angles in mm and degrees (0.0001 each); level and file mode must be 2 and 1. Reading loads
  /// and indexes the whole file, in either form of SXF: SFC, or P21 (a file whose header says
  /// AP202_mode, or ambi_mode without feature comments), whose AP202 entities give the same
  /// records as the SFC of the same drawing would (see summary().form). Negative when the file
  /// cannot be read or is no SXF file, or the object is already open; the reason is left for
  /// SXFPopMsg.
  [[nodiscard]] int SXFopen_part21(const std::filesystem::path& path, int mode,
                                   double lengthTolerance = kGeomTolerance,
                                   double angleTolerance = kGeomTolerance, double spare = 0.0,
                                   int level = 2, int fileMode = 1, std::string_view author = {},
                                   std::string_view organisation = {},
                                   std::string_view translator = {});

  /// Reading from bytes already in memory (`name` appears in messages only).
  [[nodiscard]] int openBytes(std::string bytes, std::string_view name = {});

  // ---- Writing ----

  /// Registers a table entry; returns its code (> 0), negative when refused (duplicate, unknown
  /// predefined name, out of range, too many, string over 256 bytes).
  [[nodiscard]] int SXFwrite_table(int tableKind, const SXFlayer_rec& record);
  [[nodiscard]] int SXFwrite_table(int tableKind, const SXFpre_colour_rec& record);
  [[nodiscard]] int SXFwrite_table(int tableKind, const SXFuser_colour_rec& record);
  [[nodiscard]] int SXFwrite_table(int tableKind, const SXFpre_linetype_rec& record);
  [[nodiscard]] int SXFwrite_table(int tableKind, const SXFuser_linetype_rec& record);
  [[nodiscard]] int SXFwrite_table(int tableKind, const SXFwidth_rec& record);
  [[nodiscard]] int SXFwrite_table(int tableKind, const SXFfont_rec& record);

  /// Opens an assembly: the features written next are its members. A composite curve is written
  /// before every figure whatever the call order. Returns 0 (a curve: its code, which fills
  /// refer to), negative when refused.
  [[nodiscard]] int SXFwrite_assembly_name(AssemblyKind assemblyKind, const SXFsheet_rec& record);
  [[nodiscard]] int SXFwrite_assembly_name(AssemblyKind assemblyKind, const SXFsfig_rec& record);
  [[nodiscard]] int SXFwrite_assembly_name(AssemblyKind assemblyKind, const SXFcurve_rec& record);

  /// Writes a feature into the open assembly; 0 on success, negative when refused (no open
  /// assembly, undeclared code, value out of range).
  [[nodiscard]] int SXFwrite_next_feature(const SXFfeature& feature);
  /// As above; negative as well when `keyword` is not the record's keyword.
  [[nodiscard]] int SXFwrite_next_feature(std::string_view keyword, const SXFfeature& feature);

  /// The rules for batches of features of the open assembly (see FeatureBatch), which may then
  /// be filled on other threads while this object is left alone or only appends; negative when
  /// nothing is open for writing. With no assembly open, a batch refuses every feature.
  [[nodiscard]] int batchRules(BatchRules& rules) const;
  /// Writes the features of a batch as SXFwrite_next_feature would have written each, with its
  /// library lines (`onMark` is called at each of its marks); the batch is left empty. Negative
  /// when nothing is open for writing or the batch's rules belong to an assembly closed since.
  [[nodiscard]] int appendBatch(FeatureBatch& batch,
                                const std::function<void(std::size_t)>& onMark = {});
  /// While writing to a path: starts writing the file, which then goes on as it is put together
  /// (see SfcWriter::startWriting); a file too large for memory is written so anyway.
  void startWriting();
  /// While writing: the instance number batches appended next may be numbered on from, once it
  /// is fixed (see SfcWriter::lastInstanceIfFixed).
  std::optional<std::int64_t> lastInstanceIfFixed() const;

  // ---- Reading ----

  /// Next entry of a table kind in code order; returns its code. After the last entry: returns 0,
  /// sets `endFlag` to 1 and leaves the record alone. Negative for a kind that does not match
  /// the record type.
  [[nodiscard]] int SXFread_table(int tableKind, SXFlayer_rec& record, int& endFlag);
  [[nodiscard]] int SXFread_table(int tableKind, SXFpre_colour_rec& record, int& endFlag);
  [[nodiscard]] int SXFread_table(int tableKind, SXFuser_colour_rec& record, int& endFlag);
  [[nodiscard]] int SXFread_table(int tableKind, SXFpre_linetype_rec& record, int& endFlag);
  [[nodiscard]] int SXFread_table(int tableKind, SXFuser_linetype_rec& record, int& endFlag);
  [[nodiscard]] int SXFread_table(int tableKind, SXFwidth_rec& record, int& endFlag);
  [[nodiscard]] int SXFread_table(int tableKind, SXFfont_rec& record, int& endFlag);

  /// Next assembly of a kind in file order; returns its assembly code (>= 0). The record belongs
  /// to the file until SXFdelete_assembly or the next call. After the last: -1 and `endFlag` 1.
  /// The features of the assembly are then served by SXFread_next_feature.
  [[nodiscard]] int SXFread_assembly_name(AssemblyKind assemblyKind, const SXFsheet_rec*& record,
                                          int& endFlag);
  [[nodiscard]] int SXFread_assembly_name(AssemblyKind assemblyKind, const SXFsfig_rec*& record,
                                          int& endFlag);
  [[nodiscard]] int SXFread_assembly_name(AssemblyKind assemblyKind, const SXFcurve_rec*& record,
                                          int& endFlag);

  /// Next member of the assembly last read: returns 1 with its record keyword ("LINE", …) and
  /// record (owned by the file until SXFdelete_feature or the next call). After the last member:
  /// 0 and `endFlag` 1.
  [[nodiscard]] int SXFread_next_feature(std::string_view& keyword, const SXFfeature*& feature,
                                         int& endFlag);

  /// The members of the assembly last read that SXFread_next_feature has not handed out, taken
  /// at once (SXFread_next_feature then reports the end of the assembly): none when no assembly
  /// is being read.
  [[nodiscard]] SxfMembers takeMembers();

  /// Gives a record back. 0, or negative when it is not the record last handed out.
  [[nodiscard]] int SXFdelete_feature(std::string_view keyword, const SXFfeature* feature);
  [[nodiscard]] int SXFdelete_assembly(AssemblyKind assemblyKind, const void* record);

  /// Takes the latest message off the list: 0, or negative when there is none.
  [[nodiscard]] int SXFPopMsg(std::string& first, int& code, std::string& second);

  /// Writing: orders and numbers the blocks and writes the file atomically. Reading: releases
  /// the file. Negative when the file cannot be written or nothing is open.
  [[nodiscard]] int SXFclose_part21();

  /// Opens for writing into memory, for `closeToBytes` (tests, fuzzing, tools): as
  /// SXFopen_part21 for writing a file named `fileName` (P21 when it ends in ".p21"), which is
  /// never written.
  [[nodiscard]] int openForBytes(std::string_view fileName, std::string_view translator = {});

  /// Writing only: closes like SXFclose_part21 but hands the file's bytes over instead of
  /// writing them. Negative when the file opened for a path has already been written in part,
  /// as a large one is while it is put together.
  [[nodiscard]] int closeToBytes(std::string& bytes);

  /// Writing: why the file could not be created or written, once SXFopen_part21 or
  /// SXFclose_part21 has refused it: the system's error of the call that failed (empty when the
  /// refusal was not the system's).
  std::error_code writeError() const;

  /// What was read (valid after a successful open for reading).
  const SfcReadSummary& summary() const;
  /// A P21 file read with `keepInstanceIds`: the instance of the table entry, assembly or
  /// feature read last, or, the file damaged, of its damage. 0 for SFC files and when there is
  /// none.
  std::uint64_t lastInstance() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace plovik::sxf
