#pragma once
// Cell types of the grid: how a cell is drawn and how it answers clicks and keys before the grid's own
// notifications run. CCellType is both the base and the standard text cell; each grid owns one object of
// every built-in type and looks a cell's type up by the cell's type id. Mouse and key operations answer
// -1 not handled, 0 nothing done, -2 handled (a left press answered with -2 takes the mouse until the
// release).

#include <functional>
#include <memory>
#include <vector>

#include "common/grid/grid_cell.h"
#include "framework/cstring.h"
#include "framework/gdi_types.h"

class CBrush;
class CCellGrid;
class CDC;
class CFont;
class CPen;
struct GridState;

// Results of the mouse and key operations.
inline constexpr int kCellTypeNotHandled = -1;
inline constexpr int kCellTypeNothingDone = 0;
inline constexpr int kCellTypeHandled = -2;

// Ids of the built-in types.
enum CellTypeId : int {
  kCellTypeStandard = 0,
  kCellTypeCheckBox = 1,
  kCellTypeDropList = 2,
  kCellTypeScaledText = 4,
  kCellTypeProgress = 5,
  kCellTypeButton = 6,
  kCellTypeArrow = 8,
};

// Messages the types send through the grid's OnCellTypeEvent.
inline constexpr int kCellEventButtonUp = 16;
inline constexpr int kCellEventButtonDown = 17;
inline constexpr int kCellEventListItems = 100;
inline constexpr int kCellEventListChosen = 101;
inline constexpr int kCellEventListRect = 102;
inline constexpr int kCellEventListWindow = 103;

// cellTypeStyle bits of the built-in types.
inline constexpr int kCheckBoxSunken = 0x100;
inline constexpr int kCheckBoxRaised = 0x200;
inline constexpr int kCheckBoxTick = 0x1000;
inline constexpr int kDropListButtonOnlyWhenCurrent = 0x10;
inline constexpr int kArrowOneRight = 16;
inline constexpr int kArrowOneLeft = 32;
inline constexpr int kArrowTwoRight = 64;
inline constexpr int kArrowTwoLeft = 128;

class CCellType;

// A program's own drawing of marked cells: cells whose extra data holds a non-zero second 32-bit word are
// handed to it in place of the standard drawing. A typed callback, so no code address is ever taken from
// cell data.
using CellDrawHook =
    std::function<void(CDC* dc, const RECT& rect, CGridCell& cell, int selected, int current, CCellType& type)>;

class CCellType {
 public:
  CCellType();
  virtual ~CCellType();
  CCellType(const CCellType&) = delete;
  CCellType& operator=(const CCellType&) = delete;

  // Filled in when the type is registered with a grid.
  void SetGrid(GridState* state, CCellGrid* grid) {
    state_ = state;
    grid_ = grid;
  }
  CCellGrid* Grid() const { return grid_; }

  virtual int GetId() { return id_; }
  // The editor's rectangle inside the cell; 1.
  virtual int AdjustEditRect(RECT* rect);
  virtual int OnMessage(UINT message, LPARAM parameter);
  virtual int OnSpareCall(int, int, int) { return kCellTypeNotHandled; }
  virtual int OnSysColorChange() { return 1; }
  virtual int OnLeftClick(int column, int row, int down, RECT* rect, POINT* point);
  virtual int OnRightClick(int column, int row, int down, RECT* rect, POINT* point);
  virtual int OnDoubleClick(int column, int row, RECT* rect, POINT* point);
  virtual int OnKeyDown(UINT* key);
  virtual int OnChar(UINT* character);
  virtual int OnMouseMove(POINT* point, int left_held);
  virtual void Draw(CDC* dc, RECT* rect, CGridCell* cell, int selected, int current);
  // Draws for a printer: the font scaled to the rectangle's height over the divisor (the width also by
  // scale_y / scale_x), neither selected nor current.
  virtual void Print(CDC* dc, RECT* rect, CGridCell* cell, int unused, int divisor, double scale_x, double scale_y);
  virtual int OnCellEnter(int column, int row, CGridCell* cell);
  virtual int OnCellLeave(int column, int row, CGridCell* cell);
  virtual int GetBestSize(CDC* dc, SIZE* size, CGridCell* cell);

