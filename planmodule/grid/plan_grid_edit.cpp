// The plan grid's editing in place: which cells may be edited, the checker of each column's characters,
// the recording of an edit as an undo step, the finished text applied to the row's node, the headline
// setters, the continuation into the next cell and the unit text that comes back when it was cleared.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "common/numbers/food_amounts.h"
#include "common/numbers/test_string.h"
#include "grid/plan_grid.h"
#include "gui_display/input.h"
#include "gui_frame/frame.h"
#include "tamsil/tamsil.h"
#include "velmo_app.h"
#include "win/interaction.h"
#include "zentor/zentor.h"

namespace {

// Carries an edit in a grid cell from opening to result: it decides whether the cell may be
// edited, filters the keys, puts the text into the row's node and records one undo step.
// OnBeginEdit sets up checker, hooks and recording; OnEditFinish applies the text through
// ApplyEdit, and FinishEditRecording then stores or drops the step. Count, portion and amount of a
// foodstuff are adjusted to each other before RecalcEditedRow renews the sums and the row. Work
// that has to wait for the current message is posted and arrives in WindowProc. The editing grid
// is a file-wide variable, so one edit runs at a time.
constexpr UINT kSelectEditText = 997;
constexpr UINT kStopEditContinue = 998;
constexpr UINT kContinueEdit = 999;
constexpr WPARAM kRestoreUnitInEditor = 112;
// Carries the row in lparam, because the current row may have changed by the time it arrives;
// kRestoreUnitInEditor works on the current row.
constexpr WPARAM kRestoreUnitInRow = 113;
constexpr double kJoulePerCalorie = 4.1868;
constexpr int kMaxNutrientText = 39;
constexpr int kMaxLevel = 8;
constexpr LONG kAmountInfoTitle = 9100000;  // as the consumption form titles its boxes
constexpr LONG kLargeAmountTitle = 9300000;

// The grid whose editor is open, and the window that hears the unit cell's Delete key.
MyCug* g_editing_grid = nullptr;
// Set only while column 4 is edited; OnBeginEdit and FinishEditRecording both reset it.
HWND g_key_callback_window = 0;
// A key the frame carried out as its command: its character does not reach the editor.
bool g_swallow_character = false;

bool IsEnergyNutrient(const CString& code) { return !code.IsEmpty() && code[0] == 'G' && code != "GKB"; }

// Shares and the fatty acid groups are worked out, never typed.
bool IsDerivedNutrient(const CString& code) {
  if (!code.IsEmpty() && code[0] == 'P') return true;
  // The length matters: a longer code that begins with FA does not count as derived.
  return code.GetLength() == 2 && code[0] == 'F' && (code[1] == 'X' || code[1] == 'A');
}

bool CaloriesShown() { return KTGetIniIntegerSimple(kCaloriesSetting) != 0; }

char UnitPrefixOf(const CString& code) {
  const char* unit = KNutUnit(code.c_str());
  // Gives the prefix character of the nutrient's unit, or # for none: mg gives m, while g gives #.
  // The two comparisons must come before the search in the list, since cal would otherwise yield
  // c, and a micro written as my would yield m.
  if (!unit || !*unit) return '#';
  if (std::strncmp(unit, "ca", 2) == 0) return '#';
  if (std::strncmp(unit, "my", 2) == 0) return '\xB5';
  return std::strchr("nmckMG\xB5", unit[0]) ? unit[0] : '#';
}

int FixedDecimals(const CString& code, int decimals) {
  const LONG fixed = KNutGetFixKomma(decimals, KNutMakeId(code.c_str()));
  // A negative setting also encodes a count: -1 means 0 decimals and -3 means 2.
  return fixed < 0 ? static_cast<int>(-fixed - 1) : static_cast<int>(fixed);
}

CString WindowText(CWnd* window) {
  CString text;
  // A null window or one without a handle gives the empty text, so callers need no test of their
  // own.
  if (window && window->GetSafeHwnd()) window->GetWindowText(text);
  return text;
}

// The keys that edit the text stay the editor's; the others with Ctrl or Alt, and the function keys, are
// the frame's commands, as they are wherever the focus is in the plan window.
bool IsFrameKey(UINT key) {
  // GetKeyState returns a negative value while the key is down.
  const bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
  const bool alt = ::GetKeyState(VK_MENU) < 0;
  const bool shift = ::GetKeyState(VK_SHIFT) < 0;
  if (key >= VK_F1 && key <= VK_F12) return true;
  if (!ctrl && !alt) return false;
  // With Ctrl alone, select all, copy, paste and cut stay with the editor. Ctrl+Z is not among
  // them, so undo goes to the frame.
  if (ctrl && !alt && (key == 'A' || key == 'C' || key == 'V' || key == 'X')) return false;
  // These keys stay with the editor in every combination but one: Alt+Backspace without Ctrl and
  // Shift, the second Windows key for undo.
  if (key == VK_INSERT || key == VK_DELETE || key == VK_LEFT || key == VK_RIGHT || key == VK_HOME || key == VK_END ||
      key == VK_BACK)
    return alt && key == VK_BACK && !shift && !ctrl;
  // A modifier pressed by itself is not a command yet.
  return key != VK_CONTROL && key != VK_MENU && key != VK_SHIFT;
}

// The grid's frame, through the view the grid lies in.
CFrameWnd* FrameOf(CWnd& grid) {
  auto* view = dynamic_cast<CView*>(grid.GetParent());
  // Null when the grid's parent is not a view; EditorKeyHook then lets the key through to the
  // editor.
  return view ? view->GetParentFrame() : nullptr;
}

}  // namespace

