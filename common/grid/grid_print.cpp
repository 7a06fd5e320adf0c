// Printing a grid: the scale from screen to printer pixels, the split of a cell range into pages, and
// the pages themselves with their head and foot.

#include "common/grid/grid_print.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "common/grid/cell_grid.h"
#include "gui/dc.h"
#include "gui/gdi.h"
#include "gui/printing.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace {

// One flag for the whole process, read through GridPrintsBlackWhite. The two scope classes below
// set it and put the former value back.
bool g_printingBlackWhite = false;

// Bits of a cell's border style; if either is set, PrintCell replaces the whole style with
// kPlainBorder.
constexpr int kRaisedBorder = 8192;
constexpr int kSunkenBorder = 4096;
constexpr int kPlainBorder = 15;
// Passed to KTGetIniIntegerSimple by PrintHeadAndFoot; a value above 5 shifts the page number.
constexpr long kPageNumberSetting = 10066;

// Arial in printer pixels: heights and widths are given in screen units and scaled.
class PrintFont {
 public:
  // Selects the font for the lifetime of the object, so the DC must outlive it, and nested objects
  // must end in reverse order.
  PrintFont(CDC* dc, double height, double width) : dc_(dc) {
    font_.CreateFont(static_cast<int>(height), static_cast<int>(width), 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, 0, 0, 0, "Arial");
    previous_ = dc_->SelectObject(&font_);
  }
  // The old font goes back before font_ is destroyed, because a GDI font must not be deleted while
  // it is selected into a DC.
  ~PrintFont() { dc_->SelectObject(previous_); }
  PrintFont(const PrintFont&) = delete;
  PrintFont& operator=(const PrintFont&) = delete;

 private:
  CDC* dc_;
  CFont font_;
  CFont* previous_ = nullptr;
};

// Restores the black-and-white flag however the page ends.
class BlackWhiteScope {
 public:
  // Takes the old value before setting the new one, so scopes can nest.
  explicit BlackWhiteScope(bool on) : previous_(g_printingBlackWhite) { g_printingBlackWhite = on; }
  ~BlackWhiteScope() { g_printingBlackWhite = previous_; }
  BlackWhiteScope(const BlackWhiteScope&) = delete;
  BlackWhiteScope& operator=(const BlackWhiteScope&) = delete;

 private:
  bool previous_;
};

}  // namespace

// Created on the first call and shared by all grids of the process; callers get the object itself,
// so a change affects every later print.
GridPrintSettings& GridPrintSettingsOfProcess() {
  static GridPrintSettings settings;
  return settings;
}

bool GridPrintsBlackWhite() { return g_printingBlackWhite; }

// Turns the flag on for as long as the object lives. PrintPage called meanwhile still sets the
// flag from printBlackWhite for its own duration.
CGridPrintBlackWhite::CGridPrintBlackWhite() : previous_(g_printingBlackWhite) { g_printingBlackWhite = true; }
CGridPrintBlackWhite::~CGridPrintBlackWhite() { g_printingBlackWhite = previous_; }

// The grid is not owned and must outlive this object. state_ points at the grid's live state, so
// row and column sizes are read as they are when printing.
CGridPrint::CGridPrint(CCellGrid* grid)
    : own_dialog_(std::make_unique<CPrintDialog>(TRUE)), grid_(grid), state_(&grid->State()) {
  own_dialog_->GetDefaults();
  own_dialog_->m_pd.nCopies = 1;
}

CGridPrint::~CGridPrint() = default;

// Margins are in millimetres and take effect when PreparePrinting next computes the scale; the
// outline is read as each page prints. Unknown options are ignored and also return 0.
int CGridPrint::SetPrintOption(int option, int value) {
  switch (option) {
    case kPrintMarginLeft:
      margin_left_ = value;
      break;
    case kPrintMarginTop:
      margin_top_ = value;
      break;
    case kPrintMarginRight:
      margin_right_ = value;
      break;
    case kPrintMarginBottom:
      margin_bottom_ = value;
      break;
    case kPrintOutline:
      outline_ = value ? 1 : 0;
      break;
    default:
      break;
  }
  return 0;
}

