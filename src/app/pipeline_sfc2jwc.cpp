// The SFC to JWC pipeline for one file, and the analysis of manual runs.
#include "app/pipeline_sfc2jwc.h"

#include <string>
#include <vector>

#include "app/element_counts.h"
#include "common/messages.h"
#include "convert/sfc2jwc/assembly.h"
#include "convert/sfc2jwc/expand.h"
#include "convert/sfc2jwc/manual_tables.h"
#include "convert/sfc2jwc/reader.h"
#include "jwc/reader.h"
#include "jwc/writer.h"
#include "sxf/sxf_file.h"

namespace plovik::app {
namespace {

template <typename T>
void freeList(std::vector<T>& list) {
  std::vector<T>().swap(list);
}

void expand(const sfc2jwc::ImportedElementStore& store, jwc::JwcDrawing& drawing, NoteSink& notes) {
  std::vector<sfc2jwc::FillNote> fillNotes;
  const std::size_t skipped = sfc2jwc::expandDrawing(store, drawing, {}, &fillNotes);
  if (skipped > 0) {
    Note note;
    note.kind = NoteKind::kLeftOut;
    note.number = static_cast<long long>(skipped);
    note.reason = msg::kSfcNoteSkippedPlacements;
    notes.add(std::move(note));
  }
  for (const sfc2jwc::FillNote& fill : fillNotes) notes.add(sfc2jwc::fillNoteRecord(fill));
}

// The reader's own opening of the file, so the features the file holds can be counted first.
bool readSfc(sfc2jwc::SfcReadMode mode, jwc::JwcDrawing& drawing,
             sfc2jwc::SfcToJwcSettings& settings, sfc2jwc::ImportedElementStore& store,
             const std::filesystem::path& sfcPath, Reporter& reporter, NoteSink& notes,
             FileCounts* counts) {
  sxf::SxfFile file(notes.lines());
  if (file.SXFopen_part21(sfcPath, sxf::kModeRead) < 0) {
    reporter.report(msg::kFileOpenError);
    return false;
  }
  if (counts) counts->read = kindCounts(sfcFeatureCounts(file.summary().keywordCounts));
  sfc2jwc::readOpenSfcFile(file, mode, drawing, settings, store);
  return true;
}

}  // namespace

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
                        NoteSink& notes, FileCounts* counts) {
  drawing.resetDrawing();
  store.clear();
  const sfc2jwc::SfcReadMode mode{manual, false};
  if (!readSfc(mode, drawing, settings, store, sfcPath, reporter, notes, counts)) {
    releaseSfcDrawing(drawing, store);
    return false;
  }
  expand(store, drawing, notes);
  // The store is not needed past the expansion; giving it back first keeps the peak down.
  store.release();
  if (!manual) {
    sfc2jwc::collectTextStyles(styles, drawing, false, false, settings.otherColourPen);
  }
  sfc2jwc::assembleDrawing(drawing, styles, settings, manual);
  return true;
}

bool convertSfcFileToJwc(jwc::JwcDrawing& drawing, sfc2jwc::ImportedElementStore& store,
                         const std::filesystem::path& sfcPath, const std::filesystem::path& jwcPath,
                         sfc2jwc::SfcToJwcSettings& settings, bool manual,
                         sfc2jwc::TextStyleTable& styles, Reporter& reporter, NoteSink& notes,
                         FileCounts* counts) {
  if (!assembleSfcDrawing(drawing, store, sfcPath, settings, manual, styles, reporter, notes,
                          counts)) {
    return false;
  }
  const bool written = jwc::writeJwcFile(drawing, jwcPath, reporter) == 1;
  if (counts && written) counts->written = kindCounts(countWriteElements(drawing));
  releaseSfcDrawing(drawing, store);
  return written;
}

bool convertSfcFileToJwc(const std::filesystem::path& sfcPath, const std::filesystem::path& jwcPath,
                         const sfc2jwc::SfcToJwcSettings& settings, bool manual,
                         const sfc2jwc::TextStyleTable& styles, Reporter& reporter, NoteSink& notes,
                         FileCounts* counts) {
  jwc::JwcDrawing drawing;
  sfc2jwc::ImportedElementStore store;
  sfc2jwc::SfcToJwcSettings ownSettings = settings;
  sfc2jwc::TextStyleTable ownStyles;
  if (manual) ownStyles = styles;
  return convertSfcFileToJwc(drawing, store, sfcPath, jwcPath, ownSettings, manual, ownStyles,
                             reporter, notes, counts);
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
                    sfc2jwc::TextStyleTable& styles, Reporter& reporter, NoteSink& notes) {
  drawing.resetDrawing();
  store.clear();
  const sfc2jwc::SfcReadMode mode{true, true};
  const bool read = readSfc(mode, drawing, settings, store, sfcPath, reporter, notes, nullptr);
  if (read) {
    expand(store, drawing, notes);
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
                                         Reporter& reporter, NoteSink& notes, FileCounts* counts) {
  jwc::JwcDrawing drawing;
  sfc2jwc::ImportedElementStore store;
  sfc2jwc::SfcToJwcSettings analysed = loaded;
  sfc2jwc::TextStyleTable styles;
  clearSfcAnalysis(analysed, styles);
  if (!analyseSfcFile(drawing, store, sfcPath, analysed, styles, reporter, notes)) return false;
  sfc2jwc::SfcToJwcSettings settings = confirmLoadedTables(analysed, loaded, loadedRows);
  return convertSfcFileToJwc(drawing, store, sfcPath, jwcPath, settings, true, styles, reporter,
                             notes, counts);
}

}  // namespace plovik::app
