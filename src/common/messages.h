// Every fixed text the system shows, once (UTF-8 here; the desktop and the CLI show them as is).
#pragma once

#include <string_view>

namespace plovik::msg {

// Files in general.
inline constexpr std::string_view kCannotOpenFile = "ファイルが開けません。";
inline constexpr std::string_view kFileOpenError = "ファイルオープンエラー。";
inline constexpr std::string_view kDamagedFile = "ファイルが壊れています。";

// JWC drawings.
inline constexpr std::string_view kNotJwcData = "ファイルがＪＷＣ＿ＣＡＤのデータではありません。";
// The text as the program has always shown it, "パ" included.
inline constexpr std::string_view kVersionTooOld = "パージョンが古いので変換できません。";
inline constexpr std::string_view kHeader2Error = "ヘッダー2がエラーです。";
inline constexpr std::string_view kHeader3Error = "ヘッダー3がエラーです。";
inline constexpr std::string_view kHeader4Error = "ヘッダー4がエラーです。";

// The conversion driver and the main dialog.
inline constexpr std::string_view kConversionFinished = "変換終了しました";
inline constexpr std::string_view kFolderError = "フォルダ指定エラー。";
inline constexpr std::string_view kFileNameError = "ファイル名エラー。";
inline constexpr std::string_view kFileSpecError = "ファイル指定エラー。";
inline constexpr std::string_view kUnsuitableFileName = "ファイル名として適当ではありません。";
inline constexpr std::string_view kNotInList = "リストにありません。";
inline constexpr std::string_view kSetupBeforeConvert =
    "文字・線色・線種の設定後に変換実行ができます。";

// Start-up and the install directory.
inline constexpr std::string_view kCannotSetCurrentDir = "カレント ディレクトリが設定できません";
inline constexpr std::string_view kCannotChangeCurrent = "カレント を変更できません";
inline constexpr std::string_view kReinstall = "インストールをやり直して下さい。";

// plovik info: the labels of a drawing's listing.
inline constexpr std::string_view kInfoTitle = "title: ";
inline constexpr std::string_view kInfoLayout = "layout: ";
inline constexpr std::string_view kInfoLayoutNew = "new";
inline constexpr std::string_view kInfoLayoutOld = "old";
inline constexpr std::string_view kInfoVersion = "version: ";
inline constexpr std::string_view kInfoPaper = "paper: ";
inline constexpr std::string_view kInfoUnitsPerMm = "drawing units per mm: ";
inline constexpr std::string_view kInfoLines = "lines: ";
inline constexpr std::string_view kInfoArcs = "arcs: ";
inline constexpr std::string_view kInfoCircles = "circles ";
inline constexpr std::string_view kInfoArcsOnly = "arcs ";
inline constexpr std::string_view kInfoEllipses = "ellipses ";
inline constexpr std::string_view kInfoTexts = "texts: ";
inline constexpr std::string_view kInfoPoints = "points: ";
inline constexpr std::string_view kInfoLayers = "layers in use: ";
inline constexpr std::string_view kInfoTextKinds =
    "text kinds (pen, width, height, spacing in 0.1 mm):";

}  // namespace plovik::msg