// Measures the printable area in screen pixels of the same physical size, so that grid sizes can
// be compared with it directly. A printable width of 190 mm is 760 pixels on a screen with 4
// pixels per mm and 4560 on a printer with 24, which makes scale_x_ 6.
void CGridPrint::ComputeScale(CDC* printer, CDC* screen) {
  const double printer_width_mm = printer->GetDeviceCaps(HORZSIZE);
  const double printer_height_mm = printer->GetDeviceCaps(VERTSIZE);
  const double printer_px_per_mm_x = printer->GetDeviceCaps(HORZRES) / printer_width_mm;
  const double printer_px_per_mm_y = printer->GetDeviceCaps(VERTRES) / printer_height_mm;
  const double screen_px_per_mm_x =
      screen->GetDeviceCaps(HORZRES) / static_cast<double>(screen->GetDeviceCaps(HORZSIZE));
  const double screen_px_per_mm_y =
      screen->GetDeviceCaps(VERTRES) / static_cast<double>(screen->GetDeviceCaps(VERTSIZE));

  const double printable_height_mm = printer_height_mm - margin_top_ - margin_bottom_;
  const double printable_width_mm = printer_width_mm - margin_left_ - margin_right_;
  printable_height_ = static_cast<int>(screen_px_per_mm_y * printable_height_mm);
  printable_width_ = static_cast<int>(screen_px_per_mm_x * printable_width_mm);
  // Kept for GetPrintInfo, as ApplyZoom changes the working sizes.
  printable_height_before_zoom_ = printable_height_;
  printable_width_before_zoom_ = printable_width_;
  top_margin_ = static_cast<int>(screen_px_per_mm_y * margin_top_);
  bottom_margin_ = static_cast<int>(screen_px_per_mm_y * margin_bottom_);
  // Dividing by the truncated size makes the scaled area fill the printer's printable area
  // exactly. A size of 0 would divide by zero, so the scale is then 1.
  scale_y_ = printable_height_ ? printable_height_mm * printer_px_per_mm_y / printable_height_ : 1.0;
  scale_x_ = printable_width_ ? printable_width_mm * printer_px_per_mm_x / printable_width_ : 1.0;

  page_width_ = printer->GetDeviceCaps(HORZRES);
  page_height_ = printer->GetDeviceCaps(VERTRES);
  // From here on the values are printer pixels, counted from the top left of the printer's area,
  // which zoom does not touch.
  left_edge_ = static_cast<int>(printer_px_per_mm_x * margin_left_);
  top_edge_ = static_cast<int>(printer_px_per_mm_y * margin_top_);
  right_edge_ = page_width_ - static_cast<int>(printer_px_per_mm_x * margin_right_);
  bottom_edge_ = page_height_ - static_cast<int>(printer_px_per_mm_y * margin_bottom_);
  // The head takes 16 mm of paper, for example 384 pixels at 24 per mm.
  recipe_head_height_ = static_cast<int>(printer_px_per_mm_y * 16);
}

// Must follow ComputeScale, which sets all these values afresh, so repeated preparation does not
// zoom twice. A zoom of 2 turns scale 6 into 3 and a width of 760 into 1521, so about twice as
// many columns fit; the added 1 covers the fraction lost in the cast.
void CGridPrint::ApplyZoom() {
  if (zoom_ <= 0) return;
  scale_x_ /= zoom_;
  scale_y_ /= zoom_;
  printable_height_ = static_cast<int>(printable_height_ * zoom_) + 1;
  printable_width_ = static_cast<int>(printable_width_ * zoom_) + 1;
}

