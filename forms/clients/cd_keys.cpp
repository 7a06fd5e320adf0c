/*
 * Turns Tab, Enter, arrows and shortcut keys into focus moves, radio choices and button presses on
 * a host form. Keys arrive through a message filter, a control callback or an exported function
 * and meet in HandleKey, which acts at once or looks the focused control up in a table of moves.
 * Client, catering-group and evaluation controls have their own tables, and the first move that
 * applies wins; without the right to edit, a short cycle of buttons replaces them. The callbacks
 * find their keyboard through one shared pointer, set by the constructor.
 */
#include "clients/cd_keys.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <vector>

#include "brunok/clients.h"
#include "clients/cd_buttons.h"
#include "clients/cd_lists.h"
#include "forms_dialog_ids.h"
#include "gui_display/input.h"
#include "library/export_frame.h"
#include "lintra/lintra.h"
#include "window/messages.h"

namespace {

// Null while no keyboard is active. There is one pointer for all forms, so the keyboard
// constructed last receives the callback's keys.
CDKeyboard* g_active = nullptr;

// These are virtual key codes. Tab, Enter and Escape have the same value as characters, but the
// others do not: 46 is Delete as a key and a full stop as a character, 112 is F1 and also the
// letter p. Handlers for those must therefore act on key down only.
constexpr UINT kTab = 9, kEnter = 13, kEscape = 27, kPageUp = 33, kPageDown = 34, kLeft = 37, kUp = 38, kRight = 39,
               kDown = 40, kDelete = 46, kF1 = 112, kF2 = 113, kF3 = 114, kF5 = 116;

constexpr int kUndo = IDC_CD_UNDO, kRedo = IDC_CD_REDO, kWord = IDC_CD_WORD;

// ---- The focus orders as tables ----

// When a move applies.
enum Cond : unsigned char {
  kAlways,
  kMeasured,        // measured-values mode
  kUndoShown,       // 1381 and 1382 both visible
  kOperatorsShown,  // the operator radios visible
  kCurvesShown,     // the curve radios visible
  // The host says whether the week is a range; only then does the second week field take part.
  kWeekRange,
};

// Where it goes. kIfEnabled and kIfVisible apply only when the control is; the others always.
enum Target : unsigned char {
  // Made without asking whether the control can take the focus, so a kGo whose condition holds
  // ends the search.
  kGo,
  kIfEnabled,
  kIfVisible,
  // The male radio if checked, else the female one.
  kSex,
  // The checked level radio; with none checked the key is used up and the focus stays.
  kOptimisation,
  kOperator,
  kOperatorField,  // the operator, or the parameter edit of LP and SW3
  kCurve,
  kCurveField,     // the curve, or the initial slope of curve 4231
  kList,           // 6002 when the selection list is open, else 6001
  kOpenSelection,  // 6002 only while it is open
  kToList,         // the list named
  kListWithRows,   // 6001 when it has rows, else 6002
  // Uses the key up without moving, and keeps later moves in the row from being tried.
  kStay,
  kEvaluation,    // the order of the evaluation group
  kPickOperator,  // SelectOperatorRadio
  kPickCurve,     // SelectCurveRadio
};

// One candidate step. Targets that work out their control themselves leave id at 0.
struct Move {
  Cond cond = kAlways;
  Target target = kGo;
  int id = 0;
};

// The moves for one or more controls, tab for forwards and back for Shift. Radios of one group can
// share a row, since they have the same neighbours.
struct Row {
  std::vector<int> from;
  std::vector<Move> tab, back;
};

Move Go(int id) { return {kAlways, kGo, id}; }
Move En(int id, Cond cond = kAlways) { return {cond, kIfEnabled, id}; }
Move Vis(int id, Cond cond = kAlways) { return {cond, kIfVisible, id}; }
Move To(Target target, Cond cond = kAlways) { return {cond, target, 0}; }
// Overwrites whatever condition the move had, so it cannot be combined with another one.
Move Mv(Move move) {
  move.cond = kMeasured;
  return move;
}

// Used in both directions: the evaluation table looks the focused control up again and decides by
// itself.
const std::vector<Move> kEvaluationMoves = {To(kEvaluation)};
const std::vector<int> kEvaluationIds(kEvaluationInputs.begin(), kEvaluationInputs.end());

// Back from the salutation: the evaluation group when shown, else Word, else the session text.
std::vector<Move> BackFromTop(int last) { return {To(kOperatorField, kOperatorsShown), Vis(kWord), Go(last)}; }

// A row reads from, forwards, backwards. From the session date with only the next-session button
// enabled, Tab passes over the two buttons before it and stops there; with all four disabled it
// reaches the age. In measured-values mode the Mv moves come first and end in an unconditional one
// where the later moves must not be reached.
const std::vector<Row>& ClientRows() {
  static const std::vector<Row> rows = {
      {{IDC_CD_SALUTATION}, {Go(IDC_CD_NAME)}, BackFromTop(IDC_CD_SESSION_TEXT)},
      {{IDC_CD_NAME}, {Go(IDC_CD_FIRST_NAME)}, {Go(IDC_CD_SALUTATION)}},
      {{IDC_CD_FIRST_NAME}, {Go(IDC_CD_STREET)}, {Go(IDC_CD_NAME)}},
      {{IDC_CD_STREET}, {Go(IDC_CD_POSTCODE)}, {Go(IDC_CD_FIRST_NAME)}},
      {{IDC_CD_POSTCODE}, {Go(IDC_CD_TOWN)}, {Go(IDC_CD_STREET)}},
      {{IDC_CD_TOWN}, {Go(IDC_CD_TELEPHONE)}, {Go(IDC_CD_POSTCODE)}},
      {{IDC_CD_TELEPHONE}, {Go(IDC_CD_FAX)}, {Go(IDC_CD_TOWN)}},
      {{IDC_CD_FAX}, {Go(IDC_CD_MOBILE)}, {Go(IDC_CD_TELEPHONE)}},
      {{IDC_CD_MOBILE}, {Go(IDC_CD_EMAIL)}, {Go(IDC_CD_FAX)}},
      {{IDC_CD_EMAIL}, {Go(IDC_CD_OCCUPATION)}, {Go(IDC_CD_MOBILE)}},
      {{IDC_CD_OCCUPATION}, {Go(IDC_CD_INSURANCE_NUMBER)}, {Go(IDC_CD_EMAIL)}},
      {{IDC_CD_INSURANCE_NUMBER}, {Go(IDC_CD_INSURER)}, {Go(IDC_CD_OCCUPATION)}},
      {{IDC_CD_INSURER}, {To(kSex)}, {Go(IDC_CD_INSURANCE_NUMBER)}},
      {{IDC_CD_FEMALE, IDC_CD_MALE, IDC_CD_CATERING_GROUP}, {Go(IDC_CD_BIRTHDAY)}, {Go(IDC_CD_INSURER)}},
      {{IDC_CD_BIRTHDAY}, {Go(IDC_CD_CLIENT_TEXT)}, {To(kSex)}},
      {{IDC_CD_CLIENT_TEXT}, {Go(IDC_CD_SESSION_DATE)}, {Go(IDC_CD_BIRTHDAY)}},
      {{IDC_CD_SESSION_DATE},
       {En(IDC_CD_PREVIOUS_CLIENT), En(IDC_CD_PREVIOUS_SESSION), En(IDC_CD_NEXT_SESSION), En(IDC_CD_NEXT_CLIENT),
        Go(IDC_CD_AGE)},
       {Go(IDC_CD_CLIENT_TEXT)}},
      {{IDC_CD_PREVIOUS_CLIENT},
       {Mv(En(IDC_CD_PREVIOUS_SESSION)), Mv(En(IDC_CD_NEXT_SESSION)), Mv(En(IDC_CD_NEXT_CLIENT)),
        Mv(Go(IDC_CD_MEASURED_VALUES)), En(IDC_CD_PREVIOUS_SESSION), En(IDC_CD_NEXT_SESSION), En(IDC_CD_NEXT_CLIENT),
        Go(IDC_CD_AGE)},
       {Mv(To(kList)), Go(IDC_CD_SESSION_DATE)}},
      {{IDC_CD_PREVIOUS_SESSION},
       {Mv(En(IDC_CD_NEXT_SESSION)), Mv(En(IDC_CD_NEXT_CLIENT)), Mv(Go(IDC_CD_MEASURED_VALUES)),
        En(IDC_CD_NEXT_SESSION), En(IDC_CD_NEXT_CLIENT), Go(IDC_CD_AGE)},
       {En(IDC_CD_PREVIOUS_CLIENT), Mv(To(kList)), Go(IDC_CD_SESSION_DATE)}},
      {{IDC_CD_NEXT_SESSION},
       {Mv(En(IDC_CD_NEXT_CLIENT)), Mv(Go(IDC_CD_MEASURED_VALUES)), En(IDC_CD_NEXT_CLIENT), Go(IDC_CD_AGE)},
       {En(IDC_CD_PREVIOUS_SESSION), En(IDC_CD_PREVIOUS_CLIENT), Mv(To(kList)), Go(IDC_CD_SESSION_DATE)}},
      {{IDC_CD_NEXT_CLIENT},
       {Mv(Go(IDC_CD_MEASURED_VALUES)), Go(IDC_CD_AGE)},
       {En(IDC_CD_NEXT_SESSION), En(IDC_CD_PREVIOUS_SESSION), En(IDC_CD_PREVIOUS_CLIENT), Mv(To(kList)),
        Go(IDC_CD_SESSION_DATE)}},
      {{IDC_CD_AGE},
       {Go(IDC_CD_HEIGHT)},
       {En(IDC_CD_NEXT_CLIENT), En(IDC_CD_NEXT_SESSION), En(IDC_CD_PREVIOUS_SESSION), En(IDC_CD_PREVIOUS_CLIENT),
        Go(IDC_CD_SESSION_DATE)}},
      {{IDC_CD_HEIGHT}, {Go(IDC_CD_WEIGHT)}, {Go(IDC_CD_AGE)}},
      {{IDC_CD_WEIGHT}, {Go(IDC_CD_BODY_FAT)}, {Go(IDC_CD_HEIGHT)}},
      {{IDC_CD_BODY_FAT}, {Go(IDC_CD_BMI)}, {Go(IDC_CD_WEIGHT)}},
      {{IDC_CD_BMI}, {Go(IDC_CD_MEASURED_VALUES)}, {Go(IDC_CD_BODY_FAT)}},
      {{IDC_CD_MEASURED_VALUES},
       {Mv(To(kListWithRows)), Go(IDC_CD_DIET)},
       {Mv(En(IDC_CD_NEXT_CLIENT)), Mv(En(IDC_CD_NEXT_SESSION)), Mv(En(IDC_CD_PREVIOUS_SESSION)),
        Mv(En(IDC_CD_PREVIOUS_CLIENT)), Mv(To(kStay)), Go(IDC_CD_BMI)}},
      {{IDC_CD_DIET}, {Go(IDC_CD_DIET_FORM)}, {Go(IDC_CD_MEASURED_VALUES)}},
      {{IDC_CD_DIET_FORM}, {Go(IDC_CD_PROTOCOL)}, {Go(IDC_CD_DIET)}},
      {{IDC_CD_PROTOCOL}, {Go(IDC_CD_PROTOCOL_CHOICE)}, {Go(IDC_CD_DIET_FORM)}},
      {{IDC_CD_PROTOCOL_CHOICE}, {Go(IDC_CD_PERIOD)}, {Go(IDC_CD_PROTOCOL)}},
      {{IDC_CD_PERIOD}, {To(kOptimisation)}, {Go(IDC_CD_PROTOCOL_CHOICE)}},
      {{IDC_CD_LEVEL_LOW, IDC_CD_LEVEL_NORMAL, IDC_CD_LEVEL_HIGH}, {Go(IDC_CD_SESSION_TEXT)}, {Go(IDC_CD_PERIOD)}},
      {{IDC_CD_SESSION_TEXT},
       {En(kUndo, kUndoShown), En(kRedo, kUndoShown), Vis(kWord, kUndoShown), Go(IDC_CD_SALUTATION)},
       {To(kOptimisation)}},
      {{kUndo}, {En(kRedo), Vis(kWord), Go(IDC_CD_SALUTATION)}, {Go(IDC_CD_SESSION_TEXT)}},
      {{kRedo}, {Vis(kWord), Go(IDC_CD_SALUTATION)}, {En(kUndo), Go(IDC_CD_SESSION_TEXT)}},
      {{kWord},
       {To(kCurve, kCurvesShown), To(kOperator, kOperatorsShown), Go(IDC_CD_SALUTATION)},
       {En(kRedo), En(kUndo), Go(IDC_CD_SESSION_TEXT)}},
      {{kAssignedValuesListId},
       {To(kOpenSelection), En(IDC_CD_PREVIOUS_CLIENT), En(IDC_CD_NEXT_SESSION), En(IDC_CD_PREVIOUS_SESSION),
        En(IDC_CD_NEXT_CLIENT), To(kStay)},
       {Go(IDC_CD_MEASURED_VALUES)}},
      {{kFreeCategoriesListId},
       {En(IDC_CD_PREVIOUS_CLIENT), En(IDC_CD_NEXT_SESSION), En(IDC_CD_PREVIOUS_SESSION), En(IDC_CD_NEXT_CLIENT),
        Go(IDC_CD_MEASURED_VALUES)},
       {{kAlways, kToList, kAssignedValuesListId}}},
      {kEvaluationIds, kEvaluationMoves, kEvaluationMoves},
  };
  return rows;
}

// After the session text and the command buttons: the curve radios when the evaluation group is shown.
std::vector<Move> GroupTail(std::vector<Move> moves) {
  // Appended last, so buttons that can take the focus still come first. While the operators are
  // shown, the salutation after it is not reached.
  moves.push_back(To(kCurve, kOperatorsShown));
  moves.push_back(Go(IDC_CD_SALUTATION));
  return moves;
}

// Differs from the client table in the week fields, the age groups and the number of persons, and
// has no moves for measured-values mode. With a week range, Tab goes from the first week to the
// second; without one it goes straight to the client text.
const std::vector<Row>& GroupRows() {
  static const std::vector<Row> rows = {
      {{IDC_CD_SALUTATION}, {Go(IDC_CD_NAME)}, BackFromTop(IDC_CD_SESSION_TEXT)},
      {{IDC_CD_NAME}, {Go(IDC_CD_FIRST_NAME)}, BackFromTop(IDC_CD_SALUTATION)},
      {{IDC_CD_FIRST_NAME}, {Go(IDC_CD_WEEK_MODE)}, {Go(IDC_CD_NAME)}},
      {{IDC_CD_WEEK_MODE}, {Go(IDC_CD_WEEK_FROM)}, {Go(IDC_CD_FIRST_NAME)}},
      {{IDC_CD_WEEK_FROM}, {{kWeekRange, kGo, IDC_CD_WEEK_TO}, Go(IDC_CD_CLIENT_TEXT)}, {Go(IDC_CD_WEEK_MODE)}},
      {{IDC_CD_WEEK_TO}, {Go(IDC_CD_CLIENT_TEXT)}, {Go(IDC_CD_WEEK_FROM)}},
      {{IDC_CD_CLIENT_TEXT}, {Go(IDC_CD_SESSION_DATE)}, {{kWeekRange, kGo, IDC_CD_WEEK_TO}, Go(IDC_CD_WEEK_FROM)}},
      {{IDC_CD_SESSION_DATE},
       {En(IDC_CD_PREVIOUS_CLIENT), En(IDC_CD_PREVIOUS_SESSION), En(IDC_CD_NEXT_SESSION), En(IDC_CD_NEXT_CLIENT),
        Go(IDC_CD_AGE_GROUP)},
       {Go(IDC_CD_CLIENT_TEXT)}},
      {{IDC_CD_PREVIOUS_CLIENT},
       {En(IDC_CD_PREVIOUS_SESSION), En(IDC_CD_NEXT_SESSION), En(IDC_CD_NEXT_CLIENT), Go(IDC_CD_AGE_GROUP)},
       {Go(IDC_CD_SESSION_DATE)}},
      {{IDC_CD_PREVIOUS_SESSION},
       {En(IDC_CD_NEXT_SESSION), En(IDC_CD_NEXT_CLIENT), Go(IDC_CD_AGE_GROUP)},
       {En(IDC_CD_PREVIOUS_CLIENT), Go(IDC_CD_SESSION_DATE)}},
      {{IDC_CD_NEXT_SESSION},
       {En(IDC_CD_NEXT_CLIENT), Go(IDC_CD_AGE_GROUP)},
       {En(IDC_CD_PREVIOUS_SESSION), En(IDC_CD_PREVIOUS_CLIENT), Go(IDC_CD_SESSION_DATE)}},
      {{IDC_CD_NEXT_CLIENT},
       {Go(IDC_CD_AGE_GROUP)},
       {En(IDC_CD_NEXT_SESSION), En(IDC_CD_PREVIOUS_SESSION), En(IDC_CD_PREVIOUS_CLIENT), Go(IDC_CD_SESSION_DATE)}},
      {{IDC_CD_AGE_GROUP, IDC_CD_AGE},
       {Go(IDC_CD_HEIGHT)},
       {En(IDC_CD_NEXT_CLIENT), En(IDC_CD_NEXT_SESSION), En(IDC_CD_PREVIOUS_SESSION), En(IDC_CD_PREVIOUS_CLIENT),
        Go(IDC_CD_SESSION_DATE)}},
      {{IDC_CD_HEIGHT}, {Go(IDC_CD_WEIGHT)}, {Go(IDC_CD_AGE_GROUP)}},
      {{IDC_CD_WEIGHT}, {Go(IDC_CD_BMI)}, {Go(IDC_CD_HEIGHT)}},
      {{IDC_CD_BMI}, {Go(IDC_CD_DIET)}, {Go(IDC_CD_WEIGHT)}},
      {{IDC_CD_DIET}, {Go(IDC_CD_DIET_FORM)}, {Go(IDC_CD_BMI)}},
      {{IDC_CD_DIET_FORM}, {Go(IDC_CD_PROTOCOL)}, {Go(IDC_CD_DIET)}},
      {{IDC_CD_PROTOCOL}, {Go(IDC_CD_PROTOCOL_CHOICE)}, {Go(IDC_CD_DIET_FORM)}},
      {{IDC_CD_PROTOCOL_CHOICE}, {Go(IDC_CD_PERIOD)}, {Go(IDC_CD_PROTOCOL)}},
      {{IDC_CD_PERIOD}, {Go(IDC_CD_PERSONS)}, {Go(IDC_CD_PROTOCOL_CHOICE)}},
      {{IDC_CD_PERSONS}, {To(kOptimisation)}, {Go(IDC_CD_PERIOD)}},
      {{IDC_CD_LEVEL_LOW, IDC_CD_LEVEL_NORMAL, IDC_CD_LEVEL_HIGH}, {Go(IDC_CD_SESSION_TEXT)}, {Go(IDC_CD_PERSONS)}},
      {{IDC_CD_SESSION_TEXT},
       GroupTail({En(kUndo, kUndoShown), En(kRedo, kUndoShown), Vis(kWord, kUndoShown)}),
       {To(kOptimisation)}},
      {{kUndo}, GroupTail({En(kRedo), Vis(kWord)}), {Go(IDC_CD_SESSION_TEXT)}},
      {{kRedo}, GroupTail({Vis(kWord)}), {En(kUndo), Go(IDC_CD_SESSION_TEXT)}},
      {{kWord}, GroupTail({}), {En(kRedo), En(kUndo), Go(IDC_CD_SESSION_TEXT)}},
      {kEvaluationIds, kEvaluationMoves, kEvaluationMoves},
  };
  return rows;
}

// Reached through kEvaluation from either main table. With the cubic curve and the LP operator
// checked, Tab from the letter button of a client goes to the curve radio, initial slope, end
// slope, operator radio, LP field and then the salutation. Going back from a parameter field
// selects its radio again.
const std::vector<Row>& EvaluationRows() {
  static const std::vector<Row> rows = {
      {{IDC_CD_LP},
       {{kOperatorsShown, kGo, IDC_CD_SALUTATION}, To(kStay)},
       {{kOperatorsShown, kPickOperator, IDC_CD_OPERATOR_LP}, To(kStay)}},
      {{IDC_CD_SW3},
       {{kOperatorsShown, kGo, IDC_CD_SALUTATION}, To(kStay)},
       {{kOperatorsShown, kPickOperator, IDC_CD_OPERATOR_SW3}, To(kStay)}},
      {{IDC_CD_INITIAL_SLOPE},
       {{kCurvesShown, kGo, IDC_CD_END_SLOPE}, To(kStay)},
       {{kCurvesShown, kPickCurve, IDC_CD_CURVE_CUBIC}, To(kStay)}},
      {{IDC_CD_END_SLOPE},
       {{kCurvesShown, kOperator, 0}, To(kStay)},
       {{kCurvesShown, kGo, IDC_CD_INITIAL_SLOPE}, To(kStay)}},
      {{IDC_CD_OPERATOR_HARMONIC_MINIMUM, IDC_CD_OPERATOR_HARMONIC, IDC_CD_OPERATOR_MINIMUM, IDC_CD_OPERATOR_STANDARD,
        IDC_CD_OPERATOR_GEOMETRIC_MEAN, IDC_CD_OPERATOR_OTHER},
       {Go(IDC_CD_SALUTATION)},
       {To(kCurveField)}},
      {{IDC_CD_OPERATOR_LP}, {Go(IDC_CD_LP)}, {To(kCurveField)}},
      {{IDC_CD_OPERATOR_SW3}, {Go(IDC_CD_SW3)}, {To(kCurveField)}},
      {{IDC_CD_CURVE_STANDARD, IDC_CD_CURVE_HYPERBOLIC_PARABOLIC, IDC_CD_CURVE_PARABOLIC, IDC_CD_CURVE_LINES,
        IDC_CD_CURVE_OTHER},
       {To(kOperator)},
       {Vis(kWord), En(kRedo), En(kUndo), Go(IDC_CD_SESSION_TEXT)}},
      {{IDC_CD_CURVE_CUBIC}, {Go(IDC_CD_INITIAL_SLOPE)}, {Vis(kWord), En(kRedo), En(kUndo), Go(IDC_CD_SESSION_TEXT)}},
  };
  return rows;
}

// The first row that names the control wins, so an id listed in two rows uses only the earlier.
// Null means that the control has no place in this order.
const Row* FindRow(const std::vector<Row>& rows, int id) {
  for (const Row& row : rows)
    if (std::find(row.from.begin(), row.from.end(), id) != row.from.end()) return &row;
  return nullptr;
}

// Takes the array by reference so that its length comes with it; -1 means not found.
template <size_t N>
int IndexIn(const int (&ids)[N], int id) {
  const auto at = std::find(std::begin(ids), std::end(ids), id);
  return at == std::end(ids) ? -1 : static_cast<int>(at - std::begin(ids));
}

// Ctrl+T turns the diet display's sign; the others press their button.
bool IsLetterShortcut(UINT key) { return key == 'T' || ButtonOfKey(ClientDataButtons(), key, true); }

}  // namespace

