// The client data form's side of its parts: what its undo stack, layout, field handlers, keyboard and
// measured-value lists ask of it, answered from its controls by id.

#include "brunok/clients.h"
#include "clients/cd_buttons.h"
#include "clients/cd_form.h"
#include "clients/cd_form_parts.h"
#include "common/grid/cell_grid.h"
#include "common/grid/grid_edit.h"
#include "forms_dialog_ids.h"
#include "gui/dc.h"
#include "gui/system_metrics.h"
#include "tamsil/tamsil.h"
#include "zentor/zentor.h"

using namespace cd_form;

namespace {

// Enter, Tab, Escape and the arrows end or move the value's editing in the list: the editor keeps them.
int GridEditorKeys(UINT key, UINT flags, int key_up) {
  // The range test works because the arrow codes are consecutive: VK_LEFT 37, VK_UP 38, VK_RIGHT
  // 39, VK_DOWN 40. Other keys go to the shared edit callback as a single press; it gets the
  // address of a local copy, so a key it changes does not reach the caller.
  if (key == VK_RETURN || key == VK_TAB || key == VK_ESCAPE || (key >= VK_LEFT && key <= VK_DOWN)) return 0;
  return CDEditKeyCallback(&key, 1, flags, key_up);
}

}  // namespace

// ---- The undo stack's side ----

void ClientDataForm::FocusControl(int id) {
  // The two lists are members of values_, so they take the focus through FocusList, which also
  // tells values_ and renews the selection colours.
  if (id == kAssignedValuesListId || id == kFreeCategoriesListId) {
    FocusList(id);
    return;
  }
  if (CWnd* item = Item(id)) {
    // The form's own focus handling runs before Windows moves the focus; an id without a control
    // changes nothing.
    OnCtrlSetFocus(id);
    ::SetFocus(item->GetSafeHwnd());
  }
}

void ClientDataForm::ShowUndoInfo(const CString& text) {
  if (Item(kInfoField)) Controls().SetText(kInfoField, text);
}

void ClientDataForm::ShowUndoInfo() { UpdateUndoInfo(); }

// Kind 0 is the birthday: value is a Julian date and goes to client part 1. Another kind is the
// session date, which is split into day, month and year and goes to part 2. The record is written
// even when no picker exists under id.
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
  // The cast is unchecked, so id must name one of the date pickers.
  if (auto found = controls_.find(id); found != controls_.end())
    static_cast<CFormDateTime*>(found->second.get())->SetTime(&time);
  BrunokClientPutData(&key_, &record_, kind == 0 ? 1 : 2);
}

// Kind 1 stores sex 1, another kind stores 0. Record, radio buttons, icon and salutation are all
// set here, so that the form and the stored client part 1 agree.
void ClientDataForm::SetGender(int kind, const char* salutation) {
  record_.Sex = kind == 1 ? 1 : 0;
  record_.SexChanged = 1;
  record_.Salutation = salutation;
  record_.SalutationChanged = 1;
  selected_sex_ = record_.Sex == 1 ? IDC_CD_MALE : IDC_CD_FEMALE;
  fields_->CheckRadio3(kSexRadios, selected_sex_);
  fields_->SetSelectedRadio(ClientDataFields::kSexGroup, selected_sex_);
  SetSexIcon();
  Controls().SetText(IDC_CD_SALUTATION, salutation);
  BrunokClientPutData(&key_, &record_, 1);
}

// The size of the group tells which one is meant: 8 ids are the operators, 6 the curve forms, and
// otherwise the optimisation levels. An index outside the group is ignored.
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
  // The index itself is the stored strength and also picks the distance shown. With the initial
  // distances 3, 7 and 15, index 1 stores strength 1 and shows 7. This branch needs a group of no
  // more than three ids, the size of hamming_.
  record_.OptimisationStrength = static_cast<SHORT>(index);
  record_.OptimisationStrengthChanged = 1;
  selected_strength_ = id;
  Controls().SetText(IDC_CD_HAMMING, CString(std::to_string(hamming_[index]).c_str()));
  BrunokClientPutData(&key_, &record_, 2);
}

// ---- The layout's host ----