// Cuts first to last into consecutive runs without gaps; sizes[0] belongs to first. With 100
// available, the sizes 40, 50, 30, 120, 20 from index 0 give the runs 0-1, 2-3 and 4-4: 30 no
// longer fits beside 90, and 120 ends the page it falls on.
std::vector<std::pair<int, int>> CGridPrint::SplitRuns(int first, int last, int available,
                                                       const std::vector<int>& sizes) {
  std::vector<std::pair<int, int>> runs;
  int start = first;
  int sum = 0;
  for (int index = first; index <= last; ++index) {
    const int size = sizes[static_cast<std::size_t>(index - first)];
    if (size >= available) {  // stays on this page and ends it; the page edge cuts it
      runs.emplace_back(start, index);
      start = index + 1;
      sum = 0;
    } else if (sum + size > available) {
      // The item alone would fit, so sum is above 0 here and the run being closed holds at least
      // one item.
      runs.emplace_back(start, index - 1);
      start = index;
      sum = size;
    } else {
      sum += size;
    }
  }
  if (start <= last) runs.emplace_back(start, last);
  return runs;
}

// Builds the page list that PrintPage looks its pages up in, and returns the number of pages. It
// returns 0 with an empty list when a device context cannot be made or the range is empty. The
// printer context serves only for measuring here.
int CGridPrint::PreparePrinting(CPrintDialog* dialog, int flags, int first_column, int first_row, int last_column,
                                int last_row) {
  pages_.clear();
  page_columns_ = page_rows_ = 0;
  CPrintDialog& chosen = dialog ? *dialog : *own_dialog_;
  HDC printer = gui::CreatePrinterDC(chosen.Choice());
  HDC screen = ::CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  if (!printer || !screen) {
    if (printer) ::DeleteDC(printer);
    if (screen) ::DeleteDC(screen);
    return 0;
  }
  ComputeScale(printer, screen);
  ApplyZoom();
  ::DeleteDC(printer);
  ::DeleteDC(screen);

  // Callers may pass limits beyond the grid: in a grid of 10 columns a last column of 999 becomes
  // 9.
  last_column = std::min(last_column, state_->columnCount - 1);
  last_row = std::min(last_row, state_->rowCount - 1);
  first_column = std::max(first_column, 0);
  first_row = std::max(first_row, 0);
  if (last_column < first_column || last_row < first_row) return 0;

  // Repeated headings take room on each page, so they come off before the split. PrintPage must
  // get the same flags, or its cells will not fit the pages planned here.
  const int available_width = printable_width_ - ((flags & kPrintRepeatSideHeading) ? state_->sideHeadingWidth : 0);
  const int available_height = printable_height_ - ((flags & kPrintRepeatTopHeadings) ? state_->topHeadingHeight : 0);
  std::vector<int> widths, heights;
  for (int column = first_column; column <= last_column; ++column) widths.push_back(state_->ColumnWidth(column));
  for (int row = first_row; row <= last_row; ++row) heights.push_back(state_->RowHeight(row));
  const auto column_runs = SplitRuns(first_column, last_column, available_width, widths);
  const auto row_runs = SplitRuns(first_row, last_row, available_height, heights);
  // Height in screen pixels of what the last row of pages carries, repeated headings included.
  cell_block_height_ = (flags & kPrintRepeatTopHeadings) ? state_->topHeadingHeight : 0;
  for (int row = row_runs.back().first; row <= row_runs.back().second; ++row)
    cell_block_height_ += state_->RowHeight(row);
  page_columns_ = static_cast<int>(column_runs.size());
  page_rows_ = static_cast<int>(row_runs.size());
  // Across first, then down.
  for (int page_row = 1; page_row <= page_rows_; ++page_row)
    for (int page_column = 1; page_column <= page_columns_; ++page_column) {
      const auto& columns = column_runs[static_cast<std::size_t>(page_column - 1)];
      const auto& rows = row_runs[static_cast<std::size_t>(page_row - 1)];
      // Page numbers start at 1. With 3 pages across, the second page of the second row is 2 + 1 *
      // 3 = 5.
      pages_.push_back(
          Page{page_column + (page_row - 1) * page_columns_, columns.first, columns.second, rows.first, rows.second});
    }
  return page_columns_ * page_rows_;
}

