#include "app/config.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "common/atomic_file.h"
#include "common/messages.h"
#include "support/endless_pipe.h"
#include "support/system_calls.h"
#include "support/temp_dir.h"

namespace plovik::app {
namespace {

using test::TempDirTest;

// A new ProgramConfig holds zeros until setDefaults runs, so tests that want the defaults start
// here.
ProgramConfig defaults() {
  ProgramConfig c;
  c.setDefaults();
  return c;
}

// Distinct values everywhere, so a member read into the wrong place shows.
ProgramConfig distinctive() {
  ProgramConfig c = defaults();
  c.jwcToSfc.penColour = {15, 14, 13, 12, 11, 10};
  c.jwcToSfc.penColourReserved = -1;
  c.jwcToSfc.sfcLineType = {14, 13, 12, 11, 10, 9, 8, 7};
  c.jwcToSfc.sfcLineTypeReserved = 2;
  c.jwcToSfc.penWidth = {8, 7, 6, 5, 4, 3};
  c.jwcToSfc.penWidthReserved = 1;
  c.jwcToSfc.dimPointColour = 9;
  c.otherColourPen = 4;
  c.modeChoice = kModeManual;
  c.directionChoice = kDirectionSfcToJwc;
  c.unitChoice = kUnitFile;
  c.savedSuffix = "_";
  for (std::size_t i = 0; i < kPathSlotCount; ++i) {
    const std::string n = std::to_string(i);
    c.sourceFolders[i] = "sf" + n;
    c.sourceFiles[i] = "s" + n + ".jwc";
    c.destFolders[i] = i % 3 ? "" : "df" + n;
    c.destFiles[i] = std::string(i * 10, 'd');
  }
  c.formChoice = kFormP21;
  return c;
}

void expectSameStored(const ProgramConfig& a, const ProgramConfig& b) {
  EXPECT_EQ(a.jwcToSfc.penColour, b.jwcToSfc.penColour);
  EXPECT_EQ(a.jwcToSfc.penColourReserved, b.jwcToSfc.penColourReserved);
  EXPECT_EQ(a.jwcToSfc.sfcLineType, b.jwcToSfc.sfcLineType);
  EXPECT_EQ(a.jwcToSfc.sfcLineTypeReserved, b.jwcToSfc.sfcLineTypeReserved);
  EXPECT_EQ(a.jwcToSfc.penWidth, b.jwcToSfc.penWidth);
  EXPECT_EQ(a.jwcToSfc.penWidthReserved, b.jwcToSfc.penWidthReserved);
  EXPECT_EQ(a.jwcToSfc.dimPointColour, b.jwcToSfc.dimPointColour);
  EXPECT_EQ(a.otherColourPen, b.otherColourPen);
  EXPECT_EQ(a.modeChoice, b.modeChoice);
  EXPECT_EQ(a.directionChoice, b.directionChoice);
  EXPECT_EQ(a.unitChoice, b.unitChoice);
  EXPECT_EQ(a.savedSuffix, b.savedSuffix);
  EXPECT_EQ(a.sourceFolders, b.sourceFolders);
  EXPECT_EQ(a.sourceFiles, b.sourceFiles);
  EXPECT_EQ(a.destFolders, b.destFolders);
  EXPECT_EQ(a.destFiles, b.destFiles);
  EXPECT_EQ(a.formChoice, b.formChoice);
}

// `index` counts 16-bit values, not bytes, and the low byte comes first: 0x24 0x04 is 1060.
// Without the casts a byte of 0x80 or more could be sign-extended and spoil the upper half. The
// caller makes sure the bytes are there.
std::uint16_t valueAt(const std::string& bytes, std::size_t index) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[2 * index]) |
                                    static_cast<unsigned char>(bytes[2 * index + 1]) << 8);
}

// The bytes of a file up to its last path: the layout of files written before the form was.
constexpr std::size_t kPathsEnd = 217;

