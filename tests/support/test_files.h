// What the desktop tests convert and where: a fresh folder per test, and small JWC drawings that
// differ by a number, written through the JWC writer.
#pragma once

#include <gtest/gtest.h>
#include "common/platform.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "common/reporter.h"
#include "common/sjis.h"
#include "jwc/drawing.h"
#include "jwc/writer.h"

namespace plovik::ui::test {

/// A folder of its own for each test, removed afterwards.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("plovik-desktop-" + std::to_string(platform::currentProcess()) + "-" +
            info->test_suite_name() + "-" + info->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(dir_, ec);
  }
  /// `dir_ / name`, created.
  std::filesystem::path folder(const std::string& name) const {
    std::filesystem::create_directories(dir_ / name);
    return dir_ / name;
  }
  std::filesystem::path dir_;
};

/// An A3 drawing at 1:1 with a line per pen, a circle and a text, scaled by `n` so that every
/// drawing of a folder converts to different bytes.
inline jwc::JwcDrawing sampleDrawing(int n) {
  jwc::JwcDrawing d;
  d.title = sjis::fromUtf8("図" + std::to_string(n));
  d.headerValues[jwc::kPaperCodeIndex] = 3;
  d.headerValues[jwc::kPaperLongSideUnitsIndex] = 420;
  for (std::uint8_t pen = 1; pen <= 6; ++pen) {
    const float y = static_cast<float>(pen * 10 * n);
    d.writeLines.push_back({0, y, static_cast<float>(100 + n), y, pen, pen, 0, 0, 0});
  }
  jwc::JwcArc circle;
  circle.radius = static_cast<float>(5 + n);
  circle.lineType = 1;
  circle.pen = 2;
  d.writeArcs = {circle};
  jwc::JwcTextNode text;
  text.text = sjis::fromUtf8("平面図" + std::to_string(n));
  text.kind = 3;
  d.writeTexts = {text};
  d.headerValues[1] = static_cast<double>(d.writeLines.size());
  d.headerValues[2] = 1;
  d.headerValues[3] = 1;
  d.headerValues[4] = 0;
  // The pool holds the text and its NUL.
  char poolEnd[16];
  std::snprintf(poolEnd, sizeof poolEnd, "0000:%04X", static_cast<unsigned>(text.text.size() + 1));
  d.poolEnd = poolEnd;
  return d;
}

/// Writes `drawing` as the JWC file `path`.
inline std::filesystem::path writeDrawing(const std::filesystem::path& path,
                                          const jwc::JwcDrawing& drawing) {
  NullReporter quiet;
  EXPECT_EQ(jwc::writeJwcFile(drawing, path, quiet), 1) << path;
  return path;
}

inline std::filesystem::path writeDrawing(const std::filesystem::path& path, int n) {
  return writeDrawing(path, sampleDrawing(n));
}

}  // namespace plovik::ui::test
