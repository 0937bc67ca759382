// A recursive-descent parser of ISO 10303-21 parameter lists into a flat list of values.
#include "sxf/p21_values.h"

#include <charconv>

namespace plovik::sxf {

namespace {

// No entity of AP202 nests lists deeper than a few levels; a file that does is damaged.
constexpr int kMaxDepth = 32;

bool isNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

class Parser {
 public:
  Parser(std::string_view bytes, P21Record& out) : s_(bytes), out_(out) {}

  P21ParseStatus list(std::size_t& pos, int depth);
  P21ParseStatus complexRecord(std::size_t& pos);
  std::size_t errorPos = 0;

 private:
  P21ParseStatus value(std::size_t& pos, int depth);
  P21ParseStatus fail(P21ParseStatus status, std::size_t pos) {
    errorPos = pos;
    return status;
  }
  P21ParseStatus space(std::size_t& pos) {
    if (!skipP21Space(s_, pos) || pos >= s_.size()) return fail(P21ParseStatus::kCutShort, pos);
    return P21ParseStatus::kOk;
  }
  std::uint32_t push(P21Kind kind) {
    out_.values.emplace_back();
    out_.values.back().kind = kind;
    return static_cast<std::uint32_t>(out_.values.size() - 1);
  }
  void close(std::uint32_t i) {
    out_.values[i].end = static_cast<std::uint32_t>(out_.values.size());
  }
  std::size_t name(std::size_t pos) const {
    while (pos < s_.size() && isNameChar(s_[pos])) ++pos;
    return pos;
  }

