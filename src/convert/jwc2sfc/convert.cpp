// JWC to SFC: the file's tables, the composite figure "sfig" with one feature per element, written
// in chunks on several threads for a large drawing, and the sheet.
#include "convert/jwc2sfc/convert.h"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/messages.h"
#include "common/ordered_chunks.h"
#include "common/parallel.h"
#include "common/sjis.h"
#include "common/tolerance.h"
#include "convert/jwc2sfc/element_writer.h"
#include "convert/jwc2sfc/shapes.h"
#include "convert/jwc2sfc/tables.h"
#include "sxf/keywords.h"
#include "sxf/writer.h"

namespace plovik::jwc2sfc {

namespace {

using jwc::JwcDrawing;

// A drawing of kParallelFromElements elements or more is written in chunks, several at once:
// each thread may fill one or two chunks before their turn comes, of a size that keeps about
// kElementsAhead elements in memory at a time (their text some megabytes).
constexpr std::size_t kParallelFromElements = 65536;
// Seven threads put elements into text about as fast as one can write the file.
constexpr std::size_t kMostWorkers = 7;
constexpr std::size_t kElementsAhead = 8192;
constexpr std::size_t kSmallestChunk = 256;
constexpr std::size_t kLargestChunk = 1024;
// About what an element's feature takes in the file; texts take more.
constexpr std::size_t kBytesPerElement = 128;

constexpr std::size_t kTitleBytes = jwc::kTitleSize;
constexpr std::size_t kMaxNotesShown = 100;

constexpr std::string_view kFigureName = "sfig";
constexpr std::int32_t kDrawingPartKind = 4;

constexpr std::int32_t kLandscape = 1;

class Converter {
 public:
  Converter(bool manual, const JwcDrawing& drawing, const JwcToSfcSettings& settings,
            const std::filesystem::path& outputPath, Reporter& reporter,
            const SfcOutputOptions& options)
      : manual_(manual),
        drawing_(drawing),
        settings_(settings),
        outputPath_(outputPath),
        reporter_(reporter),
        ownSink_(std::cout),
        sink_(options.notes != nullptr ? *options.notes : ownSink_),
        bytes_(options.bytes),
        threads_(options.threads),
        chunkElements_(options.chunkElements),
        file_(sink_.lines()) {
    if (options.clock) file_.setClock(options.clock);
    file_.setStaging(options.staging);
    result_.keywordCounts.assign(sxf::allKeywords().size(), 0);
  }

  ConvertResult run();

 private:
  void writeElements();
  void writeSheet(const SheetPaper& paper);

  bool writeFeature(const sxf::SXFfeature& feature) {
    if (file_.SXFwrite_next_feature(feature) < 0) return false;
    const int keyword = sxf::keywordOfFeature(feature.index(), {});
    if (keyword >= 0) ++result_.keywordCounts[static_cast<std::size_t>(keyword)];
    return true;
  }
  // A refused font, figure, placement or sheet is counted with the elements left out, as a
  // refused feature is; the library has put its line on the notes stream already.
  void countIfRefused(int result) {
    if (result < 0) ++result_.skipped;
  }
  void note(const PendingNote& pending);
  void drainMessages() {
    std::string first, second;
    int code = 0;
    while (file_.SXFPopMsg(first, code, second) >= 0) {
    }
  }

  // "ファイルオープンエラー。" with the output and the system's reason, the error of the call
  // that failed.
  void reportOutputError() {
    const std::error_code reason = file_.writeError();
    reporter_.reportWithDetail(msg::kFileOpenError,
                               {outputPath_, reason ? reason.message() : std::string()});
  }

  const bool manual_;
  const JwcDrawing& drawing_;
  const JwcToSfcSettings& settings_;
  const std::filesystem::path& outputPath_;
  Reporter& reporter_;
  TextNoteSink ownSink_;
  NoteSink& sink_;
  std::string* bytes_;  // the file's bytes go here instead of to the output path, when set
  unsigned threads_;
  std::size_t chunkElements_;
  sxf::SxfFile file_;

  Codes codes_;

