// The scene of an SFC file as a reader of the file draws it: its own colours, widths, line types
// and layers, its figures placed on its sheet.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "convert/sfc2jwc/convert.h"
#include "render/scene.h"
#include "sxf/sxf_file.h"

namespace plovik::render {

/// What an SFC scene did not draw.
struct SfcSceneGaps {
  /// Features of the kinds the scene has no picture for, by record keyword ("TILES", …), with
  /// their number, in the order they were first met.
  std::vector<std::pair<std::string, std::size_t>> notDrawn;
  /// Figure placements left out: a figure that places itself, nesting past the depth limit, or
  /// past the limits on items and visits.
  std::size_t skippedPlacements = 0;
  /// Fills left out: too many lines for their area, or past the bound on the work of all fills.
  std::size_t skippedFills = 0;
};

/// The scene of the SFC file opened for reading in `file`, which is closed at the end.
///
/// The tables give each feature its look: predefined and user colours (white, the colour of lines
/// on a dark screen, is drawn black on the white sheet, as it prints), predefined and user line
/// types, widths; an undeclared code draws black, continuous, 0.13 mm. Layer code k (1 to 256) is
/// scene layer k − 1 with the table's name and visibility, any other code layer 0; every item is
/// kept, a viewer starts with the hidden layers off. The sheet gives the paper (A0 to A4 or the
/// free size, portrait sheets upright) and the title.
///
/// Lines, polylines (one line per segment), splines (as the SFC to JWC conversion draws them),
/// circles, arcs, ellipses, elliptic arcs, texts (from the corner their base point names) and
/// point markers (their symbols) are drawn as they are; dimensions, labels and balloons are broken
/// into their lines, arcs, terminators and texts as the conversion breaks them, in the feature's
/// own colour, width and line type. User hatchings and single-colour fills are drawn as the
/// conversion draws them (hatch lines; a single-colour fill as dense hatching in its colour) with
/// the visible composite curves they name, each curve once per fill. Figures are placed as their
/// placements say, nested up to the depth limit. Tile fills, externally defined hatches and
/// symbols, and the features without a record of their own are not drawn and are counted in
/// `gaps` (attributes, which no reader draws, are not counted).
///
/// `limits` bound the work as they bound the conversion's expansion (`sfc2jwc::limitsForInput` of
/// the file's size): the items drawn in the figures and placed on the sheet, every clothoid chord
/// computed counting as an item (clothoids past the bound are counted in `gaps` as "CLOTHOID"),
/// the records visited in placing, the nesting, and the work of all fills, their boundaries'
/// segments included.
[[nodiscard]] Scene buildSfcScene(sxf::SxfFile& file, const sfc2jwc::ExpansionLimits& limits,
                                  SfcSceneGaps* gaps = nullptr);

}  // namespace plovik::render
