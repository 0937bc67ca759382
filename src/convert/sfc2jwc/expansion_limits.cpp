// The expansion's bounds for a file of a given size.
#include "convert/sfc2jwc/expansion_limits.h"

#include <algorithm>

namespace plovik::sfc2jwc {
namespace {

// What one unit of each bound costs at most, measured on generated worst cases, and the share of
// the allowance each bound may take. The three together take under half of it, so a manual run,
// which expands the file twice, keeps within it too.
constexpr double kAllowanceSeconds = 0.5;
constexpr double kAllowanceSecondsPerByte = 1.0 / (1 << 20);
// A line emitted, assembled and written, or a clothoid chord computed (one whose end lies far out
// on its spiral, where the Fresnel integrals are dearest, takes up to half as long again).
constexpr double kLineSeconds = 350e-9;
constexpr double kVisitSeconds = 80e-9;     // a record visited in expanding a definition
constexpr double kFillTestSeconds = 15e-9;  // a segment test of a fill
constexpr double kElementShare = 0.20;
constexpr double kVisitShare = 0.10;
constexpr double kFillShare = 0.15;
// Memory the expanded elements may take, and what one of them takes at most: a line in the write
// lists (with their room to grow), in the bytes written, and in the scene of a render.
constexpr double kMemoryBytes = 48.0 * (1 << 20);
constexpr double kMemoryBytesPerByte = 2.0;
constexpr double kElementBytes = 128.0;

// The units of `unitCost` (seconds or bytes) that `share` of `allowance` pays for, up to `cap`.
template <typename T>
T boundOf(double allowance, double share, double unitCost, T cap) {
  const double units = allowance * share / unitCost;
  return units < static_cast<double>(cap) ? static_cast<T>(units) : cap;
}

}  // namespace

ExpansionLimits limitsForInput(std::uintmax_t inputBytes) {
  const double allowance =
      kAllowanceSeconds + kAllowanceSecondsPerByte * static_cast<double>(inputBytes);
  // The defaults cap the growth: past them memory, not time, is what a file could exhaust.
  const ExpansionLimits caps;
  ExpansionLimits limits;
  const double memory = kMemoryBytes + kMemoryBytesPerByte * static_cast<double>(inputBytes);
  limits.maxElements = std::min(boundOf(allowance, kElementShare, kLineSeconds, caps.maxElements),
                                boundOf(memory, 1.0, kElementBytes, caps.maxElements));
  limits.maxVisits = boundOf(allowance, kVisitShare, kVisitSeconds, caps.maxVisits);
  limits.maxFillWork = boundOf(allowance, kFillShare, kFillTestSeconds, caps.maxFillWork);
  return limits;
}

}  // namespace plovik::sfc2jwc
