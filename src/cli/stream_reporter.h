// The command line's reporter: "plovik: FILE: MESSAGE" on a stream, failures counted.
#pragma once

#include <filesystem>
#include <ostream>
#include <string_view>

#include "common/reporter.h"

namespace plovik::cli {

class StreamReporter final : public Reporter {
 public:
  StreamReporter(std::ostream& err, std::filesystem::path file)
      : err_(err), file_(std::move(file)) {}

  void report(std::string_view message) override {
    err_ << "plovik: " << file_.string() << ": " << message << '\n';
    ++count_;
  }

  int count() const { return count_; }

 private:
  std::ostream& err_;
  std::filesystem::path file_;
  int count_ = 0;
};

}  // namespace plovik::cli
