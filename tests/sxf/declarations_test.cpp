// The declaration rules: each rule's entries taken and refused, the order in which the rules of an
// entry that breaks several are looked at, and what the reader and the check take beyond what
// the writer does; the writer's, the reader's and the check's tests see only some of these.
#include "sxf/declarations.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "sxf/keywords.h"
#include "sxf/records.h"

namespace plovik::sxf {
namespace {

using R = DeclarationRefusal;

// The leniencies of the writer, the reader and the check.
constexpr TableLeniency kWriter{};
constexpr TableLeniency kReader{.foldedNames = true, .lenientLengths = true};
constexpr TableLeniency kCheck{.foldedNames = true};

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

SXFuser_linetype_rec lineType(std::string name, int segments, double pitch = 1.0) {
  SXFuser_linetype_rec r{std::move(name), segments, {}};
  r.pitch.fill(pitch);
  return r;
}

// `n` entries of a table, each taken.
void layers(TableDeclarations& t, int n) {
  for (int i = 0; i < n; ++i) ASSERT_TRUE(t.layer("L" + std::to_string(i)));
}
void fonts(TableDeclarations& t, int n) {
  for (int i = 0; i < n; ++i) ASSERT_TRUE(t.font("F" + std::to_string(i)));
}
void lineTypes(TableDeclarations& t, int n) {
  for (int i = 0; i < n; ++i) ASSERT_TRUE(t.userLineType(lineType("T" + std::to_string(i), 2)));
}
void colours(TableDeclarations& t, int n) {
  for (int i = 0; i < n; ++i) ASSERT_TRUE(t.userColour({i, 0, 0}));
}
void userWidths(TableDeclarations& t, int n) {
  for (int i = 0; i < n; ++i) ASSERT_TRUE(t.width(3.0 + i));
}

// Each row declares entries into new tables of its leniency; the last one's result is compared.
struct Row {
  const char* what;
  TableLeniency leniency;
  std::function<Declared(TableDeclarations&)> declare;
  int code;
  R refusal;
  bool folded = false;
};

TEST(DeclarationsTest, TablesTakeOrRefuseEachEntry) {
  using T = TableDeclarations;
  // clang-format off
  const Row rows[] = {
      // Layers and fonts: a name, not taken, within the table's maximum; numbered from 1.
      {"first layer", kWriter, [](T& t) { return t.layer("L"); }, 1, R::kNone},
      {"256th layer", kWriter, [](T& t) { layers(t, 255); return t.layer("L"); }, 256, R::kNone},
      {"257th layer", kWriter, [](T& t) { layers(t, 256); return t.layer("L"); }, 0, R::kTooMany},
      {"empty layer name", kWriter, [](T& t) { return t.layer(""); }, 0, R::kEmptyName},
      {"layer name taken", kWriter, [](T& t) { layers(t, 1); return t.layer("L0"); }, 0,
       R::kDuplicate},
      {"taken name in a full table", kWriter, [](T& t) { layers(t, 256); return t.layer("L0"); },
       0, R::kDuplicate},
      {"a layer refused takes no code", kWriter,
       [](T& t) { layers(t, 1); (void)t.layer("L0"); return t.layer("M"); }, 2, R::kNone},
      {"1024th font", kWriter, [](T& t) { fonts(t, 1023); return t.font("F"); }, 1024, R::kNone},
      {"1025th font", kWriter, [](T& t) { fonts(t, 1024); return t.font("F"); }, 0, R::kTooMany},
      {"font name taken", kWriter, [](T& t) { fonts(t, 1); return t.font("F0"); }, 0,
       R::kDuplicate},
      // User line types: a name, not taken, an even segment count of 2 … 8, one of 16, positive
      // pitches; numbered from 17.
      {"first user line type", kWriter, [](T& t) { return t.userLineType(lineType("T", 2)); },
       17, R::kNone},
      {"16th user line type", kWriter,
       [](T& t) { lineTypes(t, 15); return t.userLineType(lineType("T", 8)); }, 32, R::kNone},
      {"17th user line type", kWriter,
       [](T& t) { lineTypes(t, 16); return t.userLineType(lineType("T", 2)); }, 0, R::kTooMany},
      {"three segments", kWriter, [](T& t) { return t.userLineType(lineType("T", 3)); }, 0,
       R::kBadSegments},
      {"ten segments", kWriter, [](T& t) { return t.userLineType(lineType("T", 10)); }, 0,
       R::kBadSegments},
      {"a pitch of 0", kWriter, [](T& t) { return t.userLineType(lineType("T", 2, 0.0)); }, 0,
       R::kBadSegments},
      {"a pitch of 0 read", kReader, [](T& t) { return t.userLineType(lineType("T", 2, 0.0)); },
       17, R::kNone},
      {"three segments read", kReader, [](T& t) { return t.userLineType(lineType("T", 3)); }, 0,
       R::kBadSegments},
      {"empty name of three segments", kWriter,
       [](T& t) { return t.userLineType(lineType("", 3)); }, 0, R::kEmptyName},
      {"taken name of three segments", kWriter,
       [](T& t) { lineTypes(t, 1); return t.userLineType(lineType("T0", 3)); }, 0, R::kDuplicate},
      {"three segments in a full table", kWriter,
       [](T& t) { lineTypes(t, 16); return t.userLineType(lineType("T", 3)); }, 0,
       R::kBadSegments},
      {"a pitch of 0 in a full table", kWriter,
       [](T& t) { lineTypes(t, 16); return t.userLineType(lineType("T", 2, 0.0)); }, 0,
       R::kTooMany},
      // Predefined colours and line types: a name of the table, once; its fixed code.
      {"red", kWriter, [](T& t) { return t.preColour("red"); }, 2, R::kNone},
      {"red twice", kWriter, [](T& t) { (void)t.preColour("red"); return t.preColour("red"); }, 0,
       R::kDuplicate},
      {"purple", kReader, [](T& t) { return t.preColour("purple"); }, 0, R::kUnknownName},
      {"Red written", kWriter, [](T& t) { return t.preColour("Red"); }, 0, R::kUnknownName},
      {"Red read", kReader, [](T& t) { return t.preColour("Red"); }, 2, R::kNone, true},
      {"Red checked", kCheck, [](T& t) { return t.preColour("Red"); }, 2, R::kNone, true},
      {"Red after red", kReader,
       [](T& t) { (void)t.preColour("red"); return t.preColour("Red"); }, 0, R::kDuplicate, true},
      {"chain", kWriter, [](T& t) { return t.preLineType("chain"); }, 8, R::kNone},
      {"long  dashed dotted read", kReader,
       [](T& t) { return t.preLineType("long  dashed dotted"); }, 4, R::kNone, true},
      {"Chain written", kWriter, [](T& t) { return t.preLineType("Chain"); }, 0, R::kUnknownName},
      // User colours: components of 0 … 255, one of 240; numbered from 17.
      {"first user colour", kWriter, [](T& t) { return t.userColour({1, 2, 3}); }, 17, R::kNone},
      {"240th user colour", kWriter,
       [](T& t) { colours(t, 239); return t.userColour({0, 0, 255}); }, 256, R::kNone},
      {"241st user colour", kWriter, [](T& t) { colours(t, 240); return t.userColour({0, 0, 0}); },
       0, R::kTooMany},
      {"component 256", kWriter, [](T& t) { return t.userColour({0, 256, 0}); }, 0,
       R::kBadComponent},
      {"component -1", kReader, [](T& t) { return t.userColour({-1, 0, 0}); }, 0,
       R::kBadComponent},
      {"component 256 in a full table", kWriter,
       [](T& t) { colours(t, 240); return t.userColour({0, 0, 256}); }, 0, R::kBadComponent},
      {"a user colour refused takes no code", kWriter,
       [](T& t) { (void)t.userColour({0, 0, 256}); return t.userColour({0, 0, 0}); }, 17,
       R::kNone},
      // Widths: a positive length; a predefined one by its code, once; six user widths from 11.
      {"0.25 mm", kWriter, [](T& t) { return t.width(0.25); }, 3, R::kNone},
      {"0.25 mm within the tolerance", kWriter,
       [](T& t) { (void)t.width(0.25); return t.width(0.25005); }, 0, R::kDuplicate},
      {"first user width", kWriter, [](T& t) { return t.width(0.3); }, 11, R::kNone},
      {"user width within the tolerance", kWriter,
       [](T& t) { (void)t.width(0.3); return t.width(0.30005); }, 0, R::kDuplicate},
      {"user width beyond the tolerance", kWriter,
       [](T& t) { (void)t.width(0.3); return t.width(0.3002); }, 12, R::kNone},
      {"seventh user width", kWriter, [](T& t) { userWidths(t, 6); return t.width(0.3); }, 0,
       R::kTooMany},
      {"predefined width beside six user widths", kWriter,
       [](T& t) { userWidths(t, 6); return t.width(1.0); }, 7, R::kNone},
      {"width 0", kReader, [](T& t) { return t.width(0.0); }, 0, R::kBadWidth},
      {"width -1", kReader, [](T& t) { return t.width(-1.0); }, 0, R::kBadWidth},
      {"width NaN", kReader, [](T& t) { return t.width(kNaN); }, 0, R::kBadWidth},
      {"width 1e-18 written", kWriter, [](T& t) { return t.width(1e-18); }, 0, R::kBadWidth},
      {"width 1e-18 checked", kCheck, [](T& t) { return t.width(1e-18); }, 0, R::kBadWidth},
      {"width 1e-18 read", kReader, [](T& t) { return t.width(1e-18); }, 11, R::kNone},
      {"width 1e20 written", kWriter, [](T& t) { return t.width(1e20); }, 0, R::kBadWidth},
      {"width infinity read", kReader, [](T& t) { return t.width(kInf); }, 11, R::kNone},
  };
  // clang-format on
  for (const Row& row : rows) {
    TableDeclarations tables(row.leniency);
    const Declared d = row.declare(tables);
    EXPECT_EQ(d.code, row.code) << row.what;
    EXPECT_EQ(d.refusal, row.refusal) << row.what;
    EXPECT_EQ(d.folded, row.folded) << row.what;
  }
}

TEST(DeclarationsTest, CodesAreThoseOfTheEntriesTaken) {
  TableDeclarations t;
  ASSERT_TRUE(t.layer("L"));
  ASSERT_TRUE(t.font("F"));
  ASSERT_TRUE(t.preColour("red"));
  ASSERT_TRUE(t.userColour({1, 2, 3}));
  ASSERT_TRUE(t.preLineType("dashed"));
  ASSERT_TRUE(t.userLineType(lineType("T", 2)));
  ASSERT_TRUE(t.width(0.3));
  ASSERT_FALSE(t.width(0.0));
  ASSERT_FALSE(t.userColour({300, 0, 0}));
  const TableCodes& c = t.codes();
  EXPECT_TRUE(c.layer(1, false));
  EXPECT_FALSE(c.layer(2, false));
  EXPECT_FALSE(c.layer(0, false));
  EXPECT_TRUE(c.layer(0, true));
  EXPECT_TRUE(c.font(1));
  EXPECT_FALSE(c.font(2));
  for (int code = 0; code <= 257; ++code) {
    EXPECT_EQ(c.colour(code), code == 2 || code == 17) << code;
  }
  for (int code = 0; code <= 33; ++code) {
    EXPECT_EQ(c.lineType(code), code == 2 || code == 17) << code;
  }
  for (int code = 0; code <= 17; ++code) EXPECT_EQ(c.width(code), code == 11) << code;
}

TEST(DeclarationsTest, FiguresAreNamedOnce) {
  FigureDeclarations figures;
  EXPECT_EQ(figures.declare("a", 4, true), R::kNone);
  EXPECT_EQ(figures.declare("a", 1, true), R::kDuplicate);
  // A taken name is the reason, whatever the kind.
  EXPECT_EQ(figures.declare("a", 9, true), R::kDuplicate);
  EXPECT_EQ(figures.declare("b", 0, true), R::kBadFigureKind);
  EXPECT_EQ(figures.kindOf("b"), std::nullopt);
  // Where the kind is not held to the rules, the figure is declared with it.
  EXPECT_EQ(figures.declare("b", 5, false), R::kNone);
  EXPECT_EQ(figures.kindOf("a"), 4);
  EXPECT_EQ(figures.kindOf("b"), 5);
  EXPECT_EQ(figures.kindOf("c"), std::nullopt);
}

TEST(DeclarationsTest, PlacementsAndTheOrderOfAssemblies) {
  struct Placing {
    std::optional<int> kind;
    int timesBefore;
    R refusal;
  };
  // clang-format off
  const Placing placings[] = {
      {std::nullopt, 0, R::kUnknownFigure},
      {1, 0, R::kNone}, {1, 1, R::kPlacedTwice}, {2, 1, R::kPlacedTwice}, {3, 1, R::kPlacedTwice},
      {4, 0, R::kNone}, {4, 7, R::kNone},
      {0, 1, R::kNone}, {5, 1, R::kNone},  // kinds the check still declares
  };
  // clang-format on
  for (const Placing& p : placings) {
    EXPECT_EQ(placementRefusal(p.kind, p.timesBefore), p.refusal)
        << p.kind.value_or(-1) << " placed " << p.timesBefore;
  }
  EXPECT_EQ(assemblyOrder(AssemblyKind::kSheet, false), R::kNone);
  EXPECT_EQ(assemblyOrder(AssemblyKind::kFigure, false), R::kNone);
  EXPECT_EQ(assemblyOrder(AssemblyKind::kSheet, true), R::kSecondSheet);
  EXPECT_EQ(assemblyOrder(AssemblyKind::kFigure, true), R::kAfterSheet);
  EXPECT_EQ(assemblyOrder(AssemblyKind::kCurve, true), R::kAfterSheet);
}

TEST(DeclarationsTest, CompositeCurvesTakeArcsPolylinesSplinesAndClothoids) {
  std::set<std::string_view> taken;
  for (const KeywordInfo& k : allKeywords()) {
    if (k.role == KeywordRole::kFeature && takenInCurve(k)) taken.insert(k.fileKeyword);
  }
  EXPECT_EQ(taken,
            (std::set<std::string_view>{"arc_feature", "ellipse_arc_feature", "polyline_feature",
                                        "spline_feature", "clothoid_feature"}));
}

}  // namespace
}  // namespace plovik::sxf
