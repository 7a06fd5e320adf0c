/*
 * Keeps a modeless find or replace dialog in step with its FINDREPLACE record and sends that
 * record to the owner. Create fills the record and makes the window, OnInitDialog carries the
 * record into the controls, and Notify reads them back before each request. Cancel and a direct
 * destruction of the window both end in Terminate, with terminated_ keeping the end from being
 * announced twice. PostNcDestroy then deletes the object, so no pointer to it may be used after
 * that.
 */
#include "gui_dialogs/find_replace_dialog.h"

#include <cstring>

#include "gui_dialogs/registered_message.h"

IMPLEMENT_DYNAMIC(CFindReplaceDialog, CDialog)

namespace {

UINT FindReplaceMessage() {
  static const UINT message = RegisterWindowMessage(FINDMSGSTRING);
  return message;
}

}  // namespace

CFindReplaceDialog::CFindReplaceDialog() {
  // The record points into this object, and lCustData leads GetNotifier back to it; an owner that
  // needs the texts later must copy them.
  m_fr.lpstrFindWhat = m_szFindWhat;
  m_fr.wFindWhatLen = sizeof m_szFindWhat;
  m_fr.lpstrReplaceWith = m_szReplaceWith;
  m_fr.wReplaceWithLen = sizeof m_szReplaceWith;
  m_fr.lCustData = reinterpret_cast<LPARAM>(this);
}

CFindReplaceDialog::~CFindReplaceDialog() = default;

BOOL CFindReplaceDialog::Create(BOOL find_dialog_only, LPCSTR find_what, LPCSTR replace_with, DWORD flags,
                                CWnd* parent) {
  find_only_ = find_dialog_only;
  m_fr.Flags = flags;
  m_fr.hwndOwner = parent ? parent->GetSafeHwnd() : 0;
  // Copying one byte less than the array keeps its last zero in place, so longer texts are cut to
  // 127 characters.
  std::strncpy(m_szFindWhat, find_what ? find_what : "", sizeof m_szFindWhat - 1);
  std::strncpy(m_szReplaceWith, replace_with ? replace_with : "", sizeof m_szReplaceWith - 1);
  m_pParentWnd = parent;
  return CDialog::Create(static_cast<UINT>(find_dialog_only ? kFindDialogTemplate : kReplaceDialogTemplate), parent);
}

CFindReplaceDialog* CFindReplaceDialog::GetNotifier(LPARAM lparam) {
  // The cast is unchecked: lparam must be null or come from this dialog's own message.
  const auto* record = reinterpret_cast<const FINDREPLACE*>(lparam);
  return record ? reinterpret_cast<CFindReplaceDialog*>(record->lCustData) : nullptr;
}

CString CFindReplaceDialog::GetFindString() const { return m_fr.lpstrFindWhat ? m_fr.lpstrFindWhat : ""; }

CString CFindReplaceDialog::GetReplaceString() const { return m_fr.lpstrReplaceWith ? m_fr.lpstrReplaceWith : ""; }

BOOL CFindReplaceDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(kFindWhatEdit, m_fr.lpstrFindWhat);
  // The limit leaves out the terminating zero: a capacity of 128 allows 127 typed characters.
  SendDlgItemMessage(kFindWhatEdit, EM_LIMITTEXT, m_fr.wFindWhatLen > 0 ? m_fr.wFindWhatLen - 1 : 0);
  if (!find_only_) {
    SetDlgItemText(kReplaceWithEdit, m_fr.lpstrReplaceWith);
    SendDlgItemMessage(kReplaceWithEdit, EM_LIMITTEXT, m_fr.wReplaceWithLen > 0 ? m_fr.wReplaceWithLen - 1 : 0);
  }
  const DWORD flags = m_fr.Flags;
  CheckDlgButton(kMatchCaseCheck, (flags & FR_MATCHCASE) ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kWholeWordCheck, (flags & FR_WHOLEWORD) ? BST_CHECKED : BST_UNCHECKED);
  // Only the find form sets a direction; in the replace form FR_DOWN stays as Create received it.
  if (find_only_) CheckRadioButton(kUpRadio, kDownRadio, (flags & FR_DOWN) ? kDownRadio : kUpRadio);
  struct Option {
    DWORD disable, hide;
    int ids[3];
  };
  // Each row ties a disable flag and a hide flag to its controls; id 0 marks an unused place.
  // FR_NOUPDOWN thus disables the group and both radio buttons together.
  const Option options[] = {{FR_NOMATCHCASE, FR_HIDEMATCHCASE, {kMatchCaseCheck, 0, 0}},
                            {FR_NOWHOLEWORD, FR_HIDEWHOLEWORD, {kWholeWordCheck, 0, 0}},
                            {FR_NOUPDOWN, FR_HIDEUPDOWN, {kDirectionGroup, kUpRadio, kDownRadio}}};
  for (const Option& option : options)
    for (int id : option.ids) {
      if (id == 0) continue;
      if (CWnd* item = GetDlgItem(id)) {
        if (flags & option.hide) item->ShowWindow(SW_HIDE);
        if (flags & option.disable) item->EnableWindow(FALSE);
      }
    }
  UpdateButtons();
  GotoDlgCtrl(::GetDlgItem(m_hWnd, kFindWhatEdit));
  // FALSE tells the dialog manager that the focus has been set here and must not move to the first
  // control.
  return FALSE;
}

