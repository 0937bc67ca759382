// Files read whole into memory, into a string or into memory that is not cleared first.
#include "common/file_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/atomic_file.h"
#include "support/endless_pipe.h"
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

// A pipe or a device may never end: it is read up to a bound, past which the reading fails with
// the bytes read so far kept, or only as long as its first bytes may be of the format wanted.
TEST_F(FileReaderTest, FilesThatTellNoSizeAreReadOnlyAsFarAsTheyMayBeOfUse) {
  const auto startsWithA = [](std::string_view bytes) { return bytes.empty() || bytes[0] == 'A'; };
  const std::string filler(1000, 'A'), bound(5000, 'A');
  // clang-format off
  const struct { const char* what; std::string head, filler; UnsizedReading unsized; bool read;
                 std::string got; } cases[] = {
      {"endless",           "",    filler, {5000, nullptr},     false, bound},
      {"ends at the bound", bound, "",     {5000, nullptr},     true,  bound},
      {"ends before it",    "AAA", "",     {5000, nullptr},     true,  "AAA"},
      {"of the format",     "",    filler, {5000, startsWithA}, false, bound},
  };
  // clang-format on
  for (const auto& c : cases) {
    for (const bool intoBytes : {false, true}) {
      const test::EndlessPipe pipe(dir_ / "pipe", c.head, c.filler);
      std::error_code ec;
      std::string text;
      FileBytes bytes;
      const bool read = intoBytes ? readWholeFile(pipe.path(), bytes, ec, 1, c.unsized)
                                  : readWholeFile(pipe.path(), text, ec, c.unsized);
      EXPECT_EQ(read, c.read) << c.what << intoBytes;
      EXPECT_EQ(ec, c.read ? std::error_code() : std::make_error_code(std::errc::file_too_large))
          << c.what << intoBytes;
      EXPECT_EQ(intoBytes ? bytes.view() : std::string_view(text), c.got) << c.what << intoBytes;
    }
  }
  // Not of the format: the reading stops at the first bytes that show it.
  const test::EndlessPipe other(dir_ / "other", "B", filler);
  std::string text;
  std::error_code ec;
  EXPECT_TRUE(readWholeFile(other.path(), text, ec, {std::size_t{1} << 30, startsWithA}));
  EXPECT_EQ(text.substr(0, 1), "B");
  EXPECT_LE(text.size(), UnsizedReading::kJudgedWithin);

  std::string zeros;
  EXPECT_FALSE(readWholeFile("/dev/zero", zeros, ec, {1 << 20, nullptr}));
  EXPECT_EQ(zeros, std::string(1 << 20, '\0'));
}

// The start of any file, a device's included, for formats of a fixed size.
TEST_F(FileReaderTest, StartOfAFileOfAnyKind) {
  ASSERT_FALSE(writeFileAtomically(dir_ / "short", "abc"));
  std::string out;
  std::error_code ec;
  ASSERT_TRUE(readFileStart("/dev/zero", 244, out, ec));
  EXPECT_EQ(out, std::string(244, '\0'));
  ASSERT_TRUE(readFileStart(dir_ / "short", 244, out, ec));
  EXPECT_EQ(out, "abc");
  const test::EndlessPipe pipe(dir_ / "pipe", "xyz", "0123456789");
  ASSERT_TRUE(readFileStart(pipe.path(), 8, out, ec));
  EXPECT_EQ(out, "xyz01234");
  EXPECT_FALSE(readFileStart(dir_, 8, out, ec));
  EXPECT_EQ(ec, std::errc::is_a_directory);
}

}  // namespace
}  // namespace plovik
