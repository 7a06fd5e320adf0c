/*
 * Runs the modeless dialog that shows and edits one record, addressed by key_: a key of type 'C'
 * gets the client layout, one of type 'F' the group layout. LoadClientData fetches the record, and
 * ShowLoadedRecord fills the controls from it while filling_ holds back change notifications. User
 * input comes in through WindowProc, PreTranslateMessage and OnCommand and goes on to the helpers
 * for fields, keyboard and measured values. StepTo moves to a neighbouring key, and it stores
 * pending edits first, because they belong to the key still shown. Undo recording is started by a
 * posted message, so that it begins after the load and its caller have finished.
 */
#include "clients/cd_form.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <span>

#include "brunok/clients.h"
#include "brunok/exports.h"
#include "brunok/sessions.h"
#include "clients/cd_buttons.h"
#include "clients/cd_form_parts.h"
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
#include "registry/placed_form.h"
#include "tamsil/tamsil.h"
#include "undo/client_data_steps.h"
#include "zentor/zentor.h"

using namespace cd_form;

namespace {

// Every radio of the form, group by group.
constexpr std::span<const int> kRadioGroups[] = {kSexRadios, kLevelRadios, kOperatorRadios, kCurveRadios};
bool IsRadio(int id) {
  for (const std::span<const int> group : kRadioGroups)
    if (std::ranges::find(group, id) != group.end()) return true;
  return false;
}
// ShowClientControls shows these in the client layout and hides them for a group.
// ShowDetailControls switches them too, except for six ids it lists itself, so an id added here
// needs a decision there as well.
constexpr int kClientOnly[] = {IDC_CD_BIRTHDAY_LABEL,
                               IDC_CD_OTHER_TITLE,
                               IDC_CD_OTHER_ICON,
                               IDC_CD_SEX_LABEL,
                               IDC_CD_FEMALE,
                               IDC_CD_MALE,
                               IDC_CD_ADDRESS_ICON,
                               IDC_CD_ADDRESS_TITLE,
                               IDC_CD_STREET_LABEL,
                               IDC_CD_STREET,
                               IDC_CD_POSTCODE_LABEL,
                               IDC_CD_POSTCODE,
                               IDC_CD_TOWN,
                               IDC_CD_TELEPHONE_LABEL,
                               IDC_CD_TELEPHONE,
                               IDC_CD_FAX_LABEL,
                               IDC_CD_FAX,
                               IDC_CD_MOBILE_LABEL,
                               IDC_CD_MOBILE,
                               IDC_CD_EMAIL_LABEL,
                               IDC_CD_EMAIL,
                               IDC_CD_INSURANCE_ICON,
                               IDC_CD_INSURANCE_TITLE,
                               IDC_CD_OCCUPATION_LABEL,
                               IDC_CD_OCCUPATION,
                               IDC_CD_INSURANCE_NUMBER_LABEL,
                               IDC_CD_INSURANCE_NUMBER,
                               IDC_CD_INSURER_LABEL,
                               IDC_CD_INSURER,
                               IDC_CD_MEASURED_VALUES,
                               IDC_CD_BIRTHDAY,
                               IDC_CD_BODY_FAT_UNIT,
                               IDC_CD_BODY_FAT_LABEL,
                               IDC_CD_BODY_FAT,
                               IDC_CD_AGE,
                               IDC_CD_AGE_UNIT};
// Shown exactly when ShowClientControls hides the client ids. The two "week to" controls are not
// listed because they also depend on week_range_.
constexpr int kGroupOnly[] = {
    IDC_CD_AGE_GROUP,         IDC_CD_PERSONS_UNIT,      IDC_CD_PERSONS_LABEL,     IDC_CD_PERSONS,
    IDC_CD_WEEK_LABEL,        IDC_CD_WEEK_MODE,         IDC_CD_WEEK_FROM,         IDC_CD_SELECTION_PLAN_LABEL,
    IDC_CD_SELECTION_1_LABEL, IDC_CD_SELECTION_2_LABEL, IDC_CD_SELECTION_3_LABEL, IDC_CD_SELECTION_4_LABEL,
    IDC_CD_SELECTION_1_VALUE, IDC_CD_SELECTION_2_VALUE, IDC_CD_SELECTION_3_VALUE, IDC_CD_SELECTION_4_VALUE,
    IDC_CD_SELECTION_1,       IDC_CD_SELECTION_2,       IDC_CD_SELECTION_3,       IDC_CD_SELECTION_4};
// Switched by ShowDetailControls in both layouts, unlike kClientOnly, which it touches only
// outside group mode.
constexpr int kDetail[] = {IDC_CD_PROTOCOL_CHOICE,
                           IDC_CD_DIET_FORM,
                           IDC_CD_DIET,
                           IDC_CD_PROTOCOL,
                           IDC_CD_DIET_ICON,
                           IDC_CD_PROTOCOL_LABEL,
                           IDC_CD_PERIOD_LABEL,
                           IDC_CD_PERIOD,
                           IDC_CD_PERIOD_UNIT,
                           IDC_CD_SESSION_ICON,
                           IDC_CD_UNDO,
                           IDC_CD_REDO,
                           IDC_CD_WORD};
constexpr int kOptimisationGroup[] = {IDC_CD_OPTIMISATION_ICON, IDC_CD_OPTIMISATION_LABEL, IDC_CD_LEVEL_LOW,
                                      IDC_CD_LEVEL_NORMAL,      IDC_CD_LEVEL_HIGH,         IDC_CD_HAMMING};
// The fields that stay usable while the measured values take the detail controls' place.
constexpr int kKeptInMeasuredMode[] = {IDC_CD_SALUTATION, IDC_CD_NAME,   IDC_CD_FIRST_NAME, IDC_CD_SESSION_DATE,
                                       IDC_CD_AGE,        IDC_CD_HEIGHT, IDC_CD_WEIGHT,     IDC_CD_BODY_FAT};
constexpr int kReadOnlyShown[] = {IDC_CD_BMI, IDC_CD_DIET, IDC_CD_PROTOCOL, IDC_CD_AGE_GROUP};

// Travels as the wparam of WM_USER to the menu dialog. It is derived from the template id, so it
// changes when that id does.
constexpr WPARAM KM_FORM_DATA_GONE = 10000 + ClientDataForm::kTemplate;

constexpr std::size_t kFemaleIcon = 5, kMaleIcon = 7, kGroupIcon = 2;

// True when the last place of the text is filled: "AB1" passes, "AB " and an empty text do not.
// The test for empty has to come first, since the index would otherwise be -1.
bool PlainIdentEnd(const CString& text) { return !text.IsEmpty() && text[text.GetLength() - 1] != ' '; }

// The session steps go on into the neighbouring client; the buttons count only the key's own client.
bool HasSessionOfSameClient(const CFK& key, bool forward) {
  CFK next(nullptr, 'b');
  LONG more = 0;
  if (!(forward ? BrunokGetSessionNext : BrunokGetSessionPrev)(&key, &next, &more)) return false;
  // The first 12 characters of the raw key stand for the client, so two keys that differ only
  // after them count as sessions of the same client.
  return CString(next.RawText()).Left(12) == CString(key.RawText()).Left(12);
}

// The pickers report their focus to the field handlers, which the picker window does not notify.
class ClientDataPicker : public CFormDateTime {
 public:
  ClientDataPicker(int id, ClientDataFields* fields) : CFormDateTime(CDEditKeyCallback), id_(id), fields_(fields) {}
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    // The picker handles the message first, so the field handler finds it with its focus change
    // already done.
    const LRESULT result = CFormDateTime::WindowProc(message, wparam, lparam);
    if (message == WM_SETFOCUS) fields_->OnPickerSetFocus(id_);
    if (message == WM_KILLFOCUS) fields_->OnPickerKillFocus(id_);
    return result;
  }

