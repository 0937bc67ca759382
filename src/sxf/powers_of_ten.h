// The powers of ten 10^0 … 10^19, exact as integers and as doubles: the one table that reading
// and writing decimal numbers use.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace plovik::sxf {

/// kPow10<T>[n] is 10^n; every entry is exact in std::uint64_t and in double.
template <typename T>
inline constexpr std::array<T, 20> kPow10 = [] {
  std::array<T, 20> powers{};
  T p = 1;
  for (std::size_t n = 0; n < powers.size(); ++n) {
    powers[n] = p;
    if (n + 1 < powers.size()) p *= 10;
  }
  return powers;
}();

}  // namespace plovik::sxf
