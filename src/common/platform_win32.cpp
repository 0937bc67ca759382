// The platform layer on Windows: wide paths to the system's own calls, code page 932 through
// the system's converters, the registry and the console.
#include <windows.h>
// After windows.h, which they need.
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cwctype>
#include <iterator>
#include <thread>

#include "common/platform.h"
#include "common/sjis.h"
#include "common/utf8_path.h"

namespace plovik::platform {

namespace fs = std::filesystem;

namespace {

// UTF-8 of UTF-16 text.
std::string narrow(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                        nullptr, nullptr);
  return out;
}

std::wstring widen(std::string_view text) {
  if (text.empty()) return {};
  const int size =
      ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
  return out;
}

// The system's errors, with its own texts in UTF-8 and the generic conditions they stand for,
// so callers compare them with std::errc as on every system.
class SystemCategory final : public std::error_category {
 public:
  const char* name() const noexcept override { return "windows"; }

  std::string message(int code) const override {
    wchar_t* buffer = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length > 0 ? std::wstring(buffer, length) : std::wstring();
    if (buffer != nullptr) ::LocalFree(buffer);
    // One line, as a reason in parentheses: the system ends its texts with a line break.
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
      text.pop_back();
    if (text.empty()) return "error " + std::to_string(code);
    return narrow(text);
  }

  std::error_condition default_error_condition(int code) const noexcept override {
    switch (static_cast<DWORD>(code)) {
      case ERROR_FILE_NOT_FOUND:
      case ERROR_PATH_NOT_FOUND:
      case ERROR_INVALID_DRIVE:
      case ERROR_BAD_NETPATH:
      case ERROR_BAD_NET_NAME:
        return std::errc::no_such_file_or_directory;
      case ERROR_ACCESS_DENIED:
      case ERROR_WRITE_PROTECT:
        return std::errc::permission_denied;
      case ERROR_SHARING_VIOLATION:
      case ERROR_LOCK_VIOLATION:
      case ERROR_BUSY:
        return std::errc::device_or_resource_busy;
      case ERROR_FILE_EXISTS:
      case ERROR_ALREADY_EXISTS:
        return std::errc::file_exists;
      case ERROR_DISK_FULL:
      case ERROR_HANDLE_DISK_FULL:
        return std::errc::no_space_on_device;
      case ERROR_NOT_ENOUGH_MEMORY:
      case ERROR_OUTOFMEMORY:
        return std::errc::not_enough_memory;
      case ERROR_INVALID_NAME:
      case ERROR_BAD_PATHNAME:
      case ERROR_INVALID_PARAMETER:
        return std::errc::invalid_argument;
      case ERROR_FILENAME_EXCED_RANGE:
        return std::errc::filename_too_long;
      case ERROR_DIRECTORY:
        return std::errc::not_a_directory;
      case ERROR_DIR_NOT_EMPTY:
        return std::errc::directory_not_empty;
      case ERROR_NOT_SAME_DEVICE:
        return std::errc::cross_device_link;
      case ERROR_INVALID_HANDLE:
        return std::errc::bad_file_descriptor;
      case ERROR_BROKEN_PIPE:
        return std::errc::broken_pipe;
      case ERROR_FILE_TOO_LARGE:
        return std::errc::file_too_large;
      case ERROR_NOT_SUPPORTED:
      case ERROR_CALL_NOT_IMPLEMENTED:
        return std::errc::not_supported;
      default:
        return {code, *this};
    }
  }
};

const std::error_category& systemCategory() {
  static const SystemCategory category;
  return category;
}

std::error_code errorOf(DWORD code) {
  return {static_cast<int>(code), systemCategory()};
}

std::error_code lastErrorOr(bool ok) {
  return ok ? std::error_code() : lastError();
}

HANDLE handleOf(FileHandle file) {
  return reinterpret_cast<HANDLE>(file);
}

FileHandle fileOf(HANDLE handle) {
  return handle == INVALID_HANDLE_VALUE ? kNoFile : reinterpret_cast<FileHandle>(handle);
}

// Whether `text` begins with two separators: a UNC path, or one of the system's own prefixes.
bool startsAtAServer(std::wstring_view text) {
  const auto separator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
  return text.size() > 2 && separator(text[0]) && separator(text[1]) && !separator(text[2]);
}

// The path as the system's calls take it. One longer than the classic limit of 260 characters
// goes in its extended form (\\?\C:\..., \\?\UNC\server\...), which the system takes at any
// length without the long-path setting; that form is absolute and takes no "." or "..", so it is
// made from the full, normal path.
std::wstring systemPath(const fs::path& path) {
  constexpr std::size_t kShortEnough = 240;  // room for the temporary file's name beside it
  const std::wstring& text = path.native();
  if (text.size() < kShortEnough || text.starts_with(L"\\\\?\\") || text.starts_with(L"\\\\.\\"))
    return text;
  std::error_code ec;
  fs::path full = absolutePath(path, ec);
  if (ec) return text;
  std::wstring normal = full.lexically_normal().make_preferred().native();
  if (normal.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + normal.substr(2);
  return L"\\\\?\\" + normal;
}

// Whether `name` (a file name) is one that the system takes for a device: CON, PRN, AUX, NUL,
// COM1..9 and LPT1..9 (the superscript digits too), whatever follows a dot or trails in spaces.
bool isDeviceName(std::wstring_view name) {
  std::wstring_view stem = name.substr(0, std::min(name.find(L'.'), name.size()));
  while (!stem.empty() && stem.back() == L' ') stem.remove_suffix(1);
  std::wstring upper(stem);
  for (wchar_t& c : upper) c = static_cast<wchar_t>(std::towupper(c));
  for (const wchar_t* device : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"}) {
    if (upper == device) return true;
  }
  if (upper.size() == 4 && (upper.starts_with(L"COM") || upper.starts_with(L"LPT"))) {
    const wchar_t digit = upper[3];
    return (digit >= L'1' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2' ||
           digit == L'\u00B3';
  }
  return false;
}

}  // namespace

std::error_code lastError() {
  return errorOf(::GetLastError());
}

std::error_code systemError(int code) {
  return errorOf(static_cast<DWORD>(code));
}

ProcessId currentProcess() {
  return static_cast<ProcessId>(::GetCurrentProcessId());
}

bool processExists(ProcessId process) {
  HANDLE handle = ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process);
  if (handle == nullptr) return ::GetLastError() == ERROR_ACCESS_DENIED;
  // A process that has ended but is still held open by another has its id still.
  const bool running = ::WaitForSingleObject(handle, 0) == WAIT_TIMEOUT;
  ::CloseHandle(handle);
  return running;
}

fs::path absolutePath(const fs::path& path, std::error_code& ec) {
  ec.clear();
  if (startsAtAServer(path.native())) return path;
  return fs::absolute(path, ec);
}

FileStatus statusOf(const fs::path& path) {
  FileStatus status;
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExW(systemPath(path).c_str(), GetFileExInfoStandard, &data))
    return status;
  status.exists = true;
  status.folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  status.regular = !status.folder && (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) == 0;
  if (status.regular)
    status.size = (std::uint64_t{data.nFileSizeHigh} << 32) | std::uint64_t{data.nFileSizeLow};
  return status;
}

