// The costliest SFC files we can build for their size, by name: for the hostile benchmarks and
// for timing the command line on them (`sfc2jwc_write_hostile DIR`).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace plovik::bench {

/// One hostile file: its name (a benchmark's, "Kind/size") and the SFC text it is made of.
struct HostileFile {
  std::string name;
  std::function<std::string()> make;
};

/// Every hostile file, small ones first: fills of boundaries that are not closed, costly fills,
/// figures that place each other twice over (drawing nothing, lines, long texts, dimensions, many
/// text styles, long polylines), tiles of tiny vectors, clothoids placed over and over (at one
/// scale and at many), fills of clothoid curves named as many islands, curves named as
/// thousands of islands, figures placed often enough to reach the element bound, and one
/// polyline of millions of points.
const std::vector<HostileFile>& hostileFiles();

}  // namespace plovik::bench
