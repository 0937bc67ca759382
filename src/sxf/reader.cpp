// Records from the index: each built into one reused slot per kind when it is asked for.
#include "sxf/reader.h"

#include "sxf/keywords.h"
#include "sxf/tables.h"

namespace plovik::sxf {

namespace {

// Walks a record's values and strings in argument order.
class Cursor {
 public:
  Cursor(const SfcIndex& index, std::uint32_t value, std::uint32_t string)
      : index_(index), v_(value), s_(string) {}
  double r() { return index_.values()[v_++]; }
  std::int32_t i() { return static_cast<std::int32_t>(index_.values()[v_++]); }
  std::string_view s() { return index_.text(index_.strings()[s_++]); }
  void reals(std::vector<double>& out, std::int32_t n) {
    const double* first = index_.values().data() + v_;
    out.assign(first, first + n);
    v_ += static_cast<std::uint32_t>(n);
  }
  void ints(std::vector<std::int32_t>& out, std::int32_t n) {
    out.resize(static_cast<std::size_t>(n));
    for (auto& x : out) x = i();
  }
  void head(SXFattr& a) { a.layer = i(), a.colour = i(), a.lineType = i(), a.lineWidth = i(); }
  void extension(SXFextension_line& e) {
    e.flag = i();
    e.baseX = r(), e.baseY = r(), e.startX = r(), e.startY = r(), e.endX = r(), e.endY = r();
  }
  void terminator(SXFterminator& t) {
    t.code1 = i(), t.code2 = i();
    t.x = r(), t.y = r(), t.size = r();
  }
  void text(SXFdim_text& t) {
    t.textFlag = i(), t.font = i();
    t.text.assign(s());
    t.textX = r(), t.textY = r(), t.height = r(), t.width = r(), t.spacing = r(), t.angle = r();
    t.slant = r();
    t.basePoint = i(), t.direction = i();
  }
  void curveIds(std::int32_t& outer, std::int32_t& count, std::vector<std::int32_t>& ids) {
    outer = i();
    count = i();
    ints(ids, count);
  }

