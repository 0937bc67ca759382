// ProgramConfig and "PLOVIK.CFG": the mapping, choices and paths the program remembers between
// runs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/install_dir.h"
#include "common/reporter.h"
#include "convert/jwc2sfc/settings.h"
#include "sxf/summary.h"

namespace plovik::app {

inline constexpr std::string_view kConfigFileName = "PLOVIK.CFG";

// The choices are stored as the ids of the main dialog's radio buttons.
inline constexpr std::int16_t kModeAutomatic = 1016;
inline constexpr std::int16_t kModeManual = 1017;
inline constexpr std::int16_t kDirectionJwcToSfc = 1060;
inline constexpr std::int16_t kDirectionSfcToJwc = 1061;
inline constexpr std::int16_t kUnitFolder = 1066;
inline constexpr std::int16_t kUnitFile = 1067;
/// The form of the SXF files JWC to SXF writes.
inline constexpr std::int16_t kFormSfc = 1083;
inline constexpr std::int16_t kFormP21 = 1084;

inline constexpr std::size_t kPathSlotCount = 40;

struct ProgramConfig {
  /// The automatic JWC to SFC mapping (its manual text kinds are not stored).
  jwc2sfc::JwcToSfcSettings jwcToSfc;
  /// JWC pen for SXF colours outside the six line colours (SFC to JWC).
  std::int16_t otherColourPen = 0;
  std::int16_t modeChoice = 0;
  std::int16_t directionChoice = 0;
  std::int16_t unitChoice = 0;
  /// Shift_JIS bytes, like the paths.
  std::string savedSuffix;
  /// One entry per direction and unit is used (see `pathSlot`); all 40 are stored.
  std::array<std::string, kPathSlotCount> sourceFolders;
  std::array<std::string, kPathSlotCount> sourceFiles;
  std::array<std::string, kPathSlotCount> destFolders;
  std::array<std::string, kPathSlotCount> destFiles;
  /// The form JWC to SXF writes: kFormP21 for P21, anything else SFC. Stored last, after the
  /// paths, where readers of the 28 values and 161 strings stop; a file that ends at the paths
  /// gives SFC.
  std::int16_t formChoice = 0;

  /// What the program uses when "PLOVIK.CFG" cannot be read: automatic mode, JWC to SFC, folder
  /// unit, no suffix, no paths, the automatic mapping, `otherColourPen` 0 and SFC.
  void setDefaults();
};

/// The SXF form `formChoice` stands for: P21 only for kFormP21.
sxf::SxfForm outputFormOf(std::int16_t formChoice);

/// Index of the remembered paths of a direction and unit: 0 JWC to SFC by folder, 10 by file, 20
/// SFC to JWC by folder, 30 by file. Any direction but JWC to SFC counts as SFC to JWC and any
/// unit but the folder unit as the file unit, as the conversion driver reads them.
std::size_t pathSlot(std::int16_t directionChoice, std::int16_t unitChoice);

/// The file's bytes: 28 16-bit values, the suffix, the 160 paths and `formChoice`.
std::string encodeConfig(const ProgramConfig& config);

/// Reads every stored member from `bytes`. A file that ends early or whose string lengths point
/// past its end is damaged: false, and `config` is left as it was. The form follows the last path
/// when two bytes or more remain there; a file that ends at the last path (as files of the layout
/// without it do), or one byte after it, gives `formChoice` kFormSfc, and a value other than
/// kFormP21 does too. Bytes after the form are ignored. The members that are not stored keep
/// their values.
[[nodiscard]] bool decodeConfig(std::string_view bytes, ProgramConfig& config);

enum class ConfigLoadStatus {
  kLoaded,
  kMissing,  ///< the file does not exist or cannot be opened
  kDamaged,  ///< the file is there but cannot be read whole
};

/// Reads "PLOVIK.CFG" in `installDir`. Only kLoaded changes `config`; nothing is reported.
[[nodiscard]] ConfigLoadStatus loadConfig(const std::filesystem::path& installDir,
                                          ProgramConfig& config);

/// The configuration a program starts with: the file in `installDir`, or the defaults when it is
/// missing (silently) or damaged (reported as msg::kDamagedFile).
ProgramConfig loadConfigOrDefaults(const std::filesystem::path& installDir, Reporter& reporter);

/// "PLOVIK.CFG" in `installDir`.
std::filesystem::path configFilePath(const std::filesystem::path& installDir);

/// The configuration of a run started without the desktop program, and the file it came from.
struct RunConfig {
  ProgramConfig config;        ///< the file's, or the defaults
  std::filesystem::path file;  ///< "PLOVIK.CFG" of the install directory; empty when none is named
};

/// What a run started without the desktop program converts with, so that the mapping chosen in
/// the desktop drives it too: "PLOVIK.CFG" in the install directory `findInstallDir` names (looked
/// up, never created), read as `loadConfigOrDefaults` reads it, a damaged file reported as
/// msg::kDamagedFile; the defaults, silently, when no folder can be named at all (no home).
/// Nothing when `PLOVIK_DIR` names no folder, having reported msg::kCannotSetCurrentDir.
[[nodiscard]] std::optional<RunConfig> loadRunConfig(const Environment& environment,
                                                     Reporter& reporter);

/// Writes "PLOVIK.CFG" in `installDir`, whole or not at all. When `installDir` is not a folder,
/// reports msg::kCannotChangeCurrent and returns false; a failed write returns false silently.
[[nodiscard]] bool saveConfig(const std::filesystem::path& installDir, const ProgramConfig& config,
                              Reporter& reporter);

}  // namespace plovik::app