// Prepares the pages itself, then prints them as one document. Returns 0 on success and 1 after
// showing a message.
int CGridPrint::PrintDocument(int flags, int first_column, int first_row, int last_column, int last_row) {
  CPrintDialog& dialog = owner_dialog_ ? *owner_dialog_ : *own_dialog_;
  const int count = PreparePrinting(&dialog, flags, first_column, first_row, last_column, last_row);
  int from_page = 1;
  int to_page = count;
  if (dialog.PrintRange()) {
    from_page = dialog.GetFromPage();
    // Limits the end to the pages that exist; a first page beyond it leaves the page loop without
    // a pass.
    to_page = std::min(dialog.GetToPage(), count);
  }
  HDC printer = dialog.CreatePrinterDC();
  if (!printer) {
    win::ShowMessageBox(grid_->m_hWnd, "Print Error", "Error", MB_OK);
    return 1;
  }
  const GridPrintSettings& settings = GridPrintSettingsOfProcess();
  recipe_case_ = 0;
  preparation_pages_ = 0;
  // Recipe blocks can add pages after the cells, so the last page is known only after planning and
  // the limit is worked out again from LastPage.
  if (settings.recipeMode && count > 0) {
    PlanRecipeBlocks(printer);
    to_page = dialog.PrintRange() ? std::min<int>(dialog.GetToPage(), LastPage()) : LastPage();
  }
  // The document structure only points at this text and at output below, so both must live until
  // StartDoc has returned.
  const CString name = settings.printDocumentName.IsEmpty() ? CString("PrtWnd") : settings.printDocumentName;
  DOCINFO document;
  document.lpszDocName = name;
  const CString output = dialog.Choice().output_file;
  if (!output.IsEmpty()) document.lpszOutput = output;
  if (printer->StartDoc(&document) <= 0) {
    ::DeleteDC(printer);
    win::ShowMessageBox(grid_->m_hWnd, "Print Error", "Error", MB_OK);
    dialog.m_pd.hDC = nullptr;
    return 1;
  }
  for (int page = from_page; page <= to_page; ++page) {
    printer->StartPage();
    PrintPage(printer, page, flags, 0);
    printer->EndPage();
  }
  // The result is kept and reported only after the context is released, so failure and success
  // share the same cleanup.
  const bool ended = printer->EndDoc() > 0;
  preparation_rest_.clear();
  ::DeleteDC(printer);
  // The context is gone, so the dialog must not go on holding its handle.
  dialog.m_pd.hDC = nullptr;
  if (!ended) {
    win::ShowMessageBox(grid_->m_hWnd, "Print Error2", "Error", MB_OK);
    return 1;
  }
  return 0;
}