std::error_code openForReading(const fs::path& path, FileHandle& file, FileStatus& status) {
  file = kNoFile;
  status = {};
  const std::wstring name = systemPath(path);
  const DWORD attributes = ::GetFileAttributesW(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return std::make_error_code(std::errc::is_a_directory);
  // Others may go on reading, writing, renaming or removing it: the CAD program that has the
  // drawing open is not disturbed.
  HANDLE handle = ::CreateFileW(name.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return lastError();
  status.exists = true;
  status.regular = ::GetFileType(handle) == FILE_TYPE_DISK;
  LARGE_INTEGER size{};
  if (status.regular && ::GetFileSizeEx(handle, &size) && size.QuadPart > 0)
    status.size = static_cast<std::uint64_t>(size.QuadPart);
  file = fileOf(handle);
  return {};
}

namespace {

// One call reads or writes less than 4 GB.
constexpr std::size_t kMostPerCall = std::size_t{1} << 30;

}  // namespace

std::error_code readSome(FileHandle file, char* out, std::size_t count, std::size_t& got) {
  got = 0;
  DWORD read = 0;
  if (!::ReadFile(handleOf(file), out, static_cast<DWORD>(std::min(count, kMostPerCall)), &read,
                  nullptr)) {
    const DWORD error = ::GetLastError();
    // The writing end of a pipe closed: its end.
    if (error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED ||
        error == ERROR_HANDLE_EOF)
      return {};
    return errorOf(error);
  }
  got = read;
  return {};
}

std::error_code readSomeAt(FileHandle file, std::uint64_t offset, char* out, std::size_t count,
                           std::size_t& got) {
  got = 0;
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD read = 0;
  if (!::ReadFile(handleOf(file), out, static_cast<DWORD>(std::min(count, kMostPerCall)), &read,
                  &at)) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_HANDLE_EOF) return {};
    return errorOf(error);
  }
  got = read;
  return {};
}

