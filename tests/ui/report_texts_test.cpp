// The report window's Japanese: every kind of note as its row, the library's lines by their
// code, and the messages that carry the library's English.
#include "ui/report_texts.h"

#include <gtest/gtest.h>

#include <string>

#include "common/messages.h"

namespace plovik::ui {
namespace {

TEST(ReportTextsTest, NotesAsRows) {
  using K = NoteKind;
  struct Row {
    Note note;
    const char* shown;
  };
  // clang-format off
  const Row rows[] = {
      {{K::kLeftOut, "CIRCLE", 3, NotePosition{5, 7.125}, std::string(msg::kJwcNoteNoRadius)},
       "CIRCLE 3 番目: 半径のない要素を省きました（5.00, 7.13 mm）"},
      {{K::kMore, "TEXT", 101, std::nullopt, std::string(msg::kJwcNoteMore)},
       "TEXT 101 番目: これより後の注記は省きました"},
      {{K::kLeftOut, "FILL_AREA_STYLE_HATCHING", 12, std::nullopt, std::string(msg::kFillNoteTooLarge)},
       "FILL_AREA_STYLE_HATCHING 外周曲線 12: 面積に比べて線が多すぎるため、塗りを省きました"},
      {{K::kLeftOut, "EXTERNALLY_DEFINED_HATCH", 2, std::nullopt, std::string(msg::kSfcNoteNotDrawn)},
       "EXTERNALLY_DEFINED_HATCH: 描画できなかった要素 2 件"},
      // A note on the whole drawing: its count follows its reason.
      {{K::kLeftOut, "", 4, std::nullopt, std::string(msg::kSfcNoteSkippedPlacements)},
       "省いた配置（自身を配置する図形、深すぎる入れ子、多すぎる要素） 4 件"},
      // The whole name in Shift_JIS: 図面枠 and more.
      {{K::kChanged, "LAYER", 2, std::nullopt,
        std::string(msg::kSfcNoteLayerNameCut) + "\x90\x7d\x96\xca\x98\x67-FRAME"},
       "LAYER 2: レイヤ名が 8 バイトを超えるため切りました。元の名前: 図面枠-FRAME"},
      // The library's lines keep their first field and code; what follows the text stays.
      {{K::kLibrary, "SXFopen_part21", 1001, std::nullopt, std::string(msg::kSxfCannotOpen) + ": /in/a.sfc"},
       "SXFopen_part21 : 1001 : ファイルを開けません: /in/a.sfc"},
      {{K::kMore, "SXFread_next_feature", 9999, std::nullopt, std::string(msg::kSxfMoreMessages)},
       "SXFread_next_feature : 9999 : これより後のメッセージは省きました"},
      // A text of no known beginning, and a line without the three fields, as they are.
      {{K::kLibrary, "SXFx", 7, std::nullopt, "something new"}, "SXFx : 7 : something new"},
      {{K::kText, "", 0, std::nullopt, "a line of its own"}, "a line of its own"},
  };
  // clang-format on
  for (const Row& r : rows) EXPECT_EQ(noteRow(r.note), r.shown) << noteLine(r.note);
}

TEST(ReportTextsTest, KindsAndMessages) {
  EXPECT_EQ(kindLabel("lines"), "線");
  EXPECT_EQ(kindLabel("ellipses"), "楕円");
  EXPECT_EQ(kindLabel("line_feature"), "line_feature");

  EXPECT_EQ(japaneseMessage(msg::kNotJwcData), msg::kNotJwcData);
  EXPECT_EQ(japaneseMessage("/out/a.sfc: ファイルオープンエラー。 (Permission denied)"),
            "/out/a.sfc: ファイルオープンエラー。 (Permission denied)");
  EXPECT_EQ(japaneseMessage(msg::kSxfSheetReplaced),
            "用紙を読めません。要素は A3 横の用紙に置きました");
  EXPECT_EQ(
      japaneseMessage(std::string(msg::kSfcSkippedBlocks) + "3" +
                      std::string(msg::kSfcSkippedBlocksFirst) +
                      "LINE : 2001 : instance cannot be read: #12 at byte 345"),
      "読めないブロックを省きました: 3 件。最初のもの: LINE : 2001 : インスタンスを読めません: "
      "#12 at byte 345");
}

}  // namespace
}  // namespace plovik::ui
