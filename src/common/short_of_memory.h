// What the system throws when it has no memory, or no thread, left for the work asked of it.
#pragma once

#include <exception>
#include <new>
#include <system_error>

namespace plovik {

/// Whether `error` is std::bad_alloc (std::bad_array_new_length among them), or the
/// std::system_error of a thread that could not be started.
inline bool isShortOfMemory(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::bad_alloc&) {
    return true;
  } catch (const std::system_error& e) {
    return e.code() == std::errc::resource_unavailable_try_again;
  } catch (...) {
    return false;
  }
}

}  // namespace plovik
