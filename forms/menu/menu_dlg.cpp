/*
 * Runs the main menu dialog, which shows one of four button sections at a time. A click ends in
 * RunCommand, which handles the menu's own buttons directly and looks the others up in a registry
 * of commands keyed by button id; a button that has neither stays disabled. Choosing section 0 or
 * 1 also switches the stored working mode and its current key. The plan state, where 2 blocks
 * optimisation, is consulted whenever buttons are enabled. WM_USER codes and timers unknown to the
 * menu go to the plan module first and then to the general form handlers.
 */
#include "menu/menu_dlg.h"

#include <map>
#include <string>

#include "brunok/backup.h"
#include "brunok/restore.h"
#include "brunok/search_tables.h"
#include "common/text/import_options.h"
#include "consumption/branded_switch.h"
#include "forms_dialog_ids.h"
#include "gui/dc.h"
#include "gui/system_metrics.h"
#include "gui_display/menu.h"
#include "library/form_colors.h"
#include "library/forms_state.h"
#include "library/km_codes.h"
#include "menu/client_keys.h"
#include "menu/menu_buttons.h"
#include "registry/menu_messages.h"
#include "registry/open_forms.h"
#include "tamsil/tamsil.h"
#include "win/trace.h"
#include "window/window_model.h"
#include "zentor/zentor.h"

namespace {

constexpr LONG kLastMenuSetting = 10074;
constexpr LONG kLastButtonSetting = 10063;
constexpr LONG kColorSchemeSetting = 10073;
constexpr int kFirstSectionButton = IDC_MENU_SECTION_0;

// The map is created on first use, so commands can be registered before any menu exists.
std::map<int, MenuCommand>& Commands() {
  static std::map<int, MenuCommand> commands;
  return commands;
}

// Prefers the handle of the form object and falls back to the window recorded in the slot; 0 when
// no form is open.
HWND OpenFormWindow() {
  const FormSlot slot = OpenFormSlot();
  if (slot == FormSlot::kNone) return 0;
  const OpenForm& open = Slot(slot);
  return open.form && open.form->GetSafeHwnd() ? open.form->GetSafeHwnd() : open.window;
}

// While this is null, RestoreData runs Data_Restore.
MenuRestoreRun g_restore_run = nullptr;

bool PlanIsActive() { return Forms().plan_window && Forms().plan_active; }

// The line is zeroed first, so it reads 0 unless the restore reports one; a null text becomes an
// empty string.
CString RestoreErrorText(LONG* line) {
  *line = 0;
  const char* text = BrunokSer_get_Error_Info(line);
  return text ? CString(text) : CString();
}

// The restore's codes that say on their own what went wrong, beside the detail the restore keeps; null
// for the others, which show the code and the reader's line.
const char* RestoreCodeText(LONG code) {
  switch (code) {
    case 30011:
      return "Die Sicherung enth\xE4lt eine Kopfzeile, die sich nicht lesen l\xE4sst.";
    case 30016:
      return "F\xFCr einen Eintrag der Sicherung ist in seiner Kategorie keine Nummer mehr frei.";
    case 30907:
      return "Die Datei mit den Auslieferungsfiltern wurde nicht gefunden.";
    case 89000022:
      return "Die Datei ist keine Sicherung dieses Programms; es wurde nichts zur\xFC"
             "ckgesichert.";
    default:
      return nullptr;
  }
}

}  // namespace

// A null command removes the entry. A button's enabled state follows the registry only at the next
// EnableButton call, so commands belong in place before the dialog is initialised.
void SetMenuCommand(int button_id, MenuCommand command) {
  if (command)
    Commands()[button_id] = command;
  else
    Commands().erase(button_id);
}

void SetMenuRestoreRun(MenuRestoreRun run) { g_restore_run = run; }

MenuCommand TheMenuCommand(int button_id) {
  const auto found = Commands().find(button_id);
  return found == Commands().end() ? nullptr : found->second;
}

