// The tests' system calls on Windows.
#include <windows.h>

#include <cwchar>
#include <map>
#include <system_error>

#include <gtest/gtest.h>

#include "common/file_reader.h"
#include "common/utf8_path.h"
#include "support/system_calls.h"

namespace plovik::test {

namespace {

std::wstring wide(std::string_view text) {
  return pathFromUtf8(text).native();
}

HANDLE inheritable(const std::filesystem::path& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return ::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                       disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Runs a command line and waits for it; its exit status, -1 past the timeout.
int run(std::wstring commandLine, wchar_t* environment, HANDLE out, HANDLE err,
        int timeoutSeconds) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  const HANDLE in = inheritable("NUL", GENERIC_READ, OPEN_EXISTING);
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  const BOOL started =
      ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                       CREATE_UNICODE_ENVIRONMENT, environment, nullptr, &startup, &process);
  ::CloseHandle(in);
  if (!started) return 127;
  int status = -1;
  if (::WaitForSingleObject(process.hProcess, static_cast<DWORD>(timeoutSeconds) * 1000) ==
      WAIT_OBJECT_0) {
    DWORD code = 0;
    if (::GetExitCodeProcess(process.hProcess, &code)) status = static_cast<int>(code);
  } else {
    ::TerminateProcess(process.hProcess, 1);
    ::WaitForSingleObject(process.hProcess, INFINITE);
  }
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return status;
}

std::wstring quoted(const std::wstring& argument) {
  return L"\"" + argument + L"\"";
}

}  // namespace

bool bytesOfOpenFile(platform::FileHandle file, std::string& bytes) {
  wchar_t name[32768];
  const DWORD length = ::GetFinalPathNameByHandleW(reinterpret_cast<HANDLE>(file), name, 32767,
                                                   FILE_NAME_NORMALIZED);
  if (length == 0 || length >= 32767) return false;
  std::error_code ec;
  return readWholeFile(std::filesystem::path(std::wstring(name, length)), bytes, ec);
}

platform::ProcessId endedProcess() {
  wchar_t self[32768];
  const DWORD length = ::GetModuleFileNameW(nullptr, self, 32767);
  const HANDLE none = inheritable("NUL", GENERIC_WRITE, OPEN_EXISTING);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = none;
  startup.hStdOutput = none;
  startup.hStdError = none;
  PROCESS_INFORMATION process{};
  // This test program, running none of its tests.
  std::wstring line = quoted(std::wstring(self, length)) + L" --gtest_filter=-*";
  platform::ProcessId id = 0;
  if (::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                       &process)) {
    ::WaitForSingleObject(process.hProcess, INFINITE);
    id = process.dwProcessId;
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
  }
  ::CloseHandle(none);
  return id;
}

int runProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
               const std::vector<std::pair<std::string, std::string>>& environment,
               const std::filesystem::path& out, const std::filesystem::path& err,
               int timeoutSeconds, const std::function<void()>& inChild) {
  if (inChild) {
    ADD_FAILURE() << "no code runs in a child before its program on Windows";
    return -1;
  }
  // This process's environment with the given variables set, sorted as the system wants it.
  std::map<std::wstring, std::wstring> variables;
  if (wchar_t* block = ::GetEnvironmentStringsW()) {
    for (const wchar_t* at = block; *at != L'\0'; at += std::wcslen(at) + 1) {
      const std::wstring entry(at);
      const std::size_t equals = entry.find(L'=', 1);
      if (equals != std::wstring::npos)
        variables[entry.substr(0, equals)] = entry.substr(equals + 1);
    }
    ::FreeEnvironmentStringsW(block);
  }
  for (const auto& [name, value] : environment) variables[wide(name)] = wide(value);
  std::wstring block;
  for (const auto& [name, value] : variables) block += name + L"=" + value + L'\0';
  block += L'\0';

  std::wstring line = quoted(program.native());
  for (const std::string& a : args) line += L" " + quoted(wide(a));
  const HANDLE outHandle = inheritable(out, GENERIC_WRITE, CREATE_ALWAYS);
  const HANDLE errHandle = inheritable(err, GENERIC_WRITE, CREATE_ALWAYS);
  const int status = run(line, block.data(), outHandle, errHandle, timeoutSeconds);
  ::CloseHandle(outHandle);
  ::CloseHandle(errHandle);
  return status;
}

std::string reason(Failure failure) {
  // A file on the way to a folder is, to the system, a path that is not there.
  return platform::systemError(failure == Failure::kNoFile ? ERROR_FILE_NOT_FOUND
                                                           : ERROR_PATH_NOT_FOUND)
      .message();
}

bool namesTellCaseApart() {
  return false;
}

bool linksOffered() {
  return false;
}

std::pair<std::string, std::filesystem::path> perUserFolder(const std::filesystem::path& base) {
  return {"APPDATA", base / "PLOVIK"};
}

bool forksChildren() {
  return false;
}

bool permissionBitsBind() {
  return false;
}

bool runInChild(const std::function<bool()>&) {
  ADD_FAILURE() << "no copy of a process on Windows";
  return false;
}

bool limitOpenFiles(std::size_t) {
  return false;
}

bool openSpareDescriptors(int) {
  return false;
}

}  // namespace plovik::test
