// The grid layout: sizes bottom-up, places top-down.
#include "win32/layout.h"

#include <algorithm>
#include <numeric>

namespace plovik::win32 {

namespace {

using ui::ControlKind;
using ui::Place;

bool isFrame(const ui::ControlDef& def) {
  return def.kind == ControlKind::kGroupBox || def.kind == ControlKind::kPanel;
}

bool scrolls(const ui::ControlDef& def) {
  return def.kind == ControlKind::kPanel && def.heightRows > 0;
}

struct Grid {
  std::vector<int> colW, rowH;
  std::vector<bool> colUsed, rowUsed;
  std::vector<Grow> colGrow;
  std::vector<bool> rowGrow;
  /// A scrolling panel's rows shown at once, and the highest row.
  int tallestRow = 0;
};

// The start of each track and the size they take, with spacing between the tracks in use.
std::vector<int> starts(const std::vector<int>& sizes, const std::vector<bool>& used, int spacing,
                        int origin, int* total) {
  std::vector<int> at(sizes.size() + 1, origin);
  int x = origin;
  bool any = false;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    if (used[i]) {
      if (any) x += spacing;
      any = true;
    }
    at[i] = x;
    if (used[i]) x += sizes[i];
  }
  at[sizes.size()] = x;
  if (total != nullptr) *total = x - origin;
  return at;
}

// Gives `extra` pixels to the tracks `wanted` picks, evenly, the remainder to the first.
void spread(std::vector<int>& sizes, const std::vector<bool>& wanted, int extra) {
  const int count = static_cast<int>(std::count(wanted.begin(), wanted.end(), true));
  if (count == 0 || extra <= 0) return;
  int rest = extra % count;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    if (!wanted[i]) continue;
    sizes[i] += extra / count + (rest > 0 ? 1 : 0);
    if (rest > 0) --rest;
  }
}

class Solver {
 public:
  Solver(const std::vector<ui::ControlDef>& controls, const std::vector<Measure>& measures,
         const Spacing& spacing)
      : controls_(controls), measures_(measures), spacing_(spacing) {
    natural_.resize(controls.size());
    grow_.resize(controls.size());
    growY_.resize(controls.size());
    for (std::size_t row = 0; row < controls.size(); ++row) {
      children_[controls[row].place.parent].push_back(row);
      if (controls[row].id != ui::kNoId) rowOf_[controls[row].id] = row;
    }
    layout_.rects.assign(controls.size(), RECT{0, 0, 0, 0});
  }

  Layout run() {
    const SIZE body = solve(ui::kBody);
    const int m = spacing_.margin;
    layout_.client = SIZE{body.cx + 2 * m, body.cy + 2 * m};
    place(ui::kBody, RECT{m, m, m + body.cx, m + body.cy});
    return std::move(layout_);
  }

 private:
  // The natural size of frame `frame`'s grid (its padding aside), solving the frames inside it.
  SIZE solve(int frame) {
    Grid& g = grids_[frame];
    const std::vector<std::size_t>& rows = children_[frame];
    int columns = 0, lines = 0;
    for (std::size_t row : rows) {
      const Place& p = controls_[row].place;
      columns = std::max(columns, p.column + p.columnSpan);
      lines = std::max(lines, p.row + p.rowSpan);
    }
    g.colW.assign(static_cast<std::size_t>(columns), 0);
    g.rowH.assign(static_cast<std::size_t>(lines), 0);
    g.colUsed.assign(g.colW.size(), false);
    g.rowUsed.assign(g.rowH.size(), false);
    g.colGrow.assign(g.colW.size(), Grow::kFixed);
    g.rowGrow.assign(g.rowH.size(), false);

    for (std::size_t row : rows) measureRow(row);
    // Single cells first; what spans several tracks then widens them where it needs more.
    for (int pass = 0; pass < 2; ++pass) {
      for (std::size_t row : rows) {
        const ui::ControlDef& def = controls_[row];
        const Place& p = def.place;
        const bool absent = measures_[row].absent;
        const auto c = static_cast<std::size_t>(p.column);
        const auto r = static_cast<std::size_t>(p.row);
        if (pass == 0) {
          for (int k = 0; k < p.columnSpan; ++k) {
            g.colUsed[c + static_cast<std::size_t>(k)] = true;
            Grow& grow = g.colGrow[c + static_cast<std::size_t>(k)];
            grow = std::max(grow, grow_[row]);
          }
          g.tallestRow = std::max<int>(g.tallestRow, p.rowSpan == 1 ? natural_[row].cy : 0);
          if (!absent) {
            for (int k = 0; k < p.rowSpan; ++k) {
              g.rowUsed[r + static_cast<std::size_t>(k)] = true;
              if (growY_[row]) g.rowGrow[r + static_cast<std::size_t>(k)] = true;
            }
          }
          if (p.columnSpan == 1) g.colW[c] = std::max<int>(g.colW[c], natural_[row].cx);
          if (p.rowSpan == 1 && !absent) g.rowH[r] = std::max<int>(g.rowH[r], natural_[row].cy);
          continue;
        }
        if (p.columnSpan > 1 && !scrolls(def))
          widen(g.colW, g.colUsed, c, p.columnSpan, natural_[row].cx, spacing_.column);
        if (p.rowSpan > 1 && !absent)
          widen(g.rowH, g.rowUsed, r, p.rowSpan, natural_[row].cy, spacing_.row);
      }
      if (pass == 0) alignScrollPanels(g, rows);
    }
    SIZE size{0, 0};
    int width = 0, height = 0;
    starts(g.colW, g.colUsed, spacing_.column, 0, &width);
    starts(g.rowH, g.rowUsed, spacing_.row, 0, &height);
    size.cx = width;
    size.cy = height;
    return size;
  }

