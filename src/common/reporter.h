// The one route by which the core tells the user something: a fixed message, with what the
// system said about it where there is more to say.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace plovik {

/// What goes with a fixed message when the file being converted does not say it all: the file
/// the message is about when it is another one (an output that cannot be written), and the
/// system's reason ("Permission denied"). Either may be empty.
struct MessageDetail {
  std::filesystem::path file;
  std::string reason;

  bool empty() const { return file.empty() && reason.empty(); }
  friend bool operator==(const MessageDetail&, const MessageDetail&) = default;
};

/// The message as one line of text, "FILE: MESSAGE (REASON)", each part only when it is there:
/// what the desktop's box shows and the command line prints after "plovik: ".
inline std::string withDetail(std::string_view message, const MessageDetail& detail) {
  std::string text;
  if (!detail.file.empty()) {
    text += detail.file.string();
    text += ": ";
  }
  text += message;
  if (!detail.reason.empty()) {
    text += " (";
    text += detail.reason;
    text += ')';
  }
  return text;
}

/// Shows a fixed message (one of `msg::k…`). The desktop shows a modal box, the CLI prints it on
/// standard error with the file's name, tests record it.
class Reporter {
 public:
  virtual ~Reporter() = default;
  virtual void report(std::string_view message) = 0;
  /// The same message with its detail. A reporter with no place of its own for the detail shows
  /// `withDetail(message, detail)` as its message.
  virtual void reportWithDetail(std::string_view message, const MessageDetail& detail) {
    if (detail.empty()) {
      report(message);
    } else {
      report(withDetail(message, detail));
    }
  }
};

/// Discards every message, for callers that only want the result.
class NullReporter final : public Reporter {
 public:
  void report(std::string_view) override {}
  void reportWithDetail(std::string_view, const MessageDetail&) override {}
};

/// Keeps every message in order, for tests: the fixed texts in `messages`, and beside each its
/// detail (empty for a message without one).
class RecordingReporter final : public Reporter {
 public:
  void report(std::string_view message) override { reportWithDetail(message, {}); }
  void reportWithDetail(std::string_view message, const MessageDetail& detail) override {
    messages.emplace_back(message);
    details.push_back(detail);
  }
  std::vector<std::string> messages;
  std::vector<MessageDetail> details;
};

}  // namespace plovik
