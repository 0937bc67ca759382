// The SXF operations on one file object, dispatching to the writer or the reader.
#include "sxf/sxf_file.h"

#include <algorithm>
#include <ctime>
#include <iostream>
#include <system_error>

#include "common/ascii.h"
#include "common/atomic_file.h"
#include "common/file_reader.h"
#include "common/messages.h"
#include "common/parallel.h"
#include "common/platform.h"
#include "common/staged_files.h"
#include "sxf/header.h"
#include "sxf/keywords.h"
#include "sxf/message_log.h"
#include "sxf/p21_index.h"
#include "sxf/p21_reader.h"
#include "sxf/p21_writer.h"
#include "sxf/reader.h"
#include "sxf/writer.h"

namespace plovik::sxf {

namespace {

// Whether a file written to `name` is to be in the P21 form: its file mode says AP202 (2), or
// its name ends in ".p21".
bool writesP21(const std::filesystem::path& name, int fileMode) {
  return fileMode == 2 || equalsIgnoringAsciiCase(name.extension().string(), ".p21");
}

SxfTimeStamp localNow() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  platform::localTime(now, t);
  return SxfTimeStamp{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}

}  // namespace

struct SxfFile::Impl {
  explicit Impl(std::ostream* sink) : log(sink) {}
  MessageLog log;
  SxfClock clock = localNow;
  StagedFiles* staging = nullptr;
  SfcReadOptions readOptions;
  std::string translator = "PLOVIK";
  bool keepIds = false;
  int mode = -1;  // -1 closed
  std::unique_ptr<SfcWriter> writer;
  // Writing P21: the features are checked and collected as for SFC, then written in the other
  // form at close.
  bool p21Out = false;
  std::filesystem::path outPath;
  SxfTimeStamp openedAt;
  std::string author, organisation;
  std::unique_ptr<SfcReader> reader;
  std::unique_ptr<P21Reader> p21;
  SfcReadSummary emptySummary;
  std::error_code writeError;  // of the file written last
  // The file read went on past the bound of a file that tells no size: what was read is
  // summed up as cut short.
  bool cut = false;
  SfcReadSummary cutSummary;

