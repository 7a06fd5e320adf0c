/*
 * Gives item rows and heading rows of a protocol list their fonts, heights and colours, and runs
 * the heading menu and dialogs. For each of the two fonts it holds a default, a configured
 * description, which is stored and offered to the dialogs, and a current one, from which heights
 * and widths are scaled. InitFonts must run first with the list, since it takes the default grid
 * font and row height from it. Later changes arrive as font messages, which set the fonts on the
 * cells and then recompute the heights; SaveFonts stores the result.
 */
#include "lists/protocol_list_style.h"

#include <cstdlib>
#include <cstring>
#include <functional>

#include "brunok/consumption.h"
#include "brunok/headings.h"
#include "common/grid/grid_cell.h"
#include "lists/form_list.h"
#include "saveno/saveno.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace {

// A COLORREF holds blue, green and red from the high byte to the low one, so this is red 0x0B,
// green 0x42, blue 0x60.
constexpr COLORREF kHeadingText = 0x60420B;
constexpr COLORREF kHeadingBack = 0xC0C0C0;
constexpr COLORREF kHiddenKeyHighlight = 0xFF00FF;
constexpr int kHeadingStyle = 0x20;
constexpr int kHeadingAlignment = 8;

// Compares every byte, including those behind the end of the face name; the same font with other
// bytes there counts as different.
bool SameDescription(const LOGFONT& a, const LOGFONT& b) { return std::memcmp(&a, &b, sizeof(LOGFONT)) == 0; }

// Null when the font cannot be created, which callers have to expect.
std::unique_ptr<CFont> FontOf(const LOGFONT& description) {
  auto font = std::make_unique<CFont>();
  if (!font->CreateFontIndirect(&description)) return nullptr;
  return font;
}

// Reads each cell into a copy, lets change work on it and writes it back; both column bounds are
// included.
void WithCells(CFormList* list, int row, int first, int last, const std::function<void(CGridCell&, int)>& change) {
  for (int column = first; column <= last; ++column) {
    CGridCell cell;
    list->GetCell(column, row, &cell);
    change(cell, column);
    list->SetCell(column, row, &cell);
  }
}

}  // namespace

LOGFONT CUeTrListStyle::DefaultHeadingDescription() {
  LOGFONT font;
  // A negative height is the character height without the internal leading, which is why the
  // scaling below works with absolute values.
  font.lfHeight = -17;
  font.lfWeight = 400;
  font.lfOutPrecision = 3;
  font.lfClipPrecision = 2;
  font.lfQuality = 1;
  font.lfPitchAndFamily = 0x22;
  std::strncpy(font.lfFaceName, "Arial", LF_FACESIZE - 1);
  return font;
}

CUeTrListStyle::CUeTrListStyle()
    : current_heading_(DefaultHeadingDescription()),
      default_heading_(DefaultHeadingDescription()),
      configured_heading_(DefaultHeadingDescription()) {
  // Headings have a font from the start. grid_font_ stays null until a font is stored or chosen,
  // and until then cells keep the grid's own font.
  heading_font_ = FontOf(default_heading_);
}

CUeTrListStyle::~CUeTrListStyle() {
  if (menu_.GetSafeHmenu()) menu_.DestroyMenu();
}

