// The number forms SFC files are written in: integers, six decimals (lengths) and fifteen
// significant digits without exponent (angles, scales, ratios).
#pragma once

#include <cstdint>
#include <string>

namespace plovik::sxf {

void appendInt(std::string& out, std::int64_t value);

/// Fixed point with six decimals ("0.000000", "-29441611.044738"); never "-0.000000".
void appendF6(std::string& out, double value);

/// Fifteen significant digits in fixed point: "180.000000000000", "1.00000000000000", and below 1
/// "0." with fourteen decimals ("0.05000000000000"). A value in (0, 1e-14] is raised by 5e-15
/// first, so the smallest accepted positive scale 5e-15 is written "0.00000000000001"; zero is
/// "0.00000000000000".
void appendG15(std::string& out, double value);

/// An argument of a block: `lead` (a comma, or nothing when 0), then the number between quotes,
/// written with one append.
void appendQuotedInt(std::string& out, char lead, std::int64_t value);
void appendQuotedF6(std::string& out, char lead, double value);
void appendQuotedG15(std::string& out, char lead, double value);

}  // namespace plovik::sxf
