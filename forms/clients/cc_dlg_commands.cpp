// The buttons of the client management form: categories through the category helpers, clients and
// sessions through the database library, with the questions, input boxes and progress bars around them;
// export and search.

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "brunok/backup.h"
#include "brunok/clients.h"
#include "brunok/recipe_editing.h"
#include "brunok/sessions.h"
#include "clients/cc_dlg.h"
#include "clients/cc_dlg_parts.h"
#include "gui/system_metrics.h"
#include "lists/category_list.h"
#include "morvax/morvax.h"
#include "progress/progress.h"
#include "saveno/saveno.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "zentor/zentor.h"

namespace {

using cc_form::Decimal;
using cc_form::kBlankNumber;
using cc_form::kBlankSession;
using cc_form::kFocusAfterCancelTimer;
using cc_form::kFocusRememberedTimer;
using cc_form::kFocusSessionsTimer;
using cc_form::kNoClientName;
using cc_form::MakeKey;
using cc_form::Trimmed;

// What the input box accepts for a client or group number: digits and capitals. Session and plan
// numbers get digits only, see Renumber.
constexpr const char* kNumberCharacters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr LONG kExtendedSearchSetting = 10091;
// In milliseconds, as SetTimer takes it. Search and ShowProgress leave the final focus to a timer
// instead of setting it themselves.
constexpr UINT kTimerDelay = 350;

// Cuts the fixed columns out of the raw key: three characters come before the eight of the number,
// and the four of the session follow at offset 11. Blanks are kept, so a missing session comes
// back as blanks and needs Trimmed before a test for empty.
CString Number(const CFK& key) { return CString(key.RawText() + 3, 8); }
CString SessionOf(const CFK& key) { return CString(key.RawText() + 11, 4); }

// Finds a row by the exact text of column 0 and returns -1 when there is none. Callers hand in the
// number as the list shows it, for clients the result of GetIdentTrimmed, because a number with
// padding would not match.
int RowOf(CCCList* list, const CString& text) {
  for (int row = 0; row < list->GetRowCount(); ++row)
    if (list->GetCellText(0, row) == text) return row;
  return -1;
}

// A client's key without the blanks of its missing session.
CString KeyText(const CFK& key) {
  CString text = key.GetText();
  text.TrimRight();
  return text;
}

}  // namespace

void CCCDlg::CollectSelection(CPointerArray& keys) { clipboard_->CollectSelection(keys, nullptr, 1); }

// CollectSelection fills the array with pointers to CFK objects that the caller has to delete.
// This copies each key into the vector and deletes the original at once, so the callers hold plain
// values that stay valid while they remove rows from the lists.
std::vector<CFK> CCCDlg::SelectedKeys() {
  CPointerArray collected;
  CollectSelection(collected);
  std::vector<CFK> keys;
  for (int i = 0; i < collected.GetSize(); ++i) {
    keys.push_back(*static_cast<CFK*>(collected[i]));
    delete static_cast<CFK*>(collected[i]);
  }
  return keys;
}

int CCCDlg::RenameCategory(const CFK& category, const CString& name) {
  return BrunokCategoryChangeName(&category, &name) ? 1 : 0;
}

// Without a created category the current key is reset to the empty 'b' key, not left at its old
// value. NewClient relies on that type character when it calls this first.
void CCCDlg::NewCategory() {
  SetListFocus(kCategoryListId, -1);
  int created = 0;
  CFK key(nullptr, 'b');
  ::NewCategory(categories_.get(), TypeChar(), &created, &key);
  if (created) FillClientList(key);
  categories_->select_all_state_ = 0;
  // The new category has no client yet, so number and session are blank.
  current_key_ =
      created ? MakeKey(key.GetTypeChar(), key.GetProvider(), kBlankNumber, kBlankSession) : CFK(nullptr, 'b');
  UpdateCategoryLock(*this);
  SetListFocus(kCategoryListId, -1);
}

