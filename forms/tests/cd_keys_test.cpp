// The client data form's keyboard over a fake form: the Tab orders of both modes and without edit
// rights, the shortcuts and their conditions, the radio arrows, the route of the fields' callback, and
// Delete on the standard protocol against real session rows.

#include "clients/cd_keys.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "brunok/clients.h"
#include "clients_support.h"
#include "controls/form_fields.h"
#include "forms_fixture.h"
#include "gui_controls/fake_controls.h"
#include "gui_display/input.h"
#include "tamsil/tamsil.h"
#include "window/message_loop.h"

namespace {

// Stands in for the form. The keyboard reads its state from the public fields, and commands are
// written to actions as short texts such as "click 1097". The commands change nothing else, so a
// change of current or of a checked radio that a test sees was made by the keyboard itself through
// FocusControl, FocusList or the control layer.
class FakeKeyHost : public CDKeyHost {
 public:
  int CurrentControl() const override { return current; }
  // Moves the focus without a log entry; tests read current instead. An id that no case knows is
  // accepted too, so a wrong target shows up as a wrong number and not as a focus that stayed put.
  void FocusControl(int id) override { current = id; }
  // The method is const but hands out a layer that can be changed, which is why controls is
  // mutable.
  gui::ControlLayer& Controls() const override { return controls; }
  bool GroupMode() const override { return group; }
  bool MayEdit() const override { return may_edit; }
  bool MeasuredValuesMode() const override { return measured; }
  bool SelectionListOpen() const override { return selection_open; }
  bool WeekRange() const override { return week_range; }
  // Rows exist for list 6001 alone. Any other list, 6002 included, reports zero.
  int ListRows(int list) const override { return list == 6001 ? rows_6001 : 0; }
  // Unlike FocusControl this one is logged, so a Tab case can tell whether a list was entered
  // through FocusList or merely got the focus: "previous client back to the list" expects both
  // 6001 and "list 6001".
  void FocusList(int list) override {
    current = list;
    Log("list " + std::to_string(list));
  }
  void ClickRadio(int id) override { Log("radio " + std::to_string(id)); }
  void ChangeOperator(int id, int number) override {
    Log("operator " + std::to_string(id) + " " + std::to_string(number));
  }
  void ChangeCurveForm(int id, int number) override {
    Log("curve " + std::to_string(id) + " " + std::to_string(number));
  }
  void CommitMeasure(int id) override { Log("commit " + std::to_string(id)); }
  void ClickButton(int id) override { Log("click " + std::to_string(id)); }
  // Logs without moving the focus. The key table expects focus on 1381 after Ctrl+Z and on 1382
  // after Ctrl+Y, and that move therefore has to come from the keyboard's own FocusControl call.
  void RunUndo() override { Log("undo"); }
  void RunRedo() override { Log("redo"); }
  void ToggleDietSign() override { Log("sign"); }
  // Returning true reports that the menu took the focus, and current stays as it was. That is why
  // the Escape case expects result 1 with the focus still on 1080.
  bool FocusMenuSection() override {
    Log("menu");
    return true;
  }
  void ShowHelp() override { Log("help"); }
  void Beep(UINT type) override { Log("beep " + std::to_string(type)); }
  ClientDataRecord& Record() override { return record; }
  CFK EditedKey() const override { return key; }
  // Kept apart from actions, so an error message does not disturb a comparison of the command log.
  void ShowError(const char* text) override { errors.push_back(text); }

  void Log(const std::string& action) { actions.push_back(action); }

  // Checks these radios and no other.
  void CheckOnly(const std::set<int>& ids) {
    // Clears the old checks first; without this a radio from an earlier call would stay checked
    // next to the new ones.
    for (const int id : controls.Where(&gui::FakeControls::Control::checked)) controls.SetChecked(id, false);
    for (const int id : ids) controls.SetChecked(id, true);
  }
  std::set<int> Checked() const { return controls.Where(&gui::FakeControls::Control::checked); }
  std::string Text(int id) const { return controls.Text(id).c_str(); }

