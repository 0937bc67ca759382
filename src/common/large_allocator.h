// An allocator for big arrays (the SFC index, the imported elements, the write lists): blocks of
// some megabytes come straight from the system in huge pages where it offers them, so filling them
// costs a page fault per 2 MB, not per 4 KB.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

#include "common/platform.h"

namespace plovik {

namespace large_detail {

inline constexpr std::size_t kHugePage = std::size_t{2} << 20;
inline constexpr std::size_t kMappedFrom = 2 * kHugePage;

inline std::size_t mappedSize(std::size_t bytes) {
  return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

}  // namespace large_detail

template <typename T>
class LargeAllocator {
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

 public:
  using value_type = T;

  LargeAllocator() = default;
  template <typename U>
  LargeAllocator(const LargeAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    const std::size_t bytes = n * sizeof(T);
    if (bytes >= large_detail::kMappedFrom) {
      const std::size_t size = large_detail::mappedSize(bytes);
      void* p = platform::mapMemory(size);
      if (p == nullptr) throw std::bad_alloc();
      return static_cast<T*>(p);
    }
    return static_cast<T*>(::operator new(bytes));
  }

  void deallocate(T* p, std::size_t n) noexcept {
    const std::size_t bytes = n * sizeof(T);
    if (bytes >= large_detail::kMappedFrom) {
      platform::unmapMemory(p, large_detail::mappedSize(bytes));
    } else {
      ::operator delete(p);
    }
  }

  template <typename U>
  bool operator==(const LargeAllocator<U>&) const noexcept {
    return true;
  }
};

template <typename T>
using LargeVector = std::vector<T, LargeAllocator<T>>;

}  // namespace plovik
