// The plan commands that insert rows, move them, ask for numbers and go to recipes, with their update
// rules, check marks and captions; the frame routes them here.

#include <algorithm>
#include <cstring>

#include "main_frame.h"
#include "saveno/saveno.h"
#include "tamsil/tamsil.h"
#include "velmo_app.h"
#include "velmo_doc.h"
#include "velmo_view.h"
#include "win/interaction.h"

namespace {

// Menu texts are numbered from here, so the tables below hold the short number: 336 stands for
// text 3000336.
constexpr LONG kTextBase = 3000000;

// type goes to InsertMealTemplate as it stands, and text names the inserted meal.
struct MealCommand {
  UINT command;
  LONG text;
  int type;
};
// Recognising, enabling and running a meal command all search this table, so an entry added here
// needs no case in the switches. Commands and types do not run in step: 3098 is type 1, 3096 type
// 2.
constexpr MealCommand kMealCommands[] = {{3095, 336, 0}, {3098, 337, 1}, {3096, 338, 2}, {3127, 339, 3},
                                         {3097, 353, 4}, {3099, 354, 5}, {3100, 355, 6}};

struct DayCommand {
  UINT command;
  LONG text;
};
constexpr DayCommand kDayCommands[] = {{3101, 328}, {3104, 329}, {3103, 350}, {3108, 351},
                                       {3105, 352}, {3106, 333}, {3107, 334}};

// The position gives the number of header lines: the first entry sets 1, the last 5.
constexpr UINT kHeaderLineCommands[] = {3163, 3164, 3165, 3169, 3170};

// The decimals of the same-unit display: "Keine" to "Drei Nachkommastellen", and the switch between
// rounding and cutting. A code d >= 0 rounds to d decimals, d < 0 cuts after -d - 1.
struct DecimalsCommand {
  UINT command;
  int decimals;
};
// 3137 is missing on purpose: it switches between rounding and cutting and has no number of
// decimals of its own.
constexpr DecimalsCommand kDecimalsCommands[] = {{3134, 0}, {3135, 1}, {3136, 2}, {3138, 3}};
constexpr UINT kCutDecimalsCommand = 3137;

const DecimalsCommand* DecimalsCommandOf(UINT id) {
  for (const DecimalsCommand& entry : kDecimalsCommands)
    if (entry.command == id) return &entry;
  return nullptr;
}

CString MenuText(LONG n) { return T(kTextBase + n); }

// A row without a headline counts as not folded.
bool IsFoldedHeadline(MyCug& grid, int row) {
  const CPlanHeadlineItem* headline = grid.GetHeadlineOfRow(row);
  return headline && headline->IsFolded();
}

// Down by 1 or 3: a folded headline stands for its hidden rows and is passed as one unit.
int MoveDown(MyCug& grid, int distance) {
  const int rows = grid.GetRowCount();
  const int current = grid.GetCurrentRow();
  // Noted before the move, because afterwards the current row has other neighbours.
  const bool folded_next = IsFoldedHeadline(grid, current + 1);
  int plain = 0;
  bool only_folded = true;
  for (int row = current + 1; row < rows; ++row) {
    if (!IsFoldedHeadline(grid, row)) {
      only_folded = false;
      if (distance > 1 && ++plain >= 3) break;
      if (distance == 1) break;
    }
  }
  // Nothing but folded headlines below, or no row at all, means there is no place to move to; the
  // plan stays untouched and the caller does not mark it modified.
  if (only_folded) return 0;
  if (!grid.MoveRowWithUndo(distance)) return 0;
  bool again = folded_next;
  // Having met a folded headline, the row goes at least one step further. Each round looks for
  // another folded headline just below before it steps, so a run of them is passed in one command.
  // A failed step ends the loop.
  while (again) {
    again = IsFoldedHeadline(grid, grid.GetCurrentRow() + 1);
    if (!grid.MoveRowWithUndo(1)) break;
  }
  return 1;
}

int MoveUp(MyCug& grid, int distance) {
  // Looks two rows up, at the row that will lie directly above after a move by one. The first move
  // decides the result; a later step that fails still returns 1, since the plan has already
  // changed.
  bool again = IsFoldedHeadline(grid, grid.GetCurrentRow() - 2);
  if (!grid.MoveRowWithUndo(-distance)) return 0;
  while (again) {
    again = IsFoldedHeadline(grid, grid.GetCurrentRow() - 2);
    if (!grid.MoveRowWithUndo(-1)) break;
  }
  return 1;
}

}  // namespace