void CCCDlg::ChangeCategory() {
  SetListFocus(kCategoryListId, -1);
  if (!category_editable_ || categories_->IsCurrentA0Provider()) return;
  int changed = 0;
  int row = -1;
  // The :: is needed: inside the class the plain name would find the member RenameCategory, which
  // has other parameters. The return value decides about the clipboard marks, while changed
  // decides separately whether the client list is filled again.
  if (::RenameCategory(categories_.get(), TypeChar(), &current_key_, &changed, &row)) ClearClipboardMarks();
  if (changed) FillClientList(current_key_);
  categories_->select_all_state_ = 0;
  UpdateCategoryLock(*this);
  SetListFocus(kCategoryListId, -1);
}

void CCCDlg::DeleteCategoriesOfList() {
  SetListFocus(kCategoryListId, -1);
  if (!category_editable_) return;
  int flag = 0;
  CFK filled(nullptr, 'b');
  // The helper gets a pointer to this copy, so current_key_ is not altered through it. The key to
  // go on with comes back in filled and is taken over only when flag is set.
  CFK list_key = current_key_;
  if (DeleteCategories(categories_.get(), m_hWnd, TypeChar(), &list_key, &flag, &filled)) ClearClipboardMarks();
  // Rows and selections of both dependent lists are dropped before FillClientList builds them up
  // for the category in filled.
  clients_->SetRowCount(0);
  sessions_->SetRowCount(0);
  clients_->ClearSelection();
  sessions_->ClearSelection();
  if (flag) {
    current_key_ = filled;
    FillClientList(filled);
    ShowCounts(filled);
  }
  categories_->select_all_state_ = 0;
  UpdateCategoryLock(*this);
  SetListFocus(kCategoryListId, -1);
}

// Asks for a category first when the list has none with a two-digit code, then lets the database
// library pick the number. The two lists are updated by hand from the key that comes back, without
// reading them again.
void CCCDlg::NewClient(int first_session) {
  SetListFocus(kClientListId, -1);
  // Also lets the call through while the category lock is on: with no usable category there is
  // nothing to be locked, and NewCategory is run below to make one.
  const bool no_numeric = categories_->GetRowCount() == 0 || CFormList::HasNoTwoDigitRow(categories_.get());
  if (!category_editable_ && !no_numeric) return;
  if (no_numeric) NewCategory();
  // The type is 'b' after a NewCategory that created nothing, so the form's mode supplies it then.
  // The category is read from the list's current row, which also covers one created a line
  // earlier.
  CFK k = MakeKey(current_key_.GetTypeChar() == 'b' ? TypeChar() : current_key_.GetTypeChar(),
                  CurrentText(categories_.get(), 0), kBlankNumber, kBlankSession);
  // k goes in with a blank number and session and comes back as the key of the new client; the
  // rows below are written from it. On failure the lists and current_key_ stay as they were.
  if (!BrunokNewClient(&k, first_session)) {
    SetListFocus(kClientListId, -1);
    return;
  }
  current_key_ = k;
  clients_->ClearSelection();
  const int row = clients_->AppendRow() == 0 ? clients_->GetRowCount() - 1 : clients_->GetRowCount() - 1;
  const bool plans = k.GetTypeChar() == 'F';
  clients_->SetCellText(0, row, k.GetIdentTrimmed());
  clients_->SetCellText(1, row, plans ? T(8000032) : kNoClientName);
  clients_->GotoRow(0, row);
  // The sessions shown still belong to the client that was current before; the new client starts
  // with the single session held in k.
  sessions_->DeleteAllRows();
  sessions_->ClearSelection();
  sessions_->InsertRow(0);
  sessions_->SetCellText(0, 0, SessionOf(k));
  // The two modes use columns 1 and 2 the other way round: a client's session has the date in
  // column 1 and the description in column 2, a plan has its text in 1 and the date in 2.
  // NewSession and the question in DeleteSessions follow the same order.
  sessions_->SetCellText(1, 0, plans ? CString(T(8000033)) : TodayText());
  sessions_->SetCellText(2, 0, plans ? TodayText() : CString(T(8000034)));
  sessions_->GotoRow(0, 0);
  ShowCounts(k);
  UpdateCategoryLock(*this);
  SetListFocus(kClientListId, -1);
}

