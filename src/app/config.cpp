// Reading, writing and defaulting "PLOVIK.CFG".
#include "app/config.h"

#include <system_error>
#include <utility>

#include "app/archive.h"
#include "common/atomic_file.h"
#include "common/file_reader.h"
#include "common/messages.h"

namespace plovik::app {

namespace {

// The 28 16-bit values in file order; the same walk reads and writes them.
template <typename Config, typename Fn>
void forEachValue(Config& c, Fn&& fn) {
  // The order of these calls is the file format, so moving, adding or removing one changes how
  // existing files are read. `Config` is deduced as const when writing and as non-const when
  // reading.
  auto& s = c.jwcToSfc;
  for (auto& v : s.penColour) fn(v);
  fn(s.penColourReserved);
  for (auto& v : s.sfcLineType) fn(v);
  fn(s.sfcLineTypeReserved);
  for (auto& v : s.penWidth) fn(v);
  fn(s.penWidthReserved);
  fn(s.dimPointColour);
  fn(c.otherColourPen);
  fn(c.modeChoice);
  fn(c.directionChoice);
  fn(c.unitChoice);
}

template <typename Config, typename Fn>
void forEachString(Config& c, Fn&& fn) {
  // The paths are interleaved by slot, not stored array by array: the suffix and 40 times 4 paths
  // make 161 strings.
  fn(c.savedSuffix);
  for (std::size_t i = 0; i < kPathSlotCount; ++i) {
    fn(c.sourceFolders[i]);
    fn(c.sourceFiles[i]);
    fn(c.destFolders[i]);
    fn(c.destFiles[i]);
  }
}

// Reads the members up to the last path into `config`; false when the bytes end before it. `in`
// is left at the first byte after the last path.
bool decodeUpToPaths(ArchiveReader& in, ProgramConfig& config) {
  bool ok = true;
  forEachValue(config, [&](std::int16_t& v) {
    std::uint16_t raw = 0;
    if (ok && (ok = in.readUint16(raw))) v = static_cast<std::int16_t>(raw);
  });
  forEachString(config, [&](std::string& s) {
    if (ok) ok = in.readString(s);
  });
  return ok;
}

}  // namespace

std::filesystem::path configFilePath(const std::filesystem::path& installDir) {
  return installDir / std::string(kConfigFileName);
}

void ProgramConfig::setDefaults() {
  jwcToSfc.setAutomaticDefaults();
  otherColourPen = 0;
  modeChoice = kModeAutomatic;
  directionChoice = kDirectionJwcToSfc;
  unitChoice = kUnitFolder;
  savedSuffix.clear();
  for (auto* paths : {&sourceFolders, &sourceFiles, &destFolders, &destFiles}) {
    for (auto& p : *paths) p.clear();
  }
  formChoice = kFormSfc;
}

sxf::SxfForm outputFormOf(std::int16_t formChoice) {
  return formChoice == kFormP21 ? sxf::SxfForm::kP21 : sxf::SxfForm::kSfc;
}

std::size_t pathSlot(std::int16_t directionChoice, std::int16_t unitChoice) {
  // Yields only 0, 10, 20 or 30, which stays below kPathSlotCount, so the result can index the
  // path arrays directly.
  return (directionChoice == kDirectionJwcToSfc ? 0u : 20u) +
         (unitChoice == kUnitFolder ? 0u : 10u);
}

std::string encodeConfig(const ProgramConfig& config) {
  std::string out;
  forEachValue(config,
               [&out](std::int16_t v) { appendUint16(out, static_cast<std::uint16_t>(v)); });
  forEachString(config, [&out](const std::string& s) { appendArchiveString(out, s); });
  // Last, so that programs which read up to the paths read these files unchanged.
  appendUint16(out, static_cast<std::uint16_t>(config.formChoice));
  return out;
}

bool decodeConfig(std::string_view bytes, ProgramConfig& config) {
  ProgramConfig read = config;
  ArchiveReader in(bytes);
  if (!decodeUpToPaths(in, read)) return false;
  // Files that end at the paths hold no form: they were written for SFC alone.
  std::uint16_t form = 0;
  const bool stored = in.remaining() >= 2 && in.readUint16(form);
  read.formChoice = stored && static_cast<std::int16_t>(form) == kFormP21 ? kFormP21 : kFormSfc;
  config = std::move(read);
  return true;
}

ConfigLoadStatus loadConfig(const std::filesystem::path& installDir, ProgramConfig& config) {
  std::string bytes;
  std::error_code ec;
  // A pipe or a device is read only until it holds a whole configuration, its form included;
  // one that ends at the paths is read to its end.
  UnsizedReading unsized;
  unsized.mayBeOfFormat = [](std::string_view bytesSoFar) {
    ProgramConfig whole;
    ArchiveReader in(bytesSoFar);
    return !decodeUpToPaths(in, whole) || in.remaining() < 2;
  };
  if (!readWholeFile(configFilePath(installDir), bytes, ec, unsized)) {
    return ec == std::errc::file_too_large ? ConfigLoadStatus::kDamaged
                                           : ConfigLoadStatus::kMissing;
  }
  return decodeConfig(bytes, config) ? ConfigLoadStatus::kLoaded : ConfigLoadStatus::kDamaged;
}

ProgramConfig loadConfigOrDefaults(const std::filesystem::path& installDir, Reporter& reporter) {
  ProgramConfig config;
  switch (loadConfig(installDir, config)) {
    case ConfigLoadStatus::kLoaded:
      return config;
    case ConfigLoadStatus::kDamaged:
      reporter.report(msg::kDamagedFile);
      break;
    case ConfigLoadStatus::kMissing:
      break;
  }
  // Reached for a missing and for a damaged file alike. loadConfig has changed nothing in either
  // case, so the defaults start from a fresh object.
  config.setDefaults();
  return config;
}

std::optional<RunConfig> loadRunConfig(const Environment& environment, Reporter& reporter) {
  RunConfig run;
  // Messages of the lookup are held back here, because whether a failed lookup is an error depends
  // on PLOVIK_DIR, tested below.
  RecordingReporter lookup;
  const std::optional<std::filesystem::path> installDir =
      findInstallDir(environment, lookup, InstallDirMode::kLookUp);
  if (!installDir) {
    const std::optional<std::string> plovikDir = environment("PLOVIK_DIR");
    // An empty PLOVIK_DIR counts as not set and leads to the defaults, not to an error.
    if (plovikDir && !plovikDir->empty()) {
      for (const std::string& m : lookup.messages) reporter.report(m);
      return std::nullopt;
    }
    // Without a home there is no desktop configuration to follow.
    run.config.setDefaults();
    // `file` stays empty, which tells the caller that no configuration file could be named.
    return run;
  }
  // Set before the file is read, so a path here does not prove that the file exists or was loaded.
  run.file = configFilePath(*installDir);
  run.config = loadConfigOrDefaults(*installDir, reporter);
  return run;
}

bool saveConfig(const std::filesystem::path& installDir, const ProgramConfig& config,
                Reporter& reporter) {
  std::error_code ec;
  // With `ec` the test does not throw; a folder that cannot be examined counts as no folder and is
  // reported the same way.
  if (!std::filesystem::is_directory(installDir, ec)) {
    reporter.report(msg::kCannotChangeCurrent);
    return false;
  }
  // The result tests true when the write failed, hence the negation.
  return !writeFileAtomically(configFilePath(installDir), encodeConfig(config));
}

}  // namespace plovik::app
