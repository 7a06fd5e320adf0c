#include "clients/cd_form.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "clients/cd_buttons.h"
#include "common/grid/cell_grid.h"
#include "common/grid/grid_edit.h"
#include "common/numbers/format_number.h"
#include "forms_dialog_ids.h"
#include "framework/ansi_literal.h"
#include "gui/dc.h"
#include "gui/surface.h"
#include "gui/system_metrics.h"
#include "gui_display/input.h"
#include "gui_display/menu.h"
#include "library/form_app.h"
#include "library/forms_state.h"
#include "library/km_codes.h"
#include "menu/client_keys.h"
#include "menu/menu_dlg.h"
#include "registry/form_descriptor.h"
#include "tamsil/tamsil.h"
#include "undo/client_data_steps.h"
#include "zentor/zentor.h"

namespace {

constexpr int kEdits[] = {1079, 1080, 1081, 1082, 1083, 1084, 1085, 1086, 1087, 1088, 1089, 1090, 1091, 1092, 1096,
                          1098, 1099, 1104, 1121, 1131, 1147, 1150, 1304, 1306, 1377, 1378, 1388, 1389, 1393, 1394};
constexpr int kCombos[] = {1298, 1301, 1307};
constexpr int kPickers[] = {1385, 1386};
constexpr int kRadios[] = {1093, 1094, 1095, 1101, 1102, 1103, 4219, 4220, 4221, 4222,
                           4223, 4224, 4225, 4226, 4227, 4228, 4229, 4230, 4231, 4232};
constexpr int kOperatorRadios[] = {4223, 4219, 4220, 4222, 4224, 4221, 4225, 4226};
constexpr int kCurveRadios[] = {4227, 4228, 4229, 4230, 4231, 4232};
constexpr int kStrengthRadios[] = {1101, 1102, 1103};
// The evaluation's controls, shown only with the LP operator allowed.
constexpr int kEvaluation[] = {4219, 4220, 4221, 4222, 4223, 4224, 4225, 4226, 4227, 4228, 4229, 4230,
                               4231, 4232, 1375, 1376, 1377, 1378, 1379, 1380, 1387, 1388, 1391, 1394};
constexpr int kClientOnly[] = {1142, 1118, 1136, 1119, 1093, 1094, 1135, 1109, 1110, 1082, 1111, 1083,
                               1084, 1113, 1085, 1392, 1393, 1390, 1389, 1132, 1131, 1149, 1114, 1115,
                               1086, 1116, 1087, 1117, 1088, 1300, 1385, 1148, 1146, 1147, 1089, 1124};
constexpr int kGroupOnly[] = {1301, 1040, 1133, 1121, 1302, 1307, 1304, 1308, 1309, 1310,
                              1311, 1312, 1313, 1314, 1315, 1316, 1151, 1152, 1153, 1154};
constexpr int kDetail[] = {1100, 1097, 1096, 1099, 1137, 1127, 1129, 1104, 1130, 1140, 1381, 1382, 1383};
constexpr int kOptimisationGroup[] = {1138, 1128, 1101, 1102, 1103, 1155};
// The fields that stay usable while the measured values take the detail controls' place.
constexpr int kKeptInMeasuredMode[] = {1079, 1080, 1081, 1386, 1089, 1090, 1091, 1147};
// The edits whose colour follows the focus.
constexpr int kColouredEdits[] = {1079, 1080, 1081, 1082, 1083, 1084, 1085, 1086, 1087, 1088,
                                  1089, 1090, 1091, 1092, 1096, 1098, 1099, 1104, 1121, 1131,
                                  1147, 1150, 1304, 1306, 1377, 1378, 1388, 1389, 1393, 1394};
constexpr int kReadOnlyShown[] = {1092, 1096, 1099, 1301};

constexpr LONG kEditProtectedBox = 9100000;
constexpr WPARAM KM_FORM_DATA_GONE = 10000 + ClientDataForm::kTemplate;
constexpr int kAssignedList = 6001, kFreeList = 6002;

bool Contains(std::initializer_list<int> ids, int id) {
  for (const int i : ids)
    if (i == id) return true;
  return false;
}
template <std::size_t N>
bool Contains(const int (&ids)[N], int id) {
  for (const int i : ids)
    if (i == id) return true;
  return false;
}

// The icons of the application object, by their index in CFormApp::kIconIds.
HICON AppIcon(std::size_t index) { return index < TheFormApp().m_hIcons.size() ? TheFormApp().m_hIcons[index] : 0; }
constexpr std::size_t kFemaleIcon = 5, kMaleIcon = 7, kGroupIcon = 2;
constexpr std::pair<int, std::size_t> kFrameIcons[] = {{1140, 8},  {1137, 4},  {1138, 6}, {1139, 16},
                                                       {1136, 13}, {1135, 11}, {1149, 12}};

bool IsInside(HWND form, HWND window) {
  for (HWND w = window; w; w = ::GetParent(w))
    if (w == form) return w != window;
  return false;
}

bool PlainIdentEnd(const CString& text) { return !text.IsEmpty() && text[text.GetLength() - 1] != ' '; }

// The session steps go on into the neighbouring client; the buttons count only the key's own client.
bool HasSessionOfSameClient(const CFK& key, bool forward) {
  CFK next(nullptr, 'b');
  LONG more = 0;
  if (!(forward ? BrunokGetSessionNext : BrunokGetSessionPrev)(&key, &next, &more)) return false;
  return CString(next.RawText()).Left(12) == CString(key.RawText()).Left(12);
}

CMenuDlg* MenuObject() { return dynamic_cast<CMenuDlg*>(Forms().menu); }

SYSTEMTIME DateOf(LONG day, LONG month, LONG year) {
  SYSTEMTIME time{};
  time.wDay = static_cast<WORD>(day);
  time.wMonth = static_cast<WORD>(month);
  time.wYear = static_cast<WORD>(year);
  return time;
}

// The pickers report their focus to the field handlers, which the picker window does not notify.
class ClientDataPicker : public CFormDateTime {
 public:
  ClientDataPicker(int id, ClientDataFields* fields) : CFormDateTime(id, CDEditKeyCallback), id_(id), fields_(fields) {}
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    const LRESULT result = CFormDateTime::WindowProc(message, wparam, lparam);
    if (message == WM_SETFOCUS) fields_->OnPickerSetFocus(id_);
    if (message == WM_KILLFOCUS) fields_->OnPickerKillFocus(id_);
    return result;
  }

 private:
  int id_;
  ClientDataFields* fields_;
};

// Enter, Tab, Escape and the arrows end or move the value's editing in the list: the editor keeps them.
int GridEditorKeys(UINT key, UINT flags, int key_up) {
  if (key == VK_RETURN || key == VK_TAB || key == VK_ESCAPE || (key >= VK_LEFT && key <= VK_DOWN)) return 0;
  return CDEditKeyCallback(&key, 1, flags, key_up);
}

}  // namespace

ClientDataForm::ClientDataForm(CWnd* parent, LONG left, LONG top, LONG width, LONG height, HWND view, HWND menu,
                               HWND hint)
    : CDataFormDlg(kTemplate, parent) {
  shell_frame_ = parent ? parent->GetSafeHwnd() : 0;
  shell_view_ = view;
  menu_dialog_ = menu;
  hint_target_ = hint;
  m_pFrame = hint ? CWnd::FromHandle(hint) : parent;
  m_nIDHelp = static_cast<UINT>(HelpIdOf(FormSlot::kClientData));
  CDataFormDlg::initialising_ = 1;
  CCDDlg::initialising_ = 1;
  move_follow_ = 1;
  ComputePlacement(left, top, width, height, 0);

  fields_ = std::make_unique<ClientDataFields>(static_cast<ClientDataFieldHost&>(*this));
  keyboard_ = std::make_unique<CDKeyboard>(static_cast<CDKeyHost&>(*this));
  values_ = std::make_unique<CDMeasuredValues>(static_cast<MeasuredValueOwner*>(this));
  for (const int id : kEdits) MakeWith<CFormEdit>(id, id, FormKeyCallback{CDEditKeyCallback});
  for (const int id : kCombos) MakeWith<CFormCombo>(id, id, FormKeyCallback{CDEditKeyCallback});
  for (const int id : kPickers) MakeWith<ClientDataPicker>(id, id, fields_.get());
  for (const ButtonSpec& spec : ClientDataButtons())
    buttons_[spec.id] = MakeWith<CFormButton>(spec.id, static_cast<CFormDlg*>(this));
  for (const int id : kRadios) MakeWith<CFormRadioButton>(id, static_cast<CFormDlg*>(this));

  KTGetHammingDistance(hamming_, 3);
  allow_lp_ = KTGetAllowLPOperator() ? 1 : 0;
  CFK current(nullptr, 'b');
  key_ = *GetCurrentClientKey(&current);

  CreateModeless(parent);
}

