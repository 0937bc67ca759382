// The pictures of the dialogs drawn with GDI from the tables the conversions use: SXF colour
// swatches from the colours' RGB, line pictures from the line types' dash patterns, pen swatches
// from the pen table, the direction arrow, the program icon and the execute button's looks.
#pragma once

#include <windows.h>

#include "ui/controls.h"

namespace plovik::win32 {

/// Size of a picture of `kind` at 100 % (96 dots per inch); {0, 0} for kNone.
SIZE pictureSize(ui::ImageKind kind);
/// The same at `scale` (dots per inch / 96), rounded.
SIZE scaledSize(SIZE size, double scale);

/// Draws `image` with its upper left corner at `at`, `scale` device pixels per picture pixel.
/// Nothing for kNone and for an index outside the kind's images.
void drawPicture(HDC dc, POINT at, ui::Image image, double scale);

/// RGB of SXF colour index 0 to 15; black outside.
COLORREF sxfColour(int index);
/// Colour of the swatch of JWC pen 1 to 7; black outside.
COLORREF penColour(int pen);

enum class ExecuteLook { kUp, kDown, kFocused, kDisabled };
/// Size of the execute button at 100 %.
SIZE executeButtonSize();
void drawExecuteButton(HDC dc, const RECT& rect, ExecuteLook look, double scale);

/// The program's icon of `sizePx` pixels: the icon resource 128 of the program when it has one,
/// else drawn. The caller destroys it.
HICON programIcon(int sizePx);

}  // namespace plovik::win32
