// The pipeline from one form of SXF to the other: an SFC file written as P21, a P21 file as SFC
// (or either in its own form again), record for record through the SXF operations, without a JWC
// drawing between them.
#pragma once

#include <filesystem>

#include "app/file_record.h"
#include "common/note.h"
#include "common/reporter.h"
#include "common/staged_files.h"
#include "sxf/sxf_file.h"

namespace plovik::app {

/// The form a file written to `path` takes: P21 for a name ending in ".p21", SFC else.
sxf::SxfForm sxfFormOfName(const std::filesystem::path& path);
/// "sfc" or "p21", for the run's record.
std::string_view formName(sxf::SxfForm form);

/// Reads the SXF file `sourcePath` (either form) and writes what it holds as the SXF file
/// `outputPath`, in the form of its name (`sxfFormOfName`): the tables, the composite curves
/// (their codes as the fills name them), the figures and the sheet with their members, the
/// header's author and organisation carried over, stamped by `clock` (empty: the local time).
/// The SXF library's lines go to `notes`; a record the writer refuses is left out with its line.
///
/// Failures, each reported once, nothing written and a file already at `outputPath` left as it
/// was: a source that cannot be read, "ファイルオープンエラー。"; one that is damaged (cut short,
/// or entities that do not make a drawing), "ファイルが壊れています。"; an output that cannot be
/// written, "ファイルオープンエラー。" with the output and the system's reason. Returns whether the
/// file was written; `record`, when given, gets the counts read and written and the two forms.
[[nodiscard]] bool convertSxfFile(const std::filesystem::path& sourcePath,
                                  const std::filesystem::path& outputPath, Reporter& reporter,
                                  NoteSink& notes, FileRecord* record = nullptr,
                                  const sxf::SxfClock& clock = {}, unsigned threads = 0,
                                  StagedFiles* staging = nullptr);

}  // namespace plovik::app
