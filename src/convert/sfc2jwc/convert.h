// Converting an SFC file into a JWC drawing: read into the store, expand, assemble, write; the
// analysis a manual run starts from; and the pieces a viewer draws with to show the file as the
// conversion draws it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "common/atomic_file.h"
#include "common/note.h"
#include "common/reporter.h"
#include "convert/sfc2jwc/settings.h"
#include "convert/sfc2jwc/store.h"
#include "convert/sfc2jwc/text_styles.h"
#include "jwc/drawing.h"
#include "jwc/element_counts.h"
#include "sxf/summary.h"

// What a viewer shares with the conversion: placement frames, the expansion's bounds and the
// meter of what it writes, the corner a text starts from, dimensions broken into their parts,
// spline segments, the element emitters (point markers among them) and dimension terminators.
#include "convert/sfc2jwc/dimensions.h"
#include "convert/sfc2jwc/emitters.h"
#include "convert/sfc2jwc/expansion_limits.h"
#include "convert/sfc2jwc/frame.h"
#include "convert/sfc2jwc/output_meter.h"
#include "convert/sfc2jwc/spline.h"
#include "convert/sfc2jwc/terminators.h"
#include "convert/sfc2jwc/text_anchor.h"

namespace plovik::sfc2jwc {

/// Where a conversion writes what it has to say besides its messages, and how it may work.
struct JwcOutputOptions {
  /// The SXF library's error lines, the placements the expansion skipped, the fills it left out,
  /// the texts whose NUL bytes became spaces, each keyword of features that drew nothing and the
  /// texts a full pool left out; null means lines on std::cout.
  NoteSink* notes = nullptr;
  /// Threads the conversion may use, the calling one included (0: one per core); a large file's
  /// work is spread over them with the same result whatever their number.
  unsigned threads = 0;
  /// When set, the drawing's bytes are handed over here instead of being written to the output
  /// path (the preview, tests).
  std::string* bytes = nullptr;
  /// When set, the finished file is left here to be committed with other files
  /// (`commitStagedFiles`) instead of being renamed over the output path at once.
  StagedFiles* staging = nullptr;
};

enum class ConvertStatus {
  kWritten,  ///< the JWC drawing has been written (or its bytes handed over)
  kCannotOpen,  ///< the SFC file cannot be opened or is no SFC file: "ファイルオープンエラー。"
                ///< reported; nothing written
  kDamaged,  ///< the SFC file is cut short: "ファイルが壊れています。" reported; nothing
             ///< written
  kCannotWrite,  ///< the drawing could not be written: "ファイルが開けません。" reported with the
                 ///< output and the system's reason; a file already there is left as it was
};

struct ConvertResult {
  ConvertStatus status = ConvertStatus::kWritten;
  /// The file's features by keyword, indexed as `sxf::allKeywords()`; empty when it could not
  /// be read.
  std::vector<std::size_t> keywordCounts;
  /// The form the SXF file was read in, once read.
  sxf::SxfForm form = sxf::SxfForm::kSfc;
  /// The drawing's elements by kind, once written.
  jwc::JwcElementCounts written;
  /// Features that would show on paper but drew nothing (noted by keyword as "features not
  /// drawn"), and texts left out because the text pool was full.
  std::size_t featuresLeftOut = 0;
  std::size_t textsLeftOut = 0;
  /// Whether the SFC file was read, so `keywordCounts` and the counts left out hold.
  [[nodiscard]] bool read() const {
    return status != ConvertStatus::kCannotOpen && status != ConvertStatus::kDamaged;
  }
  [[nodiscard]] bool ok() const { return status == ConvertStatus::kWritten; }
};

/// Converts the SFC file `sfcPath` into the JWC drawing `jwcPath`, working in `drawing` and
/// `store` (both reset first and left empty at the end, so their owner may keep them from file
/// to file): reads the file into the store (`Mapping::kManualTables` maps through the manual
/// tables of `settings`), expands it, collects the text styles into `styles` (automatic runs;
/// manual runs look texts up in `styles` as the analysis left it), assembles and writes the
/// drawing. A user line type of code 0..15 whose name holds "補助線" sets its
/// `settings.lineTypeMap` entry, which outlives the file.
///
/// The expansion's bounds grow with the file's size, so any file converts in bounded time. When
/// the SFC file cannot be read nothing is written (see ConvertStatus). Blocks the reader left out
/// (their number and the library's line on the first) and a sheet it could not read, whose
/// features it kept on an A3 sheet, are reported, one message each; the rest goes to the notes
/// (see JwcOutputOptions).
[[nodiscard]] ConvertResult convertSfcToJwc(
    Mapping mapping, jwc::JwcDrawing& drawing, ImportedElementStore& store,
    const std::filesystem::path& sfcPath, SfcToJwcSettings& settings, TextStyleTable& styles,
    const std::filesystem::path& jwcPath, Reporter& reporter, const JwcOutputOptions& options = {});

/// Clears what an analysis counts: every `colourWidthUse` record and the text style table.
/// A per-file analysis clears before its file, an analysis of a folder once before the first.
void clearSfcAnalysis(SfcToJwcSettings& settings, TextStyleTable& styles);

/// The analysis of one file as the manual dialog runs it, in `drawing` and `store` (left empty):
/// reset, read counting every colour and width pair into `settings.colourWidthUse`, expand, add
/// its text styles to `styles`, release. Clears nothing (see `clearSfcAnalysis`). Returns false,
/// having reported as `convertSfcToJwc` does, when the file cannot be read. Its notes are the SXF
/// library's lines and the expansion's; what the reading changed and the features that draw
/// nothing are left to the conversion that follows, so they are told once.
[[nodiscard]] bool analyseSfcFile(jwc::JwcDrawing& drawing, ImportedElementStore& store,
                                  const std::filesystem::path& sfcPath, SfcToJwcSettings& settings,
                                  TextStyleTable& styles, Reporter& reporter, NoteSink& notes,
                                  unsigned threads = 0);

/// The tables of a settings file taken as the manual dialog takes them when the file is read
/// after the analysis and the text, line colour and line type dialogs are then confirmed without
/// changes: `loaded` holds the file's text style kinds, text kinds and line type positions (as
/// `readSt2File` left them) and `loadedRows` its colour row choices. The colour rows are given to
/// the colour and width pairs the analysis found, in the order the line colour dialog lists
/// them; `colourWidthUse` and `otherColourPen` come from `analysed`.
SfcToJwcSettings confirmLoadedTables(const SfcToJwcSettings& analysed,
                                     const SfcToJwcSettings& loaded,
                                     const ColourRowPens& loadedRows);

}  // namespace plovik::sfc2jwc
