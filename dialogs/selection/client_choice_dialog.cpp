/*
 * Lets the user pick a client or menu plan from a list box and makes its key current. ChooseClient
 * runs the dialog, OnInitDialog fills the list from the library, and OnOK parses the chosen line's
 * text back into a key with ClientKeyOfLine. The result lies in the library's statics, which the
 * dialog also uses to announce its window while it is open; OnDestroy withdraws that again.
 */
#include "selection/client_choice_dialog.h"

#include <cstring>
#include <vector>

#include "brunok/selection_lists.h"
#include "common/arrays/growable_arrays.h"
#include "frame/library.h"
#include "framework/cstring.h"
#include "gui/system_metrics.h"
#include "selection/insert_by_key_dialog.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace {

constexpr LONG kHelpFileId = 11200000;
constexpr std::size_t kKeyPartLength = 31;
constexpr std::size_t kWordLength = 9;

// The buffer starts zeroed, so if no path is filled in the result is empty and the help button
// does nothing.
CString HelpFile() {
  char path[260] = {};
  KTGetTrueTableName(kHelpFileId, path);
  return path;
}

// The words of the key part between runs of blanks, each cut to its first 9 characters.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string current;
  // The added blank flushes the last word.
  for (const char c : text + ' ') {
    if (c != ' ') {
      current += c;
    } else if (!current.empty()) {
      words.push_back(current.substr(0, kWordLength));
      current.clear();
    }
  }
  return words;
}

}  // namespace

bool ClientKeyOfLine(const std::string& line, CFK& key) {
  // Without a tab, find gives npos and the whole line counts, still cut to 31 characters.
  const std::string part = line.substr(0, line.find('\t')).substr(0, kKeyPartLength);
  std::vector<std::string> words = Words(part);
  if (words.size() > 4) words.resize(4);
  if (words.size() == 1) {
    key.SetFromText(words[0].c_str(), 'd');
    return true;
  }
  if (words.size() < 3) return false;
  const char* version = words.size() == 4 ? words[3].c_str() : "    ";
  // "C WM 1234 0001" gives type C, provider WM, ident 1234 and version 0001. Only the first
  // character of the type word is used; words after the fourth were dropped above.
  key.SetParts(words[0][0], words[1].c_str(), words[2].c_str(), version);
  return true;
}

// The preselected key is copied because the pointer may lead to ClientChoiceKey itself, which
// ChooseClient returns and OnInitDialog blanks.
CDlgClientWahl::CDlgClientWahl(const CFK* preselected, CWnd* parent)
    : CDialog(static_cast<UINT>(kClientChoiceTemplate), parent),
      parent_(parent),
      preselected_(preselected ? *preselected : BlankFoodKey()),
      help_file_(HelpFile()) {}

int CDlgClientWahl::OnCreate() {
  const int result = CDialog::OnCreate();
  CRect window;
  GetWindowRect(&window);
  CRect around;
  if (parent_ && parent_->m_hWnd)
    parent_->GetWindowRect(&around);
  else
    around = CRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  // Centres over the parent or, without one, the screen: a window 300 wide over a parent from 100
  // to 900 starts at 350.
  MoveWindow(around.left + (around.Width() - window.Width()) / 2, around.top + (around.Height() - window.Height()) / 2,
             window.Width(), window.Height(), FALSE);
  Statics().ActiveDialogWnd = m_hWnd;
  return result;
}

BOOL CDlgClientWahl::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(T(15301000));
  SetDlgItemText(kClientChoiceLabel, T(15401000));
  SetDlgItemText(IDOK, T(15126000));
  SetDlgItemText(IDCANCEL, T(15126001));
  SetDlgItemText(kClientChoiceHelp, T(15126002));
  list_.SubclassDlgItem(kClientChoiceList, this);
  list_.ResetContent();
  int stops[] = {84, 108};
  list_.SetTabStops(2, stops);
  CPointerArray* clients = nullptr;
  // With no list there is nothing to choose, so the dialog ends as cancelled before it enters
  // itself in the plan's slot.
  if (!KLGetClientList(&clients) || !clients) {
    win::ShowMessageBox(parent_ ? parent_->m_hWnd : 0, "Es sind keine Klienten oder Pl\xE4ne vorhanden.", T(9100000),
                        MB_OK);
    EndDialog(IDCANCEL);
    return FALSE;
  }
  int selected = -1;
  for (int i = 0; i < clients->GetCount(); ++i) {
    const auto* client = static_cast<const StddListEntry*>(clients->GetAt(i));
    const int line = list_.AddString(client->Text);
    // All 16 raw bytes must agree, so the same client with another version is not preselected.
    // Without a match the first line is.
    if (std::memcmp(client->Key.RawText(), preselected_.RawText(), 16) == 0) selected = line;
  }
  if (list_.GetCount() > 0) list_.SetCurSel(selected >= 0 ? selected : 0);
  // The entries are gone after this; only the texts in the list box remain, which is why OnOK has
  // to parse a line.
  KLDelStddList(clients);
  list_.SetFocus();
  // Blanks what ChooseClient stored beforehand, so after Cancel the preselected key is no longer
  // there.
  Statics().ClientChoiceKey = BlankFoodKey();
  KTSetDlgHwndForPlan(m_hWnd);
  return FALSE;
}

void CDlgClientWahl::OnOK() {
  const int line = list_.GetCurSel();
  // Without a chosen line nothing was chosen: the same as Cancel, so that no empty key becomes current.
  if (line < 0) {
    EndDialog(IDCANCEL);
    return;
  }
  CString text;
  list_.GetText(line, text);
  CFK key = BlankFoodKey();
  if (!ClientKeyOfLine(text.str(), key)) {
    const std::string part = text.str().substr(0, text.str().find('\t')).substr(0, kKeyPartLength);
    win::ShowMessageBox(m_hWnd, ("'" + part + "'").c_str(), T(9100000), MB_OK);
    return;  // the user picks another line or cancels
  }
  Statics().ClientChoiceKey = key;
  // Type F is a menu plan and has its own current key in the texts library; the other types become
  // the current client.
  if (key.GetTypeChar() == 'F')
    KTSetGV2(&key);
  else
    KTSetClient2(&key);
  EndDialog(IDOK);
}

// A double click on a line counts as OK. The help command is taken as handled even when there is
// no help file.
BOOL CDlgClientWahl::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  if (id == kClientChoiceList && HIWORD(wparam) == LBN_DBLCLK) {
    OnOK();
    return TRUE;
  }
  if (id == kClientChoiceHelp) {
    if (!help_file_.IsEmpty()) KTAufrufHilfe(m_hWnd, 0);
    return TRUE;
  }
  return CDialog::OnCommand(wparam, lparam);
}

// A slot that another dialog has taken in the meantime is left alone.
void CDlgClientWahl::OnDestroy() {
  // A closed choice left in the plan's slot would take the plan module's reactivation for itself.
  if (KTGetDlgHwndForPlan() == m_hWnd) KTSetDlgHwndForPlan(0);
  CDialog::OnDestroy();
  Statics().ActiveDialogWnd = 0;
}

// The result points into the library's statics and is overwritten by the next choice; copy it to
// keep it.
const CFK* ChooseClient(const CFK* preselected, HWND parent) {
  LibraryStatics& statics = Statics();
  if (preselected) statics.ClientChoiceKey = *preselected;
  CDlgClientWahl dialog(preselected, CWnd::FromHandle(parent));
  if (dialog.DoModal() != IDOK) return nullptr;
  return &statics.ClientChoiceKey;
}
