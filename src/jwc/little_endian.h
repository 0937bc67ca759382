// Little-endian integers and floats at byte positions, independent of the host's byte order.
#pragma once

#include <bit>
#include <cstdint>

namespace plovik::jwc::le {

// Plain char may be signed; without the cast a byte such as 0xF0 would widen to a negative int and
// its sign bits would spoil the ORs in getU16 and getU32.
inline std::uint8_t getU8(const char* p) {
  return static_cast<std::uint8_t>(*p);
}

inline std::uint16_t getU16(const char* p) {
  return static_cast<std::uint16_t>(getU8(p) | (getU8(p + 1) << 8));
}

inline std::uint32_t getU32(const char* p) {
  // Widened to unsigned before shifting, since a byte of 0x80 or more promoted to int and shifted
  // by 24 would reach the sign bit.
  return static_cast<std::uint32_t>(getU8(p)) | (static_cast<std::uint32_t>(getU8(p + 1)) << 8) |
         (static_cast<std::uint32_t>(getU8(p + 2)) << 16) |
         (static_cast<std::uint32_t>(getU8(p + 3)) << 24);
}

// Keeps the bit pattern: bytes FE FF give 0xFFFE, which is -2.
inline std::int16_t getI16(const char* p) {
  return std::bit_cast<std::int16_t>(getU16(p));
}
inline std::int32_t getI32(const char* p) {
  return std::bit_cast<std::int32_t>(getU32(p));
}
inline float getF32(const char* p) {
  return std::bit_cast<float>(getU32(p));
}

inline void putU8(char* p, std::uint8_t v) {
  *p = static_cast<char>(v);
}

inline void putU16(char* p, std::uint16_t v) {
  p[0] = static_cast<char>(v & 0xFF);
  p[1] = static_cast<char>(v >> 8);
}

// Needs four writable bytes at p but no alignment; 0x12345678 is stored as 78 56 34 12.
inline void putU32(char* p, std::uint32_t v) {
  p[0] = static_cast<char>(v & 0xFF);
  p[1] = static_cast<char>((v >> 8) & 0xFF);
  p[2] = static_cast<char>((v >> 16) & 0xFF);
  p[3] = static_cast<char>(v >> 24);
}

inline void putI16(char* p, std::int16_t v) {
  putU16(p, std::bit_cast<std::uint16_t>(v));
}
inline void putI32(char* p, std::int32_t v) {
  putU32(p, std::bit_cast<std::uint32_t>(v));
}
// Stores the float's bits unrounded, so 1.0f (0x3F800000) becomes 00 00 80 3F.
inline void putF32(char* p, float v) {
  putU32(p, std::bit_cast<std::uint32_t>(v));
}

}  // namespace plovik::jwc::le