TEST(ProgramConfigTest, DefaultsAre28ValuesAnd161EmptyStringsThenTheForm) {
  const std::string bytes = encodeConfig(defaults());
  ASSERT_EQ(bytes.size(), kPathsEnd + 2);
  // clang-format off
  const std::uint16_t expected[28] = {
      0, 1, 2, 3, 4, 5,   6,              // pen colours, reserved
      0, 6, 2, 1, 9, 3, 11, 4,   6,       // line types, reserved
      0, 0, 0, 0, 0, 0,   0,              // widths, reserved
      5, 0,                               // dimension points, other colour pen
      1016, 1060, 1066};                  // mode, direction, unit
  // clang-format on
  for (std::size_t i = 0; i < 28; ++i) EXPECT_EQ(valueAt(bytes, i), expected[i]) << i;
  EXPECT_EQ(bytes.substr(56, 161), std::string(161, '\0'));
  EXPECT_EQ(bytes.substr(kPathsEnd), "\x3b\x04");  // 1083: SFC
}

TEST(ProgramConfigTest, NewObjectHoldsZeroBeforeDefaults) {
  const std::string bytes = encodeConfig(ProgramConfig{});
  EXPECT_EQ(bytes, std::string(kPathsEnd + 2, '\0'));
}

TEST(ProgramConfigTest, SuffixAndLongPathsUseTheirLengthForms) {
  ProgramConfig c = defaults();
  c.savedSuffix = "x";
  c.sourceFolders[0] = std::string(300, 'p');
  const std::string bytes = encodeConfig(c);
  EXPECT_EQ(bytes.substr(56, 2), "\x01x");
  EXPECT_EQ(bytes.substr(58, 3), std::string("\xff\x2c\x01", 3));
  EXPECT_EQ(bytes.substr(61, 300), std::string(300, 'p'));
  EXPECT_EQ(bytes.size(), kPathsEnd + 2 + 1 + 2 + 300);
}

TEST(ProgramConfigTest, EveryStoredMemberReadsBackInPlace) {
  const ProgramConfig original = distinctive();
  // Starts from zeros rather than the defaults: all the stored numbers of the original are
  // non-zero, so one that the read skipped would differ.
  ProgramConfig back;
  back.jwcToSfc.manualTextKinds[3].height = 25;  // not stored: survives the read
  ASSERT_TRUE(decodeConfig(encodeConfig(original), back));
  expectSameStored(back, original);
  EXPECT_EQ(back.jwcToSfc.penColourReserved, -1);  // 16-bit pattern 0xffff
  EXPECT_EQ(back.jwcToSfc.manualTextKinds[3].height, 25);
}

// Any cut before the last path is damaged; a half-read configuration would mix two of them.
TEST(ProgramConfigTest, EveryFileCutBeforeItsLastPathIsRefusedAndChangesNothing) {
  const std::string full = encodeConfig(distinctive());
  const std::size_t pathsEnd = full.size() - 2;
  const ProgramConfig before = defaults();
  for (std::size_t size = 0; size < pathsEnd; ++size) {
    ProgramConfig c = before;
    ASSERT_FALSE(decodeConfig(std::string_view(full).substr(0, size), c)) << size;
    expectSameStored(c, before);
  }
}

// Files that end at the paths (or a byte after them) read whole and give SFC; so does a form
// that is none of its choices. What follows the form is not read.
TEST(ProgramConfigTest, TheFormIsReadOnlyWhereTheFileHoldsIt) {
  const std::string full = encodeConfig(distinctive());
  const std::string paths = full.substr(0, full.size() - 2);
  // clang-format off
  const struct { const char* what; std::string tail; std::int16_t form; } rows[] = {
      {"old layout",        "",                             kFormSfc},
      {"old layout + byte", "\x3c",                         kFormSfc},
      {"P21",               "\x3c\x04",                     kFormP21},
      {"P21, more after",   "\x3c\x04more",                 kFormP21},
      {"SFC",               "\x3b\x04",                     kFormSfc},
      {"none of them",      "\xff\xff",                     kFormSfc},
      {"the form's id + 1", "\x3d\x04",                     kFormSfc},
  };
  // clang-format on
  for (const auto& r : rows) {
    ProgramConfig c = defaults();
    c.formChoice = kFormP21;  // overwritten whatever the file holds
    ASSERT_TRUE(decodeConfig(paths + r.tail, c)) << r.what;
    ProgramConfig expected = distinctive();
    expected.formChoice = r.form;
    expectSameStored(c, expected);
    EXPECT_EQ(outputFormOf(c.formChoice),
              r.form == kFormP21 ? sxf::SxfForm::kP21 : sxf::SxfForm::kSfc)
        << r.what;
  }
}

