// Mapping the AP202 entities of a P21 file to the SXF records our SFC reader gives for the same
// drawing: what the whole file declares (tables, layers, composite curves, figures, the sheet),
// found first, and the mapper that turns each member of an assembly into its feature record.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "sxf/chunk_indexer.h"
#include "sxf/declarations.h"
#include "sxf/large_allocator.h"
#include "sxf/message_log.h"
#include "sxf/p21_graph.h"
#include "sxf/p21_index.h"
#include "sxf/records.h"
#include "sxf/summary.h"

namespace plovik::sxf {

/// P21 holds angles in radians, SFC in degrees.
inline constexpr double kRadPerDeg = std::numbers::pi / 180.0;
inline constexpr double kDegPerRad = 180.0 / std::numbers::pi;

/// The layer the SXF library puts placements on that are on no layer (layer code 0).
inline constexpr std::string_view kP21DummyLayer = "$$SXF_dummy_layer_for_subfigure";
/// The prefix of the names that carry an SXF meaning: figure kinds, text base points, terminator
/// and extension line roles, user line types, predefined colours 9 … 16, our own forms.
inline constexpr std::string_view kP21SxfPrefix = "$$SXF_";
/// The name of a curve that stands for a clothoid, before its values (our own form).
inline constexpr std::string_view kP21ClothoidName = "$$SXF_clothoid";

/// The figure kind of a subfigure name's prefix ($$SXF_FM_ … $$SXF_P_), 0 when it has none;
/// `name` is left the SFC figure name.
int p21FigureKind(std::string_view p21Name, std::string& name);
/// The prefix a figure of `kind` is named with in P21.
std::string_view p21FigurePrefix(int kind);

/// An angle of radians in degrees, 0 … 360, as its SFC twin holds it. P21 holds angles as
/// radians and directions of 15 digits, up to 4e-13° off the degrees: the angle read is the first
/// of the angle on six decimals, the angle to 15 significant digits (as SFC writes it) and the
/// angle itself that gives back the very number read when written as we write it, so that a file
/// read and written again stays as it was and an arc to 180° reads 180° (a JWC drawing keeps whole
/// degrees: 179.99999999999974° would give 179). When none does (a file of other writers), the
/// angle to 15 significant digits.
double p21Degrees(double rad);
/// The same for a text's slant, which is not brought into 0 … 360.
double p21SlantDegrees(double rad);
/// The same for the angle of the unit direction (`x`, `y`), written as our DIRECTION is.
double p21DirectionDegrees(double x, double y);

/// Terminator shape names of codes 1 … 11 and point marker names of codes 1 … 7.
extern const std::array<std::string_view, 11> kP21TerminatorNames;
extern const std::array<std::string_view, 7> kP21MarkerNames;

/// A member of an assembly as the mapper takes it.
enum class P21ElementKind : std::uint8_t {
  kItem,       ///< an item of a figure or the sheet
  kSegment,    ///< a segment (or the curve itself) of a composite curve
  kAttribute,  ///< the title block, as the sheet's drawing attribute
};

struct P21Assembly {
  AssemblyKind kind = AssemblyKind::kSheet;
  int code = 0;
  std::uint32_t position = P21Index::npos;  ///< its instance (npos: a sheet assumed)
  SXFsheet_rec sheet;
  SXFsfig_rec figure;
  SXFcurve_rec curve;
  P21ElementKind elementKind = P21ElementKind::kItem;
  std::vector<std::uint32_t> elements;  ///< positions of its members' instances
  bool attribute = false;               ///< the sheet: the title block after its items
};

/// Everything of the file that its features refer to, found before they are mapped.
class P21Declared {
 public:
  P21Declared(const P21Index& index, MessageLog& log) : index_(index), log_(log) {}

  /// Reads the tables, layers, figures, the sheet and the composite curves, on up to `threads`
  /// threads. False when the file's entities cannot be read (see fault()).
  [[nodiscard]] bool build(unsigned threads, SfcReadSummary& summary);
  const P21Fault& fault() const { return fault_; }

