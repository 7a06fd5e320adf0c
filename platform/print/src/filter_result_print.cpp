/*
 * Prints a search result as a table through the print dialog. The exported function splits the
 * tab-separated texts into cells, lets the user choose a printer and gives the resulting device
 * context to a printout object. That object measures the columns first, since drawing a row
 * depends on their widths, and then fills page after page, repeating the headings. A failure on
 * the way aborts the whole job, and the caller gets 0.
 */
#include "print/filter_result_print.h"

#include <algorithm>
#include <string>
#include <vector>

#include "gui/dc.h"
#include "gui/printing.h"
#include "gui/wnd.h"
#include "win/interaction.h"
#include "win/trace.h"

namespace {

// Empty cells are kept so that the columns stay aligned: "a\t\tb" gives three cells, and an empty
// line gives one empty cell. Line breaks are dropped because a row is drawn as a single line.
std::vector<std::string> Cells(const char* line) {
  std::vector<std::string> cells;
  std::string cell;
  for (const char* c = line; *c; ++c) {
    if (*c == '\t') {
      cells.push_back(cell);
      cell.clear();
    } else if (*c != '\r' && *c != '\n') {
      cell += *c;
    }
  }
  cells.push_back(cell);
  return cells;
}

// A null array counts as an empty one, so the caller may leave out the descriptions or the lines.
std::vector<std::string> Texts(const char* const* array) {
  std::vector<std::string> texts;
  for (const char* const* at = array; at && *at; ++at) texts.emplace_back(*at);
  return texts;
}

class ResultPrintout {
 public:
  ResultPrintout(CDC& dc, std::vector<std::string> descriptions, std::vector<std::string> heading,
                 std::vector<std::vector<std::string>> rows)
      : dc_(dc), descriptions_(std::move(descriptions)), heading_(std::move(heading)), rows_(std::move(rows)) {}

