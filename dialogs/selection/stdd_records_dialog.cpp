/*
 * Manages the stored standard protocols: the user can choose, create, copy, rename, delete and
 * export them, and the chosen key goes back to the caller. Fill copies the stored keys, and from
 * then on entries_ and the list box run in parallel, entry i belonging to line i, so each change
 * must touch both at the same index. Changes go to BrunokStddModifyList first and reach entries_
 * and the list only when it succeeds. Buttons and shortcut keys lead to the same handlers, and
 * RunStddRecords wraps the dialog for callers with text buffers.
 */
#include "selection/stdd_records_dialog.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "brunok/backup.h"
#include "common/arrays/growable_arrays.h"
#include "frame/library.h"
#include "gui/system_metrics.h"
#include "gui_display/input.h"
#include "morvax/morvax.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace {

constexpr LONG kRecordsHelp = 108;
constexpr int kNameLength = 8;
constexpr const char* kNameCharacters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr const char* kPlaceholderName = "NEU";

enum Operation : LONG { kRename = 1, kDelete = 2, kInsert = 4, kCopy = 8 };

// In the column's order from the top.
constexpr CaptionedButtonFace kButtons[] = {
    {kStddDeleteButton, "STDD_DELETE", "L\xF6schen", {48, 20}},
    {kStddCopyButton, "STDD_COPY", "Kopieren", {48, 20}},
    {kStddExportButton, "STDD_EXPORT", "Export", {48, 20}},
    {kStddNewButton, "STDD_NEW", "Neu", {48, 20}},
    {kStddRenameButton, "STDD_CHANGENAME", "Name \xE4ndern", {48, 12}},
    {IDOK, "STDD_OK", "Ok", {48, 20}},
    {IDCANCEL, "STDD_CANCEL", "Abbruch", {48, 20}},
    {kStddRecordsHelpButton, "STDD_HELP", "Hilfe", {48, 20}},
};
// Hidden while the list is empty, as they need a selected line; New, Cancel and Help stay.
constexpr int kEditingButtons[] = {kStddDeleteButton, kStddCopyButton, kStddExportButton, IDOK, kStddRenameButton};

// The name of a protocol key: the text after the last blank for the types g and S.
CString NameOf(const CFK& key) {
  CString name = key.GetNameSuffix();
  name.Trim(" \t\r\n");
  return name;
}

bool IsShiftHeld() { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; }

}  // namespace

// Counts the name up from its right end, digits and letters each within their own range: "AB8"
// becomes "AB9", "AB9" becomes "AC0", "AZ" becomes "BA". A carry out of the first place adds one
// character, "Z" giving "AA" and "9" giving "00". The answer is empty for an empty name, when the
// longer name would exceed width, and when the carry meets a character outside 0-9 and A-Z.
CString NextAlnumName(const char* name, int width) {
  CString text(name ? name : "");
  text.Trim(" \t\r\n");
  text.MakeUpper();
  std::string digits = text.str();
  for (int i = static_cast<int>(digits.size()) - 1; i >= 0; --i) {
    char& c = digits[static_cast<std::size_t>(i)];
    if ((c >= '0' && c <= '8') || (c >= 'A' && c <= 'Y')) {
      ++c;
      return digits.c_str();
    }
    if (c == '9') {
      c = '0';
    } else if (c == 'Z') {
      c = 'A';
    } else {
      // Not a name character: nothing follows it.
      return CString();
    }
    if (i == 0) {
      if (static_cast<int>(digits.size()) >= width) return CString();
      digits.insert(digits.begin(), c == '0' ? '0' : 'A');
      return digits.c_str();
    }
  }
  return CString();
}

StddRecordsDialog::StddRecordsDialog(CFK* caller_key, int form, CWnd* parent)
    : CDialog(static_cast<UINT>(kStddRecordsTemplate), parent), form_(form), caller_key_(caller_key), parent_(parent) {}

StddRecordsDialog::~StddRecordsDialog() = default;

int StddRecordsDialog::OnCreate() { return CDialog::OnCreate(); }

