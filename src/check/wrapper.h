// The ISO 10303-21 wrapper of an SFC file held to the layout strict readers expect, and the line
// numbers of byte offsets.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "check/check.h"

namespace plovik::check {

/// The 1-based line of every byte offset. Lines end in LF, CR LF or a lone CR, as the reader
/// splits them.
class LineIndex {
 public:
  explicit LineIndex(std::string_view bytes);
  std::size_t lineOf(std::size_t offset) const;

 private:
  std::vector<std::size_t> starts_;
};

/// Checks the wrapper: "ISO-10303-21;" first, the HEADER section with FILE_DESCRIPTION (two
/// arguments, naming SCADEC, a level and feature_mode), FILE_NAME (seven arguments) and
/// FILE_SCHEMA, "ENDSEC;", "DATA;", and at the end "ENDSEC;" and "END-ISO-10303-21;". Appends
/// what is wrong to `findings`. Returns false, with `dataStart` untouched, when the bytes are no
/// SFC file our reader would read (nothing after the header can then be checked); otherwise
/// `dataStart` is where the DATA section begins.
bool checkWrapper(std::string_view bytes, std::size_t& dataStart, std::vector<Finding>& findings);

/// The same wrapper of a P21 file: FILE_DESCRIPTION naming AP202_mode (or ambi_mode), FILE_SCHEMA
/// naming ASSOCIATIVE_DRAUGHTING. False when the bytes do not begin with "ISO-10303-21;".
bool checkP21Wrapper(std::string_view bytes, std::vector<Finding>& findings);

}  // namespace plovik::check
