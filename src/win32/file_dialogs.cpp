// The common item dialogs: IFileOpenDialog, IFileSaveDialog, and the open dialog picking folders.
#include "win32/file_dialogs.h"

#include <shobjidl.h>

#include "win32/wide.h"

namespace plovik::win32 {

namespace fs = std::filesystem;

namespace {

// Releases a COM interface at the end of a scope.
template <class T>
class Com {
 public:
  Com() = default;
  ~Com() {
    if (p_ != nullptr) p_->Release();
  }
  Com(const Com&) = delete;
  Com& operator=(const Com&) = delete;
  T** out() { return &p_; }
  T* operator->() const { return p_; }
  T* get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

void startIn(IFileDialog& dialog, const fs::path& folder, bool asDefault) {
  if (folder.empty()) return;
  std::error_code ec;
  const fs::path absolute = fs::absolute(folder, ec);
  if (ec || !fs::is_directory(absolute, ec)) return;
  Com<IShellItem> item;
  if (FAILED(SHCreateItemFromParsingName(absolute.c_str(), nullptr, IID_IShellItem,
                                         reinterpret_cast<void**>(item.out())))) {
    return;
  }
  if (asDefault) {
    dialog.SetDefaultFolder(item.get());
  } else {
    dialog.SetFolder(item.get());
  }
}

std::optional<fs::path> resultOf(IFileDialog& dialog) {
  Com<IShellItem> item;
  if (FAILED(dialog.GetResult(item.out()))) return std::nullopt;
  PWSTR name = nullptr;
  if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &name)) || name == nullptr) {
    return std::nullopt;
  }
  fs::path path(name);
  CoTaskMemFree(name);
  return path;
}

}  // namespace

std::vector<std::pair<std::wstring, std::wstring>> filterSpecs(std::string_view filter) {
  std::vector<std::wstring> parts;
  std::size_t start = 0;
  while (start <= filter.size()) {
    const std::size_t bar = std::min(filter.find('|', start), filter.size());
    parts.push_back(toWide(filter.substr(start, bar - start)));
    start = bar + 1;
  }
  std::vector<std::pair<std::wstring, std::wstring>> specs;
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].empty() && parts[i + 1].empty()) break;
    specs.emplace_back(parts[i], parts[i + 1]);
  }
  return specs;
}

std::wstring defaultExtension(std::string_view extension) {
  while (!extension.empty() && (extension.front() == '*' || extension.front() == '.')) {
    extension.remove_prefix(1);
  }
  return toWide(extension);
}

std::optional<fs::path> chooseFileWithSystem(HWND owner, const ui::FileRequest& request,
                                             const fs::path& lastFolder) {
  const bool save = request.kind == ui::FileRequest::Kind::kSave;
  Com<IFileDialog> dialog;
  if (FAILED(CoCreateInstance(save ? CLSID_FileSaveDialog : CLSID_FileOpenDialog, nullptr,
                              CLSCTX_INPROC_SERVER,
                              save ? IID_IFileSaveDialog : IID_IFileOpenDialog,
                              reinterpret_cast<void**>(dialog.out())))) {
    return std::nullopt;
  }
  const auto specs = filterSpecs(request.filter);
  std::vector<COMDLG_FILTERSPEC> filters;
  for (const auto& [name, patterns] : specs) filters.push_back({name.c_str(), patterns.c_str()});
  if (!filters.empty()) dialog->SetFileTypes(static_cast<UINT>(filters.size()), filters.data());
  const std::wstring extension = defaultExtension(request.defaultExtension);
  if (!extension.empty()) dialog->SetDefaultExtension(extension.c_str());
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  // The working directory stays the program's: relative paths of its start keep their meaning.
  options |= FOS_NOCHANGEDIR | FOS_FORCEFILESYSTEM;
  if (save) {
    options &= ~static_cast<FILEOPENDIALOGOPTIONS>(FOS_OVERWRITEPROMPT);
    if (request.askOverwrite) options |= FOS_OVERWRITEPROMPT;
  } else {
    options &= ~static_cast<FILEOPENDIALOGOPTIONS>(FOS_FILEMUSTEXIST | FOS_CREATEPROMPT);
    if (request.mustExist) options |= FOS_FILEMUSTEXIST;
    if (request.askCreate) options |= FOS_CREATEPROMPT;
  }
  dialog->SetOptions(options);
  if (!request.initialFile.empty()) {
    startIn(*dialog.get(), request.initialFile.parent_path(), false);
    dialog->SetFileName(request.initialFile.filename().c_str());
  } else {
    startIn(*dialog.get(), lastFolder, false);
  }
  if (FAILED(dialog->Show(owner))) return std::nullopt;
  return resultOf(*dialog.get());
}

std::optional<fs::path> chooseFolderWithSystem(HWND owner, const ui::FolderRequest& request) {
  Com<IFileDialog> dialog;
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IFileOpenDialog, reinterpret_cast<void**>(dialog.out())))) {
    return std::nullopt;
  }
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR);
  if (!request.title.empty()) dialog->SetTitle(toWide(request.title).c_str());
  startIn(*dialog.get(), request.initialFolder, false);
  if (FAILED(dialog->Show(owner))) return std::nullopt;
  return resultOf(*dialog.get());
}

}  // namespace plovik::win32
