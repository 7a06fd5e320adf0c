/*
 * Keeps a sparse grid of heading and body cells and draws it through a CPlotLayout that supplies
 * geometry, colours and font. Setters grow the grid on demand, so rows and cells never set stay
 * null, and the readers answer null for them as they do out of range. Paint and ScrollTo first put
 * a DC into m_dc; the drawing steps beneath them use that member and must not run without it.
 * Those steps count in slots, where -1 is the heading and slot + m_firstRow is the table row. The
 * page functions rest on PageStarts, so the count, the jump and the rows of a page agree.
 */
#include "result/text_table.h"

#include <algorithm>

#include "gui/dc.h"
#include "gui/gdi.h"
#include "gui/wnd.h"

namespace {

// Selects the layout's font for the life of the object.
class SelectedFont {
 public:
  // A null font selects nothing, and the destructor then leaves the DC as it is.
  SelectedFont(CDC* dc, CFont* font) : dc_(dc), old_(font ? dc->SelectObject(font) : nullptr), used_(font) {}
  ~SelectedFont() {
    if (used_ && old_) dc_->SelectObject(old_);
  }
  SelectedFont(const SelectedFont&) = delete;
  SelectedFont& operator=(const SelectedFont&) = delete;

 private:
  CDC* dc_;
  CFont* old_;
  CFont* used_;
};

}  // namespace

// The first shown row and the current row keep their values. Painters are not deleted, since a
// cell holds just a plain pointer to one.
void CTextTable::RemoveAll() {
  m_headings.clear();
  m_rows.clear();
}

// The row must not be negative; callers check that. Growing leaves the rows between null: RowAt(5)
// on a table of 2 rows makes RowCount() 6, with rows 2 to 4 still null.
CTextRow& CTextTable::RowAt(int row) {
  if (row >= RowCount()) m_rows.resize(static_cast<std::size_t>(row) + 1);
  auto& slot = m_rows[static_cast<std::size_t>(row)];
  if (!slot) slot = std::make_unique<CTextRow>();
  return *slot;
}

// An existing cell is overwritten in place, so a pointer got earlier from HeadingCell stays valid
// and shows the new values.
void CTextTable::SetHeadingCell(int column, const CTextCell& values) {
  if (column < 0) return;
  if (column >= static_cast<int>(m_headings.size())) m_headings.resize(static_cast<std::size_t>(column) + 1);
  auto& cell = m_headings[static_cast<std::size_t>(column)];
  if (!cell) cell = std::make_unique<CTextCell>();
  *cell = values;
}

void CTextTable::SetCell(int row, int column, const CTextCell& values) {
  if (row < 0 || column < 0) return;
  CTextRow& target = RowAt(row);
  if (column >= static_cast<int>(target.cells.size())) target.cells.resize(static_cast<std::size_t>(column) + 1);
  auto& cell = target.cells[static_cast<std::size_t>(column)];
  if (!cell) cell = std::make_unique<CTextCell>();
  *cell = values;
}

void CTextTable::SetGroupRow(int row) {
  if (row >= 0) RowAt(row).group = 1;
}

// Null means either a row outside the table or one inside it that was never filled, so callers
// need a single test.
const CTextRow* CTextTable::Row(int row) const {
  return row >= 0 && row < RowCount() ? m_rows[static_cast<std::size_t>(row)].get() : nullptr;
}

const CTextCell* CTextTable::HeadingCell(int column) const {
  return column >= 0 && column < static_cast<int>(m_headings.size())
             ? m_headings[static_cast<std::size_t>(column)].get()
             : nullptr;
}

const CTextCell* CTextTable::Cell(int row, int column) const {
  const CTextRow* r = Row(row);
  if (!r || column < 0 || column >= static_cast<int>(r->cells.size())) return nullptr;
  return r->cells[static_cast<std::size_t>(column)].get();
}

bool CTextTable::IsGroupRow(int row) const {
  const CTextRow* r = Row(row);
  return r && r->group;
}

