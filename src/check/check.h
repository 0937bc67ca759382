// Checking an SFC file as a strict reader and the delivery check would: everything they refuse,
// with the line it stands on.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace plovik::check {

/// One thing a strict reader would refuse.
struct Finding {
  std::size_t line = 0;  ///< 1-based line of the instance or header entry; 0 for the whole file
  std::string keyword;   ///< the file's keyword ("line_feature"), or the header entry concerned
  std::string text;      ///< what is wrong (a fixed text, maybe followed by details)
  bool operator==(const Finding&) const = default;
};

/// Checks the bytes of an SFC file, read as our reader reads them: the ISO 10303-21 wrapper and
/// the header's arguments; the blocks, their markers and every instance's form, argument count
/// and argument types; the tables (names, duplicates, ranges, maxima); every code a feature uses
/// against the tables; the value ranges of every field; the assemblies (one sheet, named and of
/// its paper's size, last among them, nothing drawn after it; composite curves of allowed
/// members, closed where they bound a fill; figures defined once before they are placed, partial
/// drawings and drawing groups placed once, partial drawings on the sheet only, no figure left
/// unplaced). Findings come in the order of their lines; a clean file gives none.
std::vector<Finding> checkSfc(std::string_view bytes);

/// "LINE: keyword: text" of a finding, without the file's name.
std::string findingText(const Finding& finding);

}  // namespace plovik::check