// The button objects are made from the table here because DoDataExchange binds each one to its
// control, and Button finds them by id. The last parameter, unnamed, is ignored.
CMenuDlg::CMenuDlg(CWnd* parent, CWnd* frame, CWnd* view, LONG left, LONG top, LONG width, LONG)
    : MenuDialog(kMenuTemplate, parent), parent_(parent), frame_window_(frame), view_(view) {
  for (const MenuButtonEntry& entry : kMenuButtons) buttons_.push_back({entry.id, std::make_unique<CFormButton>(this)});
  m_pFrame = frame;
  SetFormColorScheme(static_cast<int>(KTGetIniIntegerSimple(kColorSchemeSetting)));
  ComputePlacement(left, top, width);
}

// A stored menu setting of -1 turns remembering off: nothing is written, and the next start opens
// section 0. Otherwise the last button and the section are kept for OnInitDialog.
CMenuDlg::~CMenuDlg() {
  if (KTGetIniIntegerSimple(kLastMenuSetting) != -1) {
    KTSetIniInteger(kLastButtonSetting, last_button_);
    KTSetIniInteger(kLastMenuSetting, active_section_);
    KTSetLastMenu(active_section_);
  }
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL CMenuDlg::CreateMenu() { return CreateModeless(parent_, FormRole::kMenu); }

HWND CMenuDlg::ParentFrame() const { return parent_ ? parent_->GetSafeHwnd() : 0; }

CFormButton* CMenuDlg::Button(int id) {
  for (ButtonSlot& slot : buttons_)
    if (slot.id == id) return slot.button.get();
  return nullptr;
}

void CMenuDlg::DoDataExchange(CDataExchange* dx) {
  CFormDlg::DoDataExchange(dx);
  for (ButtonSlot& slot : buttons_) DDX_Control(dx, slot.id, *slot.button);
}

BOOL CMenuDlg::OnInitDialog() {
  CFormDlg::OnInitDialog();
  hover_brush_.CreateSolidBrush(hover_back_);
  active_brush_.CreateSolidBrush(active_back_);
  normal_brush_.CreateSolidBrush(normal_back_);

  for (const MenuButtonEntry& entry : kMenuButtons)
    if (entry.bitmap) Button(entry.id)->LoadFaces(entry.bitmap, false, entry.focus_is_up);
  for (int section = 0; section < 4; ++section) {
    const MenuTabStatics& tab = kMenuTabs[section];
    controls_.SetText(tab.caption, T(5100001 + section));
    for (const int line : {tab.top, tab.bottom, tab.side}) controls_.SetText(line, "");
  }
  CFK current;
  GetCurrentClientKey(&current);
  for (const MenuButtonEntry& entry : kMenuButtons) {
    CFormButton* button = Button(entry.id);
    if (entry.caption) button->SetCaption(T(entry.caption), entry.indent, 0);
    if (entry.hint) button->SetHint(entry.hint, m_pFrame);
  }
  // Must follow the loop above, which gives the consumption button its client hint from the table.
  if (current.GetTypeChar() == 'F') Button(IDC_MENU_CONSUMPTION)->SetHint(15200033, m_pFrame);

  for (const int id : {IDC_MENU_ANALYSIS, IDC_MENU_OPTIMISATION, IDC_MENU_OPTIMISATION_GROUP,
                       IDC_MENU_STANDARD_PROTOCOL, IDC_MENU_RECIPES, IDC_MENU_INGREDIENTS, IDC_MENU_BLS_EXTENSION,
                       IDC_MENU_SETTINGS, IDC_MENU_BACKUP, IDC_MENU_RESTORE})
    controls_.Show(id, false);
  // Asking for TRUE everywhere still leaves buttons without a registered command disabled, as
  // EnableButton checks Usable.
  for (const MenuButtonEntry& entry : kMenuButtons) EnableButton(entry.id, TRUE);
  controls_.Focus(IDC_MENU_CLIENTS);
  Layout(kKeepValue, kKeepValue, kKeepValue);

  const LONG start = KTGetIniIntegerSimple(kLastMenuSetting);
  // Anything outside 0 to 3, such as -1, opens section 0 and leaves the stored button unused.
  const bool restored = start >= 0 && start <= 3;
  SelectSection(restored ? static_cast<int>(start) : 0);
  // With FALSE the call gives this window its own copy of the system menu, so removing the first
  // item leaves other windows' menus alone.
  if (const HMENU system_menu = GetSystemMenu(m_hWnd, FALSE)) DeleteMenu(system_menu, 0, MF_BYPOSITION);
  const LONG last = KTGetIniIntegerSimple(kLastButtonSetting);
  // Comes after SelectSection, which puts the focus on the first button of its row.
  if (restored && last >= 0) controls_.Focus(static_cast<int>(last));
  // FALSE tells the dialog manager to keep the focus set above; TRUE would move it to the default
  // control.
  return FALSE;
}

bool CMenuDlg::Usable(int id) {
  if (IsMenuOwnCommand(id)) return true;
  return TheMenuCommand(id) != nullptr;
}

void CMenuDlg::EnableButton(int id, BOOL on) { controls_.Enable(id, on && Usable(id)); }

// The analysis and optimisation buttons are not in kSectionRows, so sections 0 and 1 need them
// handled separately.
void CMenuDlg::ShowSectionRow(int section, bool show) {
  for (const int id : kSectionRows[section]) controls_.Show(id, show);
  if (section <= 1)
    for (const int id : {IDC_MENU_ANALYSIS, IDC_MENU_OPTIMISATION, IDC_MENU_OPTIMISATION_GROUP})
      controls_.Show(id, show);
}

// Hiding must come before showing because sections 0 and 1 share buttons. Going from 0 to 1, the
// loop hides the Plan button with row 0, and the new row then shows it again. A section outside 0
// to 3 is ignored.
void CMenuDlg::SelectSection(int section) {
  if (section < 0 || section > 3) return;
  // Every other section's row goes, not only the last one's: the template shows them all at first.
  for (int other = 0; other < 4; ++other)
    if (other != section) ShowSectionRow(other, false);
  active_section_ = section;
  for (const int id : kSectionRows[section]) controls_.Show(id, true);
  if (section <= 1) {
    SetCaptionSet(section == 0 ? 1 : 0);
    ResetPlanState();
    // The section number doubles as the working mode: 0 for clients, 1 for group catering.
    // Sections 2 and 3 leave the mode and the current keys as they are.
    SwitchClientMode(section);
    // Set only after the switch. While the flag is false, StoreCurrentClientKeys writes the mode;
    // once it is true, SwitchClientMode does so, and the mode is stored either way.
    ModeChanged() = true;
    for (const int id : {IDC_MENU_ANALYSIS, IDC_MENU_OPTIMISATION, IDC_MENU_OPTIMISATION_GROUP})
      controls_.Show(id, true);
  }
  Layout(kKeepValue, kKeepValue, kKeepValue);
  controls_.Focus(kSectionRows[section].front());
}

void CMenuDlg::NextSection() { SelectSection((active_section_ + 1) % 4); }

// Adding 3 steps back by one without a negative remainder: section 0 gives 3 and section 2 gives
// 1.
void CMenuDlg::PreviousSection() { SelectSection((active_section_ + 3) % 4); }

// Row 0 of the captions is for plans, row 1 for clients, with columns in the order of ids. The
// hint of the consumption button changes along with its caption.
void CMenuDlg::SetCaptionSet(int client_set) {
  const LONG captions[2][3] = {{15100021, 15100026, 15100027}, {15100001, 15100006, 15100007}};
  const int ids[3] = {IDC_MENU_CLIENT_DATA, IDC_MENU_CONSUMPTION, IDC_MENU_PLAN};
  for (int i = 0; i < 3; ++i) {
    CFormButton* button = Button(ids[i]);
    button->SetCaption(T(captions[client_set ? 1 : 0][i]), 34, 0);
    if (button->GetSafeHwnd()) {
      button->Invalidate();
      button->UpdateWindow();
    }
  }
  Button(IDC_MENU_CONSUMPTION)->SetHint(client_set ? 15200003 : 15200033, m_pFrame);
}

// Switches the dialog window as well as its buttons. The minimise, maximise and close buttons are
// added here because EnableButtons leaves them out.
void CMenuDlg::EnableAll(BOOL on) {
  if (!GetSafeHwnd()) return;
  ::EnableWindow(m_hWnd, on);
  enabled_ = on ? 1 : 0;
  EnableButtons(on);
  for (const int id : {IDC_MENU_MINIMISE, IDC_MENU_MAXIMISE, IDC_MENU_CLOSE}) EnableButton(id, on);
}

void CMenuDlg::EnableButtons(BOOL on) {
  if (!GetSafeHwnd()) return;
  enabled_ = on ? 1 : 0;
  for (const int id : {IDC_MENU_PLAN, IDC_MENU_STANDARD_PROTOCOL, IDC_MENU_SETTINGS, IDC_MENU_BACKUP, IDC_MENU_RECIPES,
                       IDC_MENU_ANALYSIS, IDC_MENU_INGREDIENTS, IDC_MENU_RESTORE, IDC_MENU_HELP, IDC_MENU_BLS_EXTENSION,
                       IDC_MENU_CONSUMPTION, IDC_MENU_EXIT, IDC_MENU_CLIENT_DATA, IDC_MENU_CLIENTS, IDC_MENU_PLANS})
    EnableButton(id, on);
  // In plan state 2 the optimisation buttons stay disabled even when everything else is enabled.
  const BOOL optimisation = on && plan_state_ != 2;
  for (const int id : {IDC_MENU_OPTIMISATION, IDC_MENU_OPTIMISATION_GROUP}) EnableButton(id, optimisation);
}

// Makes the window buttons reachable without touching the other buttons or the enabled_ flag.
void CMenuDlg::EnableWindowButtons() {
  if (!GetSafeHwnd()) return;
  ::EnableWindow(m_hWnd, TRUE);
  for (const int id : {IDC_MENU_MINIMISE, IDC_MENU_MAXIMISE, IDC_MENU_CLOSE}) EnableButton(id, TRUE);
}

// Unlike EnableButtons, this leaves the help button and the enabled_ flag unchanged. The
// optimisation buttons again follow the plan state.
void CMenuDlg::EnableForPlannerRun(BOOL on) {
  for (const int id :
       {IDC_MENU_CLIENTS, IDC_MENU_PLANS, IDC_MENU_CLIENT_DATA, IDC_MENU_CONSUMPTION, IDC_MENU_PLAN, IDC_MENU_ANALYSIS})
    EnableButton(id, on);
  const BOOL optimisation = on && plan_state_ != 2;
  for (const int id : {IDC_MENU_OPTIMISATION, IDC_MENU_OPTIMISATION_GROUP}) EnableButton(id, optimisation);
  for (const int id : {IDC_MENU_STANDARD_PROTOCOL, IDC_MENU_BLS_EXTENSION}) EnableButton(id, on);
  CheckPlanState();
  for (const int id : {IDC_MENU_RECIPES, IDC_MENU_INGREDIENTS, IDC_MENU_SETTINGS, IDC_MENU_BACKUP, IDC_MENU_RESTORE,
                       IDC_MENU_EXIT, IDC_MENU_CLOSE})
    EnableButton(id, on);
}

// Focuses the button of the first open form, tested in the order of the branches; with a client
// data form and an analysis both open, client data wins. Exit is the fallback when the section has
// no open form.
void CMenuDlg::FocusSectionButton() {
  const auto open = [](FormSlot slot) { return Slot(slot).Occupied(); };
  int id = IDC_MENU_EXIT;
  switch (active_section_) {
    case 0:
    case 1:
      if (open(FormSlot::kClientManagement))
        id = active_section_ == 0 ? IDC_MENU_CLIENTS : IDC_MENU_PLANS;
      else if (open(FormSlot::kClientData))
        id = IDC_MENU_CLIENT_DATA;
      else if (open(FormSlot::kConsumption))
        id = IDC_MENU_CONSUMPTION;
      else if (Forms().plan_active)
        id = IDC_MENU_PLAN;
      else if (open(FormSlot::kAnalysis))
        id = IDC_MENU_ANALYSIS;
      else if (open(FormSlot::kOptimisation))
        id = IDC_MENU_OPTIMISATION;
      break;
    case 2:
      if (open(FormSlot::kStandardProtocol))
        id = IDC_MENU_STANDARD_PROTOCOL;
      else if (open(FormSlot::kRecipes))
        id = IDC_MENU_RECIPES;
      else if (open(FormSlot::kIngredients))
        id = IDC_MENU_INGREDIENTS;
      else if (open(FormSlot::kBlsExtension))
        id = IDC_MENU_BLS_EXTENSION;
      break;
    case 3:
      if (open(FormSlot::kSettings)) id = IDC_MENU_SETTINGS;
      break;
    default:
      break;
  }
  if (CWnd* button = GetDlgItem(id)) button->SetFocus();
}

// The state is cleared even without a window; only the re-enabling of the buttons needs one.
void CMenuDlg::ResetPlanState() {
  plan_state_ = 0;
  if (!GetSafeHwnd()) return;
  for (const int id : {IDC_MENU_OPTIMISATION, IDC_MENU_OPTIMISATION_GROUP}) EnableButton(id, TRUE);
}

// Answers 1 when state 2 is in force, after disabling the optimisation buttons again, and 0 with
// nothing changed otherwise.
int CMenuDlg::CheckPlanState() {
  if (plan_state_ != 2) return 0;
  for (const int id : {IDC_MENU_OPTIMISATION, IDC_MENU_OPTIMISATION_GROUP}) EnableButton(id, FALSE);
  return 1;
}

void CMenuDlg::EnterPlanState() {
  plan_state_ = 2;
  CheckPlanState();
}

// Remembers the button that the destructor stores. While a plan is active, Plan is remembered
// whichever of these buttons got the focus. The ranges depend on the numeric order of the control
// ids, so renumbering them changes which buttons count.
void CMenuDlg::OnCtrlSetFocus(int id) {
  if ((id >= IDC_MENU_CLIENT_DATA && id <= IDC_MENU_CONSUMPTION) || (id >= IDC_MENU_PLAN && id <= IDC_MENU_PLANS))
    last_button_ = Forms().plan_active ? IDC_MENU_PLAN : id;
}

void CMenuDlg::RunCommand(int id) {
  switch (id) {
    case IDC_MENU_BACKUP:
      // Backup and restore leave the plan state and close all forms before the data is touched.
      ResetPlanState();
      CloseAllForms(true);
      SaveAllData();
      ::BringWindowToTop(m_hWnd);
      return;
    case IDC_MENU_RESTORE:
      ResetPlanState();
      CloseAllForms(true);
      RestoreData();
      ::BringWindowToTop(m_hWnd);
      return;
    case IDC_MENU_HELP:
      OnHelp();
      return;
    case IDC_MENU_EXIT:
    case IDC_MENU_CLOSE:
      OnExit();
      return;
    case IDC_MENU_MINIMISE:
      Minimize();
      return;
    case IDC_MENU_MAXIMISE:
      ToggleMaximize();
      return;
    default:
      break;
  }
  // Section buttons are mapped by their distance from the first one, so their four ids must stay
  // consecutive and in section order.
  if (id >= kFirstSectionButton && id < kFirstSectionButton + 4) {
    SelectSection(id - kFirstSectionButton);
    return;
  }
  const MenuCommand command = TheMenuCommand(id);
  if (!command) return;
  // The form buttons leave the plan state; the runs and the Plan button keep it.
  if (id != IDC_MENU_PLAN && id != IDC_MENU_ANALYSIS && id != IDC_MENU_OPTIMISATION &&
      id != IDC_MENU_OPTIMISATION_GROUP)
    ResetPlanState();
  command(*this);
}

// Only clicks on buttons from the table are taken; other notifications and ids go to the base
// class.
BOOL CMenuDlg::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  if (HIWORD(wparam) == BN_CLICKED && Button(id)) {
    RunCommand(id);
    return TRUE;
  }
  return CFormDlg::OnCommand(wparam, lparam);
}