// The high bit of GetKeyState says that the key is down; the low bit is only the toggle state and
// is masked out. The states belong to the message being handled, not to the keyboard at this
// instant.
CDModifiers CDModifiers::Now() {
  return {(GetKeyState(VK_SHIFT) & 0x8000) != 0, (GetKeyState(VK_CONTROL) & 0x8000) != 0,
          (GetKeyState(VK_MENU) & 0x8000) != 0};
}

// Keeps a reference, so the host must outlive the keyboard. The new keyboard takes over as the
// active one at once.
CDKeyboard::CDKeyboard(CDKeyHost& host) : host_(host) { g_active = this; }

CDKeyboard::~CDKeyboard() {
  // If a newer keyboard has taken over in the meantime, destroying this one must not switch that
  // one off.
  if (g_active == this) g_active = nullptr;
}

CDKeyboard* CDKeyboard::Active() { return g_active; }

// ---- The key handler ----

int CDKeyboard::HandleKey(UINT* key, int* handled, int kind) {
  // For callers that have not read the modifier keys. The callback passes its own, so that its
  // routing test and the handling see the same state.
  return HandleKey(key, handled, kind, CDModifiers::Now());
}

// Kind 0 is a key down, any other kind a character. A result of 1 means the key was used, 0 that
// the control should have it; a key set to 0 is used up as well.
int CDKeyboard::HandleKey(UINT* key, int* handled, int kind, CDModifiers modifiers) {
  int ignored = 0;
  // With a local variable as target, the code below can write *handled without testing for null.
  if (!handled) handled = &ignored;
  *handled = 0;
  if (!key) return 0;
  const int current = host_.CurrentControl();
  const bool down = kind == 0;
  auto consumed = [&] {
    *handled = 1;
    return 1;
  };
  switch (*key) {
    case kTab:
      // Characters are passed on too: the order swallows the tab character without moving a second
      // time.
      return Order(host_.GroupMode(), key, kind, modifiers.shift);
    case kEnter:
      if (!down) return 0;
      // Ctrl+Enter commits the measure and leaves the focus in the field.
      if (modifiers.ctrl && !modifiers.shift && (current == IDC_CD_HEIGHT || current == IDC_CD_WEIGHT)) {
        host_.CommitMeasure(current);
        *key = 0;
        return consumed();
      }
      // In the two text fields plain Enter stays with the field. With Shift or Ctrl it moves the
      // focus as elsewhere.
      if (!modifiers.ctrl && !modifiers.shift && (current == IDC_CD_CLIENT_TEXT || current == IDC_CD_SESSION_TEXT))
        return 0;
      return Order(host_.GroupMode(), key, kind, modifiers.shift);
    case kEscape:
      // Only the key down acts, but the Escape character is used up too.
      if (down) host_.FocusMenuSection();
      return consumed();
    case kPageUp:
    case kPageDown:
      if (!down || !modifiers.ctrl) return 0;
      return PressButtonOfKey(*key, true) ? consumed() : 0;
    case kLeft:
    case kUp:
      // The result stays 0 even after a radio was moved, so the arrow still reaches the control,
      // where a text field needs it for its caret.
      if (down) Arrow(-1, *key == kUp);
      return 0;
    case kRight:
    case kDown:
      if (down) Arrow(1, *key == kDown);
      return 0;
    case kDelete:
      // Outside the protocol field Delete keeps its usual meaning.
      if (!down || current != IDC_CD_PROTOCOL) return 0;
      ClearStandardProtocol();
      return consumed();
    case kF1:
      if (!down) return 0;
      host_.ShowHelp();
      return consumed();
    case kF2:
    case kF3:
      if (!down) return 0;
      return PressButtonOfKey(*key, false) ? consumed() : 0;
    case kF5:
      if (!down || current != IDC_CD_AGE) return 0;
      for (UINT type : {0x40u, 0x30u, 0x10u, 0x20u, 0u}) host_.Beep(type);
      return consumed();
    default:
      break;
  }
  // The letters are shortcuts only with Ctrl: typed alone, or with AltGr, they are text.
  if (!down || !modifiers.ctrl || modifiers.alt) return 0;
  // The sign is toggled, yet the key is reported as unused and goes on to the control.
  if (*key == 'T') {
    host_.ToggleDietSign();
    return 0;
  }
  return PressButtonOfKey(*key, true) ? consumed() : 0;
}

