#pragma once
// The client data form (IDD_CLIENT_DATA): one client, or one catering-group plan, with its current session.
// It loads the key's record into its controls, steps between clients and sessions, switches between the
// client and the catering-group layout, colours the focused field, and writes the current client or plan
// back to the settings when it closes. The field handlers write single fields; the undo stack records them
// through the form's side in undo/undo_forms.h.

#include <map>
#include <memory>

#include "brunok/clients.h"
#include "clients/cd_fields.h"
#include "clients/cd_keys.h"
#include "clients/cd_layout.h"
#include "clients/cd_lists.h"
#include "clients/cd_undo.h"
#include "controls/data_form_dlg.h"
#include "controls/form_button.h"
#include "controls/form_fields.h"
#include "forms_dialog_ids.h"
#include "gui/gdi.h"
#include "gui_controls/button.h"
#include "gui_controls/static.h"
#include "registry/open_forms.h"
#include "undo/undo_forms.h"

class CFormList;
struct CKDAgeBand;

class ClientDataForm : public CDataFormDlg,
                       public CCDDlg,
                       public ClientDataLayoutHost,
                       public ClientDataFieldHost,
                       public CDKeyHost,
                       public MeasuredValueOwner {
 public:
  static constexpr UINT kTemplate = IDD_CLIENT_DATA;

  // parent: the shell frame; hint: the window that shows the controls' hints.
  ClientDataForm(CWnd* parent, LONG left, LONG top, LONG width, LONG height, HWND view, HWND menu, HWND hint);
  ~ClientDataForm() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  int Refresh() override;
  void OnCtrlSetFocus(int id) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT ctl_color) override;
  // Tab and Enter go to the keyboard before the dialog's own navigation takes them.
  BOOL PreTranslateMessage(MSG* message) override;
  int OnCtrlKeyDown(int id, UINT* key, UINT* repeat, UINT* flags) override;

  void SetCurrentControl(CWnd* window, int id);
  void EnableInputControls(BOOL enable);
  int CheckEditPermission();
  // Loads the key and disables the steps that have nowhere to go; asks the menu to close the form when the
  // key is gone.
  void UpdateSessionNavigation();
  // On the focus of the numeric edits: remembers the text and selects it.
  void InstallTextGuard(CWnd* window, const char* allowed, int max_length);

  // With a key, the key becomes the form's; a failed read keeps the key that was shown.
  LONG LoadClientData(const CFK* key = nullptr);
  void UpdateWindowTitle();
  void FormatQuantityText(double value, int id);
  CString BuildBmiText() const;
  void SwitchToGroupLayout();
  void SwitchToClientLayout();
  void ShowClientControls(BOOL show);
  void ShowDetailControls(BOOL show) override;
  void ShowUndoInfo();
  void StepTo(int button);

  // The form's controls by id, for its undo stack, layout, field handlers and keyboard.
  gui::ControlLayer& Controls() const override { return window_controls_; }

  // The form's side of its undo stack.
  void FocusControl(int id) override;
  ClientDataRecord& Record() override { return record_; }
  CFK ClientKey() const override { return key_; }
  bool HasWindow() const override { return GetSafeHwnd() != 0; }
  void ShowUndoInfo(const CString& text) override;
  void SetDateValue(int id, int kind, LONG value) override;
  void SetGender(int kind, const char* salutation) override;
  void SetChoice(const int* ids, int count, int index) override;

  // What the layout asks of the form.
  void PlaceFormWindow(LONG left, LONG top, LONG width, LONG height) override;
  CSize ClientSize() override;
  int WindowHeight() override;
  int IsCateringLayout() override { return group_mode_; }
  int IsMeasuredValueMode() override { return values_ && values_->mode_; }
  int IsSelectionListShown() override { return values_ && values_->selection_shown_; }
  int IsWeekRange() override { return week_range_; }
  int IsInitialising() override { return CDataFormDlg::initialising_; }
  int IsLPOperatorAllowed() override { return allow_lp_; }
  int BmiWidth() override { return button_1300_width_ - 4; }
  CSize TemplateSize(int id) override;
  void DrawControlFrame(CDC* dc, int id, int erase) override;
  void Repaint(const CRect* area) override;
  int ListColumnCount(int list_id) override;
  int ListColumnWidth(int list_id, int column) override;
  void SetListColumnWidth(int list_id, int column, int width) override;
  int ListNeededHeight(int list_id) override;
  void SetListNeededHeight(int list_id, int height) override;

  // What the field handlers ask of the form.
  CCDDlg& Form() override { return *this; }
  void RepaintControl(int id) override;
  void SetButtonCaption(int id, const char* caption) override;
  void SetSexIcon(LONG sex) override;
  void SetComboText(int id, const char* text) override;
  void SetPickerFocusColour(int id, bool focus) override;
  bool MayEdit() const override { return edit_permission_ != 0; }
  void Warn(const char* text) override;
  SHORT HammingDistance(int level) const override;
  void SetWeekRange(bool range) override;
  void RefreshDietText() override;
  void SwitchLayout(bool catering_group) override;
  void RenewListSelection() override;
  bool ProtocolChoiceRunning() const override { return protocol_choice_ != 0; }
  bool CateringGroupMode() const override { return group_mode_ != 0; }

  // What the keyboard asks of the form.
  int CurrentControl() const override { return current_id_; }
  bool GroupMode() const override { return group_mode_ != 0; }
  bool MeasuredValuesMode() const override { return values_ && values_->mode_; }
  bool SelectionListOpen() const override { return values_ && values_->selection_shown_; }
  bool WeekRange() const override { return week_range_ != 0; }
  int ListRows(int list) const override;
  void FocusList(int list) override;
  void ClickRadio(int id) override { fields_->OnRadioClicked(id); }
  void ChangeOperator(int id, int number) override;
  void ChangeCurveForm(int id, int number) override;
  void CommitMeasure(int id) override { fields_->OnEditKillFocus(id); }
  void ClickButton(int id) override;
  void RunUndo() override;
  void RunRedo() override;
  void ToggleDietSign() override;
  bool FocusMenuSection() override;
  void ShowHelp() override;
  void Beep(UINT type) override;
  CFK EditedKey() const override { return key_; }
  void ShowError(const char* text) override { Warn(text); }

  // What the measured-value lists ask of the form.
  CWnd* FormWindow() override { return this; }
  const CFK& SessionKey() override { return key_; }
  int IsEditAllowed() override { return edit_permission_; }
  int& ProgrammaticChange() override { return filling_; }
  int HandleKey(UINT* key, int phase) override;
  void InstallEditKeys(CWnd* editor) override;
  void DrawModeFrames() override;
  void PlaceMeasuredValueArea() override;
  void DrawListFrame(int list_id, int draw) override;
  int RightColumnX() override { return layout_.RightColumn(); }
  int SpacingUnit() override { return layout_.spacing_; }

  ClientDataFields& Fields() { return *fields_; }
  CDMeasuredValues& MeasuredValues() { return *values_; }
  CDUndoRecorder& Recorder() { return recorder_; }

  // The shell frame moved or sized: the form follows and lays itself out again.
  LONG LayOut(int left, int top, int width, int height) override;
  ClientDataLayout& Layout() { return layout_; }

  // State the tests and the later handlers read.
  const CFK& Key() const { return key_; }
  int IsGroupMode() const { return group_mode_; }
  int EditPermission() const { return edit_permission_; }
  int CurrentControlId() const { return current_id_; }
  int SelectedSex() const { return selected_sex_; }
  int SelectedStrength() const { return selected_strength_; }
  int Initialising() const { return CDataFormDlg::initialising_; }
  bool ReferenceInserted() const { return reference_inserted_ != 0; }
  // The age as it was shown, in the unit of 1124.
  CString ShownAgeText() const { return shown_age_text_; }

 protected:
  void OnPaint() override;
  void OnDestroy() override;
  void OnSysCommand(UINT id, LPARAM lparam) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  void OnRButtonDblClk(UINT flags, CPoint point) override;

 private:
  void SetInitialising(int on);
  void ShowLoadedRecord(const ClientDataRecord& loaded);
  void HandleUserMessage(WPARAM code, LPARAM argument);
  CWnd* Item(int id) const;
  // The steps of OnInitDialog.
  void SetUpColoursAndDateFont();
  void SetUpButtonsAndCaptions();
  void SetCaptions();
  void SetEvaluationCaptions();
  void SetUpIconsAndWeekModes();
  void LayOutFromTemplate();
  void ShowStartMode();
  void ShowModeLabels();
  void SetUpEvaluation();
  void ShowUndoControls();
  void FocusFirstControl();
  void ShowAge();
  void ShowStandardProtocol();
  // The diet form: the folder of the calculation modules, the selection's description (display mode 1,
  // or the form's sign), its repair (non-zero when it changed), the diet dialog (1 when a changed
  // selection was stored) and the button that opens it.
  static CString GetModuleFolder();
  CString BuildDietText(int mode);
  int MakeDietValid();
  int RunDietDialog();
  void OnDietFormButton();
  struct DietPerson {
    LONG sex, age, height, weight, fat;
  };
  DietPerson DietPersonValues() const;
  // 1301 emptied and, with fill, refilled with the diet model's age groups; the one that fits the session
  // is selected.
  void FillAgeGroupList(int fill);
  // 1100: the session's standard protocol chosen in the plan choice, with its text step for 1099.
  void OnStandardProtocolButton();

 public:
  // Two age groups by their age in months: -1, 0 or 1; a missing one compares equal.
  static int CompareAgeGroupEntries(const CKDAgeBand* a, const CKDAgeBand* b);

 private:
  void SelectSexRadio();
  bool InHotArea(CPoint point) const;
  void InsertReferenceValues();
  void TakeBackReferenceValues();
  // The age field's text as months, read in the unit shown; false when the text is no age.
  bool AgeMonthsFromText(const CString& text, SHORT* months) const;
  void WriteSessionPart();
  void SaveCurrentSelectionToSettings();
  void SetSexIcon();
  bool EvaluationAllowed() const { return allow_lp_ != 0; }

  template <class T>
  T* Make(int id) {
    auto control = std::make_unique<T>();
    T* raw = control.get();
    controls_[id] = std::move(control);
    return raw;
  }
  template <class T, class... A>
  T* MakeWith(int id, A... args) {
    auto control = std::make_unique<T>(args...);
    T* raw = control.get();
    controls_[id] = std::move(control);
    return raw;
  }

  std::map<int, std::unique_ptr<CWnd>> controls_;
  mutable gui::WindowControls window_controls_{*this};
  std::map<int, CFormButton*> buttons_;

  CFK key_{nullptr, 'b'};
  ClientDataRecord record_;
  int group_mode_ = 0;
  int edit_permission_ = 0;
  int current_id_ = -1;
  int previous_id_ = -1;
  int selected_strength_ = -1, selected_sex_ = -1, selected_operator_ = -1, selected_curve_ = -1;
  int undo_replay_ = 0;
  int combo_rewrite_ = 0;
  int protocol_choice_ = 0;
  LONG hamming_[3] = {3, 7, 15};
  int diet_display_sign_ = 1;
  int diet_selection_valid_ = 0;
  int week_range_ = 1;
  int allow_lp_ = 0;
  int new_features_ = 0;
  COLORREF focus_back_ = 0xECCCB2, focus_text_ = 0x402000;
  COLORREF normal_back_ = 0xC0C0C0, normal_text_ = 0x000000;
  CBrush focus_brush_, normal_brush_;
  CFont date_font_;
  CRect operator_box_, curve_box_;
  int button_1300_width_ = 0;
  CString text_at_focus_;
  CString last_week_text_, last_age_group_text_;
  CString shown_age_text_;
  int shown_age_in_months_ = 0;
  CFormList* List(int list_id) const;
  CWnd* Window(int id) const;
  // The edit of the form that holds the focus, 0 elsewhere.
  int FocusedEdit() const;
  // Writes the focused field and a text an undo or redo put back.
  void CommitPending();
  void RouteNotification(int id, int code);
  std::map<int, CSize> template_sizes_;
  ClientDataLayout layout_{*this};
  CDUndoRecorder recorder_{*this, [this] { return FocusedEdit(); }};
  std::unique_ptr<ClientDataFields> fields_;
  std::unique_ptr<CDKeyboard> keyboard_;
  std::unique_ptr<CDMeasuredValues> values_;
  // What the fields held before the reference person's values went in.
  int reference_inserted_ = 0;
  double reference_old_height_ = 0, reference_old_weight_ = 0;
};

// Slot 9 of the registry and the menu's button 1233.
void InstallClientDataForm();