// Keeps the rounding or cutting mode when the number changes, and the number when the mode
// changes. From 2, command 3137 gives -3 and a second time 2 again; from -3, command 3135 gives
// -2, cutting after one decimal. Zero decimals become -1, so this code too has a cutting form.
int DecimalsAfterCommand(UINT id, int decimals) {
  if (id == kCutDecimalsCommand) return -decimals - 1;
  if (const DecimalsCommand* entry = DecimalsCommandOf(id))
    return decimals >= 0 ? entry->decimals : -entry->decimals - 1;
  return decimals;
}

void CKGridPlan::ChooseStandardProtocol(HWND view) {
  BeginCommand();
  SavenoStddPlanStart start;
  const char* chosen = SavenoStddPlanWahlFrom(m_stddKey, view, start);
  // No choice leaves the old protocol key in place, so callers must test m_stddKey afterwards
  // rather than expect a new one.
  if (chosen && *chosen) {
    CFK made;
    if (KTTestIfNewFK(start.type, start.provider))
      made.SetParts(start.type[0], start.provider, chosen, "    ");
    else
      made.SetFromText(chosen, 'g');
    m_stddKey = made;
  }
  EndCommand();
}

bool CVelmoApp::MealsWithFoods() const { return !m_pView || m_pView->m_bMealsWithFoods != 0; }

// Says whether the id belongs here, not whether it may run now. OnPlanCommand asks this first, so
// an id with a case there but no entry here or in the tables would never reach its case.
BOOL CVelmoApp::IsPlanCommand(UINT id) {
  if (IsViewCommand(id)) return TRUE;
  switch (id) {
    case 1105: case 1115: case 1107: case 1108: case 1109: case 1111: case 1112: case 1113: case 1120:
    case 3011: case 3033: case 3053: case 3109: case 3110: case 3125: case 3126: case 3139: case 3140: case 3143:
    case 3144: case 3148: case 3149: case 3150: case 3155: case 3156: case 3157: case 3158: case 3159:
    case 3160: case 3168: case 3173: case 3174:
    case 3111: case 3128: case 3142: case 3153: case 3161: case 3071: case 3129: case kCutDecimalsCommand:
      return TRUE;
    default:
      break;
  }
  for (const MealCommand& meal : kMealCommands)
    if (meal.command == id) return TRUE;
  for (const DayCommand& day : kDayCommands)
    if (day.command == id) return TRUE;
  if (DecimalsCommandOf(id)) return TRUE;
  return std::find(std::begin(kHeaderLineCommands), std::end(kHeaderLineCommands), id) !=
         std::end(kHeaderLineCommands);
}

BOOL CVelmoApp::IsPlanCommandEnabled(UINT id) const {
  CVelmoDoc* document = Document();
  if (!document) return FALSE;
  MyCug& grid = document->m_plan.Grid();
  const int row = grid.GetCurrentRow();
  // Every command that changes the plan needs a plan that may be edited.
  const bool edit = m_bCanEdit != 0;
  if (IsViewCommand(id)) return IsViewCommandEnabled(id);
  for (const MealCommand& meal : kMealCommands)
    if (meal.command == id) return edit;
  for (const DayCommand& day : kDayCommands)
    if (day.command == id) return edit;
  switch (id) {
    case 1105:
    case 1115:
    case 1107:
    case 1108:
    case 1109:
    case 1112:
    case 1113:
    case 3033:
    case 3109:
    case 3143:
    case 3144:
    case 3148:
    case 3149:
    case 3150:
    case 3155:
    case 3156:
    case 3157:
    case 3158:
    case 3159:
    case 3160:
    case 3129:
      return edit;
    case 3053:
      return edit && grid.IsHeadlineRow(row);
    case 3110:
    case 3125:
      // Mode -2 switches the marking off for good as far as these commands go: 3125 sets it, and
      // both 3110 and 3125 are disabled from then on.
      return grid.m_nMarkingMode != -2;
    case 3173:
    case 3174:
      return grid.m_nMarkingMode == 1;
    case 3139:
      return grid.IsRecipeRow(row) && m_hMenuDialog;
    case 3140:
      return edit && grid.IsRecipeRow(row);
    case 3168:
      return grid.IsBlsExtensionRow(row) && m_hMenuDialog;
    case 3111:
    case 3128:
    case 3161:
      return KTGetWordOption() != 0;
    // Commands without a condition of their own, such as 1120 and 3126, end here and are enabled
    // whenever a document is open.
    default:
      return IsPlanCommand(id);
  }
}