 private:
  const SfcIndex& index_;
  std::uint32_t v_, s_;
};

// The slot's alternative T, created only when the slot held another kind (so the vectors and
// strings of a reused record keep their capacity).
template <typename T>
T& slot(SXFfeature& f) {
  if (!std::holds_alternative<T>(f)) f.template emplace<T>();
  return std::get<T>(f);
}

}  // namespace

int SfcReader::nextTable(int kind, const IndexedTableEntry*& entry, int& endFlag) {
  const auto& list = index_.table(kind);
  std::size_t& cursor = tableCursor_[static_cast<std::size_t>(kind)];
  if (cursor >= list.size()) {
    endFlag = 1;
    entry = nullptr;
    return 0;
  }
  endFlag = 0;
  entry = &list[cursor++];
  return entry->code;
}

void SfcReader::fillLayer(const IndexedTableEntry& e, SXFlayer_rec& r) const {
  Cursor c(index_, e.valueStart, e.stringStart);
  r.name.assign(c.s());
  r.layerFlag = c.i();
}

void SfcReader::fillPreColour(const IndexedTableEntry& e, SXFpre_colour_rec& r) const {
  r.name.assign(kPreColourNames[static_cast<std::size_t>(e.code) - 1]);
}

void SfcReader::fillUserColour(const IndexedTableEntry& e, SXFuser_colour_rec& r) const {
  Cursor c(index_, e.valueStart, e.stringStart);
  r.red = c.i(), r.green = c.i(), r.blue = c.i();
}

void SfcReader::fillPreLineType(const IndexedTableEntry& e, SXFpre_linetype_rec& r) const {
  r.name.assign(kPreLineTypeNames[static_cast<std::size_t>(e.code) - 1]);
}

void SfcReader::fillUserLineType(const IndexedTableEntry& e, SXFuser_linetype_rec& r) const {
  Cursor c(index_, e.valueStart, e.stringStart);
  r.name.assign(c.s());
  r.segmentCount = c.i();
  r.pitch.fill(0.0);
  for (std::int32_t k = 0; k < r.segmentCount && k < 8; ++k)
    r.pitch[static_cast<std::size_t>(k)] = c.r();
}

void SfcReader::fillWidth(const IndexedTableEntry& e, SXFwidth_rec& r) const {
  r.width = index_.values()[e.valueStart];
}

void SfcReader::fillFont(const IndexedTableEntry& e, SXFfont_rec& r) const {
  Cursor c(index_, e.valueStart, e.stringStart);
  r.name.assign(c.s());
}

int SfcReader::nextAssembly(int kind, const void*& record, int& endFlag) {
  const auto& list = index_.assemblies();
  std::size_t& cursor = assemblyCursor_[static_cast<std::size_t>(kind)];
  while (cursor < list.size() && list[cursor].kind != kind) ++cursor;
  current_ = nullptr;
  if (cursor >= list.size()) {
    endFlag = 1;
    record = nullptr;
    return -1;
  }
  endFlag = 0;
  const IndexedAssembly& a = list[cursor++];
  current_ = &a;
  featurePos_ = a.begin;
  inExtra_ = false;
  Cursor c(index_, a.valueStart, a.stringStart);
  if (kind == kAssemblySheet) {
    if (a.synthetic) {
      sheet_ = SXFsheet_rec{"", 3, 1, 420, 297};
    } else {
      sheet_.name.assign(c.s());
      sheet_.paperType = c.i();
      sheet_.orientation = c.i();
      sheet_.spare1 = c.i();
      sheet_.spare2 = c.i();
      int longSide = 0, shortSide = 0;
      // Standard papers have standard sizes whatever the file says.
      if (standardSheetSize(sheet_.paperType, longSide, shortSide)) {
        sheet_.spare1 = longSide;
        sheet_.spare2 = shortSide;
      }
    }
    record = &sheet_;
  } else if (kind == kAssemblyFigure) {
    figure_.name.assign(c.s());
    figure_.figureKind = c.i();
    record = &figure_;
  } else {
    curve_.colour = c.i(), curve_.lineType = c.i(), curve_.lineWidth = c.i();
    curve_.displayFlag = c.i();
    record = &curve_;
  }
  assemblyOut_ = record;
  return a.code;
}

int SfcReader::nextFeature(std::string_view& keyword, const SXFfeature*& feature, int& endFlag) {
  feature = nullptr;
  if (current_ == nullptr) {
    endFlag = 1;
    return 0;
  }
  if (!inExtra_ && featurePos_ >= current_->end) {
    inExtra_ = true;
    featurePos_ = current_->extraBegin;
  }
  if (inExtra_ && featurePos_ >= current_->extraEnd) {
    endFlag = 1;
    return 0;
  }
  endFlag = 0;
  const IndexedFeature& f = index_.features()[featurePos_++];
  buildFeature(f, feature_);
  keyword = allKeywords()[f.keyword].recordKeyword;
  feature = &feature_;
  featureOut_ = feature;
  return 1;
}

bool SfcReader::releaseFeature(const SXFfeature* feature) {
  if (feature == nullptr || feature != featureOut_) return false;
  featureOut_ = nullptr;
  return true;
}

bool SfcReader::releaseAssembly(const void* record) {
  if (record == nullptr || record != assemblyOut_) return false;
  assemblyOut_ = nullptr;
  return true;
}

void SfcReader::buildFeature(const IndexedFeature& f, SXFfeature& out) const {
  const KeywordInfo& k = allKeywords()[f.keyword];
  Cursor c(index_, f.valueStart, f.stringStart);
  if (k.role == KeywordRole::kRaw) {
    auto& r = slot<SXFraw_rec>(out);
    r.keyword.assign(k.recordKeyword);
    r.args.resize(k.layout.size());
    for (std::size_t a = 0; a < k.layout.size(); ++a) {
      r.args[a].text.assign(c.s());
      r.args[a].isString = k.layout[a] == 'S';
    }
    return;
  }
  switch (k.kind) {
    case 0: {
      auto& r = slot<SXFline_rec>(out);
      c.head(r);
      r.startX = c.r(), r.startY = c.r(), r.endX = c.r(), r.endY = c.r();
      break;
    }
    case 1: {
      auto& r = slot<SXFpolyline_rec>(out);
      c.head(r);
      r.pointCount = c.i();
      c.reals(r.xs, r.pointCount), c.reals(r.ys, r.pointCount);
      break;
    }
    case 2: {
      auto& r = slot<SXFcircle_rec>(out);
      c.head(r);
      r.centerX = c.r(), r.centerY = c.r(), r.radius = c.r();
      break;
    }
    case 3: {
      auto& r = slot<SXFarc_rec>(out);
      c.head(r);
      r.centerX = c.r(), r.centerY = c.r(), r.radius = c.r();
      r.direction = c.i();
      r.startAngle = c.r(), r.endAngle = c.r();
      break;
    }
    case 4: {
      auto& r = slot<SXFellipse_rec>(out);
      c.head(r);
      r.centerX = c.r(), r.centerY = c.r(), r.radiusX = c.r(), r.radiusY = c.r();
      r.rotation = c.r();
      break;
    }
    case 5: {
      auto& r = slot<SXFellipse_arc_rec>(out);
      c.head(r);
      r.centerX = c.r(), r.centerY = c.r(), r.radiusX = c.r(), r.radiusY = c.r();
      r.direction = c.i();
      r.rotation = c.r(), r.startAngle = c.r(), r.endAngle = c.r();
      break;
    }
    case 6: {
      auto& r = slot<SXFspline_rec>(out);
      c.head(r);
      r.splineFlag = c.i();
      r.pointCount = c.i();
      c.reals(r.xs, r.pointCount), c.reals(r.ys, r.pointCount);
      break;
    }
    case 7: {
      auto& r = slot<SXFtext_rec>(out);
      r.layer = c.i(), r.colour = c.i(), r.font = c.i();
      r.text.assign(c.s());
      r.textX = c.r(), r.textY = c.r(), r.height = c.r(), r.width = c.r(), r.spacing = c.r();
      r.angle = c.r(), r.slant = c.r();
      r.basePoint = c.i(), r.direction = c.i();
      break;
    }
    case 8: {
      auto& r = slot<SXFmarker_rec>(out);
      r.layer = c.i(), r.colour = c.i();
      r.x = c.r(), r.y = c.r();
      r.markerCode = c.i();
      r.angle = c.r(), r.scale = c.r();
      break;
    }
    case 9: {
      auto& r = slot<SXFsfig_locate_rec>(out);
      r.layer = c.i();
      r.name.assign(c.s());
      r.x = c.r(), r.y = c.r(), r.angle = c.r(), r.ratioX = c.r(), r.ratioY = c.r();
      break;
    }
    case 10: {
      auto& r = slot<SXFlinear_dim_rec>(out);
      c.head(r);
      r.x1 = c.r(), r.y1 = c.r(), r.x2 = c.r(), r.y2 = c.r();
      c.extension(r.extension1), c.extension(r.extension2);
      c.terminator(r.terminator1), c.terminator(r.terminator2);
      c.text(r.textPart);
      break;
    }
    case 11: {
      auto& r = slot<SXFangular_dim_rec>(out);
      c.head(r);
      r.centerX = c.r(), r.centerY = c.r(), r.radius = c.r(), r.angle1 = c.r(), r.angle2 = c.r();
      c.extension(r.extension1), c.extension(r.extension2);
      c.terminator(r.terminator1), c.terminator(r.terminator2);
      c.text(r.textPart);
      break;
    }
    case 12: {
      auto& r = slot<SXFradius_dim_rec>(out);
      c.head(r);
      r.x1 = c.r(), r.y1 = c.r(), r.x2 = c.r(), r.y2 = c.r();
      c.terminator(r.terminator);
      c.text(r.textPart);
      break;
    }
    case 13: {
      auto& r = slot<SXFdiameter_dim_rec>(out);
      c.head(r);
      r.x1 = c.r(), r.y1 = c.r(), r.x2 = c.r(), r.y2 = c.r();
      c.terminator(r.terminator1), c.terminator(r.terminator2);
      c.text(r.textPart);
      break;
    }
    case 14: {
      auto& r = slot<SXFlabel_rec>(out);
      c.head(r);
      r.vertexCount = c.i();
      c.reals(r.xs, r.vertexCount), c.reals(r.ys, r.vertexCount);
      r.code = c.i();
      r.size = c.r();
      c.text(r.textPart);
      break;
    }
    case 15: {
      auto& r = slot<SXFballoon_rec>(out);
      c.head(r);
      r.vertexCount = c.i();
      c.reals(r.xs, r.vertexCount), c.reals(r.ys, r.vertexCount);
      r.centerX = c.r(), r.centerY = c.r(), r.radius = c.r();
      r.code = c.i();
      r.size = c.r();
      c.text(r.textPart);
      break;
    }
    case 16: {
      auto& r = slot<SXFhatching_rec>(out);
      r.layer = c.i();
      r.patternCount = c.i();
      r.colour.fill(0), r.lineType.fill(0), r.lineWidth.fill(0);
      r.startX.fill(0), r.startY.fill(0), r.spacing.fill(0), r.angle.fill(0);
      for (std::size_t p = 0; p < static_cast<std::size_t>(r.patternCount) && p < 4; ++p) {
        r.colour[p] = c.i(), r.lineType[p] = c.i(), r.lineWidth[p] = c.i();
        r.startX[p] = c.r(), r.startY[p] = c.r(), r.spacing[p] = c.r(), r.angle[p] = c.r();
      }
      c.curveIds(r.outerCurveId, r.islandCount, r.islandCurveIds);
      break;
    }
    case 17: {
      auto& r = slot<SXFexternal_hatch_rec>(out);
      r.layer = c.i();
      r.name.assign(c.s());
      c.curveIds(r.outerCurveId, r.islandCount, r.islandCurveIds);
      break;
    }
    case 18: {
      auto& r = slot<SXFfill_colour_rec>(out);
      r.layer = c.i(), r.colour = c.i();
      c.curveIds(r.outerCurveId, r.islandCount, r.islandCurveIds);
      break;
    }
    case 19: {
      auto& r = slot<SXFtiles_rec>(out);
      r.layer = c.i();
      r.name.assign(c.s());
      r.colour = c.i();
      r.patternX = c.r(), r.patternY = c.r(), r.vector1 = c.r(), r.vector1Angle = c.r();
      r.vector2 = c.r(), r.vector2Angle = c.r(), r.scaleX = c.r(), r.scaleY = c.r();
      r.baseAngle = c.r();
      c.curveIds(r.outerCurveId, r.islandCount, r.islandCurveIds);
      break;
    }
    default:
      break;
  }
}

}  // namespace plovik::sxf
