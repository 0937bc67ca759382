// The tests' system calls on POSIX systems.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "common/file_reader.h"
#include "support/system_calls.h"

namespace plovik::test {

bool bytesOfOpenFile(platform::FileHandle file, std::string& bytes) {
  // Written only: read through the descriptor's name, which an unnamed file has as well.
  std::error_code ec;
  return readWholeFile("/proc/self/fd/" + std::to_string(file), bytes, ec);
}

platform::ProcessId endedProcess() {
  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ::waitpid(ended, nullptr, 0);
  return static_cast<platform::ProcessId>(ended);
}

int runProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
               const std::vector<std::pair<std::string, std::string>>& environment,
               const std::filesystem::path& out, const std::filesystem::path& err,
               int timeoutSeconds, const std::function<void()>& inChild) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
    const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(outFd, 1);
    ::dup2(errFd, 2);
    ::close(outFd);
    ::close(errFd);
    if (inChild) inChild();
    ::alarm(static_cast<unsigned>(timeoutSeconds));  // kept across exec
    std::vector<std::string> copies = args;
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
}

std::string reason(Failure failure) {
  return std::make_error_code(failure == Failure::kNotAFolder
                                  ? std::errc::not_a_directory
                                  : std::errc::no_such_file_or_directory)
      .message();
}

bool namesTellCaseApart() {
  return true;
}

bool linksOffered() {
  return true;
}

std::pair<std::string, std::filesystem::path> perUserFolder(const std::filesystem::path& base) {
  return {"XDG_CONFIG_HOME", base / "plovik"};
}

bool forksChildren() {
  return true;
}

bool permissionBitsBind() {
  return ::geteuid() != 0;
}

bool runInChild(const std::function<bool()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body() ? 0 : 1);
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool limitOpenFiles(std::size_t limit) {
  const rlimit open{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
  return ::setrlimit(RLIMIT_NOFILE, &open) == 0;
}

bool openSpareDescriptors(int count) {
  for (int i = 0; i < count; ++i) {
    if (::dup(0) < 0) return false;
  }
  return true;
}

}  // namespace plovik::test
