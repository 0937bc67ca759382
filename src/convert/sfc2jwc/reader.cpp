// Reading one SFC file into the imported element store.
#include "convert/sfc2jwc/reader.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <exception>
#include <span>
#include <string_view>
#include <system_error>
#include <thread>
#include <type_traits>
#include <variant>
#include <vector>

#include "common/messages.h"
#include "common/own_strings.h"
#include "common/parallel.h"
#include "common/sjis.h"
#include "convert/sfc2jwc/dimensions.h"
#include "convert/sfc2jwc/spline.h"
#include "convert/sfc2jwc/text_anchor.h"
#include "geom/tiles.h"

namespace plovik::sfc2jwc {
namespace {

// Turns the tables, curves, figures and sheets of an opened SFC file into entries of an
// ImportedElementStore, and sets the drawing's layer names, title and paper code. readOpenSfcFile
// fills one FeatureMapper from the layer and user line type tables, so these must be read before
// the features that look them up. The curve, figure and sheet readers take a store mark, let
// readFeatures pass the members through storeMember to a FeatureStorer, and register the ranges
// added since the mark. Large assemblies are read into part stores and appended in file order, so
// those ranges match a serial read.
constexpr int kMaxLayerId = 256;

// Pens, line types and layers of one file's features, and the counting of an analysis run.
class FeatureMapper {
 public:
  FeatureMapper(SfcToJwcSettings& settings, SfcReadMode mode)
      : settings_(settings), mode_(mode), mapping_(settings, mode.mapping) {}

  // Ids 1 to 256 become layers 0 to 255, which just fit a byte. The index is not checked here, so
  // the caller must keep id within the map, as readLayers does.
  void setLayer(int id) { layerMap_[static_cast<std::size_t>(id)] = lowByte(id - 1); }
  void markAuxiliary(int code) { mapping_.markAuxiliary(code, settings_); }

  std::uint8_t penOf(int colour, int width) const { return mapping_.penOf(colour, width); }
  std::uint8_t fillPenOf(int colour) const { return mapping_.fillPenOf(colour); }
  std::uint8_t lineTypeOf(int code) const { return mapping_.lineTypeOf(code); }
  // Layer codes outside 0..256 lie beyond every layer table and go to the first layer.
  std::uint8_t layerOf(int layer) const {
    if (layer < 0 || layer > kMaxLayerId) return 0;
    return layerMap_[static_cast<std::size_t>(layer)];
  }
  // Does nothing outside an analysis run. This matters for threads: readFeaturesInParts shares
  // this mapper between its part storers, and the increment in the shared settings is not
  // synchronised, so an analysis has to stay on one thread.
  void count(int colour, int width) {
    if (mode_.analysis) countColourWidth(settings_, colour, width);
  }

 private:
  SfcToJwcSettings& settings_;
  SfcReadMode mode_;
  ElementMapping mapping_;
  // Zero-initialised, so code 0 and any id the layer table did not supply land on layer 0.
  std::array<std::uint8_t, kMaxLayerId + 1> layerMap_{};
};

// Stores one feature record. Curves take only their four member kinds; figures and sheets all.
class FeatureStorer {
 public:
  // With inCurve set, the overloads for kinds outside isCurveMember return without storing;
  // storeMember tests the keyword first so that such a drop is noted.
  FeatureStorer(FeatureMapper& map, ImportedElementStore& store, bool inCurve)
      : map_(map), store_(store), inCurve_(inCurve) {}

  void operator()(const sxf::SXFline_rec& r) {
    if (inCurve_) return;
    map_.count(r.colour, r.lineWidth);
    line(r, r.startX, r.startY, r.endX, r.endY);
  }

  void operator()(const sxf::SXFcircle_rec& r) {
    if (inCurve_) return;
    map_.count(r.colour, r.lineWidth);
    // A circle is an arc with axis ratio 1 and both angles zero, the same form the full ellipse
    // takes below.
    arc(r, r.centerX, r.centerY, r.radius, 1.0, 0, 0, 0, 0);
  }

