// The SFC to JWC pipeline for one file, and the analysis of manual runs.
#include "app/pipeline_sfc2jwc.h"

#include <charconv>
#include <string>
#include <system_error>
#include <vector>

#include "app/element_counts.h"
#include "common/messages.h"
#include "common/parallel.h"
#include "convert/sfc2jwc/assembly.h"
#include "convert/sfc2jwc/expand.h"
#include "convert/sfc2jwc/manual_tables.h"
#include "convert/sfc2jwc/reader.h"
#include "jwc/reader.h"
#include "jwc/writer.h"
#include "sxf/sxf_file.h"

namespace plovik::app {
namespace {

template <typename T, typename A>
void freeList(std::vector<T, A>& list) {
  std::vector<T, A>().swap(list);
}

// What the reading changed or left out: on the reporter what a user who reads only the messages
// must hear of, in the notes the rest.
void tellOfReading(const sfc2jwc::SfcReadReport& read, Reporter& reporter, NoteSink& notes) {
  if (read.skippedBlocks > 0) {
    std::string line(msg::kSfcSkippedBlocks);
    line += std::to_string(read.skippedBlocks);
    line += msg::kSfcSkippedBlocksFirst;
    line += read.firstSkipped.first + " : " + std::to_string(read.firstSkipped.code) + " : " +
            read.firstSkipped.second;
    reporter.report(line);
  }
  if (read.sheetReplaced) reporter.report(msg::kSxfSheetReplaced);
  if (read.textsWithNul > 0) {
    Note note;
    note.kind = NoteKind::kChanged;
    note.number = static_cast<long long>(read.textsWithNul);
    note.reason = msg::kSfcNoteNulInText;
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

constexpr std::string_view kFieldSeparator = " : ";

Note notDrawnNote(const sfc2jwc::NotDrawnFeatures& features) {
  Note note;
  note.kind = NoteKind::kLeftOut;
  note.keyword = features.keyword;
  note.number = static_cast<long long>(features.count);
  note.reason = features.drawable ? msg::kSfcNoteNotDrawn : msg::kSfcNoteNoDrawing;
  return note;
}

// Expands with the bounds of the file's size, so whatever it holds its conversion ends in time.
void expand(const sfc2jwc::ImportedElementStore& store, const std::filesystem::path& sfcPath,
            jwc::JwcDrawing& drawing, NoteSink& notes, unsigned threads,
            NotDrawnNotes notDrawn = NotDrawnNotes::kWrite) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(sfcPath, ec);
  const sfc2jwc::ExpansionLimits limits = sfc2jwc::limitsForInput(ec ? 0 : size);
  std::vector<sfc2jwc::FillNote> fillNotes;
  const std::size_t skipped =
      sfc2jwc::expandDrawing(store, drawing, limits, &fillNotes, threadCount(threads));
  if (skipped > 0) {
    Note note;
    note.kind = NoteKind::kLeftOut;
    note.number = static_cast<long long>(skipped);
    note.reason = msg::kSfcNoteSkippedPlacements;
    notes.add(std::move(note));
  }
  for (const sfc2jwc::FillNote& fill : fillNotes) notes.add(sfc2jwc::fillNoteRecord(fill));
  if (notDrawn == NotDrawnNotes::kLeaveOut) return;
  for (const sfc2jwc::NotDrawnFeatures& n : store.notDrawn()) notes.add(notDrawnNote(n));
}

// The reader's own opening of the file, so the features the file holds can be counted first. A
// file cut short is damaged: what it holds may be any part of the drawing.
bool readSfc(sfc2jwc::SfcReadMode mode, jwc::JwcDrawing& drawing,
             sfc2jwc::SfcToJwcSettings& settings, sfc2jwc::ImportedElementStore& store,
             const std::filesystem::path& sfcPath, Reporter& reporter, NoteSink& notes,
             FileCounts* counts, sfc2jwc::SfcReadReport* read) {
  sxf::SxfFile file(notes.lines());
  file.setReadOptions({mode.threads, 0});
  if (file.SXFopen_part21(sfcPath, sxf::kModeRead) < 0) {
    reporter.report(msg::kFileOpenError);
    return false;
  }
  if (file.summary().truncated) {
    reporter.report(msg::kDamagedFile);
    (void)file.SXFclose_part21();  // nothing of it is used
    return false;
  }
  if (counts) counts->read = kindCounts(sfcFeatureCounts(file.summary().keywordCounts));
  sfc2jwc::readOpenSfcFile(file, mode, drawing, settings, store, read);
  return true;
}

}  // namespace

std::string notDrawnNoteLine(const sfc2jwc::NotDrawnFeatures& features) {
  return noteLine(notDrawnNote(features));
}

std::size_t drawableFeaturesLeftOut(std::string_view notes) {
  std::size_t total = 0;
  while (!notes.empty()) {
    const std::size_t end = notes.find('\n');
    const std::string_view line = notes.substr(0, end);
    notes = end == std::string_view::npos ? std::string_view() : notes.substr(end + 1);
    // KEYWORD : count : features not drawn
    const std::size_t last = line.rfind(kFieldSeparator);
    if (last == std::string_view::npos) continue;
    const std::string_view reason = line.substr(last + kFieldSeparator.size());
    if (reason != msg::kSfcNoteNotDrawn && reason != msg::kSfcNoteTextPoolFull) continue;
    const std::size_t first = line.rfind(kFieldSeparator, last == 0 ? 0 : last - 1);
    if (first == std::string_view::npos) continue;
    const std::string_view count =
        line.substr(first + kFieldSeparator.size(), last - first - kFieldSeparator.size());
    std::size_t n = 0;
    const auto [ptr, ec] = std::from_chars(count.data(), count.data() + count.size(), n);
    if (ec == std::errc() && ptr == count.data() + count.size()) total += n;
  }
  return total;
}

std::string featuresLeftOutMessage(std::string_view notes) {
  const std::size_t leftOut = drawableFeaturesLeftOut(notes);
  if (leftOut == 0) return {};
  return std::string(msg::kSfcFeaturesLeftOut) + std::to_string(leftOut);
}

void releaseSfcDrawing(jwc::JwcDrawing& drawing, sfc2jwc::ImportedElementStore& store) {
  store.release();
  freeList(drawing.writeLines);
  freeList(drawing.writeArcs);
  freeList(drawing.writeTexts);
  freeList(drawing.writePoints);
}

bool assembleSfcDrawing(jwc::JwcDrawing& drawing, sfc2jwc::ImportedElementStore& store,
                        const std::filesystem::path& sfcPath, sfc2jwc::SfcToJwcSettings& settings,
                        bool manual, sfc2jwc::TextStyleTable& styles, Reporter& reporter,
                        NoteSink& notes, FileCounts* counts, unsigned threads) {
  drawing.resetDrawing();
  store.clear();
  const sfc2jwc::SfcReadMode mode{manual, false, threads};
  sfc2jwc::SfcReadReport read;
  if (!readSfc(mode, drawing, settings, store, sfcPath, reporter, notes, counts, &read)) {
    releaseSfcDrawing(drawing, store);
    return false;
  }
  tellOfReading(read, reporter, notes);
  expand(store, sfcPath, drawing, notes, threads);
  // The store is not needed past the expansion; giving it back first keeps the peak down.
  store.release();
  if (!manual) {
    sfc2jwc::collectTextStyles(styles, drawing, false, false, settings.otherColourPen);
  }
  if (const std::size_t textsLeftOut =
          sfc2jwc::assembleDrawing(drawing, styles, settings, manual, threadCount(threads));
      textsLeftOut > 0) {
    Note note;
    note.kind = NoteKind::kLeftOut;
    note.keyword = "TEXT";
    note.number = static_cast<long long>(textsLeftOut);
    note.reason = msg::kSfcNoteTextPoolFull;
    notes.add(std::move(note));
  }
  return true;
}

bool convertSfcFileToJwc(jwc::JwcDrawing& drawing, sfc2jwc::ImportedElementStore& store,
                         const std::filesystem::path& sfcPath, const std::filesystem::path& jwcPath,
                         sfc2jwc::SfcToJwcSettings& settings, bool manual,
                         sfc2jwc::TextStyleTable& styles, Reporter& reporter, NoteSink& notes,
                         FileCounts* counts, unsigned threads, StagedFiles* staging) {
  if (!assembleSfcDrawing(drawing, store, sfcPath, settings, manual, styles, reporter, notes,
                          counts, threads)) {
    return false;
  }
  const bool written =
      jwc::writeJwcFile(drawing, jwcPath, reporter, threadCount(threads), staging) == 1;
  if (counts && written) counts->written = kindCounts(countWriteElements(drawing));
  releaseSfcDrawing(drawing, store);
  return written;
}

bool convertSfcFileToJwc(const std::filesystem::path& sfcPath, const std::filesystem::path& jwcPath,
                         const sfc2jwc::SfcToJwcSettings& settings, bool manual,
                         const sfc2jwc::TextStyleTable& styles, Reporter& reporter, NoteSink& notes,
                         FileCounts* counts, unsigned threads, StagedFiles* staging) {
  jwc::JwcDrawing drawing;
  sfc2jwc::ImportedElementStore store;
  sfc2jwc::SfcToJwcSettings ownSettings = settings;
  sfc2jwc::TextStyleTable ownStyles;
  if (manual) ownStyles = styles;
  return convertSfcFileToJwc(drawing, store, sfcPath, jwcPath, ownSettings, manual, ownStyles,
                             reporter, notes, counts, threads, staging);
}

std::optional<jwc::JwcDrawing> sfcFileAsJwcDrawing(const std::filesystem::path& sfcPath,
                                                   const sfc2jwc::SfcToJwcSettings& settings,
                                                   Reporter& reporter, NoteSink& notes) {
  jwc::JwcDrawing assembled;
  sfc2jwc::ImportedElementStore store;
  sfc2jwc::SfcToJwcSettings ownSettings = settings;
  sfc2jwc::TextStyleTable styles;
  if (!assembleSfcDrawing(assembled, store, sfcPath, ownSettings, false, styles, reporter, notes)) {
    return std::nullopt;
  }
  std::string bytes = jwc::serializeJwc(assembled);
  releaseSfcDrawing(assembled, store);
  std::optional<jwc::JwcDrawing> drawing(std::in_place);
  if (jwc::readJwcBytes(*drawing, bytes, reporter) != 1) return std::nullopt;
  return drawing;
}

void clearSfcAnalysis(sfc2jwc::SfcToJwcSettings& settings, sfc2jwc::TextStyleTable& styles) {
  sfc2jwc::clearColourWidthUse(settings);
  styles.clear();
}

bool analyseSfcFile(jwc::JwcDrawing& drawing, sfc2jwc::ImportedElementStore& store,
                    const std::filesystem::path& sfcPath, sfc2jwc::SfcToJwcSettings& settings,
                    sfc2jwc::TextStyleTable& styles, Reporter& reporter, NoteSink& notes,
                    unsigned threads) {
  drawing.resetDrawing();
  store.clear();
  const sfc2jwc::SfcReadMode mode{true, true, threads};
  const bool read =
      readSfc(mode, drawing, settings, store, sfcPath, reporter, notes, nullptr, nullptr);
  if (read) {
    expand(store, sfcPath, drawing, notes, threads, NotDrawnNotes::kLeaveOut);
    sfc2jwc::collectTextStyles(styles, drawing, true, true, settings.otherColourPen);
  }
  releaseSfcDrawing(drawing, store);
  return read;
}

sfc2jwc::SfcToJwcSettings confirmLoadedTables(const sfc2jwc::SfcToJwcSettings& analysed,
                                              const sfc2jwc::SfcToJwcSettings& loaded,
                                              const sfc2jwc::ColourRowPens& loadedRows) {
  sfc2jwc::SfcToJwcSettings result = loaded;
  result.otherColourPen = analysed.otherColourPen;
  result.colourWidthUse = analysed.colourWidthUse;
  // The line colour dialog lists the pairs found and, confirmed, gives each its row's pen; the
  // text and line type dialogs confirmed unchanged keep the loaded tables as they are.
  const std::vector<int> records = sfc2jwc::colourRowRecords(result);
  sfc2jwc::applyColourRows(result, records, loadedRows);
  return result;
}

bool convertSfcFileToJwcWithSettingsFile(const std::filesystem::path& sfcPath,
                                         const std::filesystem::path& jwcPath,
                                         const sfc2jwc::SfcToJwcSettings& loaded,
                                         const sfc2jwc::ColourRowPens& loadedRows,
                                         Reporter& reporter, NoteSink& notes, FileCounts* counts,
                                         unsigned threads, StagedFiles* staging) {
  jwc::JwcDrawing drawing;
  sfc2jwc::ImportedElementStore store;
  sfc2jwc::SfcToJwcSettings analysed = loaded;
  sfc2jwc::TextStyleTable styles;
  clearSfcAnalysis(analysed, styles);
  if (!analyseSfcFile(drawing, store, sfcPath, analysed, styles, reporter, notes, threads)) {
    return false;
  }
  sfc2jwc::SfcToJwcSettings settings = confirmLoadedTables(analysed, loaded, loadedRows);
  return convertSfcFileToJwc(drawing, store, sfcPath, jwcPath, settings, true, styles, reporter,
                             notes, counts, threads, staging);
}

}  // namespace plovik::app
