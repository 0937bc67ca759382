// Writes the example drawings of examples/ through the JWC writer: a floor plan and a site plan.
// Usage: make_examples FOLDER
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/reporter.h"
#include "common/sjis.h"
#include "convert/sfc2jwc/assembly.h"
#include "jwc/drawing.h"
#include "jwc/writer.h"

namespace {

using namespace plovik;
using namespace plovik::jwc;

constexpr double kPi = 3.14159265358979323846;

// Line types.
constexpr std::uint8_t kSolid = 1, kDotted1 = 2, kChain1 = 5, kDoubleChain1 = 7, kAuxiliary = 9;

std::uint32_t angleUnits(double deg) {
  return static_cast<std::uint32_t>(std::lround(deg * kAngleUnitsPerDegree));
}

// A drawing being put together in real millimetres; `unitsPerMm` paper millimetres to units.
class DrawingBuilder {
 public:
  DrawingBuilder(std::string_view titleUtf8, int paperCode, double scale) {
    d_.title = sjis::fromUtf8(titleUtf8);
    d_.paperCode = paperCode;
    // Coordinates are real millimetres, so one paper millimetre is `scale` drawing units.
    d_.headerValues[kPaperLongSideUnitsIndex] = paperLongSideMm(paperCode) * scale;
    d_.headerValues[kPaperCodeIndex] = paperCode;
    unitsPerPaperMm_ = scale;
  }

  void nameLayer(std::size_t layer, std::string_view nameUtf8) {
    const std::string name = sjis::fromUtf8(nameUtf8);
    const std::string_view cut = sjis::cutToBytes(name, kLayerNameSize);
    std::memcpy(d_.layerNames[layer].data(), cut.data(), cut.size());
  }

  void line(double x1, double y1, double x2, double y2, std::uint8_t type, std::uint8_t pen,
            std::uint8_t layer) {
    JwcLine l;
    l.x1 = static_cast<float>(x1);
    l.y1 = static_cast<float>(y1);
    l.x2 = static_cast<float>(x2);
    l.y2 = static_cast<float>(y2);
    l.lineType = type;
    l.pen = pen;
    l.layer = layer;
    d_.writeLines.push_back(l);
  }

  void rectangle(double x1, double y1, double x2, double y2, std::uint8_t type, std::uint8_t pen,
                 std::uint8_t layer) {
    line(x1, y1, x2, y1, type, pen, layer);
    line(x2, y1, x2, y2, type, pen, layer);
    line(x2, y2, x1, y2, type, pen, layer);
    line(x1, y2, x1, y1, type, pen, layer);
  }

  void arc(double cx, double cy, double r, double startDeg, double endDeg, std::uint8_t pen,
           std::uint8_t layer, double flatness = 1.0, double tiltDeg = 0) {
    JwcArc a;
    a.cx = static_cast<float>(cx);
    a.cy = static_cast<float>(cy);
    a.radius = static_cast<float>(r);
    a.flatness = static_cast<std::uint16_t>(std::lround(flatness * kCircleFlatness));
    a.startAngle = angleUnits(startDeg);
    a.endAngle = angleUnits(endDeg);
    a.tiltAngle = angleUnits(tiltDeg);
    a.lineType = kSolid;
    a.pen = pen;
    a.layer = layer;
    d_.writeArcs.push_back(a);
  }

  void circle(double cx, double cy, double r, std::uint8_t pen, std::uint8_t layer) {
    arc(cx, cy, r, 0, 0, pen, layer);
  }

  void text(double x, double y, std::string_view utf8, std::uint8_t kind, std::uint8_t layer,
            double angleDeg = 0, bool vertical = false) {
    JwcTextNode t;
    t.text = sjis::fromUtf8(utf8);
    t.kind = kind;
    t.layer = layer;
    t.flags = vertical ? kVerticalTextFlag : 0;
    t.angleDeg = angleDeg;
    const JwcTextKind& k = d_.textKinds[kind];
    t.charWidth = k.width;
    t.charHeight = k.height;
    t.charSpacing = k.spacing;
    t.direction = vertical ? 2 : 1;
    t.charCount = static_cast<std::int32_t>(sjis::countChars(t.text));
    t.cellCount = static_cast<std::int32_t>(t.text.size() / 2);
    // The end of the text line from the kind's nominal size (0.1 mm), as the conversion from SFC
    // puts it.
    const double cellMm = (vertical ? k.height : k.width) * 0.1;
    const double lengthMm =
        sfc2jwc::textLineLengthMm(cellMm, k.spacing * 0.1, t.charCount, t.cellCount);
    const double length = lengthMm * unitsPerPaperMm_;
    const double a = angleDeg * kPi / 180;
    t.x1 = static_cast<float>(x);
    t.y1 = static_cast<float>(y);
    if (vertical) {
      t.x2 = static_cast<float>(x + length * std::sin(a));
      t.y2 = static_cast<float>(y - length * std::cos(a));
    } else {
      t.x2 = static_cast<float>(x + length * std::cos(a));
      t.y2 = static_cast<float>(y + length * std::sin(a));
    }
    d_.writeTexts.push_back(std::move(t));
  }

