// The settings of a run and the per-file pipelines bound to them.
#include "app/conversion_job.h"

#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>

#include "app/pipeline_jwc2sfc.h"
#include "app/pipeline_sfc2jwc.h"
#include "app/pipeline_sxf2sxf.h"
#include "common/platform.h"
#include "convert/jwc2sfc/st1.h"
#include "convert/sfc2jwc/st2.h"
#include "convert/sfc2jwc/text_styles.h"

namespace plovik::app {

namespace fs = std::filesystem;

// Settings not taken from `config` keep their defaults: no manual values or tables, an empty clock
// and 0 file threads.
ConversionJob::ConversionJob(const ProgramConfig& config) {
  settings_.jwcToSfc = config.jwcToSfc;
  settings_.otherColourPen = config.otherColourPen;
}

void ConversionJob::useManualValues(const jwc2sfc::ManualRunValues& values) {
  // The values are laid over the mapping already held, and the flag must change with them because
  // the pipeline passes both to the converter.
  settings_.jwcToSfc.applyManualRun(values);
  settings_.manualJwcToSfc = true;
}

void ConversionJob::useManualTables(const SfcToJwcManualTables& tables) {
  settings_.sfcToJwcTables = tables;
}

SettingsReadStatus ConversionJob::useSt1File(const fs::path& path) {
  // Reading into a local keeps a file that fails partway from leaving half its values in the job.
  jwc2sfc::ManualRunValues values;
  const SettingsReadStatus status = jwc2sfc::readSt1File(path, values);
  if (status == SettingsReadStatus::kRead) useManualValues(values);
  return status;
}

SettingsReadStatus ConversionJob::useSt2File(const fs::path& path) {
  SfcToJwcManualTables loaded;
  const SettingsReadStatus status = sfc2jwc::readSt2File(path, loaded.tables, loaded.colourRows);
  if (status == SettingsReadStatus::kRead) useManualTables(loaded);
  return status;
}

Pipelines ConversionJob::pipelines() const {
  Pipelines pipelines;
  pipelines.jwcToSfc = [settings = settings_.jwcToSfc, manual = settings_.manualJwcToSfc,
                        clock = settings_.clock, threads = settings_.fileThreads](
                           const fs::path& in, const fs::path& out, Reporter& reporter,
                           FileRecord& record, StagedFiles* staging) {
    jwc2sfc::SfcOutputOptions options;
    options.notes = &record.notes;
    options.clock = clock;
    options.staging = staging;
    options.threads = threads;
    record.sourceForm = "jwc";
    const bool written =
        convertJwcFileToSfc(in, out, settings, manual, reporter, options, &record.counts);
    if (written) record.outputForm = formName(sxfFormOfName(out));
    return written;
  };
  pipelines.sxfToSxf = [clock = settings_.clock, threads = settings_.fileThreads](
                           const fs::path& in, const fs::path& out, Reporter& reporter,
                           FileRecord& record, StagedFiles* staging) {
    return convertSxfFile(in, out, reporter, record.notes, &record, clock, threads, staging);
  };
  if (settings_.sfcToJwcTables) {
    sfc2jwc::SfcToJwcSettings loaded = settings_.sfcToJwcTables->tables;
    loaded.otherColourPen = settings_.otherColourPen;
    pipelines.sfcToJwc = [loaded, rows = settings_.sfcToJwcTables->colourRows,
                          threads = settings_.fileThreads](const fs::path& in, const fs::path& out,
                                                           Reporter& reporter, FileRecord& record,
                                                           StagedFiles* staging) {
      sxf::SxfForm form = sxf::SxfForm::kSfc;
      const bool written = convertSfcFileToJwcWithSettingsFile(
          in, out, loaded, rows, reporter, record.notes, &record.counts, threads, staging, &form);
      record.sourceForm = formName(form);
      if (written) record.outputForm = "jwc";
      return written;
    };
  } else {
    sfc2jwc::SfcToJwcSettings automatic;
    automatic.otherColourPen = settings_.otherColourPen;
    pipelines.sfcToJwc = [automatic, threads = settings_.fileThreads](
                             const fs::path& in, const fs::path& out, Reporter& reporter,
                             FileRecord& record, StagedFiles* staging) {
      const sfc2jwc::TextStyleTable noStyles;
      sxf::SxfForm form = sxf::SxfForm::kSfc;
      const bool written =
          convertSfcFileToJwc(in, out, automatic, sfc2jwc::Mapping::kAutomatic, noStyles, reporter,
                              record.notes, &record.counts, threads, staging, &form);
      record.sourceForm = formName(form);
      if (written) record.outputForm = "jwc";
      return written;
    };
  }
  return pipelines;
}

sxf::SxfClock clockFromEnvironment(const Environment& environment) {
  const std::optional<std::string> epoch = environment("SOURCE_DATE_EPOCH");
  if (!epoch || epoch->empty()) return {};
  char* end = nullptr;
  const long long seconds = std::strtoll(epoch->c_str(), &end, 10);
  if (end == epoch->c_str() || *end != '\0' || seconds < 0) return {};
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm utc{};
  if (!platform::utcTime(t, utc)) return {};
  const sxf::SxfTimeStamp stamp{utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                                utc.tm_hour,        utc.tm_min,     utc.tm_sec};
  return [stamp] { return stamp; };
}

}  // namespace plovik::app
