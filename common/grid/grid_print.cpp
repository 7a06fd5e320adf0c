// Printing a grid: the scale from screen to printer pixels, the split of a cell range into pages, and
// the pages themselves with their head and foot.

#include "common/grid/grid_print.h"

#include <algorithm>
#include <cstdio>

#include "common/grid/cell_grid.h"
#include "gui/dc.h"
#include "gui/gdi.h"
#include "gui/printing.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace {

bool g_printingBlackWhite = false;

constexpr int kRaisedBorder = 8192;
constexpr int kSunkenBorder = 4096;
constexpr int kPlainBorder = 15;
constexpr long kPageNumberSetting = 10066;

// Arial in printer pixels: heights and widths are given in screen units and scaled.
class PrintFont {
 public:
  PrintFont(CDC* dc, double height, double width) : dc_(dc) {
    font_.CreateFont(static_cast<int>(height), static_cast<int>(width), 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, 0, 0, 0, "Arial");
    previous_ = dc_->SelectObject(&font_);
  }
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
  explicit BlackWhiteScope(bool on) : previous_(g_printingBlackWhite) { g_printingBlackWhite = on; }
  ~BlackWhiteScope() { g_printingBlackWhite = previous_; }
  BlackWhiteScope(const BlackWhiteScope&) = delete;
  BlackWhiteScope& operator=(const BlackWhiteScope&) = delete;

 private:
  bool previous_;
};

}  // namespace

GridPrintSettings& GridPrintSettingsOfProcess() {
  static GridPrintSettings settings;
  return settings;
}

bool GridPrintsBlackWhite() { return g_printingBlackWhite; }

CGridPrint::CGridPrint(CCellGrid* grid)
    : ownDialog_(std::make_unique<CPrintDialog>(TRUE)), grid_(grid), state_(&grid->State()) {
  ownDialog_->GetDefaults();
  ownDialog_->m_pd.nCopies = 1;
}

CGridPrint::~CGridPrint() = default;

int CGridPrint::SetPrintOption(int option, int value) {
  switch (option) {
    case kPrintMarginLeft:
      marginLeft_ = value;
      break;
    case kPrintMarginTop:
      marginTop_ = value;
      break;
    case kPrintMarginRight:
      marginRight_ = value;
      break;
    case kPrintMarginBottom:
      marginBottom_ = value;
      break;
    case kPrintOutline:
      outline_ = value ? 1 : 0;
      break;
    default:
      break;
  }
  return 0;
}

void CGridPrint::ComputeScale(CDC* printer, CDC* screen) {
  const double printerWidthMm = printer->GetDeviceCaps(HORZSIZE);
  const double printerHeightMm = printer->GetDeviceCaps(VERTSIZE);
  const double printerPxPerMmX = printer->GetDeviceCaps(HORZRES) / printerWidthMm;
  const double printerPxPerMmY = printer->GetDeviceCaps(VERTRES) / printerHeightMm;
  const double screenPxPerMmX = screen->GetDeviceCaps(HORZRES) / static_cast<double>(screen->GetDeviceCaps(HORZSIZE));
  const double screenPxPerMmY = screen->GetDeviceCaps(VERTRES) / static_cast<double>(screen->GetDeviceCaps(VERTSIZE));

  const double printableHeightMm = printerHeightMm - marginTop_ - marginBottom_;
  const double printableWidthMm = printerWidthMm - marginLeft_ - marginRight_;
  printableHeight_ = static_cast<int>(screenPxPerMmY * printableHeightMm);
  printableWidth_ = static_cast<int>(screenPxPerMmX * printableWidthMm);
  printableHeightBeforeZoom_ = printableHeight_;
  printableWidthBeforeZoom_ = printableWidth_;
  topMargin_ = static_cast<int>(screenPxPerMmY * marginTop_);
  bottomMargin_ = static_cast<int>(screenPxPerMmY * marginBottom_);
  scaleY_ = printableHeight_ ? printableHeightMm * printerPxPerMmY / printableHeight_ : 1.0;
  scaleX_ = printableWidth_ ? printableWidthMm * printerPxPerMmX / printableWidth_ : 1.0;

  pageWidth_ = printer->GetDeviceCaps(HORZRES);
  pageHeight_ = printer->GetDeviceCaps(VERTRES);
  leftEdge_ = static_cast<int>(printerPxPerMmX * marginLeft_);
  topEdge_ = static_cast<int>(printerPxPerMmY * marginTop_);
  rightEdge_ = pageWidth_ - static_cast<int>(printerPxPerMmX * marginRight_);
  bottomEdge_ = pageHeight_ - static_cast<int>(printerPxPerMmY * marginBottom_);
  recipeHeadHeight_ = static_cast<int>(printerPxPerMmY * 16);
}