void CTextTable::WidenToTexts(CDC* dc) {
  if (!dc || !m_layout) return;
  CPlotLayout& l = *m_layout;
  const SelectedFont font(dc, l.m_font);
  // The room a text needs: its extent, the margins on both sides and the line that closes the cell.
  const auto needed = [&](const CString& text, WORD margin) {
    // Zero never exceeds a width, so an empty text leaves its column alone.
    if (text.IsEmpty()) return 0;
    // A text 50 wide with margin 2, scale 1.0 and a line of 1 needs 50 + 4 + 1 = 55.
    return static_cast<int>(dc->GetTextExtent(text).cx) + 2 * static_cast<int>(margin * m_marginScale) + l.m_lineWidth;
  };
  const std::size_t columns = l.m_widths.size();
  const auto fixed = [&](std::size_t c) { return !(l.m_flags[c] & CPlotLayout::kRelative); };
  const auto widen = [&](std::size_t c, int width) {
    // The comparison is signed because a joined heading can ask for less than nothing once the
    // column before it is subtracted; as unsigned, that would become a huge width.
    if (width > static_cast<int>(l.m_widths[c])) l.m_widths[c] = static_cast<UINT>(width);
  };
  for (std::size_t c = 0; c < columns; ++c) {
    if (!fixed(c)) continue;
    const CTextCell* heading = HeadingCell(static_cast<int>(c));
    for (const auto& row : m_rows) {
      if (!row || row->group || c >= row->cells.size() || !row->cells[c]) continue;
      const CTextCell& cell = *row->cells[c];
      // The margin is chosen as in DrawCell, so the room measured is the room the text later gets.
      // Cells with a painter do not count.
      if (!cell.painter) widen(c, needed(cell.text, heading ? heading->body_margin : cell.heading_margin));
    }
  }
  // Headings come after the body texts because a joined heading also uses the width of the column
  // before it, which must be final by then. If it needs 120 and that column has 50, this one must
  // have 70.
  for (std::size_t c = 0; c < columns; ++c) {
    const CTextCell* heading = HeadingCell(static_cast<int>(c));
    if (!heading || heading->painter || !fixed(c)) continue;
    const bool joined = c > 0 && (l.m_flags[c] & CPlotLayout::kJoined);
    const int before = joined ? static_cast<int>(l.m_widths[c - 1]) : 0;
    widen(c, needed(heading->text, heading->heading_margin) - before);
  }
  l.m_valid = 0;
}

int CTextTable::Paint(CDC* dc) {
  m_dc = dc;
  if (!dc) return CPlotLayout::kNoDC;
  if (!m_layout) return CPlotLayout::kNoLayout;
  if (const int error = m_layout->EnsureComputed()) return error;
  const SelectedFont font(dc, m_layout->m_font);
  DrawGridLines();
  // Slots beyond the last row are drawn too: they have no cells, but get their background and
  // column lines.
  for (int slot = -1; slot < m_layout->m_rowsPerPage; ++slot) DrawShownRow(slot);
  return 0;
}

void CTextTable::DrawGridLines() {
  const CPlotLayout& l = *m_layout;
  const int lw = l.m_lineWidth;
  CPen pen;
  pen.CreatePen(PS_SOLID, lw, l.m_lineColor);
  // The old pen goes back before the local one is destroyed, since GDI does not delete an object
  // that is still selected.
  CPen* old = m_dc->SelectObject(&pen);
  const int line_end = l.m_right - lw / 2 - 1;
  const auto horizontal = [&](int y) {
    m_dc->MoveTo(l.m_left, y);
    m_dc->LineTo(line_end, y);
  };
  horizontal(l.m_top);
  horizontal(l.m_top + l.m_headingHeight);
  // With top 0, heading 30 and row height 16, the lines under the rows lie at 46, 62, 78 and so
  // on.
  for (int row = 1; row <= l.m_rowsPerPage; ++row) horizontal(l.m_top + l.m_headingHeight + row * l.m_rowHeight);
  m_dc->MoveTo(l.m_left, l.m_top);
  m_dc->LineTo(l.m_left, l.m_bottom - lw);
  const int right = l.m_right - (lw + 1) / 2;
  m_dc->MoveTo(right, l.m_top);
  m_dc->LineTo(right, l.m_bottom - lw);
  m_dc->SelectObject(old);
}

