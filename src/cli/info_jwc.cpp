// The listing of a JWC drawing, Shift_JIS texts shown as UTF-8.
#include "cli/info_jwc.h"

#include <array>
#include <charconv>
#include <string>
#include <string_view>

#include "cli/info_labels.h"
#include "cli/stream_reporter.h"
#include "common/sjis.h"

namespace plovik::cli {

namespace {

// Prints a drawing's summary as labelled lines. printJwcInfo has the file read first and passes
// the result to writeJwcInfo, which only formats, so a refused file leaves nothing on the output
// stream. Small helpers turn codes, numbers and layer indices into text, and stored texts go
// through the Shift_JIS conversion just before printing. A paper code without a name shows as a
// question mark beside its number.
std::string_view paperName(int code) {
  // clang-format off
  switch (code) {
    case 0: return "A0";   case 1: return "A1";   case 2: return "A2";   case 3: return "A3";
    case 4: return "A4";   case 8: return "2A";   case 9: return "3A";   case 10: return "4A";
    case 11: return "5A";  case 12: return "10 m"; case 13: return "50 m"; case 14: return "100 m";
    default: return "?";
  }
  // clang-format on
}

std::string shortNumber(double value) {
  std::array<char, 32> buf{};
  // Five significant digits, whatever the locale: 2.834645 prints as 2.8346. to_chars writes no
  // terminating zero, so the string is built from the end it returns.
  auto [end, ec] =
      std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::general, 5);
  if (ec != std::errc()) return "?";
  return std::string(buf.data(), end);
}

// Layers are shown as JWC shows them: group and layer within the group, each a hex digit.
std::string layerLabel(std::size_t layer) {
  // The index must be below 256, or the group would run past the sixteen digits. Layer 26 is 1 *
  // 16 + 10, shown as [1-A].
  constexpr char kHex[] = "0123456789ABCDEF";
  return {'[', kHex[layer / 16], '-', kHex[layer % 16], ']'};
}

}  // namespace

void writeJwcInfo(const app::JwcInfo& info, std::ostream& out) {
  out << kInfoTitle << sjis::toUtf8(info.title) << '\n';
  out << kInfoLayout << (info.oldLayout ? kInfoLayoutOld : kInfoLayoutNew) << '\n';
  // The reader takes no other version.
  out << kInfoVersion << "m\n";
  out << kInfoPaper << info.paperCode << ' ' << paperName(info.paperCode) << " ("
      << info.paperLongSideMm << " mm)\n";
  out << kInfoUnitsPerMm << shortNumber(info.unitsPerMm) << '\n';

  const jwc::JwcElementCounts& e = info.elements;
  out << kInfoLines << e.lines << '\n';
  out << kInfoArcs << e.arcs << " (" << kInfoCircles << e.circles << ", " << kInfoArcsOnly
      << e.circularArcs << ", " << kInfoEllipses << e.ellipses << ")\n";
  out << kInfoTexts << e.texts << '\n';
  out << kInfoPoints << e.points << '\n';

  out << kInfoLayers << info.layers.size() << '\n';
  for (const app::JwcLayerUse& use : info.layers) {
    out << "  " << layerLabel(use.layer);
    if (!use.name.empty()) out << ' ' << sjis::toUtf8(use.name);
    out << " (" << use.elements << ")\n";
  }

  out << kInfoTextKinds << '\n';
  for (std::size_t k = 1; k <= info.textKinds.size(); ++k) {
    const auto& kind = info.textKinds[k - 1];
    out << (k < 10 ? "   " : "  ") << k << ": " << kind.pen << ", " << kind.width << ", "
        << kind.height << ", " << kind.spacing << '\n';
  }
}

int printJwcInfo(const std::filesystem::path& file, std::ostream& out, std::ostream& err) {
  StreamReporter reporter(err, file);
  const std::optional<app::JwcInfo> info = app::readJwcInfo(file, reporter);
  // The reader has already reported through the reporter, so only the status is left to give.
  if (!info) return 1;
  writeJwcInfo(*info, out);
  return 0;
}

}  // namespace plovik::cli
