#pragma once
// The page model of the printed analysis output: groups of data lines, read from a page definition
// file, laid out page by page with a page header (the two beam headings and their scales).
//
// Page definition lines ("G" and "g" start a group, "g" one that may continue on the next page; "S" is a
// data line of the current group):
//   G Minerals
//   S Calcium 0.7 - 0.4 +
// A data line holds a name (underscores for blanks), the analysis value and side, the optimisation value
// and side ("+" the right side).

#include <memory>
#include <vector>

#include "common/layout/output_elements.h"
#include "framework/cstring.h"
#include "framework/gdi_types.h"
#include "framework/object.h"

class CDC;
class CLineOutfit;
class CGroupOutfit;
class CAllOutfit;

class COutputLine : public CObject {
 public:
  COutputLine(const CString& label, std::unique_ptr<COutputElement> analysis,
              std::unique_ptr<COutputElement> optimisation);
  // The label, then each element in its box at the layout's beam positions.
  void Draw(CDC* dc, const CLineOutfit& layout, const RECT& rect);
  // The box of the element at a relative position.
  static RECT ElementBox(const CLineOutfit& layout, const RECT& rect, double position);

  CString m_label;
  std::unique_ptr<COutputElement> m_analysis;
  std::unique_ptr<COutputElement> m_optimisation;
};

class COutputGroup : public CObject {
 public:
  COutputGroup(const CString& title, BOOL splittable) : m_title(title), m_splittable(splittable) {}

  void AddLine(const CString& name, double value1, BOOL right1, double value2, BOOL right2);
  void ResetIteration();
  // Draws the remaining lines that have room, moving rect->top below them; 0 when the group has no
  // room, else 1. With force (a page on which nothing stands yet) a group that would never fit is split
  // where it cannot be kept together, and one that cannot even be split takes the page alone.
  int Draw(CDC* dc, const CGroupOutfit& layout, RECT* rect, BOOL draw, BOOL force = FALSE);
  bool HasLinesLeft() const { return m_remaining > 0; }
  int GetLineCount() const { return static_cast<int>(m_lines.size()); }
  COutputLine& GetLine(int index) { return *m_lines.at(static_cast<std::size_t>(index)); }

  CString m_title;
  BOOL m_splittable;
  int m_remaining = 0;
  int m_next = 0;

 private:
  std::vector<std::unique_ptr<COutputLine>> m_lines;
};

class COutputPage : public CObject {
 public:
  // Throws the framework's file exception when the file cannot be opened. A bar file of the fuzzy bar
  // display ends at its first empty line (stop_at_empty_line).
  void ReadDefinition(const char* file_name, bool stop_at_empty_line = false);
  // 0 when nothing was left for the page, else 1.
  int DrawPage(CDC* dc, const CAllOutfit& layout, RECT rect, BOOL draw);
  int CountPages(CDC* dc, const CAllOutfit& layout, const RECT& rect);
  void DrawPageNo(int page, CDC* dc, const CAllOutfit& layout, const RECT& rect);
  void Reset();
  void RemoveAll();
  COutputGroup* GetGroup(int index);
  int GetGroupCount() const { return static_cast<int>(m_groups.size()); }
  void AddGroup(std::unique_ptr<COutputGroup> group);

  int m_page = 1;
  int m_current = 0;

 private:
  // The headings and scales at the top of the page; false, with rect unchanged, when they have no room.
  bool DrawPageHeader(CDC* dc, const CAllOutfit& layout, RECT* rect, BOOL draw, LONG line_height);

  std::vector<std::unique_ptr<COutputGroup>> m_groups;
};
