// JWC to SFC: scale, tables, the composite figure "sfig" with one feature per element, the sheet.
#include "convert/jwc2sfc/convert.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

#include "common/atomic_file.h"
#include "common/messages.h"
#include "common/number_text.h"
#include "common/ordered_chunks.h"
#include "common/own_strings.h"
#include "common/parallel.h"
#include "common/sjis.h"
#include "common/tolerance.h"
#include "sxf/keywords.h"
#include "sxf/writable.h"
#include "sxf/writer.h"

namespace plovik::jwc2sfc {

namespace {

// The id of the first entry before `i` with the same code, or -1 when there is none: a table
// entry is written once and shared by every JWC pen or line type that chooses it.
template <typename Codes, typename Ids>
std::int32_t earlierEntryId(const Codes& codes, const Ids& ids, std::size_t i) {
  for (std::size_t j = 0; j < i; ++j) {
    if (codes[j] == codes[i]) return ids[j];
  }
  return -1;
}

using jwc::JwcArc;
using jwc::JwcDrawing;
using jwc::JwcLine;
using jwc::JwcPoint;
using jwc::JwcText;

// The smallest radius, text extent or scale an SFC file accepts.
constexpr double kMinPositive = 5e-15;
constexpr double kFlatnessUnit = 0.0001;
constexpr double kSizeUnitMm = 0.1;  // text sizes are kept in 0.1 mm

// Invisible dot: the smallest marker scale SFC readers accept.
constexpr std::int32_t kDotMarker = 3;
constexpr double kDotMarkerScale = 5e-15;

// A drawing of kParallelFromElements elements or more is written in chunks, several at once:
// each thread may fill one or two chunks before their turn comes, of a size that keeps about
// kElementsAhead elements in memory at a time (their text some megabytes).
constexpr std::size_t kParallelFromElements = 65536;
// Seven threads put elements into text about as fast as one can write the file.
constexpr std::size_t kMostWorkers = 7;
constexpr std::size_t kElementsAhead = 8192;
constexpr std::size_t kSmallestChunk = 256;
constexpr std::size_t kLargestChunk = 1024;
// About what an element's feature takes in the file; texts take more.
constexpr std::size_t kBytesPerElement = 128;

constexpr std::size_t kTitleBytes = jwc::kTitleSize;
constexpr std::size_t kMaxNotesShown = 100;

constexpr std::string_view kFigureName = "sfig";
constexpr std::int32_t kDrawingPartKind = 4;
constexpr std::string_view kDummyLayerName = "Dummy_layer";
using sjis::kFontName;
constexpr std::string_view kContinuousName = "continuous";

constexpr std::int32_t kFreeSheet = 9;
constexpr std::int32_t kLandscape = 1;

// The sheet an SFC file can carry for a JWC paper code, and the long side the scale uses.
struct Paper {
  std::int32_t type = 0;  // 0 … 4 A0 … A4, 9 free size
  int longSideMm = 0;
  int shortSideMm = 0;
};

Paper paperOf(double code) {
  // Only whole codes name a paper; anything else is drawn on A0.
  int whole = -1;
  if (code >= 0.0 && code <= 100.0 && code == std::trunc(code)) whole = static_cast<int>(code);
  const jwc::PaperSize& size = jwc::paperSize(whole);
  // A0 to A4 are standard sheets; any other paper, or A0 standing in for no paper, is a free
  // sheet of its real size.
  const bool standard = whole >= 0 && whole <= 4;
  return Paper{standard ? whole : kFreeSheet, size.longSideMm, size.shortSideMm};
}

double degrees(std::uint32_t units) {
  return static_cast<double>(units) / jwc::kAngleUnitsPerDegree;
}

// A lead byte without its trail byte at the end would swallow the string's closing marker.
std::string_view dropDanglingLead(std::string_view s) {
  std::size_t pos = 0, last = 0;
  while (pos < s.size()) {
    last = pos;
    pos += sjis::charLength(s, pos);
  }
  if (!s.empty() && last == s.size() - 1 && sjis::isLeadByte(static_cast<unsigned char>(s[last]))) {
    return s.substr(0, last);
  }
  return s;
}

// The layer names an SFC file receives for the used layers. Each name is the layer's own name
// (up to 8 bytes) with the counter appended once for every earlier layer of the same name; the
// counter is appended further while the result repeats a name already given, since a repeated
// layer name is refused.
std::array<std::string, jwc::kLayerCount> layerNamesFor(
    const JwcDrawing& drawing, const std::array<bool, jwc::kLayerCount>& used) {
  std::array<std::string, jwc::kLayerCount> names;
  std::array<std::string_view, jwc::kLayerCount> own;
  for (std::size_t i = 0; i < jwc::kLayerCount; ++i) own[i] = drawing.layerName(i);
  const auto same8 = [](std::string_view a, std::string_view b) {
    return a.substr(0, jwc::kLayerNameSize) == b.substr(0, jwc::kLayerNameSize);
  };
  const auto taken = [&](std::string_view name, std::size_t before) {
    for (std::size_t j = 0; j < before; ++j) {
      if (used[j] && names[j] == name) return true;
    }
    return false;
  };
  int counter = 1;
  for (std::size_t i = 0; i < jwc::kLayerCount; ++i) {
    if (!used[i]) continue;
    std::string name(dropDanglingLead(own[i]));
    for (std::size_t j = 0; j < i; ++j) {
      if (same8(name, own[j])) numtext::appendInteger(name, counter++);
    }
    if (name.empty()) {
      ++counter;
      name = kDummyLayerName;
      numtext::appendInteger(name, counter);
    }
    while (taken(name, i)) numtext::appendInteger(name, counter++);
    names[i] = std::move(name);
  }
  return names;
}

// The table codes and the scale every element is written with, fixed once the tables are.
struct Codes {
  double scale = 1.0;
  std::array<std::int32_t, jwc::kLayerCount> layerIds{};
  std::array<std::int32_t, 16> colourIds{};
  std::array<std::int32_t, kJwcLineTypeCount> lineTypeIds{};
  std::int32_t continuousId = 0;
  std::array<std::int32_t, kJwcPenCount> widthIds{};
};

// A note on an element, kept with its chunk until the chunk's turn comes.
struct PendingNote {
  NoteKind kind = NoteKind::kLeftOut;
  std::string_view keyword;
  std::size_t number = 0;
  std::string_view reason;
  double xMm = 0, yMm = 0;
};

// The features of a run of elements and what the conversion has to say about them.
struct Chunk {
  explicit Chunk(const sxf::BatchRules& rules) : batch(rules) {
    keywordCounts.assign(sxf::allKeywords().size(), 0);
  }
  sxf::FeatureBatch batch;
  std::size_t features = 0;
  std::size_t skipped = 0;
  std::vector<std::size_t> keywordCounts;
  std::vector<PendingNote> notes;     // each at its mark in the batch
  std::optional<std::int64_t> after;  // the instance number its blocks follow, when known
};

// Puts elements into a chunk as features. Everything it reads is left alone while it works, so
// one per thread can work at once.
class ElementWriter {
 public:
  ElementWriter(bool manual, const JwcDrawing& drawing, const JwcToSfcSettings& settings,
                const Codes& codes)
      : manual_(manual), drawing_(drawing), settings_(settings), codes_(codes) {}

