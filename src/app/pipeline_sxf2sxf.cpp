// An SXF file written in the other form (or its own), record for record.
#include "app/pipeline_sxf2sxf.h"

#include <string>
#include <vector>

#include "app/element_counts.h"
#include "common/ascii.h"
#include "common/atomic_file.h"
#include "common/messages.h"
#include "sxf/sxf_copy.h"

namespace plovik::app {

using namespace plovik::sxf;

sxf::SxfForm sxfFormOfName(const std::filesystem::path& path) {
  return equalsIgnoringAsciiCase(path.extension().string(), ".p21") ? SxfForm::kP21 : SxfForm::kSfc;
}

std::string_view formName(sxf::SxfForm form) {
  return form == SxfForm::kP21 ? "p21" : "sfc";
}

bool convertSxfFile(const std::filesystem::path& sourcePath,
                    const std::filesystem::path& outputPath, Reporter& reporter, NoteSink& notes,
                    FileRecord* record, const sxf::SxfClock& clock, unsigned threads,
                    StagedFiles* staging) {
  SxfFile from(notes.lines());
  from.setReadOptions({threads, 0});
  if (from.SXFopen_part21(sourcePath, kModeRead) < 0) {
    reporter.report(msg::kFileOpenError);
    return false;
  }
  const SfcReadSummary& summary = from.summary();
  if (record != nullptr) record->sourceForm = formName(summary.form);
  // Whatever a damaged file holds may be any part of its drawing.
  if (summary.truncated) {
    reporter.report(msg::kDamagedFile);
    (void)from.SXFclose_part21();
    return false;
  }
  if (record != nullptr) {
    record->counts.read = kindCounts(sfcFeatureCounts(summary.keywordCounts));
  }
  SxfFile to(notes.lines());
  if (clock) to.setClock(clock);
  to.setStaging(staging);
  to.setReadOptions({threads, 0});
  auto cannotWrite = [&] {
    const std::error_code reason = to.writeError();
    reporter.reportWithDetail(msg::kFileOpenError,
                              {outputPath, reason ? reason.message() : std::string()});
  };
  if (to.SXFopen_part21(outputPath, kModeWrite, kGeomTolerance, kGeomTolerance, 0.0, 2, 1,
                        summary.header.author, summary.header.organisation, "PLOVIK") < 0) {
    cannotWrite();
    return false;
  }
  const std::vector<std::size_t> written = copySxf(from, to);
  (void)from.SXFclose_part21();
  if (to.SXFclose_part21() < 0) {
    cannotWrite();
    return false;
  }
  if (record != nullptr) {
    record->outputForm = formName(sxfFormOfName(outputPath));
    record->counts.written = kindCounts(sfcFeatureCounts(written));
  }
  return true;
}

}  // namespace plovik::app