void CMenuDlg::SaveAllData() {
  EnableAllWindows(0);
  EnableAll(0);
  const CString file_name = BrunokSer_Generate_Save_Filename(1);
  CFK whole_database;
  whole_database.SetParts(' ', nullptr, nullptr, nullptr);
  CPointerArray keys;
  keys.Add(&whole_database);
  KLSerOutCFK(view_ ? view_->GetSafeHwnd() : 0, file_name, 0, &keys, 0);
  // The array holds the address of a local key, so it is emptied before that key goes out of
  // scope.
  keys.RemoveAll();
  EnableAll(1);
  EnableAllWindows(1);
}

void CMenuDlg::RestoreData() {
  EnableAllWindows(0);
  // Set before the run and read after it: on result 0 the working parameters are reset only if the
  // flag is still set.
  set_CompleteRestoreFlag(1);
  const HWND view = view_ ? view_->GetSafeHwnd() : 0;
  // An installed run replaces Data_Restore and must take the same arguments and answer the same
  // result codes.
  const LONG result = (g_restore_run ? g_restore_run : Data_Restore)(view, view, KTEditProtCategorys() ? 1 : 0);
  bool restart = false;
  switch (result) {
    case 0:
      if (get_CompleteRestoreFlag()) {
        ClosePlanWindow();
        KTIniResetWorkingParams();
      }
      break;
    // The original data is read in before the recipes and the BLS extension are initialised.
    case 3: {
      ClosePlanWindow();
      LONG version = 2147483647;
      BrunokSerInOriginal(view, 1, &version);
      Brunok_Init_Recipes_And_BLS_Extension(view);
      break;
    }
    // These results end the restore without a message.
    case -1:
    case 111:
    case 99999999:
      break;
    // On Yes the import options are stored with the recipe group mode set to 0 and the restore is
    // run again; on any other answer nothing is changed.
    case 30015: {
      LONG line = 0;
      const CString question = CString(T(9405085)) + "30015\n" + T(9405185) + "\n\n" + RestoreErrorText(&line);
      if (KAMsgQuestion0(T(19000000), question) == IDYES) {
        ImportOptions options;
        options.SetDefaults(TRUE, 2, 2, 2, 2, 2, 2, 2, 2, nullptr, nullptr, nullptr, [](const char* alias) {
          char folder[261] = {};
          return CString(KTGetAliasPath(alias, folder));
        });
        // Reads the options over the defaults, so that storing them below alters just the one
        // field set here.
        KTGetImportOptions(&options);
        options.import_mode_recipe_group = 0;
        KTSetImportOptions(&options);
        restart = true;
      }
      break;
    }
    default: {
      if (const char* own = RestoreCodeText(result)) {
        LONG line = 0;
        const CString detail = RestoreErrorText(&line);
        CString text = CString(std::to_string(result).c_str()) + ": " + own;
        if (line > 0)
          text += CString("\n\n") + T(19490000) + CString(std::to_string(line).c_str()) + T(19490001) + detail;
        else if (!detail.IsEmpty())
          text += CString("\n\n") + detail;
        KAMsgStop(T(19000000), text);
        break;
      }
      KAMsgStop(T(19000000), CString(std::to_string(result).c_str()));
      // Other codes show the bare number first, and from 30000 on a second box with line and
      // detail: 500 gives one box, 40000 gives two.
      if (result >= 30000) {
        LONG line = 0;
        const CString text = RestoreErrorText(&line);
        KAMsgStop(T(19000000), CString(T(19490000)) + CString(std::to_string(line).c_str()) + T(19490001) + text);
      }
      break;
    }
  }
  EnableAllWindows(1);
  // Posted rather than called, so this run returns and the windows are enabled again before the
  // next restore starts from the message loop.
  if (restart) PostMessage(WM_USER, KM_RESTART_IMPORT, 0);
}