// The unit cell's editor calls this with each key; Delete asks the registered window to bring the unit
// text back when the cell is left empty. Always 0: the key goes on to the editor.
LONG MyEditControlForHelping(UINT* key, UINT, UINT, LONG) {
  // Posted, not sent, so that the editor handles Delete first and OnGridUserMessage can see
  // whether the text has become empty.
  if (key && *key == VK_DELETE && g_key_callback_window)
    ::PostMessage(g_key_callback_window, WM_USER, kRestoreUnitInEditor, 0);
  return 0;
}

HWND MyCug::KeyCallbackWindow() { return g_key_callback_window; }

int MyCug::EditorKeyHook(UINT key, UINT flags, int key_up) {
  // Returns 1 to keep a key from the editor and 0 to let it pass. The hook is a plain function, so
  // it finds its grid through g_editing_grid. With key_up set, key is judged as a character code.
  MyCug* grid = g_editing_grid;
  if (!grid) return 0;
  if (key_up) {
    // The control character of a carried-out command (Ctrl+Z gives 26) would type into the text.
    if (g_swallow_character && key < 32 && key != VK_BACK && key != VK_TAB && key != VK_RETURN && key != VK_ESCAPE)
      return 1;
    return 0;
  }
  // Each new key clears the mark, so a command swallows no character but its own.
  g_swallow_character = false;
  if (g_key_callback_window) {
    UINT code = key;
    MyEditControlForHelping(&code, 1, flags, 0);
  }
  if (!IsFrameKey(key)) return 0;
  CFrameWnd* frame = FrameOf(*grid);
  // A key the frame has no command for falls through to the editor, and its character with it,
  // because the mark is set only after success.
  if (!frame || !frame->TranslateAccelerator(key)) return 0;
  g_swallow_character = true;
  return 1;
}

// ---- which cells ----

CString MyCug::NutrientCodeOfColumn(int column) const {
  // Callers may ask for any column; the fixed ones and those past the last nutrient give an empty
  // code.
  if (column < kFixedColumns || column > m_nLastNutCol) return CString();
  return m_pNutColumns->CodeOfColumn(column, m_pNutCodes);
}

int MyCug::IsCellEditable(int column, int row) {
  if (column > m_nLastNutCol) return 0;
  if (IsHeadlineRow(row)) return column == 0 || column == 1 ? 1 : 0;
  CPlanFoodItem* food = GetFoodOfRow(row);
  if (!food || column == 0) return 0;
  if (column < kFixedColumns) return 1;
  const int index = m_pNutColumns->IndexOfColumn(column);
  // ApplyEdit divides by this value per 100 g to find the amount, so a nutrient the food does not
  // contain cannot be edited. The negated comparison refuses a NaN as well.
  if (index < 0 || index >= food->m_nutrients.GetCount() || !(food->m_nutrients[index] > DBL_MIN)) return 0;
  return IsDerivedNutrient(NutrientCodeOfColumn(column)) ? 0 : 1;
}