void CCCDlg::RenumberClientOfList() {
  SetListFocus(kClientListId, -1);
  if (!category_editable_ || clients_->GetRowCount() <= 0) return;
  Renumber(clients_.get(), false);
  // Renumber leaves a client key with a blank session. When the new number is there, its last of
  // eight characters is not blank and sessions are listed, the key is completed with the current
  // session row.
  if (!Number(current_key_).IsEmpty() && Number(current_key_).Right(1) != " " &&
      Trimmed(SessionOf(current_key_)).IsEmpty() && sessions_->GetRowCount() > 0)
    current_key_ = MakeKey(current_key_.GetTypeChar(), current_key_.GetProvider(), Number(current_key_),
                           CurrentText(sessions_.get(), 0));
  SetListFocus(kClientListId, -1);
  clients_->Activate(-1);
  clients_->select_all_state_ = 0;
}

void CCCDlg::RenumberSession() {
  SetListFocus(kSessionListId, -1);
  if (!category_editable_ || sessions_->GetRowCount() <= 0) return;
  Renumber(sessions_.get(), true);
  SetListFocus(kSessionListId, -1);
  sessions_->Activate(-1);
  sessions_->select_all_state_ = 0;
}

// Works on the current row, not on the selection. The box is shown again only after a number that
// is already in the list; an empty or unchanged answer ends it without a change, and so does a
// database failure after its message.
void CCCDlg::Renumber(CCCList* list, bool sessions) {
  const int row = list->GetCurrentRow();
  if (row < 0) return;
  const CString current = list->GetCellText(0, row);
  // Holds the row's own number too, which does no harm because an unchanged answer is caught
  // before this list is searched. With 0001, 0002 and 0003 listed and 0002 current, 0002 ends the
  // loop, 0003 brings the message and the box again, and 0007 is passed to the database.
  std::vector<CString> taken;
  for (int r = 0; r < list->GetRowCount(); ++r) taken.push_back(list->GetCellText(0, r));
  const char t = TypeChar();
  const CString category = CurrentText(categories_.get(), 0);
  const CString client = CurrentText(clients_.get(), 0);
  const CFK old_key = sessions ? MakeKey(t, category, client, current) : MakeKey(t, category, current, kBlankSession);
  // The plan form lists groups and their plans: its boxes name those, not clients and sessions.
  const char* prompt = sessions ? (catering_mode_ ? "Neue Plannummer:" : "Neue Sitzungsnummer:")
                                : (catering_mode_ ? "Neue Gruppennummer:" : T(19701000));
  const char* number_name = sessions ? (catering_mode_ ? "Plannummer " : "Sitzungsnummer ")
                                     : (catering_mode_ ? "Gruppennummer " : T(19501001));
  EnableAllWindows(0);
  // Leave the loop with break, not return: the windows disabled above are enabled again only after
  // it.
  for (;;) {
    char answer[16] = {};
    // A session number has exactly four digits, a client number one to eight characters, matching
    // the columns Number and SessionOf cut from the key.
    const SHORT min_length = sessions ? 4 : 1;
    const SHORT max_length = sessions ? 4 : 8;
    K0InputBox(T(19300002), prompt, m_hWnd, answer, sizeof answer, current, sessions ? "0123456789" : kNumberCharacters,
               min_length, max_length, 1, 0);
    const CString text = answer;
    if (text.IsEmpty() || text == current) break;
    if (std::find(taken.begin(), taken.end(), text) != taken.end()) {
      KAMsgStop(T(19100000), CString(number_name) + text + T(19501002));
      continue;
    }
    const CFK new_key = sessions ? MakeKey(t, category, client, text) : MakeKey(t, category, text, kBlankSession);
    LONG done = 0;
    if (sessions) {
      CopyProgress progress;
      progress.total = BrunokCopyOrMoveOrDeleteSessionProgressBarTest(&old_key, 4);
      done = BrunokChangeSession(&progress, &old_key, &new_key);
    } else {
      LONG count = 0;
      // Counts the steps beforehand, so that the bar made next has its total; counter is handed on
      // by pointer for the steps done.
      BrunokMoveOrChangeClientProgressBarTest(&old_key, &count);
      const LONG bar =
          BrunokCopyOrMoveOrDeleteClientProgressBarInit(m_hWnd, count, "Klienten oder Pl\xE4ne umbennen", "Umbenennen");
      LONG counter = 0;
      done = BrunokChangeClient(&old_key, &new_key, bar, count, &counter);
      BrunokCopyOrMoveOrDeleteClientProgressBarDestroy(bar);
    }
    if (done) {
      // Keys marked for copy or cut may still carry the old number.
      ClearClipboardMarks();
      list->SetCellText(0, row, text);
      list->RedrawCell(0, row);
      list->SortByColumn(0);
      // Sorting may have moved the row, so it is looked up by its new number. Only then is
      // current_key_ set, after the list has finished moving.
      const int moved = RowOf(list, text);
      if (moved >= 0) list->GotoRow(0, moved);
      current_key_ = new_key;
    } else {
      KAMsgStop(T(19100000), CString("Die Nummer ") + current + " konnte nicht ge\xE4ndert werden.");
    }
    break;
  }
  EnableAllWindows(1);
}

