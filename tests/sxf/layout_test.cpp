// Where lines end and blocks stand: line ends decided line by line (CR LF, LF and lone CRs mixed),
// line breaks inside strings kept as their text, several blocks on one line; and the chunk cutter
// finding the lines that open blocks from any offset.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "common/sjis.h"
#include "sxf/scanner.h"
#include "sxf/sxf_file.h"
#include "test_support.h"

namespace plovik::sxf {
namespace {

using testing::ReadBack;
using testing::readBytesBack;
using testing::sfcWith;

const std::string kLine = "line_feature('1','1','1','1','0','0','10','5')";

std::string layer(std::string_view name, int n) {
  return "#" + std::to_string(n) + " = layer_feature(\\'" + std::string(name) + "\\','1')";
}

std::string block(std::string_view instance) {
  return "/*SXF\n" + std::string(instance) + "\nSXF*/\n";
}

// `text` with every LF made `eol`.
std::string withEnds(std::string_view text, std::string_view eol) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') {
      out += eol;
    } else {
      out += c;
    }
  }
  return out;
}

struct Read {
  int open = -1;
  SfcReadSummary summary;
  ReadBack back;
  std::string log;
  std::vector<std::string> layerNames;
  std::size_t features = 0;  // of the sheet
};

Read readOf(const std::string& bytes) {
  Read r;
  std::ostringstream log;
  r.back = readBytesBack(bytes, log, &r.open, &r.summary);
  r.log = log.str();
  for (const auto& [code, l] : r.back.layers) r.layerNames.push_back(l.name);
  if (!r.back.assemblies.empty()) r.features = r.back.assemblies.back().features.size();
  return r;
}

struct LayoutRow {
  const char* what;
  std::string bytes;
  std::vector<std::string> layers;
  std::size_t features = 0;  // of the sheet
  int lenientCode = 0;       // a leniency line the read must give (0: none asked for)
};

// Every kind of line end, where it stands: CR files with an LF, mixed files, line breaks that fall
// inside strings (text) or split what a line break cannot be part of (a double-byte character,
// the end marker of a string, a number list).
TEST(SxfLayoutTest, LineEndsAreDecidedLineByLine) {
  const std::string cr = withEnds(sfcWith(block(layer("A", 1)) + block("#2 = " + kLine)), "\r");
  std::string crLastLf = cr;
  crLastLf.back() = '\n';
  std::string crLfInText = withEnds(sfcWith(block(layer("a@b", 1)) + block("#2 = " + kLine)), "\r");
  std::replace(crLfInText.begin(), crLfInText.end(), '@', '\n');
  const std::string mixed =
      withEnds(
          "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('SCADEC level2 feature_mode'),'2;1');\n"
          "FILE_NAME('T.SFC','2024-5-7T9:3:0',(''),(''),'X$$3.0','Y','');\n"
          "FILE_SCHEMA(('ASSOCIATIVE_DRAUGHTING'));\nENDSEC;\nDATA;\n",
          "\r\n") +
      "/*SXF\r" + layer("A", 1) + "\n\r\nSXF*/\n\r/*SXF\n#2 = line_feature('1','1',\r'1','1',\r\n" +
      "'0','0','10','5')\rSXF*/\r\n/*SXF\r\n" + layer("B", 3) +
      "\rSXF*/\rENDSEC;\nEND-ISO-10303-21;";
  // clang-format off
  const LayoutRow rows[] = {
      {"lone CRs, LF after the last line", crLastLf, {"A"}, 1},
      {"lone CRs, CR LF after the last line", cr + "\n", {"A"}, 1},
      {"lone CRs, an LF inside a string", crLfInText, {"a\nb"}, 1, 2104},
      {"LF, CR LF and lone CRs mixed, a block spread over lines", mixed, {"A", "B"}, 1},
      {"CR LF and blanks inside a string",
       withEnds(sfcWith(block(layer("ab  \n  cd", 1)) + block("#2 = " + kLine)), "\r\n"), {"ab  \r\n  cd"}, 1,
       2104},
      {"a blank line inside a string", sfcWith(block(layer("ab\n\ncd", 1))), {"ab\n\ncd"}, 0, 2104},
      {"a lone CR inside a string of an LF file", sfcWith(block(layer("a\rb", 1))), {"a\rb"}, 0,
       2104},
      {"a line break at the start and at the end of a string",
       sfcWith(block(layer("\nab\n", 1))), {"\nab\n"}, 0, 2104},
      {"a line break between the bytes of a double-byte character",
       sfcWith(block(layer("\x95\n\x5C", 1))), {"\x95\x5C"}, 0, 2103},
      {"a line break inside the end marker of a string",
       sfcWith("/*SXF\n#1 = layer_feature(\\'ab\\\n','1')\nSXF*/\n"), {"ab"}, 0, 2103},
      {"a line break between arguments and inside a list",
       sfcWith("/*SXF\n#1 = polyline_feature('1','1','1','1','3',\n'(0,1,\r\n 2)',\n'(0,0,\r1)')\n"
               "SXF*/\n"),
       {}, 1, 2103},
  };
  // clang-format on
  for (const LayoutRow& row : rows) {
    SCOPED_TRACE(row.what);
    const Read r = readOf(row.bytes);
    ASSERT_EQ(r.open, 0) << r.log;
    EXPECT_FALSE(r.summary.truncated) << r.log;
    EXPECT_EQ(r.summary.skippedBlocks, 0u) << r.log;
    EXPECT_EQ(r.layerNames, row.layers);
    EXPECT_EQ(r.features, row.features);
    if (row.lenientCode != 0) {
      EXPECT_NE(r.log.find(" : " + std::to_string(row.lenientCode) + " : "), std::string::npos)
          << r.log;
    }
  }
}