  void operator()(const sxf::SXFarc_rec& r) {
    map_.count(r.colour, r.lineWidth);
    arc(r, r.centerX, r.centerY, r.radius, 1.0, r.startAngle, r.endAngle, 0, lowByte(r.direction));
  }

  // An ellipse without a major radius has no axis ratio and draws nothing.
  void operator()(const sxf::SXFellipse_rec& r) {
    // The test comes before the count as well as the division, so an ellipse that draws nothing
    // adds no use to its colour and width.
    if (inCurve_ || r.radiusX == 0) return;
    map_.count(r.colour, r.lineWidth);
    arc(r, r.centerX, r.centerY, r.radiusX, r.radiusY / r.radiusX, 0, 0, r.rotation, 0);
  }

  void operator()(const sxf::SXFellipse_arc_rec& r) {
    if (r.radiusX == 0) return;
    map_.count(r.colour, r.lineWidth);
    arc(r, r.centerX, r.centerY, r.radiusX, r.radiusY / r.radiusX, r.startAngle, r.endAngle,
        r.rotation, lowByte(r.direction));
  }

  void operator()(const sxf::SXFpolyline_rec& r) {
    const std::size_t n = std::min(r.xs.size(), r.ys.size());
    if (n > 1) store_.reserveLines(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i) {
      map_.count(r.colour, r.lineWidth);
      line(r, r.xs[i], r.ys[i], r.xs[i + 1], r.ys[i + 1]);
    }
  }

  void operator()(const sxf::SXFspline_rec& r) {
    const std::size_t n = std::min(r.xs.size(), r.ys.size());
    if (n < 2) return;
    map_.count(r.colour, r.lineWidth);
    // The buffer is a member so that its memory serves the next spline too; it must be emptied
    // first because splineSegments appends.
    segments_.clear();
    splineSegments(std::span(r.xs).first(n), std::span(r.ys).first(n), segments_);
    for (std::size_t i = 0; i + 3 < segments_.size(); i += 4) {
      line(r, segments_[i], segments_[i + 1], segments_[i + 2], segments_[i + 3]);
    }
  }

  void operator()(const sxf::SXFclothoid_rec& r) {
    map_.count(r.colour, r.lineWidth);
    // A clothoid is kept by its parameters instead of being cut into lines here, which is why
    // readCurves registers a clothoid range beside the lines and arcs.
    ImportedClothoid c;
    c.originX = r.baseX;
    c.originY = r.baseY;
    c.parameter = r.parameter;
    c.angle = r.angle;
    c.startLength = r.startLength;
    c.endLength = r.endLength;
    c.lineType = map_.lineTypeOf(r.lineType);
    c.pen = map_.penOf(r.colour, r.lineWidth);
    c.layer = map_.layerOf(r.layer);
    c.clockwise = lowByte(r.direction);
    store_.addClothoid(c);
  }

  void operator()(const sxf::SXFtext_rec& r) {
    if (inCurve_) return;
    noteSpaced(r.text);
    SxfTextFields fields;
    fields.text = r.text;
    fields.x = r.textX;
    fields.y = r.textY;
    fields.height = r.height;
    fields.width = r.width;
    fields.spacing = r.spacing;
    fields.angle = r.angle;
    fields.basePoint = r.basePoint;
    fields.direction = r.direction;
    addSxfText(store_, fields, r.colour, map_.layerOf(r.layer));
  }

  void operator()(const sxf::SXFmarker_rec& r) {
    if (inCurve_) return;
    // Width code 1 serves both this count and the pen lookup below. The two must agree, or a
    // manual run would look up another record than the one the analysis counted.
    map_.count(r.colour, 1);
    ImportedMarker m;
    m.x = r.x;
    m.y = r.y;
    m.code = r.markerCode;
    m.angle = r.angle;
    m.size = r.scale;
    m.pen = map_.penOf(r.colour, 1);
    m.layer = map_.layerOf(r.layer);
    store_.addMarker(m);
  }

  void operator()(const sxf::SXFsfig_locate_rec& r) {
    if (inCurve_) return;
    store_.addPlacement(map_.layerOf(r.layer), r.name, r.x, r.y, r.angle, r.ratioX, r.ratioY);
  }