  /// The table entries taken, by table kind, in the order the tables give them out.
  struct TableEntry {
    int code = 0;
    std::uint32_t position = P21Index::npos;
    std::uint64_t id = 0;  ///< its instance, once the reader has the table
    SXFlayer_rec layer;
    SXFuser_colour_rec userColour;
    SXFuser_linetype_rec userLineType;
    SXFwidth_rec width;
    SXFfont_rec font;
    std::string name;  ///< predefined colours and line types
  };
  const std::vector<TableEntry>& table(int kind) const {
    return tables_[static_cast<std::size_t>(kind)];
  }
  /// Curves, then figures, then the sheet, each in file order.
  const std::vector<P21Assembly>& assemblies() const { return assemblies_; }

  // Codes of the instances that hold table entries (0: none), the layer of an occurrence (0:
  // none, or the dummy layer), the composite curve code of a boundary curve (0: none).
  int colourOf(std::uint32_t position) const { return lookup(colours_, position); }
  int lineTypeOf(std::uint32_t position) const { return lookup(lineTypes_, position); }
  int widthOf(std::uint32_t position) const { return lookup(widths_, position); }
  /// The code of a width given as a value rather than an instance.
  int widthOfValue(double mm) const;
  int fontOf(std::uint32_t position) const { return lookup(fonts_, position); }
  int layerOf(std::uint32_t position) const {
    return position < layers_.size() ? layers_[position] : 0;
  }
  int curveOf(std::uint32_t position) const { return lookup(curves_, position); }
  /// The SFC name of the figure of subfigure representation `position`; null when it is none.
  const std::string* figureName(std::uint32_t position) const {
    const auto it = figureNames_.find(position);
    return it == figureNames_.end() ? nullptr : &it->second;
  }
  const P21Index& index() const { return index_; }
  /// The title block's contract, its date and its organisation assignments (npos, empty: none).
  std::uint32_t contract() const { return contract_; }
  std::uint32_t date() const { return date_; }
  const std::vector<std::uint32_t>& organizations() const { return organizations_; }
  bool invisible(std::uint32_t position) const { return invisible_.count(position) != 0; }

 private:
  // Positions of the instances of the kinds the declarations are read from, in file order.
  struct Found {
    std::vector<std::uint32_t> colours, curveFonts, widths, textFonts, layers, invisibility,
        figures, sheets, composites, fillAreas, titles, contracts, dates, organizations;
  };
  static Found findDeclarations(const P21Index& index);
  using CodeMap = std::unordered_map<std::uint32_t, int>;
  static int lookup(const CodeMap& map, std::uint32_t position) {
    const auto it = map.find(position);
    return it == map.end() ? 0 : it->second;
  }
  bool readTables(P21Graph& g, SfcReadSummary& summary);
  bool readLayers(P21Graph& g, SfcReadSummary& summary);
  bool readFigures(P21Graph& g, SfcReadSummary& summary);
  bool readSheet(P21Graph& g, SfcReadSummary& summary);
  bool readCurves(P21Graph& g, unsigned threads);
  bool items(P21Graph& g, const P21Instance& in, std::uint32_t list, std::uint32_t k,
             std::vector<std::uint32_t>& out);
  void refuse(std::string_view keyword, DeclarationRefusal reason, std::uint64_t id,
              SfcReadSummary& summary);
  bool keep(P21Graph& g);

  const P21Index& index_;
  MessageLog& log_;
  P21Fault fault_;
  TableDeclarations declared_{TableLeniency{.foldedNames = true, .lenientLengths = true}};
  FigureDeclarations figureKinds_;
  std::array<std::vector<TableEntry>, 8> tables_;
  std::vector<P21Assembly> assemblies_;
  CodeMap colours_, lineTypes_, widths_, fonts_, curves_;
  std::vector<std::pair<double, int>> widthValues_;
  LargeVector<std::uint16_t> layers_;
  std::unordered_set<std::uint32_t> invisible_;
  std::unordered_map<std::uint32_t, std::string> figureNames_;
  std::vector<char> isItem_;  // by position: an item of a figure or the sheet
  std::uint32_t planarBox_ = P21Index::npos;
  Found found_;
  std::uint32_t contract_ = P21Index::npos, date_ = P21Index::npos;
  std::vector<std::uint32_t> organizations_;
};

/// The record a member of an assembly maps to, put into a stretch of the store.
class P21Mapper {
 public:
  P21Mapper(const P21Declared& declared, P21Graph& graph) : d_(declared), g_(graph) {}

