// The one route by which the core tells the user something: a fixed message.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace plovik {

/// Shows a fixed message (one of `msg::k…`). The desktop shows a modal box, the CLI prints it on
/// standard error with the file's name, tests record it.
class Reporter {
 public:
  virtual ~Reporter() = default;
  virtual void report(std::string_view message) = 0;
};

/// Discards every message, for callers that only want the result.
class NullReporter final : public Reporter {
 public:
  void report(std::string_view) override {}
};

/// Keeps every message in order, for tests.
class RecordingReporter final : public Reporter {
 public:
  void report(std::string_view message) override { messages.emplace_back(message); }
  std::vector<std::string> messages;
};

}  // namespace plovik
