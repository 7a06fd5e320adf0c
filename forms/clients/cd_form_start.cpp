// The client data form's start: the steps of OnInitDialog, from the colours to the first focus.

#include <initializer_list>
#include <string>

#include "clients/cd_buttons.h"
#include "clients/cd_form.h"
#include "clients/cd_form_parts.h"
#include "forms_dialog_ids.h"
#include "framework/ansi_literal.h"
#include "library/form_app.h"
#include "library/km_codes.h"
#include "tamsil/tamsil.h"

using namespace cd_form;

namespace {

// Pairs a static control with the index that AppIcon takes for its picture.
constexpr std::pair<int, std::size_t> kFrameIcons[] = {
    {IDC_CD_SESSION_ICON, 8}, {IDC_CD_DIET_ICON, 4},     {IDC_CD_OPTIMISATION_ICON, 6}, {IDC_CD_MEASURES_ICON, 16},
    {IDC_CD_OTHER_ICON, 13},  {IDC_CD_ADDRESS_ICON, 11}, {IDC_CD_INSURANCE_ICON, 12}};

}  // namespace

// The order matters: the mode is read before the steps that show or hide controls by it, the
// template sizes are taken before the layout, and the evaluation boxes are measured after it.
// Posted messages are handled only once the message loop runs again, so their work finds the
// set-up finished.
BOOL ClientDataForm::OnInitDialog() {
  CDataFormDlg::OnInitDialog();
  SetUpColoursAndDateFont();
  SetUpButtonsAndCaptions();
  UpdateWindowTitle();
  SetUpIconsAndWeekModes();
  // Reduced to 0 or 1; without the new features the button for editing measured values is hidden.
  new_features_ = KTGetNewFeatures() ? 1 : 0;
  if (!new_features_) Controls().Show(IDC_CD_EDIT_VALUES, false);
  // ShowStartMode, ShowUndoControls and the last posted message depend on this flag, so it has to
  // be set before them.
  group_mode_ = KTGetGV() ? 1 : 0;
  // The measured-value lists, empty until their rows come.
  values_->Create(CRect(200, 0, 600, 600));
  values_->FitButtonsToCaptions();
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
  // FALSE tells Windows that the focus has been set here; with TRUE the dialog manager would move
  // it to the first tab stop.
  return FALSE;
}