// Makes the row above the deleted one current, or the new first row when the first was deleted: of
// 10, 20 and 30, deleting 20 leads to 10, and deleting 10 leads to 20. A number that is not listed
// is ignored.
void CCCDlg::RemoveRowOf(CCCList* list, const CString& number) {
  const int row = RowOf(list, number);
  if (row < 0) return;
  list->DeleteRow(row);
  if (list->GetRowCount() > 0) list->GotoRow(0, row > 0 ? row - 1 : 0);
}

// Asks once for all selected clients or groups, deletes them in the order of the keys and stops at
// the first failure. Rows are removed only after the database pass, and only for those really
// deleted.
void CCCDlg::DeleteClients() {
  SetListFocus(kClientListId, -1);
  if (!category_editable_) return;
  const std::vector<CFK> keys = SelectedKeys();
  if (keys.empty()) return;
  const int n = static_cast<int>(keys.size());
  const bool plans = catering_mode_ != 0;
  CString question = n == 1 ? CString("Den ") + (plans ? "Plan" : "Klienten") + " "
                            : CString("Die ") + (plans ? "Pl\xE4ne" : "Klienten") + "\n";
  for (int i = 0; i < n; ++i) {
    const int row = RowOf(clients_.get(), keys[i].GetIdentTrimmed());
    question += KeyText(keys[i]) + " " + (row >= 0 ? clients_->GetCellText(1, row) : CString());
    if (n > 1) question += "\n";
    if (i == 10 && n > 10) {
      question += "...\n";
      break;
    }
  }
  if (n == 1) question += " ";
  question += "l\xF6schen?";
  EnableAllWindows(0);
  if (KAMsgQuestion0(T(9300000), question) == IDYES) {
    KDProgressBarInit(m_hWnd, 0, "L\xF6schen vorbereiten", "Vorbereiten:");
    // The total of the deletion bar is two steps for each client plus what the library counts for
    // him. Three clients with counts of 5, 0 and 7 give 6 + 12 = 18.
    LONG total = 2 * n;
    for (int i = 0; i < n; ++i) {
      KDProgressBarSet(100 / n * i, Decimal(i) + " / " + Decimal(n));
      LONG count = 0;
      BrunokMoveOrChangeClientProgressBarTest(&keys[i], &count);
      total += count;
    }
    // The preparing bar has to go before the deletion bar is made, as only one bar window can be
    // up at a time.
    KDProgressBarDestroy();
    const LONG bar =
        BrunokCopyOrMoveOrDeleteClientProgressBarInit(m_hWnd, total, "Klienten oder Pl\xE4ne l\xF6schen", "L\xF6schen");
    // After the loop, deleted is both the number of clients gone and the index of the one that
    // failed, which the message at the end uses.
    LONG counter = 0;
    int deleted = 0;
    while (deleted < n && BrunokDeleteClient(&keys[deleted], bar, total, &counter)) ++deleted;
    // The rows of the clients deleted go, also when a later one could not be deleted.
    for (int i = 0; i < deleted; ++i) {
      RemoveRowOf(clients_.get(), keys[i].GetIdentTrimmed());
      // The bar handle may be 0, and then there is nothing to update. The same bar serves the
      // removal of the rows, so it is destroyed only after that.
      if (bar)
        KDProgressBarSet(100 * (n + 2 * i) / std::max<LONG>(total, 1),
                         KeyText(keys[i]) + " aus der Anzeige entfernen.");
    }
    if (clients_->GetRowCount() > 0) {
      current_key_ = MakeKey(TypeChar(), CurrentText(categories_.get(), 0), CurrentText(clients_.get(), 0), "0001");
      // FillSessionList takes a pointer it may write through, so it gets a copy and not
      // current_key_ itself.
      CFK client = current_key_;
      FillSessionList(&client);
      SetListFocus(kClientListId, -1);
    } else {
      sessions_->SetRowCount(0);
    }
    BrunokCopyOrMoveOrDeleteClientProgressBarDestroy(bar);
    ClearClipboardMarks();
    if (deleted < n)
      KAMsgStop(T(19100000), CString(plans ? "Der Plan " : "Der Klient ") + KeyText(keys[deleted]) +
                                 " konnte nicht gel\xF6scht werden.");
  }
  EnableAllWindows(1);
  UpdateCategoryLock(*this);
  SetListFocus(kClientListId, -1);
}