  void operator()(const sxf::SXFlinear_dim_rec& r) { dimension(r, addLinearDimension); }
  void operator()(const sxf::SXFangular_dim_rec& r) { dimension(r, addAngularDimension); }
  void operator()(const sxf::SXFcurve_dim_rec& r) { dimension(r, addCurveDimension); }
  void operator()(const sxf::SXFradius_dim_rec& r) { dimension(r, addRadiusDimension); }
  void operator()(const sxf::SXFdiameter_dim_rec& r) { dimension(r, addDiameterDimension); }
  void operator()(const sxf::SXFlabel_rec& r) { dimension(r, addLabel); }
  void operator()(const sxf::SXFballoon_rec& r) { dimension(r, addBalloon); }

  void operator()(const sxf::SXFhatching_rec& r) {
    if (inCurve_) return;
    ImportedHatching h;
    h.layer = map_.layerOf(r.layer);
    h.patternCount = std::clamp(r.patternCount, 0, geom::kMaxHatchPatterns);
    for (std::size_t i = 0; i < static_cast<std::size_t>(h.patternCount); ++i) {
      map_.count(r.colour[i], r.lineWidth[i]);
      h.pen[i] = map_.penOf(r.colour[i], r.lineWidth[i]);
      h.lineType[i] = map_.lineTypeOf(r.lineType[i]);
      h.width[i] = r.lineWidth[i];
      h.startX[i] = r.startX[i];
      h.startY[i] = r.startY[i];
      h.spacing[i] = r.spacing[i];
      h.angle[i] = r.angle[i];
    }
    h.outerCurveId = r.outerCurveId;
    store_.addHatching(h, islands(r.islandCount, r.islandCurveIds));
  }

  void operator()(const sxf::SXFexternal_hatch_rec& r) {
    if (inCurve_) return;
    // Its pattern is defined outside the file.
    store_.noteNotDrawn("EXTERNALLY_DEFINED_HATCH", true);
    // The hatch is stored although it has just been noted as not drawn, so its layer and boundary
    // ids are still in the store.
    ImportedExternalHatch h;
    h.layer = map_.layerOf(r.layer);
    h.outerCurveId = r.outerCurveId;
    store_.addExternalHatch(h, islands(r.islandCount, r.islandCurveIds));
  }

  void operator()(const sxf::SXFfill_colour_rec& r) {
    if (inCurve_) return;
    ImportedSolidFill f;
    f.layer = map_.layerOf(r.layer);
    f.pen = map_.fillPenOf(r.colour);
    f.outerCurveId = r.outerCurveId;
    store_.addSolidFill(f, islands(r.islandCount, r.islandCurveIds));
  }

  void operator()(const sxf::SXFtiles_rec& r) {
    if (inCurve_) return;
    if (geom::tileSymbolRows(r.name).empty()) store_.noteNotDrawn("FILL_AREA_STYLE_TILES", true);
    ImportedTileFill f;
    f.layer = map_.layerOf(r.layer);
    f.pen = map_.fillPenOf(r.colour);
    f.patternX = r.patternX;
    f.patternY = r.patternY;
    f.vector1 = r.vector1;
    f.vector1Angle = r.vector1Angle;
    f.vector2 = r.vector2;
    f.vector2Angle = r.vector2Angle;
    f.scaleX = r.scaleX;
    f.scaleY = r.scaleY;
    f.angle = r.baseAngle;
    f.outerCurveId = r.outerCurveId;
    store_.addTileFill(f, r.name, islands(r.islandCount, r.islandCurveIds));
  }

  // "EXTERNALLY_DEFINED_SYMBOL" and the title-block "ATTRIBUTE" draw nothing; only the symbol
  // would show on paper.
  void operator()(const sxf::SXFraw_rec& r) {
    store_.noteNotDrawn(r.keyword, r.keyword != "ATTRIBUTE");
  }

  bool inCurve() const { return inCurve_; }
  FeatureMapper& mapper() const { return map_; }

  std::size_t textsSpaced() const { return textsSpaced_; }
  void addTextsSpaced(std::size_t n) { textsSpaced_ += n; }

