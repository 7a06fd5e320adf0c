/*
 * Walks the user from key type through provider, Art and Gruppe to single foods, one grid level at
 * a time, by click, arrow key or typed character. Forward, Back and the typing methods work out
 * the parts of the next key and pass them through the Show methods to ShowLevel, which asks for
 * the list and then swaps rows, columns and state. At level 3 or deeper an empty answer leaves the
 * old level standing. The rows are pointers into the list held by answer_ and are read by the grid
 * through LevelSource, so rows_ and answer_ must change together. level_, typed_key_, typed_ident_
 * and remembered_rows_ carry the position between calls.
 */
#include "selection/key_browser_grid.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "brunok/search_tables.h"
#include "common/arrays/growable_arrays.h"
#include "common/grid/grid_cell.h"
#include "common/grid/grid_data_source.h"
#include "gui/dc.h"
#include "gui/gdi.h"
#include "gui/system_metrics.h"
#include "gui_display/input.h"
#include "selection/insert_by_key_dialog.h"
#include "tamsil/tamsil.h"

namespace {

// LevelSource stores these values as plain ints and EntryText casts them back, so a list of kinds
// must hold nothing else.
enum CellKind { kTypeCell, kProviderCell, kArtCell, kGruppeCell, kIdentCell };

struct KeyColumn {
  CellKind kind;
  const char* heading;
  // A minimum in pixels; WidthOf may raise it for the heading.
  int width;
};

constexpr KeyColumn kTypeColumn{kTypeCell, "Typ", 32};
constexpr KeyColumn kProviderColumn{kProviderCell, "Kat.", 32};
constexpr KeyColumn kArtColumn{kArtCell, "Art", 32};
constexpr KeyColumn kGruppeColumn{kGruppeCell, "Gruppe", 48};
constexpr KeyColumn kIdentColumn{kIdentCell, "Ident", 48};

// The order here fixes the column numbers used everywhere else, and the count is also the number
// of the description column. Level 4 with layout 2 gives Typ, Kat., Art, Gruppe; with another
// layout only Art, Gruppe.
std::vector<KeyColumn> KeyColumnsOf(int level, int layout) {
  std::vector<KeyColumn> columns;
  if (level <= 2 || layout == 2) columns.push_back(kTypeColumn);
  if (level == 2 || (level > 2 && layout == 2)) columns.push_back(kProviderColumn);
  if (level >= 3) columns.push_back(kArtColumn);
  if (level >= 4) columns.push_back(kGruppeColumn);
  if (level >= 5) columns.push_back(kIdentColumn);
  return columns;
}

// Room a heading needs beside its text: the cell's insets and its 3-D border.
constexpr int kHeadingMargin = 10;

// The column's width: its own, or more where its heading in the grid's font needs it.
int WidthOf(const KeyColumn& column, CFont* font) {
  // Measures in a memory DC, so no window is needed; without a font or DC the column's own width
  // stands. A heading 45 pixels wide needs 55 and so beats a width of 48.
  CDC dc;
  if (!font || !dc.CreateCompatibleDC(nullptr)) return column.width;
  CFont* old = dc.SelectObject(font);
  const int needed = static_cast<int>(dc.GetTextExtent(column.heading).cx) + kHeadingMargin;
  // The old font goes back before the DC ends, so that the caller's font is not left selected in
  // it.
  dc.SelectObject(old);
  return std::max(column.width, needed);
}

// An unfilled key position comes in three spellings: the zero that ShowLevel clears to, the blank
// that TypedParts hands out and the underscore of an untyped provider.
bool IsOpen(char c) { return c == '\0' || c == ' ' || c == '_'; }
bool IsKeyCharacter(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); }
// Plain ASCII whatever the locale; an umlaut passes through unchanged.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// strchr also finds the terminating zero of its string, so a key without a type would match but
// for the second test.
bool HasCode(const CFK& key) { return std::strchr("?BRUXb", key.GetTypeChar()) && key.GetTypeChar() != '\0'; }

// Cuts a key by fixed positions: 8 is the Art, 9 the Gruppe, 10 to 14 the Ident. With the code
// B123400 from position 8 on, the cells read B, 1 and 23400. Types without a code give empty
// cells.
CString CellOf(const CFK& key, CellKind kind) {
  const char* text = key.RawText();
  switch (kind) {
    case kTypeCell:
      return key.GetTypeChar() ? CString(key.GetTypeChar()) : CString();
    case kProviderCell:
      return key.GetProvider();
    case kArtCell:
      return HasCode(key) ? CString(text[8]) : CString();
    case kGruppeCell:
      return HasCode(key) ? CString(text[9]) : CString();
    case kIdentCell:
      return HasCode(key) ? CString(std::string(text + 10, 5).c_str()) : CString();
  }
  return CString();
}

// Matches only a name that is nothing but this word, in any case and with blanks around it; a
// longer name that begins with it stays a food.
bool IsSeeEntry(const CString& name) {
  CString trimmed = name;
  trimmed.Trim(" \t\r\n");
  return trimmed.CompareNoCase("siehe") == 0;
}

