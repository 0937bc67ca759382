// The SFC to JWC conversion of one file, and the analysis of manual runs.
#include "convert/sfc2jwc/convert.h"

#include <cstdint>
#include <iostream>
#include <iterator>
#include <system_error>
#include <utility>

#include "common/messages.h"
#include "common/parallel.h"
#include "convert/sfc2jwc/assembly.h"
#include "convert/sfc2jwc/expand.h"
#include "convert/sfc2jwc/manual_tables.h"
#include "convert/sfc2jwc/reader.h"
#include "jwc/writer.h"
#include "sxf/sxf_file.h"

namespace plovik::sfc2jwc {
namespace {

template <typename T, typename A>
void freeList(std::vector<T, A>& list) {
  std::vector<T, A>().swap(list);
}

// Frees the store and the drawing's write lists.
void release(jwc::JwcDrawing& drawing, ImportedElementStore& store) {
  store.release();
  freeList(drawing.writeLines);
  freeList(drawing.writeArcs);
  freeList(drawing.writeTexts);
  freeList(drawing.writePoints);
}

// What the reading changed or left out: on the reporter what a user who reads only the messages
// must hear of, in the notes the rest.
void tellOfReading(const SfcReadReport& read, Reporter& reporter, NoteSink& notes) {
  if (read.skippedBlocks > 0) {
    std::string line(msg::kSfcSkippedBlocks);
    line += std::to_string(read.skippedBlocks);
    line += msg::kSfcSkippedBlocksFirst;
    line += read.firstSkipped.first + " : " + std::to_string(read.firstSkipped.code) + " : " +
            read.firstSkipped.second;
    reporter.report(line);
  }
  if (read.sheetReplaced) reporter.report(msg::kSxfSheetReplaced);
  if (read.textsSpaced > 0) {
    Note note;
    note.kind = NoteKind::kChanged;
    note.number = static_cast<long long>(read.textsSpaced);
    note.reason = msg::kSfcNoteTextSpaced;
    notes.add(std::move(note));
  }
  for (const auto& [code, name] : read.cutLayerNames) {
    Note note;
    note.kind = NoteKind::kChanged;
    note.keyword = "LAYER";
    note.number = code;
    note.reason = std::string(msg::kSfcNoteLayerNameCut) + name;
    notes.add(std::move(note));
  }
}

// The analysis of a manual run reads the file a second time before its conversion; only the
// conversion says which features drew nothing, so they are counted once.
enum class NotDrawnNotes : bool { kLeaveOut, kWrite };

Note notDrawnNote(const NotDrawnFeatures& features) {
  Note note;
  note.kind = NoteKind::kLeftOut;
  note.keyword = features.keyword;
  note.number = static_cast<long long>(features.count);
  note.reason = features.drawable ? msg::kSfcNoteNotDrawn : msg::kSfcNoteNoDrawing;
  return note;
}

// Expands with the bounds of the file's size, so whatever it holds its conversion ends in time.
void expand(const ImportedElementStore& store, const std::filesystem::path& sfcPath,
            jwc::JwcDrawing& drawing, NoteSink& notes, unsigned threads,
            NotDrawnNotes notDrawn = NotDrawnNotes::kWrite) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(sfcPath, ec);
  const ExpansionLimits limits = limitsForInput(ec ? 0 : size);
  ExpansionNotes left;
  const std::size_t skipped = expandDrawing(store, drawing, limits, &left, threadCount(threads));
  const auto leftOut = [&notes](std::size_t count, std::string_view reason) {
    if (count == 0) return;
    Note note;
    note.kind = NoteKind::kLeftOut;
    note.number = static_cast<long long>(count);
    note.reason = reason;
    notes.add(std::move(note));
  };
  leftOut(skipped, msg::kSfcNoteSkippedPlacements);
  leftOut(left.clothoidsLeftOut, msg::kSfcNoteSkippedClothoids);
  for (const FillNote& fill : left.fills) notes.add(fillNoteRecord(fill));
  if (notDrawn == NotDrawnNotes::kLeaveOut) return;
  for (const NotDrawnFeatures& n : store.notDrawn()) notes.add(notDrawnNote(n));
}

// The reader's own opening of the file, so the features the file holds can be counted first. A
// file cut short is damaged: what it holds may be any part of the drawing. On failure `refusal`,
// when given, says which.
bool readSfc(SfcReadMode mode, jwc::JwcDrawing& drawing, SfcToJwcSettings& settings,
             ImportedElementStore& store, const std::filesystem::path& sfcPath, Reporter& reporter,
             NoteSink& notes, std::vector<std::size_t>* keywordCounts, SfcReadReport* read,
             ConvertStatus* refusal, sxf::SxfForm* form = nullptr) {
  sxf::SxfFile file(notes.lines());
  file.setReadOptions({mode.threads, 0});
  if (file.SXFopen_part21(sfcPath, sxf::kModeRead) < 0) {
    reporter.report(msg::kFileOpenError);
    if (refusal != nullptr) *refusal = ConvertStatus::kCannotOpen;
    return false;
  }
  if (file.summary().truncated) {
    reporter.report(msg::kDamagedFile);
    (void)file.SXFclose_part21();  // nothing of it is used
    if (refusal != nullptr) *refusal = ConvertStatus::kDamaged;
    return false;
  }
  if (form != nullptr) *form = file.summary().form;
  if (keywordCounts != nullptr) {
    const auto& counts = file.summary().keywordCounts;
    keywordCounts->assign(std::begin(counts), std::end(counts));
  }
  readOpenSfcFile(file, mode, drawing, settings, store, read);
  return true;
}

}  // namespace