// False means that nothing was pressed and the key stays with the control: either no button has
// this key, or the button needs the details while measured values are shown.
bool CDKeyboard::PressButtonOfKey(UINT key, bool ctrl) {
  const FormButtonRow* button = ButtonOfKey(ClientDataButtons(), key, ctrl);
  if (!button || (button->keys_need_details && host_.MeasuredValuesMode())) return false;
  // Undo and Redo run even while their button is off: the step still open is closed first.
  if (button->id == kUndo || button->id == kRedo) {
    // The focus leaves the edited field before the undo or redo runs, not after it.
    host_.FocusControl(button->id);
    if (button->id == kUndo)
      host_.RunUndo();
    else
      host_.RunRedo();
  } else {
    host_.ClickButton(button->id);
  }
  return true;
}

// Handles just Tab and Enter, each as a pair of messages. If the key down was used, its code is
// remembered and the character that follows is swallowed.
bool CDKeyboard::PreTranslate(const MSG& message) {
  const bool down = message.message == WM_KEYDOWN;
  if (!down && message.message != WM_CHAR) return false;
  UINT key = static_cast<UINT>(message.wParam);
  // The character of a key the form took (Ctrl+Enter types a line feed) never reaches the field.
  if (!down) {
    const UINT taken = char_taken_;
    // Cleared by the next character of any kind, so a remembered key can swallow at most one.
    char_taken_ = 0;
    // The key down of Ctrl+Enter is 13 but its character is 10, so both count as the same key.
    if (taken && (key == taken || (taken == kEnter && key == 10))) return true;
    // A line feed that was not swallowed is then handled like the Enter character.
    if (key == 10) key = kEnter;
  }
  if (key != kTab && key != kEnter) return false;
  int handled = 0;
  const int result = HandleKey(&key, &handled, down ? 0 : 1);
  // Both signs are needed, since a handler may report use by its result or by clearing the key.
  const bool taken = result != 0 || key == 0;
  // Taken from the message because the local key may already have been set to 0.
  if (down && taken) char_taken_ = static_cast<UINT>(message.wParam);
  return taken;
}

