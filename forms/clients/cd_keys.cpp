#include "clients/cd_keys.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <vector>

#include "clients/cd_buttons.h"
#include "gui_display/input.h"
#include "library/export_frame.h"
#include "lintra/lintra.h"
#include "window/messages.h"

namespace {

CDKeyboard* g_active = nullptr;

constexpr UINT kTab = 9, kEnter = 13, kEscape = 27, kPageUp = 33, kPageDown = 34, kLeft = 37, kUp = 38, kRight = 39,
               kDown = 40, kDelete = 46, kF1 = 112, kF2 = 113, kF3 = 114, kF5 = 116;

constexpr int kList1 = 6001, kList2 = 6002;
constexpr int kUndo = 1381, kRedo = 1382, kWord = 1383;

// ---- The focus orders as tables ----

// When a move applies.
enum Cond : unsigned char {
  kAlways,
  kMeasured,        // measured-values mode
  kUndoShown,       // 1381 and 1382 both visible
  kOperatorsShown,  // the operator radios visible
  kCurvesShown,     // the curve radios visible
  kWeekRange,
};

// Where it goes. kIfEnabled and kIfVisible apply only when the control is; the others always.
enum Target : unsigned char {
  kGo,
  kIfEnabled,
  kIfVisible,
  kSex,
  kOptimisation,
  kOperator,
  kOperatorField,  // the operator, or the parameter edit of LP and SW3
  kCurve,
  kCurveField,     // the curve, or the initial slope of curve 4231
  kList,           // 6002 when the selection list is open, else 6001
  kOpenSelection,  // 6002 only while it is open
  kToList,         // the list named
  kListWithRows,   // 6001 when it has rows, else 6002
  kStay,
  kEvaluation,    // the order of the evaluation group
  kPickOperator,  // SelectOperatorRadio
  kPickCurve,     // SelectCurveRadio
};

struct Move {
  Cond cond = kAlways;
  Target target = kGo;
  int id = 0;
};

struct Row {
  std::vector<int> from;
  std::vector<Move> tab, back;
};

Move Go(int id) { return {kAlways, kGo, id}; }
Move En(int id, Cond cond = kAlways) { return {cond, kIfEnabled, id}; }
Move Vis(int id, Cond cond = kAlways) { return {cond, kIfVisible, id}; }
Move To(Target target, Cond cond = kAlways) { return {cond, target, 0}; }
Move Mv(Move move) {
  move.cond = kMeasured;
  return move;
}

const std::vector<Move> kEvaluationMoves = {To(kEvaluation)};
const std::vector<int> kEvaluationIds = {1377, 1378, 1388, 1394, 4219, 4220, 4221, 4222, 4223,
                                         4224, 4225, 4226, 4227, 4228, 4229, 4230, 4231, 4232};

// Back from the salutation: the evaluation group when shown, else Word, else the session text.
std::vector<Move> BackFromTop(int last) { return {To(kOperatorField, kOperatorsShown), Vis(kWord), Go(last)}; }

const std::vector<Row>& ClientRows() {
  static const std::vector<Row> rows = {
      {{1079}, {Go(1080)}, BackFromTop(1098)},
      {{1080}, {Go(1081)}, {Go(1079)}},
      {{1081}, {Go(1082)}, {Go(1080)}},
      {{1082}, {Go(1083)}, {Go(1081)}},
      {{1083}, {Go(1084)}, {Go(1082)}},
      {{1084}, {Go(1085)}, {Go(1083)}},
      {{1085}, {Go(1393)}, {Go(1084)}},
      {{1393}, {Go(1389)}, {Go(1085)}},
      {{1389}, {Go(1131)}, {Go(1393)}},
      {{1131}, {Go(1086)}, {Go(1389)}},
      {{1086}, {Go(1087)}, {Go(1131)}},
      {{1087}, {Go(1088)}, {Go(1086)}},
      {{1088}, {To(kSex)}, {Go(1087)}},
      {{1093, 1094, 1095}, {Go(1385)}, {Go(1088)}},
      {{1385}, {Go(1150)}, {To(kSex)}},
      {{1150}, {Go(1386)}, {Go(1385)}},
      {{1386}, {En(1269), En(1270), En(1271), En(1272), Go(1089)}, {Go(1150)}},
      {{1269},
       {Mv(En(1270)), Mv(En(1271)), Mv(En(1272)), Mv(Go(1300)), En(1270), En(1271), En(1272), Go(1089)},
       {Mv(To(kList)), Go(1386)}},
      {{1270},
       {Mv(En(1271)), Mv(En(1272)), Mv(Go(1300)), En(1271), En(1272), Go(1089)},
       {En(1269), Mv(To(kList)), Go(1386)}},
      {{1271}, {Mv(En(1272)), Mv(Go(1300)), En(1272), Go(1089)}, {En(1270), En(1269), Mv(To(kList)), Go(1386)}},
      {{1272}, {Mv(Go(1300)), Go(1089)}, {En(1271), En(1270), En(1269), Mv(To(kList)), Go(1386)}},
      {{1089}, {Go(1090)}, {En(1272), En(1271), En(1270), En(1269), Go(1386)}},
      {{1090}, {Go(1091)}, {Go(1089)}},
      {{1091}, {Go(1147)}, {Go(1090)}},
      {{1147}, {Go(1092)}, {Go(1091)}},
      {{1092}, {Go(1300)}, {Go(1147)}},
      {{1300},
       {Mv(To(kListWithRows)), Go(1096)},
       {Mv(En(1272)), Mv(En(1271)), Mv(En(1270)), Mv(En(1269)), Mv(To(kStay)), Go(1092)}},
      {{1096}, {Go(1097)}, {Go(1300)}},
      {{1097}, {Go(1099)}, {Go(1096)}},
      {{1099}, {Go(1100)}, {Go(1097)}},
      {{1100}, {Go(1104)}, {Go(1099)}},
      {{1104}, {To(kOptimisation)}, {Go(1100)}},
      {{1101, 1102, 1103}, {Go(1098)}, {Go(1104)}},
      {{1098}, {En(kUndo, kUndoShown), En(kRedo, kUndoShown), Vis(kWord, kUndoShown), Go(1079)}, {To(kOptimisation)}},
      {{kUndo}, {En(kRedo), Vis(kWord), Go(1079)}, {Go(1098)}},
      {{kRedo}, {Vis(kWord), Go(1079)}, {En(kUndo), Go(1098)}},
      {{kWord}, {To(kCurve, kCurvesShown), To(kOperator, kOperatorsShown), Go(1079)}, {En(kRedo), En(kUndo), Go(1098)}},
      {{kList1}, {To(kOpenSelection), En(1269), En(1271), En(1270), En(1272), To(kStay)}, {Go(1300)}},
      {{kList2}, {En(1269), En(1271), En(1270), En(1272), Go(1300)}, {{kAlways, kToList, kList1}}},
      {kEvaluationIds, kEvaluationMoves, kEvaluationMoves},
  };
  return rows;
}

// After the session text and the command buttons: the curve radios when the evaluation group is shown.
std::vector<Move> GroupTail(std::vector<Move> moves) {
  moves.push_back(To(kCurve, kOperatorsShown));
  moves.push_back(Go(1079));
  return moves;
}

const std::vector<Row>& GroupRows() {
  static const std::vector<Row> rows = {
      {{1079}, {Go(1080)}, BackFromTop(1098)},
      {{1080}, {Go(1081)}, BackFromTop(1079)},
      {{1081}, {Go(1307)}, {Go(1080)}},
      {{1307}, {Go(1304)}, {Go(1081)}},
      {{1304}, {{kWeekRange, kGo, 1306}, Go(1150)}, {Go(1307)}},
      {{1306}, {Go(1150)}, {Go(1304)}},
      {{1150}, {Go(1386)}, {{kWeekRange, kGo, 1306}, Go(1304)}},
      {{1386}, {En(1269), En(1270), En(1271), En(1272), Go(1301)}, {Go(1150)}},
      {{1269}, {En(1270), En(1271), En(1272), Go(1301)}, {Go(1386)}},
      {{1270}, {En(1271), En(1272), Go(1301)}, {En(1269), Go(1386)}},
      {{1271}, {En(1272), Go(1301)}, {En(1270), En(1269), Go(1386)}},
      {{1272}, {Go(1301)}, {En(1271), En(1270), En(1269), Go(1386)}},
      {{1301, 1089}, {Go(1090)}, {En(1272), En(1271), En(1270), En(1269), Go(1386)}},
      {{1090}, {Go(1091)}, {Go(1301)}},
      {{1091}, {Go(1092)}, {Go(1090)}},
      {{1092}, {Go(1096)}, {Go(1091)}},
      {{1096}, {Go(1097)}, {Go(1092)}},
      {{1097}, {Go(1099)}, {Go(1096)}},
      {{1099}, {Go(1100)}, {Go(1097)}},
      {{1100}, {Go(1104)}, {Go(1099)}},
      {{1104}, {Go(1121)}, {Go(1100)}},
      {{1121}, {To(kOptimisation)}, {Go(1104)}},
      {{1101, 1102, 1103}, {Go(1098)}, {Go(1121)}},
      {{1098}, GroupTail({En(kUndo, kUndoShown), En(kRedo, kUndoShown), Vis(kWord, kUndoShown)}), {To(kOptimisation)}},
      {{kUndo}, GroupTail({En(kRedo), Vis(kWord)}), {Go(1098)}},
      {{kRedo}, GroupTail({Vis(kWord)}), {En(kUndo), Go(1098)}},
      {{kWord}, GroupTail({}), {En(kRedo), En(kUndo), Go(1098)}},
      {kEvaluationIds, kEvaluationMoves, kEvaluationMoves},
  };
  return rows;
}

const std::vector<Row>& EvaluationRows() {
  static const std::vector<Row> rows = {
      {{1377}, {{kOperatorsShown, kGo, 1079}, To(kStay)}, {{kOperatorsShown, kPickOperator, 4221}, To(kStay)}},
      {{1378}, {{kOperatorsShown, kGo, 1079}, To(kStay)}, {{kOperatorsShown, kPickOperator, 4225}, To(kStay)}},
      {{1388}, {{kCurvesShown, kGo, 1394}, To(kStay)}, {{kCurvesShown, kPickCurve, 4231}, To(kStay)}},
      {{1394}, {{kCurvesShown, kOperator, 0}, To(kStay)}, {{kCurvesShown, kGo, 1388}, To(kStay)}},
      {{4219, 4220, 4222, 4223, 4224, 4226}, {Go(1079)}, {To(kCurveField)}},
      {{4221}, {Go(1377)}, {To(kCurveField)}},
      {{4225}, {Go(1378)}, {To(kCurveField)}},
      {{4227, 4228, 4229, 4230, 4232}, {To(kOperator)}, {Vis(kWord), En(kRedo), En(kUndo), Go(1098)}},
      {{4231}, {Go(1388)}, {Vis(kWord), En(kRedo), En(kUndo), Go(1098)}},
  };
  return rows;
}

const Row* FindRow(const std::vector<Row>& rows, int id) {
  for (const Row& row : rows)
    if (std::find(row.from.begin(), row.from.end(), id) != row.from.end()) return &row;
  return nullptr;
}

template <size_t N>
int IndexIn(const int (&ids)[N], int id) {
  const auto at = std::find(std::begin(ids), std::end(ids), id);
  return at == std::end(ids) ? -1 : static_cast<int>(at - std::begin(ids));
}

// Ctrl+T turns the diet display's sign; the others press their button.
bool IsLetterShortcut(UINT key) { return key == 'T' || ButtonOfKey(ClientDataButtons(), key, true); }

}  // namespace