  // The elements [from, to) of the file's order of features: every line, arc, text and point,
  // kind by kind, each list from its head.
  void writeRange(std::size_t from, std::size_t to, Chunk& chunk);

 private:
  void writeLine(const JwcLine& line);
  void writeArc(const JwcArc& arc, std::size_t number);
  void writeFlatEllipse(const JwcArc& arc, std::size_t number, std::string_view keyword,
                        const sxf::SXFattr& attr, double rx, bool full);
  void writeText(const JwcText& text, std::size_t number);
  void writePoint(const JwcPoint& point);

  void write(const sxf::SXFfeature& feature) {
    if (chunk_->batch.feature(feature) < 0) {
      ++chunk_->skipped;
      return;
    }
    ++chunk_->features;
    const int keyword = sxf::keywordOfFeature(feature.index(), {});
    if (keyword >= 0) ++chunk_->keywordCounts[static_cast<std::size_t>(keyword)];
  }
  void note(NoteKind kind, std::string_view keyword, std::size_t number, std::string_view text,
            double xMm, double yMm) {
    chunk_->batch.mark(chunk_->notes.size());
    chunk_->notes.push_back(PendingNote{kind, keyword, number, text, xMm, yMm});
  }

  sxf::SXFattr attributes(std::uint8_t layer, std::uint8_t pen, std::uint8_t lineType) const {
    sxf::SXFattr a;
    a.layer = codes_.layerIds[layer];
    a.colour = penColourId(pen);
    a.lineType = lineTypeId(lineType);
    a.lineWidth = codes_.widthIds[penSlot(pen)];
    return a;
  }
  std::int32_t colourId(int code) const {
    return codes_.colourIds[static_cast<std::size_t>(code - 1)];
  }
  std::int32_t penColourId(int pen) const { return colourId(settings_.penColourCode(pen)); }
  std::int32_t lineTypeId(int lineType) const {
    if (lineType >= 1 && lineType <= kJwcLineTypeCount) {
      return codes_.lineTypeIds[static_cast<std::size_t>(lineType - 1)];
    }
    return codes_.continuousId;
  }

