/*
 * Runs the form for a user's own foodstuffs, whose keys start with 'X', through four lists:
 * categories, the foods of the current category, the nutrients of a food and the nutrients
 * available to add. Data flows downwards: the category list is filled first, its current row gives
 * the key that fetches the foods, and the chosen food gives the key for its nutrients. Edit rights
 * are worked out from the current category and decide which buttons are enabled. The last key is
 * stored when the window is destroyed and selected again at the next load. An installer at the end
 * registers the form with the menu.
 */
#include "extensions/extension_form.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "brunok/clipboard.h"
#include "brunok/own_foods.h"
#include "brunok/recipes.h"
#include "extensions/extension_parts.h"
#include "gui/dc.h"
#include "gui/system_metrics.h"
#include "library/km_codes.h"
#include "lists/category_list.h"
#include "menu/list_helpers.h"
#include "registry/form_descriptor.h"
#include "registry/open_forms.h"
#include "tamsil/tamsil.h"

namespace {

// One owner-drawn button: its faces, caption with the caption's left inset, shortcut label and hint.
struct ExtButtonEntry {
  int id;
  const char* bitmap;
  bool has_disabled;
  // Null for the copy, cut and paste buttons, which show only their bitmap; the caption call is
  // then skipped and the inset has no effect.
  const char* caption;
  short inset;
  // Display text handed to SetText. Nothing in this table binds a key, so a changed shortcut needs
  // this text changed as well.
  const char* label;
  const char* hint;
};

// clang-format off
constexpr ExtButtonEntry kExtButtons[] = {
    {IDC_EXT_NEW_FOOD, "BTN_NEW_L", true, "Neu", 0, "Strg + Einf",
     "Anlegen eines neuen Lebensmttels. Automatische Vergabe einer Schl\xFCsselnummer."},
    {IDC_EXT_INSERT_NUTRIENT, "BTN_PREV_L", false, "Stoff\neinf\xFCgen", 26, "Einf",
     "Aktuellen Inhaltsstoff einf\xFCgen. Evtl. Menge eingeben."},
    {IDC_EXT_EXPORT, "BTN_FLOPPY_M", false, "Export", 26, "F11", "Export des aktuellen Lebensmittels."},
    {IDC_EXT_EXPORT_ALL, "BTN_FLOPPY_M", false, "Export\nalle", 26, "F12", "Export aller Erweiterungen."},
    {IDC_EXT_DELETE_NUTRIENT, "BTN_NEXT_L", false, "Stoff\nl\xF6schen", -26, "Umschalt + Entf",
     "Aktuellen Inhaltsstoff entfernen."},
    {IDC_EXT_DELETE_FOOD, "BTN_DELETE_XL", true, "Lebensmittel\nl\xF6schen", 26, "Strg + Entf",
     "L\xF6schen des aktuellen Lebensmittels. Sicherheitsabfrage."},
    {IDC_EXT_CHANGE_KEY, "BTN_KEY_L", false, "Schl\xFCssel\n\xE4ndern", 26, "F2",
     "Eingabe einer anderen Schl\xFCsselnummer f\xFCr das markiert Lebensmittel."},
    {IDC_EXT_CHANGE_AMOUNT, "BTN_SCALE_L", false, "Menge\n\xE4ndern", 26, "F3",
     "Menge des markierten Inhaltsstoffs \xE4ndern."},
    {IDC_EXT_ALLERGY_FLAGS, "BTN_A_L", false, "Allergie\nFlags", 36, "F9",
     "Allergie Flags des markierten Lebensmittels bearbeiten."},
    {IDC_EXT_NUTRIENTS, "BTN_INFO_B_XS", false, "Pos.", 28, "F6",
     "Inhaltsstoffe zur markierten Zutat anzeigen (mehrfach Auswahl m\xF6glich)."},
    {IDC_EXT_NEW_CATEGORY, "BTN_NEW_L", true, "Neue\nKategorie", 26, "F8",
     "Eine neue Kategorie f\xFCr BLS-Erweiterungen wird erstellt."},
    {IDC_EXT_DELETE_CATEGORY, "BTN_DELETE_L", true, "Kategorie\nl\xF6schen", 26, "Strg + F9",
     "L\xF6schen einer Kategorie einschlie\xDFlich aller BLS-Erweiterungen, mit Ausnahme der verwendeten "
     "BLS-Erweiterungen."},
    {IDC_EXT_CHANGE_CATEGORY, "BTN_KEY_L", false, "Kategorie\n\xE4ndern", 26, "F7",
     "Die Kategorie ID kann ge\xE4ndert werden."},
    {IDC_EXT_COPY, "BTN_COPY_XS", false, nullptr, 0, "Strg + C",
     "Kopiert die markierten Lebensmittel und legt sie auf die Zwischenablage zum sp\xE4teren Einf\xFCgen."},
    {IDC_EXT_CUT, "BTN_CUT_XS", false, nullptr, 0, "Strg + X",
     "Schneidet die markierten Lebensmittel aus (wie l\xF6schen) und legt sie auf die Zwischenablage zum "
     "sp\xE4teren Einf\xFCgen."},
    {IDC_EXT_PASTE, "BTN_PASTE_XS", true, nullptr, 0, "Strg + V",
     "F\xFCgt die Lebensmittel aus der Zwischenablage ein."},
};
// clang-format on

constexpr COLORREF kExtActiveMark = RGB(255, 0, 255);
using ext_form::kClipOwnFoods;
using ext_form::kClipPlanFoods;
using ext_form::kClipRecipes;

// Returns a reference so that callers can assign the pointer as well as read it. It does not own
// the form.
CExtDlg*& ExtForm() {
  static CExtDlg* form = nullptr;
  return form;
}

}  // namespace

