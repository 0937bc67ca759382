// plovik: the command-line converter of JWC drawings and SXF files (SFC and P21).
#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include "app/file_kind.h"
#include "app/memory_reuse.h"
#include "cli/check_command.h"
#include "cli/convert_command.h"
#include "cli/info_jwc.h"
#include "cli/info_sfc.h"
#include "cli/path_option.h"
#include "cli/render_command.h"
#include "cli/stream_reporter.h"
#include "common/messages.h"
#include "common/platform.h"
#include "common/short_of_memory.h"

namespace {

// The status for a command line that cannot be used, kept apart from 1, which stands for a file
// that failed.
constexpr int kUsageError = 2;

// `plovik info FILE`: the listing of one drawing, chosen by the file's kind.
int runInfo(const std::filesystem::path& file, std::ostream& out, std::ostream& err) {
  if (plovik::app::isSxf(plovik::app::fileKindOf(file))) {
    return plovik::cli::printSfcInfo(file, out, err);
  }
  return plovik::cli::printJwcInfo(file, out, err);
}

// Runs `command` on `file`. Where memory, or a thread to start, runs out beyond what the command
// answers for itself, that is said of the file and the command fails; what it was writing is
// left unfinished, and the file it would have replaced stays as it was.
template <typename Command>
int shortOfMemoryTold(const std::filesystem::path& file, std::ostream& err, Command&& command) {
  try {
    return command();
  } catch (...) {
    if (!plovik::isShortOfMemory(std::current_exception())) throw;
  }
  plovik::cli::StreamReporter(err, file).report(plovik::msg::kOutOfMemory);
  return plovik::cli::kExitFailed;
}

// The program itself; `arguments` in UTF-8, the program's name first.
int run(std::vector<std::string> arguments) {
  using plovik::cli::addPathOption;
  CLI::App app{"PLOVIK converts 2D CAD drawings between JWC drawings and SXF files (SFC, P21).",
               "plovik"};
  app.set_version_flag("--version", "plovik " PLOVIK_VERSION);
  // A path may begin with a slash ("/data/図面", "//server/share"): never an option, on any system.
  app.allow_windows_style_options(false);
  app.require_subcommand(0, 1);
  app.footer(
      "Usage: plovik [options] SOURCE [-o DEST]   or   plovik info FILE\n"
      "       plovik render SOURCE [-o OUT.svg|OUT.png] [--width PIXELS]   or   plovik check "
      "FILE...\n"
      "Exit status: 0 every file converted (check: every file clean), 1 a file failed (check:\n"
      "something found), 2 a usage error, 3 a source folder without a file to convert.");

  plovik::cli::ConvertOptions options;
  addPathOption(app, "SOURCE", options.source,
                "a .jwc, .sfc or .p21 file, or a folder (every file in it)");
  addPathOption(app, "-o,--output", options.output,
                "output file (for a file) or folder (for a folder); default beside the source");
  app.add_option("--to", options.to, "direction for a folder: sfc (default) or jwc")
      ->check(CLI::IsMember({"sfc", "jwc"}));
  app.add_option("--format", options.format,
                 "the SXF form written: sfc (default) or p21; an SXF source is then written "
                 "in that form")
      ->check(CLI::IsMember({"sfc", "p21"}));
  app.add_option("--suffix", options.suffix, "one character appended to each output name (folder)");
  addPathOption(app, "--st1", options.st1, "JWC to SFC with the manual values of a .st1 file");
  addPathOption(app, "--st2", options.st2, "SFC to JWC with the manual tables of a .st2 file");
  app.add_option("--other-pen", options.otherPen, "pen 1..6 for SXF colours outside the six pens")
      ->check(CLI::Range(1, 6));
  app.add_option("-j,--jobs", options.jobs, "files converted at once (default: all cores)");
  addPathOption(app, "--report", options.report,
                "write what was read, written, changed and left out of each file as JSON");
  app.add_flag("-q,--quiet", options.quiet, "no progress bar");

  std::filesystem::path infoFile;
  CLI::App* info = app.add_subcommand("info", "Show the header, elements and layers of a drawing");
  addPathOption(*info, "FILE", infoFile, "a .jwc drawing or a .sfc or .p21 file")->required();

  plovik::cli::RenderOptions render;
  CLI::App* renderCommand =
      app.add_subcommand("render", "Draw a drawing as it is delivered, as SVG or PNG");
  addPathOption(*renderCommand, "SOURCE", render.source, "a .jwc drawing or a .sfc or .p21 file")
      ->required();
  addPathOption(*renderCommand, "-o,--output", render.output,
                "the picture, .svg or .png (default: the source's name with .svg)");
  renderCommand
      ->add_option("--width", render.widthPx, "the picture's width in pixels (PNG default 2000)")
      ->check(CLI::Range(plovik::cli::kMinRenderWidth, plovik::cli::kMaxRenderWidth));
  std::string colours = "sfc";
  renderCommand
      ->add_option("--colours", colours,
                   "sfc (default): a JWC drawing's pens in the SXF colours they are delivered "
                   "in; cad: in their colours on the screen of the CAD program")
      ->check(CLI::IsMember({"sfc", "cad"}));

  std::vector<std::filesystem::path> checkFiles;
  CLI::App* check = app.add_subcommand("check",
                                       "List what a strict SXF reader or the delivery check would "
                                       "refuse, by line (P21: by instance)");
  addPathOption(*check, "FILE", checkFiles, "one or more .sfc or .p21 files")->required();

  std::vector<char*> argv;
  argv.reserve(arguments.size());
  for (std::string& argument : arguments) argv.push_back(argument.data());
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::ParseError& e) {
    const int status = app.exit(e);
    return status == 0 ? 0 : kUsageError;
  }

  // One file each, read on every core: the allocator set as for a conversion of one file.
  if (*info || *renderCommand || *check) plovik::app::suitAllocatorToRun(1, 0);
  if (*info) {
    return shortOfMemoryTold(infoFile, std::cerr,
                             [&] { return runInfo(infoFile, std::cout, std::cerr); });
  }
  if (*renderCommand) {
    if (colours == "cad") render.colours = plovik::app::PenColours::kCad;
    return shortOfMemoryTold(render.source, std::cerr, [&] {
      return plovik::cli::runRender(render, plovik::app::processEnvironment(), std::cout,
                                    std::cerr);
    });
  }
  if (*check) {
    // A file at a time, so that the one that ran out of memory is named and the others checked.
    int status = plovik::cli::kExitOk;
    for (const std::filesystem::path& file : checkFiles) {
      status = std::max(status, shortOfMemoryTold(file, std::cerr, [&] {
                          return plovik::cli::runCheck({file}, std::cout, std::cerr);
                        }));
    }
    return status;
  }
  if (options.source.empty()) {
    std::cerr << app.help();
    return kUsageError;
  }
  options.progressBar = plovik::platform::standardErrorIsTerminal();
  return shortOfMemoryTold(options.source, std::cerr, [&] {
    return plovik::cli::runConvert(options, plovik::app::processEnvironment(), std::cout,
                                   std::cerr);
  });
}

}  // namespace

int main(int argc, char** argv) {
  plovik::platform::prepareConsole();
  const int status = run(plovik::platform::commandLineArguments(argc, argv));
  // A console opened for this run alone (a folder dropped on the program in the Explorer)
  // closes with it: it waits for a key, so its messages can be read.
  if (plovik::platform::ownsConsole()) {
    std::cerr << plovik::msg::kPressAKey << std::endl;
    plovik::platform::waitForKey();
  }
  return status;
}
