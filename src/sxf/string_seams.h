// Where the lines of a block meet: inside a string, where the line break is the string's text,
// or anywhere else, where the lines are joined trimmed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace plovik::sxf {

/// Follows a block's text as the instance parser and nextInstance take it apart (the "#n =" part,
/// the keyword, the argument tokens, the blocks that share a line), as the text grows line by
/// line, to tell whether its end lies inside a string token. An end that splits a double-byte
/// character or the two bytes of a string's end marker does not count as inside: there the
/// lines are joined as elsewhere, which puts the character or the marker together again.
class StringSeams {
 public:
  /// Whether the end of `text` lies inside a string. `text` holds the text of the calls before
  /// and what has been joined to it since.
  [[nodiscard]] bool inString(std::string_view text);

 private:
  enum class Phase : std::uint8_t {
    kGap,        // before an instance: blanks, markers, text between blocks
    kBetween,    // text between blocks, up to the next opening marker
    kHash,       // at the '#' of an instance
    kDigits,     // its number
    kEquals,     // blanks, then '='
    kKeyword,    // up to '('
    kArguments,  // between argument tokens
    kString,     // inside \' … \'
    kPlain,      // inside ' … '
    kList,       // a bare list, up to ')'
    kBare,       // a bare token, up to ',' or ')'
    kAfter,      // past the instance's ')': blanks and ';'
    kDead,       // the rest of the text means nothing
  };
  void advance(std::string_view text);

  Phase phase_ = Phase::kGap;
  std::size_t pos_ = 0;
  bool expectInstance_ = true;  // as in nextInstance
  bool digits_ = false, nonZero_ = false;
};

}  // namespace plovik::sxf
