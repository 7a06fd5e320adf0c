#include "lists/category_list.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "brunok/brunok.h"
#include "common/text/increment_code.h"
#include "lists/form_list.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace {

const char* const kOpenIdent = "0      ";
const char* const kSevenBlanks = "       ";
const char* const kEightBlanks = "        ";

bool IsBlankText(const char* text) { return !text || !*text || *text == ' '; }

CFK CategoryKey(char type, const char* identifier, const char* neutral_ident) {
  CFK key;
  if (type == 0 || type == ' ' || IsBlankText(identifier))
    key.SetFromText(neutral_ident, 'b');
  else
    key.SetParts(type, identifier, neutral_ident, "    ");
  return key;
}

const char* FillIdent(char type) {
  return type == 'A' || type == 'B' || type == 'R' || type == 'X' ? kOpenIdent : kEightBlanks;
}

const char* CollectIdent(char type) { return type == 'X' ? kSevenBlanks : kOpenIdent; }

// The categories of a type as the database lists them; the caller frees the request.
void ListCategories(char type, CategoryListRequest& request) {
  CFK list_key;
  list_key.SetParts(type, "__", kSevenBlanks, "    ");
  request.mode = 2;
  request.own_tables = 1;
  KLGetLMListFK(&list_key, &request);
}

const CategoryListEntry& EntryAt(const CategoryListRequest& request, int i) {
  return *static_cast<const CategoryListEntry*>(request.list.GetAt(i));
}

// Whether the current object's key may be matched against the categories at all.
bool TakesPart(const CFK& key) {
  const char type = key.GetTypeChar();
  if (type == 'b') return key.IsValidCode();
  if (type == 'd' || type == 'g' || type == 'h') return key.IsTailIdentValid();
  return (type >= 'A' && type <= 'H') || type == 'R' || type == 'S' || type == 'U' || type == 'X';
}

std::vector<std::string> RowIdentifiers(CFormList& list) {
  std::vector<std::string> identifiers;
  for (int row = 0; row < list.GetRowCount(); ++row) identifiers.emplace_back(list.GetCellText(0, row));
  return identifiers;
}

int RowOf(CFormList& list, const CString& identifier) {
  for (int row = 0; row < list.GetRowCount(); ++row)
    if (list.GetCellText(0, row) == identifier) return row;
  return -1;
}

CString CurrentIdentifier(CFormList& list) { return list.GetCellText(0, list.GetCurrentRow()); }

// The largest identifier made smaller, so that counting up gives a letter A after a user provider's letter.
CString LoweredProvider(CString largest) {
  if (largest.GetLength() == 2 && largest[1] >= '0' && largest[1] <= '9') {
    if (largest[0] >= '0' && largest[0] <= '9') largest.SetAt(0, 'A');
    largest.SetAt(1, 'A');
  }
  if (largest.GetLength() == 2) largest.SetAt(1, static_cast<char>(largest[1] - 1));
  return largest;
}

const char* NewCategoryName(char type) {
  if (type == 'F') return "<Neue Kategorie f\xFCr Pl\xE4ne>";
  if (type == 'C') return "<Neue Kategorie f\xFCr Klienten>";
  return "<neue Kategorie>";
}

}  // namespace

int FillCategoryList(CFormList* list, char type, CFK* category_key, int* found, const CFK* current) {
  if (!list) return 0;
  while (list->GetRowCount() > 0)
    if (list->DeleteRow(list->GetRowCount() - 1) != 0) break;
  CategoryListRequest request;
  ListCategories(type, request);
  const int count = request.list.GetCount();
  list->SetRowCount(count);
  int current_row = -1;
  const bool match = current && TakesPart(*current);
  for (int row = 0; row < count; ++row) {
    const CategoryListEntry& entry = EntryAt(request, row);
    const CString provider = entry.key.GetProvider();
    list->SetCellText(0, row, provider);
    list->SetCellText(1, row, entry.name);
    if (match && std::strcmp(current->GetProvider(), provider) == 0) current_row = row;
  }
  if (count > 0) {
    const int row = current_row < 0 ? 0 : current_row;
    list->MoveToCell(0, row);
    list->SelectRow(row);
    const CategoryListEntry& entry = EntryAt(request, row);
    if (category_key)
      *category_key = CategoryKey(entry.key.GetTypeChar(), entry.key.GetProvider(), FillIdent(entry.key.GetTypeChar()));
    if (found) *found = 1;
  }
  KLRemoveLMList(&request);
  return count;
}

