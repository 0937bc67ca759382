// Writing a drawing as a P21 file of AP202 draughting entities, in the layout of the SXF
// library's: each feature's instances children first, ids rising in steps of 10; the tables,
// the composite curves, each figure's members and its subfigure representation, the sheet's
// members, the title block and the sheet, the layers and INVISIBILITY last. The drawing comes
// from a file open for reading, in either form, through the SXF read operations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "sxf/header.h"
#include "sxf/message_log.h"

namespace plovik::sxf {

class SxfFile;

struct P21WriteOptions {
  std::string fileNameUtf8;  ///< FILE_NAME's file name, without folder
  SxfTimeStamp time;
  std::string author, organisation;  ///< Shift_JIS
  std::string translator = "PLOVIK";
  /// Threads the features are put into text on (0: one per core); the file is the same whatever
  /// their number.
  unsigned threads = 0;
  /// Members put into text as one piece of work, on several threads from four such pieces on; 0
  /// means pieces fitted to the threads, for assemblies of some thousand members or more (tests
  /// ask for small pieces).
  std::size_t chunkMembers = 0;
};

/// Where the file's text goes, piece by piece and in order; false stops the writing.
using P21Output = std::function<bool(std::string_view bytes)>;

/// Writes the drawing of `source` (open for reading, nothing read from it yet) to `output`.
/// Features in a form the SXF library's P21 shows none for are written in the plain AP202 form,
/// or a form of our own where AP202 has none, each with a warning line on `log`
/// (kCodeP21OwnForm) naming its feature and instance. Returns 0, or negative when `output`
/// refused a piece (the writing stops there).
[[nodiscard]] int writeP21(SxfFile& source, const P21Output& output, const P21WriteOptions& options,
                           MessageLog& log);

}  // namespace plovik::sxf
