// Window pictures from the screen's pixels, and their BMP files.
#include "win32/window_picture.h"

#include <fstream>
#include <unordered_set>

namespace plovik::win32 {

std::size_t WindowPicture::colourCount() const {
  return std::unordered_set<std::uint32_t>(pixels.begin(), pixels.end()).size();
}

bool WindowPicture::writeBmp(const std::filesystem::path& file) const {
  const int stride = (width * 3 + 3) & ~3;
  std::vector<char> rows(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height));
  // Bottom row first, blue green red.
  for (int y = 0; y < height; ++y) {
    char* out = rows.data() + static_cast<std::size_t>(height - 1 - y) * stride;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = pixels[static_cast<std::size_t>(y) * width + x];
      out[x * 3] = static_cast<char>(p & 0xFF);
      out[x * 3 + 1] = static_cast<char>((p >> 8) & 0xFF);
      out[x * 3 + 2] = static_cast<char>((p >> 16) & 0xFF);
    }
  }
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  BITMAPFILEHEADER head{};
  head.bfType = 0x4D42;  // "BM"
  head.bfOffBits = sizeof head + sizeof header;
  head.bfSize = head.bfOffBits + static_cast<DWORD>(rows.size());
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(&head), sizeof head);
  out.write(reinterpret_cast<const char*>(&header), sizeof header);
  out.write(rows.data(), static_cast<std::streamsize>(rows.size()));
  out.close();
  return static_cast<bool>(out);
}

WindowPicture takeWindowPicture(HWND window) {
  WindowPicture picture;
  RECT r{};
  if (!GetWindowRect(window, &r) || r.right <= r.left || r.bottom <= r.top) return picture;
  picture.width = r.right - r.left;
  picture.height = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, picture.width, picture.height);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, picture.width, picture.height, screen, r.left, r.top, SRCCOPY);
  SelectObject(memory, old);
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = picture.width;
  header.biHeight = -picture.height;  // top row first
  header.biPlanes = 1;
  header.biBitCount = 32;
  header.biCompression = BI_RGB;
  picture.pixels.resize(static_cast<std::size_t>(picture.width) *
                        static_cast<std::size_t>(picture.height));
  GetDIBits(memory, bitmap, 0, static_cast<UINT>(picture.height), picture.pixels.data(),
            reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS);
  for (std::uint32_t& p : picture.pixels) p &= 0xFFFFFF;
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return picture;
}

}  // namespace plovik::win32