int IsUserCategory(const char* identifier) { return KTCatogoryRangeInUserData(identifier) ? 1 : 0; }

int CFormList::IsCurrentA0Provider() { return KTTestIfA0Prov(CurrentIdentifier(*this)) ? 1 : 0; }

int CFormList::IsCurrentCategoryEditable() {
  if (KTEditProtCategorys()) return 1;
  if (GetRowCount() == 0) return 0;
  return IsUserCategory(CurrentIdentifier(*this));
}

int CFormList::IsCurrentCategoryChangeable() {
  if (KTEditProtCategorys()) return 1;
  if (GetRowCount() == 0) return 0;
  return IsUserCategory(CurrentIdentifier(*this)) || IsCurrentA0Provider() ? 1 : 0;
}

void NewCategory(CFormList* list, char type, int* flag, CFK* category_key) {
  if (!list) return;
  std::vector<std::string> identifiers = RowIdentifiers(*list);
  std::sort(identifiers.begin(), identifiers.end());
  CString candidate = "00";
  if (!identifiers.empty()) {
    const CString largest = identifiers.back().c_str();
    if (!KTEditProtCategorys())
      candidate = "99";
    else if (list->IsCurrentA0Provider())
      candidate = LoweredProvider(largest);
    else if (IsUserCategory(CurrentIdentifier(*list)))
      candidate = "99";
    else
      candidate = largest;
  }
  candidate = IncrementIdent(candidate, 2);
  // A counted-up identifier can meet one in use (a letter after a user provider's, say): two categories
  // must never share one, so the first free identifier is taken then.
  if (RowOf(*list, candidate) >= 0) candidate.Empty();

  int row = list->GetRowCount();
  if (candidate.IsEmpty()) {
    CategoryListRequest request;
    ListCategories(type, request);
    std::vector<std::string> taken;
    for (int i = 0; i < request.list.GetCount(); ++i) taken.emplace_back(EntryAt(request, i).key.GetProvider());
    for (const std::string& identifier : identifiers) taken.push_back(identifier);
    KLRemoveLMList(&request);
    std::sort(taken.begin(), taken.end());
    taken.erase(std::unique(taken.begin(), taken.end()), taken.end());
    CPointerArray texts;
    for (const std::string& text : taken) texts.Add(const_cast<char*>(text.c_str()));
    char free_identifier[3] = {};
    const LONG position = KTGetNextUnusedAlphaString(&texts, 2, free_identifier);
    if (position >= 0) {
      candidate = free_identifier;
      row = std::min<int>(position, list->GetRowCount());
    }
  }

  if (candidate.IsEmpty()) {
    win::ShowMessageBox(list->m_hWnd, "Keine weiteren Schl\xFCssel f\xFCr einen neue Kategorie verf\xFCgbar", "Warnung",
                        MB_OKCANCEL);
  } else {
    const CFK key = CategoryKey(type, candidate, kSevenBlanks);
    if (row >= list->GetRowCount())
      list->AppendRow();
    else
      list->InsertRow(row);
    list->SetCellText(0, row, candidate);
    list->SetCellText(1, row, NewCategoryName(type));
    list->MoveToCell(0, row);
    KLNewProviderOrGroup(&key);
    if (flag) *flag = 1;
    if (category_key) *category_key = key;
  }
  list->SortByColumn(0);
  const int sorted_row = RowOf(*list, candidate);
  if (sorted_row >= 0) {
    list->ClearSelection();
    list->MoveToCell(0, sorted_row);
    list->SelectRow(sorted_row);
  }
  list->SetFocus();
}

