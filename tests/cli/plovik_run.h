// Running plovik as a user runs it, and the drawings the tests of the command line give it.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_dir.h"

namespace plovik::test {

/// What a run of plovik gave: its exit status (-1 when a signal ended it) and its output.
struct Result {
  int status = -1;
  std::string out, err;
};

class PlovikCliTest : public TempDirTest {
 protected:
  /// Runs plovik with its install directory in the test's folder (no user configuration) and a
  /// fixed SFC time stamp. `inChild`, when given, runs in the new process just before plovik
  /// starts (to lower a limit or leave descriptors open). A run that takes longer than a minute
  /// is ended by a signal, so a test of something that could hang fails instead.
  Result plovik(const std::vector<std::string>& args, const std::function<void()>& inChild = {});
};

/// A drawing with one element of each kind: an A1 sheet at 1:100, two named layers.
std::filesystem::path writeSmallDrawing(const std::filesystem::path& path);

/// The bytes of a file; empty for a missing one.
std::string contents(const std::filesystem::path& path);

inline constexpr std::string_view kFinished = "変換終了しました\n";

}  // namespace plovik::test