// Handles a key down with the current modifiers; the handled flag is dropped because the result
// already carries the answer.
int CDKeyboard::OnCtrlKeyDown(int, UINT* key, UINT*, UINT*) {
  int handled = 0;
  return HandleKey(key, &handled, 0);
}

// ---- Radio arrows ----

void CDKeyboard::Arrow(int direction, bool vertical) {
  // Moves to the neighbour within the radio group that holds the focus, and does nothing for other
  // controls.
  const int current = host_.CurrentControl();
  if (IndexIn(kOperatorRadios, current) >= 0) {
    const int at = IndexIn(kOperatorRadios, current), n = static_cast<int>(std::size(kOperatorRadios));
    // Adding n keeps the index from going negative and lets the group wrap: with five radios,
    // index 0 and direction -1 give 4, and index 4 with direction 1 gives 0.
    SelectOperatorRadio(kOperatorRadios[(at + direction + n) % n]);
    return;
  }
  if (IndexIn(kCurveRadios, current) >= 0) {
    const int at = IndexIn(kCurveRadios, current), n = static_cast<int>(std::size(kCurveRadios));
    SelectCurveRadio(kCurveRadios[(at + direction + n) % n]);
    return;
  }
  // Operators and curves follow all four arrows; the sex and level radios below only left and
  // right.
  if (vertical) return;
  std::span<const int> group;
  if (std::ranges::find(kSexArrowRadios, current) != kSexArrowRadios.end()) group = kSexArrowRadios;
  if (IndexIn(kLevelRadios, current) >= 0) group = kLevelRadios;
  if (group.empty()) return;
  const int n = static_cast<int>(group.size());
  // The search cannot fail, as the group was chosen because it contains the current control.
  const int at = static_cast<int>(std::find(group.begin(), group.end(), current) - group.begin());
  const int next = group[(at + direction + n) % n];
  // The host is told of the click first. The checks are then set one by one so that just the new
  // radio is marked, and the focus follows last.
  host_.ClickRadio(next);
  for (int id : group) host_.Controls().SetChecked(id, id == next);
  host_.FocusControl(next);
}

