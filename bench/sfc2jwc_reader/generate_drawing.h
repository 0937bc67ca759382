// A large SFC drawing for the conversion benchmarks, written through our SXF library.
#pragma once

#include <cstddef>
#include <filesystem>

namespace plovik::bench {

/// Writes an SFC file of about `targetBytes` to `path`: plain lines, polylines, arcs and texts of
/// Japanese words on the sheet, and a few thousand placements of figures that place others
/// (three levels deep, turned and scaled). Returns false when it cannot be written.
bool generateLargeDrawing(const std::filesystem::path& path, std::size_t targetBytes);

}  // namespace plovik::bench
