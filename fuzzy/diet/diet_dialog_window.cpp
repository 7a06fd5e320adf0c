// The diet composition's window (dialog 110): the group drop-down list with its display text, the chosen
// and the available modifiers, the modules' parameter dialogs and the checks of OK.

#include <algorithm>
#include <cstring>

#include "common/fuzzy/esser.h"
#include "common/fuzzy/module_records.h"
#include "dialogs/dialog_placement.h"
#include "diet/diet_dialog.h"
#include "diet/module_set.h"
#include "framework/ansi_literal.h"
#include "gui_controls/control_messages.h"
#include "gui_display/clipboard.h"
#include "gui_display/input.h"
#include "library/module_tag.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "window/window_model.h"

namespace {

// Control numbers of dialog 110. The code below keeps three kinds of number apart: a position is a
// line of the group drop-down, an item is a line of a list box, and an index is a module's place
// in modules_. Items must go through shown_ or available_ before modules_ is asked.
constexpr int kGroupList = 1080, kGroupParameters = 1081, kHelpButton = 1083, kGroupText = 1082;
constexpr int kChosenList = 1084, kAvailableList = 1085, kRemoveButton = 1086, kAddButton = 1087;
constexpr int kModifierParameters = 1088, kInfoButton = 1231;
// The one modifier whose dialog is also handed the text that PreSave makes of the current state,
// see OpenModifierDialog.
constexpr LONG kDisplayModifier = 90001;
constexpr LONG kDialogHelp = 120;
// A module's dialog: 1 changed, 99 changed so that the lists must follow, 3 not opened.
constexpr LONG kDialogChanged = 1, kDialogChangedLists = 99, kDialogNotOpened = 3;

// Pairs a control with the number of its text, which T looks up when the window opens.
struct Caption {
  int id;
  LONG text;
};
// The captions that OnInitDialog sets in one loop. The modifier parameter button is left out
// because its text gets a "&" put in front.
constexpr Caption kCaptions[] = {{kGroupParameters, 5147020}, {1089, 5447000},          {1090, 5447001},
                                 {kAddButton, 5147010},       {kRemoveButton, 5147011}, {1091, 5447002},
                                 {kInfoButton, 5147003},      {kHelpButton, 5147002},   {IDOK, 5147000},
                                 {IDCANCEL, 5147001}};

// Takes over a heap text from a module: it is copied into a CString and released on return, so the
// caller must not use the pointer afterwards. Null gives an empty string.
CString TakeText(char* text) {
  CHeapText owned(text);
  return owned ? CString(owned.get()) : CString();
}

// The length is bounded by the field's size, so a name that fills all of m_name without a closing
// zero is still read within the field.
CString NameOf(const CKDGMEntry& entry) {
  return CString(entry.m_name, static_cast<int>(strnlen(entry.m_name, kGMONameSize)));
}

LRESULT ItemMessage(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam) {
  return ::SendMessage(::GetDlgItem(dialog, id), message, wparam, lparam);
}

// Entries whose name starts with '-' only divide the available list. They can't be added, so each
// way of adding asks this first.
bool IsHeading(const CKDGMEntry& entry) { return entry.m_name[0] == '-'; }

}  // namespace

// CB_GETCURSEL answers -1 when nothing is selected. That becomes 0, so callers then work with the
// first group.
int CKDDlg::CurrentPosition() const {
  const LRESULT at = ::SendMessage(::GetDlgItem(m_hWnd, kGroupList), CB_GETCURSEL, 0, 0);
  return at < 0 ? 0 : static_cast<int>(at);
}

CString CKDDlg::AvailableItemText(int index) const { return NameOf(*modules_.GetModifier(index)); }