std::unique_ptr<CTestString> MyCug::MakeInputChecker(int column, int row) {
  // Null means that the characters are not checked: level, name and unit are free text here, and a
  // nutrient column without a code has nothing to check against.
  const BOOL zero = m_bShowZeroValues;
  std::unique_ptr<CTestString> checker;
  const auto make = [&](int decimals, int digits, const char* prefixes, const char* units, double minimum) {
    checker = std::make_unique<CTestString>(zero, decimals, digits, prefixes, units, DBL_MAX, minimum);
  };
  switch (column) {
    case 0:
    case 1:
    case 4:
      return nullptr;
    case 2:
      // One digit from 0 to 5, the range ApplyEdit clamps to as well.
      checker = std::make_unique<CTestString>(zero, 0, 1, "", "", 5.0, 0.0);
      break;
    case 3:
      if (IsHeadlineRow(row))
        make(-1, 4, "", "", 0);
      else
        make(m_bSameUnits ? 1 : -1, 5, "", "", 0);
      break;
    case 5:
      // The minimum equals the smallest portion, 0.1, that ApplyPortion uses for an amount.
      make(-1, 6, "n\xB5mkMG", "g", 0.1);
      break;
    case 6:
      make(-1, 6, "n\xB5mkMG", "g", 0);
      break;
    default: {
      const CString code = NutrientCodeOfColumn(column);
      if (code.IsEmpty()) return nullptr;
      const int decimals = m_bSameUnits ? FixedDecimals(code, m_nDecimals) : -1;
      if (code == "GKB") {
        make(decimals, 6, "", "", 0);
      } else if (IsEnergyNutrient(code)) {
        if (m_bSameUnits) {
          make(decimals, 6, "", "", 0);
        } else if (CaloriesShown()) {
          make(decimals, 6, "\xB5mkMG", "c", 0);
          checker->SetUnitText("cal");
        } else {
          make(decimals, 6, "\xB5mkMG", "J", 0);
        }
      } else if (m_bSameUnits) {
        make(decimals, 6, "", "", 0);
      } else {
        make(-1, 6, "n\xB5mkMG", "g", 0);
      }
      // m_cUnitPrefix has to fit the column already; OnBeginEdit sets it just before it calls this
      // method. The fixed columns leave the switch and get # below.
      checker->SetDefaultPrefix(m_cUnitPrefix);
      return checker;
    }
  }
  checker->SetDefaultPrefix('#');
  return checker;
}

// ---- the edit's course ----

int MyCug::OnBeginEdit(int column, int row, CWnd* editor) {
  // Returns 1 to open the edit and 0 to refuse it. Hook, checker and history of the last edit are
  // taken off before the first refusal, so the editor cannot keep pointers to objects that the
  // last edit has freed.
  g_key_callback_window = 0;
  auto* grid_editor = dynamic_cast<CGridEditor*>(editor);
  if (grid_editor) {
    grid_editor->SetKeyHook(nullptr);
    grid_editor->SetNumberChecker(nullptr);
    grid_editor->SetUndoHistory(nullptr);
  }
  if (column > m_nLastNutCol) return 0;
  // The flag holds back a single edit and is then cleared, so the next attempt goes through.
  if (m_bClickMovedCell) {
    m_bClickMovedCell = 0;
    return 0;
  }
  CGridCell cell;
  if (row < 0 || GetRowCount() == 0 || GetCellRaw(column, row, &cell) != 0) return 0;
  CPlanNode* node = NodeOfRow(row);
  if (node) {
    // Selects the whole text, so that the first typed character replaces it.
    if (editor) editor->SendMessage(EM_SETSEL, 0, -1);
    if (CPlanFoodItem* food = GetFoodOfRow(row)) {
      if (column == 0) return 0;
      if (column >= kFixedColumns && !m_bPerAmount) return 0;
      // Without a base portion only the name can be edited, as column 0 is already refused above.
      if (column != 1 && food->m_dBasePortion == 0) return 0;
      if (column >= kFixedColumns) {
        if (!IsCellEditable(column, row)) return 0;
        // Has to precede MakeInputChecker, which reads it as the default prefix.
        m_cUnitPrefix = UnitPrefixOf(NutrientCodeOfColumn(column));
      }
      if (column == 4) g_key_callback_window = GetSafeHwnd();
    } else if (column == 2 || column >= 4) {
      return 0;  // a headline's name, level and days only
    }
    // The grid owns the checker and the editor gets a bare pointer, so the object must last as
    // long as the editor uses it.
    edit_checker_ = MakeInputChecker(column, row);
    if (grid_editor && edit_checker_) grid_editor->SetNumberChecker(edit_checker_.get());
  }
  if (grid_editor) grid_editor->SetKeyHook(&MyCug::EditorKeyHook);
  g_editing_grid = this;
  // While a plan is loading nothing is recorded, and FinishEditRecording then adds no step.
  if (!m_bLoadingPlan) {
    edit_recording_ = std::make_unique<CEditRecording>();
    edit_recording_->row = GetCurrentRow();
    edit_recording_->column = GetCurrentColumn();
    // The first state is the text before any key, with everything selected; it becomes the undo
    // text of the step.
    edit_recording_->states.Append(editor ? WindowText(editor) : cell.GetText(), 0, -1);
    if (grid_editor) grid_editor->SetUndoHistory(&edit_recording_->states);
    m_pPendingEditStep = std::make_unique<CUndoRedoMenuStep>();
    // The values are taken before ApplyEdit can change the node. Their counterpart for redo
    // follows in FinishEditRecording.
    if (node) m_pPendingEditStep->m_pEditUndoNode = EditedValuesOf(*node);
  }
  m_bNoEditContinue = 0;
  m_bEditCommitted = 0;
  m_bTextChanged = 0;
  m_bEditing = 1;
  return 1;
}

