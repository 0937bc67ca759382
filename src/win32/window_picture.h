// Pictures of windows as the screen shows them, frame and caption included, for the pictures of
// the documentation and for the checks that a window really shows something.
#pragma once

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace plovik::win32 {

/// The pixels of a picture, 0xRRGGBB, rows from the top.
struct WindowPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  /// How many different colours it holds: a window that painted nothing has one or two.
  std::size_t colourCount() const;
  /// Writes it as a 24-bit BMP file; false when the file cannot be written.
  bool writeBmp(const std::filesystem::path& file) const;
};

/// What the screen shows where `window` is (an empty picture for a window of no size).
WindowPicture takeWindowPicture(HWND window);

}  // namespace plovik::win32
