// The settings files read from outside: "PLOVIK.CFG", ".st1" and ".st2". Every input goes to all
// three readers; whatever one accepts must write back to bytes that it reads the same way, and
// the manual values of a settings file it accepts must convert a small fixed drawing: the ".st1"
// values a JWC drawing into SFC, the ".st2" tables an SFC file into a JWC drawing, in memory.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "app/config.h"
#include "common/note.h"
#include "common/reporter.h"
#include "convert/jwc2sfc/convert.h"
#include "convert/jwc2sfc/st1.h"
#include "convert/sfc2jwc/assembly.h"
#include "convert/sfc2jwc/convert.h"
#include "convert/sfc2jwc/expand.h"
#include "convert/sfc2jwc/reader.h"
#include "convert/sfc2jwc/st2.h"
#include "convert/sfc2jwc/text_styles.h"
#include "jwc/reader.h"
#include "jwc/writer.h"
#include "sxf/sxf_file.h"

namespace {

using namespace plovik;

// Swallows the SXF library's lines and the conversions' notes.
class NullBuffer final : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
};

const sxf::SxfClock kFixedClock = [] { return sxf::SxfTimeStamp{2024, 5, 7, 9, 3, 0}; };

// Every pen and line type, a circle, a text of each kind and a point, on an A3 sheet at 1:1.
const jwc::JwcDrawing& fixedDrawing() {
  static const jwc::JwcDrawing drawing = [] {
    jwc::JwcDrawing d;
    d.headerValues[jwc::kPaperCodeIndex] = 3;
    d.headerValues[jwc::kPaperLongSideUnitsIndex] = 420;
    for (std::uint8_t i = 1; i <= 9; ++i) {
      const float y = 10.0f * i;
      d.readLines.push_back({0, y, 100, y, i, i, 0, 0, 0});
    }
    jwc::JwcArc circle;
    circle.cx = circle.cy = 50;
    circle.radius = 20;
    circle.pen = 2;
    circle.lineType = 5;
    d.readArcs.push_back(circle);
    for (std::uint8_t kind = 0; kind <= 10; ++kind) {
      jwc::JwcText t;
      t.x1 = 5;
      t.y1 = 5.0f * kind;
      t.x2 = 50;
      t.y2 = t.y1;
      t.textOffset = static_cast<std::uint32_t>(d.textPool.size());
      t.kind = kind;
      d.readTexts.push_back(t);
      d.textPool += "text";
      d.textPool.push_back('\0');
    }
    d.readPoints.push_back({1, 1, 0, 3, jwc::kDimensionPointFlag, 0});
    return d;
  }();
  return drawing;
}

// Two colours in two widths and three line types, texts of three sizes, a circle and a point.
const std::string kSfc = [] {
  std::string blocks;
  int instance = 0;
  auto add = [&](const std::string& feature) {
    instance += 10;
    blocks += "/*SXF\n#" + std::to_string(instance) + " = " + feature + "\nSXF*/\n";
  };
  add("layer_feature(\\'L1\\','1')");
  add("pre_defined_colour_feature(\\'red\\')");
  add("pre_defined_colour_feature(\\'blue\\')");
  add("pre_defined_font_feature(\\'continuous\\')");
  add("pre_defined_font_feature(\\'dashed\\')");
  add("pre_defined_font_feature(\\'dotted\\')");
  add("width_feature('0.130000')");
  add("width_feature('0.250000')");
  add("text_font_feature(\\'F\\')");
  add("line_feature('1','1','1','1','0.0','0.0','10.0','0.0')");
  add("line_feature('1','2','2','2','0.0','5.0','10.0','5.0')");
  add("line_feature('1','1','3','2','0.0','9.0','10.0','9.0')");
  add("circle_feature('1','2','1','1','50.000000','50.000000','10.000000')");
  add("text_string_feature('1','1','1',\\'a\\','10.0','10.0','3.0','3.0','0.0','0.0','0.0','1','1'"
      ")");
  add("text_string_feature('1','2','1',\\'bc\\','10.0','20.0','5.0','8.0','1.0','0.0','0.0','1',"
      "'1')");
  add("text_string_feature('1','2','1',\\'d\\','10.0','30.0','2.0','2.0','0.0','90.0','0.0','1',"
      "'1')");
  add("point_marker_feature('1','1','5.000000','5.000000','1','0.0','1.0')");
  add("drawing_sheet_feature(\\'S\\','3','1','420','297')");
  return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('SCADEC level2 feature_mode'),'2;1');\n"
         "FILE_NAME('F.SFC','2024-5-7T9:3:0',(''),(''),'X$$3.0','Y','');\n"
         "FILE_SCHEMA(('ASSOCIATIVE_DRAUGHTING'));\nENDSEC;\nDATA;\n" +
         blocks + "ENDSEC;\nEND-ISO-10303-21;\n";
}();