 private:
  int id_;
  // Not owned. It points at the form's fields_, which the constructor creates before the pickers.
  ClientDataFields* fields_;
};

}  // namespace

// Builds the helpers and control objects first and the window last, because creating the window
// already needs them.
ClientDataForm::ClientDataForm(CWnd* parent, LONG left, LONG top, LONG width, LONG height, HWND view, HWND menu,
                               HWND hint)
    : CDataFormDlg(kTemplate, parent) {
  shell_frame_ = parent ? parent->GetSafeHwnd() : 0;
  shell_view_ = view;
  menu_dialog_ = menu;
  hint_target_ = hint;
  m_pFrame = hint ? CWnd::FromHandle(hint) : parent;
  m_nIDHelp = static_cast<UINT>(HelpIdOf(FormSlot::kClientData));
  // Both flags stay set while the window is being built; KM_FORM_LOADED clears them. Until then
  // OnCtlColor gives no field the focus colours.
  CDataFormDlg::initialising_ = 1;
  CCDDlg::initialising_ = 1;
  move_follow_ = 1;
  ComputePlacement(left, top, width, height, 0);

  // The helpers come before the controls, since each picker is handed fields_.get() below.
  fields_ = std::make_unique<ClientDataFields>(static_cast<ClientDataFieldHost&>(*this));
  keyboard_ = std::make_unique<CDKeyboard>(static_cast<CDKeyHost&>(*this));
  values_ = std::make_unique<CDMeasuredValues>(static_cast<MeasuredValueOwner*>(this));
  for (const int id : kEdits) MakeWith<CFormEdit>(id, FormKeyCallback{CDEditKeyCallback}, EnterReportOf(id));
  for (const int id : kCombos) MakeWith<CFormCombo>(id, FormKeyCallback{CDEditKeyCallback});
  for (const int id : kPickers) MakeWith<ClientDataPicker>(id, id, fields_.get());
  for (const FormButtonRow& row : ClientDataButtons())
    buttons_[row.id] = MakeWith<CFormButton>(row.id, static_cast<CFormDlg*>(this));
  for (const std::span<const int> group : kRadioGroups)
    for (const int id : group) MakeWith<CFormRadioButton>(id, static_cast<CFormDlg*>(this), true);

  // One distance for each of the three strength levels; ShowLoadedRecord picks from it with an
  // index of 0 to 2.
  KTGetHammingDistance(hamming_, 3);
  // Decides for the whole life of the form whether the operator and curve controls are filled,
  // enabled and shown.
  allow_lp_ = KTGetAllowLPOperator() ? 1 : 0;
  CFK current(nullptr, 'b');
  // The form keeps its own copy of the key, so later steps change key_ without touching the local
  // buffer.
  key_ = *GetCurrentClientKey(&current);

  CreateModeless(parent);
}

// The order matters: edits are stored while the helpers and the window still exist, and the window
// goes last.
ClientDataForm::~ClientDataForm() {
  if (GetSafeHwnd()) CommitPending();
  recorder_.Closing();
  values_.reset();
  SaveCurrentSelectionToSettings();
  // Destroying the window here, and not in a base destructor, still reaches this class's
  // OnDestroy, which writes the dates through fields_. So fields_ must not be released before this
  // line.
  if (GetSafeHwnd()) DestroyWindow();
}

// The two classes keep separate flags; setting them together keeps them from disagreeing.
void ClientDataForm::SetInitialising(int on) {
  CDataFormDlg::initialising_ = on;
  CCDDlg::initialising_ = on;
}

void ClientDataForm::DoDataExchange(CDataExchange* dx) {
  CDataFormDlg::DoDataExchange(dx);
  // Attaches every object in controls_ to its window, so each id in the map must exist in the
  // dialog template.
  for (auto& [id, control] : controls_) DDX_Control(dx, id, *control);
}