void StddRecordsDialog::SubclassButtons() {
  // The indexes follow kButtons, where place 4 is the rename button and place 5, measured in
  // LayOut, is Ok; a new order there must be carried over to both methods.
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    SetUpCaptionedButton(buttons_[i], kButtons[i], *this);
    buttons_[i].SetWindowText(kButtons[i].caption);
  }
  // "Name ändern" in two lines, split at its blank.
  buttons_[4].SetCaption("Name", {48, 12});
  buttons_[4].SetSecondCaption("\xE4ndern", {48, 28});
}

void StddRecordsDialog::LayOut() {
  CRect button;
  buttons_[5].GetWindowRect(&button);
  const int w = button.Width(), h = button.Height();
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    const int y = i == 0 ? 4 : static_cast<int>(i) * (h + 4) + 4;
    buttons_[i].MoveWindow(4, y, w, h);
  }
  // Eight buttons with seven gaps of 4 make 8 * h + 28, and the margins above and below add 8 for
  // the window. With h = 40 the last button starts at 7 * 44 + 4 = 312 and ends at 352, level with
  // the list at 4 + 348.
  list_.MoveWindow(w + 8, 4, w, 8 * h + 28);
  // The window is its client area: caption and frames are the window manager's.
  const int width = 2 * w + 12, height = 8 * h + 36;
  CRect around;
  if (parent_ && parent_->GetSafeHwnd())
    parent_->GetWindowRect(&around);
  else
    around = CRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  // Centred on the owner both ways: one caption below the shell view's top would put it under the menu.
  MoveWindow(around.left + (around.Width() - width) / 2, around.top + std::max(0, (around.Height() - height) / 2),
             width, height);
}

CString StddRecordsDialog::LineOf(const CFK& key) const { return form_ == 2 ? key.GetDisplayText() : NameOf(key); }

void StddRecordsDialog::Fill() {
  LONG layout = 0;
  CPointerArray* list = BrunokStddGetList(nullptr, &layout);
  // Works on copies, so that the library's list can be released at the end; a null list gives no
  // lines. entries_ grows in step with AddString, which needs a list box that does not sort.
  for (int i = 0; list && i < list->GetCount(); ++i) {
    const auto* stored = static_cast<const StddRecordEntry*>(list->GetAt(i));
    auto entry = std::make_unique<StddRecordEntry>();
    entry->StoredKey = entry->CurrentKey = stored->StoredKey;
    list_.AddString(LineOf(entry->StoredKey).c_str());
    entries_.push_back(std::move(entry));
  }
  BrunokStddRemoveList(list);
}

BOOL StddRecordsDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  SubclassButtons();
  SetWindowText("Standardprotokolle");
  list_.SubclassDlgItem(kStddRecordsList, this);
  LayOut();
  Fill();
  const CString wanted = caller_key_ ? caller_key_->GetDisplayText() : CString();
  int selected = 0;
  for (int i = 0; i < list_.GetCount(); ++i) {
    CString line;
    list_.GetText(i, line);
    if (!wanted.IsEmpty() &&
        std::strncmp(line.c_str(), wanted.c_str(), static_cast<std::size_t>(wanted.GetLength())) == 0) {
      selected = i;
      break;
    }
  }
  if (list_.GetCount() > 0) list_.SetCurSel(selected);
  list_.SetFocus();
  ShowEditing(list_.GetCount() > 0);
  // The first right comes from the caller's key, so without one Delete and Rename start disabled;
  // later selections use the key of the line itself.
  edit_right_ = caller_key_ && KTTestIfCanEdit(caller_key_->GetProvider().c_str()) ? 1 : 0;
  GetDlgItem(kStddDeleteButton)->EnableWindow(edit_right_);
  GetDlgItem(kStddRenameButton)->EnableWindow(edit_right_);
  SetDefID(IDOK);
  KTSetDlgHwndForPlan(m_hWnd);
  return FALSE;
}

// Gives -1 unless the line has an entry, so callers may index entries_ with any other answer.
int StddRecordsDialog::Selected() const {
  const int line = list_.GetCurSel();
  return line >= 0 && line < static_cast<int>(entries_.size()) ? line : -1;
}