// Null until a form's window has been created, and again after that form is destroyed, so callers
// must test the result.
CExtDlg* OpenFoodExtension() { return ExtForm(); }

// Normalises a typed decimal number and returns 1, or returns 0 and leaves the text untouched when
// it is empty, holds anything but digits and separators, or has more than one separator. Comma and
// point both count and are kept as typed. "007,50" becomes "7,5", and "000" becomes "0".
int TrimNumberText(CString& text) {
  std::string s = text.c_str();
  if (s.empty()) return 0;
  int separators = 0;
  for (const char c : s) {
    if (c == ',' || c == '.')
      ++separators;
    else if (c < '0' || c > '9')
      return 0;
  }
  if (separators > 1) return 0;
  std::size_t start = 0;
  while (start < s.size() && s[start] == '0') ++start;
  s.erase(0, start);
  // Stripping the zeros may have eaten the whole number or the digit before the separator, so one
  // zero goes back: ",50" becomes "0,50".
  if (s.empty() || s[0] == ',' || s[0] == '.') s.insert(0, "0");
  // Trailing zeros may go only when there is a separator, otherwise "100" would shrink to "1". The
  // separator also stops the loop before the string runs empty; if it is then the last character
  // it goes too, so "0,00" ends as "0".
  if (separators == 1) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == ',' || s.back() == '.') s.pop_back();
  }
  text = s.c_str();
  return 1;
}

// ---- The form ----

CExtDlg::CExtDlg(CWnd* parent, LONG x, LONG y, LONG width, LONG height, HWND view, HWND menu, CWnd* frame)
    : CListFormDlg(kExtensionTemplate, parent, x, y, width, height, view, menu, frame) {
  // The buttons must exist before OnInitDialog, which dereferences Button(id) for each table entry
  // without a null test.
  MakeButtons(kExtButtons);
}

CExtDlg::~CExtDlg() {
  // Clears the registration only if it still points here, so destroying an older form does not
  // unregister a newer one.
  if (ExtForm() == this) ExtForm() = nullptr;
  if (m_bDataChanged) ClosePlanDocument();
  RemoveUnmarkedClipItems();
  // The list windows are closed here while their objects still exist; the unique_ptr members
  // delete the objects only after this body has finished.
  for (CExtList* list : {categories_.get(), foods_.get(), nutrients_.get(), available_.get()})
    if (list && list->GetSafeHwnd()) list->DestroyWindow();
}

// Registers the form only once the window exists, so a failed creation leaves no dangling pointer,
// and code running inside CreateFormWindow does not yet find this form through OpenFoodExtension.
BOOL CExtDlg::CreateForm() {
  if (!CreateFormWindow()) return FALSE;
  ExtForm() = this;
  return TRUE;
}

// Gives null for an unknown id and also for a list that has not been created yet; callers use that
// as their guard.
CExtList* CExtDlg::GetListById(int id) {
  switch (id) {
    case kExtCategoryListId:
      return categories_.get();
    case kExtFoodListId:
      return foods_.get();
    case kExtNutrientListId:
      return nutrients_.get();
    case kExtAvailableListId:
      return available_.get();
    default:
      return nullptr;
  }
}

// The range check also keeps out row -1, which holds the column heading, so a list without a
// current row gives an empty code instead of heading text.
CString CExtDlg::GetCategoryCode(int row) {
  if (!categories_ || row < 0 || row >= categories_->GetRowCount()) return CString();
  return categories_->GetCellText(0, row);
}

