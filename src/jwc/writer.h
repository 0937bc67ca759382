// Writing a JwcDrawing as a JWC drawing file.
#pragma once

#include <filesystem>
#include <string>

#include "common/reporter.h"
#include "common/staged_files.h"
#include "jwc/drawing.h"

namespace plovik::jwc {

/// Writes the header and the write lists of `drawing` to `path`, whole or not at all, a piece at
/// a time, each filled on up to `threads` threads. The counts
/// (`headerValues`[1..4]) and the pool pointers must already describe the write lists. Returns 1
/// on success; 0 after reporting "ファイルが開けません。" (with `path` and the system's reason
/// as its detail) when the file cannot be written, in which case a file already at `path` is
/// left as it was. With `staging`, the complete file is left there to be committed with others
/// (`commitStagedFiles`) instead of being renamed over `path` at once.
[[nodiscard]] int writeJwcFile(const JwcDrawing& drawing, const std::filesystem::path& path,
                               Reporter& reporter, unsigned threads = 1,
                               StagedFiles* staging = nullptr);

/// The bytes `writeJwcFile` writes: the new layout, each write list from its back (its head), the
/// texts' strings gathered into the pool in the same order. A title longer than 64 bytes is cut
/// on a character boundary. Header items that would not fit into a 200-byte block are left out
/// whole from the end of the block, so no block is ever overrun and no number is cut.
std::string serializeJwc(const JwcDrawing& drawing, unsigned threads = 1);

}  // namespace plovik::jwc
