// The ISO 10303-21 wrapper of an SFC file: writing the header and reading it back.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace plovik::sxf {

/// Calendar time of the FILE_NAME time stamp (local time, no zero padding when written).
struct SxfTimeStamp {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

/// What the header says. Strings are Shift_JIS (decoded from the header's \X2\ form).
struct SfcHeader {
  std::string fileName;
  std::string timeStamp;
  std::string author;
  std::string organisation;
  std::string preprocessorVersion;  // e.g. "SCADEC_API_Ver3.10$$3.0"
  std::string originatingSystem;
  std::string sxfVersion;   // the part after "$$", empty when absent
  std::string description;  // e.g. "SCADEC level2 feature_mode"
};

/// Appends the header up to and including "DATA;" and the blank line after it. `fileNameUtf8`
/// is the name without folder as the file system spells it (UTF-8); the other strings are
/// Shift_JIS.
void appendHeader(std::string& out, std::string_view fileNameUtf8, const SxfTimeStamp& time,
                  std::string_view author, std::string_view organisation,
                  std::string_view preprocessorVersion, std::string_view originatingSystem);

/// Appends the header's time stamp, "2024-1-5T9:3:0" (no zero padding).
void appendTimeStamp(std::string& out, const SxfTimeStamp& time);

/// A header string in ISO 10303-21 form from UTF-8: '' for an apostrophe, \\ for a backslash,
/// \X2\…\X0\ for every run of non-ASCII characters. Commas and parentheses, which break
/// simple header readers, become '_'.
std::string encodeHeaderString(std::string_view utf8);

/// Back to Shift_JIS bytes (raw non-ASCII bytes are kept as they are).
std::string decodeHeaderString(std::string_view encoded);

/// Whether `bytes`, the first bytes of a file, may begin an SFC file as `parseHeader` reads one:
/// blank lines, then "ISO-10303-21;" or as much of it as there is. For a file read as it comes,
/// whose first bytes tell it is no SFC file long before its end.
[[nodiscard]] bool mayBeginSfc(std::string_view bytes);

/// Reads the header. Returns false when the bytes are not an SFC file: no "ISO-10303-21;" first,
/// no FILE_DESCRIPTION naming feature_mode (or ambi_mode), or no "DATA;" line. On success
/// `dataStart` is the offset just after the "DATA;" line.
[[nodiscard]] bool parseHeader(std::string_view bytes, SfcHeader& header, std::size_t& dataStart);

}  // namespace plovik::sxf
