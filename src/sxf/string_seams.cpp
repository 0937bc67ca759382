// Following a block's text token by token, the parser's way, to find the line breaks inside
// strings.
#include "sxf/string_seams.h"

#include "common/sjis.h"
#include "sxf/scanner.h"

namespace plovik::sxf {

namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

bool StringSeams::inString(std::string_view text) {
  advance(text);
  return phase_ == Phase::kString && pos_ == text.size();
}

void StringSeams::advance(std::string_view text) {
  using namespace scan_detail;
  const std::size_t n = text.size();
  while (pos_ < n) {
    const char c = text[pos_];
    switch (phase_) {
      case Phase::kGap: {
        if (isSpace(c)) {
          ++pos_;
          break;
        }
        if (c == '#') {
          phase_ = Phase::kHash;
          break;
        }
        // A marker may be cut by the end of the text: the rest decides it. No string can begin
        // before the marker's length and an instance's "#n=k(" more are past.
        if ((c == '/' || c == 'S' || c == 's') && n - pos_ < kLongestMarker) return;
        bool exact = true;
        if (const std::size_t close = closingMarkerAt(text, pos_, exact); close != 0) {
          pos_ += close;
          phase_ = Phase::kBetween;
          break;
        }
        if (const std::size_t open = openingMarkerAt(text, pos_, exact); open != 0) {
          pos_ += open;
          expectInstance_ = true;
          break;
        }
        phase_ = expectInstance_ ? Phase::kHash : Phase::kBetween;
        break;
      }
      case Phase::kBetween:
        if (c != '/') {
          ++pos_;
        } else if (n - pos_ < 5) {
          return;
        } else if (bool exact = true; openingMarkerAt(text, pos_, exact) != 0) {
          phase_ = Phase::kGap;
        } else {
          ++pos_;
        }
        break;
      case Phase::kHash:
        if (c != '#') {
          phase_ = Phase::kDead;
          break;
        }
        ++pos_;
        digits_ = nonZero_ = false;
        phase_ = Phase::kDigits;
        break;
      case Phase::kDigits:
        if (c >= '0' && c <= '9') {
          digits_ = true;
          nonZero_ = nonZero_ || c != '0';
          ++pos_;
        } else {
          phase_ = Phase::kEquals;
        }
        break;
      case Phase::kEquals:
        if (isSpace(c)) {
          ++pos_;
        } else if (c == '=' && digits_ && nonZero_) {
          ++pos_;
          phase_ = Phase::kKeyword;
        } else {
          phase_ = Phase::kDead;
        }
        break;
      case Phase::kKeyword:
        if (c == '(') phase_ = Phase::kArguments;
        ++pos_;
        break;
      case Phase::kArguments:
        if (isSpace(c) || c == ',') {
          ++pos_;
        } else if (c == ')') {
          ++pos_;
          phase_ = Phase::kAfter;
        } else if (c == '\\') {
          if (n - pos_ < 2) return;
          if (text[pos_ + 1] == '\'') {
            pos_ += 2;
            phase_ = Phase::kString;
          } else {
            phase_ = Phase::kBare;
          }
        } else if (c == '\'') {
          ++pos_;
          phase_ = Phase::kPlain;
        } else if (c == '(') {
          ++pos_;
          phase_ = Phase::kList;
        } else {
          phase_ = Phase::kBare;
        }
        break;
      case Phase::kString: {
        const auto b = static_cast<unsigned char>(c);
        if (sjis::isLeadByte(b) || b == 0x5C) {
          // A character of two bytes, or maybe the end marker: decided by the next byte.
          if (n - pos_ < 2) return;
          if (b == 0x5C && text[pos_ + 1] == '\'') {
            pos_ += 2;
            phase_ = Phase::kArguments;
          } else {
            pos_ += b == 0x5C ? 1 : 2;
          }
        } else {
          ++pos_;
        }
        break;
      }
      case Phase::kPlain:
        if (c == '\'') phase_ = Phase::kArguments;
        ++pos_;
        break;
      case Phase::kList:
        if (c == ')') phase_ = Phase::kArguments;
        ++pos_;
        break;
      case Phase::kBare:
        if (c == ',' || c == ')') {
          phase_ = Phase::kArguments;
        } else {
          ++pos_;
        }
        break;
      case Phase::kAfter:
        if (isSpace(c) || c == ';') {
          ++pos_;
        } else {
          expectInstance_ = false;
          phase_ = Phase::kGap;
        }
        break;
      case Phase::kDead:
        pos_ = n;
        break;
    }
  }
}

}  // namespace plovik::sxf
