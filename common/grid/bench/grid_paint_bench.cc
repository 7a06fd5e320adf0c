// The time of one frame of a grid window: every cell in view drawn through its cell type, the headings,
// the corner and the scroll bars, and the window composed for its widget, as the host shows it. A frame
// is timed 20 times and the median printed as "ms <case> <value>".
//
//   grid_paint_bench                              the five standard cases
//   grid_paint_bench ROWSxCOLUMNS WIDTHxHEIGHT    a full frame of such a grid in such a window, and a
//                                                 scroll by one row and by one page when it can scroll
//
// A case is named for the grid's cells (rows x columns) and the window size: grid_58x30_1920x1080. Rows
// are 18 pixels and columns 64, so a grid larger than its window shows what fits. (A .cc file, so that
// the library's source glob leaves it out.)

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/grid/cell_grid.h"
#include "common/grid/cell_type.h"
#include "gui/gdi.h"
#include "gui_display/application.h"
#include "gui_display/display_host.h"
#include "window/message_loop.h"

namespace {

constexpr int kFrames = 20;
constexpr int kRowHeight = 18;
constexpr int kColumnWidth = 64;

struct Case {
  int rows;
  int columns;
  int width;
  int height;
};

// Texts as a week plan holds them: foods and amounts repeat, a note column does not.
const char* const kFoods[] = {"Vollkornbrot", "Butter", "Gouda",      "Apfel",    "Haferflocken", "Milch 1,5 %",
                              "Joghurt",      "Banane", "Kartoffeln", "Brokkoli", "Lachs",        "Mineralwasser"};

// A grid filling a top-level window, its cells of several types.
class BenchGrid {
 public:
  explicit BenchGrid(const Case& c) {
    frame_.CreateEx(0, "", "Wochenplan", WS_POPUP | WS_VISIBLE, RECT{0, 0, c.width, c.height}, nullptr, 0);
    grid_.CreateGrid(WS_CHILD | WS_VISIBLE, RECT{0, 0, c.width, c.height}, &frame_, 100);
    font_.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    grid_.SetDefaultFont(font_);
    grid_.SetDefaultRowHeight(kRowHeight);
    grid_.SetDefaultColumnWidth(kColumnWidth);
    grid_.SetColumnCount(c.columns);
    grid_.SetRowCount(c.rows);
    for (int column = 0; column < c.columns; ++column) {
      grid_.SetColumnWidth(column, kColumnWidth);
      grid_.SetCellText(column, -1, ("Spalte " + std::to_string(column + 1)).c_str());
    }
    for (int row = 0; row < c.rows; ++row) {
      grid_.SetCellText(-1, row, std::to_string(row + 1).c_str());
      for (int column = 0; column < c.columns; ++column) Fill(column, row);
    }
    grid_.SetFocus();
    Pump();
  }

  // Everything drawn anew and shown.
  void FullFrame() {
    frame_.Invalidate(FALSE);
    grid_.InvalidateAll();
    Pump();
  }
  bool CanScroll() const { return grid_.State().maxTopRow > 0; }
  // One scroll step, down while there is room, then back up.
  void Scroll(int kind_down, int kind_up) {
    const int top = grid_.State().topRow;
    if (down_ && top >= grid_.State().maxTopRow) down_ = false;
    if (!down_ && top <= 0) down_ = true;
    grid_.ScrollRows(down_ ? kind_down : kind_up);
    Pump();
  }

 private:
  void Fill(int column, int row) {
    switch (column % 6) {
      case 0:
      case 3:
        grid_.SetCellText(column, row, kFoods[(row * 5 + column) % std::size(kFoods)]);
        break;
      case 1:
        grid_.SetCellText(column, row, (std::to_string((row * 7 + column) % 25 * 10) + " g").c_str());
        grid_.SetCellAlignment(column, row, kGridAlignRight);
        break;
      case 2:
        grid_.SetCellTypeId(column, row, kCellTypeCheckBox);
        grid_.SetCellNumber(column, row, row % 2);
        break;
      case 4:
        grid_.SetCellTypeId(column, row, kCellTypeProgress);
        grid_.SetCellText(column, row, std::to_string((row * 7) % 101).c_str());
        break;
      default:
        grid_.SetCellText(column, row, ("Notiz " + std::to_string(row * 1000 + column)).c_str());
        break;
    }
  }
  // The paints the loop would send, then the host's composition and the widget's own paint.
  static void Pump() {
    for (int i = 0; i < 10 && window::ProcessPendingWork() > 0; ++i) {
    }
    window::DispatchPaints();
    gui::SyncDisplay();
    QCoreApplication::processEvents();
  }

  CWnd frame_;
  CCellGrid grid_;
  CFont font_;
  bool down_ = true;
};

double MedianMs(const std::function<void()>& frame) {
  for (int i = 0; i < 3; ++i) frame();
  std::vector<double> times;
  for (int i = 0; i < kFrames; ++i) {
    const auto start = std::chrono::steady_clock::now();
    frame();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return (times[kFrames / 2 - 1] + times[kFrames / 2]) / 2;
}

std::string Suffix(const Case& c) {
  return std::to_string(c.rows) + "x" + std::to_string(c.columns) + "_" + std::to_string(c.width) + "x" +
         std::to_string(c.height);
}

void Print(const std::string& name, double ms) { std::printf("ms %s %.2f\n", name.c_str(), ms); }

void RunFrame(const Case& c) {
  auto grid = std::make_unique<BenchGrid>(c);
  Print("grid_" + Suffix(c), MedianMs([&] { grid->FullFrame(); }));
}

void RunScrolls(const Case& c) {
  auto grid = std::make_unique<BenchGrid>(c);
  if (!grid->CanScroll()) return;
  Print("scroll_row_" + Suffix(c), MedianMs([&] { grid->Scroll(kMoveLineDown, kMoveLineUp); }));
  Print("scroll_page_" + Suffix(c), MedianMs([&] { grid->Scroll(kMovePageDown, kMovePageUp); }));
}

bool ParsePair(const char* text, int& first, int& second) {
  return text && std::sscanf(text, "%dx%d", &first, &second) == 2 && first > 0 && second > 0;
}

}  // namespace

int main(int argc, char** argv) {
  gui::EnsureApplication();
  if (argc == 3) {
    Case c{};
    if (!ParsePair(argv[1], c.rows, c.columns) || !ParsePair(argv[2], c.width, c.height)) {
      std::fprintf(stderr, "usage: %s [ROWSxCOLUMNS WIDTHxHEIGHT]\n", argv[0]);
      return 2;
    }
    RunFrame(c);
    RunScrolls(c);
  } else if (argc == 1) {
    RunFrame({40, 20, 800, 600});
    RunFrame({58, 30, 1920, 1080});
    RunFrame({200, 30, 1920, 1000});
    // The full-HD window scrolling a plan that does not fit.
    RunScrolls({200, 30, 1920, 1080});
  } else {
    std::fprintf(stderr, "usage: %s [ROWSxCOLUMNS WIDTHxHEIGHT]\n", argv[0]);
    return 2;
  }
  std::fflush(stdout);
  return 0;
}
