#pragma once
// CResultGrid: the read-only hit list of the search result and client progress dialogs. A click on a
// heading sorts by that column, the direction alternating with every click and shown behind the
// heading; one column may hold German dates, which sort by date. Enter, Esc and F3 end the owning
// dialog, a double click on a hit ends it with OK shortly after (through the owner's timer 36).

#include <memory>
#include <vector>

#include "common/grid/cell_grid.h"
#include "framework/gdi_types.h"

class CDialog;
class CFont;

// What the grid needs of the dialog that holds it.
class ResultGridOwner {
 public:
  virtual ~ResultGridOwner() = default;
  virtual CDialog* OwnerDialog() = 0;
  // While set, a double click starts no timer.
  virtual int DoubleClickGuard() const = 0;
};

inline constexpr UINT_PTR kResultGridTimer = 36;
inline constexpr UINT kResultGridTimerDelay = 500;
inline constexpr int kResultGridControlId = 4321;
inline constexpr int kNoDateColumn = -2;
// The owner's end code for "search again".
inline constexpr int kResultGridNewSearch = 99;

class CResultGrid : public CCellGrid {
 public:
  // Exactly one owner is given; the progress dialog is asked only when there is no result dialog.
  CResultGrid(ResultGridOwner* result_dialog, ResultGridOwner* progress_dialog, COLORREF background);
  ~CResultGrid() override;

  // The sort state for the current column count: every direction +1, no names. The column count.
  int InitSortState();
  // The plain heading of a column (the owner's static text); ignored before InitSortState.
  void SetColumnName(int column, const char* name);
  const char* ColumnName(int column) const;

  int date_column_ = kNoDateColumn;

  void OnGridSetup() override;
  void OnCellDoubleClick(int column, int row, RECT* rect, POINT* point, int type_result) override;
  void OnTopHeadingClick(int column, int down) override;
  void OnGridKeyDown(UINT* key, int type_result) override;
  int OnSortCompare(const CGridCell* first, const CGridCell* second) override;

 private:
  ResultGridOwner* Owner() const { return result_dialog_ ? result_dialog_ : progress_dialog_; }
  void SetHeadingBorder(int column, int style);

  ResultGridOwner* result_dialog_;
  ResultGridOwner* progress_dialog_;
  COLORREF background_;
  std::unique_ptr<CFont> font_;
  std::vector<int> directions_;
  std::vector<const char*> names_;
  bool sorting_serials_ = false;
  int sort_column_ = -1;
};

// The dates of a column (German "dd.mm.yyyy") as decimal C time values, and back; cells that hold no
// valid date stay as they are, sort before every date and come back unchanged.
void DateColumnToSerial(int column, CCellGrid* grid);
void SerialColumnToDate(int column, CCellGrid* grid);
