// The library's error lines: kept for SXFPopMsg and printed to the error sink, with a cap so a
// badly damaged file cannot flood the output.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "sxf/summary.h"

namespace plovik::sxf {

/// Codes of the error lines.
enum SxfCode : int {
  kCodeCannotOpen = 1001,
  kCodeNotSfc = 1002,
  kCodeTooLarge = 1003,
  kCodeCannotWrite = 1004,
  kCodeWrongMode = 1005,
  kCodeTruncated = 1006,
  kCodeSyntax = 2001,
  kCodeUnpairedString = 2002,
  kCodeArgumentCount = 2003,
  kCodeShortList = 2004,
  kCodeBadNumber = 2005,
  kCodeUnknownKeyword = 2006,
  kCodeMissingClose = 2007,
  kCodeLenient = 2008,
  // 2100 + n: leniency n applied (the bit number of the scanner's and parser's quirk flags).
  kCodeLenientBase = 2100,
  kCodeDuplicate = 3001,
  kCodeUnknownName = 3002,
  kCodeTooMany = 3003,
  kCodeBadValue = 3004,
  kCodeStringTooLong = 3005,
  kCodeStringChanged = 3006,
  kCodeUndeclared = 3007,
  kCodeNoAssembly = 3008,
  kCodeNotInCurve = 3009,
  kCodeUnknownFigure = 3010,
  kCodeBadCurveId = 3011,
  kCodeCurveOnlyId = 3012,
  kCodeSecondSheet = 3013,
  kCodeNoSheet = 3014,
  kCodeAfterSheet = 3015,
  kCodeSheetReplaced = 3016,
  kCodeTooLate = 3017,
  // P21 files.
  kCodeP21NoInstance = 4001,
  kCodeP21Cycle = 4002,
  kCodeP21Attributes = 4003,
  kCodeP21UnknownEntity = 4004,
  kCodeP21DuplicateId = 4005,
  kCodeP21Syntax = 4006,
  kCodeP21RawBytes = 4007,
  kCodeP21NoCp932 = 4008,
  kCodeP21OwnForm = 4009,
};

/// Why something is refused: the code of its error line (0 when it is not refused) and the line's
/// fixed text.
struct [[nodiscard]] Refusal {
  int code = 0;
  std::string_view text;
  explicit operator bool() const { return code != 0; }
};

class MessageLog {
 public:
  /// Lines printed to the sink (then one line saying there are more), and lines kept for pop.
  static constexpr std::size_t kMaxShown = 100;
  static constexpr std::size_t kMaxKept = 1000;

  explicit MessageLog(std::ostream* sink) : sink_(sink) {}

  /// Adds a line; `detail` (instance, offset) is appended to the fixed text after ": ".
  /// A warning (a leniency applied) never becomes the first error.
  void add(std::string_view first, int code, std::string_view text, std::string_view detail = {},
           bool warning = false);

  /// Counts `n` lines that come after more than kMaxKept others, so that none of them would be
  /// printed or kept: lines known by their number only.
  void addHidden(std::size_t n);

  [[nodiscard]] bool pop(SxfMessage& out);
  std::size_t count() const { return total_; }
  const SxfMessage& firstError() const { return firstError_; }
  void clear();

 private:
  std::ostream* sink_;
  std::vector<SxfMessage> kept_;
  SxfMessage firstError_;
  std::size_t total_ = 0;
};

/// "#<instance> at byte <offset>" for message details.
std::string whereText(long long instance, std::size_t offset);

}  // namespace plovik::sxf