  void point(double x, double y, std::uint8_t pen, std::uint8_t layer, std::uint8_t flags = 0) {
    JwcPoint p;
    p.x = static_cast<float>(x);
    p.y = static_cast<float>(y);
    p.pen = pen;
    p.layer = layer;
    p.flags = flags;
    d_.writePoints.push_back(p);
  }

  // A horizontal or vertical dimension: the line, its real points and its figure.
  void dimension(double x1, double y1, double x2, double y2, std::uint8_t layer) {
    line(x1, y1, x2, y2, kSolid, 1, layer);
    point(x1, y1, 1, layer, kDimensionPointFlag);
    point(x2, y2, 1, layer, kDimensionPointFlag);
    const double length = std::hypot(x2 - x1, y2 - y1);
    const double angle = std::atan2(y2 - y1, x2 - x1) * 180 / kPi;
    text((x1 + x2) / 2 - 150, (y1 + y2) / 2 + 50, std::to_string(std::lround(length)), 2, layer,
         angle);
  }

  // The counts, the paper and the pool bounds the writer takes from the header.
  const JwcDrawing& finish() {
    d_.headerValues[kLineCountIndex] = static_cast<double>(d_.writeLines.size());
    d_.headerValues[kArcCountIndex] = static_cast<double>(d_.writeArcs.size());
    d_.headerValues[kTextCountIndex] = static_cast<double>(d_.writeTexts.size());
    d_.headerValues[kPointCountIndex] = static_cast<double>(d_.writePoints.size());
    std::size_t pool = 0;
    for (const JwcTextNode& t : d_.writeTexts) pool += t.text.size() + 1;
    char end[16];
    std::snprintf(end, sizeof end, "0000:%04zx", pool > 0x7fff ? std::size_t{0xffff} : pool);
    d_.poolStart = "0000:0000";
    d_.poolEnd = end;
    return d_;
  }