void CollectSelectedCategories(CFormList* list, char type, CPointerArray& keys, CPointerArray* names) {
  if (!list) return;
  struct Collected {
    CFK key;
    CString name;
  };
  std::vector<Collected> collected;
  const bool protected_allowed = KTEditProtCategorys() != 0;
  list->ForEachSelectedRow([&](int row, int) {
    if (row < 0) return;
    const CString identifier = list->GetCellText(0, row);
    if (!protected_allowed && !IsUserCategory(identifier) && !KTTestIfA0Prov(identifier) &&
        !KTTestIfCanEdit(identifier))
      return;
    collected.push_back({CategoryKey(type, identifier, CollectIdent(type)), list->GetCellText(1, row)});
  });
  std::stable_sort(collected.begin(), collected.end(), [](const Collected& a, const Collected& b) {
    return CompareKeyTexts(a.key.RawText(), b.key.RawText()) < 0;
  });
  for (const Collected& entry : collected) {
    keys.Add(new CFK(entry.key));
    if (names) names->Add(new CString(entry.name));
  }
}

void FreeCategoryArrays(CPointerArray& keys, CPointerArray* names) {
  for (int i = 0; i < keys.GetCount(); ++i) delete static_cast<CFK*>(keys.GetAt(i));
  keys.SetSize(0);
  if (!names) return;
  for (int i = 0; i < names->GetCount(); ++i) delete static_cast<CString*>(names->GetAt(i));
  names->SetSize(0);
}

int CompareKeyTexts(const char* a, const char* b) {
  const int r = std::strcmp(a, b);
  return r > 0 ? 1 : r < 0 ? -1 : 0;
}

int IsIdentAlnum(const CFK& key) {
  const char type = key.GetTypeChar();
  CString ident;
  if (type == 'C' || type == 'F') {
    ident = key.RawText() + 11;
  } else if (type == 'd') {
    const char* text = key.RawText();
    const char* blank = std::strrchr(text, ' ');
    ident = blank ? blank + 1 : text;
  } else {
    return key.IsIdentAlnum(8) ? 1 : 0;
  }
  if (ident.GetLength() < 1 || ident.GetLength() > 8) return 0;
  for (const char* c = ident; *c; ++c)
    if (!((*c >= '0' && *c <= '9') || (*c >= 'A' && *c <= 'Z'))) return 0;
  return 1;
}

namespace CRecDlg {

int UpdateCategoryLock(RecipeFormButtons& form) {
  CFormList* list = form.CategoryList();
  const int e = list ? list->IsCurrentCategoryChangeable() : 0;
  form.category_changeable_ = e;
  UpdateButtons(form, e);
  return e;
}

void UpdateButtons(RecipeFormButtons& form, int e) {
  CFormList* list = form.CategoryList();
  const bool protected_editable = KTEditProtCategorys() != 0;
  const int b = protected_editable ? e : (e && !(list && list->IsCurrentA0Provider()) ? 1 : 0);
  const int f =
      list && (list->GetRowCount() == 0 || (!protected_editable && CFormList::HasNoTwoDigitRow(list))) ? 1 : 0;
  const int groups = form.GroupRows() > 0 ? 1 : 0;
  const int recipes = form.RecipeRows() > 0 ? 1 : 0;
  form.EnableButton(1018, b);
  form.EnableButton(1068, e);
  form.EnableButton(1007, groups ? e : 0);
  form.EnableButton(1009, groups ? e : 0);
  form.EnableButton(1008, f ? 1 : b);
  form.EnableButton(1013, f ? 1 : b);
  form.EnableButton(1011, recipes ? e : 0);
  form.EnableButton(1012, recipes ? e : 0);
  form.EnableButton(1020, groups ? e : 0);
  form.EnableButton(1016, recipes ? e : 0);
  form.EnableButton(1019, groups);
  form.EnableButton(1015, recipes);
  form.EnableButton(1021, f ? form.GroupsCopied() : (form.GroupsCopied() && b ? 1 : 0));
  form.EnableButton(1017, f ? form.RecipesCopied() : (form.RecipesCopied() && b ? 1 : 0));
  form.EnableButton(1010, recipes);
}

}  // namespace CRecDlg
