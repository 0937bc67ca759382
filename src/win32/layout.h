// The grids of a dialog's template laid out in pixels: each frame (the dialog's body, a group
// box, a panel) a grid whose columns are as wide and rows as high as what they hold, and whose
// extra room goes to the columns and rows that can use it. No window: the sizes of the controls
// come in, their places go out.
#pragma once

#include <windows.h>

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "ui/controls.h"

namespace plovik::win32 {

/// How a control takes room beyond its own size in a cell it fills.
enum class Grow { kFixed, kPreferred, kExpanding };

/// What the layout knows of one template row.
struct Measure {
  SIZE size{0, 0};  ///< what the control needs; for frames, nothing (their contents decide)
  Grow growX = Grow::kFixed;
  bool growY = false;
  /// Frames: the room between their edges and their grid (left, top, right, bottom).
  RECT padding{0, 0, 0, 0};
  /// Laid out as if absent (a hidden control of a scrolling panel gives up its row).
  bool absent = false;
};

struct Spacing {
  int margin = 10;  ///< around the dialog's body
  int column = 6;   ///< between the columns of a grid
  int row = 4;      ///< between its rows
  int scrollBar = 17;
};

struct Layout {
  /// The place of each row within its window: the dialog's client area, or the canvas of the
  /// scrolling panel it sits in. Empty for rows the layout leaves out (plain panels have no
  /// window, but their places are set too).
  std::vector<RECT> rects;
  /// The client size of the dialog.
  SIZE client{0, 0};
  /// Of each scrolling panel (by row): the size of its canvas, which its rows are placed on.
  std::unordered_map<std::size_t, SIZE> canvases;
};

/// Lays out `controls` (a dialog's template) with `measures` (one per row). A panel with
/// `heightRows` > 0 scrolls: it shows that many rows of its grid at once, its columns lined up
/// with the columns of its frame's grid it spans, and its canvas is as high as all its rows.
Layout layOut(const std::vector<ui::ControlDef>& controls, const std::vector<Measure>& measures,
              const Spacing& spacing);

}  // namespace plovik::win32
