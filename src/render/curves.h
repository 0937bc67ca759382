// Scene curves as points: the point of a parameter, flattening within a tolerance, boxes, and the
// image of a curve under an affine map of the paper. Every painter draws curves from these.
#pragma once

#include <vector>

#include "render/scene.h"

namespace plovik::render {

/// The point of parameter `tDeg` on `curve`.
PointMm curvePoint(const SceneCurve& curve, double tDeg);

/// Appends points along `curve` from its start to its end (both included) such that no chord
/// strays more than `toleranceMm` from the curve; a whole curve ends where it began. At least 2
/// and at most 4097 points, so a tolerance of 0 or a huge curve cannot run away.
void flattenCurve(const SceneCurve& curve, double toleranceMm, std::vector<PointMm>& out);

/// The smallest box that holds `curve`.
BoxMm curveBox(const SceneCurve& curve);

/// An affine map of the paper: (x, y) to (xx·x + xy·y + dx, yx·x + yy·y + dy).
struct Affine {
  double xx = 1, xy = 0, yx = 0, yy = 1, dx = 0, dy = 0;
  PointMm operator()(PointMm p) const {
    return {xx * p.x + xy * p.y + dx, yx * p.x + yy * p.y + dy};
  }
  double determinant() const { return xx * yy - xy * yx; }
  bool isIdentity() const { return xx == 1 && xy == 0 && yx == 0 && yy == 1 && dx == 0 && dy == 0; }
};

/// The image of `curve` under `map`, which is again an ellipse or an arc of one: its axes, its
/// rotation and its parameter range recomputed so that it covers the images of the same points,
/// still counter-clockwise (a mirroring map starts the sweep at the image of the end). An image
/// that is a circle has equal radii and rotation 0, its start then taken on the paper. A map that
/// flattens the curve to a line gives radii of 0.
SceneCurve transformCurve(const SceneCurve& curve, const Affine& map);

}  // namespace plovik::render
