#pragma once
// CUeTrListStyle: the look of a protocol list (consumption, standard protocol, ingredients). It keeps the
// grid font of the food rows and the heading font of the heading rows (key type U) with their default,
// configured and current descriptions, derives the row heights from them, formats heading rows, and owns
// the heading menu the forms show on a right click of their insert buttons.

#include <functional>
#include <memory>

#include "common/arrays/growable_arrays.h"
#include "common/key/foodstuff_key.h"
#include "framework/gdi_types.h"
#include "gui/gdi.h"
#include "gui_display/menu.h"
#include "undo/undo_parts.h"

class CFormList;
class CWnd;

// The heading menu's entries.
inline constexpr UINT kHeadingMenuTitle = 1394;
inline constexpr UINT kHeadingMenuInsert = 1395;
inline constexpr UINT kHeadingMenuEdit = 1396;

class CUeTrListStyle {
 public:
  CUeTrListStyle();
  ~CUeTrListStyle();
  CUeTrListStyle(const CUeTrListStyle&) = delete;
  CUeTrListStyle& operator=(const CUeTrListStyle&) = delete;

  // The list's own font and the stored user fonts; answers the heading row height.
  int InitFonts(CFormList* list);
  bool IsGridFontDefault() const;
  bool IsHeadingFontDefault() const;
  int ScaleToFont(int value, double factor) const;
  // Column widths for a changed list font.
  int ScaleWidth(int value) const;
  void UpdateItemRowHeight(CFormList* list);
  int UpdateHeadingRowHeight(CFormList* list);
  void ApplyRowHeights(CFormList* list);
  void SetRowHeight(CFormList* list, int row);
  // Colours, alignment and font of a heading row; its cells from column offset + 5 on become one.
  int FormatHeadingRow(CFormList* list, int row, int column_offset);
  void JoinHeadingRows(CFormList* list, int column_count, int column_offset);
  void JoinAllHeadingRows(CFormList* list, int column_offset);
  void ApplyGridFontToColumn(CFormList* list);
  void ApplyGridFontToCell(CFormList* list, int row, int column);
  void ApplyGridFontToRow(CFormList* list, int row);
  void SetGridFont(CFormList* list, const LOGFONT& description);
  void SetHeadingFont(CFormList* list, const LOGFONT& description);
  // The font codes of the forms' WM_USER messages (2011 to 2013 grid, 2021 to 2023 heading).
  void OnFontMessage(CFormList* list, int code, const LOGFONT* description);
  // Stores both choices in the settings and destroys the menu.
  BOOL SaveFonts();

  void BuildHeadingMenu(int editable);
  void EnableHeadingInserts(int editable);
  // 1 when the menu was shown.
  int TrackHeadingMenu(const CFK& owner, const RECT& rect, POINT point, int show, CWnd* window);
  // The heading dialogs of the dialogs library: 1 with at least one heading key in keys, else 2.
  int SelectHeadings(CWnd* owner, const CFK& owner_key, CPointerArray& keys, int mode);
  int EditHeadings(CWnd* owner, const CFK& owner_key, const CFK& row_key, CPointerArray& keys, int mode);
  // One insertion item per key: the key, position 1, flag 0 and an empty item record.
  static void MakeInsertItems(const CPointerArray& keys, UndoEntries& items);
  static void FreeKeyList(CPointerArray& keys);
  static void FreeInsertItems(UndoEntries& items);

  int ItemRowHeight() const { return item_row_height_; }
  int HeadingRowHeight() const { return heading_row_height_; }
  CFont* HeadingFont() const { return heading_font_.get(); }
  CFont* GridFont() const { return grid_font_.get(); }
  CMenu& HeadingMenu() { return menu_; }
  bool MenuBuilt() const { return menu_built_ != 0; }
  const LOGFONT& CurrentGrid() const { return current_grid_; }
  const LOGFONT& CurrentHeading() const { return current_heading_; }

  static LOGFONT DefaultHeadingDescription();

 private:
  // Runs one heading dialog with copies of the standard and chosen fonts: the chosen key, the standard
  // grid, the chosen heading, the chosen grid and the standard heading font; answers its result.
  using HeadingDialogCall = std::function<LONG(CFK*, LOGFONT*, LOGFONT*, LOGFONT*, LOGFONT*)>;
  int RunHeadingDialog(const HeadingDialogCall& call, CPointerArray& keys);

  std::unique_ptr<CFont> heading_font_;
  std::unique_ptr<CFont> grid_font_;
  LOGFONT current_heading_;
  LOGFONT current_grid_{};
  LOGFONT default_heading_;
  LOGFONT configured_heading_;
  LOGFONT default_grid_{};
  LOGFONT configured_grid_{};
  CMenu menu_;
  int menu_built_ = 0;
  int inserts_editable_ = 0;
  int item_row_height_ = 15;
  int default_item_row_height_ = 15;
  int heading_row_height_ = 30;
};