// Prefers the attached control object and falls back to the dialog's own lookup, which serves
// labels and icons without an object. The result is null before the window exists, so callers test
// it.
CWnd* ClientDataForm::Item(int id) const {
  const auto found = controls_.find(id);
  if (found != controls_.end() && found->second->GetSafeHwnd()) return found->second.get();
  return GetSafeHwnd() ? GetDlgItem(id) : nullptr;
}

// Reloads the current key and leaves the initialising flags at 0, whatever they were before the
// call.
int ClientDataForm::Refresh() {
  SetInitialising(1);
  UpdateSessionNavigation();
  SetInitialising(0);
  return 0;
}

// Keeps the pair of last and current field and repaints both, because OnCtlColor picks the focus
// colours by comparing ids with current_id_. If the same id reports focus twice, previous and
// current become equal and it is repainted once.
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

// The focus is recorded even when there is no window; only the immediate repaint needs one.
void ClientDataForm::SetCurrentControl(CWnd* window, int id) {
  OnCtrlSetFocus(id);
  if (window && window->GetSafeHwnd()) RepaintWindow(window->GetSafeHwnd());
}

// Sets all input controls from one switch, then works out Undo and Redo anew, because they depend
// on the history as well as on the permission.
void ClientDataForm::EnableInputControls(BOOL enable) {
  const bool on = enable != FALSE;
  for (const int id :
       {IDC_CD_SALUTATION,   IDC_CD_NAME,        IDC_CD_FIRST_NAME,  IDC_CD_STREET,           IDC_CD_POSTCODE,
        IDC_CD_TOWN,         IDC_CD_TELEPHONE,   IDC_CD_OCCUPATION,  IDC_CD_INSURANCE_NUMBER, IDC_CD_INSURER,
        IDC_CD_MOBILE,       IDC_CD_FAX,         IDC_CD_EMAIL,       IDC_CD_WEEK_FROM,        IDC_CD_WEEK_TO,
        IDC_CD_CLIENT_TEXT,  IDC_CD_AGE,         IDC_CD_HEIGHT,      IDC_CD_WEIGHT,           IDC_CD_BMI,
        IDC_CD_BODY_FAT,     IDC_CD_DIET,        IDC_CD_PROTOCOL,    IDC_CD_PERIOD,           IDC_CD_PERSONS,
        IDC_CD_SESSION_TEXT, IDC_CD_INDICATION,  IDC_CD_AGE_GROUP,   IDC_CD_WEEK_MODE,        IDC_CD_BIRTHDAY,
        IDC_CD_SESSION_DATE, IDC_CD_SELECTION_1, IDC_CD_SELECTION_2, IDC_CD_SELECTION_3,      IDC_CD_SELECTION_4,
        IDC_CD_FEMALE,       IDC_CD_MALE,        IDC_CD_LEVEL_LOW,   IDC_CD_LEVEL_NORMAL,     IDC_CD_LEVEL_HIGH})
    Controls().Enable(id, on);
  // The diet form opens read-only without edit permission.
  Controls().Enable(IDC_CD_PROTOCOL_CHOICE, true);
  Controls().Enable(IDC_CD_DIET_FORM, true);
  if (allow_lp_) {
    for (const std::span<const int> group : {std::span<const int>(kOperatorRadios), std::span<const int>(kCurveRadios)})
      for (const int id : group) Controls().Enable(id, on);
    for (const int id : {IDC_CD_LP, IDC_CD_SW3, IDC_CD_INITIAL_SLOPE, IDC_CD_END_SLOPE}) Controls().Enable(id, on);
  }
  // Undo goes back to the current step, Redo repeats the one above it.
  Controls().Enable(kUndoButton, false);
  Controls().Enable(kRedoButton, false);
  CMyUndRedoStepsCD* steps = FindUndoSteps();
  if (on && steps && steps->Count() >= 1) {
    // With 3 steps and current step 1, both buttons are on: 1 lies below 3, and 3 - 1 = 2 leaves a
    // step above. At current step 2 only Undo stays on, since 3 - 2 = 1.
    const int current = steps->m_iActualUndoRedoStep, count = steps->Count();
    Controls().Enable(kUndoButton, current >= 0 && current < count);
    Controls().Enable(kRedoButton, count - current >= 2);
  }
}

// The permission depends on the provider in key_, so it has to be asked again whenever the key
// changes; LoadClientData does this on each call.
int ClientDataForm::CheckEditPermission() {
  edit_permission_ = KTTestIfCanEdit(key_.GetProvider()) ? 1 : 0;
  EnableInputControls(edit_permission_);
  return edit_permission_;
}

// Reloads the shown key and then only switches buttons off. Switching them on again is the work of
// StepTo.
void ClientDataForm::UpdateSessionNavigation() {
  if (!LoadClientData()) {
    // The menu dialog is a separate window that may already be gone, hence the check of the handle
    // before posting.
    if (menu_dialog_ && IsWindow(menu_dialog_)) {
      ::PostMessage(menu_dialog_, WM_USER, KM_FORM_DATA_GONE, 0);
      ::PostMessage(menu_dialog_, WM_USER, KM_NO_CLIENT_CHOSEN, 0);
    }
    return;
  }
  if (!HasSessionOfSameClient(key_, false)) {
    Controls().Enable(IDC_CD_PREVIOUS_CLIENT, false);
    Controls().Enable(IDC_CD_PREVIOUS_SESSION, false);
  }
  if (!HasSessionOfSameClient(key_, true)) {
    Controls().Enable(IDC_CD_NEXT_SESSION, false);
    Controls().Enable(IDC_CD_NEXT_CLIENT, false);
  }
}

void ClientDataForm::InstallTextGuard(CWnd* window, const char* /*allowed*/, int /*max_length*/) {
  // The guard's character rules come with the field handlers; the form keeps the text and selects it.
  if (!window || !window->GetSafeHwnd()) return;
  unchanged_ = 0;
  text_at_focus_ = Controls().Text(window->GetDlgCtrlID());
  // The range 0 to -1 selects the whole text, so the first character typed replaces it.
  window->SendMessage(EM_SETSEL, 0, -1);
  window->SendMessage(EM_SCROLLCARET, 0, 0);
}