// Builds a line of the chosen list: an optional extra text, the name, a tab, and the module's
// description of its current data. Because the data is part of the line, the line must be built
// again after the modifier's dialog has changed it.
CString CKDDlg::ChosenItemText(int index) const {
  const CKDGMEntry& modifier = *modules_.GetModifier(index);
  CString text;
  if (const char* extra = KTGetModifierExtraDisplay(modifier.m_id)) text = extra;
  // The module gets a pointer it can write through, so it works on a copy and person_ stays as it
  // was for the next call.
  CKDPersonInfo person = person_;
  text +=
      NameOf(modifier) + "\t" +
      TakeText(modifier.m_getDisplay(modifier.m_data, &person, modifier_data_[static_cast<size_t>(index)].get(), 0));
  return text;
}

// Returns the selected lines of a multiple-selection list box as items, not module indexes. A
// failed count of -1 is clamped to 0 and gives an empty vector.
std::vector<int> CKDDlg::SelectedItems(int id) const {
  const HWND box = ::GetDlgItem(m_hWnd, id);
  const int count = static_cast<int>(::SendMessage(box, LB_GETSELCOUNT, 0, 0));
  std::vector<int> items(static_cast<size_t>(std::max(count, 0)));
  if (count > 0) ::SendMessage(box, LB_GETSELITEMS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(items.data()));
  return items;
}

// Item by item, so that the items that stay keep their selection: both lists run in module order.
void CKDDlg::SyncList(int id, std::vector<int>& shown, const std::vector<int>& wanted, bool chosen) {
  const HWND box = ::GetDlgItem(m_hWnd, id);
  size_t at = 0;
  for (const int index : wanted) {
    // Lines with a smaller index than the wanted one can't be wanted later either, as the wanted
    // indexes ascend.
    while (at < shown.size() && shown[at] < index) {
      ::SendMessage(box, LB_DELETESTRING, at, 0);
      shown.erase(shown.begin() + static_cast<std::ptrdiff_t>(at));
    }
    // Matching lines are not touched, so a changed text does not appear through this route.
    // OpenModifierDialog replaces its own line for that reason.
    if (at < shown.size() && shown[at] == index) {
      ++at;
      continue;
    }
    const CString text = chosen ? ChosenItemText(index) : AvailableItemText(index);
    ::SendMessage(box, LB_INSERTSTRING, at, reinterpret_cast<LPARAM>(text.c_str()));
    shown.insert(shown.begin() + static_cast<std::ptrdiff_t>(at), index);
    ++at;
  }
  // Whatever is left lies behind the last wanted index. Deleting from the end keeps the remaining
  // line numbers valid.
  while (shown.size() > at) {
    ::SendMessage(box, LB_DELETESTRING, shown.size() - 1, 0);
    shown.pop_back();
  }
}

// Brings both boxes in line with the choice, for the group now selected. The chosen box has two
// vectors, shown_ for what it displays and sorted_ for what it should display.
void CKDDlg::UpdateModifierLists() {
  // available_ describes the box now and is also the target after the update, so the old contents
  // must be copied before BringListsUpToDate runs.
  std::vector<int> available_shown = available_;
  BringListsUpToDate(CurrentPosition());
  SyncList(kChosenList, shown_, sorted_, true);
  SyncList(kAvailableList, available_shown, available_, false);
  UpdateButtons();
}

// Sets the three modifier buttons: parameters need exactly one chosen line whose module has a
// dialog, removing needs at least one chosen line, and adding goes by the caret of the available
// list. It reads shown_ and available_, so it must run after the boxes have been synchronised.
void CKDDlg::UpdateButtons() {
  const std::vector<int> chosen = SelectedItems(kChosenList);
  const bool one_with_dialog =
      chosen.size() == 1 && modules_.GetModifier(shown_[static_cast<size_t>(chosen.front())])->m_hasDialog;
  ::EnableWindow(::GetDlgItem(m_hWnd, kModifierParameters), one_with_dialog);
  // The caret is checked against available_ before use, since an empty list has no line that it
  // could stand for.
  const int caret = static_cast<int>(ItemMessage(m_hWnd, kAvailableList, LB_GETCARETINDEX, 0, 0));
  const bool can_add = !available_.empty() && caret >= 0 && caret < static_cast<int>(available_.size()) &&
                       !IsHeading(*modules_.GetModifier(available_[static_cast<size_t>(caret)]));
  ::EnableWindow(::GetDlgItem(m_hWnd, kAddButton), can_add);
  ::EnableWindow(::GetDlgItem(m_hWnd, kRemoveButton), !chosen.empty());
}