// Shell sort of the entries by their Art character, without case.
void SortByArt(std::vector<const CategoryListEntry*>& entries) {
  // Five entries are sorted with gaps 2 and 1. Entries of equal Art may change their order, since
  // the wider gaps can carry one past another.
  const auto art = [](const CategoryListEntry* e) { return Upper(e->key.RawText()[8]); };
  for (std::size_t gap = entries.size() / 2; gap > 0; gap /= 2)
    for (std::size_t i = gap; i < entries.size(); ++i)
      for (std::size_t j = i; j >= gap && art(entries[j - gap]) > art(entries[j]); j -= gap)
        std::swap(entries[j - gap], entries[j]);
}

// The text of a row's cell in a column of the level: a key part, the name in the column after them.
CString EntryText(const CategoryListEntry& entry, const std::vector<int>& kinds, int column) {
  // The column after the key columns is the name; the zero-width one behind it gives an empty
  // text.
  if (column < 0) return CString();
  if (static_cast<std::size_t>(column) < kinds.size())
    return CellOf(entry.key, static_cast<CellKind>(kinds[static_cast<std::size_t>(column)]));
  return static_cast<std::size_t>(column) == kinds.size() ? entry.name : CString();
}

}  // namespace

// The rows of the level as the grid reads them: the entry's texts, and on the first cell the row's extra
// data with the entry's key.
class KeyBrowserGrid::LevelSource : public CGridDataSource {
 public:
  // Keeps a reference, so a new list moved into the vector is seen at once; the vector must
  // outlive the source.
  explicit LevelSource(const std::vector<const CategoryListEntry*>& rows) : rows_(rows) {}
  // The kinds of the key columns (CellKind), the name column after them.
  void SetColumns(std::vector<int> kinds) { kinds_ = std::move(kinds); }
  const std::vector<int>& kinds() const { return kinds_; }

  int GetRowCount() override { return static_cast<int>(rows_.size()); }
  // Answers 0 for a cell it has and 1 for one outside the level, heading rows below 0 included.
  // The column may equal the number of kinds, as that is the name.
  int GetCell(int column, int row, CGridCell& cell) override {
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size() || column < 0 ||
        static_cast<std::size_t>(column) > kinds_.size())
      return 1;
    const CategoryListEntry& entry = *rows_[static_cast<std::size_t>(row)];
    const CString text = EntryText(entry, kinds_, column);
    if (!text.IsEmpty()) cell.SetText(text.c_str());
    // The key rides on column 0 because every level has that column, whatever its layout.
    if (column == 0) {
      auto* data = static_cast<KeyBrowserRowData*>(cell.AllocExtraData(sizeof(KeyBrowserRowData)));
      std::memset(data->zeros, 0, sizeof data->zeros);
      data->key = entry.key;
    }
    return 0;
  }

 private:
  const std::vector<const CategoryListEntry*>& rows_;
  std::vector<int> kinds_;
};

// The list goes first, because KLRemoveLMList still needs the request that holds it. As the
// deleter of the smart pointer this also runs on the early return of ShowLevel.
void KeyBrowserGrid::ListRemover::operator()(CategoryListRequest* answer) const {
  KLRemoveLMList(answer);
  delete answer;
}

KeyBrowserGrid::KeyBrowserGrid(InsertByKeyDialog* dialog, int multi_select)
    : dialog_(dialog), multi_select_(multi_select), source_(std::make_unique<LevelSource>(rows_)) {
  current_key_ = BlankFoodKey();
}

// The windows go while the rows they show still live.
KeyBrowserGrid::~KeyBrowserGrid() { DestroyWindow(); }

// Sets up the minimum of three columns: one key column, the description and one of width 0.
// ShowLevel changes the count to suit each level.
void KeyBrowserGrid::OnGridSetup() {
  font_ = std::make_unique<CFont>();
  font_->CreateFont(16, 0, 0, 0, 500, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                    DEFAULT_PITCH, "Arial");
  // The grid gets only the handle, so font_ has to live as long as the grid draws; WidthOf
  // measures headings with the same font.
  SetDefaultFont(static_cast<HFONT>(font_->GetSafeHandle()));
  SetRowCount(0);
  SetColumnCount(3);
  SetHighlightRow(1);
  SetSideHeadingWidth(8);
  SetColumnWidth(2, 0);
  SetCurrentDataSource(AddDataSource(source_.get()));
  SetMultiSelect(multi_select_);
  // Kept for the width sums, which leave this much free beside the description.
  scroll_bar_width_ = GetSystemMetrics(SM_CXVSCROLL);
}

// ---- levels ----

KeyBrowserGrid::Parts KeyBrowserGrid::TypedParts() const {
  // Turns the typed key into parts, with blanks for unfilled positions: 0 is the type, 2 and 3 the
  // provider, 5 the Art, 6 the Gruppe. The typed Ident is not included. Callers work from this
  // copy because ShowLevel clears typed_key_ while showing the next level.
  Parts parts;
  parts.type = typed_key_[0] ? typed_key_[0] : ' ';
  parts.provider[0] = typed_key_[2] ? typed_key_[2] : ' ';
  parts.provider[1] = typed_key_[3] ? typed_key_[3] : ' ';
  parts.art = typed_key_[5] ? typed_key_[5] : ' ';
  parts.gruppe = typed_key_[6] ? typed_key_[6] : ' ';
  return parts;
}

