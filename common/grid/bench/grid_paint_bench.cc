// The time of one frame of a grid window: every cell in view drawn through its cell type, the headings,
// the corner and the scroll bars, and the window composed for its widget, as the host shows it. A frame
// is timed 20 times and the median printed as "ms <case> <value>".
//
//   grid_paint_bench                              the six standard cases
//   grid_paint_bench ROWSxCOLUMNS WIDTHxHEIGHT    a full frame of such a grid in such a window, and a
//                                                 scroll by one row and by one page when it can scroll
//
// A case is named for the grid's cells (rows x columns) and the window size: grid_58x30_1920x1080. Rows
// are 18 pixels and columns 64, so a grid larger than its window shows what fits. (A .cc file, so that
// the library's source glob leaves it out.)
//
// Each "ms" line is followed by "ratio <case> <value>": the frame's median against that of a plain
// QPainter program timed in turn with it, so that both see the machine alike. For a full frame the plain
// program draws the fills, lines and texts of the cells in view into an image of the window's size, its
// texts laid out beforehand: the floor no frame of ours can beat. For a scroll it scrolls as plainly:
// the image's rows below the headings moved by the rows scrolled, and only the rows that came into view
// drawn with their side headings (a page drawn whole).

#include <QCoreApplication>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QStaticText>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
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

enum class Kind { kText, kRightText, kCheckBox, kProgress };

Kind KindOf(int column) {
  switch (column % 6) {
    case 1:
      return Kind::kRightText;
    case 2:
      return Kind::kCheckBox;
    case 4:
      return Kind::kProgress;
    default:
      return Kind::kText;
  }
}

// The cell's text; for a check box its value, for a progress cell its percentage.
std::string CellText(int column, int row) {
  switch (column % 6) {
    case 0:
    case 3:
      return kFoods[(row * 5 + column) % std::size(kFoods)];
    case 1:
      return std::to_string((row * 7 + column) % 25 * 10) + " g";
    case 2:
      return std::to_string(row % 2);
    case 4:
      return std::to_string((row * 7) % 101);
    default:
      return "Notiz " + std::to_string(row * 1000 + column);
  }
}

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
    const std::string text = CellText(column, row);
    switch (KindOf(column)) {
      case Kind::kText:
        grid_.SetCellText(column, row, text.c_str());
        break;
      case Kind::kRightText:
        grid_.SetCellText(column, row, text.c_str());
        grid_.SetCellAlignment(column, row, kGridAlignRight);
        break;
      case Kind::kCheckBox:
        grid_.SetCellTypeId(column, row, kCellTypeCheckBox);
        grid_.SetCellNumber(column, row, std::stoi(text));
        break;
      case Kind::kProgress:
        grid_.SetCellTypeId(column, row, kCellTypeProgress);
        grid_.SetCellText(column, row, text.c_str());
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

// The same view drawn by a plain QPainter: a heading row and column, then the cells, each a fill, its
// right and bottom line and its text (a box and mark for a check box, a bar for a progress cell).
class PlainFloor {
 public:
  explicit PlainFloor(const Case& c)
      : image_(c.width, c.height, QImage::Format_RGB32),
        columns_(std::min(c.columns + 1, (c.width + kColumnWidth - 1) / kColumnWidth)),
        rows_(std::min(c.rows + 1, (c.height + kRowHeight - 1) / kRowHeight)),
        page_(std::max(1, (c.height - kRowHeight) / kRowHeight)),
        max_top_(std::max(0, c.rows - page_)) {
    font_.setFamily("Liberation Sans");
    font_.setPixelSize(12);
    font_.setHintingPreference(QFont::PreferNoHinting);
    image_.fill(Qt::white);
  }

  void Frame() { Paint(0, rows_); }

  // A scroll by a row or a page, down while there is room, then back up, as the grid's.
  void Scroll(bool by_page) {
    if (down_ && top_ >= max_top_) down_ = false;
    if (!down_ && top_ <= 0) down_ = true;
    const int step = by_page ? page_ : 1;
    const int top = std::clamp(top_ + (down_ ? step : -step), 0, max_top_);
    const int moved = top - top_;
    top_ = top;
    const int body = rows_ - 1;  // screen rows below the heading row
    const int shift = std::abs(moved);
    if (shift == 0) return;
    if (shift >= body) {
      Paint(1, rows_);
      return;
    }
    // The drawn rows that stay in view move; the rows that come into view are drawn.
    const int line_bytes = static_cast<int>(image_.bytesPerLine());
    const int kept_lines = image_.height() - kRowHeight - shift * kRowHeight;
    uchar* bits = image_.bits();
    uchar* first = bits + static_cast<std::ptrdiff_t>(kRowHeight) * line_bytes;
    uchar* shifted = first + static_cast<std::ptrdiff_t>(shift * kRowHeight) * line_bytes;
    if (moved > 0) {
      std::memmove(first, shifted, static_cast<std::size_t>(kept_lines) * static_cast<std::size_t>(line_bytes));
      Paint(rows_ - shift - 1, rows_);
    } else {
      std::memmove(shifted, first, static_cast<std::size_t>(kept_lines) * static_cast<std::size_t>(line_bytes));
      Paint(1, 1 + shift);
    }
  }

 private:
  // The screen rows [first, end): row 0 the headings, row r the data row top_ + r - 1.
  void Paint(int first, int end) {
    QPainter p(&image_);
    p.setFont(font_);
    for (int screen = first; screen < end; ++screen)
      for (int column = 0; column < columns_; ++column)
        Cell(p, column - 1, screen == 0 ? -1 : top_ + screen - 1, screen);
  }

  void Cell(QPainter& p, int column, int row, int screen_row) {
    const QRect r(QPoint((column + 1) * kColumnWidth, screen_row * kRowHeight), QSize(kColumnWidth, kRowHeight));
    const bool heading = column < 0 || row < 0;
    p.fillRect(r, heading ? QColor(240, 240, 240) : QColor(Qt::white));
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), Qt::black);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), Qt::black);
    p.setPen(Qt::black);
    if (heading) {
      if (column >= 0 || row >= 0)
        Text(p, r, row < 0 ? "Spalte " + std::to_string(column + 1) : std::to_string(row + 1), false);
      return;
    }
    const std::string text = CellText(column, row);
    switch (KindOf(column)) {
      case Kind::kText:
      case Kind::kRightText:
        Text(p, r, text, KindOf(column) == Kind::kRightText);
        break;
      case Kind::kCheckBox: {
        const QRect box(r.left() + 3, r.top() + 3, 12, 12);
        p.fillRect(box, Qt::black);
        p.fillRect(box.adjusted(1, 1, -1, -1), Qt::white);
        if (text == "1") {
          p.drawLine(box.left() + 3, box.top() + 6, box.left() + 5, box.top() + 8);
          p.drawLine(box.left() + 5, box.top() + 8, box.left() + 9, box.top() + 3);
        }
        break;
      }
      case Kind::kProgress:
        p.fillRect(QRect(r.left(), r.top() + 1, r.width() * std::stoi(text) / 100, r.height() - 3), QColor(0, 0, 128));
        Text(p, r, text + " %", false);
        break;
    }
  }

  void Text(QPainter& p, const QRect& r, const std::string& text, bool right) {
    auto& shaped = texts_[text];
    if (shaped.text().isEmpty()) {
      shaped.setText(QString::fromStdString(text));
      shaped.setTextFormat(Qt::PlainText);
      shaped.prepare(QTransform(), font_);
    }
    const int width = static_cast<int>(shaped.size().width());
    p.drawStaticText(right ? r.right() - 3 - width : r.left() + 3, r.top() + 2, shaped);
  }

  QImage image_;
  QFont font_;
  int columns_;
  int rows_;
  int page_;     // the data rows a page scroll moves
  int max_top_;  // the last first row
  int top_ = 0;  // the data row at the top
  bool down_ = true;
  std::map<std::string, QStaticText> texts_;
};