ClientDataForm::~ClientDataForm() {
  if (GetSafeHwnd()) CommitPending();
  recorder_.Closing();
  values_.reset();
  SaveCurrentSelectionToSettings();
  if (GetSafeHwnd()) DestroyWindow();
}

void ClientDataForm::SetInitialising(int on) {
  CDataFormDlg::initialising_ = on;
  CCDDlg::initialising_ = on;
}

void ClientDataForm::DoDataExchange(CDataExchange* dx) {
  CDataFormDlg::DoDataExchange(dx);
  for (auto& [id, control] : controls_) DDX_Control(dx, id, *control);
}

CWnd* ClientDataForm::Item(int id) const {
  const auto found = controls_.find(id);
  if (found != controls_.end() && found->second->GetSafeHwnd()) return found->second.get();
  return GetSafeHwnd() ? GetDlgItem(id) : nullptr;
}

void ClientDataForm::Show(int id, bool show) {
  if (CWnd* item = Item(id)) item->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void ClientDataForm::Enable(int id, bool on) {
  if (CWnd* item = Item(id)) item->EnableWindow(on ? TRUE : FALSE);
}

void ClientDataForm::Check(int id, bool on) {
  if (CWnd* item = Item(id)) item->SendMessage(BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

void ClientDataForm::SetText(int id, const char* text) {
  if (CWnd* item = Item(id)) item->SetWindowText(text);
}

void ClientDataForm::SetCaptions() {
  for (const auto& [id, text] : std::initializer_list<std::pair<int, LONG>>{
           {1109, 15002001}, {1110, 15002020}, {1111, 15002021}, {1113, 15002023}, {1132, 15002022}, {1114, 15002081},
           {1115, 15002082}, {1116, 15002085}, {1117, 15002083}, {1118, 15002002}, {1119, 15002030}, {1142, 15002086},
           {1299, 15002087}, {1143, 15002076}, {1302, 15002077}, {1145, 15002074}, {1120, 15002033}, {1124, 15002061},
           {1122, 15002035}, {1125, 15002036}, {1123, 15002037}, {1126, 15002038}, {1146, 15002043}, {1129, 15002007},
           {1130, 15002060}, {1133, 15002008}, {1040, 15002065}, {1128, 15002006}})
    SetText(id, T(text));
  SetText(1112, "Ort:");
  SetText(1392, "FAX:");
  SetText(1390, "Mobiltelefon:");
  SetText(1148, "%");
  SetText(1303, T(15002078));
  SetText(1305, "bis KW");
  SetText(1127, CString(T(15002005)) + ":");
  SetText(1308, "Auswahlspeiseplan:");
  for (int k = 0; k < 4; ++k) SetText(1309 + k, "Auswahl " + CString(std::to_string(k + 1).c_str()) + ":");
  for (const auto& [id, text] : std::initializer_list<std::pair<int, LONG>>{
           {1093, 15002031}, {1094, 15002032}, {1095, 15002039}, {1101, 15002050}, {1102, 15002051}, {1103, 15002052}})
    SetText(id, CString(" ") + T(text));
  SetText(1155, "");
  SetText(1406, "Messwerte auswählen >>"_ansi);
  SetText(1407, "Messwerte bearbeiten / neu anlegen >>");
}

void ClientDataForm::SetEvaluationCaptions() {
  for (std::size_t k = 0; k < std::size(kOperatorRadios); ++k)
    SetText(kOperatorRadios[k], T(15009040 + static_cast<LONG>(k)));
  for (std::size_t k = 0; k < std::size(kCurveRadios); ++k)
    SetText(kCurveRadios[k], T(15009140 + static_cast<LONG>(k)));
  SetText(1398, T(15009152));
  SetText(1397, T(15009151));
  SetText(1375, T(15009051));
  SetText(1379, "- ");
  SetText(1376, T(15009052));
  SetText(1380, "+ ");
  SetText(1387, T(15009053));
  SetText(1391, T(15009054));
}

BOOL ClientDataForm::OnInitDialog() {
  // 1: base and colours.
  CDataFormDlg::OnInitDialog();
  focus_back_ = 0xECCCB2, focus_text_ = 0x402000, normal_back_ = 0xC0C0C0, normal_text_ = 0;
  focus_brush_.CreateSolidBrush(focus_back_);
  normal_brush_.CreateSolidBrush(normal_back_);
  for (const int id : kPickers) static_cast<CFormDateTime*>(controls_[id].get())->SetBackColor(FALSE, normal_back_);
  // 2: the date font; the pickers keep theirs when it cannot be made.
  if (date_font_.CreateFont(18, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial"))
    for (const int id : kPickers) Item(id)->SetFont(static_cast<HFONT>(date_font_.GetSafeHandle()));
  else
    date_font_.DeleteObject();
  // 3 to 5: bitmaps, captions, hints.
  CWnd* hint = hint_target_ ? CWnd::FromHandle(hint_target_) : nullptr;
  SetUpButtons(
      ClientDataButtons(), [this](int id) { return buttons_[id]; }, hint);
  button_1300_width_ = GetWndWidth(buttons_[1300]);
  SetCaptions();
  for (const auto& [id, text] :
       std::initializer_list<std::pair<int, int>>{{1101, 15002150}, {1102, 15002151}, {1103, 15002152}})
    static_cast<CFormRadioButton*>(controls_[id].get())->SetHint(text, hint);
  // 6: title and the optimisation strength.
  UpdateWindowTitle();
  Check(1101, true);
  selected_strength_ = 1101;
  // 7: icons.
  for (const auto& [id, index] : kFrameIcons)
    if (CWnd* item = Item(id)) item->SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(AppIcon(index)), 0);
  // 8: hidden controls and the week mode's box.
  for (const int id : {1112, 1299, 1298, 1303}) Show(id, false);
  auto* weeks = static_cast<CFormCombo*>(controls_[1307].get());
  weeks->SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), 16);
  weeks->ResetContent();
  weeks->AddString(T(15002078));
  weeks->AddString(T(15002178));
  // 9, 10.
  new_features_ = KTGetNewFeatures() ? 1 : 0;
  if (!new_features_) Show(1407, false);
  Enable(1381, false);
  Enable(1382, false);
  group_mode_ = KTGetGV() ? 1 : 0;
  // 11: the measured-value lists, empty until their rows come.
  const CRect list_rect(200, 0, 600, 600);
  values_->Create(list_rect);
  // 12: placement and layout; the age groups come with the diet model.
  for (const auto& [id, control] : controls_)
    if (control->GetSafeHwnd()) template_sizes_[id] = ControlSize(id);
  for (const int id : {1398, 1397, 1155, 1384})
    if (Item(id)) template_sizes_[id] = ControlSize(id);
  AdjustForWindowsVersion();
  layout_.LayoutForm(x_, y_, width_, height_);
  static_cast<CFormCombo*>(controls_[1301].get())->ResetContent();
  // 13: the mode's labels and visibility.
  if (group_mode_) {
    ShowClientControls(FALSE);
    for (const int id : {1406, 1407, 1124}) Show(id, false);
    Check(1095, true);
    selected_sex_ = 1095;
    SetText(1105, "Bezeichnung");
    SetText(1106, "Vorsatz:");
    SetText(1107, T(15002044));
    SetText(1108, "Nachsatz:");
    // The age field's place shows the age groups, as after a switch into this layout.
    SetText(1120, T(15002088));
  } else {
    ShowClientControls(TRUE);
    for (const int id : {1040, 1133, 1121}) Show(id, false);
    Check(1093, true);
    selected_sex_ = 1093;
    SetText(1105, T(15002000));
    SetText(1106, T(15002010));
    SetText(1107, T(15002000));
    SetText(1108, T(15002012));
    SetText(1120, T(15002033));
  }
  SetSexIcon();
  Show(1095, false);
  // 14: the group boxes' rectangles for the painting.
  if (CWnd* box = Item(1398)) {
    box->GetWindowRect(&operator_box_);
    operator_box_.right -= 2, operator_box_.bottom -= 72;
  }
  if (CWnd* box = Item(1397)) {
    box->GetWindowRect(&curve_box_);
    curve_box_.right -= 2, curve_box_.bottom -= 14;
  }
  // 15: the evaluation.
  if (allow_lp_) {
    SetEvaluationCaptions();
    for (const int id : {1377, 1378, 1388, 1394}) SetText(id, "");
  } else {
    SetText(1398, T(15009152));
    SetText(1397, T(15009151));
    for (const int id : kEvaluation) Show(id, false);
  }
  // 17: loading the key (the lists made their headings).
  UpdateSessionNavigation();
  // 18.
  Show(1381, true);
  Show(1382, true);
  Show(1383, !group_mode_);
  Show(1384, true);
  ShowUndoInfo();
  // 19.
  PostMessage(WM_USER, KM_DRAW_FRAMES, 0);
  DisableMoveWhenZoomed();
  PostMessage(WM_USER, KM_FORM_LOADED, 0);
  if (group_mode_) PostMessage(WM_USER, KM_REPAINT_LISTS, 0);
  // 20, 21.
  Enable(1381, false);
  Enable(1382, false);
  if (edit_permission_) {
    ::SetFocus(Item(1079)->GetSafeHwnd());
  } else if (Item(1383) && (Item(1383)->GetStyle() & WS_VISIBLE)) {
    current_control_ = current_id_ = 1383;
    ::SetFocus(Item(1383)->GetSafeHwnd());
  } else if (Item(1097) && Item(1097)->IsWindowEnabled()) {
    current_control_ = current_id_ = 1097;
    ::SetFocus(Item(1097)->GetSafeHwnd());
  }
  return FALSE;
}

int ClientDataForm::Refresh() {
  SetInitialising(1);
  UpdateSessionNavigation();
  SetInitialising(0);
  return 0;
}

void ClientDataForm::OnCtrlSetFocus(int id) {
  previous_id_ = current_id_;
  current_id_ = id;
  current_control_ = id;
  previous_control_id_ = previous_id_;
  current_control_id_ = id;
  if (previous_id_ > 0 && previous_id_ != id)
    if (CWnd* before = Item(previous_id_)) before->Invalidate();
  if (CWnd* now = Item(id)) now->Invalidate();
}

void ClientDataForm::SetCurrentControl(CWnd* window, int id) {
  OnCtrlSetFocus(id);
  if (window && window->GetSafeHwnd()) RepaintWindow(window->GetSafeHwnd());
}

void ClientDataForm::EnableInputControls(BOOL enable) {
  const bool on = enable != FALSE;
  for (const int id : {1079, 1080, 1081, 1082, 1083, 1084, 1085, 1086, 1087, 1088, 1389, 1393, 1131, 1304,
                       1306, 1150, 1089, 1090, 1091, 1092, 1147, 1096, 1099, 1104, 1121, 1098, 1298, 1301,
                       1307, 1385, 1386, 1151, 1152, 1153, 1154, 1093, 1094, 1101, 1102, 1103})
    Enable(id, on);
  // The diet form and the standard protocol's choice come with the diet model.
  Enable(1100, false);
  Enable(1097, false);
  if (allow_lp_)
    for (const int id :
         {4219, 4220, 4221, 4222, 4223, 4224, 4225, 4226, 4227, 4228, 4229, 4230, 4231, 4232, 1377, 1378, 1388, 1394})
      Enable(id, on);
  // Undo goes back to the current step, Redo repeats the one above it.
  Enable(kUndoButton, false);
  Enable(kRedoButton, false);
  CMyUndRedoStepsCD* steps = FindUndoSteps();
  if (on && steps && steps->Count() >= 1) {
    const int current = steps->m_iActualUndoRedoStep, count = steps->Count();
    Enable(kUndoButton, current >= 0 && current < count);
    Enable(kRedoButton, count - current >= 2);
  }
}

int ClientDataForm::CheckEditPermission() {
  edit_permission_ = KTTestIfCanEdit(key_.GetProvider()) ? 1 : 0;
  EnableInputControls(edit_permission_);
  return edit_permission_;
}

void ClientDataForm::UpdateSessionNavigation() {
  if (!LoadClientData()) {
    if (menu_dialog_ && IsWindow(menu_dialog_)) {
      ::PostMessage(menu_dialog_, WM_USER, KM_FORM_DATA_GONE, 0);
      ::PostMessage(menu_dialog_, WM_USER, KM_NO_CLIENT_CHOSEN, 0);
    }
    return;
  }
  if (!HasSessionOfSameClient(key_, false)) {
    Enable(1269, false);
    Enable(1270, false);
  }
  if (!HasSessionOfSameClient(key_, true)) {
    Enable(1271, false);
    Enable(1272, false);
  }
}

void ClientDataForm::InstallTextGuard(CWnd* window, const char* /*allowed*/, int /*max_length*/) {
  // The guard's character rules come with the field handlers; the form keeps the text and selects it.
  if (!window || !window->GetSafeHwnd()) return;
  unchanged_ = 0;
  text_at_focus_ = ControlText(window->GetDlgCtrlID());
  window->SendMessage(EM_SETSEL, 0, -1);
  window->SendMessage(EM_SCROLLCARET, 0, 0);
}

// ---- Loading ----

LONG ClientDataForm::LoadClientData(const CFK* key) {
  const CFK previous = key_;
  if (key) key_ = *key;
  ClientDataRecord loaded;
  const LONG result = BrunokClientGetData(&key_, &loaded);
  {
    ProgrammaticChangeScope quiet(filling_);
    if (result)
      ShowLoadedRecord(loaded);
    else
      key_ = previous;  // the controls still show the former key's data: edits go on writing under it
    CheckEditPermission();
  }
  if (GetSafeHwnd()) PostMessage(WM_USER, KM_BEGIN_UNDO, 0);
  return result;
}

void ClientDataForm::ShowLoadedRecord(const ClientDataRecord& loaded) {
  record_ = loaded;
  UpdateWindowTitle();
  const bool client = key_.GetTypeChar() == 'C';
  static_cast<CFormCombo*>(controls_[1301].get())->ResetContent();
  if (!client) record_.Sex = record_.SessionSex;
  fields_->ShowBoundFields();
  if (key_.GetTypeChar() == 'F') {
    week_range_ = record_.WeekMode == 0 ? 1 : 0;
    Show(1305, week_range_ && group_mode_);
    Show(1306, week_range_ && group_mode_);
    last_week_text_ = T(week_range_ ? 15002078 : 15002178);
    auto* weeks = static_cast<CFormCombo*>(controls_[1307].get());
    weeks->SetCurSel(record_.WeekMode);
    weeks->SelectString(-1, last_week_text_);
    fields_->SetLastChosenText(ClientDataFields::kWeekMode, last_week_text_);
  }
  if (record_.Birthday > 0) {
    SYSTEMTIME time{};
    ZentorMakeSysDateFromJulianDate(record_.Birthday, 1, &time);
    static_cast<CFormDateTime*>(controls_[1385].get())->SetTime(&time);
  }
  if (record_.SessionDate > 0) {
    LONG day = 0, month = 0, year = 0;
    ZentorSetCDate(record_.SessionDate, &day, &month, &year);
    const SYSTEMTIME time = DateOf(day, month, year);
    static_cast<CFormDateTime*>(controls_[1386].get())->SetTime(&time);
  }
  if (client) SelectSexRadio();
  ShowAge();
  SetText(1092, BuildBmiText());
  ShowStandardProtocol();
  const int level =
      record_.OptimisationStrength >= 0 && record_.OptimisationStrength <= 2 ? record_.OptimisationStrength : 0;
  for (int k = 0; k < 3; ++k) Check(kStrengthRadios[k], k == level);
  selected_strength_ = kStrengthRadios[level];
  SetText(1155, CString(std::to_string(hamming_[level]).c_str()));
  // The diet text comes with the diet model.
  SetText(1096, "");
  fields_->SetSelectedRadio(ClientDataFields::kSexGroup, selected_sex_);
  fields_->SetSelectedRadio(ClientDataFields::kLevelGroup, selected_strength_);
  if (allow_lp_) {
    const int op = record_.OperatorKind >= 0 && record_.OperatorKind < 8 ? record_.OperatorKind : 0;
    for (int k = 0; k < 8; ++k) Check(kOperatorRadios[k], k == op);
    selected_operator_ = kOperatorRadios[op];
    const int curve = record_.CurveForm >= 0 && record_.CurveForm < 6 ? record_.CurveForm : 0;
    for (int k = 0; k < 6; ++k) Check(kCurveRadios[k], k == curve);
    selected_curve_ = kCurveRadios[curve];
    fields_->SetSelectedRadio(ClientDataFields::kOperatorGroup, selected_operator_);
    fields_->SetSelectedRadio(ClientDataFields::kCurveGroup, selected_curve_);
  }
  // The session's measured values follow the key; a plan has none.
  if (client) {
    values_->FillUnassignedList();
    values_->FillAssignedList();
  } else {
    values_->ClearMeasuredValueLists();
  }
  if (values_->mode_) values_->RefreshMeasuredValueArea();
}

void ClientDataForm::SelectSexRadio() {
  const bool male = record_.Sex == 1;
  Check(1094, male);
  Check(1093, !male);
  selected_sex_ = male ? 1094 : 1093;
  SetSexIcon();
}

void ClientDataForm::SetSexIcon() {
  const std::size_t icon = selected_sex_ == 1095 ? kGroupIcon : selected_sex_ == 1094 ? kMaleIcon : kFemaleIcon;
  if (CWnd* item = Item(1134)) item->SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(AppIcon(icon)), 0);
}

void ClientDataForm::ShowAge() {
  const int months = record_.AgeMonths;
  shown_age_in_months_ = months < 12 ? 1 : 0;
  const int shown = shown_age_in_months_ ? months : months / 12;
  LONG unit = 15002061;
  if (shown_age_in_months_)
    unit = shown == 1 ? 15002064 : 15002063;
  else if (shown == 1)
    unit = 15002062;
  shown_age_text_ = months == 0 ? CString() : CString(std::to_string(shown).c_str());
  SetText(1089, shown_age_text_);
  SetText(1124, T(unit));
}

bool ClientDataForm::AgeMonthsFromText(const CString& text, SHORT* months) const {
  CString trimmed = text;
  trimmed.Trim();
  if (trimmed.IsEmpty()) {
    *months = 0;
    return true;
  }
  char* end = nullptr;
  const long value = std::strtol(trimmed, &end, 10);
  if (*end != '\0' || value < 0) return false;
  const long total = shown_age_in_months_ ? value : value * 12;
  if (total > 32767) return false;
  *months = static_cast<SHORT>(total);
  return true;
}

void ClientDataForm::ShowStandardProtocol() {
  const CFK& key = record_.StandardProtocol;
  const char type = key.GetTypeChar();
  const char last = key.RawText()[14];
  bool shown = false;
  if (type == '\0' || CString("ABRSUXbcdefgh").Find(type) >= 0)
    shown = last != '\0' && last != ' ';
  else if (type == 'C' || type == 'F')
    shown = PlainIdentEnd(key.GetVersionedIdent());
  else if (type == 'D' || type == 'E' || type == 'G' || type == 'H')
    shown = PlainIdentEnd(key.GetVersion());
  SetText(1099, shown ? key.GetDisplayText() : CString());
}

void ClientDataForm::UpdateWindowTitle() {
  CString title;
  if (key_.GetTypeChar() == 'C') {
    title = CString(T(15302000)) + key_.GetDisplayTextWithIdent();
    if (!record_.Title.IsEmpty()) title += " '" + record_.Title + "'";
  } else {
    title = CString(T(15302002)) + key_.GetDisplayTextWithIdent();
  }
  title += T(15302001);
  if (GetSafeHwnd()) SetWindowText(title);
}

void ClientDataForm::FormatQuantityText(double value, int id) {
  SetText(id, DecimalFieldText(BoundKind::kQuantity, value, 0));
}

CString ClientDataForm::BuildBmiText() const { return BmiText(record_.Weight, record_.Height); }

// ---- Layouts ----

void ClientDataForm::SwitchToGroupLayout() {
  CommitPending();
  if (values_) values_->ForceModeOff();
  selected_sex_ = 1095;
  SetSexIcon();
  ShowClientControls(FALSE);
  group_mode_ = 1;
  layout_.PlaceFreeText();
  ShowDetailControls(TRUE);
  {
    CClientDC dc(this);
    for (const int id : {1079, 1080, 1081}) DrawControlFrame(&dc, id, 1);
    layout_.LayoutNameBlock();
    for (const int id : {1079, 1080, 1081}) DrawControlFrame(&dc, id, 0);
  }
  if (CMenuDlg* menu = MenuObject(); menu && menu_dialog_) menu->SetCaptionSet(0);
  SetText(1105, "Bezeichnung");
  SetText(1106, "Vorsatz:");
  SetText(1107, T(15002044));
  SetText(1108, "Nachsatz:");
  SetText(1120, T(15002088));
  Invalidate();
}

void ClientDataForm::SwitchToClientLayout() {
  CommitPending();
  {
    CClientDC dc(this);
    DrawControlFrame(&dc, 1150, 1);
  }
  group_mode_ = 0;
  ShowClientControls(TRUE);
  layout_.PlaceFreeText();
  {
    CClientDC dc(this);
    for (const int id : {1079, 1080, 1081}) DrawControlFrame(&dc, id, 1);
    layout_.LayoutNameBlock();
    for (const int id : {1079, 1080, 1081}) DrawControlFrame(&dc, id, 0);
  }
  if (CMenuDlg* menu = MenuObject(); menu && menu_dialog_) menu->SetCaptionSet(1);
  SetText(1105, T(15002000));
  SetText(1106, T(15002010));
  SetText(1107, T(15002000));
  SetText(1108, T(15002012));
  SetText(1120, T(15002033));
  ShowAge();
  Invalidate();
}

void ClientDataForm::ShowClientControls(BOOL show) {
  const bool client = show != FALSE;
  for (const int id : kClientOnly) Show(id, client);
  for (const int id : kGroupOnly) Show(id, !client);
  Show(1305, !client && week_range_);
  Show(1306, !client && week_range_);
  if (allow_lp_)
    for (const int id : kEvaluation) Show(id, !client);
  Show(1095, false);
  if (!IsMeasuredValueMode() && !group_mode_) {
    Show(1406, !client);
    if (new_features_) Show(1407, !client);
  }
  if (client && IsMeasuredValueMode()) ShowDetailControls(FALSE);
  if (GetSafeHwnd()) PostMessage(WM_USER, KM_REPAINT_LISTS, 0);
}

void ClientDataForm::ShowDetailControls(BOOL show) {
  const bool on = show != FALSE;
  for (const int id : kDetail) Show(id, on);
  if (!group_mode_)
    for (const int id : kClientOnly)
      if (!Contains({1300, 1148, 1146, 1147, 1089, 1124}, id)) Show(id, on);
  Show(1150, on);
  Show(1098, on);
  for (const int id : kOptimisationGroup) Show(id, on);
  if (allow_lp_)
    for (const int id : kEvaluation) Show(id, on);
  for (const int id : kKeptInMeasuredMode) Enable(id, on && edit_permission_);
}

// ---- Navigation ----

void ClientDataForm::StepTo(int button) {
  CommitPending();
  LONG first = 1, second = 1;
  CFK next = key_;
  LONG stepped = 0;
  switch (button) {
    case 1269:
      stepped = BrunokGetClientPrev(&key_, &next, &first, &second);
      break;
    case 1270:
      stepped = BrunokGetSessionPrev(&key_, &next, &first);
      break;
    case 1271:
      stepped = BrunokGetSessionNext(&key_, &next, &first);
      break;
    case 1272:
      stepped = BrunokGetClientNext(&key_, &next, &first, &second);
      break;
    default:
      return;
  }
  if (stepped) {
    // The history belongs to the key shown before.
    recorder_.Reset();
    values_->ResetMeasuredValueSelection();
    const bool backward = button == 1269 || button == 1270;
    Enable(backward ? 1271 : 1269, true);
    Enable(backward ? 1272 : 1270, true);
    const char type = next.GetTypeChar();
    if (type == 'C' && group_mode_) SwitchToClientLayout();
    if (type == 'F' && !group_mode_) SwitchToGroupLayout();
    // The database's session steps go on into the neighbouring client; the buttons stay within this one.
    if (button == 1270 || button == 1271) first = HasSessionOfSameClient(next, button == 1271) ? 1 : 0;
    if (button == 1270 || button == 1271) layout_.LayoutForm(x_, y_, width_, height_);
    if (LoadClientData(&next)) {
      if (group_mode_) {
        ShowClientControls(FALSE);
        Show(1383, false);
        Show(1142, false);
        for (const int id : {1302, 1303, 1307}) Show(id, true);
      } else {
        ShowClientControls(TRUE);
        Show(1383, !IsMeasuredValueMode());
        Show(1142, !IsMeasuredValueMode());
        for (const int id : {1302, 1303, 1307}) Show(id, false);
      }
    } else {
      // The key stays the one shown; the layout follows it back.
      if (key_.GetTypeChar() == 'C' && group_mode_) SwitchToClientLayout();
      if (key_.GetTypeChar() == 'F' && !group_mode_) SwitchToGroupLayout();
      first = second = 1;
    }
  }
  switch (button) {
    case 1269:
      if (!first) Enable(1270, false);
      if (!second) Enable(1269, false);
      break;
    case 1272:
      if (!first) Enable(1271, false);
      if (!second) Enable(1272, false);
      break;
    case 1270:
      if (!first) Enable(1270, false), Enable(1269, false);
      break;
    case 1271:
      if (!first) Enable(1271, false), Enable(1272, false);
      break;
    default:
      break;
  }
  ShowUndoInfo();
}

// ---- Reference height and weight ----

bool ClientDataForm::InHotArea(CPoint point) const {
  CWnd* icon = Item(1139);
  if (!icon) return false;
  CRect form, rect;
  GetWindowRect(&form);
  icon->GetWindowRect(&rect);
  CPoint at(point.x + form.left, point.y + form.top);
  // The click point is in client coordinates; the icon's rectangle in screen coordinates.
  CPoint origin(0, 0);
  ::ClientToScreen(m_hWnd, &origin);
  at = CPoint(point.x + origin.x, point.y + origin.y);
  const int top = rect.top - (2 * rect.Height() - 24);
  const int bottom = rect.bottom - 24;
  return at.x >= rect.left && at.x < rect.right && at.y >= top && at.y < bottom;
}

void ClientDataForm::WriteSessionPart() { BrunokClientPutData(&key_, &record_, 2); }

void ClientDataForm::InsertReferenceValues() {
  if (!group_mode_) {
    const CString text = ControlText(1089);
    SHORT months = record_.AgeMonths;
    // Only a text the user changed since it was shown is an age to store.
    if (text != shown_age_text_ && AgeMonthsFromText(text, &months) && months != record_.AgeMonths) {
      record_.AgeMonths = months;
      record_.AgeMonthsChanged = 1;
      WriteSessionPart();
    }
  }
  SHORT height = -1;
  LONG weight = -1;
  const LONG sex = group_mode_ ? 2 : record_.Sex;
  const LONG years = record_.AgeMonths / 12;
  KTGetHeskRefHeightWeight(sex, years, &height, &weight);
  if (CheckEditPermission()) {
    if (!reference_inserted_) {
      reference_old_height_ = record_.Height;
      reference_old_weight_ = record_.Weight;
      reference_inserted_ = 1;
    }
    if (height != -1) {
      record_.Height = height * 0.01;
      record_.HeightChanged = 1;
      FormatQuantityText(record_.Height, 1090);
    }
    if (weight != -1) {
      record_.Weight = weight * 0.001;
      record_.WeightChanged = 1;
      FormatQuantityText(record_.Weight, 1091);
    }
    if (height != -1 || weight != -1) {
      WriteSessionPart();
      FormatQuantityText(record_.Height, 1090);
      FormatQuantityText(record_.Weight, 1091);
    }
    SetText(1092, BuildBmiText());
    return;
  }
  EnableAllWindows(FALSE);
  const std::string age = std::to_string(years);
  CString text;
  if (sex == 2)
    text = CString("Die Referenzgröße und das -gewicht für folgendes Alter\n\nAlter: "_ansi) + age.c_str();
  else
    text = CString("Die Referenzgröße und das -gewicht für folgendes Alter und Geschlecht\n\nAlter: "_ansi) +
           age.c_str() + ", Geschlecht: " + (sex != 0 ? "männlich"_ansi : "weiblich");
  text += "\n\nlauten\n\n";
  text += CString("Größe:      "_ansi) + std::to_string(height).c_str() + " cm\n";
  text += CString("Gewicht:     ") + std::to_string(weight / 1000).c_str() + " kg";
  text += CString("\n\nDie Werte können aber nicht eingefügt werden, da der "_ansi) + (sex == 2 ? "Plan" : "Klient") +
          " schreibgeschützt ist."_ansi;
  KAMsgInfo(T(kEditProtectedBox), text);
  EnableAllWindows(TRUE);
}

void ClientDataForm::TakeBackReferenceValues() {
  if (!reference_inserted_) return;
  reference_inserted_ = 0;
  record_.Height = reference_old_height_;
  record_.Weight = reference_old_weight_;
  record_.HeightChanged = record_.WeightChanged = 1;
  FormatQuantityText(record_.Height, 1090);
  FormatQuantityText(record_.Weight, 1091);
  WriteSessionPart();
  SetText(1092, BuildBmiText());
}

void ClientDataForm::OnLButtonDblClk(UINT flags, CPoint point) {
  if (InHotArea(point)) {
    InsertReferenceValues();
    return;
  }
  CDataFormDlg::OnLButtonDblClk(flags, point);
}

void ClientDataForm::OnRButtonDblClk(UINT flags, CPoint point) {
  if (InHotArea(point)) TakeBackReferenceValues();
  CDataFormDlg::OnRButtonDblClk(flags, point);
}

// ---- Messages ----

void ClientDataForm::HandleUserMessage(WPARAM code, LPARAM argument) {
  switch (code) {
    case KM_FORM_LOADED:
      SetInitialising(0);
      {
        ProgrammaticChangeScope quiet(filling_);
        if (edit_permission_) SetCurrentControl(Item(1079), 1079);
        ActivateShellForm();
      }
      if (edit_permission_ && !protocol_choice_) recorder_.BeginAfterLoad();
      break;
    case KM_DRAW_FRAMES: {
      CClientDC dc(this);
      layout_.PaintForm(&dc);
      break;
    }
    case KM_REPAINT_LISTS: {
      CRect area = layout_.assigned_list_place_;
      area.UnionRect(area, layout_.unassigned_list_place_);
      if (area.IsRectEmpty())
        Invalidate();
      else
        InvalidateRect(&area);
      UpdateWindow();
      break;
    }
    case KM_END_GUARD_REWRITE:
      guard_rewrite_ = 0;
      break;
    case KM_BEGIN_UNDO:
      if (edit_permission_ && !protocol_choice_) recorder_.BeginAfterLoad();
      break;
    case KM_SELECT_VALUE_ROW:
      values_->SelectValueRow(static_cast<int>(argument));
      break;
    case KM_REFRESH:
      Refresh();
      break;
    default:
      break;
  }
}

LRESULT ClientDataForm::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_USER) {
    HandleUserMessage(wparam, lparam);
    return 0;
  }
  if (message == WM_NOTIFY && lparam) {
    const auto* header = reinterpret_cast<const NMHDR*>(lparam);
    const int id = static_cast<int>(header->idFrom);
    if (header->code == DTN_DATETIMECHANGE && Contains(kPickers, id)) {
      fields_->OnPickerChange(id);
      return 0;
    }
  }
  return CDataFormDlg::WindowProc(message, wparam, lparam);
}