void StddRecordsDialog::Select(int line) {
  const int count = list_.GetCount();
  if (count == 0) return;
  list_.SetCurSel(std::clamp(line, 0, count - 1));
  UpdateEditRight();
}

void StddRecordsDialog::UpdateEditRight() {
  const int line = Selected();
  edit_right_ = line >= 0 && KTTestIfCanEdit(entries_[line]->StoredKey.GetProvider().c_str()) ? 1 : 0;
  GetDlgItem(kStddDeleteButton)->EnableWindow(edit_right_);
  GetDlgItem(kStddRenameButton)->EnableWindow(edit_right_);
}

void StddRecordsDialog::ShowEditing(bool shown) {
  for (const int id : kEditingButtons) GetDlgItem(id)->ShowWindow(shown ? SW_SHOW : SW_HIDE);
}

void StddRecordsDialog::OnOK() {
  const int line = Selected();
  // A longer name leaves the caller's key as it was, yet the dialog still ends with IDOK.
  if (line >= 0 && NameOf(entries_[line]->StoredKey).GetLength() <= kNameLength && caller_key_)
    *caller_key_ = entries_[line]->StoredKey;
  EndDialog(IDOK);
}

void StddRecordsDialog::OnCancel() {
  if (list_.GetCount() == 0) closed_empty_ = true;
  // A caller whose own protocol was deleted or renamed must take the change with OK.
  if (GetDlgItem(IDCANCEL)->GetStyle() & WS_VISIBLE) EndDialog(IDCANCEL);
}

bool StddRecordsDialog::NameTaken(const CFK& key) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const auto& entry) { return entry->StoredKey == key; });
}

CFK StddRecordsDialog::KeyOf(char type, const CString& category, const CString& name) const {
  CFK key;
  // Form 1 ignores type and category and gives type g. In form 2 a missing category, empty or
  // beginning with a blank, falls back to a type b key made from the name alone.
  if (form_ == 1)
    key.SetFromText(name.c_str(), 'g');
  else if (category.IsEmpty() || category[0] == ' ')
    key.SetFromText(name.c_str(), 'b');
  else
    key.SetParts(type, category.c_str(), name.c_str(), "    ");
  return key;
}

std::vector<CString> StddRecordsDialog::NamesIn(const CFK& template_key) const {
  const CString category = template_key.GetProvider();
  std::vector<CString> names;
  for (const auto& entry : entries_) {
    const CFK& key = entry->StoredKey;
    // In form 2 names compete only within one provider, in form 1 among all protocols.
    if (form_ == 2 && key.GetProvider().CompareNoCase(category.c_str()) != 0) continue;
    names.push_back(NameOf(key));
  }
  return names;
}

CString StddRecordsDialog::PlaceholderName(const CFK& template_key) const {
  const std::vector<CString> names = NamesIn(template_key);
  // The upper bound keeps the name within kNameLength: "NEU" and five digits make eight
  // characters. The lowest free number is taken, so with NEU1 and NEU3 present the answer is NEU2.
  for (int n = 1; n <= 99999; ++n) {
    const CString name = CString(kPlaceholderName) + CString(std::to_string(n).c_str());
    if (std::none_of(names.begin(), names.end(), [&](const CString& taken) { return taken == name; })) return name;
  }
  return CString();
}

// Tries in turn the source name, the successor of the last name in sort order, and a count up from
// AAAAAAAA. With A1 and A9 present and no source name, A9 leads to B0. With AAA and ZZ present the
// successor of ZZ is AAA, which is taken, so the count gives AAAAAAAA. An empty answer means that
// the count ran out.
CString StddRecordsDialog::FreeName(const CFK& template_key, const CString& source_name) const {
  std::vector<CString> names = NamesIn(template_key);
  if (names.empty()) return source_name.IsEmpty() ? PlaceholderName(template_key) : source_name;
  std::sort(names.begin(), names.end(), [](const CString& a, const CString& b) { return a.str() < b.str(); });
  const auto taken = [&](const CString& name) {
    return std::any_of(names.begin(), names.end(), [&](const CString& n) { return n == name; });
  };
  if (!source_name.IsEmpty() && !taken(source_name)) return source_name;
  const CString next = NextAlnumName(names.back().c_str(), kNameLength);
  if (!next.IsEmpty() && !taken(next)) return next;
  for (CString name("AAAAAAAA"); !name.IsEmpty(); name = NextAlnumName(name.c_str(), kNameLength))
    if (!taken(name)) return name;
  return CString();
}

