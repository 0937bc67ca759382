// What the elements in the write lists will cost to finish and write, for the expansion's bound.
#pragma once

#include <cstddef>

#include "jwc/drawing.h"

namespace plovik::sfc2jwc {

/// A text costs this many lines: its node, its string and its look-ups in the text style table.
inline constexpr std::size_t kTextCost = 8;
/// A text's string costs one line more for every this many bytes.
inline constexpr std::size_t kTextBytesPerLine = 32;

/// The output of one expansion in lines' worth: lines, arcs and points count one each, a text
/// kTextCost plus one per kTextBytesPerLine bytes of its string, and the work told of besides.
class OutputMeter {
 public:
  explicit OutputMeter(const jwc::JwcDrawing& out) : out_(out) {}

  /// Tells of a text of `bytes` bytes just put in the write lists.
  void addText(std::size_t bytes) { textBytes_ += bytes; }
  /// Tells of work that costs as much as `lines` lines and writes nothing of its own (clothoid
  /// chords computed, whether drawn or not).
  void addWork(std::size_t lines) { work_ += lines; }

  std::size_t cost() const {
    return out_.writeElementCount() + out_.writeTexts.size() * (kTextCost - 1) +
           textBytes_ / kTextBytesPerLine + work_;
  }

 private:
  const jwc::JwcDrawing& out_;
  std::size_t textBytes_ = 0;
  std::size_t work_ = 0;
};

}  // namespace plovik::sfc2jwc