BOOL ClientDataForm::PreTranslateMessage(MSG* message) {
  if (message && keyboard_ && IsInside(m_hWnd, message->hwnd) && keyboard_->PreTranslate(*message)) return TRUE;
  return CDataFormDlg::PreTranslateMessage(message);
}

int ClientDataForm::OnCtrlKeyDown(int id, UINT* key, UINT* repeat, UINT* flags) {
  if (keyboard_ && keyboard_->OnCtrlKeyDown(id, key, repeat, flags)) return 1;
  return CDataFormDlg::OnCtrlKeyDown(id, key, repeat, flags);
}

void ClientDataForm::RouteNotification(int id, int code) {
  if (filling_ && code != EN_SETFOCUS && code != CBN_SETFOCUS) return;
  if (Contains(kEdits, id)) {
    if (code == EN_SETFOCUS) fields_->OnEditSetFocus(id);
    if (code == EN_CHANGE) fields_->OnEditChange(id);
    if (code == EN_KILLFOCUS) fields_->OnEditKillFocus(id);
  } else if (Contains(kCombos, id)) {
    if (code == CBN_SETFOCUS) fields_->OnComboSetFocus(id);
    if ((code == CBN_EDITCHANGE || code == CBN_EDITUPDATE) && !combo_rewrite_) fields_->OnComboEdit(id);
    if (code == CBN_SELENDOK || code == CBN_SELCHANGE) fields_->OnComboSelect(id);
  }
}