// ---- Loading ----

LONG ClientDataForm::LoadClientData(const CFK* key) {
  // A null key reloads the one already shown. The former key is kept because key_ is overwritten
  // before it is known whether the record can be read.
  const CFK previous = key_;
  if (key) key_ = *key;
  // Read into a local record, so a failed read leaves record_ matching the controls.
  ClientDataRecord loaded;
  const LONG result = BrunokClientGetData(&key_, &loaded);
  {
    // While this scope lives, RouteNotification drops the change notifications that filling the
    // controls sets off; otherwise they would be taken for typing.
    ProgrammaticChangeScope quiet(filling_);
    if (result)
      ShowLoadedRecord(loaded);
    else
      key_ = previous;  // the controls still show the former key's data: edits go on writing under it
    CheckEditPermission();
  }
  // Posted and not called, so recording starts only after the caller is done, for example after
  // StepTo has adjusted the visible controls to the new record.
  if (GetSafeHwnd()) PostMessage(WM_USER, KM_BEGIN_UNDO, 0);
  return result;
}

void ClientDataForm::ShowLoadedRecord(const ClientDataRecord& loaded) {
  record_ = loaded;
  UpdateWindowTitle();
  const bool client = key_.GetTypeChar() == 'C';
  // A group has its sex in the session part of the record; copying it lets the rest of the form
  // read record_.Sex for both kinds.
  if (!client) record_.Sex = record_.SessionSex;
  fields_->ShowBoundFields();
  if (key_.GetTypeChar() == 'F') {
    // Mode 0 is a range of weeks and needs the second week field; any other mode hides it. The
    // field is shown only if the group layout is already on, which is why StepTo switches the
    // layout before loading.
    week_range_ = record_.WeekMode == 0 ? 1 : 0;
    Controls().Show(IDC_CD_WEEK_TO_LABEL, week_range_ && group_mode_);
    Controls().Show(IDC_CD_WEEK_TO, week_range_ && group_mode_);
    last_week_text_ = T(week_range_ ? 15002078 : 15002178);
    auto* weeks = static_cast<CFormCombo*>(controls_[IDC_CD_WEEK_MODE].get());
    weeks->SetCurSel(record_.WeekMode);
    // Chooses the entry by its text. If no entry begins with that text, the index set one line
    // above stays selected.
    weeks->SelectString(-1, last_week_text_);
    fields_->SetLastChosenText(ClientDataFields::kWeekMode, last_week_text_);
  }
  if (record_.Birthday > 0) {
    SYSTEMTIME time{};
    ZentorMakeSysDateFromJulianDate(record_.Birthday, 1, &time);
    static_cast<CFormDateTime*>(controls_[IDC_CD_BIRTHDAY].get())->SetTime(&time);
  }
  if (record_.SessionDate > 0) {
    LONG day = 0, month = 0, year = 0;
    ZentorSetCDate(record_.SessionDate, &day, &month, &year);
    const SYSTEMTIME time = DateOf(day, month, year);
    static_cast<CFormDateTime*>(controls_[IDC_CD_SESSION_DATE].get())->SetTime(&time);
  }
  // Only a client has the sex radios; for a group selected_sex_ keeps the group id that
  // SwitchToGroupLayout gave it.
  if (client) SelectSexRadio();
  ShowAge();
  Controls().SetText(IDC_CD_BMI, BuildBmiText());
  ShowStandardProtocol();
  // A stored value outside 0 to 2 is shown as level 0, which keeps the indexes into kLevelRadios
  // and hamming_ in range. A value of 5, for example, checks the first radio and shows
  // hamming_[0]; record_ itself is not changed here.
  const int level =
      record_.OptimisationStrength >= 0 && record_.OptimisationStrength <= 2 ? record_.OptimisationStrength : 0;
  for (int k = 0; k < 3; ++k) Controls().SetChecked(kLevelRadios[k], k == level);
  selected_strength_ = kLevelRadios[level];
  Controls().SetText(IDC_CD_HAMMING, CString(std::to_string(hamming_[level]).c_str()));
  // A selection whose group no loaded module knows is repaired at once.
  RefreshDietText();
  if (!diet_selection_valid_) MakeDietValid();
  FillAgeGroupList(1);
  // The field handlers keep their own note of the selected radio, so they are told once the radios
  // have been set by code.
  fields_->SetSelectedRadio(ClientDataFields::kSexGroup, selected_sex_);
  fields_->SetSelectedRadio(ClientDataFields::kLevelGroup, selected_strength_);
  if (allow_lp_) {
    // The same fallback as for the level: an operator outside 0 to 7, or a curve outside 0 to 5,
    // is shown as the first radio.
    const int op = record_.OperatorKind >= 0 && record_.OperatorKind < 8 ? record_.OperatorKind : 0;
    for (int k = 0; k < 8; ++k) Controls().SetChecked(kOperatorRadios[k], k == op);
    selected_operator_ = kOperatorRadios[op];
    const int curve = record_.CurveForm >= 0 && record_.CurveForm < 6 ? record_.CurveForm : 0;
    for (int k = 0; k < 6; ++k) Controls().SetChecked(kCurveRadios[k], k == curve);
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
  // With the measured values on view, their area has to follow the lists that were just refilled.
  if (values_->mode_) values_->RefreshMeasuredValueArea();
}

// Only the value 1 counts as male; every other value, 0 included, selects the female radio.
void ClientDataForm::SelectSexRadio() {
  const bool male = record_.Sex == 1;
  Controls().SetChecked(IDC_CD_MALE, male);
  Controls().SetChecked(IDC_CD_FEMALE, !male);
  selected_sex_ = male ? IDC_CD_MALE : IDC_CD_FEMALE;
  SetSexIcon();
}

// Works from selected_sex_ alone, so callers set that first. An id that is neither the group nor
// the male radio gets the female icon.
void ClientDataForm::SetSexIcon() {
  const std::size_t icon = selected_sex_ == IDC_CD_CATERING_GROUP ? kGroupIcon
                           : selected_sex_ == IDC_CD_MALE         ? kMaleIcon
                                                                  : kFemaleIcon;
  if (CWnd* item = Item(IDC_CD_SEX_ICON)) item->SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(AppIcon(icon)), 0);
}

