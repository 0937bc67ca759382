// Pipes fed without end, on Windows: a named pipe of the process's own, its server end fed by a
// thread.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>

#include "support/endless_pipe.h"

namespace plovik::test {

namespace {

HANDLE serverOf(std::intptr_t server) {
  return reinterpret_cast<HANDLE>(server);
}

}  // namespace

// The path is taken by value as the FIFO of POSIX systems keeps it; here only its name counts.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
EndlessPipe::EndlessPipe(std::filesystem::path path, std::string head, std::string filler)
    : head_(std::move(head)), filler_(std::move(filler)) {
  static std::atomic<unsigned> made{0};
  path_ = std::filesystem::path(L"\\\\.\\pipe\\plovik-" + std::to_wstring(::GetCurrentProcessId()) +
                                L"-" + std::to_wstring(made++) + L"-" + path.filename().native());
  // Overlapped, so the feeder can give up on a reader that never comes or never reads.
  HANDLE server = ::CreateNamedPipeW(path_.c_str(), PIPE_ACCESS_OUTBOUND | FILE_FLAG_OVERLAPPED,
                                     PIPE_TYPE_BYTE | PIPE_WAIT, 1, 64 << 10, 0, 0, nullptr);
  if (server == INVALID_HANDLE_VALUE) {
    ADD_FAILURE() << "no pipe at " << path_;
    return;
  }
  server_ = reinterpret_cast<std::intptr_t>(server);
  feeder_ = std::thread([this] { feed(); });
}

EndlessPipe::~EndlessPipe() {
  stop_ = true;
  if (feeder_.joinable()) feeder_.join();
  if (server_ != -1) ::CloseHandle(serverOf(server_));
}

void EndlessPipe::feed() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  const auto late = [&] { return stop_ || std::chrono::steady_clock::now() > deadline; };
  HANDLE server = serverOf(server_);
  HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // Waits for the overlapped call just made to finish, giving up when it is late.
  const auto finish = [&](OVERLAPPED& call, BOOL done, DWORD& bytes) {
    if (!done && ::GetLastError() != ERROR_IO_PENDING) return false;
    while (!done) {
      if (::WaitForSingleObject(event, 1) == WAIT_OBJECT_0) {
        return ::GetOverlappedResult(server, &call, &bytes, FALSE) != 0;
      }
      if (late()) {
        ::CancelIoEx(server, &call);
        ::GetOverlappedResult(server, &call, &bytes, TRUE);
        return false;
      }
    }
    return ::GetOverlappedResult(server, &call, &bytes, FALSE) != 0;
  };
  OVERLAPPED connect{};
  connect.hEvent = event;
  DWORD ignored = 0;
  const BOOL connected = ::ConnectNamedPipe(server, &connect);
  if (connected || ::GetLastError() == ERROR_PIPE_CONNECTED || finish(connect, FALSE, ignored)) {
    for (bool first = true; !late() && (first || !filler_.empty()); first = false) {
      const std::string& bytes = first ? head_ : filler_;
      bool gone = false;
      for (std::size_t done = 0; done < bytes.size() && !late() && !gone;) {
        OVERLAPPED write{};
        write.hEvent = event;
        ::ResetEvent(event);
        DWORD n = 0;
        const BOOL wrote = ::WriteFile(server, bytes.data() + done,
                                       static_cast<DWORD>(bytes.size() - done), &n, &write);
        if (!finish(write, wrote, n) || n == 0) {
          gone = true;  // the reader has gone
          break;
        }
        done += n;
        written_ += n;
      }
      if (gone) break;
    }
    ::FlushFileBuffers(server);
    ::DisconnectNamedPipe(server);
  }
  ::CloseHandle(event);
}

std::filesystem::path zeroDevice() {
  return {};
}

}  // namespace plovik::test