  std::string_view s_;
  P21Record& out_;
};

P21ParseStatus Parser::list(std::size_t& pos, int depth) {
  if (depth > kMaxDepth) return fail(P21ParseStatus::kTooDeep, pos);
  if (pos >= s_.size() || s_[pos] != '(') return fail(P21ParseStatus::kSyntax, pos);
  const std::uint32_t at = push(P21Kind::kList);
  ++pos;
  if (const P21ParseStatus st = space(pos); st != P21ParseStatus::kOk) return st;
  std::uint32_t count = 0;
  if (s_[pos] == ')') {
    ++pos;
    close(at);
    return P21ParseStatus::kOk;
  }
  for (;;) {
    if (const P21ParseStatus st = value(pos, depth + 1); st != P21ParseStatus::kOk) return st;
    ++count;
    if (const P21ParseStatus st = space(pos); st != P21ParseStatus::kOk) return st;
    if (s_[pos] == ',') {
      ++pos;
      if (const P21ParseStatus st = space(pos); st != P21ParseStatus::kOk) return st;
      continue;
    }
    if (s_[pos] == ')') {
      ++pos;
      break;
    }
    return fail(P21ParseStatus::kSyntax, pos);
  }
  out_.values[at].count = count;
  close(at);
  return P21ParseStatus::kOk;
}

P21ParseStatus Parser::value(std::size_t& pos, int depth) {
  if (const P21ParseStatus st = space(pos); st != P21ParseStatus::kOk) return st;
  const char c = s_[pos];
  switch (c) {
    case '$':
      push(P21Kind::kUnset);
      ++pos;
      close(static_cast<std::uint32_t>(out_.values.size() - 1));
      return P21ParseStatus::kOk;
    case '*':
      push(P21Kind::kDerived);
      ++pos;
      close(static_cast<std::uint32_t>(out_.values.size() - 1));
      return P21ParseStatus::kOk;
    case '(':
      return list(pos, depth);
    case '#': {
      std::size_t p = pos + 1;
      std::uint64_t id = 0;
      const auto [end, ec] = std::from_chars(s_.data() + p, s_.data() + s_.size(), id);
      if (ec != std::errc() || end == s_.data() + p) return fail(P21ParseStatus::kSyntax, pos);
      const std::uint32_t i = push(P21Kind::kRef);
      out_.values[i].number = id;
      close(i);
      pos = static_cast<std::size_t>(end - s_.data());
      return P21ParseStatus::kOk;
    }
    case '\'': {
      std::size_t p = pos + 1;
      for (;;) {
        const std::size_t q = s_.find('\'', p);
        if (q == std::string_view::npos) return fail(P21ParseStatus::kCutShort, pos);
        if (q + 1 < s_.size() && s_[q + 1] == '\'') {
          p = q + 2;
          continue;
        }
        const std::uint32_t i = push(P21Kind::kString);
        out_.values[i].textBegin = static_cast<std::uint32_t>(pos + 1);
        out_.values[i].textLength = static_cast<std::uint32_t>(q - pos - 1);
        close(i);
        pos = q + 1;
        return P21ParseStatus::kOk;
      }
    }
    case '"': {
      const std::size_t q = s_.find('"', pos + 1);
      if (q == std::string_view::npos) return fail(P21ParseStatus::kCutShort, pos);
      const std::uint32_t i = push(P21Kind::kBinary);
      out_.values[i].textBegin = static_cast<std::uint32_t>(pos + 1);
      out_.values[i].textLength = static_cast<std::uint32_t>(q - pos - 1);
      close(i);
      pos = q + 1;
      return P21ParseStatus::kOk;
    }
    case '.': {
      const std::size_t e = name(pos + 1);
      if (e == pos + 1 || e >= s_.size() || s_[e] != '.') return fail(P21ParseStatus::kSyntax, pos);
      const std::uint32_t i = push(P21Kind::kEnum);
      out_.values[i].textBegin = static_cast<std::uint32_t>(pos + 1);
      out_.values[i].textLength = static_cast<std::uint32_t>(e - pos - 1);
      close(i);
      pos = e + 1;
      return P21ParseStatus::kOk;
    }
    default:
      break;
  }
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '!') {
    const std::size_t start = c == '!' ? pos + 1 : pos;
    const std::size_t e = name(start);
    const std::uint32_t i = push(P21Kind::kTyped);
    out_.values[i].type = p21EntityOf(s_.substr(start, e - start));
    out_.values[i].textBegin = static_cast<std::uint32_t>(start);
    out_.values[i].textLength = static_cast<std::uint32_t>(e - start);
    pos = e;
    if (const P21ParseStatus st = space(pos); st != P21ParseStatus::kOk) return st;
    if (const P21ParseStatus st = list(pos, depth); st != P21ParseStatus::kOk) return st;
    out_.values[i].count = 1;
    close(i);
    return P21ParseStatus::kOk;
  }
  // A number: sign, digits, a point with digits after it, an exponent.
  std::size_t p = pos;
  if (s_[p] == '+' || s_[p] == '-') ++p;
  const std::size_t digits = p;
  while (p < s_.size() && s_[p] >= '0' && s_[p] <= '9') ++p;
  bool real = false;
  if (p < s_.size() && s_[p] == '.') {
    real = true;
    ++p;
    while (p < s_.size() && s_[p] >= '0' && s_[p] <= '9') ++p;
  }
  if (p == digits || (p == digits + 1 && real)) return fail(P21ParseStatus::kSyntax, pos);
  if (p < s_.size() && (s_[p] == 'E' || s_[p] == 'e')) {
    real = true;
    ++p;
    if (p < s_.size() && (s_[p] == '+' || s_[p] == '-')) ++p;
    const std::size_t expDigits = p;
    while (p < s_.size() && s_[p] >= '0' && s_[p] <= '9') ++p;
    if (p == expDigits) return fail(P21ParseStatus::kSyntax, pos);
  }
  const char* first = s_.data() + pos + (s_[pos] == '+' ? 1 : 0);
  const char* last = s_.data() + p;
  const std::uint32_t i = push(real ? P21Kind::kReal : P21Kind::kInteger);
  P21Value& v = out_.values[i];
  if (real) {
    if (std::from_chars(first, last, v.real).ec != std::errc()) {
      return fail(P21ParseStatus::kSyntax, pos);
    }
  } else {
    std::int64_t n = 0;
    if (std::from_chars(first, last, n).ec != std::errc())
      return fail(P21ParseStatus::kSyntax, pos);
    v.number = static_cast<std::uint64_t>(n);
    v.real = static_cast<double>(n);
  }
  close(i);
  pos = p;
  return P21ParseStatus::kOk;
}

// "(NAME(…) NAME(…) …)": the partial records, each a typed value.
P21ParseStatus Parser::complexRecord(std::size_t& pos) {
  const std::uint32_t at = push(P21Kind::kList);
  ++pos;
  std::uint32_t count = 0;
  for (;;) {
    if (const P21ParseStatus st = space(pos); st != P21ParseStatus::kOk) return st;
    if (s_[pos] == ')') {
      ++pos;
      break;
    }
    const char c = s_[pos];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '!')) {
      return fail(P21ParseStatus::kSyntax, pos);
    }
    if (const P21ParseStatus st = value(pos, 1); st != P21ParseStatus::kOk) return st;
    ++count;
  }
  if (count == 0) return fail(P21ParseStatus::kSyntax, pos);
  out_.values[at].count = count;
  close(at);
  return P21ParseStatus::kOk;
}

}  // namespace

