// The large-array allocator, under the names the SXF library uses.
#pragma once

#include "common/large_allocator.h"

namespace plovik::sxf {

using plovik::LargeAllocator;
using plovik::LargeVector;

}  // namespace plovik::sxf
