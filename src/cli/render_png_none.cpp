// A build without Qt writes no PNG.
#include <system_error>

#include "cli/render_png.h"

namespace plovik::cli {

bool canWritePng() {
  return false;
}

std::error_code writePng(const render::Scene&, const std::filesystem::path&, int) {
  return std::make_error_code(std::errc::not_supported);
}

}  // namespace plovik::cli
