// Temporary file names that tell which process wrote them.
#include "common/temporary_names.h"

#include <charconv>
#include <chrono>
#include <functional>
#include <limits>
#include <thread>

namespace plovik {

namespace {

constexpr std::string_view kTempPrefix = ".plovik-";
constexpr std::string_view kTempSuffix = ".tmp";

}  // namespace

// The destination's name is not part of the name, so a long one cannot make it too long.
std::filesystem::path temporaryName(const std::filesystem::path& folder, unsigned attempt) {
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  // Built by appending: g++ 12 warns falsely (-Wrestrict) on chains of operator+ at -O2.
  std::string name(kTempPrefix);
  name += std::to_string(platform::currentProcess());
  name += '-';
  name += std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id()) % 1000000u);
  name += '-';
  name += std::to_string(static_cast<unsigned long long>(now) % 1000000000000u);
  name += '-';
  name += std::to_string(attempt);
  name += kTempSuffix;
  return folder / name;
}

platform::ProcessId writerOf(std::string_view name) {
  if (!name.starts_with(kTempPrefix) || !name.ends_with(kTempSuffix)) return 0;
  const std::string_view rest = name.substr(kTempPrefix.size());
  long long pid = 0;
  const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
  if (ec != std::errc() || end == rest.data() || *end != '-' || pid <= 0 ||
      pid > std::numeric_limits<platform::ProcessId>::max()) {
    return 0;
  }
  return static_cast<platform::ProcessId>(pid);
}

std::filesystem::path folderOf(const std::filesystem::path& destination) {
  std::filesystem::path folder = destination.parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

}  // namespace plovik
