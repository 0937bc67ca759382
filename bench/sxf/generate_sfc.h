// A large SFC file made through our writer: mostly lines, polylines and Japanese texts.
#pragma once

#include <cstddef>
#include <string>

namespace plovik::sxf::bench {

/// An SFC file of at least `targetBytes`, the same for the same size.
std::string generateSfc(std::size_t targetBytes);

}  // namespace plovik::sxf::bench
