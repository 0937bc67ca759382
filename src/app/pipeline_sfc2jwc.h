// The SFC to JWC pipeline for one file: read into the store, expand, assemble, write, release;
// and the analysis a manual run starts from.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/file_record.h"
#include "common/note.h"
#include "common/reporter.h"
#include "common/staged_files.h"
#include "convert/sfc2jwc/settings.h"
#include "convert/sfc2jwc/st2.h"
#include "convert/sfc2jwc/store.h"
#include "convert/sfc2jwc/text_styles.h"
#include "jwc/drawing.h"

namespace plovik::app {

/// The steps of a conversion before the drawing is written: reset `drawing` and `store`, read
/// (manual runs map through the manual tables), expand, in automatic runs collect the text
/// styles into `styles`, assemble (manual runs look texts up in `styles` as the analysis left
/// it). The drawing's header and write lists then hold what the JWC file is to hold; the caller
/// gives them back with `releaseSfcDrawing`.
///
/// When the SFC file cannot be opened or is no SFC file, the reader has reported
/// "ファイルオープンエラー。"; when it is cut short, "ファイルが壊れています。"; everything is then
/// released and the result is false. Blocks the reader left out (their number and the library's
/// line on the first) and a sheet it could not read, whose features it kept on an A3 sheet, are
/// reported, one message each. The SXF library's error lines, the placements the expansion
/// skipped, the fills it left out, the texts whose NUL bytes became spaces and each keyword of
/// features that drew nothing (`notDrawnNoteLine`) go to `notes`. The
/// expansion's bounds grow with the file's size, so any file converts in bounded time.
/// `counts`, when given, receives the file's features by keyword. A large file's work is spread
/// over up to `threads` threads (0: one per core), with the same result whatever their number.
[[nodiscard]] bool assembleSfcDrawing(jwc::JwcDrawing& drawing,
                                      sfc2jwc::ImportedElementStore& store,
                                      const std::filesystem::path& sfcPath,
                                      sfc2jwc::SfcToJwcSettings& settings, bool manual,
                                      sfc2jwc::TextStyleTable& styles, Reporter& reporter,
                                      NoteSink& notes, FileCounts* counts = nullptr,
                                      unsigned threads = 0);

/// Frees the store and the drawing's write lists.
void releaseSfcDrawing(jwc::JwcDrawing& drawing, sfc2jwc::ImportedElementStore& store);

/// Converts the SFC file `sfcPath` into the JWC drawing `jwcPath` with `drawing` and `store`
/// (both left empty at the end): `assembleSfcDrawing`, write atomically, release.
///
/// When the SFC file cannot be read nothing is written, so a drawing already at `jwcPath` stays
/// as it was. Returns true when the drawing has been written; `counts`, when given, receives the
/// file's features and, once written, the drawing's elements. `threads` as for the SFC reader
/// (0: one per core). With `staging`, the written file is left there to be committed with others
/// (`commitStagedFiles`).
[[nodiscard]] bool convertSfcFileToJwc(jwc::JwcDrawing& drawing,
                                       sfc2jwc::ImportedElementStore& store,
                                       const std::filesystem::path& sfcPath,
                                       const std::filesystem::path& jwcPath,
                                       sfc2jwc::SfcToJwcSettings& settings, bool manual,
                                       sfc2jwc::TextStyleTable& styles, Reporter& reporter,
                                       NoteSink& notes, FileCounts* counts = nullptr,
                                       unsigned threads = 0, StagedFiles* staging = nullptr);

/// As above with state of its own and a copy of `settings` and `styles`, so calls on several
/// threads share nothing. `styles` is only read, by manual runs.
[[nodiscard]] bool convertSfcFileToJwc(const std::filesystem::path& sfcPath,
                                       const std::filesystem::path& jwcPath,
                                       const sfc2jwc::SfcToJwcSettings& settings, bool manual,
                                       const sfc2jwc::TextStyleTable& styles, Reporter& reporter,
                                       NoteSink& notes, FileCounts* counts = nullptr,
                                       unsigned threads = 0, StagedFiles* staging = nullptr);

/// The JWC drawing an automatic conversion of `sfcPath` writes, read back from its bytes in
/// memory as the JWC reader reads the file, so it holds exactly what the file will (elements in
/// its read lists). Nothing when the SFC file cannot be read, as `assembleSfcDrawing` says.
[[nodiscard]] std::optional<jwc::JwcDrawing> sfcFileAsJwcDrawing(
    const std::filesystem::path& sfcPath, const sfc2jwc::SfcToJwcSettings& settings,
    Reporter& reporter, NoteSink& notes);

/// The note on features of one keyword that drew nothing: "KEYWORD : count : features not drawn"
/// for features that would show on paper, "… : features without a drawing of their own" for data
/// such as the title-block attributes.
std::string notDrawnNoteLine(const sfc2jwc::NotDrawnFeatures& features);

/// The number of drawable features that the note lines in `notes` say were not drawn (0 when
/// none), for the line a front end shows beside the notes.
std::size_t drawableFeaturesLeftOut(std::string_view notes);

/// That line: "描画できなかった要素数：" and the number, or empty when nothing drawable was left
/// out.
std::string featuresLeftOutMessage(std::string_view notes);

/// Clears what an analysis counts: every `colourWidthUse` record and the text style table.
/// A per-file analysis clears before its file, an analysis of a folder once before the first.
void clearSfcAnalysis(sfc2jwc::SfcToJwcSettings& settings, sfc2jwc::TextStyleTable& styles);

/// The analysis of one file as the manual dialog runs it: reset, read counting every colour and
/// width pair into `settings.colourWidthUse`, expand, add its text styles to `styles`, release.
/// Clears nothing (see `clearSfcAnalysis`). Returns false, having reported
/// "ファイルオープンエラー。", when the file cannot be read.
[[nodiscard]] bool analyseSfcFile(jwc::JwcDrawing& drawing, sfc2jwc::ImportedElementStore& store,
                                  const std::filesystem::path& sfcPath,
                                  sfc2jwc::SfcToJwcSettings& settings,
                                  sfc2jwc::TextStyleTable& styles, Reporter& reporter,
                                  NoteSink& notes, unsigned threads = 0);

/// The tables of a settings file taken as the manual dialog takes them when the file is read
/// after the analysis and the text, line colour and line type dialogs are then confirmed without
/// changes: `loaded` holds the file's text style kinds, text kinds and line type positions (as
/// `readSt2File` left them) and `loadedRows` its colour row choices. The colour rows are given to
/// the colour and width pairs the analysis found, in the order the line colour dialog lists
/// them; `colourWidthUse` and `otherColourPen` come from `analysed`.
sfc2jwc::SfcToJwcSettings confirmLoadedTables(const sfc2jwc::SfcToJwcSettings& analysed,
                                              const sfc2jwc::SfcToJwcSettings& loaded,
                                              const sfc2jwc::ColourRowPens& loadedRows);

/// A manual conversion of one file with the tables of a settings file, as the manual dialog in
/// per-file mode does it: analyse `sfcPath`, take `loaded` and `loadedRows` as
/// `confirmLoadedTables` says, convert. Keeps its state in the call, so calls on several threads
/// share nothing. Returns false without writing when the file cannot be read; `counts`,
/// `threads` and `staging` as for `convertSfcFileToJwc`.
[[nodiscard]] bool convertSfcFileToJwcWithSettingsFile(
    const std::filesystem::path& sfcPath, const std::filesystem::path& jwcPath,
    const sfc2jwc::SfcToJwcSettings& loaded, const sfc2jwc::ColourRowPens& loadedRows,
    Reporter& reporter, NoteSink& notes, FileCounts* counts = nullptr, unsigned threads = 0,
    StagedFiles* staging = nullptr);

}  // namespace plovik::app
