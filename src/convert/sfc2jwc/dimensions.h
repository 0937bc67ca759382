// Dimensions, labels and balloons broken into plain store records: lines, an arc or circle,
// terminators and a text.
#pragma once

#include <cstdint>

#include "convert/sfc2jwc/store.h"
#include "sxf/records.h"

namespace plovik::sfc2jwc {

/// What the reader has already mapped for one feature: every line, arc and terminator gets the
/// JWC line type, pen and layer; every text the unmapped SXF colour code and the layer.
struct DimensionAttributes {
  std::uint8_t lineType = 1;
  std::uint8_t pen = 0;
  std::int32_t colour = 0;  ///< SXF colour code, unmapped
  std::uint8_t layer = 0;
};

// Each adds its records in this order: lines, the arc or circle, terminators, the text. A part
// (extension line, text) counts as present only when its flag is 1. Terminator directions are
// radians, with π taken as 3.1415926535 like every angle of the stored drawings.

/// The dimension line P1–P2, the extension lines present, terminator 1 pointing from P1 to P2
/// and terminator 2 the other way, the text.
void addLinearDimension(ImportedElementStore& store, const sxf::SXFlinear_dim_rec& dim,
                        const DimensionAttributes& attr);

/// The arc from `angle1` to `angle2` (counter-clockwise), the extension lines present, the two
/// terminators, the text. Terminator 1 points counter-clockwise along the arc and terminator 2
/// clockwise: square to their extension lines, from the lines' coordinates, when the lines are
/// present; along the arc's tangent at the terminator's point when they are absent (files leave
/// an absent line's coordinates at zero or anywhere).
void addAngularDimension(ImportedElementStore& store, const sxf::SXFangular_dim_rec& dim,
                         const DimensionAttributes& attr);

/// An arc-length dimension, drawn as an angular dimension is.
void addCurveDimension(ImportedElementStore& store, const sxf::SXFcurve_dim_rec& dim,
                       const DimensionAttributes& attr);

/// The line P1–P2 and its one terminator pointing from P2 back towards P1, the text.
void addRadiusDimension(ImportedElementStore& store, const sxf::SXFradius_dim_rec& dim,
                        const DimensionAttributes& attr);

/// The line P1–P2, terminator 1 pointing from P1 to P2 and terminator 2 the other way, the text.
void addDiameterDimension(ImportedElementStore& store, const sxf::SXFdiameter_dim_rec& dim,
                          const DimensionAttributes& attr);

/// The leader through the vertices, one terminator at the first vertex pointing to the second
/// (shape code from the record, `code2` 1), the text. A leader of fewer than two vertices has no
/// direction: it draws no lines and no terminator, only its text.
void addLabel(ImportedElementStore& store, const sxf::SXFlabel_rec& label,
              const DimensionAttributes& attr);

/// As a label, with the balloon's circle after the leader. With fewer than two vertices only
/// the circle and the text.
void addBalloon(ImportedElementStore& store, const sxf::SXFballoon_rec& balloon,
                const DimensionAttributes& attr);

}  // namespace plovik::sfc2jwc