// A line break at every byte of a line of instances: inside a \' string it becomes part of the
// string, anywhere else (plain tokens, between the bytes of a double-byte character or of a
// string's end marker) the line reads as it does whole.
TEST(SxfLayoutTest, ALineBreakAtEveryByteOfALine) {
  struct Case {
    std::string line;               // the \' strings' texts between { and }
    std::vector<std::size_t> name;  // the layer each string names
  };
  const Case cases[] = {
      {"#1 = layer_feature(\\'{a \x95\x5C b\x95\x5C}\\','1')", {0}},
      {"#1 = layer_feature('C:\\','1') #2 = layer_feature(\\'{x, y)}\\','0');", {1}},
      {"#10=layer_feature(\\'{p}\\','1') SXF*/ /*SXF3 #2 = layer_feature(\\'{q \x83\x5C'}\\','1')",
       {0, 1}},
  };
  for (const Case& c : cases) {
    std::string line;
    std::vector<std::pair<std::size_t, std::size_t>> strings;  // [begin, end) in `line`
    for (const char ch : c.line) {
      if (ch == '{') {
        strings.emplace_back(line.size(), 0);
      } else if (ch == '}') {
        strings.back().second = line.size();
      } else {
        line += ch;
      }
    }
    const Read whole = readOf(sfcWith(block(line)));
    ASSERT_EQ(whole.open, 0);
    ASSERT_FALSE(whole.layerNames.empty()) << whole.log;
    for (std::size_t k = 1; k < line.size(); ++k) {
      SCOPED_TRACE(line.substr(0, k) + "|" + line.substr(k));
      std::vector<std::string> want = whole.layerNames;
      for (std::size_t s = 0; s < strings.size(); ++s) {
        const auto [begin, end] = strings[s];
        if (k < begin || k > end) continue;
        std::size_t at = begin;  // the characters' starts
        while (at < k) at += sjis::isLeadByte(static_cast<unsigned char>(line[at])) ? 2 : 1;
        if (at == k) want[c.name[s]].insert(k - begin, "\n");
      }
      const Read r =
          readOf(sfcWith("/*SXF\n" + line.substr(0, k) + "\n" + line.substr(k) + "\nSXF*/\n"));
      EXPECT_EQ(r.layerNames, want) << r.log;
    }
  }
}