int CUeTrListStyle::InitFonts(CFormList* list) {
  LOGFONT own;
  const HFONT handle = list ? list->State().font : nullptr;
  // Without a list, a font handle or a readable font the default is an empty description with
  // height 0.
  if (!handle || GetObject(handle, sizeof own, &own) == 0) own = LOGFONT{};
  // These fields are fixed here because SameDescription compares them too; the default then does
  // not depend on what the grid's font reports for them.
  own.lfOutPrecision = 1;
  own.lfClipPrecision = 2;
  own.lfQuality = 1;
  own.lfPitchAndFamily = 0x22;
  default_grid_ = current_grid_ = configured_grid_ = own;

  LONG grid_stored = 0, heading_stored = 0;
  LOGFONT grid, heading;
  const LONG grid_standard = KTGetFontVerzStddGridUse(&grid_stored, &grid);
  const LONG heading_standard = KTGetFontVerzStddUetrUse(&heading_stored, &heading);
  // A stored font marked as standard is only remembered as configured; the list goes on showing
  // the default. Without the mark it also becomes the current font.
  if (grid_stored) {
    configured_grid_ = grid;
    if (!grid_standard) {
      current_grid_ = grid;
      grid_font_ = FontOf(grid);
    }
  }
  if (heading_stored) {
    configured_heading_ = heading;
    if (!heading_standard) {
      current_heading_ = heading;
      // If the stored font cannot be created, the one from the constructor stays in use.
      if (auto font = FontOf(heading)) heading_font_ = std::move(font);
    }
  }
  // Taken before UpdateItemRowHeight sets a scaled height. Every later scaling starts from this
  // default, so repeated font changes do not add up.
  if (list) item_row_height_ = default_item_row_height_ = list->GetDefaultRowHeight();
  UpdateItemRowHeight(list);
  return UpdateHeadingRowHeight(list);
}

bool CUeTrListStyle::IsGridFontDefault() const { return SameDescription(current_grid_, default_grid_); }
bool CUeTrListStyle::IsHeadingFontDefault() const { return SameDescription(current_heading_, default_heading_); }

// Scales by the ratio of the grid font to the default heading font. With heights 20 and 17, 100
// and factor 1.15 give 135: 117.6 times 1.15, cut off. Equal heights return the value without the
// factor, and a heading height of 0 would divide by zero.
int CUeTrListStyle::ScaleToFont(int value, double factor) const {
  const int grid = std::abs(static_cast<int>(current_grid_.lfHeight));
  const int heading = std::abs(static_cast<int>(default_heading_.lfHeight));
  if (grid == heading || heading == 0) return value;
  return static_cast<int>(static_cast<double>(grid) * value / heading * factor);
}

int CUeTrListStyle::ScaleWidth(int value) const { return IsGridFontDefault() ? value : ScaleToFont(value, 1.15); }

// A default row height of 20 with a grid font of 20 against 17 becomes 30: 23.5 times 1.3, cut
// off.
void CUeTrListStyle::UpdateItemRowHeight(CFormList* list) {
  const int grid = std::abs(static_cast<int>(current_grid_.lfHeight));
  const int heading = std::abs(static_cast<int>(default_heading_.lfHeight));
  const int height =
      !IsGridFontDefault() && grid != heading ? ScaleToFont(default_item_row_height_, 1.3) : default_item_row_height_;
  item_row_height_ = height;
  if (list) list->SetDefaultRowHeight(height);
}

int CUeTrListStyle::UpdateHeadingRowHeight(CFormList*) {
  const int current = std::abs(static_cast<int>(current_heading_.lfHeight));
  const int standard = std::abs(static_cast<int>(default_heading_.lfHeight));
  // The height is 30 for the default font and grows in proportion: a font height of 24 against 17
  // gives 24 * 30 / 17 = 42 in whole numbers.
  heading_row_height_ = !IsHeadingFontDefault() && current != standard && standard ? current * 30 / standard : 30;
  return heading_row_height_;
}

void CUeTrListStyle::SetRowHeight(CFormList* list, int row) {
  if (!list) return;
  const int wanted = list->IsHeadingRow(row) ? heading_row_height_ : item_row_height_;
  int height = 0;
  // The class must be named: CFormList declares a GetRowHeight with one parameter, which hides the
  // grid's.
  list->CCellGrid::GetRowHeight(row, &height);
  if (height != wanted) list->SetRowHeight(row, wanted);
}

