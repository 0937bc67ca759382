// Writes the generated drawings that the two builds convert for their comparison and their
// benchmark: `generate_inputs jwc OUT.jwc ELEMENTS` or `generate_inputs sfc OUT.sfc MEGABYTES`.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "render/generate_jwc.h"
#include "sfc2jwc_reader/generate_drawing.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s jwc OUT.jwc ELEMENTS | sfc OUT.sfc MEGABYTES\n", argv[0]);
    return 2;
  }
  const std::string_view kind = argv[1];
  const auto size = static_cast<std::size_t>(std::strtoull(argv[3], nullptr, 10));
  if (kind == "jwc") return plovik::bench::writeLargeJwc(argv[2], size) ? 0 : 1;
  if (kind == "sfc") return plovik::bench::generateLargeDrawing(argv[2], size << 20) ? 0 : 1;
  return 2;
}
