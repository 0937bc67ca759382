// The platform layer on Linux and other POSIX systems.
#include <dirent.h>
#include <fcntl.h>
#include <iconv.h>
#if __has_include(<malloc.h>)
#include <malloc.h>
#endif
#include <sched.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <thread>

#include "common/platform.h"
#include "common/sjis.h"

namespace plovik::platform {

namespace {

int fdOf(FileHandle file) {
  return static_cast<int>(file);
}

// "/proc/self/fd/N": the name by which the open file is reached, an unnamed one included.
std::string procPath(FileHandle file) {
  return "/proc/self/fd/" + std::to_string(file);
}

std::error_code lastErrorOr(bool ok) {
  return ok ? std::error_code() : lastError();
}

}  // namespace

std::error_code lastError() {
  return {errno, std::generic_category()};
}

std::error_code systemError(int code) {
  return {code, std::generic_category()};
}

ProcessId currentProcess() {
  return static_cast<ProcessId>(::getpid());
}

bool processExists(ProcessId process) {
  return ::kill(static_cast<pid_t>(process), 0) == 0 || errno != ESRCH;
}

FileStatus statusOf(const std::filesystem::path& path) {
  struct stat info {};
  FileStatus status;
  if (::stat(path.c_str(), &info) != 0) return status;
  status.exists = true;
  status.folder = S_ISDIR(info.st_mode);
  status.regular = S_ISREG(info.st_mode);
  status.size = status.regular && info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
  status.permissions = static_cast<unsigned>(info.st_mode & 07777);
  return status;
}

std::filesystem::path absolutePath(const std::filesystem::path& path, std::error_code& ec) {
  return std::filesystem::absolute(path, ec);
}

std::error_code openForReading(const std::filesystem::path& path, FileHandle& file,
                               FileStatus& status) {
  file = kNoFile;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return lastError();
  struct stat info {};
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    const std::error_code ec =
        S_ISDIR(info.st_mode) ? std::make_error_code(std::errc::is_a_directory) : lastError();
    ::close(fd);
    return ec;
  }
  status = {};
  status.exists = true;
  status.regular = S_ISREG(info.st_mode);
  status.size = status.regular && info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
  status.permissions = static_cast<unsigned>(info.st_mode & 07777);
  file = fd;
  return {};
}

std::error_code readSome(FileHandle file, char* out, std::size_t count, std::size_t& got) {
  got = 0;
  for (;;) {
    const ssize_t n = ::read(fdOf(file), out, count);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return lastError();
    got = static_cast<std::size_t>(n);
    return {};
  }
}

std::error_code readSomeAt(FileHandle file, std::uint64_t offset, char* out, std::size_t count,
                           std::size_t& got) {
  got = 0;
  for (;;) {
    const ssize_t n = ::pread(fdOf(file), out, count, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return lastError();
    got = static_cast<std::size_t>(n);
    return {};
  }
}

std::error_code seekTo(FileHandle file, std::uint64_t offset) {
  const auto at = static_cast<off_t>(offset);
  return lastErrorOr(::lseek(fdOf(file), at, SEEK_SET) == at);
}

std::error_code writeAll(FileHandle file, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fdOf(file), bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return lastError();
    }
    done += static_cast<std::size_t>(n);
  }
  return {};
}

void startWriteback([[maybe_unused]] FileHandle file, [[maybe_unused]] std::uint64_t offset,
                    [[maybe_unused]] std::uint64_t count) {
#ifdef SYNC_FILE_RANGE_WRITE
  // Only a start: durability still comes from the flush at commit.
  ::sync_file_range(fdOf(file), static_cast<off_t>(offset), static_cast<off_t>(count),
                    SYNC_FILE_RANGE_WRITE);
#endif
}

std::error_code flushFile(FileHandle file) {
  return lastErrorOr(::fsync(fdOf(file)) == 0);
}

std::error_code flushFileSystem(FileHandle file) {
  return lastErrorOr(::syncfs(fdOf(file)) == 0);
}

std::error_code fileSystemOf(FileHandle file, std::uint64_t& id) {
  struct stat info {};
  if (::fstat(fdOf(file), &info) != 0) return lastError();
  id = static_cast<std::uint64_t>(info.st_dev);
  return {};
}

std::error_code closeFile(FileHandle file) {
  return lastErrorOr(::close(fdOf(file)) == 0);
}

bool samePlace(const std::filesystem::path& a, const std::filesystem::path& b) {
  return a == b;
}

bool removeFile(const std::filesystem::path& path) {
  return ::unlink(path.c_str()) == 0;
}