// True when the type and both provider characters are filled; ShowLevel and RowKey make the same
// test before they build a key with SetParts.
bool KeyBrowserGrid::HasLayout2Parts() const {
  return !IsOpen(typed_key_[0]) && !IsOpen(typed_key_[2]) && !IsOpen(typed_key_[3]);
}

int KeyBrowserGrid::KeyColumns(int level) const { return static_cast<int>(KeyColumnsOf(level, layout_).size()); }

// For all the Show methods, row is the row being left on the level above. With -1 the remembered
// rows stay as they are and the caller places the cursor itself.
int KeyBrowserGrid::ShowKeyTypes(int row) {
  Parts parts;
  return ShowLevel(1, row, parts);
}

// The underscores tell ShowLevel that no provider character has been typed, so it asks for all
// providers of the type.
int KeyBrowserGrid::ShowProviders(int row, char type) {
  Parts parts;
  parts.type = type;
  parts.provider[0] = parts.provider[1] = '_';
  return ShowLevel(2, row, parts);
}

// With type B and first character 4 the level lists the providers beginning with 4, and the key
// display reads "B 4_".
int KeyBrowserGrid::ShowProvidersFrom(char type, char first) {
  Parts parts;
  parts.type = type;
  parts.provider[0] = first;
  parts.provider[1] = '\0';
  return ShowLevel(2, -1, parts);
}

// A blank type and two blanks as provider ask for the Arts by code alone, as the layout without
// key types does.
int KeyBrowserGrid::ShowArts(int row, char type, const char* provider) {
  Parts parts;
  parts.type = type;
  parts.provider[0] = provider[0];
  parts.provider[1] = provider[1];
  return ShowLevel(3, row, parts);
}

int KeyBrowserGrid::ShowGroups(int row, char type, const char* provider, char art) {
  Parts parts;
  parts.type = type;
  parts.provider[0] = provider[0];
  parts.provider[1] = provider[1];
  parts.art = art;
  return ShowLevel(4, row, parts);
}

// The ident may be a beginning only: an empty one lists the whole Gruppe, a full one has five
// characters.
int KeyBrowserGrid::ShowFoods(int row, char type, const char* provider, char art, char gruppe,
                              const std::string& ident) {
  Parts parts;
  parts.type = type;
  parts.provider[0] = provider[0];
  parts.provider[1] = provider[1];
  parts.art = art;
  parts.gruppe = gruppe;
  parts.ident = ident;
  return ShowLevel(5, row, parts);
}