BOOL ClientDataForm::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  if (HIWORD(wparam) == BN_CLICKED) {
    switch (id) {
      case 1269:
      case 1270:
      case 1271:
      case 1272:
        StepTo(id);
        return TRUE;
      case 1381:
        RunUndo();
        return TRUE;
      case 1382:
        RunRedo();
        return TRUE;
      case kMeasuredValuesButtonId:
        CommitPending();
        values_->OnMeasuredValuesButton();
        return TRUE;
      case kChooseValuesButtonId:
        values_->OnChooseButton();
        return TRUE;
      case kEditValuesButtonId:
        values_->OnEditListButton();
        return TRUE;
      case 1383:
        // The letter through the word processor comes with the Word export of the client data.
        return TRUE;
      case 1151:
      case 1152:
      case 1153:
      case 1154:
        return TRUE;
      default:
        if (Contains(kRadios, id)) {
          fields_->OnRadioClicked(id);
          return TRUE;
        }
        break;
    }
  }
  // The buttons and radios report their focus themselves; the codes of their other notifications overlap.
  if ((HIWORD(wparam) == EN_SETFOCUS && Contains(kEdits, id)) ||
      (HIWORD(wparam) == CBN_SETFOCUS && Contains(kCombos, id)))
    OnCtrlSetFocus(id);
  if (Contains(kEdits, id) || Contains(kCombos, id)) RouteNotification(id, HIWORD(wparam));
  return CDataFormDlg::OnCommand(wparam, lparam);
}