void CUeTrListStyle::ApplyRowHeights(CFormList* list) {
  if (!list) return;
  for (int row = 0; row < list->GetRowCount(); ++row) SetRowHeight(list, row);
  // One repaint after all rows, not one for each.
  list->RepaintAll();
}

int CUeTrListStyle::FormatHeadingRow(CFormList* list, int row, int column_offset) {
  if (!list) return 1;
  const int last = list->GetColumnCount() - 1;
  WithCells(list, row, 0, last, [&](CGridCell& cell, int column) {
    // An unset flag value is a marker, not a set of bits, so the style replaces it instead of
    // being added to it.
    cell.SetFontFlags(cell.GetFontFlags() == kGridUnset ? kHeadingStyle : cell.GetFontFlags() | kHeadingStyle);
    // Columns 0 to 4 get their text in the background colour, which makes the key parts unreadable
    // while the cells still hold them. This range does not move with column_offset.
    cell.SetTextColor(column <= 4 ? kHeadingBack : kHeadingText);
    cell.SetBackColor(kHeadingBack);
    cell.SetAlignment(kHeadingAlignment);
    // The cell gets the bare handle; the font stays the style's and has to live as long as cells
    // use it.
    if (heading_font_) cell.SetFontHandle(static_cast<HFONT>(heading_font_->GetSafeHandle()));
    if (column <= 4) cell.SetHighlightTextColor(kHiddenKeyHighlight);
  });
  // From column_offset + 5 to the last column the row becomes one wide cell, so with offset 0 the
  // heading starts in column 5.
  return list->JoinCells(column_offset + 5, row, last, row);
}

void CUeTrListStyle::JoinHeadingRows(CFormList* list, int column_count, int column_offset) {
  if (!list) return;
  for (int row = 0; row < list->GetRowCount(); ++row)
    if (list->IsHeadingRow(row)) list->JoinCells(column_offset + 5, row, column_count - 1, row);
}

void CUeTrListStyle::JoinAllHeadingRows(CFormList* list, int column_offset) {
  if (list) JoinHeadingRows(list, list->GetColumnCount(), column_offset);
}

void CUeTrListStyle::ApplyGridFontToCell(CFormList* list, int row, int column) {
  // Without a font of its own the style leaves the cell as it is.
  if (!list || !grid_font_) return;
  list->SetCellFont(column, row, grid_font_.get(), 0);
}

void CUeTrListStyle::ApplyGridFontToRow(CFormList* list, int row) {
  if (!list) return;
  for (int column = 0; column < list->GetColumnCount(); ++column) ApplyGridFontToCell(list, row, column);
}

void CUeTrListStyle::ApplyGridFontToColumn(CFormList* list) {
  if (!list) return;
  for (int row = 0; row < list->GetRowCount(); ++row) ApplyGridFontToCell(list, row, list->GetColumnCount() - 1);
}

// Heading rows are left out, as they carry their own font.
void CUeTrListStyle::SetGridFont(CFormList* list, const LOGFONT& description) {
  auto font = FontOf(description);
  if (list && font) {
    for (int row = 0; row < list->GetRowCount(); ++row) {
      if (list->IsHeadingRow(row)) continue;
      for (int column = 0; column < list->GetColumnCount(); ++column) list->SetCellFont(column, row, font.get(), 0);
      list->RedrawRow(row);
    }
  }
  grid_font_ = std::move(font);
}

void CUeTrListStyle::SetHeadingFont(CFormList* list, const LOGFONT& description) {
  auto font = FontOf(description);
  // On failure the rows and the former font remain as they were.
  if (!font) return;
  if (list) {
    for (int row = 0; row < list->GetRowCount(); ++row) {
      if (!list->IsHeadingRow(row)) continue;
      for (int column = 0; column < list->GetColumnCount(); ++column)
        list->SetCellFont(column, row, font.get(), kHeadingStyle);
      list->RedrawRow(row);
    }
  }
  // The former font is deleted here, so this must come after the rows have been given the new one.
  heading_font_ = std::move(font);
}

