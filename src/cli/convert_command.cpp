// The conversion command: the options checked and turned into the driver's request, the
// configuration and settings files loaded through the conversion job, and messages, notes and
// progress shown as a terminal user expects them.
#include "cli/convert_command.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/config.h"
#include "app/conversion_job.h"
#include "app/driver.h"
#include "app/file_kind.h"
#include "app/memory_reuse.h"
#include "app/pipeline_sfc2jwc.h"
#include "app/run_report.h"
#include "cli/configuration.h"
#include "cli/stream_reporter.h"
#include "common/messages.h"
#include "common/platform.h"
#include "common/reporter.h"
#include "common/settings_file.h"
#include "common/utf8_path.h"

namespace plovik::cli {

namespace fs = std::filesystem;

namespace {

int usage(std::ostream& err, const fs::path& about, std::string_view text) {
  StreamReporter(err, about).report(text);
  return kExitUsage;
}

// The message of a settings file that was not read whole.
void reportSettingsRead(SettingsReadStatus status, Reporter& reporter) {
  switch (status) {
    case SettingsReadStatus::kRead:
      break;
    case SettingsReadStatus::kCannotOpen:
      reporter.report(msg::kCannotOpenFile);
      break;
    case SettingsReadStatus::kDamaged:
      reporter.report(msg::kDamagedFile);
      break;
  }
}

class TerminalListener final : public app::DriverListener {
 public:
  TerminalListener(const fs::path& source, bool bar, std::ostream& out, std::ostream& err)
      : source_(source), bar_(bar), out_(out), err_(err) {}

  /// The number of files the bar counts to, once the run has been planned.
  void expectFiles(std::size_t files) { files_ = files; }

  void converting(const app::WorkItem& item) override {
    if (!bar_) return;
    drawBar(item.sourceName);
  }

  void message(const app::WorkItem* item, std::string_view text) override {
    clearBar();
    if (item == nullptr && text == msg::kConversionFinished) {
      out_ << text << '\n';
      return;
    }
    err_ << "plovik: " << (item ? item->source : source_).string() << ": " << text << '\n';
  }

  void detailedMessage(const app::WorkItem* item, std::string_view text,
                       const MessageDetail& detail) override {
    clearBar();
    err_ << "plovik: " << StreamReporter::line(item ? item->source : source_, text, detail) << '\n';
  }

  void notes(const app::WorkItem&, std::string_view text) override {
    clearBar();
    out_ << text;
    out_.flush();
  }

  void recorded(const app::WorkItem& item, const app::FileRecord& record) override {
    // A drawing that came out with gaps says so where failures are said, after its notes.
    if (const std::string leftOut = app::featuresLeftOutLine(record.counts.drawableLeftOut);
        !leftOut.empty()) {
      clearBar();
      err_ << "plovik: " << item.source.string() << ": " << leftOut << '\n';
    }
  }

  void fileDone(const app::WorkItem& item, bool) override {
    ++done_;
    if (bar_) drawBar(item.sourceName);
  }

  void finish() { clearBar(); }

 private:
  void drawBar(const std::string& name) {
    constexpr std::size_t kWidth = 30;
    const std::size_t total = files_ == 0 ? 1 : files_;
    const std::size_t filled = done_ * kWidth / total;
    err_ << "\r\x1b[K[" << std::string(filled, '#') << std::string(kWidth - filled, ' ') << "] "
         << done_ << '/' << files_ << ' ' << name;
    err_.flush();
    shown_ = true;
  }
  void clearBar() {
    if (!shown_) return;
    err_ << "\r\x1b[K";
    err_.flush();
    shown_ = false;
  }

