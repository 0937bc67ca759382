// plovik as a user runs it: standard output, standard error and exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/atomic_file.h"
#include "common/reporter.h"
#include "common/sjis.h"
#include "jwc/writer.h"

namespace plovik {
namespace {

namespace fs = std::filesystem;

struct Result {
  int status = -1;
  std::string out, err;
};

class PlovikCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("plovik-cli-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  Result plovik(std::vector<std::string> args) {
    const fs::path outPath = dir_ / "stdout", errPath = dir_ / "stderr";
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(out, 1);
      ::dup2(err, 2);
      std::vector<char*> argv{const_cast<char*>(PLOVIK_EXE)};
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(PLOVIK_EXE, argv.data());
      ::_exit(127);
    }
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    Result run;
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    std::error_code ec;
    readWholeFile(outPath, run.out, ec);
    readWholeFile(errPath, run.err, ec);
    return run;
  }

  fs::path dir_;
};

// A drawing with one element of each kind: an A1 sheet at 1:100, two named layers.
fs::path writeSmallDrawing(const fs::path& path) {
  jwc::JwcDrawing d;
  d.title = sjis::fromUtf8("試験図");
  d.headerValues[jwc::kPaperCodeIndex] = 1;
  d.headerValues[jwc::kPaperLongSideUnitsIndex] = 84100;
  std::memcpy(d.layerNames[0].data(), sjis::fromUtf8("壁").data(), 2);
  std::memcpy(d.layerNames[0x21].data(), "TEXT", 4);
  d.writeLines = {{0, 0, 1000, 0, 1, 2, 0, 0, 0}, {0, 0, 0, 1000, 9, 1, 0, 0, 0}};
  jwc::JwcArc circle, arc, ellipse;
  arc.startAngle = 0;
  arc.endAngle = 90u << 16;
  ellipse.flatness = 5000;
  d.writeArcs = {circle, arc, ellipse};
  jwc::JwcTextNode text;
  text.text = sjis::fromUtf8("居間");
  text.layer = 0x21;
  text.kind = 3;
  d.writeTexts = {text};
  d.writePoints = {{5, 5, 0x21, 1, 0, 0}};
  d.textKinds[10] = {6, 120, 150, 15};
  d.headerValues[1] = 2;
  d.headerValues[2] = 3;
  d.headerValues[3] = 1;
  d.headerValues[4] = 1;
  d.poolEnd = "0000:0005";
  NullReporter quiet;
  EXPECT_EQ(jwc::writeJwcFile(d, path, quiet), 1);
  return path;
}

TEST_F(PlovikCliTest, InfoListsTheDrawing) {
  const fs::path file = writeSmallDrawing(dir_ / "small.jwc");
  const Result run = plovik({"info", file.string()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "title: 試験図\n"
            "layout: new\n"
            "version: m\n"
            "paper: 1 A1 (841 mm)\n"
            "drawing units per mm: 100\n"
            "lines: 2\n"
            "arcs: 3 (circles 1, arcs 1, ellipses 1)\n"
            "texts: 1\n"
            "points: 1\n"
            "layers in use: 2\n"
            "  [0-0] 壁 (5)\n"
            "  [2-1] TEXT (2)\n"
            "text kinds (pen, width, height, spacing in 0.1 mm):\n"
            "   1: 1, 20, 20, 0\n"
            "   2: 1, 25, 25, 0\n"
            "   3: 2, 30, 30, 5\n"
            "   4: 2, 40, 40, 5\n"
            "   5: 3, 50, 50, 5\n"
            "   6: 3, 60, 60, 10\n"
            "   7: 4, 70, 70, 10\n"
            "   8: 4, 80, 80, 10\n"
            "   9: 5, 90, 90, 10\n"
            "  10: 6, 120, 150, 15\n");
}

TEST_F(PlovikCliTest, RefusedFilesPrintTheReadersMessage) {
  const fs::path notJwc = dir_ / "notes.jwc";
  ASSERT_FALSE(writeFileAtomically(notJwc, "hello"));
  // clang-format off
  const struct { fs::path file; std::string message; } cases[] = {
      {notJwc, "ファイルがＪＷＣ＿ＣＡＤのデータではありません。"},
      {dir_ / "missing.jwc", "ファイルが開けません。"},
  };
  // clang-format on
  for (const auto& c : cases) {
    const Result run = plovik({"info", c.file.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "plovik: " + c.file.string() + ": " + c.message + "\n");
  }
}

TEST_F(PlovikCliTest, UsageErrorsExitWithTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {}, {"info"}, {"--no-such-option"}, {"info", "a.jwc", "b.jwc"}, {"frobnicate"}};
  for (const auto& args : cases) {
    const Result run = plovik(args);
    EXPECT_EQ(run.status, 2) << (args.empty() ? "" : args[0]);
    EXPECT_NE(run.err, "");
  }
}

TEST_F(PlovikCliTest, VersionAndHelp) {
  Result run = plovik({"--version"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "plovik " PLOVIK_VERSION "\n");
  run = plovik({"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("info"), std::string::npos);
  run = plovik({"info", "--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("FILE"), std::string::npos);
}

}  // namespace
}  // namespace plovik