// Colours are in Windows order, blue-green-red: 0xECCCB2 is red 178, green 204, blue 236, a light
// blue. The brushes and the font are members because the controls go on using their handles after
// this method returns.
void ClientDataForm::SetUpColoursAndDateFont() {
  focus_back_ = 0xECCCB2, focus_text_ = 0x402000, normal_back_ = 0xC0C0C0, normal_text_ = 0;
  focus_brush_.CreateSolidBrush(focus_back_);
  normal_brush_.CreateSolidBrush(normal_back_);
  // The cast is unchecked, so each id in kPickers must belong to a date control already present in
  // controls_.
  for (const int id : kPickers) static_cast<CFormDateTime*>(controls_[id].get())->SetBackColor(FALSE, normal_back_);
  // The pickers keep their font when this one cannot be made.
  if (date_font_.CreateFont(18, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial"))
    for (const int id : kPickers) Item(id)->SetFont(static_cast<HFONT>(date_font_.GetSafeHandle()));
  else
    date_font_.DeleteObject();
}

void ClientDataForm::SetUpButtonsAndCaptions() {
  // Without a target window the hint pointer is null and is handed on as such.
  CWnd* hint = hint_target_ ? CWnd::FromHandle(hint_target_) : nullptr;
  SetUpButtons(
      ClientDataButtons(), [this](int id) { return buttons_[id]; }, hint);
  // Taken before the layout runs, so this is the button's width at the start.
  button_1300_width_ = GetWndWidth(buttons_[IDC_CD_MEASURED_VALUES]);
  SetCaptions();
  // These are the hint texts of the three level radios; their visible captions are set in
  // SetCaptions.
  for (const auto& [id, text] : std::initializer_list<std::pair<int, int>>{
           {IDC_CD_LEVEL_LOW, 15002150}, {IDC_CD_LEVEL_NORMAL, 15002151}, {IDC_CD_LEVEL_HIGH, 15002152}})
    static_cast<CFormRadioButton*>(controls_[id].get())->SetHint(text, hint);
}

// Most captions are looked up by text number, the rest are fixed German words. Captions that
// depend on the mode are set again later by ShowModeLabels, which therefore has to run after this.
void ClientDataForm::SetCaptions() {
  for (const auto& [id, text] : std::initializer_list<std::pair<int, LONG>>{
           {IDC_CD_ADDRESS_TITLE, 15002001},    {IDC_CD_STREET_LABEL, 15002020},
           {IDC_CD_POSTCODE_LABEL, 15002021},   {IDC_CD_TELEPHONE_LABEL, 15002023},
           {IDC_CD_EMAIL_LABEL, 15002022},      {IDC_CD_INSURANCE_TITLE, 15002081},
           {IDC_CD_OCCUPATION_LABEL, 15002082}, {IDC_CD_INSURANCE_NUMBER_LABEL, 15002085},
           {IDC_CD_INSURER_LABEL, 15002083},    {IDC_CD_OTHER_TITLE, 15002002},
           {IDC_CD_SEX_LABEL, 15002030},        {IDC_CD_BIRTHDAY_LABEL, 15002086},
           {IDC_CD_INDICATION_LABEL, 15002087}, {IDC_CD_SESSION_DATE_LABEL, 15002076},
           {IDC_CD_WEEK_LABEL, 15002077},       {IDC_CD_MEASURES_TITLE, 15002074},
           {IDC_CD_AGE_LABEL, 15002033},        {IDC_CD_AGE_UNIT, 15002061},
           {IDC_CD_HEIGHT_LABEL, 15002035},     {IDC_CD_HEIGHT_UNIT, 15002036},
           {IDC_CD_WEIGHT_LABEL, 15002037},     {IDC_CD_WEIGHT_UNIT, 15002038},
           {IDC_CD_BODY_FAT_LABEL, 15002043},   {IDC_CD_PERIOD_LABEL, 15002007},
           {IDC_CD_PERIOD_UNIT, 15002060},      {IDC_CD_PERSONS_LABEL, 15002008},
           {IDC_CD_PERSONS_UNIT, 15002065},     {IDC_CD_OPTIMISATION_LABEL, 15002006}})
    Controls().SetText(id, T(text));
  Controls().SetText(IDC_CD_TOWN_LABEL, "Ort:");
  Controls().SetText(IDC_CD_FAX_LABEL, "FAX:");
  Controls().SetText(IDC_CD_MOBILE_LABEL, "Mobiltelefon:");
  Controls().SetText(IDC_CD_BODY_FAT_UNIT, "%");
  Controls().SetText(IDC_CD_WEEK_FROM_LABEL, T(15002078));
  Controls().SetText(IDC_CD_WEEK_TO_LABEL, "bis KW");
  Controls().SetText(IDC_CD_PROTOCOL_LABEL, CString(T(15002005)) + ":");
  Controls().SetText(IDC_CD_SELECTION_PLAN_LABEL, "Auswahlspeiseplan:");
  // Counts on the four label ids being consecutive: k = 2 addresses the third label and writes
  // "Auswahl 3:".
  for (int k = 0; k < 4; ++k)
    Controls().SetText(IDC_CD_SELECTION_1_LABEL + k, "Auswahl " + CString(std::to_string(k + 1).c_str()) + ":");
  // The leading space keeps the caption a little away from the radio's circle.
  for (const auto& [id, text] : std::initializer_list<std::pair<int, LONG>>{{IDC_CD_FEMALE, 15002031},
                                                                            {IDC_CD_MALE, 15002032},
                                                                            {IDC_CD_CATERING_GROUP, 15002039},
                                                                            {IDC_CD_LEVEL_LOW, 15002050},
                                                                            {IDC_CD_LEVEL_NORMAL, 15002051},
                                                                            {IDC_CD_LEVEL_HIGH, 15002052}})
    Controls().SetText(id, CString(" ") + T(text));
  Controls().SetText(IDC_CD_HAMMING, "");
  Controls().SetText(IDC_CD_CHOOSE_VALUES, "Messwerte auswählen >>"_ansi);
  Controls().SetText(IDC_CD_EDIT_VALUES, "Messwerte bearbeiten / neu anlegen >>");
}

void ClientDataForm::SetEvaluationCaptions() {
  // The text numbers run parallel to the table, so the third radio gets 15009042. Reordering
  // kOperatorRadios would put captions on the wrong radios; the same holds for the curves below.
  for (std::size_t k = 0; k < std::size(kOperatorRadios); ++k)
    Controls().SetText(kOperatorRadios[k], T(15009040 + static_cast<LONG>(k)));
  for (std::size_t k = 0; k < std::size(kCurveRadios); ++k)
    Controls().SetText(kCurveRadios[k], T(15009140 + static_cast<LONG>(k)));
  Controls().SetText(IDC_CD_OPERATOR_BOX, T(15009152));
  Controls().SetText(IDC_CD_CURVE_BOX, T(15009151));
  Controls().SetText(IDC_CD_LP_LABEL, T(15009051));
  Controls().SetText(IDC_CD_LP_SIGN, "- ");
  Controls().SetText(IDC_CD_SW3_LABEL, T(15009052));
  Controls().SetText(IDC_CD_SW3_SIGN, "+ ");
  Controls().SetText(IDC_CD_INITIAL_SLOPE_LABEL, T(15009053));
  Controls().SetText(IDC_CD_END_SLOPE_LABEL, T(15009054));
}

void ClientDataForm::SetUpIconsAndWeekModes() {
  // Ids without a window are skipped, so a template may leave out a frame icon.
  for (const auto& [id, index] : kFrameIcons)
    if (CWnd* item = Item(id)) item->SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(AppIcon(index)), 0);
  for (const int id : {IDC_CD_TOWN_LABEL, IDC_CD_INDICATION_LABEL, IDC_CD_INDICATION, IDC_CD_WEEK_FROM_LABEL})
    Controls().Show(id, false);
  auto* weeks = static_cast<CFormCombo*>(controls_[IDC_CD_WEEK_MODE].get());
  // With -1 as the index, the message sets the height of the closed combo's selection field, not
  // of a list item.
  weeks->SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), 16);
  // Emptied first, so that the list holds just the two modes, whatever the template put in.
  weeks->ResetContent();
  weeks->AddString(T(15002078));
  weeks->AddString(T(15002178));
}

