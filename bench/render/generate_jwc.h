// A generated JWC drawing of many elements, the mix of a busy plan: mostly lines, then arcs of
// all four shapes, texts and points on many layers.
#pragma once

#include <cstddef>
#include <filesystem>

namespace plovik::bench {

/// Writes a drawing of about `elements` elements to `path`; false when it cannot be written.
bool writeLargeJwc(const std::filesystem::path& path, std::size_t elements);

}  // namespace plovik::bench
