// The settings a run converts with, and the per-file pipelines the driver runs with them.
//
// Use, as a front end starts a run:
//   app::ConversionJob job(config);               // the automatic mapping of "PLOVIK.CFG"
//   job.setOtherColourPen(3);                     // the front end's own choices, if any
//   if (job.useSt1File(path) != SettingsReadStatus::kRead) { /* report, stop */ }
//   app::RunResult result = app::runConversion(request, job.pipelines(), listener);
//
// The pipelines keep every file's state in the call and only read the settings they were made
// with, so the files of a folder may convert side by side; a later change to the job does not
// reach pipelines already made.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <utility>

#include "app/config.h"
#include "app/driver.h"
#include "app/install_dir.h"
#include "common/settings_file.h"
#include "convert/jwc2sfc/settings.h"
#include "convert/sfc2jwc/settings.h"
#include "sxf/sxf_file.h"

namespace plovik::app {

/// The manual SFC to JWC tables of a ".st2" file: `textStyleKind`, `otherTextKind`,
/// `jwcTextKinds` and `lineTypeMap` in `tables`, and the colour rows.
struct SfcToJwcManualTables {
  sfc2jwc::SfcToJwcSettings tables;
  sfc2jwc::ColourRowPens colourRows{};
};

/// What a run converts with.
struct RunSettings {
  /// JWC to SFC: the mapping; with `manualJwcToSfc` the text kinds come from its
  /// `manualTextKinds`, as in a manual run.
  jwc2sfc::JwcToSfcSettings jwcToSfc;
  bool manualJwcToSfc = false;
  /// SFC to JWC: the pen index (0..5 for pens 1 to 6) of the SXF colours outside the six line
  /// colours, for automatic and manual runs alike.
  std::int16_t otherColourPen = 0;
  /// SFC to JWC: the tables of a settings file, each file analysed and converted as the manual
  /// dialog does it with them; none for the automatic rules.
  std::optional<SfcToJwcManualTables> sfcToJwcTables;
  /// The time stamp of the SFC files written; empty for the local time.
  sxf::SxfClock clock;
  /// The threads each file's conversion may take, either way (0: one per core), for a run that
  /// converts several files at once to share the cores among them.
  unsigned fileThreads = 0;
};

class ConversionJob {
 public:
  /// The automatic mapping of `config`: its JWC to SFC settings and its `otherColourPen`.
  explicit ConversionJob(const ProgramConfig& config);
  explicit ConversionJob(RunSettings settings) : settings_(std::move(settings)) {}

  const RunSettings& settings() const { return settings_; }

  /// JWC to SFC with manual values, as the manual dialog applies them before it converts.
  void useManualValues(const jwc2sfc::ManualRunValues& values);
  /// SFC to JWC with the tables of a settings file.
  void useManualTables(const SfcToJwcManualTables& tables);
  /// `penIndex` 0..5 for pens 1 to 6.
  void setOtherColourPen(std::int16_t penIndex) { settings_.otherColourPen = penIndex; }
  void setClock(sxf::SxfClock clock) { settings_.clock = std::move(clock); }
  void setFileThreads(unsigned threads) { settings_.fileThreads = threads; }

  /// Reads a ".st1" file and, when it was read whole, uses its values (`useManualValues`).
  /// Reports nothing; the settings are unchanged unless kRead.
  [[nodiscard]] SettingsReadStatus useSt1File(const std::filesystem::path& path);
  /// Reads a ".st2" file and, when it was read whole, uses its tables (`useManualTables`).
  /// Reports nothing; the settings are unchanged unless kRead.
  [[nodiscard]] SettingsReadStatus useSt2File(const std::filesystem::path& path);

  /// Both directions' pipelines with the settings as they are now. Their notes and counts go to
  /// the driver's file record, and so to `DriverListener::notes` and `recorded` in file order.
  Pipelines pipelines() const;

 private:
  RunSettings settings_;
};

/// The fixed clock that `SOURCE_DATE_EPOCH` (seconds since 1970, UTC, the reproducible-builds
/// convention) asks for, so repeated runs write identical files; empty (the local time) when it
/// is unset, empty or no whole number of seconds.
sxf::SxfClock clockFromEnvironment(const Environment& environment);

}  // namespace plovik::app