HBRUSH ClientDataForm::OnCtlColor(CDC* dc, CWnd* control, UINT ctl_color) {
  const int id = control ? control->GetDlgCtrlID() : 0;
  const bool initialising = CDataFormDlg::initialising_ != 0;
  auto paint = [&](bool focus) {
    dc->SetBkColor(focus ? focus_back_ : normal_back_);
    dc->SetTextColor(focus ? focus_text_ : normal_text_);
    return static_cast<HBRUSH>((focus ? focus_brush_ : normal_brush_).GetSafeHandle());
  };
  if ((ctl_color == CTLCOLOR_EDIT || ctl_color == CTLCOLOR_LISTBOX) && Contains(kColouredEdits, id))
    return paint(edit_permission_ && id == current_id_ && !initialising);
  if ((ctl_color == CTLCOLOR_EDIT || ctl_color == CTLCOLOR_LISTBOX) && (id == 1301 || id == 1307)) {
    auto* combo = static_cast<CFormCombo*>(controls_[id].get());
    combo->m_bActive = id == current_id_ ? 1 : 0;
    return paint(id == current_id_ && !initialising);
  }
  if (ctl_color == CTLCOLOR_STATIC && Contains(kReadOnlyShown, id)) return paint(id == current_id_ && !initialising);
  return CDataFormDlg::OnCtlColor(dc, control, ctl_color);
}

