// Reading files that tell no size beforehand, on POSIX systems: pipes fed without end and
// devices.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "common/atomic_file.h"
#include "common/file_reader.h"
#include "support/endless_pipe.h"
#include "support/temp_dir.h"

namespace plovik {
namespace {

using FileReaderTest = test::TempDirTest;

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
