// The client data form's start: the steps of OnInitDialog, from the colours to the first focus.

#include <initializer_list>
#include <string>

#include "clients/cd_buttons.h"
#include "clients/cd_form.h"
#include "clients/cd_form_parts.h"
#include "framework/ansi_literal.h"
#include "library/form_app.h"
#include "library/km_codes.h"
#include "tamsil/tamsil.h"

using namespace cd_form;

namespace {

constexpr std::pair<int, std::size_t> kFrameIcons[] = {{1140, 8},  {1137, 4},  {1138, 6}, {1139, 16},
                                                       {1136, 13}, {1135, 11}, {1149, 12}};

}  // namespace

BOOL ClientDataForm::OnInitDialog() {
  CDataFormDlg::OnInitDialog();
  SetUpColoursAndDateFont();
  SetUpButtonsAndCaptions();
  UpdateWindowTitle();
  SetUpIconsAndWeekModes();
  new_features_ = KTGetNewFeatures() ? 1 : 0;
  if (!new_features_) Show(1407, false);
  group_mode_ = KTGetGV() ? 1 : 0;
  // The measured-value lists, empty until their rows come.
  values_->Create(CRect(200, 0, 600, 600));
  LayOutFromTemplate();
  ShowStartMode();
  SetUpEvaluation();
  // Loads the key (the lists made their headings).
  UpdateSessionNavigation();
  ShowUndoControls();
  PostMessage(WM_USER, KM_DRAW_FRAMES, 0);
  DisableMoveWhenZoomed();
  PostMessage(WM_USER, KM_FORM_LOADED, 0);
  if (group_mode_) PostMessage(WM_USER, KM_REPAINT_LISTS, 0);
  FocusFirstControl();
  return FALSE;
}

void ClientDataForm::SetUpColoursAndDateFont() {
  focus_back_ = 0xECCCB2, focus_text_ = 0x402000, normal_back_ = 0xC0C0C0, normal_text_ = 0;
  focus_brush_.CreateSolidBrush(focus_back_);
  normal_brush_.CreateSolidBrush(normal_back_);
  for (const int id : kPickers) static_cast<CFormDateTime*>(controls_[id].get())->SetBackColor(FALSE, normal_back_);
  // The pickers keep their font when this one cannot be made.
  if (date_font_.CreateFont(18, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial"))
    for (const int id : kPickers) Item(id)->SetFont(static_cast<HFONT>(date_font_.GetSafeHandle()));
  else
    date_font_.DeleteObject();
}

void ClientDataForm::SetUpButtonsAndCaptions() {
  CWnd* hint = hint_target_ ? CWnd::FromHandle(hint_target_) : nullptr;
  SetUpButtons(
      ClientDataButtons(), [this](int id) { return buttons_[id]; }, hint);
  button_1300_width_ = GetWndWidth(buttons_[1300]);
  SetCaptions();
  for (const auto& [id, text] :
       std::initializer_list<std::pair<int, int>>{{1101, 15002150}, {1102, 15002151}, {1103, 15002152}})
    static_cast<CFormRadioButton*>(controls_[id].get())->SetHint(text, hint);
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

void ClientDataForm::SetUpIconsAndWeekModes() {
  for (const auto& [id, index] : kFrameIcons)
    if (CWnd* item = Item(id)) item->SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(AppIcon(index)), 0);
  for (const int id : {1112, 1299, 1298, 1303}) Show(id, false);
  auto* weeks = static_cast<CFormCombo*>(controls_[1307].get());
  weeks->SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), 16);
  weeks->ResetContent();
  weeks->AddString(T(15002078));
  weeks->AddString(T(15002178));
}

// The layout starts from the sizes the template gives; the age groups come with the diet model.
void ClientDataForm::LayOutFromTemplate() {
  for (const auto& [id, control] : controls_)
    if (control->GetSafeHwnd()) template_sizes_[id] = ControlSize(id);
  for (const int id : {1398, 1397, 1155, 1384})
    if (Item(id)) template_sizes_[id] = ControlSize(id);
  AdjustForWindowsVersion();
  layout_.LayoutForm(x_, y_, width_, height_);
  static_cast<CFormCombo*>(controls_[1301].get())->ResetContent();
}

void ClientDataForm::ShowStartMode() {
  Check(1101, true);
  selected_strength_ = 1101;
  ShowClientControls(group_mode_ ? FALSE : TRUE);
  static constexpr int kHiddenInGroupMode[] = {1406, 1407, 1124}, kHiddenInClientMode[] = {1040, 1133, 1121};
  for (const int id : group_mode_ ? kHiddenInGroupMode : kHiddenInClientMode) Show(id, false);
  selected_sex_ = group_mode_ ? 1095 : 1093;
  Check(selected_sex_, true);
  ShowModeLabels();
  SetSexIcon();
  Show(1095, false);
}

// In the catering-group layout the age field's place shows the age groups.
void ClientDataForm::ShowModeLabels() {
  SetText(1105, group_mode_ ? CString("Bezeichnung") : CString(T(15002000)));
  SetText(1106, group_mode_ ? CString("Vorsatz:") : CString(T(15002010)));
  SetText(1107, T(group_mode_ ? 15002044 : 15002000));
  SetText(1108, group_mode_ ? CString("Nachsatz:") : CString(T(15002012)));
  SetText(1120, T(group_mode_ ? 15002088 : 15002033));
}

// The group boxes' rectangles for the painting, and the evaluation's controls with the LP operator.
void ClientDataForm::SetUpEvaluation() {
  if (CWnd* box = Item(1398)) {
    box->GetWindowRect(&operator_box_);
    operator_box_.right -= 2, operator_box_.bottom -= 72;
  }
  if (CWnd* box = Item(1397)) {
    box->GetWindowRect(&curve_box_);
    curve_box_.right -= 2, curve_box_.bottom -= 14;
  }
  if (allow_lp_) {
    SetEvaluationCaptions();
    for (const int id : {1377, 1378, 1388, 1394}) SetText(id, "");
  } else {
    SetText(1398, T(15009152));
    SetText(1397, T(15009151));
    for (const int id : kEvaluation) Show(id, false);
  }
}

void ClientDataForm::ShowUndoControls() {
  Show(1381, true);
  Show(1382, true);
  Show(1383, !group_mode_);
  Show(1384, true);
  ShowUndoInfo();
  Enable(1381, false);
  Enable(1382, false);
}

// The salutation with the right to edit, else the letter button or the diet form's.
void ClientDataForm::FocusFirstControl() {
  if (edit_permission_) {
    ::SetFocus(Item(1079)->GetSafeHwnd());
  } else if (Item(1383) && (Item(1383)->GetStyle() & WS_VISIBLE)) {
    current_control_ = current_id_ = 1383;
    ::SetFocus(Item(1383)->GetSafeHwnd());
  } else if (Item(1097) && Item(1097)->IsWindowEnabled()) {
    current_control_ = current_id_ = 1097;
    ::SetFocus(Item(1097)->GetSafeHwnd());
  }
}
