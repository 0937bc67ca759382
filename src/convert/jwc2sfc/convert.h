// Converting a JWC drawing into an SFC file: sheet, tables and one feature per element.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "common/note.h"
#include "common/reporter.h"
#include "common/staged_files.h"
#include "convert/jwc2sfc/settings.h"
#include "jwc/drawing.h"
#include "sxf/sxf_file.h"

namespace plovik::jwc2sfc {

/// Where a conversion writes what it has to say besides its messages, and the time it stamps.
struct SfcOutputOptions {
  /// The conversion's notes on elements it changed or left out (the first 100 of them, then one
  /// "further notes not shown") and the SXF library's error lines; null means lines on std::cout.
  NoteSink* notes = nullptr;
  /// The time stamp of the file's header; empty means the local time.
  sxf::SxfClock clock;
  /// When set, the file's bytes are handed over here instead of being written to the output
  /// path (tests, fuzzing).
  std::string* bytes = nullptr;
  /// When set, the finished file is left here to be committed with other files
  /// (`commitStagedFiles`) instead of being renamed over the output path at once.
  StagedFiles* staging = nullptr;
  /// Threads the conversion may use, the calling one included, which then writes the file while
  /// the others (seven at most: more would only wait for it) put the elements into text; 0 means
  /// one per core. A small drawing is written on the calling thread alone. The file is the same
  /// whatever the number.
  unsigned threads = 0;
  /// Elements put into text as one piece of work, the drawing written on several threads from
  /// four such chunks on; 0 means sizes fitted to the threads, for drawings of some thousand
  /// elements or more (tests ask for small chunks).
  std::size_t chunkElements = 0;
};

enum class ConvertStatus {
  kWritten,  ///< the SFC file has been written
  kCannotOpen,  ///< "ファイルオープンエラー。" reported (detail: the output, the reason); nothing
                ///< written
  kDamaged,  ///< the drawing has no usable paper scale: "ファイルが壊れています。" reported
  kCannotWrite,  ///< the file could not be written: "ファイルオープンエラー。" reported likewise
};

struct ConvertResult {
  ConvertStatus status = ConvertStatus::kWritten;
  std::size_t features = 0;  ///< features of "sfig" accepted by the library
  std::size_t skipped = 0;   ///< elements not written (degenerate, or refused by the library)
  std::size_t notes = 0;     ///< elements the conversion left out or changed, each noted
  /// Features accepted by the library by keyword, indexed as `sxf::allKeywords()`; the
  /// placement of "sfig" on the sheet included.
  std::vector<std::size_t> keywordCounts;
  [[nodiscard]] bool ok() const { return status == ConvertStatus::kWritten; }
};

/// Writes the elements of `drawing`'s read lists as the SFC file `outputPath`: the layers in use,
/// the 16 predefined colours, the line types (the auxiliary line as the user line type "補助線"),
/// the widths of pens 1 to 6 and the font "ＭＳ ゴシック"; then every line, arc, text and point,
/// kind by kind, each list from its head, as members of the composite figure "sfig"; the sheet
/// and one placement of "sfig" at the origin. Coordinates are scaled from drawing units to sheet
/// millimetres by the paper's long side.
///
/// `manual` sizes and colours texts of kinds 1 to 10 by `settings.manualTextKinds` instead of the
/// drawing's text kinds. Each failure is reported once (see ConvertStatus). The read lists are
/// left as they are.
[[nodiscard]] ConvertResult convertJwcToSfc(bool manual, const jwc::JwcDrawing& drawing,
                                            const JwcToSfcSettings& settings,
                                            const std::filesystem::path& outputPath,
                                            Reporter& reporter,
                                            const SfcOutputOptions& options = {});

}  // namespace plovik::jwc2sfc
