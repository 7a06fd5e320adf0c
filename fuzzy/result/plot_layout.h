#pragma once
// The geometry of one surface the result table is painted on (the window, the bitmap, a printed page):
// the rectangle it may use, the heights of the heading row and of a row, how many rows fit, the column
// widths and flags, the line width, the colours and the font. Compute fits rows and columns into the
// rectangle; CellRect answers where a range of cells lies.

#include <vector>

#include "framework/gdi_types.h"
#include "framework/object.h"
#include "framework/types.h"

class CFont;

class CPlotLayout : public CObject {
 public:
  // Column flags.
  static constexpr UINT kJoined = 1;    // no line to the previous column; its heading spans both
  static constexpr UINT kRelative = 2;  // the width is a share of the room the fixed columns leave

  // Failures of the layout and of the table painted through it.
  enum Error { kNoDC = 1, kNoLayout = 2, kNoRowFits = 3, kNoColumnFits = 4, kBadRowHeight = 5, kNoRowsPerPage = 6 };

  CPlotLayout() = default;
  ~CPlotLayout() override = default;

  void Set(int left, int top, int right, int bottom, int heading_height, int row_height, int rows_per_page,
           int line_width);
  int AddColumn(UINT width, UINT flags);
  void RemoveColumns();
  // Everything but the line width and the valid flag.
  void CopyFrom(const CPlotLayout& other);
  void ScaleWidths(double factor);
  // 0, or kBadRowHeight, kNoRowFits, kNoColumnFits.
  int Compute();
  // Computes an invalid layout; 0 or Compute's error.
  int EnsureComputed() { return m_valid ? 0 : Compute(); }
  // Rows -1 (the heading) to rows per page - 1 and columns from first to last; -2 as the second of a pair
  // repeats the first. Empty while the layout is not valid.
  RECT CellRect(int first_row, int first_column, int last_row = -2, int last_column = -2) const;
  // The slot of a shown row across every column.
  RECT RowRect(int row) const { return CellRect(row, 0, row, m_columnCount - 1); }

  int ColumnCount() const { return m_columnCount; }
  int StoredColumns() const { return static_cast<int>(m_widths.size()); }
  bool IsValid() const { return m_valid != 0; }

  int m_valid = 0;
  int m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
  int m_margins[4] = {};
  int m_headingHeight = 0;
  int m_rowHeight = 0;
  int m_rowsPerPage = 0;
  int m_columnCount = 0;
  int m_lineWidth = 1;
  std::vector<UINT> m_widths;
  std::vector<UINT> m_x;
  std::vector<UINT> m_flags;
  COLORREF m_lineColor = RGB(0, 0, 0);
  COLORREF m_normalColor = RGB(192, 192, 192);
  COLORREF m_textColor = RGB(0, 0, 0);
  COLORREF m_currentColor = RGB(0, 255, 255);
  COLORREF m_markedCurrentColor = RGB(0, 128, 128);
  COLORREF m_markedColor = RGB(128, 128, 128);
  CFont* m_font = nullptr;

 private:
  // x positions of all columns from the left edge; the used width.
  int PlaceColumns();
};
