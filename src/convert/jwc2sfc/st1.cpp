// Reading and writing ".st1" settings files.
#include "convert/jwc2sfc/st1.h"

#include <cstdint>
#include <system_error>

#include "common/atomic_file.h"
#include "common/file_reader.h"

namespace plovik::jwc2sfc {

namespace {

// The choices of the dialog's lists, -1 where a list was left without a selection (every list
// starts so until a drawing is loaded).
constexpr SettingsRange kColourChoice{-1, static_cast<std::int32_t>(kSxfColourNames.size()) - 1};
constexpr SettingsRange kLineTypeChoice{-1,
                                        static_cast<std::int32_t>(kSxfLineTypeNames.size()) - 1};
constexpr SettingsRange kWidthChoice{-1, static_cast<std::int32_t>(kSxfLineWidthTexts.size()) - 1};

// Visits the values in file order, each with its range.
template <typename Values, typename Fn>
void forEachValue(Values& v, Fn&& fn) {
  // The order of these loops is the file format, shared by encoding and decoding: 6 + 1 + 8 + 6 +
  // 4 * 10 = 61 values. Moving one changes both directions together and makes existing files read
  // wrongly.
  for (auto& x : v.penColour) fn(x, kColourChoice);
  fn(v.dimPointColour, kColourChoice);
  for (auto& x : v.lineType) fn(x, kLineTypeChoice);
  for (auto& x : v.penWidth) fn(x, kWidthChoice);
  for (auto& x : v.textWidth) fn(x, kTextSizeRange);
  for (auto& x : v.textHeight) fn(x, kTextSizeRange);
  for (auto& x : v.textSpacing) fn(x, kTextSizeRange);
  for (auto& x : v.textColour) fn(x, kColourChoice);
}

}  // namespace

std::string encodeSt1(const ManualRunValues& values) {
  std::string out;
  out.reserve(kSt1FileSize);
  forEachValue(values, [&out](std::int32_t value, SettingsRange) {
    const auto bits = static_cast<std::uint32_t>(value);
    // The lowest byte goes first, so 6 is written as 06 00 00 00 and -1 as four ff bytes. Ranges
    // are not checked on this side.
    for (int shift = 0; shift < 32; shift += 8) {
      out.push_back(static_cast<char>(static_cast<unsigned char>((bits >> shift) & 0xffu)));
    }
  });
  return out;
}

bool decodeSt1(std::string_view bytes, ManualRunValues& values) {
  // This one test covers every read below, as the visitor takes exactly 61 * 4 bytes.
  if (bytes.size() < kSt1FileSize) return false;
  // Decoding fills a local copy, so a bad value found late leaves the caller's values untouched.
  ManualRunValues read;
  std::size_t pos = 0;
  bool inRange = true;
  forEachValue(read, [&](std::int32_t& value, SettingsRange range) {
    std::uint32_t bits = 0;
    for (unsigned i = 0; i < 4; ++i) {
      // The step through unsigned char stops a byte above 0x7f from being sign-extended, which
      // would set all the higher bits.
      bits |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[pos + i])) << (8 * i);
    }
    pos += 4;
    value = static_cast<std::int32_t>(bits);
    // Once false, the flag stays false. The visitor has no early exit, so the remaining values are
    // still read and then dropped.
    inRange = inRange && range.holds(value);
  });
  if (!inRange) return false;
  values = read;
  return true;
}

SettingsReadStatus readSt1File(const std::filesystem::path& path, ManualRunValues& values) {
  std::string bytes;
  std::error_code ec;
  // The values are all there is to read, also of a pipe or a device that never ends.
  if (!readFileStart(path, kSt1FileSize, bytes, ec)) return SettingsReadStatus::kCannotOpen;
  return decodeSt1(bytes, values) ? SettingsReadStatus::kRead : SettingsReadStatus::kDamaged;
}

bool writeSt1File(const std::filesystem::path& path, const ManualRunValues& values) {
  // The write call's result tests true on failure, hence the negation.
  return !writeFileAtomically(path, encodeSt1(values));
}

}  // namespace plovik::jwc2sfc