// The layout starts from the sizes the template gives; the age groups come with the diet model.
void ClientDataForm::LayOutFromTemplate() {
  // Measured before the version adjustment and the layout, which could otherwise feed changed
  // sizes back in as the template's. Controls without a window get no entry.
  for (const auto& [id, control] : controls_)
    if (control->GetSafeHwnd()) template_sizes_[id] = Controls().Size(id);
  // These four are looked up through Item, so they are recorded even if controls_ has no entry for
  // them.
  for (const int id : {IDC_CD_OPERATOR_BOX, IDC_CD_CURVE_BOX, IDC_CD_HAMMING, IDC_CD_UNDO_INFO})
    if (Item(id)) template_sizes_[id] = Controls().Size(id);
  AdjustForWindowsVersion();
  layout_.LayoutForm(x_, y_, width_, height_);
  static_cast<CFormCombo*>(controls_[IDC_CD_AGE_GROUP].get())->ResetContent();
}

// Gives the radios and the members that mirror them the same start value; selected_strength_ and
// selected_sex_ must agree with the checked buttons.
void ClientDataForm::ShowStartMode() {
  Controls().SetChecked(IDC_CD_LEVEL_LOW, true);
  selected_strength_ = IDC_CD_LEVEL_LOW;
  ShowClientControls(group_mode_ ? FALSE : TRUE);
  // Both arrays need the same length: the conditional in the loop yields an array only while their
  // types match.
  static constexpr int kHiddenInGroupMode[] = {IDC_CD_CHOOSE_VALUES, IDC_CD_EDIT_VALUES, IDC_CD_AGE_UNIT},
                       kHiddenInClientMode[] = {IDC_CD_PERSONS_UNIT, IDC_CD_PERSONS_LABEL, IDC_CD_PERSONS};
  for (const int id : group_mode_ ? kHiddenInGroupMode : kHiddenInClientMode) Controls().Show(id, false);
  selected_sex_ = group_mode_ ? IDC_CD_CATERING_GROUP : IDC_CD_FEMALE;
  Controls().SetChecked(selected_sex_, true);
  ShowModeLabels();
  SetSexIcon();
  // Hidden in both modes. For a catering group it is still the checked radio, so its state can be
  // read although nobody can click it.
  Controls().Show(IDC_CD_CATERING_GROUP, false);
}

