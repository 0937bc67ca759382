// Second stage of reading: one instance "#n = keyword(arguments)" into numbers and string spans,
// checked against the keyword's argument layout. Returns a status and a position, no messages.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sxf/large_allocator.h"

namespace plovik::sxf {

/// Where a string value lies: `source` 0 is the file's bytes, 1 the join buffer.
struct StringSpan {
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
  std::uint8_t source = 0;
};

enum class ParseStatus : std::uint8_t {
  kOk,
  kSyntax,          // no "#n = keyword(" form
  kUnknownKeyword,  // keyword not known (the instance is skipped, its end still found)
  kUnpairedString,  // a string marker without its closing partner
  kArgumentCount,
  kShortList,
  kBadNumber,
};

/// Leniencies applied, as bits.
enum ParseQuirk : std::uint32_t {
  kQuirkKeywordCase = 1u << 8,
  kQuirkPlainString = 1u << 9,    // string in plain apostrophes (or none)
  kQuirkBareNumber = 1u << 10,    // number without apostrophes
  kQuirkIntegralReal = 1u << 11,  // "3.000000" in an integer field
  kQuirkFraction = 1u << 12,      // "2.5" in an integer field, truncated
  kQuirkEmptyNumber = 1u << 13,   // '' read as 0
  kQuirkLongString = 1u << 14,    // cut to 256 bytes
  kQuirkLongList = 1u << 15,      // more items than the count: the first are kept
  kQuirkSemicolon = 1u << 16,     // trailing ';'
  kQuirkSeveralInstances = 1u << 17,
  kQuirkAlias = 1u << 18,
};

struct ParsedInstance {
  int keyword = -1;  // index into allKeywords()
  std::string_view keywordText;
  long long instance = 0;
  std::uint32_t valueStart = 0;
  std::uint32_t stringStart = 0;
  std::size_t errorPos = 0;  // position in the block text where a failure was found
  std::uint32_t quirks = 0;
};

/// Appends the values of the instances it parses to `values` (integers and reals alike; lists
/// as their items, the count coming from the preceding count argument) and their strings to
/// `strings`. Raw features (no record) store every argument's text as a string span instead.
/// A failed instance leaves both arrays as they were.
class InstanceParser {
 public:
  InstanceParser(LargeVector<double>& values, LargeVector<StringSpan>& strings);

  /// Parses the instance that starts at `pos` in `text` (a block's joined text found in buffer
  /// `source` at offset `base`). On return `pos` is past it and the blanks and ';' after it
  /// (nextInstance says what follows), or at the end of the text when a token was left open or no
  /// instance stood at `pos`.
  [[nodiscard]] ParseStatus parse(std::string_view text, std::size_t& pos, std::uint8_t source,
                                  std::uint32_t base, ParsedInstance& out);

 private:
  struct Token {
    std::uint32_t begin, end;  // content, without quotes
    std::uint8_t kind;         // 0 string \'…\', 1 plain '…', 2 bare
    std::uint8_t simple;       // 1: a plain decimal already read into `number`, 2: with a point
    double number;
  };
  [[nodiscard]] ParseStatus tokenize(std::string_view text, std::size_t& pos, ParsedInstance& out);
  [[nodiscard]] bool readSimpleList(std::string_view body, std::size_t want);
  // The argument layout of a keyword, with where its hatch pattern count stands (npos: none).
  struct KeywordLayout {
    std::string_view letters;
    std::size_t countAt = std::string_view::npos;
    bool raw = false;  // a feature without a record: every argument kept as text
  };
  // Checks the tokens against the layout and stores their values.
  [[nodiscard]] ParseStatus convert(std::string_view text, const KeywordLayout& keyword,
                                    std::uint8_t source, std::uint32_t base, ParsedInstance& out);
  // A hatching's layout with its pattern (after the count at `countAt`) repeated as often as the
  // instance's count says, kept in `repeated`.
  [[nodiscard]] ParseStatus repeatPatterns(std::string_view text, std::size_t countAt,
                                           std::string_view& layout, std::string& repeated,
                                           ParsedInstance& out) const;
  // A list of `want` items (a hatch pattern: seven).
  [[nodiscard]] ParseStatus addList(std::string_view content, char type, std::size_t want, bool raw,
                                    ParsedInstance& out);

  LargeVector<double>& values_;
  LargeVector<StringSpan>& strings_;
  std::vector<Token> tokens_;
  int lastKeyword_ = -1;
  std::array<KeywordLayout, 34> layouts_;  // by allKeywords() index
};

/// A real as SFC writers spell it: spaces around, '+', no digits before or after the point,
/// exponents; an empty text is 0 (`empty` set). False when it is no number.
[[nodiscard]] bool parseReal(std::string_view text, double& value, bool& empty);

}  // namespace plovik::sxf
