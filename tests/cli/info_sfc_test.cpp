#include "cli/info_sfc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "common/atomic_file.h"
#include "support/sfc_text.h"
#include "support/temp_dir.h"

namespace plovik::cli {
namespace {

const char kRealFile[] = PLOVIK_FIXTURES_DIR "/sfc/D0LS004Z.SFC";

TEST(SfcInfoTest, ListsTheRealFile) {
  ASSERT_TRUE(std::filesystem::exists(kRealFile)) << kRealFile;
  std::ostringstream out, err;
  ASSERT_EQ(printSfcInfo(kRealFile, out, err), 0);
  const std::string text = out.str();
  EXPECT_EQ(err.str(), "");
  for (const char* line :
       {"file name: D0LS004Z.SFC\n", "SXF version: 3.0\n",
        "  predefined colours: 3 (2 red, 5 yellow, 8 white)\n",
        "  line widths: 4 (1 0.13, 3 0.25, 5 0.5, 8 1.4)\n", "  composite curve 2, members: 1\n",
        "  sheet 6 \"\xE5\x9B\xB3\xE9\x9D\xA2-1\", members: ",  // 図面-1
        "  line_feature: 581\n", "  drawing_attribute_feature: 1\n",
        "sheet: \"\xE5\x9B\xB3\xE9\x9D\xA2-1\", A1 (1), landscape\n",
        "skipped or malformed blocks: 0\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  }
  EXPECT_EQ(text.find("first error"), std::string::npos);
}

TEST(SfcInfoTest, ShowsTheFirstErrorAndFailsOnNoSfc) {
  const auto dir = test::scratchDir("sfc_info");
  const std::string bad = test::sfcWith("/*SXF\n#10 = line_feature('1','1')\nSXF*/\n");
  ASSERT_FALSE(writeFileAtomically(dir / "b.sfc", bad));
  std::ostringstream out, err;
  ASSERT_EQ(printSfcInfo(dir / "b.sfc", out, err), 0);
  EXPECT_NE(out.str().find("skipped or malformed blocks: 1\n"
                           "unknown keywords skipped: 0\nrefused entries: 0\n"
                           "first error: line_feature : 2003 : wrong argument count: #10 at byte "),
            std::string::npos)
      << out.str();

  ASSERT_FALSE(writeFileAtomically(dir / "n.sfc", "not an sfc file"));
  std::ostringstream out2, err2;
  EXPECT_EQ(printSfcInfo(dir / "n.sfc", out2, err2), 1);
  EXPECT_EQ(out2.str().rfind("SXFopen_part21 : 1002 : ", 0), 0u) << out2.str();
  EXPECT_NE(err2.str().find("ファイルオープンエラー。"), std::string::npos);
}

}  // namespace
}  // namespace plovik::cli
