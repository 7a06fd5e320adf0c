#pragma once
// KeyBrowserGrid: the list of the insert-by-key dialog. It walks a foodstuff key level by level (key type,
// provider, Art, Gruppe, the foods of one group narrowed by the typed ident), each level one request to the
// database library, by typing the key character by character or by moving through the rows. Every data row
// carries 28 bytes of extra data: 8 zero bytes and the 20-byte key of the entry it shows.

#include <memory>
#include <string>
#include <vector>

#include "common/grid/cell_grid.h"
#include "common/key/foodstuff_key.h"

class CFont;
class CPointerArray;
class InsertByKeyDialog;
struct CategoryListEntry;
struct CategoryListRequest;

inline constexpr int kKeyBrowserGridId = 1235;
inline constexpr int kBackButton = 1121;
inline constexpr int kForwardButton = 1122;
inline constexpr int kHelpButton = 3000;
inline constexpr int kSecondHelpButton = 3001;
inline constexpr int kNutrientsButton = 3002;
inline constexpr int kAddNutrientsButton = 4223;

// The extra data of a row.
struct KeyBrowserRowData {
  unsigned char zeros[8];
  CFK key;
};
static_assert(sizeof(KeyBrowserRowData) == 28);

class KeyBrowserGrid : public CCellGrid {
 public:
  KeyBrowserGrid(InsertByKeyDialog* dialog, int multi_select);
  ~KeyBrowserGrid() override;

  // The two starting levels: the key types, or the Arts of type b.
  int ShowKeyTypes(int row);
  int ShowArts(int row, char type, const char* provider);

  void Forward(int from_double_click);
  void Back();
  void Relayout();
  // 1 at the food level with the current row's key in the current key; below it the current key becomes
  // the blank key of type b, the grid goes one level down and 0 is answered.
  int AcceptCurrent();
  // One new CFK per selected row, top to bottom (none without multiple selection); the receiver frees them.
  void CollectSelectedKeys(CPointerArray* keys);
  // The key of a row's Art, Gruppe and Ident cells under the typed type letter and provider.
  CFK RowKey(int row);

  int Level() const { return level_; }
  int Layout() const { return layout_; }
  const CFK& CurrentKey() const { return current_key_; }
  void ClearCurrentKey();
  const CString& Name() const { return name_; }
  const std::string& TypedIdent() const { return typed_ident_; }
  // The text of the key display.
  CString KeyDisplayText() const;
  // The cell text of a row (empty outside the grid).
  CString CellText(int column, int row);

  void OnGridSetup() override;
  int OnQueryCellMove(int column, int row, int new_column, int new_row) override;
  int OnQueryCursorMove(int left_column, int top_row, int new_left_column, int new_top_row) override;
  int OnQueryColumnResize(int column) override;
  int OnQueryRowResize(int row) override;
  int OnQuerySideHeadingResize() override;
  int OnQueryTopHeadingResize() override;
  void OnCellClick(int column, int row, int down, RECT* rect, POINT* point, int type_result) override;
  void OnCellDoubleClick(int column, int row, RECT* rect, POINT* point, int type_result) override;
  void OnSideHeadingClick(int row, int down) override;
  void OnGridKeyDown(UINT* key, int type_result) override;
  void OnGridChar(UINT* character, int type_result) override;
  int OnBeginEdit(int column, int row, CWnd* editor) override;
  int OnEditInput(int column, int row, CWnd* editor, UINT* character) override;
  int OnEditFinish(int column, int row, CWnd* editor) override;
  int OnEditMoveNext(int column, int row, int* new_column, int* new_row) override;
  int OnPopupMenuQuery(int column, int row, int section) override;
  int OnSortCompare(const CGridCell* first, const CGridCell* second) override;

 private:
  class LevelSource;
  struct ListRemover {
    void operator()(CategoryListRequest* answer) const;
  };

  struct Parts {
    char type = ' ';
    char provider[3] = {' ', ' ', '\0'};
    char art = ' ';
    char gruppe = ' ';
    std::string ident;
  };
  // Shows a level for the parts; levels 3 to 5 answer 0 and change nothing when the answer is empty.
  int ShowLevel(int level, int row, const Parts& parts);
  int ShowProviders(int row, char type);
  int ShowProvidersFrom(char type, char first);
  int ShowGroups(int row, char type, const char* provider, char art);
  int ShowFoods(int row, char type, const char* provider, char art, char gruppe, const std::string& ident);
  Parts TypedParts() const;
  bool HasLayout2Parts() const;
  int KeyColumns(int level) const;
  int FindRow(int column, char c, int position);
  int RowOfIdent(const CString& ident);
  void SetName(const CString& name);
  void RestoreName();
  void TypeCharacter(char c);
  void TypeAtFoodLevel(char c);
  void FinishLevel(int row);
  void Beep();

  InsertByKeyDialog* dialog_;
  int remembered_rows_[5] = {};
  int description_width_ = 0;
  int row_count_ = 0;
  int scroll_bar_width_ = 0;
  int skip_next_move_ = 0;
  int multi_select_;
  CString name_;
  CString previous_name_;
  int level_ = 1;
  int layout_ = 1;
  char typed_key_[8] = {};
  CFK current_key_;
  std::string typed_ident_;
  std::unique_ptr<CFont> font_;
  int shift_down_ = 0;
  // The level's answer, whose entries the rows show as the grid asks for them: a level of thousands of
  // foods fills no cells.
  std::unique_ptr<CategoryListRequest, ListRemover> answer_;
  std::vector<const CategoryListEntry*> rows_;
  std::unique_ptr<LevelSource> source_;
};
