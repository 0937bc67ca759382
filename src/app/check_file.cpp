// Reading a file for the check.
#include "app/check_file.h"

#include <system_error>
#include <vector>

#include "check/check.h"
#include "common/file_reader.h"
#include "sxf/header.h"

namespace plovik::app {

bool checkSfcFile(const std::filesystem::path& path, std::vector<std::string>& findings,
                  std::error_code& ec) {
  findings.clear();
  std::string bytes;
  if (!readWholeFile(path, bytes, ec, {kMostUnsizedBytes, sxf::mayBeginSfc})) return false;
  const std::vector<check::Finding> found =
      check::readsAsP21(bytes) ? check::checkP21(bytes) : check::checkSfc(bytes);
  for (const check::Finding& f : found) findings.push_back(check::findingText(f));
  return true;
}

}  // namespace plovik::app