void ClientDataForm::PlaceFormWindow(LONG left, LONG top, LONG width, LONG height) {
  // Values the form has computed already come as they are; a kept value is derived from the shell.
  if (left == kKeepValue || top == kKeepValue || width == kKeepValue || height == kKeepValue) {
    // One kept value is enough to send all four through the calculation.
    ComputePlacement(left, top, width, height, 0);
  } else {
    // height_ excludes the title bar, which is added only for the window call: 600 with a 23 pixel
    // caption gives a window 623 high.
    x_ = left, y_ = top, width_ = width, height_ = height;
  }
  ::SetWindowPos(m_hWnd, 0, x_, y_, width_, height_ + GetSystemMetrics(SM_CYCAPTION), SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(SW_SHOW);
}

CSize ClientDataForm::ClientSize() {
  // Before the window exists the size is 0 by 0.
  CRect client(0, 0, 0, 0);
  if (GetSafeHwnd()) GetClientRect(&client);
  return client.Size();
}

int ClientDataForm::WindowHeight() { return GetWndHeight(this); }

CSize ClientDataForm::TemplateSize(int id) {
  // An id without a recorded template size gets the control's present size.
  const auto found = template_sizes_.find(id);
  return found != template_sizes_.end() ? found->second : Controls().Size(id);
}

void ClientDataForm::DrawControlFrame(CDC* dc, int id, int erase) {
  CWnd* item = Window(id);
  // The qualifier is needed: this method hides the base class's version that takes a window.
  if (item) CDataFormDlg::DrawControlFrame(dc, item, erase);
}

void ClientDataForm::Repaint(const CRect* area) {
  if (!GetSafeHwnd()) return;
  if (area)
    InvalidateRect(area);
  else
    Invalidate();
  // Paints at once instead of waiting for the message queue, so state that painting reads must be
  // set before the call.
  UpdateWindow();
}

// Null for other ids and until values_ is made. The pointer leads into values_ and must not
// outlive it.
CFormList* ClientDataForm::List(int list_id) const {
  if (!values_) return nullptr;
  if (list_id == kAssignedValuesListId) return &values_->assigned_;
  if (list_id == kFreeCategoriesListId) return &values_->unassigned_;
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
  if (list_id == kAssignedValuesListId) return values_->assigned_.NeededHeight();
  if (list_id == kFreeCategoriesListId) return values_->unassigned_.NeededHeight();
  return 0;
}

void ClientDataForm::SetListNeededHeight(int list_id, int height) {
  if (list_id == kAssignedValuesListId) values_->assigned_height_ = height;
  if (list_id == kFreeCategoriesListId) values_->unassigned_height_ = height;
}

LONG ClientDataForm::LayOut(int left, int top, int width, int height) {
  // The layout below gets the members as placed and adjusted, not the arguments of the shell
  // frame.
  ComputePlacement(left, top, width, height, 0);
  AdjustForWindowsVersion();
  layout_.LayoutForm(x_, y_, width_, height_);
  return 1;
}

// ---- The field handlers' host ----

void ClientDataForm::SetButtonCaption(int id, const char* caption) {
  const auto button = buttons_.find(id);
  if (button == buttons_.end() || !button->second) return;
  // A button without a row in the table keeps inset 0.
  short inset = 0;
  for (const FormButtonRow& row : ClientDataButtons())
    if (row.id == id) inset = row.caption_left;
  button->second->SetCaption(caption, inset, 0);
  button->second->Invalidate();
}

void ClientDataForm::RepaintControl(int id) {
  if (CWnd* item = Window(id)) item->Invalidate();
}

void ClientDataForm::SetSexIcon(LONG sex) {
  // Code 2 is the catering group, 1 male, and anything else female.
  selected_sex_ = sex == 2 ? IDC_CD_CATERING_GROUP : sex == 1 ? IDC_CD_MALE : IDC_CD_FEMALE;
  SetSexIcon();
}

void ClientDataForm::SetComboText(int id, const char* text) {
  // The rewrite's own change notification must not rewrite again.
  if (combo_rewrite_ || Controls().Text(id) == text) return;
  combo_rewrite_ = 1;
  Controls().SetText(id, text);
  combo_rewrite_ = 0;
}

void ClientDataForm::SetPickerFocusColour(int id, bool focus) {
  // Keeps other ids away from the cast, and from controls_[id], which would insert an empty entry
  // for an unknown id.
  if (!Contains(kPickers, id)) return;
  auto* picker = static_cast<CFormDateTime*>(controls_[id].get());
  // Without edit permission a focused picker keeps the normal background.
  picker->SetBackColor(FALSE, focus && edit_permission_ ? focus_back_ : normal_back_);
  picker->Invalidate();
}

void ClientDataForm::Warn(const char* text) {
  // The two calls belong together: leaving between them would keep the windows disabled.
  EnableAllWindows(FALSE);
  KAMsgInfo(T(15002000), text);
  EnableAllWindows(TRUE);
}

SHORT ClientDataForm::HammingDistance(int level) const {
  // A level outside 0 to 2 gives 0.
  return level >= 0 && level < 3 ? static_cast<SHORT>(hamming_[level]) : SHORT{0};
}

void ClientDataForm::SetWeekRange(bool range) {
  // Set before the repaint, which happens within the call.
  week_range_ = range ? 1 : 0;
  Repaint(nullptr);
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
  // Does nothing before the field handlers and the window exist, so undo and redo can call it
  // unconditionally.
  if (fields_ && GetSafeHwnd()) fields_->CommitPending();
}

int ClientDataForm::FocusedEdit() const {
  const int id = Controls().Focused();
  // A focused list, combo or button counts as no edit and gives 0; the undo recorder asks through
  // this.
  return Contains(kEdits, id) ? id : 0;
}

// ---- The keyboard's host ----

int ClientDataForm::ListRows(int list) const {
  CFormList* grid = List(list);
  return grid ? grid->GetRowCount() : 0;
}

void ClientDataForm::FocusList(int list) {
  CFormList* grid = List(list);
  if (!grid || !grid->GetSafeHwnd()) return;
  // values_ must know the new focus id before the selection colours are renewed; the window focus
  // moves last.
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
  // A sent command would reach the handler even for a disabled button, hence the check.
  // SendMessage returns only after the click has been handled.
  if (CWnd* item = Item(id); item && item->IsWindowEnabled())
    SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), static_cast<LPARAM>(item->GetSafeHwnd()));
}

