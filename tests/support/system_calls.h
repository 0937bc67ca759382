// What the tests ask of the system beyond the platform layer, one source per system: the bytes
// of a file open for writing, a process that has ended, and a program run with its output in
// files.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/platform.h"

namespace plovik::test {

/// The bytes of the file `file` holds, read through a name of its own (an unnamed one too).
bool bytesOfOpenFile(platform::FileHandle file, std::string& bytes);

/// The id of a process that this one started and that has ended.
platform::ProcessId endedProcess();

/// Runs `program` with `args` and the variables `environment` added to this process's, its
/// standard output and error into the files `out` and `err`; ends it after `timeoutSeconds`.
/// `inChild`, on POSIX systems only, runs in the new process just before the program starts (to
/// lower a limit or leave descriptors open). Returns its exit status, -1 when it was ended by a
/// signal or the timeout.
int runProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
               const std::vector<std::pair<std::string, std::string>>& environment,
               const std::filesystem::path& out, const std::filesystem::path& err,
               int timeoutSeconds, const std::function<void()>& inChild = {});

/// What went wrong with a path, for the reason the system gives for it.
enum class Failure {
  kNoFile,      ///< the file is not there (its folder is)
  kNoFolder,    ///< a folder on the way is not there
  kNotAFolder,  ///< a file stands where a folder on the way should be
};
/// The system's reason for `failure`, as messages show it in parentheses: "No such file or
/// directory" on Linux, the system's own text (in its language) on Windows.
std::string reason(Failure failure);
/// Whether the file system names files with letter case told apart (no on Windows).
bool namesTellCaseApart();
/// Whether links can be made (std::filesystem's symlinks; not with the Windows runtime).
bool linksOffered();

/// The variable of the environment that names where the per-user settings folder lies
/// ("XDG_CONFIG_HOME"; "APPDATA" on Windows), and that folder when the variable holds `base`.
std::pair<std::string, std::filesystem::path> perUserFolder(const std::filesystem::path& base);

/// Whether `runInChild` is offered: a copy of this process (fork), which Windows has not.
bool forksChildren();

/// Whether a folder whose permission bits give no write keeps this process from making files
/// in it: not for root, and not on Windows, where those bits are not what decides.
bool permissionBitsBind();
/// Runs `body` in a copy of this process, so the tests around it keep the process as it was;
/// whether it returned true there.
bool runInChild(const std::function<bool()>& body);
/// Lowers the limit of open files of this process to `limit`; whether it took.
bool limitOpenFiles(std::size_t limit);
/// Leaves `count` more descriptors open, as a caller or a toolkit might; whether all opened.
bool openSpareDescriptors(int count);

}  // namespace plovik::test