std::error_code keepPermissions(FileHandle file, unsigned permissions) {
  return lastErrorOr(::fchmod(fdOf(file), static_cast<mode_t>(permissions)) == 0);
}

std::error_code checkDestination(const std::filesystem::path&) {
  return {};
}

std::error_code renameReplacing(const std::filesystem::path& from,
                                const std::filesystem::path& to) {
  return lastErrorOr(::rename(from.c_str(), to.c_str()) == 0);
}

FileHandle openUnnamedTemporary([[maybe_unused]] const std::filesystem::path& folder,
                                std::error_code& ec) {
  ec.clear();
#ifdef O_TMPFILE
  // 0666 under the user's umask, as a plain create would give.
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd >= 0) {
    // The file is given its name through /proc at commit; without /proc it could not be.
    if (::access(procPath(fd).c_str(), F_OK) == 0) return fd;
    ::close(fd);
  } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    // Not a file system without unnamed files, but a folder that cannot take a file at all.
    ec = lastError();
  }
#endif
  return kNoFile;
}

std::error_code nameUnnamed(FileHandle file, const std::filesystem::path& name) {
  return lastErrorOr(
      ::linkat(AT_FDCWD, procPath(file).c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0);
}

std::error_code createTemporary(const std::filesystem::path& name, FileHandle& file) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    file = kNoFile;
    return lastError();
  }
  // Held until the file is renamed or removed: a later run leaves a locked file alone.
  ::flock(fd, LOCK_EX | LOCK_NB);
  file = fd;
  return {};
}

void holdTemporary(FileHandle file) {
  ::flock(fdOf(file), LOCK_EX | LOCK_NB);
}

bool removeIfAbandoned(const std::filesystem::path& name) {
  const int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info {};
  // The lock tells a writer whose process this one cannot see (another pid namespace on a
  // shared folder) from an abandoned file.
  const bool removed = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                       ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(name.c_str()) == 0;
  ::close(fd);
  return removed;
}

namespace {

// Whether the file system of `fd` frees a replaced file that is still held the way a local one
// does. Network file systems and FUSE keep a file that is open when it is renamed over under a
// hidden name (".nfs…", ".fuse_hidden…") until it is let go of, which a killed run would leave in
// the user's folder; and the server or the FUSE daemon frees the space, not this process, so
// holding it gains nothing there.
bool holdsReplacedFilesWell(int fd) {
  struct statfs info {};
  if (::fstatfs(fd, &info) != 0) return false;
  constexpr unsigned long kKeepHidden[] = {
      0x6969,      // NFS
      0x517B,      // SMB
      0xFF534D42,  // CIFS
      0xFE534D42,  // SMB2
      0x65735546,  // FUSE
      0x01021997,  // 9p
      0x00C36400,  // Ceph
      0x5346414F,  // AFS
      0x6B414653,  // kAFS
      0x73757245,  // Coda
  };
  const auto type = static_cast<unsigned long>(info.f_type) & 0xFFFFFFFFul;
  return std::find(std::begin(kKeepHidden), std::end(kKeepHidden), type) == std::end(kKeepHidden);
}

}  // namespace

FileHandle holdReplaced([[maybe_unused]] const std::filesystem::path& destination,
                        FileHandle newFile) {
  if (!holdsReplacedFilesWell(fdOf(newFile))) return kNoFile;
#ifdef O_PATH
  // A reference to the entry itself (a link stays a link), which needs no permission on it.
  const int old = ::open(destination.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (old >= 0) return old;
#endif
  return kNoFile;
}

std::optional<std::size_t> openFileLimit() {
  // More than a run would ever take: the caller's cap holds whatever is open.
  constexpr std::size_t kPlenty = std::size_t{1} << 16;
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
      limit.rlim_cur >= kPlenty) {
    return std::nullopt;
  }
  return static_cast<std::size_t>(limit.rlim_cur);
}

std::size_t openDescriptors(std::size_t below) {
  std::size_t open = 0;
  // The listing of the process's descriptors, less the one that reads it.
  if (DIR* fds = ::opendir("/proc/self/fd")) {
    const int own = ::dirfd(fds);
    while (const dirent* entry = ::readdir(fds)) {
      std::size_t fd = 0;
      const char* name = entry->d_name;
      const auto [end, ec] = std::from_chars(name, name + std::strlen(name), fd);
      if (ec == std::errc() && *end == '\0' && fd < below && fd != static_cast<std::size_t>(own))
        ++open;
    }
    ::closedir(fds);
    return open;
  }
  // Without /proc each descriptor is asked for; past a few thousand the answer no longer
  // matters, the run being held to far fewer.
  constexpr std::size_t kMostAsked = 4096;
  for (std::size_t fd = 0; fd < std::min(below, kMostAsked); ++fd) {
    if (::fcntl(static_cast<int>(fd), F_GETFD) != -1) ++open;
  }
  return open;
}