// Ages under 12 months are shown in months, older ones in whole years: 11 gives "11", 12 gives "1"
// with the singular unit, and 30 gives "2". The choice is kept in shown_age_in_months_, because
// AgeMonthsFromText reads the typed number in the unit on screen.
void ClientDataForm::ShowAge() {
  const int months = record_.AgeMonths;
  shown_age_in_months_ = months < 12 ? 1 : 0;
  const int shown = shown_age_in_months_ ? months : months / 12;
  LONG unit = 15002061;
  if (shown_age_in_months_)
    unit = shown == 1 ? 15002064 : 15002063;
  else if (shown == 1)
    unit = 15002062;
  // An age of 0 leaves the field blank, matching AgeMonthsFromText, which reads a blank field as
  // 0.
  shown_age_text_ = months == 0 ? CString() : CString(std::to_string(shown).c_str());
  Controls().SetText(IDC_CD_AGE, shown_age_text_);
  Controls().SetText(IDC_CD_AGE_UNIT, T(unit));
}

// Turns the typed age into months by the unit shown: "30" is 360 in years but 30 in months. It
// returns false for text that is no whole number or is negative, and then leaves *months
// untouched.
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
  // The record keeps months in a SHORT. 2730 years are 32760 months and fit; 2731 would be 32772
  // and are refused.
  if (total > 32767) return false;
  *months = static_cast<SHORT>(total);
  return true;
}

// Shows the protocol only if the key is filled up to its last place; which part of the key is
// tested depends on its type. A half-filled key, or a type in none of the three groups, clears the
// field.
void ClientDataForm::ShowStandardProtocol() {
  const CFK& key = record_.StandardProtocol;
  const char type = key.GetTypeChar();
  // Index 14 is the fifteenth character of the raw key; only the first group of types below uses
  // it.
  const char last = key.RawText()[14];
  bool shown = false;
  if (type == '\0' || CString("ABRSUXbcdefgh").Find(type) >= 0)
    shown = last != '\0' && last != ' ';
  else if (type == 'C' || type == 'F')
    shown = PlainIdentEnd(key.GetVersionedIdent());
  else if (type == 'D' || type == 'E' || type == 'G' || type == 'H')
    shown = PlainIdentEnd(key.GetVersion());
  Controls().SetText(IDC_CD_PROTOCOL, shown ? key.GetDisplayText() : CString());
}

// Reads record_.Title as well as key_, so ShowLoadedRecord calls it only after copying the record.
// The title is added in single quotes, for clients alone and only when it is not empty.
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
  Controls().SetText(id, DecimalFieldText(BoundKind::kQuantity, value, 0));
}

// Worked out from the weight and height in record_, so the field must be set again after either of
// them changes.
CString ClientDataForm::BuildBmiText() const { return BmiText(record_.Weight, record_.Height); }

// ---- Layouts ----

void ClientDataForm::SwitchToGroupLayout() {
  // Edits are stored while the old layout and its key are still in place.
  CommitPending();
  // The measured values take the place of the detail controls, so their mode has to end before
  // ShowDetailControls brings those back.
  if (values_) values_->ForceModeOff();
  selected_sex_ = IDC_CD_CATERING_GROUP;
  SetSexIcon();
  ShowClientControls(FALSE);
  // Must be set before ShowDetailControls, which would otherwise bring the client-only controls
  // back into the group layout.
  group_mode_ = 1;
  layout_.PlaceFreeText();
  ShowDetailControls(TRUE);
  {
    CClientDC dc(this);
    // The frames are drawn with 1 at the old places and with 0 at the new ones, so LayoutNameBlock
    // has to stay between the two loops.
    for (const int id : {IDC_CD_SALUTATION, IDC_CD_NAME, IDC_CD_FIRST_NAME}) DrawControlFrame(&dc, id, 1);
    layout_.LayoutNameBlock();
    for (const int id : {IDC_CD_SALUTATION, IDC_CD_NAME, IDC_CD_FIRST_NAME}) DrawControlFrame(&dc, id, 0);
  }
  if (CMenuDlg* menu = MenuObject(); menu && menu_dialog_) menu->SetCaptionSet(0);
  ShowModeLabels();
  Invalidate();
}

void ClientDataForm::SwitchToClientLayout() {
  CommitPending();
  {
    CClientDC dc(this);
    // Done before PlaceFreeText moves the control, while its old place is still known.
    DrawControlFrame(&dc, IDC_CD_CLIENT_TEXT, 1);
  }
  // Cleared before ShowClientControls and PlaceFreeText; the former tests it to decide about the
  // value buttons.
  group_mode_ = 0;
  ShowClientControls(TRUE);
  layout_.PlaceFreeText();
  {
    CClientDC dc(this);
    for (const int id : {IDC_CD_SALUTATION, IDC_CD_NAME, IDC_CD_FIRST_NAME}) DrawControlFrame(&dc, id, 1);
    layout_.LayoutNameBlock();
    for (const int id : {IDC_CD_SALUTATION, IDC_CD_NAME, IDC_CD_FIRST_NAME}) DrawControlFrame(&dc, id, 0);
  }
  if (CMenuDlg* menu = MenuObject(); menu && menu_dialog_) menu->SetCaptionSet(1);
  ShowModeLabels();
  // Uses record_ as it stands. When StepTo calls this, that is still the former record, and the
  // load that follows shows the new age.
  ShowAge();
  Invalidate();
}