  int current = 0;
  // Every id is a shown and enabled control unless a case says otherwise.
  mutable gui::FakeControls controls{gui::FakeControls::kEveryId};
  bool group = false, may_edit = true, measured = false, selection_open = false, week_range = false;
  int rows_6001 = 0;
  std::vector<std::string> actions;
  ClientDataRecord record;
  CFK key;
  std::vector<std::string> errors;
};

// The form's state for one case. By default every control is enabled and visible except the evaluation
// radios, whose group is shown only with the features that need it.
struct State {
  // The cases fill this struct with designated initialisers, which C++ requires in declaration
  // order. Moving a field breaks cases that name several, such as {.measured = true, .disabled =
  // ...}.
  bool group = false;
  bool may_edit = true;
  bool measured = false;
  bool selection_open = false;
  bool week_range = false;
  // False makes Apply hide the ids 4219 to 4232, so a case about operators or curves has to set
  // it, even if it also lists one of them in checked.
  bool evaluation_shown = false;
  std::set<int> disabled = {};
  std::set<int> hidden = {};
  std::set<int> checked = {};
  // Matters for the forward Tab from 1300 with measured values: three rows lead to list 6001, zero
  // rows lead to 6002.
  int rows_6001 = 0;
};

// Puts the host into exactly the state of one case. It leaves current, actions, record, key and
// errors alone, so the callers set the focus and clear the log themselves.
void Apply(const State& state, FakeKeyHost& host) {
  host.group = state.group;
  host.may_edit = state.may_edit;
  host.measured = state.measured;
  host.selection_open = state.selection_open;
  host.week_range = state.week_range;
  // Starts from a new set of controls so that nothing disabled, hidden or checked by the previous
  // case survives. It has to come before the loops and CheckOnly, whose settings it would
  // otherwise wipe out.
  host.controls = gui::FakeControls(gui::FakeControls::kEveryId);
  for (const int id : state.disabled) host.controls.Enable(id, false);
  for (const int id : state.hidden) host.controls.Show(id, false);
  if (!state.evaluation_shown)
    for (int id = 4219; id <= 4232; ++id) host.controls.Show(id, false);
  host.CheckOnly(state.checked);
  host.rows_6001 = state.rows_6001;
}

// The four navigation buttons from left to right in the Tab order. Disabling the whole set tests
// the fallback: the session date 1386 then goes straight on to 1089, or to 1301 in group mode.
const std::set<int> kNavigation = {1269, 1270, 1271, 1272};

// One Tab press: the state, the control it starts from, the direction and the control it must
// reach. An empty actions list means the log is not compared.
struct TabCase {
  const char* what;
  State state;
  int from;
  bool backwards;
  int to;
  std::vector<std::string> actions = {};
};

// Google Test builds a new fixture for each test, so host and keyboard start fresh there, but the
// cases of one table share them. host_ must stay declared before keyboard_, which is constructed
// from it and is destroyed first.
class CDKeyboardTest : public FormsTest {
 protected:
  FakeKeyHost host_;
  CDKeyboard keyboard_{host_};

