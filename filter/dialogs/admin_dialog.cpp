/*
 * Keeps a multi-selection list in step with the filter pool and carries out load, rename, delete
 * and export on the selected lines. A line number is also the pool index, so a change to the pool
 * is followed by the same change to the list or by a refill. OnCommand leads clicks to the
 * actions; these read the selection afresh, change the pool and then have the filter dialog
 * refresh what depends on it. A GroupDisabled object covers the time in which a question or a
 * further dialog is open.
 */
#include "dialogs/admin_dialog.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/files/out_file.h"
#include "dialogs/group_disabled.h"
#include "dialogs/input_dialog.h"
#include "files/filter_errors.h"
#include "kulbra_dialog_ids.h"
#include "model/filter_pool.h"
#include "model/list_text.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "window/window_model.h"
#include "zentor/zentor.h"

CKDSavenoAdmin::CKDSavenoAdmin(CKLFFilterPool* pool, FilterDialogGroup* filter_dialog, CKDSavenoAdmin** owner_slot,
                               CWnd* parent)
    : CDialog(IDD_SAVENO_ADMIN, parent), m_pool(pool), m_filter_dialog(filter_dialog), m_owner_slot(owner_slot) {
  // Creating the window runs OnInitDialog before the constructor returns, so the members it uses
  // must be set in the initializer list above.
  Create(IDD_SAVENO_ADMIN, parent);
}

BOOL CKDSavenoAdmin::OnInitDialog() {
  CDialog::OnInitDialog();
  // m_list has to be bound to the control before FillList below works through it.
  m_list.SubclassDlgItem(IDC_ADMIN_LIST, this);
  SetWindowText(T(5348100));
  SetDlgItemText(IDC_ADMIN_LABEL, T(5048100));
  SetDlgItemText(IDC_ADMIN_LOAD, T(5148100));
  SetDlgItemText(IDC_ADMIN_RENAME, T(5148101));
  SetDlgItemText(IDC_ADMIN_DELETE, T(5148102));
  SetDlgItemText(IDC_ADMIN_EXPORT, T(5148104));
  SetDlgItemText(IDC_ADMIN_HELP, T(5148106));
  SetDlgItemText(IDC_ADMIN_EDITOR, T(5148105));
  SetDlgItemText(IDCANCEL, T(5148103));
  FillList();
  return TRUE;
}

void CKDSavenoAdmin::FillList() {
  m_list.ResetContent();
  // Lines are appended in pool order, which gives line i the pool index i. This holds only while
  // the list box does not sort. A null pool leaves the list empty.
  for (int i = 0; m_pool && i < m_pool->GetCount(); ++i) m_list.AddString(m_pool->GetName(i));
  ShowCount();
  UpdateButtons();
}

void CKDSavenoAdmin::ShowCount() {
  SetDlgItemText(IDC_ADMIN_COUNT, std::to_string(m_pool ? m_pool->GetCount() : 0).c_str());
}

std::vector<int> CKDSavenoAdmin::SelectedLines() const {
  // GetSelCount gives -1 on an error; the clamp makes that an empty vector instead of a huge size.
  std::vector<int> lines(std::size_t(std::max(m_list.GetSelCount(), 0)));
  if (!lines.empty()) m_list.GetSelItems(int(lines.size()), lines.data());
  return lines;
}

int CKDSavenoAdmin::SingleOtherLine() const {
  const std::vector<int> lines = SelectedLines();
  // With filter 2 current, the selection {4} gives 4, while {2} and {2, 4} give -1. The pool is
  // read only when a line is selected, and without a pool there are no lines.
  return lines.size() == 1 && lines[0] != m_pool->m_current ? lines[0] : -1;
}

void CKDSavenoAdmin::UpdateButtons() {
  const std::vector<int> lines = SelectedLines();
  // Two or more lines may be deleted even with the current filter among them, because Delete skips
  // it; a single line must be another filter.
  const bool one_other = SingleOtherLine() >= 0;
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_ADMIN_DELETE), lines.size() >= 2 || one_other);
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_ADMIN_EXPORT), !lines.empty());
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_ADMIN_LOAD), one_other);
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_ADMIN_RENAME), one_other);
}

void CKDSavenoAdmin::Load() {
  const int line = SingleOtherLine();
  if (line < 0) return;
  m_pool->Select(line);
  // The refill drops the selection, so the buttons go grey until a line is chosen again.
  FillList();
  if (m_filter_dialog) {
    m_filter_dialog->RefreshAll();
    ::BringWindowToTop(m_filter_dialog->EditorWindow());
  }
}

void CKDSavenoAdmin::Rename() {
  const int line = SingleOtherLine();
  if (line < 0) return;
  char name[CKLFFilter::kNameLength + 1] = {};
  const CString old_name = m_pool->GetName(line);
  const CString caption = CString(T(5348100)) + " - " + T(5348101);
  int result = IDCANCEL;
  {
    const GroupDisabled disabled(m_filter_dialog);
    CKDSavenoInput input(caption, T(5348102), name, CKLFFilter::kNameLength, old_name,
                         CKDSavenoInput::kFilterNameCharacters, 1, 0, this);
    result = int(input.DoModal());
  }
  if (result != IDOK) return;
  m_pool->Rename(line, name);
  // A list box line cannot be rewritten in place, so it is removed and inserted again at the same
  // position. That loses its selection, which SetSel restores before UpdateButtons reads it.
  m_list.DeleteString(UINT(line));
  m_list.InsertString(line, m_pool->GetName(line));
  m_list.SetSel(line, TRUE);
  UpdateButtons();
  if (m_filter_dialog) {
    m_filter_dialog->RefreshLinkList();
    m_filter_dialog->RefreshCandidateList();
  }
}