void StddRecordsDialog::OnNewOrCopy(bool copy) {
  const int line = Selected();
  CFK source = line >= 0 ? entries_[line]->StoredKey : CFK(nullptr, 'b');
  const CString source_category = source.GetProvider();
  const bool edit_protected = KTEditProtCategorys() != 0;
  CString category;
  // When KTEditProtCategorys answers nonzero, a source in the user range goes to AA only with
  // Shift held, and another source goes there without it; otherwise the target is 00. A source
  // without a name, which includes no selection, is put back to 00 below.
  if (line >= 0 && KTCatogoryRangeInUserData(source_category.c_str()))
    category = edit_protected && IsShiftHeld() ? "AA" : "00";
  else
    category = edit_protected ? "AA" : "00";
  const char type = line >= 0 && form_ == 2 ? source.GetTypeChar() : 'S';
  CString source_name = line >= 0 ? NameOf(source) : CString();
  if (source_name.IsEmpty()) category = "00";
  const CFK in_category = KeyOf(type, category, source_name);
  // A copy into another category keeps its name where the name is free there; a new protocol is named
  // by a placeholder the counsellor then renames.
  const bool other_category = copy && source_category.CompareNoCase(category.c_str()) != 0;
  // In its own category a copy passes no source name, since that one is taken, and so gets the
  // successor of the last name: copying PLAN1 next to PLAN2 gives PLAN3.
  const CString name = copy && line >= 0 ? FreeName(in_category, other_category ? source_name : CString())
                                         : PlaceholderName(in_category);
  if (name.IsEmpty()) {
    win::ShowMessageBox(m_hWnd, "Keine weiteren Schl\xFCssel f\xFCr neuen Eintrag verf\xFCgbar.", "Hinweis",
                        MB_OK | MB_ICONERROR);
    KTEnableQuillarWindows(FALSE);
    return;
  }
  const CFK created = KeyOf(type, category, name);
  auto entry = std::make_unique<StddRecordEntry>();
  // A copy names its source in StoredKey and its target in CurrentKey; an insert carries the new
  // key in both. After success StoredKey moves to the new key, because later lookups compare it.
  entry->StoredKey = copy && line >= 0 ? source : created;
  entry->CurrentKey = created;
  if (BrunokStddModifyList(copy && line >= 0 ? kCopy : kInsert, entry.get())) {
    entry->StoredKey = created;
    const int index = list_.AddString(LineOf(created).c_str());
    entries_.push_back(std::move(entry));
    list_.SetCurSel(index);
    UpdateEditRight();
  }
  if (list_.GetCount() > 0) ShowEditing(true);
  KTEnableQuillarWindows(FALSE);
}