  void measureRow(std::size_t row) {
    const ui::ControlDef& def = controls_[row];
    const Measure& m = measures_[row];
    if (!isFrame(def)) {
      natural_[row] = m.size;
      grow_[row] = m.growX;
      growY_[row] = m.growY;
      return;
    }
    const SIZE inner = solve(def.id);
    const Grid& g = grids_[def.id];
    bool expanding = false;
    for (Grow grow : g.colGrow) expanding = expanding || grow == Grow::kExpanding;
    grow_[row] = expanding ? Grow::kExpanding : Grow::kPreferred;
    growY_[row] = true;
    const RECT& pad = m.padding;
    if (scrolls(def)) {
      const int shown = def.heightRows;
      natural_[row] = {inner.cx + spacing_.scrollBar,
                       shown * g.tallestRow + (shown - 1) * spacing_.row};
      return;
    }
    natural_[row] = {inner.cx + pad.left + pad.right, inner.cy + pad.top + pad.bottom};
    // A group box is at least as wide as its title.
    natural_[row].cx = std::max(natural_[row].cx, m.size.cx);
  }

  // The columns of each scrolling panel and those of this grid above them take the wider of the
  // two, so headings stand over their columns; the last column also holds the scroll bar.
  void alignScrollPanels(Grid& g, const std::vector<std::size_t>& rows) {
    for (std::size_t row : rows) {
      const ui::ControlDef& def = controls_[row];
      if (!scrolls(def)) continue;
      Grid& inner = grids_[def.id];
      const std::size_t first = static_cast<std::size_t>(def.place.column);
      const std::size_t count =
          std::min(inner.colW.size(), static_cast<std::size_t>(def.place.columnSpan));
      for (std::size_t i = 0; i < count; ++i) {
        const int width = std::max(g.colW[first + i], inner.colW[i]);
        g.colW[first + i] = width;
        inner.colW[i] = width;
      }
      if (count > 0) g.colW[first + count - 1] += spacing_.scrollBar;
      int width = 0;
      starts(inner.colW, inner.colUsed, spacing_.column, 0, &width);
      natural_[row].cx = width + spacing_.scrollBar;
    }
  }

  static void widen(std::vector<int>& sizes, const std::vector<bool>& used, std::size_t first,
                    int span, int need, int spacing) {
    int have = 0;
    int inUse = 0;
    std::vector<bool> wanted(sizes.size(), false);
    for (std::size_t k = first; k < first + static_cast<std::size_t>(span); ++k) {
      if (!used[k]) continue;
      have += sizes[k];
      ++inUse;
      wanted[k] = true;
    }
    have += std::max(0, inUse - 1) * spacing;
    spread(sizes, wanted, need - have);
  }