void CKDSavenoAdmin::Delete() {
  const std::vector<int> lines = SelectedLines();
  if (lines.empty()) return;
  int deleted = 0;
  {
    const GroupDisabled disabled(m_filter_dialog);
    const CString question = lines.size() == 1 ? CString("Den ausgew\xE4hlten Filter l\xF6schen?")
                                               : CString("Die ") + std::to_string(lines.size()).c_str() +
                                                     " ausgew\xE4hlten Filter l\xF6schen?";
    const HWND owner = m_filter_dialog ? m_filter_dialog->EditorWindow() : m_hWnd;
    if (win::ShowMessageBox(owner, question, "Filter l\xF6schen", MB_YESNO | MB_ICONQUESTION) == IDYES) {
      // Current and linked filters stay without a word.
      for (const int line : lines) {
        const int at = line - deleted;
        if (at == m_pool->m_current || !m_pool->DeleteFilter(at)) continue;
        m_list.DeleteString(UINT(at));
        ++deleted;
      }
      // Lines removed by code send no LBN_SELCHANGE, so the buttons are set here.
      UpdateButtons();
    }
  }
  ::SetFocus(::GetDlgItem(m_hWnd, IDC_ADMIN_DELETE));
  if (deleted > 0) {
    ShowCount();
    if (m_filter_dialog) m_filter_dialog->RefreshCandidateList();
  }
}

void CKDSavenoAdmin::OnButtonExport() {
  J(kKulbraModule, "CKDSavenoAdmin::OnButtonExport:begin");
  const std::vector<int> lines = SelectedLines();
  if (!lines.empty()) {
    // A single filter proposes a file name of its own; several share a fixed one.
    const CString name = lines.size() == 1 ? m_pool->GetExportFileName(lines[0]) : CString(T(8000010));
    char folder[260] = {};
    KTGetAliasPath(":EXPORT:", folder);
    const CString extension = T(1300106);  // ".QLF"
    const CString proposed = CString(folder) + name + extension;
    const CString kind_name = CString(T(8100006)).Mid(1);
    // Pairs of name and pattern, divided by bars: with ".QLF" the first pattern is "*.QLF". The
    // save dialog gets the extension without its dot.
    const CString types = kind_name + "|*" + extension + "|" + "Alle Dateien|*.*|";
    char chosen[129];
    std::memset(chosen, ' ', 128);
    chosen[128] = '\0';
    SHORT confirmed = 0;
    {
      const GroupDisabled disabled(m_filter_dialog);
      confirmed = KAGetSaveFileName(m_hWnd, 0, proposed, chosen, sizeof chosen, types, extension.Mid(1));
      if (confirmed == 1) {
        COutFile out;
        out.Open(chosen);
        if (!out.IsOpen() || out.error) {
          RecordFilterError("CKDSavenoAdmin::OnButtonExport", kCannotWrite, chosen);
          // A file that cannot be made is said, not passed over.
          win::ShowMessageBox(m_hWnd, KTGetLastErrText(), T(9000000), MB_OK | MB_ICONERROR);
        } else {
          m_pool->AscWrite(out, lines);
          out.Flush().Close();
        }
      }
    }
  }
  J(kKulbraModule, "CKDSavenoAdmin::OnButtonExport:end");
}

BOOL CKDSavenoAdmin::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  const int code = HIWORD(wparam);
  switch (id) {
    case IDC_ADMIN_LIST:
      // Load checks the selection itself, so a double click on the current filter does nothing.
      if (code == LBN_DBLCLK) Load();
      if (code == LBN_SELCHANGE) UpdateButtons();
      break;
    case IDC_ADMIN_LOAD:
      if (code == BN_CLICKED) Load();
      break;
    case IDC_ADMIN_RENAME:
      if (code == BN_CLICKED) Rename();
      break;
    case IDC_ADMIN_DELETE:
      if (code == BN_CLICKED) Delete();
      break;
    case IDC_ADMIN_EXPORT:
      if (code == BN_CLICKED) OnButtonExport();
      break;
    case IDC_ADMIN_EDITOR:
      if (code == BN_CLICKED && m_filter_dialog) ::BringWindowToTop(m_filter_dialog->EditorWindow());
      break;
    case IDC_ADMIN_HELP:
      if (code == BN_CLICKED) KTAufrufHilfe(m_hWnd, 110);
      break;
    default:
      break;
  }
  // Cancel has no case above; it reaches OnCancel through the base class.
  return CDialog::OnCommand(wparam, lparam);
}

// A modeless dialog is ended by destroying its window, since EndDialog is for modal ones. This
// leads to OnDestroy and then PostNcDestroy.
void CKDSavenoAdmin::OnCancel() { DestroyWindow(); }

void CKDSavenoAdmin::OnDestroy() {
  CDialog::OnDestroy();
  // The slot is cleared only while it still points here, so a pointer to another dialog is left
  // alone.
  if (m_owner_slot && *m_owner_slot == this) *m_owner_slot = nullptr;
}

// The object must come from new, and nothing may touch its members after this.
void CKDSavenoAdmin::PostNcDestroy() { delete this; }