// Returns 1 when the level is shown, and 0 when level 3 or deeper has no rows. That return comes
// before any member is changed, so callers need to undo only what they set themselves, such as the
// name.
int KeyBrowserGrid::ShowLevel(int level, int row, const Parts& parts) {
  // The request key of the level.
  CFK request;
  if (level == 1) {
    request.SetFromText("", ' ');
  } else if (level == 2) {
    request.SetParts(parts.type, "__", "       ", "    ");
    if (parts.provider[0] != '_') {
      // Providers beginning with the typed character: the second position left open.
      request.m_text[1] = parts.provider[0];
      request.m_text[2] = '\0';
    }
  } else {
    // Seven positions: Art, Gruppe and five of the Ident, blank where nothing is given. Art B,
    // Gruppe 1 and ident 23 at level 5 make "B123" and three blanks; level 3 asks with blanks
    // alone.
    std::string code(7, ' ');
    if (level >= 4) code[0] = parts.art;
    if (level >= 5) {
      code[1] = parts.gruppe;
      for (std::size_t i = 0; i < parts.ident.size() && i < 5; ++i) code[2 + i] = parts.ident[i];
    }
    // Decided by the parts, not by layout_: without a full type and provider the key is made from
    // the code alone, with type b.
    const bool layout2 = !IsOpen(parts.type) && !IsOpen(parts.provider[0]) && !IsOpen(parts.provider[1]);
    if (layout2)
      request.SetParts(parts.type, parts.provider, code.c_str(), "    ");
    else
      request.SetFromText(code.c_str(), 'b');
  }

  // Held apart from answer_ until the level is certain, because rows_ still points into the old
  // list; an early return then frees only the new one.
  std::unique_ptr<CategoryListRequest, ListRemover> answer(new CategoryListRequest);
  answer->mode = level <= 2 ? 2 : 1;
  const LONG count = KLGetLMListFK(&request, answer.get());
  std::vector<const CategoryListEntry*> entries;
  entries.reserve(static_cast<std::size_t>(answer->list.GetCount()));
  for (int i = 0; i < answer->list.GetCount(); ++i) {
    // Pointers into the answer's list, not copies: they are good only while that answer lives.
    const auto* entry = static_cast<const CategoryListEntry*>(answer->list.GetAt(i));
    if (level == 5 && IsSeeEntry(entry->name)) continue;
    entries.push_back(entry);
  }
  // Cross references are no foods: an answer of nothing else counts as empty.
  if (level >= 3 && (count == 0 || (count > 0 && entries.empty()))) return 0;

  // remembered_rows_[n] is the cursor row of level n + 1. Going from row 7 of level 3 to level 4
  // puts 7 at index 2; if another row stood there, indexes 3 and 4 return to 0, as they belonged
  // to a different branch. The step from level 1 to 2 is remembered by the callers.
  if (row >= 0 && level >= 3) {
    if (row != remembered_rows_[level - 2])
      for (int deeper = level - 1; deeper < 5; ++deeper) remembered_rows_[deeper] = 0;
    remembered_rows_[level - 2] = row;
  }

  // The typed key and the level.
  std::memset(typed_key_, 0, sizeof typed_key_);
  if (level >= 2) typed_key_[0] = parts.type;
  if (level >= 2 && parts.provider[0] != '_') {
    typed_key_[2] = parts.provider[0];
    // An underscore is stored as zero, so the second provider character counts as still to be
    // typed.
    typed_key_[3] = parts.provider[1] == '_' ? '\0' : parts.provider[1];
  }
  if (level >= 4) typed_key_[5] = parts.art;
  if (level >= 5) typed_key_[6] = parts.gruppe;
  if (level == 5) typed_ident_ = parts.ident;
  if (level < 5) typed_ident_.clear();
  // The request stands in as the current key until a row is accepted; KeyDisplayText takes the
  // code of level 5 from it.
  current_key_ = request;
  level_ = level;
  // Once types or providers have been shown, the deeper levels keep the Typ and Kat. columns as
  // well.
  if (level <= 2) layout_ = 2;

  // Columns: the key columns, the description, one more of width 0.
  const std::vector<KeyColumn> columns = KeyColumnsOf(level, layout_);
  const int key_count = static_cast<int>(columns.size());
  int fixed = 0;
  for (const KeyColumn& c : columns) fixed += WidthOf(c, font_.get());
  // The description takes what is left. A grid 500 wide with a scroll bar of 17 and key columns of
  // 32, 48 and 48 leaves 500 - 17 - 128 - 8 = 347; the 8 is the side heading's width set in
  // OnGridSetup.
  description_width_ = std::max(
      0, static_cast<int>(dialog_->GridRect().right - dialog_->GridRect().left) - scroll_bar_width_ - fixed - 8);
  if (GetColumnCount() != key_count + 2) SetColumnCount(key_count + 2);
  for (int c = 0; c < key_count; ++c) {
    SetColumnWidth(c, WidthOf(columns[static_cast<std::size_t>(c)], font_.get()));
    SetCellText(c, -1, columns[static_cast<std::size_t>(c)].heading);
    SetCellAlignment(c, -1, 1);
  }
  // Levels 4 and 5 are headed by the name of the row chosen before, so SetName has to run before
  // the level is shown.
  const char* description = level == 1   ? "Typ des Lebensmittels"
                            : level == 2 ? "Kategorie des Lebensmittels"
                            : level == 3 ? "Art des Lebensmittels"
                                         : name_.c_str();
  SetColumnWidth(key_count, description_width_);
  SetCellText(key_count, -1, description);
  SetCellAlignment(key_count, -1, 1);
  SetColumnWidth(key_count + 1, 0);
  SetCellText(key_count + 1, -1, "");
  dialog_->PlaceKeyBar(fixed + 1);

  // The rows: the answer's entries, read by the grid through the level's source.
  if (level == 3 && layout_ == 2) SortByArt(entries);
  const int shown = static_cast<int>(entries.size());
  // The old pointers go before the old answer: the next line frees the list they point into.
  rows_ = std::move(entries);
  answer_ = std::move(answer);
  std::vector<int> kinds;
  for (const KeyColumn& c : columns) kinds.push_back(c.kind);
  source_->SetColumns(std::move(kinds));
  SetRowCount(shown);
  row_count_ = shown;
  // Several rows may be selected only among foods; higher up a row is just a way to the next
  // level.
  SetMultiSelect(level == 5 && multi_select_ ? 1 : 0);
  ClearSelection();

  if (level < 5) dialog_->MakeDefault(kForwardButton);
  dialog_->SetKeyDisplay(KeyDisplayText().c_str());
  // The list may be shorter than when the row was remembered: row 12 in a list of five becomes row
  // 4.
  if (row >= 0 && shown > 0) MoveToRow(std::min(remembered_rows_[level - 1], shown - 1));
  // Back undoes exactly these five changes when it leaves the food level; keep the two in step.
  if (level == 5) {
    dialog_->Controls().Show(kForwardButton, false);
    dialog_->Controls().Show(kHelpButton, false);
    dialog_->Controls().Show(IDOK, true);
    dialog_->Controls().Show(kNutrientsButton, true);
    dialog_->Controls().Show(kSecondHelpButton, true);
  }
  InvalidateAll();
  return 1;
}

