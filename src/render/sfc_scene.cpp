// The scene of an SFC file: its tables, then each figure drawn in its own coordinates, then the
// figures placed from the sheet.
#include "render/sfc_scene.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "common/sjis.h"
#include "render/sfc_scene_builder.h"
#include "render/text_layout.h"

namespace plovik::render {

void SfcSceneBuilder::readTables() {
  int end = 0;
  sxf::SXFlayer_rec layer;
  for (int id; id = file_.SXFread_table(sxf::kTableLayer, layer, end), end == 0;) {
    if (id < 1 || id > static_cast<int>(kLayerCount)) continue;
    SceneLayer& l = s_.layers[static_cast<std::size_t>(id - 1)];
    l.name = sjis::toUtf8(layer.name);
    l.shown = layer.layerFlag != 0;
  }
  end = 0;
  sxf::SXFpre_colour_rec pre;
  for (int id; id = file_.SXFread_table(sxf::kTablePreColour, pre, end), end == 0;) {
    const int code = sxf::preColourCode(pre.name);
    if (id >= 1 && id <= kMaxColourCode && code >= 1) {
      colours_[static_cast<std::size_t>(id)] =
          sxf::kPreColourRgb[static_cast<std::size_t>(code - 1)];
    }
  }
  end = 0;
  sxf::SXFuser_colour_rec user;
  for (int id; id = file_.SXFread_table(sxf::kTableUserColour, user, end), end == 0;) {
    if (id < 1 || id > kMaxColourCode) continue;
    const auto component = [](std::int32_t v) {
      return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
    };
    colours_[static_cast<std::size_t>(id)] =
        sxf::Rgb{component(user.red), component(user.green), component(user.blue)};
  }
  end = 0;
  sxf::SXFpre_linetype_rec preType;
  for (int id; id = file_.SXFread_table(sxf::kTablePreLineType, preType, end), end == 0;) {
    const int code = sxf::preLineTypeCode(preType.name);
    if (id >= 1 && id <= kMaxLineTypeCode && code >= 1) {
      lineTypes_[static_cast<std::size_t>(id)] =
          sxf::kPreLineTypePatterns[static_cast<std::size_t>(code - 1)];
    }
  }
  end = 0;
  sxf::SXFuser_linetype_rec userType;
  for (int id; id = file_.SXFread_table(sxf::kTableUserLineType, userType, end), end == 0;) {
    if (id < 1 || id > kMaxLineTypeCode) continue;
    sxf::DashPattern dash;
    const int n = std::clamp(userType.segmentCount, 0, static_cast<int>(userType.pitch.size()));
    for (int i = 0; i < n; ++i) {
      dash.pitchMm[static_cast<std::size_t>(i)] = userType.pitch[static_cast<std::size_t>(i)];
    }
    dash.count = n;
    lineTypes_[static_cast<std::size_t>(id)] = dash;
  }
  end = 0;
  sxf::SXFwidth_rec width;
  for (int id; id = file_.SXFread_table(sxf::kTableWidth, width, end), end == 0;) {
    if (id >= 1 && id <= kMaxWidthCode && finite(width.width) && width.width >= 0) {
      widths_[static_cast<std::size_t>(id)] = width.width;
    }
  }
  end = 0;
  sxf::SXFfont_rec font;
  while (file_.SXFread_table(sxf::kTableFont, font, end) >= 0 && end == 0) {
  }
}

void SfcSceneBuilder::readCurves() {
  const sxf::SXFcurve_rec* record = nullptr;
  int end = 0;
  for (int id;
       id = file_.SXFread_assembly_name(sxf::AssemblyKind::kCurve, record, end), end == 0;) {
    if (id < 0 || record == nullptr) continue;
    CurveRecord curve;
    curve.id = id;
    curve.colour = record->colour;
    curve.lineType = record->lineType;
    curve.width = record->lineWidth;
    curve.visible = record->displayFlag == 1;
    (void)file_.SXFdelete_assembly(sxf::AssemblyKind::kCurve, record);
    readFeatures(nullptr, &curve);
    curves_.push_back(std::move(curve));
  }
}

void SfcSceneBuilder::readFigures() {
  const sxf::SXFsfig_rec* record = nullptr;
  int end = 0;
  for (int id;
       id = file_.SXFread_assembly_name(sxf::AssemblyKind::kFigure, record, end), end == 0;) {
    if (id < 0 || record == nullptr) continue;
    Figure figure;
    figure.name = record->name;
    (void)file_.SXFdelete_assembly(sxf::AssemblyKind::kFigure, record);
    readFeatures(&figure, nullptr);
    figuresByName_[figure.name].push_back(figures_.size());
    figures_.push_back(std::move(figure));
  }
}

void SfcSceneBuilder::readSheets() {
  const sxf::SXFsheet_rec* record = nullptr;
  int end = 0;
  for (int id;
       id = file_.SXFread_assembly_name(sxf::AssemblyKind::kSheet, record, end), end == 0;) {
    if (id < 0 || record == nullptr) break;
    s_.title = sjis::toUtf8(record->name);
    int longSide = 420, shortSide = 297;
    if (record->paperType == 9 && record->spare1 > 0 && record->spare2 > 0) {
      longSide = record->spare1;
      shortSide = record->spare2;
    } else if (sxf::standardSheetSize(record->paperType, longSide, shortSide) &&
               record->orientation == 0) {
      std::swap(longSide, shortSide);
    }
    s_.paper = BoxMm{};
    s_.paper.add(PointMm{0, 0});
    s_.paper.add(PointMm{static_cast<double>(longSide), static_cast<double>(shortSide)});
    (void)file_.SXFdelete_assembly(sxf::AssemblyKind::kSheet, record);
    // The last sheet is the drawing, as the conversion takes it.
    sheet_.emplace();
    readFeatures(&*sheet_, nullptr);
  }
}

Scene SfcSceneBuilder::run() {
  s_.paper.add(PointMm{0, 0});
  s_.paper.add(PointMm{420, 297});
  readTables();
  readCurves();
  readFigures();
  readSheets();
  (void)file_.SXFclose_part21();
  std::vector<CurveRecord>().swap(curves_);
  if (sheet_) {
    onPath_.assign(figures_.size(), false);
    place(*sheet_, sfc2jwc::kIdentityFrame, 1);
  }
  takeSjisTexts(s_, sceneTexts_);
  for (const Item& it : s_.items) ++s_.layers[it.layer].items;
  return std::move(s_);
}

Scene buildSfcScene(sxf::SxfFile& file, const sfc2jwc::ExpansionLimits& limits,
                    SfcSceneGaps* gaps) {
  SfcSceneGaps ignored;
  SfcSceneBuilder builder(file, limits, gaps != nullptr ? *gaps : ignored);
  return builder.run();
}

}  // namespace plovik::render
