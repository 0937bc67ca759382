// What differs between the systems PLOVIK runs on, behind one interface: files and their
// handles, atomic replacement and flushing, temporary files and their locks, memory, cores, text
// in code page 932, the environment, the install directory the system records, and the console.
// platform_posix.cpp and platform_win32.cpp define it; the build takes the one of its system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace plovik::platform {

/// An open file: a descriptor on POSIX systems, a HANDLE on Windows; kNoFile when none.
using FileHandle = std::intptr_t;
inline constexpr FileHandle kNoFile = -1;

/// The last system error of the calling thread. Its message is the system's text in UTF-8, and it
/// compares equal to the std::errc it stands for (no_such_file_or_directory, file_exists, ...).
std::error_code lastError();
/// The error of the system's own number `code` (errno; a Windows error code), as lastError gives.
std::error_code systemError(int code);

// ---- Processes

using ProcessId = std::uint32_t;
ProcessId currentProcess();
/// Whether a process of that id runs (or may: one this process may not look at counts).
bool processExists(ProcessId process);

// ---- Files

/// What a path leads to, links followed.
struct FileStatus {
  bool exists = false;
  bool folder = false;
  bool regular = false;      ///< a plain file, whose size holds (not a pipe or a device)
  std::uint64_t size = 0;    ///< for a regular file
  unsigned permissions = 0;  ///< POSIX permission bits; 0 where the system has none
};
FileStatus statusOf(const std::filesystem::path& path);
/// `path` made absolute against the working directory, spelled as given otherwise (no link
/// followed, no name changed). A UNC path (\\server\share\...) is absolute already on Windows,
/// which the standard library there does not know.
std::filesystem::path absolutePath(const std::filesystem::path& path, std::error_code& ec);

/// Opens a file that is not a folder for reading (a folder gives is_a_directory), and tells
/// what it is.
[[nodiscard]] std::error_code openForReading(const std::filesystem::path& path, FileHandle& file,
                                             FileStatus& status);
/// Reads up to `count` bytes where the file stands; `got` 0 at its end.
[[nodiscard]] std::error_code readSome(FileHandle file, char* out, std::size_t count,
                                       std::size_t& got);
/// Reads up to `count` bytes at `offset` of a regular file; where it stands afterwards is not
/// fixed.
[[nodiscard]] std::error_code readSomeAt(FileHandle file, std::uint64_t offset, char* out,
                                         std::size_t count, std::size_t& got);
[[nodiscard]] std::error_code seekTo(FileHandle file, std::uint64_t offset);
/// Writes all of `bytes` where the file stands.
[[nodiscard]] std::error_code writeAll(FileHandle file, std::string_view bytes);
/// Starts the writing of `count` bytes from `offset` to disk without waiting for it (0: to the
/// end); a hint, nothing where the system has no such call.
void startWriteback(FileHandle file, std::uint64_t offset, std::uint64_t count);
/// The file's bytes and size on disk (fsync, FlushFileBuffers).
[[nodiscard]] std::error_code flushFile(FileHandle file);
/// Everything written to the file system that holds `file` on disk (syncfs). Where the system
/// offers no such call to a user (Windows), the file itself; `fileSystemOf` then tells every file
/// apart, so that each is flushed.
[[nodiscard]] std::error_code flushFileSystem(FileHandle file);
/// Which file system `file` is on, as far as `flushFileSystem` reaches.
[[nodiscard]] std::error_code fileSystemOf(FileHandle file, std::uint64_t& id);
[[nodiscard]] std::error_code closeFile(FileHandle file);
/// Whether two resolved paths name the same place by the system's rule for names: byte for byte
/// on POSIX systems, ignoring letter case on Windows, as its file systems do.
bool samePlace(const std::filesystem::path& a, const std::filesystem::path& b);
/// Removes a file's name; false when it could not be.
bool removeFile(const std::filesystem::path& path);
/// Gives the new file `file` the permission bits of the file it replaces (nothing on Windows,
/// where the new file takes the folder's as any new file does).
[[nodiscard]] std::error_code keepPermissions(FileHandle file, unsigned permissions);
/// Whether a file may be written at `destination` without harm: on Windows, a reserved device
/// name (CON, NUL, COM1, ... with any extension) or a name ending in a dot or a space (which the
/// system would quietly change into another name) gives invalid_argument with the system's
/// text for a bad name, and a read-only file (its attribute) permission_denied. Empty when it
/// may; on POSIX systems always empty, the system's calls telling what fails.
[[nodiscard]] std::error_code checkDestination(const std::filesystem::path& destination);
/// Renames `from` over `to` in one step, durably where the system offers it (rename;
/// MoveFileExW with MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH).
[[nodiscard]] std::error_code renameReplacing(const std::filesystem::path& from,
                                              const std::filesystem::path& to);

// ---- Temporary files of atomic writes

