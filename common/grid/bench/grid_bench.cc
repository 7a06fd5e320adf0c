// The grid's geometry at scale: laying out and hit-testing 100,000 rows x 30 columns, and moving the
// current cell in grids of growing row count, which must cost the same at every size (per-row heights
// below 64,000 rows through prefix sums, the single height above). (A .cc file, so that the library's
// source glob leaves it out.)

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>

#include "common/grid/cell_grid.h"
#include "common/grid/grid_data_source.h"
#include "gui_display/input.h"

namespace {

constexpr int kRows = 100000;
constexpr int kColumns = 30;

// A source that holds no cells: the grid's geometry alone is measured.
class ShapeSource : public CGridDataSource {
 public:
  ShapeSource(int rows, int columns) : rows_(rows), columns_(columns) {}
  int GetRowCount() override { return rows_; }
  int GetColumnCount() override { return columns_; }
  int GetColumnName(int column, CString& name) override {
    name = ("Spalte " + std::to_string(column + 1)).c_str();
    return 0;
  }
  int GetCell(int, int, CGridCell&) override { return 1; }

 private:
  int rows_;
  int columns_;
};

// A grid window of 800 x 600 pixels in a window of its own.
struct GridWindow {
  explicit GridWindow(CGridDataSource& source) {
    parent.CreateEx(0, "", "Bench", WS_POPUP | WS_VISIBLE, RECT{0, 0, 900, 700}, nullptr, 0);
    grid.CreateGrid(WS_CHILD | WS_VISIBLE, RECT{0, 0, 800, 600}, &parent, 100);
    grid.SetCurrentDataSource(grid.AddDataSource(&source));
  }
  CWnd parent;
  CCellGrid grid;
};

// Taking the shape of the source (rows, columns, heading names) and laying the windows out; below the
// uniform switch the per-row heights are made anew each time.
void BM_LayoutGrid(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  ShapeSource source(rows, kColumns);
  GridWindow window(source);
  for (auto _ : state) {
    window.grid.SetRowCount(0);
    window.grid.UseDataSource(1);
    window.grid.LayoutChildren();
    benchmark::DoNotOptimize(window.grid.State().maxTopRow);
  }
  state.SetLabel(window.grid.State().uniformRowHeights ? "uniform heights" : "per-row heights");
}
BENCHMARK(BM_LayoutGrid)->Arg(63000)->Arg(kRows);

void BM_HitTestGrid(benchmark::State& state) {
  ShapeSource source(kRows, kColumns);
  GridWindow window(source);
  window.grid.UseDataSource(1);
  window.grid.SetTopRow(kRows / 2);
  window.grid.SetLeftColumn(10);
  const GridState& grid = window.grid.State();
  int64_t tests = 0;
  for (auto _ : state) {
    int found = 0;
    for (int y = 0; y < grid.cellAreaHeight; y += 7) {
      for (int x = 0; x < grid.cellAreaWidth; x += 13) {
        int column = 0, row = 0;
        RECT rect;
        found += window.grid.HitTest(x, y, &column, &row, &rect) == 0;
        ++tests;
      }
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(tests);  // hit tests per second
}
BENCHMARK(BM_HitTestGrid);

// One key step down (with a page down every 50 steps) and back to the top at the end.
void BM_MoveCurrentCell(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  ShapeSource source(rows, kColumns);
  GridWindow window(source);
  window.grid.UseDataSource(1);
  window.grid.MoveToRow(rows / 2);
  int step = 0;
  for (auto _ : state) {
    window.grid.MoveByKey(++step % 50 == 0 ? VK_NEXT : VK_DOWN, 0);
    if (window.grid.GetCurrentRow() >= rows - 1) window.grid.MoveToRow(rows / 2);
  }
  state.SetLabel(window.grid.State().uniformRowHeights ? "uniform heights" : "per-row heights");
}
BENCHMARK(BM_MoveCurrentCell)->Arg(1000)->Arg(10000)->Arg(63000)->Arg(kRows)->Arg(1000000);

}  // namespace

BENCHMARK_MAIN();
