// The conversion command: builds the driver's request from the options, binds the per-file
// pipelines with their settings, and shows messages, notes and progress as a terminal user
// expects them.
#include "cli/convert_command.h"

#include <cstdlib>
#include <ctime>
#include <map>
#include <mutex>
#include <sstream>
#include <string_view>
#include <system_error>
#include <utility>

#include "app/config.h"
#include "app/driver.h"
#include "app/pipeline_jwc2sfc.h"
#include "app/pipeline_sfc2jwc.h"
#include "common/messages.h"
#include "common/reporter.h"
#include "convert/jwc2sfc/st1.h"
#include "convert/sfc2jwc/st2.h"

namespace plovik::cli {

namespace fs = std::filesystem;

namespace {

std::string lowerExtension(const fs::path& path) {
  std::string ext = path.extension().string();
  for (char& c : ext) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return ext;
}

// SOURCE_DATE_EPOCH, the reproducible-builds convention, fixes the SFC header's time stamp so
// that repeated runs write identical files.
sxf::SxfClock clockFromEnvironment(const app::Environment& environment) {
  const std::optional<std::string> epoch = environment("SOURCE_DATE_EPOCH");
  if (!epoch || epoch->empty()) return {};
  char* end = nullptr;
  const long long seconds = std::strtoll(epoch->c_str(), &end, 10);
  if (end == epoch->c_str() || *end != '\0' || seconds < 0) return {};
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm utc{};
  if (gmtime_r(&t, &utc) == nullptr) return {};
  const sxf::SxfTimeStamp stamp{utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                                utc.tm_hour,        utc.tm_min,     utc.tm_sec};
  return [stamp] { return stamp; };
}

// Notes written by a file's conversion, kept until the driver hands over that file's turn, so a
// parallel run prints them in the same order as a serial one.
class NotesByFile {
 public:
  void put(const fs::path& source, std::string text) {
    std::lock_guard<std::mutex> lock(mutex_);
    notes_[source.string()] = std::move(text);
  }
  std::string take(const fs::path& source) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = notes_.find(source.string());
    if (it == notes_.end()) return {};
    std::string text = std::move(it->second);
    notes_.erase(it);
    return text;
  }

 private:
  std::mutex mutex_;
  std::map<std::string, std::string> notes_;
};

class TerminalListener final : public app::DriverListener {
 public:
  TerminalListener(const fs::path& source, std::size_t files, bool bar, std::ostream& out,
                   std::ostream& err, NotesByFile& notes)
      : source_(source), files_(files), bar_(bar), out_(out), err_(err), notes_(notes) {}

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
    if (item == nullptr) refused_ = true;
  }

  void fileDone(const app::WorkItem& item, bool) override {
    ++done_;
    const std::string text = notes_.take(item.source);
    if (!text.empty()) {
      clearBar();
      out_ << text;
      out_.flush();
    }
    if (bar_) drawBar(item.sourceName);
  }

  void finish() { clearBar(); }
  bool refused() const { return refused_; }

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
  std::size_t files_;
  bool bar_;
  std::ostream& out_;
  std::ostream& err_;
  NotesByFile& notes_;
  std::size_t done_ = 0;
  bool shown_ = false;
  bool refused_ = false;
};

// A listener that only collects what validation refuses, for planning the run before it starts.
class PlanListener final : public app::DriverListener {
 public:
  void message(const app::WorkItem*, std::string_view text) override {
    messages.emplace_back(text);
  }
  std::vector<std::string> messages;
};

}  // namespace

