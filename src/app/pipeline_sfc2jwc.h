// The SFC to JWC pipeline for one file: the conversion with the counts a run records, a manual
// run with the tables of a settings file, and the drawing a preview shows.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "app/file_record.h"
#include "common/note.h"
#include "common/reporter.h"
#include "common/staged_files.h"
#include "convert/sfc2jwc/convert.h"
#include "convert/sfc2jwc/settings.h"
#include "convert/sfc2jwc/store.h"
#include "convert/sfc2jwc/text_styles.h"
#include "jwc/drawing.h"

namespace plovik::app {

/// Converts the SFC file `sfcPath` into the JWC drawing `jwcPath` with `drawing` and `store`
/// (both left empty at the end), as `sfc2jwc::convertSfcToJwc` says; its notes go to `notes`.
///
/// When the SFC file cannot be read nothing is written, so a drawing already at `jwcPath` stays
/// as it was. Returns true when the drawing has been written; `counts`, when given, receives the
/// file's features, once written the drawing's elements, and the drawable features left out
/// once the file has been read. `threads` as for the SFC reader (0: one per core). With
/// `staging`, the written file is left there to be committed with others (`commitStagedFiles`).
/// The SXF file is of either form (SFC or P21); `form`, when given, receives it once it is read.
[[nodiscard]] bool convertSfcFileToJwc(
    jwc::JwcDrawing& drawing, sfc2jwc::ImportedElementStore& store,
    const std::filesystem::path& sfcPath, const std::filesystem::path& jwcPath,
    sfc2jwc::SfcToJwcSettings& settings, sfc2jwc::Mapping mapping, sfc2jwc::TextStyleTable& styles,
    Reporter& reporter, NoteSink& notes, FileCounts* counts = nullptr, unsigned threads = 0,
    StagedFiles* staging = nullptr, sxf::SxfForm* form = nullptr);

/// As above with state of its own and a copy of `settings` and `styles`, so calls on several
/// threads share nothing. `styles` is only read, by manual runs.
[[nodiscard]] bool convertSfcFileToJwc(const std::filesystem::path& sfcPath,
                                       const std::filesystem::path& jwcPath,
                                       const sfc2jwc::SfcToJwcSettings& settings,
                                       sfc2jwc::Mapping mapping,
                                       const sfc2jwc::TextStyleTable& styles, Reporter& reporter,
                                       NoteSink& notes, FileCounts* counts = nullptr,
                                       unsigned threads = 0, StagedFiles* staging = nullptr,
                                       sxf::SxfForm* form = nullptr);

/// The JWC drawing an automatic conversion of `sfcPath` writes, read back from its bytes in
/// memory as the JWC reader reads the file, so it holds exactly what the file will (elements in
/// its read lists). Nothing when the SFC file cannot be read, as `convertSfcToJwc` says.
[[nodiscard]] std::optional<jwc::JwcDrawing> sfcFileAsJwcDrawing(
    const std::filesystem::path& sfcPath, const sfc2jwc::SfcToJwcSettings& settings,
    Reporter& reporter, NoteSink& notes);

/// The line a front end shows beside the notes when a drawing came out with gaps:
/// "描画できなかった要素数：" and `drawableLeftOut` (`FileCounts::drawableLeftOut`), or empty when
/// it is 0.
std::string featuresLeftOutLine(std::size_t drawableLeftOut);

/// A manual conversion of one file with the tables of a settings file, as the manual dialog in
/// per-file mode does it: analyse `sfcPath`, take `loaded` and `loadedRows` as
/// `sfc2jwc::confirmLoadedTables` says, convert. Keeps its state in the call, so calls on several
/// threads share nothing. Returns false without writing when the file cannot be read; `counts`,
/// `threads` and `staging` as for `convertSfcFileToJwc`.
[[nodiscard]] bool convertSfcFileToJwcWithSettingsFile(
    const std::filesystem::path& sfcPath, const std::filesystem::path& jwcPath,
    const sfc2jwc::SfcToJwcSettings& loaded, const sfc2jwc::ColourRowPens& loadedRows,
    Reporter& reporter, NoteSink& notes, FileCounts* counts = nullptr, unsigned threads = 0,
    StagedFiles* staging = nullptr, sxf::SxfForm* form = nullptr);

}  // namespace plovik::app
