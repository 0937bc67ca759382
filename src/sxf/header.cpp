// SFC header: the fixed layout on write, a tolerant reading of FILE_DESCRIPTION and FILE_NAME.
#include "sxf/header.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "common/ascii.h"
#include "common/sjis.h"
#include "sxf/number_format.h"

namespace plovik::sxf {

namespace {

// Writes the header of an SFC file in a fixed layout and reads headers back with more tolerance
// for case, blanks and line ends. On the way out, text passes through UTF-8 and is escaped to
// ASCII. On the way in, lines are trimmed and joined until the data section begins, then the
// quoted arguments are picked out by position and decoded to Shift_JIS. The order of the FILE_NAME
// fields is therefore shared by writer and reader and must change in both.
constexpr std::string_view kEol = "\r\n";

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::size_t findNoCase(std::string_view hay, std::string_view needle) {
  if (needle.size() > hay.size()) return std::string_view::npos;
  for (std::size_t i = 0; i + needle.size() <= hay.size(); ++i) {
    if (equalsIgnoringAsciiCase(hay.substr(i, needle.size()), needle)) return i;
  }
  return std::string_view::npos;
}

// Decodes one UTF-8 sequence at `pos`; U+FFFD for a broken one. Advances `pos`.
std::uint32_t nextCodePoint(std::string_view s, std::size_t& pos) {
  const auto b = static_cast<unsigned char>(s[pos]);
  // The leading bits tell the length: 110 is two bytes, 1110 three, 11110 four. A stray
  // continuation byte gives 0.
  std::size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (len == 0 || pos + len > s.size()) {
    // Skipping a single byte keeps the caller's loop moving and lets it pick up again at the next
    // character.
    ++pos;
    return 0xFFFD;
  }
  // The mask keeps the payload bits of the lead byte, 0x0F for three bytes. E3 81 82 goes 3, 0xC1,
  // 0x3042.
  std::uint32_t cp = len == 1 ? b : (b & (0x7Fu >> len));
  for (std::size_t i = 1; i < len; ++i)
    cp = (cp << 6) | (static_cast<unsigned char>(s[pos + i]) & 0x3F);
  pos += len;
  return cp;
}

// Three bytes are enough, as the caller passes the value of four hex digits, at most 0xFFFF.
void appendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The quoted strings of the parenthesised argument list that follows `keyword`, lists flattened.
std::vector<std::string> headerStrings(std::string_view text, std::string_view keyword) {
  std::vector<std::string> result;
  std::size_t pos = findNoCase(text, keyword);
  if (pos == std::string_view::npos) return result;
  pos = text.find('(', pos);
  if (pos == std::string_view::npos) return result;
  int depth = 0;
  for (; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      // Ends at the parenthesis that closes the list, so strings of later header entries stay out.
      // Parentheses inside quotes never get here, because the branch below consumes them.
      if (--depth == 0) break;
    } else if (c == '\'') {
      std::string value;
      ++pos;
      while (pos < text.size()) {
        if (text[pos] == '\'') {
          if (pos + 1 < text.size() && text[pos + 1] == '\'') {
            // Stays doubled, since decodeHeaderString turns the pair into one apostrophe.
            value += "''";
            pos += 2;
            continue;
          }
          break;
        }
        value += text[pos++];
      }
      // An empty '' is added too, which keeps the fields after it in their positions. A string
      // without a closing quote runs to the end of the text.
      result.push_back(decodeHeaderString(value));
    }
  }
  return result;
}

}  // namespace

void appendTimeStamp(std::string& out, const SxfTimeStamp& t) {
  appendInt(out, t.year);
  out += '-';
  appendInt(out, t.month);
  out += '-';
  appendInt(out, t.day);
  out += 'T';
  appendInt(out, t.hour);
  out += ':';
  appendInt(out, t.minute);
  out += ':';
  appendInt(out, t.second);
}

std::string encodeHeaderString(std::string_view utf8) {
  std::string out;
  // At most 256 bytes, cut before a character, never inside one.
  std::size_t n = std::min<std::size_t>(utf8.size(), 256);
  while (n > 0 && n < utf8.size() && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80) --n;
  // The limit applies to the input; the result can be longer, as each character of a run takes
  // four digits besides the marks around it.
  const std::string_view cut = utf8.substr(0, n);
  std::size_t pos = 0;
  bool inRun = false;
  while (pos < cut.size()) {
    const std::uint32_t cp = nextCodePoint(cut, pos);
    if (cp >= 0x80) {
      // Neighbouring non-ASCII characters share one run, opened at the first: U+3042 alone becomes
      // \X2\3042\X0\.
      if (!inRun) out += "\\X2\\";
      inRun = true;
      const std::uint32_t unit = cp > 0xFFFF ? 0xFFFD : cp;
      static constexpr char kHex[] = "0123456789ABCDEF";
      for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
      continue;
    }
    if (inRun) out += "\\X0\\";
    inRun = false;
    const char c = static_cast<char>(cp);
    if (c == '\'') {
      out += "''";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c == ',' || c == '(' || c == ')' || c < 0x20) {
      // Control characters are replaced too, since a line break would split the header line.
      out += '_';
    } else {
      out += c;
    }
  }
  // A string that ends in non-ASCII text leaves its run open until here.
  if (inRun) out += "\\X0\\";
  return out;
}

