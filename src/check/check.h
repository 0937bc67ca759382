// Checking an SFC file as a strict reader and the delivery check would: everything they refuse,
// with the line it stands on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plovik::check {

/// One thing a strict reader would refuse.
struct Finding {
  std::size_t line = 0;  ///< 1-based line of the instance or header entry; 0 for the whole file
  std::string keyword;   ///< the file's keyword ("line_feature"), or the header entry concerned
  std::string text;      ///< what is wrong (a fixed text, maybe followed by details)
  /// A P21 file: the id of the instance, standing for the line (then 0).
  std::uint64_t instance = 0;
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

/// Checks the bytes of a P21 file (AP202 entities) as a strict reader would read them: the
/// wrapper and the header (AP202_mode or ambi_mode, ASSOCIATIVE_DRAUGHTING); every instance's
/// syntax, id (once each), entity names (of the SXF entities), complex instances (partial
/// records in ascending order of name, each once), attribute counts, strings (escapes of ISO
/// 10303-21 only, characters of code page 932, at most 256 bytes), references (each to an
/// instance, no cycle); then the drawing its entities make, as our reader maps them, held to the
/// rules of checkSfc that apply to it (tables, value ranges, assemblies, boundaries, figures).
/// Findings name the instance by its id (header entries by their line), in file order.
std::vector<Finding> checkP21(std::string_view bytes);

/// Whether our reader reads `bytes` as P21 (see SxfFile::SXFopen_part21).
bool readsAsP21(std::string_view bytes);

/// "LINE: keyword: text" of a finding ("#ID: keyword: text" for an instance of a P21 file),
/// without the file's name.
std::string findingText(const Finding& finding);

}  // namespace plovik::check
