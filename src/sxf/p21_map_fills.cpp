// Filled areas: the boundaries of an annotation fill area as composite-curve codes, and its fill
// style as an externally defined hatch, a hatching (its patterns listed last first), a colour
// or tiles.
#include <cmath>

#include "common/messages.h"
#include "sxf/p21_map.h"
#include "sxf/p21_store_fields.h"

namespace plovik::sxf {

namespace {}  // namespace

bool P21Mapper::fillFeature(const P21Instance& in, std::uint32_t position) {
  Occurrence occ;
  if (!occurrence(in, occ)) return false;
  const P21Instance area = g_.get(occ.item);
  if (!area) return false;
  if (area.entity() != P21Entity::kAnnotationFillArea) return unexpected(area);
  std::uint32_t at = 0, n = 0;
  if (!g_.list(area, area.attributes(P21Entity::kAnnotationFillArea), 1, at, n) || n == 0) {
    return g_.wrong(area);
  }
  std::vector<std::int32_t> curves;
  for (std::uint32_t k = 0, v = at + 1; k < n; ++k, v = area.record()[v].end) {
    std::uint64_t ref = 0;
    if (!g_.refValue(area, v, ref)) return false;
    const std::uint32_t p = g_.index().find(ref);
    if (p == P21Index::npos) return g_.fail(kCodeP21NoInstance, msg::kSxfP21NoInstance, ref);
    curves.push_back(d_.curveOf(p));
  }
  const std::int32_t outer = curves.front();
  std::vector<std::int32_t> islands(curves.begin() + 1, curves.end());
  const auto islandCount = static_cast<std::int32_t>(islands.size());
  const std::int32_t layer = d_.layerOf(position);

  if (occ.style == 0) return g_.wrong(in);
  const P21Instance fill = g_.get(occ.style);
  if (!fill) return false;
  if (fill.entity() != P21Entity::kFillAreaStyle) return unexpected(fill);
  std::uint32_t sat = 0, sn = 0;
  if (!g_.list(fill, fill.attributes(P21Entity::kFillAreaStyle), 1, sat, sn) || sn == 0) {
    return g_.wrong(fill);
  }
  std::vector<std::uint64_t> styles;
  for (std::uint32_t k = 0, v = sat + 1; k < sn; ++k, v = fill.record()[v].end) {
    std::uint64_t ref = 0;
    if (!g_.refValue(fill, v, ref)) return false;
    styles.push_back(ref);
  }
  const P21Instance first = g_.get(styles.front());
  if (!first) return false;
  switch (first.entity()) {
    case P21Entity::kExternallyDefinedHatchStyle: {
      const std::uint32_t a = first.attributes(P21Entity::kExternallyDefinedHatchStyle);
      SXFexternal_hatch_rec r;
      r.layer = layer;
      if (g_.kindOf(first, a, 0) == P21Kind::kTyped) {
        std::uint32_t v = 0;
        if (!g_.typed(first, a, 0, P21Entity::kIdentifier, v) ||
            !g_.stringValue(first, v, r.name)) {
          return false;
        }
      } else if (!g_.string(first, a, 0, r.name)) {
        return false;
      }
      r.outerCurveId = outer, r.islandCount = islandCount, r.islandCurveIds = islands;
      emit(r);
      return true;
    }
    case P21Entity::kFillAreaStyleColour: {
      std::uint64_t colour = 0;
      SXFfill_colour_rec r;
      if (!g_.ref(first, first.attributes(P21Entity::kFillAreaStyleColour), 1, colour) ||
          !colourRef(colour, r.colour)) {
        return false;
      }
      r.layer = layer;
      r.outerCurveId = outer, r.islandCount = islandCount, r.islandCurveIds = islands;
      emit(r);
      return true;
    }
    case P21Entity::kFillAreaStyleHatching: {
      if (styles.size() > static_cast<std::size_t>(kMaxHatchPatterns)) return g_.wrong(fill);
      SXFhatching_rec r;
      r.layer = layer;
      r.patternCount = static_cast<std::int32_t>(styles.size());
      // The SXF library lists the patterns last first.
      for (std::size_t k = 0; k < styles.size(); ++k) {
        const P21Instance h = g_.get(styles[styles.size() - 1 - k]);
        if (!h) return false;
        if (h.entity() != P21Entity::kFillAreaStyleHatching) return unexpected(h);
        const std::uint32_t a = h.attributes(P21Entity::kFillAreaStyleHatching);
        std::uint64_t cs = 0, repeat = 0, reference = 0;
        if (!g_.count(h, a, 6) || !g_.ref(h, a, 1, cs) || !g_.ref(h, a, 2, repeat) ||
            !g_.ref(h, a, 3, reference)) {
          return false;
        }
        double angle = 0;
        if (g_.kindOf(h, a, 5) == P21Kind::kTyped) {
          const std::uint32_t v = h.record().item(a, 5);
          const std::uint32_t inner = h.record().item(v + 1, 0);
          if (inner == P21Record::npos || !g_.realValue(h, inner, angle)) return g_.wrong(h);
        } else if (!g_.real(h, a, 5, angle)) {
          return false;
        }
        Style style;
        Point start, dir;
        double spacing = 0;
        if (!curveStyle(cs, style) || !point(reference, start)) return false;
        const P21Instance factor = g_.get(repeat);
        if (!factor) return false;
        if (factor.entity() != P21Entity::kOneDirectionRepeatFactor) return unexpected(factor);
        std::uint64_t vec = 0;
        if (!g_.ref(factor, factor.attributes(P21Entity::kOneDirectionRepeatFactor), 1, vec) ||
            !vector(vec, dir, spacing)) {
          return false;
        }
        r.colour[k] = style.colour, r.lineType[k] = style.lineType, r.lineWidth[k] = style.width;
        r.startX[k] = start.x, r.startY[k] = start.y;
        r.spacing[k] = spacing;
        r.angle[k] = p21Degrees(angle);
      }
      r.outerCurveId = outer, r.islandCount = islandCount, r.islandCurveIds = islands;
      emit(r);
      return true;
    }
    case P21Entity::kFillAreaStyleTiles: {
      const std::uint32_t a = first.attributes(P21Entity::kFillAreaStyleTiles);
      std::uint64_t pattern = 0;
      std::uint32_t tat = 0, tn = 0;
      if (!g_.count(first, a, 4) || !g_.ref(first, a, 1, pattern) ||
          !g_.list(first, a, 2, tat, tn) || tn == 0) {
        return g_.wrong(first);
      }
      std::uint64_t tileRef = 0;
      if (!g_.refValue(first, tat + 1, tileRef)) return false;
      SXFtiles_rec r;
      r.layer = layer;
      const P21Instance repeat = g_.get(pattern);
      if (!repeat) return false;
      if (repeat.entity() != P21Entity::kTwoDirectionRepeatFactor) return unexpected(repeat);
      const std::uint32_t ra = repeat.attributes(P21Entity::kTwoDirectionRepeatFactor);
      std::uint64_t v1 = 0, v2 = 0;
      Point d1, d2;
      if (!g_.count(repeat, ra, 3) || !g_.ref(repeat, ra, 1, v1) || !g_.ref(repeat, ra, 2, v2) ||
          !vector(v1, d1, r.vector1) || !vector(v2, d2, r.vector2)) {
        return false;
      }
      r.vector1Angle = p21DirectionDegrees(d1.x, d1.y);
      r.vector2Angle = p21DirectionDegrees(d2.x, d2.y);
      const P21Instance tile = g_.get(tileRef);
      if (!tile) return false;
      if (tile.entity() != P21Entity::kFillAreaStyleTileSymbolWithStyle) return unexpected(tile);
      std::uint64_t symbolRef = 0;
      if (!g_.ref(tile, tile.attributes(P21Entity::kFillAreaStyleTileSymbolWithStyle), 1,
                  symbolRef)) {
        return false;
      }
      const P21Instance symbolOcc = g_.get(symbolRef);
      if (!symbolOcc) return false;
      Occurrence so;
      std::uint64_t def = 0;
      Axis placement;
      int colour = 0;
      if (!occurrence(symbolOcc, so) || !symbol(so, def, placement, r.scaleX, r.scaleY, colour)) {
        return false;
      }
      r.colour = colour;
      r.patternX = placement.location.x, r.patternY = placement.location.y;
      r.baseAngle = p21DirectionDegrees(placement.direction.x, placement.direction.y);
      const P21Instance definition = g_.get(def);
      if (!definition) return false;
      if (definition.entity() != P21Entity::kExternallyDefinedSymbol) return unexpected(definition);
      const std::uint32_t da = definition.attributes(P21Entity::kExternallyDefinedSymbol);
      if (g_.kindOf(definition, da, 0) == P21Kind::kTyped) {
        std::uint32_t v = 0;
        if (!g_.typed(definition, da, 0, P21Entity::kIdentifier, v) ||
            !g_.stringValue(definition, v, r.name)) {
          return false;
        }
      } else if (!g_.string(definition, da, 0, r.name)) {
        return false;
      }
      r.outerCurveId = outer, r.islandCount = islandCount, r.islandCurveIds = islands;
      emit(r);
      return true;
    }
    default:
      return unexpected(first);
  }
}

}  // namespace plovik::sxf