void StddRecordsDialog::OnDelete() {
  const int line = Selected();
  if (!edit_right_ || line < 0) return;
  StddRecordEntry& entry = *entries_[line];
  // Stays the blank key of type b unless the check fills it, which decides between naming the
  // client and the general refusal.
  CFK owner(nullptr, 'b');
  if (!BrunokStddNotInUse(&entry, &owner, 0)) {
    if (!owner.IsIdentEmpty() || owner.GetTypeChar() != 'b')
      win::ShowMessageBox(m_hWnd,
                          (CString("Dieser Plan wird von Klient \"") + owner.GetDisplayText() +
                           "\" verwendet, und kann daher nicht gel\xF6scht werden!")
                              .c_str(),
                          "Hinweis", MB_OK | MB_ICONWARNING);
    else
      win::ShowMessageBox(m_hWnd, "Dieser Plan kann nicht gel\xF6scht werden!", "Hinweis", MB_OK | MB_ICONERROR);
    KTEnableQuillarWindows(FALSE);
    return;
  }
  CString text;
  list_.GetText(line, text);
  if (win::ShowMessageBox(m_hWnd, (CString("Plan\n") + text + "\nl\xF6schen?").c_str(), "Frage",
                          MB_YESNO | MB_ICONQUESTION) == IDYES) {
    if (caller_key_ && entry.StoredKey == *caller_key_) GetDlgItem(IDCANCEL)->ShowWindow(SW_HIDE);
    if (BrunokStddModifyList(kDelete, &entry)) {
      list_.DeleteString(static_cast<UINT>(line));
      // entry refers to the element erased here, so it must not be used afterwards. Select then
      // takes the line that moved up, or the new last one.
      entries_.erase(entries_.begin() + line);
      Select(line);
    }
  }
  // With no protocol left OK is hidden, so Cancel has to come back even if a deletion hid it, or
  // the dialog could not be closed.
  if (list_.GetCount() == 0) {
    ShowEditing(false);
    GetDlgItem(IDCANCEL)->ShowWindow(SW_SHOW);
  }
  KTEnableQuillarWindows(FALSE);
}

void StddRecordsDialog::OnRename() {
  const int line = Selected();
  if (!edit_right_ || line < 0) return;
  const CFK old_key = entries_[line]->StoredKey;
  CString current = NameOf(old_key);
  // Asks again while the typed name is taken, offering it for correction; an empty or unchanged
  // name ends the loop without a change.
  for (;;) {
    char answer[kNameLength + 1] = {};
    if (K0InputBox("Eingabe", "Neuer Protokollname: ", m_hWnd, answer, sizeof answer, current.c_str(), kNameCharacters,
                   0, kNameLength, 1, 0) != IDOK)
      break;
    CString name(answer);
    name.Trim(" \t\r\n");
    if (name.IsEmpty() || name == NameOf(old_key)) break;
    const CFK renamed = KeyOf(old_key.GetTypeChar(), old_key.GetProvider(), name);
    if (NameTaken(renamed)) {
      win::ShowMessageBox(m_hWnd, "Schl\xFCssel schon vorhanden", "Hinweis", MB_OK | MB_ICONERROR);
      current = name;
      continue;
    }
    const auto found =
        std::find_if(entries_.begin(), entries_.end(), [&](const auto& entry) { return entry->StoredKey == old_key; });
    if (found == entries_.end()) {
      win::ShowMessageBox(m_hWnd, (CString("Name ") + name + " schon vorhanden!").c_str(), "Hinweis",
                          MB_OK | MB_ICONERROR);
      continue;
    }
    StddRecordEntry& entry = **found;
    // StoredKey keeps the old name until both library calls are through, so that they see old and
    // new key side by side. If the rename fails, CurrentKey returns to the stored one.
    entry.CurrentKey = renamed;
    if (BrunokStddModifyList(kRename, &entry)) {
      // The sessions that used the protocol follow its new name.
      BrunokStddNotInUse(&entry, nullptr, 1);
      entry.StoredKey = renamed;
      // Replaced at its own index to stay level with entries_, and selected again because the
      // deletion dropped the selection.
      list_.DeleteString(static_cast<UINT>(line));
      list_.InsertString(line, LineOf(renamed).c_str());
      list_.SetCurSel(line);
      if (caller_key_ && old_key == *caller_key_) GetDlgItem(IDCANCEL)->ShowWindow(SW_HIDE);
    } else {
      entry.CurrentKey = entry.StoredKey;
    }
    break;
  }
  KTEnableQuillarWindows(FALSE);
}

void StddRecordsDialog::OnExport(bool all) {
  const int line = Selected();
  CFK key;
  if (!all) {
    if (line < 0) return;
    key = entries_[line]->StoredKey;
  }
  // The array holds the address of the local key, so it is of use during this call only. With all
  // set, a default-built key is handed over and no selection is needed.
  CPointerArray keys;
  keys.Add(&key);
  KLSerOutCFK(m_hWnd, "", 4, &keys, 0);
  KTEnableQuillarWindows(FALSE);
}

