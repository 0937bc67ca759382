// Pipes fed without end, on POSIX systems: a FIFO in the folder asked for.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>

#include "support/endless_pipe.h"

namespace plovik::test {

EndlessPipe::EndlessPipe(std::filesystem::path path, std::string head, std::string filler)
    : path_(std::move(path)), head_(std::move(head)), filler_(std::move(filler)) {
  // A reader that goes away must end the writes with EPIPE, not the test program.
  std::signal(SIGPIPE, SIG_IGN);
  if (::mkfifo(path_.c_str(), 0600) != 0) {
    ADD_FAILURE() << "no pipe at " << path_;
    return;
  }
  feeder_ = std::thread([this] { feed(); });
}

EndlessPipe::~EndlessPipe() {
  stop_ = true;
  if (feeder_.joinable()) feeder_.join();
  std::error_code ec;
  std::filesystem::remove(path_, ec);
}

void EndlessPipe::feed() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  const auto late = [&] { return stop_ || std::chrono::steady_clock::now() > deadline; };
  int fd = -1;
  // Without a reader, opening for writing without waiting fails (ENXIO): try until one comes.
  while (fd < 0 && !late()) {
    fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (fd < 0) return;
  for (bool first = true; !late() && (first || !filler_.empty()); first = false) {
    const std::string& bytes = first ? head_ : filler_;
    for (std::size_t done = 0; done < bytes.size() && !late();) {
      const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EAGAIN) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        continue;
      }
      if (n <= 0) {
        ::close(fd);
        return;  // the reader has gone
      }
      done += static_cast<std::size_t>(n);
      written_ += static_cast<std::size_t>(n);
    }
  }
  ::close(fd);
}

std::filesystem::path zeroDevice() {
  return "/dev/zero";
}

}  // namespace plovik::test
