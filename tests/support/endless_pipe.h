// A named pipe fed without end by a thread of its own, for readers that must not read it for ever.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>

namespace plovik::test {

/// Makes the pipe `path` (mkfifo; on Windows a named pipe "\\.\pipe\…" ending in the name of
/// `path`, since no pipe lies in a folder there) and feeds it, once a reader opens it, `head` and
/// then `filler` over and over (none: the pipe ends after `head`) until the reader closes it, the
/// object is destroyed or half a minute has passed, so that a reader that never stops fails its
/// test instead of hanging it. A process that reads it may be another one (a program the test
/// runs). The destructor removes the pipe.
class EndlessPipe {
 public:
  EndlessPipe(std::filesystem::path path, std::string head, std::string filler);
  ~EndlessPipe();
  EndlessPipe(const EndlessPipe&) = delete;
  EndlessPipe& operator=(const EndlessPipe&) = delete;

  const std::filesystem::path& path() const { return path_; }
  /// Bytes the reader has taken from the pipe (what was written to it).
  std::size_t written() const { return written_; }

 private:
  void feed();

  std::filesystem::path path_;
  std::string head_, filler_;
  std::atomic<bool> stop_{false};
  std::atomic<std::size_t> written_{0};
  [[maybe_unused]] std::intptr_t server_ = -1;  // Windows: the pipe's server end
  std::thread feeder_;
};

/// A device that gives zeros without end ("/dev/zero"); empty where the system has none.
std::filesystem::path zeroDevice();

}  // namespace plovik::test
