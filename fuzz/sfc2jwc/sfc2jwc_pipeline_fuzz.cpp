// Fuzzes the SFC to JWC conversion on bytes held in memory, in automatic mode and as a manual
// analysis and conversion, and checks that every drawing written reads back with its counts.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "common/reporter.h"
#include "convert/sfc2jwc/assembly.h"
#include "convert/sfc2jwc/expand.h"
#include "convert/sfc2jwc/reader.h"
#include "convert/sfc2jwc/text_styles.h"
#include "jwc/reader.h"
#include "jwc/writer.h"
#include "sxf/sxf_file.h"

namespace {

using namespace plovik;
using namespace plovik::sfc2jwc;

// Swallows the SXF library's error lines.
class NullBuffer final : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
};

bool convertOnce(const std::string& bytes, Mapping mapping, SfcToJwcSettings& settings,
                 TextStyleTable& styles) {
  NullBuffer buffer;
  std::ostream sink(&buffer);
  sxf::SxfFile file(sink);
  if (file.openBytes(bytes, "fuzz.sfc") < 0) return false;
  jwc::JwcDrawing drawing;
  drawing.resetDrawing();
  ImportedElementStore store;
  // The manual run counts the colour and width pairs in the reading it maps them by.
  const bool analysis = mapping == Mapping::kManualTables;
  readOpenSfcFile(file, SfcReadMode{mapping, analysis}, drawing, settings, store);
  // The bounds a conversion of a file of this size takes, with the element bound far below them:
  // a fuzz input must stay quick however often it places its figures.
  ExpansionLimits limits = limitsForInput(bytes.size());
  limits.maxElements = std::min(limits.maxElements, std::size_t{1} << 18);
  ExpansionNotes notes;
  // Placements a damaged file makes the expansion skip are no fault; what was drawn must still
  // survive the round trip below.
  static_cast<void>(expandDrawing(store, drawing, limits, &notes));
  collectTextStyles(styles, drawing, mapping, false, settings.otherColourPen);
  assembleDrawing(drawing, styles, settings, mapping);
  const std::string jwcBytes = jwc::serializeJwc(drawing);

  jwc::JwcDrawing back;
  NullReporter quiet;
  if (jwc::readJwcBytes(back, jwcBytes, quiet) != 1) std::abort();
  if (back.readLines.size() != drawing.writeLines.size() ||
      back.readArcs.size() != drawing.writeArcs.size() ||
      back.readTexts.size() != drawing.writeTexts.size() ||
      back.readPoints.size() != drawing.writePoints.size()) {
    std::abort();
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  SfcToJwcSettings settings;
  settings.lineTypeMap = kDefaultLineTypeMap;
  TextStyleTable styles;
  if (!convertOnce(bytes, Mapping::kAutomatic, settings, styles)) return 0;
  // A manual run: the analysis counts into the tables the conversion then maps through.
  clearColourWidthUse(settings);
  convertOnce(bytes, Mapping::kManualTables, settings, styles);
  return 0;
}
