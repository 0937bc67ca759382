// Instance parsing: the token forms of SFC arguments and their conversion by layout.
#include "sxf/parser.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "common/ascii.h"
#include "common/number_text.h"
#include "common/sjis.h"
#include "sxf/keywords.h"
#include "sxf/powers_of_ten.h"
#include "sxf/records.h"

namespace plovik::sxf {

namespace {

inline bool isSpace(char c) {
  return c == ' ' || c == '\t';
}

std::string_view trimSpaces(std::string_view s) {
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Integer field: an integer, or leniently a real (truncated toward zero like atoi would).
bool parseInt(std::string_view text, double& value, std::uint32_t& quirks) {
  // The usual form: a few digits, maybe a minus.
  if (!text.empty() && text.size() <= 9) {
    const char* p = text.data();
    const char* end = p + text.size();
    const bool negative = *p == '-';
    if (negative) ++p;
    std::int32_t v = 0;
    const char* first = p;
    while (p < end && static_cast<unsigned char>(*p - '0') <= 9) v = v * 10 + (*p++ - '0');
    if (p == end && p != first) {
      value = negative ? -v : v;
      return true;
    }
  }
  std::string_view t = trimSpaces(text);
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  std::int64_t v = 0;
  auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec == std::errc() && ptr == t.data() + t.size() && !t.empty()) {
    if (v < INT32_MIN || v > INT32_MAX) return false;
    value = static_cast<double>(v);
    return true;
  }
  bool empty = false;
  double d = 0;
  if (!parseReal(text, d, empty)) return false;
  if (empty) {
    quirks |= kQuirkEmptyNumber;
    value = 0;
    return true;
  }
  if (!(d > -2147483649.0 && d < 2147483648.0)) return false;
  const double truncated = std::trunc(d);
  quirks |= truncated == d ? kQuirkIntegralReal : kQuirkFraction;
  value = truncated;
  return true;
}

// Appends the run of decimal digits at `q` to `mantissa` and returns its length. Eight bytes are
// looked at together where the text has them: a byte is a digit when, taken as its value minus
// '0', it stays below 10.
inline std::ptrdiff_t digitRun(const char*& q, const char* end, std::uint64_t& mantissa) {
  const char* start = q;
  while (end - q >= 8) {
    std::uint64_t v;
    std::memcpy(&v, q, 8);
    std::uint64_t a = v ^ 0x3030303030303030ull;
    const std::uint64_t high = 0xF0F0F0F0F0F0F0F0ull;
    const std::uint64_t nonDigit = (a & high) | ((a + 0x0606060606060606ull) & high);
    // A carry out of a non-digit byte only touches the bytes after it, which are not used.
    const int n = nonDigit == 0 ? 8 : __builtin_ctzll(nonDigit) / 8;
    if (n == 0) break;
    if (n < 8) a <<= 8 * (8 - n);  // little endian: the first n characters become the value
    a = (a * 10) + (a >> 8);
    a = (((a & 0x000000FF000000FFull) * 0x000F424000000064ull) +
         (((a >> 16) & 0x000000FF000000FFull) * 0x0000271000000001ull)) >>
        32;
    mantissa = mantissa * kPow10<std::uint64_t>[static_cast<std::size_t>(n)] + (a & 0xFFFFFFFFull);
    q += n;
    if (n < 8) return q - start;
  }
  while (q < end && static_cast<unsigned char>(*q - '0') <= 9) {
    mantissa = mantissa * 10 + static_cast<std::uint64_t>(*q++ - '0');
  }
  return q - start;
}

// Reads a plain decimal ([-+]digits[.digits], at most 15 digits) starting at `p` and leaves `p`
// on the first byte after it. The digits form an integer below 2^53 and the power of ten is
// exact, so one division gives the correctly rounded value, as from_chars would. Returns 0 when
// there is no such number at `p`, 1 for an integer, 2 for a number with a point.
inline int scanSimpleNumber(const char*& p, const char* end, double& value) {
  const char* q = p;
  const bool negative = q < end && *q == '-';
  if (q < end && (*q == '-' || *q == '+')) ++q;
  std::uint64_t mantissa = 0;
  std::ptrdiff_t digits = digitRun(q, end, mantissa), decimals = 0;
  bool point = false;
  if (q < end && *q == '.') {
    point = true;
    ++q;
    decimals = digitRun(q, end, mantissa);
    digits += decimals;
  }
  if (digits == 0 || digits > 15) return 0;
  if (q < end && (*q == 'e' || *q == 'E')) return 0;
  const double v =
      static_cast<double>(mantissa) / kPow10<double>[static_cast<std::size_t>(decimals)];
  value = negative ? -v : v;
  p = q;
  return point ? 2 : 1;
}

}  // namespace

bool parseReal(std::string_view text, double& value, bool& empty) {
  // The plain decimal forms that make up nearly every SFC number ("-5742.068876", "12").
  const char* p = text.data();
  const char* end = p + text.size();
  if (scanSimpleNumber(p, end, value) != 0 && p == end) {
    empty = false;
    return true;
  }
  std::string_view t = trimSpaces(text);
  empty = t.empty();
  if (empty) {
    value = 0;
    return true;
  }
  std::string_view body = t;
  if (body.front() == '+') body.remove_prefix(1);
  auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
  if (ec == std::errc() && ptr == body.data() + body.size()) return std::isfinite(value);
  // Forms from_chars does not take ("10.", ".5" on some libraries): the C runtime's rules.
  std::size_t used = 0;
  value = numtext::parseAtof(t, &used);
  return used == t.size() && std::isfinite(value);
}

ParseStatus InstanceParser::parse(std::string_view text, std::size_t& pos, std::uint8_t source,
                                  std::uint32_t base, ParsedInstance& out) {
  out = ParsedInstance();
  out.valueStart = static_cast<std::uint32_t>(values_.size());
  out.stringStart = static_cast<std::uint32_t>(strings_.size());
  const std::size_t n = text.size();
  while (pos < n && isSpace(text[pos])) ++pos;
  out.errorPos = pos;
  if (pos >= n || text[pos] != '#') {
    pos = n;
    return ParseStatus::kSyntax;
  }
  ++pos;
  long long number = 0;
  const std::size_t digitsStart = pos;
  while (pos < n && text[pos] >= '0' && text[pos] <= '9') {
    if (number < 1000000000000LL) number = number * 10 + (text[pos] - '0');
    ++pos;
  }
  out.instance = number;
  while (pos < n && isSpace(text[pos])) ++pos;
  if (pos == digitsStart || number <= 0 || pos >= n || text[pos] != '=') {
    pos = n;
    return ParseStatus::kSyntax;
  }
  ++pos;
  const std::size_t open = text.find('(', pos);
  if (open == std::string_view::npos) {
    pos = n;
    return ParseStatus::kSyntax;
  }
  out.keywordText = trimSpaces(text.substr(pos, open - pos));
  // Files hold long runs of one keyword: try the last one first.
  if (lastKeyword_ >= 0 &&
      allKeywords()[static_cast<std::size_t>(lastKeyword_)].fileKeyword == out.keywordText) {
    out.keyword = lastKeyword_;
  } else {
    out.keyword = findKeyword(out.keywordText);
    if (out.keyword >= 0) lastKeyword_ = out.keyword;
  }
  if (out.keyword < 0) {
    // Keywords in upper case are taken too.
    char lower[64];
    if (out.keywordText.size() < sizeof lower) {
      for (std::size_t i = 0; i < out.keywordText.size(); ++i) {
        lower[i] = asciiLower(out.keywordText[i]);
      }
      out.keyword = findKeyword(std::string_view(lower, out.keywordText.size()));
      if (out.keyword >= 0) out.quirks |= kQuirkKeywordCase;
    }
  }
  if (out.keyword >= 0 &&
      allKeywords()[static_cast<std::size_t>(out.keyword)].fileKeyword != out.keywordText &&
      (out.quirks & kQuirkKeywordCase) == 0) {
    out.quirks |= kQuirkAlias;
  }
  pos = open + 1;
  const ParseStatus tokenStatus = tokenize(text, pos, out);
  if (tokenStatus != ParseStatus::kOk) {
    pos = n;  // a token left open takes the rest of the text with it
    return tokenStatus;
  }
  // After the closing parenthesis: an optional ';', then maybe the next instance.
  while (pos < n && (isSpace(text[pos]) || text[pos] == ';')) {
    if (text[pos] == ';') out.quirks |= kQuirkSemicolon;
    ++pos;
  }
  if (pos < n && text[pos] == '#') out.quirks |= kQuirkSeveralInstances;
  if (out.keyword < 0) return ParseStatus::kUnknownKeyword;
  const ParseStatus s =
      convert(text, layouts_[static_cast<std::size_t>(out.keyword)], source, base, out);
  if (s != ParseStatus::kOk) {
    values_.resize(out.valueStart);
    strings_.resize(out.stringStart);
  }
  return s;
}

ParseStatus InstanceParser::tokenize(std::string_view text, std::size_t& pos, ParsedInstance& out) {
  tokens_.clear();
  const std::size_t n = text.size();
  const char* data = text.data();
  while (true) {
    while (pos < n && (isSpace(data[pos]) || data[pos] == ',')) ++pos;
    if (pos >= n) return ParseStatus::kOk;  // a lost ')' is not worth refusing the instance for
    const char c = data[pos];
    if (c == ')') {
      ++pos;
      return ParseStatus::kOk;
    }
    if (c == '\\' && pos + 1 < n && data[pos + 1] == '\'') {
      // A string ends at the first single-byte backslash followed by an apostrophe; the trail
      // byte of a double-byte character (表 is 95 5C) never starts the end marker.
      std::size_t i = pos + 2;
      bool closed = false;
      while (i < n) {
        const auto b = static_cast<unsigned char>(data[i]);
        if (sjis::isLeadByte(b) && i + 1 < n) {
          i += 2;
        } else if (b == 0x5C && i + 1 < n && data[i + 1] == '\'') {
          closed = true;
          break;
        } else {
          ++i;
        }
      }
      if (!closed) {
        out.errorPos = pos;
        return ParseStatus::kUnpairedString;
      }
      tokens_.push_back(
          {static_cast<std::uint32_t>(pos + 2), static_cast<std::uint32_t>(i), 0, 0, 0});
      pos = i + 2;
      continue;
    }
    if (c == '\'') {
      // Plain tokens are nearly always numbers: read the number on the way to the quote.
      double number = 0;
      const char* p = data + pos + 1;
      const int simple = scanSimpleNumber(p, data + n, number);
      if (simple != 0 && p < data + n && *p == '\'') {
        const auto close = static_cast<std::size_t>(p - data);
        tokens_.push_back({static_cast<std::uint32_t>(pos + 1), static_cast<std::uint32_t>(close),
                           1, static_cast<std::uint8_t>(simple), number});
        pos = close + 1;
        continue;
      }
      // Lists and other long plain tokens.
      const void* hit = std::memchr(data + pos + 1, '\'', n - pos - 1);
      if (hit == nullptr) {
        out.errorPos = pos;
        return ParseStatus::kUnpairedString;
      }
      const auto close = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
      tokens_.push_back(
          {static_cast<std::uint32_t>(pos + 1), static_cast<std::uint32_t>(close), 1, 0, 0});
      pos = close + 1;
      continue;
    }
    // A bare token: a list up to its closing parenthesis, anything else up to ',' or ')'.
    std::size_t end = pos;
    if (c == '(') {
      while (end < n && data[end] != ')') ++end;
      if (end < n) ++end;
    } else {
      while (end < n && data[end] != ',' && data[end] != ')') ++end;
    }
    tokens_.push_back({static_cast<std::uint32_t>(pos), static_cast<std::uint32_t>(end), 2, 0, 0});
    pos = end;
  }
}

bool InstanceParser::readSimpleList(std::string_view body, std::size_t want) {
  // Coordinate lists as writers make them: "1.000000,2.500000" with nothing else in between.
  const std::size_t mark = values_.size();
  const char* p = body.data();
  const char* end = p + body.size();
  std::size_t items = 0;
  while (p < end) {
    double v = 0;
    if (scanSimpleNumber(p, end, v) == 0 || (p < end && *p != ',')) {
      values_.resize(mark);
      return false;
    }
    if (p < end) ++p;
    values_.push_back(v);
    ++items;
  }
  if (items == want && body.back() != ',') return true;
  values_.resize(mark);
  return false;
}

InstanceParser::InstanceParser(LargeVector<double>& values, LargeVector<StringSpan>& strings)
    : values_(values), strings_(strings) {
  for (std::size_t k = 0; k < layouts_.size(); ++k) {
    const KeywordInfo& info = allKeywords()[k];
    layouts_[k] = {info.layout(), info.layout().find('K'), info.role == KeywordRole::kRaw};
  }
}

ParseStatus InstanceParser::repeatPatterns(std::string_view text, std::size_t countAt,
                                           std::string_view& layout, std::string& repeated,
                                           ParsedInstance& out) const {
  if (tokens_.size() <= countAt) return ParseStatus::kArgumentCount;
  const Token& t = tokens_[countAt];
  double k = 0;
  std::uint32_t q = 0;
  if (t.kind == 0 || !parseInt(text.substr(t.begin, t.end - t.begin), k, q) || k < 1 ||
      k > kMaxHatchPatterns) {
    out.errorPos = t.begin;
    return ParseStatus::kBadNumber;
  }
  repeated = layout.substr(0, countAt + 1);
  repeated.append(static_cast<std::size_t>(k), 'P');
  repeated += layout.substr(countAt + 2);
  layout = repeated;
  return ParseStatus::kOk;
}

ParseStatus InstanceParser::addList(std::string_view content, char type, std::size_t want, bool raw,
                                    ParsedInstance& out) {
  // '(' items ')'.
  std::string_view body = trimSpaces(content);
  if (body.size() < 2 || body.front() != '(' || body.back() != ')') return ParseStatus::kBadNumber;
  body = body.substr(1, body.size() - 2);
  if (type == 'X' && !raw && readSimpleList(body, want)) return ParseStatus::kOk;
  std::size_t items = 0;
  if (!trimSpaces(body).empty()) {
    std::size_t p = 0;
    while (true) {
      const std::size_t comma = body.find(',', p);
      const std::string_view item =
          body.substr(p, comma == std::string_view::npos ? std::string_view::npos : comma - p);
      if (items < want) {
        double v = 0;
        bool empty = false;
        const bool integer = type == 'Y' || (type == 'P' && items < 3);
        if (integer ? !parseInt(item, v, out.quirks) : !parseReal(item, v, empty)) {
          return ParseStatus::kBadNumber;
        }
        if (!raw) values_.push_back(v);
      }
      ++items;
      if (comma == std::string_view::npos) break;
      p = comma + 1;
    }
  }
  if (items < want) return ParseStatus::kShortList;
  if (type == 'P' && items != 7) return ParseStatus::kArgumentCount;
  if (items > want) out.quirks |= kQuirkLongList;
  return ParseStatus::kOk;
}

ParseStatus InstanceParser::convert(std::string_view text, const KeywordLayout& keyword,
                                    std::uint8_t source, std::uint32_t base, ParsedInstance& out) {
  std::string_view layout = keyword.letters;
  const bool raw = keyword.raw;
  std::string repeated;
  if (keyword.countAt != std::string_view::npos) {
    const ParseStatus s = repeatPatterns(text, keyword.countAt, layout, repeated, out);
    if (s != ParseStatus::kOk) return s;
  }
  if (tokens_.size() != layout.size()) {
    out.errorPos = tokens_.empty() ? 0 : tokens_.back().begin;
    return ParseStatus::kArgumentCount;
  }
  std::int64_t count = 0;  // of the lists that follow
  for (std::size_t a = 0; a < layout.size(); ++a) {
    const Token& t = tokens_[a];
    const char type = layout[a];
    std::string_view content = text.substr(t.begin, t.end - t.begin);
    out.errorPos = t.begin;
    if (type == 'S') {
      if (t.kind != 0) out.quirks |= kQuirkPlainString;
      if (content.size() > kMaxStringBytes) {
        content = sjis::cutToBytes(content, kMaxStringBytes);
        out.quirks |= kQuirkLongString;
      }
      strings_.push_back({base + t.begin, static_cast<std::uint32_t>(content.size()), source});
      continue;
    }
    if (t.kind == 0) return ParseStatus::kBadNumber;  // a string where a number belongs
    if (t.kind == 2) out.quirks |= kQuirkBareNumber;
    if (raw) strings_.push_back({base + t.begin, t.end - t.begin, source});
    if (type == 'I' || type == 'N' || type == 'K' || type == 'C') {
      double v = t.number;
      const bool plainInteger = t.simple == 1 && v >= INT32_MIN && v <= INT32_MAX;
      if (!plainInteger && !parseInt(content, v, out.quirks)) return ParseStatus::kBadNumber;
      if (type == 'N') {
        if (v < 0) return ParseStatus::kBadNumber;
        count = static_cast<std::int64_t>(v);
      }
      if (!raw) values_.push_back(v);
    } else if (type == 'R') {
      double v = t.number;
      if (t.simple == 0) {
        bool empty = false;
        if (!parseReal(content, v, empty)) return ParseStatus::kBadNumber;
        if (empty) out.quirks |= kQuirkEmptyNumber;
      }
      if (!raw) values_.push_back(v);
    } else {
      const std::size_t want = type == 'P' ? 7 : static_cast<std::size_t>(count);
      if (const ParseStatus s = addList(content, type, want, raw, out); s != ParseStatus::kOk) {
        return s;
      }
    }
  }
  return ParseStatus::kOk;
}

}  // namespace plovik::sxf