// Shows the key so far with a mark at the next open place. At level 5 the code B123 followed by
// blanks shows as B123_, while a code lacking only its last character ends in +. A full code has
// no mark.
CString KeyBrowserGrid::KeyDisplayText() const {
  const auto given = [this](int i) { return !IsOpen(typed_key_[i]); };
  const CString type(typed_key_[0] ? typed_key_[0] : ' ');
  const CString provider = CString(typed_key_[2] ? typed_key_[2] : ' ') + CString(typed_key_[3] ? typed_key_[3] : ' ');
  const CString head = layout_ == 2 ? type + " " + provider + " " : CString();
  switch (level_) {
    case 1:
      return "_";
    case 2:
      if (given(2)) return type + " " + CString(typed_key_[2]) + "_";
      return type + "_";
    case 3:
      return head + "_";
    case 4:
      return head + CString(typed_key_[5]) + "_";
    default: {
      if (!HasCode(current_key_)) return head;
      std::string code(current_key_.RawText() + 8, 7);
      const std::size_t blank = code.find(' ');
      if (blank != std::string::npos) code[blank] = blank == 6 ? '+' : '_';
      return head + code.c_str();
    }
  }
}

// ---- rows ----

CString KeyBrowserGrid::CellText(int column, int row) {
  // Data rows are read straight from rows_, by the same rule the grid's source uses; only headings
  // are fetched from the grid. Cells out of range give an empty text.
  CGridCell cell;
  if (row < -2 || row >= GetRowCount() || column < 0 || column >= GetColumnCount()) return CString();
  if (row >= 0 && static_cast<std::size_t>(row) < rows_.size())
    return EntryText(*rows_[static_cast<std::size_t>(row)], source_->kinds(), column);
  if (GetCellRaw(column, row, &cell) != 0) return CString();
  return cell.GetText();
}

// Rebuilds a key from the cells of a row together with the typed type and provider.
CFK KeyBrowserGrid::RowKey(int row) {
  const int key_count = KeyColumns(level_);
  // Counts back from the last key column, so it fits both layouts: at level 5 five key columns
  // give 2 for the Art, three give 0.
  const int art_column = key_count - (level_ >= 5 ? 3 : level_ == 4 ? 2 : 1);
  std::string code;
  const CString art = CellText(art_column, row);
  const CString gruppe = level_ >= 4 ? CellText(art_column + 1, row) : CString();
  const CString ident = level_ >= 5 ? CellText(art_column + 2, row) : CString();
  // A blank stands in for an empty cell; without it the Gruppe and Ident would slide to the wrong
  // positions.
  code += art.IsEmpty() ? ' ' : art[0];
  code += gruppe.IsEmpty() ? ' ' : gruppe[0];
  code += ident.str();
  CFK key;
  if (IsOpen(typed_key_[0]) || IsOpen(typed_key_[2]) || IsOpen(typed_key_[3])) {
    key.SetFromText(code.c_str(), 'b');
  } else {
    const char provider[3] = {typed_key_[2], typed_key_[3], '\0'};
    key.SetParts(typed_key_[0], provider, code.c_str(), "    ");
  }
  return key;
}

void KeyBrowserGrid::ClearCurrentKey() { current_key_ = BlankFoodKey(); }

// Returns 1 at the food level, with the current row's key taken if there is such a row. Higher up
// it only goes one level deeper and returns 0.
int KeyBrowserGrid::AcceptCurrent() {
  if (level_ == 5) {
    if (GetCurrentRow() >= 0 && GetCurrentRow() < GetRowCount()) current_key_ = RowKey(GetCurrentRow());
    return 1;
  }
  current_key_ = BlankFoodKey();
  Forward(0);
  return 0;
}

// Does nothing unless several foods may be selected and the foods are showing. The keys are
// allocated here and pass to the holder of the array, since nothing here deletes them.
void KeyBrowserGrid::CollectSelectedKeys(CPointerArray* keys) {
  if (!keys || !multi_select_ || level_ != 5) return;
  std::vector<int> rows;
  int column = 0, row = 0;
  // The enumeration goes by cells and answers 0 while there is one, so a row can turn up more than
  // once; each is kept a single time and the keys then follow the rows from top to bottom.
  for (int more = EnumFirstSelected(&column, &row); more == 0; more = EnumNextSelected(&column, &row))
    if (row >= 0 && row < GetRowCount() && std::find(rows.begin(), rows.end(), row) == rows.end()) rows.push_back(row);
  std::sort(rows.begin(), rows.end());
  for (const int r : rows) keys->Add(new CFK(RowKey(r)));
}

// Expects c already in capitals, as only the cell's character is converted. Position counts from
// 0: the second provider character is searched with 1. Returns -1 when no row fits.
int KeyBrowserGrid::FindRow(int column, char c, int position) {
  for (int row = 0; row < GetRowCount(); ++row) {
    const CString text = CellText(column, row);
    if (text.GetLength() > position && Upper(text[position]) == c) return row;
  }
  return -1;
}

// Finds a food again after the list has changed. The column is that of level 5, so it makes sense
// only there.
int KeyBrowserGrid::RowOfIdent(const CString& ident) {
  const int column = KeyColumns(5) - 1;
  for (int row = 0; row < GetRowCount(); ++row)
    if (CellText(column, row) == ident) return row;
  return -1;
}

// One step of history is enough, because only levels 4 and 5 show the name.
void KeyBrowserGrid::SetName(const CString& name) {
  previous_name_ = name_;
  name_ = name;
}

