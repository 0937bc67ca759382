// The ISO 10303-21 wrapper held to the layout strict readers expect: section lines, header entries.
#include "check/wrapper.h"

#include <algorithm>
#include <string>

#include "common/ascii.h"
#include "common/messages.h"
#include "sxf/header.h"
#include "sxf/scanner.h"

namespace plovik::check {
namespace {

// Checks the text frame of an exchange file and maps byte offsets to lines. The bytes are cut into
// trimmed, numbered, non-empty lines; checkWrapper walks them once from the top, joining header
// lines into entries, and then looks at the last two. Findings are gathered as it goes, and only a
// wrong first line ends the walk early. The line splitter and LineIndex both take their line end
// from lineEnd, so their numbers agree. The views point into the caller's bytes or into the joined
// entries, and nothing here copies them for longer use.
bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The text is a view into the bytes given to nonEmptyLines, so those must outlive it.
struct Line {
  std::string_view text;  // trimmed
  std::size_t number = 0;
};

std::vector<Line> nonEmptyLines(std::string_view bytes) {
  std::vector<Line> lines;
  sxf::LineSplitter splitter(bytes, 0);
  std::size_t pos = 0, number = 1;
  while (pos < bytes.size()) {
    const std::size_t start = pos;
    const std::size_t end = splitter.end(start, pos);
    const std::string_view text = trim(bytes.substr(start, end - start));
    if (!text.empty()) lines.push_back({text, number});
    ++number;
  }
  return lines;
}

// The arguments of a header entry "NAME(a, b, …);": the top-level items of its parentheses, a
// quoted string ('' inside it an apostrophe) or a parenthesised list counting as one.
std::vector<std::string_view> headerArguments(std::string_view entry) {
  // Without an opening parenthesis the list is empty; if the closing one is missing, only the
  // items already ended by a comma come back.
  std::vector<std::string_view> args;
  const std::size_t open = entry.find('(');
  if (open == std::string_view::npos) return args;
  int depth = 0;
  std::size_t start = open + 1;
  // Starting on the parenthesis itself brings depth to 1, the level at which commas separate
  // items.
  for (std::size_t i = open; i < entry.size(); ++i) {
    const char c = entry[i];
    if (c == '\'') {
      // Skips to the closing quote, so commas and parentheses inside a string are not counted:
      // (('x, y'),'2;1') gives two items.
      for (++i; i < entry.size(); ++i) {
        if (entry[i] != '\'') continue;
        if (i + 1 < entry.size() && entry[i + 1] == '\'') {
          ++i;
          continue;
        }
        break;
      }
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (--depth == 0) {
        const std::string_view last = trim(entry.substr(start, i - start));
        // "()" gives no items, but "(a,)" gives two, the second empty, because a comma has already
        // promised another.
        if (!last.empty() || !args.empty()) args.push_back(last);
        return args;
      }
    } else if (c == ',' && depth == 1) {
      args.push_back(trim(entry.substr(start, i - start)));
      start = i + 1;
    }
  }
  return args;
}

// FILE_DESCRIPTION's first argument, ('SCADEC level2 feature_mode'): its words, the mode word
// `mode` (or, for P21, `otherMode`).
bool describesMode(std::string_view argument, std::string_view mode, std::string_view otherMode) {
  const std::size_t open = argument.find('\'');
  const std::size_t close = argument.rfind('\'');
  if (open == std::string_view::npos || close <= open) return false;
  std::string_view text = argument.substr(open + 1, close - open - 1);
  std::vector<std::string_view> words;
  while (!text.empty()) {
    const std::size_t space = text.find(' ');
    const std::string_view word = text.substr(0, space);
    if (!word.empty()) words.push_back(word);
    text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
  }
  return words.size() == 3 && words[0] == "SCADEC" &&
         (equalsIgnoringAsciiCase(words[1], "level1") ||
          equalsIgnoringAsciiCase(words[1], "level2")) &&
         (equalsIgnoringAsciiCase(words[2], mode) ||
          (!otherMode.empty() && equalsIgnoringAsciiCase(words[2], otherMode)));
}

}  // namespace

LineIndex::LineIndex(std::string_view bytes) {
  starts_.push_back(0);
  sxf::LineSplitter splitter(bytes, 0);
  for (std::size_t pos = 0; pos < bytes.size();) {
    if (splitter.end(pos, pos) >= bytes.size()) break;
    starts_.push_back(pos);
  }
}

std::size_t LineIndex::lineOf(std::size_t offset) const {
  // The count of starts at or before the offset is the 1-based line. With starts 0, 4 and 8,
  // offset 3 (the line end itself) gives 1 and offset 4 gives 2.
  return static_cast<std::size_t>(std::upper_bound(starts_.begin(), starts_.end(), offset) -
                                  starts_.begin());
}

namespace {

// The wrapper's layout and header entries, for SFC or (`p21`) P21; false when the bytes do not
// begin as an ISO 10303-21 file.
bool checkLayout(std::string_view bytes, std::vector<Finding>& findings, bool p21) {
  auto add = [&](std::size_t line, std::string_view keyword, std::string_view text,
                 std::string_view detail = {}) {
    Finding f{line, std::string(keyword), std::string(text)};
    if (!detail.empty()) f.text += " (" + std::string(detail) + ")";
    findings.push_back(std::move(f));
  };
  const std::vector<Line> all = nonEmptyLines(bytes);
  if (all.empty() || !equalsIgnoringAsciiCase(all[0].text, "ISO-10303-21;")) {
    add(all.empty() ? 0 : all[0].number, "ISO-10303-21", msg::kCheckNotIso);
    return false;
  }
  std::size_t i = 1;
  const std::size_t headerLine = i < all.size() ? all[i].number : all[0].number;
  if (i < all.size() && equalsIgnoringAsciiCase(all[i].text, "HEADER;")) {
    ++i;
  } else {
    add(headerLine, "HEADER", msg::kCheckSectionMissing, "HEADER;");
  }
  // The header entries, each joined from its lines.
  struct Entry {
    std::string text;
    std::size_t line = 0;
  };
  std::vector<Entry> entries;
  bool endsec = false;
  for (; i < all.size(); ++i) {
    const std::string_view t = all[i].text;
    if (equalsIgnoringAsciiCase(t, "ENDSEC;")) {
      endsec = true;
      ++i;
      break;
    }
    if (equalsIgnoringAsciiCase(t, "DATA;")) break;
    if (entries.empty() || (!entries.back().text.empty() && entries.back().text.back() == ';')) {
      entries.push_back({std::string(), all[i].number});
    }
    entries.back().text += t;
  }
  if (i < all.size() && equalsIgnoringAsciiCase(all[i].text, "DATA;")) {
    if (!endsec) add(all[i].number, "HEADER", msg::kCheckSectionMissing, "ENDSEC;");
  } else {
    add(i < all.size() ? all[i].number : 0, "DATA", msg::kCheckSectionMissing, "DATA;");
  }
  for (const std::string_view name : {"FILE_DESCRIPTION", "FILE_NAME", "FILE_SCHEMA"}) {
    const auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) {
      const std::string_view t = e.text;
      return t.size() > name.size() && equalsIgnoringAsciiCase(t.substr(0, name.size()), name) &&
             trim(t.substr(name.size())).starts_with("(");
    });
    if (it == entries.end()) {
      add(headerLine, name, msg::kCheckHeaderEntryMissing);
      continue;
    }
    const std::vector<std::string_view> args = headerArguments(it->text);
    const std::size_t wanted = name == "FILE_DESCRIPTION" ? 2 : name == "FILE_NAME" ? 7 : 1;
    if (args.size() != wanted) {
      add(it->line, name, msg::kCheckHeaderArguments,
          std::to_string(args.size()) + ", not " + std::to_string(wanted));
    } else if (name == "FILE_DESCRIPTION" &&
               !describesMode(args[0], p21 ? "AP202_mode" : "feature_mode",
                              p21 ? "ambi_mode" : "")) {
      add(it->line, name, p21 ? msg::kCheckP21Description : msg::kCheckDescription);
    } else if (name == "FILE_SCHEMA" && p21 &&
               args[0].find("'ASSOCIATIVE_DRAUGHTING'") == std::string_view::npos) {
      add(it->line, name, msg::kCheckP21Schema);
    }
  }
  // The end: ENDSEC; and END-ISO-10303-21; as the last lines.
  const Line& last = all.back();
  if (!equalsIgnoringAsciiCase(last.text, "END-ISO-10303-21;")) {
    add(last.number, "END-ISO-10303-21", msg::kCheckSectionMissing, "END-ISO-10303-21;");
  } else if (all.size() < 2 || !equalsIgnoringAsciiCase(all[all.size() - 2].text, "ENDSEC;")) {
    add(last.number, "ENDSEC", msg::kCheckSectionMissing, "ENDSEC;");
  }
  return true;
}

}  // namespace

bool checkWrapper(std::string_view bytes, std::size_t& dataStart, std::vector<Finding>& findings) {
  if (!checkLayout(bytes, findings, false)) return false;
  // What our reader takes for an SFC file decides whether its data can be checked.
  sxf::SfcHeader header;
  std::size_t start = 0;
  if (!sxf::parseHeader(bytes, header, start)) return false;
  dataStart = start;
  return true;
}

bool checkP21Wrapper(std::string_view bytes, std::vector<Finding>& findings) {
  return checkLayout(bytes, findings, true);
}

}  // namespace plovik::check
