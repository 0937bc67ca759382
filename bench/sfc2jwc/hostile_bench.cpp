// Whole SFC to JWC conversions of the costliest small files we can build: fills of boundaries
// that are not closed, costly fills, figures that place each other twice over (drawing nothing,
// lines, long texts, dimensions, many text styles, long polylines), tiles of tiny vectors. Each
// reports its input size and the time a conversion may take for it (0.5 s + 1 s per MB) as
// counters, beside its own time; the manual rows run the analysis and the conversion, as a
// conversion with a settings file does.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

#include "app/pipeline_sfc2jwc.h"
#include "common/atomic_file.h"
#include "common/note.h"
#include "common/reporter.h"
#include "convert/sfc2jwc/settings.h"

namespace {

using namespace plovik;
namespace fs = std::filesystem;

constexpr double kPi = 3.14159265358979323846;

// SFC text with the usual tables, blocks numbered as they come.
class Sfc {
 public:
  Sfc() {
    text_ =
        "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('SCADEC level2 feature_mode'),'2;1');\n"
        "FILE_NAME('T.SFC','2024-5-7T9:3:0',(''),(''),'X$$3.0','Y','');\n"
        "FILE_SCHEMA(('ASSOCIATIVE_DRAUGHTING'));\nENDSEC;\nDATA;\n";
    add("pre_defined_colour_feature(\\'black\\')");
    add("pre_defined_font_feature(\\'continuous\\')");
    add("width_feature('0.130000')");
    add("layer_feature(\\'L1\\','1')");
    add("text_font_feature(\\'F\\')");
  }
  Sfc& add(std::string_view instance) {
    number_ += 10;
    text_ += "/*SXF\n#" + std::to_string(number_) + " = ";
    text_ += instance;
    text_ += "\nSXF*/\n";
    return *this;
  }
  // `levels` figures, each placing the one below twice, the lowest holding what `leaf` added;
  // the sheet places the highest.
  Sfc& doubling(int levels, const std::function<void(Sfc&)>& leaf) {
    leaf(*this);
    add("sfig_org_feature(\\'l0\\','1')");
    for (int i = 1; i < levels; ++i) {
      const std::string below = "l" + std::to_string(i - 1);
      add("sfig_locate_feature('1',\\'" + below + "\\','0.0','0.0','0.0','1.0','1.0')");
      add("sfig_locate_feature('1',\\'" + below + "\\','1.0','0.0','0.0','1.0','1.0')");
      add("sfig_org_feature(\\'l" + std::to_string(i) + "\\','1')");
    }
    add("sfig_locate_feature('1',\\'l" + std::to_string(levels - 1) +
        "\\','0.0','0.0','0.0','1.0','1.0')");
    return *this;
  }
  std::string finish() {
    add("drawing_sheet_feature(\\'S\\','3','1','420','297')");
    return text_ + "ENDSEC;\nEND-ISO-10303-21;\n";
  }

 private:
  std::string text_;
  int number_ = 0;
};

std::string points(int n, const std::function<double(int)>& at) {
  std::string out = "(";
  for (int i = 0; i < n; ++i) {
    if (i > 0) out += ',';
    out += std::to_string(at(i));
  }
  return out + ")";
}

// The boundary of the known case: four points that do not close, one long edge along y = 0.
std::string openBoundaryFills(int fills, bool hatching) {
  Sfc s;
  s.add("polyline_feature('0','0','0','0','4','(4000000,10,11,0)','(0,0,10,0)')");
  s.add("composite_curve_org_feature('1','1','1','0')");
  for (int i = 0; i < fills; ++i) {
    s.add(hatching ? "fill_area_style_hatching_feature('1','1','(1,1,1,0.0,0.0,2.0,25.0)','1','0',"
                     "'()')"
                   : "fill_area_style_colour_feature('1','1','1','0','()')");
  }
  return s.finish();
}

// A closed polygon of `segments` sides hatched `fills` times.
std::string costlyFills(int segments, int fills) {
  Sfc s;
  auto x = [&](int i) { return 500 * std::cos(2 * kPi * i / segments); };
  auto y = [&](int i) { return 500 * std::sin(2 * kPi * i / segments); };
  s.add("polyline_feature('0','0','0','0','" + std::to_string(segments + 1) + "','" +
        points(segments + 1, x) + "','" + points(segments + 1, y) + "')");
  s.add("composite_curve_org_feature('1','1','1','0')");
  for (int i = 0; i < fills; ++i) {
    s.add("fill_area_style_hatching_feature('1','1','(1,1,1,0.0,0.0,0.5,25.0)','1','0','()')");
  }
  return s.finish();
}

std::string doubled(int levels, const std::function<void(Sfc&)>& leaf) {
  Sfc s;
  s.doubling(levels, leaf);
  return s.finish();
}

const std::string kDimension =
    "linear_dim_feature('1','1','1','1','0.0','0.0','100.0','0.0','1','0.0','-10.0','0.0','-9.0',"
    "'0.0','0.0','1','100.0','-10.0','100.0','-9.0','100.0','0.0','1','9','0.0','0.0','3.0','1',"
    "'9','100.0','0.0','3.0','1','1',\\'100\\','50.0','1.0','3.0','9.0','0.0','0.0','0.0','1',"
    "'1')";

std::string text(std::string_view s, double height, double width) {
  return "text_string_feature('1','1','1',\\'" + std::string(s) + "\\','0.0','0.0','" +
         std::to_string(height) + "','" + std::to_string(width) + "','0.0','0.0','0.0','1','1')";
}

// Swallows the notes, as a quiet run would.
class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
};

