#pragma once
// CKDAllergyGrid: the allergen grid of the allergy dialog. One text cell per row of the allergen table,
// coloured by its state (free, contains, traces possible), each with its picture on the left when the
// grid shows pictures; 14 rows (the main allergens) or all 54 in two pairs of columns of 27. A click or
// the space bar cycles a cell's state while the grid is editable; otherwise it explains the cell in a
// hint. The umbrella rows ("Glutenh. Getreide", "Schalenfrüchte") follow their members. A comparison with
// a client's set blinks the allergens both share on timer 1.

#include <array>
#include <memory>

#include "common/allergy/al_flags.h"
#include "common/allergy/allergen_table.h"
#include "common/grid/cell_grid.h"
#include "gui/gdi.h"

inline constexpr COLORREF kContainsColour = 0x6565FF;
inline constexpr COLORREF kTracesColour = 0x7DFFFF;
inline constexpr COLORREF kFreeColour = 0xFFFFFF;
inline constexpr COLORREF kClientOnlyColour = 0x0000FF;
inline constexpr COLORREF kConflictColour = 0x0000C6;
inline constexpr COLORREF kSeparatorColour = 0xC0C0C0;
inline constexpr COLORREF kDimTextColour = 0x969696;
inline constexpr COLORREF kFreeHintColour = 0xC8FFFF;
inline constexpr COLORREF kSetHintColour = 0x6565FF;
// A row of a set whose allergens are not known: neither free nor contained.
inline constexpr COLORREF kNotKnownColour = 0xE0E0E0;
inline constexpr UINT_PTR kBlinkTimer = 1;
inline constexpr UINT kFastBlinkMs = 200;
inline constexpr UINT kSlowBlinkMs = 700;
// Pairs of 27 rows when the grid shows all 54.
inline constexpr int kAllergenPairRows = (kAllergenRowCount + 1) / 2;
inline constexpr int kMainAllergenRows = 14;

class CKDAllergyGrid : public CCellGrid {
 public:
  CKDAllergyGrid(int* help_code_target, int mode, int* choice);
  ~CKDAllergyGrid() override;

  void SetMode(int mode) { mode_ = mode; }
  int mode() const { return mode_; }
  void SetChoicePointer(int* choice) { choice_ = choice; }
  void SetHelpCodeTarget(int* target) { help_code_target_ = target; }
  void SetOwner(CWnd* owner) { owner_ = owner; }
  CWnd* owner() const { return owner_; }
  void SetEditable(BOOL editable) { editable_ = editable; }
  BOOL editable() const { return editable_; }

  void SetLayout(int base_rows, int pairs, int cell_count, BOOL pictures);
  int pair_count() const { return pairs_; }
  BOOL pictures() const { return pictures_; }

  // The table row a cell shows, -1 for none (a picture column, a row past the table).
  int TableRowOf(int column, int row) const;
  // The text cell of a table row; false when the layout shows no cell for it.
  bool CellOf(int table_row, int* column, int* row) const;

  void ShowStates();
  // The set's states; the rows it does not mark contained are grey when its allergens are not known.
  void ShowSet(const CAlFlags& flags);
  bool not_known() const { return not_known_; }
  void StatesToSet(CAlFlags& flags) const;
  void ShowGroup(int group);
  void AddGroupsToSet(const int* groups, int count, CAlFlags& flags) const;
  void SetGroups(const int* groups, int count);
  void RemoveGroups(const int* groups, int count);
  void ToggleCell(int column, int row);

  // 1 when the comparison started blinking, else 0 (the suitability box was shown).
  int CompareWithClient(const CAlFlags& client);
  void StopBlinking();
  // 1 when the blinking has ended; a first Stop while it is still fast only slows it.
  int StopButton();
  BOOL blinking() const { return blinking_; }
  int blink_counter() const { return blink_counter_; }
  const CAlFlags& comparison() const { return comparison_; }

  LONG State(int table_row) const { return states_[static_cast<std::size_t>(table_row)]; }
  void SetState(int table_row, LONG state) { states_[static_cast<std::size_t>(table_row)] = state; }
  const std::array<LONG, kAllergenRowCount>& states() const { return states_; }
  BOOL hint_on() const { return hint_on_; }
  COLORREF hint_colour() const { return hint_colour_; }
  const CBitmap* RowPicture(int table_row) const {
    return pictures_of_rows_[static_cast<std::size_t>(table_row)].get();
  }

  // The hint of a cell as the grid would show it; empty for a cell without text.
  CString HintText(int column, int row);

  // Grid notifications.
  void OnGridSetup() override;
  int OnQueryCellMove(int column, int row, int new_column, int new_row) override;
  void OnCellClick(int column, int row, int down, RECT* rect, POINT* point, int type_result) override;
  void OnCellRightClick(int column, int row, int down, RECT* rect, POINT* point, int type_result) override;
  void OnCellDoubleClick(int column, int row, RECT* rect, POINT* point, int type_result) override;
  void OnCellChanged(int old_column, int new_column, int old_row, int new_row) override;
  void OnGridKeyDown(UINT* key, int type_result) override;
  int OnScrollRowUpdate(int flag) override;
  void OnLeftColumnChanged(int old_column, int new_column) override;
  void OnTimer(UINT_PTR id) override;

 protected:
  // One cell: background, text colour (grey in mode 1 unless it is contained), the text by the mode.
  void SetAllergenCell(int column, int row, const CString& text, COLORREF back, COLORREF text_colour);
  void DrawRow(int table_row, COLORREF back, COLORREF text_colour);
  void DrawState(int table_row);
  CString ShownText(int table_row, LONG state) const;
  void ShowHint(int column, int row);
  void BlinkStep(int phase);
  int MaximumState() const { return mode_ == 1 || mode_ == 6 ? 1 : 2; }

  CFont normal_font_;
  CFont work_font_;
  LOGFONT font_template_{};

 private:
  int* help_code_target_;
  int mode_;
  int rows_ = 0;
  int pairs_ = 1;
  int cell_count_ = kAllergenRowCount;
  BOOL editable_ = 1;
  BOOL blinking_ = 0;
  BOOL hint_on_ = 0;
  int hint_column_ = -1;
  int hint_row_ = -1;
  COLORREF hint_colour_ = kFreeHintColour;
  BOOL suppress_ = 0;
  int* choice_;
  CAlFlags comparison_;
  BOOL pictures_ = 1;
  int blink_counter_ = 0;
  CWnd* owner_ = nullptr;
  std::array<LONG, kAllergenRowCount> states_{};
  std::array<std::unique_ptr<CBitmap>, kAllergenRowCount> pictures_of_rows_;
  bool restoring_left_column_ = false;
  bool not_known_ = false;  // the shown set's allergens are not known
};
