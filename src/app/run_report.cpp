// Collecting a run's report from the driver's events, and its JSON.
#include "app/run_report.h"

#include <charconv>
#include <cmath>

#include "common/atomic_file.h"
#include "common/sjis.h"
#include "common/utf8_path.h"

namespace plovik::app {

namespace {

// Gathers the driver's events into one report per work item and turns the finished list into JSON
// text. The listener builds a report in `current_`, begun by whichever of `message`, `recorded` or
// `fileDone` comes first for the item, and `fileDone` moves it into the run's list. The JSON grows
// in a single string that the append helpers extend in turn, with escaping and the conversion to
// UTF-8 done as each text is added.
std::string_view kindName(NoteKind kind) {
  switch (kind) {
    case NoteKind::kLeftOut:
      return "left-out";
    case NoteKind::kChanged:
      return "changed";
    case NoteKind::kApproximated:
      return "approximated";
    case NoteKind::kLibrary:
      return "library";
    case NoteKind::kMore:
      return "more";
    case NoteKind::kText:
      break;
  }
  return "text";
}

// Length of the well-formed UTF-8 sequence at `pos`, or 0.
std::size_t utf8Length(std::string_view s, std::size_t pos) {
  const auto b = static_cast<unsigned char>(s[pos]);
  std::size_t n = 0;
  std::uint32_t cp = 0;
  if (b < 0x80) return 1;
  // C0 and C1 could only begin overlong two-byte forms, so starting at C2 leaves the overlong test
  // below just the lengths 3 and 4.
  if (b >= 0xC2 && b <= 0xDF) {
    n = 2;
    cp = b & 0x1Fu;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3;
    cp = b & 0x0Fu;
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4;
    cp = b & 0x07u;
  } else {
    return 0;
  }
  if (pos + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    const auto c = static_cast<unsigned char>(s[pos + k]);
    if ((c & 0xC0u) != 0x80u) return 0;
    cp = (cp << 6) | (c & 0x3Fu);
  }
  // These pass the continuation test and are caught only by their value: E0 80 80 decodes to 0,
  // which fits one byte, ED A0 80 to the surrogate D800, and F4 90 80 80 to 110000, past the last
  // code point.
  const bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
  const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
  return overlong || surrogate || cp > 0x10FFFF ? 0 : n;
}

// A JSON string of UTF-8 text; what is not UTF-8 becomes U+FFFD, byte by byte.
void appendString(std::string& out, std::string_view s) {
  constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (std::size_t pos = 0; pos < s.size();) {
    const char c = s[pos];
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      if (c == '"' || c == '\\') {
        out += '\\';
        out += c;
      } else if (b < 0x20) {
        out += "\\u00";
        out += kHex[b >> 4];
        out += kHex[b & 15];
      } else {
        out += c;
      }
      ++pos;
      continue;
    }
    const std::size_t n = utf8Length(s, pos);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      // Steps one byte, not the length the lead byte announced, so a good character after a broken
      // start survives: E3 41 gives U+FFFD and then "A".
      ++pos;
    } else {
      out.append(s, pos, n);
      pos += n;
    }
  }
  out += '"';
}

// Texts of drawings and of the library are Shift_JIS; plain ASCII needs no converter.
void appendSjisString(std::string& out, std::string_view s) {
  // One high byte sends the whole text through the converter, not just that byte: the second byte
  // of a Shift_JIS character can lie in the ASCII range, so the text cannot be split byte by byte.
  for (const char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      appendString(out, sjis::toUtf8(s));
      return;
    }
  }
  appendString(out, s);
}

void appendNumber(std::string& out, double value) {
  // JSON has no notation for infinity or NaN.
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  char buf[32];
  // Without a precision, `to_chars` writes the shortest text that reads back as the same double,
  // with a point in any locale. That takes at most 24 characters, so the buffer is large enough.
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, ec == std::errc() ? end : buf);
}

void appendCounts(std::string& out, const KindCounts& counts) {
  out += '{';
  for (std::size_t i = 0; i < counts.size(); ++i) {
    if (i > 0) out += ", ";
    appendString(out, counts[i].kind);
    out += ": ";
    out += std::to_string(counts[i].count);
  }
  out += '}';
}

