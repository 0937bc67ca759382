// The lines a spline is drawn with.
#include "convert/sfc2jwc/spline.h"

#include <algorithm>
#include <cstddef>

#include "geom/bezier.h"

namespace plovik::sfc2jwc {

void splineSegments(std::span<const double> xs, std::span<const double> ys,
                    std::vector<double>& out) {
  const std::size_t n = std::min(xs.size(), ys.size());
  if (n < 4) {
    for (std::size_t i = 0; i + 1 < n; ++i)
      out.insert(out.end(), {xs[i], ys[i], xs[i + 1], ys[i + 1]});
    return;
  }
  std::vector<double> px(xs.begin(), xs.begin() + static_cast<std::ptrdiff_t>(n));
  std::vector<double> py(ys.begin(), ys.begin() + static_cast<std::ptrdiff_t>(n));
  // Bring the points to 3k + 1 by splitting the last three segments: each added point copies
  // the last one, which with the two before it moves halfway back, all three computed from the
  // values before the split.
  while (px.size() % 3 != 1) {
    const std::size_t last = px.size() - 1;
    px.push_back(px[last]);
    py.push_back(py[last]);
    for (std::vector<double>* p : {&px, &py}) {
      std::vector<double>& v = *p;
      const double a = v[last - 3], b = v[last - 2], c = v[last - 1], d = v[last];
      v[last] = (c + d) / 2;
      v[last - 1] = (b + c) / 2;
      v[last - 2] = (a + b) / 2;
    }
  }
  constexpr auto kLines = static_cast<std::size_t>(geom::kBezierLinesPerSegment);
  out.reserve(out.size() + (px.size() - 1) / 3 * kLines * 4);
  for (std::size_t j = 0; j + 3 < px.size(); j += 3) {
    const auto points = geom::bezierSegmentPoints({px[j], py[j]}, {px[j + 1], py[j + 1]},
                                                  {px[j + 2], py[j + 2]}, {px[j + 3], py[j + 3]});
    for (std::size_t i = 1; i < points.size(); ++i) {
      out.insert(out.end(), {points[i - 1].x, points[i - 1].y, points[i].x, points[i].y});
    }
  }
}

}  // namespace plovik::sfc2jwc
