// What `plovik info` shows of an SFC file: its header, tables, assemblies, feature counts and
// problems, gathered here and printed by the front end.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/reporter.h"
#include "sxf/summary.h"

namespace plovik::app {

/// The SXF table kinds, numbered as the library numbers them (the listing's labels follow them).
enum class SfcTableKind {
  kLayer = 1,
  kPreColour,
  kUserColour,
  kPreLineType,
  kUserLineType,
  kWidth,
  kFont,
};

/// The SXF assembly kinds, numbered as the library numbers them.
enum class SfcAssemblyKind { kSheet = 1, kFigure, kCurve };

/// One table entry and what names it.
struct SfcTableEntry {
  int code = 0;
  /// Layers, user line types and fonts: their names (Shift_JIS); predefined colours and line
  /// types: the predefined name; empty for user colours and widths.
  std::string name;
  std::array<int, 3> rgb{};  ///< user colours: red, green, blue
  double widthMm = 0;        ///< widths
};

struct SfcTable {
  SfcTableKind kind = SfcTableKind::kLayer;
  std::vector<SfcTableEntry> entries;  ///< in code order
};

struct SfcAssembly {
  SfcAssemblyKind kind = SfcAssemblyKind::kSheet;
  int code = 0;
  std::string name;    ///< sheets and figures (Shift_JIS)
  int figureKind = 0;  ///< figures: 1, 2 partial drawings, 3 drawing group, 4 drawing part
  std::size_t members = 0;
};

struct SfcFeatureCount {
  std::string_view keyword;  ///< as the file writes it, e.g. "line_feature"
  std::size_t count = 0;
};

/// An error line of the SXF library: "first : code : second".
struct SfcLibraryLine {
  std::string first;
  int code = 0;
  std::string second;
};

struct SfcInfo {
  /// The file's form: SFC, or P21 with the instances of its data section.
  sxf::SxfForm form = sxf::SxfForm::kSfc;
  std::size_t instances = 0;
  // The header, Shift_JIS as the file holds it.
  std::string fileName;
  std::string timeStamp;
  std::string preprocessorVersion;
  std::string originatingSystem;
  std::string sxfVersion;        ///< empty when the preprocessor version names none
  std::vector<SfcTable> tables;  ///< every kind, in the order of their numbers, empty ones too
  /// Composite curves, then composite figures, then sheets, each kind in file order.
  std::vector<SfcAssembly> assemblies;
  /// Features other than tables and assemblies that occur, in the SXF library's keyword order.
  std::vector<SfcFeatureCount> features;
  /// The sheet as read (the last one read, should the library give several); the library's
  /// unnamed A3 landscape sheet when it gives none.
  std::string sheetName;
  int sheetPaperType = 0;    ///< 0 A0 … 4 A4, 9 free size
  int sheetOrientation = 0;  ///< 0 portrait, 1 landscape
  std::size_t skippedBlocks = 0;
  std::size_t unknownKeywords = 0;
  std::size_t refusedEntries = 0;
  std::optional<SfcLibraryLine> firstError;
};

/// Reads the SXF file `file` (either form) for its listing; the library's lines while reading are
/// summed up in it, not written anywhere. When the library cannot open the file or it is no SFC
/// file: the library's line goes to `libraryLines`, followed by an empty line,
/// "ファイルオープンエラー。" is reported, and nothing is returned.
[[nodiscard]] std::optional<SfcInfo> readSfcInfo(const std::filesystem::path& file,
                                                 Reporter& reporter, std::ostream& libraryLines);

}  // namespace plovik::app
