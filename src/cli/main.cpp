// plovik: the command-line converter of JWC drawings and SXF files (SFC and P21).
#include <CLI/CLI.hpp>

#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include "app/file_kind.h"
#include "cli/check_command.h"
#include "cli/convert_command.h"
#include "cli/info_jwc.h"
#include "cli/info_sfc.h"
#include "cli/render_command.h"

namespace {

constexpr int kUsageError = 2;

// `plovik info FILE`: the listing of one drawing, chosen by the file's kind.
int runInfo(const std::filesystem::path& file, std::ostream& out, std::ostream& err) {
  if (plovik::app::isSxf(plovik::app::fileKindOf(file))) {
    return plovik::cli::printSfcInfo(file, out, err);
  }
  return plovik::cli::printJwcInfo(file, out, err);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"PLOVIK converts 2D CAD drawings between JWC drawings and SXF files (SFC, P21).",
               "plovik"};
  app.set_version_flag("--version", "plovik " PLOVIK_VERSION);
  app.require_subcommand(0, 1);
  app.footer(
      "Usage: plovik [options] SOURCE [-o DEST]   or   plovik info FILE\n"
      "       plovik render SOURCE [-o OUT.svg|OUT.png] [--width PIXELS]   or   plovik check "
      "FILE...\n"
      "Exit status: 0 every file converted (check: every file clean), 1 a file failed (check:\n"
      "something found), 2 a usage error.");

  plovik::cli::ConvertOptions options;
  app.add_option("SOURCE", options.source,
                 "a .jwc, .sfc or .p21 file, or a folder (every file in it)");
  app.add_option("-o,--output", options.output,
                 "output file (for a file) or folder (for a folder); default beside the source");
  app.add_option("--to", options.to, "direction for a folder: sfc (default) or jwc")
      ->check(CLI::IsMember({"sfc", "jwc"}));
  app.add_option("--format", options.format,
                 "the SXF form written: sfc (default) or p21; an SXF source is then written "
                 "in that form")
      ->check(CLI::IsMember({"sfc", "p21"}));
  app.add_option("--suffix", options.suffix, "one character appended to each output name (folder)");
  app.add_option("--st1", options.st1, "JWC to SFC with the manual values of a .st1 file");
  app.add_option("--st2", options.st2, "SFC to JWC with the manual tables of a .st2 file");
  app.add_option("--other-pen", options.otherPen, "pen 1..6 for SXF colours outside the six pens")
      ->check(CLI::Range(1, 6));
  app.add_option("-j,--jobs", options.jobs, "files converted at once (default: all cores)");
  app.add_option("--report", options.report,
                 "write what was read, written, changed and left out of each file as JSON");
  app.add_flag("-q,--quiet", options.quiet, "no progress bar");

  std::filesystem::path infoFile;
  CLI::App* info = app.add_subcommand("info", "Show the header, elements and layers of a drawing");
  info->add_option("FILE", infoFile, "a .jwc drawing or a .sfc or .p21 file")->required();

  plovik::cli::RenderOptions render;
  CLI::App* renderCommand =
      app.add_subcommand("render", "Draw a drawing as it is delivered, as SVG or PNG");
  renderCommand->add_option("SOURCE", render.source, "a .jwc drawing or a .sfc or .p21 file")
      ->required();
  renderCommand->add_option("-o,--output", render.output,
                            "the picture, .svg or .png (default: the source's name with .svg)");
  renderCommand
      ->add_option("--width", render.widthPx, "the picture's width in pixels (PNG default 2000)")
      ->check(CLI::Range(plovik::cli::kMinRenderWidth, plovik::cli::kMaxRenderWidth));

  std::vector<std::filesystem::path> checkFiles;
  CLI::App* check = app.add_subcommand("check",
                                       "List what a strict SXF reader or the delivery check would "
                                       "refuse, by line (P21: by instance)");
  check->add_option("FILE", checkFiles, "one or more .sfc or .p21 files")->required();

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int status = app.exit(e);
    return status == 0 ? 0 : kUsageError;
  }

  if (*info) return runInfo(infoFile, std::cout, std::cerr);
  if (*renderCommand) {
    return plovik::cli::runRender(render, plovik::app::processEnvironment(), std::cout, std::cerr);
  }
  if (*check) return plovik::cli::runCheck(checkFiles, std::cout, std::cerr);
  if (options.source.empty()) {
    std::cerr << app.help();
    return kUsageError;
  }
  options.progressBar = ::isatty(STDERR_FILENO) == 1;
  return plovik::cli::runConvert(options, plovik::app::processEnvironment(), std::cout, std::cerr);
}