int MyCug::OnEditInput(int column, int row, CWnd* editor, UINT* character) {
  if (!character) return 0;
  const UINT key = *character;
  int accepted = 1;
  if (column == 0 || column == 1 || column == 4) {
    m_bTextChanged = 1;
  } else if (column > m_nLastNutCol) {
    return 1;
  } else {
    auto* grid_editor = dynamic_cast<CGridEditor*>(editor);
    // The editor's own checker has judged the character already.
    if (!(grid_editor && grid_editor->NumberChecker()) && key != '.' && key != CTestString::kBackspace) {
      // Reached only when the editor has no checker of its own; the dot and Backspace pass without
      // a check.
      if (std::unique_ptr<CTestString> checker = MakeInputChecker(column, row))
        accepted = amount_edit::CheckEdit(*checker, editor, key);
    }
    m_bTextChanged = 1;
  }
  // The text still has its length from before the key, so one character left means that this key
  // may empty the unit. The handler runs later and looks for itself whether the text is empty.
  if (column == 4 && (key == '.' || key == CTestString::kBackspace) && WindowText(editor).GetLength() == 1)
    PostMessage(WM_USER, kRestoreUnitInEditor, 0);
  // Selecting the text again after each key makes the next digit replace the last, so the cell
  // holds one digit.
  if (column == 2) PostMessage(WM_COMMAND, kSelectEditText, 0);
  if (accepted) MarkModified();
  return accepted;
}

int MyCug::OnEditFinish(int column, int row, CWnd* editor) {
  bool applied = false;
  // An untouched text is not applied. If ApplyEdit returns 0, the edit counts as not applied and
  // leaves no undo step.
  if (m_bTextChanged && ApplyEdit(column, row, WindowText(editor), editor) == 1) {
    m_bEditCommitted = 1;
    m_bTextChanged = 0;
    applied = true;
  }
  m_bEditing = 0;
  if (auto* grid_editor = dynamic_cast<CGridEditor*>(editor)) {
    // The text the edit left is the last state, however it came in (typed, pasted, filled up).
    if (edit_recording_ && applied) {
      GridEditUndoHistory& states = edit_recording_->states;
      const CString text = WindowText(editor);
      // ApplyEdit may have rewritten the editor's text, as it does for levels and days. The final
      // text is added only when it differs from the last state, so no state appears twice.
      if (states.entries.empty() || states.entries.back().text != text) {
        int start = 0, end = 0;
        grid_editor->GetSel(start, end);
        states.Append(text, start, end);
      }
    }
    // The editor has to let go of the checker before FinishEditRecording frees it.
    grid_editor->SetNumberChecker(nullptr);
  }
  FinishEditRecording(applied);
  return 1;
}

void MyCug::OnEditCancel() {
  // The node needs no restoring here, since typing alone does not change it; ApplyEdit does that
  // when the edit finishes.
  FinishEditRecording(false);
  m_bTextChanged = 0;
  m_bEditing = 0;
}