int runConvert(const ConvertOptions& options, const app::Environment& environment,
               std::ostream& out, std::ostream& err) {
  auto usage = [&](const fs::path& about, std::string_view text) {
    err << "plovik: " << about.string() << ": " << text << '\n';
    return kExitUsage;
  };

  std::error_code ec;
  const fs::path source = fs::absolute(options.source, ec);
  const bool folderUnit = fs::is_directory(source, ec);

  // Direction: a file's extension, or --to for a folder (and for a file of another name).
  app::Direction direction = app::Direction::kJwcToSfc;
  if (!options.to.empty() && options.to != "sfc" && options.to != "jwc") {
    return usage(options.to, "--to takes sfc or jwc");
  }
  const std::string ext = lowerExtension(source);
  if (!folderUnit && ext == ".jwc") {
    direction = app::Direction::kJwcToSfc;
  } else if (!folderUnit && ext == ".sfc") {
    direction = app::Direction::kSfcToJwc;
  } else if (!folderUnit && options.to.empty()) {
    return usage(options.source, "not a .jwc or .sfc file; say which with --to sfc or --to jwc");
  } else if (options.to == "jwc") {
    direction = app::Direction::kSfcToJwc;
  }
  if (!folderUnit && !options.suffix.empty()) {
    return usage(options.source, "--suffix applies to folders only");
  }
  if (options.st1 && direction != app::Direction::kJwcToSfc) {
    return usage(*options.st1, "--st1 applies to JWC to SFC conversions only");
  }
  if ((options.st2 || options.otherPen) && direction != app::Direction::kSfcToJwc) {
    return usage(options.st2 ? *options.st2 : options.source,
                 "--st2 and --other-pen apply to SFC to JWC conversions only");
  }
  if (options.otherPen && (*options.otherPen < 1 || *options.otherPen > 6)) {
    return usage(options.source, "--other-pen takes a pen from 1 to 6");
  }

  // The automatic mapping chosen in the desktop program, from the install directory.
  app::ProgramConfig config;
  config.setDefaults();
  {
    RecordingReporter lookup;
    const auto installDir = app::findInstallDir(environment, lookup, app::InstallDirMode::kLookUp);
    if (!installDir) {
      const auto plovikDir = environment("PLOVIK_DIR");
      if (plovikDir && !plovikDir->empty()) {
        for (const std::string& m : lookup.messages) usage(*plovikDir, m);
        return kExitUsage;
      }
    } else {
      RecordingReporter loading;
      config = app::loadConfigOrDefaults(*installDir, loading);
      for (const std::string& m : loading.messages) {
        err << "plovik: " << (*installDir / "PLOVIK.CFG").string() << ": " << m << '\n';
      }
    }
  }

  jwc2sfc::JwcToSfcSettings jwcToSfc = config.jwcToSfc;
  bool manualJwcToSfc = false;
  if (options.st1) {
    jwc2sfc::ManualRunValues values;
    switch (jwc2sfc::readSt1File(*options.st1, values)) {
      case jwc2sfc::St1ReadStatus::kRead:
        break;
      case jwc2sfc::St1ReadStatus::kCannotOpen:
        return usage(*options.st1, msg::kCannotOpenFile);
      case jwc2sfc::St1ReadStatus::kDamaged:
        return usage(*options.st1, msg::kDamagedFile);
    }
    jwcToSfc.applyManualRun(values);
    manualJwcToSfc = true;
  }

  app::ConversionRequest request;
  request.direction = direction;
  request.jobs = options.jobs;
  if (folderUnit) {
    request.unit = app::Unit::kFolder;
    request.sourceFolder = source;
    request.destFolder = options.output ? fs::absolute(*options.output, ec) : source;
    request.suffix = options.suffix;
    if (options.output && !fs::exists(request.destFolder, ec)) {
      fs::create_directories(request.destFolder, ec);
    }
  } else {
    request.unit = app::Unit::kFile;
    request.sourceFolder = source.parent_path();
    request.sourceFile = source.filename();
    fs::path output;
    if (options.output) {
      output = fs::absolute(*options.output, ec);
      if (fs::is_directory(output, ec)) {
        output /= source.stem().string() + std::string(app::outputExtension(direction));
      }
    } else {
      output = source.parent_path() /
               (source.stem().string() + std::string(app::outputExtension(direction)));
    }
    request.destFolder = output.parent_path();
    request.destFile = output.filename();
  }

  PlanListener planListener;
  const auto items = app::planConversion(request, planListener);
  if (!items) {
    for (const std::string& m : planListener.messages) usage(options.source, m);
    return kExitUsage;
  }

  NotesByFile notes;
  const sxf::SxfClock clock = clockFromEnvironment(environment);
  app::FilePipeline pipeline;
  if (direction == app::Direction::kJwcToSfc) {
    pipeline = [jwcToSfc, manualJwcToSfc, clock, &notes](
                   const fs::path& in, const fs::path& outPath, Reporter& reporter) {
      std::ostringstream text;
      jwc2sfc::SfcOutputOptions sfcOptions;
      sfcOptions.notes = &text;
      sfcOptions.clock = clock;
      const bool ok =
          app::convertJwcFileToSfc(in, outPath, jwcToSfc, manualJwcToSfc, reporter, sfcOptions);
      notes.put(in, text.str());
      return ok;
    };
  } else {
    sfc2jwc::SfcToJwcSettings sfcToJwc;
    sfcToJwc.otherColourPen =
        options.otherPen ? static_cast<std::int16_t>(*options.otherPen - 1) : config.otherColourPen;
    if (options.st2) {
      sfc2jwc::SfcToJwcSettings loaded = sfcToJwc;
      sfc2jwc::ColourRowPens loadedRows{};
      RecordingReporter reading;
      const auto status = sfc2jwc::readSt2File(*options.st2, loaded, loadedRows, reading);
      if (status == sfc2jwc::St2ReadResult::kCannotOpen) {
        return usage(*options.st2, msg::kCannotOpenFile);
      }
      // A short file still gives the values before its end; say so and go on with them.
      for (const std::string& m : reading.messages) {
        err << "plovik: " << options.st2->string() << ": " << m << '\n';
      }
      pipeline = [loaded, loadedRows, &notes](const fs::path& in, const fs::path& outPath,
                                              Reporter& reporter) {
        std::ostringstream text;
        const bool ok = app::convertSfcFileToJwcWithSettingsFile(in, outPath, loaded, loadedRows,
                                                                 reporter, text);
        notes.put(in, text.str());
        return ok;
      };
    } else {
      pipeline = [sfcToJwc, &notes](const fs::path& in, const fs::path& outPath,
                                    Reporter& reporter) {
        std::ostringstream text;
        const sfc2jwc::TextStyleTable noStyles;
        const bool ok =
            app::convertSfcFileToJwc(in, outPath, sfcToJwc, false, noStyles, reporter, text);
        notes.put(in, text.str());
        return ok;
      };
    }
  }

  TerminalListener listener(options.source, items->size(),
                            options.progressBar && !options.quiet && folderUnit, out, err, notes);
  const app::RunResult result =
      app::runWorkItems(*items, request.direction, request.unit, pipeline, request.jobs, listener);
  listener.progress(10);
  listener.message(nullptr, msg::kConversionFinished);
  listener.finish();
  return result.failed == 0 ? kExitOk : kExitFailed;
}

}  // namespace plovik::cli
