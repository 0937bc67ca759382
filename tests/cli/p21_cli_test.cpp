// plovik with P21 files, as a user runs it: P21 to JWC and back, the two SXF forms into each
// other, folders of both, info, check and render, a damaged file and the report.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/plovik_run.h"
#include "common/atomic_file.h"

namespace plovik {
namespace {

namespace fs = std::filesystem;
using test::contents;
using test::kFinished;
using test::PlovikCliTest;
using test::Result;

const fs::path kRealP21 = fs::path(PLOVIK_FIXTURES_DIR) / "p21" / "D0LS004Z.P21";
const fs::path kRealSfc = fs::path(PLOVIK_FIXTURES_DIR) / "sfc" / "D0LS004Z.SFC";

constexpr std::string_view kAp202Mode = "'SCADEC level2 AP202_mode'";
constexpr std::string_view kFeatureMode = "'SCADEC level2 feature_mode'";

// A P21 file's data section, without the header that names the file.
std::string dataOf(const std::string& p21) {
  const std::size_t at = p21.find("\nDATA;");
  return at == std::string::npos ? std::string() : p21.substr(at);
}

// An SVG drawing without its title, the sheet's name, which the real P21 file and its SFC twin
// do not share.
std::string untitled(std::string svg) {
  const std::size_t at = svg.find("<title>");
  const std::size_t end = svg.find("</title>");
  if (at != std::string::npos && end != std::string::npos) svg.erase(at, end - at);
  return svg;
}

class P21CliTest : public PlovikCliTest {
 protected:
  // The real P21 file and its SFC twin, copied into the test's folder as `stem`.p21 and .sfc.
  void copyTwins(const fs::path& folder, const std::string& stem) {
    fs::create_directories(folder);
    fs::copy_file(kRealP21, folder / (stem + ".p21"));
    fs::copy_file(kRealSfc, folder / (stem + ".sfc"));
  }
};

TEST_F(P21CliTest, ConvertsP21ToJwcAndJwcToP21WhenAsked) {
  copyTwins(dir_, "twin");
  Result run = plovik({(dir_ / "twin.p21").string(), "-q"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.out.ends_with(kFinished)) << run.out;
  const std::string fromP21 = contents(dir_ / "twin.jwc");
  ASSERT_NE(fromP21, "");

  // JWC back to SXF: SFC unless asked for P21, named by --format or by the output's name.
  fs::create_directories(dir_ / "default");
  run = plovik({(dir_ / "twin.jwc").string(), "-o", (dir_ / "default").string(), "-q"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(contents(dir_ / "default/twin.sfc").find(kFeatureMode), std::string::npos);
  run = plovik({(dir_ / "twin.jwc").string(), "--format", "p21", "-q"});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string p21 = contents(dir_ / "twin.p21");
  EXPECT_EQ(p21.rfind("ISO-10303-21;", 0), 0u);
  EXPECT_NE(p21.find(kAp202Mode), std::string::npos);
  EXPECT_NE(p21.find("2023-11-14T22:13:20"), std::string::npos);  // SOURCE_DATE_EPOCH
  // Our own forms (colours 9-16 and line types AP202 does not name) are said on the notes.
  EXPECT_NE(run.out.find("pre_defined_colour_feature : 4009 : "), std::string::npos) << run.out;
  fs::create_directories(dir_ / "p");
  run = plovik({(dir_ / "twin.jwc").string(), "-o", (dir_ / "p/twin.p21").string(), "-q"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(contents(dir_ / "p/twin.p21") == p21);

  // And that P21 converts to the JWC drawing its SFC would give.
  fs::create_directories(dir_ / "s");
  run = plovik({(dir_ / "twin.jwc").string(), "-o", (dir_ / "s/twin.sfc").string(), "-q"});
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(plovik({(dir_ / "p/twin.p21").string(), "-q"}).status, 0);
  ASSERT_EQ(plovik({(dir_ / "s/twin.sfc").string(), "-q"}).status, 0);
  EXPECT_TRUE(contents(dir_ / "p/twin.jwc") == contents(dir_ / "s/twin.jwc"));
}

TEST_F(P21CliTest, ConvertsBetweenTheTwoSxfFormsWithoutJwc) {
  copyTwins(dir_, "twin");
  Result run = plovik({(dir_ / "twin.sfc").string(), "-o", (dir_ / "ours.p21").string(), "-q"});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string ours = contents(dir_ / "ours.p21");
  EXPECT_NE(ours.find(kAp202Mode), std::string::npos);
  run = plovik({(dir_ / "ours.p21").string(), "-o", (dir_ / "back.sfc").string(), "-q"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(contents(dir_ / "back.sfc").find(kFeatureMode), std::string::npos);
  // Back and forth once more, the files stay as they were.
  run = plovik({(dir_ / "back.sfc").string(), "-o", (dir_ / "again.p21").string(), "-q"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(dataOf(contents(dir_ / "again.p21")) == dataOf(ours));

  // --format names the form with the output beside the source; one form into itself is refused.
  fs::create_directories(dir_ / "f");
  fs::copy_file(dir_ / "twin.p21", dir_ / "f/real.p21");
  run = plovik({(dir_ / "f/real.p21").string(), "--format", "sfc", "-q"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::exists(dir_ / "f/real.sfc"));
  run = plovik({(dir_ / "f/real.p21").string(), "--format", "p21", "-q"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("ファイル名エラー。"), std::string::npos) << run.err;
}

TEST_F(P21CliTest, FolderToJwcTakesP21BesideSfc) {
  fs::create_directories(dir_ / "in");
  fs::copy_file(kRealP21, dir_ / "in/a.p21");
  fs::copy_file(kRealSfc, dir_ / "in/b.sfc");
  ASSERT_FALSE(writeFileAtomically(dir_ / "in/c.txt", "ignored"));
  Result run = plovik({(dir_ / "in").string(), "--to", "jwc", "-o", (dir_ / "out").string(), "-q"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::exists(dir_ / "out/a.jwc"));
  EXPECT_TRUE(fs::exists(dir_ / "out/b.jwc"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "out"), fs::directory_iterator()), 2);

  // A folder of JWC drawings written as P21.
  run = plovik({(dir_ / "out").string(), "--format", "p21", "-o", (dir_ / "p21").string(), "-q"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(contents(dir_ / "p21/a.p21").find(kAp202Mode), std::string::npos);
  EXPECT_NE(contents(dir_ / "p21/b.p21").find(kAp202Mode), std::string::npos);

  // a.sfc and a.p21 both give a.jwc: the second is refused, naming the first.
  fs::copy_file(kRealSfc, dir_ / "in/a.sfc");
  run = plovik({(dir_ / "in").string(), "--to", "jwc", "-q"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("plovik: " + (dir_ / "in" / "a.sfc").string() +
                         ": 出力ファイル名が他の変換元と重なります: a.p21\n"),
            std::string::npos)
      << run.err;

  // --format says what a run writes; a run to JWC writes no SXF.
  run = plovik({(dir_ / "in").string(), "--to", "jwc", "--format", "p21"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
}

TEST_F(P21CliTest, DamagedP21FailsAndKeepsTheOldDrawing) {
  const std::string real = contents(kRealP21);
  // clang-format off
  const struct { const char* name; std::string text; } cases[] = {
      {"cut",       real.substr(0, real.size() / 2)},
      {"dangling",  std::string(real).replace(real.find("#1000=LINE(' ',#970,"), 20,
                                              "#1000=LINE(' ',#977,")},
      {"unknown",   std::string(real).replace(real.find("#1000=LINE("), 11, "#1000=LIME(")},
  };
  // clang-format on
  for (const auto& c : cases) {
    const fs::path source = dir_ / (std::string(c.name) + ".p21");
    const fs::path old = dir_ / (std::string(c.name) + ".jwc");
    ASSERT_FALSE(writeFileAtomically(source, c.text));
    ASSERT_FALSE(writeFileAtomically(old, "the user's own drawing"));
    const Result run = plovik({source.string(), "-q"});
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_EQ(run.err, "plovik: " + source.string() + ": ファイルが壊れています。\n") << c.name;
    EXPECT_EQ(contents(old), "the user's own drawing") << c.name;
  }
  // The library's line names the instance and the id it refers to.
  const Result run = plovik({(dir_ / "dangling.p21").string(), "-q"});
  EXPECT_NE(run.out.find("LINE : 4001 : reference to no instance: #977 from #1000 at byte "),
            std::string::npos)
      << run.out;
}

TEST_F(P21CliTest, InfoAndRenderTakeP21) {
  copyTwins(dir_, "twin");
  Result run = plovik({"info", (dir_ / "twin.p21").string()});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.rfind("form: P21 (AP202 entities), instances: 18150\n", 0), 0u) << run.out;
  const Result sfcInfo = plovik({"info", (dir_ / "twin.sfc").string()});
  EXPECT_EQ(sfcInfo.out.rfind("form: SFC (features in comments)\n", 0), 0u) << sfcInfo.out;

  run = plovik({"render", (dir_ / "twin.p21").string(), "-o", (dir_ / "p.svg").string()});
  EXPECT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(
      plovik({"render", (dir_ / "twin.sfc").string(), "-o", (dir_ / "s.svg").string()}).status, 0);
  EXPECT_TRUE(untitled(contents(dir_ / "p.svg")) == untitled(contents(dir_ / "s.svg")));
}

// `plovik check` of P21 files: the real one and ours clean, a broken one listed by instance.
TEST_F(P21CliTest, CheckListsFindingsByInstance) {
  copyTwins(dir_, "twin");
  Result run = plovik({"check", (dir_ / "twin.p21").string()});
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out, "");
  ASSERT_EQ(plovik({(dir_ / "twin.sfc").string(), "-o", (dir_ / "ours.p21").string(), "-q"}).status,
            0);
  run = plovik({"check", (dir_ / "ours.p21").string()});
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out, "");
  std::string broken = contents(dir_ / "ours.p21");
  const std::size_t at = broken.find("=LINE(' ',#");
  ASSERT_NE(at, std::string::npos);
  const std::size_t id = broken.rfind('#', at);
  broken.replace(at, 11, "=LINE(' ',#1,");
  ASSERT_FALSE(writeFileAtomically(dir_ / "broken.p21", broken));
  run = plovik({"check", (dir_ / "broken.p21").string()});
  EXPECT_EQ(run.status, 1);
  // A reference put in before the others: one attribute too many, and to no instance.
  const std::string where = (dir_ / "broken.p21").string() + ":" + broken.substr(id, at - id);
  EXPECT_EQ(run.out, where + ": LINE: wrong attribute count or type (4, not 3)\n" + where +
                         ": LINE: reference to no instance (#1)\n");
}

TEST_F(P21CliTest, ReportNamesTheForms) {
  copyTwins(dir_, "twin");
  const fs::path report = dir_ / "report.json";
  Result run = plovik({(dir_ / "twin.p21").string(), "-q", "--report", report.string()});
  EXPECT_EQ(run.status, 0) << run.err;
  std::string json = contents(report);
  EXPECT_NE(json.find("\"forms\": {\"source\": \"p21\", \"output\": \"jwc\"}"), std::string::npos)
      << json;
  run = plovik(
      {(dir_ / "twin.p21").string(), "-o", (dir_ / "x.sfc").string(), "--report", report.string()});
  EXPECT_EQ(run.status, 0) << run.err;
  json = contents(report);
  EXPECT_NE(json.find("\"direction\": \"sxf-to-sxf\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"forms\": {\"source\": \"p21\", \"output\": \"sfc\"}"), std::string::npos)
      << json;
}

}  // namespace
}  // namespace plovik
