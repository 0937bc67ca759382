// Expansion, style collection and assembly together, on a store built as the reader builds it.
#include <gtest/gtest.h>

#include "convert/sfc2jwc/assembly.h"
#include "convert/sfc2jwc/expand.h"
#include "convert/sfc2jwc/text_styles.h"

namespace plovik::sfc2jwc {
namespace {

TEST(SfcToJwcPipelineTest, PlacedFigureComesOutScaledWithItsTextKind) {
  ImportedElementStore store;
  StoreMark mark = store.mark();
  store.addLine(ImportedLine{0, 0, 10, 0, 4, 2, 7});
  ImportedText text;
  text.x = 0;
  text.y = 5;
  text.width = 6;  // "abcd": 4 characters, 2 cells, spacing 0 -> 30 per cell
  text.height = 3;
  text.colour = 3;  // green
  text.layer = 7;
  store.addText(text, "abcd");
  store.addDefinition("part", 1, store.definitionRangesSince(mark));
  mark = store.mark();
  store.addPlacement(1, "part", 100, 50, 0, 2, 2);
  store.addSheet(store.definitionRangesSince(mark));

  jwc::JwcDrawing drawing;
  drawing.paperCode = 3;  // A3: long side 420 mm over 518 drawing units
  ASSERT_EQ(expandDrawing(store, drawing), 0u);
  TextStyleTable table;
  collectTextStyles(table, drawing, Mapping::kAutomatic, false, 0);
  assembleDrawing(drawing, table, SfcToJwcSettings{}, Mapping::kAutomatic);

  const double scale = 518.0 / 420.0;
  ASSERT_EQ(drawing.writeLines.size(), 1u);
  const jwc::JwcLine& l = drawing.writeLines[0];
  EXPECT_FLOAT_EQ(l.x1, static_cast<float>(100 * scale));
  EXPECT_FLOAT_EQ(l.x2, static_cast<float>(120 * scale));
  EXPECT_EQ(l.lineType, 4);
  EXPECT_EQ(l.pen, 2);
  EXPECT_EQ(l.layer, 7);

  ASSERT_EQ(drawing.writeTexts.size(), 1u);
  const jwc::JwcTextNode& t = drawing.writeTexts[0];
  EXPECT_EQ(t.kind, 1);
  EXPECT_EQ(drawing.textKinds[1], (jwc::JwcTextKind{3, 60, 60, 0}));  // sizes doubled
  EXPECT_FLOAT_EQ(t.y1, static_cast<float>(60 * scale));
  // Two cells of 6 mm: the text line is 12 mm long before scaling.
  EXPECT_FLOAT_EQ(t.x2, static_cast<float>(112 * scale));
  EXPECT_EQ(drawing.headerValues[jwc::kPaperCodeIndex], 3);
  EXPECT_EQ(drawing.headerValues[jwc::kLineCountIndex], 1);
  EXPECT_EQ(drawing.headerValues[jwc::kTextCountIndex], 1);
  EXPECT_EQ(drawing.poolEnd, "0000:0005");
}

}  // namespace
}  // namespace plovik::sfc2jwc