void CCCDlg::NewSession() {
  SetListFocus(kSessionListId, -1);
  const bool no_numeric = categories_->GetRowCount() == 0 || CFormList::HasNoTwoDigitRow(categories_.get());
  if (!category_editable_ && !no_numeric) return;
  // Reached with the lock on only when there is no two-digit category, since the other case has
  // returned above.
  if (!category_editable_) NewCategory();
  // A category without clients gets client and first session in one go; NewClient fills both
  // lists, so nothing is left to do here.
  if (clients_->GetRowCount() == 0) {
    NewClient(1);
    return;
  }
  // k carries the session of the last row, or a blank one when the list is empty. The library
  // replaces it with the new session, which is then read back with SessionOf.
  CFK k = MakeKey(
      TypeChar(), CurrentText(categories_.get(), 0), CurrentText(clients_.get(), 0),
      sessions_->GetRowCount() > 0 ? sessions_->GetCellText(0, sessions_->GetRowCount() - 1) : CString(kBlankSession));
  if (!BrunokNewSession(&k)) {
    UpdateCategoryLock(*this);
    SetListFocus(kSessionListId, -1);
    return;
  }
  current_key_ = k;
  sessions_->AppendRow();
  const int row = sessions_->GetRowCount() - 1;
  const bool plans = catering_mode_ != 0;
  sessions_->SetCellText(0, row, SessionOf(k));
  sessions_->SetCellText(1, row, plans ? CString(T(8000033)) : TodayText());
  sessions_->SetCellText(2, row, plans ? TodayText() : CString(T(8000034)));
  sessions_->MoveToCell(0, row);
  if (row == 0) sessions_->SelectRow(0);
  UpdateCategoryLock(*this);
  ShowCounts(k);
  SetListFocus(kSessionListId, -1);
}