// The text an undo or redo put back is written at once, so the tables follow what the form shows.
void ClientDataForm::RunUndo() {
  // Text still being typed in the focused field is written first, so the undo does not run over an
  // uncommitted entry.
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
  // Flips between 1 and -1, so a second call restores the first display.
  diet_display_sign_ = -diet_display_sign_;
  RefreshDietText();
}

bool ClientDataForm::FocusMenuSection() {
  CMenuDlg* menu = MenuObject();
  // False tells the caller that there was no menu button to focus.
  if (!menu || !menu_dialog_) return false;
  const HWND button = ::GetDlgItem(menu_dialog_, IDC_MENU_CLIENT_DATA);
  if (!button) return false;
  ::SetFocus(button);
  return true;
}

void ClientDataForm::ShowHelp() { KTAufrufHilfe(m_hWnd, m_nIDHelp); }

void ClientDataForm::Beep(UINT type) { ::MessageBeep(type); }

// ---- The measured values' host ----

int ClientDataForm::HandleKey(UINT* key, int phase) {
  int handled = 0;
  // The handled flag is dropped here; the caller sees only the result and any change made to key.
  return keyboard_ ? keyboard_->HandleKey(key, &handled, phase) : 0;
}

void ClientDataForm::InstallEditKeys(CWnd* editor) {
  // An editor of another type is left without the hook.
  if (auto* grid_editor = dynamic_cast<CGridEditor*>(editor)) grid_editor->SetKeyHook(GridEditorKeys);
}

void ClientDataForm::DrawModeFrames() {
  CClientDC dc(this);
  layout_.DrawPersonalFrames(&dc);
  layout_.DrawDetailFrames(&dc);
}

void ClientDataForm::PlaceMeasuredValueArea() {
  {
    // The inner block releases the device context before the places are copied.
    CClientDC dc(this);
    layout_.PlaceMeasuredValueArea(&dc);
  }
  // The lists' places are copies, so they must be taken over again after each placement.
  values_->assigned_place_ = layout_.assigned_list_place_;
  values_->unassigned_place_ = layout_.unassigned_list_place_;
}

void ClientDataForm::DrawListFrame(int list_id, int draw) {
  CClientDC dc(this);
  // The flags are opposites: draw 0 becomes erase 1, and non-zero draw becomes erase 0.
  DrawControlFrame(&dc, list_id, draw ? 0 : 1);
}
