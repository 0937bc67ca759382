// Notes on what a conversion changed, approximated or left out, and the SXF library's error
// lines: records for reports, and the text lines the command line prints.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace plovik {

enum class NoteKind : std::uint8_t {
  kLeftOut,       ///< the element is not in the output
  kChanged,       ///< the element is written with a change (a text cut or spaced)
  kApproximated,  ///< the element is written as a shape close to its own
  kLibrary,       ///< an error line of the SXF library
  kMore,          ///< further notes or lines of the same source were not kept
  kText,          ///< a line without the three fields
};

/// Where an element lies: paper millimetres from the sheet's lower left corner.
struct NotePosition {
  double xMm = 0, yMm = 0;
  bool operator==(const NotePosition&) const = default;
};

struct Note {
  NoteKind kind = NoteKind::kLeftOut;
  /// The element's record keyword ("ARC", "TEXT", "FILL_AREA_STYLE_HATCHING"), the library's first
  /// field; empty for a note on the whole drawing, whose number follows its reason.
  std::string keyword;
  /// The element's number among the elements of its kind in the file (from 1, in file order), a
  /// fill's outer curve id, the library's code, or a count.
  long long number = 0;
  std::optional<NotePosition> position;  ///< where the element lies, when it is known
  /// What happened: one of the texts in common/messages.h, or the library's text (Shift_JIS
  /// bytes of the file may be in it).
  std::string reason;
  bool operator==(const Note&) const = default;
};

/// The line of a note, without its line end: "KEYWORD : number : reason"; a note without keyword
/// is its reason followed by its number; a kText note is its reason.
std::string noteLine(const Note& note);

/// A line as the SXF library writes it, "first : code : text", as a kLibrary note (kMore for its
/// "further messages not shown"); a line of any other form as a kText note, so its line stays
/// the same.
Note parseNoteLine(std::string_view line);

/// Where a conversion puts its notes, and the lines of a library that only writes lines.
class NoteSink {
 public:
  virtual ~NoteSink() = default;
  virtual void add(Note note) = 0;
  /// A stream for the SXF library's error lines: each whole line is one note.
  virtual std::ostream& lines() = 0;
};

/// Writes every note as its line to a stream at once, and lets the library write to it directly.
class TextNoteSink final : public NoteSink {
 public:
  explicit TextNoteSink(std::ostream& out) : out_(out) {}
  void add(Note note) override;
  std::ostream& lines() override { return out_; }

 private:
  std::ostream& out_;
};

/// Keeps every note in the order it came, the library's lines among them as they were written.
class NoteLog final : public NoteSink {
 public:
  NoteLog();
  ~NoteLog() override;
  NoteLog(const NoteLog&) = delete;
  NoteLog& operator=(const NoteLog&) = delete;

  void add(Note note) override;
  std::ostream& lines() override { return stream_; }

  /// Makes a line written to `lines()` without its line end a note too.
  void endLines();

  const std::vector<Note>& notes() const { return notes_; }
  /// Every note as its line, each ended by a line feed: what the stream of lines of a
  /// `TextNoteSink` receives.
  std::string text() const;

 private:
  class LineBuffer;
  std::vector<Note> notes_;
  std::unique_ptr<LineBuffer> buffer_;
  std::ostream stream_;
};

}  // namespace plovik