// An edit is one step when it applied a text: a text thrown away (Esc) leaves none, so that redo never
// brings it back.
void MyCug::FinishEditRecording(bool applied) {
  // Both objects move into locals, so every return below frees them and a second call finds
  // nothing left to record.
  std::unique_ptr<CEditRecording> recording = std::move(edit_recording_);
  std::unique_ptr<CUndoRedoMenuStep> step = std::move(m_pPendingEditStep);
  // The editor drops its pointer to the states before the recording that owns them ends with this
  // method.
  if (Editor().GetSafeHwnd()) Editor().SetUndoHistory(nullptr);
  edit_checker_.reset();
  g_key_callback_window = 0;
  if (g_editing_grid == this) g_editing_grid = nullptr;
  // The first state is the starting text, so fewer than two states mean that no other text was
  // recorded.
  if (!recording || !step || !applied || recording->states.entries.size() < 2 || !m_pUndoSteps) return;
  const GridEditUndoEntry& first = recording->states.entries.front();
  const GridEditUndoEntry& last = recording->states.entries.back();
  step->m_nEditRow = recording->row;
  step->m_nEditCol = recording->column;
  step->m_strEditUndo = first.text;
  step->m_nEditUndoStart = first.selection_start;
  step->m_nEditUndoEnd = first.selection_end;
  step->m_strEditRedo = last.text;
  step->m_nEditRedoStart = last.selection_start;
  step->m_nEditRedoEnd = last.selection_end;
  // Taken after ApplyEdit, so it holds the new values. If the row has no node any more, the step
  // carries the texts alone.
  if (CPlanNode* node = NodeOfRow(recording->row)) step->m_pEditRedoNode = EditedValuesOf(*node);
  m_pUndoSteps->NewStep(std::move(step));
}

void MyCug::StartEdit() {
  m_bEditCommitted = 0;
  // Once the editor is open, the caret goes to the end in place of the full selection made by
  // OnBeginEdit, so typing adds to the text.
  if (CCellGrid::StartEdit() == 0 && Editor().GetSafeHwnd()) {
    const int end = WindowText(&Editor()).GetLength();
    Editor().SetSel(end, end);
  }
}

void MyCug::StartEditWithChar(UINT character) {
  m_bEditCommitted = 0;
  StartEditWithKey(character);
}

void MyCug::EndEdit() {
  // Called before rows are changed from elsewhere, as ChangePersons does, so that typed text
  // reaches its node first. The pending text is finished before the editor is destroyed.
  if (Editor().GetSafeHwnd()) {
    // The text typed so far counts, as when the editor loses the focus.
    if (Editor().IsEditPending()) Editor().FinishEdit(0);
    CloseEditor();
  }
  // Still set when OnEditFinish has not run; the recording is then dropped.
  if (m_bEditing) OnEditCancel();
  m_bEditing = 0;
}

void MyCug::OnGridChar(UINT* character, int) {
  if (!character) return;
  const UINT key = *character;
  // Control characters and 127, which Ctrl+Backspace produces, do not open an editor.
  if (key < 32 || key == 127) return;
  const CVelmoApp* app = CVelmoApp::Current();
  if (app && !app->m_bCanEdit) return;
  StartEditWithChar(key);
}

// ---- the text into the node ----

CString MyCug::DatabaseUnitText(const CPlanFoodItem& food) const {
  // Numbers are hundredths of a portion, so 100 is exactly one and takes text 3; any other number,
  // such as 50 or 200, takes text 5. ApplyEdit stores a typed unit in text 4 or 6 by the same
  // test.
  return food.m_nNumber == 100 ? food.Text(3) : food.Text(5);
}

void MyCug::RecalcEditedRow(int row) {
  CPlanFoodItem* food = GetFoodOfRow(row);
  if (!food || !m_pPlan) return;
  // Its values per 100 g stay: no food is read, the headlines add their rows up again.
  food->MarkDirtyUp();
  // The order matters: the food is marked first, then the chain is visited for the sums, and after
  // that the row is written.
  if (m_pPlan->m_pFirst) {
    LONG sums_only = 0;
    m_pPlan->m_pFirst->VisitChain(&sums_only);
  }
  WriteFoodValues(*food, row, 0);
  PaintRowMark(row, m_nMarkingMode);
}

// Counts are whole hundredths: 0,29 portions are 29, not the 28 a cut of 28.999... would give.
void MyCug::ApplyCount(CPlanFoodItem& food, double value) {
  // The amount follows from the rounded number, not from the typed value: 2.5 portions of 40 g
  // give 250 and 40 * 250 / 100 = 100 g.
  food.m_nNumber = static_cast<LONG>(std::lround(value * 100));
  food.m_dAmount = GetItemPortion(food) * food.m_nNumber / 100.0;
}

void MyCug::ApplyPortion(CPlanFoodItem& food, double value) {
  // Without a number, it is derived from the amount there is: 200 g with a new portion of 50 g
  // give 400, four portions. An existing number stays, and the amount follows the portion.
  if (food.m_nNumber == 0 && value != 0) food.m_nNumber = static_cast<LONG>(std::lround(food.m_dAmount / value * 100));
  food.m_dPortion = value;
  // No amount is worked out with less than 0.1 per portion. A value of 0 or below falls back to
  // the base portion, under the same limit.
  const double portion = value > 0 ? std::max(value, 0.1) : std::max(food.m_dBasePortion, 0.1);
  food.m_dAmount = portion * food.m_nNumber / 100.0;
}

