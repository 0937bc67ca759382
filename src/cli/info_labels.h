// The labels of the listings `plovik info` prints.
#pragma once

#include <string_view>

namespace plovik::cli {

// A drawing's listing.
inline constexpr std::string_view kInfoTitle = "title: ";
// Labels followed by a value on the same line carry their own trailing space, so the writer adds
// none.
inline constexpr std::string_view kInfoLayout = "layout: ";
// One of these two words follows the layout label, chosen by the drawing's oldLayout flag.
inline constexpr std::string_view kInfoLayoutNew = "new";
inline constexpr std::string_view kInfoLayoutOld = "old";
inline constexpr std::string_view kInfoVersion = "version: ";
inline constexpr std::string_view kInfoPaper = "paper: ";
// The value after this is rounded to five significant digits by the writer.
inline constexpr std::string_view kInfoUnitsPerMm = "drawing units per mm: ";
inline constexpr std::string_view kInfoLines = "lines: ";
inline constexpr std::string_view kInfoArcs = "arcs: ";
// This and the next two break down the arcs total inside parentheses, with a space instead of a
// colon before each number: "arcs: 12 (circles 4, arcs 6, ellipses 2)".
inline constexpr std::string_view kInfoCircles = "circles ";
inline constexpr std::string_view kInfoArcsOnly = "arcs ";
inline constexpr std::string_view kInfoEllipses = "ellipses ";
inline constexpr std::string_view kInfoTexts = "texts: ";
inline constexpr std::string_view kInfoPoints = "points: ";
inline constexpr std::string_view kInfoLayers = "layers in use: ";
// The order named here must match the order in which writeJwcInfo prints the fields of each kind.
// No space follows the colon because the line ends there.
inline constexpr std::string_view kInfoTextKinds =
    "text kinds (pen, width, height, spacing in 0.1 mm):";

// An SXF file's listing, the table and assembly names by their SXF kind.
inline constexpr std::string_view kInfoSfcForm = "form: ";
inline constexpr std::string_view kInfoSfcFormSfc = "SFC (features in comments)";
inline constexpr std::string_view kInfoSfcFormP21 = "P21 (AP202 entities), instances: ";
inline constexpr std::string_view kInfoSfcFileName = "file name: ";
inline constexpr std::string_view kInfoSfcTimeStamp = "time stamp: ";
inline constexpr std::string_view kInfoSfcPreprocessor = "preprocessor: ";
inline constexpr std::string_view kInfoSfcTranslator = "translator: ";
inline constexpr std::string_view kInfoSfcVersion = "SXF version: ";
inline constexpr std::string_view kInfoSfcTables = "tables:";
inline constexpr std::string_view kInfoSfcTableNames[8] = {"",
                                                           "layers",
                                                           "predefined colours",
                                                           "user colours",
                                                           "predefined line types",
                                                           "user line types",
                                                           "line widths",
                                                           "text fonts"};
inline constexpr std::string_view kInfoSfcAssemblies = "assemblies:";
inline constexpr std::string_view kInfoSfcAssemblyNames[4] = {"", "sheet", "composite figure",
                                                              "composite curve"};
inline constexpr std::string_view kInfoSfcMembers = "members: ";
inline constexpr std::string_view kInfoSfcFeatures = "features:";
inline constexpr std::string_view kInfoSfcSheet = "sheet: ";
inline constexpr std::string_view kInfoSfcPortrait = "portrait";
inline constexpr std::string_view kInfoSfcLandscape = "landscape";
inline constexpr std::string_view kInfoSfcSkipped = "skipped or malformed blocks: ";
inline constexpr std::string_view kInfoSfcUnknown = "unknown keywords skipped: ";
inline constexpr std::string_view kInfoSfcRefused = "refused entries: ";
inline constexpr std::string_view kInfoSfcFirstError = "first error: ";

}  // namespace plovik::cli
