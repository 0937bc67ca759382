// The last system error of the calling thread as an error_code.
#pragma once

#include <cerrno>
#include <system_error>

namespace plovik {

/// `errno` as an error_code of the generic category, for the file calls that set it.
inline std::error_code lastError() {
  return {errno, std::generic_category()};
}

}  // namespace plovik
