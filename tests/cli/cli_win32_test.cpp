// plovik on Windows as a user there meets it: names outside the code page, folders written the
// ways Windows users write them, long paths, a drive root, and the inputs that Windows alone
// refuses (device names, names ending in a dot or a space, read-only and locked files), each
// answered with the path and the reason, the old output kept and nothing left behind.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/plovik_run.h"
#include "common/atomic_file.h"
#include "common/platform.h"
#include "common/utf8_path.h"

namespace plovik {
namespace {

namespace fs = std::filesystem;
using test::contents;
using test::kFinished;
using test::PlovikCliTest;
using test::Result;
using test::writeSmallDrawing;

std::string reason(DWORD code) {
  return platform::systemError(static_cast<int>(code)).message();
}

std::size_t entries(const fs::path& folder) {
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// A file held open by another program, as the CAD program holds the drawing it shows: no other
// may write, rename or remove it.
class HeldOpen {
 public:
  explicit HeldOpen(const fs::path& path)
      : handle_(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr)) {
    EXPECT_NE(handle_, INVALID_HANDLE_VALUE) << path;
  }
  ~HeldOpen() { ::CloseHandle(handle_); }
  HeldOpen(const HeldOpen&) = delete;
  HeldOpen& operator=(const HeldOpen&) = delete;

 private:
  HANDLE handle_;
};

TEST_F(PlovikCliTest, NamesOutsideTheCodePageConvertBothWays) {
  const fs::path folder = dir_ / pathFromUtf8("図面 ✓");
  fs::create_directories(folder);
  const fs::path jwc = writeSmallDrawing(folder / pathFromUtf8("配置図.jwc"));
  Result run = plovik({utf8Of(jwc), "-q"});
  EXPECT_EQ(run.status, 0) << run.err;
  const fs::path sfc = folder / pathFromUtf8("配置図.sfc");
  EXPECT_NE(contents(sfc).find("FILE_NAME('\\X2\\914D7F6E56F3\\X0\\.sfc',"), std::string::npos);
  run = plovik({utf8Of(sfc), "-q", "-o", utf8Of(folder / pathFromUtf8("戻り.jwc"))});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::exists(folder / pathFromUtf8("戻り.jwc")));
}

// 図面\ -o 納品\ as the README says, and the same with forward slashes.
TEST_F(PlovikCliTest, FoldersWithATrailingSeparatorOrForwardSlashes) {
  const fs::path drawings = dir_ / pathFromUtf8("図面");
  fs::create_directories(drawings);
  writeSmallDrawing(drawings / "a.jwc");
  writeSmallDrawing(drawings / "b.jwc");
  std::string slashed = utf8Of(dir_);
  for (char& c : slashed) {
    if (c == '\\') c = '/';
  }
  const struct {
    std::string source, output;
    fs::path written;
  } cases[] = {
      {utf8Of(drawings) + "\\", utf8Of(dir_ / pathFromUtf8("納品")) + "\\",
       dir_ / pathFromUtf8("納品")},
      {slashed + "/図面/", slashed + "/out/", dir_ / "out"},
  };
  for (const auto& c : cases) {
    const Result run = plovik({c.source, "-o", c.output});
    EXPECT_EQ(run.status, 0) << c.source << run.err;
    EXPECT_TRUE(run.out.ends_with(kFinished)) << c.source;
    EXPECT_TRUE(fs::exists(c.written / "a.sfc")) << c.source;
    EXPECT_TRUE(fs::exists(c.written / "b.sfc")) << c.source;
  }
}

// Past the 260 characters of a classic Windows path.
TEST_F(PlovikCliTest, LongPathsConvert) {
  fs::path deep = dir_;
  for (int i = 0; i < 6; ++i) deep /= std::string(50, static_cast<char>('a' + i));
  fs::create_directories(deep);
  ASSERT_GT(deep.native().size(), 300u);
  const fs::path jwc = writeSmallDrawing(deep / "small.jwc");
  const Result run = plovik({utf8Of(jwc), "-q"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(contents(deep / "small.sfc").empty());
}

// A drive's root as the destination folder, and as the folder of a run that finds nothing.
TEST_F(PlovikCliTest, DriveRootIsAFolderLikeAnother) {
  const fs::path jwc = writeSmallDrawing(dir_ / "plovik-root-test.jwc");
  const Result run = plovik({utf8Of(jwc), "-q", "-o", "C:\\"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::exists("C:\\plovik-root-test.sfc"));
  fs::remove("C:\\plovik-root-test.sfc");
  const fs::path empty = dir_ / "empty";
  fs::create_directories(empty);
  const Result folder = plovik({"C:\\", "--to", "jwc", "-o", utf8Of(empty), "-q"});
  // The root holds no SFC file: it is read as a folder, and found empty.
  EXPECT_EQ(folder.status, 3) << folder.err;
}

// A share that cannot be reached fails as a missing file does, at once, however its slashes
// lean (one that begins with a slash is a path, not an option).
TEST_F(PlovikCliTest, UncPathThatCannotBeReachedIsNamed) {
  for (const std::string unc :
       {"\\\\plovik-no-such-server\\share\\a.jwc", "//plovik-no-such-server/share/a.jwc"}) {
    const Result run = plovik({unc, "-q"});
    EXPECT_EQ(run.status, 1) << unc;
    // Named as the folder and the file it was taken apart into.
    const fs::path shown = fs::path(unc).parent_path() / fs::path(unc).filename();
    EXPECT_EQ(run.err.rfind("plovik: " + shown.string() + ": ファイルが開けません。 (", 0), 0u)
        << run.err;
  }
}

// Names that Windows takes for devices, or changes by dropping a trailing dot or space, are
// refused as outputs: writing there would write elsewhere than asked, or over another file.
TEST_F(PlovikCliTest, OutputNamesWindowsWouldTakeForOthersAreRefused) {
  const fs::path jwc = writeSmallDrawing(dir_ / "small.jwc");
  ASSERT_FALSE(writeFileAtomically(dir_ / "out.sfc", "old output"));
  ASSERT_FALSE(writeFileAtomically(dir_ / "out.jwc", "old drawing"));
  const fs::path sfc = dir_ / "small.sfc";
  ASSERT_EQ(plovik({utf8Of(jwc), "-q"}).status, 0);
  const std::string badName = reason(ERROR_INVALID_NAME);
  const struct {
    fs::path source, output;
    std::string message;
  } cases[] = {
      {jwc, dir_ / "CON.sfc", "ファイルオープンエラー。"},
      {jwc, dir_ / "com1.sfc", "ファイルオープンエラー。"},
      {sfc, dir_ / "NUL.jwc", "ファイルが開けません。"},
      {sfc, dir_ / "Aux .jwc", "ファイルが開けません。"},
      {jwc, dir_ / "out.sfc.", "ファイルオープンエラー。"},
      {jwc, dir_ / "out.sfc ", "ファイルオープンエラー。"},
      {sfc, dir_ / "out.jwc.", "ファイルが開けません。"},
  };
  for (const auto& c : cases) {
    const Result run = plovik({utf8Of(c.source), "-q", "-o", utf8Of(c.output)});
    EXPECT_EQ(run.status, 1) << c.output;
    EXPECT_EQ(run.err, "plovik: " + c.output.string() + ": " + c.message + " (" + badName + ")\n")
        << c.output;
  }
  EXPECT_EQ(contents(dir_ / "out.sfc"), "old output");
  EXPECT_EQ(contents(dir_ / "out.jwc"), "old drawing");
  // The drawing, its output, the two old ones, and plovik's install folder, stdout and stderr.
  EXPECT_EQ(entries(dir_), 7u);
}

// A read-only output, or one another program holds open, keeps its bytes; the line says why and
// nothing is left behind.
TEST_F(PlovikCliTest, OutputThatIsReadOnlyOrHeldKeepsItsBytes) {
  const fs::path jwc = writeSmallDrawing(dir_ / "small.jwc");
  const fs::path old = dir_ / "small.sfc";
  ASSERT_FALSE(writeFileAtomically(old, "old output"));
  ASSERT_TRUE(::SetFileAttributesW(old.c_str(), FILE_ATTRIBUTE_READONLY));
  Result run = plovik({utf8Of(jwc), "-q"});
  ::SetFileAttributesW(old.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "plovik: " + old.string() + ": ファイルオープンエラー。 (" +
                         reason(ERROR_ACCESS_DENIED) + ")\n");
  EXPECT_EQ(contents(old), "old output");
  {
    const HeldOpen held(old);
    run = plovik({utf8Of(jwc), "-q"});
  }
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err.rfind("plovik: " + old.string() + ": ファイルオープンエラー。 (", 0), 0u)
      << run.err;
  EXPECT_EQ(contents(old), "old output");
  // The drawing, the old output, and plovik's install folder, stdout and stderr.
  EXPECT_EQ(entries(dir_), 5u) << "a temporary file was left behind";
  // Let go of, it is replaced.
  EXPECT_EQ(plovik({utf8Of(jwc), "-q"}).status, 0);
  EXPECT_NE(contents(old), "old output");
}

// A drawing another program holds without sharing it cannot be read; the line says why, and a
// folder run goes on with the others.
TEST_F(PlovikCliTest, SourceHeldByAnotherProgramIsNamedWithTheReason) {
  fs::create_directories(dir_ / "in");
  const fs::path a = writeSmallDrawing(dir_ / "in" / "a.jwc");
  writeSmallDrawing(dir_ / "in" / "b.jwc");
  HANDLE alone = ::CreateFileW(a.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(alone, INVALID_HANDLE_VALUE);
  const Result run = plovik({utf8Of(dir_ / "in"), "-q"});
  ::CloseHandle(alone);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "plovik: " + a.string() + ": ファイルが開けません。 (" +
                         reason(ERROR_SHARING_VIOLATION) + ")\n");
  EXPECT_FALSE(fs::exists(dir_ / "in" / "a.sfc"));
  EXPECT_TRUE(fs::exists(dir_ / "in" / "b.sfc"));
}

// Windows names ignore case: a report named as the output in other letters would replace it.
TEST_F(PlovikCliTest, ReportOverAFileOfTheRunInOtherLettersIsRefused) {
  const fs::path jwc = writeSmallDrawing(dir_ / "small.jwc");
  const Result run = plovik({utf8Of(jwc), "--report", utf8Of(dir_ / "SMALL.SFC")});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "plovik: " + (dir_ / "SMALL.SFC").string() + ": ファイル名エラー。\n");
  EXPECT_FALSE(fs::exists(dir_ / "small.sfc"));
}

}  // namespace
}  // namespace plovik