// Blocks whose markers share a line, with one another or with instances: every block is read,
// and the leniency said; markers inside strings are text.
TEST(SxfLayoutTest, BlocksSharingALineAreAllRead) {
  const std::string one = "/*SXF " + layer("A", 1) + " SXF*/";
  const std::string other = "/*SXF " + layer("B", 2) + " SXF*/";
  std::string fiveOnOneLine;
  for (int i = 1; i <= 5; ++i) {
    fiveOnOneLine += "/*SXF #" + std::to_string(i) + " = " + kLine + " SXF*/ ";
  }
  // clang-format off
  const LayoutRow rows[] = {
      {"two blocks on one line", one + " " + other + "\n", {"A", "B"}, 0, 2105},
      {"with no space between them", one + other + "\n", {"A", "B"}, 0, 2105},
      {"a closing and an opening marker on one line",
       "/*SXF\n" + layer("A", 1) + "\nSXF*/ /*SXF\n" + layer("B", 2) + "\nSXF*/\n", {"A", "B"}, 0,
       2105},
      {"one closing a block spread over lines, one opening a block on its line",
       "/*SXF\n" + layer("A", 1) + "\nSXF*/ " + other + "\n", {"A", "B"}, 0, 2105},
      {"five lines on one line", fiveOnOneLine + "\n", {}, 5, 2105},
      {"text between the blocks", one + " a note " + other + "\n", {"A", "B"}, 0, 2105},
      {"text after an instance before the next block",
       "/*SXF " + layer("A", 1) + " a note " + other + "\n", {"A", "B"}, 0, 2105},
      {"an opening marker right after an instance",
       "/*SXF " + layer("A", 1) + " /*SXF3.1 " + layer("B", 2) + " SXF3.1*/\n", {"A", "B"}, 0,
       2105},
      {"markers in lower case", "/*sxf " + layer("A", 1) + " sxf*/ /*Sxf " + layer("B", 2) +
       " sXF*/\n", {"A", "B"}, 0, 2105},
      {"several instances in the first block",
       "/*SXF " + layer("A", 1) + " " + layer("B", 2) + " SXF*/ /*SXF " + layer("C", 3) +
       " SXF*/\n", {"A", "B", "C"}, 0, 2105},
      {"an empty block before", "/*SXF SXF*/ " + other + "\n", {"B"}, 0, 2105},
      {"markers inside a string", "/*SXF " + layer("SXF*/ /*SXF", 1) + " SXF*/\n",
       {"SXF*/ /*SXF"}, 0, 2102},
  };
  // clang-format on
  for (const LayoutRow& row : rows) {
    SCOPED_TRACE(row.what);
    const Read r = readOf(sfcWith(row.bytes));
    ASSERT_EQ(r.open, 0) << r.log;
    EXPECT_FALSE(r.summary.truncated) << r.log;
    EXPECT_EQ(r.summary.skippedBlocks, 0u) << r.log;
    EXPECT_EQ(r.layerNames, row.layers);
    EXPECT_EQ(r.features, row.features);
    EXPECT_NE(r.log.find(" : " + std::to_string(row.lenientCode) + " : "), std::string::npos)
        << r.log;
    if (row.lenientCode != 2105) {
      EXPECT_EQ(r.log.find(" : 2105 : "), std::string::npos) << r.log;
    }
  }
}

// The lines that open blocks, found by splitting the bytes at every CR LF, LF and lone CR.
std::vector<std::size_t> blockLines(std::string_view bytes) {
  std::vector<std::size_t> out;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = start;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
    std::string_view line = bytes.substr(start, end - start);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.size() >= 5 && (line.substr(0, 5) == "/*SXF" || line.substr(0, 5) == "/*sxf")) {
      out.push_back(start);
    }
    start = end + (bytes.substr(end, 2) == "\r\n" ? 2 : 1);
  }
  return out;
}

TEST(SxfScannerTest, BlockLinesAreFoundFromAnyOffset) {
  const std::string bytes =
      "DATA;\r\n\r/*SXF\n#1 = layer_feature(\\'a\r/*SXF b\n  /*sxf\\','1')\r\nSXF*/\r\r\n"
      "  /*SXF3.1\n\n\r/*SXF #2 = x() SXF*/ /*SXF #3 = y()\r\nSXF*/\nENDSEC;\r";
  const std::vector<std::size_t> lines = blockLines(bytes);
  ASSERT_EQ(lines.size(), 5u);
  for (std::size_t from = 0; from <= bytes.size(); ++from) {
    const auto next = std::lower_bound(lines.begin(), lines.end(), from);
    const std::size_t want = next == lines.end() ? std::string_view::npos : *next;
    EXPECT_EQ(blockLineFrom(bytes, from, bytes.size()), want) << "from " << from;
    // Only lines that begin before the limit are found.
    const std::size_t limit = from + 3;
    EXPECT_EQ(blockLineFrom(bytes, from, limit), want < limit ? want : std::string_view::npos)
        << "from " << from << " to " << limit;
  }
}

}  // namespace
}  // namespace plovik::sxf