  // Sends one key to the handler and returns its result. The handler gets a pointer to last_key_
  // and may set it to 0 to swallow the key, so tests look at last_key_ afterwards. With kind 0 the
  // key is a press; the tests use kind 1 for the character that follows a Tab. The handled output
  // is not checked.
  int Press(UINT key, CDModifiers modifiers = {}, int kind = 0) {
    last_key_ = key;
    int handled = 0;
    return keyboard_.HandleKey(&last_key_, &handled, kind, modifiers);
  }
  UINT last_key_ = 0;
};

// Walks the table of single steps; a case does not depend on the one before it. Disabled and
// hidden stops must be passed over: from 1098 with 1381 disabled the next stop is 1382, while
// hiding 1381 leads past the undo buttons to 1079.
TEST_F(CDKeyboardTest, TabAndShiftTabFollowTheOrderOfTheMode) {
  // Some backward steps are not the mirror of a forward step, so both directions need their own
  // rows. From 1379-style chains nothing can be inferred: 1081 leads to 1307 in group mode, and
  // which radio is reached depends on the checked one, as in 1088 to 1094 when 1094 is checked and
  // to 1093 when none is.
  const std::vector<TabCase> cases = {
      // Client mode: the name and address block.
      {"salutation onwards", {}, 1079, false, 1080},
      {"salutation back to Word", {}, 1079, true, 1383},
      {"salutation back to the LP parameter", {.evaluation_shown = true, .checked = {4221}}, 1079, true, 1377},
      {"salutation back to the session text", {.hidden = {1383}}, 1079, true, 1098},
      {"postcode onwards", {}, 1083, false, 1084},
      {"town back", {}, 1084, true, 1083},
      {"telephone to fax", {}, 1085, false, 1393},
      {"fax to mobile", {}, 1393, false, 1389},
      {"mobile to e-mail", {}, 1389, false, 1131},
      {"e-mail to occupation", {}, 1131, false, 1086},
      {"occupation back to e-mail", {}, 1086, true, 1131},
      {"insurer to the selected sex", {.checked = {1094}}, 1088, false, 1094},
      {"insurer to female without a choice", {}, 1088, false, 1093},
      {"catering radio onwards", {}, 1095, false, 1385},
      {"birthday back to the selected sex", {.checked = {1094}}, 1385, true, 1094},
      {"client text to the session date", {}, 1150, false, 1386},
      // Navigation buttons and measured values.
      {"session date to the first enabled button", {.disabled = {1269}}, 1386, false, 1270},
      {"session date to age without buttons", {.disabled = kNavigation}, 1386, false, 1089},
      {"previous client onwards", {.disabled = {1270}}, 1269, false, 1271},
      {"previous client onwards, measured values",
       {.measured = true, .disabled = {1270, 1271, 1272}},
       1269,
       false,
       1300},
      {"previous client back to the list", {.measured = true}, 1269, true, 6001, {"list 6001"}},
      {"previous client back to the open selection",
       {.measured = true, .selection_open = true},
       1269,
       true,
       6002,
       {"list 6002"}},
      {"previous session back past a disabled button", {.disabled = {1269}}, 1270, true, 1386},
      {"next client to age", {}, 1272, false, 1089},
      {"age back without buttons", {.disabled = kNavigation}, 1089, true, 1386},
      {"age back to the last enabled button", {.disabled = {1272}}, 1089, true, 1271},
      {"weight to body fat", {}, 1091, false, 1147},
      {"BMI to the measured-values button", {}, 1092, false, 1300},
      {"measured-values button to the diet", {}, 1300, false, 1096},
      {"measured-values button to the list with rows", {.measured = true, .rows_6001 = 3}, 1300, false, 6001},
      {"measured-values button to the selection without rows", {.measured = true}, 1300, false, 6002},
      {"measured-values button back without buttons stays",
       {.measured = true, .disabled = kNavigation},
       1300,
       true,
       1300},
      {"list to the open selection", {.measured = true, .selection_open = true}, 6001, false, 6002},
      {"list to the first enabled button", {.measured = true, .disabled = {1269}}, 6001, false, 1271},
      {"list without buttons stays", {.measured = true, .disabled = kNavigation}, 6001, false, 6001},
      {"selection to the measured-values button", {.measured = true, .disabled = kNavigation}, 6002, false, 1300},
      {"selection back to the list", {.measured = true}, 6002, true, 6001, {"list 6001"}},
      // Diet, protocol, optimisation, undo.
      {"protocol choice to the strength", {}, 1100, false, 1104},
      {"strength to the selected level", {.checked = {1102}}, 1104, false, 1102},
      {"level to the session text", {}, 1103, false, 1098},
      {"session text back to the level", {.checked = {1101}}, 1098, true, 1101},
      {"session text to Redo past a disabled Undo", {.disabled = {1381}}, 1098, false, 1382},
      {"session text to the salutation without the undo buttons", {.hidden = {1381}}, 1098, false, 1079},
      {"session text to the salutation, nothing enabled",
       {.disabled = {1381, 1382}, .hidden = {1383}},
       1098,
       false,
       1079},
      {"Undo to Word past a disabled Redo", {.disabled = {1382}}, 1381, false, 1383},
      {"Redo back to the session text", {.disabled = {1381}}, 1382, true, 1098},
      {"Word to the selected curve", {.evaluation_shown = true, .checked = {4229}}, 1383, false, 4229},
      {"Word to the salutation", {}, 1383, false, 1079},
      {"an unlisted control keeps the focus", {}, 1301, false, 1301},
      // The evaluation group.
      {"LP operator to its parameter", {.evaluation_shown = true, .checked = {4221}}, 4221, false, 1377},
      {"SW3 operator to its parameter", {.evaluation_shown = true, .checked = {4225}}, 4225, false, 1378},
      {"an operator to the salutation", {.evaluation_shown = true, .checked = {4223}}, 4223, false, 1079},
      {"an operator back to the initial slope", {.evaluation_shown = true, .checked = {4219, 4231}}, 4219, true, 1388},
      {"LP parameter back selects the LP operator",
       {.evaluation_shown = true, .checked = {4223}},
       1377,
       true,
       4221,
       {"operator 4221 5"}},
      {"LP parameter to the salutation", {.evaluation_shown = true}, 1377, false, 1079},
      {"LP parameter while the operators are hidden", {}, 1377, false, 1377},
      {"curve 4231 to the initial slope", {.evaluation_shown = true, .checked = {4231}}, 4231, false, 1388},
      {"initial slope to the end slope", {.evaluation_shown = true}, 1388, false, 1394},
      {"initial slope back selects its curve",
       {.evaluation_shown = true, .checked = {4227}},
       1388,
       true,
       4231,
       {"curve 4231 4"}},
      {"end slope to the selected operator", {.evaluation_shown = true, .checked = {4221}}, 1394, false, 4221},
      {"a curve to the selected operator", {.evaluation_shown = true, .checked = {4228, 4224}}, 4228, false, 4224},
      {"a curve back to Redo without Word", {.evaluation_shown = true, .hidden = {1383}}, 4228, true, 1382},
      // Group-catering mode.
      {"group: prefix to plan name", {.group = true}, 1079, false, 1080},
      {"group: plan name to suffix", {.group = true}, 1080, false, 1081},
      {"group: suffix to the week mode", {.group = true}, 1081, false, 1307},
      {"group: week mode back to the suffix", {.group = true}, 1307, true, 1081},
      {"group: suffix back to the plan name", {.group = true}, 1081, true, 1080},
      {"group: plan name back to Word", {.group = true}, 1080, true, 1383},
      {"group: first week to the second of a range", {.group = true, .week_range = true}, 1304, false, 1306},
      {"group: first week to the text for one week", {.group = true}, 1304, false, 1150},
      {"group: text back to the second week", {.group = true, .week_range = true}, 1150, true, 1306},
      {"group: text back to the only week", {.group = true}, 1150, true, 1304},
      {"group: session date to the age group without buttons",
       {.group = true, .disabled = kNavigation},
       1386,
       false,
       1301},
      {"group: age group back to the session date", {.group = true, .disabled = kNavigation}, 1301, true, 1386},
      {"group: height back to the age group", {.group = true}, 1090, true, 1301},
      {"group: weight to the BMI", {.group = true}, 1091, false, 1092},
      {"group: strength to the Hamming distance", {.group = true}, 1104, false, 1121},
      {"group: distance to the selected level", {.group = true, .checked = {1103}}, 1121, false, 1103},
      {"group: level back to the distance", {.group = true}, 1102, true, 1121},
      {"group: session text to Undo", {.group = true}, 1098, false, 1381},
      {"group: session text to the curve without undo buttons",
       {.group = true, .evaluation_shown = true, .hidden = {1381}, .checked = {4230}},
       1098,
       false,
       4230},
      {"group: Word to the salutation", {.group = true}, 1383, false, 1079},
      // Without edit permission only the command buttons take part.
      {"no rights: Word to the first enabled button", {.may_edit = false, .disabled = {1269}}, 1383, false, 1270},
      {"no rights: Word to the diet without buttons", {.may_edit = false, .disabled = kNavigation}, 1383, false, 1097},
      {"no rights: first button back to Word", {.may_edit = false}, 1269, true, 1383},
      {"no rights: first button back past a hidden Word", {.may_edit = false, .hidden = {1383}}, 1269, true, 1097},
      {"no rights: diet back to the last button", {.may_edit = false, .disabled = {1272}}, 1097, true, 1271},
      {"no rights: an edit keeps the focus", {.may_edit = false}, 1079, false, 1079},
      {"no rights, group mode: the same cycle", {.group = true, .may_edit = false}, 1272, false, 1097},
  };
  for (const TabCase& c : cases) {
    SCOPED_TRACE(c.what);
    Apply(c.state, host_);
    // Set after Apply, which does not touch the focus. The log is cleared next so that entries of
    // the previous case are not counted here.
    host_.current = c.from;
    host_.actions.clear();
    // Tab counts as handled even where the focus stays, for example on the unlisted 1301 or on
    // 1079 without edit rights.
    EXPECT_EQ(1, Press(9, {.shift = c.backwards}));
    // The key must be zeroed in these cases as well, so that the field does not receive the Tab.
    EXPECT_EQ(0u, last_key_);
    EXPECT_EQ(c.to, host_.current);
    // Rows without actions say nothing about the log. A new row that relies on a command being
    // sent, like "operator 4221 5" on the way back from 1377, has to list it.
    if (!c.actions.empty()) {
      EXPECT_EQ(c.actions, host_.actions);
    }
  }
}

// While the list of combo 1307 is open, Tab belongs to the combo: result 0, key still 9, focus
// unchanged. Group mode is set because 1307 is a stop of that mode's order.
TEST_F(CDKeyboardTest, AnOpenComboListKeepsTheTabAndACharacterIsOnlySwallowed) {
  host_.group = true;
  host_.current = 1307;
  host_.controls.ShowDropDown(1307, true);
  EXPECT_EQ(0, Press(9));
  EXPECT_EQ(9u, last_key_);
  EXPECT_EQ(1307, host_.current);

  // The list is closed again so that the next result depends on the kind alone. Kind 1 is
  // swallowed, result 1 and key 0, but must not move the focus; otherwise one press of Tab could
  // advance two stops.
  host_.controls.ShowDropDown(1307, false);
  EXPECT_EQ(1, Press(9, {}, 1));
  EXPECT_EQ(0u, last_key_);
  EXPECT_EQ(1307, host_.current);
}

// One key press with its expected result, focus and log. Here actions is compared even when empty,
// so an empty list states that no command was sent.
struct KeyCase {
  const char* what;
  State state;
  int current;
  UINT key;
  CDModifiers modifiers;
  // What HandleKey returns, which is separate from whether something happened: Ctrl+T logs "sign"
  // and the radio arrows move the focus, yet both return 0.
  int result;
  int focus_after;
  std::vector<std::string> actions;
  // True demands that the key was zeroed. False makes no statement about the key.
  bool swallowed = false;
};

// Covers the shortcuts, their conditions and the arrows in one table. Enter shows how the
// modifiers matter: in the client text 1150 it is left to the field when plain, goes on to 1386
// with Ctrl and back to 1385 with Shift, while in the height 1090 Ctrl stores the value and keeps
// the focus.
TEST_F(CDKeyboardTest, KeysActByTheirTable) {
  constexpr CDModifiers kCtrl{.ctrl = true}, kShift{.shift = true}, kNone{};
  // The shortcuts are tested from the plain edit 1080 where the control does not matter. With
  // measured values, K, S, W, F2 and F3 must be silent while M, Z and Y still work. AltGr arrives
  // as Ctrl plus Alt and must count as text, or characters typed with it would trigger shortcuts.
  const std::vector<KeyCase> cases = {
      {"Ctrl+Enter in the height stores it at once", {}, 1090, 13, kCtrl, 1, 1090, {"commit 1090"}, true},
      {"Ctrl+Enter in the weight stores it at once", {}, 1091, 13, kCtrl, 1, 1091, {"commit 1091"}, true},
      {"Enter in the height moves on like Tab", {}, 1090, 13, kNone, 1, 1091, {}, true},
      {"Enter in the client text is a line break", {}, 1150, 13, kNone, 0, 1150, {}},
      {"Enter in the session text is a line break", {}, 1098, 13, kNone, 0, 1098, {}},
      {"Ctrl+Enter in the client text moves on", {}, 1150, 13, kCtrl, 1, 1386, {}, true},
      {"Shift+Enter in the client text moves back", {}, 1150, 13, kShift, 1, 1385, {}, true},
      {"Shift+Enter elsewhere moves back", {}, 1081, 13, kShift, 1, 1080, {}, true},
      {"Escape focuses the menu", {}, 1080, 27, kNone, 1, 1080, {"menu"}},
      {"Ctrl+Page Up is the previous session", {}, 1080, 33, kCtrl, 1, 1080, {"click 1270"}},
      {"Ctrl+Page Down is the next session", {}, 1080, 34, kCtrl, 1, 1080, {"click 1271"}},
      {"Page Down alone is the field's", {}, 1080, 34, kNone, 0, 1080, {}},
      {"Ctrl+K is the diet form", {}, 1080, 'K', kCtrl, 1, 1080, {"click 1097"}},
      {"F2 is the diet form", {}, 1080, 113, kNone, 1, 1080, {"click 1097"}},
      {"Ctrl+S is the protocol choice", {}, 1080, 'S', kCtrl, 1, 1080, {"click 1100"}},
      {"F3 is the protocol choice", {}, 1080, 114, kNone, 1, 1080, {"click 1100"}},
      {"Ctrl+W prints", {}, 1080, 'W', kCtrl, 1, 1080, {"click 1383"}},
      {"a plain S is text", {}, 1080, 'S', kNone, 0, 1080, {}},
      {"AltGr with a letter is text", {}, 1080, 'M', {.ctrl = true, .alt = true}, 0, 1080, {}},
      {"measured values: Ctrl+K does nothing", {.measured = true}, 1080, 'K', kCtrl, 0, 1080, {}},
      {"measured values: F2 does nothing", {.measured = true}, 1080, 113, kNone, 0, 1080, {}},
      {"measured values: Ctrl+S does nothing", {.measured = true}, 1080, 'S', kCtrl, 0, 1080, {}},
      {"measured values: F3 does nothing", {.measured = true}, 1080, 114, kNone, 0, 1080, {}},
      {"measured values: Ctrl+W does nothing", {.measured = true}, 1080, 'W', kCtrl, 0, 1080, {}},
      {"measured values: Ctrl+M still toggles", {.measured = true}, 1080, 'M', kCtrl, 1, 1080, {"click 1300"}},
      {"measured values: Ctrl+Z still undoes", {.measured = true}, 1080, 'Z', kCtrl, 1, 1381, {"undo"}},
      {"measured values: Ctrl+Y still redoes", {.measured = true}, 1080, 'Y', kCtrl, 1, 1382, {"redo"}},
      {"Ctrl+T turns the diet sign", {}, 1080, 'T', kCtrl, 0, 1080, {"sign"}},
      {"F1 is help", {}, 1080, 112, kNone, 1, 1080, {"help"}},
      {"F5 on the age beeps five times",
       {},
       1089,
       116,
       kNone,
       1,
       1089,
       {"beep 64", "beep 48", "beep 16", "beep 32", "beep 0"}},
      {"F5 elsewhere does nothing", {}, 1090, 116, kNone, 0, 1090, {}},
      {"Delete elsewhere is the field's", {}, 1080, 46, kNone, 0, 1080, {}},
      {"a digit is the field's", {}, 1090, '5', kNone, 0, 1090, {}},
      // The radio arrows.
      {"Right on operator 4226 wraps to 4223",
       {.evaluation_shown = true, .checked = {4226}},
       4226,
       39,
       kNone,
       0,
       4223,
       {"operator 4223 0"}},
      {"Left on operator 4223 wraps to 4226",
       {.evaluation_shown = true, .checked = {4223}},
       4223,
       37,
       kNone,
       0,
       4226,
       {"operator 4226 0"}},
      {"Down on a curve moves on",
       {.evaluation_shown = true, .checked = {4228}},
       4228,
       40,
       kNone,
       0,
       4229,
       {"curve 4229 2"}},
      {"Right on female is male", {.checked = {1093}}, 1093, 39, kNone, 0, 1094, {"radio 1094"}},
      {"Left on female is male too", {.checked = {1093}}, 1093, 37, kNone, 0, 1094, {"radio 1094"}},
      {"Up on female does nothing", {.checked = {1093}}, 1093, 38, kNone, 0, 1093, {}},
      {"Left on the first level wraps to the last", {.checked = {1101}}, 1101, 37, kNone, 0, 1103, {"radio 1103"}},
      {"an arrow in an edit is the edit's", {}, 1080, 39, kNone, 0, 1080, {}},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.what);
    Apply(c.state, host_);
    host_.current = c.current;
    host_.actions.clear();
    EXPECT_EQ(c.result, Press(c.key, c.modifiers));
    EXPECT_EQ(c.focus_after, host_.current);
    // Compares the order as well as the content; F5 on the age must give its five beeps as 64, 48,
    // 16, 32, 0.
    EXPECT_EQ(c.actions, host_.actions);
    if (c.swallowed) {
      EXPECT_EQ(0u, last_key_);
    }
  }
}

