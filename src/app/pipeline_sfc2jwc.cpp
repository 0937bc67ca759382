// The SFC to JWC pipeline for one file, and the analysis of manual runs.
#include "app/pipeline_sfc2jwc.h"

#include <charconv>
#include <ostream>
#include <vector>

#include "common/messages.h"
#include "convert/sfc2jwc/assembly.h"
#include "convert/sfc2jwc/expand.h"
#include "convert/sfc2jwc/manual_tables.h"
#include "convert/sfc2jwc/reader.h"
#include "jwc/writer.h"

namespace plovik::app {
namespace {

template <typename T>
void freeList(std::vector<T>& list) {
  std::vector<T>().swap(list);
}

void releaseAll(jwc::JwcDrawing& drawing, sfc2jwc::ImportedElementStore& store) {
  store.release();
  freeList(drawing.writeLines);
  freeList(drawing.writeArcs);
  freeList(drawing.writeTexts);
  freeList(drawing.writePoints);
}

// The analysis of a manual run reads the file a second time before its conversion; only the
// conversion says which features drew nothing, so they are counted once.
enum class NotDrawnNotes : bool { kLeaveOut, kWrite };

void expand(const sfc2jwc::ImportedElementStore& store, jwc::JwcDrawing& drawing,
            std::ostream& notes, NotDrawnNotes notDrawn = NotDrawnNotes::kWrite) {
  std::vector<sfc2jwc::FillNote> fillNotes;
  const std::size_t skipped = sfc2jwc::expandDrawing(store, drawing, {}, &fillNotes);
  if (skipped > 0) notes << msg::kSfcNoteSkippedPlacements << skipped << '\n';
  for (const sfc2jwc::FillNote& note : fillNotes) notes << sfc2jwc::fillNoteLine(note) << '\n';
  if (notDrawn == NotDrawnNotes::kLeaveOut) return;
  for (const sfc2jwc::NotDrawnFeatures& n : store.notDrawn()) notes << notDrawnNoteLine(n) << '\n';
}

constexpr std::string_view kFieldSeparator = " : ";

}  // namespace

std::string notDrawnNoteLine(const sfc2jwc::NotDrawnFeatures& features) {
  std::string line = features.keyword;
  line += kFieldSeparator;
  line += std::to_string(features.count);
  line += kFieldSeparator;
  line += features.drawable ? msg::kSfcNoteNotDrawn : msg::kSfcNoteNoDrawing;
  return line;
}

std::size_t drawableFeaturesLeftOut(std::string_view notes) {
  std::size_t total = 0;
  while (!notes.empty()) {
    const std::size_t end = notes.find('\n');
    const std::string_view line = notes.substr(0, end);
    notes = end == std::string_view::npos ? std::string_view() : notes.substr(end + 1);
    // KEYWORD : count : features not drawn
    const std::size_t last = line.rfind(kFieldSeparator);
    if (last == std::string_view::npos ||
        line.substr(last + kFieldSeparator.size()) != msg::kSfcNoteNotDrawn) {
      continue;
    }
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

bool convertSfcFileToJwc(jwc::JwcDrawing& drawing, sfc2jwc::ImportedElementStore& store,
                         const std::filesystem::path& sfcPath, const std::filesystem::path& jwcPath,
                         sfc2jwc::SfcToJwcSettings& settings, bool manual,
                         sfc2jwc::TextStyleTable& styles, Reporter& reporter, std::ostream& notes) {
  drawing.resetDrawing();
  store.clear();
  const sfc2jwc::SfcReadMode mode{manual, false};
  if (!sfc2jwc::readSfcFile(mode, drawing, settings, store, sfcPath, reporter, notes)) {
    releaseAll(drawing, store);
    return false;
  }
  expand(store, drawing, notes);
  // The store is not needed past the expansion; giving it back first keeps the peak down.
  store.release();
  if (!manual) {
    sfc2jwc::collectTextStyles(styles, drawing, false, false, settings.otherColourPen);
  }
  sfc2jwc::assembleDrawing(drawing, styles, settings, manual);
  const bool written = jwc::writeJwcFile(drawing, jwcPath, reporter) == 1;
  releaseAll(drawing, store);
  return written;
}

bool convertSfcFileToJwc(const std::filesystem::path& sfcPath, const std::filesystem::path& jwcPath,
                         const sfc2jwc::SfcToJwcSettings& settings, bool manual,
                         const sfc2jwc::TextStyleTable& styles, Reporter& reporter,
                         std::ostream& notes) {
  jwc::JwcDrawing drawing;
  sfc2jwc::ImportedElementStore store;
  sfc2jwc::SfcToJwcSettings ownSettings = settings;
  sfc2jwc::TextStyleTable ownStyles;
  if (manual) ownStyles = styles;
  return convertSfcFileToJwc(drawing, store, sfcPath, jwcPath, ownSettings, manual, ownStyles,
                             reporter, notes);
}

void clearSfcAnalysis(sfc2jwc::SfcToJwcSettings& settings, sfc2jwc::TextStyleTable& styles) {
  sfc2jwc::clearColourWidthUse(settings);
  styles.clear();
}

bool analyseSfcFile(jwc::JwcDrawing& drawing, sfc2jwc::ImportedElementStore& store,
                    const std::filesystem::path& sfcPath, sfc2jwc::SfcToJwcSettings& settings,
                    sfc2jwc::TextStyleTable& styles, Reporter& reporter, std::ostream& notes) {
  drawing.resetDrawing();
  store.clear();
  const sfc2jwc::SfcReadMode mode{true, true};
  const bool read = sfc2jwc::readSfcFile(mode, drawing, settings, store, sfcPath, reporter, notes);
  if (read) {
    expand(store, drawing, notes, NotDrawnNotes::kLeaveOut);
    sfc2jwc::collectTextStyles(styles, drawing, true, true, settings.otherColourPen);
  }
  releaseAll(drawing, store);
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
                                         Reporter& reporter, std::ostream& notes) {
  jwc::JwcDrawing drawing;
  sfc2jwc::ImportedElementStore store;
  sfc2jwc::SfcToJwcSettings analysed = loaded;
  sfc2jwc::TextStyleTable styles;
  clearSfcAnalysis(analysed, styles);
  if (!analyseSfcFile(drawing, store, sfcPath, analysed, styles, reporter, notes)) return false;
  sfc2jwc::SfcToJwcSettings settings = confirmLoadedTables(analysed, loaded, loadedRows);
  return convertSfcFileToJwc(drawing, store, sfcPath, jwcPath, settings, true, styles, reporter,
                             notes);
}

}  // namespace plovik::app
