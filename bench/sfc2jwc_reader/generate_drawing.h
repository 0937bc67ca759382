// A large SFC drawing for the conversion benchmarks, written through our SXF library.
#pragma once

#include <cstddef>
#include <filesystem>

namespace plovik::bench {

/// Writes an SFC file of about `targetBytes` to `path`: plain lines, polylines, arcs and texts of
/// Japanese words on the sheet, and a few thousand placements of figures that place others
/// (three levels deep, turned and scaled). Returns false when it cannot be written.
bool generateLargeDrawing(const std::filesystem::path& path, std::size_t targetBytes);

/// Writes an SFC file that converts to about `elements` JWC elements, every part of it growing
/// with `elements`: the features of `generateLargeDrawing`, with a placement of four symbols
/// (about a hundred elements) for every five hundred. Returns false when it cannot be written.
bool generateDrawingOfElements(const std::filesystem::path& path, std::size_t elements);

/// Writes an SFC file of `count` clothoids to `path`, in a partial drawing at 1:1000 placed on an
/// A1 sheet: transition spirals of road alignments, A from 40 to 200 m over lengths up to 0.9 A,
/// half of them turning each way, some starting part way along their spiral. Returns false when
/// it cannot be written.
bool generateClothoidDrawing(const std::filesystem::path& path, std::size_t count);

}  // namespace plovik::bench
