// The SFC to JWC pipeline for one file.
#include "app/pipeline_sfc2jwc.h"

#include <string>

#include "app/element_counts.h"
#include "common/messages.h"
#include "jwc/reader.h"

namespace plovik::app {

bool convertSfcFileToJwc(jwc::JwcDrawing& drawing, sfc2jwc::ImportedElementStore& store,
                         const std::filesystem::path& sfcPath, const std::filesystem::path& jwcPath,
                         sfc2jwc::SfcToJwcSettings& settings, sfc2jwc::Mapping mapping,
                         sfc2jwc::TextStyleTable& styles, Reporter& reporter, NoteSink& notes,
                         FileCounts* counts, unsigned threads, StagedFiles* staging,
                         sxf::SxfForm* form) {
  sfc2jwc::JwcOutputOptions options;
  options.notes = &notes;
  options.threads = threads;
  options.staging = staging;
  const sfc2jwc::ConvertResult result = sfc2jwc::convertSfcToJwc(
      mapping, drawing, store, sfcPath, settings, styles, jwcPath, reporter, options);
  if (counts != nullptr && result.read()) {
    counts->read = kindCounts(sfcFeatureCounts(result.keywordCounts));
    counts->drawableLeftOut = result.featuresLeftOut + result.textsLeftOut;
  }
  if (form != nullptr && result.read()) *form = result.form;
  if (counts != nullptr && result.ok()) counts->written = kindCounts(result.written);
  return result.ok();
}

bool convertSfcFileToJwc(const std::filesystem::path& sfcPath, const std::filesystem::path& jwcPath,
                         const sfc2jwc::SfcToJwcSettings& settings, sfc2jwc::Mapping mapping,
                         const sfc2jwc::TextStyleTable& styles, Reporter& reporter, NoteSink& notes,
                         FileCounts* counts, unsigned threads, StagedFiles* staging,
                         sxf::SxfForm* form) {
  jwc::JwcDrawing drawing;
  sfc2jwc::ImportedElementStore store;
  sfc2jwc::SfcToJwcSettings ownSettings = settings;
  sfc2jwc::TextStyleTable ownStyles;
  if (mapping == sfc2jwc::Mapping::kManualTables) ownStyles = styles;
  return convertSfcFileToJwc(drawing, store, sfcPath, jwcPath, ownSettings, mapping, ownStyles,
                             reporter, notes, counts, threads, staging, form);
}

std::optional<jwc::JwcDrawing> sfcFileAsJwcDrawing(const std::filesystem::path& sfcPath,
                                                   const sfc2jwc::SfcToJwcSettings& settings,
                                                   Reporter& reporter, NoteSink& notes) {
  jwc::JwcDrawing assembled;
  sfc2jwc::ImportedElementStore store;
  sfc2jwc::SfcToJwcSettings ownSettings = settings;
  sfc2jwc::TextStyleTable styles;
  std::string bytes;
  sfc2jwc::JwcOutputOptions options;
  options.notes = &notes;
  options.bytes = &bytes;
  if (!sfc2jwc::convertSfcToJwc(sfc2jwc::Mapping::kAutomatic, assembled, store, sfcPath,
                                ownSettings, styles, {}, reporter, options)
           .ok()) {
    return std::nullopt;
  }
  std::optional<jwc::JwcDrawing> drawing(std::in_place);
  if (jwc::readJwcBytes(*drawing, bytes, reporter) != 1) return std::nullopt;
  return drawing;
}

std::string featuresLeftOutLine(std::size_t drawableLeftOut) {
  if (drawableLeftOut == 0) return {};
  return std::string(msg::kSfcFeaturesLeftOut) + std::to_string(drawableLeftOut);
}

bool convertSfcFileToJwcWithSettingsFile(const std::filesystem::path& sfcPath,
                                         const std::filesystem::path& jwcPath,
                                         const sfc2jwc::SfcToJwcSettings& loaded,
                                         const sfc2jwc::ColourRowPens& loadedRows,
                                         Reporter& reporter, NoteSink& notes, FileCounts* counts,
                                         unsigned threads, StagedFiles* staging,
                                         sxf::SxfForm* form) {
  jwc::JwcDrawing drawing;
  sfc2jwc::ImportedElementStore store;
  sfc2jwc::SfcToJwcSettings analysed = loaded;
  sfc2jwc::TextStyleTable styles;
  sfc2jwc::clearSfcAnalysis(analysed, styles);
  if (!sfc2jwc::analyseSfcFile(drawing, store, sfcPath, analysed, styles, reporter, notes,
                               threads)) {
    return false;
  }
  sfc2jwc::SfcToJwcSettings settings = sfc2jwc::confirmLoadedTables(analysed, loaded, loadedRows);
  return convertSfcFileToJwc(drawing, store, sfcPath, jwcPath, settings,
                             sfc2jwc::Mapping::kManualTables, styles, reporter, notes, counts,
                             threads, staging, form);
}

}  // namespace plovik::app