// Builds the key of a food row, with a negative row meaning the current one. Without a matching
// food row the identifier stays blank and the key names just the category, which LoadCategoryFoods
// relies on. The null tests let it run before the lists are created.
CFK CExtDlg::GetFoodKey(int row) {
  char text[16];
  std::memset(text, ' ', sizeof text);
  text[0] = 'X';
  text[15] = 0;
  const CString code = categories_ ? GetCategoryCode(categories_->GetCurrentRow()) : CString();
  if (code.GetLength() == 2) std::memcpy(text + 1, code.c_str(), 2);
  if (foods_ && foods_->GetRowCount() > 0) {
    const int at = row < 0 ? foods_->GetCurrentRow() : row;
    CString ident = at >= 0 && at < foods_->GetRowCount() ? foods_->GetCellText(0, at) : CString();
    if (ident.GetLength() > 7) ident = ident.Left(7);
    // The identifier is right-aligned in positions 8 to 14 and padded with blanks on the left:
    // "123" lands in 12 to 14 and leaves 8 to 11 blank. The cut to seven characters above keeps it
    // from running into the category code.
    std::memcpy(text + 15 - ident.GetLength(), ident.c_str(), ident.GetLength());
  }
  CFK key;
  key.SetParts('X', CString(text + 1, 2), CString(text + 8, 7), "    ");
  return key;
}

// Sets up button faces, lists and layout, then loads the data. The result is TRUE only when there
// are no categories; otherwise a list has been given the focus, and FALSE tells the dialog manager
// not to move it.
BOOL CExtDlg::OnInitDialog() {
  CDataFormDlg::OnInitDialog();
  SetWindowText("BLS Erweiterung");
  for (const ExtButtonEntry& entry : kExtButtons) Button(entry.id)->LoadFaces(entry.bitmap, entry.has_disabled);
  for (const ExtButtonEntry& entry : kExtButtons) {
    CFormButton* button = Button(entry.id);
    if (entry.caption) button->SetCaption(entry.caption, entry.inset, 0);
    if (entry.label) button->SetText(entry.label);
    button->SetHintText(entry.hint, m_pFrame);
  }
  categories_ = std::make_unique<CExtList>(kExtCategoryListId, this, 2);
  foods_ = std::make_unique<CExtList>(kExtFoodListId, this, 3);
  nutrients_ = std::make_unique<CExtList>(kExtNutrientListId, this, 2);
  available_ = std::make_unique<CExtList>(kExtAvailableListId, this, 1);
  static const char* const kCategoryHeadings[] = {"Kategorie", "Bezeichnung"};
  static const char* const kFoodHeadings[] = {"Schl\xFCssel", "Lebensmittel", "Portion [ g ]"};
  static const char* const kNutrientHeadings[] = {"Enthaltene Inhaltsstoffe", "Menge / 100 g"};
  static const char* const kAvailableHeadings[] = {"Verf\xFCgbare Inhaltsstoffe"};
  struct Made {
    CExtList* list;
    const char* const* headings;
  };
  for (const Made& made : {Made{categories_.get(), kCategoryHeadings}, Made{foods_.get(), kFoodHeadings},
                           Made{nutrients_.get(), kNutrientHeadings}, Made{available_.get(), kAvailableHeadings}}) {
    // The list deletes the array of its heading texts, not the texts.
    made.list->heading_texts_ = new const char*[made.list->column_count_];
    // The array holds pointers to the headings, so these must outlive the list; the static arrays
    // of string literals above do.
    for (int c = 0; c < made.list->column_count_; ++c) made.list->heading_texts_[c] = made.headings[c];
    made.list->CreateGrid(WS_CHILD | WS_VISIBLE, RECT{0, 0, 400, 200}, this, made.list->list_id_);
    made.list->SetDefaultRowHeight(::GetSystemMetrics(SM_CYMENU) + 2);
    for (int c = 0; c < made.list->column_count_; ++c) made.list->SetCellText(c, -1, made.headings[c]);
  }
  available_->SetHighlightRow(1);
  foods_->SetColumnWidth(0, 100);
  foods_->SetColumnWidth(2, 100);
  nutrients_->SetColumnWidth(1, 100);
  for (const int id : {IDC_EXT_DELETE_NUTRIENT, IDC_EXT_CHANGE_AMOUNT, IDC_EXT_INSERT_NUTRIENT})
    controls_.Show(id, false);
  AdjustForWindowsVersion();
  LayoutControls(place_x_, place_y_, place_width_, place_height_);
  PostMessage(WM_USER, KM_EXT_DRAW_FRAMES, 0);
  DisableMoveWhenZoomed();
  EnableButton(IDC_EXT_PASTE, false);
  // The clipboard may already hold foods or recipes from elsewhere. The flag has to be set before
  // the reload below, because EnableControls reads it to decide on the paste button.
  const LONG mode = KLClipGetMode();
  if (mode == kClipRecipes || mode == kClipOwnFoods || mode == kClipPlanFoods) m_bPasteReady = 1;
  return ReloadAndSelectSaved();
}