void convert(benchmark::State& state, const std::string& sfc, sfc2jwc::Mapping mapping) {
  const fs::path dir = fs::temp_directory_path() / ("plovik-hostile-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path in = dir / "in.sfc", out = dir / "out.jwc";
  if (writeFileAtomically(in, sfc)) std::abort();
  NullBuffer buffer;
  std::ostream stream(&buffer);
  TextNoteSink notes(stream);
  NullReporter quiet;
  sfc2jwc::SfcToJwcSettings settings;
  settings.lineTypeMap = sfc2jwc::kDefaultLineTypeMap;
  for (auto _ : state) {
    const bool ok =
        mapping == sfc2jwc::Mapping::kManualTables
            ? app::convertSfcFileToJwcWithSettingsFile(in, out, settings, {}, quiet, notes)
            : app::convertSfcFileToJwc(in, out, settings, mapping, {}, quiet, notes);
    if (!ok) state.SkipWithError("not converted");
  }
  std::error_code ec;
  const double mb = static_cast<double>(sfc.size()) / (1 << 20);
  state.counters["in_KB"] = static_cast<double>(sfc.size()) / 1024;
  state.counters["out_MB"] = static_cast<double>(fs::file_size(out, ec)) / (1 << 20);
  state.counters["allowed_s"] = 0.5 + mb;
  fs::remove_all(dir, ec);
}

void registerCase(const std::string& name, const std::function<std::string()>& make) {
  for (const sfc2jwc::Mapping mapping :
       {sfc2jwc::Mapping::kAutomatic, sfc2jwc::Mapping::kManualTables}) {
    const bool manual = mapping == sfc2jwc::Mapping::kManualTables;
    benchmark::RegisterBenchmark(
        (name + (manual ? "/manual" : "/automatic")).c_str(),
        [make, mapping](benchmark::State& state) { convert(state, make(), mapping); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
}

void registerCases() {
  registerCase("OpenBoundarySolidFills/10", [] { return openBoundaryFills(10, false); });
  registerCase("OpenBoundarySolidFills/100", [] { return openBoundaryFills(100, false); });
  registerCase("OpenBoundaryHatchings/100", [] { return openBoundaryFills(100, true); });
  registerCase("ClosedFillsOf2000Sides/2000", [] { return costlyFills(2000, 2000); });
  registerCase("FiguresDoubling/nothing", [] { return doubled(40, [](Sfc&) {}); });
  registerCase("FiguresDoubling/line", [] {
    return doubled(40, [](Sfc& s) { s.add("line_feature('1','1','1','1','0','0','5','5')"); });
  });
  registerCase("FiguresDoubling/text256", [] {
    return doubled(40, [](Sfc& s) { s.add(text(std::string(256, 'A'), 3, 300)); });
  });
  registerCase("FiguresDoubling/dimension",
               [] { return doubled(40, [](Sfc& s) { s.add(kDimension); }); });
  registerCase("FiguresDoubling/400TextStyles", [] {
    return doubled(40, [](Sfc& s) {
      for (int i = 0; i < 400; ++i) s.add(text("AB", 1 + i, 2 + i));
    });
  });
  registerCase("FiguresDoubling/polyline10000", [] {
    return doubled(40, [](Sfc& s) {
      auto x = [](int i) { return static_cast<double>(i); };
      auto y = [](int i) { return static_cast<double>(i % 2); };
      s.add("polyline_feature('1','1','1','1','10000','" + points(10000, x) + "','" +
            points(10000, y) + "')");
    });
  });
  registerCase("HugeArcBoundary/100", [] {
    Sfc s;
    s.add("arc_feature('0','0','0','0','0.0','0.0','100000000.0','0','0.0','359.0')");
    s.add("composite_curve_org_feature('1','1','1','0')");
    for (int i = 0; i < 100; ++i) {
      s.add(
          "fill_area_style_hatching_feature('1','1','(1,1,1,0.0,0.0,1000000.0,25.0)','1','0',"
          "'()')");
    }
    return s.finish();
  });
  registerCase("TinyTiles", [] {
    Sfc s;
    s.add("polyline_feature('0','0','0','0','5','(0,1000,1000,0,0)','(0,0,1000,1000,0)')");
    s.add("composite_curve_org_feature('1','1','1','0')");
    for (int i = 0; i < 100; ++i) {
      s.add(
          "fill_area_style_tiles_feature('1',\\'sxf_hatch_style_8_symbol\\','1','0.0','0.0',"
          "'1.0','0.0','1.0','90.0','0.005','0.005','0.0','1','0','()')");
    }
    return s.finish();
  });
}

}  // namespace

int main(int argc, char** argv) {
  registerCases();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