  fs::path source_;
  bool bar_;
  std::ostream& out_;
  std::ostream& err_;
  std::size_t files_ = 0;
  std::size_t done_ = 0;
  bool shown_ = false;
};

struct Source {
  fs::path path;  ///< absolute
  bool folder = false;
  app::Direction direction = app::Direction::kJwcToSfc;
  sxf::SxfForm form = sxf::SxfForm::kSfc;  ///< of the SXF files written
};

// Whether -o names an SXF file (not a folder): its extension then says the form written.
bool outputIsSxfFile(const ConvertOptions& options) {
  if (!options.output) return false;
  std::error_code ec;
  return app::isSxf(app::fileKindOf(*options.output)) && !fs::is_directory(*options.output, ec);
}

// The direction (a file's extension, or --to for a folder and for a file of another name) and
// the options that must agree with it; a usage message on `err` when they do not.
std::optional<Source> checkOptions(const ConvertOptions& options, std::ostream& err) {
  std::error_code ec;
  Source source;
  source.path = platform::absolutePath(options.source, ec);
  source.folder = fs::is_directory(source.path, ec);
  if (!options.to.empty() && options.to != "sfc" && options.to != "jwc") {
    usage(err, options.to, "--to takes sfc or jwc");
    return std::nullopt;
  }
  if (!options.format.empty() && options.format != "sfc" && options.format != "p21") {
    usage(err, options.format, "--format takes sfc or p21");
    return std::nullopt;
  }
  const app::FileKind kind = app::fileKindOf(source.path);
  // An SXF file goes to JWC, or, asked for an SXF form or an SXF output, to that form.
  const bool sxfOut = !options.format.empty() || outputIsSxfFile(options);
  if (!source.folder && kind == app::FileKind::kJwc) {
    source.direction = app::Direction::kJwcToSfc;
  } else if (!source.folder && app::isSxf(kind)) {
    source.direction = sxfOut ? app::Direction::kSxfToSxf : app::Direction::kSfcToJwc;
  } else if (!source.folder && options.to.empty()) {
    usage(err, options.source,
          "not a .jwc, .sfc or .p21 file; say which with --to sfc or --to jwc");
    return std::nullopt;
  } else if (options.to == "jwc") {
    source.direction = app::Direction::kSfcToJwc;
  }
  if (source.direction == app::Direction::kSfcToJwc && !options.format.empty()) {
    usage(err, options.source, "--format applies to conversions that write SXF only");
    return std::nullopt;
  }
  if (!options.format.empty()) {
    source.form = options.format == "p21" ? sxf::SxfForm::kP21 : sxf::SxfForm::kSfc;
  } else if (outputIsSxfFile(options) && !source.folder) {
    source.form = app::fileKindOf(*options.output) == app::FileKind::kP21 ? sxf::SxfForm::kP21
                                                                          : sxf::SxfForm::kSfc;
  }
  if (!source.folder && !options.suffix.empty()) {
    usage(err, options.source, "--suffix applies to folders only");
    return std::nullopt;
  }
  // One character, as the desktop's field takes; continuation bytes of UTF-8 do not count.
  const auto characters = std::count_if(options.suffix.begin(), options.suffix.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0u) != 0x80u;
  });
  if (characters > 1) {
    usage(err, options.source, msg::kUnsuitableFileName);
    return std::nullopt;
  }
  if (options.st1 && source.direction != app::Direction::kJwcToSfc) {
    usage(err, *options.st1, "--st1 applies to JWC to SFC conversions only");
    return std::nullopt;
  }
  if ((options.st2 || options.otherPen) && source.direction != app::Direction::kSfcToJwc) {
    usage(err, options.st2 ? *options.st2 : options.source,
          "--st2 and --other-pen apply to SFC to JWC conversions only");
    return std::nullopt;
  }
  if (options.otherPen && (*options.otherPen < 1 || *options.otherPen > 6)) {
    usage(err, options.source, "--other-pen takes a pen from 1 to 6");
    return std::nullopt;
  }
  return source;
}

