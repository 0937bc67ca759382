// The text kinds of a CAD environment file (".jwf"): its "MWIDE", "MHIGH", "MDIST" and "MPEN"
// lines give the width, height, spacing and pen of JWC text kinds 1 to 10.
//
//   MWIDE = 20 25 30 35 40 45 50 60 70 80
//   MPEN = 1 2 3 4 5 6 1 1 1 1
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "convert/sfc2jwc/settings.h"

namespace plovik::sfc2jwc {

/// A line longer than this is read in pieces of at most this many bytes, each taken as a line.
inline constexpr std::size_t kJwfPieceBytes = 999;
/// Environment files are a few kilobytes; anything larger is no environment file.
inline constexpr std::size_t kMaxJwfFileBytes = std::size_t{1} << 20;

/// One text per JWC text kind 1 to 10.
using JwfValueTexts = std::array<std::string, kJwcTextKindCount>;

/// What a file gives for the text kinds. Each key is taken from the last line that has it.
struct JwfTextKinds {
  /// The runs of decimal digits after the "=" of the "MWIDE", "MHIGH" and "MDIST" lines, one per
  /// kind (empty where the line has no further digits); nothing when no line gives the key.
  std::optional<JwfValueTexts> widths;
  std::optional<JwfValueTexts> heights;
  std::optional<JwfValueTexts> spacings;
  /// The pens of the "MPEN" line for kinds 1 to `penCount` (0 when no line gives the key): the
  /// digit each character after the "=" stands for, 0 for a character that is not a digit.
  std::array<std::int32_t, kJwcTextKindCount> pens{};
  std::size_t penCount = 0;

  bool operator==(const JwfTextKinds&) const = default;
};

/// Reads the keys from the text of a file, line by line (LF or CR LF; a Ctrl-Z ends the text, a
/// NUL ends its line). In each line the first occurrence of each key on a character boundary
/// counts, followed by a "=":
/// - "MPEN": ten pens, each the one character after the spaces and tabs before it; the line may
///   end before the tenth.
/// - "MWIDE", "MHIGH", "MDIST", unless "#" comes right before the key: ten values, each the
///   digits after the spaces and tabs before it. Any other character ends the values: it and
///   every later value give empty texts, so "MHIGH = 25 30.5 40" gives "25", "30" and eight
///   empty texts.
/// Nothing is validated; any bytes give a result.
JwfTextKinds parseJwf(std::string_view text);

enum class JwfReadStatus {
  kRead,        ///< the file's keys are in the result
  kCannotOpen,  ///< missing, unreadable or no regular file; the result is empty
  kTooLarge,    ///< larger than `kMaxJwfFileBytes`; the result is empty
};

/// Reads an environment file with `parseJwf`. Reports nothing.
[[nodiscard]] JwfReadStatus readJwfFile(const std::filesystem::path& path, JwfTextKinds& kinds);

}  // namespace plovik::sfc2jwc