  /// Maps the member at `position` of an assembly into `out` (as chunk `chunk`): none, one or
  /// (a composite curve's segment that is itself a composite curve) several features. False
  /// when its entities cannot be read; the graph then holds the fault.
  [[nodiscard]] bool map(P21ElementKind kind, std::uint32_t position, IndexChunk& out,
                         std::uint16_t chunk, std::array<std::size_t, 34>& keywordCounts);
  /// Features taken in a form that needs a warning (a B-spline read as its control points).
  std::size_t bsplines() const { return bsplines_; }

  struct Style {
    int colour = 0, lineType = 0, width = 0;
  };
  struct Occurrence {
    std::uint64_t item = 0;
    std::uint64_t style = 0;  // the first style of the first presentation style assignment
    bool nullStyle = false;   // that style is NULL_STYLE
    std::string name;
  };
  /// The item, first style and name of an occurrence (a complex instance or a simple one).
  bool occurrence(const P21Instance& in, Occurrence& out);
  /// The codes of a CURVE_STYLE.
  bool curveStyle(std::uint64_t ref, Style& out);

 private:
  struct Point {
    double x = 0, y = 0;
  };
  struct Axis {
    Point location;
    Point direction{1, 0};  // as written: not always of unit length
  };
  // A curve as the geometry holds it.
  struct Curve {
    enum Kind : std::uint8_t { kLine, kPolyline, kCircle, kArc, kEllipse, kEllipseArc, kSpline };
    Kind kind = kPolyline;
    std::vector<Point> points;  // line: start, end; polyline, spline: the vertices
    Point centre;
    double radius = 0, radiusY = 0, rotationRad = 0, startRad = 0, endRad = 0;
    Point axisDirection{1, 0};  // of a circle or ellipse, as read
    bool clockwise = false;
    bool closed = false;
    bool clothoid = false;
    SXFclothoid_rec clothoidValues;
  };
  struct TextValues {
    SXFdim_text part;
    int colour = 0;
  };
  struct Terminator {
    int code = 0;
    Point at, direction;
    double size = 0;
    int role = 0;  // 1 origin, 2 target, 3 leader
  };

  // Geometry and styles (p21_map_geometry.cpp).
  bool point(std::uint64_t ref, Point& out);
  bool direction(std::uint64_t ref, Point& out);
  bool axis(std::uint64_t ref, Axis& out);
  bool vector(std::uint64_t ref, Point& direction, double& magnitude);
  bool styleOf(std::uint64_t psa, std::uint64_t& style, bool& nullStyle);
  bool curve(std::uint64_t ref, Curve& out);
  bool trimmed(const P21Instance& in, Curve& out);
  bool polyline(const P21Instance& in, std::uint32_t list, Curve& out);
  bool splinePieces(const P21Instance& in, Curve& out);
  bool conic(const P21Instance& in, Curve& out);
  bool colourRef(std::uint64_t ref, int& code);
  // Features (p21_map_items.cpp).
  bool curveFeature(const P21Instance& in, std::uint32_t position);
  bool textFeature(const P21Instance& in, std::uint32_t position);
  bool symbolFeature(const P21Instance& in, std::uint32_t position);
  bool placementFeature(const P21Instance& in, std::uint32_t position);
  bool text(std::uint64_t occurrenceRef, const Occurrence& occ, TextValues& out);
  bool symbol(const Occurrence& occ, std::uint64_t& definition, Axis& placement, double& sx,
              double& sy, int& colour);
  bool segment(std::uint32_t position);
  bool member(const Curve& c);
  bool attribute(std::uint32_t titlePosition);
  // Callouts (p21_map_callouts.cpp).
  bool callout(const P21Instance& in, std::uint32_t position);
  bool terminator(const P21Instance& in, const Occurrence& occ, Terminator& out);
  // Fills (p21_map_fills.cpp).
  bool fillFeature(const P21Instance& in, std::uint32_t position);

  template <typename R>
  void emit(const R& record);
  void emitRaw(std::string_view keyword, const std::vector<SXFraw_arg>& args);
  bool unexpected(const P21Instance& in) { return g_.unexpected(in); }

  const P21Declared& d_;
  P21Graph& g_;
  IndexChunk* out_ = nullptr;
  std::uint16_t chunk_ = 0;
  std::array<std::size_t, 34>* counts_ = nullptr;
  std::size_t bsplines_ = 0;
  std::vector<Point> scratch_;
};

}  // namespace plovik::sxf
