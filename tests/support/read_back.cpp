// An SFC file read back whole through the SXF reader.
#include "support/read_back.h"

#include <gtest/gtest.h>

namespace plovik::test {

using namespace plovik::sxf;

// Drains an open SXF reader into one ReadBack, and wraps that for bytes in memory and for a file
// on disk. The tables come first, then curves, figures and sheets; each assembly's name is read,
// its members are drained, and the assembly is deleted before the next name is asked for. A delete
// or close call that returns anything but 0 fails the running test. Both wrappers give a reader
// that opened to the same drain, then set opened and close it.
ReadBack readAll(SxfFile& file) {
  ReadBack rb;
  int end = 0;
  SXFlayer_rec layer;
  // The comma tests end after the read, so nothing from the call that sets end is stored.
  for (int id; id = file.SXFread_table(kTableLayer, layer, end), !end;) {
    rb.layers.emplace_back(id, layer);
  }
  SXFpre_colour_rec pc;
  for (int id; id = file.SXFread_table(kTablePreColour, pc, end), !end;)
    rb.preColours.push_back(id);
  SXFuser_colour_rec uc;
  while ((void)file.SXFread_table(kTableUserColour, uc, end), !end) rb.userColours.push_back(uc);
  SXFpre_linetype_rec pl;
  for (int id; id = file.SXFread_table(kTablePreLineType, pl, end), !end;) {
    rb.preLineTypes.push_back(id);
  }
  SXFuser_linetype_rec ul;
  for (int id; id = file.SXFread_table(kTableUserLineType, ul, end), !end;) {
    rb.userLineTypes.emplace_back(id, ul);
  }
  SXFwidth_rec w;
  for (int id; id = file.SXFread_table(kTableWidth, w, end), !end;) {
    rb.widthCodes.push_back(id);
    rb.widths.push_back(w);
  }
  SXFfont_rec f;
  while ((void)file.SXFread_table(kTableFont, f, end), !end) rb.fonts.push_back(f);

  rb.lineTypes = rb.preLineTypes;
  for (const auto& [id, rec] : rb.userLineTypes) rb.lineTypes.push_back(id);

  auto features = [&](ReadBack::Assembly& a) {
    std::string_view keyword;
    const SXFfeature* feature = nullptr;
    int featureEnd = 0;
    while (file.SXFread_next_feature(keyword, feature, featureEnd) >= 1) {
      // Copied first, since the pointer goes to the delete call next.
      a.features.emplace_back(std::string(keyword), *feature);
      EXPECT_EQ(file.SXFdelete_feature(keyword, feature), 0);
    }
  };
  const SXFcurve_rec* curve = nullptr;
  for (int id; id = file.SXFread_assembly_name(AssemblyKind::kCurve, curve, end), !end;) {
    ReadBack::Assembly a{AssemblyKind::kCurve, id, {}, {}, *curve, {}};
    features(a);
    EXPECT_EQ(file.SXFdelete_assembly(AssemblyKind::kCurve, curve), 0);
    rb.assemblies.push_back(std::move(a));
  }
  const SXFsfig_rec* figure = nullptr;
  for (int id; id = file.SXFread_assembly_name(AssemblyKind::kFigure, figure, end), !end;) {
    ReadBack::Assembly a{AssemblyKind::kFigure, id, {}, *figure, {}, {}};
    features(a);
    EXPECT_EQ(file.SXFdelete_assembly(AssemblyKind::kFigure, figure), 0);
    rb.figureNames.push_back(a.figure.name);
    // Appends, so the members of several figures run together in file order; it has to come before
    // the move below, which takes the features out of a.
    for (const auto& [keyword, member] : a.features) rb.figure.push_back(member);
    rb.assemblies.push_back(std::move(a));
  }
  const SXFsheet_rec* sheet = nullptr;
  for (int id; id = file.SXFread_assembly_name(AssemblyKind::kSheet, sheet, end), !end;) {
    ReadBack::Assembly a{AssemblyKind::kSheet, id, *sheet, {}, {}, {}};
    features(a);
    EXPECT_EQ(file.SXFdelete_assembly(AssemblyKind::kSheet, sheet), 0);
    rb.sheet = a.sheet;
    // Cleared for each sheet, so after two sheets only the second's members remain, matching
    // rb.sheet, while assemblies keeps both.
    rb.sheetMembers.clear();
    for (const auto& [keyword, member] : a.features) rb.sheetMembers.push_back(member);
    rb.assemblies.push_back(std::move(a));
  }
  return rb;
}

ReadBack readBytesBack(const std::string& bytes, std::ostringstream& log, int* open,
                       SfcReadSummary* summary) {
  SxfFile file(log);
  const int r = file.openBytes(bytes, "test.sfc");
  // Set before the early return, so the caller sees a failing result too.
  if (open) *open = r;
  if (r < 0) return {};
  ReadBack rb = readAll(file);
  rb.opened = true;
  if (summary) *summary = file.summary();
  EXPECT_EQ(file.SXFclose_part21(), 0);
  return rb;
}

ReadBack readBack(const std::filesystem::path& path) {
  std::ostringstream errors;
  SxfFile file(errors);
  if (file.SXFopen_part21(path, kModeRead) < 0) {
    ReadBack rb;
    rb.errors = errors.str();
    return rb;
  }
  ReadBack rb = readAll(file);
  rb.opened = true;
  EXPECT_EQ(file.SXFclose_part21(), 0);
  // Taken after closing, so that lines written by the close are included.
  rb.errors = errors.str();
  return rb;
}

}  // namespace plovik::test
