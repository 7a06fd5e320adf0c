// The plan operations that put rows into the plan or change them through a question: foods from the
// filter, by key and from the plan's standard protocol (each run of a dialog one step), headlines and the
// meal, day and week templates, the header lines, the number, amount, days and persons questions and the
// row count; and the command bracket that keeps an open cell edit across a box.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "brunok/food_search.h"
#include "brunok/selection_lists.h"
#include "kulbra/filter_dialogs.h"
#include "kulbra/kulbra.h"
#include "morvax/morvax.h"
#include "progress/progress.h"
#include "saveno/saveno.h"
#include "tamsil/tamsil.h"
#include "velmo_app.h"
#include "velmo_doc.h"
#include "velmo_view.h"
#include "win/interaction.h"
#include "zentor/zentor.h"
#include "gui_display/cursor.h"
#include "win/profile.h"

namespace {

constexpr LONG kPlanSearchSpace = 4;
constexpr int kProgressFrom = 17;  // 16 chosen foods go in without a bar
// The literal is split because a hex escape takes in every hex digit that follows; the b and e of
// the word would otherwise become part of the character code.
constexpr const char* kProgressText = "ausgew\xE4hlte Lebensmittel \xFC" "bernehmen:";

CVelmoApp* App() { return CVelmoApp::Current(); }

// Gives 0 without an app or a view, so callers can pass the result on as a box owner without
// testing for either.
HWND ViewWindow() {
  CVelmoApp* app = App();
  return app && app->m_pView ? app->m_pView->GetSafeHwnd() : 0;
}

// The meals of a day, by their type: the name's text id and the built-in foods.
struct MealList {
  LONG text;
  std::vector<const char*> keys;
};

// A type outside 0 to 6 gets the empty entry, whose text id 0 makes MealFoods skip the list file.
// The reference points to static data and stays valid.
const MealList& MealOf(int type) {
  static const MealList kMeals[] = {
      {3000336,
       {"B LS N410100", "B LS N600100", "B LS B271000", "B LS B304000", "X BO 2000000", "B LS B101000", "B LS Q610000",
        "B LS Q400000", "B LS S130000", "B LS S120000", "B LS M713100"}},
      {3000337,
       {"B LS N600100", "B LS N120000", "B LS F110000", "B LS F603000", "X FO 2000000", "B LS F503000", "B LS M241000",
        "B LS M241200", "B LS M150000"}},
      {3000338,
       {"B LS N120000", "B LS K110021", "B LS C350022", "B LS E430022", "B LS X300002", "B LS Y332111", "B LS Y332211",
        "X UO 2000000", "B LS U150111", "B LS Y036121", "B LS Y580002", "X UO 2000002", "X TO 2000007", "X GO 2000012",
        "X GO 2000013"}},
      {3000339,
       {"B LS N410100", "B LS N600100", "B LS M241000", "B LS M241200", "B LS D010011", "X BO 2000003", "B LS D100000",
        "B LS D431111"}},
      {3000353,
       {"B LS N600100", "B LS B271000", "B LS B304000", "B LS B101000", "B LS Q610000", "B LS Q400000", "B LS W000011",
        "X WO 2000000", "B LS M710700", "X MO 2000001", "X MO 2000002", "X MO 2000003", "B LS X210202"}},
      {3000354, {"B LS N410100", "B LS N600100", "B LS M216011", "B LS D100000", "B LS D431111"}},
      {3000355, {"B LS N410100", "B LS N600100", "B LS M216011", "B LS D100000", "B LS D431111"}},
  };
  static const MealList kNone{0, {}};
  return type >= 0 && type < 7 ? kMeals[type] : kNone;
}

const char* const kWeekdays[] = {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"};

// A key of the display form "B LS N410100": type letter, provider and ident; a blank type or provider
// leaves the ident alone, a key of type b.
CFK KeyOfDisplayText(const std::string& text) {
  // "B LS N410100" splits into "B", "LS" and "N410100", which become type, provider and ident.
  // With only one or two parts, the last one is taken as the ident. Empty text leaves the key as
  // it was constructed.
  std::vector<std::string> parts;
  std::string part;
  for (const char c : text + ' ') {
    if (c == ' ') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  CFK key(nullptr, 'b');
  if (parts.size() >= 3)
    key.SetParts(parts[0][0], parts[1].c_str(), parts[2].c_str(), "    ");
  else if (!parts.empty())
    key = CFK(parts.back().c_str(), 'b');
  return key;
}

// Whole seconds since the run began, as the progress text shows them.
CString ProgressText(LONG index, LONG count, LONG seconds) {
  char text[96];
  // Index 20 of 300 after 45 seconds reads "00020 / 300 - 45 s"; after 75 seconds it reads "00020
  // / 300 - 1:15".
  if (seconds < 60)
    std::snprintf(text, sizeof text, "%05ld / %ld - %ld s", static_cast<long>(index), static_cast<long>(count),
                  static_cast<long>(seconds));
  else
    std::snprintf(text, sizeof text, "%05ld / %ld - %ld:%02ld", static_cast<long>(index), static_cast<long>(count),
                  static_cast<long>(seconds / 60), static_cast<long>(seconds % 60));
  return text;
}

}  // namespace

CString PlanInsertProgressText(LONG index, LONG count, LONG seconds) { return ProgressText(index, count, seconds); }

// Splits at comma, semicolon and blank, and the comma appended to the text closes the last code.
// Runs of separators add no keys, and null or empty text gives an empty list.
std::vector<CFK> MealKeysFromList(const char* value) {
  std::vector<CFK> keys;
  std::string code;
  const std::string text = std::string(value ? value : "") + ',';
  for (const char c : text) {
    if (c == ',' || c == ';' || c == ' ') {
      if (!code.empty()) keys.emplace_back(code.c_str(), 'b');
      code.clear();
    } else {
      code += c;
    }
  }
  return keys;
}

// ---- the command bracket ----

void CKGridPlan::BeginCommand() {
  // A second call inside an open bracket does nothing, so a command may start another one without
  // overwriting the cell position saved first.
  if (bracket_open_) return;
  bracket_open_ = true;
  // A state still waiting to be restored wins over the present position; the new bracket neither
  // replaces it nor ends the edit again.
  if (edit_state_.saved) return;
  edit_state_ = EditState{};
  edit_state_.saved = true;
  // The plan pointer is kept for comparison: RestoreEdit uses it to notice that another plan has
  // taken the place of this one.
  edit_state_.plan = plan_.get();
  edit_state_.row = grid_.GetCurrentRow();
  edit_state_.column = grid_.GetCurrentColumn();
  // The editor's selection has to be read before EndEdit below, while the cell is still being
  // edited.
  if (grid_.m_bEditing && grid_.GetSafeHwnd()) {
    edit_state_.editor_open = true;
    grid_.Editor().GetSel(edit_state_.sel_start, edit_state_.sel_end);
  }
  grid_.EndEdit();
}

// With an app, the end is handed to its EnableHostWindows and bracket_open_ is not cleared here.
// Without one, the bracket closes at once and the edit comes back.
void CKGridPlan::EndCommand() {
  if (CVelmoApp* app = App())
    app->EnableHostWindows();
  else
    CloseBracket(true);
}

void CKGridPlan::CloseBracket(bool restore_edit) {
  // Cleared before the window test, so the bracket also ends when the grid has no window and the
  // next BeginCommand can save a state again.
  bracket_open_ = false;
  if (!grid_.GetSafeHwnd()) return;
  // Hosted, the menu dialog's reactivation (window message 99) gives the edit back; stand-alone none
  // comes, so the bracket's end does.
  if (restore_edit) {
    RestoreEdit();
  } else if (grid_.GetRowCount() > 0) {
    grid_.SetFocus();
    // A negative current row or column is raised to 0, so the move names a real cell. The saved
    // edit state is left untouched on this path and is still there for a later RestoreEdit.
    grid_.MoveToCell(std::max(grid_.GetCurrentColumn(), 0), std::max(grid_.GetCurrentRow(), 0));
  }
}

// Brings back what BeginCommand saved: the open editor with its selection, or just the current
// cell. Without a grid window the saved state is dropped, since there is nothing to restore it
// into.
void CKGridPlan::RestoreEdit() {
  if (!grid_.GetSafeHwnd()) {
    edit_state_ = EditState{};
    return;
  }
  grid_.SetFocus();
  // With nothing saved, the grid only gets the focus and its own current cell again.
  if (!edit_state_.saved) {
    grid_.MoveToCell(grid_.GetCurrentColumn(), grid_.GetCurrentRow());
    return;
  }
  // The state is copied and cleared before the grid is moved, so it serves once, and a return to
  // this method during the move finds nothing saved.
  const EditState state = edit_state_;
  edit_state_ = EditState{};
  // Row and column belong to the plan they were saved in; in another plan, or one without rows,
  // they would point at nothing meaningful.
  if (state.plan != plan_.get() || grid_.GetRowCount() == 0) return;
  if (state.editor_open) {
    // With next_row set, the edit goes on one row further down instead of in the cell where it was
    // interrupted.
    if (state.next_row)
      grid_.MoveEditToNext(0, 1);
    else
      grid_.StartEdit();
    // Tested again because the selection can be set only if the edit has really started.
    if (grid_.m_bEditing) grid_.Editor().SetSel(state.sel_start, state.sel_end);
  } else {
    // The command may have changed the number of rows: a saved row 12 in a plan that now has 5
    // rows becomes row 4.
    grid_.MoveToCell(std::clamp(state.column, 0, grid_.GetColumnCount() - 1),
                     std::clamp(state.row, 0, grid_.GetRowCount() - 1));
  }
}

// ---- foods into the plan ----

void CKGridPlan::OnKeyList(CPointerArray* keys, LPARAM context) {
  // The dialogs hand back the LPARAM they were given, and it carries the address of an
  // InsertContext on the caller's stack. The callback may therefore run only while that caller is
  // still waiting in the dialog call.
  auto* insert = reinterpret_cast<InsertContext*>(context);
  // A search over the plan marks its hits; nothing goes in.
  if (KulbraGetExtraInfo() == 1 || !insert || !insert->owner) return;
  // An empty choice is noted in the context, which the caller can read after the dialog, and no
  // insert run is started.
  if (!keys || keys->GetCount() == 0) {
    insert->empty_selection = true;
    return;
  }
  insert->owner->InsertList(keys->GetCount(), *insert, [&](LONG i, MyCug::InsertRun& run) {
    const auto* key = static_cast<const CFK*>(keys->GetAt(static_cast<int>(i)));
    return insert->owner->InsertKeyRow(key, run);
  });
}

// The counterpart of OnKeyList for protocol positions, which bring amounts, unit names and a name
// of their own besides the key. The entries are only read here; InsertFromStandardProtocol frees
// its list after the dialog.
void CKGridPlan::OnPositionList(CPointerArray* positions, LPARAM context) {
  auto* insert = reinterpret_cast<InsertContext*>(context);
  if (KulbraGetExtraInfo() == 1 || !insert || !insert->owner) return;
  if (!positions || positions->GetCount() == 0) {
    insert->empty_selection = true;
    return;
  }
  insert->owner->InsertList(positions->GetCount(), *insert, [&](LONG i, MyCug::InsertRun& run) {
    const auto* entry = static_cast<const StddPositionEntry*>(positions->GetAt(static_cast<int>(i)));
    return insert->owner->InsertPositionRow(entry, run);
  });
}

// Puts count rows in through insert_one within a single insert run, so BeginInsertRun and
// EndInsertRun enclose the whole list and not each row. The result of a single row is not looked
// at; run.inserted decides at the end whether the document counts as changed.
void CKGridPlan::InsertList(LONG count, InsertContext& context,
                            const std::function<int(LONG, MyCug::InsertRun&)>& insert_one) {
  const gui::ScopedWaitCursor wait;
  const bool bar = count >= kProgressFrom;
  const std::time_t start = std::time(nullptr);
  if (bar) KDProgressBarInit(context.parent, 1, context.title.c_str(), kProgressText);
  last_progress_shown_ = bar;
  MyCug::InsertRun run;
  grid_.BeginInsertRun(run);
  // No elapsed time equals -1, so the first row already draws the bar.
  LONG shown = -1;
  for (LONG i = 0; i < count; ++i) {
    insert_one(i, run);
    if (!bar) continue;
    const auto seconds = static_cast<LONG>(std::time(nullptr) - start);
    // The bar is redrawn only when the whole second changes, which keeps a long list from spending
    // its time on painting.
    if (seconds == shown) continue;
    shown = seconds;
    // Computed in double before the cast, since an integer division of i by count would give 0
    // throughout: row 50 of 200 gives 25.
    const auto percent = static_cast<LONG>(static_cast<double>(i) / count * 100);
    // A nonzero answer ends the loop early. The run is still closed below, and the rows inserted
    // so far are not taken back here.
    if (KDProgressBarSet(percent, ProgressText(i, count, seconds).c_str())) break;
  }
  if (bar) KDProgressBarDestroy();
  grid_.EndInsertRun(run);
  // The context may come without a document, as InsertByKey passes null when there is no app.
  if (run.inserted > 0 && context.document) context.document->SetModifiedFlag(TRUE);
  if (grid_.GetSafeHwnd()) grid_.InvalidateAll();
}

// Inserts one food and keeps the grid's result in last_insert_result_ as well. A search inside the
// plan or a null key counts as result 0, so an older result does not linger there.
int CKGridPlan::InsertKeyRow(const CFK* key, MyCug::InsertRun& run) {
  if (KulbraGetExtraInfo() == 1 || !key) {
    last_insert_result_ = 0;
    return 0;
  }
  last_insert_result_ = grid_.InsertRunFood(run, *key);
  if (last_insert_result_) modified_ = true;
  return last_insert_result_;
}

// Works like InsertKeyRow, but hands the grid a callback that lays the position's own values over
// the food. Whatever the position leaves blank stays as the food has it.
int CKGridPlan::InsertPositionRow(const StddPositionEntry* entry, MyCug::InsertRun& run) {
  if (KulbraGetExtraInfo() == 1 || !entry) {
    last_insert_result_ = 0;
    return 0;
  }
  last_insert_result_ = grid_.InsertRunFood(run, entry->Key, [entry](CPlanFoodItem& food) {
    if (const FoodListEntry* position = entry->Food) {
      // Weights up to 0.001 count as none given. With 30 grams the portion becomes 30 and the
      // amount 0; without a weight both stay as they are.
      if (position->Grams > 0.001) {
        food.m_dPortion = position->Grams;
        food.m_dAmount = 0;
      }
      if (position->UnitPlural[0]) food.Text(6) = position->UnitPlural;
      if (position->UnitSingular[0]) food.Text(4) = position->UnitSingular;
    }
    // The protocol's name goes into the second text only with the new features on, and only if it
    // differs from the first text, so the same name does not appear twice.
    if (KTGetNewFeatures() && entry->Name[0] && food.Text(1) != entry->Name) food.Text(2) = entry->Name;
  });
  if (last_insert_result_) modified_ = true;
  return last_insert_result_;
}

void CKGridPlan::InsertWithFilter(HWND parent, CVelmoDoc& document) {
  CVelmoApp* app = App();
  // No dialog runs on this path, yet the command is still ended and the parent enabled, so a
  // caller that disabled its windows beforehand is not left with them locked.
  if (!plan_ || !grid_.GetSafeHwnd() || grid_.RefuseFoldedTarget(nullptr)) {
    EndCommand();
    if (parent) ::EnableWindow(parent, TRUE);
    return;
  }
  // The plan's rows are the filter's quick plan: a search inside the plan marks them.
  CPointerArray rows;
  plan_->CollectAllFoodRows(&rows);
  // Sized once for all rows because the list below stores the addresses of these elements; growing
  // the vector later would leave those pointers dangling.
  std::vector<QPlanEntry> entries(static_cast<std::size_t>(rows.GetCount()));
  CPointerArray list;
  for (int i = 0; i < rows.GetCount(); ++i) {
    entries[static_cast<std::size_t>(i)].item = static_cast<CPlanFoodItem*>(rows.GetAt(i));
    list.Add(&entries[static_cast<std::size_t>(i)]);
  }
  QPlan quick;
  quick.entries = &list;
  KLFoodstuffFilterSetQPlan(&quick);
  // Reset before the dialog, so that a value of 1 afterwards comes from this search and not from
  // an earlier one. The callbacks test the same value.
  KulbraResetExtraInfo();
  BeginCommand();
  if (app) app->DisableHostWindows();
  // A copy, so the type set on the next line does not change the app's current key.
  CFK key = app ? app->m_currentKey : CFK(nullptr, 'b');
  key.m_type = 'E';
  // The context lives on this stack frame, which is enough because the callback gets it during the
  // dialog call below.
  InsertContext context{this, &document, parent, false, "Lebensmittel vom Filter einf\xFCgen"};
  LONG count = 0;
  char** texts = nullptr;
  // A plan that may not be edited takes no foods from the filter; a search inside it still marks the hits.
  const bool may_insert = !app || app->m_bCanEdit != 0;
  KDFoodStuffFilterDialogMulti(kPlanSearchSpace, &key, &count, &texts, parent,
                               may_insert ? &CKGridPlan::OnKeyList : nullptr, reinterpret_cast<LPARAM>(&context));
  // The returned texts belong to this method: each string is freed first, then the array that
  // holds them. A null array skips the loop, and free accepts null.
  for (LONG i = 0; texts && i < count; ++i) std::free(texts[i]);
  std::free(texts);
  EndCommand();
  if (KulbraGetExtraInfo() == 1) {
    // The filter searched inside the plan: its hits are marked and shown.
    grid_.m_nMarkingMode = 1;
    grid_.PaintAllRowMarks(1);
    grid_.InvalidateAll();
  }
  // The filter was given the address of a local QPlan, so it has to be withdrawn before this
  // method returns.
  KLFoodstuffFilterSetQPlan(nullptr);
}

// Same course as the filter, with the keys coming from the browser through OnKeyList. The grid is
// asked first, because after BeginCommand every way out has to pass EndCommand.
void CKGridPlan::InsertByKey(HWND view) {
  if (!plan_ || !grid_.GetSafeHwnd() || grid_.RefuseFoldedTarget(nullptr)) return;
  CVelmoApp* app = App();
  CVelmoDoc* document = app ? app->Document() : nullptr;
  BeginCommand();
  if (app) app->DisableHostWindows();
  KulbraResetExtraInfo();
  InsertContext context{this, document, view, false, "Lebensmittel vom BLS-Browser einf\xFCgen"};
  SavenoInsertLMByKeyED(view, app ? &app->m_currentKey : nullptr, &CKGridPlan::OnKeyList,
                        reinterpret_cast<LPARAM>(&context));
  EndCommand();
}

void CKGridPlan::InsertFromStandardProtocol(HWND parent, CVelmoDoc& document) {
  if (!plan_ || !grid_.GetSafeHwnd() || grid_.RefuseFoldedTarget(nullptr)) return;
  CVelmoApp* app = App();
  BeginCommand();
  if (app) app->DisableHostWindows();
  KulbraResetExtraInfo();
  InsertContext context{this, &document, parent, false, "Lebensmittel aus Standardprotokoll einf\xFCgen"};
  CPointerArray positions;
  SavenoLMausStddPlanMultiEDPos(&m_stddKey, parent, &CKGridPlan::OnPositionList, reinterpret_cast<LPARAM>(&context),
                                &positions);
  // The entries are released here after the dialog, whether or not they were inserted. Food is
  // deleted before its entry because it is reached only through that entry; deleting a null Food
  // does nothing.
  for (int i = 0; i < positions.GetCount(); ++i) {
    auto* entry = static_cast<StddPositionEntry*>(positions.GetAt(i));
    if (!entry) continue;
    delete entry->Food;
    delete entry;
  }
  positions.RemoveAll();
  EndCommand();
}

// ---- headlines and templates ----

int CKGridPlan::InsertHeadline(MyCug::InsertRun& run, const CString& text, int level, int days, WORD flags) {
  if (!plan_) return 0;
  const int result = grid_.InsertRunHeadline(run, text, level < 1 ? 1 : level, days, flags);
  if (result) modified_ = true;
  return result;
}

// The days decide the flags: weeks pass their number of days and a single day passes 1, while
// meals pass 0 and so get no flags.
int CKGridPlan::InsertHeadlineRow(const CString& text, int level, int days, MyCug::InsertRun& run) {
  return InsertHeadline(run, text, level, days, static_cast<WORD>(days > 0 ? 9 : 0));
}

// The headline goes in before the foods so that they follow it in the run. A negative type gives
// the headline alone, even when foods are wanted.
void CKGridPlan::InsertMeal(bool with_foods, const CString& text, int type, bool with_headline,
                            MyCug::InsertRun& run) {
  if (with_headline) InsertHeadlineRow(text, 5, 0, run);
  if (with_foods && type >= 0) InsertMealFoods(type, run);
}

// Starts from the built-in foods of the meal and replaces them as a whole when the list file has
// an entry, so the two lists are never mixed.
std::vector<CFK> CKGridPlan::MealFoods(int type) {
  const MealList& meal = MealOf(type);
  std::vector<CFK> keys;
  for (const char* text : meal.keys) keys.push_back(KeyOfDisplayText(text));
  if (!meal.text) return keys;
  // The list file of the backup folder replaces the built-in list of a meal it names.
  char folder[260] = {};
  KTGetAliasPath(":SICHERUNG:", folder);
  // The file name is appended directly, so the folder path has to end with its separator.
  const std::string file = std::string(folder) + "KBLSLIST.INI";
  char value[257] = {};
  const CString section = T(3000335);
  // Section and entry names are themselves program texts. The empty default makes a missing entry
  // recognizable, and the buffer takes at most 256 characters of a longer list.
  GetPrivateProfileString(section.c_str(), T(meal.text), "", value, sizeof value, file.c_str());
  // A value made of separators alone, such as ",", still counts as an entry and leaves the meal
  // without foods.
  if (value[0]) keys = MealKeysFromList(value);
  return keys;
}

void CKGridPlan::InsertMealFoods(int type, MyCug::InsertRun& run) {
  KulbraResetExtraInfo();
  const std::vector<CFK> keys = MealFoods(type);
  // Foods go in only while the settings name a standard protocol; its names replace the table's.
  CFK stdd(nullptr, 'b');
  if (!KTGetIniStddRecord2(&stdd)) return;
  CPointerArray* list = nullptr;
  KLGetLMStddList(&stdd, &list);
  for (const CFK& key : keys) {
    // Keys are matched by their display text, worked out once per food. The first matching entry
    // gives the name, and a food without a match keeps the one it has.
    const CString display = key.GetDisplayText();
    grid_.InsertRunFood(run, key, [list, &display](CPlanFoodItem& food) {
      for (int i = 0; list && i < list->GetCount(); ++i) {
        const auto* entry = static_cast<const StddListEntry*>(list->GetAt(i));
        if (entry && entry->Key.GetDisplayText() == display) {
          food.Text(1) = entry->Text;
          break;
        }
      }
    });
  }
  // Freed only after the last food, because the callbacks above read names out of the list.
  if (list) KLDelStddList(list);
  modified_ = true;
}

// A day is a headline of level 4 counting one day, followed by meals of level 5. Without meals it
// remains a bare headline, whatever with_foods says.
void CKGridPlan::InsertDay(bool with_foods, const CString& text, bool with_meals, MyCug::InsertRun& run) {
  InsertHeadlineRow(text, 4, 1, run);
  if (!with_meals) return;
  // A day takes the first five meal types; types 5 and 6 go in only when asked for by
  // InsertMealTemplate.
  for (const int type : {0, 1, 2, 3, 4}) InsertMeal(with_foods, T(MealOf(type).text), type, true, run);
}

// The common frame of the templates: it checks the target, saves and ends an open edit, and runs
// all inserts in one insert run. The callers supply only the rows, in the order in which they
// should appear.
void CKGridPlan::RunTemplate(bool wait_cursor, const std::function<void(MyCug::InsertRun&)>& inserts) {
  if (!plan_ || !grid_.GetSafeHwnd() || grid_.RefuseFoldedTarget(nullptr)) return;
  BeginCommand();
  // Held by pointer because the wait cursor is optional; once created, it lasts until the method
  // returns.
  std::unique_ptr<gui::ScopedWaitCursor> wait;
  if (wait_cursor) wait = std::make_unique<gui::ScopedWaitCursor>();
  MyCug::InsertRun run;
  grid_.BeginInsertRun(run);
  inserts(run);
  grid_.EndInsertRun(run);
  if (run.inserted > 0)
    if (CVelmoApp* app = App(); app && app->Document()) app->Document()->SetModifiedFlag(TRUE);
  // The position saved by BeginCommand is dropped, so a later RestoreEdit does not jump back from
  // the new rows to the old cell.
  edit_state_ = EditState{};
  if (grid_.GetSafeHwnd()) grid_.SetFocus();
}

void CKGridPlan::InsertMealTemplate(const CString& text, int type, bool with_foods) {
  RunTemplate(false, [&](MyCug::InsertRun& run) { InsertMeal(with_foods, text, type, true, run); });
}

void CKGridPlan::InsertDayTemplate(const CString& text, bool with_meals, bool with_foods) {
  RunTemplate(true, [&](MyCug::InsertRun& run) { InsertDay(with_foods, text, with_meals, run); });
}

void CKGridPlan::InsertWeekTemplate(int days, bool with_foods) {
  RunTemplate(true, [&](MyCug::InsertRun& run) {
    InsertHeadlineRow(T(3000327), 3, days, run);
    // There are seven weekday names, which bounds the loop. With days at 10, the week headline
    // still carries 10, but seven days go in.
    for (int d = 0; d < days && d < 7; ++d) InsertDay(with_foods, kWeekdays[d], true, run);
  });
}

void CKGridPlan::InsertLunchWeekTemplate(int days, bool with_foods) {
  RunTemplate(true, [&](MyCug::InsertRun& run) {
    InsertHeadlineRow(T(3000327), 3, days, run);
    for (int d = 0; d < days && d < 7; ++d) {
      // The meal's name stands in the day headline itself, "Montag - " and so on, so the foods of
      // type 2 follow directly without a level 5 headline.
      InsertHeadlineRow(CString(kWeekdays[d]) + " - " + T(3000338), 4, 1, run);
      if (with_foods) InsertMealFoods(2, run);
    }
  });
}

void CKGridPlan::InsertBareTemplate(const CString& text, int level, int days) {
  RunTemplate(true, [&](MyCug::InsertRun& run) { InsertHeadlineRow(text, level, days, run); });
}

void CKGridPlan::InsertSingleHeadline() {
  RunTemplate(false, [&](MyCug::InsertRun& run) { InsertHeadline(run, "", -1, 0, 0); });
}

void CKGridPlan::SetHeaderLineCount(int count) {
  grid_.SetHeaderLineCount(count);
  if (grid_.GetSafeHwnd()) grid_.InvalidateAll();
}

// ---- number, amount, days and persons ----

namespace {

// The text with the configured decimal character read as a number; false when it is none.
bool ReadDecimal(const char* text, double* value) {
  std::string typed = text ? text : "";
  const char decimal = static_cast<char>(KTGetIniDecimalChar());
  // Only the first decimal character becomes a point: with a comma configured, "1,5" reads as 1.5,
  // while "1,2,3" stops at the second comma and is refused below.
  if (const std::size_t at = typed.find(decimal); at != std::string::npos) typed[at] = '.';
  char* end = nullptr;
  *value = std::strtod(typed.c_str(), &end);
  // Refuses text without a number, where end stays at the start, text with anything left over, and
  // values too large for a double, which strtod returns as infinity.
  return end && end != typed.c_str() && *end == 0 && std::isfinite(*value);
}

}  // namespace

// Asks for one value and applies it as a number of portions or as an amount in grams. Whether a
// range is selected only shapes the wording here; the grid works out the affected rows itself.
void CKGridPlan::AskForRange(bool count) {
  if (!plan_ || !grid_.GetSafeHwnd()) return;
  CVelmoApp* app = App();
  BeginCommand();
  const bool selected = grid_.HasRange();
  CString title, prompt;
  if (count) {
    title = selected ? "Anzahl f\xFCr die ausgew\xE4hlten Lebensmittel setzen" : "Anzahl f\xFCr alle Lebensmittel setzen";
    prompt = selected ? "Anzahl Portionen f\xFCr jedes ausgew\xE4hlte Lebensmittel auf diesen Wert setzen:"
                      : "Anzahl Portionen f\xFCr jedes Lebensmittel auf diesen Wert setzen:";
  } else {
    title = selected ? "Menge f\xFCr die ausgew\xE4hlten Lebensmittel setzen" : "Menge f\xFCr alle Lebensmittel setzen";
    prompt = CString(selected ? "Menge f\xFCr jedes ausgew\xE4hlte Lebensmittel auf diesen Wert setzen:"
                              : "Menge f\xFCr jedes Lebensmittel auf diesen Wert setzen:") +
             " (in g)";
  }
  // Limiting the characters keeps out signs and letters, but a lone decimal character or several
  // of them can still be typed, so ReadDecimal has to check the answer.
  const CString allowed = CString("1234567890") + static_cast<char>(KTGetIniDecimalChar());
  char buffer[16] = {};
  if (app) app->DisableHostWindows();
  const LONG answer = K0InputBox(title.c_str(), prompt.c_str(), ViewWindow(), buffer, sizeof buffer,
                                 count ? "1" : "100", allowed.c_str(), 1, 7, 0, 0);
  if (answer == IDOK) {
    double value = 0;
    if (!ReadDecimal(buffer, &value)) {
      win::ShowMessageBox(ViewWindow(), (CString("Unzul\xE4ssige Eingabe: ") + buffer + ".").c_str(), "Hinweis",
                          MB_OK | MB_ICONINFORMATION);
    } else {
      // The notice comes before the change and depends on any folded headline in the whole plan,
      // even if the selection does not touch it.
      if (HasFoldedRows())
        win::ShowMessageBox(ViewWindow(), "Die eingeklappten Lebensmittel werden nicht ber\xFC" "cksichtigt.",
                            "Hinweis", MB_OK | MB_ICONINFORMATION);
      grid_.SetPortionsForRange(value, count ? 1 : 0);
    }
  }
  EndCommand();
}

void CKGridPlan::SetNumberForAll() { AskForRange(true); }

void CKGridPlan::SetAmountForAll() { AskForRange(false); }

void CKGridPlan::SetDaysDialog() {
  const int row = grid_.GetCurrentRow();
  const int days = grid_.GetHeadlineDays(row);
  // Left before BeginCommand, so there is no bracket to end on this path.
  if (days < 0) return;
  CVelmoApp* app = App();
  BeginCommand();
  char initial[16];
  std::snprintf(initial, sizeof initial, "%d", days);
  char buffer[8] = {};
  if (app) app->DisableHostWindows();
  // The row was noted before the box opened, and its headline is looked up only after OK, with a
  // test for null. An empty answer would read as 0 days.
  if (K0InputBox("\xDC" "berschriften", "Anzahl Tage f\xFCr Empfehlung: ", ViewWindow(), buffer, sizeof buffer, initial,
                 "1234567890", 1, 4, 0, 0) == IDOK)
    if (CPlanHeadlineItem* headline = grid_.GetHeadlineOfRow(row))
      grid_.SetHeadlineDays(*headline, row, std::atoi(buffer), nullptr);
  EndCommand();
}

void CKGridPlan::ChangePersons() {
  if (!plan_ || !grid_.GetSafeHwnd()) return;
  CVelmoApp* app = App();
  BeginCommand();
  // A header without a usable number counts as one person, which also keeps the old number given
  // to ChangePersons at 1 or more.
  const LONG current = plan_->m_header.m_nValue1 > 0 ? plan_->m_header.m_nValue1 : 1;
  CString prompt = "Anzahl Personen f\xFCr den Plan \xE4ndern auf:\n(aktuell ";
  if (current == 1) {
    prompt += " eine Person)";
  } else {
    prompt += std::to_string(current).c_str();
    prompt += " Personen)";
  }
  const char* description = grid_.HasRange()
                                ? "Die Mengen f\xFCr Auswahl im Plan auf eine andere Anzahl von Personen umrechnen:"
                                : "Die Mengen im ganzen Plan auf eine andere Anzahl von Personen umrechnen:";
  if (app) app->DisableHostWindows();
  for (;;) {
    // Buffer and option are set up anew in each round, so after a refused answer the box starts
    // again with the current number and with rescaling chosen.
    char buffer[8] = {};
    LONG rescale = 1;
    const std::string initial = std::to_string(current);
    if (K0InputBoxOption("Anzahl Personen", prompt.c_str(), ViewWindow(), buffer, sizeof buffer, initial.c_str(),
                         "1234567890", 1, 4, 0, 0, &rescale, " Auf neue Anzahl f\xFCr Personen umrechnen",
                         " Nicht umrechnen, Anzahl f\xFCr Personen nur setzen", description) != IDOK)
      break;
    const int wanted = std::atoi(buffer);
    // Digits alone still allow 0, and an empty answer also reads as 0. Both bring the message and
    // then the box again; only OK with a valid number or leaving the box ends the loop.
    if (wanted < 1) {
      KAMsgInfo("Hinweis",
                "Planmodul, Anzahl von Personen \xE4ndern:\n\nUnzul\xE4ssige Eingabe: 0.\nDie kleinste Anzahl von "
                "Personen ist 1.");
      continue;
    }
    // An unchanged number is left alone. Otherwise the option decides between converting the
    // amounts, for example from 2 to 4 persons, and only setting the number.
    if (wanted != current) grid_.ChangePersons(current, wanted, rescale ? 1 : 0);
    break;
  }
  EndCommand();
}

void CKGridPlan::ShowRowCount() {
  CVelmoApp* app = App();
  BeginCommand();
  char text[64];
  std::snprintf(text, sizeof text, "Anzahl Eintr\xE4ge in Plan %ld", static_cast<long>(grid_.GetRowCount()));
  if (app) app->DisableHostWindows();
  // The box belongs to the view if there is one, else to the main window, else to no window.
  const HWND owner = ViewWindow() ? ViewWindow() : app && app->m_pMainWnd ? app->m_pMainWnd->GetSafeHwnd() : 0;
  win::ShowMessageBox(owner, text, "Planmodul", MB_OK);
  EndCommand();
  // The list of plans for the next and previous plan is read again.
  ForgetBrowseList();
}

// Stops at the first folded headline; without a plan the loop does not start and the answer is
// false.
bool CKGridPlan::HasFoldedRows() const {
  for (CPlanNode* node = plan_ ? plan_->GetFirst() : nullptr; node; node = node->GetNext())
    if (const auto* headline = dynamic_cast<const CPlanHeadlineItem*>(node); headline && headline->IsFolded())
      return true;
  return false;
}

// List and index are reset together, since an index into a freed list would be meaningless.
// Calling it again without a list does no harm.
void CKGridPlan::ForgetBrowseList() {
  if (browse_list_) KLDelStddList(browse_list_);
  browse_list_ = nullptr;
  browse_index_ = -1;
}

// ---- after a load ----

void CKGridPlan::GoToMenuPosition() {
  CVelmoApp* app = App();
  if (!app || !grid_.GetSafeHwnd() || grid_.GetRowCount() == 0) return;
  LONG row = 0;
  CFK owner(nullptr, 'b');
  CFK food(nullptr, 'b');
  KTGetCustomerGVMenuFoodStuff(app->m_currentKey.GetTypeChar() == 'F' ? 1 : 0, &row, &owner, &food);
  // The stored position counts only if it was saved for the current key, and row 0 leaves the cell
  // where it is. A stored row 40 in a plan of 12 rows is cut to 11, the last one.
  if (owner == app->m_currentKey && row > 0)
    grid_.MoveToCell(std::max(grid_.GetCurrentColumn(), 0), std::min<int>(row, grid_.GetRowCount() - 1));
}
