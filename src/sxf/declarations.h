// The rules of declaring table entries and assemblies in an SFC file, in one place for the writer,
// which refuses what breaks them, the reader, which leaves out what it cannot take, and the
// check, which reports it: the code each entry takes, and why one is refused.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "sxf/keywords.h"
#include "sxf/message_log.h"
#include "sxf/records.h"

namespace plovik::sxf {

/// Why a table entry or an assembly is refused.
enum class DeclarationRefusal {
  kNone,
  kEmptyName,      ///< a layer, font or user line type without a name
  kDuplicate,      ///< its name, predefined code or width is declared already
  kTooMany,        ///< its table is full
  kUnknownName,    ///< a name that no predefined colour or line type has
  kBadComponent,   ///< a user colour's red, green or blue outside 0 … 255
  kBadSegments,    ///< a user line type's segment count, or one of its pitches
  kBadWidth,       ///< a width that is no positive length
  kBadFigureKind,  ///< a figure kind other than 1 … 4
  kSecondSheet,    ///< a sheet after the sheet
  kAfterSheet,     ///< any other assembly after the sheet
  kUnknownFigure,  ///< a placement of a figure not defined before it
  kPlacedTwice,    ///< a second placement of a figure that is placed once
};

/// The library's error line for `reason`, as the writer and the reader give it: its code and
/// fixed text. Nothing (code 0) for kNone, and for kAfterSheet, which the library never refuses:
/// the reader takes such an assembly and the writer puts the sheet last.
[[nodiscard]] Refusal refusalLine(DeclarationRefusal reason);

/// What a table entry is given: its code, or why it is refused.
struct [[nodiscard]] Declared {
  int code = 0;
  DeclarationRefusal refusal = DeclarationRefusal::kNone;
  /// The predefined name matched only once folded (TableLeniency::foldedNames); said also of a
  /// name then refused as a duplicate.
  bool folded = false;
  explicit operator bool() const { return refusal == DeclarationRefusal::kNone; }
};

/// A user colour's red, green or blue value: 0 … 255.
constexpr bool colourComponentValid(int v) {
  return v >= 0 && v <= 255;
}
/// A user line type's segment count: even, from 2 to 8.
constexpr bool segmentCountValid(int n) {
  return n >= 2 && n <= 8 && n % 2 == 0;
}
/// The first `segmentCount` pitches of a user line type are positive lengths.
bool pitchesValid(int segmentCount, const std::array<double, 8>& pitch);
/// A layer is shown (1) or hidden (0). The flag is a value of the entry, held to this apart from
/// the declaration: the writer refuses the entry, the check reports it and declares the layer.
constexpr bool layerFlagValid(int flag) {
  return flag == 0 || flag == 1;
}

/// The codes declared in the tables, which features refer to.
struct TableCodes {
  std::size_t layers = 0;
  std::bitset<257> colours;
  std::bitset<33> lineTypes;
  std::bitset<17> widths;
  int fonts = 0;

  /// A declared layer; layer 0 where `zeroAllowed` (a placement on the layers of the figure).
  bool layer(int code, bool zeroAllowed) const {
    if (code == 0) return zeroAllowed;
    return code > 0 && static_cast<std::size_t>(code) <= layers;
  }
  bool colour(int code) const {
    return code > 0 && code <= 256 && colours[static_cast<std::size_t>(code)];
  }
  bool lineType(int code) const {
    return code > 0 && code <= 32 && lineTypes[static_cast<std::size_t>(code)];
  }
  bool width(int code) const {
    return code > 0 && code <= 16 && widths[static_cast<std::size_t>(code)];
  }
  bool font(int code) const { return code > 0 && code <= fonts; }
};

/// What a table takes beyond the strict rules that the writer keeps to.
struct TableLeniency {
  /// A predefined name that matches only in another case or spacing (foldName) takes its code,
  /// and `Declared::folded` says so.
  bool foldedNames = false;
  /// A width need only be above zero, and a user line type's pitches may be anything.
  bool lenientLengths = false;
};

/// The table entries of a file declared so far, in file order. Each kind of entry is numbered by
/// its table's fixed numbering: layers and fonts from 1 in order, predefined colours, line types
/// and widths by their fixed codes, user colours and line types from 17 and user widths from 11
/// in order. A refused entry declares nothing; the first rule it breaks is the reason given, in
/// the order of the declaring function's comment.
class TableDeclarations {
 public:
  explicit TableDeclarations(TableLeniency leniency = {}) : leniency_(leniency) {}

  /// A layer: a name (kEmptyName), not taken (kDuplicate), one of at most kMaxLayers (kTooMany).
  Declared layer(std::string_view name);
  /// A text font: as a layer, one of at most kMaxFonts.
  Declared font(std::string_view name);
  /// A user line type: a name, not taken, an even segment count of 2 … 8 (kBadSegments), one of
  /// at most 16, with positive pitches (kBadSegments; any, with lenient lengths).
  Declared userLineType(const SXFuser_linetype_rec& r);
  /// A predefined colour or line type: a name of the table (kUnknownName), not declared before.
  Declared preColour(std::string_view name);
  Declared preLineType(std::string_view name);
  /// A user colour: components of 0 … 255 (kBadComponent), one of at most 240.
  Declared userColour(const SXFuser_colour_rec& r);
  /// A width: a positive length (kBadWidth; above zero, with lenient lengths); within
  /// kGeomTolerance of a predefined width it takes that width's code and must be its first,
  /// else it must be no user width declared before (kDuplicate), one of at most 6.
  Declared width(double widthMm);

  const TableCodes& codes() const { return codes_; }

 private:
  TableLeniency leniency_;
  TableCodes codes_;
  std::set<std::string, std::less<>> layerNames_, fontNames_, userLineTypeNames_;
  int userColours_ = 0;
  std::vector<double> userWidths_;
};

/// Where an assembly of `kind` may come in a file whose sheet is declared or not: a second sheet
/// is refused (kSecondSheet), and nothing else may follow the sheet (kAfterSheet).
[[nodiscard]] DeclarationRefusal assemblyOrder(AssemblyKind kind, bool sheetDeclared);

/// A composite figure is a partial drawing (kinds 1 and 2), a drawing group (3) or a drawing
/// part (4).
constexpr bool figureKindValid(int kind) {
  return kind >= 1 && kind <= 4;
}
/// Partial drawings and drawing groups are placed once; a drawing part any number of times.
constexpr bool placedOnce(int kind) {
  return kind >= 1 && kind <= 3;
}

/// The composite figures of a file declared so far, by name.
class FigureDeclarations {
 public:
  /// Declares figure `name` of `kind`. Refused when a figure of that name is declared
  /// (kDuplicate), else, where `kindChecked`, when `kind` is no figure kind (kBadFigureKind).
  [[nodiscard]] DeclarationRefusal declare(std::string_view name, int kind, bool kindChecked);
  /// The kind figure `name` was declared with; none when no figure has that name.
  std::optional<int> kindOf(std::string_view name) const;

 private:
  std::map<std::string, int, std::less<>> kinds_;
};

/// A placement of a figure declared before it with `kind` (none when it is not) that has been
/// placed `timesBefore` times already: refused when the figure is not defined (kUnknownFigure)
/// or is placed once and was placed before (kPlacedTwice).
[[nodiscard]] DeclarationRefusal placementRefusal(std::optional<int> kind, int timesBefore);

/// A composite curve holds arcs, elliptic arcs, polylines, splines and clothoids, nothing else.
bool takenInCurve(const KeywordInfo& info);

}  // namespace plovik::sxf
