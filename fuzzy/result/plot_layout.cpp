/*
 * Fits the rows and columns of a table into a rectangle and tells where cells lie in it. Widths, x
 * positions and flags are parallel vectors with one element per column. Setting the geometry,
 * changing the columns or scaling them makes the layout invalid; Compute then drops what doesn't
 * fit, shares out the free width and shrinks the rectangle to the used part. Only after that does
 * CellRect give positions.
 */
#include "result/plot_layout.h"

#include <algorithm>

void CPlotLayout::Set(int left, int top, int right, int bottom, int heading_height, int row_height, int rows_per_page,
                      int line_width) {
  m_left = left, m_top = top, m_right = right, m_bottom = bottom;
  m_headingHeight = heading_height;
  m_rowHeight = row_height;
  m_rowsPerPage = rows_per_page;
  m_lineWidth = line_width;
  m_valid = 0;
}

int CPlotLayout::AddColumn(UINT width, UINT flags) {
  m_widths.push_back(width);
  m_x.push_back(0);
  m_flags.push_back(flags);
  m_valid = 0;
  return static_cast<int>(m_widths.size()) - 1;
}

void CPlotLayout::RemoveColumns() {
  m_widths.clear();
  m_x.clear();
  m_flags.clear();
  m_valid = 0;
}

void CPlotLayout::CopyFrom(const CPlotLayout& other) {
  m_left = other.m_left, m_top = other.m_top, m_right = other.m_right, m_bottom = other.m_bottom;
  std::copy(std::begin(other.m_margins), std::end(other.m_margins), std::begin(m_margins));
  m_headingHeight = other.m_headingHeight;
  m_rowHeight = other.m_rowHeight;
  m_rowsPerPage = other.m_rowsPerPage;
  m_columnCount = other.m_columnCount;
  m_lineColor = other.m_lineColor;
  m_normalColor = other.m_normalColor;
  m_textColor = other.m_textColor;
  m_currentColor = other.m_currentColor;
  m_markedCurrentColor = other.m_markedCurrentColor;
  m_markedColor = other.m_markedColor;
  m_font = other.m_font;
  m_widths = other.m_widths;
  m_x = other.m_x;
  m_flags = other.m_flags;
}

void CPlotLayout::ScaleWidths(double factor) {
  for (UINT& width : m_widths) width = static_cast<UINT>(factor * width);
  m_valid = 0;
}

// Starts half a line width, rounded up, inside the left edge. With left 0, line width 1 and widths
// 40 and 60 the columns lie at 1 and 41, and 101 is returned.
int CPlotLayout::PlaceColumns() {
  int d = (m_lineWidth + 1) / 2;
  for (std::size_t i = 0; i < m_widths.size(); ++i) {
    m_x[i] = static_cast<UINT>(m_left + d);
    d += static_cast<int>(m_widths[i]);
  }
  return d;
}

int CPlotLayout::Compute() {
  // A row height of 0 would keep the loop below from ever ending.
  if (m_rowHeight <= 0) return kBadRowHeight;
  int needed = m_headingHeight + m_rowHeight * m_rowsPerPage + m_lineWidth;
  // Heading 30, ten rows of 20 and line width 1 need 231; in a height of 200 two rows go, leaving
  // 191 and 8 rows.
  while (needed > m_bottom - m_top) {
    --m_rowsPerPage;
    needed -= m_rowHeight;
  }
  if (m_rowsPerPage <= 0) return kNoRowFits;
  m_bottom = m_top + needed;

  m_columnCount = static_cast<int>(m_widths.size());
  int d = (m_lineWidth + 1) / 2;
  double weights = 0;
  for (std::size_t i = 0; i < m_widths.size(); ++i) {
    if (m_flags[i] & kRelative)
      weights += m_widths[i];
    else
      d += static_cast<int>(m_widths[i]);
  }
  const int room = m_right - m_left;
  if (weights > 0 && d != room) {
    const double free_space = room - d;
    for (std::size_t i = 0; i < m_widths.size(); ++i)
      if (m_flags[i] & kRelative)
        m_widths[i] = static_cast<UINT>(std::max(10, static_cast<int>(free_space / weights * m_widths[i] - 0.5)));
  }
  d = PlaceColumns();
  // Columns are given up from the right. Their widths stay stored, so StoredColumns can exceed
  // ColumnCount.
  while (d > room && m_columnCount > 0) {
    --m_columnCount;
    d -= static_cast<int>(m_widths[static_cast<std::size_t>(m_columnCount)]);
  }
  if (m_columnCount == 0) return kNoColumnFits;
  m_right = m_left + d;
  m_valid = 1;
  return 0;
}

RECT CPlotLayout::CellRect(int r1, int c1, int r2, int c2) const {
  if (!m_valid) return RECT{};
  if (r2 == -2) r2 = r1;
  if (c2 == -2) c2 = c1;
  const int lw = m_lineWidth;
  // Both clamps need at least one row and one column, which Compute ensures before it sets
  // m_valid.
  const auto clamp_row = [&](int r) { return std::clamp(r, 0, m_rowsPerPage - 1); };
  const auto clamp_column = [&](int c) { return static_cast<std::size_t>(std::clamp(c, 0, m_columnCount - 1)); };
  RECT rect;
  // With top 0, heading 30, row height 20 and line width 1, row 0 runs from 31 to 50 and the
  // heading from 1 to 30.
  rect.top = m_top + (r1 == -1 ? (lw + 1) / 2 : clamp_row(r1) * m_rowHeight + (lw + 1) / 2 + m_headingHeight);
  rect.bottom =
      m_top + (r2 == -1 ? m_headingHeight - lw / 2 : m_rowHeight * (clamp_row(r2) + 1) + m_headingHeight - lw / 2);
  rect.left = static_cast<LONG>(m_x[clamp_column(c1)]);
  rect.right = static_cast<LONG>(m_x[clamp_column(c2)] + m_widths[clamp_column(c2)]) - lw;
  return rect;
}