// Checks three groups at once, so that a handler which clears radios outside the group of the
// focused one is noticed.
TEST_F(CDKeyboardTest, AnArrowChecksTheNewRadioAloneInItsGroup) {
  host_.CheckOnly({1102, 4223, 1093});
  host_.current = 1102;
  // Right on 1102 moves to 1103. The fake's ClickRadio only logs, so the new check mark must have
  // been set by the keyboard through the control layer, and 4223 and 1093 must keep theirs.
  Press(39);
  EXPECT_EQ((std::set<int>{1103, 4223, 1093}), host_.Checked());
  // Makes sure that no radio is hidden before the operators are tried, since hidden stops are
  // treated differently.
  for (const int id : host_.controls.Where(&gui::FakeControls::Control::visible, false)) host_.controls.Show(id, true);
  host_.current = 4223;
  // Up on 4223 wraps to 4226, the same step as Left in the key table, and 1103 from the first
  // press stays checked.
  Press(38);
  EXPECT_EQ((std::set<int>{1103, 4226, 1093}), host_.Checked());
  // The number is read from the checked radio, here 4226, which yields 0. It is not the distance
  // from the first id of the group.
  EXPECT_EQ(0, keyboard_.GetOperatorNumber());
  // Radio 4232 also yields 0 as curve number, although the key table gives 4229 the number 2 and
  // the Tab table gives 4231 the number 4.
  host_.CheckOnly({4232});
  EXPECT_EQ(0, keyboard_.GetCurveNumber());
  // With nothing checked the result is -1, which keeps "no choice" apart from the valid number 0.
  host_.CheckOnly({});
  EXPECT_EQ(-1, keyboard_.GetOperatorNumber());
}

