// Note lines, their parsing, and the two sinks.
#include "common/note.h"

#include <charconv>
#include <streambuf>

#include "common/messages.h"

namespace plovik {

namespace {

constexpr std::string_view kSeparator = " : ";

// A 64-bit value takes at most 20 characters with its sign, so the 24 bytes suffice; were the
// conversion to fail, nothing would be appended.
void appendNumber(std::string& out, long long value) {
  char buf[24];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, ec == std::errc() ? end : buf);
}

}  // namespace

std::string noteLine(const Note& note) {
  std::string line;
  // This test must come first: a kText note from parseNoteLine has no keyword, and the next branch
  // would append its number, 0, to the line.
  if (note.kind == NoteKind::kText) return note.reason;
  if (note.keyword.empty()) {
    line = note.reason;
    appendNumber(line, note.number);
    return line;
  }
  line = note.keyword;
  line += kSeparator;
  appendNumber(line, note.number);
  line += kSeparator;
  line += note.reason;
  return line;
}

Note parseNoteLine(std::string_view line) {
  Note text;
  text.kind = NoteKind::kText;
  text.reason = line;
  const std::size_t first = line.find(kSeparator);
  // A line that opens with the separator would give an empty keyword, which noteLine writes in its
  // two-part form, so it stays text.
  if (first == 0 || first == std::string_view::npos) return text;
  const std::size_t codeAt = first + kSeparator.size();
  // Only the first two separators split the line, so the reason may hold more of them: "A : 5 : b
  // : c" gives keyword "A", number 5 and reason "b : c".
  const std::size_t second = line.find(kSeparator, codeAt);
  if (second == std::string_view::npos) return text;
  Note note;
  note.kind = NoteKind::kLibrary;
  const auto [end, ec] = std::from_chars(line.data() + codeAt, line.data() + second, note.number);
  // The digits must fill the whole middle field; "12x" stops early and makes the line text.
  if (ec != std::errc() || end != line.data() + second) return text;
  note.keyword = line.substr(0, first);
  note.reason = line.substr(second + kSeparator.size());
  if (note.reason == msg::kSxfMoreMessages) note.kind = NoteKind::kMore;
  // A code written with leading zeros or a sign would not come back the same.
  if (noteLine(note) != line) return text;
  return note;
}

void TextNoteSink::add(Note note) {
  out_ << noteLine(note) << '\n';
}

// Gathers the characters written to the log's stream and hands on each whole line.
class NoteLog::LineBuffer final : public std::streambuf {
 public:
  explicit LineBuffer(NoteLog& log) : log_(log) {}

  void end() {
    // Nothing pending means the last line was already ended, so no empty note is added here.
    if (!pending_.empty()) log_.notes_.push_back(parseNoteLine(pending_));
    pending_.clear();
  }

 protected:
  // No put area is set, so characters written singly arrive here one by one, while blocks go
  // through xsputn.
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    put(traits_type::to_char_type(c));
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    for (std::streamsize i = 0; i < n; ++i) put(s[i]);
    return n;
  }

 private:
  void put(char c) {
    if (c != '\n') {
      pending_ += c;
      return;
    }
    // An empty line becomes a kText note with an empty reason, so that text() gives the blank line
    // back.
    log_.notes_.push_back(parseNoteLine(pending_));
    pending_.clear();
  }

  NoteLog& log_;
  std::string pending_;
};

NoteLog::NoteLog() : buffer_(std::make_unique<LineBuffer>(*this)), stream_(buffer_.get()) {}

// Defined here because destroying the unique_ptr needs the complete LineBuffer.
NoteLog::~NoteLog() = default;

// A line still without its line end is not flushed first, so this note comes before it.
void NoteLog::add(Note note) {
  notes_.push_back(std::move(note));
}

void NoteLog::endLines() {
  buffer_->end();
}

std::string NoteLog::text() const {
  std::string out;
  for (const Note& note : notes_) {
    out += noteLine(note);
    out += '\n';
  }
  return out;
}

}  // namespace plovik
