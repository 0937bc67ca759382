// What a conversion records of one file besides its messages: its notes, what it read and wrote
// by kind, and what it left out.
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
  /// SFC to JWC: the features that would show on paper but are not in the drawing, those that
  /// drew nothing and the texts a full pool left out; 0 in the other direction.
  std::size_t drawableLeftOut = 0;
};

/// A pipeline's record of one file.
struct FileRecord {
  NoteLog notes;  ///< in the order they were made, the SXF library's lines among them
  FileCounts counts;
  /// The forms of the file read and the file written, once known: "jwc", "sfc" or "p21" (static
  /// storage); empty when the pipeline did not get that far.
  std::string_view sourceForm, outputForm;
};

}  // namespace plovik::app
