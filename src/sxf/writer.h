// Writing an SFC file: checks each entry as it comes, buffers the blocks per section and puts
// them in the order strict readers want, writing each part of the file as soon as nothing can
// come before its end any more. Batches of features put into text on other threads are added in
// their turn, as if written one by one.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/atomic_file.h"
#include "sxf/declarations.h"
#include "sxf/header.h"
#include "sxf/keywords.h"
#include "sxf/large_allocator.h"
#include "sxf/message_log.h"
#include "sxf/records.h"

namespace plovik::sxf {

/// Text of the blocks of a section, in memory that fills in huge pages.
using SectionText = std::basic_string<char, std::char_traits<char>, LargeAllocator<char>>;

/// The instance number of the last of `blocks` blocks written after the one numbered `after`.
inline std::int64_t instanceAfter(std::int64_t after, std::size_t blocks) {
  return after + 10 * static_cast<std::int64_t>(blocks);
}

/// The codes a feature may refer to: the table entries declared and the composite curves written.
struct DeclaredCodes {
  TableCodes tables;
  std::vector<std::size_t> curveMembers;  // members of each composite curve, by code − 1

  /// A curve with members; while `inCurve`, not the open one (the last).
  bool curve(int code, bool inCurve) const {
    return code > 0 && static_cast<std::size_t>(code) <= curveMembers.size() &&
           curveMembers[static_cast<std::size_t>(code) - 1] > 0 &&
           !(inCurve && static_cast<std::size_t>(code) == curveMembers.size());
  }
};

/// What the features of a batch are checked against: the codes declared and the assembly open
/// when the rules were taken from the writer. Read only, so any number of batches on any threads
/// may share one.
struct BatchRules {
  DeclaredCodes declared;
  std::optional<AssemblyKind> assembly;  // none: every feature is refused as outside one
  std::uint64_t opening = 0;             // which opening of an assembly the batches belong to
  int newestVersion = 20;                // the newest SXF version a batch takes: 20, 30 or 31
};

/// A library line a batch keeps for `SfcWriter::append`, or a caller's mark among them.
struct BatchLine {
  std::string_view first;  // a keyword of the tables, or `ownFirst`
  std::string ownFirst;    // a keyword of the caller's that the line names
  int code = 0;
  std::string_view text;  // one of the fixed texts
  bool warning = false;
  bool isMark = false;
  std::size_t tag = 0;
};

/// Features of the open assembly put into text apart from the writer, on a thread of its own if
/// need be, so that several batches can be filled at once; `SfcWriter::append` then adds each in
/// turn, with its library lines, and the file is the same as if its features had been written one
/// by one. A batch judges each feature by its rules as the writer would, but takes no placement
/// of a figure and no feature of a newer SXF version than `BatchRules::newestVersion`: both are
/// refused (kCodeWrongMode, kCodeTooLate).
class FeatureBatch {
 public:
  explicit FeatureBatch(const BatchRules& rules) : rules_(&rules) {}

  /// 0, or the negative result of the feature's refusal, whose line the batch keeps.
  [[nodiscard]] int feature(const SXFfeature& f);

  /// A place among the batch's lines, where `SfcWriter::append` calls back with `tag`: a caller's
  /// own notes on a feature keep their place before or after the library's line on it.
  void mark(std::size_t tag);
  /// Room for about `bytes` of features' text (and their file form), so that a batch filled
  /// again and again keeps the memory it was given at first.
  void reserve(std::size_t bytes);
  /// The features taken.
  std::size_t blocks() const { return blocks_; }
  /// Puts the features into their file form, numbered on from instance `after`, which must be
  /// the number of the block written last when the batch is appended
  /// (`SfcWriter::lastInstanceIfFixed`); that spares the writer the work. No features may be
  /// added after.
  void number(std::int64_t after);

 private:
  friend class SfcWriter;
  // `keyword` outlives the batch unless `own`.
  int refuse(std::string_view keyword, int code, std::string_view text, bool own = false);
  void clear();

  // Bytes put in through a pointer, in memory that is not cleared first.
  class RawText {
   public:
    // Room for `n` bytes from the start; what it held is gone.
    char* room(std::size_t n) {
      if (n > capacity_) {
        data_ = std::make_unique_for_overwrite<char[]>(n);
        capacity_ = n;
      }
      return data_.get();
    }
    void setSize(std::size_t n) { size_ = n; }
    std::string_view view() const { return {data_.get(), size_}; }
    void clear() { size_ = 0; }

   private:
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0, capacity_ = 0;
  };

