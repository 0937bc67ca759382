// The check command: findings listed as compilers list errors, one line each.
#include "cli/check_command.h"

#include <string>

#include "app/check_file.h"
#include "cli/convert_command.h"
#include "cli/stream_reporter.h"
#include "common/messages.h"

namespace plovik::cli {

int runCheck(const std::vector<std::filesystem::path>& files, std::ostream& out,
             std::ostream& err) {
  int status = kExitOk;
  std::vector<std::string> findings;
  for (const std::filesystem::path& file : files) {
    if (!app::checkSfcFile(file, findings)) {
      StreamReporter(err, file).report(msg::kCannotOpenFile);
      status = kExitFailed;
      continue;
    }
    for (const std::string& finding : findings) out << file.string() << ':' << finding << '\n';
    if (!findings.empty()) status = kExitFailed;
  }
  return status;
}

}  // namespace plovik::cli
