// `plovik SOURCE [-o DEST] ...`: one file or a folder converted through the conversion driver.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "app/install_dir.h"

namespace plovik::cli {

/// What the command line asked for; the fields follow the options of `plovik --help`.
struct ConvertOptions {
  std::filesystem::path source;
  std::optional<std::filesystem::path> output;  ///< -o: a file (file unit) or a folder
  std::string to;                               ///< --to "sfc" / "jwc", or empty
  std::string format;                           ///< --format "sfc" / "p21": the SXF form written
  std::string suffix;                           ///< --suffix, folder unit only
  std::optional<std::filesystem::path> st1;     ///< --st1: JWC to SFC manual values
  std::optional<std::filesystem::path> st2;     ///< --st2: SFC to JWC manual tables
  std::optional<int> otherPen;                  ///< --other-pen 1..6
  unsigned jobs = 0;                            ///< -j; 0 = one per hardware thread
  std::optional<std::filesystem::path> report;  ///< --report: the run's report as JSON
  bool quiet = false;                           ///< -q: no progress bar
  bool progressBar = false;                     ///< standard error is a terminal
};

/// Exit statuses of the command line.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
/// A folder that holds no file of the direction: nothing was converted.
inline constexpr int kExitNoFiles = 3;

/// Runs the conversion: messages as "plovik: FILE: MESSAGE" on `err`, the SXF library's lines
/// and the conversions' notes and the final message on `out`; with `report`, the report of every
/// file tried is written there as JSON once the run ends. Returns 0 when every file converted,
/// 1 when any failed or the report could not be written, 2 when the request itself was refused
/// (no report is then written), 3 when the source folder holds no file of the direction.
[[nodiscard]] int runConvert(const ConvertOptions& options, const app::Environment& environment,
                             std::ostream& out, std::ostream& err);

}  // namespace plovik::cli
