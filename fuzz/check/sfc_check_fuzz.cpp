// Fuzzes the strict check of SFC files: any bytes are checked, and every finding names a line of
// the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "check/check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::size_t lines = 1;
  for (const char c : bytes) lines += c == '\n' || c == '\r' ? 1 : 0;
  for (const plovik::check::Finding& f : plovik::check::checkSfc(bytes)) {
    if (f.line > lines || f.text.empty() || f.keyword.empty()) std::abort();
  }
  return 0;
}