// The flag covers the synchronous part of the reload, in which rows are selected by code and not
// by the user. The posted KM_EXT_READY clears it once more later.
int CExtDlg::Refresh() {
  initialising_ = 1;
  const BOOL none = ReloadAndSelectSaved();
  initialising_ = 0;
  return none;
}

// Fills the category list and then the foods of its current category, and returns TRUE when there
// is no category at all. In that case all four lists are emptied so that no rows of a former
// category remain.
BOOL CExtDlg::ReloadCategories(int row_hint) {
  CFK category(nullptr, 'b');
  int found = 0;
  const int count = FillCategoryList(categories_.get(), 'X', &category, &found, nullptr);
  if (count <= 0) {
    if (categories_->GetRowCount() > 0) categories_->DeleteAllRows();
    foods_->DeleteAllRows();
    nutrients_->DeleteAllRows();
    available_->DeleteAllRows();
  }
  if (categories_->GetRowCount() > 0) categories_->SetFocus();
  // Must come before the foods are loaded, because LoadCategoryFoods ends in EnableControls, which
  // uses the edit flag set here.
  UpdateEditState();
  if (count > 0 && LoadCategoryFoods(row_hint) > 0) {
    m_iActiveList = kExtFoodListId;
    foods_->SetFocus();
    foods_->GotoRow(0, 0);
  } else {
    m_iActiveList = kExtCategoryListId;
  }
  ShowCounts();
  return count <= 0;
}

BOOL CExtDlg::ReloadAndSelectSaved() {
  const BOOL none = ReloadCategories(0);
  CFK saved(nullptr, 'b');
  // Whatever a failed read left in the key is thrown away, so SelectKey works on a freshly
  // constructed one.
  if (!KTReadIniBLSExt(&saved)) saved = CFK(nullptr, 'b');
  SelectKey(saved);
  UpdateEditState();
  PostMessage(WM_USER, KM_EXT_READY, 0);
  return none;
}

// Replaces the foods by those of the current category, selects a row and loads its nutrients.
// Returns the number of foods, 0 when the category has none. A row hint outside the new list falls
// back to row 0.
int CExtDlg::LoadCategoryFoods(int row_hint) {
  foods_->DeleteAllRows();
  nutrients_->DeleteAllRows();
  available_->DeleteAllRows();
  // The food list has just been emptied, so this key carries the category code and a blank
  // identifier. Calling it before DeleteAllRows would give the key of a single food.
  const CFK category = GetFoodKey(-1);
  CPointerArray* list = KLGetBLSExtSList(&category);
  const int count = list ? list->GetCount() : 0;
  foods_->SetRowCount(count);
  // Cut foods stay listed in another colour until they are pasted. Both conditions are needed,
  // since the clipboard may have been given other contents after the cut.
  const bool cut = m_bCutMode && KLClipGetMode() == kClipOwnFoods;
  for (int i = 0; i < count; ++i) {
    const auto* entry = static_cast<const BLSExtSEntry*>(list->GetAt(i));
    foods_->SetCellText(0, i, ext_form::KeyText(entry->m_key));
    foods_->SetCellText(1, i, entry->m_name);
    foods_->SetCellText(2, i, ext_form::NumberText(entry->m_portion));
    foods_->SetCellAlignment(2, i, 2);
    const bool marked = cut && KLClipFind(&entry->m_key) == 1;
    foods_->SetCellTextColor(0, i, marked ? ext_form::kCutText : 0);
    foods_->SetCellHighlightTextColor(0, i, marked ? ext_form::kCutHighlightText : GetSysColor(COLOR_HIGHLIGHTTEXT));
    foods_->SetNutrientCount(i, entry->m_in_use);
  }
  // The entries read in the loop belong to this list, so it is released only after the last row
  // has been filled.
  if (list) KLRemoveBLSExtSList(&list);
  if (count > 0) {
    const int row = row_hint >= 0 && row_hint < count ? row_hint : 0;
    foods_->GotoRow(0, row);
    LoadNutrients(GetFoodKey(row));
  }
  EnableControls();
  return count;
}

// With the KTEditProtCategorys setting on, editing is allowed even without a category. Otherwise
// the current category must pass one of the two tests; the || binds tighter than the ?:, so either
// one gives 1.
void CExtDlg::UpdateEditState() {
  if (KTEditProtCategorys()) {
    m_bCanEdit = 1;
  } else if (categories_->GetRowCount() <= 0) {
    m_bCanEdit = 0;
  } else {
    const CString code = GetCategoryCode(categories_->GetCurrentRow());
    m_bCanEdit = KTCatogoryRangeInUserData(code.c_str()) || KTTestIfA0Prov(code.c_str()) ? 1 : 0;
  }
  EnableControls();
}

