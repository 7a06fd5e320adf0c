// The time to paint one full window of cells: 40 rows x 20 columns of texts, numbers, check boxes and
// progress bars, drawn offscreen through their cell types in one paint pass of the cell area. (A .cc
// file, so that the library's source glob leaves it out.)

#include <benchmark/benchmark.h>

#include <string>

#include "common/grid/cell_grid.h"
#include "common/grid/cell_type.h"
#include "gui/gdi.h"
#include "window/message_loop.h"

namespace {

constexpr int kRows = 40;
constexpr int kColumns = 20;
constexpr int kColumnWidth = 60;
constexpr int kRowHeight = 18;

// A grid whose cell area shows exactly 40 x 20 cells, filled with cells of several types.
struct PaintedGrid {
  PaintedGrid() {
    const int width = 50 + kColumns * kColumnWidth;
    const int height = 20 + kRows * kRowHeight;
    frame.CreateEx(0, "", "Tabelle", WS_POPUP | WS_VISIBLE, RECT{0, 0, width, height}, nullptr, 0);
    grid.CreateGrid(WS_CHILD | WS_VISIBLE, RECT{0, 0, width, height}, &frame, 100);
    font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    grid.SetDefaultFont(font);
    grid.SetDefaultRowHeight(kRowHeight);
    grid.SetDefaultColumnWidth(kColumnWidth);
    grid.SetColumnCount(kColumns);
    grid.SetRowCount(kRows);
    for (int c = 0; c < kColumns; ++c) grid.SetColumnWidth(c, kColumnWidth);
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kColumns; ++c) {
        switch (c % 5) {
          case 1:
            grid.SetCellTypeId(c, r, kCellTypeCheckBox);
            grid.SetCellNumber(c, r, r % 2);
            break;
          case 3:
            grid.SetCellTypeId(c, r, kCellTypeProgress);
            grid.SetCellText(c, r, std::to_string((r * 7) % 101).c_str());
            break;
          default:
            grid.SetCellText(c, r, ("Zelle " + std::to_string(r * kColumns + c)).c_str());
            grid.SetCellAlignment(c, r, c % 2 ? kGridAlignRight : 0);
            break;
        }
      }
    }
    grid.SetFocus();
    Paint();
  }
  void Paint() {
    grid.Area().Invalidate(FALSE);
    grid.Area().UpdateWindow();
  }
  CWnd frame;
  CCellGrid grid;
  CFont font;
};

void BM_PaintFullWindowOfCells(benchmark::State& state) {
  PaintedGrid painted;
  const CRect expected(0, 0, kColumns * kColumnWidth, kRows * kRowHeight);
  CRect area;
  painted.grid.Area().GetClientRect(&area);
  if (area != expected) state.SkipWithError("the cell area does not show 40 x 20 cells");
  for (auto _ : state) painted.Paint();
  state.counters["cells"] = kRows * kColumns;
}
BENCHMARK(BM_PaintFullWindowOfCells)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
