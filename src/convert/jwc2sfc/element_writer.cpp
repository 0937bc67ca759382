// The elements of a JWC drawing as SFC features: lines, arcs and ellipses, texts and points.
#include "convert/jwc2sfc/element_writer.h"

#include "common/messages.h"
#include "convert/jwc2sfc/shapes.h"
#include "sxf/writable.h"

namespace plovik::jwc2sfc {

namespace {

// Invisible dot: the smallest marker scale SFC readers accept.
constexpr std::int32_t kDotMarker = 3;
constexpr double kDotMarkerScale = 5e-15;

}  // namespace

void ElementWriter::write(const sxf::SXFfeature& feature) {
  if (chunk_->batch.feature(feature) < 0) {
    ++chunk_->skipped;
    return;
  }
  ++chunk_->features;
  const int keyword = sxf::keywordOfFeature(feature.index(), {});
  if (keyword >= 0) ++chunk_->keywordCounts[static_cast<std::size_t>(keyword)];
}

void ElementWriter::note(NoteKind kind, std::string_view keyword, std::size_t number,
                         std::string_view text, double xMm, double yMm) {
  chunk_->batch.mark(chunk_->notes.size());
  chunk_->notes.push_back(PendingNote{kind, keyword, number, text, xMm, yMm});
}

sxf::SXFattr ElementWriter::attributes(std::uint8_t layer, std::uint8_t pen,
                                       std::uint8_t lineType) const {
  sxf::SXFattr a;
  a.layer = codes_.layerIds[layer];
  a.colour = penColourId(pen);
  a.lineType = lineTypeId(lineType);
  a.lineWidth = codes_.widthIds[penSlot(pen)];
  return a;
}

std::int32_t ElementWriter::lineTypeId(int lineType) const {
  if (lineType >= 1 && lineType <= kJwcLineTypeCount) {
    return codes_.lineTypeIds[static_cast<std::size_t>(lineType - 1)];
  }
  return codes_.continuousId;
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

void ElementWriter::writeLine(const jwc::JwcLine& line) {
  const std::optional<PaperSegment> segment = lineShape(line, codes_.scale);
  if (!segment) {
    ++chunk_->skipped;
    return;
  }
  auto& r = std::get<sxf::SXFline_rec>(line_);
  static_cast<sxf::SXFattr&>(r) = attributes(line.layer, line.pen, line.lineType);
  r.startX = segment->start.x;
  r.startY = segment->start.y;
  r.endX = segment->end.x;
  r.endY = segment->end.y;
  write(line_);
}

void ElementWriter::writeArc(const jwc::JwcArc& arc, std::size_t number) {
  const sxf::SXFattr attr = attributes(arc.layer, arc.pen, arc.lineType);
  const ArcShape shape = arcShape(arc, codes_.scale);
  const auto [cx, cy] = shape.centre;
  if (shape.nearlyFull) {
    note(NoteKind::kApproximated, shape.keyword, number, msg::kJwcNoteNearlyFull, cx, cy);
  }
  switch (shape.feature) {
    case ArcFeature::kNone:
      ++chunk_->skipped;
      note(NoteKind::kLeftOut, shape.keyword, number,
           shape.leftOut == ArcLeftOut::kNoRadius ? msg::kJwcNoteNoRadius : msg::kJwcNoteNoExtent,
           cx, cy);
      return;
    case ArcFeature::kCircle: {
      auto& r = std::get<sxf::SXFcircle_rec>(circle_);
      static_cast<sxf::SXFattr&>(r) = attr;
      r.centerX = cx;
      r.centerY = cy;
      r.radius = shape.radiusMm;
      write(circle_);
      return;
    }
    case ArcFeature::kArc: {
      auto& r = std::get<sxf::SXFarc_rec>(arc_);
      static_cast<sxf::SXFattr&>(r) = attr;
      r.centerX = cx;
      r.centerY = cy;
      r.radius = shape.radiusMm;
      r.direction = shape.direction;
      r.startAngle = shape.startDeg;
      r.endAngle = shape.endDeg;
      write(arc_);
      return;
    }
    case ArcFeature::kEllipse: {
      auto& r = std::get<sxf::SXFellipse_rec>(ellipse_);
      static_cast<sxf::SXFattr&>(r) = attr;
      r.centerX = cx;
      r.centerY = cy;
      r.radiusX = shape.radiusMm;
      r.radiusY = shape.minorRadiusMm;
      r.rotation = shape.rotationDeg;
      write(ellipse_);
      return;
    }
    case ArcFeature::kEllipticArc: {
      auto& r = std::get<sxf::SXFellipse_arc_rec>(ellipseArc_);
      static_cast<sxf::SXFattr&>(r) = attr;
      r.centerX = cx;
      r.centerY = cy;
      r.radiusX = shape.radiusMm;
      r.radiusY = shape.minorRadiusMm;
      r.rotation = shape.rotationDeg;
      r.direction = shape.direction;
      r.startAngle = shape.startDeg;
      r.endAngle = shape.endDeg;
      write(ellipseArc_);
      return;
    }
    case ArcFeature::kLine: {
      auto& r = std::get<sxf::SXFline_rec>(line_);
      static_cast<sxf::SXFattr&>(r) = attr;
      r.startX = shape.line.start.x;
      r.startY = shape.line.start.y;
      r.endX = shape.line.end.x;
      r.endY = shape.line.end.y;
      note(NoteKind::kApproximated, shape.keyword, number, msg::kJwcNoteFlatEllipse, cx, cy);
      write(line_);
      return;
    }
  }
}

void ElementWriter::writeText(const jwc::JwcText& text, std::size_t number) {
  auto& r = std::get<sxf::SXFtext_rec>(text_);
  // Line ends are left to the library, which repairs them and says so.
  const sxf::WritableChanges writable =
      sxf::makeWritable(drawing_.poolText(text), r.text, sxf::LineEnds::kKeep);
  const TextShape shape =
      textShape(text, r.text, textLook(drawing_, text, settings_, manual_), codes_.scale);
  const auto [x, y] = shape.at;
  if (writable.spaced) note(NoteKind::kChanged, "TEXT", number, msg::kJwcNoteTextSpaced, x, y);
  if (writable.cut) note(NoteKind::kChanged, "TEXT", number, msg::kJwcNoteTextCut, x, y);
  switch (shape.feature) {
    case TextFeature::kText:
      break;
    case TextFeature::kNothingToSee:
      ++chunk_->skipped;
      return;
    case TextFeature::kNoExtent:
      ++chunk_->skipped;
      note(NoteKind::kLeftOut, "TEXT", number, msg::kJwcNoteTextNoExtent, x, y);
      return;
    case TextFeature::kNegativeSpacing:
      ++chunk_->skipped;
      note(NoteKind::kLeftOut, "TEXT", number, msg::kJwcNoteTextSpacing, x, y);
      return;
  }
  r.layer = codes_.layerIds[text.layer];
  r.colour = colourId(shape.colourCode);
  r.font = 1;
  r.textX = x;
  r.textY = y;
  r.slant = 0.0;
  r.spacing = shape.spacingMm;
  r.direction = shape.direction;
  r.basePoint = shape.basePoint;
  r.height = shape.heightMm;
  r.width = shape.widthMm;
  r.angle = shape.angleDeg;
  write(text_);
}

void ElementWriter::writePoint(const jwc::JwcPoint& point) {
  const PointShape shape = pointShape(point, settings_, codes_.scale);
  auto& r = std::get<sxf::SXFmarker_rec>(marker_);
  r.layer = codes_.layerIds[point.layer];
  r.colour = colourId(shape.colourCode);
  r.x = shape.at.x;
  r.y = shape.at.y;
  r.markerCode = kDotMarker;
  r.angle = 0.0;
  r.scale = kDotMarkerScale;
  write(marker_);
}

}  // namespace plovik::jwc2sfc
