// Reading a file for the check.
#include "app/check_file.h"

#include <system_error>

#include "check/check.h"
#include "common/file_reader.h"

namespace plovik::app {

bool checkSfcFile(const std::filesystem::path& path, std::vector<std::string>& findings) {
  findings.clear();
  std::string bytes;
  std::error_code ec;
  if (!readWholeFile(path, bytes, ec)) return false;
  for (const check::Finding& f : check::checkSfc(bytes)) findings.push_back(check::findingText(f));
  return true;
}

}  // namespace plovik::app
