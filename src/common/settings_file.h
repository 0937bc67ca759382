// How reading a settings file (".st1", ".st2") ended, and the ranges its values are checked
// against. The readers report nothing: the caller shows the message its front end gives for the
// status, once.
#pragma once

#include <cstdint>

namespace plovik {

enum class SettingsReadStatus {
  kRead,        ///< every value taken
  kCannotOpen,  ///< missing or unreadable; nothing changed
  kDamaged,     ///< shorter than its values, or a value outside its range; nothing changed
};

/// The values one field of a settings file may hold, both ends included.
struct SettingsRange {
  std::int32_t low = 0;
  std::int32_t high = 0;

  constexpr bool holds(std::int32_t value) const { return value >= low && value <= high; }
};

/// A text size in 0.1 mm: the 16 bits a JWC text kind holds it in; a size below zero is none.
inline constexpr SettingsRange kTextSizeRange{0, 32767};

}  // namespace plovik