void CGridPrint::ApplyZoom() {
  if (zoom_ <= 0) return;
  scaleX_ /= zoom_;
  scaleY_ /= zoom_;
  printableHeight_ = static_cast<int>(printableHeight_ * zoom_) + 1;
  printableWidth_ = static_cast<int>(printableWidth_ * zoom_) + 1;
}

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

int CGridPrint::PreparePrinting(CPrintDialog* dialog, int flags, int firstColumn, int firstRow, int lastColumn,
                                int lastRow) {
  pages_.clear();
  pageColumns_ = pageRows_ = 0;
  CPrintDialog& chosen = dialog ? *dialog : *ownDialog_;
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

  lastColumn = std::min(lastColumn, state_->columnCount - 1);
  lastRow = std::min(lastRow, state_->rowCount - 1);
  firstColumn = std::max(firstColumn, 0);
  firstRow = std::max(firstRow, 0);
  if (lastColumn < firstColumn || lastRow < firstRow) return 0;

  const int availableWidth = printableWidth_ - ((flags & kPrintRepeatSideHeading) ? state_->sideHeadingWidth : 0);
  const int availableHeight = printableHeight_ - ((flags & kPrintRepeatTopHeadings) ? state_->topHeadingHeight : 0);
  std::vector<int> widths, heights;
  for (int column = firstColumn; column <= lastColumn; ++column) widths.push_back(state_->ColumnWidth(column));
  for (int row = firstRow; row <= lastRow; ++row) heights.push_back(state_->RowHeight(row));
  const auto columnRuns = SplitRuns(firstColumn, lastColumn, availableWidth, widths);
  const auto rowRuns = SplitRuns(firstRow, lastRow, availableHeight, heights);
  cellBlockHeight_ = (flags & kPrintRepeatTopHeadings) ? state_->topHeadingHeight : 0;
  for (int row = rowRuns.back().first; row <= rowRuns.back().second; ++row) cellBlockHeight_ += state_->RowHeight(row);
  pageColumns_ = static_cast<int>(columnRuns.size());
  pageRows_ = static_cast<int>(rowRuns.size());
  // Across first, then down.
  for (int pageRow = 1; pageRow <= pageRows_; ++pageRow)
    for (int pageColumn = 1; pageColumn <= pageColumns_; ++pageColumn) {
      const auto& columns = columnRuns[static_cast<std::size_t>(pageColumn - 1)];
      const auto& rows = rowRuns[static_cast<std::size_t>(pageRow - 1)];
      pages_.push_back(
          Page{pageColumn + (pageRow - 1) * pageColumns_, columns.first, columns.second, rows.first, rows.second});
    }
  return pageColumns_ * pageRows_;
}

int CGridPrint::PrintDocument(int flags, int firstColumn, int firstRow, int lastColumn, int lastRow) {
  CPrintDialog& dialog = ownerDialog_ ? *ownerDialog_ : *ownDialog_;
  const int count = PreparePrinting(&dialog, flags, firstColumn, firstRow, lastColumn, lastRow);
  int fromPage = 1;
  int toPage = count;
  if (dialog.PrintRange()) {
    fromPage = dialog.GetFromPage();
    toPage = std::min(dialog.GetToPage(), count);
  }
  HDC printer = dialog.CreatePrinterDC();
  if (!printer) {
    win::ShowMessageBox(grid_->m_hWnd, "Print Error", "Error", MB_OK);
    return 1;
  }
  const GridPrintSettings& settings = GridPrintSettingsOfProcess();
  recipeCase_ = 0;
  preparationPages_ = 0;
  if (settings.recipeMode && count > 0) {
    PlanRecipeBlocks(printer);
    toPage = dialog.PrintRange() ? std::min<int>(dialog.GetToPage(), LastPage()) : LastPage();
  }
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
  for (int page = fromPage; page <= toPage; ++page) {
    printer->StartPage();
    PrintPage(printer, page, flags, 0);
    printer->EndPage();
  }
  const bool ended = printer->EndDoc() > 0;
  preparationRest_.clear();
  ::DeleteDC(printer);
  dialog.m_pd.hDC = nullptr;
  if (!ended) {
    win::ShowMessageBox(grid_->m_hWnd, "Print Error2", "Error", MB_OK);
    return 1;
  }
  return 0;
}