ConvertResult convertSfcToJwc(Mapping mapping, jwc::JwcDrawing& drawing,
                              ImportedElementStore& store, const std::filesystem::path& sfcPath,
                              SfcToJwcSettings& settings, TextStyleTable& styles,
                              const std::filesystem::path& jwcPath, Reporter& reporter,
                              const JwcOutputOptions& options) {
  TextNoteSink ownSink(std::cout);
  NoteSink& notes = options.notes != nullptr ? *options.notes : ownSink;
  const unsigned threads = options.threads;
  ConvertResult result;
  drawing.resetDrawing();
  store.clear();
  const SfcReadMode mode{mapping, false, threads};
  SfcReadReport read;
  if (!readSfc(mode, drawing, settings, store, sfcPath, reporter, notes, &result.keywordCounts,
               &read, &result.status, &result.form)) {
    release(drawing, store);
    return result;
  }
  tellOfReading(read, reporter, notes);
  expand(store, sfcPath, drawing, notes, threads);
  result.featuresLeftOut = store.drawableNotDrawn();
  // The store is not needed past the expansion; giving it back first keeps the peak down.
  store.release();
  if (mapping == Mapping::kAutomatic) {
    collectTextStyles(styles, drawing, Mapping::kAutomatic, false, settings.otherColourPen);
  }
  result.textsLeftOut = assembleDrawing(drawing, styles, settings, mapping, threadCount(threads));
  if (result.textsLeftOut > 0) {
    Note note;
    note.kind = NoteKind::kLeftOut;
    note.keyword = "TEXT";
    note.number = static_cast<long long>(result.textsLeftOut);
    note.reason = msg::kSfcNoteTextPoolFull;
    notes.add(std::move(note));
  }
  if (options.bytes != nullptr) {
    *options.bytes = jwc::serializeJwc(drawing);
  } else if (jwc::writeJwcFile(drawing, jwcPath, reporter, threadCount(threads), options.staging) !=
             1) {
    result.status = ConvertStatus::kCannotWrite;
  }
  if (result.ok()) result.written = jwc::countWriteElements(drawing);
  release(drawing, store);
  return result;
}

void clearSfcAnalysis(SfcToJwcSettings& settings, TextStyleTable& styles) {
  clearColourWidthUse(settings);
  styles.clear();
}

bool analyseSfcFile(jwc::JwcDrawing& drawing, ImportedElementStore& store,
                    const std::filesystem::path& sfcPath, SfcToJwcSettings& settings,
                    TextStyleTable& styles, Reporter& reporter, NoteSink& notes, unsigned threads) {
  drawing.resetDrawing();
  store.clear();
  const SfcReadMode mode{Mapping::kManualTables, true, threads};
  const bool read =
      readSfc(mode, drawing, settings, store, sfcPath, reporter, notes, nullptr, nullptr, nullptr);
  if (read) {
    expand(store, sfcPath, drawing, notes, threads, NotDrawnNotes::kLeaveOut);
    collectTextStyles(styles, drawing, Mapping::kManualTables, true, settings.otherColourPen);
  }
  release(drawing, store);
  return read;
}

SfcToJwcSettings confirmLoadedTables(const SfcToJwcSettings& analysed,
                                     const SfcToJwcSettings& loaded,
                                     const ColourRowPens& loadedRows) {
  SfcToJwcSettings result = loaded;
  result.otherColourPen = analysed.otherColourPen;
  result.colourWidthUse = analysed.colourWidthUse;
  // The line colour dialog lists the pairs found and, confirmed, gives each its row's pen; the
  // text and line type dialogs confirmed unchanged keep the loaded tables as they are.
  const std::vector<int> records = colourRowRecords(result);
  applyColourRows(result, records, loadedRows);
  return result;
}

}  // namespace plovik::sfc2jwc
