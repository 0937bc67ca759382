#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "p21_text.h"
#include "record_compare.h"
#include "support/every_kind_drawing.h"
#include "support/fixture_files.h"
#include "sxf/message_log.h"
#include "sxf/p21_writer.h"
#include "sxf/sxf_file.h"
#include "test_support.h"

namespace plovik::sxf {
namespace {

using testing::ReadBack;

const char kRealP21[] = PLOVIK_FIXTURES_DIR "/p21/D0LS004Z.P21";
const char kRealSfc[] = PLOVIK_FIXTURES_DIR "/sfc/D0LS004Z.SFC";

// The P21 of a drawing in either form, as `plovik` writes it.
std::string p21Of(const std::string& bytes, std::string* lines = nullptr, unsigned threads = 0,
                  std::size_t chunkMembers = 0) {
  std::ostringstream log;
  SxfFile source(log);
  EXPECT_EQ(source.openBytes(bytes), 0) << log.str();
  P21WriteOptions options;
  options.fileNameUtf8 = "D0LS004Z.P21";
  options.time = SxfTimeStamp{2009, 2, 25, 20, 49, 52};
  options.threads = threads;
  options.chunkMembers = chunkMembers;
  std::string out;
  std::ostringstream written;
  MessageLog writeLog(&written);
  const P21Output sink = [&](std::string_view piece) {
    out.append(piece);
    return true;
  };
  EXPECT_EQ(writeP21(source, sink, options, writeLog), 0);
  if (lines != nullptr) *lines = written.str();
  return out;
}

ReadBack readBytes(const std::string& bytes) {
  std::ostringstream log;
  return testing::readBytesBack(bytes, log);
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// The instances of a P21 file in file order, each reference renumbered by the place of the
// instance it names, so two files compare whatever ids they use.
std::vector<std::string> renumbered(const std::string& bytes) {
  std::string text;
  for (char c : bytes) {
    if (c != '\r' && c != '\n') text += c;
  }
  const std::size_t data = text.find("DATA;") + 5;
  const std::size_t end = text.find("ENDSEC;", data);
  std::vector<std::pair<std::string, std::string>> instances;
  for (std::size_t pos = data; pos < end;) {
    const std::size_t eq = text.find('=', pos);
    std::size_t close = eq;
    bool inString = false;
    for (; close < end; ++close) {
      if (text[close] == '\'') inString = !inString;
      if (text[close] == ';' && !inString) break;
    }
    instances.emplace_back(text.substr(pos + 1, eq - pos - 1), text.substr(eq + 1, close - eq - 1));
    pos = close + 1;
  }
  std::map<std::string, std::size_t> place;
  for (std::size_t k = 0; k < instances.size(); ++k) place[instances[k].first] = k;
  std::vector<std::string> out;
  for (const auto& [id, body] : instances) {
    std::string renamed;
    std::size_t at = 0;
    for (std::size_t hash = body.find('#'); hash != std::string::npos; hash = body.find('#', at)) {
      std::size_t digits = hash + 1;
      while (digits < body.size() && isDigit(body[digits])) ++digits;
      renamed += body.substr(at, hash - at);
      renamed += digits > hash + 1
                     ? '@' + std::to_string(place[body.substr(hash + 1, digits - hash - 1)])
                     : std::string("#");
      at = digits;
    }
    out.push_back(renamed + body.substr(at));
  }
  return out;
}

// The numbers of an instance's text.
std::vector<double> numbersOf(const std::string& text) {
  std::vector<double> out;
  // Each run of digits, a point and digits, with the minus sign before it.
  for (std::size_t i = 0; i < text.size();) {
    std::size_t j = i;
    while (j < text.size() && isDigit(text[j])) ++j;
    if (j > i && j + 1 < text.size() && text[j] == '.' && isDigit(text[j + 1])) {
      std::size_t k = j + 1;
      while (k < text.size() && isDigit(text[k])) ++k;
      const std::size_t from = i > 0 && text[i - 1] == '-' ? i - 1 : i;
      out.push_back(std::stod(text.substr(from, k - from)));
      i = k;
    } else {
      i = std::max(j, i + 1);
    }
  }
  return out;
}

TEST(P21WriterTest, OurP21OfTheTwinIsTheLibrarysEntityForEntity) {
  const std::vector<std::string> ours = renumbered(p21Of(testing::readBytes(kRealSfc)));
  const std::vector<std::string> theirs = renumbered(testing::readBytes(kRealP21));
  ASSERT_EQ(ours.size(), theirs.size());
  // Each difference has its reason: the sheet's name, which the library's P21 loses and ours
  // keeps in the name of the sheet's box; and unit directions the library computed from the
  // writing program's own angles, which SFC keeps to fifteen digits: they agree to 1e-13.
  std::map<std::string, std::size_t> explained;
  std::vector<std::string> unexplained;
  for (std::size_t k = 0; k < ours.size(); ++k) {
    if (ours[k] == theirs[k]) continue;
    if (ours[k].rfind("PLANAR_BOX(", 0) == 0 && theirs[k].rfind("PLANAR_BOX(' ',", 0) == 0) {
      ++explained["the sheet's name"];
      continue;
    }
    const std::vector<double> a = numbersOf(ours[k]), b = numbersOf(theirs[k]);
    bool close = ours[k].rfind("DIRECTION(", 0) == 0 && a.size() == b.size();
    for (std::size_t i = 0; close && i < a.size(); ++i) close = std::fabs(a[i] - b[i]) <= 1e-13;
    if (close) {
      ++explained["unit directions computed again"];
      continue;
    }
    unexplained.push_back(std::to_string(k) + ": " + ours[k] + " | " + theirs[k]);
  }
  EXPECT_EQ(unexplained, std::vector<std::string>{});
  EXPECT_EQ(explained["the sheet's name"], 1u);
  for (const auto& [reason, count] : explained) {
    ::testing::Test::RecordProperty(reason, static_cast<int>(count));
  }
}

TEST(P21WriterTest, EverySfcFixtureComesBackTheSame) {
  std::vector<std::filesystem::path> files;
  for (const std::string& name : test::fileNamesIn(PLOVIK_FIXTURES_DIR "/sfc")) {
    if (name.size() > 4 && name.substr(name.size() - 4) == ".SFC") {
      files.push_back(std::filesystem::path(PLOVIK_FIXTURES_DIR "/sfc") / name);
    }
  }
  ASSERT_GE(files.size(), 5u);
  for (const std::filesystem::path& path : files) {
    const std::string sfc = testing::readBytes(path);
    const std::string p21 = p21Of(sfc);
    const ReadBack once = readBytes(p21);
    EXPECT_EQ(testing::recordDifferences(readBytes(sfc), once), std::vector<std::string>{}) << path;
    // Written again from what it reads, our P21 reads the same.
    EXPECT_EQ(testing::recordDifferences(once, readBytes(p21Of(p21))), std::vector<std::string>{})
        << path;
  }
}

TEST(P21WriterTest, EveryKindComesBackTheSame) {
  const std::string sfc = test::everyKindSfc();
  std::string lines;
  const std::string p21 = p21Of(sfc, &lines);
  const ReadBack before = readBytes(sfc);
  const ReadBack after = readBytes(p21);
  EXPECT_EQ(testing::recordDifferences(before, after), std::vector<std::string>{});
  EXPECT_EQ(after.assemblies.size(), before.assemblies.size());
  EXPECT_EQ(testing::recordDifferences(after, readBytes(p21Of(p21))), std::vector<std::string>{});
  // The forms of our own are said, one line a feature kind.
  for (const char* keyword : {"clothoid_feature", "spline_feature", "user_defined_colour_feature",
                              "user_defined_font_feature", "layer_feature",
                              "pre_defined_colour_feature", "text_string_feature"}) {
    EXPECT_NE(lines.find(std::string(keyword) + " : 4009 : "), std::string::npos) << keyword;
  }
}

TEST(P21WriterTest, TheRealP21IsAFixedPointOnceWritten) {
  // Its angles are those of a drawing: written once more, our P21 of it is its own to the byte.
  const std::string once = p21Of(testing::readBytes(kRealP21));
  EXPECT_EQ(testing::firstDifference(p21Of(once), once), "");
  const std::string ofSfc = p21Of(testing::readBytes(kRealSfc));
  EXPECT_EQ(testing::firstDifference(p21Of(ofSfc), ofSfc), "");
  EXPECT_EQ(testing::recordDifferences(readBytes(testing::readBytes(kRealP21)), readBytes(once)),
            std::vector<std::string>{});
}

TEST(P21WriterTest, WritesTheSameFileOnEveryThreadCount) {
  const std::string sfc = testing::readBytes(kRealSfc);
  const std::string alone = p21Of(sfc, nullptr, 1);
  EXPECT_EQ(testing::firstDifference(p21Of(sfc, nullptr, 4, 16), alone), "");
  EXPECT_EQ(testing::firstDifference(p21Of(sfc, nullptr, 3, 7), alone), "");
}

TEST(P21WriterTest, WritingInP21ChecksAsForSfc) {
  std::ostringstream log;
  SxfFile file(log);
  file.setClock([] { return SxfTimeStamp{2024, 5, 7, 9, 3, 0}; });
  ASSERT_EQ(file.openForBytes("X.P21"), 0);
  EXPECT_GT(file.SXFwrite_table(kTableLayer, SXFlayer_rec{"A", 1}), 0);
  EXPECT_GT(file.SXFwrite_table(kTablePreColour, SXFpre_colour_rec{"red"}), 0);
  EXPECT_GT(file.SXFwrite_table(kTablePreLineType, SXFpre_linetype_rec{"continuous"}), 0);
  EXPECT_GT(file.SXFwrite_table(kTableWidth, SXFwidth_rec{0.25}), 0);
  EXPECT_LT(file.SXFwrite_table(kTablePreColour, SXFpre_colour_rec{"red"}), 0);
  ASSERT_EQ(file.SXFwrite_assembly_name(AssemblyKind::kFigure, SXFsfig_rec{"sfig", 4}), 0);
  SXFline_rec line;
  line.layer = 1, line.colour = 2, line.lineType = 1, line.lineWidth = 3, line.endX = 10;
  EXPECT_EQ(file.SXFwrite_next_feature(line), 0);
  line.colour = 3;  // not declared
  EXPECT_LT(file.SXFwrite_next_feature(line), 0);
  ASSERT_EQ(file.SXFwrite_assembly_name(AssemblyKind::kSheet, SXFsheet_rec{"S", 3, 1, 0, 0}), 0);
  EXPECT_EQ(file.SXFwrite_next_feature(SXFsfig_locate_rec{0, "sfig", 0, 0, 0, 1, 1}), 0);
  std::string bytes;
  ASSERT_EQ(file.closeToBytes(bytes), 0);
  EXPECT_EQ(bytes.find("FILE_DESCRIPTION(('SCADEC level2 AP202_mode')"), 24u);
  EXPECT_NE(bytes.find("FILE_NAME('X.P21',"), std::string::npos);
  EXPECT_NE(bytes.find("'PLOVIK_SXF_Ver1.0$$2.0'"), std::string::npos);
  const ReadBack rb = readBytes(bytes);
  ASSERT_EQ(rb.figure.size(), 1u);
  EXPECT_EQ(std::get<SXFline_rec>(rb.figure[0]).colour, 2);
  EXPECT_EQ(rb.sheet.name, "S");
  ASSERT_EQ(rb.sheetMembers.size(), 1u);
  EXPECT_EQ(std::get<SXFsfig_locate_rec>(rb.sheetMembers[0]).name, "sfig");
}

}  // namespace
}  // namespace plovik::sxf
