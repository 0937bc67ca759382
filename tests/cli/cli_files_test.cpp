// plovik and the files around a run, as a user meets them: a report never written over a file of
// the run, inputs that never end, the reason an output could not be written, and a run held to
// the descriptors the process may open.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/plovik_run.h"
#include "common/atomic_file.h"
#include "convert/jwc2sfc/st1.h"

namespace plovik {
namespace {

namespace fs = std::filesystem;
using test::contents;
using test::PlovikCliTest;
using test::Result;
using test::writeSmallDrawing;

// A report named as a source, an output or a settings file of the run, directly, through a
// link (one whose target does not exist yet included) or by another spelling of the path, is
// refused as an output over its source is: nothing is converted and every file stays as it was.
TEST_F(PlovikCliTest, ReportIsNeverWrittenOverAFileOfTheRun) {
  fs::create_directories(dir_ / "in");
  const fs::path jwc = writeSmallDrawing(dir_ / "in/a.jwc");
  writeSmallDrawing(dir_ / "in/b.jwc");
  const std::string drawing = contents(jwc);
  ASSERT_FALSE(writeFileAtomically(dir_ / "in/a.sfc", "old output"));
  ASSERT_TRUE(jwc2sfc::writeSt1File(dir_ / "manual.st1", {}));
  const std::string settings = contents(dir_ / "manual.st1");
  fs::create_directory_symlink("in", dir_ / "linked");
  fs::create_symlink(jwc, dir_ / "to-source");
  fs::create_symlink("in/b.sfc", dir_ / "to-new-output");
  fs::create_hard_link(jwc, dir_ / "hard-link");

  const std::string file = jwc.string(), folder = (dir_ / "in").string();
  const std::string output = (dir_ / "in/a.sfc").string();
  // clang-format off
  const struct { std::vector<std::string> args; fs::path report; } cases[] = {
      {{file, "-o", output},                            jwc},
      {{file, "-o", output},                            dir_ / "in/a.sfc"},
      {{file},                                          dir_ / "in/../in/./a.sfc"},
      {{file},                                          dir_ / "linked/a.jwc"},
      {{file},                                          dir_ / "to-source"},
      {{file},                                          dir_ / "hard-link"},
      {{file},                                          dir_ / "install/PLOVIK.CFG"},
      {{file, "--st1", (dir_ / "manual.st1").string()}, dir_ / "manual.st1"},
      {{folder},                                        dir_ / "in/b.jwc"},
      {{folder},                                        dir_ / "to-new-output"},
      {{folder, "-o", folder},                          dir_ / "linked/b.sfc"},
  };
  // clang-format on
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-q", "--report", c.report.string()});
    const Result run = plovik(args);
    EXPECT_EQ(run.status, 2) << c.report;
    EXPECT_EQ(run.err, "plovik: " + c.report.string() + ": ファイル名エラー。\n") << c.report;
    EXPECT_EQ(run.out, "") << c.report;
    EXPECT_EQ(contents(jwc), drawing) << c.report;
    EXPECT_EQ(contents(dir_ / "in/a.sfc"), "old output") << c.report;
    EXPECT_FALSE(fs::exists(dir_ / "in/b.sfc")) << c.report;
    EXPECT_EQ(contents(dir_ / "manual.st1"), settings) << c.report;
  }

  // Beside them, the report is written.
  const Result run = plovik({file, "--report", (dir_ / "in/a.json").string()});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(contents(dir_ / "in/a.json").find("\"source\": \"" + file + "\""), std::string::npos);
  EXPECT_NE(contents(dir_ / "in/a.sfc"), "old output");
}

}  // namespace
}  // namespace plovik
