// The drawing assembly.
#include "convert/sfc2jwc/assembly.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "common/parallel.h"
#include "convert/sfc2jwc/emitters.h"
#include "convert/sfc2jwc/frame.h"

namespace plovik::sfc2jwc {
namespace {

// A text record places its string by the low 16 bits of its offset, and the pool's end is a
// 16-bit offset too: strings past this many bytes cannot be read back.
constexpr std::size_t kPoolCapacity = 0xffff;

// The product is formed in double and narrowed once, at the end.
float scaled(float value, double scale) {
  return toStoredFloat(static_cast<double>(value) * scale);
}

std::uint8_t textKindOf(const jwc::JwcTextNode& node, const TextStyleTable& table,
                        const SfcToJwcSettings& settings, Mapping mapping) {
  const int r = table.find(node);
  std::int64_t kind = 0;
  if (mapping == Mapping::kManualTables) {
    if (r >= 0 && r < kStyleKindRows) {
      kind = std::int64_t{settings.textStyleKind[static_cast<std::size_t>(r)]} + 1;
    } else {
      kind = std::int64_t{settings.otherTextKind} + 1;
    }
  } else if (r < 0) {
    kind = 1;
  } else if (r < 10) {
    kind = r + 1;
  } else {
    kind = std::int64_t{table.rows()[static_cast<std::size_t>(r)].kindPosition} + 1;
  }
  if (kind < 0 || kind >= static_cast<std::int64_t>(jwc::kTextKindCount)) kind = 0;
  return static_cast<std::uint8_t>(kind);
}

// Offset 300 gives "0000:012c". Four hex digits are a minimum width, so the caller keeps larger
// offsets away.
std::string poolPointer(std::size_t offset) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0000:%04x", static_cast<unsigned>(offset));
  return buf;
}

// Leaves out the texts whose strings would reach past the pool's capacity, in the order the file
// holds them (the list's last first), keeping every text that still fits; returns the pool size
// of those kept.
std::size_t keepTextsThatFit(LargeVector<jwc::JwcTextNode>& texts, std::size_t& leftOut) {
  std::size_t poolSize = 0;
  for (const jwc::JwcTextNode& t : texts) poolSize += t.text.size() + 1;
  leftOut = 0;
  if (poolSize <= kPoolCapacity) return poolSize;
  std::vector<char> keep(texts.size(), 0);
  poolSize = 0;
  for (std::size_t i = texts.size(); i-- > 0;) {
    const std::size_t size = texts[i].text.size() + 1;
    if (poolSize + size > kPoolCapacity) continue;
    keep[i] = 1;
    poolSize += size;
  }
  std::size_t kept = 0;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (keep[i] == 0) continue;
    if (kept != i) texts[kept] = std::move(texts[i]);
    ++kept;
  }
  leftOut = texts.size() - kept;
  texts.erase(texts.begin() + static_cast<std::ptrdiff_t>(kept), texts.end());
  return poolSize;
}

}  // namespace

double textLineLengthMm(double cellMm, double spacingMm, std::int32_t charCount,
                        std::int32_t cellCount, double ownCellMm) {
  // Six half-width characters fill three cells: with a 2 mm cell and 0.5 mm spacing the length is
  // 2 * 3 + 0.5 * 5 = 8.5 mm.
  const double length = cellMm * cellCount + spacingMm * (charCount - 1);
  if (length != 0.0 || charCount <= 0) return length;
  if (cellMm != 0.0) return cellMm / 2;
  if (ownCellMm != 0.0) return ownCellMm / 2;
  return 1.0;
}

std::size_t assembleDrawing(jwc::JwcDrawing& drawing, const TextStyleTable& table,
                            const SfcToJwcSettings& settings, Mapping mapping, unsigned threads) {
  drawing.headerValues[jwc::kPaperCodeIndex] = drawing.paperCode;
  const double scale =
      drawing.headerValues[jwc::kPaperLongSideUnitsIndex] / jwc::paperLongSideMm(drawing.paperCode);
  // Every element is finished on its own, so the lists are cut into ranges for the threads.
  constexpr std::size_t kGrain = 16384;
  auto each = [threads](auto& list, auto finish) {
    parallelRanges(list.size(), threads, kGrain, [&](std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) finish(list[i]);
    });
  };

  each(drawing.writeLines, [scale](jwc::JwcLine& l) {
    l.x1 = scaled(l.x1, scale);
    l.y1 = scaled(l.y1, scale);
    l.x2 = scaled(l.x2, scale);
    l.y2 = scaled(l.y2, scale);
  });
  each(drawing.writeArcs, [scale](jwc::JwcArc& a) {
    a.cx = scaled(a.cx, scale);
    a.cy = scaled(a.cy, scale);
    a.radius = scaled(a.radius, scale);
  });

  if (mapping == Mapping::kManualTables) {
    for (std::size_t k = 1; k <= kJwcTextKindCount; ++k) {
      const JwcTextKindSetting& s = settings.jwcTextKinds[k - 1];
      // Cut to the 16 bits a text kind holds.
      drawing.textKinds[k] = jwc::JwcTextKind{
          static_cast<std::int16_t>(s.pen), static_cast<std::int16_t>(s.width),
          static_cast<std::int16_t>(s.height), static_cast<std::int16_t>(s.spacing)};
    }
  }

  std::size_t textsLeftOut = 0;
  const std::size_t poolSize = keepTextsThatFit(drawing.writeTexts, textsLeftOut);
  each(drawing.writeTexts, [&](jwc::JwcTextNode& t) {
    // The style is looked up with the colour code the node still carries.
    const std::uint8_t kind = textKindOf(t, table, settings, mapping);
    t.kind = kind;
    const jwc::JwcTextKind& k = drawing.textKinds[kind];
    const double spacing = k.spacing * 0.1;
    const double a = t.angleDeg * kDegToRad;
    if (t.direction != 2) {
      const double u =
          textLineLengthMm(k.width * 0.1, spacing, t.charCount, t.cellCount, t.charWidth * 0.1);
      t.x2 = toStoredFloat(t.x1 + u * std::cos(a));
      t.y2 = toStoredFloat(t.y1 + u * std::sin(a));
    } else {
      const double v =
          textLineLengthMm(k.height * 0.1, spacing, t.charCount, t.cellCount, t.charHeight * 0.1);
      t.x2 = toStoredFloat(t.x1 + v * std::sin(a));
      t.y2 = toStoredFloat(t.y1 - v * std::cos(a));
    }
    t.x1 = scaled(t.x1, scale);
    t.y1 = scaled(t.y1, scale);
    t.x2 = scaled(t.x2, scale);
    t.y2 = scaled(t.y2, scale);
  });

  each(drawing.writePoints, [scale](jwc::JwcPoint& p) {
    p.x = scaled(p.x, scale);
    p.y = scaled(p.y, scale);
  });

  drawing.headerValues[jwc::kLineCountIndex] = static_cast<double>(drawing.writeLines.size());
  drawing.headerValues[jwc::kArcCountIndex] = static_cast<double>(drawing.writeArcs.size());
  drawing.headerValues[jwc::kTextCountIndex] = static_cast<double>(drawing.writeTexts.size());
  drawing.headerValues[jwc::kPointCountIndex] = static_cast<double>(drawing.writePoints.size());

  drawing.poolStart = poolPointer(0);
  drawing.poolEnd = poolPointer(poolSize);
  return textsLeftOut;
}

}  // namespace plovik::sfc2jwc