  ConvertResult result_;
};

// The element's position is where it lies on the paper, in millimetres.
void Converter::note(const PendingNote& pending) {
  ++result_.notes;
  if (result_.notes > kMaxNotesShown + 1) return;
  const bool shown = result_.notes <= kMaxNotesShown;
  Note n;
  n.kind = shown ? pending.kind : NoteKind::kMore;
  n.keyword = pending.keyword;
  n.number = static_cast<long long>(pending.number);
  n.position = NotePosition{pending.xMm, pending.yMm};
  n.reason = shown ? pending.reason : msg::kJwcNoteMore;
  sink_.add(std::move(n));
}

ConvertResult Converter::run() {
  const SheetPaper paper = sheetPaperOf(drawing_);
  const std::optional<double> scale = paperScale(drawing_, paper);
  if (!scale) {
    reporter_.report(msg::kDamagedFile);
    result_.status = ConvertStatus::kDamaged;
    return result_;
  }
  codes_.scale = *scale;

  // Bytes wanted in memory: the writer must not stream a large file to the output path.
  const int opened = bytes_ != nullptr
                         ? file_.openForBytes(outputPath_.string(), "PLOVIK")
                         : file_.SXFopen_part21(outputPath_, sxf::kModeWrite, kGeomTolerance,
                                                kGeomTolerance, 0.0, 2, 1, "", "", "PLOVIK");
  if (opened < 0) {
    // The library has put its line on the notes stream already.
    drainMessages();
    reportOutputError();
    result_.status = ConvertStatus::kCannotOpen;
    return result_;
  }

  countIfRefused(writeTables(file_, drawing_, settings_, codes_));

  countIfRefused(file_.SXFwrite_assembly_name(
      sxf::AssemblyKind::kFigure, sxf::SXFsfig_rec{std::string(kFigureName), kDrawingPartKind}));
  writeElements();

  writeSheet(paper);
  // A refused placement is counted with the elements left out, as a refused feature is.
  if (!writeFeature(
          sxf::SXFsfig_locate_rec{0, std::string(kFigureName), 0.0, 0.0, 0.0, 1.0, 1.0})) {
    ++result_.skipped;
  }

  if ((bytes_ != nullptr ? file_.closeToBytes(*bytes_) : file_.SXFclose_part21()) < 0) {
    drainMessages();
    // The file is created only now, so this is where a destination that cannot be written
    // shows; it is the failure the user knows as an open error.
    reportOutputError();
    result_.status = ConvertStatus::kCannotWrite;
  }
  return result_;
}

void Converter::writeElements() {
  const std::size_t total = drawing_.readLines.size() + drawing_.readArcs.size() +
                            drawing_.readTexts.size() + drawing_.readPoints.size();
  const std::size_t threads = threadCount(threads_);
  // With threads to spare, the calling thread writes the file while the others put the elements
  // into text: it must not have to wait for a core, and more than kMostWorkers only wait for it.
  const std::size_t mostWorkers = threads > 1 ? std::min(threads - 1, kMostWorkers) : 0;
  std::size_t perChunk = chunkElements_;
  if (perChunk == 0) {
    perChunk = std::clamp(kElementsAhead / (2 * std::max<std::size_t>(mostWorkers, 1)),
                          kSmallestChunk, kLargestChunk);
  }
  const std::size_t chunks = total == 0 ? 0 : (total - 1) / perChunk + 1;
  // A small drawing is written before threads would have started; chunks a caller asks for are
  // written so from four of them.
  const bool large = chunkElements_ > 0 ? chunks >= 4 : total >= kParallelFromElements;
  const std::size_t workers = large ? std::min(mostWorkers, chunks) : 0;
  const std::size_t window =
      workers > 0 ? std::clamp(kElementsAhead / perChunk, workers + 2, 2 * workers + 2) : 1;

  sxf::BatchRules rules;
  if (file_.batchRules(rules) < 0) return;  // cannot fail: the file is open for writing
  std::vector<ElementWriter> writers(std::max<std::size_t>(workers, 1),
                                     ElementWriter(manual_, drawing_, settings_, codes_));
  std::vector<Chunk> slots;
  slots.reserve(window);
  for (std::size_t i = 0; i < window; ++i) {
    slots.emplace_back(rules).batch.reserve(std::min(total, perChunk) * kBytesPerElement);
  }

  // A large file is written as it is put together, so each chunk's blocks can be numbered on
  // its own thread: they follow the blocks of the chunks before it.
  if (large && bytes_ == nullptr) file_.startWriting();
  std::optional<std::int64_t> last = file_.lastInstanceIfFixed();

  const auto fill = [&](std::size_t thread, std::size_t k, Chunk& chunk) {
    writers[thread].writeRange(k * perChunk, std::min(total, (k + 1) * perChunk), chunk);
  };
  const auto count = [&](std::size_t, Chunk& chunk) {
    chunk.after = last;
    if (last) last = sxf::instanceAfter(*last, chunk.batch.blocks());
  };
  const auto finish = [&](std::size_t, std::size_t, Chunk& chunk) {
    if (chunk.after) chunk.batch.number(*chunk.after);
  };
  const auto take = [&](std::size_t, Chunk& chunk) {
    // The library's lines and the conversion's notes come out as if written one by one.
    const int appended =
        file_.appendBatch(chunk.batch, [&](std::size_t tag) { note(chunk.notes[tag]); });
    if (appended < 0) {
      chunk.skipped += chunk.features;
      chunk.features = 0;
    } else {
      for (std::size_t i = 0; i < chunk.keywordCounts.size(); ++i) {
        result_.keywordCounts[i] += chunk.keywordCounts[i];
      }
    }
    result_.features += chunk.features;
    result_.skipped += chunk.skipped;
    chunk.features = 0;
    chunk.skipped = 0;
    std::fill(chunk.keywordCounts.begin(), chunk.keywordCounts.end(), 0);
    chunk.notes.clear();
  };
  forEachChunkInOrder(chunks, workers, slots, fill, count, finish, take);
}

void Converter::writeSheet(const SheetPaper& paper) {
  sxf::SXFsheet_rec sheet;
  sheet.name = sjis::cutToBytes(sjis::untilNul(drawing_.title), kTitleBytes);
  if (sheet.name.empty()) {
    // Strict readers refuse an unnamed sheet together with everything on it.
    sheet.name = sjis::cutToBytes(sjis::fromUtf8(outputPath_.stem().string()), kTitleBytes);
  }
  sheet.paperType = paper.type;
  sheet.orientation = kLandscape;
  sheet.spare1 = paper.type == kFreeSheet ? paper.longSideMm : 0;
  sheet.spare2 = paper.type == kFreeSheet ? paper.shortSideMm : 0;
  countIfRefused(file_.SXFwrite_assembly_name(sxf::AssemblyKind::kSheet, sheet));
}

}  // namespace

ConvertResult convertJwcToSfc(bool manual, const JwcDrawing& drawing,
                              const JwcToSfcSettings& settings,
                              const std::filesystem::path& outputPath, Reporter& reporter,
                              const SfcOutputOptions& options) {
  Converter converter(manual, drawing, settings, outputPath, reporter, options);
  return converter.run();
}

}  // namespace plovik::jwc2sfc
