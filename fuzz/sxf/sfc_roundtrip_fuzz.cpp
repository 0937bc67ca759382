// Fuzzes read, write, read: what the writer makes of what was read must read back the same
// once written again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>

#include "sfc_contents.h"

namespace {

bool readBack(std::string bytes, plovik::sxf::fuzz::Contents& out) {
  std::ostream discard(nullptr);
  plovik::sxf::SxfFile file(discard);
  if (file.openBytes(std::move(bytes), "fuzz.sfc") < 0) return false;
  out = plovik::sxf::fuzz::readContents(file);
  if (file.SXFclose_part21() < 0) std::abort();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using plovik::sxf::fuzz::Contents;
  Contents first, second, third;
  if (!readBack(std::string(reinterpret_cast<const char*>(data), size), first)) return 0;
  const std::string written = plovik::sxf::fuzz::writeContents(first);
  if (!readBack(written, second)) std::abort();  // our own output must open
  const std::string rewritten = plovik::sxf::fuzz::writeContents(second);
  if (!readBack(rewritten, third)) std::abort();
  // Records compared with ==; NaN never occurs since the reader refuses it.
  if (!(second == third) || written != rewritten) std::abort();
  return 0;
}