// 2011 sets the configured and the current grid font, 2012 only the current one, and 2013 shows a
// font on the cells without remembering it. 2021 to 2023 do the same for headings. The fall
// through is what makes the first code include the second.
void CUeTrListStyle::OnFontMessage(CFormList* list, int code, const LOGFONT* description) {
  if (description) {
    const LOGFONT& d = *description;
    switch (code) {
      case 2011:
        if (!SameDescription(configured_grid_, d)) configured_grid_ = d;
        [[fallthrough]];
      case 2012:
        if (!SameDescription(current_grid_, d)) {
          current_grid_ = d;
          SetGridFont(list, d);
        }
        break;
      case 2013:
        SetGridFont(list, d);
        break;
      case 2021:
        if (!SameDescription(configured_heading_, d)) configured_heading_ = d;
        [[fallthrough]];
      case 2022:
        if (!SameDescription(current_heading_, d)) {
          current_heading_ = d;
          SetHeadingFont(list, d);
        }
        break;
      case 2023:
        SetHeadingFont(list, d);
        break;
      default:
        break;
    }
  }
  // Also reached without a description, which then only recomputes the heights. After 2013 or 2023
  // they still follow the remembered font, not the one shown.
  UpdateItemRowHeight(list);
  UpdateHeadingRowHeight(list);
  ApplyRowHeights(list);
}

BOOL CUeTrListStyle::SaveFonts() {
  // The mark tells whether the default is being shown; the configured description is stored in
  // either case, and InitFonts reads both back in this sense.
  KTSetFontVerzStddGridUse(IsGridFontDefault() ? 1 : 0, &configured_grid_);
  KTSetFontVerzStddUetrUse(IsHeadingFontDefault() ? 1 : 0, &configured_heading_);
  menu_built_ = 0;
  // The result tells whether a menu was destroyed, not whether the fonts were stored. With
  // menu_built_ at 0 the menu calls do nothing until it is built again.
  return menu_.GetSafeHmenu() ? menu_.DestroyMenu() : FALSE;
}

void CUeTrListStyle::BuildHeadingMenu(int editable) {
  // An existing menu is kept and its items are not changed, not even by another value of editable.
  if (menu_.GetSafeHmenu() || !menu_.CreatePopupMenu()) return;
  // The literal is split because the letters b and e after \xDC would be read as further hex
  // digits.
  menu_.AppendMenu(MF_STRING | MF_DISABLED | MF_GRAYED, kHeadingMenuTitle,
                   "\xDC"
                   "berschriften");
  menu_.AppendMenu(MF_STRING, kHeadingMenuInsert,
                   "\xDC"
                   "berschrift einf\xFC"
                   "gen...");
  menu_.AppendMenu(MF_STRING, kHeadingMenuEdit,
                   "\xDC"
                   "berschriften anlegen, bearbeiten und einf\xFC"
                   "gen...");
  // Must be set before the next call, which returns at once without it.
  menu_built_ = 1;
  EnableHeadingInserts(editable);
}

void CUeTrListStyle::EnableHeadingInserts(int editable) {
  if (!menu_built_) return;
  // Kept for TrackHeadingMenu, which decides anew about the insert item at each showing.
  inserts_editable_ = editable;
  const UINT state = editable ? MF_ENABLED : MF_DISABLED | MF_GRAYED;
  menu_.EnableMenuItem(kHeadingMenuInsert, MF_BYCOMMAND | state);
  menu_.EnableMenuItem(kHeadingMenuEdit, MF_BYCOMMAND | state);
}

