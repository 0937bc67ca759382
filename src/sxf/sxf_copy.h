// The records of one SXF file copied into another, form to form (SFC or P21 either way): tables,
// composite curves, figures and the sheet with their members, in their order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "sxf/sxf_file.h"

namespace plovik::sxf {

/// One record the copy has handed to the file written.
struct SxfCopied {
  enum class Kind : std::uint8_t { kTable, kAssembly, kFeature };
  Kind kind = Kind::kFeature;
  std::string_view keyword;  ///< its keyword in SFC ("layer_feature", "sfig_org_feature", …)
  std::uint64_t source = 0;  ///< the source's lastInstance() once it was read
  bool written = false;      ///< not refused
};
using SxfCopyObserver = std::function<void(const SxfCopied&)>;

/// Copies every record of `from` (open for reading) into `to` (open for writing): the tables,
/// the composite curves (the fills' curve codes given as `to` numbers them), the figures and
/// the sheet, each with its members. A record `to` refuses is left out with its line. Returns
/// the features written by allKeywords() row; `observer`, when given, sees each record.
std::vector<std::size_t> copySxf(SxfFile& from, SxfFile& to, const SxfCopyObserver& observer = {});

}  // namespace plovik::sxf
