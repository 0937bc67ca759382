// Reading a file for the check.
#include "app/check_file.h"

#include <string>
#include <system_error>

#include "common/file_reader.h"

namespace plovik::app {

bool checkSfcFile(const std::filesystem::path& path, std::vector<check::Finding>& findings) {
  findings.clear();
  std::string bytes;
  std::error_code ec;
  if (!readWholeFile(path, bytes, ec)) return false;
  findings = check::checkSfc(bytes);
  return true;
}

}  // namespace plovik::app