void CMenuDlg::OnExit() {
  // Read before the plan module is closed, since closing can change the registered window.
  const bool plan_registered = Forms().plan_window != 0;
  // A changed plan that is the working window ends through its Exit, which saves it.
  ClosePlanModule();
  CloseResultWindows();
  // With a plan registered, the exit command is posted by OnTimer about 200 ms later; otherwise it
  // is posted at once.
  if (plan_registered)
    SetTimer(kExitTimer, 200);
  else if (frame_window_)
    frame_window_->PostMessage(WM_COMMAND, kExitCommand, 0);
}

// An active plan window is minimised in place of the frame. Otherwise the menu hides itself and
// its parent is minimised.
void CMenuDlg::Minimize() {
  if (PlanIsActive()) {
    ::PostMessage(Forms().plan_window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    return;
  }
  ShowWindow(SW_HIDE);
  if (parent_) parent_->PostMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
}

// A maximised or minimised frame is restored, any other is maximised. With an active plan, the
// plan is hidden and the frame shown for the change, then the two are swapped back. Answers 1
// without a parent frame, else 0.
int CMenuDlg::ToggleMaximize() {
  const HWND parent = ParentFrame();
  if (!parent) return 1;
  const bool plan = PlanIsActive();
  if (plan) {
    ::ShowWindow(Forms().plan_window, SW_HIDE);
    ::ShowWindow(parent, SW_SHOW);
  }
  if (const HWND form = OpenFormWindow()) {
    ::EnableWindow(form, FALSE);
    // Posted, so the code is handled only after the frame has changed its size.
    PostMessage(WM_USER, KM_REFOCUS_FORM, 0);
  }
  ::ShowWindow(parent, ::IsZoomed(parent) || ::IsIconic(parent) ? SW_RESTORE : SW_MAXIMIZE);
  if (plan) {
    ::ShowWindow(parent, SW_HIDE);
    ::ShowWindow(Forms().plan_window, SW_SHOW);
  }
  return 0;
}

void CMenuDlg::OnHelp() { KTAufrufHilfe(m_hWnd, OpenFormHelpId()); }

LRESULT CMenuDlg::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CTLCOLORSTATIC) {
    // A null brush means the menu has no colour of its own for this static, and the message goes
    // on to the base class.
    if (const HBRUSH brush = OnCtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wparam)), static_cast<HWND>(lparam)))
      return reinterpret_cast<LRESULT>(brush);
  }
  if (message == WM_USER) {
    LRESULT result = 0;
    switch (wparam) {
      case KM_RELAYOUT:
        Layout(kKeepValue, kKeepValue, kKeepValue);
        break;
      case KM_RESTART_IMPORT:
        RestoreData();
        break;
      default:
        // The plan module is asked first; the form handlers see only codes it declines. No WM_USER
        // message reaches CFormDlg from here.
        if (OnPlanCode(wparam, lparam)) break;
        HandleFormsCode(*this, wparam, lparam, result);
        break;
    }
    return result;
  }
  return CFormDlg::WindowProc(message, wparam, lparam);
}