void CTextTable::DrawShownRow(int slot) {
  const CPlotLayout& l = *m_layout;
  const int row = slot + m_firstRow;
  COLORREF color = l.m_normalColor;
  if (slot >= 0) {
    const CTextRow* r = Row(row);
    // Marked counts 2 and current counts 1, which gives the index into the four colours: a marked
    // row that is also current has state 3.
    const int state = 2 * (r && r->marked ? 1 : 0) + (row == m_currentRow ? 1 : 0);
    const COLORREF colors[] = {l.m_normalColor, l.m_currentColor, l.m_markedColor, l.m_markedCurrentColor};
    color = colors[state];
  }
  const RECT rect = l.RowRect(slot);
  m_dc->FillSolidRect(&rect, color);
  const bool group = IsGroupRow(row);
  if (!group) {
    const int lw = l.m_lineWidth;
    CPen pen;
    pen.CreatePen(PS_SOLID, lw, l.m_lineColor);
    CPen* old = m_dc->SelectObject(&pen);
    int x = l.m_left;
    for (int c = 0; c < l.m_columnCount; ++c) {
      // No line is drawn at the left of a joined column, so it forms one cell with the column
      // before it. Its width still moves x on.
      if (!(l.m_flags[static_cast<std::size_t>(c)] & CPlotLayout::kJoined)) {
        m_dc->MoveTo(x, rect.top - lw / 2);
        m_dc->LineTo(x, rect.bottom);
      }
      x += static_cast<int>(l.m_widths[static_cast<std::size_t>(c)]);
    }
    m_dc->SelectObject(old);
  }
  m_dc->SetBkColor(color);
  DrawCell(slot, 0);
  if (!group)
    for (int c = 1; c < l.m_columnCount; ++c) DrawCell(slot, c);
}

void CTextTable::DrawCell(int slot, int column) {
  const CPlotLayout& l = *m_layout;
  if (slot >= 0) {
    const int row = slot + m_firstRow;
    const CTextCell* cell = Cell(row, column);
    // A body cell in a column past the last heading is not drawn. Where the heading slot exists
    // but is null, the cell's own heading format and margin serve instead.
    if (!cell || column >= static_cast<int>(m_headings.size())) return;
    const CTextCell* heading = HeadingCell(column);
    const RECT rect = IsGroupRow(row) ? l.RowRect(slot) : l.CellRect(slot, column);
    DrawCellText(*cell, rect, heading ? heading->body_format : cell->heading_format,
                 heading ? heading->body_margin : cell->heading_margin);
    return;
  }
  const CTextCell* heading = HeadingCell(column);
  if (!heading) return;
  RECT rect;
  if (IsGroupRow(m_firstRow - 1))
    rect = l.RowRect(-1);
  else if (column > 0 && (l.m_flags[static_cast<std::size_t>(column)] & CPlotLayout::kJoined))
    rect = l.CellRect(-1, column - 1, -1, column);
  else
    rect = l.CellRect(-1, column);
  DrawCellText(*heading, rect, heading->heading_format, heading->heading_margin);
}

void CTextTable::DrawCellText(const CTextCell& cell, RECT rect, UINT format, WORD margin) {
  m_dc->SetTextColor(cell.has_color ? cell.color : m_layout->m_textColor);
  const int inset = static_cast<int>(margin * m_marginScale);
  rect.left += inset;
  rect.right -= inset;
  // The painter goes first and the text over it; the transparent mode keeps the text background
  // from covering what was painted.
  if (cell.painter) cell.painter->Draw(m_dc, rect);
  m_dc->SetBkMode(TRANSPARENT);
  m_dc->DrawText(cell.text, &rect, format);
}