int CUeTrListStyle::TrackHeadingMenu(const CFK& owner, const RECT& rect, POINT point, int show, CWnd* window) {
  if (!show || !menu_built_) return 0;
  // Asked at each showing: a heading stored since the last one (in the editor, which may end with Cancel) is
  // offered at once, not only once the protocol is read anew.
  const bool offered = inserts_editable_ && BrunokUeTrHasSome(&owner);
  // Only the insert item depends on stored headings; the edit item stays available, so that a
  // first heading can be created.
  menu_.EnableMenuItem(kHeadingMenuInsert, MF_BYCOMMAND | (offered ? MF_ENABLED : MF_DISABLED | MF_GRAYED));
  // The point is relative to the rectangle's corner: left 200 and x 15 open the menu at 215.
  menu_.TrackPopupMenu(TPM_RIGHTBUTTON, rect.left + point.x, rect.top + point.y, window);
  return 1;
}

int CUeTrListStyle::RunHeadingDialog(const HeadingDialogCall& call, CPointerArray& keys) {
  // Copies: the dialogs write into what they get, the style learns of a change by the font messages.
  LOGFONT standard_grid = default_grid_, chosen_heading = configured_heading_, chosen_grid = configured_grid_,
          standard_heading = default_heading_;
  // Starts with type b, so a dialog that leaves the key untouched fails the test for U below and
  // adds nothing.
  CFK chosen(nullptr, 'b');
  const LONG result = call(&chosen, &standard_grid, &chosen_heading, &chosen_grid, &standard_heading);
  if (result == IDOK && chosen.GetTypeChar() == 'U') keys.Add(new CFK(chosen));
  // Counts the whole array: keys the caller had put in before also give 1, even after a cancel.
  // The new keys are the caller's, to be released with FreeKeyList.
  return keys.GetCount() > 0 ? 1 : 2;
}

int CUeTrListStyle::SelectHeadings(CWnd* owner, const CFK& owner_key, CPointerArray& keys, int mode) {
  return RunHeadingDialog(
      [&](CFK* chosen, LOGFONT* standard_grid, LOGFONT* chosen_heading, LOGFONT* chosen_grid,
          LOGFONT* standard_heading) {
        return SavenoUeTrSelect(owner ? owner->GetSafeHwnd() : 0, &owner_key, chosen, mode, &current_heading_,
                                standard_heading, chosen_heading, &current_grid_, standard_grid, chosen_grid);
      },
      keys);
}

// Works like SelectHeadings, but also hands the dialog the key of the row.
int CUeTrListStyle::EditHeadings(CWnd* owner, const CFK& owner_key, const CFK& row_key, CPointerArray& keys, int mode) {
  return RunHeadingDialog(
      [&](CFK* chosen, LOGFONT* standard_grid, LOGFONT* chosen_heading, LOGFONT* chosen_grid,
          LOGFONT* standard_heading) {
        return SavenoUeTrEdit(owner ? owner->GetSafeHwnd() : 0, &owner_key, chosen, &row_key, mode, &current_heading_,
                              standard_heading, chosen_heading, &current_grid_, standard_grid, chosen_grid);
      },
      keys);
}

void CUeTrListStyle::MakeInsertItems(const CPointerArray& keys, UndoEntries& items) {
  // Former items go first, so that afterwards there is exactly one item for each key, in the same
  // order and with a new record of its own.
  FreeInsertItems(items);
  for (int i = 0; i < keys.GetCount(); ++i) {
    auto item = std::make_unique<CUndoKeyItem>(*static_cast<const CFK*>(keys.GetAt(i)), 1, nullptr);
    item->record = std::make_unique<VerzehrDatenSatz>();
    items.push_back(std::move(item));
  }
}

void CUeTrListStyle::FreeKeyList(CPointerArray& keys) {
  // The array holds untyped pointers, so every element must be a CFK created with new. Emptying it
  // afterwards keeps a second call from deleting them again.
  for (int i = 0; i < keys.GetCount(); ++i) delete static_cast<CFK*>(keys.GetAt(i));
  keys.RemoveAll();
}

// The entries own their items, so clearing releases these together with their records.
void CUeTrListStyle::FreeInsertItems(UndoEntries& items) { items.clear(); }