 private:
  JwcDrawing d_;
  double unitsPerPaperMm_ = 1;
};

// A small two-room house with a bath: grid, walls, doors, fittings, names and dimensions.
JwcDrawing floorPlan() {
  DrawingBuilder b("木造住宅 1階平面図", 3, 50);  // A3, 1:50
  enum : std::uint8_t { kGrid = 0, kWall = 1, kDoor = 2, kFitting = 3, kName = 4, kDim = 5 };
  enum : std::uint8_t { kAux = 15 };
  b.nameLayer(kGrid, "通り芯");
  b.nameLayer(kWall, "壁");
  b.nameLayer(kDoor, "建具");
  b.nameLayer(kFitting, "設備");
  b.nameLayer(kName, "室名");
  b.nameLayer(kDim, "寸法");
  b.nameLayer(kAux, "補助線");

  // Grid on the 910 mm module.
  for (int i = 0; i <= 4; ++i) b.line(i * 2730.0, -1000, i * 2730.0, 8280, kChain1, 1, kGrid);
  for (int j = 0; j <= 2; ++j) b.line(-1000, j * 3640.0, 11920, j * 3640.0, kChain1, 1, kGrid);
  // Walls: outer walls doubled at 120 mm, inner walls single.
  b.rectangle(-60, -60, 10980, 7340, kSolid, 2, kWall);
  b.rectangle(60, 60, 10860, 7220, kSolid, 2, kWall);
  b.line(5460, 60, 5460, 7220, kSolid, 2, kWall);
  b.line(5460, 3640, 10860, 3640, kSolid, 2, kWall);
  b.line(8190, 60, 8190, 3640, kSolid, 2, kWall);
  // Doors: leaf and swing.
  b.line(5460, 1000, 5460 + 800, 1000, kSolid, 3, kDoor);
  b.arc(5460, 1000, 800, 0, 90, 3, kDoor);
  b.line(8190, 2500, 8190 - 700, 2500, kSolid, 3, kDoor);
  b.arc(8190, 2500, 700, 180, 270, 3, kDoor);
  b.arc(2000, 60, 900, 0, 90, 3, kDoor);
  // Fittings: a round table, a bathtub (ellipse) and a basin.
  b.circle(2730, 3640, 450, 4, kFitting);
  b.arc(9525, 1850, 700, 0, 0, 4, kFitting, 0.6);
  b.circle(6800, 600, 200, 4, kFitting);
  b.rectangle(6000, 5400, 7500, 7000, kDotted1, 4, kFitting);  // a bed
  // Room names; the corridor is written vertically.
  b.text(2000, 5000, "居間", 5, kName);
  b.text(7000, 5200, "寝室", 5, kName);
  b.text(8900, 2800, "浴室", 4, kName);
  b.text(6200, 2900, "洗面所", 3, kName);
  b.text(5000, 3200, "廊下", 3, kName, 0, true);
  b.text(0, -2500, "1階平面図 S=1/50", 7, kName);
  // Dimensions along the bottom and the left side.
  b.dimension(0, -800, 5460, -800, kDim);
  b.dimension(5460, -800, 10920, -800, kDim);
  b.dimension(-800, 0, -800, 7280, kDim);
  // Auxiliary construction lines.
  b.line(0, 0, 10920, 7280, kAuxiliary, 1, kAux);
  return b.finish();
}

// A site with a road, the building's footprint, a car space, trees and a north arrow.
JwcDrawing sitePlan() {
  DrawingBuilder b("配置図", 2, 200);  // A2, 1:200
  enum : std::uint8_t { kBoundary = 16, kRoad = 17, kBuilding = 18, kTree = 19, kText = 20 };
  enum : std::uint8_t { kSurvey = 21 };
  b.nameLayer(kBoundary, "敷地境界");
  b.nameLayer(kRoad, "道路");
  b.nameLayer(kBuilding, "建物");
  b.nameLayer(kTree, "植栽");
  b.nameLayer(kText, "文字");
  b.nameLayer(kSurvey, "基準点");

  b.rectangle(0, 0, 24000, 18000, kDoubleChain1, 6, kBoundary);
  b.line(-2000, -1000, 26000, -1000, kSolid, 1, kRoad);
  b.line(-2000, -7000, 26000, -7000, kSolid, 1, kRoad);
  b.line(-2000, -4000, 26000, -4000, kChain1, 1, kRoad);  // centre line of the road
  b.rectangle(6000, 4000, 16920, 11280, kSolid, 2, kBuilding);
  b.rectangle(1000, 1000, 3500, 6000, kDotted1, 2, kBuilding);  // car space
  // Entrance path with a curved edge.
  b.line(9000, 0, 9000, 4000, kSolid, 1, kBuilding);
  b.arc(11000, 2000, 2000, 90, 180, 1, kBuilding);
  // Trees and a hedge of small shrubs.
  b.circle(20000, 15000, 1500, 3, kTree);
  b.circle(21500, 5000, 1200, 3, kTree);
  for (int i = 0; i < 6; ++i) b.circle(2000 + i * 1200, 16800, 500, 3, kTree);
  b.arc(20000, 9000, 1800, 0, 0, 3, kTree, 0.5, 30);  // an oval flower bed, tilted
  // North arrow.
  b.circle(22000, 22000, 1500, 1, kText);
  b.line(22000, 20500, 22000, 23500, kSolid, 1, kText);
  b.line(22000, 23500, 21500, 22200, kSolid, 1, kText);
  b.text(21800, 24000, "N", 4, kText);
  // Texts.
  b.text(8000, -3500, "前面道路 幅員6.0m", 5, kText);
  b.text(9500, 7500, "計画建物", 6, kText);
  b.text(-1500, 15000, "隣地境界線", 4, kText, 0, true);
  b.text(1100, 3500, "駐車場", 3, kText, 90);
  b.text(0, -10000, "配置図 S=1/200", 8, kText);
  // Survey points.
  b.point(0, 0, 1, kSurvey);
  b.point(24000, 0, 1, kSurvey);
  b.point(24000, 18000, 1, kSurvey);
  b.point(0, 18000, 1, kSurvey);
  b.text(200, 200, "BM1 ±0", 2, kSurvey);
  return b.finish();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_examples FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  plovik::NullReporter quiet;
  int ok = 1;
  ok &= writeJwcFile(floorPlan(), folder / "floor-plan.jwc", quiet);
  ok &= writeJwcFile(sitePlan(), folder / "site-plan.jwc", quiet);
  if (!ok) std::fprintf(stderr, "make_examples: cannot write into %s\n", folder.string().c_str());
  return ok ? 0 : 1;
}