// Unlike DeleteClients, this removes each row right after its session is deleted, so after a
// failure the list already matches what was done. The break on failure still runs the clean-up
// below the loop.
void CCCDlg::DeleteSessions() {
  SetListFocus(kSessionListId, -1);
  if (!category_editable_) return;
  const std::vector<CFK> keys = SelectedKeys();
  if (keys.empty()) return;
  const int n = static_cast<int>(keys.size());
  const bool plans = catering_mode_ != 0;
  EnableAllWindows(0);
  CString question =
      n == 1 ? CString(plans ? "Den Plan " : "Die Sitzung ") : CString(plans ? "Die Pl\xE4ne\n" : "Die Sitzungen\n");
  for (int i = 0; i < n; ++i) {
    const int row = RowOf(sessions_.get(), SessionOf(keys[i]));
    // The column with the description differs by mode: 1 for plans, 2 for sessions.
    question += keys[i].GetText() + " " + (row >= 0 ? sessions_->GetCellText(plans ? 1 : 2, row) : CString());
    if (n > 1) question += "\n";
    if (i == 11) {
      question += "...";
      break;
    }
  }
  if (n == 1) question += " ";
  question += "l\xF6schen?";
  if (KAMsgQuestion0(T(9300000), question) == IDYES) {
    // More than ten sessions share one bar that counts sessions; up to ten get a bar each, and
    // only those with more than 80 steps.
    const bool overall = n > 10;
    if (overall)
      KDProgressBarInit(m_hWnd, 0, keys[0].GetTypeChar() == 'F' ? "Pl\xE4ne" : "Sitzungen f\xFCr Klienten",
                        "L\xF6schen:");
    for (int i = 0; i < n; ++i) {
      CopyProgress progress;
      progress.total = BrunokCopyOrMoveOrDeleteSessionProgressBarTest(&keys[i], 3);
      // A session's own bar only when the overall one is not up: the bar window is one at a time.
      const bool own_bar = progress.total > 80 && !overall;
      if (own_bar) {
        KDProgressBarInit(m_hWnd, 0,
                          keys[i].GetTypeChar() == 'F' ? "GV-LM-Hilfsliste l\xF6schen" : "Termin von Klient l\xF6schen",
                          "");
        // Set only while the session's own bar is up, so the library is told of a bar just in that
        // case.
        progress.active = 1;
      }
      const LONG done = BrunokDeleteSession(&progress, &keys[i]);
      if (own_bar) KDProgressBarDestroy();
      if (!done) {
        KAMsgStop(T(19100000), CString(plans ? "Der Plan " : "Die Sitzung ") + keys[i].GetText() +
                                   " konnte nicht gel\xF6scht werden.");
        break;
      }
      RemoveRowOf(sessions_.get(), SessionOf(keys[i]));
      // Counts finished sessions: with 12 to delete, the third (i = 2) gives 100 * 3 / 12 = 25
      // percent.
      if (overall) KDProgressBarSet(100 * (i + 1) / n, keys[i].GetText());
    }
    ClearClipboardMarks();
    if (overall) KDProgressBarDestroy();
    // The remaining current row gives the new key. With no session left, the key keeps category
    // and client and has a blank session.
    if (sessions_->GetRowCount() > 0)
      current_key_ = MakeKey(TypeChar(), CurrentText(categories_.get(), 0), CurrentText(clients_.get(), 0),
                             CurrentText(sessions_.get(), 0));
    else
      current_key_ =
          MakeKey(TypeChar(), CurrentText(categories_.get(), 0), CurrentText(clients_.get(), 0), kBlankSession);
  }
  EnableAllWindows(1);
  UpdateCategoryLock(*this);
  ShowCounts(current_key_);
  SetListFocus(kSessionListId, -1);
}

void CCCDlg::Export() {
  if (clients_->GetRowCount() <= 0) return;
  EnableAllWindows(0);
  // With the focus on categories or clients the key has no session; otherwise it names the current
  // one.
  const bool upper = focused_list_ == kCategoryListId || focused_list_ == kClientListId;
  const CFK key = MakeKey(TypeChar(), CurrentText(categories_.get(), 0), CurrentText(clients_.get(), 0),
                          upper ? CString(kBlankSession) : CurrentText(sessions_.get(), 0));
  CCCList* tested = upper ? clients_.get() : sessions_.get();
  CPointerArray keys;
  CFK copy = key;
  // With several rows selected the array stays empty. For a single row it holds the address of a
  // local copy, which must not be deleted and is valid only until this function returns.
  if (!tested->IsMultiRowSelection()) keys.Add(&copy);
  KLSerOutCFK(m_hWnd, "", 5, &keys, 0);
  EnableAllWindows(1);
  SetListFocus(-1, -1);
}