CDModifiers CDModifiers::Now() {
  return {(GetKeyState(VK_SHIFT) & 0x8000) != 0, (GetKeyState(VK_CONTROL) & 0x8000) != 0,
          (GetKeyState(VK_MENU) & 0x8000) != 0};
}

CDKeyboard::CDKeyboard(CDKeyHost& host) : host_(host) { g_active = this; }

CDKeyboard::~CDKeyboard() {
  if (g_active == this) g_active = nullptr;
}

CDKeyboard* CDKeyboard::Active() { return g_active; }

// ---- The key handler ----

int CDKeyboard::HandleKey(UINT* key, int* handled, int kind) {
  return HandleKey(key, handled, kind, CDModifiers::Now());
}

int CDKeyboard::HandleKey(UINT* key, int* handled, int kind, CDModifiers modifiers) {
  int ignored = 0;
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
      return Order(host_.GroupMode(), key, kind, modifiers.shift);
    case kEnter:
      if (!down) return 0;
      if (modifiers.ctrl && !modifiers.shift && (current == 1090 || current == 1091)) {
        host_.CommitMeasure(current);
        *key = 0;
        return consumed();
      }
      if (!modifiers.ctrl && !modifiers.shift && (current == 1150 || current == 1098)) return 0;
      return Order(host_.GroupMode(), key, kind, modifiers.shift);
    case kEscape:
      if (down) host_.FocusMenuSection();
      return consumed();
    case kPageUp:
    case kPageDown:
      if (!down || !modifiers.ctrl) return 0;
      return PressButtonOfKey(*key, true) ? consumed() : 0;
    case kLeft:
    case kUp:
      if (down) Arrow(-1, *key == kUp);
      return 0;
    case kRight:
    case kDown:
      if (down) Arrow(1, *key == kDown);
      return 0;
    case kDelete:
      if (!down || current != 1099) return 0;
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
      if (!down || current != 1089) return 0;
      for (UINT type : {0x40u, 0x30u, 0x10u, 0x20u, 0u}) host_.Beep(type);
      return consumed();
    default:
      break;
  }
  // The letters are shortcuts only with Ctrl: typed alone, or with AltGr, they are text.
  if (!down || !modifiers.ctrl || modifiers.alt) return 0;
  if (*key == 'T') {
    host_.ToggleDietSign();
    return 0;
  }
  return PressButtonOfKey(*key, true) ? consumed() : 0;
}

