// The strict check of an SFC file: one pass over the blocks collects the tables, the assemblies and
// the features with their lines, as the reader would take them; then every feature is held to the
// tables and the value rules of its fields, and the assemblies to the rules that tie them.
#include "check/checker.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "check/check.h"
#include "check/wrapper.h"
#include "common/messages.h"
#include "sxf/scanner.h"

namespace plovik::check {

std::vector<Finding> Checker::run() {
  std::size_t dataStart = 0;
  // When the wrapper check fails the blocks are not read, and the caller gets only the findings
  // made so far.
  if (!checkWrapper(bytes_, dataStart, findings_)) return std::move(findings_);
  // A rough guess of one number for every eight bytes; it sets the capacity and limits nothing.
  values_.reserve(bytes_.size() / 8);
  sxf::scanBlocks(bytes_, dataStart, joined_, [this](const sxf::ScannedBlock& b) { onBlock(b); });
  if (blocks_ == 0) add(0, "DATA", msg::kCheckNoFeatures);
  if (sheet_ < 0) add(0, "drawing_sheet_feature", msg::kCheckNoSheet);
  // Must run before checkFigures() and checkBoundaries(), which read the placements and boundaries
  // that it collects.
  for (const Instance& in : features_) checkFeature(in);
  checkAssemblies();
  checkFigures();
  checkBoundaries();
  // The sort is stable, so findings on one line keep the order in which they were made.
  std::stable_sort(findings_.begin(), findings_.end(),
                   [](const Finding& a, const Finding& b) { return a.line < b.line; });
  // A member is not moved out by a plain return, so without std::move the whole list would be
  // copied.
  return std::move(findings_);
}

std::vector<Finding> checkSfc(std::string_view bytes) {
  // The checker is gone when this returns, but the findings own their strings and do not depend on
  // it.
  return Checker(bytes).run();
}

std::string findingText(const Finding& finding) {
  std::string s =
      finding.instance != 0 ? "#" + std::to_string(finding.instance) : std::to_string(finding.line);
  s += ": ";
  s += finding.keyword;
  s += ": ";
  s += finding.text;
  return s;
}

}  // namespace plovik::check