int CGridPrint::PrintPage(CDC* dc, int pageNumber, int flags, int raw) {
  const auto found =
      std::find_if(pages_.begin(), pages_.end(), [pageNumber](const Page& page) { return page.number == pageNumber; });
  const GridPrintSettings& settings = GridPrintSettingsOfProcess();
  if (found == pages_.end()) {
    // Pages after the cells carry only recipe blocks.
    if (!settings.recipeMode || pageNumber <= pageColumns_ * pageRows_ || pageNumber > LastPage()) return 0;
    PrintHeadAndFoot(dc, pageNumber);
    PrintRecipeBlocks(dc, pageNumber, topEdge_);
    return 1;
  }
  const Page page = *found;
  BlackWhiteScope blackWhite(settings.printBlackWhite != 0);

  // The rows and columns of the page with their printer positions; headings first when repeated.
  std::vector<int> rows, columns, tops, lefts;
  if (flags & kPrintRepeatTopHeadings)
    for (int row = -state_->headingRowCount; row < 0; ++row) rows.push_back(row);
  for (int row = page.firstRow; row <= page.lastRow; ++row) rows.push_back(row);
  if (flags & kPrintRepeatSideHeading) columns.push_back(-1);
  for (int column = page.firstColumn; column <= page.lastColumn; ++column) columns.push_back(column);
  auto rowHeight = [this](int row) {
    const int height = state_->RowHeight(row);
    return height > 0 || row >= 0 ? height : state_->defaultRowHeight();
  };
  auto columnWidth = [this](int column) { return column < 0 ? state_->sideHeadingWidth : state_->ColumnWidth(column); };
  double y = topEdge_;
  for (int row : rows) {
    tops.push_back(static_cast<int>(y));
    y += rowHeight(row) * scaleY_;
  }
  tops.push_back(static_cast<int>(y));
  double x = leftEdge_;
  for (int column : columns) {
    lefts.push_back(static_cast<int>(x));
    x += columnWidth(column) * scaleX_;
  }
  lefts.push_back(static_cast<int>(x));

  auto indexOf = [](const std::vector<int>& items, int value) {
    const auto it = std::find(items.begin(), items.end(), value);
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
  };
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < columns.size(); ++c) {
      int column = columns[c], row = rows[r], lastColumn = column, lastRow = row;
      RECT rect{lefts[c], tops[r], lefts[c + 1], tops[r + 1]};
      if (row >= 0 && column >= 0 && grid_->GetJoinRange(&column, &row, &lastColumn, &lastRow) == 0) {
        // A joined range prints once, from its origin, over the part of it that lies on this page.
        if (column != columns[c] || row != rows[r]) continue;
        int endColumn = indexOf(columns, std::min(lastColumn, page.lastColumn));
        int endRow = indexOf(rows, std::min(lastRow, page.lastRow));
        rect.right = lefts[static_cast<std::size_t>(endColumn) + 1];
        rect.bottom = tops[static_cast<std::size_t>(endRow) + 1];
      }
      PrintCell(dc, rect, column, row, raw);
    }

  if (outline_) {
    CPen* previous = dc->SelectObject(static_cast<CPen*>(dc->SelectStockObject(BLACK_PEN)));
    dc->MoveTo(lefts.front(), tops.front());
    dc->LineTo(lefts.back(), tops.front());
    dc->LineTo(lefts.back(), tops.back());
    dc->LineTo(lefts.front(), tops.back());
    dc->LineTo(lefts.front(), tops.front());
    if (previous) dc->SelectObject(previous);
  }
  PrintHeadAndFoot(dc, pageNumber);
  if (settings.recipeMode) PrintRecipeBlocks(dc, pageNumber, tops.back());
  return 1;
}

void CGridPrint::PrintCell(CDC* dc, const RECT& rect, int column, int row, int raw) {
  CGridCell cell;
  if (raw && row >= 0 && column >= 0)
    grid_->GetCellRaw(column, row, &cell);
  else
    grid_->GetCell(column, row, &cell);
  int border = cell.GetBorderStyle();
  if (border != kGridUnset && (border & (kRaisedBorder | kSunkenBorder))) {
    border = kPlainBorder;
    cell.SetBorderStyle(border);
  }
  RECT outer = rect;
  RECT content = rect;
  const int flags = border == kGridUnset ? 0 : border;
  grid_->DrawBorder(dc, &outer, &content, flags, cell.GetBorderPen());
  const int screenHeight = std::max(1, state_->RowHeight(row));
  grid_->CellTypeOf(cell)->Print(dc, &content, &cell, 0, screenHeight, scaleX_, scaleY_);
  grid_->DrawBorder(dc, &outer, &content, flags, cell.GetBorderPen());
}

