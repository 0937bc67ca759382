// The system's file and folder choosers (the common item dialogs), asked as the dialogs ask.
#pragma once

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/services.h"

namespace plovik::win32 {

/// A filter written as the dialogs document it ("jwc Files (*.jwc)|*.jwc||") as the chooser's
/// pairs of description and patterns ({"jwc Files (*.jwc)", "*.jwc"}).
std::vector<std::pair<std::wstring, std::wstring>> filterSpecs(std::string_view filter);

/// The extension a chooser adds to a name typed without one: ".st1" and "*.jwc" give "st1" and
/// "jwc".
std::wstring defaultExtension(std::string_view extension);

/// The file chosen in an open or save chooser owned by `owner`; nothing when cancelled.
/// `lastFolder` is where it starts when the request names no file.
std::optional<std::filesystem::path> chooseFileWithSystem(HWND owner,
                                                          const ui::FileRequest& request,
                                                          const std::filesystem::path& lastFolder);

/// The folder chosen in the system's folder chooser; nothing when cancelled.
std::optional<std::filesystem::path> chooseFolderWithSystem(HWND owner,
                                                            const ui::FolderRequest& request);

}  // namespace plovik::win32