void ClientDataForm::OnPaint() {
  CPaintDC dc(this);
  layout_.PaintForm(&dc);
}

void ClientDataForm::OnSysCommand(UINT id, LPARAM lparam) {
  if ((id & 0xFFF0) == SC_CLOSE && menu_dialog_ && IsWindow(menu_dialog_))
    ::PostMessage(menu_dialog_, WM_USER, KM_FORM_DATA_GONE, 0);
  CDataFormDlg::OnSysCommand(id, lparam);
}

void ClientDataForm::OnDestroy() {
  CommitPending();
  fields_->WriteDatesOnClose();
  CDataFormDlg::OnDestroy();
}

void ClientDataForm::SaveCurrentSelectionToSettings() {
  const char type = key_.GetTypeChar();
  if (type == 'F') {
    KTSetGV2(&key_);
    KTWriteIniGV2();
  } else if (type == 'C') {
    KTSetClient2(&key_);
    KTWriteIniClient2();
  }
  if (Forms().mode_changed) return;
  KTSetGV(type == 'F' ? 1 : 0);
  KTWriteIniWasGV();
  CFK protocol(nullptr, 'b');
  if (BrunokGetStddRecord(&key_, &protocol)) KTWriteIniStddRecord2(&protocol);
}

// ---- The undo stack's side ----

bool ClientDataForm::HasControl(int id) const { return Item(id) != nullptr; }

CString ClientDataForm::ControlText(int id) const {
  CString text;
  if (CWnd* item = Item(id)) item->GetWindowText(text);
  return text;
}

void ClientDataForm::Selection(int id, int* start, int* end) const {
  DWORD range = 0;
  if (CWnd* item = Item(id)) range = static_cast<DWORD>(item->SendMessage(EM_GETSEL, 0, 0));
  if (start) *start = LOWORD(range);
  if (end) *end = HIWORD(range);
}

void ClientDataForm::SetControlText(int id, const char* text) { SetText(id, text); }

