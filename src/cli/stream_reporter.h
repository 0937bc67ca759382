// The command line's reporter: "plovik: FILE: MESSAGE (REASON)" on a stream, failures counted.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>

#include "common/reporter.h"

namespace plovik::cli {

class StreamReporter final : public Reporter {
 public:
  StreamReporter(std::ostream& err, std::filesystem::path file)
      : err_(err), file_(std::move(file)) {}

  void report(std::string_view message) override { reportWithDetail(message, {}); }

  /// The detail's file, when it names one, takes the place of the reporter's own.
  void reportWithDetail(std::string_view message, const MessageDetail& detail) override {
    err_ << "plovik: " << line(file_, message, detail) << '\n';
    ++count_;
  }

  /// "FILE: MESSAGE (REASON)" with `file` unless the detail names another.
  static std::string line(const std::filesystem::path& file, std::string_view message,
                          const MessageDetail& detail) {
    if (!detail.file.empty()) return withDetail(message, detail);
    return withDetail(message, MessageDetail{file, detail.reason});
  }

  int count() const { return count_; }

 private:
  std::ostream& err_;
  std::filesystem::path file_;
  int count_ = 0;
};

}  // namespace plovik::cli