void appendNote(std::string& out, const Note& note) {
  out += "{\"kind\": ";
  appendString(out, kindName(note.kind));
  out += ", \"keyword\": ";
  appendSjisString(out, note.keyword);
  out += ", \"number\": ";
  out += std::to_string(note.number);
  out += ", \"position\": ";
  if (note.position) {
    out += "{\"x\": ";
    appendNumber(out, note.position->xMm);
    out += ", \"y\": ";
    appendNumber(out, note.position->yMm);
    out += '}';
  } else {
    out += "null";
  }
  out += ", \"reason\": ";
  appendSjisString(out, note.reason);
  out += '}';
}

void appendFile(std::string& out, const FileReport& f) {
  out += "  {\n    \"source\": ";
  appendString(out, utf8Of(f.source));
  out += ",\n    \"output\": ";
  appendString(out, utf8Of(f.output));
  out += ",\n    \"direction\": ";
  appendString(out, f.direction == Direction::kJwcToSfc   ? "jwc-to-sfc"
                    : f.direction == Direction::kSfcToJwc ? "sfc-to-jwc"
                                                          : "sxf-to-sxf");
  // The forms read and written, null where the run did not get that far.
  auto form = [&out](std::string_view name) {
    if (name.empty()) {
      out += "null";
    } else {
      appendString(out, name);
    }
  };
  out += ",\n    \"forms\": {\"source\": ";
  form(f.sourceForm);
  out += ", \"output\": ";
  form(f.outputForm);
  out += '}';
  out += ",\n    \"status\": ";
  appendString(out, f.converted ? "converted" : f.stopped ? "not-converted" : "failed");
  out += ",\n    \"messages\": [";
  for (std::size_t i = 0; i < f.messages.size(); ++i) {
    if (i > 0) out += ", ";
    appendString(out, f.messages[i]);
  }
  out += "],\n    \"read\": ";
  appendCounts(out, f.counts.read);
  out += ",\n    \"written\": ";
  appendCounts(out, f.counts.written);
  out += ",\n    \"notes\": [";
  for (std::size_t i = 0; i < f.notes.size(); ++i) {
    out += i > 0 ? ",\n      " : "\n      ";
    appendNote(out, f.notes[i]);
  }
  out += f.notes.empty() ? "]\n  }" : "\n    ]\n  }";
}

}  // namespace

// Starts a fresh report at an item's first event and returns the same one until `fileDone` clears
// `started_`. The item is looked at only at that start, so the events of one item must end with
// its `fileDone` before those of the next begin.
FileReport& ReportingListener::current(const WorkItem& item) {
  if (!started_) {
    current_ = FileReport{};
    current_.source = item.source;
    current_.output = item.output;
    current_.direction = direction_;
    started_ = true;
  }
  return current_;
}

void ReportingListener::message(const WorkItem* item, std::string_view text) {
  // A message without an item belongs to no file's report and is only passed on.
  if (item != nullptr) current(*item).messages.emplace_back(text);
  next_.message(item, text);
}

void ReportingListener::recorded(const WorkItem& item, const FileRecord& record) {
  FileReport& file = current(item);
  file.counts = record.counts;
  file.sourceForm = record.sourceForm;
  file.outputForm = record.outputForm;
  file.notes = record.notes.notes();
  next_.recorded(item, record);
}

void ReportingListener::fileDone(const WorkItem& item, bool converted) {
  FileReport& file = current(item);
  file.converted = converted;
  // `file` refers to `current_`, which is left moved-from here; clearing `started_` makes the next
  // call of `current` reset it before use.
  report_.files.push_back(std::move(file));
  started_ = false;
  next_.fileDone(item, converted);
}

void ReportingListener::notConverted(const WorkItem& item) {
  FileReport file;
  file.source = item.source;
  file.output = item.output;
  file.direction = direction_;
  file.stopped = true;
  report_.files.push_back(std::move(file));
  next_.notConverted(item);
}

std::string runReportJson(const RunReport& report) {
  std::string out = "[";
  for (std::size_t i = 0; i < report.files.size(); ++i) {
    out += i > 0 ? ",\n" : "\n";
    appendFile(out, report.files[i]);
  }
  out += report.files.empty() ? "]\n" : "\n]\n";
  return out;
}

std::error_code writeRunReport(const std::filesystem::path& path, const RunReport& report) {
  return writeFileAtomically(path, runReportJson(report));
}

}  // namespace plovik::app
