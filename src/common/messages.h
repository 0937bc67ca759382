// Every fixed text the system shows, once (UTF-8 here; the desktop and the CLI show them as is).
#pragma once

#include <string_view>

namespace plovik::msg {

// Files in general.
inline constexpr std::string_view kCannotOpenFile = "ファイルが開けません。";
inline constexpr std::string_view kFileOpenError = "ファイルオープンエラー。";
inline constexpr std::string_view kDamagedFile = "ファイルが壊れています。";
/// A file whose conversion, reading or check ran out of memory (or of threads to start).
inline constexpr std::string_view kOutOfMemory = "メモリが足りません。";

/// A console that was opened for the run alone (a folder dropped on the program) waits with this
/// before it closes, so its messages can be read.
inline constexpr std::string_view kPressAKey = "何かキーを押すと閉じます。";

// JWC drawings.
inline constexpr std::string_view kNotJwcData = "ファイルがＪＷＣ＿ＣＡＤのデータではありません。";
// "パ" where "バ" is meant: the text users and their scripts know, kept exactly.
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
// Followed by the name of the other source whose output has the same name.
inline constexpr std::string_view kOutputNameTaken = "出力ファイル名が他の変換元と重なります: ";
inline constexpr std::string_view kSetupBeforeConvert =
    "文字・線色・線種の設定後に変換実行ができます。";
/// The second line of the final message of a run in which files failed, followed by their number.
inline constexpr std::string_view kFilesNotConverted = "変換できなかったファイル数：";
/// A manual dialog opened on a folder that holds no file of the direction's source extension.
inline constexpr std::string_view kNoFilesInFolder = "フォルダに変換するファイルがありません。";
/// A run that stopped before its end for a reason no file reported (memory ran out, say).
inline constexpr std::string_view kConversionAborted = "変換を中断しました。";
/// The final message of a folder run the user stopped ("中止") before some of its files.
inline constexpr std::string_view kConversionStopped = "変換を中止しました。";
/// The final message's line on the files converted: their number, this, the destination, then
/// kConvertedFilesEnd: "3 ファイルを変換しました（出力先: /out）".
inline constexpr std::string_view kConvertedFiles = " ファイルを変換しました（出力先: ";
inline constexpr std::string_view kConvertedFilesEnd = "）";
/// The final message's line on the files a stopped run did not convert, followed by their number.
inline constexpr std::string_view kFilesStoppedBefore = "中止により変換しなかったファイル数：";
/// A folder run's destination that does not exist, is no folder or takes no file, before any
/// file is converted; with the folder and the system's reason.
inline constexpr std::string_view kDestinationNotWritable = "変換先フォルダに書き込めません。";
/// "PLOVIK.CFG" could not be written when the main dialog closed.
inline constexpr std::string_view kSettingsNotSaved = "設定を保存できませんでした。";

// Dialogs: an edit field that must hold a whole number; a file chooser given a name that does not
// exist where one may be created.
inline constexpr std::string_view kEnterInteger = "整数を入力してください。";
inline constexpr std::string_view kCreateFilePrompt = "このファイルは存在しません。作成しますか?";

// Start-up and the install directory.
inline constexpr std::string_view kCannotSetCurrentDir = "カレント ディレクトリが設定できません";
inline constexpr std::string_view kCannotChangeCurrent = "カレント を変更できません";
inline constexpr std::string_view kReinstall = "インストールをやり直して下さい。";

// SFC files: the second text of the SXF library's error lines ("keyword : code : text").
inline constexpr std::string_view kSxfCannotOpen = "cannot open the file";
inline constexpr std::string_view kSxfNotSfc =
    "not an SFC file (no ISO-10303-21 header in feature_mode)";
inline constexpr std::string_view kSxfTooLarge = "file too large";
inline constexpr std::string_view kSxfCannotWrite = "cannot write the file";
inline constexpr std::string_view kSxfWrongMode = "operation not allowed in this mode";
inline constexpr std::string_view kSxfTruncated =
    "file cut short: no end of its data section or of the file";
inline constexpr std::string_view kSxfSyntax = "instance cannot be read";
inline constexpr std::string_view kSxfUnpairedString = "unpaired string marker";
inline constexpr std::string_view kSxfArgumentCount = "wrong argument count";
inline constexpr std::string_view kSxfShortList = "list shorter than its count";
inline constexpr std::string_view kSxfBadNumber = "number cannot be read";
inline constexpr std::string_view kSxfUnknownKeyword = "unknown keyword, skipped";
inline constexpr std::string_view kSxfMissingClose = "missing closing marker";
inline constexpr std::string_view kSxfDuplicate = "duplicate entry refused";
inline constexpr std::string_view kSxfUnknownName = "unknown predefined name refused";
inline constexpr std::string_view kSxfTooMany = "too many entries";
inline constexpr std::string_view kSxfBadValue = "value out of range";
inline constexpr std::string_view kSxfStringTooLong = "string longer than 256 bytes";
inline constexpr std::string_view kSxfStringChanged = "string changed to be writable";
inline constexpr std::string_view kSxfUndeclaredCode = "code not declared";
inline constexpr std::string_view kSxfNoAssembly = "no open assembly";
inline constexpr std::string_view kSxfNotInCurve = "feature not allowed in a composite curve";
inline constexpr std::string_view kSxfUnknownFigure = "figure not defined";
inline constexpr std::string_view kSxfBadCurveId = "composite curve id does not resolve";
inline constexpr std::string_view kSxfCurveOnlyId = "composite curve id resolved by curve count";
inline constexpr std::string_view kSxfSecondSheet = "second sheet refused";
inline constexpr std::string_view kSxfTooLate =
    "refused: the part of the file it belongs in has been written already";
inline constexpr std::string_view kSxfNoSheet = "no sheet: A3 landscape assumed";
inline constexpr std::string_view kSxfSheetReplaced =
    "sheet cannot be read: its features kept on an A3 landscape sheet";
inline constexpr std::string_view kSxfAfterSheet = "features after the sheet added to it";
inline constexpr std::string_view kSxfLenient = "accepted leniently";
inline constexpr std::string_view kSxfMoreMessages = "further messages not shown";
// P21 files: the second text of the SXF library's lines on their instances.
inline constexpr std::string_view kSxfP21NoInstance = "reference to no instance";
inline constexpr std::string_view kSxfP21Cycle = "cycle of references";
inline constexpr std::string_view kSxfP21Attributes = "wrong attribute count or type";
inline constexpr std::string_view kSxfP21UnknownEntity = "entity of no known kind";
inline constexpr std::string_view kSxfP21DuplicateId = "instance id used twice";
inline constexpr std::string_view kSxfP21Syntax = "instance cannot be read";
inline constexpr std::string_view kSxfP21RawBytes =
    "Shift_JIS bytes in a string, taken as they are";
inline constexpr std::string_view kSxfP21NoCp932 =
    "character without a Shift_JIS form in a string, written '?'";
inline constexpr std::string_view kSxfP21OwnForm =
    "written in the P21 form of PLOVIK's own (AP202 has none for it)";

// JWC to SFC: notes on elements the conversion changed or left out, written beside the SXF
// library's lines as "KEYWORD : element number in the file : text".
inline constexpr std::string_view kJwcNoteTextCut =
    "text longer than 256 bytes cut between characters";
inline constexpr std::string_view kJwcNoteTextSpaced =
    "space put between a backslash and an apostrophe";
inline constexpr std::string_view kJwcNoteTextNoExtent =
    "text without a positive width and height skipped";
inline constexpr std::string_view kJwcNoteTextSpacing = "text with a negative spacing skipped";
inline constexpr std::string_view kJwcNoteNoRadius = "element without a positive radius skipped";
inline constexpr std::string_view kJwcNoteNoExtent = "element of no visible extent skipped";
inline constexpr std::string_view kJwcNoteNearlyFull = "arc of nearly a full turn written whole";
inline constexpr std::string_view kJwcNoteFlatEllipse =
    "flat ellipse written as a line along its major axis";
inline constexpr std::string_view kJwcNoteMore = "further notes not shown";

// SFC to JWC: fills the expansion left out, "KEYWORD : outer curve id : text".
inline constexpr std::string_view kFillNoteTooLarge = "fill skipped: too many lines for its area";
inline constexpr std::string_view kFillNoteElementLimit =
    "fill skipped: the drawing holds too many elements";
inline constexpr std::string_view kFillNoteWorkLimit =
    "fill skipped: the fills before it took all the time allowed";
inline constexpr std::string_view kFillNoteWorkSpent =
    "fill cut short: the time allowed for fills ran out while it was drawn";

// SFC to JWC: features of one keyword that draw nothing, "KEYWORD : count : text": those that
// would show on paper, and data that has no drawing of its own.
inline constexpr std::string_view kSfcNoteNotDrawn = "features not drawn";
inline constexpr std::string_view kSfcNoteNoDrawing = "features without a drawing of their own";
// SFC to JWC: texts left out because a JWC drawing's strings fit in 65535 bytes,
// "TEXT : count : text".
inline constexpr std::string_view kSfcNoteTextPoolFull =
    "texts not drawn: a JWC drawing holds at most 65535 bytes of text";
/// Standard error of `plovik` when a file's drawable features were left out, followed by their
/// number.
inline constexpr std::string_view kSfcFeaturesLeftOut = "描画できなかった要素数：";

// SFC to JWC: the note on placements the expansion left out, followed by their number.
inline constexpr std::string_view kSfcNoteSkippedPlacements =
    "placements skipped (a figure placing itself, nested too deep, or too many elements): ";
// SFC to JWC: the note on clothoids the expansion left out, followed by their number.
inline constexpr std::string_view kSfcNoteSkippedClothoids =
    "clothoids not drawn (the drawing holds too many elements): ";
// SFC to JWC: the note on texts whose NUL bytes and line breaks became spaces, followed by their
// number.
inline constexpr std::string_view kSfcNoteTextSpaced =
    "texts holding a NUL byte or a line break, each written as a space: ";
// SFC to JWC: the note on a layer whose name a JWC drawing cannot hold whole, "LAYER : layer code :
// text" followed by the whole name; the drawing holds its first 8 bytes.
inline constexpr std::string_view kSfcNoteLayerNameCut = "layer name longer than 8 bytes cut: ";
// SFC to JWC: the line that tells of blocks left out, followed by their number, "; the first: "
// and the SXF library's line on the first.
inline constexpr std::string_view kSfcSkippedBlocks = "blocks that cannot be read left out: ";
inline constexpr std::string_view kSfcSkippedBlocksFirst = "; the first: ";

// plovik check: what a strict reader or the delivery check refuses, "FILE:LINE: keyword: text".
// The file's structure.
inline constexpr std::string_view kCheckNotIso = "the file does not begin with ISO-10303-21;";
inline constexpr std::string_view kCheckSectionMissing = "section line missing";
inline constexpr std::string_view kCheckHeaderEntryMissing = "header entry missing";
inline constexpr std::string_view kCheckHeaderArguments = "wrong number of header arguments";
inline constexpr std::string_view kCheckDescription =
    "does not say SCADEC, level1 or level2, and feature_mode";
inline constexpr std::string_view kCheckNoFeatures = "no feature blocks";
inline constexpr std::string_view kCheckSyntax = "no instance of the form #n = keyword(...)";
inline constexpr std::string_view kCheckUnknownKeyword = "unknown keyword";
inline constexpr std::string_view kCheckMarkerCase = "block marker not in upper case";
inline constexpr std::string_view kCheckContentOnMarker = "instance on the line of a marker";
inline constexpr std::string_view kCheckMarkerPair =
    "closing marker does not match the opening one";
inline constexpr std::string_view kCheckMarkerVersion = "feature enclosed in the wrong markers";
inline constexpr std::string_view kCheckSeveralInstances = "more than one instance in a block";
inline constexpr std::string_view kCheckMarkerInLine = "block marker inside a line";
inline constexpr std::string_view kCheckLineEndInString = "line end inside a string";
inline constexpr std::string_view kCheckKeywordCase = "keyword not in lower case";
inline constexpr std::string_view kCheckAlias = "keyword spelled as another writer spells it";
inline constexpr std::string_view kCheckPlainString = "string not between \\' markers";
inline constexpr std::string_view kCheckBareNumber = "number not between apostrophes";
inline constexpr std::string_view kCheckNotInteger = "real number where an integer belongs";
inline constexpr std::string_view kCheckEmptyNumber = "empty number";
inline constexpr std::string_view kCheckLongList = "list longer than its count";
// Tables and codes.
inline constexpr std::string_view kCheckDuplicate = "duplicate entry";
inline constexpr std::string_view kCheckUnknownName = "unknown predefined name";
inline constexpr std::string_view kCheckFoldedName = "predefined name not spelled exactly";
inline constexpr std::string_view kCheckEmptyName = "empty name";
inline constexpr std::string_view kCheckTooMany = "too many entries of its table";
inline constexpr std::string_view kCheckUndeclared = "code not declared";
inline constexpr std::string_view kCheckRange = "value out of range";
// Geometry.
inline constexpr std::string_view kCheckNoLength = "no length";
inline constexpr std::string_view kCheckNoSweep = "start and end angles the same";
inline constexpr std::string_view kCheckCoincident = "all its points coincide";
inline constexpr std::string_view kCheckExtensionWay =
    "extension line runs away from its base point";
// Assemblies.
inline constexpr std::string_view kCheckNoSheet = "no sheet";
inline constexpr std::string_view kCheckSecondSheet = "second sheet";
inline constexpr std::string_view kCheckUnnamedSheet = "sheet without a name";
inline constexpr std::string_view kCheckSheetSize = "not the standard size of its paper";
inline constexpr std::string_view kCheckAfterSheet = "after the sheet";
inline constexpr std::string_view kCheckNotInCurve = "feature a composite curve cannot hold";
inline constexpr std::string_view kCheckCurveId = "not a composite curve with members";
inline constexpr std::string_view kCheckCurveCountedAlone =
    "names a composite curve only when curves are counted alone";
inline constexpr std::string_view kCheckCurveTwice = "names one composite curve twice";
inline constexpr std::string_view kCheckNotClosed = "hatch boundary not closed";
inline constexpr std::string_view kCheckFigureUndefined = "figure not defined";
inline constexpr std::string_view kCheckPlacedBeforeDefinition =
    "figure placed before its definition";
inline constexpr std::string_view kCheckPlacedTwice = "figure placed more than once";
inline constexpr std::string_view kCheckPartialOffSheet = "partial drawing placed off the sheet";
inline constexpr std::string_view kCheckGroupInPart = "drawing group placed in a drawing part";
inline constexpr std::string_view kCheckNeverPlaced = "figure defined but never placed";
inline constexpr std::string_view kCheckTitleBlockPlace =
    "title block outside the sheet and the partial drawings";
// P21 files, "FILE:#ID: entity: text" (with kSxfP21NoInstance, kSxfP21Cycle, kSxfP21Attributes,
// kSxfP21UnknownEntity, kSxfP21DuplicateId and kSxfP21Syntax).
inline constexpr std::string_view kCheckP21Description =
    "does not say SCADEC, level1 or level2, and AP202_mode or ambi_mode";
inline constexpr std::string_view kCheckP21Schema = "does not name ASSOCIATIVE_DRAUGHTING";
inline constexpr std::string_view kCheckP21CutShort =
    "data section cut short: no end of an instance, of the section or of the file";
inline constexpr std::string_view kCheckP21NoInstances = "no instances";
inline constexpr std::string_view kCheckP21PartialOrder =
    "partial record out of the ascending order of names, after";
inline constexpr std::string_view kCheckP21PartialTwice = "partial record given twice";
inline constexpr std::string_view kCheckP21BadEscape =
    "backslash in a string that starts no escape of ISO 10303-21";
inline constexpr std::string_view kCheckP21RawBytes =
    "bytes above 0x7F in a string (ISO 10303-21 wants them as escapes)";
inline constexpr std::string_view kCheckP21NoCp932 =
    "character of a string that code page 932 has no form for";
inline constexpr std::string_view kCheckP21LongString = "string longer than 256 Shift_JIS bytes";
inline constexpr std::string_view kCheckP21NotMapped =
    "entities that do not make the SXF feature they stand for";

}  // namespace plovik::msg
