// Reading a file for the check.
#include "app/check_file.h"

#include <system_error>
#include <vector>

#include "check/check.h"
#include "common/file_reader.h"

namespace plovik::app {

bool checkSfcFile(const std::filesystem::path& path, std::vector<std::string>& findings) {
  findings.clear();
  std::string bytes;
  std::error_code ec;
  if (!readWholeFile(path, bytes, ec)) return false;
  const std::vector<check::Finding> found =
      check::readsAsP21(bytes) ? check::checkP21(bytes) : check::checkSfc(bytes);
  for (const check::Finding& f : found) findings.push_back(check::findingText(f));
  return true;
}

}  // namespace plovik::app