void CCCDlg::ShowProgress() {
  if (catering_mode_) return;
  SetListFocus(kClientListId, -1);
  EnableAllWindows(0);
  // The call works on a copy, so current_key_ stays. What the copy holds afterwards is kept in
  // progress_key_ and handed in again the next time.
  CFK key = current_key_;
  CPointerArray keys, rows;
  SavenoVerlauf(m_hWnd, &key, &progress_key_, &keys, &rows);
  progress_key_ = key;
  SetTimer(kFocusRememberedTimer, kTimerDelay);
}

// Runs search and result list until the result list returns something other than -99, which means
// search again. Only -1 takes over the chosen key; each way out starts its own focus timer.
void CCCDlg::Search() {
  EnableAllWindows(0);
  const LONG mode = catering_mode_ ? 0 : 1;
  CPointerArray keys, rows;
  CFK chosen(nullptr, 'b');
  LONG code = 0;
  bool cancelled = false;
  do {
    if (SavenoSearch(m_hWnd, mode, &keys, &rows) == 2) {
      cancelled = true;
      SavenoSearchRemoveErgList(&keys, &rows);
      break;
    }
    code = SavenoSearchResultList(m_hWnd, mode, &keys, &rows, &chosen);
    // Both arrays are emptied on each pass, also after a cancel, so that a repeated search does
    // not start with old results.
    SavenoSearchRemoveErgList(&keys, &rows);
  } while (code == -99);
  if (cancelled) {
    SetTimer(kFocusAfterCancelTimer, kTimerDelay);
    return;
  }
  if (code != -1) {
    SetTimer(kFocusRememberedTimer, kTimerDelay);
    return;
  }
  if (chosen.GetTypeChar() == current_key_.GetTypeChar() || chosen.GetTypeChar() == TypeChar()) {
    LONG extended = 0;
    KTGetIniInteger(kExtendedSearchSetting, &extended);
    // The session takes part for plans, or for clients when the setting is on. Otherwise it is
    // neither compared nor taken over, so a hit on another session of the current client changes
    // nothing.
    const bool with_session = catering_mode_ || extended;
    const bool category_changed = chosen.GetProvider() != current_key_.GetProvider();
    const bool differs = category_changed || Number(chosen) != Number(current_key_) ||
                         (with_session && SessionOf(chosen) != SessionOf(current_key_));
    if (differs) {
      // Set before the lists are filled, because RefillCategories takes no key of its own.
      current_key_ =
          with_session ? chosen : MakeKey(chosen.GetTypeChar(), chosen.GetProvider(), Number(chosen), kBlankSession);
      if (category_changed) {
        RefillCategories();
      } else {
        const int row = RowOf(clients_.get(), chosen.GetIdentTrimmed());
        if (row >= 0) {
          clients_->GotoRow(1, row);
          CFK client = current_key_;
          FillSessionList(&client);
        }
      }
      // Looked up again because the client list may have been filled anew for another category.
      const int client_row = RowOf(clients_.get(), chosen.GetIdentTrimmed());
      if (client_row >= 0) clients_->GotoRow(1, client_row);
      if (with_session) {
        const int session_row = RowOf(sessions_.get(), SessionOf(chosen));
        if (session_row >= 0) {
          sessions_->GotoRow(1, session_row);
          // Set once more after the row changes, so that the form ends on the chosen session
          // whatever filling and moving did to the key.
          current_key_ = chosen;
        }
      }
      ShowCounts(current_key_);
      UpdateCategoryLock(*this);
    }
  }
  SetTimer(kFocusSessionsTimer, kTimerDelay);
}
