// The Windows platform layer: temporary files of ended runs removed while those held stay, names
// compared as Windows does, pipes read only as far as asked.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/atomic_file.h"
#include "common/file_reader.h"
#include "common/platform.h"
#include "common/same_file.h"
#include "output_folder_test.h"
#include "support/endless_pipe.h"
#include "support/system_calls.h"

namespace plovik {
namespace {

namespace fs = std::filesystem;
using PlatformTest = test::OutputFolderTest;

// The file of a run that ended goes; one that its writer, or another program, still holds open
// stays, and so does every other file of the folder.
TEST_F(PlatformTest, StaleTemporariesAreThoseOfEndedWriters) {
  const platform::ProcessId ended = test::endedProcess();
  ASSERT_NE(ended, 0u);
  const std::string endedName = ".plovik-" + std::to_string(ended) + "-1-2-0.tmp";
  ASSERT_FALSE(writeFileAtomically(dir_ / endedName, "abandoned"));
  ASSERT_FALSE(writeFileAtomically(dir_ / "a.sfc", "a drawing"));
  AtomicFileWriter writing(dir_ / "b.sfc", TemporaryFile::kNamed);
  ASSERT_FALSE(writing.open());
  {
    HANDLE held = ::CreateFileW((dir_ / endedName).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(removeStaleTemporaries(dir_), 0u);
    ::CloseHandle(held);
  }
  EXPECT_EQ(removeStaleTemporaries(dir_), 1u);
  EXPECT_FALSE(fs::exists(dir_ / endedName));
  EXPECT_EQ(entries(), 2u);
  ASSERT_FALSE(writing.append("b"));
  ASSERT_FALSE(writing.commit());
  EXPECT_EQ(contents(dir_ / "b.sfc"), "b");
}

TEST_F(PlatformTest, SamePlaceIgnoresLetterCaseAndSeparators) {
  ASSERT_FALSE(writeFileAtomically(dir_ / "a.sfc", "x"));
  EXPECT_TRUE(isSameFile(dir_ / "A.SFC", dir_ / "a.sfc"));
  EXPECT_TRUE(isSameFile(dir_ / "New.JWC", fs::path(dir_.string() + "/new.jwc")));
  EXPECT_FALSE(isSameFile(dir_ / "a.sfc", dir_ / "b.sfc"));
}

// A named pipe tells no size: it is read up to the bound and no further, or to its end.
TEST_F(PlatformTest, PipesAreReadOnlyAsFarAsAsked) {
  const std::string filler(1000, 'A');
  {
    const test::EndlessPipe pipe(dir_ / "endless.jwc", "", filler);
    std::string text;
    std::error_code ec;
    EXPECT_FALSE(readWholeFile(pipe.path(), text, ec, {5000, nullptr}));
    EXPECT_EQ(ec, std::errc::file_too_large);
    EXPECT_EQ(text, std::string(5000, 'A'));
  }
  {
    const test::EndlessPipe pipe(dir_ / "short.jwc", "xyz", "");
    std::string text;
    std::error_code ec;
    EXPECT_TRUE(readWholeFile(pipe.path(), text, ec)) << ec.message();
    EXPECT_EQ(text, "xyz");
  }
}

TEST(PlatformMemoryTest, LargeBlocksComeZeroedFromTheSystem) {
  constexpr std::size_t kBytes = std::size_t{8} << 20;
  auto* p = static_cast<unsigned char*>(platform::mapMemory(kBytes));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[kBytes - 1], 0);
  p[kBytes / 2] = 1;
  platform::unmapMemory(p, kBytes);
  EXPECT_GE(platform::availableCores(), 1u);
}

}  // namespace
}  // namespace plovik
