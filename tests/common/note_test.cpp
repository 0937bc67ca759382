#include "common/note.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/messages.h"

namespace plovik {
namespace {

Note note(NoteKind kind, std::string keyword, long long number, std::string reason) {
  Note n;
  n.kind = kind;
  n.keyword = std::move(keyword);
  n.number = number;
  n.reason = std::move(reason);
  return n;
}

TEST(NoteTest, LinesOfEachForm) {
  struct Case {
    Note note;
    std::string line;
  };
  // clang-format off
  const Case cases[] = {
      {note(NoteKind::kLeftOut, "ARC", 12, "element without a positive radius skipped"),
       "ARC : 12 : element without a positive radius skipped"},
      {note(NoteKind::kLibrary, "SXFread_next_feature", 2001, "instance cannot be read: #5 at byte 9"),
       "SXFread_next_feature : 2001 : instance cannot be read: #5 at byte 9"},
      {note(NoteKind::kLeftOut, "", 3, "placements skipped: "), "placements skipped: 3"},
      {note(NoteKind::kText, "", 0, "any line at all"), "any line at all"},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(noteLine(c.note), c.line);
    // Only the library's lines are read back from text.
    if (c.note.kind != NoteKind::kLeftOut) {
      EXPECT_EQ(parseNoteLine(c.line), c.note) << c.line;
    }
  }
}

// A line that does not come back the same from its fields stays a line of text.
TEST(NoteTest, LibraryLinesOnlyWhenTheyComeBackTheSame) {
  EXPECT_EQ(parseNoteLine("A : 0012 : x").kind, NoteKind::kText);
  EXPECT_EQ(parseNoteLine("A : x : y").kind, NoteKind::kText);
  EXPECT_EQ(parseNoteLine(" : 1 : y").kind, NoteKind::kText);
  EXPECT_EQ(parseNoteLine("A : 1").kind, NoteKind::kText);
  const Note more = parseNoteLine("B : 3004 : " + std::string(msg::kSxfMoreMessages));
  EXPECT_EQ(more.kind, NoteKind::kMore);
  EXPECT_EQ(parseNoteLine("C : -5 : a : b").reason, "a : b");
}

// The log keeps notes and the library's lines in the order they came, and gives back the very
// text a stream of lines receives.
TEST(NoteTest, LogTextIsWhatAStreamOfLinesReceives) {
  const auto feed = [](NoteSink& sink) {
    sink.lines() << "SXFwrite_table : 3001 : duplicate entry refused\n";
    Note n = note(NoteKind::kApproximated, "ELLIPSE", 2, "flat ellipse written as a line");
    n.position = NotePosition{10.5, -3};
    sink.add(n);
    sink.lines() << "SXFwrite_next_feature : " << 3004 << " : value out of range\n";
    sink.lines() << "no fields here\n";
  };
  std::ostringstream stream;
  TextNoteSink text(stream);
  feed(text);
  NoteLog log;
  feed(log);
  EXPECT_EQ(log.text(), stream.str());
  ASSERT_EQ(log.notes().size(), 4u);
  EXPECT_EQ(log.notes()[0].kind, NoteKind::kLibrary);
  EXPECT_EQ(log.notes()[0].number, 3001);
  EXPECT_EQ(log.notes()[1].position, (NotePosition{10.5, -3}));
  EXPECT_EQ(log.notes()[2].reason, "value out of range");
  EXPECT_EQ(log.notes()[3].kind, NoteKind::kText);

  log.lines() << "cut short";
  EXPECT_EQ(log.notes().size(), 4u);
  log.endLines();
  EXPECT_EQ(log.notes().back().reason, "cut short");
}

}  // namespace
}  // namespace plovik
