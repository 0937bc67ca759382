// Boundary chords, crossings and hatch line families.
#include "geom/hatch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

namespace plovik::geom {

namespace {

// The points of one arc; the turn of its axis is taken once.
class ArcPoints {
 public:
  explicit ArcPoints(const ArcGeometry& arc)
      : arc_(arc),
        cosPhi_(std::cos(arc.rotation * kDegToRad)),
        sinPhi_(std::sin(arc.rotation * kDegToRad)) {}

  Point at(double angleDeg) const {
    const double theta = angleDeg * kDegToRad;
    const double r = arc_.radius;
    const double b = arc_.ratio * arc_.radius;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    return {arc_.cx + r * c * cosPhi_ - b * s * sinPhi_,
            arc_.cy + r * c * sinPhi_ + b * s * cosPhi_};
  }

 private:
  const ArcGeometry& arc_;
  double cosPhi_;
  double sinPhi_;
};

bool isFinite(Point p) {
  return std::isfinite(p.x) && std::isfinite(p.y);
}

// One family, ready to walk: its direction, its lines k = kTop, kTop − 1, … while k·h ≥ dmin,
// and how many lines that is (a real number, so a huge count cannot overflow).
struct FamilyPlan {
  double c = 0.0;
  double s = 0.0;
  double h = 0.0;
  Point reference;
  double kTop = 0.0;
  double dmin = 0.0;
  double lineCount = 0.0;
};

std::optional<FamilyPlan> planFamily(const HatchFamily& family, const BoundingBox& box) {
  const double h = family.spacing;
  // A spacing of 0 or less has no lines to step through; values that are not numbers neither.
  if (!(h > 0.0) || !std::isfinite(h) || !std::isfinite(family.angleDeg) ||
      !isFinite(family.reference)) {
    return std::nullopt;
  }
  FamilyPlan plan;
  const double theta = family.angleDeg * kDegToRad;
  plan.c = std::cos(theta);
  plan.s = std::sin(theta);
  plan.h = h;
  plan.reference = family.reference;
  const std::array<Point, 4> corners = {Point{box.minX, box.minY}, Point{box.maxX, box.minY},
                                        Point{box.maxX, box.maxY}, Point{box.minX, box.maxY}};
  double dmax = -HUGE_VAL;
  double dmin = HUGE_VAL;
  for (const Point& p : corners) {
    const double d = (p.x - plan.reference.x) * plan.s - (p.y - plan.reference.y) * plan.c;
    dmax = std::max(dmax, d);
    dmin = std::min(dmin, d);
  }
  plan.kTop = std::trunc(dmax / h);
  plan.dmin = dmin;
  plan.lineCount = std::max(0.0, plan.kTop - std::ceil(dmin / h) + 1.0);
  return plan;
}

bool withinLimits(double lineCount, std::size_t segmentCount) {
  const double work = lineCount * static_cast<double>(segmentCount);
  return lineCount <= static_cast<double>(kMaxFillLines) &&
         work <= static_cast<double>(kMaxFillWork);
}

// Walks the lines of one fill, sharing the retry allowance between its families and taking every
// intersection from the drawing's budget.
class FamilyRunner {
 public:
  FamilyRunner(std::span<const Segment> boundary, WorkBudget* budget)
      : boundary_(boundary),
        lineCost_(static_cast<std::int64_t>(boundary.size()) + kLineTestCost),
        retriesLeft_(kMaxFillWork /
                     static_cast<std::int64_t>(std::max<std::size_t>(boundary.size(), 1))),
        budget_(budget) {}

  void run(const FamilyPlan& plan, GeometrySink& sink) {
    // The count bounds the walk even where k − 1 no longer changes a huge k.
    const auto lastLine = static_cast<std::int64_t>(plan.lineCount);
    for (std::int64_t i = 0; i <= lastLine && !spent_; ++i) {
      const double k = plan.kTop - static_cast<double>(i);
      const double offset = k * plan.h;
      if (offset < plan.dmin) break;
      const Point through{plan.reference.x + offset * plan.s, plan.reference.y - offset * plan.c};
      if (!charge()) break;
      crossings(through, plan.c, plan.s, boundary_, buffer_);
      double shift = 0.0;
      int tries = 0;
      while (buffer_.size() % 2 != 0) {
        // A line along an edge or through the end of an open boundary may stay odd for a very
        // long way; past the bound it yields nothing.
        if (tries == kMaxOddRetries || retriesLeft_ <= 0 || !charge()) {
          buffer_.clear();
          break;
        }
        ++tries;
        --retriesLeft_;
        shift += kGeomTolerance;
        crossings({through.x, through.y + shift}, plan.c, plan.s, boundary_, buffer_);
      }
      for (std::size_t j = 0; j + 1 < buffer_.size(); j += 2) {
        sendLine(sink, buffer_[j].x, buffer_[j].y, buffer_[j + 1].x, buffer_[j + 1].y);
      }
    }
  }

  FillStatus status() const { return spent_ ? FillStatus::kWorkSpent : FillStatus::kDrawn; }

 private:
  bool charge() {
    if (budget_ == nullptr || budget_->take(lineCost_)) return true;
    spent_ = true;
    return false;
  }