// ---- Focus helpers ----

int CDKeyboard::OperatorNumber(int radio) {
  // Maps explicitly because the numbers do not follow the radio order. Two radios share 0, so a
  // number cannot always be turned back into its radio; -1 means the id is no operator.
  switch (radio) {
    case IDC_CD_OPERATOR_STANDARD:
    case IDC_CD_OPERATOR_OTHER:
      return 0;
    case IDC_CD_OPERATOR_HARMONIC_MINIMUM:
      return 1;
    case IDC_CD_OPERATOR_HARMONIC:
      return 2;
    case IDC_CD_OPERATOR_MINIMUM:
      return 3;
    case IDC_CD_OPERATOR_GEOMETRIC_MEAN:
      return 4;
    case IDC_CD_OPERATOR_LP:
      return 5;
    case IDC_CD_OPERATOR_SW3:
      return 6;
    default:
      return -1;
  }
}

int CDKeyboard::CurveNumber(int radio) {
  if (radio == IDC_CD_CURVE_OTHER) return 0;
  // Relies on consecutive ids from the standard to the cubic curve: the radio two above the
  // standard one is number 2. The other curve is handled before this test and shares 0 with the
  // standard.
  return radio >= IDC_CD_CURVE_STANDARD && radio <= IDC_CD_CURVE_CUBIC ? radio - IDC_CD_CURVE_STANDARD : -1;
}