// Switches the two sets of controls against each other, so one call both shows a layout and hides
// the other.
void ClientDataForm::ShowClientControls(BOOL show) {
  const bool client = show != FALSE;
  for (const int id : kClientOnly) Controls().Show(id, client);
  for (const int id : kGroupOnly) Controls().Show(id, !client);
  Controls().Show(IDC_CD_WEEK_TO_LABEL, !client && week_range_);
  Controls().Show(IDC_CD_WEEK_TO, !client && week_range_);
  if (allow_lp_)
    for (const int id : kEvaluationGroup) Controls().Show(id, !client);
  Controls().Show(IDC_CD_CATERING_GROUP, false);
  if (!IsMeasuredValueMode() && !group_mode_) {
    Controls().Show(IDC_CD_CHOOSE_VALUES, !client);
    if (new_features_) Controls().Show(IDC_CD_EDIT_VALUES, !client);
  }
  // The loop over kClientOnly has just shown controls whose place the measured values occupy, so
  // they are hidden again.
  if (client && IsMeasuredValueMode()) ShowDetailControls(FALSE);
  if (GetSafeHwnd()) PostMessage(WM_USER, KM_REPAINT_LISTS, 0);
}

void ClientDataForm::ShowDetailControls(BOOL show) {
  const bool on = show != FALSE;
  for (const int id : kDetail) Controls().Show(id, on);
  // In group mode the client-only controls are left alone, since they have to stay hidden whatever
  // the value of show is. The excepted ids keep their state because the measured values view uses
  // them too.
  if (!group_mode_)
    for (const int id : kClientOnly)
      if (!Contains({IDC_CD_MEASURED_VALUES, IDC_CD_BODY_FAT_UNIT, IDC_CD_BODY_FAT_LABEL, IDC_CD_BODY_FAT, IDC_CD_AGE,
                     IDC_CD_AGE_UNIT},
                    id))
        Controls().Show(id, on);
  Controls().Show(IDC_CD_CLIENT_TEXT, on);
  Controls().Show(IDC_CD_SESSION_TEXT, on);
  for (const int id : kOptimisationGroup) Controls().Show(id, on);
  if (allow_lp_)
    for (const int id : kEvaluationGroup) Controls().Show(id, on);
  // Showing the details again must not open the fields of a record without edit permission, so
  // both conditions are needed.
  for (const int id : kKeptInMeasuredMode) Controls().Enable(id, on && edit_permission_);
}

// ---- Navigation ----

void ClientDataForm::StepTo(int button) {
  // Stored first, because the edits belong to key_ and the step is about to replace it.
  CommitPending();
  // The flags tell whether there is more in the direction of the step. For client steps the first
  // speaks for the sessions and the second for the clients, as the last switch shows; starting at
  // 1 leaves the buttons on unless a call reports an end.
  LONG first = 1, second = 1;
  CFK next = key_;
  LONG stepped = 0;
  switch (button) {
    case IDC_CD_PREVIOUS_CLIENT:
      stepped = BrunokGetClientPrev(&key_, &next, &first, &second);
      break;
    case IDC_CD_PREVIOUS_SESSION:
      stepped = BrunokGetSessionPrev(&key_, &next, &first);
      break;
    case IDC_CD_NEXT_SESSION:
      stepped = BrunokGetSessionNext(&key_, &next, &first);
      break;
    case IDC_CD_NEXT_CLIENT:
      stepped = BrunokGetClientNext(&key_, &next, &first, &second);
      break;
    default:
      return;
  }
  if (stepped) {
    // The history belongs to the key shown before.
    recorder_.Reset();
    values_->ResetMeasuredValueSelection();
    const bool backward = button == IDC_CD_PREVIOUS_CLIENT || button == IDC_CD_PREVIOUS_SESSION;
    // After a step back there is surely something ahead, namely the record just left, so the
    // buttons of the opposite direction come on; the same holds the other way round.
    Controls().Enable(backward ? IDC_CD_NEXT_SESSION : IDC_CD_PREVIOUS_CLIENT, true);
    Controls().Enable(backward ? IDC_CD_NEXT_CLIENT : IDC_CD_PREVIOUS_SESSION, true);
    const char type = next.GetTypeChar();
    // The layout changes before the load, because ShowLoadedRecord looks at group_mode_ while it
    // fills the week fields.
    if (type == 'C' && group_mode_) SwitchToClientLayout();
    if (type == 'F' && !group_mode_) SwitchToGroupLayout();
    // The database's session steps go on into the neighbouring client; the buttons stay within this one.
    if (button == IDC_CD_PREVIOUS_SESSION || button == IDC_CD_NEXT_SESSION)
      first = HasSessionOfSameClient(next, button == IDC_CD_NEXT_SESSION) ? 1 : 0;
    if (button == IDC_CD_PREVIOUS_SESSION || button == IDC_CD_NEXT_SESSION) layout_.LayoutForm(x_, y_, width_, height_);
    // The new key goes in as an argument and not by setting key_, so that LoadClientData can put
    // the old one back if the read fails.
    if (LoadClientData(&next)) {
      if (group_mode_) {
        ShowClientControls(FALSE);
        Controls().Show(IDC_CD_WORD, false);
        Controls().Show(IDC_CD_BIRTHDAY_LABEL, false);
        // IDC_CD_WEEK_FROM_LABEL is in neither kClientOnly nor kGroupOnly, so it has to be
        // switched by hand here and in the other branch.
        for (const int id : {IDC_CD_WEEK_LABEL, IDC_CD_WEEK_FROM_LABEL, IDC_CD_WEEK_MODE}) Controls().Show(id, true);
      } else {
        ShowClientControls(TRUE);
        // These two give way to the measured values, so ShowClientControls alone must not decide
        // about them.
        Controls().Show(IDC_CD_WORD, !IsMeasuredValueMode());
        Controls().Show(IDC_CD_BIRTHDAY_LABEL, !IsMeasuredValueMode());
        for (const int id : {IDC_CD_WEEK_LABEL, IDC_CD_WEEK_FROM_LABEL, IDC_CD_WEEK_MODE}) Controls().Show(id, false);
      }
    } else {
      // The key stays the one shown; the layout follows it back.
      if (key_.GetTypeChar() == 'C' && group_mode_) SwitchToClientLayout();
      if (key_.GetTypeChar() == 'F' && !group_mode_) SwitchToGroupLayout();
      // The ends reported belong to the key that was not reached, so they are dropped and the
      // switch below turns nothing off.
      first = second = 1;
    }
  }
  // Also reached when the step found no neighbour; the flags then hold what the database call left
  // in them.
  switch (button) {
    case IDC_CD_PREVIOUS_CLIENT:
      if (!first) Controls().Enable(IDC_CD_PREVIOUS_SESSION, false);
      if (!second) Controls().Enable(IDC_CD_PREVIOUS_CLIENT, false);
      break;
    case IDC_CD_NEXT_CLIENT:
      if (!first) Controls().Enable(IDC_CD_NEXT_SESSION, false);
      if (!second) Controls().Enable(IDC_CD_NEXT_CLIENT, false);
      break;
    case IDC_CD_PREVIOUS_SESSION:
      // With no further session of this client both buttons of the direction go off, the same rule
      // UpdateSessionNavigation applies.
      if (!first) Controls().Enable(IDC_CD_PREVIOUS_SESSION, false), Controls().Enable(IDC_CD_PREVIOUS_CLIENT, false);
      break;
    case IDC_CD_NEXT_SESSION:
      if (!first) Controls().Enable(IDC_CD_NEXT_SESSION, false), Controls().Enable(IDC_CD_NEXT_CLIENT, false);
      break;
    default:
      break;
  }
  ShowUndoInfo();
}

