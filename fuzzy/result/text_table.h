#pragma once
// The contents of the result table: a heading cell per column and rows of cells, some of them group
// rows that carry one text across the width; the first shown row and the current row. It paints one page
// of rows through a CPlotLayout, scrolls the screen page and splits the rows into printed pages.

#include <memory>
#include <vector>

#include "framework/cstring.h"
#include "framework/gdi_types.h"
#include "framework/object.h"
#include "framework/types.h"
#include "result/plot_layout.h"

class CDC;
class CWnd;

// Draws into a cell before its text (fuzzy bars, legends, percent bars); the table does not own it.
class CCellPainter {
 public:
  virtual ~CCellPainter() = default;
  virtual void Draw(CDC* dc, const RECT& rect) = 0;
};

// DrawText flags of cells: single line, vertically centred, no prefix; left, centred or right.
inline constexpr UINT kCellLeft = 2084;
inline constexpr UINT kCellCentred = 2085;
inline constexpr UINT kCellRight = 2086;

// A heading or body cell. A heading cell also carries the format and margin of its column's body cells.
struct CTextCell {
  CString text;
  COLORREF color = 0;
  int has_color = 0;
  UINT heading_format = kCellLeft;
  UINT body_format = kCellLeft;
  WORD heading_margin = 2;
  WORD body_margin = 2;
  CCellPainter* painter = nullptr;
};

struct CTextRow {
  int marked = 0;
  int group = 0;
  std::vector<std::unique_ptr<CTextCell>> cells;
};

class CTextTable : public CObject {
 public:
  explicit CTextTable(CPlotLayout* layout = nullptr) : m_layout(layout) {}
  ~CTextTable() override { RemoveAll(); }
  CTextTable(const CTextTable&) = delete;
  CTextTable& operator=(const CTextTable&) = delete;

  void RemoveAll();
  void SetHeadingCell(int column, const CTextCell& values);
  void SetCell(int row, int column, const CTextCell& values);
  void SetGroupRow(int row);

  // Widens the layout's fixed columns whose texts, in the layout's font, are wider than their cells: a
  // heading (across both columns of a joined pair) and every body cell but the group rows. A column is
  // never made narrower, so the widths the counsellor chose stay where they suffice.
  void WidenToTexts(CDC* dc);
  // 0, or the layout's errors (CPlotLayout::Error).
  int Paint(CDC* dc);
  int ScrollTo(CWnd* window, int first_row, int current_row, BOOL redraw);
  int PlaceScrollBar(CWnd* scroll_bar);
  // A page ends before a group row that would stand last on it, so that a heading goes with its first row
  // (a page of group rows alone keeps them).
  int GetPageCount(int* pages, int* rows_on_last_page);
  // Pages count from 1; the page's first row becomes the first shown row.
  int GoToPage(int page);
  // The rows the page holds, 0 for no such page; fewer than a page's room where a heading went on.
  int RowsOnPage(int page);

  int RowCount() const { return static_cast<int>(m_rows.size()); }
  const CTextRow* Row(int row) const;
  const CTextCell* HeadingCell(int column) const;
  const CTextCell* Cell(int row, int column) const;

  CPlotLayout* m_layout;
  CDC* m_dc = nullptr;
  std::vector<std::unique_ptr<CTextCell>> m_headings;
  std::vector<std::unique_ptr<CTextRow>> m_rows;
  int m_firstRow = 0;
  int m_currentRow = -2;
  double m_marginScale = 1.0;

 private:
  CTextRow& RowAt(int row);
  bool IsGroupRow(int row) const;
  // The first row of each page; empty without rows.
  std::vector<int> PageStarts(int per_page) const;
  void DrawGridLines();
  void DrawShownRow(int slot);
  void DrawCell(int slot, int column);
  void DrawCellText(const CTextCell& cell, RECT rect, UINT format, WORD margin);
};
