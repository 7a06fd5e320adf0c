/*
 * Fills and edits the lists that show the categories of one type, with the two-character
 * identifier in column 0 and the name in column 1. FillCategoryList reads them from the database;
 * creating, renaming and deleting change both the database and the rows. The identifier text is
 * the link from a row to its category, so rows are looked up by it again after a sort or a
 * deletion. Deleting keeps a fixed order: collect the selected categories, collect their objects,
 * prepare, ask, delete the objects, then the categories, and clear up.
 */
#include "lists/category_list.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "brunok/clients.h"
#include "brunok/own_foods.h"
#include "brunok/recipe_editing.h"
#include "brunok/recipes.h"
#include "brunok/search_tables.h"
#include "common/text/increment_code.h"
#include "controls/form_button.h"
#include "lists/form_list.h"
#include "morvax/morvax.h"
#include "progress/progress.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "zentor/zentor.h"

namespace {

// Keys are read by character position elsewhere in this code, so the padding counts: the 0 with
// its six blanks is seven characters long.
const char* const kOpenIdent = "0      ";
const char* const kSevenBlanks = "       ";
const char* const kEightBlanks = "        ";

// Only the first character is tested, so a text that merely begins with a blank counts as blank
// too.
bool IsBlankText(const char* text) { return !text || !*text || *text == ' '; }

// Without a type or an identifier the key is made from the neutral text alone, as type b.
// Otherwise it is put together from type, identifier, neutral part and four blanks.
CFK CategoryKey(char type, const char* identifier, const char* neutral_ident) {
  CFK key;
  if (type == 0 || type == ' ' || IsBlankText(identifier))
    key.SetFromText(neutral_ident, 'b');
  else
    key.SetParts(type, identifier, neutral_ident, "    ");
  return key;
}

// Filling, collecting and renaming each have their own neutral part, and they differ for the same
// type. For X this one gives the 0 form while the two below give seven blanks; for C this one and
// RenameIdent give eight blanks but CollectIdent the 0 form.
const char* FillIdent(char type) {
  return type == 'A' || type == 'B' || type == 'R' || type == 'X' ? kOpenIdent : kEightBlanks;
}

const char* CollectIdent(char type) { return type == 'X' ? kSevenBlanks : kOpenIdent; }

const char* RenameIdent(char type) { return type == 'R' ? kOpenIdent : type == 'X' ? kSevenBlanks : kEightBlanks; }

// The categories of a type as the database lists them; the caller frees the request.
void ListCategories(char type, CategoryListRequest& request) {
  CFK list_key;
  list_key.SetParts(type, "__", kSevenBlanks, "    ");
  request.mode = 2;
  request.own_tables = 1;
  KLGetLMListFK(&list_key, &request);
}

// The reference points into the request's list, so it may be used only until KLRemoveLMList frees
// the request.
const CategoryListEntry& EntryAt(const CategoryListRequest& request, int i) {
  return *static_cast<const CategoryListEntry*>(request.list.GetAt(i));
}

// Whether the current object's key may be matched against the categories at all.
bool TakesPart(const CFK& key) {
  // The small-letter types b, d, g and h must pass a validity test first; the listed capital
  // letters take part at once, and other types do not.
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
  // 95 becomes AA and then A@, B7 becomes B@, and AC becomes AB; @ is the character just before A.
  // The second character is made a letter before it is lowered, so a digit there is never counted
  // down.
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
  // Rows go from the end, and a refused deletion ends the loop, which would otherwise never
  // finish.
  while (list->GetRowCount() > 0)
    if (list->DeleteRow(list->GetRowCount() - 1) != 0) break;
  CategoryListRequest request;
  ListCategories(type, request);
  const int count = request.list.GetCount();
  list->SetRowCount(count);
  int current_row = -1;
  // Without a current object, or with one that takes no part, no row matches and the first row is
  // selected below.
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
    // found is only ever set, and an empty list leaves it and category_key untouched, so the
    // caller must give both their starting values.
    if (found) *found = 1;
  }
  KLRemoveLMList(&request);
  return count;
}

int IsUserCategory(const char* identifier) { return KTCatogoryRangeInUserData(identifier) ? 1 : 0; }

int CFormList::IsCurrentA0Provider() { return KTTestIfA0Prov(CurrentIdentifier(*this)) ? 1 : 0; }

// The right to edit protected categories is tested before the row count, so with it even an empty
// list answers 1.
int CFormList::IsCurrentCategoryEditable() {
  if (KTEditProtCategorys()) return 1;
  if (GetRowCount() == 0) return 0;
  return IsUserCategory(CurrentIdentifier(*this));
}