int CTextTable::ScrollTo(CWnd* window, int first_row, int current_row, BOOL redraw) {
  CDC* dc = window ? window->GetDC() : nullptr;
  if (!dc) return CPlotLayout::kNoDC;
  if (!m_layout) {
    window->ReleaseDC(dc);
    return CPlotLayout::kNoLayout;
  }
  m_dc = dc;
  if (m_layout->EnsureComputed() == 0 && first_row >= 0 && current_row >= -2) {
    const SelectedFont font(dc, m_layout->m_font);
    const int rows = m_layout->m_rowsPerPage;
    const auto visible = [&](int slot) { return slot >= 0 && slot < rows; };
    if (first_row == m_firstRow && current_row == m_currentRow) {
      if (redraw && visible(current_row - first_row)) DrawShownRow(current_row - first_row);
    } else {
      const bool current_changed = current_row != m_currentRow;
      // The old current row is redrawn while m_firstRow still matches the pixels on the screen,
      // and after m_currentRow has changed, so that it loses its colour. The new one is drawn
      // last, at its slot after the scroll.
      if (current_changed) {
        const int old_slot = m_currentRow - m_firstRow;
        m_currentRow = current_row;
        if (visible(old_slot)) DrawShownRow(old_slot);
      }
      if (first_row != m_firstRow) {
        const RECT body = m_layout->CellRect(0, 0, rows - 1, m_layout->m_columnCount - 1);
        RECT uncovered{};
        // Going from first row 3 to 5 with row height 16 shifts the body by -32, that is upwards.
        // The body rectangle is also the clip, so the heading stays put.
        dc->ScrollDC(0, (m_firstRow - first_row) * m_layout->m_rowHeight, &body, &body, nullptr, &uncovered);
        // This must be set before UpdateWindow, which paints the uncovered strip at once and reads
        // the first row.
        m_firstRow = first_row;
        window->InvalidateRect(&uncovered, FALSE);
        window->UpdateWindow();
        // The painting inside UpdateWindow can put its own DC into m_dc, so the one held here is
        // set again for the row still to be drawn.
        m_dc = dc;
      }
      if (current_changed && visible(current_row - m_firstRow)) DrawShownRow(current_row - m_firstRow);
    }
  }
  window->ReleaseDC(dc);
  m_dc = nullptr;
  return 0;
}

// The bar keeps its own width and takes the table's height; it starts one line width inside the
// right edge and so covers the closing line.
int CTextTable::PlaceScrollBar(CWnd* scroll_bar) {
  if (!m_layout) return CPlotLayout::kNoLayout;
  if (const int error = m_layout->EnsureComputed()) return error;
  if (!scroll_bar) return 0;
  RECT place{};
  ::GetWindowRect(scroll_bar->GetSafeHwnd(), &place);
  ::SetWindowPos(scroll_bar->GetSafeHwnd(), 0, m_layout->m_right - m_layout->m_lineWidth, m_layout->m_top,
                 place.right - place.left, m_layout->m_bottom - m_layout->m_top, SWP_NOZORDER | SWP_NOACTIVATE);
  return 0;
}

// per_page must be positive, or the loop would not advance; GetPageCount checks that first. With
// 12 rows, 5 a page and row 4 a group row, the first page is cut to end before row 4 and the
// starts are 0, 4 and 9.
std::vector<int> CTextTable::PageStarts(int per_page) const {
  std::vector<int> starts;
  const int rows = RowCount();
  for (int start = 0; start < rows;) {
    starts.push_back(start);
    int end = std::min(start + per_page, rows);
    int cut = end;
    if (end < rows)
      while (cut > start && IsGroupRow(cut - 1)) --cut;
    // If the page holds nothing but group rows, the cut falls back to its start; taking the full
    // page then keeps the loop moving.
    start = cut > start ? cut : end;
  }
  return starts;
}

// Either pointer may be null. A table without rows gives 0 pages and 0 rows on the last.
int CTextTable::GetPageCount(int* pages, int* rows_on_last_page) {
  if (!m_layout) return CPlotLayout::kNoLayout;
  if (const int error = m_layout->EnsureComputed()) return error;
  const int per_page = m_layout->m_rowsPerPage;
  if (per_page <= 0) return CPlotLayout::kNoRowsPerPage;
  const std::vector<int> starts = PageStarts(per_page);
  if (pages) *pages = static_cast<int>(starts.size());
  if (rows_on_last_page) *rows_on_last_page = starts.empty() ? 0 : RowCount() - starts.back();
  return 0;
}

// Answers 1 on success and 0 for a layout error or a page out of range. It moves the first row
// without drawing.
int CTextTable::GoToPage(int page) {
  int pages = 0;
  if (GetPageCount(&pages, nullptr) != 0 || page < 1 || page > pages) return 0;
  m_firstRow = PageStarts(m_layout->m_rowsPerPage)[static_cast<std::size_t>(page - 1)];
  return 1;
}

int CTextTable::RowsOnPage(int page) {
  int pages = 0;
  if (GetPageCount(&pages, nullptr) != 0 || page < 1 || page > pages) return 0;
  const std::vector<int> starts = PageStarts(m_layout->m_rowsPerPage);
  const auto index = static_cast<std::size_t>(page);
  // A page ends where the next one starts, the last at RowCount(). With starts 0, 4 and 9 and 12
  // rows, the pages hold 4, 5 and 3 rows.
  return (index < starts.size() ? starts[index] : RowCount()) - starts[index - 1];
}
