// What a conversion records of one file besides its messages: its notes, and what it read and
// wrote by kind.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "common/note.h"

namespace plovik::app {

/// How many elements or features of one kind: a JWC element kind ("lines", "circles", "arcs",
/// "ellipses", "texts", "points") or an SFC file keyword ("line_feature"). The names have static
/// storage.
struct KindCount {
  std::string_view kind;
  std::size_t count = 0;
  bool operator==(const KindCount&) const = default;
};
using KindCounts = std::vector<KindCount>;

/// What a file held and what was written of it, by kind, as `plovik info` lists the two files:
/// JWC elements all six kinds, SFC features those that occur. Empty when nothing was read or
/// nothing written.
struct FileCounts {
  KindCounts read;
  KindCounts written;
};

/// A pipeline's record of one file.
struct FileRecord {
  NoteLog notes;  ///< in the order they were made, the SXF library's lines among them
  FileCounts counts;
};

}  // namespace plovik::app
