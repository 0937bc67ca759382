// The listing of an SFC file, Shift_JIS texts shown as UTF-8.
#include "cli/info_sfc.h"

#include <charconv>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "cli/stream_reporter.h"
#include "common/messages.h"
#include "common/sjis.h"
#include "sxf/keywords.h"
#include "sxf/sxf_file.h"

namespace plovik::cli {

namespace {

using namespace plovik::sxf;

// Formats with up to six significant digits whatever the locale, so 0.13 gives "0.13" and 1234567
// gives "1.23457e+06". to_chars writes no terminating zero, so the string is built from the range
// up to end. A result that did not fit the buffer would show as "?".
std::string shortNumber(double value) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 6);
  return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

// Codes 0 to 4 index the names directly, 9 is the free size, and any other code, negative ones
// included, gives "?" instead of reading outside the array.
const char* paperName(int type) {
  static const char* const kNames[] = {"A0", "A1", "A2", "A3", "A4"};
  if (type >= 0 && type <= 4) return kNames[type];
  return type == 9 ? "free" : "?";
}

// "code name" entries of one table kind on one line.
template <typename Rec, typename Describe>
void tableLine(SxfFile& file, int kind, std::ostream& out, Describe describe) {
  Rec rec;
  int end = 0;
  std::vector<std::string> items;
  // The comma operator reads an entry first and tests end afterwards, so the read that sets end
  // adds nothing to the list. The same rec is filled again by each read, which is why its text is
  // taken at once.
  for (int id; id = file.SXFread_table(kind, rec, end), !end;) {
    items.push_back(std::to_string(id) + " " + describe(rec));
  }
  // The count is printed before the entries, so they have to be collected first. Two entries come
  // out as ": 2 (1 A, 2 B)" and an empty table as ": 0" without brackets. The kind also indexes
  // the name list, so both must keep the same order.
  out << "  " << msg::kInfoSfcTableNames[kind] << ": " << items.size();
  for (std::size_t i = 0; i < items.size(); ++i) out << (i == 0 ? " (" : ", ") << items[i];
  out << (items.empty() ? "\n" : ")\n");
}

// Prints one line for each assembly of the given kind: its id, the name where the record has one,
// and the number of its features. The features must be read to the end to be counted. The sheet
// pointer may be null, and only the sheet instantiation uses it.
template <typename Rec>
void assemblies(SxfFile& file, AssemblyKind kind, std::ostream& out, SXFsheet_rec* sheet) {
  const Rec* rec = nullptr;
  int end = 0;
  for (int id; id = file.SXFread_assembly_name(kind, rec, end), !end;) {
    out << "  " << msg::kInfoSfcAssemblyNames[static_cast<std::size_t>(kind)] << ' ' << id;
    // Decided at compile time, because figureKind and name are used only for the record types that
    // have them; a curve shows just its id.
    if constexpr (std::is_same_v<Rec, SXFsfig_rec>) {
      out << " \"" << sjis::toUtf8(rec->name) << "\" (" << rec->figureKind << ')';
    } else if constexpr (std::is_same_v<Rec, SXFsheet_rec>) {
      out << " \"" << sjis::toUtf8(rec->name) << '"';
      // Copied by value, since rec is given to SXFdelete_assembly right after this. With several
      // sheets the last one read stays.
      if (sheet) *sheet = *rec;
    }
    (void)file.SXFdelete_assembly(kind, rec);
    std::string_view keyword;
    const SXFfeature* feature = nullptr;
    int featureEnd = 0;
    std::size_t members = 0;
    // Any result below 1 ends the count, an error as well as the end of the features. Each feature
    // is handed back as soon as it is counted.
    while (file.SXFread_next_feature(keyword, feature, featureEnd) >= 1) {
      ++members;
      (void)file.SXFdelete_feature(keyword, feature);
    }
    out << ", " << msg::kInfoSfcMembers << members << '\n';
  }
}

}  // namespace

