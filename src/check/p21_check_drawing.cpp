// The drawing of a P21 file checked as its SFC would be: the records our reader maps its entities
// to, written as SFC, the SFC check's findings taken back to the instances they came from.
#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "check/check.h"
#include "check/p21_check.h"
#include "common/messages.h"
#include "sxf/message_log.h"
#include "sxf/p21_entities.h"
#include "sxf/sxf_copy.h"
#include "sxf/sxf_file.h"

namespace plovik::check {

namespace {

using sxf::P21Index;

// A record written to the SFC file, where it came from.
struct Written {
  std::string_view keyword;
  std::uint64_t source = 0;
};

bool isDamage(int code) {
  return code == sxf::kCodeTruncated ||
         (code >= sxf::kCodeP21NoInstance && code <= sxf::kCodeP21Syntax);
}

// The keyword of the SFC instance on a line "#n = keyword(…", or empty.
std::string_view sfcKeyword(std::string_view line) {
  if (line.empty() || line[0] != '#') return {};
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return {};
  std::size_t b = eq + 1;
  while (b < line.size() && line[b] == ' ') ++b;
  const std::size_t e = line.find('(', b);
  return e == std::string_view::npos ? std::string_view() : line.substr(b, e - b);
}

// The instance of each line of `sfc` that begins one: the records written, in the order the
// SFC file holds them, matched to its instance lines by keyword; 0 for the other lines (and
// for all lines from one that does not match on, which does not happen as long as the writer
// keeps its order).
std::vector<std::uint64_t> instancesByLine(std::string_view sfc,
                                           const std::vector<Written>& written) {
  std::vector<std::uint64_t> byLine(1, 0);  // line 0: the whole file
  std::size_t next = 0;
  bool matching = true;
  for (std::size_t pos = 0; pos <= sfc.size();) {
    std::size_t end = sfc.find('\n', pos);
    if (end == std::string_view::npos) end = sfc.size();
    std::string_view line = sfc.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string_view keyword = sfcKeyword(line);
    std::uint64_t id = 0;
    if (!keyword.empty() && matching) {
      if (next < written.size() && written[next].keyword == keyword) {
        id = written[next++].source;
      } else {
        matching = false;
      }
    }
    byLine.push_back(id);
    pos = end + 1;
  }
  return byLine;
}

// The records the copy hands to the SFC file, in the order that file holds them: the tables,
// then each assembly's members before the assembly itself.
class Recorder {
 public:
  explicit Recorder(sxf::SxfFile& to) : to_(to) {}

  void operator()(const sxf::SxfCopied& c) {
    if (!c.written) {
      refused(c);
      return;
    }
    switch (c.kind) {
      case sxf::SxfCopied::Kind::kTable:
      case sxf::SxfCopied::Kind::kFeature:
        order_.push_back({c.keyword, c.source});
        break;
      case sxf::SxfCopied::Kind::kAssembly:
        flush();
        pending_ = {c.keyword, c.source};
        if (c.keyword == "drawing_sheet_feature" && c.source == 0) assumedSheet_ = true;
        break;
    }
  }
  std::vector<Written> finish() {
    flush();
    return std::move(order_);
  }
  bool assumedSheet() const { return assumedSheet_; }
  // Records the SFC writer refused, with its line.
  struct Refusal {
    std::uint64_t source = 0;
    std::string keyword, text;
  };
  const std::vector<Refusal>& refusals() const { return refusals_; }

 private:
  void flush() {
    if (!pending_.keyword.empty()) order_.push_back(pending_);
    pending_ = {};
  }
  void refused(const sxf::SxfCopied& c) {
    std::string first, second;
    int code = 0;
    Refusal r{c.source, std::string(c.keyword), {}};
    if (to_.SXFPopMsg(first, code, second) >= 0) r.text = second;
    refusals_.push_back(std::move(r));
  }

  sxf::SxfFile& to_;
  std::vector<Written> order_;
  Written pending_;
  bool assumedSheet_ = false;
  std::vector<Refusal> refusals_;
};

// The findings of SFC rules that are no rules of P21: our own SFC wrapper, the order SFC keeps
// its figures in, and the sheet our reader assumes for a file without one.
bool appliesToP21(const Finding& f, bool assumedSheet) {
  if (f.text.starts_with(msg::kCheckPlacedBeforeDefinition)) return false;
  if (assumedSheet && f.keyword == "drawing_sheet_feature") return false;
  return true;
}

}  // namespace

void checkP21Drawing(std::string_view bytes, const P21Index& index, P21Findings& out) {
  std::ostream discard(nullptr);
  auto where = [&](std::uint64_t id) {
    const std::uint32_t at = id == 0 ? P21Index::npos : index.find(id);
    return at == P21Index::npos ? std::size_t{0} : index.offset(at);
  };
  auto nameOf = [&](std::uint64_t id, std::string_view fallback) {
    const std::uint32_t at = id == 0 ? P21Index::npos : index.find(id);
    const std::string_view name =
        at == P21Index::npos ? std::string_view() : sxf::p21EntityName(index.entity(at));
    return std::string(name.empty() || name == "?" ? fallback : name);
  };
  sxf::SxfFile from(discard);
  from.keepInstanceIds();
  if (from.openBytes(std::string(bytes), "check.p21") < 0) return;
  if (from.summary().truncated) {
    // The first damage our reader met, at its instance.
    std::string first, second, damage;
    int code = 0;
    while (from.SXFPopMsg(first, code, second) >= 0) {
      if (isDamage(code)) damage = second;
    }
    const std::uint64_t id = from.lastInstance();
    Finding f;
    f.instance = id;
    f.keyword = nameOf(id, "DATA");
    f.text = std::string(msg::kCheckP21NotMapped) + " (" + damage + ")";
    out.add(std::move(f), where(id));
    return;
  }
  sxf::SxfFile to(discard);
  if (to.openForBytes("check.sfc") < 0) return;
  Recorder recorder(to);
  (void)sxf::copySxf(from, to, [&](const sxf::SxfCopied& c) { recorder(c); });
  (void)from.SXFclose_part21();
  const std::vector<Written> written = recorder.finish();
  std::string sfc;
  if (to.closeToBytes(sfc) < 0) return;
  for (const Recorder::Refusal& r : recorder.refusals()) {
    Finding f;
    f.instance = r.source;
    f.keyword = r.keyword;
    f.text = r.text;
    out.add(std::move(f), where(r.source));
  }
  if (recorder.assumedSheet()) {
    out.add(Finding{0, "DRAWING_SHEET_REVISION", std::string(msg::kCheckNoSheet)}, 0);
  }
  const std::vector<std::uint64_t> byLine = instancesByLine(sfc, written);
  for (Finding& f : checkSfc(sfc)) {
    if (!appliesToP21(f, recorder.assumedSheet())) continue;
    const std::uint64_t id = f.line < byLine.size() ? byLine[f.line] : 0;
    f.line = 0;
    f.instance = id;
    out.add(std::move(f), where(id));
  }
}

}  // namespace plovik::check
