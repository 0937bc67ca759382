// Output files that appear whole or not at all.
#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

namespace plovik {

/// Writes `bytes` to a new temporary file in `destination`'s folder, flushes it to disk and renames
/// it over `destination`. On any failure the temporary file is removed, `destination` is left as
/// it was, and the error is returned; an empty error_code means success. An existing
/// destination's permission bits are kept.
std::error_code writeFileAtomically(const std::filesystem::path& destination,
                                    std::string_view bytes);

/// Reads a whole file with one read call. Returns false (and leaves `out` empty) when the file
/// cannot be opened or read.
bool readWholeFile(const std::filesystem::path& path, std::string& out, std::error_code& ec);

}  // namespace plovik
