// The tables of the report window's Japanese.
#include "ui/report_texts.h"

#include <array>
#include <charconv>
#include <cmath>

#include "common/messages.h"
#include "common/sjis.h"

namespace plovik::ui {

namespace {

// What the number of a note stands for.
enum class Number { kElement, kCount, kCurve, kCode, kLayer };

struct Gloss {
  std::string_view english;
  std::string_view japanese;
  Number number;
};

// clang-format off
constexpr std::array kGlosses = {
    // JWC to SFC: elements changed or left out, by their number in the drawing.
    Gloss{msg::kJwcNoteTextCut,       "256 バイトを超える文字列を文字の切れ目で切りました", Number::kElement},
    Gloss{msg::kJwcNoteTextSpaced,    "バックスラッシュとアポストロフィの間に空白を入れました", Number::kElement},
    Gloss{msg::kJwcNoteTextNoExtent,  "幅または高さのない文字を省きました", Number::kElement},
    Gloss{msg::kJwcNoteTextSpacing,   "字間が負の文字を省きました", Number::kElement},
    Gloss{msg::kJwcNoteNoRadius,      "半径のない要素を省きました", Number::kElement},
    Gloss{msg::kJwcNoteNoExtent,      "大きさのない要素を省きました", Number::kElement},
    Gloss{msg::kJwcNoteNearlyFull,    "ほぼ一周の円弧を一周として書きました", Number::kElement},
    Gloss{msg::kJwcNoteFlatEllipse,   "高さのない楕円を長軸の線として書きました", Number::kElement},
    Gloss{msg::kJwcNoteMore,          "これより後の注記は省きました", Number::kElement},
    // SFC to JWC: fills, by their outer curve.
    Gloss{msg::kFillNoteTooLarge,     "面積に比べて線が多すぎるため、塗りを省きました", Number::kCurve},
    Gloss{msg::kFillNoteElementLimit, "図面の要素数が上限に達したため、塗りを省きました", Number::kCurve},
    Gloss{msg::kFillNoteWorkLimit,    "前の塗りで処理時間の上限に達したため、塗りを省きました", Number::kCurve},
    Gloss{msg::kFillNoteWorkSpent,    "処理時間の上限に達したため、塗りを途中までにしました", Number::kCurve},
    // SFC to JWC: counts.
    Gloss{msg::kSfcNoteNotDrawn,      "描画できなかった要素", Number::kCount},
    Gloss{msg::kSfcNoteNoDrawing,     "図形を持たない要素（表題欄の属性など）", Number::kCount},
    Gloss{msg::kSfcNoteTextPoolFull,  "JWC の文字列の上限 65535 バイトを超えたため描かなかった文字", Number::kCount},
    Gloss{msg::kSfcNoteSkippedPlacements, "省いた配置（自身を配置する図形、深すぎる入れ子、多すぎる要素）", Number::kCount},
    Gloss{msg::kSfcNoteTextSpaced,     "NUL か改行を含んでいた文字（空白にしました）", Number::kCount},
    Gloss{msg::kSfcNoteLayerNameCut,  "レイヤ名が 8 バイトを超えるため切りました。元の名前: ", Number::kLayer},
    // The SXF library's lines, by their code.
    Gloss{msg::kSxfCannotOpen,        "ファイルを開けません", Number::kCode},
    Gloss{msg::kSxfNotSfc,            "SFC ファイルではありません（feature_mode の ISO-10303-21 ヘッダーがありません）", Number::kCode},
    Gloss{msg::kSxfTooLarge,          "ファイルが大きすぎます", Number::kCode},
    Gloss{msg::kSxfCannotWrite,       "ファイルに書き込めません", Number::kCode},
    Gloss{msg::kSxfWrongMode,         "このモードではできない操作です", Number::kCode},
    Gloss{msg::kSxfTruncated,         "ファイルが途中で切れています（データ部またはファイルの終わりがありません）", Number::kCode},
    Gloss{msg::kSxfSyntax,            "インスタンスを読めません", Number::kCode},
    Gloss{msg::kSxfUnpairedString,    "文字列の区切りが対になっていません", Number::kCode},
    Gloss{msg::kSxfArgumentCount,     "引数の数が違います", Number::kCode},
    Gloss{msg::kSxfShortList,         "リストが個数より短くなっています", Number::kCode},
    Gloss{msg::kSxfBadNumber,         "数値を読めません", Number::kCode},
    Gloss{msg::kSxfUnknownKeyword,    "知らないキーワードを読み飛ばしました", Number::kCode},
    Gloss{msg::kSxfMissingClose,      "閉じる記号がありません", Number::kCode},
    Gloss{msg::kSxfDuplicate,         "重複した項目を受け付けませんでした", Number::kCode},
    Gloss{msg::kSxfUnknownName,       "定義済みにない名前を受け付けませんでした", Number::kCode},
    Gloss{msg::kSxfTooMany,           "項目が多すぎます", Number::kCode},
    Gloss{msg::kSxfBadValue,          "値が範囲外です", Number::kCode},
    Gloss{msg::kSxfStringTooLong,     "文字列が 256 バイトを超えています", Number::kCode},
    Gloss{msg::kSxfStringChanged,     "書けるように文字列を変えました", Number::kCode},
    Gloss{msg::kSxfUndeclaredCode,    "宣言されていないコードです", Number::kCode},
    Gloss{msg::kSxfNoAssembly,        "開いている集合要素がありません", Number::kCode},
    Gloss{msg::kSxfNotInCurve,        "複合曲線に入れられない要素です", Number::kCode},
    Gloss{msg::kSxfUnknownFigure,     "定義されていない図形です", Number::kCode},
    Gloss{msg::kSxfBadCurveId,        "複合曲線の番号が見つかりません", Number::kCode},
    Gloss{msg::kSxfCurveOnlyId,       "複合曲線の番号を曲線だけ数えて見つけました", Number::kCode},
    Gloss{msg::kSxfSecondSheet,       "二つ目の用紙を受け付けませんでした", Number::kCode},
    Gloss{msg::kSxfTooLate,           "書き終えた部分に属するため受け付けませんでした", Number::kCode},
    Gloss{msg::kSxfNoSheet,           "用紙がありません。A3 横とみなしました", Number::kCode},
    Gloss{msg::kSxfSheetReplaced,     "用紙を読めません。要素は A3 横の用紙に置きました", Number::kCode},
    Gloss{msg::kSxfAfterSheet,        "用紙の後の要素を用紙に加えました", Number::kCode},
    Gloss{msg::kSxfLenient,           "寛容に受け付けました", Number::kCode},
    Gloss{msg::kSxfMoreMessages,      "これより後のメッセージは省きました", Number::kCode},
};

constexpr std::array<std::array<std::string_view, 2>, 6> kKindLabels = {{
    {"lines", "線"}, {"circles", "円"}, {"arcs", "円弧"},
    {"ellipses", "楕円"}, {"texts", "文字"}, {"points", "点"},
}};
// clang-format on

// Texts of drawings and of the library are Shift_JIS; plain ASCII needs no converter.
std::string shown(std::string_view s) {
  for (const char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return sjis::toUtf8(s);
  }
  return std::string(s);
}

// The gloss whose English `text` begins with; the longest, so that no text is taken for a shorter
// one it begins with.
const Gloss* glossOf(std::string_view text) {
  const Gloss* found = nullptr;
  for (const Gloss& g : kGlosses) {
    if (text.starts_with(g.english) &&
        (found == nullptr || g.english.size() > found->english.size())) {
      found = &g;
    }
  }
  return found;
}

std::string millimetres(double v) {
  char buf[32];
  const double rounded = std::round(v * 100) / 100;
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, rounded, std::chars_format::fixed, 2);
  return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

// The Japanese of `text`'s beginning and the rest after it; `sjis` when the text may hold bytes of
// the drawing (notes), not when it is UTF-8 already (messages).
std::string glossed(std::string_view text, bool sjis) {
  const Gloss* g = glossOf(text);
  if (g == nullptr) return sjis ? shown(text) : std::string(text);
  const std::string_view rest = text.substr(g->english.size());
  return std::string(g->japanese) + (sjis ? shown(rest) : std::string(rest));
}

}  // namespace

std::string_view kindLabel(std::string_view kind) {
  for (const auto& [english, japanese] : kKindLabels) {
    if (kind == english) return japanese;
  }
  return kind;
}

std::string japaneseReason(std::string_view reason) {
  return glossed(reason, true);
}

std::string noteRow(const Note& note) {
  if (note.kind == NoteKind::kText) return shown(note.reason);
  const Gloss* g = glossOf(note.reason);
  const Number number = g != nullptr ? g->number
                        : note.kind == NoteKind::kLibrary || note.kind == NoteKind::kMore
                            ? Number::kCode
                            : Number::kElement;
  const std::string n = std::to_string(note.number);
  const std::string reason = japaneseReason(note.reason);
  std::string row = shown(note.keyword);
  switch (number) {
    case Number::kElement:
      row += " " + n + " 番目: " + reason;
      break;
    case Number::kCurve:
      row += " 外周曲線 " + n + ": " + reason;
      break;
    case Number::kCode:
      // The library's lines keep their first field and code, as the command line prints them.
      row += " : " + n + " : " + reason;
      break;
    case Number::kLayer:
      row += " " + n + ": " + reason;
      break;
    case Number::kCount:
      row = (row.empty() ? "" : row + ": ") + reason + " " + n + " 件";
      break;
  }
  if (note.position) {
    row +=
        "（" + millimetres(note.position->xMm) + ", " + millimetres(note.position->yMm) + " mm）";
  }
  return row;
}

std::string japaneseMessage(std::string_view message) {
  // "blocks that cannot be read left out: N; the first: LINE : 2001 : …", and the library's
  // lines said as messages.
  if (message.starts_with(msg::kSfcSkippedBlocks)) {
    std::string_view rest = message.substr(msg::kSfcSkippedBlocks.size());
    const std::size_t first = rest.find(msg::kSfcSkippedBlocksFirst);
    std::string text =
        "読めないブロックを省きました: " + std::string(rest.substr(0, first)) + " 件";
    if (first == std::string_view::npos) return text;
    const Note line = parseNoteLine(rest.substr(first + msg::kSfcSkippedBlocksFirst.size()));
    return text + "。最初のもの: " + noteRow(line);
  }
  return glossed(message, false);
}

}  // namespace plovik::ui
