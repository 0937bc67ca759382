// The listing of a JWC drawing, Shift_JIS texts shown as UTF-8.
#include "cli/info_jwc.h"

#include <array>
#include <charconv>
#include <string>
#include <string_view>

#include "cli/stream_reporter.h"
#include "common/messages.h"
#include "common/number_text.h"
#include "common/sjis.h"
#include "jwc/reader.h"

namespace plovik::cli {

namespace {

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
  auto [end, ec] =
      std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::general, 5);
  if (ec != std::errc()) return "?";
  return std::string(buf.data(), end);
}

// Layers are shown as JWC shows them: group and layer within the group, each a hex digit.
std::string layerLabel(std::size_t layer) {
  constexpr char kHex[] = "0123456789ABCDEF";
  return {'[', kHex[layer / 16], '-', kHex[layer % 16], ']'};
}

}  // namespace

void writeJwcInfo(const jwc::JwcDrawing& d, std::ostream& out) {
  using namespace msg;
  const int paperCode = numtext::truncateToInt32(d.headerValues[jwc::kPaperCodeIndex]);
  const int longSideMm = jwc::paperLongSideMm(paperCode);

  out << kInfoTitle << sjis::toUtf8(d.title) << '\n';
  out << kInfoLayout << (d.oldLayout ? kInfoLayoutOld : kInfoLayoutNew) << '\n';
  // The reader takes no other version.
  out << kInfoVersion << "m\n";
  out << kInfoPaper << paperCode << ' ' << paperName(paperCode) << " (" << longSideMm << " mm)\n";
  out << kInfoUnitsPerMm << shortNumber(d.headerValues[jwc::kPaperLongSideUnitsIndex] / longSideMm)
      << '\n';

  std::size_t circles = 0, arcs = 0, ellipses = 0;
  for (const jwc::JwcArc& arc : d.readArcs) {
    if (arc.flatness != jwc::kCircleFlatness) {
      ++ellipses;
    } else if (jwc::isFullTurn(arc)) {
      ++circles;
    } else {
      ++arcs;
    }
  }
  out << kInfoLines << d.readLines.size() << '\n';
  out << kInfoArcs << d.readArcs.size() << " (" << kInfoCircles << circles << ", " << kInfoArcsOnly
      << arcs << ", " << kInfoEllipses << ellipses << ")\n";
  out << kInfoTexts << d.readTexts.size() << '\n';
  out << kInfoPoints << d.readPoints.size() << '\n';

  std::array<std::size_t, jwc::kLayerCount> perLayer{};
  for (const auto& e : d.readLines) ++perLayer[e.layer];
  for (const auto& e : d.readArcs) ++perLayer[e.layer];
  for (const auto& e : d.readTexts) ++perLayer[e.layer];
  for (const auto& e : d.readPoints) ++perLayer[e.layer];
  std::size_t used = 0;
  for (std::size_t n : perLayer) used += n > 0 ? 1 : 0;
  out << kInfoLayers << used << '\n';
  for (std::size_t layer = 0; layer < jwc::kLayerCount; ++layer) {
    if (perLayer[layer] == 0) continue;
    out << "  " << layerLabel(layer);
    const std::string_view name = d.layerName(layer);
    if (!name.empty()) out << ' ' << sjis::toUtf8(name);
    out << " (" << perLayer[layer] << ")\n";
  }

  out << kInfoTextKinds << '\n';
  for (std::size_t k = 1; k < jwc::kTextKindCount; ++k) {
    const jwc::JwcTextKind& kind = d.textKinds[k];
    out << (k < 10 ? "   " : "  ") << k << ": " << kind.pen << ", " << kind.width << ", "
        << kind.height << ", " << kind.spacing << '\n';
  }
}

int printJwcInfo(const std::filesystem::path& file, std::ostream& out, std::ostream& err) {
  jwc::JwcDrawing drawing;
  StreamReporter reporter(err, file);
  if (jwc::readJwcFile(drawing, file, reporter) != 1) return 1;
  writeJwcInfo(drawing, out);
  return 0;
}

}  // namespace plovik::cli
