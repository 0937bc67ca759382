// File kinds by extension.
#include "app/file_kind.h"

#include <string>

#include "common/ascii.h"

namespace plovik::app {

FileKind fileKindOf(const std::filesystem::path& path) {
  const std::string ext = path.extension().string();
  if (equalsIgnoringAsciiCase(ext, ".jwc")) return FileKind::kJwc;
  if (equalsIgnoringAsciiCase(ext, ".sfc")) return FileKind::kSfc;
  if (equalsIgnoringAsciiCase(ext, ".p21")) return FileKind::kP21;
  return FileKind::kOther;
}

}  // namespace plovik::app