std::error_code seekTo(FileHandle file, std::uint64_t offset) {
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(offset);
  return lastErrorOr(::SetFilePointerEx(handleOf(file), at, nullptr, FILE_BEGIN) != 0);
}

std::error_code writeAll(FileHandle file, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    const auto count = static_cast<DWORD>(std::min(bytes.size() - done, kMostPerCall));
    if (!::WriteFile(handleOf(file), bytes.data() + done, count, &written, nullptr))
      return lastError();
    done += written;
  }
  return {};
}

void startWriteback(FileHandle, std::uint64_t, std::uint64_t) {}

std::error_code flushFile(FileHandle file) {
  return lastErrorOr(::FlushFileBuffers(handleOf(file)) != 0);
}

std::error_code flushFileSystem(FileHandle file) {
  // Flushing a whole volume takes an administrator; the file itself is what is needed.
  return flushFile(file);
}

std::error_code fileSystemOf(FileHandle file, std::uint64_t& id) {
  // Each file flushed on its own, so each is its own "file system" here.
  id = static_cast<std::uint64_t>(file);
  return {};
}

std::error_code closeFile(FileHandle file) {
  return lastErrorOr(::CloseHandle(handleOf(file)) != 0);
}

bool samePlace(const fs::path& a, const fs::path& b) {
  const std::wstring left = fs::path(a).make_preferred().native();
  const std::wstring right = fs::path(b).make_preferred().native();
  return ::CompareStringOrdinal(left.c_str(), static_cast<int>(left.size()), right.c_str(),
                                static_cast<int>(right.size()), TRUE) == CSTR_EQUAL;
}

bool removeFile(const fs::path& path) {
  return ::DeleteFileW(systemPath(path).c_str()) != 0;
}

std::error_code keepPermissions(FileHandle, unsigned) {
  return {};
}

std::error_code checkDestination(const fs::path& destination) {
  const std::wstring name = destination.filename().native();
  if (isDeviceName(name) || (!name.empty() && (name.back() == L'.' || name.back() == L' ')))
    return errorOf(ERROR_INVALID_NAME);
  const DWORD attributes = ::GetFileAttributesW(systemPath(destination).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
    return errorOf(ERROR_ACCESS_DENIED);
  return {};
}

std::error_code renameReplacing(const fs::path& from, const fs::path& to) {
  // One rename that replaces what is there, written through before it returns. ReplaceFileW
  // would keep more of the old file (its attributes, its security) but needs an old file, takes
  // several steps that can leave the destination under a backup name, and refuses on some
  // network shares; the new file takes what the folder gives a new file, as a save does.
  return lastErrorOr(::MoveFileExW(systemPath(from).c_str(), systemPath(to).c_str(),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0);
}

FileHandle openUnnamedTemporary(const fs::path&, std::error_code& ec) {
  ec.clear();
  return kNoFile;
}

std::error_code nameUnnamed(FileHandle, const fs::path&) {
  return std::make_error_code(std::errc::not_supported);
}

std::error_code createTemporary(const fs::path& name, FileHandle& file) {
  // No share for deleting: while this handle is open no other process removes or renames the
  // file, which is how a later run tells it from an abandoned one.
  HANDLE handle = ::CreateFileW(systemPath(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  file = fileOf(handle);
  return handle == INVALID_HANDLE_VALUE ? lastError() : std::error_code();
}

void holdTemporary(FileHandle) {}

bool removeIfAbandoned(const fs::path& name) {
  // Open alone (no sharing) for deleting, and deleted when closed: a writer that still holds the
  // file makes this fail with a sharing violation and keeps it.
  HANDLE handle = ::CreateFileW(systemPath(name).c_str(), DELETE | FILE_READ_ATTRIBUTES, 0, nullptr,
                                OPEN_EXISTING,
                                FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool plain =
      ::GetFileInformationByHandle(handle, &info) &&
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
  if (!plain) {
    // Not a file of ours after all: take back the deletion before closing.
    FILE_DISPOSITION_INFO keep{FALSE};
    ::SetFileInformationByHandle(handle, FileDispositionInfo, &keep, sizeof keep);
  }
  ::CloseHandle(handle);
  return plain;
}

FileHandle holdReplaced(const fs::path&, FileHandle) {
  return kNoFile;
}

std::optional<std::size_t> openFileLimit() {
  return std::nullopt;
}

std::size_t openDescriptors(std::size_t below) {
  DWORD handles = 0;
  if (!::GetProcessHandleCount(::GetCurrentProcess(), &handles)) return 0;
  return std::min<std::size_t>(handles, below);
}

bool setAllocatorThresholds(int, int) {
  return false;
}

bool limitAllocatorHeaps(std::size_t) {
  return false;
}

namespace {

// Whether this process may take large pages: the privilege to lock memory, held by the user
// and enabled in the process's token.
bool enableLargePages() {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token))
    return false;
  TOKEN_PRIVILEGES privileges{};
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  bool enabled =
      ::LookupPrivilegeValueW(nullptr, L"SeLockMemoryPrivilege", &privileges.Privileges[0].Luid) &&
      ::AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr) &&
      ::GetLastError() == ERROR_SUCCESS;
  ::CloseHandle(token);
  return enabled && ::GetLargePageMinimum() > 0;
}

}  // namespace

void* mapMemory(std::size_t bytes) {
  // Asked once: the privilege does not come or go while the program runs.
  static const bool largePages = enableLargePages();
  if (largePages) {
    const std::size_t page = ::GetLargePageMinimum();
    if (bytes % page == 0) {
      if (void* p = ::VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT | MEM_LARGE_PAGES,
                                   PAGE_READWRITE)) {
        return p;
      }
    }
  }
  return ::VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void unmapMemory(void* memory, std::size_t) {
  ::VirtualFree(memory, 0, MEM_RELEASE);
}

unsigned availableCores() {
  DWORD_PTR process = 0, system = 0;
  if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) && process != 0)
    return static_cast<unsigned>(std::popcount(static_cast<std::uint64_t>(process)));
  return std::max(1u, std::thread::hardware_concurrency());
}