std::string decodeHeaderString(std::string_view s) {
  std::string out;
  for (std::size_t pos = 0; pos < s.size();) {
    if (s[pos] == '\'' && pos + 1 < s.size() && s[pos + 1] == '\'') {
      out += '\'';
      pos += 2;
    } else if (s[pos] == '\\' && pos + 1 < s.size() && s[pos + 1] == '\\') {
      // Tested before \X2\, so that an escaped backslash followed by X2 is not taken for the start
      // of a run.
      out += '\\';
      pos += 2;
    } else if (s[pos] == '\\' && pos + 3 < s.size() && (s[pos + 1] == 'X' || s[pos + 1] == 'x') &&
               s[pos + 2] == '2' && s[pos + 3] == '\\') {
      pos += 4;
      std::string utf8;
      while (pos + 4 <= s.size()) {
        int v = 0;
        bool ok = true;
        for (int i = 0; i < 4; ++i) {
          const int h = hexValue(s[pos + static_cast<std::size_t>(i)]);
          ok = ok && h >= 0;
          v = v * 16 + h;
        }
        if (!ok) break;
        appendUtf8(utf8, static_cast<std::uint32_t>(v));
        pos += 4;
      }
      // The run is gathered as UTF-8 first and converted to Shift_JIS in one go.
      out += sjis::fromUtf8(utf8);
      // The closing \X0\ of the run.
      if (pos + 4 <= s.size() && s[pos] == '\\' && (s[pos + 1] == 'X' || s[pos + 1] == 'x') &&
          s[pos + 2] == '0' && s[pos + 3] == '\\') {
        pos += 4;
      }
    } else {
      out += s[pos++];
    }
  }
  return out;
}

void appendHeader(std::string& out, std::string_view fileNameUtf8, const SxfTimeStamp& time,
                  std::string_view author, std::string_view organisation,
                  std::string_view preprocessorVersion, std::string_view originatingSystem) {
  const std::string_view indent = "        ";
  out += "ISO-10303-21;";
  out += kEol;
  out += "HEADER;";
  out += kEol;
  out += "FILE_DESCRIPTION(('SCADEC level2 feature_mode'),";
  out += kEol;
  out += indent;
  out += "'2;1');";
  out += kEol;
  out += "FILE_NAME('";
  // Already UTF-8, unlike the fields below, which are converted from Shift_JIS before they are
  // encoded.
  out += encodeHeaderString(fileNameUtf8);
  out += "',";
  out += kEol;
  out += indent;
  out += '\'';
  appendTimeStamp(out, time);
  out += "',";
  out += kEol;
  out += indent;
  out += "('";
  out += encodeHeaderString(sjis::toUtf8(author));
  out += "'),";
  out += kEol;
  out += indent;
  out += "('";
  out += encodeHeaderString(sjis::toUtf8(organisation));
  out += "'),";
  out += kEol;
  out += indent;
  out += '\'';
  out += encodeHeaderString(sjis::toUtf8(preprocessorVersion));
  out += "',";
  out += kEol;
  out += indent;
  out += '\'';
  out += encodeHeaderString(sjis::toUtf8(originatingSystem));
  out += "',";
  out += kEol;
  out += indent;
  // The seventh argument, left empty; parseHeader does not read it.
  out += "'');";
  out += kEol;
  out += "FILE_SCHEMA(('ASSOCIATIVE_DRAUGHTING'));";
  out += kEol;
  out += "ENDSEC;";
  out += kEol;
  out += "DATA;";
  out += kEol;
}

bool mayBeginSfc(std::string_view bytes) {
  constexpr std::string_view kFirstLine = "ISO-10303-21;";
  std::size_t pos = 0;
  while (pos < bytes.size() && isBlank(bytes[pos])) ++pos;
  const std::size_t end = bytes.find_first_of("\r\n", pos);
  const std::string_view line =
      trim(bytes.substr(pos, end == std::string_view::npos ? end : end - pos));
  if (end != std::string_view::npos) return equalsIgnoringAsciiCase(line, kFirstLine);
  // The first line goes on: what there is of it must begin the wrapper.
  return line.size() <= kFirstLine.size() &&
         equalsIgnoringAsciiCase(line, kFirstLine.substr(0, line.size()));
}

bool parseHeader(std::string_view bytes, SfcHeader& header, std::size_t& dataStart) {
  header = SfcHeader();
  std::string joined;
  bool first = true;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = bytes.size();
    const std::string_view line = trim(bytes.substr(pos, end - pos));
    // Skip the line end: CR LF, LF or a lone CR.
    std::size_t next = end;
    if (next < bytes.size() && bytes[next] == '\r') ++next;
    if (next < bytes.size() && bytes[next] == '\n') ++next;
    pos = next;
    if (line.empty()) continue;
    if (first) {
      if (!equalsIgnoringAsciiCase(line, "ISO-10303-21;")) return false;
      first = false;
      continue;
    }
    if (equalsIgnoringAsciiCase(line, "DATA;")) {
      dataStart = pos;
      const std::vector<std::string> description = headerStrings(joined, "FILE_DESCRIPTION");
      if (description.empty()) return false;
      header.description = description.front();
      if (findNoCase(header.description, "feature_mode") == std::string_view::npos &&
          findNoCase(header.description, "ambi_mode") == std::string_view::npos) {
        return false;
      }
      std::vector<std::string> names = headerStrings(joined, "FILE_NAME");
      names.resize(7);
      header.fileName = names[0];
      header.timeStamp = names[1];
      header.author = names[2];
      header.organisation = names[3];
      header.preprocessorVersion = names[4];
      header.originatingSystem = names[5];
      const std::size_t dollars = header.preprocessorVersion.find("$$");
      if (dollars != std::string::npos)
        header.sxfVersion = header.preprocessorVersion.substr(dollars + 2);
      return true;
    }
    // A header of absurd size is no SFC header; stop before joining megabytes.
    if (joined.size() > 65536) return false;
    joined += line;
  }
  return false;
}

}  // namespace plovik::sxf