void MyCug::ApplyAmount(CPlanFoodItem& food, double amount) {
  food.m_dAmount = amount;
  // The amount is kept as typed and only the number is rounded: 100 g in portions of 30 g give
  // 333, although 333 hundredths of 30 g are 99.9 g.
  food.m_nNumber = static_cast<LONG>(std::lround(amount * 100 / GetItemPortion(food)));
}

bool MyCug::TakesAmount(const CPlanFoodItem& food, double grams, int column, int row, CWnd* editor) {
  // Asked before the node is changed, so that a No leaves it as it was. A refusal by
  // FoodAmountRefusal is final, while an amount above kPlausibleGramsPerDay can be confirmed; the
  // default answer is No.
  bool taken = true;
  if (const CString refusal = FoodAmountRefusal(grams); !refusal.IsEmpty()) {
    KAMsgInfo(T(kAmountInfoTitle), refusal);
    taken = false;
  } else if (grams > kPlausibleGramsPerDay) {
    taken = KAMsgQuestionDefaultNo(T(kLargeAmountTitle), LargeFoodAmountQuestion(grams, food.ShownName())) == IDYES;
  }
  // The editor's text becomes the cell's when the edit ends: it shows what is stored.
  if (!taken && editor && editor->GetSafeHwnd()) {
    CGridCell cell;
    GetCellRaw(column, row, &cell);
    editor->SetWindowText(cell.GetText());
  }
  return taken;
}

