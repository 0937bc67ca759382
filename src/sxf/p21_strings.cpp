// P21 string escapes, both ways, through the code page 932 tables.
#include "sxf/p21_strings.h"

#include <iconv.h>

#include <cstddef>

#include "common/sjis.h"
#include "common/sjis_ucs.h"

namespace plovik::sxf {

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// `digits` hex digits at `pos`, or -1.
long hexAt(std::string_view s, std::size_t pos, int digits) {
  if (pos + static_cast<std::size_t>(digits) > s.size()) return -1;
  long v = 0;
  for (int k = 0; k < digits; ++k) {
    const int d = hexDigit(s[pos + static_cast<std::size_t>(k)]);
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}

// Whether `what` stands at `pos`; an X of an escape may be written in lower case.
bool startsWith(std::string_view s, std::size_t pos, std::string_view what) {
  if (s.size() - pos < what.size()) return false;
  for (std::size_t k = 0; k < what.size(); ++k) {
    const char c = s[pos + k];
    if (c != what[k] && !(what[k] == 'X' && c == 'x')) return false;
  }
  return true;
}

void putCodePoint(std::string& out, std::uint32_t cp, std::uint8_t& quirks) {
  if (!sjis::appendCodePoint(out, cp)) {
    out += '?';
    quirks |= kP21NoCp932;
  }
}

// The character `byte` (0x80 … 0xFF) of ISO 8859 part `page` ('A' is part 1).
std::uint32_t latinChar(char page, unsigned char byte) {
  if (page == 'A') return byte;
  static constexpr const char* kParts[] = {"ISO-8859-2", "ISO-8859-3", "ISO-8859-4", "ISO-8859-5",
                                           "ISO-8859-6", "ISO-8859-7", "ISO-8859-8", "ISO-8859-9"};
  const int part = page - 'B';
  if (part < 0 || part >= 8) return sjis::kNoCodePoint;
  iconv_t cd = iconv_open("UCS-2BE", kParts[part]);
  if (cd == reinterpret_cast<iconv_t>(-1)) return sjis::kNoCodePoint;
  char in[1] = {static_cast<char>(byte)};
  char outBuf[4];
  char* src = in;
  char* dst = outBuf;
  std::size_t inLeft = 1, outLeft = sizeof outBuf;
  const bool ok =
      iconv(cd, &src, &inLeft, &dst, &outLeft) != static_cast<std::size_t>(-1) && outLeft == 2;
  iconv_close(cd);
  if (!ok) return sjis::kNoCodePoint;
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(outBuf[0])) << 8) |
         static_cast<unsigned char>(outBuf[1]);
}

}  // namespace

std::uint8_t decodeP21String(std::string_view s, std::string& out) {
  std::uint8_t quirks = 0;
  char page = 'A';
  std::size_t pos = 0;
  while (pos < s.size()) {
    const char c = s[pos];
    if (c == '\r' || c == '\n') {
      ++pos;
      continue;
    }
    if (c == '\'') {
      // A lone apostrophe cannot stand in a string; the tokenizer gave pairs.
      out += '\'';
      pos += pos + 1 < s.size() && s[pos + 1] == '\'' ? 2u : 1u;
      continue;
    }
    if (static_cast<unsigned char>(c) >= 0x80) {
      // A writer that put its Shift_JIS in as it is: taken character by character.
      quirks |= kP21RawBytes;
      out += c;
      if (sjis::isLeadByte(static_cast<unsigned char>(c)) && pos + 1 < s.size()) out += s[pos + 1];
      pos += sjis::isLeadByte(static_cast<unsigned char>(c)) && pos + 1 < s.size() ? 2u : 1u;
      continue;
    }
    if (c != '\\') {
      out += c;
      ++pos;
      continue;
    }
    if (startsWith(s, pos, "\\\\")) {
      out += '\\';
      pos += 2;
    } else if (startsWith(s, pos, "\\X\\") && hexAt(s, pos + 3, 2) >= 0) {
      putCodePoint(out, static_cast<std::uint32_t>(hexAt(s, pos + 3, 2)), quirks);
      pos += 5;
    } else if (startsWith(s, pos, "\\X2\\") || startsWith(s, pos, "\\X4\\")) {
      const int digits = s[pos + 2] == '2' ? 4 : 8;
      pos += 4;
      std::uint32_t high = 0;  // a high surrogate waiting for its partner
      for (long v; (v = hexAt(s, pos, digits)) >= 0; pos += static_cast<std::size_t>(digits)) {
        const auto unit = static_cast<std::uint32_t>(v);
        if (digits == 4 && unit >= 0xD800 && unit <= 0xDBFF) {
          high = unit;
          continue;
        }
        if (digits == 4 && unit >= 0xDC00 && unit <= 0xDFFF && high != 0) {
          putCodePoint(out, 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00), quirks);
        } else {
          putCodePoint(out, unit, quirks);
        }
        high = 0;
      }
      if (high != 0) putCodePoint(out, high, quirks);
      if (startsWith(s, pos, "\\X0\\")) {
        pos += 4;
      } else {
        quirks |= kP21BadEscape;
      }
    } else if (startsWith(s, pos, "\\S\\") && pos + 3 < s.size()) {
      const auto byte = static_cast<unsigned char>(static_cast<unsigned char>(s[pos + 3]) | 0x80);
      const std::uint32_t cp = latinChar(page, byte);
      if (cp == sjis::kNoCodePoint) {
        out += '?';
        quirks |= kP21NoCp932;
      } else {
        putCodePoint(out, cp, quirks);
      }
      pos += 4;
    } else if (pos + 3 < s.size() && s[pos + 1] == 'P' && s[pos + 3] == '\\' && s[pos + 2] >= 'A' &&
               s[pos + 2] <= 'I') {
      page = s[pos + 2];
      pos += 4;
    } else if (startsWith(s, pos, "\\N\\") || startsWith(s, pos, "\\F\\")) {
      pos += 3;
    } else {
      quirks |= kP21BadEscape;
      out += '\\';
      ++pos;
    }
  }
  return quirks;
}

bool appendP21String(std::string& out, std::string_view sjisText) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  bool clean = true;
  bool inRun = false;
  out += '\'';
  for (std::size_t pos = 0; pos < sjisText.size();) {
    const auto b = static_cast<unsigned char>(sjisText[pos]);
    if (b >= 0x20 && b < 0x7F) {
      if (inRun) out += "\\X0\\";
      inRun = false;
      if (b == '\'') {
        out += "''";
      } else if (b == '\\') {
        out += "\\\\";
      } else {
        out += static_cast<char>(b);
      }
      ++pos;
      continue;
    }
    const std::uint32_t cp = sjis::decodeChar(sjisText, pos);
    if (cp == sjis::kNoCodePoint || cp > 0xFFFF) {
      if (inRun) out += "\\X0\\";
      inRun = false;
      out += '?';
      clean = false;
      continue;
    }
    if (!inRun) out += "\\X2\\";
    inRun = true;
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(cp >> shift) & 0xF];
  }
  if (inRun) out += "\\X0\\";
  out += '\'';
  return clean;
}

}  // namespace plovik::sxf