 private:
  // The texts the store makes a change to.
  void noteSpaced(std::string_view text) {
    if (text.find_first_of(kSpacedBytes) != std::string_view::npos) ++textsSpaced_;
  }

  void line(const sxf::SXFattr& a, double x1, double y1, double x2, double y2) {
    store_.addLine(ImportedLine{x1, y1, x2, y2, map_.lineTypeOf(a.lineType),
                                map_.penOf(a.colour, a.lineWidth), map_.layerOf(a.layer)});
  }

  void arc(const sxf::SXFattr& a, double cx, double cy, double radius, double ratio,
           double startAngle, double endAngle, double rotation, std::uint8_t clockwise) {
    ImportedArc r;
    r.cx = cx;
    r.cy = cy;
    r.radius = radius;
    r.ratio = ratio;
    r.startAngle = startAngle;
    r.endAngle = endAngle;
    r.rotation = rotation;
    r.lineType = map_.lineTypeOf(a.lineType);
    r.pen = map_.penOf(a.colour, a.lineWidth);
    r.layer = map_.layerOf(a.layer);
    r.clockwise = clockwise;
    store_.addArc(r);
  }

  template <typename Record, typename Decompose>
  void dimension(const Record& r, Decompose decompose) {
    if (inCurve_) return;
    if (r.textPart.textFlag == 1) noteSpaced(r.textPart.text);
    map_.count(r.colour, r.lineWidth);
    const DimensionAttributes attr{map_.lineTypeOf(r.lineType), map_.penOf(r.colour, r.lineWidth),
                                   r.colour, map_.layerOf(r.layer)};
    decompose(store_, r, attr);
  }

  // The island ids the record holds, no more than its count says.
  static std::span<const std::int32_t> islands(std::int32_t count,
                                               const std::vector<std::int32_t>& ids) {
    // The smaller of count and list length wins: with three ids, a count of 5 gives three, a count
    // of 2 gives the first two, and zero or less gives none. The span points into the record's
    // vector, so it must not be kept longer than the record.
    const std::size_t n =
        count > 0 ? std::min<std::size_t>(static_cast<std::size_t>(count), ids.size()) : 0;
    return std::span(ids).first(n);
  }