// The direction adds 0 or 20 and the unit 0 or 10, which gives each combination a block of ten
// slots among the 40.
TEST(ProgramConfigTest, PathSlots) {
  EXPECT_EQ(pathSlot(kDirectionJwcToSfc, kUnitFolder), 0u);
  EXPECT_EQ(pathSlot(kDirectionJwcToSfc, kUnitFile), 10u);
  EXPECT_EQ(pathSlot(kDirectionSfcToJwc, kUnitFolder), 20u);
  EXPECT_EQ(pathSlot(kDirectionSfcToJwc, kUnitFile), 30u);
  EXPECT_EQ(pathSlot(0, 0), 30u);  // a damaged file's choices stay inside the arrays
}

using ConfigFileTest = TempDirTest;

TEST_F(ConfigFileTest, SavedFileLoadsBack) {
  RecordingReporter reporter;
  ASSERT_TRUE(saveConfig(dir_, distinctive(), reporter));
  EXPECT_TRUE(reporter.messages.empty());
  ProgramConfig c;
  ASSERT_EQ(loadConfig(dir_, c), ConfigLoadStatus::kLoaded);
  expectSameStored(c, distinctive());
  // A fallback to the defaults would fail here, as the saved values differ from them.
  expectSameStored(loadConfigOrDefaults(dir_, reporter), distinctive());
  EXPECT_TRUE(reporter.messages.empty());
}

TEST_F(ConfigFileTest, MissingFileGivesTheDefaultsSilently) {
  // Filled with unusual values first, to show that loadConfig leaves its target alone when there
  // is no file; replacing them is up to loadConfigOrDefaults.
  ProgramConfig c = distinctive();
  EXPECT_EQ(loadConfig(dir_, c), ConfigLoadStatus::kMissing);
  expectSameStored(c, distinctive());
  RecordingReporter reporter;
  expectSameStored(loadConfigOrDefaults(dir_, reporter), defaults());
  EXPECT_TRUE(reporter.messages.empty());
}

TEST_F(ConfigFileTest, DamagedFileGivesTheDefaultsAndSaysSo) {
  std::string bytes = encodeConfig(distinctive());
  // 100 bytes lie beyond the 56 of the numbers, so all of those are readable and the damage is in
  // the strings.
  bytes.resize(100);
  // The result is true on an error, so false means the file was written.
  ASSERT_FALSE(writeFileAtomically(dir_ / "PLOVIK.CFG", bytes));
  ProgramConfig c;
  EXPECT_EQ(loadConfig(dir_, c), ConfigLoadStatus::kDamaged);
  RecordingReporter reporter;
  expectSameStored(loadConfigOrDefaults(dir_, reporter), defaults());
  EXPECT_EQ(reporter.messages, std::vector<std::string>{std::string(msg::kDamagedFile)});
}

// A configuration that is a pipe fed without end, or a link to a device that never ends, is read
// until it holds a whole configuration and no further.
TEST_F(ConfigFileTest, EndlessFileIsReadAsFarAsAWholeConfiguration) {
  if (test::zeroDevice().empty()) GTEST_SKIP() << "no pipe or device can stand in a folder here";
  {
    const test::EndlessPipe pipe(dir_ / "PLOVIK.CFG", encodeConfig(distinctive()),
                                 std::string(4096, '\xff'));
    ProgramConfig c;
    ASSERT_EQ(loadConfig(dir_, c), ConfigLoadStatus::kLoaded);
    expectSameStored(c, distinctive());
  }
  std::filesystem::create_symlink(test::zeroDevice(), dir_ / "PLOVIK.CFG");
  ProgramConfig c = distinctive();
  ASSERT_EQ(loadConfig(dir_, c), ConfigLoadStatus::kLoaded);
  EXPECT_EQ(c.savedSuffix, "");
  EXPECT_EQ(c.otherColourPen, 0);
}

