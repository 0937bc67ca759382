// Number text as the JWC header and the settings files hold it: C-runtime-style parsing and the
// integer and 5-digit real forms the header is written in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace plovik::numtext {

/// Parses like the C runtime's `atof`: leading white space, an optional sign, digits, an optional
/// point and fraction, an optional exponent; stops at the first character that does not fit. No
/// number at all gives 0. Also reports how many bytes were used (0 when there was no number).
double parseAtof(std::string_view text, std::size_t* used = nullptr);

/// Truncates toward zero into 32 bits. NaN gives 0; values beyond the 32-bit range saturate to
/// INT32_MIN or INT32_MAX, so a damaged value cannot wrap into an unrelated number.
std::int32_t truncateToInt32(double value);

/// The integer text form: `truncateToInt32(value)` in decimal, "-" before negative values.
std::string formatInteger(double value);

/// The real text form written by `_gcvt(value, 5, buf)`: five significant digits rounded half up,
/// plain notation with the point always kept ("5.", "0.5", "-23.45") when the rounded value is 0
/// or lies in [0.1, 100000), otherwise "d.dddde+XXX" with trailing zeros removed ("5.e-002",
/// "1.2346e+005"). NaN and infinities, which no header holds, are written as "0.".
std::string formatGcvt5(double value);

/// Appends `formatInteger(value)` / `formatGcvt5(value)` without a temporary string.
void appendInteger(std::string& out, double value);
void appendGcvt5(std::string& out, double value);

}  // namespace plovik::numtext