  const BatchRules* rules_;
  SectionText text_;  // the blocks as the writer keeps them
  RawText numbered_;  // or in their file form, numbered on from after_
  std::optional<std::int64_t> after_;
  std::size_t blocks_ = 0;
  int version_ = 20;  // the newest SXF version of its features
  std::vector<BatchLine> lines_;
};

class SfcWriter {
 public:
  /// A file that `close` writes to `path` atomically; with `stream`, once more than a few
  /// megabytes wait the file is written while it is put together, every part of it as soon as
  /// nothing can come before its end any more (see `close`). Without, `finish` hands it over.
  SfcWriter(MessageLog& log, std::filesystem::path path, SxfTimeStamp time, std::string translator,
            std::string author, std::string organisation, bool stream = true);
  ~SfcWriter();
  SfcWriter(const SfcWriter&) = delete;
  SfcWriter& operator=(const SfcWriter&) = delete;

  [[nodiscard]] int table(const SXFlayer_rec& r);
  [[nodiscard]] int table(const SXFpre_colour_rec& r);
  [[nodiscard]] int table(const SXFuser_colour_rec& r);
  [[nodiscard]] int table(const SXFpre_linetype_rec& r);
  [[nodiscard]] int table(const SXFuser_linetype_rec& r);
  [[nodiscard]] int table(const SXFwidth_rec& r);
  [[nodiscard]] int table(const SXFfont_rec& r);

  [[nodiscard]] int sheet(const SXFsheet_rec& r);
  [[nodiscard]] int figure(const SXFsfig_rec& r);
  [[nodiscard]] int curve(const SXFcurve_rec& r);

  [[nodiscard]] int feature(const SXFfeature& f);

  /// The rules that batches of features for the open assembly, if any, are checked against.
  void batchRules(BatchRules& rules) const;
  /// Adds the features of `batch` to the open assembly after those written before it, as if each
  /// had been written now, with the batch's library lines in their place among them; `onMark` is
  /// called for each of its marks. Leaves the batch empty, ready for the next features. Negative,
  /// adding nothing, when the batch's rules are not those of the open assembly.
  [[nodiscard]] int append(FeatureBatch& batch, const std::function<void(std::size_t)>& onMark);
  /// Starts writing the file now, if it was opened to be written as it goes, and goes on writing
  /// each batch as it comes: the header (naming the newest SXF version written so far), the parts
  /// before the open assembly's and what the assembly holds so far. What would have to go before
  /// is refused from then on (see `close`).
  void startWriting();
  /// The instance number of the block written last, when the next member of the open assembly
  /// will follow it at once: the assembly's part of the file is being written and nothing of it
  /// waits. It stays so while only batches are appended, each known `blocks()` long, so a caller
  /// may number batches ahead (`FeatureBatch::number`).
  std::optional<std::int64_t> lastInstanceIfFixed() const;

  /// The whole file as it will be written (closes the open assembly); only while nothing has been
  /// written to the file (`streamed`).
  std::string finish();
  /// Closes the open assembly and writes what is left of the file, which then replaces the file
  /// at the path; negative on failure, when nothing at the path has changed.
  ///
  /// The file holds the tables, then the composite curves, the composite figures and the sheet;
  /// members come before their assembly's own block, and the header names the newest SXF version
  /// of the features. The bytes are those of a file put together whole at the end. Once parts are
  /// written, what would have to go before them is refused (kCodeTooLate): a table entry after
  /// the first assembly's members, a composite curve once figures are written, a figure once the
  /// sheet is, a feature of a newer SXF version than the header names. Callers that write in the
  /// file's own order (tables, curves, figures, the sheet) never meet these refusals.
  [[nodiscard]] int close();
  /// Leaves the finished file in `staging` instead of renaming it over the path at `close`, to be
  /// committed with other files (`commitStagedFiles`); null renames it at once.
  void stageInto(StagedFiles* staging) { staging_ = staging; }
  /// Whether parts of the file have been written.
  bool streamed() const { return file_ != nullptr; }
  /// Why the file could not be written, once `close` (or writing as it goes) has failed: the
  /// system's error of the call that failed; empty otherwise.
  const std::error_code& writeError() const { return writeError_; }

  // Checks used while emitting (public for the emitter of feature_arguments.h).
  bool layerDeclared(int code, bool zeroAllowed) const {
    return declared_.tables.layer(code, zeroAllowed);
  }
  bool colourDeclared(int code) const { return declared_.tables.colour(code); }
  bool lineTypeDeclared(int code) const { return declared_.tables.lineType(code); }
  bool widthDeclared(int code) const { return declared_.tables.width(code); }
  bool fontDeclared(int code) const { return declared_.tables.font(code); }
  bool curveUsable(int code) const { return declared_.curve(code, inCurve()); }
  /// Why figure `name` may not be placed in the open assembly, if it may not: it is not defined
  /// (or is the open figure itself, whose block comes after its members), or it is placed once
  /// and is placed already.
  Refusal placementRefusal(const std::string& name) const;
  bool inCurve() const { return open_.kind == AssemblyKind::kCurve; }
  void warn(std::string_view keyword, int code, std::string_view text);
  int refuse(std::string_view keyword, int code, std::string_view text);
  int refuse(std::string_view keyword, DeclarationRefusal reason);
  /// `in` made writable into `out`; a change is reported as a warning. Refused when it is longer
  /// than 256 bytes, or empty where `mayBeEmpty` is false.
  Refusal takeString(std::string_view keyword, std::string_view in, bool mayBeEmpty,
                     std::string& out);

