// Test inputs: SFC files written through our SXF library into a scratch folder, and reading
// them into a store as the converter does.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "common/reporter.h"
#include "convert/sfc2jwc/reader.h"
#include "support/sfc_text.h"
#include "support/temp_dir.h"
#include "sxf/sxf_file.h"

namespace plovik::sfc2jwc::testing {

using test::scratchDir;
using test::sfcWith;

/// An SFC file being written: the tables every test needs (layers "L1" and "L2", black, red,
/// green, the dashed line type, the widths 0.13 and 0.25), then the caller's assemblies.
class SfcBuilder {
 public:
  explicit SfcBuilder(std::filesystem::path path) : path_(std::move(path)), file_(log_) {
    file_.setClock([] { return sxf::SxfTimeStamp{2024, 5, 7, 9, 3, 0}; });
    EXPECT_EQ(file_.SXFopen_part21(path_, sxf::kModeWrite), 0);
    layer1 = file_.SXFwrite_table(sxf::kTableLayer, sxf::SXFlayer_rec{"L1", 1});
    layer2 = file_.SXFwrite_table(sxf::kTableLayer, sxf::SXFlayer_rec{"L2", 1});
    for (const char* c : {"black", "red", "green", "blue"}) {
      EXPECT_GT(file_.SXFwrite_table(sxf::kTablePreColour, sxf::SXFpre_colour_rec{c}), 0);
    }
    EXPECT_GT(file_.SXFwrite_table(sxf::kTablePreLineType, sxf::SXFpre_linetype_rec{"continuous"}),
              0);
    EXPECT_GT(file_.SXFwrite_table(sxf::kTablePreLineType, sxf::SXFpre_linetype_rec{"dashed"}), 0);
    EXPECT_GT(file_.SXFwrite_table(sxf::kTableWidth, sxf::SXFwidth_rec{0.13}), 0);
    EXPECT_GT(file_.SXFwrite_table(sxf::kTableWidth, sxf::SXFwidth_rec{0.25}), 0);
    EXPECT_GT(file_.SXFwrite_table(sxf::kTableFont, sxf::SXFfont_rec{"font"}), 0);
  }

  sxf::SxfFile& file() { return file_; }

  int curve(const sxf::SXFcurve_rec& curve) {
    return file_.SXFwrite_assembly_name(sxf::AssemblyKind::kCurve, curve);
  }
  void figure(const std::string& name, int kind = 4) {
    EXPECT_EQ(
        file_.SXFwrite_assembly_name(sxf::AssemblyKind::kFigure, sxf::SXFsfig_rec{name, kind}), 0);
  }
  void sheet(const std::string& name = "sheet", int paperType = 3, int orientation = 1) {
    EXPECT_EQ(file_.SXFwrite_assembly_name(sxf::AssemblyKind::kSheet,
                                           sxf::SXFsheet_rec{name, paperType, orientation, 0, 0}),
              0);
  }
  void add(const sxf::SXFfeature& feature) {
    EXPECT_EQ(file_.SXFwrite_next_feature(feature), 0) << log_.str();
  }

  /// Closes the file; returns its path.
  std::filesystem::path close() {
    EXPECT_EQ(file_.SXFclose_part21(), 0) << log_.str();
    return path_;
  }

  int layer1 = 0, layer2 = 0;

 private:
  std::filesystem::path path_;
  std::ostringstream log_;
  sxf::SxfFile file_;
};

/// A feature head: layer, colour, line type, width codes.
template <typename R>
R withHead(R r, int layer, int colour = 1, int lineType = 1, int width = 1) {
  r.layer = layer;
  r.colour = colour;
  r.lineType = lineType;
  r.lineWidth = width;
  return r;
}

/// What reading one file gave.
struct ReadResult {
  bool read = false;
  jwc::JwcDrawing drawing;
  ImportedElementStore store;
  RecordingReporter reporter;
  std::ostringstream lines;
};

inline void readInto(ReadResult& out, const std::filesystem::path& path, SfcToJwcSettings& settings,
                     SfcReadMode mode = {}) {
  out.read = readSfcFile(mode, out.drawing, settings, out.store, path, out.reporter, out.lines);
}

}  // namespace plovik::sfc2jwc::testing
