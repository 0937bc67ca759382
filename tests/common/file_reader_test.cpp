// Files read whole into memory, into a string or into memory that is not cleared first.
#include "common/file_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/atomic_file.h"
#include "support/temp_dir.h"

namespace plovik {
namespace {

using FileReaderTest = test::TempDirTest;

TEST_F(FileReaderTest, ReadsWholeFilesAndReportsMissingOnes) {
  std::string out = "stale";
  std::error_code ec;
  EXPECT_FALSE(readWholeFile(dir_ / "none", out, ec));
  EXPECT_TRUE(ec);
  EXPECT_TRUE(out.empty());
  const std::string big(1 << 20, 'q');
  ASSERT_FALSE(writeFileAtomically(dir_ / "big", big));
  EXPECT_TRUE(readWholeFile(dir_ / "big", out, ec));
  EXPECT_EQ(out, big);
}

TEST_F(FileReaderTest, FileBytesHoldWhatTheFileHolds) {
  FileBytes bytes;
  std::error_code ec;
  EXPECT_FALSE(readWholeFile(dir_ / "none", bytes, ec));
  EXPECT_TRUE(ec);
  EXPECT_EQ(bytes.size(), 0u);
  EXPECT_FALSE(readWholeFile(dir_, bytes, ec));  // a folder
  // Small files and files large enough for the page-mapped buffer.
  for (std::size_t size : {std::size_t{0}, std::size_t{5}, std::size_t{9} << 20}) {
    std::string text(size, '\0');
    for (std::size_t k = 0; k < size; ++k) text[k] = static_cast<char>('a' + k % 23);
    ASSERT_FALSE(writeFileAtomically(dir_ / "f", text));
    ASSERT_TRUE(readWholeFile(dir_ / "f", bytes, ec));
    EXPECT_EQ(bytes.view(), text) << size;
    FileBytes moved = std::move(bytes);
    EXPECT_EQ(moved.size(), size);
  }
}

}  // namespace
}  // namespace plovik