// The stricter right. Without the setting, an A0 provider category can pass UpdateEditState and
// still fail here: its foods can then be deleted or cut, but nothing can be pasted and no nutrient
// changed.
bool CExtDlg::MayEditCategory() {
  if (KTEditProtCategorys()) return m_bCanEdit != 0;
  return m_bCanEdit && !categories_->IsCurrentA0Provider();
}

// Derives the button states from the edit flag, the stricter right and whether foods are listed.
// Call it after any of these or the paste flag changes.
void CExtDlg::EnableControls() {
  const bool a = m_bCanEdit != 0;
  const bool e = MayEditCategory();
  EnableButton(IDC_EXT_CHANGE_CATEGORY, e);
  EnableButton(IDC_EXT_DELETE_CATEGORY, a);
  const bool no_user_category = CFormList::HasNoTwoDigitRow(categories_.get()) != 0;
  const bool setting = KTEditProtCategorys() != 0;
  // Besides the normal right, a new food is allowed while no category row has a two-digit code, so
  // that a user can make a first one. With the setting on, this exception holds only for an empty
  // category list.
  EnableButton(IDC_EXT_NEW_FOOD, e || (no_user_category && !(setting && categories_->GetRowCount() > 0)));
  EnableButton(IDC_EXT_PASTE, e && m_bPasteReady);
  const bool rows = foods_->GetRowCount() > 0;
  const bool d = rows, a2 = rows && a, e2 = rows && e;
  for (const int id : {IDC_EXT_CHANGE_KEY, IDC_EXT_DELETE_FOOD, IDC_EXT_CUT, IDC_EXT_ALLERGY_FLAGS})
    EnableButton(id, a2);
  for (const int id : {IDC_EXT_EXPORT, IDC_EXT_EXPORT_ALL, IDC_EXT_NUTRIENTS, IDC_EXT_COPY}) EnableButton(id, d);
  for (const int id : {IDC_EXT_INSERT_NUTRIENT, IDC_EXT_DELETE_NUTRIENT, IDC_EXT_CHANGE_AMOUNT}) EnableButton(id, e2);
}

void CExtDlg::ShowCounts() {
  int total = 0, in_category = 0;
  const CFK category = GetFoodKey(-1);
  BrunokGetBLSExtNumbers(&category, &total, &in_category);
  controls_.SetText(IDC_EXT_TOTAL_COUNT, ext_form::Decimal(total));
  ShowFoodPosition(in_category);
}

// Rows count from 0, so row 2 of 12 foods shows as "3 / 12". Without rows just the count appears.
void CExtDlg::ShowFoodPosition(int count) {
  if (foods_ && foods_->GetRowCount() > 0)
    controls_.SetText(IDC_EXT_CATEGORY_COUNT,
                      ext_form::Decimal(foods_->GetCurrentRow() + 1) + " / " + ext_form::Decimal(count));
  else
    controls_.SetText(IDC_EXT_CATEGORY_COUNT, ext_form::Decimal(count));
}

// Moves to the category first and then looks for the food among the rows listed at that point.
// Keys of another type are ignored, and a part that is not found leaves its current row alone.
// FindFirstMatch reports success with 0.
void CExtDlg::SelectKey(const CFK& key) {
  if (key.GetTypeChar() != 'X') return;
  int row = -1;
  if (categories_->GetRowCount() > 0 && categories_->FindFirstMatch(0, key.GetProvider(), &row) == 0 && row >= 0 &&
      row != categories_->GetCurrentRow())
    categories_->GotoRow(0, row);
  if (foods_->GetRowCount() <= 0) return;
  row = -1;
  // Positions 8 to 14 of the raw key are the same identifier field that GetFoodKey fills.
  if (foods_->FindFirstMatch(0, CString(key.RawText() + 8, 7), &row) == 0 && row >= 0 && row != foods_->GetCurrentRow())
    foods_->GotoRow(0, row);
  ShowCounts();
}

// An unknown id leaves no list active (-1), after which RestoreListFocus and MarkActiveList do
// nothing.
void CExtDlg::SetActiveList(int list_id) {
  m_iPrevActiveList = m_iActiveList;
  m_iActiveList = -1;
  CExtList* list = GetListById(list_id);
  if (!list) return;
  m_iActiveList = list_id;
  list->SetFocus();
  MarkActiveList();
}

CExtList* CExtDlg::RestoreListFocus() {
  CExtList* list = GetListById(m_iActiveList);
  if (!list || !list->GetSafeHwnd()) return nullptr;
  list->SetFocus();
  MarkActiveList();
  return list;
}

