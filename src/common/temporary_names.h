// The names of the temporary files of atomic writes: made in the destination's folder, and read
// back for the process that wrote them.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "common/platform.h"

namespace plovik {

/// A name for a temporary file in `folder`, ".plovik-PID-THREAD-CLOCK-ATTEMPT.tmp": the writing
/// process first, so a later run can tell whether it still exists; then thread and clock, unique
/// enough within the folder. Creating it exclusively makes a collision a retry with the next
/// `attempt`, never an overwrite.
std::filesystem::path temporaryName(const std::filesystem::path& folder, unsigned attempt);

/// The process that wrote the temporary file named `name`; 0 for a name not of `temporaryName`.
platform::ProcessId writerOf(std::string_view name);

/// The folder a destination lies in, "." for a bare name: where its temporary file goes.
std::filesystem::path folderOf(const std::filesystem::path& destination);

}  // namespace plovik
