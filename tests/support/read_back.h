// An SFC file read back whole through the SXF reader, for tests of what was written or read.
#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "sxf/sxf_file.h"

namespace plovik::test {

/// Everything a read delivers, in the converter's order: the tables, then the assemblies of
/// kinds 3, 2 and 1 with their members.
struct ReadBack {
  bool opened = false;
  std::string errors;  // the reader's lines (readBack only)

  std::vector<std::pair<int, sxf::SXFlayer_rec>> layers;
  std::vector<int> preColours, preLineTypes, widthCodes;
  std::vector<sxf::SXFuser_colour_rec> userColours;
  std::vector<std::pair<int, sxf::SXFuser_linetype_rec>> userLineTypes;
  std::vector<sxf::SXFwidth_rec> widths;
  std::vector<sxf::SXFfont_rec> fonts;
  struct Assembly {
    sxf::AssemblyKind kind = sxf::AssemblyKind::kSheet;
    int id = 0;
    sxf::SXFsheet_rec sheet;
    sxf::SXFsfig_rec figure;
    sxf::SXFcurve_rec curve;
    std::vector<std::pair<std::string, sxf::SXFfeature>> features;
  };
  std::vector<Assembly> assemblies;

  // The same read seen as a converter's output: every line type code (predefined, then user),
  // the figures' names, the members of every figure in file order, the last sheet and its
  // members.
  std::vector<int> lineTypes;
  std::vector<std::string> figureNames;
  std::vector<sxf::SXFfeature> figure;
  sxf::SXFsheet_rec sheet;
  std::vector<sxf::SXFfeature> sheetMembers;

  /// The figures' members of record type `T`, in file order.
  template <typename T>
  std::vector<T> all() const {
    std::vector<T> out;
    for (const auto& f : figure) {
      if (const T* r = std::get_if<T>(&f)) out.push_back(*r);
    }
    return out;
  }
};

/// Reads every table and assembly of a file opened for reading.
ReadBack readAll(sxf::SxfFile& file);

/// Reads SFC bytes from memory; the reader's lines go to `log`, the open's result to `open` and
/// the read's summary to `summary` when given. Nothing is read when the bytes do not open.
ReadBack readBytesBack(const std::string& bytes, std::ostringstream& log, int* open = nullptr,
                       sxf::SfcReadSummary* summary = nullptr);

/// Reads the SFC file at `path`; `opened` tells whether it opened, `errors` holds the reader's
/// lines.
ReadBack readBack(const std::filesystem::path& path);

}  // namespace plovik::test