  std::span<const Segment> boundary_;
  std::vector<Point> buffer_;
  std::int64_t lineCost_;
  std::int64_t retriesLeft_;
  WorkBudget* budget_;
  bool spent_ = false;
};

}  // namespace

void appendArcChords(const ArcGeometry& arc, SegmentStore& store) {
  double s = arc.startAngle;
  double e = arc.endAngle;
  if (arc.clockwise) std::swap(s, e);
  if (s > e) e += 360.0;
  if (s == 0.0 && e == 0.0) e = 360.0;
  // The magnitude keeps the chord length for a radius stored negative; a zero radius gives one
  // chord from start to end.
  const double step = 360.0 * kChordStepFactor / std::fabs(arc.radius);
  const ArcPoints points(arc);
  Point previous = points.at(s);
  // Angles that are not numbers have no chords between them; the one chord left gives no
  // crossing.
  const bool walk = std::isfinite(s) && std::isfinite(e);
  for (double k = 1.0; walk; k += 1.0) {
    const double angle = s + k * step;
    if (!(angle < e)) break;
    const Point next = points.at(angle);
    store.add({previous.x, previous.y, next.x, next.y});
    // A huge arc stops at the store's bound instead of running on.
    if (store.overflowed()) return;
    previous = next;
  }
  const Point last = points.at(e);
  store.add({previous.x, previous.y, last.x, last.y});
}

BoundingBox boundingBox(std::span<const Segment> segments) {
  BoundingBox box{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  bool any = false;
  const auto include = [&](double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    box.minX = std::min(box.minX, x);
    box.minY = std::min(box.minY, y);
    box.maxX = std::max(box.maxX, x);
    box.maxY = std::max(box.maxY, y);
    any = true;
  };
  for (const Segment& segment : segments) {
    include(segment.x1, segment.y1);
    include(segment.x2, segment.y2);
  }
  return any ? box : BoundingBox{};
}

void crossings(Point through, double c, double s, std::span<const Segment> segments,
               std::vector<Point>& out) {
  out.clear();
  for (const Segment& segment : segments) {
    const double dx = segment.x2 - segment.x1;
    const double dy = segment.y2 - segment.y1;
    const double g = c * dy - s * dx;
    if (!(std::fabs(g) > kGeomTolerance)) continue;
    const double t = (c * (through.y - segment.y1) - s * (through.x - segment.x1)) / g;
    if (!(t >= 0.0 && t <= 1.0)) continue;
    const Point p{segment.x1 + dx * t, segment.y1 + dy * t};
    // Sorting needs comparable values; a segment out at infinity crosses nowhere.
    if (!isFinite(p)) continue;
    out.push_back(p);
  }
  std::sort(out.begin(), out.end(), [](const Point& a, const Point& b) { return a.x < b.x; });
}

FillStatus hatchLineFamily(const HatchFamily& family, const BoundingBox& box,
                           std::span<const Segment> boundary, GeometrySink& sink,
                           WorkBudget* budget) {
  const std::optional<FamilyPlan> plan = planFamily(family, box);
  if (!plan) return FillStatus::kDrawn;
  if (!withinLimits(plan->lineCount, boundary.size())) return FillStatus::kTooLarge;
  FamilyRunner runner(boundary, budget);
  runner.run(*plan, sink);
  return runner.status();
}

FillStatus drawUserHatching(std::span<const HatchFamily> patterns, const SegmentStore& boundary,
                            GeometrySink& sink, WorkBudget* budget) {
  if (boundary.overflowed()) return FillStatus::kTooLarge;
  if (boundary.empty()) return FillStatus::kNoBoundary;
  const BoundingBox box = boundingBox(boundary.segments());
  const std::size_t count = std::min(patterns.size(), static_cast<std::size_t>(kMaxHatchPatterns));
  std::array<std::optional<FamilyPlan>, kMaxHatchPatterns> plans;
  double lineCount = 0.0;
  for (std::size_t i = 0; i < count; ++i) {
    plans[i] = planFamily(patterns[i], box);
    if (plans[i]) lineCount += plans[i]->lineCount;
  }
  if (!withinLimits(lineCount, boundary.segments().size())) return FillStatus::kTooLarge;
  FamilyRunner runner(boundary.segments(), budget);
  for (std::size_t i = 0; i < count; ++i) {
    if (!plans[i]) continue;
    sink.beginPattern(static_cast<int>(i));
    runner.run(*plans[i], sink);
  }
  return runner.status();
}

FillStatus drawSolidFill(const SegmentStore& boundary, GeometrySink& sink, WorkBudget* budget) {
  if (boundary.overflowed()) return FillStatus::kTooLarge;
  if (boundary.empty()) return FillStatus::kNoBoundary;
  const BoundingBox box = boundingBox(boundary.segments());
  // Offset 0 is the corner (maxX, minY); the lines step from there toward (minX, maxY).
  return hatchLineFamily({kSolidFillAngleDeg, kSolidFillSpacing, {box.maxX, box.minY}}, box,
                         boundary.segments(), sink, budget);
}

}  // namespace plovik::geom
