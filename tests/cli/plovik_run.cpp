// Running plovik in a process of its own, with its standard output and error in files.
#include "cli/plovik_run.h"

#include <gtest/gtest.h>

#include <cstring>
#include <system_error>

#include "common/file_reader.h"
#include "common/reporter.h"
#include "common/sjis.h"
#include "common/utf8_path.h"
#include "jwc/writer.h"
#include "support/system_calls.h"

namespace plovik::test {

namespace fs = std::filesystem;

Result PlovikCliTest::plovik(const std::vector<std::string>& args,
                             const std::function<void()>& inChild) {
  const fs::path outPath = dir_ / "stdout", errPath = dir_ / "stderr";
  const fs::path installDir = dir_ / "install";
  fs::create_directories(installDir);
  Result run;
  run.status = runProgram(PLOVIK_EXE, args,
                          {{"PLOVIK_DIR", utf8Of(installDir)}, {"SOURCE_DATE_EPOCH", "1700000000"}},
                          outPath, errPath, 60, inChild);
  std::error_code ec;
  EXPECT_TRUE(readWholeFile(outPath, run.out, ec));
  EXPECT_TRUE(readWholeFile(errPath, run.err, ec));
  return run;
}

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

std::string contents(const fs::path& path) {
  std::string bytes;
  std::error_code ec;
  return readWholeFile(path, bytes, ec) ? bytes : std::string();
}

}  // namespace plovik::test
