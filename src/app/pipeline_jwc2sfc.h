// The JWC to SFC pipeline for one file: read the drawing, convert it, release its elements.
#pragma once

#include <filesystem>

#include "app/file_record.h"
#include "common/reporter.h"
#include "convert/jwc2sfc/convert.h"
#include "convert/jwc2sfc/settings.h"
#include "jwc/drawing.h"

namespace plovik::app {

/// Reads the JWC file `jwcPath` into `drawing` and, when it has been read, writes it as the SFC
/// file `sfcPath` (`manual` as for `convertJwcToSfc`), then releases the drawing's read lists.
/// The reader and the conversion each report their own failure once. Returns true when the SFC
/// file has been written; false when the drawing could not be read or the file not written.
/// `counts`, when given, receives the drawing's elements once it has been read and the features
/// written once the file has been.
[[nodiscard]] bool convertJwcFileToSfc(jwc::JwcDrawing& drawing,
                                       const std::filesystem::path& jwcPath,
                                       const std::filesystem::path& sfcPath,
                                       const jwc2sfc::JwcToSfcSettings& settings, bool manual,
                                       Reporter& reporter,
                                       const jwc2sfc::SfcOutputOptions& options = {},
                                       FileCounts* counts = nullptr);

/// As above with a drawing of its own, so calls on several threads share nothing.
[[nodiscard]] bool convertJwcFileToSfc(const std::filesystem::path& jwcPath,
                                       const std::filesystem::path& sfcPath,
                                       const jwc2sfc::JwcToSfcSettings& settings, bool manual,
                                       Reporter& reporter,
                                       const jwc2sfc::SfcOutputOptions& options = {},
                                       FileCounts* counts = nullptr);

}  // namespace plovik::app