  // Places the contents of frame `frame` in `inner`, its grid's area.
  void place(int frame, RECT inner) {
    Grid& g = grids_[frame];
    std::vector<int> colW = g.colW, rowH = g.rowH;
    int width = 0, height = 0;
    starts(colW, g.colUsed, spacing_.column, 0, &width);
    starts(rowH, g.rowUsed, spacing_.row, 0, &height);
    // Room to spare goes to the columns that grow most willingly, else to every column.
    Grow most = Grow::kFixed;
    for (std::size_t c = 0; c < colW.size(); ++c) {
      if (g.colUsed[c]) most = std::max(most, g.colGrow[c]);
    }
    std::vector<bool> wantedCols(colW.size(), false);
    for (std::size_t c = 0; c < colW.size(); ++c) {
      wantedCols[c] = g.colUsed[c] && (most == Grow::kFixed || g.colGrow[c] == most);
    }
    spread(colW, wantedCols, (inner.right - inner.left) - width);
    std::vector<bool> wantedRows(rowH.size(), false);
    const bool anyGrows = std::any_of(g.rowGrow.begin(), g.rowGrow.end(), [](bool b) { return b; });
    for (std::size_t r = 0; r < rowH.size(); ++r) {
      wantedRows[r] = g.rowUsed[r] && (!anyGrows || g.rowGrow[r]);
    }
    spread(rowH, wantedRows, (inner.bottom - inner.top) - height);
    const std::vector<int> x = starts(colW, g.colUsed, spacing_.column, inner.left, nullptr);
    const std::vector<int> y = starts(rowH, g.rowUsed, spacing_.row, inner.top, nullptr);

    for (std::size_t row : children_[frame]) {
      const ui::ControlDef& def = controls_[row];
      const Place& p = def.place;
      const auto c = static_cast<std::size_t>(p.column);
      const auto r = static_cast<std::size_t>(p.row);
      const RECT cell{x[c], y[r],
                      x[c + static_cast<std::size_t>(p.columnSpan) - 1] +
                          colW[c + static_cast<std::size_t>(p.columnSpan) - 1],
                      y[r + static_cast<std::size_t>(p.rowSpan) - 1] +
                          rowH[r + static_cast<std::size_t>(p.rowSpan) - 1]};
      const RECT rect = within(row, cell);
      layout_.rects[row] = rect;
      if (!isFrame(def)) continue;
      if (scrolls(def)) {
        int canvasW = 0, canvasH = 0;
        const Grid& inside = grids_[def.id];
        starts(inside.colW, inside.colUsed, spacing_.column, 0, &canvasW);
        starts(inside.rowH, inside.rowUsed, spacing_.row, 0, &canvasH);
        canvasW = std::max(canvasW, static_cast<int>(rect.right - rect.left) - spacing_.scrollBar);
        layout_.canvases[row] = SIZE{canvasW, canvasH};
        place(def.id, RECT{0, 0, canvasW, canvasH});
        continue;
      }
      const RECT& pad = measures_[row].padding;
      place(def.id, RECT{rect.left + pad.left, rect.top + pad.top, rect.right - pad.right,
                         rect.bottom - pad.bottom});
    }
  }

  RECT within(std::size_t row, const RECT& cell) const {
    const ui::ControlDef& def = controls_[row];
    const SIZE natural = natural_[row];
    const int cellW = cell.right - cell.left, cellH = cell.bottom - cell.top;
    int w = std::min<int>(natural.cx, cellW), h = std::min<int>(natural.cy, cellH);
    if (growY_[row] && def.place.align != Place::Align::kTop) h = cellH;
    const bool fillsWidth =
        def.place.align == Place::Align::kFill || def.place.align == Place::Align::kTop;
    if (fillsWidth && grow_[row] != Grow::kFixed) w = cellW;
    int left = cell.left + (cellW - w) / 2;
    if (def.place.align == Place::Align::kLeft) left = cell.left;
    if (def.place.align == Place::Align::kRight) left = cell.right - w;
    const int top = def.place.align == Place::Align::kTop ? cell.top : cell.top + (cellH - h) / 2;
    return RECT{left, top, left + w, top + h};
  }

  const std::vector<ui::ControlDef>& controls_;
  const std::vector<Measure>& measures_;
  const Spacing spacing_;
  std::unordered_map<int, std::vector<std::size_t>> children_;
  std::unordered_map<int, std::size_t> rowOf_;
  std::unordered_map<int, Grid> grids_;
  std::vector<SIZE> natural_;
  std::vector<Grow> grow_;
  std::vector<bool> growY_;
  Layout layout_;
};

}  // namespace

Layout layOut(const std::vector<ui::ControlDef>& controls, const std::vector<Measure>& measures,
              const Spacing& spacing) {
  return Solver(controls, measures, spacing).run();
}

}  // namespace plovik::win32