bool localTime(std::time_t time, std::tm& out) {
  return ::localtime_s(&out, &time) == 0;
}

bool utcTime(std::time_t time, std::tm& out) {
  return ::gmtime_s(&out, &time) == 0;
}

namespace {

constexpr UINT kCodePage932 = 932;

// The length of the UTF-8 sequence that `lead` opens, as a decoder that skips a bad one counts
// it: by the lead byte alone.
std::size_t utf8Length(unsigned char lead) {
  return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// Characters that code page 932 has no place for of their own but that the C library of Linux
// writes as a kindred character of the code page, the way Shift_JIS text is written elsewhere
// (a yen sign as 0x5C, the wave dash as the full-width tilde): written the same here.
struct Kindred {
  char32_t character;
  std::string_view bytes;
};
constexpr Kindred kKindred[] = {
    {U'\u00A2', "\x81\x91"}, {U'\u00A3', "\x81\x92"}, {U'\u00A5', "\x5C"},
    {U'\u00AC', "\x81\xCA"}, {U'\u2014', "\x81\x5C"}, {U'\u2016', "\x81\x61"},
    {U'\u203E', "\x7E"},     {U'\u2212', "\x81\x7C"}, {U'\u301C', "\x81\x60"},
};

}  // namespace

std::string cp932ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) {
      out += static_cast<char>(byte);
      ++pos;
      continue;
    }
    const bool lead = sjis::isLeadByte(byte);
    const std::size_t length = lead && pos + 1 < text.size() ? 2 : 1;
    wchar_t wide[2];
    // Single bytes the table gives no character (0x80, 0xA0, 0xFD..0xFF map to private or
    // control code points only as a best fit), a lone lead byte and a pair that is no character
    // all show as U+FFFD.
    const bool single = !lead && byte >= 0xA1 && byte <= 0xDF;
    const int n = (lead && length == 2) || single
                      ? ::MultiByteToWideChar(kCodePage932, MB_ERR_INVALID_CHARS, text.data() + pos,
                                              static_cast<int>(length), wide, 2)
                      : 0;
    if (n > 0) {
      out += narrow(std::wstring_view(wide, static_cast<std::size_t>(n)));
    } else {
      out += "\xEF\xBF\xBD";
    }
    pos += length;
  }
  return out;
}

std::string utf8ToCp932(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) {
      out += static_cast<char>(byte);
      ++pos;
      continue;
    }
    const std::size_t length = std::min(utf8Length(byte), text.size() - pos);
    const std::wstring wide = [&] {
      wchar_t buffer[2];
      const int n = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data() + pos,
                                          static_cast<int>(length), buffer, 2);
      return n > 0 ? std::wstring(buffer, static_cast<std::size_t>(n)) : std::wstring();
    }();
    const auto kindred =
        std::find_if(std::begin(kKindred), std::end(kKindred), [&](const Kindred& k) {
          return wide.size() == 1 && static_cast<char32_t>(wide[0]) == k.character;
        });
    if (kindred != std::end(kKindred)) {
      out += kindred->bytes;
      pos += length;
      continue;
    }
    char bytes[4];
    BOOL defaulted = FALSE;
    const int n = wide.empty() ? 0
                               : ::WideCharToMultiByte(kCodePage932, WC_NO_BEST_FIT_CHARS,
                                                       wide.data(), static_cast<int>(wide.size()),
                                                       bytes, sizeof bytes, nullptr, &defaulted);
    // The single bytes the table gives to control and private code points are no characters.
    const auto first = static_cast<unsigned char>(bytes[0]);
    const bool noCharacter = n == 1 && (first == 0x80 || first == 0xA0 || first >= 0xFD);
    if (n > 0 && !defaulted && !noCharacter) {
      out.append(bytes, static_cast<std::size_t>(n));
    } else {
      out += '?';
    }
    pos += length;
  }
  return out;
}

