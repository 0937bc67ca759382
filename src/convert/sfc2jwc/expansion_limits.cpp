// The expansion's bounds for a file of a given size.
#include "convert/sfc2jwc/expansion_limits.h"

namespace plovik::sfc2jwc {
namespace {

// What one unit of each bound costs at most, measured on generated worst cases, and the share of
// the allowance each bound may take. The three together take under half of it, so a manual run,
// which expands the file twice, keeps within it too.
constexpr double kAllowanceSeconds = 0.5;
constexpr double kAllowanceSecondsPerByte = 1.0 / (1 << 20);
constexpr double kLineSeconds = 350e-9;     // a line emitted, assembled and written
constexpr double kVisitSeconds = 80e-9;     // a record visited in expanding a definition
constexpr double kFillTestSeconds = 15e-9;  // a segment test of a fill
constexpr double kElementShare = 0.20;
constexpr double kVisitShare = 0.10;
constexpr double kFillShare = 0.15;

template <typename T>
T boundOf(double allowance, double share, double unitSeconds, T cap) {
  const double units = allowance * share / unitSeconds;
  return units < static_cast<double>(cap) ? static_cast<T>(units) : cap;
}

}  // namespace

ExpansionLimits limitsForInput(std::uintmax_t inputBytes) {
  const double allowance =
      kAllowanceSeconds + kAllowanceSecondsPerByte * static_cast<double>(inputBytes);
  // The defaults cap the growth: past them memory, not time, is what a file could exhaust.
  const ExpansionLimits caps;
  ExpansionLimits limits;
  limits.maxElements = boundOf(allowance, kElementShare, kLineSeconds, caps.maxElements);
  limits.maxVisits = boundOf(allowance, kVisitShare, kVisitSeconds, caps.maxVisits);
  limits.maxFillWork = boundOf(allowance, kFillShare, kFillTestSeconds, caps.maxFillWork);
  return limits;
}

}  // namespace plovik::sfc2jwc
