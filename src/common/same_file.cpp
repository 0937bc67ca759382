// Paths resolved through their links and compared.
#include "common/same_file.h"

#include <system_error>

#include "common/platform.h"

namespace plovik {

namespace fs = std::filesystem;

namespace {

// As many links as the system follows in one path before it gives up (ELOOP).
constexpr int kMostLinks = 40;

}  // namespace

bool samePlaceExactly(const fs::path& a, const fs::path& b) {
  return a == b;
}

fs::path resolvedPath(const fs::path& path) {
  std::error_code ec;
  fs::path at = platform::absolutePath(path, ec);
  if (ec) at = path;
  // The folders are resolved first, so a relative link target is taken from where the link
  // really lies; then the last part, as long as it is a link.
  for (int links = 0; links < kMostLinks; ++links) {
    const fs::path folder = fs::weakly_canonical(at.parent_path(), ec);
    if (!ec) at = folder / at.filename();
    if (!fs::is_symlink(fs::symlink_status(at, ec))) break;
    const fs::path target = fs::read_symlink(at, ec);
    if (ec) break;
    at = target.is_absolute() ? target : at.parent_path() / target;
  }
  const fs::path canonical = fs::weakly_canonical(at, ec);
  return ec ? at.lexically_normal() : canonical;
}

bool isSameFile(const fs::path& a, const fs::path& b, SamePlace samePlace) {
  std::error_code ec;
  if (fs::equivalent(a, b, ec)) return true;
  return samePlace(resolvedPath(a), resolvedPath(b));
}

}  // namespace plovik
