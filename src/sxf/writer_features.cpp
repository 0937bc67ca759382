// The writer's features: each checked where it stands and by its fields, and written straight
// into the section of the open assembly.
#include "sxf/writer.h"

#include <algorithm>
#include <string_view>
#include <variant>

#include "common/messages.h"
#include "sxf/declarations.h"
#include "sxf/feature_arguments.h"

namespace plovik::sxf {

using writer_detail::dataVersionOf;
using writer_detail::emitArguments;
using writer_detail::keywordInfo;
using writer_detail::keywordRowOf;

int SfcWriter::refuseOutOfPlace(const KeywordInfo& info) {
  const std::string_view kw = info.fileKeyword;
  if (!open_.kind) return refuse(kw, kCodeNoAssembly, msg::kSxfNoAssembly);
  if (inCurve() && !takenInCurve(info)) return refuse(kw, kCodeNotInCurve, msg::kSxfNotInCurve);
  return 0;
}

void SfcWriter::noteWritten(const SXFfeature& f, const KeywordInfo& info, std::size_t section) {
  ++blockCounts_[section];
  if (const auto* placement = std::get_if<SXFsfig_locate_rec>(&f)) ++placements_[placement->name];
  dataVersion_ = std::max(dataVersion_, dataVersionOf(info));
  ++open_.members;
}

int SfcWriter::feature(const SXFfeature& f) {
  std::string_view refusedKeyword;
  const int row = keywordRowOf(f, refusedKeyword);
  if (row < 0) return refuse(refusedKeyword, kCodeUnknownKeyword, msg::kSxfUnknownKeyword);
  const KeywordInfo& info = keywordInfo(row);
  if (const int refused = refuseOutOfPlace(info); refused < 0) return refused;
  // The header written already names the SXF version of the file.
  if (file_ != nullptr && dataVersionOf(info) > headerVersion_) {
    return refuse(info.fileKeyword, kCodeTooLate, msg::kSxfTooLate);
  }
  // Written straight into its section; taken back if the feature is refused.
  const std::size_t section = sectionOf(*open_.kind);
  SectionText& out = sectionTail(section);
  const std::size_t mark = out.size();
  out += static_cast<char>('0' + static_cast<int>(info.marker));
  out += info.fileKeyword;
  out += '(';
  if (const Refusal refusal = emitArguments(*this, out, info, f)) {
    out.resize(mark);
    return refuse(info.fileKeyword, refusal.code, refusal.text);
  }
  out += ")\n";
  noteWritten(f, info, section);
  buffered_ += out.size() - mark;
  if (buffered_ >= kStreamThreshold) streamUpTo(section);
  return 0;
}

}  // namespace plovik::sxf
