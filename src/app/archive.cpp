// Length-prefixed strings and little-endian numbers of the configuration file.
#include "app/archive.h"

#include <limits>

namespace plovik::app {

namespace {

// Writes and reads little-endian numbers and strings whose length prefix takes one, three or seven
// bytes. The append functions add to the end of a string, while the reader walks a view from front
// to back and moves on only past values it has read completely. Both sides must agree on 255 and
// 65535, which announce a longer length field.
void appendByte(std::string& out, unsigned value) {
  out.push_back(static_cast<char>(static_cast<unsigned char>(value & 0xffu)));
}

}  // namespace

void appendUint16(std::string& out, std::uint16_t value) {
  appendByte(out, value);
  appendByte(out, static_cast<unsigned>(value) >> 8);
}

void appendArchiveString(std::string& out, std::string_view text) {
  // No string of ours comes near 4 GiB; cutting keeps the length field truthful if one did.
  constexpr std::size_t kMax32 = std::numeric_limits<std::uint32_t>::max() - 1;
  if (text.size() > kMax32) text = text.substr(0, kMax32);
  const std::size_t n = text.size();
  if (n < 255) {
    appendByte(out, static_cast<unsigned>(n));
  } else if (n < 65534) {
    // A length of 300, 0x012C, is written as FF 2C 01.
    appendByte(out, 255);
    appendUint16(out, static_cast<std::uint16_t>(n));
  } else {
    // The low half goes first: 70000, 0x00011170, is written as FF FF FF 70 11 01 00.
    appendByte(out, 255);
    appendUint16(out, 65535);
    const auto n32 = static_cast<std::uint32_t>(n);
    appendUint16(out, static_cast<std::uint16_t>(n32 & 0xffffu));
    appendUint16(out, static_cast<std::uint16_t>(n32 >> 16));
  }
  out.append(text);
}

bool ArchiveReader::readUint16(std::uint16_t& value) {
  if (remaining() < 2) return false;
  const auto lo = static_cast<unsigned char>(bytes_[pos_]);
  const auto hi = static_cast<unsigned char>(bytes_[pos_ + 1]);
  value = static_cast<std::uint16_t>(lo | (hi << 8));
  pos_ += 2;
  return true;
}

bool ArchiveReader::readUint32(std::uint32_t& value) {
  if (remaining() < 4) return false;
  std::uint32_t v = 0;
  for (unsigned i = 0; i < 4; ++i) {
    // The cast to unsigned char stops bytes from 0x80 up from being sign-extended, and widening
    // before the shift keeps the top byte out of a signed int.
    v |= std::uint32_t{static_cast<unsigned char>(bytes_[pos_ + i])} << (8 * i);
  }
  value = v;
  pos_ += 4;
  return true;
}

bool ArchiveReader::readString(std::string& text) {
  // A string takes several reads, so the start is kept: when a later part is cut short, the prefix
  // already consumed is given back too.
  const std::size_t start = pos_;
  auto fail = [this, start] {
    pos_ = start;
    return false;
  };
  if (remaining() < 1) return fail();
  std::size_t length = static_cast<unsigned char>(bytes_[pos_++]);
  if (length == 255) {
    std::uint16_t length16 = 0;
    if (!readUint16(length16)) return fail();
    length = length16;
    if (length16 == 65535) {
      std::uint32_t length32 = 0;
      if (!readUint32(length32)) return fail();
      length = length32;
    }
  }
  // The length is checked against the bytes present before anything is allocated.
  if (remaining() < length) return fail();
  // Assigned only after the last check, which leaves `text` untouched on failure.
  text.assign(bytes_.substr(pos_, length));
  pos_ += length;
  return true;
}

}  // namespace plovik::app