  // If StartDoc fails there is no job to abort, so it returns at once; later failures end in
  // AbortDoc.
  bool Print() {
    DOCINFO document{};
    document.lpszDocName = "Filterergebnis";
    if (dc_.StartDoc(&document) <= 0) return false;
    const int dpi_x = std::max(1, dc_.GetDeviceCaps(LOGPIXELSX)), dpi_y = std::max(1, dc_.GetDeviceCaps(LOGPIXELSY));
    // Margins of 15 mm; text of 9 points.
    left_ = dpi_x * 150 / 254;
    top_ = dpi_y * 150 / 254;
    right_ = dc_.GetDeviceCaps(HORZRES) - left_;
    bottom_ = dc_.GetDeviceCaps(VERTRES) - top_;
    // At 600 dpi the text is 75 pixels high and a line step 97. The negative height passed to
    // CreateFont asks for the character height, without the internal leading.
    const int size = dpi_y * 9 / 72;
    step_ = size * 13 / 10;
    plain_.CreateFont(-size, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    bold_.CreateFont(-size, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    // Bold is selected before measuring because MeasureColumns starts with the headings, which are
    // printed in bold.
    CFont* before = dc_.SelectObject(&bold_);
    MeasureColumns();
    dc_.SetBkMode(TRANSPARENT);
    bool ok = StartPage(true);
    for (std::size_t i = 0; ok && i < rows_.size(); ++i) {
      // The check comes before the row is drawn, so a new page is opened only when a row is
      // waiting for it.
      if (y_ + step_ > bottom_) ok = dc_.EndPage() > 0 && StartPage(false);
      if (ok) Row(rows_[i]);
    }
    // The fonts are members and are destroyed with this object, so they must not stay selected in
    // the device context.
    if (before) dc_.SelectObject(before);
    ok = ok && dc_.EndPage() > 0 && dc_.EndDoc() > 0;
    if (!ok) dc_.AbortDoc();
    return ok;
  }

 private:
  // Each column as wide as its widest cell and a gap; a table wider than the page shares it out.
  void MeasureColumns() {
    const auto widen = [&](const std::vector<std::string>& cells) {
      // A row with more cells than the heading adds columns, which then print without a heading.
      if (widths_.size() < cells.size()) widths_.resize(cells.size(), 0);
      for (std::size_t c = 0; c < cells.size(); ++c)
        widths_[c] = std::max<int>(widths_[c], dc_.GetTextExtent(cells[c].c_str(), int(cells[c].size())).cx);
    };
    widen(heading_);
    dc_.SelectObject(&plain_);
    for (const std::vector<std::string>& row : rows_) widen(row);
    long sum = 0;
    for (int& width : widths_) sum += (width += step_);
    // Shrinks in proportion: columns of 3000 and 1000 pixels on 2000 become 1500 and 500. Text
    // that no longer fits ends in an ellipsis.
    if (sum > right_ - left_)
      for (int& width : widths_) width = int(long(width) * (right_ - left_) / sum);
  }

  // The description lines head the first page, the column headings every page.
  bool StartPage(bool first) {
    if (dc_.StartPage() <= 0) return false;
    y_ = top_;
    dc_.SelectObject(&plain_);
    for (const std::string& line : first ? descriptions_ : std::vector<std::string>()) {
      RECT band{left_, y_, right_, y_ + step_};
      dc_.DrawText(line.c_str(), int(line.size()), &band, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
      y_ += step_;
    }
    if (first && !descriptions_.empty()) y_ += step_;
    // The heading row is bold, and the plain font is selected again before returning, because
    // Print draws the following rows without choosing a font.
    dc_.SelectObject(&bold_);
    Row(heading_);
    dc_.MoveTo(left_, y_);
    dc_.LineTo(right_, y_);
    y_ += step_ / 3;
    dc_.SelectObject(&plain_);
    return true;
  }

  void Row(const std::vector<std::string>& cells) {
    int x = left_;
    for (std::size_t c = 0; c < cells.size() && c < widths_.size(); ++c) {
      // The cell ends half a line step before the next column, which keeps neighbouring texts
      // apart.
      RECT cell{x, y_, x + widths_[c] - step_ / 2, y_ + step_};
      dc_.DrawText(cells[c].c_str(), int(cells[c].size()), &cell, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
      x += widths_[c];
    }
    y_ += step_;
  }

  CDC& dc_;
  std::vector<std::string> descriptions_;
  std::vector<std::string> heading_;
  std::vector<std::vector<std::string>> rows_;
  CFont plain_, bold_;
  std::vector<int> widths_;
  int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0, step_ = 1, y_ = 0;
};

}  // namespace

extern "C" PRINT_API LONG KPrintFilterResultListString(const char* const* descriptions, const char* heading,
                                                       const char* const* lines, HWND owner) {
  std::vector<std::vector<std::string>> rows;
  for (const std::string& line : Texts(lines)) rows.push_back(Cells(line.c_str()));
  CPrintDialog dialog(FALSE, PD_RETURNDC | PD_NOSELECTION | PD_NOPAGENUMS, owner ? CWnd::FromHandle(owner) : nullptr);
  dialog.m_pd.hwndOwner = owner;
  // Cancelling the dialog returns 0, just as a failed print does.
  if (dialog.DoModal() != IDOK || !dialog.GetPrinterDC()) return 0;
  CDC dc;
  dc.Attach(dialog.GetPrinterDC());
  // The device context now belongs to dc, which deletes it after printing; the dialog must not
  // keep the handle as well.
  dialog.m_pd.hDC = nullptr;
  ResultPrintout printout(dc, Texts(descriptions), Cells(heading ? heading : ""), std::move(rows));
  const bool printed = printout.Print();
  dc.DeleteDC();
  win::Trace("print", printed ? "the filter result was printed" : "the filter result's print job failed");
  return printed ? 1 : 0;
}
