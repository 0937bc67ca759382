// The check command: findings listed as compilers list errors, one line each.
#include "cli/check_command.h"

#include <string>
#include <system_error>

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
    std::error_code ec;
    if (!app::checkSfcFile(file, findings, ec)) {
      // A pipe that went on past what any file is read to is damaged, not unreadable.
      StreamReporter(err, file).report(ec == std::errc::file_too_large ? msg::kDamagedFile
                                                                       : msg::kCannotOpenFile);
      status = kExitFailed;
      continue;
    }
    for (const std::string& finding : findings) out << file.string() << ':' << finding << '\n';
    if (!findings.empty()) status = kExitFailed;
  }
  return status;
}

}  // namespace plovik::cli