void* mapMemory(std::size_t bytes) {
  void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
#ifdef MADV_HUGEPAGE
  ::madvise(p, bytes, MADV_HUGEPAGE);  // a hint; plain pages when refused
#endif
  return p;
}

void unmapMemory(void* memory, std::size_t bytes) {
  ::munmap(memory, bytes);
}

bool setAllocatorThresholds([[maybe_unused]] int mapFrom, [[maybe_unused]] int trimFrom) {
#if defined(M_TRIM_THRESHOLD) && defined(M_MMAP_THRESHOLD)
  return mallopt(M_MMAP_THRESHOLD, mapFrom) == 1 && mallopt(M_TRIM_THRESHOLD, trimFrom) == 1;
#else
  return false;
#endif
}

bool limitAllocatorHeaps([[maybe_unused]] std::size_t heaps) {
#ifdef M_ARENA_MAX
  return mallopt(M_ARENA_MAX, static_cast<int>(heaps)) == 1;
#else
  return false;
#endif
}

unsigned availableCores() {
#ifdef CPU_COUNT
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) {
    return static_cast<unsigned>(CPU_COUNT(&set));
  }
#endif
  return std::max(1u, std::thread::hardware_concurrency());
}

bool localTime(std::time_t time, std::tm& out) {
  return ::localtime_r(&time, &out) != nullptr;
}

bool utcTime(std::time_t time, std::tm& out) {
  return ::gmtime_r(&time, &out) != nullptr;
}

namespace {

// Converts with iconv, replacing what cannot be converted by `replacement` and skipping one
// input byte (or character) at a time, so damaged text still shows.
std::string convert(const char* to, const char* from, std::string_view text,
                    std::string_view replacement, bool sourceIsSjis) {
  std::string out;
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    for (char c : text) out += (static_cast<unsigned char>(c) < 0x80) ? c : '?';
    return out;
  }
  out.reserve(text.size() * 2);
  std::string buffer(text);
  char* in = buffer.data();
  std::size_t inLeft = buffer.size();
  char chunk[256];
  while (inLeft > 0) {
    char* outPtr = chunk;
    std::size_t outLeft = sizeof chunk;
    std::size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    out.append(chunk, static_cast<std::size_t>(outPtr - chunk));
    if (rc != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL: replace one character and go on.
    out += replacement;
    std::size_t skip = 1;
    if (sourceIsSjis) {
      if (sjis::isLeadByte(static_cast<unsigned char>(*in)) && inLeft > 1) skip = 2;
    } else {
      unsigned char b = static_cast<unsigned char>(*in);
      skip = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
      if (skip > inLeft) skip = inLeft;
    }
    in += skip;
    inLeft -= skip;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(cd);
  return out;
}

}  // namespace

std::string cp932ToUtf8(std::string_view text) {
  return convert("UTF-8", "CP932", text, "\xEF\xBF\xBD", true);
}

std::string utf8ToCp932(std::string_view text) {
  return convert("CP932", "UTF-8", text, "?", false);
}

std::optional<std::string> environmentVariable(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::optional<std::filesystem::path> registeredInstallDir(std::string_view) {
  return std::nullopt;
}

std::filesystem::path userSettingsFolder(const EnvironmentLookUp& lookUp) {
  auto nonEmpty = [&](std::string_view name) {
    std::optional<std::string> value = lookUp(name);
    if (value && value->empty()) value.reset();
    return value;
  };
  // A relative XDG_CONFIG_HOME is to be ignored, as the base directory rules say.
  if (const auto xdg = nonEmpty("XDG_CONFIG_HOME");
      xdg && std::filesystem::path(*xdg).is_absolute())
    return std::filesystem::path(*xdg) / "plovik";
  if (const auto home = nonEmpty("HOME"))
    return std::filesystem::path(*home) / ".config" / "plovik";
  return {};
}

std::vector<std::string> commandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

void prepareConsole() {}

bool standardErrorIsTerminal() {
  return ::isatty(STDERR_FILENO) == 1;
}

bool ownsConsole() {
  return false;
}

void waitForKey() {}

}  // namespace plovik::platform