// Returns 1 for checked, 0 for unchecked and -1 for a command that carries no check mark, which
// UpdatePlanMenu then leaves alone.
int CVelmoApp::PlanCommandCheck(UINT id) const {
  CVelmoDoc* document = Document();
  if (!document) return -1;
  const MyCug& grid = document->m_plan.Grid();
  if (const int check = ViewCommandCheck(id); check >= 0) return check;
  if (id == 3126) return MealsWithFoods() ? 1 : 0;
  if (id == 3110) return grid.m_nMarkingMode == 0 ? 1 : 0;
  // The sign alone decides this mark, while the number's mark ignores it: with -3 both 3137 and
  // 3136, two decimals, are checked.
  if (id == kCutDecimalsCommand) return grid.m_nDecimals < 0 ? 1 : 0;
  if (const DecimalsCommand* entry = DecimalsCommandOf(id))
    return grid.m_nDecimals == entry->decimals || grid.m_nDecimals == -entry->decimals - 1 ? 1 : 0;
  for (int n = 0; n < 3; ++n)
    if (kHeaderLineCommands[n] == id) return grid.GetLockedRowCount() == n + 1 ? 1 : 0;
  return -1;
}

CString CVelmoApp::PlanCommandCaption(UINT id) const {
  CVelmoDoc* document = Document();
  if (!document) return CString();
  if (CString caption = ViewCommandCaption(id); !caption.IsEmpty()) return caption;
  MyCug& grid = document->m_plan.Grid();
  // A selection that spans the whole plan counts as no selection. In a plan of 10 rows, rows 2 to
  // 5 give 3143 the text 225, rows 0 to 9 the text 224.
  int first = 0, last = 0;
  grid.GetSelectedRows(&first, &last);
  // Part of the plan selected: the captions say so.
  const bool part = grid.HasRange() && !(first == 0 && last == grid.GetRowCount() - 1);
  switch (id) {
    case 3143:
      return MenuText(part ? 225 : 224);
    case 3144:
      return MenuText(part ? 227 : 226);
    case 3155:
      return MenuText(part ? 241 : 240);
    default:
      return CString();
  }
}

void CVelmoApp::UpdatePlanMenu(HMENU popup) const {
  for (int i = 0; popup && i < ::GetMenuItemCount(popup); ++i) {
    const UINT id = ::GetMenuItemID(popup, i);
    // Windows gives 0 for a separator and -1 for an entry that opens a sub-menu; neither has a
    // command to update. The entries of a sub-menu need a call with its own handle.
    if (id == 0 || id == 0xFFFFFFFFu) continue;
    if (const int check = PlanCommandCheck(id); check >= 0)
      ::CheckMenuItem(popup, id, MF_BYCOMMAND | (check ? MF_CHECKED : MF_UNCHECKED));
    if (const CString caption = PlanCommandCaption(id); !caption.IsEmpty())
      ::ModifyMenu(popup, id, MF_BYCOMMAND | MF_STRING, id, caption.c_str());
  }
}

