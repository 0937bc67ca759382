// The strings of a P21 file: every escape of ISO 10303-21 decoded into Shift_JIS bytes, and
// Shift_JIS written back in the form the SXF library writes (ASCII as it is, each run of other
// characters as \X2\…\X0\).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace plovik::sxf {

/// What decoding met besides plain characters, as bits.
enum P21StringQuirk : std::uint8_t {
  kP21RawBytes = 1,   ///< bytes above 0x7F taken as the Shift_JIS they are
  kP21NoCp932 = 2,    ///< a character code page 932 has no form for, written "?"
  kP21BadEscape = 4,  ///< a backslash that starts no escape, kept as it is
};

/// Decodes the text between a string's apostrophes into Shift_JIS (code page 932): '' and \\,
/// \X\hh, \X2\…\X0\ (surrogate pairs joined), \X4\…\X0\, \S\c in the page the last \P?\ chose
/// (ISO 8859-1 unless told), and the print controls \N\ and \F\ dropped, as are line breaks
/// inside the string. Appends to `out`; returns the quirk bits met.
std::uint8_t decodeP21String(std::string_view raw, std::string& out);

/// Appends `sjis` as a P21 string, apostrophes included: '' for an apostrophe, \\ for a
/// backslash (the yen sign of Shift_JIS text), each run of other characters (control
/// characters too) as \X2\ with four upper-case hex digits per character and \X0\. Bytes that
/// are no code page 932 character are written "?"; returns false when there were any.
bool appendP21String(std::string& out, std::string_view sjis);

}  // namespace plovik::sxf
