#pragma once
// The client data form's field handlers. The form has no save button: each control writes its field of
// the client record the moment its input is complete, with only that field's changed flag set. The
// handlers reach the form through ClientDataFieldHost (controls by id, the record, the undo hooks and the
// recording flags of CCDDlg), so they run against any window that holds the controls.

#include <functional>
#include <memory>

#include "brunok/clients.h"
#include "clients/cd_radios.h"
#include "clients/cd_undo.h"
#include "controls/field_bindings.h"
#include "forms_dialog_ids.h"
#include "framework/cstring.h"
#include "undo/undo_forms.h"
#include "win/systemtime.h"

class CNumberFormat;

// What the handlers need of the form beyond CCDDlg.
class ClientDataFieldHost {
 public:
  virtual ~ClientDataFieldHost() = default;

  // The controls (Form().Controls()), the record, the key, the undo hooks and the flags that stop recording.
  virtual CCDDlg& Form() = 0;
  virtual void RepaintControl(int id) = 0;
  // The sex icon for the sex code.
  virtual void SetSexIcon(LONG sex) = 0;
  // The text of a combo box's edit part, written so that its own notification writes nothing again.
  virtual void SetComboText(int id, const char* text) = 0;
  // A date picker's colours as the focused or the normal field.
  virtual void SetPickerFocusColour(int id, bool focus) = 0;
  // False while the user may not change the client: the handlers then write nothing.
  virtual bool MayEdit() const = 0;
  // A warning box over the form.
  virtual void Warn(const char* text) = 0;
  // The local date; a host may fix it.
  virtual SYSTEMTIME Today() const;
  // The form's Hamming distance of an optimisation level 0 to 2.
  virtual SHORT HammingDistance(int level) const = 0;
  // The range flag of the calendar-week mode with the 3-D frame of 1306.
  virtual void SetWeekRange(bool range) = 0;
  // The diet-form display 1096.
  virtual void RefreshDietText() = 0;
  // The client layout, or the catering-group layout.
  virtual void SwitchLayout(bool catering_group) = 0;
  // Both measured-value lists renew their selection colour.
  virtual void RenewListSelection() = 0;
  // Set while the standard-protocol choice runs: gaining the focus then begins no undo step.
  virtual bool ProtocolChoiceRunning() const = 0;
  virtual bool CateringGroupMode() const = 0;

  // The undo recording the handlers report to, by default the form's recorder (clients/cd_undo.h).
  virtual void UndoEditFocus(int id);
  virtual void UndoEditChanged(int id);
  virtual void UndoEditLeft(int id);
  virtual void UndoDateFocus(int id, LONG value);
  virtual void UndoDateChanged(int id, LONG new_value, LONG old_value);
  virtual void UndoDateLeft(LONG value);
  virtual void RecordSex(LONG old_value, const CString& old_text, const std::function<void(LONG*, CString*)>& write);
  // ids and count name the group; values are indexes into the ids.
  virtual void RecordChoice(const int* ids, int count, LONG old_index, const std::function<LONG()>& write);

 private:
  CDUndoRecorder Recorder();
};

using ClientDataBinding = ControlBinding<ClientDataRecord>;
// The fields the handlers write from their control's text; the guarded ones are the numeric fields.
std::span<const ClientDataBinding> ClientDataBindings();

// The BMI box's text: its label, and the index only where a height and a weight give one.
CString BmiText(double weight, double height);

class ClientDataFields {
 public:
  static constexpr int kSalutation = IDC_CD_SALUTATION, kName = IDC_CD_NAME, kBmi = IDC_CD_BMI, kDiet = IDC_CD_DIET,
                       kProtocol = IDC_CD_PROTOCOL;
  static constexpr int kAge = IDC_CD_AGE, kHeight = IDC_CD_HEIGHT, kWeight = IDC_CD_WEIGHT, kSexIcon = IDC_CD_SEX_ICON,
                       kHamming = IDC_CD_HAMMING;
  static constexpr int kFemale = IDC_CD_FEMALE, kMale = IDC_CD_MALE, kCateringGroup = IDC_CD_CATERING_GROUP;
  static constexpr int kAgeGroup = IDC_CD_AGE_GROUP, kWeekMode = IDC_CD_WEEK_MODE, kWeekTo = IDC_CD_WEEK_TO,
                       kWeekToLabel = IDC_CD_WEEK_TO_LABEL;
  static constexpr int kBirthday = IDC_CD_BIRTHDAY, kSessionDate = IDC_CD_SESSION_DATE;
  enum Group { kSexGroup, kLevelGroup, kOperatorGroup, kCurveGroup };