namespace {

// The first checked id in table order, or 0 if none is checked.
template <size_t N>
int Checked(const CDKeyHost& host, const int (&ids)[N]) {
  for (int id : ids)
    if (host.Controls().IsChecked(id)) return id;
  return 0;
}

}  // namespace

// With nothing checked the lookup gets 0, which is no radio id, and the number becomes -1.
int CDKeyboard::GetOperatorNumber() const { return OperatorNumber(Checked(host_, kOperatorRadios)); }
int CDKeyboard::GetCurveNumber() const { return CurveNumber(Checked(host_, kCurveRadios)); }

// Moves to the checked operator, or into its field when the caller wants that and the operator is
// LP or SW3. With no operator checked, the focus stays.
void CDKeyboard::FocusSelectedOperator(bool parameter_field) {
  const int radio = Checked(host_, kOperatorRadios);
  if (!radio) return;
  if (parameter_field && radio == IDC_CD_OPERATOR_LP) return host_.FocusControl(IDC_CD_LP);
  if (parameter_field && radio == IDC_CD_OPERATOR_SW3) return host_.FocusControl(IDC_CD_SW3);
  host_.FocusControl(radio);
}

void CDKeyboard::FocusSelectedCurve(bool parameter_field) {
  const int radio = Checked(host_, kCurveRadios);
  if (!radio) return;
  // Only the cubic curve has parameter fields, and the initial slope is the first of them.
  host_.FocusControl(parameter_field && radio == IDC_CD_CURVE_CUBIC ? IDC_CD_INITIAL_SLOPE : radio);
}