// The colour is stored per cell, so each cell of all four lists is rewritten: the active list gets
// the marking colour and the others return to the system highlight. Rows added later need another
// call.
void CExtDlg::MarkActiveList() {
  if (!GetListById(m_iActiveList)) return;
  for (CExtList* list : {categories_.get(), foods_.get(), nutrients_.get(), available_.get()}) {
    const COLORREF mark = list->list_id_ == m_iActiveList ? kExtActiveMark : GetSysColor(COLOR_HIGHLIGHT);
    for (int row = 0; row < list->GetRowCount(); ++row)
      for (int column = 0; column < list->GetColumnCount(); ++column)
        list->SetCellHighlightBackColor(column, row, mark);
    list->InvalidateAll();
  }
}

void CExtDlg::ShowSet(std::initializer_list<int> shown, std::initializer_list<int> hidden) {
  for (const int id : hidden) controls_.Show(id, false);
  for (const int id : shown) controls_.Show(id, true);
}

// This and the next two methods switch between button sets that occupy the same places in the
// bottom row, so each one must hide the buttons of both other sets.
void CExtDlg::ShowFoodButtons() {
  ShowSet({IDC_EXT_EXPORT, IDC_EXT_EXPORT_ALL, IDC_EXT_ALLERGY_FLAGS},
          {IDC_EXT_DELETE_NUTRIENT, IDC_EXT_CHANGE_AMOUNT, IDC_EXT_INSERT_NUTRIENT});
}

void CExtDlg::ShowAmountButtons() {
  ShowSet({IDC_EXT_DELETE_NUTRIENT, IDC_EXT_CHANGE_AMOUNT},
          {IDC_EXT_EXPORT, IDC_EXT_EXPORT_ALL, IDC_EXT_ALLERGY_FLAGS, IDC_EXT_INSERT_NUTRIENT});
}

void CExtDlg::ShowInsertButtons() {
  ShowSet({IDC_EXT_INSERT_NUTRIENT},
          {IDC_EXT_EXPORT, IDC_EXT_EXPORT_ALL, IDC_EXT_ALLERGY_FLAGS, IDC_EXT_DELETE_NUTRIENT, IDC_EXT_CHANGE_AMOUNT});
}

void CExtDlg::EnableLists(bool on) {
  for (CExtList* list : {categories_.get(), foods_.get(), nutrients_.get(), available_.get()})
    if (list && list->GetSafeHwnd()) list->EnableWindow(on);
}

// The flag alternates with each call, so pressing the same key twice applies the two opposite
// forms of the selection.
void CExtDlg::ToggleWholeList(CExtList* list) {
  if (!list) return;
  list->SelectCurrentOrAll(list->select_toggle_);
  list->select_toggle_ = !list->select_toggle_;
}

void CExtDlg::DrawListFrames(CDC* dc) {
  ::DrawListFrames(this, dc, {categories_.get(), foods_.get(), nutrients_.get(), available_.get()});
}

void CExtDlg::OnPaint() {
  CPaintDC dc(this);
  DrawListFrames(&dc);
}

BOOL CExtDlg::PreTranslateMessage(MSG* message) {
  // FALSE sends the key on to the list with the focus; the base class would otherwise get to
  // handle it first.
  if (IsListNavigationKey(message, {categories_.get(), foods_.get(), nutrients_.get(), available_.get()})) return FALSE;
  return CDataFormDlg::PreTranslateMessage(message);
}

LRESULT CExtDlg::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_MOUSEMOVE && hint_target_) ::SendMessage(hint_target_, WM_USER, KM_HINT_TEXT, kEmptyHint);
  // A parent receives WM_DESTROY before its child windows do, so the lists still have their rows
  // and the current key can be read. ReloadAndSelectSaved picks it up again.
  if (message == WM_DESTROY) {
    const CFK key = GetFoodKey(-1);
    KTSetIniBLSExt(&key);
    KTWriteIniBLSExt();
  }
  // For WM_USER the wparam is the form's own command code. Every such message ends here, so the
  // base class does not see unknown codes.
  if (message != WM_USER) return CDataFormDlg::WindowProc(message, wparam, lparam);
  switch (wparam) {
    case KM_EXT_READY:
      initialising_ = 0;
      ActivateShellForm();
      return 0;
    case KM_EXT_DRAW_FRAMES: {
      CClientDC dc(this);
      DrawListFrames(&dc);
      return 0;
    }
    case KM_EXT_FOCUS_LIST:
      RestoreListFocus();
      return 0;
    case KM_EXT_TOGGLE_CATEGORIES:
      ToggleWholeList(categories_.get());
      return 0;
    case KM_EXT_TOGGLE_FOODS:
      ToggleWholeList(foods_.get());
      return 0;
    case KM_EXT_TOGGLE_NUTRIENTS:
      ToggleWholeList(nutrients_.get());
      return 0;
    case KM_EXT_PORTION_CHANGED:
      if (!m_bPer100g) ShowPerPortion();
      nutrients_->PostMessage(WM_USER, KM_EXT_LIST_ACTIVE, 0);
      return 0;
    case KM_EXT_REFRESH:
      Refresh();
      return 0;
    default:
      return 0;
  }
}

