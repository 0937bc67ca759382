// Making a string writable between the \' markers of an SFC string.
#pragma once

#include <string>
#include <string_view>

#include "sxf/message_log.h"

namespace plovik::sxf {

/// What makeWritable changed.
struct WritableChanges {
  bool lineEnds = false;  // a line end made a space, or a lead byte without its trail dropped
  bool spaced = false;    // a space put between a backslash and an apostrophe
  bool cut = false;       // cut to kMaxStringBytes between characters
  bool any() const { return lineEnds || spaced || cut; }
};

/// Whether makeWritable repairs line ends and lead bytes without their trail byte.
enum class LineEnds : bool { kKeep, kRepair };

/// `in` as it can stand between \' markers, so that a Shift_JIS-aware reader reads it back: a
/// single-byte backslash before an apostrophe (the pair that ends a string) gets a space after
/// it, and the result is cut to kMaxStringBytes between characters. With LineEnds::kRepair, as
/// the writer applies it, a line end becomes a space and a lead byte without its trail byte is
/// dropped (one at the end would swallow the closing marker, one before a line end would break
/// the block); kKeep leaves both for the writer, which reports what it repairs.
WritableChanges makeWritable(std::string_view in, std::string& out,
                             LineEnds lineEnds = LineEnds::kRepair);

/// `in` made writable into `out` as the writer takes a string, `changed` when that is not `in`
/// itself. Refused when it is longer than kMaxStringBytes (kCodeStringTooLong), or empty where
/// `mayBeEmpty` is false (kCodeBadValue).
Refusal writableString(std::string_view in, bool mayBeEmpty, std::string& out, bool& changed);

}  // namespace plovik::sxf