/// A new file in `folder` that has no name yet (O_TMPFILE), which a killed process leaves
/// nowhere; kNoFile with no error where the file system or the system offers none.
FileHandle openUnnamedTemporary(const std::filesystem::path& folder, std::error_code& ec);
/// Gives the unnamed file `file` the name `name` (file_exists when it is taken).
[[nodiscard]] std::error_code nameUnnamed(FileHandle file, const std::filesystem::path& name);
/// Creates `name` for writing, failing with file_exists when it is there, and holds it so that
/// `removeIfAbandoned` in another process leaves it alone while it is open (flock; a share mode
/// that lets no other process delete it).
[[nodiscard]] std::error_code createTemporary(const std::filesystem::path& name, FileHandle& file);
/// Holds an unnamed file in the same way before it is given a name.
void holdTemporary(FileHandle file);
/// Removes the plain file `name` unless a writer holds it (see `createTemporary`); whether it
/// was removed.
bool removeIfAbandoned(const std::filesystem::path& name);

/// Whether a file renamed over `destination` is best held open until the run lets go of it
/// (which moves the work of freeing its space off the committing thread): an open reference to
/// it, or kNoFile where holding it would leave it under a hidden name (network file systems,
/// FUSE) or block the rename (Windows).
FileHandle holdReplaced(const std::filesystem::path& destination, FileHandle newFile);

/// How many files the process may have open at once; nothing when there is no limit worth
/// planning by.
std::optional<std::size_t> openFileLimit();
/// How many of the process's descriptors below `below` are open now.
std::size_t openDescriptors(std::size_t below);

// ---- Memory and threads

/// `bytes` of zeroed memory straight from the system, in large pages where the system offers them
/// to this process and `bytes` is a multiple of their size; null when there is none.
void* mapMemory(std::size_t bytes);
void unmapMemory(void* memory, std::size_t bytes);
/// Has the C library's allocator map blocks from `mapFrom` bytes on by themselves and trim a heap
/// once `trimFrom` bytes lie free at its top (which also stops it from moving these thresholds by
/// itself); whether it took them (false with an allocator that has none).
bool setAllocatorThresholds(int mapFrom, int trimFrom);
/// Has the allocator keep at most `heaps` heaps (arenas); whether it took the limit.
bool limitAllocatorHeaps(std::size_t heaps);
/// The cores this process may run on (its affinity mask), at least 1.
unsigned availableCores();

/// The calendar time of `time` in the local time zone, and in UTC; false when it has none.
bool localTime(std::time_t time, std::tm& out);
bool utcTime(std::time_t time, std::tm& out);

// ---- Text

/// UTF-8 of code page 932 text, a character at a time: a character that is not valid code page
/// 932 becomes U+FFFD, a lead byte taking its next byte with it (a lone one at the end alone).
std::string cp932ToUtf8(std::string_view text);
/// Code page 932 of UTF-8 text: a character without a code page 932 form becomes "?", as does
/// each byte of a sequence that is not UTF-8 (a lead byte taking its continuation bytes along).
std::string utf8ToCp932(std::string_view text);

// ---- The environment and the install directory

/// An environment variable's value in UTF-8; nothing when it is not set.
std::optional<std::string> environmentVariable(std::string_view name);
/// The install directory the system records: the value "DIR" of the key `key` (UTF-8) under
/// HKEY_LOCAL_MACHINE, then under HKEY_CURRENT_USER, each opened for reading only, in the 64-bit
/// view and then in the 32-bit one. Nothing where neither holds one, and on systems without a
/// registry.
std::optional<std::filesystem::path> registeredInstallDir(
    std::string_view key = "SOFTWARE\\KAVRIN");
/// The per-user folder of the program's settings as the environment `lookUp` gives it:
/// `$XDG_CONFIG_HOME/plovik` (an absolute one) else `$HOME/.config/plovik`; `%APPDATA%\PLOVIK`
/// on Windows. Empty when the environment names no such place.
using EnvironmentLookUp = std::function<std::optional<std::string>(std::string_view name)>;
std::filesystem::path userSettingsFolder(const EnvironmentLookUp& lookUp);

// ---- The command line and the console

/// The program's arguments in UTF-8, its name first: `argv` where arguments are bytes already,
/// the wide command line (GetCommandLineW) on Windows, so names outside the code page survive.
std::vector<std::string> commandLineArguments(int argc, char** argv);
/// Readies the standard streams for UTF-8 text: on a Windows console, the code page 65001 and
/// its escape sequences; output in binary, so a redirected file holds the same bytes on every
/// system.
void prepareConsole();
/// Whether standard error is a terminal (a console), where a progress bar can be drawn.
bool standardErrorIsTerminal();
/// Whether the console this process writes to was opened for it alone (a Windows console that
/// Explorer opened for a folder dropped on the program), so it closes as the process ends.
bool ownsConsole();
/// Waits until a key is pressed on the console.
void waitForKey();

}  // namespace plovik::platform