int printSfcInfo(const std::filesystem::path& file, std::ostream& out, std::ostream& err) {
  // The file's own error lines are summed up in the listing, not printed one by one.
  std::ostringstream lines;
  SxfFile sfc(lines);
  if (sfc.SXFopen_part21(file, kModeRead) < 0) {
    std::string first, second;
    int code = 0;
    // Only one message is taken from the library, and it is printed only when the call returns 0.
    if (sfc.SXFPopMsg(first, code, second) == 0) {
      out << first << " : " << code << " : " << second << "\n\n";
    }
    StreamReporter reporter(err, file);
    reporter.report(msg::kFileOpenError);
    return 1;
  }
  // The header, the feature counts and the problem counts printed below all come from this one
  // summary, taken before the tables and assemblies are read.
  const SfcReadSummary summary = sfc.summary();
  const SfcHeader& h = summary.header;
  out << msg::kInfoSfcFileName << sjis::toUtf8(h.fileName) << '\n';
  out << msg::kInfoSfcTimeStamp << sjis::toUtf8(h.timeStamp) << '\n';
  out << msg::kInfoSfcPreprocessor << sjis::toUtf8(h.preprocessorVersion) << '\n';
  out << msg::kInfoSfcTranslator << sjis::toUtf8(h.originatingSystem) << '\n';
  out << msg::kInfoSfcVersion << (h.sxfVersion.empty() ? "?" : h.sxfVersion) << '\n';

  out << msg::kInfoSfcTables << '\n';
  tableLine<SXFlayer_rec>(sfc, kTableLayer, out,
                          [](const SXFlayer_rec& r) { return sjis::toUtf8(r.name); });
  tableLine<SXFpre_colour_rec>(sfc, kTablePreColour, out,
                               [](const SXFpre_colour_rec& r) { return r.name; });
  // The entry is described by its three colour parts, so red 255, green 0 and blue 128 are listed
  // as "255_0_128".
  tableLine<SXFuser_colour_rec>(sfc, kTableUserColour, out, [](const SXFuser_colour_rec& r) {
    return std::to_string(r.red) + "_" + std::to_string(r.green) + "_" + std::to_string(r.blue);
  });
  tableLine<SXFpre_linetype_rec>(sfc, kTablePreLineType, out,
                                 [](const SXFpre_linetype_rec& r) { return r.name; });
  tableLine<SXFuser_linetype_rec>(sfc, kTableUserLineType, out, [](const SXFuser_linetype_rec& r) {
    return sjis::toUtf8(r.name);
  });
  tableLine<SXFwidth_rec>(sfc, kTableWidth, out,
                          [](const SXFwidth_rec& r) { return shortNumber(r.width); });
  tableLine<SXFfont_rec>(sfc, kTableFont, out,
                         [](const SXFfont_rec& r) { return sjis::toUtf8(r.name); });

  out << msg::kInfoSfcAssemblies << '\n';
  // Filled by the sheet pass below and printed near the end; without a sheet in the file it keeps
  // its initial values.
  SXFsheet_rec sheet;
  assemblies<SXFcurve_rec>(sfc, AssemblyKind::kCurve, out, nullptr);
  assemblies<SXFsfig_rec>(sfc, AssemblyKind::kFigure, out, nullptr);
  assemblies<SXFsheet_rec>(sfc, AssemblyKind::kSheet, out, &sheet);

  out << msg::kInfoSfcFeatures << '\n';
  const auto keywords = allKeywords();
  for (std::size_t k = 0; k < keywords.size(); ++k) {
    // k indexes the keyword list and the counts alike, so the two must stay in the same order.
    // Tables and assemblies are left out because they have their own sections above.
    if (summary.keywordCounts[k] == 0 || keywords[k].role == KeywordRole::kTable ||
        keywords[k].role == KeywordRole::kAssembly) {
      continue;
    }
    out << "  " << keywords[k].fileKeyword << ": " << summary.keywordCounts[k] << '\n';
  }
  // The paper code is shown next to its name, as in "A3 (3)", so a code that gives "?" can still
  // be read. Any orientation other than 0 counts as landscape.
  out << msg::kInfoSfcSheet << '"' << sjis::toUtf8(sheet.name) << "\", "
      << paperName(sheet.paperType) << " (" << sheet.paperType << "), "
      << (sheet.orientation == 0 ? msg::kInfoSfcPortrait : msg::kInfoSfcLandscape) << '\n';
  out << msg::kInfoSfcSkipped << summary.skippedBlocks << '\n';
  out << msg::kInfoSfcUnknown << summary.unknownKeywords << '\n';
  out << msg::kInfoSfcRefused << summary.refusedEntries << '\n';
  if (summary.firstError.code != 0) {
    out << msg::kInfoSfcFirstError << summary.firstError.first << " : " << summary.firstError.code
        << " : " << summary.firstError.second << '\n';
  }
  (void)sfc.SXFclose_part21();
  // Skipped blocks, unknown keywords and refused entries are part of the listing and do not change
  // the exit status.
  return 0;
}

}  // namespace plovik::cli