void ClientDataForm::SetSelection(int id, int start, int end) {
  if (CWnd* item = Item(id)) {
    item->SendMessage(EM_SETSEL, start, end);
    item->SendMessage(EM_SCROLLCARET, 0, 0);
  }
}

void ClientDataForm::FocusControl(int id) {
  if (id == kAssignedList || id == kFreeList) {
    FocusList(id);
    return;
  }
  if (CWnd* item = Item(id)) {
    OnCtrlSetFocus(id);
    ::SetFocus(item->GetSafeHwnd());
  }
}

void ClientDataForm::ShowUndoInfo(const CString& text) {
  if (Item(kInfoField)) SetText(kInfoField, text);
}

void ClientDataForm::ShowUndoInfo() { UpdateUndoInfo(); }

void ClientDataForm::SetDateValue(int id, int kind, LONG value) {
  SYSTEMTIME time{};
  if (kind == 0) {
    ZentorMakeSysDateFromJulianDate(value, 1, &time);
    record_.Birthday = value;
    record_.BirthdayChanged = 1;
  } else {
    LONG day = 0, month = 0, year = 0;
    ZentorSetCDate(value, &day, &month, &year);
    time = DateOf(day, month, year);
    record_.SessionDate = value;
    record_.SessionDateChanged = 1;
  }
  if (auto found = controls_.find(id); found != controls_.end())
    static_cast<CFormDateTime*>(found->second.get())->SetTime(&time);
  BrunokClientPutData(&key_, &record_, kind == 0 ? 1 : 2);
}

void ClientDataForm::SetGender(int kind, const char* salutation) {
  record_.Sex = kind == 1 ? 1 : 0;
  record_.SexChanged = 1;
  record_.Salutation = salutation;
  record_.SalutationChanged = 1;
  selected_sex_ = record_.Sex == 1 ? 1094 : 1093;
  fields_->CheckRadio3(ClientDataFields::kSexIds, selected_sex_);
  fields_->SetSelectedRadio(ClientDataFields::kSexGroup, selected_sex_);
  SetSexIcon();
  SetText(1079, salutation);
  BrunokClientPutData(&key_, &record_, 1);
}

void ClientDataForm::SetChoice(const int* ids, int count, int index) {
  if (index < 0 || index >= count) return;
  const int id = ids[index];
  if (count == 8) {
    selected_operator_ = id;
    fields_->ChangeOperator(id, static_cast<SHORT>(CDKeyboard::OperatorNumber(id)));
    return;
  }
  if (count == 6) {
    selected_curve_ = id;
    fields_->ChangeCurveForm(id, static_cast<SHORT>(CDKeyboard::CurveNumber(id)));
    return;
  }
  fields_->CheckRadio3(ids, id);
  fields_->SetSelectedRadio(ClientDataFields::kLevelGroup, id);
  record_.OptimisationStrength = static_cast<SHORT>(index);
  record_.OptimisationStrengthChanged = 1;
  selected_strength_ = id;
  SetText(1155, CString(std::to_string(hamming_[index]).c_str()));
  BrunokClientPutData(&key_, &record_, 2);
}

void ClientDataForm::EnableControl(int id, bool on) { Enable(id, on); }

// ---- The layout's host ----

