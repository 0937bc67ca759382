// How an SFC file is read: on how many threads, in what pieces.
#pragma once

#include <cstddef>

#include "common/file_reader.h"

namespace plovik::sxf {

/// How a file is read: the data section is cut into stretches of about `chunkBytes`, each at a
/// block's first line, which are scanned and parsed on up to `threads` threads and joined in file
/// order, so the index, the summary and the error lines are those of one pass over the whole.
struct SfcReadOptions {
  /// 0: one per core.
  unsigned threads = 0;
  /// 0: chosen from the file's size and the threads, a file of less than kParallelFromBytes then
  /// being read in one piece.
  std::size_t chunkBytes = 0;
  /// A file that tells no size beforehand (a pipe, a device) is read up to this many bytes; one
  /// that goes on past them is read as a file cut short there.
  std::size_t unsizedMostBytes = kMostUnsizedBytes;
  static constexpr std::size_t kParallelFromBytes = std::size_t{4} << 20;
};

}  // namespace plovik::sxf