bool CDKeyboard::PressButtonOfKey(UINT key, bool ctrl) {
  const ButtonSpec* button = ButtonOfKey(ClientDataButtons(), key, ctrl);
  if (!button || (button->keys_need_details && host_.MeasuredValuesMode())) return false;
  // Undo and Redo run even while their button is off: the step still open is closed first.
  if (button->id == kUndo || button->id == kRedo) {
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

bool CDKeyboard::PreTranslate(const MSG& message) {
  const bool down = message.message == WM_KEYDOWN;
  if (!down && message.message != WM_CHAR) return false;
  UINT key = static_cast<UINT>(message.wParam);
  // The character of a key the form took (Ctrl+Enter types a line feed) never reaches the field.
  if (!down) {
    const UINT taken = char_taken_;
    char_taken_ = 0;
    if (taken && (key == taken || (taken == kEnter && key == 10))) return true;
    if (key == 10) key = kEnter;
  }
  if (key != kTab && key != kEnter) return false;
  int handled = 0;
  const int result = HandleKey(&key, &handled, down ? 0 : 1);
  const bool taken = result != 0 || key == 0;
  if (down && taken) char_taken_ = static_cast<UINT>(message.wParam);
  return taken;
}

int CDKeyboard::OnCtrlKeyDown(int, UINT* key, UINT*, UINT*) {
  int handled = 0;
  return HandleKey(key, &handled, 0);
}

// ---- Radio arrows ----

void CDKeyboard::Arrow(int direction, bool vertical) {
  const int current = host_.CurrentControl();
  if (IndexIn(kOperators, current) >= 0) {
    const int at = IndexIn(kOperators, current), n = static_cast<int>(std::size(kOperators));
    SelectOperatorRadio(kOperators[(at + direction + n) % n]);
    return;
  }
  if (IndexIn(kCurves, current) >= 0) {
    const int at = IndexIn(kCurves, current), n = static_cast<int>(std::size(kCurves));
    SelectCurveRadio(kCurves[(at + direction + n) % n]);
    return;
  }
  if (vertical) return;
  std::span<const int> group;
  if (IndexIn(kSex, current) >= 0) group = kSex;
  if (IndexIn(kOptimisation, current) >= 0) group = kOptimisation;
  if (group.empty()) return;
  const int n = static_cast<int>(group.size());
  const int at = static_cast<int>(std::find(group.begin(), group.end(), current) - group.begin());
  const int next = group[(at + direction + n) % n];
  host_.ClickRadio(next);
  for (int id : group) host_.SetCheck(id, id == next);
  host_.FocusControl(next);
}

// ---- Focus helpers ----

int CDKeyboard::OperatorNumber(int radio) {
  switch (radio) {
    case 4223:
    case 4226:
      return 0;
    case 4219:
      return 1;
    case 4220:
      return 2;
    case 4222:
      return 3;
    case 4224:
      return 4;
    case 4221:
      return 5;
    case 4225:
      return 6;
    default:
      return -1;
  }
}

int CDKeyboard::CurveNumber(int radio) {
  if (radio == 4232) return 0;
  return radio >= 4227 && radio <= 4231 ? radio - 4227 : -1;
}

namespace {

template <size_t N>
int Checked(const CDKeyHost& host, const int (&ids)[N]) {
  for (int id : ids)
    if (host.IsChecked(id)) return id;
  return 0;
}

}  // namespace

int CDKeyboard::GetOperatorNumber() const { return OperatorNumber(Checked(host_, kOperators)); }
int CDKeyboard::GetCurveNumber() const { return CurveNumber(Checked(host_, kCurves)); }

void CDKeyboard::FocusSelectedOperator(bool parameter_field) {
  const int radio = Checked(host_, kOperators);
  if (!radio) return;
  if (parameter_field && radio == 4221) return host_.FocusControl(1377);
  if (parameter_field && radio == 4225) return host_.FocusControl(1378);
  host_.FocusControl(radio);
}

void CDKeyboard::FocusSelectedCurve(bool parameter_field) {
  const int radio = Checked(host_, kCurves);
  if (!radio) return;
  host_.FocusControl(parameter_field && radio == 4231 ? 1388 : radio);
}

void CDKeyboard::FocusSelectedOptimisation() {
  if (const int radio = Checked(host_, kOptimisation)) host_.FocusControl(radio);
}

void CDKeyboard::FocusSelectedSex() { host_.FocusControl(host_.IsChecked(1094) ? 1094 : 1093); }

void CDKeyboard::SelectOperatorRadio(int radio) {
  for (int id : kOperators) host_.SetCheck(id, id == radio);
  host_.ChangeOperator(radio, OperatorNumber(radio));
  host_.FocusControl(radio);
}

void CDKeyboard::SelectCurveRadio(int radio) {
  for (int id : kCurves) host_.SetCheck(id, id == radio);
  host_.ChangeCurveForm(radio, CurveNumber(radio));
  host_.FocusControl(radio);
}

// ---- Delete on the standard protocol ----

void CDKeyboard::ClearStandardProtocol() {
  ClientDataRecord& record = host_.Record();
  const CFK before = record.StandardProtocol;
  const LONG flag_before = record.StandardProtocolChanged;
  record.StandardProtocol.SetFromText("               ", before.GetTypeChar());
  record.StandardProtocolChanged = 1;
  const CFK key = host_.EditedKey();
  if (BrunokClientPutData(&key, &record, 2) == 1) {
    host_.SetControlText(1099, "");
    return;
  }
  // The display keeps the protocol, and so does the working copy, which has to match the table.
  record.StandardProtocol = before;
  record.StandardProtocolChanged = flag_before;
  host_.ShowError("Das Standardprotokoll konnte nicht entfernt werden: der Termin ließ sich nicht speichern.");
}

// ---- Focus orders ----

int CDKeyboard::Order(bool group_mode, UINT* key, int kind, bool backwards) {
  if (!host_.MayEdit()) return TabWithoutPermission(key, nullptr, kind, backwards);
  return group_mode ? TabGroupMode(key, nullptr, kind, backwards) : TabClientMode(key, nullptr, kind, backwards);
}

namespace {

// Walks a row's moves: the first that applies is done. False when none applied (the focus stays).
class Walker {
 public:
  Walker(CDKeyboard& keyboard, CDKeyHost& host) : keyboard_(keyboard), host_(host) {}

  bool Condition(Cond cond) const {
    switch (cond) {
      case kAlways:
        return true;
      case kMeasured:
        return host_.MeasuredValuesMode();
      case kUndoShown:
        return host_.IsVisible(kUndo) && host_.IsVisible(kRedo);
      case kOperatorsShown:
        return host_.IsVisible(4223);
      case kCurvesShown:
        return host_.IsVisible(4227);
      case kWeekRange:
        return host_.WeekRange();
    }
    return false;
  }

  // Runs the row's moves in the given direction; the result of the order.
  int Run(const std::vector<Move>& moves, UINT* key, int kind, bool backwards) {
    for (const Move& move : moves) {
      if (!Condition(move.cond)) continue;
      switch (move.target) {
        case kGo:
          host_.FocusControl(move.id);
          return 1;
        case kIfEnabled:
          if (!host_.IsEnabled(move.id)) continue;
          host_.FocusControl(move.id);
          return 1;
        case kIfVisible:
          if (!host_.IsVisible(move.id)) continue;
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
          host_.FocusList(host_.SelectionListOpen() ? kList2 : kList1);
          return 1;
        case kOpenSelection:
          if (!host_.SelectionListOpen()) continue;
          host_.FocusList(kList2);
          return 1;
        case kToList:
          host_.FocusList(move.id);
          return 1;
        case kListWithRows:
          host_.FocusList(host_.ListRows(kList1) > 0 ? kList1 : kList2);
          return 1;
        case kStay:
          return 1;
        case kEvaluation:
          return keyboard_.TabEvaluationGroup(key, nullptr, kind, backwards);
        case kPickOperator:
          keyboard_.SelectOperatorRadio(move.id);
          return 1;
        case kPickCurve:
          keyboard_.SelectCurveRadio(move.id);
          return 1;
      }
    }
    return 1;
  }

 private:
  CDKeyboard& keyboard_;
  CDKeyHost& host_;
};

int RunTable(CDKeyboard& keyboard, CDKeyHost& host, const std::vector<Row>& rows, UINT* key, int* handled, int kind,
             bool backwards) {
  const int current = host.CurrentControl();
  // An open combo list keeps the key.
  if ((current == 1301 || current == 1307) && host.IsDroppedDown(current)) return 0;
  if (key) *key = 0;
  if (handled) *handled = 1;
  if (kind != 0) return 1;
  const Row* row = FindRow(rows, current);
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

int CDKeyboard::TabEvaluationGroup(UINT* key, int* handled, int kind, bool backwards) {
  return RunTable(*this, host_, EvaluationRows(), key, handled, kind, backwards);
}

int CDKeyboard::TabWithoutPermission(UINT* key, int* handled, int kind, bool backwards) {
  static constexpr int kCycle[] = {1269, 1270, 1271, 1272, 1097, kWord};
  if (key) *key = 0;
  if (handled) *handled = 1;
  if (kind != 0) return 1;
  const int at = IndexIn(kCycle, host_.CurrentControl());
  if (at < 0) return 1;
  const int n = static_cast<int>(std::size(kCycle));
  for (int step = 1; step < n; ++step) {
    const int id = kCycle[((backwards ? at - step : at + step) % n + n) % n];
    if (!host_.IsEnabled(id) || (id == kWord && !host_.IsVisible(id))) continue;
    host_.FocusControl(id);
    return 1;
  }
  return 1;
}

// ---- The field callback ----

bool CDRoutesKey(UINT key, int kind, CDModifiers modifiers) {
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
      return kind == 0;
    default:
      // Ctrl with Alt is AltGr on many layouts: a character, not a shortcut.
      return kind == 0 && modifiers.ctrl && !modifiers.alt && IsLetterShortcut(key);
  }
}

int CDEditKeyCallback(UINT* key, UINT, UINT, int kind) {
  CDKeyboard* keyboard = CDKeyboard::Active();
  if (!keyboard || !key) return 0;
  const CDModifiers modifiers = CDModifiers::Now();
  if (!CDRoutesKey(*key, kind, modifiers)) return 0;
  int handled = 0;
  return keyboard->HandleKey(key, &handled, kind, modifiers);
}

LINTRA_API LONG MyTCDEditControl(UINT* key, UINT repeat, UINT flags, LONG kind) {
  return FormsExport(__func__, LONG{0},
                     [&] { return LONG{CDEditKeyCallback(key, repeat, flags, static_cast<int>(kind))}; });
}
