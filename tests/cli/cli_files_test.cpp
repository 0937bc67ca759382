// plovik and the files around a run, as a user meets them: a report never written over a file of
// the run, inputs that never end, the reason an output could not be written, and a run held to
// the descriptors the process may open.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/plovik_run.h"
#include "common/atomic_file.h"
#include "convert/jwc2sfc/st1.h"
#include "convert/sfc2jwc/st2.h"
#include "support/endless_pipe.h"

namespace plovik {
namespace {

namespace fs = std::filesystem;
using test::contents;
using test::EndlessPipe;
using test::PlovikCliTest;
using test::Result;
using test::writeSmallDrawing;

// A report named as a source, an output or a settings file of the run, directly, through a
// link (one whose target does not exist yet included) or by another spelling of the path, is
// refused as an output over its source is: nothing is converted and every file stays as it was.
TEST_F(PlovikCliTest, ReportIsNeverWrittenOverAFileOfTheRun) {
  fs::create_directories(dir_ / "in");
  const fs::path jwc = writeSmallDrawing(dir_ / "in" / "a.jwc");
  writeSmallDrawing(dir_ / "in" / "b.jwc");
  const std::string drawing = contents(jwc);
  ASSERT_FALSE(writeFileAtomically(dir_ / "in" / "a.sfc", "old output"));
  ASSERT_TRUE(jwc2sfc::writeSt1File(dir_ / "manual.st1", {}));
  const std::string settings = contents(dir_ / "manual.st1");
  fs::create_directory_symlink("in", dir_ / "linked");
  fs::create_symlink(jwc, dir_ / "to-source");
  fs::create_symlink("in/b.sfc", dir_ / "to-new-output");
  fs::create_hard_link(jwc, dir_ / "hard-link");

  const std::string file = jwc.string(), folder = (dir_ / "in").string();
  const std::string output = (dir_ / "in" / "a.sfc").string();
  // clang-format off
  const struct { std::vector<std::string> args; fs::path report; } cases[] = {
      {{file, "-o", output},                            jwc},
      {{file, "-o", output},                            dir_ / "in" / "a.sfc"},
      {{file},                                          dir_ / "in" / ".." / "in" / "." / "a.sfc"},
      {{file},                                          dir_ / "linked" / "a.jwc"},
      {{file},                                          dir_ / "to-source"},
      {{file},                                          dir_ / "hard-link"},
      {{file},                                          dir_ / "install" / "PLOVIK.CFG"},
      {{file, "--st1", (dir_ / "manual.st1").string()}, dir_ / "manual.st1"},
      {{folder},                                        dir_ / "in" / "b.jwc"},
      {{folder},                                        dir_ / "to-new-output"},
      {{folder, "-o", folder},                          dir_ / "linked" / "b.sfc"},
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
    EXPECT_EQ(contents(dir_ / "in" / "a.sfc"), "old output") << c.report;
    EXPECT_FALSE(fs::exists(dir_ / "in" / "b.sfc")) << c.report;
    EXPECT_EQ(contents(dir_ / "manual.st1"), settings) << c.report;
  }

  // Beside them, the report is written.
  const Result run = plovik({file, "--report", (dir_ / "in" / "a.json").string()});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(contents(dir_ / "in" / "a.json").find("\"source\": \"" + file + "\""),
            std::string::npos);
  EXPECT_NE(contents(dir_ / "in" / "a.sfc"), "old output");
}

// Drawings, SFC files and settings files that are links to a device that never ends, or pipes fed
// without end: each is read only as far as its format needs, and judged by that. The runs are
// bounded, so a reader that reads on for ever fails the test instead of hanging it.
TEST_F(PlovikCliTest, EndlessInputsAreReadOnlyAsFarAsTheirFormatNeeds) {
  fs::create_directories(dir_ / "j");
  fs::create_directories(dir_ / "s");
  fs::create_symlink("/dev/zero", dir_ / "j" / "zero.jwc");
  fs::create_symlink("/dev/zero", dir_ / "s" / "zero.sfc");
  fs::create_symlink("/dev/zero", dir_ / "zero.st1");
  fs::create_symlink("/dev/zero", dir_ / "zero.st2");
  const fs::path jwc = writeSmallDrawing(dir_ / "small.jwc");
  ASSERT_EQ(plovik({jwc.string(), "-q"}).status, 0);
  const fs::path sfc = dir_ / "small.sfc";
  const std::string drawing = contents(jwc), converted = contents(sfc);
  const std::string zeroJwc = (dir_ / "j" / "zero.jwc").string(),
                    zeroSfc = (dir_ / "s" / "zero.sfc").string();
  const std::string notJwc = "ファイルがＪＷＣ＿ＣＡＤのデータではありません。";
  const std::string notSfcLine =
      "SXFopen_part21 : 1002 : not an SFC file (no ISO-10303-21 header in feature_mode): ";
  const std::string finished(test::kFinished);
  // clang-format off
  const struct { std::vector<std::string> args; int status; std::string err, out; } cases[] = {
      {{zeroJwc},           1, "plovik: " + zeroJwc + ": " + notJwc + "\n", finished},
      {{"info", zeroJwc},   1, "plovik: " + zeroJwc + ": " + notJwc + "\n", ""},
      {{"render", zeroJwc}, 1, "plovik: " + zeroJwc + ": " + notJwc + "\n", ""},
      {{zeroSfc},           1, "plovik: " + zeroSfc + ": ファイルオープンエラー。\n",
                               notSfcLine + zeroSfc + "\n" + finished},
      {{"check", zeroSfc},  1, "",
                               zeroSfc + ":1: ISO-10303-21: the file does not begin with "
                               "ISO-10303-21;\n"},
      // A settings file is its values: 244 or 392 bytes, here all zeros, which are values.
      {{jwc.string(), "-q", "--st1", (dir_ / "zero.st1").string()}, 0, "",
                            "CIRCLE : 3 : element without a positive radius skipped\n"
                            "ARC : 2 : element without a positive radius skipped\n"
                            "ELLIPSE : 1 : element without a positive radius skipped\n" + finished},
      {{sfc.string(), "-q", "-o", (dir_ / "j" / "back.jwc").string(), "--st2",
        (dir_ / "zero.st2").string()},
                            0, "", finished},
  };
  // clang-format on
  for (const auto& c : cases) {
    const Result run = plovik(c.args);
    EXPECT_EQ(run.status, c.status) << c.args[0];
    EXPECT_EQ(run.err, c.err) << c.args[0];
    EXPECT_EQ(run.out, c.out) << c.args[0];
  }

  // Pipes: a drawing followed by zeros for ever converts as the drawing does; one whose header
  // declares more than any such file is read to is damaged at once; settings are their values.
  fs::create_directories(dir_ / "p");
  {
    const EndlessPipe pipe(dir_ / "p" / "a.jwc", drawing, std::string(4096, '\0'));
    const Result run =
        plovik({pipe.path().string(), "-o", (dir_ / "p" / "small.sfc").string(), "-q"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(contents(dir_ / "p" / "small.sfc"), converted);
  }
  {
    std::string huge = drawing.substr(0, 2421);
    huge.replace(200, 14, "50000000,2,0,0");  // header block 2: 50 million lines
    huge[214] = '\0';
    const EndlessPipe pipe(dir_ / "p" / "huge.jwc", huge, std::string(4096, '\0'));
    const Result run =
        plovik({pipe.path().string(), "-o", (dir_ / "p" / "huge.sfc").string(), "-q"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "plovik: " + pipe.path().string() + ": ファイルが壊れています。\n");
    EXPECT_LT(pipe.written(), std::size_t{1} << 20);
  }
  {
    const EndlessPipe pipe(dir_ / "p" / "manual.st1", std::string(jwc2sfc::kSt1FileSize, '\0'),
                           std::string(4096, '\x7f'));
    const Result run = plovik({jwc.string(), "-o", (dir_ / "p" / "manual.sfc").string(), "-q",
                               "--st1", pipe.path().string()});
    EXPECT_EQ(run.status, 0) << run.err;
  }
  {
    const EndlessPipe pipe(dir_ / "p" / "b.sfc", converted, "");
    const Result run = plovik({pipe.path().string(), "-o", (dir_ / "p" / "b.jwc").string(), "-q"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::exists(dir_ / "p" / "b.jwc"));
  }
}

// The reason an output could not be written is the error of the call that failed. Here the
// writes fail (a limit on the size of files stands in for a full disk, the failure coming in the
// middle of the output as it would there); a trial write of a few bytes afterwards would pass.
TEST_F(PlovikCliTest, OutputThatFailsPartWayNamesTheReasonOfTheWriteThatFailed) {
  fs::create_directories(dir_ / "in");
  writeSmallDrawing(dir_ / "in" / "a.jwc");
  writeSmallDrawing(dir_ / "in" / "b.jwc");
  const auto smallFiles = [] {
    ::signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG instead of ending plovik
    const rlimit limit{1024, 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  };
  for (const char* jobs : {"1", "4"}) {
    const Result folder = plovik(
        {(dir_ / "in").string(), "-o", (dir_ / "out").string(), "-q", "-j", jobs}, smallFiles);
    EXPECT_EQ(folder.status, 1) << jobs;
    EXPECT_EQ(folder.err, "plovik: " + (dir_ / "out" / "a.sfc").string() +
                              ": ファイルオープンエラー。 (File too large)\n" +
                              "plovik: " + (dir_ / "out" / "b.sfc").string() +
                              ": ファイルオープンエラー。 (File too large)\n")
        << jobs;
    EXPECT_FALSE(fs::exists(dir_ / "out" / "a.sfc")) << jobs;
  }
  const Result file = plovik({(dir_ / "in" / "a.jwc").string()}, smallFiles);
  EXPECT_EQ(file.status, 1);
  EXPECT_EQ(file.err, "plovik: " + (dir_ / "in" / "a.sfc").string() +
                          ": ファイルオープンエラー。 (File too large)\n");
}

// An old output that cannot be replaced (the file system's immutable flag, which only a
// privileged user may set: skipped elsewhere) keeps its bytes, and the line says why.
TEST_F(PlovikCliTest, OldOutputThatCannotBeReplacedNamesTheReason) {
  const fs::path jwc = writeSmallDrawing(dir_ / "a.jwc");
  const fs::path old = dir_ / "a.sfc";
  ASSERT_FALSE(writeFileAtomically(old, "old output"));
  const auto setImmutable = [&old](bool on) {
    const int fd = ::open(old.c_str(), O_RDONLY | O_CLOEXEC);
    int flags = 0;
    bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    if (fd >= 0) ::close(fd);
    return done;
  };
  if (!setImmutable(true)) GTEST_SKIP() << "the immutable flag cannot be set here";
  const Result run = plovik({jwc.string()});
  ASSERT_TRUE(setImmutable(false));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "plovik: " + old.string() + ": ファイルオープンエラー。 (Operation not permitted)\n");
  EXPECT_EQ(contents(old), "old output");
}

// Under a low limit on descriptors, with some of them taken before plovik starts (as a shell or a
// desktop may leave them), a folder run over new outputs and then over its old ones converts
// every file: the run is sized from what the process has left.
TEST_F(PlovikCliTest, FolderRunKeepsToTheDescriptorsLeft) {
  fs::create_directories(dir_ / "in");
  writeSmallDrawing(dir_ / "in" / "f000.jwc");
  for (int i = 1; i < 100; ++i) {
    fs::copy_file(dir_ / "in" / "f000.jwc",
                  dir_ / "in" / ("f" + std::to_string(1000 + i) + ".jwc"));
  }
  const auto fewDescriptors = [] {
    const rlimit limit{32, 32};
    ::setrlimit(RLIMIT_NOFILE, &limit);
    for (int i = 0; i < 16; ++i) (void)::dup(0);  // kept across exec
  };
  for (const char* pass : {"new outputs", "old outputs"}) {
    const Result run =
        plovik({(dir_ / "in").string(), "-o", (dir_ / "out").string(), "-q"}, fewDescriptors);
    EXPECT_EQ(run.status, 0) << pass;
    EXPECT_EQ(run.err, "") << pass;
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "out"), fs::directory_iterator()), 100);
}

}  // namespace
}  // namespace plovik