void CGridPrint::PrintHeadAndFoot(CDC* dc, int page) {
  const GridPrintSettings& settings = GridPrintSettingsOfProcess();
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(RGB(0, 0, 0));
  int lineHeight = 0;
  {
    PrintFont font(dc, 16 * scaleY_, 6 * scaleX_);
    lineHeight = dc->GetTextExtent("Ag", 2).cy;
    if (settings.printFrame) {
      CBrush* previous = static_cast<CBrush*>(dc->SelectStockObject(NULL_BRUSH));
      CPen* pen = dc->SelectObject(static_cast<CPen*>(dc->SelectStockObject(BLACK_PEN)));
      dc->Rectangle(leftEdge_, topEdge_, rightEdge_, bottomEdge_);
      if (pen) dc->SelectObject(pen);
      if (previous) dc->SelectObject(previous);
    }
  }
  PrintRecipeHead(dc, page);
  int titleLine = topEdge_ - 2 * lineHeight;
  if (settings.headerStyle1)
    titleLine = recipeHeadHeight_ - static_cast<int>(16 * scaleY_);
  else if (settings.recipeMode)
    titleLine = recipeHeadHeight_ - 2 * lineHeight;
  if (!settings.printTitle.IsEmpty()) {
    CString first = settings.printTitle;
    CString rest;
    const int split = (settings.titleTwoLines || settings.headerStyle1) ? first.Find("  ") : -1;
    if (split >= 0) {
      rest = first.Mid(split + 3);
      first = first.Left(split);
    }
    const int raise = settings.titleTwoLines ? static_cast<int>(1.2 * lineHeight) : 0;
    {
      PrintFont font(dc, 20 * scaleY_, 8 * scaleX_);
      dc->TextOut(leftEdge_, titleLine - raise, first);
    }
    if (!rest.IsEmpty()) {
      PrintFont font(dc, 14 * scaleY_, 6 * scaleX_);
      dc->TextOut(leftEdge_, titleLine - raise + static_cast<int>(20 * scaleY_), rest);
    }
  }
  PrintFont small(dc, 14 * scaleY_, 6 * scaleX_);
  if (!settings.printComment.IsEmpty()) {
    const double lines = settings.printTitle.IsEmpty() ? 2.0 : 3.25;
    dc->TextOut(leftEdge_, topEdge_ - static_cast<int>(lines * lineHeight), settings.printComment.Left(127));
  }
  if (!settings.printFooter.IsEmpty()) dc->TextOut(leftEdge_, bottomEdge_ + lineHeight / 4, settings.printFooter);
  if (settings.printPageNumbers) {
    char number[64];
    std::snprintf(number, sizeof number, "%d / %d", page, LastPage());
    const CSize extent = dc->GetTextExtent(number, -1);
    int right = rightEdge_;
    int below = 2 * static_cast<int>(extent.cy);
    // A wide page-number setting moves the number left (and with the second placement up).
    if (KTGetIniIntegerSimple(kPageNumberSetting) > 5) {
      if (settings.pageNumberStyle) {
        right -= static_cast<int>((3.84453 + 28.83396) * scaleX_);
        below = static_cast<int>(extent.cy);
      } else {
        right -= static_cast<int>(2 * 7.68906 * scaleX_);
      }
      if (settings.titleTwoLines) below -= static_cast<int>(31.19375 * scaleY_);
    }
    const UINT align = dc->SetTextAlign(TA_RIGHT | TA_TOP);
    dc->TextOut(right, bottomEdge_ + below, number, -1);
    dc->SetTextAlign(align);
  }
}

int CGridPrint::GetPrintInfo(int id) const {
  switch (id) {
    case kPrintInfoLeftEdge:
      return leftEdge_;
    case kPrintInfoTopEdge:
      return topEdge_;
    case kPrintInfoRightEdge:
      return rightEdge_;
    case kPrintInfoBottomEdge:
      return bottomEdge_;
    case kPrintInfoPageHeight:
      return pageHeight_;
    case kPrintInfoPageWidth:
      return pageWidth_;
    case kPrintInfoPrintableHeight:
      return printableHeightBeforeZoom_;
    case kPrintInfoPrintableWidth:
      return printableWidthBeforeZoom_;
    default:
      return 0;
  }
}

// The grid's members that hand on to its print part.

int CCellGrid::SetPrintOption(int option, int value) { return print_->SetPrintOption(option, value); }

int CCellGrid::SetPrintDialog(CPrintDialog* dialog) {
  print_->SetPrintDialog(dialog);
  return 0;
}

int CCellGrid::SetPrintTitle(const char* text) {
  GridPrintSettingsOfProcess().printTitle = text ? text : "";
  return 0;
}

int CCellGrid::PreparePrint(CPrintDialog* dialog, int flags, int firstColumn, int firstRow, int lastColumn,
                            int lastRow) {
  return print_->PreparePrinting(dialog, flags, firstColumn, firstRow, lastColumn, lastRow);
}

int CCellGrid::PrintRange(int firstColumn, int firstRow, int lastColumn, int lastRow, int flags) {
  return print_->PrintDocument(flags, firstColumn, firstRow, lastColumn, lastRow);
}

int CCellGrid::GetPrintInfo(int kind) { return print_->GetPrintInfo(kind); }