// ---- Messages ----

void ClientDataForm::HandleUserMessage(WPARAM code, LPARAM argument) {
  // The codes arrive as the wparam of WM_USER. Most are posted, so their work runs after the
  // handler that asked for it has returned.
  switch (code) {
    case KM_FORM_LOADED:
      SetInitialising(0);
      {
        // Setting the focus counts as a change made by code. RouteNotification still lets focus
        // notifications through, so the field handlers learn which field is active.
        ProgrammaticChangeScope quiet(filling_);
        if (edit_permission_) SetCurrentControl(Item(IDC_CD_SALUTATION), IDC_CD_SALUTATION);
        ActivateShellForm();
      }
      // Without edit permission, or while protocol_choice_ is set, no history is begun.
      if (edit_permission_ && !protocol_choice_) recorder_.BeginAfterLoad();
      break;
    case KM_DRAW_FRAMES: {
      CClientDC dc(this);
      layout_.PaintForm(&dc);
      break;
    }
    case KM_REPAINT_LISTS: {
      // One rectangle round both lists is repainted. If neither list has a place yet, the union is
      // empty and the whole form is repainted instead.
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

// Every WM_USER message ends here, even with an unknown code, so the base class sees none of them.
LRESULT ClientDataForm::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_USER) {
    HandleUserMessage(wparam, lparam);
    return 0;
  }
  if (message == WM_NOTIFY && lparam) {
    const auto* header = reinterpret_cast<const NMHDR*>(lparam);
    const int id = static_cast<int>(header->idFrom);
    // Only a date change from one of the form's own pickers is used up; other notifications go on
    // to the base class.
    if (header->code == DTN_DATETIMECHANGE && Contains(kPickers, id)) {
      fields_->OnPickerChange(id);
      return 0;
    }
  }
  return CDataFormDlg::WindowProc(message, wparam, lparam);
}

// The form's keys are tried first, and only for messages to its child windows. What the keyboard
// helper does not take goes on to the usual dialog handling.
BOOL ClientDataForm::PreTranslateMessage(MSG* message) {
  if (message && keyboard_ && message->hwnd != m_hWnd && gui::IsWithin(message->hwnd, m_hWnd) &&
      keyboard_->PreTranslate(*message))
    return TRUE;
  return CDataFormDlg::PreTranslateMessage(message);
}

int ClientDataForm::OnCtrlKeyDown(int id, UINT* key, UINT* repeat, UINT* flags) {
  if (keyboard_ && keyboard_->OnCtrlKeyDown(id, key, repeat, flags)) return 1;
  return CDataFormDlg::OnCtrlKeyDown(id, key, repeat, flags);
}

void ClientDataForm::RouteNotification(int id, int code) {
  // While the form fills its controls only the focus codes pass; a change or kill-focus code would
  // store values the user never typed.
  if (filling_ && code != EN_SETFOCUS && code != CBN_SETFOCUS) return;
  if (Contains(kEdits, id)) {
    if (code == EN_SETFOCUS) fields_->OnEditSetFocus(id);
    if (code == EN_CHANGE) fields_->OnEditChange(id);
    if (code == EN_KILLFOCUS) fields_->OnEditKillFocus(id);
  } else if (Contains(kCombos, id)) {
    if (code == CBN_SETFOCUS) fields_->OnComboSetFocus(id);
    // combo_rewrite_ holds back just the edit notifications; a choice from the list still gets
    // through.
    if ((code == CBN_EDITCHANGE || code == CBN_EDITUPDATE) && !combo_rewrite_) fields_->OnComboEdit(id);
    // One choice from a list can send both codes, so OnComboSelect may run twice for it.
    if (code == CBN_SELENDOK || code == CBN_SELCHANGE) fields_->OnComboSelect(id);
  }
}

BOOL ClientDataForm::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  // BN_CLICKED is 0, and so is the high word of a menu command, so a command from a menu with one
  // of these ids is handled here too.
  if (HIWORD(wparam) == BN_CLICKED) {
    switch (id) {
      case IDC_CD_PREVIOUS_CLIENT:
      case IDC_CD_PREVIOUS_SESSION:
      case IDC_CD_NEXT_SESSION:
      case IDC_CD_NEXT_CLIENT:
        StepTo(id);
        return TRUE;
      case IDC_CD_DIET_FORM:
        OnDietFormButton();
        return TRUE;
      case IDC_CD_PROTOCOL_CHOICE:
        OnStandardProtocolButton();
        return TRUE;
      case IDC_CD_UNDO:
        RunUndo();
        return TRUE;
      case IDC_CD_REDO:
        RunRedo();
        return TRUE;
      case kMeasuredValuesButtonId:
        // The measured values are about to take the place of the fields, so what was typed there
        // is stored first.
        CommitPending();
        values_->OnMeasuredValuesButton();
        return TRUE;
      case kChooseValuesButtonId:
        values_->OnChooseButton();
        return TRUE;
      case kEditValuesButtonId:
        values_->OnEditListButton();
        return TRUE;
      case IDC_CD_WORD:
        // The letter shows the data as stored, so edits in progress are stored first.
        CommitPending();
        BrunokClientDataToWord(&key_, 0);
        return TRUE;
      case IDC_CD_SELECTION_1:
      case IDC_CD_SELECTION_2:
      case IDC_CD_SELECTION_3:
      case IDC_CD_SELECTION_4:
        return TRUE;
      default:
        if (IsRadio(id)) {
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

// Colours the field with the focus by comparing its id with current_id_, which OnCtrlSetFocus
// keeps. The returned brush has to match the background colour set on the device context, so paint
// chooses both together.
HBRUSH ClientDataForm::OnCtlColor(CDC* dc, CWnd* control, UINT ctl_color) {
  const int id = control ? control->GetDlgCtrlID() : 0;
  const bool initialising = CDataFormDlg::initialising_ != 0;
  auto paint = [&](bool focus) {
    dc->SetBkColor(focus ? focus_back_ : normal_back_);
    dc->SetTextColor(focus ? focus_text_ : normal_text_);
    return static_cast<HBRUSH>((focus ? focus_brush_ : normal_brush_).GetSafeHandle());
  };
  if ((ctl_color == CTLCOLOR_EDIT || ctl_color == CTLCOLOR_LISTBOX) && Contains(kEdits, id))
    return paint(edit_permission_ && id == current_id_ && !initialising);
  if ((ctl_color == CTLCOLOR_EDIT || ctl_color == CTLCOLOR_LISTBOX) &&
      (id == IDC_CD_AGE_GROUP || id == IDC_CD_WEEK_MODE)) {
    auto* combo = static_cast<CFormCombo*>(controls_[id].get());
    combo->m_bActive = id == current_id_ ? 1 : 0;
    return paint(id == current_id_ && !initialising);
  }
  // Windows asks for the colours of read-only and disabled edit fields with the static code, so
  // they would miss the branches above.
  if (ctl_color == CTLCOLOR_STATIC && Contains(kReadOnlyShown, id)) return paint(id == current_id_ && !initialising);
  return CDataFormDlg::OnCtlColor(dc, control, ctl_color);
}

void ClientDataForm::OnPaint() {
  CPaintDC dc(this);
  layout_.PaintForm(&dc);
}

void ClientDataForm::OnSysCommand(UINT id, LPARAM lparam) {
  // Windows uses the low four bits of the command for itself, so they are masked off before the
  // comparison.
  if ((id & 0xFFF0) == SC_CLOSE && menu_dialog_ && IsWindow(menu_dialog_))
    ::PostMessage(menu_dialog_, WM_USER, KM_FORM_DATA_GONE, 0);
  CDataFormDlg::OnSysCommand(id, lparam);
}

// The child controls still exist at this point, so their text can be read and stored a last time;
// the base class runs last.
void ClientDataForm::OnDestroy() {
  CommitPending();
  fields_->WriteDatesOnClose();
  CDataFormDlg::OnDestroy();
}

// Remembers the group and the client separately, so saving one kind leaves the stored key of the
// other in place.
void ClientDataForm::SaveCurrentSelectionToSettings() {
  const char type = key_.GetTypeChar();
  if (type == 'F') {
    KTSetGV2(&key_);
    KTWriteIniGV2();
  } else if (type == 'C') {
    KTSetClient2(&key_);
    KTWriteIniClient2();
  }
  // Once the mode has changed, neither the stored kind nor the protocol is overwritten from this
  // form's key.
  if (Forms().mode_changed) return;
  KTSetGV(type == 'F' ? 1 : 0);
  KTWriteIniWasGV();
  CFK protocol(nullptr, 'b');
  // The stored protocol is replaced only if one is found for the key; otherwise the earlier entry
  // stays.
  if (BrunokGetStddRecord(&key_, &protocol)) KTWriteIniStddRecord2(&protocol);
}

// ---- Installation ----

namespace {

// The registry calls this with the general form type. The cast yields null for another kind of
// form or a null pointer, and then nothing happens.
void EndClientDataEditStep(CFormDlg* form) {
  if (auto* client_data = dynamic_cast<ClientDataForm*>(form)) client_data->CloseTextUndoWithMarker();
}

}  // namespace

// Creates no form itself; it hands the registry the slot, the menu button and the two functions
// that make a form and end its edit step.
void InstallClientDataForm() {
  FormDescriptor descriptor;
  descriptor.slot = FormSlot::kClientData;
  descriptor.menu_buttons = {{IDC_MENU_CLIENT_DATA}};
  descriptor.kind.make = MakePlacedForm<ClientDataForm>;
  descriptor.kind.end_edit_step = EndClientDataEditStep;
  InstallForm(descriptor);
}
