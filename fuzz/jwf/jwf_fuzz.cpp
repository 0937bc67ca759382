// Environment files (".jwf") read from outside: any bytes give text kinds whose values are digit
// runs no longer than a piece of a line and whose pens are single digits.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "convert/sfc2jwc/jwf.h"

namespace {

void checkTexts(const std::optional<plovik::sfc2jwc::JwfValueTexts>& texts) {
  if (!texts) return;
  for (const std::string& text : *texts) {
    if (text.size() > plovik::sfc2jwc::kJwfPieceBytes) std::abort();
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace plovik::sfc2jwc;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const JwfTextKinds kinds = parseJwf(bytes);
  checkTexts(kinds.widths);
  checkTexts(kinds.heights);
  checkTexts(kinds.spacings);
  if (kinds.penCount > kinds.pens.size()) std::abort();
  for (std::size_t i = 0; i < kinds.pens.size(); ++i) {
    if (kinds.pens[i] < 0 || kinds.pens[i] > 9 || (i >= kinds.penCount && kinds.pens[i] != 0)) {
      std::abort();
    }
  }
  return 0;
}