// Shows the selected group's description and enables its parameter button only if the group has a
// dialog. If there is no group at the position, the controls keep their state.
void CKDDlg::ShowGroup() {
  const int position = CurrentPosition();
  const CKDGMEntry* group = GroupAt(position);
  if (!group) return;
  CKDPersonInfo person = person_;
  const CString text = TakeText(group->m_getDisplay(group->m_data, &person, &GroupData(position), 0));
  ::SetWindowText(::GetDlgItem(m_hWnd, kGroupText), text.c_str());
  ::EnableWindow(::GetDlgItem(m_hWnd, kGroupParameters), group->m_hasDialog != 0);
}

// Puts the stored selection into the controls. Setting a drop-down's selection by message sends no
// CBN_SELCHANGE, so the group text and the lists are refreshed by hand, after the final position
// is set.
void CKDDlg::Load() {
  // The first group is selected beforehand, so it remains the choice when LoadNoControls answers
  // -1.
  ItemMessage(m_hWnd, kGroupList, CB_SETCURSEL, 0, 0);
  const int position = LoadNoControls(nullptr, nullptr);
  if (position != -1) ItemMessage(m_hWnd, kGroupList, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
  ShowGroup();
  UpdateModifierLists();
}

BOOL CKDDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  morvax::CenterOver(m_hWnd, m_pParentWnd ? m_pParentWnd->m_hWnd : ::GetParent(m_hWnd));
  // The drop-down gets one line per offered group, in the order of offered_.
  for (const int index : offered_) {
    const CString name = NameOf(*modules_.GetGroup(index));
    ItemMessage(m_hWnd, kGroupList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  }
  ItemMessage(m_hWnd, kChosenList, LB_RESETCONTENT, 0, 0);
  ItemMessage(m_hWnd, kAvailableList, LB_RESETCONTENT, 0, 0);
  // The vectors are emptied together with the boxes. SyncList trusts them as the record of what is
  // displayed, and Load fills both from there.
  shown_.clear();
  available_.clear();
  Load();

  // One tab stop, in dialog units, lines up the descriptions that ChosenItemText puts behind the
  // tab.
  const int tab_stop = 100;
  ItemMessage(m_hWnd, kChosenList, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tab_stop));
  ::SetWindowText(m_hWnd, T(5347000));
  for (const Caption& caption : kCaptions) ::SetWindowText(::GetDlgItem(m_hWnd, caption.id), T(caption.text));
  ::SetWindowText(::GetDlgItem(m_hWnd, kModifierParameters), (CString("&") + T(5147021)).c_str());
  // In read-only mode the dialog can still be looked through, but only left without accepting.
  if (read_only_) ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), FALSE);
  ::SetFocus(::GetDlgItem(m_hWnd, kAvailableList));

  LONG remembered_position = -1;
  DWORD remembered_id = static_cast<DWORD>(-1);
  KTGetLastUsedModif(&remembered_position, &remembered_id);
  int position = 0;
  // The modifier used last is sought by its id among the chosen ones. If it is not among them, the
  // first line is selected.
  const int remembered = modules_.FindModifier(static_cast<LONG>(remembered_id));
  const auto chosen = std::find(shown_.begin(), shown_.end(), remembered);
  if (remembered >= 0 && chosen != shown_.end()) position = static_cast<int>(chosen - shown_.begin());
  if (!shown_.empty()) {
    ItemMessage(m_hWnd, kChosenList, LB_SETSEL, TRUE, position);
    ItemMessage(m_hWnd, kChosenList, LB_SETCARETINDEX, static_cast<WPARAM>(position), 0);
    // LB_SETSEL sends no LBN_SELCHANGE, so the handler is called directly to set the buttons and
    // the help context.
    OnChosenSelection();
    ::SetFocus(::GetDlgItem(m_hWnd, kChosenList));
  }
  // FALSE tells Windows that the focus has already been set. With TRUE it would move to the first
  // control.
  return FALSE;
}