int MyCug::ApplyEdit(int column, int row, const CString& text, CWnd* editor) {
  // Returns 1 when the text was taken, which OnEditFinish needs for its undo step. Level, name,
  // popularity, days and unit return from their own case; portions and amounts break out of the
  // switch to the common recalculation at the end. The editor may be null, and the value then
  // comes from the text alone.
  CPlanNode* node = NodeOfRow(row);
  if (!node) return 0;
  CPlanFoodItem* food = GetFoodOfRow(row);
  CPlanHeadlineItem* headline = GetHeadlineOfRow(row);
  const CString code = NutrientCodeOfColumn(column);
  const bool nutrient = column >= kFixedColumns && column <= m_nLastNutCol;
  bool keep_typed_text = false;
  // The typed value: through the column's checker from the editor, or through a plain one from the text.
  const auto value_of = [&](const CString& typed) {
    const char* unit_context = nullptr;
    int decimals = 0;
    if (column == 5 || column == 6) {
      // A typed prefix counts in every mode: "1,5 kg" is 1500 g with the same units shown too.
      decimals = m_nDecimals;
    } else if (nutrient && !editor) {
      unit_context = m_bSameUnits ? "" : nullptr;
      decimals = m_nDecimals;
    } else if (nutrient) {
      unit_context = m_bSameUnits ? code.c_str() : nullptr;
      decimals = GetNutrientDecimals(code.c_str());
    }
    if (editor) {
      std::unique_ptr<CTestString> checker = MakeInputChecker(column, row);
      if (!checker) {
        CString number = typed;
        number.Replace(',', '.');
        return std::atof(number.c_str());
      }
      // This reads the editor's window, so the typed argument matters only for a column without a
      // checker or a call without an editor.
      return amount_edit::AtofWindow(*checker, editor, unit_context, decimals);
    }
    CTestString plain(FALSE, 0, 5, "mk", "g");
    CString filled = typed;
    plain.FillUpTestString(filled, unit_context, decimals);
    return plain.atof(filled, unit_context, decimals);
  };

  switch (column) {
    case 0:
      if (!headline) return 0;
      {
        int level = std::atoi(text.c_str());
        const CString word = T(3001029);
        // The level text may hold this word before its number. What follows the word counts, and
        // the word with nothing after it means level 1.
        if (const int at = text.Find(word); !word.IsEmpty() && at >= 0) {
          const CString rest = text.Mid(at + word.GetLength());
          level = rest.IsEmpty() ? 1 : std::atoi(rest.c_str());
        }
        // Clamped to the levels there are: 12 becomes 8, and a text without a number becomes 1.
        SetHeadlineLevel(*headline, row, std::clamp(level, 1, kMaxLevel), editor);
      }
      MarkModified();
      return 1;
    case 1:
      if (food) {
        food->Text(2) = text;
        m_bValueEdited = 1;
      } else if (headline) {
        SetHeadlineText(*headline, row, text, editor);
      }
      MarkModified();
      return 1;
    case 2:
      if (!food) return 0;
      food->m_nPopularity = static_cast<SHORT>(std::clamp(std::atoi(text.c_str()), 0, 5));
      MarkModified();
      return 1;
    case 3: {
      if (headline) {
        // A text without a number gives 0 days, which switches the headline's beam off.
        SetHeadlineDays(*headline, row, std::max(0, std::atoi(text.c_str())), editor);
        MarkModified();
        return 1;
      }
      if (!food) return 0;
      const double count = value_of(text);
      // Rounded just as ApplyCount does it, so the amount that is checked is the one that will be
      // stored.
      if (!TakesAmount(*food, GetItemPortion(*food) * std::lround(count * 100) / 100.0, column, row, editor)) return 0;
      ApplyCount(*food, count);
      break;
    }
    case 4:
      if (!food) return 0;
      (food->m_nNumber == 100 ? food->Text(4) : food->Text(6)) = text;
      // Posted, so that the unit is written only after the closing editor has left its empty text
      // in the cell.
      if (text.IsEmpty()) PostMessage(WM_USER, kRestoreUnitInRow, row);
      MarkModified();
      return 1;
    case 5: {
      if (!food) return 0;
      const double value = value_of(text);
      // A portion of 0 is not taken: the rows are written again from their nodes and the edit
      // counts as not applied. This also keeps the division below from a zero divisor.
      if (value == 0) {
        RefreshRowsFromCurrent(0);
        m_bValueEdited = 1;
        MarkModified();
        return 0;
      }
      // The amount the new portion gives, as ApplyPortion works it out.
      const LONG number =
          food->m_nNumber == 0 ? static_cast<LONG>(std::lround(food->m_dAmount / value * 100)) : food->m_nNumber;
      const double portion = value > 0 ? std::max(value, 0.1) : std::max(food->m_dBasePortion, 0.1);
      if (!TakesAmount(*food, portion * number / 100.0, column, row, editor)) return 0;
      ApplyPortion(*food, value);
      break;
    }
    case 6: {
      if (!food) return 0;
      const double amount = value_of(text);
      if (!TakesAmount(*food, amount, column, row, editor)) return 0;
      ApplyAmount(*food, amount);
      break;
    }
    default: {
      if (!nutrient || !food) return 0;
      CString typed = text.Left(kMaxNutrientText);
      if (const int comma = typed.Find(','); comma >= 0) typed.SetAt(comma, '.');
      double value = value_of(typed);
      // The food's energy is reckoned in joules, so 100 typed calories go on as 418.68.
      if (IsEnergyNutrient(code) && CaloriesShown()) value *= kJoulePerCalorie;
      const int index = m_pNutColumns->IndexOfColumn(column);
      if (index < 0 || index >= food->m_nutrients.GetCount() || !(food->m_nutrients[index] > DBL_MIN)) return 0;
      // The amount that contains the typed value, by the rule of three: 12 g of a nutrient with 8
      // g per 100 g need 12 * 100 / 8 = 150 g of food.
      const double amount = value * 100 / food->m_nutrients[index];
      if (!TakesAmount(*food, amount, column, row, editor)) return 0;
      ApplyAmount(*food, amount);
      keep_typed_text = value == 0 && m_bShowZeroValues && editor;
      break;
    }
  }
  RecalcEditedRow(row);
  // Must follow RecalcEditedRow, which writes the row's values and would replace the typed zero.
  if (keep_typed_text) SetCellText(column, row, WindowText(editor).c_str());
  RefreshRowsFromCurrent(0);
  m_bValueEdited = 1;
  MarkModified();
  return 1;
}

// ---- headlines ----

void MyCug::SetHeadlineText(CPlanHeadlineItem& headline, int row, const CString& text, CWnd* editor) {
  // Editor, node and cell get the same text, so the closing editor cannot bring back an older one.
  if (editor && editor->GetSafeHwnd()) editor->SetWindowText(text.c_str());
  headline.m_strTitle = text;
  SetCellText(1, row, text.c_str());
  RedrawCell(1, row);
}

void MyCug::SetHeadlineDays(CPlanHeadlineItem& headline, int row, int days, CWnd* editor) {
  // m_wDays has 16 bits: 70000 is stored as 65535 and does not wrap round to 4464.
  headline.m_wDays = static_cast<WORD>(std::clamp(days, 0, 0xFFFF));
  SetBeamCell(headline, row);
  const CString text = FormatDaysText(headline);
  if (editor && editor->GetSafeHwnd()) editor->SetWindowText(text.c_str());
  SetCellTypeId(3, row, m_bHideDaysColumn ? kCellTypeStandard : kCellTypeButton);
  SetCellText(3, row, text.c_str());
  RedrawCell(3, row);
}