// The SFC file read and expanded into `drawing` as `mode` says; false when it cannot be read.
bool readFixedSfc(sfc2jwc::SfcReadMode mode, sfc2jwc::SfcToJwcSettings& settings,
                  jwc::JwcDrawing& drawing) {
  NullBuffer buffer;
  std::ostream sink(&buffer);
  sxf::SxfFile file(sink);
  if (file.openBytes(kSfc, "fixed.sfc") < 0) return false;
  drawing.resetDrawing();
  sfc2jwc::ImportedElementStore store;
  sfc2jwc::readOpenSfcFile(file, mode, drawing, settings, store);
  static_cast<void>(sfc2jwc::expandDrawing(store, drawing, {}, nullptr));
  return true;
}

// The ".st1" values as a manual run takes them; the SFC file written must read back.
void convertWithSt1(const jwc2sfc::ManualRunValues& values) {
  app::ProgramConfig config;
  config.setDefaults();
  jwc2sfc::JwcToSfcSettings settings = config.jwcToSfc;
  settings.applyManualRun(values);
  NullBuffer buffer;
  std::ostream sink(&buffer);
  TextNoteSink notes(sink);
  std::string sfc;
  jwc2sfc::SfcOutputOptions options;
  options.notes = &notes;
  options.clock = kFixedClock;
  options.bytes = &sfc;
  NullReporter quiet;
  if (!jwc2sfc::convertJwcToSfc(true, fixedDrawing(), settings, "fuzz.sfc", quiet, options).ok()) {
    std::abort();
  }
  sxf::SxfFile back(sink);
  if (back.openBytes(sfc, "fuzz.sfc") < 0) std::abort();
}

// The ".st2" tables as the manual dialog takes them after an analysis of the file; the drawing
// written must read back with every element and with the file's text kinds exactly.
void convertWithSt2(const sfc2jwc::SfcToJwcSettings& loaded, const sfc2jwc::ColourRowPens& rows) {
  sfc2jwc::SfcToJwcSettings analysed = loaded;
  sfc2jwc::TextStyleTable styles;
  sfc2jwc::clearSfcAnalysis(analysed, styles);
  jwc::JwcDrawing drawing;
  if (!readFixedSfc(sfc2jwc::SfcReadMode{sfc2jwc::Mapping::kManualTables, true}, analysed, drawing))
    std::abort();
  sfc2jwc::collectTextStyles(styles, drawing, sfc2jwc::Mapping::kManualTables, true,
                             analysed.otherColourPen);

  sfc2jwc::SfcToJwcSettings settings = sfc2jwc::confirmLoadedTables(analysed, loaded, rows);
  if (!readFixedSfc(sfc2jwc::SfcReadMode{sfc2jwc::Mapping::kManualTables, false}, settings,
                    drawing))
    std::abort();
  // The fixed file's lines (its point marker among them), circle and three texts.
  if (drawing.writeLines.size() < 3 || drawing.writeArcs.size() != 1 ||
      drawing.writeTexts.size() != 3) {
    std::abort();
  }
  sfc2jwc::assembleDrawing(drawing, styles, settings, sfc2jwc::Mapping::kManualTables);
  const std::string written = jwc::serializeJwc(drawing);

  jwc::JwcDrawing back;
  NullReporter quiet;
  if (jwc::readJwcBytes(back, written, quiet) != 1 ||
      back.readLines.size() != drawing.writeLines.size() ||
      back.readArcs.size() != drawing.writeArcs.size() ||
      back.readTexts.size() != drawing.writeTexts.size() ||
      back.readPoints.size() != drawing.writePoints.size()) {
    std::abort();
  }
  for (std::size_t k = 1; k <= sfc2jwc::kJwcTextKindCount; ++k) {
    const sfc2jwc::JwcTextKindSetting& s = loaded.jwcTextKinds[k - 1];
    const jwc::JwcTextKind& t = back.textKinds[k];
    if (t.width != s.width || t.height != s.height || t.spacing != s.spacing || t.pen != s.pen) {
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  app::ProgramConfig config;
  config.setDefaults();
  if (app::decodeConfig(bytes, config)) {
    const std::string written = app::encodeConfig(config);
    app::ProgramConfig again;
    if (!app::decodeConfig(written, again) || app::encodeConfig(again) != written) std::abort();
  }

  jwc2sfc::ManualRunValues values;
  if (jwc2sfc::decodeSt1(bytes, values)) {
    jwc2sfc::ManualRunValues again;
    if (!jwc2sfc::decodeSt1(jwc2sfc::encodeSt1(values), again) || !(again == values)) std::abort();
    convertWithSt1(values);
  }

  sfc2jwc::SfcToJwcSettings settings;
  sfc2jwc::ColourRowPens rows{};
  if (sfc2jwc::decodeSt2(bytes, settings, rows)) {
    const std::string written = sfc2jwc::encodeSt2(settings, rows);
    sfc2jwc::SfcToJwcSettings settingsAgain;
    sfc2jwc::ColourRowPens rowsAgain{};
    if (!sfc2jwc::decodeSt2(written, settingsAgain, rowsAgain) ||
        sfc2jwc::encodeSt2(settingsAgain, rowsAgain) != written) {
      std::abort();
    }
    convertWithSt2(settings, rows);
  }
  return 0;
}