void CDKeyboard::FocusSelectedOptimisation() {
  if (const int radio = Checked(host_, kLevelRadios)) host_.FocusControl(radio);
}

void CDKeyboard::FocusSelectedSex() {
  // Female is the fallback, so this always names a control even when neither radio is checked.
  host_.FocusControl(host_.Controls().IsChecked(IDC_CD_MALE) ? IDC_CD_MALE : IDC_CD_FEMALE);
}

void CDKeyboard::SelectOperatorRadio(int radio) {
  // The checks change before the host is told, so GetOperatorNumber already gives the new operator
  // if the host asks during the change. SelectCurveRadio keeps the same order.
  for (int id : kOperatorRadios) host_.Controls().SetChecked(id, id == radio);
  host_.ChangeOperator(radio, OperatorNumber(radio));
  host_.FocusControl(radio);
}

void CDKeyboard::SelectCurveRadio(int radio) {
  for (int id : kCurveRadios) host_.Controls().SetChecked(id, id == radio);
  host_.ChangeCurveForm(radio, CurveNumber(radio));
  host_.FocusControl(radio);
}

// ---- Delete on the standard protocol ----

void CDKeyboard::ClearStandardProtocol() {
  ClientDataRecord& record = host_.Record();
  // Copies of the old value and flag are kept so that a failed save can be undone completely.
  const CFK before = record.StandardProtocol;
  const LONG flag_before = record.StandardProtocolChanged;
  // Blanks replace the content, while the old type character is kept.
  record.StandardProtocol.SetFromText("               ", before.GetTypeChar());
  record.StandardProtocolChanged = 1;
  const CFK key = host_.EditedKey();
  // Only 1 counts as saved. The field is emptied after that, so the display never runs ahead of
  // the table.
  if (BrunokClientPutData(&key, &record, 2) == 1) {
    host_.Controls().SetText(IDC_CD_PROTOCOL, "");
    return;
  }
  // The display keeps the protocol, and so does the working copy, which has to match the table.
  record.StandardProtocol = before;
  // Without restoring the flag, the record would still claim a change that has been withdrawn.
  record.StandardProtocolChanged = flag_before;
  host_.ShowError("Das Standardprotokoll konnte nicht entfernt werden: der Termin ließ sich nicht speichern.");
}

// ---- Focus orders ----

int CDKeyboard::Order(bool group_mode, UINT* key, int kind, bool backwards) {
  // The permission decides before the mode: without it, clients and groups share the same button
  // cycle.
  if (!host_.MayEdit()) return TabWithoutPermission(key, nullptr, kind, backwards);
  return group_mode ? TabGroupMode(key, nullptr, kind, backwards) : TabClientMode(key, nullptr, kind, backwards);
}

namespace {

// Walks a row's moves: the first that applies is done. False when none applied (the focus stays).
class Walker {
 public:
  // Only borrows the keyboard and the host; one is made for a single key and then dropped.
  Walker(CDKeyboard& keyboard, CDKeyHost& host) : keyboard_(keyboard), host_(host) {}

  bool Condition(Cond cond) const {
    switch (cond) {
      case kAlways:
        return true;
      case kMeasured:
        return host_.MeasuredValuesMode();
      case kUndoShown:
        // Both buttons must be visible, otherwise the moves that depend on this are skipped.
        return host_.Controls().IsVisible(kUndo) && host_.Controls().IsVisible(kRedo);
      case kOperatorsShown:
        // One radio speaks for the whole group, so the operators have to be shown and hidden
        // together; the curves are judged in the same way.
        return host_.Controls().IsVisible(IDC_CD_OPERATOR_STANDARD);
      case kCurvesShown:
        return host_.Controls().IsVisible(IDC_CD_CURVE_STANDARD);
      case kWeekRange:
        return host_.WeekRange();
    }
    return false;
  }

  // Runs the row's moves in the given direction; the result of the order.
  int Run(const std::vector<Move>& moves, UINT* key, int kind, bool backwards) {
    // A continue inside the switch goes on to the next move, while a return ends the walk with the
    // key used up.
    for (const Move& move : moves) {
      if (!Condition(move.cond)) continue;
      switch (move.target) {
        case kGo:
          host_.FocusControl(move.id);
          return 1;
        case kIfEnabled:
          if (!host_.Controls().IsEnabled(move.id)) continue;
          host_.FocusControl(move.id);
          return 1;
        case kIfVisible:
          if (!host_.Controls().IsVisible(move.id)) continue;
          host_.FocusControl(move.id);
          return 1;
        case kSex:
          keyboard_.FocusSelectedSex();
          return 1;
        case kOptimisation:
          keyboard_.FocusSelectedOptimisation();
          return 1;
        case kOperator:
        case kOperatorField:
          keyboard_.FocusSelectedOperator(move.target == kOperatorField);
          return 1;
        case kCurve:
        case kCurveField:
          keyboard_.FocusSelectedCurve(move.target == kCurveField);
          return 1;
        case kList:
          host_.FocusList(host_.SelectionListOpen() ? kFreeCategoriesListId : kAssignedValuesListId);
          return 1;
        case kOpenSelection:
          // While the list is closed the next move gets its turn, unlike kList, which falls back
          // to the assigned values.
          if (!host_.SelectionListOpen()) continue;
          host_.FocusList(kFreeCategoriesListId);
          return 1;
        case kToList:
          host_.FocusList(move.id);
          return 1;
        case kListWithRows:
          host_.FocusList(host_.ListRows(kAssignedValuesListId) > 0 ? kAssignedValuesListId : kFreeCategoriesListId);
          return 1;
        case kStay:
          return 1;
        case kEvaluation:
          // The focus has not moved yet, so the evaluation table finds the same control again.
          return keyboard_.TabEvaluationGroup(key, nullptr, kind, backwards);
        case kPickOperator:
          keyboard_.SelectOperatorRadio(move.id);
          return 1;
        case kPickCurve:
          keyboard_.SelectCurveRadio(move.id);
          return 1;
      }
    }
    // Still 1 when no move applied: the key is used up and the focus stays where it is.
    return 1;
  }

