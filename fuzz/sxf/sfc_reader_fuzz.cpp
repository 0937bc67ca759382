// Fuzzes the SFC reader: any bytes are opened and every record read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>

#include "sfc_contents.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::ostream discard(nullptr);
  plovik::sxf::SxfFile file(discard);
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (file.openBytes(std::move(bytes), "fuzz.sfc") < 0) return 0;
  plovik::sxf::fuzz::readContents(file);
  if (file.SXFclose_part21() < 0) std::abort();
  return 0;
}