bool skipP21Space(std::string_view s, std::size_t& pos) {
  while (pos < s.size()) {
    const char c = s[pos];
    if (c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == '\f' || c == '\v') {
      ++pos;
      continue;
    }
    if (c == '/' && pos + 1 < s.size() && s[pos + 1] == '*') {
      const std::size_t end = s.find("*/", pos + 2);
      if (end == std::string_view::npos) {
        pos = s.size();
        return false;
      }
      pos = end + 2;
      continue;
    }
    break;
  }
  return true;
}

std::uint32_t P21Record::item(std::uint32_t list, std::uint32_t k) const {
  if (list >= values.size() || values[list].kind != P21Kind::kList || k >= values[list].count) {
    return npos;
  }
  std::uint32_t i = list + 1;
  for (std::uint32_t n = 0; n < k; ++n) i = values[i].end;
  return i;
}

std::uint32_t P21Record::partial(P21Entity name) const {
  if (values.empty()) return npos;
  if (entity != P21Entity::kComplex) return entity == name ? 0 : npos;
  const std::uint32_t count = values[0].count;
  std::uint32_t i = 1;
  for (std::uint32_t n = 0; n < count; ++n, i = values[i].end) {
    if (values[i].type == name) return i + 1;
  }
  return npos;
}

P21ParseStatus parseP21Instance(std::string_view bytes, std::size_t pos, P21Record& out,
                                std::size_t& errorPos) {
  out.bytes = bytes;
  out.values.clear();
  Parser parser(bytes, out);
  P21ParseStatus status;
  if (pos < bytes.size() && bytes[pos] == '(') {
    out.entity = P21Entity::kComplex;
    status = parser.complexRecord(pos);
  } else {
    std::size_t e = pos;
    while (e < bytes.size() && isNameChar(bytes[e])) ++e;
    out.entity = p21EntityOf(bytes.substr(pos, e - pos));
    if (e == pos) {
      errorPos = pos;
      return P21ParseStatus::kSyntax;
    }
    if (!skipP21Space(bytes, e) || e >= bytes.size()) {
      errorPos = e;
      return P21ParseStatus::kCutShort;
    }
    status = parser.list(e, 0);
  }
  errorPos = parser.errorPos;
  return status;
}

P21ParseStatus parseP21List(std::string_view bytes, std::size_t& pos, P21Record& out,
                            std::size_t& errorPos) {
  out.bytes = bytes;
  out.values.clear();
  out.entity = P21Entity::kUnknown;
  Parser parser(bytes, out);
  const P21ParseStatus status = parser.list(pos, 0);
  errorPos = parser.errorPos;
  return status;
}

}  // namespace plovik::sxf