void CMenuDlg::OnTimer(UINT_PTR id) {
  switch (id) {
    case kExitTimer:
      // Windows timers repeat until killed, so this keeps the exit command from being posted
      // again.
      KillTimer(id);
      if (frame_window_) frame_window_->PostMessage(WM_COMMAND, kExitCommand, 0);
      return;
    default:
      if (!OnPlanTimer(id) && !HandleFormsTimer(*this, id)) CFormDlg::OnTimer(id);
      return;
  }
}

// Closing the window takes the same path as the Exit button, so the plan module and result windows
// are closed first.
void CMenuDlg::OnClose() { OnExit(); }

// Empty so that Escape does not end the menu through the base class.
void CMenuDlg::OnCancel() {}

// Empty so that Enter does not end the menu through the base class.
void CMenuDlg::OnOK() {}

// The client, the result windows and the plan module are dealt with before the base class does its
// own destroy handling.
void CMenuDlg::OnDestroy() {
  RestoreSwitchedClient();
  CloseResultWindows();
  ClosePlanModule();
  CFormDlg::OnDestroy();
}

// Aligns the plan window with the menu's left edge and shows it, keeping its size and z-order.
// With a menu top of 100, a caption height of 23 and a bar of 30, its top is 100 + 23 - 11 + 60 =
// 172, as 23 / 2 rounds down to 11.
void CMenuDlg::RestorePlanPos() {
  const HWND plan = Forms().plan_window;
  if (!plan || !GetSafeHwnd()) return;
  const int bar = static_cast<int>(::SendMessage(plan, WM_USER, KM_PLAN_BAR_HEIGHT, 0));
  CRect menu;
  GetWindowRect(&menu);
  const int caption = GetSystemMetrics(SM_CYCAPTION);
  ::SetWindowPos(plan, 0, menu.left, menu.top + caption - caption / 2 + 2 * bar, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
}

namespace {

// The caller owns the returned menu. When the window cannot be created, the object is deleted here
// and null is returned.
MenuDialog* MakeMenu(HWND parent_frame, HWND frame, HWND view) {
  auto menu = std::make_unique<CMenuDlg>(CWnd::FromHandle(parent_frame), CWnd::FromHandle(frame),
                                         CWnd::FromHandle(view), kKeepValue, kKeepValue, kKeepValue, kKeepValue);
  if (!menu->CreateMenu()) return nullptr;
  return menu.release();
}

}  // namespace

// Registers the factory through which the menu is created; no dialog is made by this call.
void InstallMenuDialog() {
  SetMenuDialogFactory(MakeMenu);
  InstallPlanModule();
}
