// The boundaries of fills: each names composite curves with members, none twice, and each of
// them closed.
#include "check/checker.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "common/messages.h"
#include "common/tolerance.h"
#include "geom/clothoid.h"
#include "sxf/records.h"

namespace plovik::check {
namespace {

// Members of a composite curve that bounds a fill must meet within this (millimetres of the
// curve's own coordinates): coordinates are written to six decimals.
constexpr double kClosureTolerance = 0.001;

// The two ends of a composite curve's member.
bool memberEnds(const sxf::SXFfeature& f, geom::Point& start, geom::Point& end) {
  auto onEllipse = [](double cx, double cy, double rx, double ry, double rotDeg, double tDeg) {
    const double t = tDeg * kDegToRad, r = rotDeg * kDegToRad;
    const double x = rx * std::cos(t), y = ry * std::sin(t);
    return geom::Point{cx + x * std::cos(r) - y * std::sin(r),
                       cy + x * std::sin(r) + y * std::cos(r)};
  };
  if (const auto* a = std::get_if<sxf::SXFarc_rec>(&f)) {
    start = onEllipse(a->centerX, a->centerY, a->radius, a->radius, 0, a->startAngle);
    end = onEllipse(a->centerX, a->centerY, a->radius, a->radius, 0, a->endAngle);
  } else if (const auto* e = std::get_if<sxf::SXFellipse_arc_rec>(&f)) {
    start = onEllipse(e->centerX, e->centerY, e->radiusX, e->radiusY, e->rotation, e->startAngle);
    end = onEllipse(e->centerX, e->centerY, e->radiusX, e->radiusY, e->rotation, e->endAngle);
  } else if (const auto* p = std::get_if<sxf::SXFpolyline_rec>(&f)) {
    if (p->xs.empty() || p->ys.empty()) return false;
    start = {p->xs.front(), p->ys.front()};
    end = {p->xs.back(), p->ys.back()};
  } else if (const auto* s = std::get_if<sxf::SXFspline_rec>(&f)) {
    if (s->xs.empty() || s->ys.empty()) return false;
    start = {s->xs.front(), s->ys.front()};
    end = {s->xs.back(), s->ys.back()};
  } else if (const auto* c = std::get_if<sxf::SXFclothoid_rec>(&f)) {
    const geom::Clothoid k{{c->baseX, c->baseY}, c->parameter,   c->angle * kDegToRad,
                           c->direction == 1,    c->startLength, c->endLength};
    if (!geom::isDrawable(k)) return false;
    start = geom::clothoidPoint(k, c->startLength);
    end = geom::clothoidPoint(k, c->endLength);
  } else {
    return false;
  }
  return true;
}

}  // namespace

bool Checker::curveClosed(const Assembly& curve) const {
  // The members in order, each taken either way round, must chain and come back to the start.
  std::vector<std::pair<geom::Point, geom::Point>> ends;
  for (std::size_t i = curve.first; i < curve.last; ++i) {
    geom::Point s, e;
    if (memberEnds(build(features_[i]), s, e)) ends.emplace_back(s, e);
  }
  if (ends.empty()) return false;
  auto near = [](geom::Point a, geom::Point b) {
    return std::hypot(a.x - b.x, a.y - b.y) <= kClosureTolerance;
  };
  // The first member may run either way: try both.
  for (const bool flipFirst : {false, true}) {
    geom::Point first = flipFirst ? ends[0].second : ends[0].first;
    geom::Point at = flipFirst ? ends[0].first : ends[0].second;
    bool chained = true;
    for (std::size_t i = 1; i < ends.size() && chained; ++i) {
      if (near(at, ends[i].first)) {
        at = ends[i].second;
      } else if (near(at, ends[i].second)) {
        at = ends[i].first;
      } else {
        chained = false;
      }
    }
    if (chained && near(at, first)) return true;
  }
  return false;
}

void Checker::checkBoundaries() {
  std::vector<const Assembly*> byCode(static_cast<std::size_t>(assemblyCount_) + 1, nullptr);
  int curves = 0;
  for (const Assembly& a : assemblies_) {
    if (a.code != 0) byCode[static_cast<std::size_t>(a.code)] = &a;
    if (a.kind == AssemblyKind::kCurve && a.code != 0) ++curves;
  }
  std::set<const Assembly*> closureChecked;
  for (const Boundary& b : boundaries_) {
    // By id: named once, or named again and said so.
    std::map<std::int32_t, bool> seen;
    for (const std::int32_t id : b.ids) {
      const auto [at, first] = seen.try_emplace(id, false);
      if (!first) {
        // However often a fill names a curve again, once is enough to say so.
        if (!at->second) add(b.line, b.keyword, msg::kCheckCurveTwice, number(id));
        at->second = true;
        continue;
      }
      const Assembly* a =
          id >= 1 && id <= assemblyCount_ ? byCode[static_cast<std::size_t>(id)] : nullptr;
      if (a == nullptr || a->kind != AssemblyKind::kCurve || a->first == a->last) {
        add(b.line, b.keyword,
            id >= 1 && id <= curves ? msg::kCheckCurveCountedAlone : msg::kCheckCurveId,
            number(id));
        continue;
      }
      if (closureChecked.insert(a).second && !curveClosed(*a)) {
        add(a->line, "composite_curve_org_feature", msg::kCheckNotClosed, number(id));
      }
    }
  }
}

}  // namespace plovik::check
