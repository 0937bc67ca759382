// The listing of an SFC file, Shift_JIS texts shown as UTF-8.
#include "cli/info_sfc.h"

#include <charconv>
#include <string>
#include <vector>

#include "cli/info_labels.h"
#include "cli/stream_reporter.h"
#include "common/sjis.h"

namespace plovik::cli {

namespace {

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

// How the listing names a table entry: its name, its colour or its width.
std::string describe(app::SfcTableKind kind, const app::SfcTableEntry& e) {
  switch (kind) {
    case app::SfcTableKind::kUserColour:
      return std::to_string(e.rgb[0]) + "_" + std::to_string(e.rgb[1]) + "_" +
             std::to_string(e.rgb[2]);
    case app::SfcTableKind::kWidth:
      return shortNumber(e.widthMm);
    case app::SfcTableKind::kPreColour:
    case app::SfcTableKind::kPreLineType:
      return e.name;  // the predefined names, plain ASCII
    case app::SfcTableKind::kLayer:
    case app::SfcTableKind::kUserLineType:
    case app::SfcTableKind::kFont:
      break;
  }
  return sjis::toUtf8(e.name);
}

}  // namespace

void writeSfcInfo(const app::SfcInfo& info, std::ostream& out) {
  out << kInfoSfcForm;
  if (info.form == sxf::SxfForm::kP21) {
    out << kInfoSfcFormP21 << info.instances << '\n';
  } else {
    out << kInfoSfcFormSfc << '\n';
  }
  out << kInfoSfcFileName << sjis::toUtf8(info.fileName) << '\n';
  out << kInfoSfcTimeStamp << sjis::toUtf8(info.timeStamp) << '\n';
  out << kInfoSfcPreprocessor << sjis::toUtf8(info.preprocessorVersion) << '\n';
  out << kInfoSfcTranslator << sjis::toUtf8(info.originatingSystem) << '\n';
  out << kInfoSfcVersion << (info.sxfVersion.empty() ? "?" : info.sxfVersion) << '\n';

  // "code name" entries of one table kind on one line.
  out << kInfoSfcTables << '\n';
  for (const app::SfcTable& table : info.tables) {
    out << "  " << kInfoSfcTableNames[static_cast<int>(table.kind)] << ": " << table.entries.size();
    for (std::size_t i = 0; i < table.entries.size(); ++i) {
      out << (i == 0 ? " (" : ", ") << table.entries[i].code << ' '
          << describe(table.kind, table.entries[i]);
    }
    out << (table.entries.empty() ? "\n" : ")\n");
  }

  out << kInfoSfcAssemblies << '\n';
  for (const app::SfcAssembly& a : info.assemblies) {
    out << "  " << kInfoSfcAssemblyNames[static_cast<int>(a.kind)] << ' ' << a.code;
    if (a.kind == app::SfcAssemblyKind::kFigure) {
      out << " \"" << sjis::toUtf8(a.name) << "\" (" << a.figureKind << ')';
    } else if (a.kind == app::SfcAssemblyKind::kSheet) {
      out << " \"" << sjis::toUtf8(a.name) << '"';
    }
    out << ", " << kInfoSfcMembers << a.members << '\n';
  }

  out << kInfoSfcFeatures << '\n';
  for (const app::SfcFeatureCount& f : info.features) {
    out << "  " << f.keyword << ": " << f.count << '\n';
  }
  out << kInfoSfcSheet << '"' << sjis::toUtf8(info.sheetName) << "\", "
      << paperName(info.sheetPaperType) << " (" << info.sheetPaperType << "), "
      << (info.sheetOrientation == 0 ? kInfoSfcPortrait : kInfoSfcLandscape) << '\n';
  out << kInfoSfcSkipped << info.skippedBlocks << '\n';
  out << kInfoSfcUnknown << info.unknownKeywords << '\n';
  out << kInfoSfcRefused << info.refusedEntries << '\n';
  if (info.firstError) {
    out << kInfoSfcFirstError << info.firstError->first << " : " << info.firstError->code << " : "
        << info.firstError->second << '\n';
  }
}

int printSfcInfo(const std::filesystem::path& file, std::ostream& out, std::ostream& err) {
  StreamReporter reporter(err, file);
  const std::optional<app::SfcInfo> info = app::readSfcInfo(file, reporter, out);
  if (!info) return 1;
  writeSfcInfo(*info, out);
  return 0;
}

}  // namespace plovik::cli