  const bool manual_;
  const JwcDrawing& drawing_;
  const JwcToSfcSettings& settings_;
  const Codes& codes_;
  Chunk* chunk_ = nullptr;

  // One record of each kind, reused for every element.
  sxf::SXFfeature line_{std::in_place_type<sxf::SXFline_rec>};
  sxf::SXFfeature circle_{std::in_place_type<sxf::SXFcircle_rec>};
  sxf::SXFfeature arc_{std::in_place_type<sxf::SXFarc_rec>};
  sxf::SXFfeature ellipse_{std::in_place_type<sxf::SXFellipse_rec>};
  sxf::SXFfeature ellipseArc_{std::in_place_type<sxf::SXFellipse_arc_rec>};
  sxf::SXFfeature text_{std::in_place_type<sxf::SXFtext_rec>};
  sxf::SXFfeature marker_{std::in_place_type<sxf::SXFmarker_rec>};
};

class Converter {
 public:
  Converter(bool manual, const JwcDrawing& drawing, const JwcToSfcSettings& settings,
            const std::filesystem::path& outputPath, Reporter& reporter,
            const SfcOutputOptions& options)
      : manual_(manual),
        drawing_(drawing),
        settings_(settings),
        outputPath_(outputPath),
        reporter_(reporter),
        ownSink_(std::cout),
        sink_(options.notes != nullptr ? *options.notes : ownSink_),
        bytes_(options.bytes),
        threads_(options.threads),
        chunkElements_(options.chunkElements),
        file_(sink_.lines()) {
    if (options.clock) file_.setClock(options.clock);
    file_.setStaging(options.staging);
    result_.keywordCounts.assign(sxf::allKeywords().size(), 0);
  }

  ConvertResult run();

 private:
  void writeLayers();
  void writeColours();
  void writeLineTypes();
  void writeWidths();
  void writeElements();
  void writeSheet(const Paper& paper);

  bool writeFeature(const sxf::SXFfeature& feature) {
    if (file_.SXFwrite_next_feature(feature) < 0) return false;
    const int keyword = sxf::keywordOfFeature(feature.index(), {});
    if (keyword >= 0) ++result_.keywordCounts[static_cast<std::size_t>(keyword)];
    return true;
  }
  // A refused font, figure, placement or sheet is counted with the elements left out, as a
  // refused feature is; the library has put its line on the notes stream already.
  void countIfRefused(int result) {
    if (result < 0) ++result_.skipped;
  }
  void note(const PendingNote& pending);
  void drainMessages() {
    std::string first, second;
    int code = 0;
    while (file_.SXFPopMsg(first, code, second) >= 0) {
    }
  }

  // "ファイルオープンエラー。" with the output and, found again by a trial write where it can
  // be, the system's reason.
  void reportOutputError() {
    const std::error_code reason = probeWrite(outputPath_);
    reporter_.reportWithDetail(msg::kFileOpenError,
                               {outputPath_, reason ? reason.message() : std::string()});
  }

  const bool manual_;
  const JwcDrawing& drawing_;
  const JwcToSfcSettings& settings_;
  const std::filesystem::path& outputPath_;
  Reporter& reporter_;
  TextNoteSink ownSink_;
  NoteSink& sink_;
  std::string* bytes_;  // the file's bytes go here instead of to the output path, when set
  unsigned threads_;
  std::size_t chunkElements_;
  sxf::SxfFile file_;

  Codes codes_;
  std::array<bool, jwc::kLayerCount> usedLayers_{};
  std::array<std::int32_t, kJwcMappedLineTypeCount> lineTypeCodes_{};
  std::array<int, kJwcPenCount> widthIndexes_{};