// CDRoutesKey decides from key, kind and modifiers alone, so no form or fixture is needed. Keys
// outside the list stay with the field. The kind matters per key: 9 is routed with kind 0 and 1,
// 46 with kind 0 only. Z and Y need Ctrl without Alt, so plain letters and AltGr combinations
// remain typing.
TEST(CDKeyRoute, TheCallbackTakesAnExplicitListOfKeys) {
  const struct Case {
    const char* what;
    UINT key;
    int kind;
    CDModifiers modifiers;
    bool routed;
  } cases[] = {
      {"Tab", 9, 0, {}, true},
      {"Tab's character", 9, 1, {}, true},
      {"Enter", 13, 0, {}, true},
      {"Escape", 27, 0, {}, true},
      {"Delete", 46, 0, {}, true},
      {"F1", 112, 0, {}, true},
      {"F5", 116, 0, {}, true},
      {"Ctrl+Z", 'Z', 0, {.ctrl = true}, true},
      {"Ctrl+Y", 'Y', 0, {.ctrl = true}, true},
      {"Ctrl+Page Down", 34, 0, {.ctrl = true}, true},
      {"a digit", '4', 0, {}, false},
      {"a letter", 'Z', 0, {}, false},
      {"a letter with Shift", 'Y', 0, {.shift = true}, false},
      {"AltGr+Y", 'Y', 0, {.ctrl = true, .alt = true}, false},
      {"Ctrl with another letter", 'Q', 0, {.ctrl = true}, false},
      {"an arrow", 37, 0, {}, false},
      {"Backspace", 8, 0, {}, false},
      {"a key up of Delete", 46, 1, {}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.routed, CDRoutesKey(c.key, c.kind, c.modifiers)) << c.what;
}

// The callback is a free function and finds its keyboard through CDKeyboard::Active(). Without one
// it must return 0 and leave the key at 9, so the field treats the key as usual.
TEST_F(CDKeyboardTest, WithoutTheFormTheCallbackHandlesNothing) {
  UINT key = 9;
  // Constructing the fixture's keyboard was enough to make it the active one.
  EXPECT_EQ(&keyboard_, CDKeyboard::Active());
  {
    // The inner keyboard takes over as the active one and is destroyed at the end of the block,
    // before its host. Afterwards Active() is null: the fixture's keyboard still exists but is not
    // put back.
    FakeKeyHost other;
    CDKeyboard second(other);
  }
  EXPECT_EQ(nullptr, CDKeyboard::Active());
  EXPECT_EQ(0, CDEditKeyCallback(&key, 1, 0, 0));
  EXPECT_EQ(9u, key);
}

// The fields of the form with the form's callback on a test dialog: real key presses reach the handler
// through the callback, and the focus follows the tables, not the dialog's own order.
class KeyForm : public CFormDlg, public CDKeyHost {
 public:
  // 9358 is the dialog template, the same number that SetUp passes to Create.
  KeyForm() : CFormDlg(9358, nullptr) {}
  // Attaches the edit objects to the dialog's controls, using the map keys as control ids. The
  // controls exist by now, but the map must have been filled before Create, or no field would
  // carry the callback.
  BOOL OnInitDialog() override {
    for (auto& [id, edit] : edits) edit.SubclassDlgItem(id, this);
    return CFormDlg::OnInitDialog();
  }
  int Refresh() override { return 0; }
  // Offers each message to the keyboard before the dialog sees it. TRUE ends the processing, so
  // the dialog's own Tab handling cannot move the focus a second time. The null check covers a
  // form that has no keyboard set yet.
  BOOL PreTranslateMessage(MSG* message) override {
    if (keyboard && keyboard->PreTranslate(*message)) return TRUE;
    return CFormDlg::PreTranslateMessage(message);
  }

  // Reads the real focus, so the handler's idea of the current control cannot drift from the
  // window's. Without a focused window the id is 0.
  int CurrentControl() const override { return ::GetDlgCtrlID(::GetFocus()); }
  // An id that is not on the test dialog is ignored and the focus stays. The case of Ctrl+Enter in
  // the client text relies on this, as its target 1386 does not exist here.
  void FocusControl(int id) override {
    if (CWnd* control = GetDlgItem(id)) control->SetFocus();
  }
  gui::ControlLayer& Controls() const override { return controls_; }
  bool GroupMode() const override { return false; }
  bool MayEdit() const override { return true; }
  bool MeasuredValuesMode() const override { return false; }
  bool SelectionListOpen() const override { return false; }
  bool WeekRange() const override { return false; }
  int ListRows(int) const override { return 0; }
  void FocusList(int) override {}
  void ClickRadio(int id) override { Log("radio " + std::to_string(id)); }
  // Commands with an empty body leave no trace in actions. A field case that expects one of them
  // needs a Log call here first.
  void ChangeOperator(int, int) override {}
  void ChangeCurveForm(int, int) override {}
  void CommitMeasure(int id) override { Log("commit " + std::to_string(id)); }
  void ClickButton(int id) override { Log("click " + std::to_string(id)); }
  void RunUndo() override { Log("undo"); }
  void RunRedo() override { Log("redo"); }
  void ToggleDietSign() override {}
  bool FocusMenuSection() override { return false; }
  void ShowHelp() override {}
  void Beep(UINT) override {}
  ClientDataRecord& Record() override { return record; }
  CFK EditedKey() const override { return CFK(); }
  void ShowError(const char*) override {}

  void Log(const std::string& action) { actions.push_back(action); }

  // Works on the windows of this very form, in contrast to the fake layer above. Mutable because
  // Controls() is const.
  mutable gui::WindowControls controls_{*this};
  // Keyed by control id. A subclassed window stays tied to the address of its object, and a
  // std::map does not move its elements when others are added.
  std::map<int, CFormEdit> edits;
  ClientDataRecord record;
  std::vector<std::string> actions;
  // Not owned. Null until SetUp sets it, because the keyboard is constructed from the form and so
  // comes later.
  CDKeyboard* keyboard = nullptr;
};

class CDKeysOnFields : public FormsTest {
 protected:
  // The order matters: edits and keyboard pointer are set before Create, because OnInitDialog
  // attaches the edits and messages may reach PreTranslateMessage from then on.
  void SetUp() override {
    FormsTest::SetUp();
    gui::input::ResetState();
    // The objects are built in place in the map, each with the form's callback and the Enter
    // behaviour for its id. A field used in the table below has to be listed here to have its keys
    // routed.
    for (int id : {1079, 1080, 1081, 1090, 1091, 1150, 1098})
      form_.edits.try_emplace(id, CDEditKeyCallback, EnterReportOf(id));
    form_.keyboard = &keyboard_;
    ASSERT_TRUE(form_.Create(9358));
    form_.ShowWindow(SW_SHOW);
    Pump();
  }
  // Destroys the window while keyboard_ is still alive, since the form holds a plain pointer to
  // it.
  void TearDown() override {
    form_.DestroyWindow();
    FormsTest::TearDown();
  }
  // The id must exist on the dialog, as the result of GetDlgItem is used without a check.
  std::string Text(int id) {
    CString text;
    form_.GetDlgItem(id)->GetWindowText(text);
    return text.str();
  }
  // Declared before keyboard_, which is constructed from it and must be destroyed before it.
  KeyForm form_;
  CDKeyboard keyboard_{form_};
};

// Runs the whole path from the simulated key press to the window focus. Shift+Tab from 1079 ends
// on 1098, the stop the Tab table gives when 1383 is hidden. The text column shows whether a key
// also reached the field: a plain Enter in 1150 leaves "\r\n", and with Ctrl nothing may be
// inserted.
TEST_F(CDKeysOnFields, KeysPressedInTheFieldsReachTheHandlerOnlyWhenListed) {
  const struct Case {
    const char* what;
    int field;
    UINT key;
    UINT modifiers;
    const char* typed;  // a character key's text
    int focus_after;
    std::vector<std::string> actions;
    const char* text_after;
  } cases[] = {
      {"Shift+Tab from the salutation follows the table", 1079, 9, MK_SHIFT, nullptr, 1098, {}, ""},
      {"Ctrl+Z undoes from a field", 1080, 'Z', MK_CONTROL, nullptr, 1381, {"undo"}, ""},
      {"Ctrl+Y redoes from a field", 1081, 'Y', MK_CONTROL, nullptr, 1382, {"redo"}, ""},
      {"Ctrl+Enter stores the height", 1090, 13, MK_CONTROL, nullptr, 1090, {"commit 1090"}, ""},
      {"Enter in the height moves to the weight", 1090, 13, 0, nullptr, 1091, {}, ""},
      {"a digit is typed", 1090, '5', 0, "5", 1090, {}, "5"},
      {"a letter is typed", 1080, 'S', 0, "s", 1080, {}, "s"},
      {"Enter in the client text is a line break", 1150, 13, 0, "\r", 1150, {}, "\r\n"},
      // Its next stop, the session date, is not on the test dialog: no line break, the focus stays.
      {"Ctrl+Enter in the client text is no line break", 1150, 13, MK_CONTROL, "\r", 1150, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    form_.actions.clear();
    // The form is shared by the cases, so text typed by an earlier one has to go; 1090 and 1150
    // are used several times.
    form_.GetDlgItem(c.field)->SetWindowText("");
    form_.GetDlgItem(c.field)->SetFocus();
    // Lets the messages caused by the focus change run before the key is pressed.
    Pump();
    ASSERT_TRUE(gui::input::KeyPress(form_.m_hWnd, c.key, c.modifiers, c.typed));
    // Released with the same modifiers as the press, so the next case does not start with the key
    // still down.
    gui::input::KeyRelease(form_.m_hWnd, c.key, c.modifiers);
    Pump();
    EXPECT_EQ(c.focus_after, ::GetDlgCtrlID(::GetFocus()));
    EXPECT_EQ(c.actions, form_.actions);
    // Reads the field in which the key was pressed, even if the focus has moved on to another
    // control.
    EXPECT_EQ(c.text_after, Text(c.field));
  }
}

// Makes the client test's helpers callable from a fixture that does not derive from it. They are
// called as Sessions::AddClient without an object, which works because they are static. TestBody
// is pure virtual in Google Test and needs a body for the type to be complete as a test class.
struct Sessions : clients_test::ClientTest {
  using ClientTest::AddClient;
  using ClientTest::AddSession;
  using ClientTest::AllowWrites;
  using ClientTest::RefuseWrites;
  void TestBody() override {}
};

class CDProtocolDelete : public CDKeyboardTest {
 protected:
  // Builds a real client with one session, then brings the row, the host's working copy and the
  // field to the same protocol DIAET1. The tables must exist before the rows are added, and the
  // client is added before its session.
  void SetUp() override {
    CDKeyboardTest::SetUp();
    KTSetEndOnBDEError(0);
    ASSERT_EQ(1, CBDEDatabase::Instance().Open(1, 1, nullptr));
    for (LONG id : {kKundeTable, kSitzungTable}) ASSERT_EQ(1, CreateTableFromDefinition(id, true));
    Sessions::AddClient(client_, "Zander", "Eva", "Frau");
    Sessions::AddSession(client_, "0001", "Erster Termin");
    // EditedKey() returns this key, so the handler writes to the same session row that
    // StoredProtocol reads.
    host_.key = session_;
    ASSERT_EQ(1, BrunokClientGetData(&session_, &host_.record));
    host_.record.StandardProtocol.SetParts('S', "A0", "DIAET1", nullptr);
    // Marks the protocol as changed before the record is put. Both tests later expect the flag to
    // be 0 after Delete.
    host_.record.StandardProtocolChanged = 1;
    ASSERT_EQ(1, BrunokClientPutData(&session_, &host_.record, 2));
    // Text and focus are set by hand because Delete acts on field 1099; on another control, as the
    // key table shows for 1080, it is left to the field.
    host_.controls.SetText(1099, "DIAET1");
    host_.current = 1099;
  }
  void TearDown() override {
    CBDEDatabase::Instance().Close();
    CDKeyboardTest::TearDown();
  }
  // Reads the row anew instead of looking at host_.record, so it shows what was really stored. It
  // uses EXPECT because Google Test's ASSERT macros cannot be used in a function that returns a
  // value.
  CFK StoredProtocol() {
    ClientDataRecord stored;
    EXPECT_EQ(1, BrunokClientGetData(&session_, &stored));
    return stored.StandardProtocol;
  }
  CFK client_ = clients_test::Key('C', "01", "00000003");
  // The client's key extended by session number 0001, matching the session that SetUp adds.
  CFK session_ = clients_test::Key('C', "01", "00000003", "0001");
};

TEST_F(CDProtocolDelete, DeleteBlanksTheSessionsProtocolAndEmptiesTheField) {
  // Proves that DIAET1 was in the row beforehand; otherwise a protocol that had not been stored at
  // all could pass for a deleted one.
  ASSERT_EQ(host_.record.StandardProtocol, StoredProtocol());
  EXPECT_EQ(1, Press(46));
  // The expected blank is CFK(nullptr, 'b'), a key value of its own, so the comparison pins the
  // exact form that is stored.
  EXPECT_EQ(CFK(nullptr, 'b'), StoredProtocol());
  EXPECT_EQ("", host_.Text(1099));
  // The deletion is already in the row, so no change may be left pending in the working copy.
  EXPECT_EQ(0, host_.record.StandardProtocolChanged);
  EXPECT_TRUE(host_.errors.empty());
}

// The counterpart to the successful Delete: row, field and working copy must still agree on the
// old protocol, and the user gets one message.
TEST_F(CDProtocolDelete, AFailedWriteKeepsTheFieldAndTheWorkingCopyAndSaysSo) {
  // Taken from the database, while the next line copies the host's record. Both are needed, since
  // either could be changed without the other.
  const CFK before = StoredProtocol();
  const CFK protocol = host_.record.StandardProtocol;
  Sessions::RefuseWrites(kSitzungTable, "UPDATE", "1");
  // The result is still 1: the key was handled although the write failed, so the field does not go
  // on to delete characters itself.
  EXPECT_EQ(1, Press(46));
  // Writes are allowed again directly after the key press, before the checks, so the refusal does
  // not outlast the step it is meant for.
  Sessions::AllowWrites(kSitzungTable);
  EXPECT_EQ(before, StoredProtocol());
  EXPECT_EQ("DIAET1", host_.Text(1099));
  EXPECT_EQ(protocol, host_.record.StandardProtocol);
  // The failed deletion must not stay marked as a change, or a later save of the record could take
  // it for one.
  EXPECT_EQ(0, host_.record.StandardProtocolChanged);
  ASSERT_EQ(1u, host_.errors.size());
}

}  // namespace