// Prints a single page and returns 1, or 0 if there is no such page. PreparePrinting must have
// filled the page list; raw makes data cells come from GetCellRaw.
int CGridPrint::PrintPage(CDC* dc, int page_number, int flags, int raw) {
  const auto found = std::find_if(pages_.begin(), pages_.end(),
                                  [page_number](const Page& page) { return page.number == page_number; });
  const GridPrintSettings& settings = GridPrintSettingsOfProcess();
  if (found == pages_.end()) {
    // Pages after the cells carry only recipe blocks.
    if (!settings.recipeMode || page_number <= page_columns_ * page_rows_ || page_number > LastPage()) return 0;
    PrintHeadAndFoot(dc, page_number);
    PrintRecipeBlocks(dc, page_number, top_edge_);
    return 1;
  }
  const Page page = *found;
  BlackWhiteScope black_white(settings.printBlackWhite != 0);

  // The rows and columns of the page with their printer positions; headings first when repeated.
  std::vector<int> rows, columns, tops, lefts;
  // Heading rows have negative numbers: two of them are rows -2 and -1, printed above the data
  // rows.
  if (flags & kPrintRepeatTopHeadings)
    for (int row = -state_->headingRowCount; row < 0; ++row) rows.push_back(row);
  for (int row = page.first_row; row <= page.last_row; ++row) rows.push_back(row);
  if (flags & kPrintRepeatSideHeading) columns.push_back(-1);
  for (int column = page.first_column; column <= page.last_column; ++column) columns.push_back(column);
  // A heading row of height 0 gets the default height, while a data row of height 0 takes no room.
  auto row_height = [this](int row) {
    const int height = state_->RowHeight(row);
    return height > 0 || row >= 0 ? height : state_->defaultRowHeight();
  };
  auto column_width = [this](int column) {
    return column < 0 ? state_->sideHeadingWidth : state_->ColumnWidth(column);
  };
  // Positions add up as fractions and are cut only when stored, so the error does not build up.
  // Rows of 17 at scale 6.25 end at 106, 212, 318 and 425; adding cut heights of 106 would end at
  // 424.
  double y = top_edge_;
  for (int row : rows) {
    tops.push_back(static_cast<int>(y));
    y += row_height(row) * scale_y_;
  }
  // One more edge than there are rows, so that row r always lies between tops[r] and tops[r + 1];
  // lefts works the same way.
  tops.push_back(static_cast<int>(y));
  double x = left_edge_;
  for (int column : columns) {
    lefts.push_back(static_cast<int>(x));
    x += column_width(column) * scale_x_;
  }
  lefts.push_back(static_cast<int>(x));

  auto index_of = [](const std::vector<int>& items, int value) {
    const auto it = std::find(items.begin(), items.end(), value);
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
  };
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < columns.size(); ++c) {
      // GetJoinRange writes the joined range into these variables, so they are copies that can be
      // compared with the position in the loop.
      int column = columns[c], row = rows[r], last_column = column, last_row = row;
      RECT rect{lefts[c], tops[r], lefts[c + 1], tops[r + 1]};
      // Heading rows join too: a group caption spans the columns it heads.
      if (column >= 0 && grid_->GetJoinRange(&column, &row, &last_column, &last_row) == 0) {
        // A joined range prints once, from its origin, over the part of it that lies on this page.
        if (column != columns[c] || row != rows[r]) continue;
        // A range over columns 4 to 8 on a page ending at column 5 is cut at the right edge of
        // column 5.
        int end_column = index_of(columns, std::min(last_column, page.last_column));
        int end_row = index_of(rows, std::min(last_row, page.last_row));
        rect.right = lefts[static_cast<std::size_t>(end_column) + 1];
        rect.bottom = tops[static_cast<std::size_t>(end_row) + 1];
      }
      PrintCell(dc, rect, column, row, raw);
    }

  // The line runs around the whole printed block, including repeated headings.
  if (outline_) {
    CPen* previous = dc->SelectObject(static_cast<CPen*>(dc->SelectStockObject(BLACK_PEN)));
    dc->MoveTo(lefts.front(), tops.front());
    dc->LineTo(lefts.back(), tops.front());
    dc->LineTo(lefts.back(), tops.back());
    dc->LineTo(lefts.front(), tops.back());
    dc->LineTo(lefts.front(), tops.front());
    if (previous) dc->SelectObject(previous);
  }
  PrintHeadAndFoot(dc, page_number);
  // The blocks start right below the last printed row; on pages without cells they start at the
  // top edge.
  if (settings.recipeMode) PrintRecipeBlocks(dc, page_number, tops.back());
  return 1;
}

void CGridPrint::PrintCell(CDC* dc, const RECT& rect, int column, int row, int raw) {
  CGridCell cell;
  // Heading cells are read through GetCell even for raw printing.
  if (raw && row >= 0 && column >= 0)
    grid_->GetCellRaw(column, row, &cell);
  else
    grid_->GetCell(column, row, &cell);
  int border = cell.GetBorderStyle();
  // The unset value is ruled out first, since its bits do not describe a style.
  if (border != kGridUnset && (border & (kRaisedBorder | kSunkenBorder))) {
    border = kPlainBorder;
    // Stored back into the local copy, so the cell type's Print sees the same border that is drawn
    // here; the grid's own cell keeps its style.
    cell.SetBorderStyle(border);
  }
  RECT outer = rect;
  RECT content = rect;
  const int flags = border == kGridUnset ? 0 : border;
  grid_->DrawBorder(dc, &outer, &content, flags, cell.GetBorderPen());
  // The height can be 0, as for a heading row printed at the default height; the cell type gets at
  // least 1.
  const int screen_height = std::max(1, state_->RowHeight(row));
  grid_->CellTypeOf(cell)->Print(dc, &content, &cell, 0, screen_height, scale_x_, scale_y_);
  // Drawn a second time, over anything the content painted across the lines.
  grid_->DrawBorder(dc, &outer, &content, flags, cell.GetBorderPen());
}