void CFindReplaceDialog::UpdateButtons() {
  // Nothing can be searched for an empty text.
  const BOOL has_text = ::GetDlgItem(m_hWnd, kFindWhatEdit) &&
                        ::SendMessage(::GetDlgItem(m_hWnd, kFindWhatEdit), WM_GETTEXTLENGTH, 0, 0) > 0;
  for (int id : {IDOK, kReplaceButton, kReplaceAllButton})
    if (HWND item = ::GetDlgItem(m_hWnd, id)) ::EnableWindow(item, has_text);
}

void CFindReplaceDialog::Notify(DWORD request) {
  GetDlgItemText(kFindWhatEdit, m_fr.lpstrFindWhat, m_fr.wFindWhatLen);
  if (!find_only_) GetDlgItemText(kReplaceWithEdit, m_fr.lpstrReplaceWith, m_fr.wReplaceWithLen);
  // The previous request is cleared so that one message carries one request: after a Find Next
  // with flags 0x9, Replace sends 0x11, when both check boxes are clear.
  DWORD flags = m_fr.Flags & ~(FR_FINDNEXT | FR_REPLACE | FR_REPLACEALL | FR_DIALOGTERM | FR_MATCHCASE | FR_WHOLEWORD);
  if (IsDlgButtonChecked(kMatchCaseCheck) == BST_CHECKED) flags |= FR_MATCHCASE;
  if (IsDlgButtonChecked(kWholeWordCheck) == BST_CHECKED) flags |= FR_WHOLEWORD;
  if (find_only_) {
    flags &= ~FR_DOWN;
    if (IsDlgButtonChecked(kDownRadio) == BST_CHECKED) flags |= FR_DOWN;
  }
  m_fr.Flags = flags | request;
  // The owner handles this before the call returns and may close the dialog meanwhile, which
  // deletes the object; no member may be touched after the send.
  if (m_fr.hwndOwner) ::SendMessage(m_fr.hwndOwner, FindReplaceMessage(), 0, reinterpret_cast<LPARAM>(&m_fr));
}

void CFindReplaceDialog::OnOK() {
  // UpdateButtons disables OK while the search text is empty, so an empty search sends nothing.
  if (::GetDlgItem(m_hWnd, IDOK) && !::IsWindowEnabled(::GetDlgItem(m_hWnd, IDOK))) return;
  Notify(FR_FINDNEXT);
}

void CFindReplaceDialog::OnCancel() {
  if (terminated_) return;
  // The owner is told while the window still exists; OnDestroy then finds terminated_ set and
  // stays silent.
  Terminate();
  DestroyWindow();
}

void CFindReplaceDialog::OnDestroy() {
  if (!terminated_) Terminate();
  CDialog::OnDestroy();
}

void CFindReplaceDialog::Terminate() {
  // Set before the send, so that an owner closing the dialog from its handler does not cause a
  // second message.
  terminated_ = true;
  m_fr.Flags = (m_fr.Flags & ~(FR_FINDNEXT | FR_REPLACE | FR_REPLACEALL)) | FR_DIALOGTERM;
  if (m_fr.hwndOwner) ::SendMessage(m_fr.hwndOwner, FindReplaceMessage(), 0, reinterpret_cast<LPARAM>(&m_fr));
}

BOOL CFindReplaceDialog::OnCommand(WPARAM wparam, LPARAM lparam) {
  const UINT id = LOWORD(wparam);
  const UINT code = HIWORD(wparam);
  if (id == static_cast<UINT>(kFindWhatEdit) && code == EN_CHANGE) {
    UpdateButtons();
    return TRUE;
  }
  if (code == BN_CLICKED && (id == static_cast<UINT>(kReplaceButton) || id == static_cast<UINT>(kReplaceAllButton))) {
    // The find form swallows these ids, and a disabled button sends no request even if its command
    // arrives.
    if (find_only_ || !::IsWindowEnabled(::GetDlgItem(m_hWnd, static_cast<int>(id)))) return TRUE;
    Notify(id == static_cast<UINT>(kReplaceButton) ? FR_REPLACE : FR_REPLACEALL);
    return TRUE;
  }
  return CDialog::OnCommand(wparam, lparam);
}

void CFindReplaceDialog::PostNcDestroy() {
  CDialog::PostNcDestroy();
  // Made on the heap by its user, as the framework's find dialog is; its window's end is its own.
  delete this;
}
