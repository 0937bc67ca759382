// The HTML Help control, loaded from where the system registered it, else by name.
#include "win32/help.h"

#include <shellapi.h>

#include <string>

namespace plovik::win32 {

namespace {

constexpr UINT kDisplayTopic = 0x0000;  // HH_DISPLAY_TOPIC
constexpr UINT kCloseAll = 0x0012;      // HH_CLOSE_ALL

// The registration of the HTML Help control's class, read only.
constexpr const wchar_t* kControlKey =
    L"CLSID\\{ADB880A6-D8FF-11CF-9377-00AA003B7A11}\\InprocServer32";

std::wstring registeredControl() {
  DWORD bytes = 0;
  if (RegGetValueW(HKEY_CLASSES_ROOT, kControlKey, nullptr, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ,
                   nullptr, nullptr, &bytes) != ERROR_SUCCESS ||
      bytes == 0) {
    return {};
  }
  std::wstring path(bytes / sizeof(wchar_t) + 1, L'\0');
  if (RegGetValueW(HKEY_CLASSES_ROOT, kControlKey, nullptr, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ,
                   nullptr, path.data(), &bytes) != ERROR_SUCCESS) {
    return {};
  }
  path.resize(wcslen(path.c_str()));
  return path;
}

}  // namespace

HtmlHelpViewer::~HtmlHelpViewer() {
  if (function_ != nullptr) function_(nullptr, nullptr, kCloseAll, 0);
  // The library stays loaded: its windows may still be closing on its own threads.
}

bool HtmlHelpViewer::load() {
  if (tried_) return function_ != nullptr;
  tried_ = true;
  const std::wstring registered = registeredControl();
  if (!registered.empty()) module_ = LoadLibraryW(registered.c_str());
  if (module_ == nullptr) module_ = LoadLibraryW(L"hhctrl.ocx");
  if (module_ == nullptr) return false;
  function_ =
      reinterpret_cast<HtmlHelpW>(reinterpret_cast<void*>(GetProcAddress(module_, "HtmlHelpW")));
  return function_ != nullptr;
}

bool HtmlHelpViewer::show(const std::filesystem::path& helpFile) {
  if (!load()) return false;
  return function_(nullptr, helpFile.c_str(), kDisplayTopic, 0) != nullptr;
}

bool openInBrowser(const std::filesystem::path& page) {
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", page.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  return result > 32;
}

}  // namespace plovik::win32