// Works around the cells: title and comment stand above the top edge or in the recipe head, footer
// and page number are placed from the bottom edge. Sizes are given in screen units and scaled to
// the printer.
void CGridPrint::PrintHeadAndFoot(CDC* dc, int page) {
  const GridPrintSettings& settings = GridPrintSettingsOfProcess();
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(RGB(0, 0, 0));
  int line_height = 0;
  {
    PrintFont font(dc, 16 * scale_y_, 6 * scale_x_);
    // Measured in printer pixels while this font is selected; the title, comment and footer
    // positions below count in this height.
    line_height = dc->GetTextExtent("Ag", 2).cy;
    if (settings.printFrame) {
      // PrintPage calls this after drawing the cells, and the hollow brush keeps the rectangle
      // from filling over them.
      CBrush* previous = static_cast<CBrush*>(dc->SelectStockObject(NULL_BRUSH));
      CPen* pen = dc->SelectObject(static_cast<CPen*>(dc->SelectStockObject(BLACK_PEN)));
      dc->Rectangle(left_edge_, top_edge_, right_edge_, bottom_edge_);
      if (pen) dc->SelectObject(pen);
      if (previous) dc->SelectObject(previous);
    }
  }
  PrintRecipeHead(dc, page);
  // Normally two lines above the cells; the header style and recipe mode measure from the recipe
  // head's height instead, counted from the top of the page.
  int title_line = top_edge_ - 2 * line_height;
  if (settings.headerStyle1)
    title_line = recipe_head_height_ - static_cast<int>(16 * scale_y_);
  else if (settings.recipeMode)
    title_line = recipe_head_height_ - 2 * line_height;
  if (!settings.printTitle.IsEmpty()) {
    CString first = settings.printTitle;
    CString rest;
    // A title is split only under these two settings; otherwise -1 leaves it on one line.
    const int split = (settings.titleTwoLines || settings.headerStyle1) ? first.Find("  ") : -1;
    if (split >= 0) {
      rest = first.Mid(split + 3);
      first = first.Left(split);
    }
    // Moves the whole title up, even if it turned out to have no second part.
    const int raise = settings.titleTwoLines ? static_cast<int>(1.2 * line_height) : 0;
    {
      PrintFont font(dc, 20 * scale_y_, 8 * scale_x_);
      dc->TextOut(left_edge_, title_line - raise, first);
    }
    if (!rest.IsEmpty()) {
      PrintFont font(dc, 14 * scale_y_, 6 * scale_x_);
      // The offset equals the height of the first line's font, so the rest stands directly under
      // it.
      dc->TextOut(left_edge_, title_line - raise + static_cast<int>(20 * scale_y_), rest);
    }
  }
  // Stays selected to the end of the method, for the comment, the footer and the page number.
  PrintFont small(dc, 14 * scale_y_, 6 * scale_x_);
  if (!settings.printComment.IsEmpty()) {
    // A comment of several lines (split at line feeds) grows upwards into the top margin, so that its last
    // line stands where a one-line comment does; each line prints at most 127 characters.
    std::vector<CString> comment_lines;
    CString rest = settings.printComment;
    // Each pass cuts off the text before a line feed; what is left after the last feed becomes the
    // last line, so a comment without feeds gives one.
    for (int feed = rest.Find('\n'); feed >= 0; feed = rest.Find('\n')) {
      comment_lines.push_back(rest.Left(feed));
      rest = rest.Mid(feed + 1);
    }
    comment_lines.push_back(rest);
    // Above a title of two lines it stands higher by the title's second line.
    double lines = settings.printTitle.IsEmpty() ? 2.0 : 3.25;
    if (!settings.printTitle.IsEmpty() && settings.titleTwoLines) lines += 1.2;
    const int count = static_cast<int>(comment_lines.size());
    for (int i = 0; i < count; ++i) {
      CString line = comment_lines[static_cast<std::size_t>(i)];
      // Text with CR LF line ends still has the carriage return here, as only the line feed was
      // cut away.
      line.TrimRight("\r");
      // With three lines and no title the lines stand 4, 3 and 2 line heights above the top edge.
      // An empty line prints nothing but keeps its place.
      const int y = top_edge_ - static_cast<int>((lines + (count - 1 - i)) * line_height);
      if (!line.IsEmpty()) dc->TextOut(left_edge_, y, line.Left(127));
    }
  }
  if (!settings.printFooter.IsEmpty()) dc->TextOut(left_edge_, bottom_edge_ + line_height / 4, settings.printFooter);
  if (settings.printPageNumbers) {
    char number[64];
    std::snprintf(number, sizeof number, "%d / %d", page, LastPage());
    const CSize extent = dc->GetTextExtent(number, -1);
    int right = right_edge_;
    int below = 2 * static_cast<int>(extent.cy);
    // A wide page-number setting moves the number left (and with the second placement up).
    if (KTGetIniIntegerSimple(kPageNumberSetting) > 5) {
      // The shifts are screen units times the scale: at scale 6 the number moves 196 pixels left
      // with pageNumberStyle and 92 without it.
      if (settings.pageNumberStyle) {
        right -= static_cast<int>((3.84453 + 28.83396) * scale_x_);
        below = static_cast<int>(extent.cy);
      } else {
        right -= static_cast<int>(2 * 7.68906 * scale_x_);
      }
      // This can lift the number above the bottom edge: at scale 6 with a text height of 84, 168 -
      // 187 gives -19.
      if (settings.titleTwoLines) below -= static_cast<int>(31.19375 * scale_y_);
    }
    // With right alignment the x position is where the text ends, so numbers of different lengths
    // line up at the right. The former alignment is put back afterwards.
    const UINT align = dc->SetTextAlign(TA_RIGHT | TA_TOP);
    dc->TextOut(right, bottom_edge_ + below, number, -1);
    dc->SetTextAlign(align);
  }
}