// TRUE means the id is a plan command, even if nothing was done because there is no document or
// the command is disabled.
BOOL CVelmoApp::OnPlanCommand(UINT id) {
  if (!IsPlanCommand(id)) return FALSE;
  CVelmoDoc* document = Document();
  if (!document) return TRUE;
  // A disabled command reaches nothing, also when it comes as a message or through its accelerator.
  if (!IsPlanCommandEnabled(id)) return TRUE;
  if (IsViewCommand(id)) {
    OnViewCommand(id);
    return TRUE;
  }
  CKGridPlan& plan = document->m_plan;
  MyCug& grid = plan.Grid();
  const HWND view = m_pView ? m_pView->GetSafeHwnd() : 0;
  const bool foods = MealsWithFoods();
  for (const MealCommand& meal : kMealCommands)
    if (meal.command == id) {
      plan.InsertMealTemplate(MenuText(meal.text), meal.type, foods);
      return TRUE;
    }
  for (const DayCommand& day : kDayCommands)
    if (day.command == id) {
      plan.InsertDayTemplate(MenuText(day.text), true, foods);
      return TRUE;
    }
  for (int n = 0; n < 5; ++n)
    if (kHeaderLineCommands[n] == id) {
      plan.SetHeaderLineCount(n + 1);
      return TRUE;
    }
  if (id == kCutDecimalsCommand || DecimalsCommandOf(id)) {
    // An open cell edit is closed first, so that no cell is being edited while the number display
    // changes.
    grid.EndEdit();
    grid.SetDecimals(DecimalsAfterCommand(id, grid.m_nDecimals));
    return TRUE;
  }
  switch (id) {
    case 1105:
      // Without a protocol it is chosen first; still none, nothing is inserted.
      if (plan.m_stddKey.IsIdentEmpty()) {
        // The host's windows are locked while the choice is open; each such call needs its
        // EnableHostWindows afterwards.
        DisableHostWindows();
        plan.ChooseStandardProtocol(view);
        EnableHostWindows();
      }
      // Tested again because the user may have left the choice without picking a protocol.
      if (!plan.m_stddKey.IsIdentEmpty()) plan.InsertFromStandardProtocol(view, *document);
      break;
    case 1115:
      DisableHostWindows();
      plan.ChooseStandardProtocol(view);
      EnableHostWindows();
      break;
    case 1111:
      plan.InsertWithFilter(view, *document);
      break;
    case 1109:
    case 3033:
      plan.InsertSingleHeadline();
      break;
    case 1107:
    case 1112:
      // The modified flag is set only when the row really moved, so a move refused at the edge
      // does not make the plan dirty.
      if (MoveUp(grid, id == 1107 ? 1 : 3)) document->SetModifiedFlag(TRUE);
      break;
    case 1108:
    case 1113:
      if (MoveDown(grid, id == 1108 ? 1 : 3)) document->SetModifiedFlag(TRUE);
      break;
    case 3126:
      // Changes just the setting that later meal, day and week templates are inserted with; rows
      // already in the plan stay as they are.
      if (m_pView) m_pView->m_bMealsWithFoods = m_pView->m_bMealsWithFoods ? 0 : 1;
      break;
    case 3157:
      plan.InsertDayTemplate(MenuText(359), false, foods);
      break;
    case 3150:
    case 3109:
      plan.InsertWeekTemplate(id == 3109 ? 7 : 5, foods);
      break;
    case 3148:
    case 3149:
      plan.InsertLunchWeekTemplate(id == 3149 ? 7 : 5, foods);
      break;
    case 3159:
    case 3158:
      plan.InsertBareTemplate(MenuText(id == 3159 ? 368 : 369), 3, id == 3159 ? 5 : 7);
      break;
    case 3160:
    case 3156:
      plan.InsertBareTemplate(MenuText(id == 3160 ? 370 : 371), 2, id == 3160 ? 20 : 28);
      break;
    case 3143:
      plan.SetNumberForAll();
      break;
    case 3144:
      plan.SetAmountForAll();
      break;
    case 3053:
      plan.SetDaysDialog();
      break;
    case 3155:
      plan.ChangePersons();
      break;
    case 1120:
      plan.ShowRowCount();
      break;
    case 3111:
    case 3153:
      plan.ExportPlanWithRecipes(view, *document, id == 3153);
      break;
    case 3128:
      plan.ExportPlanOnly(view, *document, true);
      break;
    case 3071:
      plan.ConfigureCopy(view);
      break;
    case 3129:
      plan.RemoveUnusedRows(*document);
      break;
    case 3142:
      plan.ShowShoppingList(view, *document);
      break;
    case 3161:
      if (m_pView) {
        DisableHostWindows();
        plan.WordOptions(view, *document);
        EnableHostWindows();
      }
      break;
    case 3011:
      document->SaveToClientQuietly();
      break;
    case 3110:
      if (grid.m_nMarkingMode != -2) {
        // Switches between 1 and 0. The new mode is stored before the marks are painted with it.
        grid.m_nMarkingMode = grid.m_nMarkingMode == 1 ? 0 : 1;
        grid.PaintAllRowMarks(grid.m_nMarkingMode);
        grid.InvalidateAll();
      }
      break;
    case 3125:
      // Existing marks are painted away with 0 before the mode becomes -2; if the mode is already
      // 0 this step is not needed.
      if (grid.m_nMarkingMode != 0) grid.PaintAllRowMarks(0);
      grid.m_nMarkingMode = -2;
      grid.InvalidateAll();
      break;
    case 3173:
      if (grid.m_nMarkingMode != -2) grid.GoToPreviousHit();
      break;
    case 3174:
      if (grid.m_nMarkingMode != -2) grid.GoToNextHit();
      break;
    case 3139:
    case 3168: {
      // The row tests also fill in the key, so they are called again here although the enabling
      // check has already passed.
      CFK key(nullptr, 'b');
      if (id == 3139 && grid.IsRecipeRow(grid.GetCurrentRow(), &key)) grid.GoToRecipe(key);
      if (id == 3168 && grid.IsBlsExtensionRow(grid.GetCurrentRow(), &key)) grid.GoToBlsExtension(key);
      break;
    }
    case 3140: {
      CFK key(nullptr, 'b');
      const int row = grid.GetCurrentRow();
      if (grid.IsRecipeRow(row, &key)) {
        // Name and amount are read before the insertion, which may change the row they come from.
        const CString name = grid.GetRowName(row);
        grid.InsertRecipeAsIngredients(key, name.c_str(), grid.GetRowAmount(row), m_pView);
      }
      break;
    }
    default:
      break;
  }
  return TRUE;
}