  template <typename Bytes>
  int openReader(Bytes bytes, std::string_view name) {
    if (readsAsP21(std::string_view(bytes.data(), bytes.size()))) {
      p21 = std::make_unique<P21Reader>(log);
      if (keepIds) p21->keepInstanceIds();
      if (!p21->load(std::move(bytes), name, readOptions)) {
        p21.reset();
        return -kCodeNotSfc;
      }
      mode = kModeRead;
      return 0;
    }
    reader = std::make_unique<SfcReader>(log);
    if (!reader->load(std::move(bytes), name, readOptions)) {
      reader.reset();
      return -kCodeNotSfc;
    }
    mode = kModeRead;
    return 0;
  }
  // The collected drawing written as P21, to the path or into `bytes`.
  int closeP21(std::string* bytes) {
    std::string sfc = writer->finish();
    writer.reset();
    std::ostream discard(nullptr);
    SxfFile source(discard);
    source.setReadOptions(readOptions);
    if (source.openBytes(std::move(sfc)) < 0) {
      log.add("SXFclose_part21", kCodeCannotWrite, msg::kSxfCannotWrite, outPath.string());
      return -kCodeCannotWrite;
    }
    P21WriteOptions options;
    options.fileNameUtf8 = outPath.filename().string();
    options.time = openedAt;
    options.author = author;
    options.organisation = organisation;
    options.translator = translator;
    options.threads = readOptions.threads;
    if (bytes != nullptr) {
      bytes->clear();
      const P21Output toBytes = [bytes](std::string_view piece) {
        bytes->append(piece);
        return true;
      };
      return writeP21(source, toBytes, options, log);
    }
    AtomicFileWriter file(outPath, TemporaryFile::kUnnamedWhereOffered, staging);
    // The error of the call that failed is kept, for the message that names the reason.
    writeError = file.open();
    const P21Output toFile = [&](std::string_view piece) {
      if (!writeError) writeError = file.append(piece);
      return !writeError;
    };
    const int written = writeP21(source, toFile, options, log);
    if (written >= 0 && !writeError) writeError = file.commit();
    if (written < 0 || writeError) {
      log.add("SXFclose_part21", kCodeCannotWrite, msg::kSxfCannotWrite);
      return -kCodeCannotWrite;
    }
    return 0;
  }
  int wrongMode(std::string_view operation) {
    log.add(operation, kCodeWrongMode, msg::kSxfWrongMode);
    return -kCodeWrongMode;
  }
  template <typename R>
  int writeTable(int kind, int expected, const R& record) {
    if (mode != kModeWrite) return wrongMode("SXFwrite_table");
    if (kind != expected) return wrongMode("SXFwrite_table");
    return writer->table(record);
  }
  template <typename R>
  int readTable(int kind, int expected, R& record, int& endFlag) {
    endFlag = 0;
    if (mode != kModeRead || kind != expected) {
      endFlag = 1;
      return wrongMode("SXFread_table");
    }
    if (p21) {
      const P21Declared::TableEntry* entry = nullptr;
      const int code = p21->nextTable(kind, entry, endFlag);
      if (entry != nullptr) p21->fill(*entry, record);
      return code;
    }
    const IndexedTableEntry* entry = nullptr;
    const int code = reader->nextTable(kind, entry, endFlag);
    if (entry != nullptr) reader->fill(*entry, record);
    return code;
  }
  template <typename R>
  int readAssembly(AssemblyKind kind, AssemblyKind expected, const R*& record, int& endFlag) {
    record = nullptr;
    if (mode != kModeRead || kind != expected) {
      endFlag = 1;
      return wrongMode("SXFread_assembly_name");
    }
    const void* r = nullptr;
    const int code =
        p21 ? p21->nextAssembly(kind, r, endFlag) : reader->nextAssembly(kind, r, endFlag);
    record = static_cast<const R*>(r);
    return code;
  }
};

SxfFile::SxfFile() : impl_(std::make_unique<Impl>(&std::cout)) {}
// The log gets the stream's address, not a copy, so the stream has to outlive this object.
SxfFile::SxfFile(std::ostream& sink) : impl_(std::make_unique<Impl>(&sink)) {}
// Defined here because unique_ptr needs the complete Impl to destroy it.
SxfFile::~SxfFile() = default;

void SxfFile::setClock(SxfClock clock) {
  impl_->clock = std::move(clock);
}
void SxfFile::setStaging(StagedFiles* staging) {
  impl_->staging = staging;
}
void SxfFile::setReadOptions(const SfcReadOptions& options) {
  impl_->readOptions = options;
}
void SxfFile::keepInstanceIds() {
  impl_->keepIds = true;
}
void SxfFile::setTranslator(std::string_view translatorName) {
  impl_->translator = translatorName;
}

int SxfFile::SXFopen_part21(const std::filesystem::path& path, int mode, double, double, double,
                            int, int fileMode, std::string_view author,
                            std::string_view organisation, std::string_view translator) {
  Impl& m = *impl_;
  if (m.mode != -1) return m.wrongMode("SXFopen_part21");
  m.log.clear();
  if (mode == kModeWrite) {
    // The file itself is created at close; a folder that is not there fails now.
    std::error_code ec;
    const std::filesystem::path folder =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    m.writeError.clear();
    if (path.filename().empty()) {
      m.writeError = std::make_error_code(std::errc::is_a_directory);
    } else if (!std::filesystem::is_directory(folder, ec)) {
      std::error_code missing;
      const bool there = std::filesystem::exists(folder, missing);
      m.writeError = ec ? ec
                        : std::make_error_code(there ? std::errc::not_a_directory
                                                     : std::errc::no_such_file_or_directory);
    }
    if (m.writeError) {
      m.log.add("SXFopen_part21", kCodeCannotOpen, msg::kSxfCannotOpen, path.string());
      return -kCodeCannotOpen;
    }
    if (!translator.empty()) m.translator = translator;
    m.p21Out = writesP21(path, fileMode);
    m.outPath = path;
    m.openedAt = m.clock();
    m.author = author;
    m.organisation = organisation;
    m.writer =
        std::make_unique<SfcWriter>(m.log, path, m.openedAt, m.translator, std::string(author),
                                    std::string(organisation), !m.p21Out);
    m.writer->stageInto(m.staging);
    m.mode = kModeWrite;
    return 0;
  }
  if (mode != kModeRead) return m.wrongMode("SXFopen_part21");
  FileBytes bytes;
  std::error_code ec;
  // A pipe or a device whose first bytes are no SFC file is read no further; one that goes on
  // past the bound is read as far as the bound and taken as cut short there.
  const UnsizedReading unsized{m.readOptions.unsizedMostBytes, mayBeginSfc};
  m.cut = !readWholeFile(path, bytes, ec, threadCount(m.readOptions.threads), unsized) &&
          ec == std::errc::file_too_large;
  if (ec && !m.cut) {
    m.log.add("SXFopen_part21", kCodeCannotOpen, msg::kSxfCannotOpen, path.string());
    return -kCodeCannotOpen;
  }
  const int opened = m.openReader(std::move(bytes), path.string());
  // A P21 file cut at the bound lacks its end and says so itself.
  if (opened == 0 && m.cut && m.reader) {
    m.cutSummary = m.reader->index().summary();
    if (!m.cutSummary.truncated) {
      m.cutSummary.truncated = true;
      m.log.add("SXFopen_part21", kCodeTruncated, msg::kSxfTruncated, path.string());
    }
  }
  return opened;
}

int SxfFile::openBytes(std::string bytes, std::string_view name) {
  if (impl_->mode != -1) return impl_->wrongMode("SXFopen_part21");
  impl_->cut = false;
  return impl_->openReader(std::move(bytes), name);
}

// The record type picks the overload and with it the table kind that k must equal; the other six
// work the same way.
int SxfFile::SXFwrite_table(int k, const SXFlayer_rec& r) {
  return impl_->writeTable(k, kTableLayer, r);
}
int SxfFile::SXFwrite_table(int k, const SXFpre_colour_rec& r) {
  return impl_->writeTable(k, kTablePreColour, r);
}
int SxfFile::SXFwrite_table(int k, const SXFuser_colour_rec& r) {
  return impl_->writeTable(k, kTableUserColour, r);
}
int SxfFile::SXFwrite_table(int k, const SXFpre_linetype_rec& r) {
  return impl_->writeTable(k, kTablePreLineType, r);
}
int SxfFile::SXFwrite_table(int k, const SXFuser_linetype_rec& r) {
  return impl_->writeTable(k, kTableUserLineType, r);
}
int SxfFile::SXFwrite_table(int k, const SXFwidth_rec& r) {
  return impl_->writeTable(k, kTableWidth, r);
}
int SxfFile::SXFwrite_table(int k, const SXFfont_rec& r) {
  return impl_->writeTable(k, kTableFont, r);
}

// The writer has a separate method for sheet, figure and curve, so the check is repeated in these
// three overloads instead of shared in a template.
int SxfFile::SXFwrite_assembly_name(AssemblyKind kind, const SXFsheet_rec& r) {
  if (impl_->mode != kModeWrite || kind != AssemblyKind::kSheet)
    return impl_->wrongMode("SXFwrite_assembly_name");
  return impl_->writer->sheet(r);
}
int SxfFile::SXFwrite_assembly_name(AssemblyKind kind, const SXFsfig_rec& r) {
  if (impl_->mode != kModeWrite || kind != AssemblyKind::kFigure)
    return impl_->wrongMode("SXFwrite_assembly_name");
  return impl_->writer->figure(r);
}
int SxfFile::SXFwrite_assembly_name(AssemblyKind kind, const SXFcurve_rec& r) {
  if (impl_->mode != kModeWrite || kind != AssemblyKind::kCurve)
    return impl_->wrongMode("SXFwrite_assembly_name");
  return impl_->writer->curve(r);
}

int SxfFile::SXFwrite_next_feature(const SXFfeature& feature) {
  if (impl_->mode != kModeWrite) return impl_->wrongMode("SXFwrite_next_feature");
  return impl_->writer->feature(feature);
}

// The keyword must be the one that belongs to the record held in feature. A mismatch is reported
// as a wrong mode even when the file is open for writing.
int SxfFile::SXFwrite_next_feature(std::string_view keyword, const SXFfeature& feature) {
  if (featureKeyword(feature) != keyword) return impl_->wrongMode("SXFwrite_next_feature");
  return SXFwrite_next_feature(feature);
}

// Being const, this returns the code without logging a line, and leaves rules untouched when no
// file is open for writing.
int SxfFile::batchRules(BatchRules& rules) const {
  if (impl_->mode != kModeWrite) return -kCodeWrongMode;
  impl_->writer->batchRules(rules);
  return 0;
}

// A refusal is logged under the name of the single-feature call, so both ways of writing features
// report alike.
int SxfFile::appendBatch(FeatureBatch& batch, const std::function<void(std::size_t)>& onMark) {
  if (impl_->mode != kModeWrite) return impl_->wrongMode("SXFwrite_next_feature");
  return impl_->writer->append(batch, onMark);
}

void SxfFile::startWriting() {
  // A P21 file is written whole at close.
  if (impl_->mode == kModeWrite && !impl_->p21Out) impl_->writer->startWriting();
}

// An empty result also covers the case of no file open for writing.
std::optional<std::int64_t> SxfFile::lastInstanceIfFixed() const {
  if (impl_->mode != kModeWrite) return std::nullopt;
  return impl_->writer->lastInstanceIfFixed();
}

int SxfFile::SXFread_table(int k, SXFlayer_rec& r, int& end) {
  return impl_->readTable(k, kTableLayer, r, end);
}
int SxfFile::SXFread_table(int k, SXFpre_colour_rec& r, int& end) {
  return impl_->readTable(k, kTablePreColour, r, end);
}
int SxfFile::SXFread_table(int k, SXFuser_colour_rec& r, int& end) {
  return impl_->readTable(k, kTableUserColour, r, end);
}
int SxfFile::SXFread_table(int k, SXFpre_linetype_rec& r, int& end) {
  return impl_->readTable(k, kTablePreLineType, r, end);
}
int SxfFile::SXFread_table(int k, SXFuser_linetype_rec& r, int& end) {
  return impl_->readTable(k, kTableUserLineType, r, end);
}
int SxfFile::SXFread_table(int k, SXFwidth_rec& r, int& end) {
  return impl_->readTable(k, kTableWidth, r, end);
}
int SxfFile::SXFread_table(int k, SXFfont_rec& r, int& end) {
  return impl_->readTable(k, kTableFont, r, end);
}

int SxfFile::SXFread_assembly_name(AssemblyKind kind, const SXFsheet_rec*& r, int& end) {
  return impl_->readAssembly(kind, AssemblyKind::kSheet, r, end);
}
int SxfFile::SXFread_assembly_name(AssemblyKind kind, const SXFsfig_rec*& r, int& end) {
  return impl_->readAssembly(kind, AssemblyKind::kFigure, r, end);
}
int SxfFile::SXFread_assembly_name(AssemblyKind kind, const SXFcurve_rec*& r, int& end) {
  return impl_->readAssembly(kind, AssemblyKind::kCurve, r, end);
}

int SxfFile::SXFread_next_feature(std::string_view& keyword, const SXFfeature*& feature,
                                  int& endFlag) {
  if (impl_->mode != kModeRead) {
    endFlag = 1;
    feature = nullptr;
    return impl_->wrongMode("SXFread_next_feature");
  }
  if (impl_->p21) return impl_->p21->nextFeature(keyword, feature, endFlag);
  return impl_->reader->nextFeature(keyword, feature, endFlag);
}

SxfMembers SxfFile::takeMembers() {
  SxfMembers members;
  if (impl_->mode != kModeRead) return members;
  if (impl_->p21) {
    const P21Reader::MemberRange r = impl_->p21->takeMembers();
    members.p21_ = impl_->p21.get();
    members.begin_ = r.begin;
    members.end_ = r.end;
    return members;
  }
  const SfcReader::MemberRange r = impl_->reader->takeMembers();
  members.reader_ = impl_->reader.get();
  members.begin_ = r.begin;
  members.end_ = r.end;
  members.extraBegin_ = r.extraBegin;
  members.extraEnd_ = r.extraEnd;
  return members;
}

std::string_view SxfMembers::read(std::size_t i, SXFfeature& record, std::size_t& hint) const {
  const std::size_t main = end_ - begin_;
  const auto n = static_cast<std::uint32_t>(i < main ? begin_ + i : extraBegin_ + (i - main));
  if (p21_ != nullptr) {
    const IndexedFeature& f = p21_->feature(n, hint);
    p21_->buildFeature(f, record);
    return allKeywords()[f.keyword].recordKeyword;
  }
  const IndexedFeature& f = reader_->index().feature(n, hint);
  reader_->buildFeature(f, record);
  return allKeywords()[f.keyword].recordKeyword;
}

int SxfFile::SXFdelete_feature(std::string_view, const SXFfeature* feature) {
  if (impl_->mode != kModeRead || !(impl_->p21 ? impl_->p21->releaseFeature(feature)
                                               : impl_->reader->releaseFeature(feature))) {
    return impl_->wrongMode("SXFdelete_feature");
  }
  return 0;
}

int SxfFile::SXFdelete_assembly(AssemblyKind, const void* record) {
  if (impl_->mode != kModeRead || !(impl_->p21 ? impl_->p21->releaseAssembly(record)
                                               : impl_->reader->releaseAssembly(record))) {
    return impl_->wrongMode("SXFdelete_assembly");
  }
  return 0;
}

// Returns -1 with the three outputs untouched once the log is empty, so callers can pop until the
// result is not 0.
int SxfFile::SXFPopMsg(std::string& first, int& code, std::string& second) {
  SxfMessage m;
  if (!impl_->log.pop(m)) return -1;
  first = std::move(m.first);
  code = m.code;
  second = std::move(m.second);
  return 0;
}

int SxfFile::SXFclose_part21() {
  Impl& m = *impl_;
  int result = 0;
  if (m.mode == kModeWrite) {
    if (m.p21Out) {
      result = m.closeP21(nullptr);
    } else {
      result = m.writer->close();
      m.writeError = m.writer->writeError();
    }
    m.writer.reset();
  } else if (m.mode == kModeRead) {
    m.reader.reset();
    m.p21.reset();
  } else {
    return m.wrongMode("SXFclose_part21");
  }
  m.mode = -1;
  return result;
}

int SxfFile::openForBytes(std::string_view fileName, std::string_view translator) {
  Impl& m = *impl_;
  if (m.mode != -1) return m.wrongMode("SXFopen_part21");
  m.log.clear();
  if (!translator.empty()) m.translator = translator;
  m.p21Out = writesP21(std::filesystem::path(fileName), 1);
  m.outPath = std::filesystem::path(fileName);
  m.openedAt = m.clock();
  m.author.clear();
  m.organisation.clear();
  m.writer = std::make_unique<SfcWriter>(m.log, std::filesystem::path(fileName), m.openedAt,
                                         m.translator, std::string(), std::string(), false);
  m.mode = kModeWrite;
  return 0;
}

int SxfFile::closeToBytes(std::string& bytes) {
  Impl& m = *impl_;
  if (m.mode != kModeWrite || m.writer->streamed()) return m.wrongMode("SXFclose_part21");
  int result = 0;
  if (m.p21Out) {
    result = m.closeP21(&bytes);
  } else {
    bytes = m.writer->finish();
  }
  m.writer.reset();
  m.mode = -1;
  return result;
}

std::uint64_t SxfFile::lastInstance() const {
  return impl_->p21 ? impl_->p21->lastInstance() : 0;
}

std::error_code SxfFile::writeError() const {
  return impl_->writeError;
}

const SfcReadSummary& SxfFile::summary() const {
  if (impl_->p21) return impl_->p21->summary();
  if (impl_->reader && impl_->cut) return impl_->cutSummary;
  return impl_->reader ? impl_->reader->index().summary() : impl_->emptySummary;
}

}  // namespace plovik::sxf