void KeyBrowserGrid::RestoreName() { name_ = previous_name_; }

void KeyBrowserGrid::Beep() { MessageBeep(0); }

// ---- moving between levels ----

void KeyBrowserGrid::Forward(int from_double_click) {
  // At the food level this asks for OK; above it, the current row leads to the next level.
  const int row = GetCurrentRow();
  if (level_ == 5) {
    if (from_double_click) dialog_->MarkEndedByDoubleClick();
    dialog_->PostCommand(IDOK);
    return;
  }
  if (row < 0 || row >= GetRowCount() || static_cast<std::size_t>(row) >= rows_.size()) return;
  // A copy, because showing the next level frees the list this entry lives in.
  const CFK key = rows_[static_cast<std::size_t>(row)]->key;
  const CString row_name = CellText(KeyColumns(level_), row);
  // The name must be set before the level is shown, for the heading, so both old names are kept to
  // put back if there are no rows.
  const CString name_before = name_;
  const CString previous_before = previous_name_;
  const char provider[3] = {key.RawText()[1], key.RawText()[2], '\0'};
  const Parts typed = TypedParts();
  // No return lies between here and the matching call at the end; one added there would leave the
  // dialog without redraw.
  dialog_->SetRedraw(false);
  SetName(row_name);
  int shown = 1;
  switch (level_) {
    case 1:
      // Does for level 1 what ShowLevel does for the deeper ones: another type makes the
      // remembered rows below it meaningless.
      if (row != remembered_rows_[0])
        for (int deeper = 1; deeper < 5; ++deeper) remembered_rows_[deeper] = 0;
      remembered_rows_[0] = row;
      ShowProviders(-1, key.GetTypeChar());
      if (GetRowCount() > 0) MoveToRow(std::min(remembered_rows_[1], GetRowCount() - 1));
      dialog_->Controls().Show(kBackButton, true);
      break;
    case 2:
      shown = ShowArts(row, key.GetTypeChar(), provider);
      break;
    case 3:
      if (layout_ == 2)
        shown = ShowGroups(row, key.GetTypeChar(), provider, key.RawText()[8]);
      else
        shown = ShowGroups(row, ' ', "  ", key.RawText()[8]);
      if (shown) dialog_->Controls().Show(kBackButton, true);
      break;
    case 4:
      // Only the Gruppe comes from the row; the parts before it are those already typed or chosen.
      shown = ShowFoods(row, typed.type, typed.provider, typed.art, key.RawText()[9], "");
      break;
    default:
      break;
  }
  if (!shown) {
    name_ = name_before;
    previous_name_ = previous_before;
  }
  dialog_->SetRedraw(true);
}

// Takes back one step: at the food level first the typed Ident characters one by one, then the
// level itself. Each level shown gets its remembered row back, limited to the rows it now has.
void KeyBrowserGrid::Back() {
  const Parts typed = TypedParts();
  dialog_->SetRedraw(false);
  switch (level_) {
    case 2:
      RestoreName();
      ShowKeyTypes(-1);
      if (GetRowCount() > 0) MoveToRow(std::min(remembered_rows_[0], GetRowCount() - 1));
      dialog_->Controls().Show(kBackButton, false);
      break;
    case 3:
      // Without the key types the Arts are the top: nothing changes.
      if (layout_ != 2) break;
      RestoreName();
      ShowProviders(-1, typed.type);
      if (GetRowCount() > 0) MoveToRow(std::min(remembered_rows_[1], GetRowCount() - 1));
      break;
    case 4:
      // Saved so that entering the same Art again returns to this Gruppe.
      remembered_rows_[3] = GetCurrentRow();
      RestoreName();
      if (layout_ == 2)
        ShowArts(-1, typed.type, typed.provider);
      else
        ShowArts(-1, ' ', "  ");
      if (GetRowCount() > 0) MoveToRow(std::min(remembered_rows_[2], GetRowCount() - 1));
      // Without the key types the Arts are the top, so there is nothing further to go back to.
      if (layout_ == 1) dialog_->Controls().Show(kBackButton, false);
      break;
    case 5:
      // A typed 23 becomes 2, then nothing, and only the next step leaves the foods. The cursor
      // stays on the same food by its Ident, or goes to the first row if that is not found.
      if (!typed_ident_.empty()) {
        const CString ident = GetCurrentRow() >= 0 ? CellText(KeyColumns(5) - 1, GetCurrentRow()) : CString();
        std::string shorter = typed_ident_.substr(0, typed_ident_.size() - 1);
        ShowFoods(-1, typed.type, typed.provider, typed.art, typed.gruppe, shorter);
        const int row = std::max(RowOfIdent(ident), 0);
        if (GetRowCount() > 0) MoveToRow(row);
        remembered_rows_[4] = row;
        break;
      }
      remembered_rows_[4] = GetCurrentRow();
      RestoreName();
      ShowGroups(-1, typed.type, typed.provider, typed.art);
      if (GetRowCount() > 0) MoveToRow(std::min(remembered_rows_[3], GetRowCount() - 1));
      dialog_->Controls().Show(kForwardButton, true);
      dialog_->Controls().Show(kHelpButton, true);
      dialog_->Controls().Show(IDOK, false);
      dialog_->Controls().Show(kNutrientsButton, false);
      dialog_->Controls().Show(kSecondHelpButton, false);
      break;
    default:
      break;
  }
  dialog_->SetRedraw(true);
}