 private:
  CDKeyboard& keyboard_;
  CDKeyHost& host_;
};

int RunTable(CDKeyboard& keyboard, CDKeyHost& host, const std::vector<Row>& rows, UINT* key, int* handled, int kind,
             bool backwards) {
  // Read once, before any move can change it; both the combo test and the row lookup use this
  // value.
  const int current = host.CurrentControl();
  // An open combo list keeps the key.
  if ((current == IDC_CD_AGE_GROUP || current == IDC_CD_WEEK_MODE) && host.Controls().IsDroppedDown(current)) return 0;
  // Comes after the combo test, because an open list must receive its key unchanged.
  if (key) *key = 0;
  if (handled) *handled = 1;
  // A key press brings a key down and a character. Only the first moves the focus, otherwise each
  // Tab would go two steps.
  if (kind != 0) return 1;
  const Row* row = FindRow(rows, current);
  // A control without a row keeps the focus, but the key counts as used.
  if (!row) return 1;
  return Walker(keyboard, host).Run(backwards ? row->back : row->tab, key, kind, backwards);
}

}  // namespace

int CDKeyboard::TabClientMode(UINT* key, int* handled, int kind, bool backwards) {
  return RunTable(*this, host_, ClientRows(), key, handled, kind, backwards);
}

int CDKeyboard::TabGroupMode(UINT* key, int* handled, int kind, bool backwards) {
  return RunTable(*this, host_, GroupRows(), key, handled, kind, backwards);
}

// Called by the walker and not by Order, since the evaluation controls are only a part of the two
// main orders.
int CDKeyboard::TabEvaluationGroup(UINT* key, int* handled, int kind, bool backwards) {
  return RunTable(*this, host_, EvaluationRows(), key, handled, kind, backwards);
}

int CDKeyboard::TabWithoutPermission(UINT* key, int* handled, int kind, bool backwards) {
  // The buttons that remain in the Tab order when nothing may be edited, in forward order.
  static constexpr int kCycle[] = {IDC_CD_PREVIOUS_CLIENT, IDC_CD_PREVIOUS_SESSION, IDC_CD_NEXT_SESSION,
                                   IDC_CD_NEXT_CLIENT,     IDC_CD_DIET_FORM,        kWord};
  if (key) *key = 0;
  if (handled) *handled = 1;
  if (kind != 0) return 1;
  const int at = IndexIn(kCycle, host_.CurrentControl());
  // If the focus is on another control the key is swallowed and nothing moves.
  if (at < 0) return 1;
  const int n = static_cast<int>(std::size(kCycle));
  for (int step = 1; step < n; ++step) {
    // The second addition and remainder bring a negative index back into range. With six entries,
    // going back 3 steps from index 1 gives -2, then 4, which is the diet form's button.
    const int id = kCycle[((backwards ? at - step : at + step) % n + n) % n];
    // The letter button must also be visible, because a hidden control can still be enabled.
    if (!host_.Controls().IsEnabled(id) || (id == kWord && !host_.Controls().IsVisible(id))) continue;
    host_.FocusControl(id);
    return 1;
  }
  // Reached when none of the other buttons can take the focus; it then stays.
  return 1;
}

// ---- The field callback ----

bool CDRoutesKey(UINT key, int kind, CDModifiers modifiers) {
  // Decides which keys the form gets to see at all; the rest stay with the field. Tab and Enter
  // are routed in both kinds, because their characters have to be swallowed too.
  switch (key) {
    case kTab:
    case kEnter:
      return true;
    case kEscape:
    case kDelete:
    case kF1:
    case kF2:
    case kF3:
    case kF5:
      // Key down only: as characters, several of these codes are ordinary text.
      return kind == 0;
    default:
      // Ctrl with Alt is AltGr on many layouts: a character, not a shortcut.
      return kind == 0 && modifiers.ctrl && !modifiers.alt && IsLetterShortcut(key);
  }
}

// Picks out the same two fields in which HandleKey treats Ctrl+Enter as a commit.
EnterReport EnterReportOf(int id) {
  return id == IDC_CD_HEIGHT || id == IDC_CD_WEIGHT ? EnterReport::kCharacter : EnterReport::kNone;
}

int CDEditKeyCallback(UINT* key, UINT, UINT, int kind) {
  CDKeyboard* keyboard = CDKeyboard::Active();
  // With no active keyboard, or no key, 0 leaves the key to the field.
  if (!keyboard || !key) return 0;
  // Read once and used for both the routing test and the handling, so the two cannot disagree.
  const CDModifiers modifiers = CDModifiers::Now();
  if (!CDRoutesKey(*key, kind, modifiers)) return 0;
  int handled = 0;
  return keyboard->HandleKey(key, &handled, kind, modifiers);
}

// The exported form of the callback. It only converts the kind to int and the result to LONG; the
// work is done by the active keyboard.
LINTRA_API LONG MyTCDEditControl(UINT* key, UINT repeat, UINT flags, LONG kind) {
  return FormsExport(__func__, LONG{0},
                     [&] { return LONG{CDEditKeyCallback(key, repeat, flags, static_cast<int>(kind))}; });
}