int MyCug::GetHeadlineDays(int row) {
  const CPlanHeadlineItem* headline = GetHeadlineOfRow(row);
  // -1 tells a foodstuff row from a headline with 0 days.
  return headline ? headline->m_wDays : -1;
}

void MyCug::SetHeadlineLevel(CPlanHeadlineItem& headline, int row, int level, CWnd* editor) {
  if (headline.m_nLevel == level || !m_pPlan) return;
  // The steps act on the plan's current item: the edited headline.
  m_pPlan->m_pCurrent = &headline;
  while (headline.m_nLevel != level) {
    // One level at a time, with the headlines recalculated after each step. A step that returns 0
    // ends the loop, so the headline may stop short of the requested level; the texts below show
    // the level it reached.
    const int done = headline.m_nLevel < level ? headline.Demote() : headline.Promote();
    if (!done) break;
    m_pPlan->RecalcHeadlines(0);
  }
  const CString text = FormatLevelText(headline);
  if (editor && editor->GetSafeHwnd()) editor->SetWindowText(text.c_str());
  CGridCell cell;
  GetCellRaw(0, row, &cell);
  if (auto* block = static_cast<CBeamCellData*>(cell.AllocExtraData(sizeof(CBeamCellData))))
    block->Init(&headline, nullptr, nullptr, m_bSameUnits, m_nDecimals);
  cell.SetCellType(m_bHideLevel ? kCellTypeArrow : kCellTypeButton);
  cell.SetText(m_bHideLevel ? "" : text.c_str());
  SetCell(0, row, &cell);
  SetCellText(-1, row, text.Left(1).c_str());
  PaintHeadlineRow(row);
  RefreshRowsFromCurrent(0);
  RedrawRow(row);
}

// ---- continuation and the unit text ----

void MyCug::OnSelectEditText() {
  if (Editor().GetSafeHwnd()) Editor().SetSel(0, -1);
}

void MyCug::CloseEditor() {
  if (!Editor().GetSafeHwnd()) return;
  // The keys go on to the cell area, not nowhere.
  const bool had_focus = ::GetFocus() == Editor().GetSafeHwnd();
  Editor().DestroyWindow();
  if (had_focus && Area().GetSafeHwnd()) Area().SetFocus();
}

void MyCug::OnStopEditContinue() {
  m_bNoEditContinue = 1;
  CloseEditor();
  // Unlike EndEdit, this method does not finish a pending text itself; an edit still open after
  // the closing is cancelled.
  if (m_bEditing) OnEditCancel();
}

void MyCug::OnContinueEdit() {
  m_bEditCommitted = 0;
  StartEdit();
  // StartEdit has put the caret at the end; here the whole text is selected, so that typing
  // replaces it.
  if (Editor().GetSafeHwnd()) Editor().SetSel(0, -1);
}

void MyCug::OnGridUserMessage(WPARAM code, LPARAM row) {
  if (code == kRestoreUnitInEditor) {
    CPlanFoodItem* food = GetFoodOfRow(GetCurrentRow());
    // The message arrives late: the editor may be closed or filled again by now, and then its text
    // is left alone.
    if (!Editor().GetSafeHwnd() || !WindowText(&Editor()).IsEmpty() || !food) return;
    const CString unit = DatabaseUnitText(*food);
    Editor().SetWindowText(unit.c_str());
    SetCellText(4, GetCurrentRow(), unit.c_str());
  } else if (code == kRestoreUnitInRow) {
    if (CPlanFoodItem* food = GetFoodOfRow(static_cast<int>(row))) {
      SetCellText(4, static_cast<int>(row), DatabaseUnitText(*food).c_str());
      RedrawCell(4, static_cast<int>(row));
    }
  }
}

LRESULT MyCug::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  // A posted command has lparam 0, whereas a control's notification carries its window handle and
  // goes on to the base class.
  if (message == WM_COMMAND && lparam == 0) {
    switch (LOWORD(wparam)) {
      case kSelectEditText:
        OnSelectEditText();
        return 0;
      case kStopEditContinue:
        OnStopEditContinue();
        return 0;
      case kContinueEdit:
        OnContinueEdit();
        return 0;
      default:
        break;
    }
  }
  // Other codes under WM_USER are passed to the base class.
  if (message == WM_USER && (wparam == kRestoreUnitInEditor || wparam == kRestoreUnitInRow)) {
    OnGridUserMessage(wparam, lparam);
    return 0;
  }
  return CCellGrid::WindowProc(message, wparam, lparam);
}