// Remembers the help number of the line under the caret for the info button; -1 means there is
// none and disables the button. Both lists share help_context_, so the button follows the list
// whose selection changed last.
void CKDDlg::TakeHelpContext(int list, const std::vector<int>& shown) {
  const int caret = static_cast<int>(ItemMessage(m_hWnd, list, LB_GETCARETINDEX, 0, 0));
  help_context_ = -1;
  if (caret >= 0 && caret < static_cast<int>(shown.size())) {
    const CKDGMEntry& modifier = *modules_.GetModifier(shown[static_cast<size_t>(caret)]);
    help_context_ = modifier.m_getHelpID(modifier.m_data);
  }
  ::EnableWindow(::GetDlgItem(m_hWnd, kInfoButton), help_context_ != -1);
}

// UpdateButtons looks at the caret, while this handler looks at the real selection. A heading
// selected alone disables adding; in a selection of several lines the headings are deselected and
// the others stay.
void CKDDlg::OnAvailableSelection() {
  UpdateButtons();
  TakeHelpContext(kAvailableList, available_);
  const std::vector<int> selected = SelectedItems(kAvailableList);
  const auto heading = [&](int item) {
    return IsHeading(*modules_.GetModifier(available_[static_cast<size_t>(item)]));
  };
  if (selected.size() == 1 && heading(selected.front())) ::EnableWindow(::GetDlgItem(m_hWnd, kAddButton), FALSE);
  if (selected.size() > 1)
    for (const int item : selected)
      if (heading(item)) ItemMessage(m_hWnd, kAvailableList, LB_SETSEL, FALSE, item);
}

// Besides the buttons and the help, stores the line under the caret as last used, which
// OnInitDialog reads when the window is next opened.
void CKDDlg::OnChosenSelection() {
  UpdateButtons();
  TakeHelpContext(kChosenList, shown_);
  const int caret = static_cast<int>(ItemMessage(m_hWnd, kChosenList, LB_GETCARETINDEX, 0, 0));
  if (caret >= 0 && caret < static_cast<int>(shown_.size()))
    KTWriteLastUsedModif(caret, static_cast<DWORD>(modules_.GetModifier(shown_[static_cast<size_t>(caret)])->m_id));
}

// Adds the selected modifiers and then opens the parameter dialog of at most one. If the first and
// third of three added modifiers have dialogs, only the third's opens, as with_dialog keeps the
// last.
void CKDDlg::AddSelectedModifiers() {
  int with_dialog = -1;
  for (const int item : SelectedItems(kAvailableList)) {
    const int index = available_[static_cast<size_t>(item)];
    const CKDGMEntry& modifier = *modules_.GetModifier(index);
    if (IsHeading(modifier)) continue;
    if (InsertChosen(index) && modifier.m_hasDialog) with_dialog = index;
  }
  UpdateModifierLists();
  // The line number is sought after the lists were updated, because insertion can shift lines and
  // the modifier need not be in the list any more.
  const auto at = std::find(shown_.begin(), shown_.end(), with_dialog);
  if (with_dialog < 0 || at == shown_.end()) return;
  const int item = static_cast<int>(at - shown_.begin());
  // An item of -1 addresses all lines. Clearing them first leaves exactly one selected, which
  // OpenModifierDialog requires.
  ItemMessage(m_hWnd, kChosenList, LB_SETSEL, FALSE, -1);
  ItemMessage(m_hWnd, kChosenList, LB_SETSEL, TRUE, item);
  ItemMessage(m_hWnd, kChosenList, LB_SETCARETINDEX, static_cast<WPARAM>(item), 0);
  UpdateButtons();
  OpenModifierDialog();
}

// Only sorted_ is changed in the loop. shown_ keeps matching the box until UpdateModifierLists, so
// the selected items still lead to the right indexes.
void CKDDlg::RemoveSelectedModifiers() {
  const std::vector<int> selected = SelectedItems(kChosenList);
  for (auto item = selected.rbegin(); item != selected.rend(); ++item) {
    const int index = shown_[static_cast<size_t>(*item)];
    sorted_.erase(std::remove(sorted_.begin(), sorted_.end(), index), sorted_.end());
  }
  UpdateModifierLists();
}