// Wider than IsCurrentCategoryEditable: a category for which IsCurrentA0Provider answers 1 counts
// as well.
int CFormList::IsCurrentCategoryChangeable() {
  if (KTEditProtCategorys()) return 1;
  if (GetRowCount() == 0) return 0;
  return IsUserCategory(CurrentIdentifier(*this)) || IsCurrentA0Provider() ? 1 : 0;
}

void NewCategory(CFormList* list, char type, int* flag, CFK* category_key) {
  if (!list) return;
  std::vector<std::string> identifiers = RowIdentifiers(*list);
  std::sort(identifiers.begin(), identifiers.end());
  // The starting value for a list without rows; the identifier really given is the one counted up
  // from it below.
  CString candidate = "00";
  if (!identifiers.empty()) {
    const CString largest = identifiers.back().c_str();
    // The right to edit protected categories and the current row decide where counting starts.
    // Without that right, or on a user category, it starts from 99 whatever the largest identifier
    // is.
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
    // Identifiers from the database and from the rows are joined, so one that stands in only one
    // of the two is not given out again. Sorting and removing duplicates comes after the join,
    // since both sources usually name the same ones.
    std::vector<std::string> taken;
    for (int i = 0; i < request.list.GetCount(); ++i) taken.emplace_back(EntryAt(request, i).key.GetProvider());
    for (const std::string& identifier : identifiers) taken.push_back(identifier);
    KLRemoveLMList(&request);
    std::sort(taken.begin(), taken.end());
    taken.erase(std::unique(taken.begin(), taken.end()), taken.end());
    CPointerArray texts;
    // The array holds pointers into the strings of taken, which must not change before the search
    // below has returned.
    for (const std::string& text : taken) texts.Add(const_cast<char*>(text.c_str()));
    char free_identifier[3] = {};
    const LONG position = KTGetNextUnusedAlphaString(&texts, 2, free_identifier);
    if (position >= 0) {
      candidate = free_identifier;
      // The position counts in the joined list, which can be longer than the visible one: position
      // 12 with 10 rows becomes row 10, which appends.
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
  // Sorting may move the new row, so its number from above is no longer good and the row is found
  // again by its identifier.
  list->SortByColumn(0);
  const int sorted_row = RowOf(*list, candidate);
  if (sorted_row >= 0) {
    list->ClearSelection();
    list->MoveToCell(0, sorted_row);
    list->SelectRow(sorted_row);
  }
  list->SetFocus();
}

int RenameCategory(CFormList* list, char type, CFK* category_key, int* flag, int* row) {
  if (!list || list->GetRowCount() == 0) return 0;
  const int current = list->GetCurrentRow();
  const CString old_identifier = CurrentIdentifier(*list);
  const CFK old_key = CategoryKey(type, old_identifier, kSevenBlanks);
  const char* allowed = KTEditProtCategorys() ? "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ" : "0123456789";
  // The windows stay disabled through the whole loop, so each way out of it must be a break; a
  // return inside would skip the enabling below.
  EnableAllWindows(FALSE);
  int result = 0;
  for (;;) {
    char answer[3] = {};
    // Two characters exactly: a shorter identifier would shift every key made from it.
    if (K0InputBox("Eingabe", "Neuer Kategoriebezeichner:", list->m_hWnd, answer, sizeof answer, old_identifier,
                   allowed, 2, 2, 0, 0) != IDOK ||
        old_identifier == answer)
      break;
    const int taken = RowOf(*list, answer);
    // The current row is left out of the test, and an identifier in use elsewhere brings the
    // question up again.
    if (taken >= 0 && taken != current) {
      KAMsgStop("Fehler", CString("Kategoriebezeichner ") + answer + " schon vorhanden.");
      continue;
    }
    const CFK new_key = CategoryKey(type, answer, kSevenBlanks);
    // The database is changed first; unless it answers 1, the row, the key and the flag stay as
    // they were.
    if (KLChangeProviderOrGroup(list->m_hWnd, &old_key, &new_key) != 1) break;
    list->SetCellText(0, current, answer);
    list->SortByColumn(0);
    const int moved = RowOf(*list, answer);
    // A caller that passes row gets the new row number, or -1, and does the selecting itself.
    if (row) {
      *row = moved;
    } else if (moved >= 0) {
      list->ClearSelection();
      list->MoveToCell(0, moved);
      list->SelectRow(moved);
    }
    if (category_key) *category_key = CategoryKey(type, answer, RenameIdent(type));
    if (flag) *flag = 1;
    result = 1;
    break;
  }
  EnableAllWindows(TRUE);
  list->SetFocus();
  return result;
}

namespace {

// A bar shown only for more than ten steps.
class StepBar {
 public:
  // Construction and destruction open and close the bar as a pair, so it disappears however the
  // scope is left.
  StepBar(int steps, HWND window, const char* text) : steps_(steps), shown_(steps > 10) {
    if (shown_) KDProgressBarInit(window, 0, "Das L\xF6schen wird vorbereitet", text);
  }
  ~StepBar() {
    if (shown_) KDProgressBarDestroy();
  }
  void Set(int step, const CString& text) const {
    // Step 5 of 20 gives 25. With no steps at all the bar is not shown, so the division by zero is
    // never reached.
    if (shown_) KDProgressBarSet(static_cast<LONG>(100LL * step / steps_), text);
  }

 private:
  int steps_;
  bool shown_;
};

// The objects found under the collected categories, each with the category that holds it.
struct Doomed {
  // The keys and texts are owned here and allocated one by one, so the plain pointers in the
  // arrays stay good while the vectors grow. They end with this object, which must outlive each
  // use of the arrays. Each owner vector runs parallel to its array: object_category[i] belongs to
  // objects[i].
  std::vector<std::unique_ptr<CFK>> keys;
  std::vector<std::unique_ptr<CString>> texts;
  CPointerArray objects, names, groups, kinds;
  std::vector<int> object_category, group_category, kind_category;

  CFK* Keep(const CFK& key) {
    keys.push_back(std::make_unique<CFK>(key));
    return keys.back().get();
  }
  void AddObject(const CFK& key, const CString& name, int category) {
    objects.Add(Keep(key));
    texts.push_back(std::make_unique<CString>(name));
    names.Add(texts.back().get());
    object_category.push_back(category);
  }
  static bool Holds(const CPointerArray* list, const CFK& key) {
    for (int i = 0; list && i < list->GetCount(); ++i)
      if (std::strcmp(static_cast<const CFK*>(list->GetAt(i))->RawText(), key.RawText()) == 0) return true;
    return false;
  }
  void AddOnce(CPointerArray& list, std::vector<int>& owners, const CFK& key, int category) {
    // A key met again keeps the category that brought it first.
    if (Holds(&list, key)) return;
    list.Add(Keep(key));
    owners.push_back(category);
  }
};

// The key that lists a category's objects: clients and plans are listed under a blank number.
CFK ListingKey(const CFK& category) {
  // CollectSelectedCategories puts the 0 form into the keys of clients and plans, so those need a
  // key of their own for listing; the other types are listed with the category's key.
  const char type = category.GetTypeChar();
  if (type != 'C' && type != 'F') return category;
  CFK key;
  key.SetParts(type, category.GetProvider(), "", "    ");
  return key;
}

void CollectObjects(const CPointerArray& categories, char type, HWND window, Doomed& doomed) {
  const int n = categories.GetCount();
  // The text is split because b and e are hexadecimal digits: written in one piece they would be
  // read as part of the escape before them.
  const StepBar bar(n, window,
                    "\xDC"
                    "berpr\xFC"
                    "fe Kategorien:");
  for (int c = 0; c < n; ++c) {
    const CFK& category = *static_cast<const CFK*>(categories.GetAt(c));
    bar.Set(c, category.GetText());
    CategoryListRequest request;
    request.mode = 2;
    // Recipe groups and own foods are listed from their own tables, not from the food table's.
    request.own_tables = type == 'R' || type == 'X';
    const CFK listing = ListingKey(category);
    KLGetLMListFK(&listing, &request);
    const int count = request.list.GetCount();
    const StepBar objects_bar(count, window,
                              "\xDC"
                              "berpr\xFC"
                              "fe Objekte:");
    for (int i = 0; i < count; ++i) {
      const CategoryListEntry& entry = EntryAt(request, i);
      objects_bar.Set(i, entry.key.GetText());
      if (type == 'C' || type == 'F') {
        doomed.AddObject(entry.key, entry.name, c);
      } else if (type == 'R') {
        // Recipes lie two levels deep: the category lists its groups, and each group is listed in
        // turn for its recipes, which count as objects of the category.
        doomed.AddOnce(doomed.groups, doomed.group_category, entry.key, c);
        CategoryListRequest recipes;
        recipes.mode = 2;
        recipes.own_tables = 1;
        KLGetLMListFK(&entry.key, &recipes);
        for (int r = 0; r < recipes.list.GetCount(); ++r)
          doomed.AddObject(EntryAt(recipes, r).key, EntryAt(recipes, r).name, c);
        KLRemoveLMList(&recipes);
      } else if (type == 'X') {
        CFK kind;
        // A kind keeps one character of the group's key, at index 8, and pads it to seven. Groups
        // of one category that share this character therefore give one kind, which AddOnce stores
        // once.
        kind.SetParts('X', entry.key.GetProvider(), (CString(entry.key.RawText()[8]) + "      ").c_str(), "    ");
        doomed.AddOnce(doomed.kinds, doomed.kind_category, kind, c);
        doomed.AddOnce(doomed.groups, doomed.group_category, entry.key, c);
      }
    }
    // Keys and names were copied into doomed, so the request can be freed here.
    KLRemoveLMList(&request);
  }
}

// The entries of the list whose category is not skipped.
void Kept(const CPointerArray& list, const std::vector<int>& owners, const std::set<int>& skipped,
          CPointerArray& kept) {
  for (int i = 0; i < list.GetCount(); ++i)
    if (!skipped.count(owners[i])) kept.Add(list.GetAt(i));
}

// Each prepared client or plan deleted in order up to the first failure; the categories of the others
// are skipped, since deleting a category takes every client left in it.
void DeleteClients(const Doomed& doomed, const CPointerArray* prepared, bool declined, HWND window,
                   std::set<int>& skipped) {
  std::set<std::string> deleted;
  // After a refusal nothing is deleted, so each category that holds an object ends up skipped and
  // only the empty ones can go.
  const int n = prepared && !declined ? prepared->GetCount() : 0;
  const StepBar bar(n, window, "L\xF6sche Klient:");
  for (int i = 0; i < n; ++i) {
    const CFK& key = *static_cast<const CFK*>(prepared->GetAt(i));
    bar.Set(i, key.GetText());
    LONG counter = 0;
    // With A and B in category 0, C in category 1 and a failure at B, only A is deleted and both
    // categories are kept, because C was never reached.
    if (BrunokDeleteClient(&key, 0, 0, &counter) != 1) break;
    deleted.insert(key.RawText());
  }
  for (int i = 0; i < doomed.objects.GetCount(); ++i)
    if (!deleted.count(static_cast<const CFK*>(doomed.objects.GetAt(i))->RawText()))
      skipped.insert(doomed.object_category[i]);
}

// CollectObjects records only kinds and groups for X, no single foods. The foods are therefore
// looked up from the kinds, prepared and deleted here, before the caller removes the kinds and
// groups.
void DeleteOwnFoodGroups(const CPointerArray& kinds, HWND window) {
  CPointerArray* food_keys = nullptr;
  CPointerArray* food_names = nullptr;
  KLGetBLSExtGruppenInhalt(const_cast<CPointerArray*>(&kinds), &food_keys, &food_names);
  if (food_keys && food_keys->GetCount() > 0) {
    const CPointerArray* prepared = KLDeleteRecipeOrBLSExtPrepare(window, food_keys, food_names, nullptr);
    if ((prepared && prepared->GetCount() > 0) || KLGetCouldNotDel() > 0) KLDeleteRecipeOrBLSExtAsk(0);
    KLDeleteRecipeDoIt(window);
  }
  KLGetBLSExtGruppenInhalt(nullptr, &food_keys, &food_names);
}

}  // namespace

// Returns whether the user confirmed, not whether a category was really deleted. The windows are
// disabled until the end, so no step between may return early.
int DeleteCategories(CFormList* list, HWND progress_window, char type, CFK* list_key, int* flag, CFK* category_key) {
  if (!list || list->GetRowCount() == 0) return 0;
  EnableAllWindows(FALSE);
  CPointerArray categories, category_names;
  CollectSelectedCategories(list, type, categories, &category_names);
  const int n = categories.GetCount();
  int confirmed = 0;
  if (n > 0) {
    Doomed doomed;
    CollectObjects(categories, type, progress_window, doomed);
    const CPointerArray* prepared =
        KLDeleteRecipeOrBLSExtPrepare(progress_window, &doomed.objects, &doomed.names, list_key);
    bool declined = false;
    if ((prepared && prepared->GetCount() > 0) || KLGetCouldNotDel() > 0) {
      if (KLDeleteRecipeOrBLSExtAsk(0) == IDYES) {
        // A no ends the matter for one category. With several, a second question offers to delete
        // the rest, and declined marks that those with prepared objects must stay.
        confirmed = 1;
      } else if (n > 1) {
        declined = true;
        confirmed = KAMsgQuestion0(T(9300000), CString("Die weiteren Kategorien ") + T(9405051)) == IDYES;
      }
    } else {
      confirmed = KAMsgQuestion0("Frage", CString(n == 1 ? "Diese Kategorie " : "Die ausgew\xE4hlten Kategorien ") +
                                              T(9405051)) == IDYES;
    }

    std::set<int> skipped;
    // With three categories chosen and prepared objects only in the second, skipped becomes {1}
    // and the first and third are still deleted.
    if (declined)
      for (int i = 0; i < doomed.objects.GetCount(); ++i)
        if (Doomed::Holds(prepared, *static_cast<const CFK*>(doomed.objects.GetAt(i))))
          skipped.insert(doomed.object_category[i]);
    if (confirmed) {
      if (type == 'C' || type == 'F') {
        DeleteClients(doomed, prepared, declined, progress_window, skipped);
      } else {
        KLDeleteRecipeDoIt(progress_window);
        if (type == 'R') {
          CPointerArray groups;
          Kept(doomed.groups, doomed.group_category, skipped, groups);
          KLDeleteGroups(&groups);
          KLDeleteGroupsClearUp();
        } else if (type == 'X') {
          CPointerArray kinds, groups;
          Kept(doomed.kinds, doomed.kind_category, skipped, kinds);
          Kept(doomed.groups, doomed.group_category, skipped, groups);
          DeleteOwnFoodGroups(kinds, progress_window);
          KLRemoveBLSExtArten(&kinds);
          KLRemoveBLSExtGruppen(&groups);
        }
      }
      CPointerArray kept;
      for (int c = 0; c < n; ++c)
        if (!skipped.count(c)) kept.Add(categories.GetAt(c));
      const CPointerArray* deleted = KLDeleteProvider(progress_window, &kept);
      // The rows follow the list that KLDeleteProvider returns, not the one handed in, so a
      // category missing from it stays visible. Each row is looked up afresh because a deletion
      // shifts those below.
      for (int i = 0; deleted && i < deleted->GetCount(); ++i) {
        const int row = RowOf(*list, static_cast<const CFK*>(deleted->GetAt(i))->GetProvider());
        if (row >= 0) list->DeleteRow(row);
      }
    } else {
      KLDeleteRecipeDoIt(progress_window);
    }
    KLDeleteProviderClearUp();
  }
  // kept and prepared work with pointers to these keys and to their objects, so the keys are freed
  // only after the last deleting call.
  FreeCategoryArrays(categories, &category_names);
  EnableAllWindows(TRUE);
  if (list->GetRowCount() > 0) {
    // The deletion can leave the current row outside the list: row 6 with 4 rows left becomes 3,
    // and -1 becomes 0.
    const int row = std::clamp(list->GetCurrentRow(), 0, list->GetRowCount() - 1);
    if (category_key) *category_key = CategoryKey(type, list->GetCellText(0, row), CollectIdent(type));
    // Set whenever rows remain, even after a no.
    if (flag) *flag = 1;
    list->ClearSelection();
    list->MoveToCell(0, row);
    list->SelectRow(row);
  }
  list->SetFocus();
  return confirmed;
}

// The keys and names added are allocated here and belong to the caller, who releases them with
// FreeCategoryArrays. A null names array collects keys alone.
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
    // A row without any of these rights is dropped silently, so the result can be smaller than the
    // selection or empty.
    if (!protected_allowed && !IsUserCategory(identifier) && !KTTestIfA0Prov(identifier) &&
        !KTTestIfCanEdit(identifier))
      return;
    collected.push_back({CategoryKey(type, identifier, CollectIdent(type)), list->GetCellText(1, row)});
  });
  // Key and name are sorted as a pair, so that both arrays keep the same order.
  std::stable_sort(collected.begin(), collected.end(), [](const Collected& a, const Collected& b) {
    return CompareKeyTexts(a.key.RawText(), b.key.RawText()) < 0;
  });
  for (const Collected& entry : collected) {
    keys.Add(new CFK(entry.key));
    if (names) names->Add(new CString(entry.name));
  }
}

// The elements must be single heap objects of exactly these types. Setting the size to 0 leaves no
// dangling pointers, so the arrays can be filled again.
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

// Answers 1 for one to eight digits or capital letters: AB12 passes, ab12 and an empty identifier
// do not.
int IsIdentAlnum(const CFK& key) {
  const char type = key.GetTypeChar();
  CString ident;
  if (type == 'C' || type == 'F') {
    // The identifier begins at index 11 of the raw text, which must be at least that long.
    ident = key.RawText() + 11;
  } else if (type == 'd') {
    const char* text = key.RawText();
    // The identifier follows the last blank. Without a blank the whole text is tested, and a text
    // ending in one gives an empty identifier and so 0.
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