  FeatureMapper& map_;
  ImportedElementStore& store_;
  bool inCurve_;
  std::vector<double> segments_;
  std::size_t textsSpaced_ = 0;
};

// The features a composite curve's boundary is made of.
bool isCurveMember(std::string_view keyword) {
  // Must stay in step with the FeatureStorer overloads that do not test inCurve_. A keyword added
  // here whose overload still returns early would vanish from the curve without a note.
  return keyword == "ARC" || keyword == "ELLIPSE_ARC" || keyword == "POLYLINE" ||
         keyword == "SPLINE" || keyword == "CLOTHOID";
}

// Assemblies of this many members on are read in parts on several threads.
constexpr std::size_t kParallelMembers = std::size_t{1} << 14;
// The least size of a part, so that a part is worth handing to a thread; larger assemblies get
// larger parts.
constexpr std::size_t kPartMembers = std::size_t{1} << 12;

// Stores one member, as the serial walk below does.
void storeMember(std::string_view keyword, const sxf::SXFfeature& feature, FeatureStorer& storer,
                 ImportedElementStore& store) {
  if (storer.inCurve() && !isCurveMember(keyword)) {
    store.noteNotDrawn(keyword, true);
  } else {
    // The storer is visited by reference, so its segment buffer and NUL count carry over from
    // member to member.
    std::visit(storer, feature);
  }
}

// The members in parts, each into a store of its own on one of the threads, a few parts a thread
// at a time (a wave), appended in order while the next wave is read: no more than two waves are
// held twice, and their stores' memory serves the waves after them.
void readFeaturesInParts(const sxf::SxfMembers& members, FeatureStorer& storer,
                         ImportedElementStore& store, unsigned threads) {
  const std::size_t n = members.size();
  const std::size_t wave = std::size_t{2} * threads;
  const std::size_t partSize = std::max(kPartMembers, n / (wave * 4));
  const std::size_t parts = (n + partSize - 1) / partSize;
  struct Wave {
    std::vector<ImportedElementStore> stores;
    std::vector<std::size_t> nul;
  };
  std::array<Wave, 2> waves;
  for (Wave& w : waves) {
    w.stores.resize(std::min(wave, parts));
    w.nul.resize(w.stores.size());
  }
  auto read = [&](std::size_t first, Wave& w) {
    parallelFor(std::min(wave, parts - first), threads, [&](std::size_t k) {
      ImportedElementStore& part = w.stores[k];
      part.clear();
      FeatureStorer partStorer(storer.mapper(), part, storer.inCurve());
      sxf::SXFfeature record;
      std::size_t hint = 0;
      const std::size_t begin = (first + k) * partSize;
      for (std::size_t i = begin; i < std::min(n, begin + partSize); ++i) {
        storeMember(members.read(i, record, hint), record, partStorer, part);
      }
      w.nul[k] = partStorer.textsSpaced();
    });
  };
  read(0, waves[0]);
  for (std::size_t first = 0; first < parts; first += wave) {
    Wave& w = waves[(first / wave) % 2];
    const std::size_t count = std::min(wave, parts - first);
    std::exception_ptr error;
    {
      std::jthread next;
      if (first + wave < parts) {
        const auto readNext = [&, first] {
          try {
            read(first + wave, waves[(first / wave + 1) % 2]);
          } catch (...) {
            error = std::current_exception();
          }
        };
        try {
          next = std::jthread(readNext);
        } catch (const std::system_error&) {
          readNext();  // no thread to be had: the next wave is read here, before this one is kept
        }
      }
      if (first == 0) {
        // The first parts tell how much room all of them take.
        StoreSizes sizes;
        for (std::size_t k = 0; k < count; ++k) sizes += w.stores[k].sizes();
        store.reserveMore(
            sizes.scaled(1.02 * static_cast<double>(parts) / static_cast<double>(count)));
      }
      for (std::size_t k = 0; k < count; ++k) {
        store.append(w.stores[k]);
        storer.addTextsSpaced(w.nul[k]);
      }
    }
    if (error) std::rethrow_exception(error);
  }
}

void readFeatures(sxf::SxfFile& file, FeatureStorer& storer, ImportedElementStore& store,
                  unsigned threads) {
  // With several threads the members are taken as a whole and read by index, because the parts
  // need random access. Assemblies below kParallelMembers are then walked on this thread; with one
  // thread the features are fetched one at a time instead.
  if (threads > 1) {
    const sxf::SxfMembers members = file.takeMembers();
    if (members.size() >= kParallelMembers) {
      readFeaturesInParts(members, storer, store, threads);
      return;
    }
    sxf::SXFfeature record;
    std::size_t hint = 0;
    for (std::size_t i = 0; i < members.size(); ++i) {
      storeMember(members.read(i, record, hint), record, storer, store);
    }
    return;
  }
  std::string_view keyword;
  const sxf::SXFfeature* feature = nullptr;
  int end = 0;
  while (file.SXFread_next_feature(keyword, feature, end) >= 1 && end == 0) {
    // A feature can come with a keyword but no record. It stores nothing, but inside a curve a
    // foreign keyword is still noted.
    if (feature != nullptr) {
      storeMember(keyword, *feature, storer, store);
    } else if (storer.inCurve() && !isCurveMember(keyword)) {
      store.noteNotDrawn(keyword, true);
    }
    // Records are given back as they come; a refusal has written its error line already.
    (void)file.SXFdelete_feature(keyword, feature);
  }
}

// Reads and discards every entry of one table kind.
template <typename Record>
void skipTable(sxf::SxfFile& file, int kind) {
  Record record;
  int end = 0;
  // Stops at a negative result as well as at the end flag, so a failing table cannot keep the loop
  // going.
  while (file.SXFread_table(kind, record, end) >= 0 && end == 0) {
  }
}

void readLayers(sxf::SxfFile& file, FeatureMapper& map, jwc::JwcDrawing& drawing,
                SfcReadReport* report) {
  sxf::SXFlayer_rec layer;
  int end = 0;
  for (int id; id = file.SXFread_table(sxf::kTableLayer, layer, end), end == 0;) {
    if (id <= 0 || id > kMaxLayerId) continue;
    // The JWC layer name holds 8 bytes; a longer name is cut there, between characters.
    const std::string_view name = sjis::cutToBytes(layer.name, jwc::kLayerNameSize);
    if (report != nullptr && name.size() < std::string_view(layer.name).size()) {
      report->cutLayerNames.emplace_back(id, std::string(layer.name));
    }
    auto& field = drawing.layerNames[static_cast<std::size_t>(id - 1)];
    field.fill('\0');
    std::memcpy(field.data(), name.data(), name.size());
    map.setLayer(id);
  }
}

void readUserLineTypes(sxf::SxfFile& file, FeatureMapper& map) {
  sxf::SXFuser_linetype_rec type;
  int end = 0;
  for (int id; id = file.SXFread_table(sxf::kTableUserLineType, type, end), end == 0;) {
    if (id > 0 && sjis::containsWord(type.name, sjis::kAuxiliaryLineName)) map.markAuxiliary(id);
  }
}

void readCurves(sxf::SxfFile& file, FeatureMapper& map, ImportedElementStore& store,
                unsigned threads) {
  FeatureStorer storer(map, store, true);
  const sxf::SXFcurve_rec* curve = nullptr;
  int end = 0;
  for (int id; id = file.SXFread_assembly_name(sxf::AssemblyKind::kCurve, curve, end), end == 0;) {
    if (id < 0 || curve == nullptr) continue;
    // Copied because the record is given back before the members are read, while its attributes
    // are needed after them.
    const sxf::SXFcurve_rec attr = *curve;
    (void)file.SXFdelete_assembly(sxf::AssemblyKind::kCurve, curve);
    // The mark must be taken before the members are read: the ranges registered below are whatever
    // was added since. Nothing else may write to the store in between.
    const StoreMark begin = store.mark();
    readFeatures(file, storer, store, threads);
    // A boundary is drawn with the pen and line type any element of its colour, width and line
    // type gets.
    store.addCurve(id, map.penOf(attr.colour, attr.lineWidth), map.lineTypeOf(attr.lineType),
                   lowByte(attr.lineWidth), lowByte(attr.displayFlag),
                   store.rangeSince(begin, StoreList::kLines),
                   store.rangeSince(begin, StoreList::kArcs),
                   store.rangeSince(begin, StoreList::kClothoids));
  }
}

// Returns the number of texts that held a NUL byte.
std::size_t readFigures(sxf::SxfFile& file, FeatureMapper& map, ImportedElementStore& store,
                        unsigned threads) {
  FeatureStorer storer(map, store, false);
  const sxf::SXFsfig_rec* figure = nullptr;
  int end = 0;
  for (int id;
       id = file.SXFread_assembly_name(sxf::AssemblyKind::kFigure, figure, end), end == 0;) {
    if (id < 0 || figure == nullptr) continue;
    const std::string name = figure->name;
    const std::int32_t kind = figure->figureKind;
    (void)file.SXFdelete_assembly(sxf::AssemblyKind::kFigure, figure);
    const StoreMark begin = store.mark();
    readFeatures(file, storer, store, threads);
    store.addDefinition(name, kind, store.definitionRangesSince(begin));
  }
  return storer.textsSpaced();
}

// Returns the number of texts that held a NUL byte.
std::size_t readSheets(sxf::SxfFile& file, FeatureMapper& map, jwc::JwcDrawing& drawing,
                       ImportedElementStore& store, unsigned threads) {
  FeatureStorer storer(map, store, false);
  const sxf::SXFsheet_rec* sheet = nullptr;
  int end = 0;
  for (int id; id = file.SXFread_assembly_name(sxf::AssemblyKind::kSheet, sheet, end), end == 0;) {
    if (id < 0 || sheet == nullptr) break;
    // The title field holds 64 bytes; a longer name is cut there, between characters.
    drawing.title = sjis::cutToBytes(sheet->name, jwc::kTitleSize);
    drawing.paperCode =
        sheetPaperCode(sheet->paperType, sheet->orientation, sheet->spare1, sheet->spare2);
    (void)file.SXFdelete_assembly(sxf::AssemblyKind::kSheet, sheet);
    const StoreMark begin = store.mark();
    readFeatures(file, storer, store, threads);
    store.addSheet(store.definitionRangesSince(begin));
  }
  return storer.textsSpaced();
}

}  // namespace

int sheetPaperCode(std::int32_t paperType, std::int32_t orientation, std::int32_t widthMm,
                   std::int32_t heightMm) {
  constexpr int kUnknownPaper = 20;
  if (paperType == 9) {
    // Taking the longer side makes the match independent of orientation: 297 by 420 and 420 by 297
    // both look for 420. The orientation argument plays no part for this paper type.
    const std::int32_t longSide = std::max(widthMm, heightMm);
    for (const jwc::PaperSize& paper : jwc::kPaperSizes) {
      if (paper.longSideMm == longSide) return paper.code;
    }
    return kUnknownPaper;
  }
  // Landscape keeps the type and portrait goes one down, so type 3 gives 3 or 2. Portrait 0 has to
  // be caught before the subtraction, which would give -1.
  if (orientation != 0) return paperType;
  if (paperType == 0) return kUnknownPaper;
  return paperType - 1;
}

void readOpenSfcFile(sxf::SxfFile& file, SfcReadMode mode, jwc::JwcDrawing& drawing,
                     SfcToJwcSettings& settings, ImportedElementStore& store,
                     SfcReadReport* report) {
  if (report != nullptr) {
    const sxf::SfcReadSummary& summary = file.summary();
    report->skippedBlocks = summary.skippedBlocks;
    report->firstSkipped = summary.firstSkipped;
    report->sheetReplaced = summary.sheetReplaced;
  }
  FeatureMapper map(settings, mode);
  readLayers(file, map, drawing, report);
  skipTable<sxf::SXFpre_colour_rec>(file, sxf::kTablePreColour);
  skipTable<sxf::SXFuser_colour_rec>(file, sxf::kTableUserColour);
  skipTable<sxf::SXFpre_linetype_rec>(file, sxf::kTablePreLineType);
  readUserLineTypes(file, map);
  skipTable<sxf::SXFwidth_rec>(file, sxf::kTableWidth);
  skipTable<sxf::SXFfont_rec>(file, sxf::kTableFont);
  // The counts of an analysis give fills their pens as they come: its records are built in order.
  const unsigned threads = mode.analysis ? 1 : threadCount(mode.threads);
  readCurves(file, map, store, threads);
  std::size_t textsSpaced = readFigures(file, map, store, threads);
  textsSpaced += readSheets(file, map, drawing, store, threads);
  if (report != nullptr) report->textsSpaced = textsSpaced;
  // The summary names the first unknown keywords only; the instances of the others count too.
  std::size_t named = 0;
  for (const auto& [keyword, count] : file.summary().unknownKeywordNames) {
    store.noteNotDrawn(keyword, true, count);
    named += count;
  }
  const std::size_t unknown = file.summary().unknownKeywords;
  if (unknown > named) store.noteUnnamedNotDrawn(unknown - named);
  // A failed close has written its line; what was read stays.
  (void)file.SXFclose_part21();
}

bool readSfcFile(SfcReadMode mode, jwc::JwcDrawing& drawing, SfcToJwcSettings& settings,
                 ImportedElementStore& store, const std::filesystem::path& inputPath,
                 Reporter& reporter, std::ostream& libraryLines, SfcReadReport* report) {
  sxf::SxfFile file(libraryLines);
  // Set before the file is opened so that the thread count already applies to the parsing.
  file.setReadOptions({mode.threads, 0});
  if (file.SXFopen_part21(inputPath, sxf::kModeRead) < 0) {
    reporter.report(msg::kFileOpenError);
    return false;
  }
  // Tested before a table is read, so that a refused file leaves the drawing, settings and store
  // untouched. readOpenSfcFile makes no such test itself.
  if (file.summary().truncated) {
    reporter.report(msg::kDamagedFile);
    (void)file.SXFclose_part21();
    return false;
  }
  readOpenSfcFile(file, mode, drawing, settings, store, report);
  return true;
}

}  // namespace plovik::sfc2jwc