 private:
  // The file holds the tables, then the composite curves, the composite figures and the sheet,
  // each part buffered apart.
  static constexpr std::size_t kTableSection = 0;
  static constexpr std::size_t kSectionCount = 4;
  static constexpr std::size_t sectionOf(AssemblyKind kind) {
    switch (kind) {
      case AssemblyKind::kCurve:
        return 1;
      case AssemblyKind::kFigure:
        return 2;
      case AssemblyKind::kSheet:
        break;
    }
    return 3;
  }
  struct Pending {
    std::optional<AssemblyKind> kind;  // the open assembly, if any
    std::string block;                 // the assembly's own block, written after its members
    std::size_t members = 0;
    int curveIndex = -1;
    std::string figureName;
  };

  // The buffer the next block of `section` goes into: a section is a run of chunks of some
  // megabytes, each holding whole blocks, so it grows without copying what it holds.
  SectionText& sectionTail(std::size_t section);
  void addBlock(std::size_t section, char marker, std::string_view body);
  // Adds the entry `written` that the tables took (`declared`) and gives its code; or the
  // negative result of its refusal.
  template <typename R>
  int addEntry(std::string_view keyword, const Declared& declared, const R& written);
  void openAssembly(AssemblyKind kind, std::string block);
  void closeFile();
  // Puts the header into `out`, naming the newest SXF version written so far.
  void emitHeader(std::string& out) const;
  // Puts the blocks of `section` in their file form into `out`, numbering them on from
  // `instance_`, calling `flush(out)` whenever it holds more than `step` bytes; a flush may empty
  // `out`. The section is left empty, its last chunk kept for what comes next.
  template <typename Flush>
  [[nodiscard]] bool emitSection(std::size_t section, std::string& out, std::size_t step,
                                 Flush&& flush);
  // Called once more than kStreamThreshold bytes wait; when writing as it goes is allowed, writes
  // the header and every section before `section` whole, and of `section` what it holds.
  void streamUpTo(std::size_t section);
  // Appends `out_` to the file, emptying it; false once a write has failed.
  bool writeOut();
  struct FileFlush {
    SfcWriter* writer;
    bool operator()(std::string&) const { return writer->writeOut(); }
  };
  // The refusal of an entry that belongs in `section` when that part is written already.
  [[nodiscard]] bool writtenAlready(std::size_t section) const {
    return file_ != nullptr && section < streamSection_;
  }
  void closeAssembly();
  // 0 when a feature of `info` may go into the open assembly, else the negative result of its
  // refusal.
  [[nodiscard]] int refuseOutOfPlace(const KeywordInfo& info);
  void noteWritten(const SXFfeature& f, const KeywordInfo& info, std::size_t section);

  MessageLog& log_;
  std::filesystem::path path_;
  SxfTimeStamp time_;
  std::string translator_, author_, organisation_;
  std::array<std::deque<SectionText>, kSectionCount> sections_;
  std::array<std::size_t, kSectionCount> blockCounts_ = {};
  std::string scratch_;

  // Writing as it goes.
  static constexpr std::size_t kStreamThreshold = std::size_t{4} << 20;
  static constexpr std::size_t kWriteStep = std::size_t{1} << 20;
  bool stream_;
  std::unique_ptr<AtomicFileWriter> file_;  // once the file is being written
  StagedFiles* staging_ = nullptr;
  std::size_t streamSection_ = 0;  // sections before it are written whole
  std::size_t buffered_ = 0;       // bytes of block text not yet written
  std::int64_t instance_ = 0;      // the instance number of the block written last
  int headerVersion_ = 0;          // the SXF version the written header names
  bool writeFailed_ = false;
  std::error_code writeError_;  // of the first call that failed
  void keepWriteError(std::error_code ec) {
    if (ec && !writeFailed_) {
      writeFailed_ = true;
      writeError_ = ec;
    }
  }
  std::string out_;  // file text on its way to the file
  // Chunks of section text written already, kept for batches to fill again.
  std::vector<SectionText> spareText_;
  std::size_t spareBytes_ = 0;
  void keepSpare(SectionText&& text);

  TableDeclarations tables_;
  DeclaredCodes declared_;  // its tables copied from tables_ at each entry taken

  Pending open_;
  std::uint64_t openings_ = 0;  // assemblies opened so far
  bool sheetWritten_ = false;
  FigureDeclarations figures_;
  std::map<std::string, int, std::less<>> placements_;  // name → times placed
  int dataVersion_ = 20;                                // 20, 30 or 31: the newest feature written
};

}  // namespace plovik::sxf
