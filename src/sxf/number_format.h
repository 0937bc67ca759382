// The number forms SFC files are written in: integers, six decimals (lengths) and fifteen
// significant digits without exponent (angles, scales, ratios).
#pragma once

#include <cstddef>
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

/// The same texts written at `p`, which has room for kNumberRoom bytes, after `lead` (a comma, or
/// nothing when 0); the quoted forms put the number between quotes. Returns the end.
inline constexpr std::size_t kNumberRoom = 336;
char* writeInt(char* p, char lead, std::int64_t value);
char* writeF6(char* p, char lead, double value);
char* writeQuotedInt(char* p, char lead, std::int64_t value);
char* writeQuotedF6(char* p, char lead, double value);
char* writeQuotedG15(char* p, char lead, double value);

}  // namespace plovik::sxf