// The folder is not created on the way: the save reports the message and leaves the disk as it
// was.
TEST_F(ConfigFileTest, SavingIntoAMissingFolderFailsWithTheMessage) {
  RecordingReporter reporter;
  EXPECT_FALSE(saveConfig(dir_ / "gone", defaults(), reporter));
  EXPECT_EQ(reporter.messages, std::vector<std::string>{std::string(msg::kCannotChangeCurrent)});
  EXPECT_FALSE(std::filesystem::exists(dir_ / "gone"));
}

TEST_F(ConfigFileTest, FailedWriteIsSilent) {
  // A folder in the file's place cannot be replaced, whoever runs the program.
  std::filesystem::create_directories(dir_ / "PLOVIK.CFG" / "inside");
  RecordingReporter reporter;
  EXPECT_FALSE(saveConfig(dir_, defaults(), reporter));
  EXPECT_TRUE(reporter.messages.empty());
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "PLOVIK.CFG" / "inside"));
  ProgramConfig c;
  // A folder under the file's name counts as missing, not as damaged.
  EXPECT_EQ(loadConfig(dir_, c), ConfigLoadStatus::kMissing);
}

// A run outside the desktop follows its configuration where there is one, and is refused only
// when PLOVIK_DIR names no folder; it never creates the per-user folder.
TEST_F(ConfigFileTest, RunConfigurationComesFromTheInstallDirectory) {
  namespace fs = std::filesystem;
  fs::create_directories(dir_ / "saved");
  RecordingReporter quiet;
  ASSERT_TRUE(saveConfig(dir_ / "saved", distinctive(), quiet));
  fs::create_directories(dir_ / "damaged");
  ASSERT_FALSE(writeFileAtomically(dir_ / "damaged" / "PLOVIK.CFG", "\x01\x02"));
  using Env = std::map<std::string, std::string>;
  const auto [perUserVariable, perUser] = test::perUserFolder(dir_ / "xdg");
  // clang-format off
  const struct {
    const char* what; Env env; bool refused; bool stored; fs::path file; std::string_view message;
  } rows[] = {
      {"saved",     {{"PLOVIK_DIR", (dir_ / "saved").string()}},   false, true,
       dir_ / "saved" / "PLOVIK.CFG", ""},
      {"damaged",   {{"PLOVIK_DIR", (dir_ / "damaged").string()}}, false, false,
       dir_ / "damaged" / "PLOVIK.CFG", msg::kDamagedFile},
      {"no folder", {{"PLOVIK_DIR", (dir_ / "gone").string()}},    true,  false, "",
       msg::kCannotSetCurrentDir},
      {"per user",  {{perUserVariable, (dir_ / "xdg").string()}}, false, false,
       perUser / "PLOVIK.CFG", ""},
      {"no home",   {{"PLOVIK_DIR", ""}},                        false, false, "", ""},
  };
  // clang-format on
  for (const auto& r : rows) {
    const Environment env = [&r](std::string_view name) -> std::optional<std::string> {
      const auto it = r.env.find(std::string(name));
      if (it == r.env.end()) return std::nullopt;
      return it->second;
    };
    RecordingReporter reporter;
    const std::optional<RunConfig> run = loadRunConfig(env, reporter);
    EXPECT_EQ(reporter.messages, r.message.empty()
                                     ? std::vector<std::string>{}
                                     : std::vector<std::string>{std::string(r.message)})
        << r.what;
    ASSERT_EQ(run.has_value(), !r.refused) << r.what;
    if (!run) continue;
    EXPECT_EQ(run->file, r.file) << r.what;
    expectSameStored(run->config, r.stored ? distinctive() : defaults());
  }
  EXPECT_FALSE(fs::exists(dir_ / "xdg"));
  EXPECT_FALSE(fs::exists(dir_ / "gone"));
}

}  // namespace
}  // namespace plovik::app