// The arguments are not used: the position is computed afresh with all stored values kept, and the
// size stays as it is.
void CExtDlg::MoveWithShellFrame(int, int, int) {
  ComputePlacement(kKeepValue, kKeepValue, kKeepValue, kKeepValue, 0);
  ::SetWindowPos(m_hWnd, 0, x_, y_, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LONG CExtDlg::LayOut(int left, int top, int width, int height) {
  LayoutControls(left, top, width, height);
  return 1;
}

BOOL CExtDlg::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  // BN_CLICKED is 0, the same high word that a menu command carries, so it is the lookup of the id
  // that decides whether a button is meant. Other ids go to the base class.
  if (HIWORD(wparam) == BN_CLICKED && Button(id)) {
    // A greyed button's shortcut does nothing either.
    if (controls_.IsEnabled(id))
      RunButton(id);
    else
      RestoreListFocus();
    return TRUE;
  }
  return CDataFormDlg::OnCommand(wparam, lparam);
}

// Places everything for the given area: two stacked lists with the category buttons between them
// on the left, two tall lists beside them and one button row below. It may run before the lists
// have windows, hence the two guards.
void CExtDlg::LayoutControls(LONG x, LONG y, LONG width, LONG height) {
  const CSize area = PlaceWindow(x, y, width, height);
  const int w = area.cx, h = area.cy;
  const int g = m_iGap;
  const int frame = ::GetSystemMetrics(SM_CXDLGFRAME);
  // One width unit. The lists take 1.25, 1 and 0.75 units, three in all: a width of 1000 with gap
  // 4 and frame 3 gives a unit of 325 and lists of 406, 325 and 243.
  const int b = (w - 4 * g - frame - 6) / 3;
  remainder_ = (w - 4 * g - frame - 6) % 3 > 0 ? w % 3 : 0;
  auto bw = [this](int id) { return static_cast<int>(controls_.Size(id).cx); };
  auto bh = [this](int id) { return static_cast<int>(controls_.Size(id).cy); };
  auto place = [this](int id, int px, int py, int pw, int ph) { controls_.Move(id, px, py, pw, ph, true); };
  auto place_button = [&](int id, int px, int py) { place(id, px, py, bw(id), bh(id)); };
  const int left_width = static_cast<int>(b * 1.25);
  // Chosen so that both columns end level. With height 600, gap 4 and all faces 40 high, each left
  // list is 248 high and the foods start at 303, ending at 551; the right lists start at 5 with
  // height 546 and end at 551 too.
  const int left_height = (h - 5 * g - bh(IDC_EXT_CHANGE_KEY) - bh(IDC_EXT_NEW_CATEGORY)) / 2 - 2;
  const int right_height = h - 3 * g - bh(IDC_EXT_CHANGE_KEY) - 2;
  if (categories_ && categories_->GetSafeHwnd()) {
    categories_->MoveWindow(g + 1, g + 1, left_width, left_height);
    foods_->MoveWindow(g + 1, bh(IDC_EXT_DELETE_CATEGORY) + left_height + 3 * g + 3, left_width, left_height);
    nutrients_->MoveWindow(left_width + 2 * g + 3, g + 1, b, right_height);
    available_->MoveWindow(left_width + b + 3 * g + 5, g + 1, static_cast<int>((b + remainder_) * 0.75), right_height);
  }
  // The category buttons centred under the category list, the counts left of them.
  const int row_y = left_height + 2 * g + 2;
  // Position of the rightmost of the three buttons; the others are placed leftwards from it. With
  // a list width of 400, gap 4 and buttons 60 wide, half the slack is 106, which puts them at 112,
  // 176 and 240.
  const int x0 =
      left_width + g -
      (left_width - 2 * g - bw(IDC_EXT_DELETE_CATEGORY) - bw(IDC_EXT_CHANGE_CATEGORY) - bw(IDC_EXT_NEW_CATEGORY)) / 2 -
      bw(IDC_EXT_DELETE_CATEGORY) + 2;
  place_button(IDC_EXT_DELETE_CATEGORY, x0, row_y);
  place_button(IDC_EXT_NEW_CATEGORY, x0 - bw(IDC_EXT_NEW_CATEGORY) - g, row_y);
  const int change_x = x0 - bw(IDC_EXT_NEW_CATEGORY) - bw(IDC_EXT_CHANGE_CATEGORY) - 2 * g;
  place_button(IDC_EXT_CHANGE_CATEGORY, change_x, row_y);
  const int static_height = 14;
  // Keeps the width positive when the list is too narrow to leave room beside the buttons.
  const int static_width = std::max(1, change_x - g - 1);
  place(IDC_EXT_TOTAL_COUNT, g, row_y, static_width, static_height);
  place(IDC_EXT_CATEGORY_COUNT, g, row_y + bh(IDC_EXT_CHANGE_CATEGORY) - 2 * static_height, static_width,
        2 * static_height);
  // The bottom row, its tallest face on the lower edge; the three button sets share their places.
  int row_height = 0;
  for (const int id : {IDC_EXT_CUT, IDC_EXT_COPY, IDC_EXT_PASTE, IDC_EXT_CHANGE_KEY, IDC_EXT_NEW_FOOD,
                       IDC_EXT_DELETE_FOOD, IDC_EXT_EXPORT, IDC_EXT_DELETE_NUTRIENT, IDC_EXT_INSERT_NUTRIENT,
                       IDC_EXT_CHANGE_AMOUNT, IDC_EXT_EXPORT_ALL, IDC_EXT_ALLERGY_FLAGS, IDC_EXT_NUTRIENTS})
    row_height = std::max(row_height, bh(id));
  const int bottom = h - g - row_height;
  int at = g;
  for (const int id :
       {IDC_EXT_CUT, IDC_EXT_COPY, IDC_EXT_PASTE, IDC_EXT_CHANGE_KEY, IDC_EXT_NEW_FOOD, IDC_EXT_DELETE_FOOD}) {
    place_button(id, at, bottom);
    at += bw(id) + g;
  }
  for (const int id : {IDC_EXT_EXPORT, IDC_EXT_DELETE_NUTRIENT, IDC_EXT_INSERT_NUTRIENT}) place_button(id, at, bottom);
  place_button(IDC_EXT_CHANGE_AMOUNT, at + bw(IDC_EXT_DELETE_NUTRIENT) + g, bottom);
  // Advances by the export button alone, since the food set is the one that continues to the right
  // from here. The nutrient buttons may overlap these places because the sets are not shown
  // together.
  at += bw(IDC_EXT_EXPORT) + g;
  place_button(IDC_EXT_EXPORT_ALL, at, bottom);
  at += bw(IDC_EXT_EXPORT_ALL) + g;
  place_button(IDC_EXT_ALLERGY_FLAGS, at, bottom);
  at += bw(IDC_EXT_ALLERGY_FLAGS) + g;
  place_button(IDC_EXT_NUTRIENTS, at, bottom);
  // Comes after MoveWindow because the widths are taken from the new list sizes. The text column
  // gets what the fixed columns leave: 200 in the food list stands for its two columns of 100 set
  // in OnInitDialog.
  if (categories_ && categories_->GetSafeHwnd()) {
    categories_->SetColumnWidth(0, 70);
    categories_->SetColumnWidth(1, categories_->GetWidthWithoutScrollBar() - 70);
    foods_->SetColumnWidth(1, foods_->GetWidthWithoutScrollBar() - 200);
    nutrients_->SetColumnWidth(0, nutrients_->GetWidthWithoutScrollBar() - 100);
    available_->SetColumnWidth(0, available_->GetWidthWithoutScrollBar());
  }
  Invalidate(TRUE);
  UpdateWindow();
}

namespace {

// If creation fails, the unique_ptr deletes the form and the caller gets null. On success
// ownership passes to the caller.
CFormDlg* MakeFoodExtension(const FormPlace& place) {
  auto form = std::make_unique<CExtDlg>(CWnd::FromHandle(place.parent), place.left, place.top, place.width,
                                        place.height, place.view, place.menu, CWnd::FromHandle(place.frame));
  if (!form->CreateForm()) return nullptr;
  return form.release();
}

}  // namespace

// Must run before the menu can open the form, as it supplies the factory for this slot. The
// deferred step receives a general form pointer, and the cast skips it when another kind of form
// is open by then.
void InstallFoodExtensionForm() {
  FormDescriptor descriptor;
  descriptor.slot = FormSlot::kBlsExtension;
  descriptor.menu_buttons = {{IDC_MENU_BLS_EXTENSION, 0}};
  descriptor.kind.make = MakeFoodExtension;
  // The menu's timer after the foodstuff filter: the lists take input again.
  descriptor.kind.deferred_step = [](CFormDlg* form, LONG) {
    if (auto* extension = dynamic_cast<CExtDlg*>(form)) extension->EnableLists(true);
  };
  InstallForm(descriptor);
}