// The folder unit writes into -o (created when missing) or beside the sources; the file unit
// writes -o, a file of the source's name in the folder -o, or a file beside the source.
app::ConversionRequest buildRequest(const ConvertOptions& options, const Source& source) {
  std::error_code ec;
  app::ConversionRequest request;
  request.direction = source.direction;
  request.outputForm = source.form;
  request.jobs = options.jobs;
  if (source.folder) {
    request.unit = app::Unit::kFolder;
    request.sourceFolder = source.path;
    request.destFolder = options.output ? platform::absolutePath(*options.output, ec) : source.path;
    request.suffix = options.suffix;
    if (options.output && !fs::exists(request.destFolder, ec)) {
      fs::create_directories(request.destFolder, ec);
    }
    return request;
  }
  request.unit = app::Unit::kFile;
  request.sourceFolder = source.path.parent_path();
  request.sourceFile = source.path.filename();
  const fs::path outputName =
      pathFromUtf8(utf8Of(source.path.stem()) +
                   std::string(app::outputExtension(source.direction, source.form)));
  fs::path output;
  if (options.output) {
    output = platform::absolutePath(*options.output, ec);
    if (fs::is_directory(output, ec)) output /= outputName;
  } else {
    output = source.path.parent_path() / outputName;
  }
  request.destFolder = output.parent_path();
  request.destFile = output.filename();
  return request;
}

}  // namespace

int runConvert(const ConvertOptions& options, const app::Environment& environment,
               std::ostream& out, std::ostream& err) {
  const std::optional<Source> source = checkOptions(options, err);
  if (!source) return kExitUsage;
  const std::optional<app::RunConfig> config = loadConfiguration(environment, err);
  if (!config) return kExitUsage;

  // A settings file that is missing, short or holds a value out of its range stops the run
  // before any file: converting without the values asked for would pass off other settings.
  app::ConversionJob job(config->config);
  if (options.st1) {
    const SettingsReadStatus status = job.useSt1File(*options.st1);
    if (status != SettingsReadStatus::kRead) {
      StreamReporter reporter(err, *options.st1);
      reportSettingsRead(status, reporter);
      return kExitUsage;
    }
  }
  if (options.st2) {
    const SettingsReadStatus status = job.useSt2File(*options.st2);
    if (status != SettingsReadStatus::kRead) {
      StreamReporter reporter(err, *options.st2);
      reportSettingsRead(status, reporter);
      return kExitUsage;
    }
  }

  const app::ConversionRequest request = buildRequest(options, *source);
  TerminalListener listener(options.source, options.progressBar && !options.quiet && source->folder,
                            out, err);
  const std::optional<std::vector<app::WorkItem>> items = app::planConversion(request, listener);
  if (!items) return kExitUsage;
  // The report is written once the run ends: over a file the run reads or writes, it would
  // destroy the drawing, its output or a settings file.
  if (options.report) {
    std::vector<fs::path> alsoRead;
    for (const auto& settings : {options.st1, options.st2}) {
      if (settings) alsoRead.push_back(*settings);
    }
    if (!config->file.empty()) alsoRead.push_back(config->file);
    if (app::isFileOfRun(*options.report, *items, alsoRead)) {
      return usage(err, *options.report, msg::kFileNameError);
    }
  }

  job.setClock(app::clockFromEnvironment(environment));
  job.setFileThreads(app::threadsPerFile(items->size(), request.jobs));
  app::suitAllocatorToRun(items->size(), request.jobs);
  if (options.otherPen) job.setOtherColourPen(static_cast<std::int16_t>(*options.otherPen - 1));

  listener.expectFiles(items->size());
  app::RunReport report;
  app::ReportingListener reporting(report, request.direction, listener);
  app::DriverListener& events =
      options.report ? static_cast<app::DriverListener&>(reporting) : listener;
  const app::RunResult result = app::runPlannedConversion(request, *items, job.pipelines(), events);
  listener.finish();
  if (options.report) {
    if (const std::error_code ec = app::writeRunReport(*options.report, report)) {
      StreamReporter(err, *options.report)
          .reportWithDetail(msg::kFileOpenError, {{}, ec.message()});
      return kExitFailed;
    }
  }
  if (result.status == app::RunStatus::kNoFiles) return kExitNoFiles;
  return result.failed == 0 ? kExitOk : kExitFailed;
}

}  // namespace plovik::cli
