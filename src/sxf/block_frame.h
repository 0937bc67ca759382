// The comment that frames a block in the file, by the block's marker.
#pragma once

#include <cstddef>
#include <string_view>

namespace plovik::sxf {
namespace writer_detail {

// The comment around a block of each marker in the file, and the room the largest takes with
// its instance number and " = ".
inline constexpr std::string_view kOpen[3] = {"\r\n/*SXF\r\n#", "\r\n/*SXF3\r\n#",
                                              "\r\n/*SXF3.1\r\n#"};
inline constexpr std::string_view kClose[3] = {"\r\nSXF*/\r\n", "\r\nSXF3*/\r\n",
                                               "\r\nSXF3.1*/\r\n"};
inline constexpr std::size_t kFrameRoom = 14 + 20 + 3 + 14;

}  // namespace writer_detail
}  // namespace plovik::sxf