// The module edits the group's data in place. A plain change refreshes only the group text; the
// second kind of change also rebuilds the modifier lists.
void CKDDlg::OnGroupParameters() {
  const int position = CurrentPosition();
  const CKDGMEntry* group = GroupAt(position);
  if (!group || !group->m_hasDialog) return;
  CKDPersonInfo person = person_;
  const LONG answer = group->m_doDialog(group->m_data, &person, &GroupData(position), nullptr, nullptr, m_hWnd);
  if (answer == kDialogChanged || answer == kDialogChangedLists) ShowGroup();
  if (answer == kDialogChangedLists) UpdateModifierLists();
}

// Runs the dialog of the single selected modifier. No selection, several lines, or a modifier
// without a dialog give only a beep.
void CKDDlg::OpenModifierDialog() {
  const std::vector<int> selected = SelectedItems(kChosenList);
  const CKDGMEntry* modifier =
      selected.size() == 1 ? modules_.GetModifier(shown_[static_cast<size_t>(selected.front())]) : nullptr;
  if (!modifier || !modifier->m_hasDialog) {
    ::MessageBeep(MB_ICONERROR);
    return;
  }
  const int item = selected.front();
  const int index = shown_[static_cast<size_t>(item)];
  const int position = CurrentPosition();
  // Some modules need the profile as it stands at their own line, so it is built with that item as
  // the limit. If it can't be built, the dialog is not opened.
  std::unique_ptr<CKDEsser> profile;
  if (modifier->m_needsProfile) {
    profile = BuildEsser(GroupIndexAt(position), position, item, FALSE, nullptr, false);
    if (!profile) {
      win::ShowMessageBox(m_hWnd, T(9747000), T(9200000), MB_OK | MB_ICONINFORMATION);
      return;
    }
  }
  // The module may keep or free what it is handed: every call gets a copy of its own.
  CHeapText handed;
  if (modifier->m_id == kDisplayModifier) PreSave(&handed);
  dialog_running_ = true;
  CKDPersonInfo person = person_;
  const LONG answer = modifier->m_doDialog(modifier->m_data, &person, modifier_data_[static_cast<size_t>(index)].get(),
                                           profile.get(), handed.get(), m_hWnd);
  dialog_running_ = false;
  profile.reset();
  if (answer == kDialogChanged || answer == kDialogChangedLists) {
    const HWND box = ::GetDlgItem(m_hWnd, kChosenList);
    // The module changed the data in place, so the line's text is made anew. Deleting the line
    // also drops its selection, which is then restored. shown_ needs no change, since the same
    // index stays at the same item.
    const CString text = ChosenItemText(index);
    ::SendMessage(box, LB_DELETESTRING, static_cast<WPARAM>(item), 0);
    ::SendMessage(box, LB_INSERTSTRING, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(text.c_str()));
    ::SendMessage(box, LB_SETSEL, TRUE, item);
    ::SendMessage(box, LB_SETCARETINDEX, static_cast<WPARAM>(item), 0);
    if (answer == kDialogChangedLists) UpdateModifierLists();
  } else if (answer == kDialogNotOpened) {
    win::ShowMessageBox(m_hWnd, T(9447010), T(9000000), MB_OK | MB_ICONERROR);
  }
  ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

// Builds the profile for the current group. Without all, a single selected modifier serves as the
// limit; with none or several selected, the limit stays -1.
std::unique_ptr<CKDEsser> CKDDlg::GetEsser(BOOL all) {
  const int position = CurrentPosition();
  int limit = -1;
  if (!all) {
    const std::vector<int> selected = SelectedItems(kChosenList);
    if (selected.size() == 1) limit = selected.front();
  }
  return BuildEsser(GroupIndexAt(position), position, limit, all, nullptr, false);
}

// Two checks before closing: that a profile can be built and that the selection can be saved.
// Answering yes to either question keeps the dialog open; answering no to the first still leads on
// to saving.
void CKDDlg::OnOK() {
  std::unique_ptr<CKDEsser> profile = GetEsser(TRUE);
  if (!profile && Ask(T(9747001), T(9300000), MB_YESNO | MB_ICONQUESTION) == IDYES) return;
  if (!SaveNoControls(CurrentPosition())) {
    if (Ask(T(9747002), T(9300000), MB_YESNO | MB_ICONQUESTION) == IDYES) return;
    // Nothing was saved: closing as accepted would hand back no selection and erase the client's.
    EndDialog(IDCANCEL);
    return;
  }
  profile.reset();
  EndDialog(IDOK);
}

// Puts the available lines on the clipboard, headings included, one per line. The focus is given
// back once the box is enabled again.
void CKDDlg::CopyAvailableList() {
  const HWND box = ::GetDlgItem(m_hWnd, kAvailableList);
  ::EnableWindow(box, FALSE);
  CString text;
  for (const int index : available_) text += AvailableItemText(index) + "\r\n";
  gui::SetClipboardText(text.c_str());
  ::EnableWindow(box, TRUE);
  ::SetFocus(box);
}

BOOL CKDDlg::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  const UINT code = HIWORD(wparam);
  switch (id) {
    case kGroupList:
      // While the user moves through the open drop-down, only the description follows. The
      // modifier lists are rebuilt when it closes or loses the focus.
      if (code == CBN_SELCHANGE) ShowGroup();
      if (code == CBN_CLOSEUP || code == CBN_KILLFOCUS) {
        ShowGroup();
        UpdateModifierLists();
      }
      return TRUE;
    case kGroupParameters:
      if (code == BN_CLICKED) OnGroupParameters();
      return TRUE;
    case kModifierParameters:
      if (code == BN_CLICKED) OpenModifierDialog();
      return TRUE;
    case kAddButton:
      if (code == BN_CLICKED) AddSelectedModifiers();
      return TRUE;
    case kRemoveButton:
      if (code == BN_CLICKED) RemoveSelectedModifiers();
      return TRUE;
    case kAvailableList:
      if (code == LBN_SELCHANGE) OnAvailableSelection();
      if (code == LBN_DBLCLK) {
        // A double click on a heading does nothing. On any other line it adds the whole selection,
        // as the button does.
        const int caret = static_cast<int>(ItemMessage(m_hWnd, kAvailableList, LB_GETCARETINDEX, 0, 0));
        if (caret >= 0 && caret < static_cast<int>(available_.size()) &&
            !IsHeading(*modules_.GetModifier(available_[static_cast<size_t>(caret)])))
          AddSelectedModifiers();
      }
      return TRUE;
    case kChosenList:
      if (code == LBN_SELCHANGE) OnChosenSelection();
      if (code == LBN_DBLCLK) RemoveSelectedModifiers();
      return TRUE;
    case kHelpButton:
      if (code == BN_CLICKED) KTAufrufHilfe(m_hWnd, kDialogHelp);
      return TRUE;
    case kInfoButton:
      if (code == BN_CLICKED && help_context_ != -1) KTAufrufHilfe(m_hWnd, help_context_);
      return TRUE;
    default:
      return CDialog::OnCommand(wparam, lparam);
  }
}

LRESULT CKDDlg::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  // Ctrl+C in the available list copies all its items.
  if (message == WM_VKEYTOITEM && static_cast<HWND>(lparam) == ::GetDlgItem(m_hWnd, kAvailableList)) {
    // The high bit of GetKeyState tells that the key is down at this message.
    if (LOWORD(wparam) == 'C' && (::GetKeyState(VK_CONTROL) & 0x8000)) {
      CopyAvailableList();
      // For WM_VKEYTOITEM, -2 means the key is fully handled and the list box does nothing more,
      // whereas -1 leaves the default action to it, such as moving the caret.
      return -2;
    }
    return -1;
  }
  return CDialog::WindowProc(message, wparam, lparam);
}