std::optional<std::string> environmentVariable(std::string_view name) {
  const std::wstring wideName = widen(name);
  const DWORD size = ::GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
  if (size == 0) return std::nullopt;
  std::wstring value(size, L'\0');
  const DWORD got = ::GetEnvironmentVariableW(wideName.c_str(), value.data(), size);
  value.resize(got);
  return narrow(value);
}

namespace {

std::optional<fs::path> registryDir(HKEY root, REGSAM view, const std::wstring& name) {
  HKEY key = nullptr;
  // Read access only: an install under HKEY_LOCAL_MACHINE is the administrator's, and a user
  // who asked for more would be refused.
  if (::RegOpenKeyExW(root, name.c_str(), 0, KEY_READ | view, &key) != ERROR_SUCCESS)
    return std::nullopt;
  std::array<wchar_t, 32768> value{};
  DWORD type = 0;
  DWORD size = static_cast<DWORD>((value.size() - 1) * sizeof(wchar_t));
  const LSTATUS status =
      ::RegQueryValueExW(key, L"DIR", nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &size);
  ::RegCloseKey(key);
  if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return std::nullopt;
  std::wstring dir(value.data(), size / sizeof(wchar_t));
  while (!dir.empty() && dir.back() == L'\0') dir.pop_back();
  if (dir.empty()) return std::nullopt;
  return fs::path(dir);
}

}  // namespace

std::optional<fs::path> registeredInstallDir(std::string_view key) {
  const std::wstring name = widen(key);
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    // The 64-bit view first, then the 32-bit one, where the installers of 32-bit programs write.
    for (REGSAM view : {REGSAM{KEY_WOW64_64KEY}, REGSAM{KEY_WOW64_32KEY}}) {
      if (std::optional<fs::path> dir = registryDir(root, view, name)) return dir;
    }
  }
  return std::nullopt;
}

fs::path userSettingsFolder(const EnvironmentLookUp& lookUp) {
  const std::optional<std::string> appData = lookUp("APPDATA");
  if (!appData || appData->empty()) return {};
  return pathFromUtf8(*appData) / "PLOVIK";
}

std::vector<std::string> commandLineArguments(int, char**) {
  // The wide command line, split at blanks outside double quotes. A backslash is always itself:
  // no Windows name holds a quote, so "図面\" is the folder 図面\, not 図面 and a quote.
  std::vector<std::string> arguments;
  const std::wstring_view line = ::GetCommandLineW();
  std::wstring current;
  bool quoted = false, started = false;
  for (const wchar_t c : line) {
    if (c == L'"') {
      quoted = !quoted;
      started = true;
    } else if ((c == L' ' || c == L'\t') && !quoted) {
      if (started) arguments.push_back(narrow(current));
      current.clear();
      started = false;
    } else {
      current += c;
      started = true;
    }
  }
  if (started) arguments.push_back(narrow(current));
  return arguments;
}

void prepareConsole() {
  // The same bytes on every system: UTF-8 with line feeds, in a file or a pipe.
  ::_setmode(::_fileno(stdout), _O_BINARY);
  ::_setmode(::_fileno(stderr), _O_BINARY);
  DWORD mode = 0;
  if (::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode) ||
      ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode)) {
    ::SetConsoleOutputCP(CP_UTF8);
  }
  // The progress bar redraws its line with the terminal's escape sequences.
  HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
  if (::GetConsoleMode(err, &mode))
    ::SetConsoleMode(err, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

bool standardErrorIsTerminal() {
  DWORD mode = 0;
  return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode) &&
         (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

bool ownsConsole() {
  DWORD processes[2];
  return ::GetConsoleProcessList(processes, 2) == 1;
}

void waitForKey() {
  HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
  ::FlushConsoleInputBuffer(in);
  INPUT_RECORD record{};
  DWORD read = 0;
  while (::ReadConsoleInputW(in, &record, 1, &read)) {
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) return;
  }
}

}  // namespace plovik::platform
