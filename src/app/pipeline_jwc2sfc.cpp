// The JWC to SFC pipeline for one file.
#include "app/pipeline_jwc2sfc.h"

#include "app/element_counts.h"
#include "jwc/reader.h"

namespace plovik::app {

bool convertJwcFileToSfc(jwc::JwcDrawing& drawing, const std::filesystem::path& jwcPath,
                         const std::filesystem::path& sfcPath,
                         const jwc2sfc::JwcToSfcSettings& settings, bool manual, Reporter& reporter,
                         const jwc2sfc::SfcOutputOptions& options, FileCounts* counts) {
  if (jwc::readJwcFile(drawing, jwcPath, reporter) != 1) return false;
  if (counts) counts->read = kindCounts(jwc::countReadElements(drawing));
  const jwc2sfc::ConvertResult result =
      jwc2sfc::convertJwcToSfc(manual, drawing, settings, sfcPath, reporter, options);
  drawing.releaseReadLists();
  if (counts && result.ok()) counts->written = kindCounts(sfcFeatureCounts(result.keywordCounts));
  return result.ok();
}

// The local drawing ends with the call, so nothing of it is left for the caller.
bool convertJwcFileToSfc(const std::filesystem::path& jwcPath, const std::filesystem::path& sfcPath,
                         const jwc2sfc::JwcToSfcSettings& settings, bool manual, Reporter& reporter,
                         const jwc2sfc::SfcOutputOptions& options, FileCounts* counts) {
  jwc::JwcDrawing drawing;
  return convertJwcFileToSfc(drawing, jwcPath, sfcPath, settings, manual, reporter, options,
                             counts);
}

}  // namespace plovik::app