double Ms(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return (times[times.size() / 2 - 1] + times[times.size() / 2]) / 2;
}

struct Medians {
  double frame;
  double floor;
};

// The frame and the plain program's work in turn, so that both see the machine as it is at the time.
Medians TimeInTurn(const std::function<void()>& frame, const std::function<void()>& plain) {
  for (int i = 0; i < 3; ++i) {
    frame();
    plain();
  }
  std::vector<double> frames, floors;
  for (int i = 0; i < kFrames; ++i) {
    frames.push_back(Ms(frame));
    floors.push_back(Ms(plain));
  }
  return {Median(frames), Median(floors)};
}

std::string Suffix(const Case& c) {
  return std::to_string(c.rows) + "x" + std::to_string(c.columns) + "_" + std::to_string(c.width) + "x" +
         std::to_string(c.height);
}

void Print(const std::string& name, const Medians& m) {
  std::printf("ms %s %.2f\nratio %s %.2f\n", name.c_str(), m.frame, name.c_str(),
              m.floor > 0 ? m.frame / m.floor : 0.0);
}

void RunFrame(const Case& c) {
  auto grid = std::make_unique<BenchGrid>(c);
  PlainFloor floor(c);
  Print("grid_" + Suffix(c), TimeInTurn([&] { grid->FullFrame(); }, [&] { floor.Frame(); }));
}

void RunScrolls(const Case& c) {
  auto grid = std::make_unique<BenchGrid>(c);
  if (!grid->CanScroll()) return;
  PlainFloor rows(c), pages(c);
  rows.Frame();
  pages.Frame();
  const Medians row = TimeInTurn([&] { grid->Scroll(kMoveLineDown, kMoveLineUp); }, [&] { rows.Scroll(false); });
  const Medians page = TimeInTurn([&] { grid->Scroll(kMovePageDown, kMovePageUp); }, [&] { pages.Scroll(true); });
  Print("scroll_row_" + Suffix(c), row);
  Print("scroll_page_" + Suffix(c), page);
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
    // A large screen: every cell of a 2560x1440 window filled.
    RunFrame({80, 40, 2560, 1440});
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
