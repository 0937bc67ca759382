// plovik run as a user runs it, for the command line's tests: its standard output, standard
// error and exit status, in a folder of the test's own; and a small drawing to convert.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_reader.h"
#include "common/reporter.h"
#include "common/sjis.h"
#include "jwc/writer.h"
#include "support/temp_dir.h"

namespace plovik::test {

namespace fs = std::filesystem;

struct Result {
  int status = -1;
  std::string out, err;
};

class PlovikCliTest : public test::TempDirTest {
 protected:
  // Runs plovik with its install directory in the test's folder (no user configuration) and a
  // fixed SFC time stamp.
  Result plovik(std::vector<std::string> args) {
    const fs::path outPath = dir_ / "stdout", errPath = dir_ / "stderr";
    const fs::path installDir = dir_ / "install";
    fs::create_directories(installDir);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::setenv("PLOVIK_DIR", installDir.c_str(), 1);
      ::setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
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
    EXPECT_TRUE(readWholeFile(outPath, run.out, ec));
    EXPECT_TRUE(readWholeFile(errPath, run.err, ec));
    return run;
  }
};

// A drawing with one element of each kind: an A1 sheet at 1:100, two named layers.
inline fs::path writeSmallDrawing(const fs::path& path) {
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

inline std::string contents(const fs::path& path) {
  std::string bytes;
  std::error_code ec;
  return readWholeFile(path, bytes, ec) ? bytes : std::string();  // none for a missing file
}

inline constexpr std::string_view kFinished = "変換終了しました\n";

}  // namespace plovik::test