  explicit ClientDataFields(ClientDataFieldHost& host);
  ~ClientDataFields();
  ClientDataFields(const ClientDataFields&) = delete;
  ClientDataFields& operator=(const ClientDataFields&) = delete;

  // Edits: EN_SETFOCUS, EN_CHANGE, EN_KILLFOCUS.
  void OnEditSetFocus(int id);
  void OnEditChange(int id);
  void OnEditKillFocus(int id);
  // Combo boxes 1298, 1301, 1307: CBN_SETFOCUS; CBN_EDITCHANGE and CBN_EDITUPDATE; CBN_SELENDOK and
  // CBN_SELCHANGE.
  void OnComboSetFocus(int id);
  void OnComboEdit(int id);
  void OnComboSelect(int id);
  // Date pickers 1385, 1386: NM_SETFOCUS, NM_KILLFOCUS, DTN_DATETIMECHANGE, DTN_DROPDOWN and DTN_CLOSEUP.
  void OnPickerSetFocus(int id);
  void OnPickerKillFocus(int id);
  void OnPickerChange(int id);
  void OnPickerDropDown(int id, bool dropped);
  // BN_CLICKED of the sex, optimisation-level, operator and curve-form radios.
  void OnRadioClicked(int id);

  // The focus tracking: the previous control takes the current one, both are repainted.
  void TrackFocus(int id);
  int CurrentControl() const { return current_; }
  int PreviousControl() const { return previous_; }

  // Writes what the focused control holds and a text an undo or redo put back, before the form closes,
  // navigates or switches layout: those fields are otherwise written only when they lose the focus.
  void CommitPending();
  // Every bound field but the age, and the name, show the record, recording nothing.
  void ShowBoundFields();
  // The birthday and session date as on destruction: written, controls left alone.
  void WriteDatesOnClose();

  // Drops the list of the current combo box (1301 or 1307) down or up.
  void ShowComboDropDown(bool show);
  // The undo replay's re-check of a radio group: every other existing radio unchecked, the one checked.
  void CheckRadio3(const int* ids, int id) { CheckRadioGroup(ids, 3, id); }
  void CheckRadio6(const int* ids, int id) { CheckRadioGroup(ids, 6, id); }
  void CheckRadio8(const int* ids, int id) { CheckRadioGroup(ids, 8, id); }
  // Check the radio, store operator or curve form, write the session and pass the fuzzy parameters on.
  void ChangeOperator(int id, SHORT operator_kind);
  void ChangeCurveForm(int id, SHORT curve_form);
  // Sets picker 1385 to the Julian day number.
  void SetBirthdayPicker(LONG julian);
  // Operator, LP and SW3 parameters, curve form and slopes to the fuzzy-set globals.
  void UpdateFuzzyParameters();

  // The loading sets the selected radios and the last chosen combo texts.
  void SetSelectedRadio(Group group, int id);
  int SelectedRadio(Group group) const { return selected_[group]; }
  void SetLastChosenText(int combo, const CString& text);

 private:
  bool MayWrite() const;
  // Writes with the mode; a failed write is reported, and the record and controls show the values from
  // before the change again. True when written.
  bool Write(LONG mode, const ClientDataRecord& before);
  void ShowStored();
  void WriteText(int id);
  void WriteNumber(int id);
  void ShowBmi();
  void ShowField(const ClientDataBinding& binding);
  LONG WriteBirthday(bool show);
  LONG WriteSessionDate();
  void ClickSex(int id);
  void ClickLevel(int id);
  void ClickEvaluation(int id);
  void ChangeEvaluation(Group group, int id, SHORT ClientDataRecord::*field, LONG ClientDataRecord::*flag, SHORT value);
  void CheckRadioGroup(const int* ids, int count, int id);
  void InstallGuard(int id);
  void RemoveGuard();
  void CheckGuard(int id);

  gui::ControlLayer& Controls() const { return host_.Form().Controls(); }

  ClientDataFieldHost& host_;
  int current_ = -1, previous_ = -1;
  int selected_[4] = {-1, -1, -1, -1};
  CString last_age_group_text_, last_week_mode_text_;
  std::unique_ptr<CNumberFormat> guard_;
  int guard_control_ = -1;
  CString previous_text_;
  bool birthday_dropped_ = false, session_date_dropped_ = false;
  // The guard cut a height typed with more than one digit of metres.
  bool height_cut_ = false;
};

// The salutation after a change of sex: a blank or the other word alone becomes the word, else the
// first other word inside the text is exchanged.
CString SwapSalutation(const CString& text, bool male);
// Whole years from birth to today.
int AgeInYears(const SYSTEMTIME& birth, const SYSTEMTIME& today);