// In the catering-group layout the age field's place shows the age groups.
void ClientDataForm::ShowModeLabels() {
  // The explicit CString on both sides gives the conditional one common type.
  Controls().SetText(IDC_CD_NAME_TITLE, group_mode_ ? CString("Bezeichnung") : CString(T(15002000)));
  Controls().SetText(IDC_CD_SALUTATION_LABEL, group_mode_ ? CString("Vorsatz:") : CString(T(15002010)));
  Controls().SetText(IDC_CD_NAME_LABEL, T(group_mode_ ? 15002044 : 15002000));
  Controls().SetText(IDC_CD_FIRST_NAME_LABEL, group_mode_ ? CString("Nachsatz:") : CString(T(15002012)));
  Controls().SetText(IDC_CD_AGE_LABEL, T(group_mode_ ? 15002088 : 15002033));
}

// The group boxes' rectangles for the painting, and the evaluation's controls with the LP operator.
void ClientDataForm::SetUpEvaluation() {
  // GetWindowRect yields screen coordinates, and the rectangle is then trimmed: a box ending at
  // 500, 300 is kept as 498, 228. The trimmed copy is a snapshot and does not follow a later move
  // of the box.
  if (CWnd* box = Item(IDC_CD_OPERATOR_BOX)) {
    box->GetWindowRect(&operator_box_);
    operator_box_.right -= 2, operator_box_.bottom -= 72;
  }
  if (CWnd* box = Item(IDC_CD_CURVE_BOX)) {
    box->GetWindowRect(&curve_box_);
    curve_box_.right -= 2, curve_box_.bottom -= 14;
  }
  // With the operator allowed, the captions are filled and the four parameter fields start empty.
  // Otherwise the group is hidden, though its two box titles are still set.
  if (allow_lp_) {
    SetEvaluationCaptions();
    for (const int id : {IDC_CD_LP, IDC_CD_SW3, IDC_CD_INITIAL_SLOPE, IDC_CD_END_SLOPE}) Controls().SetText(id, "");
  } else {
    Controls().SetText(IDC_CD_OPERATOR_BOX, T(15009152));
    Controls().SetText(IDC_CD_CURVE_BOX, T(15009151));
    for (const int id : kEvaluationGroup) Controls().Show(id, false);
  }
}

void ClientDataForm::ShowUndoControls() {
  // Visibility and enabling are separate here: the buttons are shown but start disabled, as there
  // is no step to undo yet. The Tab order asks for both properties.
  Controls().Show(IDC_CD_UNDO, true);
  Controls().Show(IDC_CD_REDO, true);
  Controls().Show(IDC_CD_WORD, !group_mode_);
  // The undo stack's trace is for whoever looks for a fault: shown with the helper functions only.
  Controls().Show(IDC_CD_UNDO_INFO, KTGetHelperFuncs() != 0);
  ShowUndoInfo();
  Controls().Enable(IDC_CD_UNDO, false);
  Controls().Enable(IDC_CD_REDO, false);
}

// The salutation with the right to edit, else the letter button or the diet form's.
void ClientDataForm::FocusFirstControl() {
  // The style bit is tested for the letter button because IsWindowVisible would also ask the
  // parent, which is normally not on screen yet during OnInitDialog. If no branch fits, the focus
  // is left alone.
  if (edit_permission_) {
    ::SetFocus(Item(IDC_CD_SALUTATION)->GetSafeHwnd());
  } else if (Item(IDC_CD_WORD) && (Item(IDC_CD_WORD)->GetStyle() & WS_VISIBLE)) {
    // The members are set before the focus moves, so code that reads the current control during
    // the change finds the new one.
    current_control_ = current_id_ = IDC_CD_WORD;
    ::SetFocus(Item(IDC_CD_WORD)->GetSafeHwnd());
  } else if (Item(IDC_CD_DIET_FORM) && Item(IDC_CD_DIET_FORM)->IsWindowEnabled()) {
    current_control_ = current_id_ = IDC_CD_DIET_FORM;
    ::SetFocus(Item(IDC_CD_DIET_FORM)->GetSafeHwnd());
  }
}