void StddRecordsDialog::OnHelp() { KTAufrufHilfe(m_hWnd, kRecordsHelp); }

BOOL StddRecordsDialog::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  const int code = HIWORD(wparam);
  if (id == kStddRecordsList) {
    if (code == LBN_SELCHANGE) UpdateEditRight();
    if (code == LBN_DBLCLK) OnOK();
    return TRUE;
  }
  switch (id) {
    case kStddDeleteButton:
      OnDelete();
      return TRUE;
    case kStddCopyButton:
      OnNewOrCopy(true);
      return TRUE;
    case kStddNewButton:
      OnNewOrCopy(false);
      return TRUE;
    case kStddRenameButton:
      OnRename();
      return TRUE;
    case kStddExportButton:
      OnExport(false);
      return TRUE;
    case kStddRecordsHelpButton:
      OnHelp();
      return TRUE;
    default:
      return CDialog::OnCommand(wparam, lparam);
  }
}

BOOL StddRecordsDialog::PreTranslateMessage(MSG* message) {
  if (message->message != WM_KEYDOWN) return CDialog::PreTranslateMessage(message);
  const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
  // Shortcut keys bypass the buttons, so the button state is tested here: a hidden or disabled
  // button makes its key do nothing, though the message is still consumed. New has no test, as
  // ShowEditing does not hide it.
  const auto shown = [&](int id) {
    return (GetDlgItem(id)->GetStyle() & WS_VISIBLE) != 0 && GetDlgItem(id)->IsWindowEnabled();
  };
  switch (message->wParam) {
    case VK_ESCAPE:
    case 0x03:  // Ctrl+Break
      OnCancel();
      return TRUE;
    case VK_RETURN:
      if (shown(IDOK)) OnOK();
      return TRUE;
    case VK_DELETE:
      if (shown(kStddDeleteButton)) OnDelete();
      return TRUE;
    case VK_F1:
      OnHelp();
      return TRUE;
    case VK_F2:
      if (shown(kStddRenameButton)) OnRename();
      return TRUE;
    case VK_F4:
      OnNewOrCopy(false);
      return TRUE;
    case VK_F11:
      if (shown(kStddCopyButton)) OnNewOrCopy(true);
      return TRUE;
    case VK_F12:
      if (shown(kStddExportButton)) OnExport(false);
      return TRUE;
    case 'S':
      if (ctrl) {
        OnExport(true);
        return TRUE;
      }
      break;
    default:
      break;
  }
  return CDialog::PreTranslateMessage(message);
}

// Answers 2 when the dialog was closed with an empty list, 1 after OK and 0 after Cancel. The
// buffers are written for 1 and 2, name needing nine bytes and provider three; without a name
// buffer the provider is left alone as well.
int RunStddRecords(const char* type, char* provider, char* name, HWND parent) {
  CString ident(name ? name : "");
  if (ident.GetLength() > kNameLength) win::ShowMessageBox(parent, "L\xE4ngenfehler", "Hinweis", MB_OK);
  ident.TrimRight(" \t\r\n");
  CFK key(ident.c_str(), 'g');
  int form = 1;
  if (type && provider && KTTestIfNewFK(type, provider)) {
    key.SetParts(type[0], provider, ident.c_str(), "    ");
    form = 2;
  }
  // The dialog writes through this pointer, so the local key holds the choice once DoModal
  // returns.
  StddRecordsDialog dialog(&key, form, CWnd::FromHandle(parent));
  const INT_PTR answer = dialog.DoModal();
  const int result = dialog.ClosedEmpty() ? 2 : answer == IDOK ? 1 : 0;
  if (result != 0 && name) {
    if (provider) {
      const CString chosen = key.GetProvider();
      std::strncpy(provider, chosen.c_str(), 2);
      provider[2] = '\0';
    }
    const CString chosen_name = NameOf(key);
    std::strncpy(name, chosen_name.c_str(), kNameLength);
    name[kNameLength] = '\0';
  }
  return result;
}
