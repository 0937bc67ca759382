// The archive form of "PLOVIK.CFG": little-endian 16-bit values and length-prefixed byte strings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace plovik::app {

void appendUint16(std::string& out, std::uint16_t value);

/// A string as its length and then its bytes, without terminator. The length takes one byte
/// below 255; the byte 255 and a 16-bit length below 65534; else the byte 255, the 16-bit value
/// 65535 and a 32-bit length. An empty string is the single byte 0.
void appendArchiveString(std::string& out, std::string_view text);

/// Reads values in order from a buffer. Every read checks what is left: a read that would pass
/// the end fails, consumes nothing and leaves its output alone.
class ArchiveReader {
 public:
  explicit ArchiveReader(std::string_view bytes) : bytes_(bytes) {}

  [[nodiscard]] bool readUint16(std::uint16_t& value);
  [[nodiscard]] bool readUint32(std::uint32_t& value);
  /// Any of the three length forms; a 16-bit length of 65534, which no writer produces, is read
  /// as that length.
  [[nodiscard]] bool readString(std::string& text);

  std::size_t position() const { return pos_; }
  std::size_t remaining() const { return bytes_.size() - pos_; }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

}  // namespace plovik::app
