// Reading one SFC file through the SXF library into the imported element store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "common/reporter.h"
#include "convert/sfc2jwc/settings.h"
#include "convert/sfc2jwc/store.h"
#include "jwc/drawing.h"
#include "sxf/sxf_file.h"

namespace plovik::sfc2jwc {

/// How a file is read: `Mapping::kManualTables` maps pens through `colourWidthUse` and line types
/// through `lineTypeMap`; `analysis` (manual runs only) counts every element's colour and width
/// pair.
/// A large file is parsed, and the records of its large assemblies are built, on up to `threads`
/// threads (0: one per core) and joined in file order, so the store is the same whatever their
/// number; an analysis, whose counts give fills their pens as it goes, builds them on one.
struct SfcReadMode {
  Mapping mapping = Mapping::kAutomatic;
  bool analysis = false;
  unsigned threads = 0;
};

/// What reading a file found that the user should hear of, beside the SXF library's lines.
struct SfcReadReport {
  /// Blocks that could not be read and were left out, and the library's line on the first.
  std::size_t skippedBlocks = 0;
  sxf::SxfMessage firstSkipped;
  /// The sheet could not be read; its features were kept on an A3 landscape sheet.
  bool sheetReplaced = false;
  /// Texts that held a NUL byte, which ends a JWC text: each NUL became a space.
  std::size_t textsSpaced = 0;
  /// Layers whose names are longer than the 8 bytes a JWC layer name holds: their codes and whole
  /// names (Shift_JIS), in the order of the table.
  std::vector<std::pair<int, std::string>> cutLayerNames;
};

/// Reads the SFC file `inputPath` into `store` (emptied before by the caller) and writes the
/// drawing's `layerNames`, `title` and `paperCode`:
/// - layers 1..256 give their names (first 8 bytes, NUL padded) and map to JWC layers id − 1;
///   features of any other layer code go to layer 0;
/// - composite curves, then composite figures, then the sheet, each as a definition of its own;
///   the sheet last, as the definition 0xFE and its one placement;
/// - a user line type whose name holds "補助線" gives its features the auxiliary line (and, for
///   codes 0..15, sets that `lineTypeMap` entry, which outlives the file);
/// - an analysis run adds one use per element to `settings.colourWidthUse`.
/// The SXF library's error lines go to `libraryLines`; what else the user should hear of goes to
/// `report` when it is not null. Returns false, having reported "ファイルオープンエラー。", when
/// the file cannot be opened or is no SFC file, and "ファイルが壊れています。" when it is cut
/// short (it ends before its data section or the file does); the store, the title and the paper
/// code are then left as they were.
[[nodiscard]] bool readSfcFile(SfcReadMode mode, jwc::JwcDrawing& drawing,
                               SfcToJwcSettings& settings, ImportedElementStore& store,
                               const std::filesystem::path& inputPath, Reporter& reporter,
                               std::ostream& libraryLines, SfcReadReport* report = nullptr);

/// As above for a file already opened for reading (from a path or from bytes), whether cut short
/// or not; closes it.
void readOpenSfcFile(sxf::SxfFile& file, SfcReadMode mode, jwc::JwcDrawing& drawing,
                     SfcToJwcSettings& settings, ImportedElementStore& store,
                     SfcReadReport* report = nullptr);

/// The JWC paper code of a sheet: its `paperType` when landscape (`orientation` not 0), else
/// `paperType` − 1, with the portrait A0 (0) giving 20. A free-size sheet (9) takes the code
/// whose long side equals the larger of its sizes in mm (A0–A4, 2A–5A, the full-size rolls), and
/// 20 when none does: JWC's own code 9 is 3A, which a free sheet of another size is not.
int sheetPaperCode(std::int32_t paperType, std::int32_t orientation, std::int32_t widthMm = 0,
                   std::int32_t heightMm = 0);

}  // namespace plovik::sfc2jwc