void ClientDataForm::PlaceFormWindow(LONG left, LONG top, LONG width, LONG height) {
  // Values the form has computed already come as they are; a kept value is derived from the shell.
  if (left == kKeepValue || top == kKeepValue || width == kKeepValue || height == kKeepValue) {
    ComputePlacement(left, top, width, height, 0);
  } else {
    x_ = left, y_ = top, width_ = width, height_ = height;
  }
  ::SetWindowPos(m_hWnd, 0, x_, y_, width_, height_ + GetSystemMetrics(SM_CYCAPTION), SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(SW_SHOW);
}

CSize ClientDataForm::ClientSize() {
  CRect client(0, 0, 0, 0);
  if (GetSafeHwnd()) GetClientRect(&client);
  return client.Size();
}

int ClientDataForm::WindowHeight() { return GetWndHeight(this); }

CSize ClientDataForm::ControlSize(int id) {
  CWnd* item = Window(id);
  if (!item || !item->GetSafeHwnd()) return CSize(0, 0);
  CRect rect;
  item->GetWindowRect(&rect);
  return rect.Size();
}

CSize ClientDataForm::TemplateSize(int id) {
  const auto found = template_sizes_.find(id);
  return found != template_sizes_.end() ? found->second : ControlSize(id);
}

int ClientDataForm::IsControlVisible(int id) {
  CWnd* item = Window(id);
  return item && item->GetSafeHwnd() && (item->GetStyle() & WS_VISIBLE) ? 1 : 0;
}

void ClientDataForm::MoveControl(int id, int x, int y, int width, int height, int show) {
  CWnd* item = Window(id);
  if (!item || !item->GetSafeHwnd()) return;
  const CSize size = ControlSize(id);
  ::MoveWindow(item->GetSafeHwnd(), x, y, width == ClientDataLayout::kKeepSize ? size.cx : width,
               height == ClientDataLayout::kKeepSize ? size.cy : height, FALSE);
  if (show) item->ShowWindow(SW_SHOW);
}

void ClientDataForm::DrawControlFrame(CDC* dc, int id, int erase) {
  CWnd* item = Window(id);
  if (item) CDataFormDlg::DrawControlFrame(dc, item, erase);
}

void ClientDataForm::Repaint(const CRect* area) {
  if (!GetSafeHwnd()) return;
  if (area)
    InvalidateRect(area);
  else
    Invalidate();
  UpdateWindow();
}

CFormList* ClientDataForm::List(int list_id) const {
  if (!values_) return nullptr;
  if (list_id == kAssignedList) return &values_->assigned_;
  if (list_id == kFreeList) return &values_->unassigned_;
  return nullptr;
}

CWnd* ClientDataForm::Window(int id) const {
  if (CFormList* list = List(id)) return list;
  return Item(id);
}

int ClientDataForm::ListColumnCount(int list_id) {
  CFormList* list = List(list_id);
  return list ? list->GetColumnCount() : 0;
}

int ClientDataForm::ListColumnWidth(int list_id, int column) {
  int width = 0;
  if (CCellGrid* list = List(list_id)) list->GetColumnWidth(column, &width);
  return width;
}

void ClientDataForm::SetListColumnWidth(int list_id, int column, int width) {
  if (CCellGrid* list = List(list_id)) list->SetColumnWidth(column, width);
}

int ClientDataForm::ListNeededHeight(int list_id) {
  if (list_id == kAssignedList) return values_->assigned_.NeededHeight();
  if (list_id == kFreeList) return values_->unassigned_.NeededHeight();
  return 0;
}

void ClientDataForm::SetListNeededHeight(int list_id, int height) {
  if (list_id == kAssignedList) values_->assigned_height_ = height;
  if (list_id == kFreeList) values_->unassigned_height_ = height;
}

LONG ClientDataForm::LayOut(int left, int top, int width, int height) {
  ComputePlacement(left, top, width, height, 0);
  AdjustForWindowsVersion();
  layout_.LayoutForm(x_, y_, width_, height_);
  return 1;
}

// ---- The field handlers' host ----

bool ClientDataForm::IsChecked(int id) const {
  CWnd* item = Item(id);
  return item && item->SendMessage(BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void ClientDataForm::RepaintControl(int id) {
  if (CWnd* item = Window(id)) item->Invalidate();
}

void ClientDataForm::SetSexIcon(LONG sex) {
  selected_sex_ = sex == 2 ? 1095 : sex == 1 ? 1094 : 1093;
  SetSexIcon();
}

int ClientDataForm::ComboSelection(int id) const {
  const auto found = controls_.find(id);
  if (found == controls_.end() || !Contains(kCombos, id)) return -1;
  return static_cast<CFormCombo*>(found->second.get())->GetCurSel();
}

CString ClientDataForm::ComboItemText(int id, int index) const {
  CString text;
  const auto found = controls_.find(id);
  if (found != controls_.end() && Contains(kCombos, id) && index >= 0)
    static_cast<CFormCombo*>(found->second.get())->GetLBText(index, text);
  return text;
}

INT_PTR ClientDataForm::ComboItemData(int id, int index) const {
  const auto found = controls_.find(id);
  if (found == controls_.end() || !Contains(kCombos, id) || index < 0) return 0;
  return static_cast<INT_PTR>(static_cast<CFormCombo*>(found->second.get())->GetItemData(index));
}

void ClientDataForm::SetComboText(int id, const char* text) {
  // The rewrite's own change notification must not rewrite again.
  if (combo_rewrite_ || ControlText(id) == text) return;
  combo_rewrite_ = 1;
  SetText(id, text);
  combo_rewrite_ = 0;
}

void ClientDataForm::ShowDropDown(int id, bool show) {
  if (Contains(kCombos, id)) static_cast<CFormCombo*>(controls_[id].get())->ShowDropDown(show ? TRUE : FALSE);
}

bool ClientDataForm::PickerTime(int id, SYSTEMTIME* time) const {
  const auto found = controls_.find(id);
  if (found == controls_.end() || !Contains(kPickers, id)) return false;
  return static_cast<CFormDateTime*>(found->second.get())->GetTime(time) == GDT_VALID;
}

void ClientDataForm::SetPickerTime(int id, const SYSTEMTIME& time) {
  if (Contains(kPickers, id)) static_cast<CFormDateTime*>(controls_[id].get())->SetTime(&time);
}

void ClientDataForm::SetPickerFocusColour(int id, bool focus) {
  if (!Contains(kPickers, id)) return;
  auto* picker = static_cast<CFormDateTime*>(controls_[id].get());
  picker->SetBackColor(FALSE, focus && edit_permission_ ? focus_back_ : normal_back_);
  picker->Invalidate();
}

void ClientDataForm::Warn(const char* text) {
  EnableAllWindows(FALSE);
  KAMsgInfo(T(15002000), text);
  EnableAllWindows(TRUE);
}

SHORT ClientDataForm::HammingDistance(int level) const {
  return level >= 0 && level < 3 ? static_cast<SHORT>(hamming_[level]) : SHORT{0};
}

void ClientDataForm::SetWeekRange(bool range) {
  week_range_ = range ? 1 : 0;
  Repaint(nullptr);
}

void ClientDataForm::RefreshDietText() {
  // The diet text comes with the diet model; the field stays empty until then.
  SetText(1096, "");
}

void ClientDataForm::SwitchLayout(bool catering_group) {
  if (catering_group)
    SwitchToGroupLayout();
  else
    SwitchToClientLayout();
}

void ClientDataForm::RenewListSelection() {
  if (!values_) return;
  values_->UpdateListSelectionColour(&values_->assigned_);
  values_->UpdateListSelectionColour(&values_->unassigned_);
}

void ClientDataForm::CommitPending() {
  if (fields_ && GetSafeHwnd()) fields_->CommitPending();
}

int ClientDataForm::FocusedEdit() const {
  const HWND focus = ::GetFocus();
  if (!focus || !IsInside(m_hWnd, focus)) return 0;
  const int id = ::GetDlgCtrlID(focus);
  return Contains(kEdits, id) ? id : 0;
}

// ---- The keyboard's host ----

bool ClientDataForm::IsEnabled(int id) const {
  CWnd* item = Window(id);
  return item && item->GetSafeHwnd() && item->IsWindowEnabled();
}

bool ClientDataForm::IsVisible(int id) const {
  CWnd* item = Window(id);
  return item && item->GetSafeHwnd() && (item->GetStyle() & WS_VISIBLE);
}

bool ClientDataForm::IsDroppedDown(int id) const {
  const auto found = controls_.find(id);
  return found != controls_.end() && Contains(kCombos, id) &&
         static_cast<CFormCombo*>(found->second.get())->GetDroppedState();
}

int ClientDataForm::ListRows(int list) const {
  CFormList* grid = List(list);
  return grid ? grid->GetRowCount() : 0;
}

void ClientDataForm::FocusList(int list) {
  CFormList* grid = List(list);
  if (!grid || !grid->GetSafeHwnd()) return;
  OnCtrlSetFocus(list);
  values_->TakeFocusId(list);
  RenewListSelection();
  grid->SetFocus();
}

void ClientDataForm::ChangeOperator(int id, int number) {
  selected_operator_ = id;
  fields_->ChangeOperator(id, static_cast<SHORT>(number));
}

void ClientDataForm::ChangeCurveForm(int id, int number) {
  selected_curve_ = id;
  fields_->ChangeCurveForm(id, static_cast<SHORT>(number));
}

void ClientDataForm::ClickButton(int id) {
  if (CWnd* item = Item(id); item && item->IsWindowEnabled())
    SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), static_cast<LPARAM>(item->GetSafeHwnd()));
}

// The text an undo or redo put back is written at once, so the tables follow what the form shows.
void ClientDataForm::RunUndo() {
  CommitPending();
  recorder_.Undo();
  CommitPending();
}

void ClientDataForm::RunRedo() {
  CommitPending();
  recorder_.Redo();
  CommitPending();
}

void ClientDataForm::ToggleDietSign() {
  diet_display_sign_ = -diet_display_sign_;
  RefreshDietText();
}

bool ClientDataForm::FocusMenuSection() {
  CMenuDlg* menu = MenuObject();
  if (!menu || !menu_dialog_) return false;
  const HWND button = ::GetDlgItem(menu_dialog_, 1233);
  if (!button) return false;
  ::SetFocus(button);
  return true;
}

void ClientDataForm::ShowHelp() { KTAufrufHilfe(m_hWnd, m_nIDHelp); }

void ClientDataForm::Beep(UINT type) { ::MessageBeep(type); }

// ---- The measured values' host ----

int ClientDataForm::HandleKey(UINT* key, int phase) {
  int handled = 0;
  return keyboard_ ? keyboard_->HandleKey(key, &handled, phase) : 0;
}

void ClientDataForm::InstallEditKeys(CWnd* editor) {
  if (auto* grid_editor = dynamic_cast<CGridEditor*>(editor)) grid_editor->SetKeyHook(GridEditorKeys);
}

void ClientDataForm::DrawModeFrames() {
  CClientDC dc(this);
  layout_.DrawPersonalFrames(&dc);
  layout_.DrawDetailFrames(&dc);
}

void ClientDataForm::PlaceMeasuredValueArea() {
  {
    CClientDC dc(this);
    layout_.PlaceMeasuredValueArea(&dc);
  }
  values_->assigned_place_ = layout_.assigned_list_place_;
  values_->unassigned_place_ = layout_.unassigned_list_place_;
}

void ClientDataForm::DrawListFrame(int list_id, int draw) {
  CClientDC dc(this);
  DrawControlFrame(&dc, list_id, draw ? 0 : 1);
}

// ---- Installation ----

namespace {

CFormDlg* MakeClientDataForm(const FormPlace& place) {
  auto form = std::make_unique<ClientDataForm>(CWnd::FromHandle(place.parent), place.left, place.top, place.width,
                                               place.height, place.view, place.menu, place.frame);
  if (!form->GetSafeHwnd()) return nullptr;
  return form.release();
}

void EndClientDataEditStep(CFormDlg* form) {
  if (auto* client_data = dynamic_cast<ClientDataForm*>(form)) client_data->CloseTextUndoWithMarker();
}

}  // namespace

void InstallClientDataForm() {
  FormDescriptor descriptor;
  descriptor.slot = FormSlot::kClientData;
  descriptor.menu_buttons = {{IDC_MENU_CLIENT_DATA}};
  descriptor.kind.make = MakeClientDataForm;
  descriptor.kind.end_edit_step = EndClientDataEditStep;
  InstallForm(descriptor);
}