// Shows the level anew so that its columns fit the dialog's present grid rectangle. The row number
// is kept here and set again at the end, as showing with -1 does not place the cursor.
void KeyBrowserGrid::Relayout() {
  const int row = GetCurrentRow();
  const Parts typed = TypedParts();
  switch (level_) {
    case 3:
      if (layout_ == 2)
        ShowArts(-1, typed.type, typed.provider);
      else
        ShowArts(-1, ' ', "  ");
      break;
    case 4:
      ShowGroups(-1, typed.type, typed.provider, typed.art);
      break;
    case 5:
      ShowFoods(-1, typed.type, typed.provider, typed.art, typed.gruppe, "");
      break;
    default: {
      // The key types and providers are not asked again; the description still fills the width.
      int fixed = 0;
      for (const KeyColumn& c : KeyColumnsOf(level_, layout_)) fixed += WidthOf(c, font_.get());
      description_width_ = std::max(
          0, static_cast<int>(dialog_->GridRect().right - dialog_->GridRect().left) - scroll_bar_width_ - fixed - 8);
      SetColumnWidth(KeyColumns(level_), description_width_);
      break;
    }
  }
  if (row >= 0 && row < GetRowCount()) MoveToRow(row);
}

// ---- typing ----

void KeyBrowserGrid::OnGridChar(UINT* character, int) {
  if (!character) return;
  // Only the low byte counts, and letters become capitals here, which the searches rely on.
  const char c = Upper(static_cast<char>(*character & 0xFF));
  if (c == '\b') {
    dialog_->PostCommand(kBackButton);
    return;
  }
  if (c == 27) {
    // Escape ends the dialog at once, while backspace goes through the command of the Back button.
    dialog_->EndDialog(IDCANCEL);
    return;
  }
  // Compared as unsigned, because a character above 127 would be negative as a signed char and be
  // dropped with the control characters.
  if (static_cast<unsigned char>(c) < 32) return;
  dialog_->SetRedraw(false);
  TypeCharacter(c);
  dialog_->SetRedraw(true);
}

// Takes c in capitals from OnGridChar. Level 1 lets other characters through, since a key type may
// also be a question mark.
void KeyBrowserGrid::TypeCharacter(char c) {
  // Below the key types only digits and capital letters make a key.
  if (level_ >= 2 && !IsKeyCharacter(c)) {
    Beep();
    return;
  }
  const Parts typed = TypedParts();
  switch (level_) {
    case 1: {
      const int row = FindRow(0, c, 0);
      // A character that fits no key type or provider is passed over without a sound and changes
      // nothing.
      if (row < 0) return;
      MoveToRow(row);
      SetName(CellText(1, row));
      if (row != remembered_rows_[0])
        for (int deeper = 1; deeper < 5; ++deeper) remembered_rows_[deeper] = 0;
      remembered_rows_[0] = row;
      ShowProviders(-1, c);
      dialog_->Controls().Show(kBackButton, true);
      return;
    }
    case 2: {
      // A provider takes two characters. Typing 4 narrows the list to providers beginning with 4;
      // typing 1 then looks for 41 by its second character and opens its Arts.
      if (IsOpen(typed_key_[2])) {
        const int row = FindRow(1, c, 0);
        if (row < 0) return;
        MoveToRow(row);
        ShowProvidersFrom(typed.type, c);
        return;
      }
      const int row = FindRow(1, c, 1);
      if (row < 0) return;
      MoveToRow(row);
      const CString row_name = CellText(2, row);
      const char provider[3] = {typed_key_[2], c, '\0'};
      const CString name_before = name_, previous_before = previous_name_;
      SetName(row_name);
      if (!ShowArts(row, typed.type, provider)) name_ = name_before, previous_name_ = previous_before;
      return;
    }
    case 3:
    case 4: {
      // The last key column holds the character typed at this level, and the name stands right
      // after it.
      const int column = KeyColumns(level_) - 1;
      int row = FindRow(column, c, 0);
      // Without a matching row the cursor goes to the first one; the typed character is still
      // asked for, and an empty answer keeps the level.
      if (row < 0) row = 0;
      if (GetRowCount() > 0) MoveToRow(row);
      const CString row_name = GetRowCount() > 0 ? CellText(column + 1, row) : CString();
      const CString name_before = name_, previous_before = previous_name_;
      SetName(row_name);
      int shown = 0;
      if (level_ == 3) {
        shown = ShowGroups(row, typed.type, typed.provider, c);
        if (shown) dialog_->Controls().Show(kBackButton, true);
      } else {
        shown = ShowFoods(row, typed.type, typed.provider, typed.art, c, "");
      }
      if (!shown) name_ = name_before, previous_name_ = previous_before;
      return;
    }
    default:
      TypeAtFoodLevel(c);
  }
}