  int IsEditable() const { return editable_; }
  void SetEditable(int flag) { editable_ = flag; }
  int ShowsChoiceText() const { return show_choice_text_; }
  void SetShowChoiceText(int flag) { show_choice_text_ = flag; }
  int IsActive() const { return active_; }
  int ActiveColumn() const { return active_column_; }
  int ActiveRow() const { return active_row_; }
  // With a test, the hook takes the cells the test accepts instead of the marked ones.
  void SetDrawHook(CellDrawHook hook, std::function<bool(const CGridCell&)> takes = nullptr) {
    draw_hook_ = std::move(hook);
    hook_takes_ = std::move(takes);
  }
  // The standard drawing of a text in the cell's colours, for a hook's own lines.
  void DrawCellText(CDC* dc, const RECT& rect, CGridCell& cell, int selected, int current, const CString& text) {
    DrawText(dc, rect, cell, selected, current, text);
  }

  // A right-aligned text (a number) wider than its room would lose its leading digits: it is drawn in a
  // smaller size of the DC's font, down to two thirds of it; where even that is too wide, the room shows
  // "#" signs, which say that the column is too narrow for the value, never a value cut short. height is
  // the smaller font's height, 0 for the font as it is.
  struct FittedText {
    CString text;
    LONG height = 0;
  };
  static FittedText FitRightAligned(CDC* dc, const CString& text, int room);

 protected:
  // The standard drawing without the program's hook: colours, picture, placed text.
  void DrawText(CDC* dc, const RECT& rect, CGridCell& cell, int selected, int current, const CString& text);
  void DrawStandard(CDC* dc, RECT* rect, CGridCell* cell, int selected, int current);
  // Text and back colour of the cell under the selected / current rule.
  void CellColors(const CGridCell& cell, int selected, int current, COLORREF* text, COLORREF* back) const;
  HFONT GridFont() const;
  // Reads the cell, lets the change happen, stores it and redraws it.
  bool ChangeCell(int column, int row, const std::function<void(CGridCell&)>& change);

  int id_ = kCellTypeStandard;
  int editable_ = 1;
  int show_choice_text_ = 0;
  int active_ = 0;
  int active_column_ = 0;
  int active_row_ = 0;
  GridState* state_ = nullptr;
  CCellGrid* grid_ = nullptr;

 private:
  void DrawPicture(CDC* dc, const RECT& rect, const CGridCell& cell, COLORREF back, int* text_left);
  CellDrawHook draw_hook_;
  std::function<bool(const CGridCell&)> hook_takes_;
};

// Drawing help shared by the types with buttons.
namespace cell_type_draw {
// A filled triangle: rows of widths width, width - 2, ... 1 (pointing down) or the other way, centred on x.
void Triangle(CDC* dc, int center_x, int top_y, int width, bool down, COLORREF color);
}  // namespace cell_type_draw

class CCheckBoxCellType : public CCellType {
 public:
  CCheckBoxCellType();
  ~CCheckBoxCellType() override;
  int GetId() override { return id_; }
  int OnLeftClick(int column, int row, int down, RECT* rect, POINT* point) override;
  int OnDoubleClick(int column, int row, RECT* rect, POINT* point) override;
  int OnKeyDown(UINT* key) override;
  void Draw(CDC* dc, RECT* rect, CGridCell* cell, int selected, int current) override;
  // The box inside a cell rectangle; its side is the cell height minus 6, at most 12.
  static CRect BoxRect(const RECT& cell);

 private:
  int Toggle(int column, int row);
  std::unique_ptr<CPen> shadow_pen_;
  std::unique_ptr<CPen> light_pen_;
  std::unique_ptr<CPen> face_pen_;
  CGridCell cell_;
};