// Edges and page size are in printer pixels, the printable size in screen pixels without zoom. The
// values date from the last PreparePrinting; an unknown id gives 0.
int CGridPrint::GetPrintInfo(int id) const {
  switch (id) {
    case kPrintInfoLeftEdge:
      return left_edge_;
    case kPrintInfoTopEdge:
      return top_edge_;
    case kPrintInfoRightEdge:
      return right_edge_;
    case kPrintInfoBottomEdge:
      return bottom_edge_;
    case kPrintInfoPageHeight:
      return page_height_;
    case kPrintInfoPageWidth:
      return page_width_;
    case kPrintInfoPrintableHeight:
      return printable_height_before_zoom_;
    case kPrintInfoPrintableWidth:
      return printable_width_before_zoom_;
    default:
      return 0;
  }
}

// The grid's members that hand on to its print part.

int CCellGrid::SetPrintOption(int option, int value) { return print_->SetPrintOption(option, value); }

int CCellGrid::SetPrintFlag(int value) {
  print_->SetPrintFlag(value);
  return 0;
}

int CCellGrid::SetPrintDialog(CPrintDialog* dialog) {
  print_->SetPrintDialog(dialog);
  return 0;
}

// Goes into the settings of the process, so it is the title for every grid. Null becomes an empty
// text, which prints no title.
int CCellGrid::SetPrintTitle(const char* text) {
  GridPrintSettingsOfProcess().printTitle = text ? text : "";
  return 0;
}

// Returns the page count, or 0 if nothing can be printed. Here a null dialog means the print
// part's own dialog.
int CCellGrid::PreparePrint(CPrintDialog* dialog, int flags, int first_column, int first_row, int last_column,
                            int last_row) {
  return print_->PreparePrinting(dialog, flags, first_column, first_row, last_column, last_row);
}

// PrintDocument takes the flags first, not last, and prepares the pages itself, so no PreparePrint
// call is needed before this.
int CCellGrid::PrintRange(int first_column, int first_row, int last_column, int last_row, int flags) {
  return print_->PrintDocument(flags, first_column, first_row, last_column, last_row);
}

int CCellGrid::GetPrintInfo(int kind) { return print_->GetPrintInfo(kind); }
