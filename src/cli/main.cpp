// plovik: the command-line converter of JWC drawings and SFC files.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <ostream>
#include <string>

#include "cli/info_jwc.h"
#include "cli/info_sfc.h"

namespace {

constexpr int kUsageError = 2;

// `plovik info FILE`: the listing of one drawing, chosen by the file's kind.
int runInfo(const std::filesystem::path& file, std::ostream& out, std::ostream& err) {
  std::string ext = file.extension().string();
  for (char& c : ext) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  if (ext == ".sfc") return plovik::cli::printSfcInfo(file, out, err);
  return plovik::cli::printJwcInfo(file, out, err);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"PLOVIK converts 2D CAD drawings between JWC drawings and SFC files.", "plovik"};
  app.set_version_flag("--version", "plovik " PLOVIK_VERSION);
  app.require_subcommand(1);

  std::filesystem::path infoFile;
  CLI::App* info = app.add_subcommand("info", "Show the header, elements and layers of a drawing");
  info->add_option("FILE", infoFile, "a .jwc drawing or a .sfc file")->required();

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int status = app.exit(e);
    return status == 0 ? 0 : kUsageError;
  }

  if (*info) return runInfo(infoFile, std::cout, std::cerr);
  return kUsageError;
}