  ConvertResult result_;
};

// The element's position is where it lies on the paper, in millimetres.
void Converter::note(const PendingNote& pending) {
  ++result_.notes;
  if (result_.notes > kMaxNotesShown + 1) return;
  const bool shown = result_.notes <= kMaxNotesShown;
  Note n;
  n.kind = shown ? pending.kind : NoteKind::kMore;
  n.keyword = pending.keyword;
  n.number = static_cast<long long>(pending.number);
  n.position = NotePosition{pending.xMm, pending.yMm};
  n.reason = shown ? pending.reason : msg::kJwcNoteMore;
  sink_.add(std::move(n));
}

ConvertResult Converter::run() {
  const Paper paper = paperOf(drawing_.headerValues[jwc::kPaperCodeIndex]);
  const double unitsPerLongSide = drawing_.headerValues[jwc::kPaperLongSideUnitsIndex];
  if (!(unitsPerLongSide > 0.0) || !std::isfinite(unitsPerLongSide)) {
    // No scale can be taken from such a drawing.
    reporter_.report(msg::kDamagedFile);
    result_.status = ConvertStatus::kDamaged;
    return result_;
  }
  codes_.scale = paper.longSideMm / unitsPerLongSide;

  // Bytes wanted in memory: the writer must not stream a large file to the output path.
  const int opened = bytes_ != nullptr
                         ? file_.openForBytes(outputPath_.string(), "PLOVIK")
                         : file_.SXFopen_part21(outputPath_, sxf::kModeWrite, kGeomTolerance,
                                                kGeomTolerance, 0.0, 2, 1, "", "", "PLOVIK");
  if (opened < 0) {
    // The library has put its line on the notes stream already.
    drainMessages();
    reportOutputError();
    result_.status = ConvertStatus::kCannotOpen;
    return result_;
  }

  writeLayers();
  writeColours();
  writeLineTypes();
  writeWidths();
  countIfRefused(file_.SXFwrite_table(sxf::kTableFont, sxf::SXFfont_rec{std::string(kFontName)}));

  countIfRefused(file_.SXFwrite_assembly_name(
      sxf::AssemblyKind::kFigure, sxf::SXFsfig_rec{std::string(kFigureName), kDrawingPartKind}));
  writeElements();

  writeSheet(paper);
  // A refused placement is counted with the elements left out, as a refused feature is.
  if (!writeFeature(
          sxf::SXFsfig_locate_rec{0, std::string(kFigureName), 0.0, 0.0, 0.0, 1.0, 1.0})) {
    ++result_.skipped;
  }

  if ((bytes_ != nullptr ? file_.closeToBytes(*bytes_) : file_.SXFclose_part21()) < 0) {
    drainMessages();
    // The file is created only now, so this is where a destination that cannot be written
    // shows; it is the failure the user knows as an open error.
    reportOutputError();
    result_.status = ConvertStatus::kCannotWrite;
  }
  return result_;
}

void Converter::writeLayers() {
  const auto mark = [&](const auto& list) {
    for (const auto& element : list) usedLayers_[element.layer] = true;
  };
  mark(drawing_.readLines);
  mark(drawing_.readArcs);
  mark(drawing_.readTexts);
  mark(drawing_.readPoints);
  const auto names = layerNamesFor(drawing_, usedLayers_);
  sxf::SXFlayer_rec record;
  record.layerFlag = 1;
  for (std::size_t i = 0; i < jwc::kLayerCount; ++i) {
    if (!usedLayers_[i]) continue;
    record.name = names[i];
    codes_.layerIds[i] = file_.SXFwrite_table(sxf::kTableLayer, record);
  }
}

void Converter::writeColours() {
  sxf::SXFpre_colour_rec record;
  for (std::size_t i = 0; i < kSxfColourNames.size(); ++i) {
    record.name = kSxfColourNames[i];
    codes_.colourIds[i] = file_.SXFwrite_table(sxf::kTablePreColour, record);
  }
}

void Converter::writeLineTypes() {
  // Two JWC line types that choose the same SXF line type would make a duplicate, which the
  // file refuses: the second uses the entry of the first.
  sxf::SXFpre_linetype_rec record;
  for (int t = 1; t <= kJwcMappedLineTypeCount; ++t) {
    const auto i = static_cast<std::size_t>(t - 1);
    lineTypeCodes_[i] = settings_.lineTypeIndex(t) + 1;
    codes_.lineTypeIds[i] = earlierEntryId(lineTypeCodes_, codes_.lineTypeIds, i);
    if (codes_.lineTypeIds[i] >= 0) continue;
    record.name = settings_.lineTypeName(t);
    codes_.lineTypeIds[i] = file_.SXFwrite_table(sxf::kTablePreLineType, record);
  }
  sxf::SXFuser_linetype_rec auxiliary;
  auxiliary.name = sjis::kAuxiliaryLineName;
  auxiliary.segmentCount = static_cast<int>(kAuxiliaryLineTypePitchesMm.size());
  auxiliary.pitch[0] = kAuxiliaryLineTypePitchesMm[0];
  auxiliary.pitch[1] = kAuxiliaryLineTypePitchesMm[1];
  codes_.lineTypeIds[kJwcMappedLineTypeCount] =
      file_.SXFwrite_table(sxf::kTableUserLineType, auxiliary);
  // Elements of a line type the tables do not know are drawn continuous, which must then be
  // declared.
  codes_.continuousId = 0;
  for (std::size_t i = 0; i < lineTypeCodes_.size(); ++i) {
    if (lineTypeCodes_[i] == 1 && codes_.lineTypeIds[i] > 0) {
      codes_.continuousId = codes_.lineTypeIds[i];
      break;
    }
  }
  if (codes_.continuousId <= 0) {
    const auto unknown = [](const auto& list) {
      for (const auto& element : list) {
        if (element.lineType < 1 || element.lineType > kJwcLineTypeCount) return true;
      }
      return false;
    };
    if (unknown(drawing_.readLines) || unknown(drawing_.readArcs)) {
      codes_.continuousId = file_.SXFwrite_table(
          sxf::kTablePreLineType, sxf::SXFpre_linetype_rec{std::string(kContinuousName)});
    }
  }
}

void Converter::writeWidths() {
  // Pens of the same width share its entry, as line types do.
  sxf::SXFwidth_rec record;
  for (int pen = 1; pen <= kJwcPenCount; ++pen) {
    const auto i = static_cast<std::size_t>(pen - 1);
    widthIndexes_[i] = settings_.penWidthIndex(pen);
    codes_.widthIds[i] = earlierEntryId(widthIndexes_, codes_.widthIds, i);
    if (codes_.widthIds[i] >= 0) continue;
    record.width = settings_.penWidthMm(pen);
    codes_.widthIds[i] = file_.SXFwrite_table(sxf::kTableWidth, record);
  }
}

void ElementWriter::writeRange(std::size_t from, std::size_t to, Chunk& chunk) {
  chunk_ = &chunk;
  // Each list is walked from its head, the last element of the file; elements are numbered in
  // file order in the notes.
  const auto& lines = drawing_.readLines;
  const auto& arcs = drawing_.readArcs;
  const auto& texts = drawing_.readTexts;
  const auto& points = drawing_.readPoints;
  std::size_t g = from;
  for (; g < to && g < lines.size(); ++g) writeLine(lines[lines.size() - 1 - g]);
  std::size_t first = lines.size();
  for (; g < to && g - first < arcs.size(); ++g) {
    const std::size_t n = arcs.size() - (g - first);
    writeArc(arcs[n - 1], n);
  }
  first += arcs.size();
  for (; g < to && g - first < texts.size(); ++g) {
    const std::size_t n = texts.size() - (g - first);
    writeText(texts[n - 1], n);
  }
  first += texts.size();
  for (; g < to && g - first < points.size(); ++g)
    writePoint(points[points.size() - 1 - (g - first)]);
  chunk_ = nullptr;
}

void ElementWriter::writeLine(const JwcLine& line) {
  auto& r = std::get<sxf::SXFline_rec>(line_);
  r.startX = line.x1 * codes_.scale;
  r.startY = line.y1 * codes_.scale;
  r.endX = line.x2 * codes_.scale;
  r.endY = line.y2 * codes_.scale;
  if (std::fabs(r.startX - r.endX) <= kGeomTolerance &&
      std::fabs(r.startY - r.endY) <= kGeomTolerance) {
    ++chunk_->skipped;
    return;
  }
  static_cast<sxf::SXFattr&>(r) = attributes(line.layer, line.pen, line.lineType);
  write(line_);
}

void ElementWriter::writeArc(const JwcArc& arc, std::size_t number) {
  constexpr std::uint32_t kFull = jwc::kFullTurnUnits;
  const sxf::SXFattr attr = attributes(arc.layer, arc.pen, arc.lineType);
  const bool circular = arc.flatness == jwc::kCircleFlatness;
  const std::uint32_t t = jwc::normalizedAngleUnits(arc.tiltAngle);
  std::uint32_t s = jwc::normalizedAngleUnits(arc.startAngle);
  std::uint32_t e = jwc::normalizedAngleUnits(arc.endAngle);
  bool full = s == e;
  if (circular) {
    // A circular arc's angles are written from the x axis, so they are turned by the tilt; an
    // elliptic arc's stay relative to its axes and the tilt becomes the rotation.
    s = static_cast<std::uint32_t>((std::uint64_t{s} + t) % kFull);
    e = static_cast<std::uint32_t>((std::uint64_t{e} + t) % kFull);
  }
  const std::string_view keyword =
      circular ? (full ? "CIRCLE" : "ARC") : (full ? "ELLIPSE" : "ELLIPSE_ARC");
  const double cx = arc.cx * codes_.scale;
  const double cy = arc.cy * codes_.scale;
  const double radius = arc.radius * codes_.scale;
  if (!(radius >= kMinPositive) || !std::isfinite(radius)) {
    ++chunk_->skipped;
    note(NoteKind::kLeftOut, keyword, number, msg::kJwcNoteNoRadius, cx, cy);
    return;
  }
  // Ends closer than the file's angle tolerance cannot be written as an arc: the arc either
  // has no visible extent or runs nearly a full turn.
  if (!full && std::fabs(degrees(s) - degrees(e)) < kGeomTolerance) {
    if (s < e) {
      ++chunk_->skipped;
      note(NoteKind::kLeftOut, keyword, number, msg::kJwcNoteNoExtent, cx, cy);
      return;
    }
    full = true;
    note(NoteKind::kApproximated, keyword, number, msg::kJwcNoteNearlyFull, cx, cy);
  }
  if (circular && full) {
    auto& r = std::get<sxf::SXFcircle_rec>(circle_);
    static_cast<sxf::SXFattr&>(r) = attr;
    r.centerX = cx;
    r.centerY = cy;
    r.radius = radius;
    write(circle_);
    return;
  }
  if (circular) {
    auto& r = std::get<sxf::SXFarc_rec>(arc_);
    static_cast<sxf::SXFattr&>(r) = attr;
    r.centerX = cx;
    r.centerY = cy;
    r.radius = radius;
    r.direction = s < e ? 0 : 1;
    r.startAngle = degrees(s < e ? s : e);
    r.endAngle = degrees(s < e ? e : s);
    write(arc_);
    return;
  }
  const double ry = arc.radius * (arc.flatness * kFlatnessUnit) * codes_.scale;
  if (!(ry >= kMinPositive)) {
    writeFlatEllipse(arc, number, keyword, attr, radius, full);
    return;
  }
  if (full) {
    auto& r = std::get<sxf::SXFellipse_rec>(ellipse_);
    static_cast<sxf::SXFattr&>(r) = attr;
    r.centerX = cx;
    r.centerY = cy;
    r.radiusX = radius;
    r.radiusY = ry;
    r.rotation = degrees(t);
    write(ellipse_);
    return;
  }
  auto& r = std::get<sxf::SXFellipse_arc_rec>(ellipseArc_);
  static_cast<sxf::SXFattr&>(r) = attr;
  r.centerX = cx;
  r.centerY = cy;
  r.radiusX = radius;
  r.radiusY = ry;
  r.rotation = degrees(t);
  r.direction = s < e ? 0 : 1;
  r.startAngle = degrees(s < e ? s : e);
  r.endAngle = degrees(s < e ? e : s);
  write(ellipseArc_);
}

// An ellipse without height draws as the part of its major axis that its sweep covers.
void ElementWriter::writeFlatEllipse(const JwcArc& arc, std::size_t number,
                                     std::string_view keyword, const sxf::SXFattr& attr, double rx,
                                     bool full) {
  const auto [lo, hi] = jwc::flatEllipseSpan(arc, full);
  const double tilt = degrees(jwc::normalizedAngleUnits(arc.tiltAngle)) * kDegToRad;
  const double ux = std::cos(tilt) * rx, uy = std::sin(tilt) * rx;
  const double cx = arc.cx * codes_.scale, cy = arc.cy * codes_.scale;
  auto& r = std::get<sxf::SXFline_rec>(line_);
  r.startX = cx + lo * ux;
  r.startY = cy + lo * uy;
  r.endX = cx + hi * ux;
  r.endY = cy + hi * uy;
  if (std::fabs(r.startX - r.endX) <= kGeomTolerance &&
      std::fabs(r.startY - r.endY) <= kGeomTolerance) {
    ++chunk_->skipped;
    note(NoteKind::kLeftOut, keyword, number, msg::kJwcNoteNoExtent, cx, cy);
    return;
  }
  static_cast<sxf::SXFattr&>(r) = attr;
  note(NoteKind::kApproximated, keyword, number, msg::kJwcNoteFlatEllipse, cx, cy);
  write(line_);
}

void ElementWriter::writeText(const JwcText& text, std::size_t number) {
  auto& r = std::get<sxf::SXFtext_rec>(text_);
  // Line ends are left to the library, which repairs them and says so.
  const sxf::WritableChanges writable =
      sxf::makeWritable(drawing_.poolText(text), r.text, sxf::LineEnds::kKeep);
  const double x = text.x1 * codes_.scale, y = text.y1 * codes_.scale;
  if (writable.spaced) note(NoteKind::kChanged, "TEXT", number, msg::kJwcNoteTextSpaced, x, y);
  if (writable.cut) note(NoteKind::kChanged, "TEXT", number, msg::kJwcNoteTextCut, x, y);

  // Kinds beyond the drawing's ten are sized like kind 0, the drawing's free size.
  const std::size_t kind = text.kind < jwc::kTextKindCount ? text.kind : 0;
  const jwc::JwcTextKind& own = drawing_.textKinds[kind];
  double w = own.width, h = own.height, s = own.spacing;
  std::int32_t colour = penColourId(own.pen);
  if (manual_) {
    // Kind 0 has no manual values: such texts keep the drawing's own.
    if (const auto mk = settings_.manualTextKind(text.kind)) {
      w = mk->width;
      h = mk->height;
      s = mk->spacing;
      colour = colourId(JwcToSfcSettings::colourCode(mk->colour));
    }
  }
  r.layer = codes_.layerIds[text.layer];
  r.colour = colour;
  r.font = 1;
  r.textX = text.x1 * codes_.scale;
  r.textY = text.y1 * codes_.scale;
  r.slant = 0.0;
  r.spacing = s * kSizeUnitMm;
  double angle =
      std::atan2(static_cast<double>(text.y2) - text.y1, static_cast<double>(text.x2) - text.x1) *
      kRadToDeg;
  if (angle < 0.0) angle += 360.0;

  // Single-byte characters are half as wide as double-byte ones.
  const auto bytes = static_cast<double>(r.text.size());
  const auto chars = static_cast<double>(sjis::countChars(r.text));
  const double cells = (bytes - chars) + (2.0 * chars - bytes) * 0.5;
  const double gaps = (chars - 1.0) * r.spacing;
  if ((text.flags & jwc::kVerticalTextFlag) == 0) {
    r.direction = 1;
    r.basePoint = 1;
    r.height = h * kSizeUnitMm;
    r.width = w * cells * kSizeUnitMm + gaps;
  } else {
    r.direction = 2;
    r.basePoint = 7;
    r.height = h * cells * kSizeUnitMm + gaps;
    r.width = w * kSizeUnitMm;
    angle += 90.0;
    if (angle >= 360.0) angle -= 360.0;
  }
  r.angle = angle;
  if (r.height == 0.0 || r.width == 0.0) {
    ++chunk_->skipped;  // nothing to see
    return;
  }
  if (!(r.height >= kMinPositive) || !(r.width >= kMinPositive)) {
    ++chunk_->skipped;
    note(NoteKind::kLeftOut, "TEXT", number, msg::kJwcNoteTextNoExtent, x, y);
    return;
  }
  if (!(r.spacing >= 0.0)) {
    ++chunk_->skipped;
    note(NoteKind::kLeftOut, "TEXT", number, msg::kJwcNoteTextSpacing, x, y);
    return;
  }
  write(text_);
}

void ElementWriter::writePoint(const JwcPoint& point) {
  auto& r = std::get<sxf::SXFmarker_rec>(marker_);
  r.layer = codes_.layerIds[point.layer];
  r.colour = (point.flags & jwc::kDimensionPointFlag) != 0
                 ? colourId(settings_.dimPointColourCode())
                 : penColourId(point.pen);
  r.x = point.x * codes_.scale;
  r.y = point.y * codes_.scale;
  r.markerCode = kDotMarker;
  r.angle = 0.0;
  r.scale = kDotMarkerScale;
  write(marker_);
}

void Converter::writeElements() {
  const std::size_t total = drawing_.readLines.size() + drawing_.readArcs.size() +
                            drawing_.readTexts.size() + drawing_.readPoints.size();
  const std::size_t threads = threadCount(threads_);
  // With threads to spare, the calling thread writes the file while the others put the elements
  // into text: it must not have to wait for a core, and more than kMostWorkers only wait for it.
  const std::size_t mostWorkers = threads > 1 ? std::min(threads - 1, kMostWorkers) : 0;
  std::size_t perChunk = chunkElements_;
  if (perChunk == 0) {
    perChunk = std::clamp(kElementsAhead / (2 * std::max<std::size_t>(mostWorkers, 1)),
                          kSmallestChunk, kLargestChunk);
  }
  const std::size_t chunks = total == 0 ? 0 : (total - 1) / perChunk + 1;
  // A small drawing is written before threads would have started; chunks a caller asks for are
  // written so from four of them.
  const bool large = chunkElements_ > 0 ? chunks >= 4 : total >= kParallelFromElements;
  const std::size_t workers = large ? std::min(mostWorkers, chunks) : 0;
  const std::size_t window =
      workers > 0 ? std::clamp(kElementsAhead / perChunk, workers + 2, 2 * workers + 2) : 1;

  sxf::BatchRules rules;
  if (file_.batchRules(rules) < 0) return;  // cannot fail: the file is open for writing
  std::vector<ElementWriter> writers(std::max<std::size_t>(workers, 1),
                                     ElementWriter(manual_, drawing_, settings_, codes_));
  std::vector<Chunk> slots;
  slots.reserve(window);
  for (std::size_t i = 0; i < window; ++i) {
    slots.emplace_back(rules).batch.reserve(std::min(total, perChunk) * kBytesPerElement);
  }

  // A large file is written as it is put together, so each chunk's blocks can be numbered on
  // its own thread: they follow the blocks of the chunks before it.
  if (large && bytes_ == nullptr) file_.startWriting();
  std::optional<std::int64_t> last = file_.lastInstanceIfFixed();

  const auto fill = [&](std::size_t thread, std::size_t k, Chunk& chunk) {
    writers[thread].writeRange(k * perChunk, std::min(total, (k + 1) * perChunk), chunk);
  };
  const auto count = [&](std::size_t, Chunk& chunk) {
    chunk.after = last;
    if (last) last = sxf::instanceAfter(*last, chunk.batch.blocks());
  };
  const auto finish = [&](std::size_t, std::size_t, Chunk& chunk) {
    if (chunk.after) chunk.batch.number(*chunk.after);
  };
  const auto take = [&](std::size_t, Chunk& chunk) {
    // The library's lines and the conversion's notes come out as if written one by one.
    const int appended =
        file_.appendBatch(chunk.batch, [&](std::size_t tag) { note(chunk.notes[tag]); });
    if (appended < 0) {
      chunk.skipped += chunk.features;
      chunk.features = 0;
    } else {
      for (std::size_t i = 0; i < chunk.keywordCounts.size(); ++i) {
        result_.keywordCounts[i] += chunk.keywordCounts[i];
      }
    }
    result_.features += chunk.features;
    result_.skipped += chunk.skipped;
    chunk.features = 0;
    chunk.skipped = 0;
    std::fill(chunk.keywordCounts.begin(), chunk.keywordCounts.end(), 0);
    chunk.notes.clear();
  };
  forEachChunkInOrder(chunks, workers, slots, fill, count, finish, take);
}

void Converter::writeSheet(const Paper& paper) {
  sxf::SXFsheet_rec sheet;
  sheet.name = sjis::cutToBytes(sjis::untilNul(drawing_.title), kTitleBytes);
  if (sheet.name.empty()) {
    // Strict readers refuse an unnamed sheet together with everything on it.
    sheet.name = sjis::cutToBytes(sjis::fromUtf8(outputPath_.stem().string()), kTitleBytes);
  }
  sheet.paperType = paper.type;
  sheet.orientation = kLandscape;
  sheet.spare1 = paper.type == kFreeSheet ? paper.longSideMm : 0;
  sheet.spare2 = paper.type == kFreeSheet ? paper.shortSideMm : 0;
  countIfRefused(file_.SXFwrite_assembly_name(sxf::AssemblyKind::kSheet, sheet));
}

}  // namespace

ConvertResult convertJwcToSfc(bool manual, const JwcDrawing& drawing,
                              const JwcToSfcSettings& settings,
                              const std::filesystem::path& outputPath, Reporter& reporter,
                              const SfcOutputOptions& options) {
  Converter converter(manual, drawing, settings, outputPath, reporter, options);
  return converter.run();
}

}  // namespace plovik::jwc2sfc