class CDropListCellType : public CCellType {
 public:
  CDropListCellType();
  ~CDropListCellType() override;
  int AdjustEditRect(RECT* rect) override;
  int OnLeftClick(int column, int row, int down, RECT* rect, POINT* point) override;
  int OnDoubleClick(int column, int row, RECT* rect, POINT* point) override;
  int OnKeyDown(UINT* key) override;
  int OnMouseMove(POINT* point, int left_held) override;
  void Draw(CDC* dc, RECT* rect, CGridCell* cell, int selected, int current) override;
  // A printed cell holds its text only: a page has no list to open.
  void Print(CDC* dc, RECT* rect, CGridCell* cell, int unused, int divisor, double scale_x, double scale_y) override;
  int OnCellLeave(int column, int row, CGridCell* cell) override;

  // Opens the list of the current cell; nothing when it is open already.
  void OpenList();
  // The list went (chosen, closed or destroyed): the cell is forgotten.
  void ListClosed();
  bool IsListOpen() const { return list_open_; }
  // The press that is arriving closed the list already (taking the focus from it): it does not open the
  // list again. The cell area sets it at the mouse activation and clears it after the press.
  void SetPressClosedList(bool closed) { press_closed_list_ = closed; }
  int ButtonWidth() const { return button_width_; }

  // The items of a choice text: each ends with a line feed; text after the last one is no item.
  static std::vector<CString> SplitItems(const CString& choices);
  // The list's first rectangle (before it is measured): below the cell, 10 pixels right, at most 16
  // rows of the item height plus 2 high, moved up or left to stay inside the area (never beyond 0).
  static CRect ListRect(const RECT& cell, int itemHeight, int item_count, int area_width, int area_height);

 private:
  bool OnButton(const RECT& cell, const POINT& point) const;
  int button_width_ = 0;
  std::unique_ptr<CPen> face_pen_;
  std::unique_ptr<CBrush> face_brush_;
  int pressed_column_ = -1;
  int pressed_row_ = -1;
  int pressed_ = 0;
  bool list_open_ = false;
  bool press_closed_list_ = false;
  bool printing_ = false;
  CRect pressed_rect_;
};

class CArrowCellType : public CCellType {
 public:
  CArrowCellType();
  void Draw(CDC* dc, RECT* rect, CGridCell* cell, int selected, int current) override;
};

class CScaledTextCellType : public CCellType {
 public:
  CScaledTextCellType();
  void Draw(CDC* dc, RECT* rect, CGridCell* cell, int selected, int current) override;
  // The font height that fits the text into the width (1 to 500, never above the cell height, at least 2).
  static int FitHeight(CDC* dc, const CString& face, const CString& text, int width, int height);
};

class CProgressCellType : public CCellType {
 public:
  CProgressCellType();
  void Draw(CDC* dc, RECT* rect, CGridCell* cell, int selected, int current) override;
  // The cell's text as a percentage held to 0 to 100.
  static int Percent(const CGridCell& cell);
  // What the bar shows: the choice list with type style 1, else the percentage, number first ("60 %").
  static CString Label(const CGridCell& cell);
};

// Two stacked buttons at the right edge (a spin control).
class CButtonCellType : public CCellType {
 public:
  CButtonCellType();
  ~CButtonCellType() override;
  int AdjustEditRect(RECT* rect) override;
  int OnLeftClick(int column, int row, int down, RECT* rect, POINT* point) override;
  int OnDoubleClick(int column, int row, RECT* rect, POINT* point) override;
  int OnKeyDown(UINT*) override { return kCellTypeNotHandled; }
  int OnMouseMove(POINT* point, int left_held) override;
  void Draw(CDC* dc, RECT* rect, CGridCell* cell, int selected, int current) override;
  // A printed cell holds its text only: a page has nothing to step.
  void Print(CDC* dc, RECT* rect, CGridCell* cell, int unused, int divisor, double scale_x, double scale_y) override;
  int ButtonWidth() const { return button_width_; }
  // 1 upper, 2 lower, 0 none pressed (shown pressed only while the mouse is on the strip).
  int PressedHalf() const { return pressed_ && shown_pressed_ ? pressed_ : 0; }

 private:
  int button_width_ = 0;
  std::unique_ptr<CPen> face_pen_;
  std::unique_ptr<CBrush> face_brush_;
  int pressed_column_ = -1;
  int pressed_row_ = -1;
  int pressed_ = 0;
  bool shown_pressed_ = false;
  bool printing_ = false;
  CRect pressed_rect_;
};
