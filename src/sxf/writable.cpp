// The rule that makes a string writable between SFC string markers.
#include "sxf/writable.h"

#include "common/messages.h"
#include "common/sjis.h"
#include "sxf/records.h"

namespace plovik::sxf {

WritableChanges makeWritable(std::string_view in, std::string& out, LineEnds lineEnds) {
  const bool repair = lineEnds == LineEnds::kRepair;
  WritableChanges changes;
  out.clear();
  for (std::size_t k = 0; k < in.size();) {
    const auto b = static_cast<unsigned char>(in[k]);
    if (sjis::isLeadByte(b)) {
      const bool last = k + 1 >= in.size();
      if (repair && (last || in[k + 1] == '\r' || in[k + 1] == '\n')) {
        changes.lineEnds = true;
        ++k;
        continue;
      }
      // A character of two bytes, or a lead byte left at the end.
      const std::size_t n = last ? 1 : 2;
      out.append(in.substr(k, n));
      k += n;
      continue;
    }
    if (repair && (b == '\r' || b == '\n')) {
      out += ' ';
      changes.lineEnds = true;
    } else if (b == 0x5C && k + 1 < in.size() && in[k + 1] == '\'') {
      out += "\\ ";
      changes.spaced = true;
    } else {
      out += static_cast<char>(b);
    }
    ++k;
  }
  if (out.size() > kMaxStringBytes) {
    out.resize(sjis::cutToBytes(out, kMaxStringBytes).size());
    changes.cut = true;
  }
  return changes;
}

Refusal writableString(std::string_view in, bool mayBeEmpty, std::string& out, bool& changed) {
  if (in.size() > kMaxStringBytes) return {kCodeStringTooLong, msg::kSxfStringTooLong};
  if (in.empty() && !mayBeEmpty) return {kCodeBadValue, msg::kSxfBadValue};
  changed = makeWritable(in, out).any();
  return {};
}

}  // namespace plovik::sxf
