// Loading "PLOVIK.CFG" for a command.
#include "cli/configuration.h"

#include <filesystem>
#include <string>

#include "cli/stream_reporter.h"
#include "common/reporter.h"

namespace plovik::cli {

std::optional<app::RunConfig> loadConfiguration(const app::Environment& environment,
                                                std::ostream& err) {
  RecordingReporter messages;
  std::optional<app::RunConfig> run = app::loadRunConfig(environment, messages);
  // Without a configuration the messages are about the folder PLOVIK_DIR names.
  StreamReporter reporter(
      err, run ? run->file : std::filesystem::path(environment("PLOVIK_DIR").value_or("")));
  for (const std::string& m : messages.messages) reporter.report(m);
  return run;
}

}  // namespace plovik::cli