void KeyBrowserGrid::TypeAtFoodLevel(char c) {
  // An Ident has five characters, so a sixth is refused.
  if (typed_ident_.size() >= 5) {
    Beep();
    return;
  }
  const Parts typed = TypedParts();
  const int ident_column = KeyColumns(5) - 1;
  // Remembered by Ident, since the narrower list gives the same food another row number.
  const CString remembered = GetCurrentRow() >= 0 ? CellText(ident_column, GetCurrentRow()) : CString();
  // typed_ident_ itself changes only when ShowLevel succeeds, so a character that leads to no food
  // leaves it as it was.
  const std::string longer = typed_ident_ + c;
  if (!ShowFoods(-1, typed.type, typed.provider, typed.art, typed.gruppe, longer)) {
    Beep();
    return;
  }
  const int row = RowOfIdent(remembered);
  if (GetRowCount() > 0) MoveToRow(row >= 0 ? row : 0);
  // The fifth character completes the key: 2340 and then 0 make 23400, and OK is posted without a
  // further key press.
  if (typed_ident_.size() == 5) dialog_->PostCommand(IDOK);
}

// ---- notifications ----

int KeyBrowserGrid::OnQueryCellMove(int column, int row, int new_column, int new_row) {
  // The flag set by a double click works once: it refuses the next move and clears itself.
  if (skip_next_move_) {
    skip_next_move_ = 0;
    return FALSE;
  }
  if (new_row != row) return TRUE;
  // Within a row the cell may only stay or go to column level_ + 1. With the key types shown that
  // is the zero-width column: at level 3 the keys are columns 0 to 2, the description 3 and that
  // one 4.
  return new_column == column || new_column == level_ + 1;
}

int KeyBrowserGrid::OnQueryCursorMove(int, int, int, int) { return TRUE; }
// Sizes stay as ShowLevel works them out; a column dragged by hand would no longer match the key
// bar placed over the key columns.
int KeyBrowserGrid::OnQueryColumnResize(int) { return FALSE; }
int KeyBrowserGrid::OnQueryRowResize(int) { return FALSE; }
int KeyBrowserGrid::OnQuerySideHeadingResize() { return FALSE; }
int KeyBrowserGrid::OnQueryTopHeadingResize() { return FALSE; }

void KeyBrowserGrid::OnCellClick(int, int row, int, RECT*, POINT*, int) {
  // At the food level the click is left to the grid, where it may belong to a selection of several
  // rows.
  if (level_ < 5 && row >= 0 && row < GetRowCount()) MoveToRow(row);
}

void KeyBrowserGrid::OnCellDoubleClick(int, int row, RECT*, POINT*, int) {
  if (row < 0 || row >= GetRowCount()) return;
  // The level is tested first, so the callback runs for foods alone.
  if (level_ == 5 && dialog_->CallDoubleClickCallback()) {
    skip_next_move_ = 1;
  } else {
    // The release of the double click would move the current cell of the next level.
    MSG pending;
    ::PeekMessage(&pending, Area().m_hWnd, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE);
  }
  Forward(1);
}

void KeyBrowserGrid::OnSideHeadingClick(int row, int) {
  if (level_ < 5 && row >= 0 && row < GetRowCount()) MoveToRow(row);
}

// Shift arrives as a key of its own and is remembered for the next key only, whatever that key is.
void KeyBrowserGrid::OnGridKeyDown(UINT* key, int) {
  if (!key) return;
  const UINT k = *key;
  if (k == VK_SHIFT) {
    shift_down_ = 1;
    return;
  }
  const int shift = shift_down_;
  shift_down_ = 0;
  switch (k) {
    case VK_LEFT:
      // Arrow and function keys post the commands of the buttons, so keyboard and mouse take the
      // same path through the dialog.
      dialog_->PostCommand(kBackButton);
      break;
    case VK_RIGHT:
      dialog_->PostCommand(kForwardButton);
      break;
    case VK_F1:
      MessageBeep(0);
      break;
    case VK_F2:
    case VK_F3:
    case VK_F4:
    case VK_F5:
    case VK_F6:
      dialog_->PostCommand(shift ? kAddNutrientsButton : kNutrientsButton);
      break;
    case VK_F12:
      dialog_->PostCommand(kHelpButton);
      break;
    default:
      break;
  }
}

// The grid is for choosing, not for editing: these handlers leave their arguments alone and answer
// with a fixed value.
int KeyBrowserGrid::OnBeginEdit(int, int, CWnd*) { return 0; }
int KeyBrowserGrid::OnEditInput(int, int, CWnd*, UINT*) { return 1; }
int KeyBrowserGrid::OnEditFinish(int, int, CWnd*) { return 1; }
int KeyBrowserGrid::OnEditMoveNext(int, int, int*, int*) { return 1; }
int KeyBrowserGrid::OnPopupMenuQuery(int, int, int) { return 1; }

// Compares byte by byte, so capitals sort before small letters; a missing cell counts as equal.
// The result is brought to -1, 0 or 1 because strcmp promises only the sign.
int KeyBrowserGrid::OnSortCompare(const CGridCell* first, const CGridCell* second) {
  if (!first || !second) return 0;
  const int r = std::strcmp(first->GetText().c_str(), second->GetText().c_str());
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}
