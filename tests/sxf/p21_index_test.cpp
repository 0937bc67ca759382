#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "p21_text.h"
#include "sxf/p21_index.h"
#include "sxf/p21_values.h"

namespace plovik::sxf {
namespace {

using testing::p21With;

P21Index indexOf(const std::string& bytes, std::size_t chunkBytes = 0, unsigned threads = 1) {
  P21Header header;
  EXPECT_TRUE(readP21Header(bytes, header));
  P21Index index;
  (void)index.build(bytes, header.dataStart, threads, chunkBytes);
  return index;
}

TEST(P21IndexTest, ReadsTheHeaderAndItsModeWord) {
  const std::string bytes = p21With("#10=CARTESIAN_POINT(' ',(0.,0.));\n");
  P21Header header;
  ASSERT_TRUE(readP21Header(bytes, header));
  EXPECT_EQ(header.mode, SxfMode::kAp202);
  EXPECT_EQ(header.level, "2;1");
  EXPECT_EQ(header.schema, "ASSOCIATIVE_DRAUGHTING");
  EXPECT_EQ(header.header.fileName, "T.P21");
  EXPECT_EQ(header.header.sxfVersion, "3.0");
  EXPECT_EQ(bytes.substr(header.dataStart, 6), "\r\n#10=");
  for (const auto& [word, mode] :
       {std::pair{"feature_mode", SxfMode::kFeature}, std::pair{"ambi_mode", SxfMode::kAmbi}}) {
    ASSERT_TRUE(readP21Header(p21With("", word), header));
    EXPECT_EQ(header.mode, mode);
  }
  EXPECT_FALSE(readP21Header("ISO-10303-21;\nHEADER;\nENDSEC;\n", header));
  EXPECT_FALSE(readP21Header("jw_cad(c)data", header));
}

TEST(P21IndexTest, IndexesInstancesOfAnyFormAndOrder) {
  // Comments between and inside instances, complex instances over lines, ids out of order and
  // beyond 32 bits, forward references, a string holding what looks like an instance's end.
  const std::string bytes = p21With(
      "/* a comment */ #30 = CARTESIAN_POINT ( ' ;#99=X(', ( 1., 2. ) ) ;\r\n"
      "#10=(\r\nLENGTH_UNIT()\r\nNAMED_UNIT(*)\r\nSI_UNIT(.MILLI.,.METRE.)\r\n);\r\n"
      "#12345678901234=LINE(' ',#30,/* inside */#20);\n"
      "#20=VECTOR(' ',#40,1.5E0);\n"
      "#40=DIRECTION('',(1,0));\n");
  const P21Index index = indexOf(bytes);
  ASSERT_EQ(index.error().status, P21ScanStatus::kOk);
  ASSERT_EQ(index.size(), 5u);
  EXPECT_EQ(index.id(0), 30u);
  EXPECT_EQ(index.entity(0), P21Entity::kCartesianPoint);
  EXPECT_EQ(index.entity(1), P21Entity::kComplex);
  EXPECT_EQ(index.entity(2), P21Entity::kLine);
  for (std::uint64_t id : {10ull, 20ull, 30ull, 40ull, 12345678901234ull}) {
    const std::uint32_t at = index.find(id);
    ASSERT_NE(at, P21Index::npos) << id;
    EXPECT_EQ(index.id(at), id);
  }
  EXPECT_EQ(index.find(11), P21Index::npos);

  P21Record r;
  std::size_t errorPos = 0;
  ASSERT_EQ(parseP21Instance(bytes, index.offset(1), r, errorPos), P21ParseStatus::kOk);
  EXPECT_NE(r.partial(P21Entity::kSiUnit), P21Record::npos);
  EXPECT_EQ(r.partial(P21Entity::kCircle), P21Record::npos);
  ASSERT_EQ(parseP21Instance(bytes, index.offset(0), r, errorPos), P21ParseStatus::kOk);
  EXPECT_EQ(r.text(r.item(0, 0)), " ;#99=X(");
  ASSERT_EQ(parseP21Instance(bytes, index.offset(3), r, errorPos), P21ParseStatus::kOk);
  EXPECT_EQ(r[r.item(0, 2)].kind, P21Kind::kReal);
  EXPECT_DOUBLE_EQ(r[r.item(0, 2)].real, 1.5);
}

TEST(P21IndexTest, StretchesScannedApartGiveTheSameIndex) {
  // Strings and comments that hold ";#…=" send stretches that begin inside them back to where
  // the stretch before them ended.
  std::string data;
  for (int i = 1; i <= 3000; ++i) {
    data += "#" + std::to_string(i * 10) + "=CARTESIAN_POINT('";
    if (i % 7 == 0) data += "; #1=X(;#2=Y(";
    data += "',(" + std::to_string(i) + ".,0.));";
    data += i % 11 == 0 ? "/* ;#3=Z(1); */\n" : "\n";
  }
  const std::string bytes = p21With(data);
  const P21Index whole = indexOf(bytes);
  ASSERT_EQ(whole.size(), 3000u);
  for (std::size_t chunk : {64u, 97u, 1000u, 4096u}) {
    const P21Index apart = indexOf(bytes, chunk, 4);
    ASSERT_EQ(apart.error().status, P21ScanStatus::kOk) << chunk;
    ASSERT_EQ(apart.size(), whole.size()) << chunk;
    for (std::uint32_t i = 0; i < whole.size(); ++i) {
      ASSERT_EQ(apart.id(i), whole.id(i)) << chunk;
      ASSERT_EQ(apart.offset(i), whole.offset(i)) << chunk;
    }
  }
}

TEST(P21IndexTest, SaysWhereTheSectionCannotBeRead) {
  struct Case {
    std::string bytes;
    P21ScanStatus status;
    std::uint64_t id;
  };
  const std::string point = "#10=CARTESIAN_POINT(' ',(0.,0.));\n";
  const std::string whole = p21With(point);
  const Case cases[] = {
      {whole.substr(0, whole.find("ENDSEC;", whole.find("DATA;"))), P21ScanStatus::kCutShort, 0},
      {whole.substr(0, whole.find("(0.")), P21ScanStatus::kCutShort, 10},
      {whole.substr(0, whole.find("END-ISO")), P21ScanStatus::kCutShort, 0},
      {p21With(point + "#10=DIRECTION(' ',(1.,0.));\n"), P21ScanStatus::kDuplicateId, 10},
      {p21With(point + "#20 CARTESIAN_POINT(' ',(0.,0.));\n"), P21ScanStatus::kSyntax, 20},
      {p21With(point + "CARTESIAN_POINT(' ',(0.,0.));\n"), P21ScanStatus::kSyntax, 0},
  };
  for (const Case& c : cases) {
    const P21Index index = indexOf(c.bytes);
    EXPECT_EQ(index.error().status, c.status) << c.bytes;
    EXPECT_EQ(index.error().id, c.id) << c.bytes;
  }
}

TEST(P21IndexTest, ParsesEveryKindOfValue) {
  const std::string text =
      "X('s''t',-12,3.5E-2,.T.,$,*,#7,\"0FF\",(1,(2,3)),POSITIVE_LENGTH_MEASURE(0.25),())";
  P21Record r;
  std::size_t errorPos = 0;
  ASSERT_EQ(parseP21Instance(text, 0, r, errorPos), P21ParseStatus::kOk);
  ASSERT_EQ(r[0].count, 11u);
  const P21Kind kinds[] = {P21Kind::kString, P21Kind::kInteger, P21Kind::kReal, P21Kind::kEnum,
                           P21Kind::kUnset,  P21Kind::kDerived, P21Kind::kRef,  P21Kind::kBinary,
                           P21Kind::kList,   P21Kind::kTyped,   P21Kind::kList};
  for (std::uint32_t k = 0; k < 11; ++k) EXPECT_EQ(r[r.item(0, k)].kind, kinds[k]) << k;
  EXPECT_EQ(r[r.item(0, 1)].integer(), -12);
  EXPECT_EQ(r.text(r.item(0, 3)), "T");
  EXPECT_EQ(r[r.item(0, 6)].number, 7u);
  EXPECT_EQ(r[r.item(r.item(0, 8), 1)].count, 2u);
  EXPECT_EQ(r[r.item(0, 9)].type, P21Entity::kPositiveLengthMeasure);
  EXPECT_EQ(r[r.item(0, 10)].count, 0u);
  for (const char* bad : {"X(1,)", "X(1 2)", "X('open)", "X(.T)", "X(#)", "X(1.E)"}) {
    EXPECT_NE(parseP21Instance(bad, 0, r, errorPos), P21ParseStatus::kOk) << bad;
  }
}

}  // namespace
}  // namespace plovik::sxf
