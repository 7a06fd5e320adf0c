/*
 * Turns the selected rows of the category, client and session lists into keys, puts them on the
 * item clipboard, and pastes clients or sessions from there as copies or moves. CopyOrCut runs
 * through CollectSelection and FinishCollection, which leave the clipboard mode and copy_mode_
 * behind. PasteClients and PasteSessions read both: the mode must match the kind being pasted, and
 * copy_mode_ 0 means a move. Once a paste has brought at least one item across, copy_mode_ goes
 * back to 1, so the next paste copies. The pastes write the new place into the key that the lists
 * share through CurrentKey, then refill the lists from it.
 */
#include "clients/cc_clipboard.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "brunok/clients.h"
#include "brunok/clipboard.h"
#include "brunok/sessions.h"
#include "controls/form_button.h"
#include "gui/system_metrics.h"
#include "gui_display/input.h"
#include "lists/category_list.h"
#include "progress/progress.h"
#include "registry/open_forms.h"
#include "tamsil/tamsil.h"
#include "zentor/zentor.h"

namespace {

// Eight and four blanks, the widths of the number and session parts that NumberOf and SessionOf
// cut out.
constexpr const char* kBlankNumber = "        ";
constexpr const char* kBlankSession = "    ";
constexpr LONG kHintCaption = 9100000;
constexpr COLORREF kCutText = RGB(192, 128, 128);
constexpr COLORREF kCutHighlightText = RGB(225, 255, 100);
// Sessions with more consumption records than this get a bar of their own while they travel.
constexpr LONG kSessionBarRecords = 80;
// More items than this get the overall bar of a session paste.
constexpr int kOverallBarItems = 10;
constexpr int kNameBufferSize = 192;

// The part can come out shorter than count, because strnlen stops at a terminating zero; blanks
// inside the part are kept.
CString Characters(const CFK& key, int first, int count) {
  const char* text = key.RawText() + first;
  return CString(text, static_cast<int>(strnlen(text, count)));
}

// The parts adjoin in the raw text: type at 0, category at 1 to 2, number at 3 to 10, session at
// 11 to 14. SameClient relies on this layout when it compares the first 11 bytes.
CString CategoryOf(const CFK& key) { return Characters(key, 1, 2); }
CString NumberOf(const CFK& key) { return Characters(key, 3, 8); }
CString SessionOf(const CFK& key) { return Characters(key, 11, 4); }

// Empty text counts as blank too, since the loop then finds nothing to object to.
bool IsBlank(const CString& text) {
  for (int i = 0; i < text.GetLength(); ++i)
    if (!std::strchr(" \t\n\r", text[i])) return false;
  return true;
}

CString Trimmed(const CString& text) {
  CString result = text;
  result.Trim(" \t\n\r");
  return result;
}

// Without a type letter or a category the text stands alone as a type b key.
CFK MakeKey(char type, const CString& category, const CString& number, const CString& session, const CString& text) {
  // The text argument matters only in the fallback; a key with type and category is built from its
  // parts alone.
  CFK key;
  if (type == 0 || type == ' ' || IsBlank(category)) {
    key.SetFromText(text.c_str(), 'b');
    return key;
  }
  key.SetParts(type, category.c_str(), number.c_str(), session.IsEmpty() ? kBlankSession : session.c_str());
  return key;
}

// The blank session makes the key stand for the client itself and not for one of its sessions. The
// number doubles as the fallback text of MakeKey.
CFK ClientKey(char type, const CString& category, const CString& number) {
  return MakeKey(type, category, number, kBlankSession, number);
}

// Type, category and client number: the client a key belongs to.
bool SameClient(const CFK& a, const CFK& b) { return std::memcmp(a.RawText(), b.RawText(), 11) == 0; }

// Only the success of the read counts; the record itself is thrown away.
bool ClientExists(const CFK& key) {
  ClientDataRecord record;
  return BrunokClientGetData(&key, &record) != 0;
}

// The array elements are CFK pointers. The order is the byte order over the whole key text, the
// same one CollectSelection sorts its pairs by, so key and name arrays filled there are already in
// this order.
int CompareKeys(void* a, void* b) {
  return std::memcmp(static_cast<CFK*>(a)->RawText(), static_cast<CFK*>(b)->RawText(), CFK::kTextSize);
}

// Compares the key text of column 0 exactly, blanks included, and gives the first match. A null
// list or a missing text gives -1, which MarkCut accepts.
int FindRow(CCCList* list, const CString& text) {
  if (!list) return -1;
  for (int row = 0; row < list->GetRowCount(); ++row)
    if (list->GetKeyText(0, row) == text) return row;
  return -1;
}

CString Joined(const std::vector<CString>& texts) {
  CString result;
  for (const CString& text : texts) result += (result.IsEmpty() ? "" : "\n") + text;
  return result;
}

CString CannotMove(const CFK& key, const char* reason) {
  return CString("Klient und / oder Plan ") + key.GetText() + " kann nicht verschoben werden: " + reason;
}

// The items a move must not take, each with its reason, shown in one box; reason answers null for an
// item that may move.
template <typename Reason>
std::vector<CFK> RefusedMoves(Reason reason) {
  // The whole clipboard is walked before the box appears, so the user sees the refusals together
  // and before the first item is moved. No refusal, no box.
  std::vector<CFK> refused;
  std::vector<CString> reasons;
  for (CClipItem* item = KLClipFindFirstItem(); item; item = KLClipFindNextItem()) {
    const char* why = reason(item->Key);
    if (!why) continue;
    refused.push_back(item->Key);
    reasons.push_back(CannotMove(item->Key, why));
  }
  if (!reasons.empty()) KAMsgInfo(T(kHintCaption), Joined(reasons).c_str());
  return refused;
}

// last_target means something only when pasted is above 0, and failed only when left is not empty.
struct PasteRun {
  int pasted = 0;
  CFK last_target;
  CFK failed;
  std::vector<CString> left;  // the failed item and all after it
};

// Pastes the clipboard items not refused, one by one, until one fails; paste(item, target) answers
// non-zero when the item arrived at target.
template <typename Paste>
PasteRun PasteItems(const std::vector<CFK>& refused, Paste paste) {
  PasteRun run;
  for (CClipItem* item = KLClipFindFirstItem(); item; item = KLClipFindNextItem()) {
    // Refused items are passed over before anything else, so they appear neither in pasted nor in
    // left. The user has already been told about them.
    if (std::find(refused.begin(), refused.end(), item->Key) != refused.end()) continue;
    CFK target;
    // Once left holds an item, the short circuit keeps paste from being called again and the rest
    // is only listed. With items A, B and C and a failure at B, pasted is 1, failed is B and left
    // is B and C.
    if (!run.left.empty() || !paste(*item, target)) {
      if (run.left.empty()) run.failed = item->Key;
      run.left.push_back(item->Key.GetText());
      continue;
    }
    ++run.pasted;
    run.last_target = target;
  }
  return run;
}

// After a failed copy or move: the item that failed and every item still at its old place.
void ShowLeft(const char* what, const CFK& failed, bool moving, const std::vector<CString>& left) {
  const CString text = CString(what) + failed.GetText() + " konnte nicht " + (moving ? "verschoben" : "kopiert") +
                       " werden.\n" + (moving ? "Am alten Platz geblieben:\n" : "Nicht eingef\xFCgt:\n") + Joined(left);
  KAMsgInfo(T(kHintCaption), text.c_str());
}

}  // namespace

CCClipboard::CCClipboard(ClientListOwner* lists, ClipboardFormOwner* form) : lists_(lists), form_(form) {}

CCClipboard::~CCClipboard() { FreeCategoryArrays(work_, nullptr); }

// Pasted items take this type, that of the lists' current key, and not the type they were copied
// with.
char CCClipboard::Type() { return lists_->CurrentKey().GetTypeChar(); }

CCCList* CCClipboard::List(int id) { return lists_->ListOf(id); }

// A negative key state means the key is down; both keys must be held for 1. The pastes read this
// once near their start, so letting go during a long run changes nothing.
int CCClipboard::OptionFlag() { return GetKeyState(VK_SHIFT) < 0 && GetKeyState(VK_CONTROL) < 0 ? 1 : 0; }

// Ignores a null list and a row outside it, so a FindRow result can be passed in unchecked.
// Unmarking sets black and the system highlight colour; earlier colours are not remembered.
void CCClipboard::MarkCut(CCCList* list, int row, int cut) {
  if (!list || row < 0 || row >= list->GetRowCount()) return;
  list->SetCellTextColor(0, row, cut ? kCutText : RGB(0, 0, 0));
  list->SetCellHighlightTextColor(0, row, cut ? kCutHighlightText : GetSysColor(COLOR_HIGHLIGHTTEXT));
  list->RedrawCell(0, row);
}

// The focus comes first because CollectSelection takes its list from focused_list_. A cut needs an
// editable category, a copy does not; a cut turned away here leaves the clipboard as it was.
void CCClipboard::CopyOrCut(int list_id, int copy_flag) {
  form_->SetListFocus(list_id, -1);
  if (!copy_flag && !lists_->IsCategoryEditable()) return;
  CollectSelection(work_, nullptr, copy_flag);
}

// Builds one key for each selected row and sends it either to the item clipboard or, with its name
// if wanted, to the caller's arrays. A missing or empty list returns before anything is cleared,
// so the old clipboard contents survive.
void CCClipboard::CollectSelection(CPointerArray& target, CPointerArray* names, int copy_flag) {
  const int list_id = lists_->focused_list_;
  CCCList* list = List(list_id);
  if (!list || list->GetRowCount() <= 0) return;
  // The address of work_ is the signal for the clipboard; the keys then go to KLClipAdd and not
  // into work_.
  const bool to_clipboard = &target == &work_;
  if (to_clipboard) {
    ResetCollection(work_, 1);
    KLClipRemoveAll();
    KLClipSetMode(kClipboardEmpty);
  }
  const CFK current = lists_->CurrentKey();
  const char type = current.GetTypeChar();
  const CString category = CategoryOf(current);
  const CString number = NumberOf(current);
  // Names travel with their keys, so that both arrays stay in step when the keys are sorted.
  std::vector<std::pair<CFK, CString>> rows;
  list->ForEachSelectedRow([&](int row, int) {
    // A selection can outlive the rows of an earlier fill.
    if (row < 0 || row >= list->GetRowCount()) return;
    // Column 0 holds the category, number or session, depending on the list. The current key
    // supplies the parts above it: a session row gets the current category and number, a client
    // row only the category.
    const CString code = list->GetKeyText(0, row);
    CFK key;
    if (list_id == kCategoryListId)
      key = MakeKey(type, code, kBlankNumber, kBlankSession, code);
    else if (list_id == kSessionListId)
      key = MakeKey(type, category, number, code.IsEmpty() ? CString(kBlankSession) : code, code);
    else
      key = ClientKey(type, category, code);
    rows.emplace_back(key, list->GetCellText(1, row));
    if (!copy_flag && list_id != kCategoryListId) MarkCut(list, row, 1);
  });
  if (!to_clipboard)
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
      return std::memcmp(a.first.RawText(), b.first.RawText(), CFK::kTextSize) < 0;
    });
  // The caller's arrays receive objects made with new, which have to be freed along with the
  // arrays.
  for (const auto& [key, name] : rows) {
    if (to_clipboard)
      KLClipAdd(&key, name.c_str());
    else
      target.Add(new CFK(key));
    if (names) names->Add(new CString(name));
  }
  // Categories stay on the clipboard in the mode kClipboardEmpty set above, and both pastes turn
  // that mode away. For the other lists the two flags must be set before EnablePasteButtons, which
  // decides by them.
  if (to_clipboard && KLClipGetSize() > 0 && list_id != kCategoryListId) {
    session_clipboard_ = list_id == kSessionListId;
    client_clipboard_ = list_id == kClientListId;
    EnablePasteButtons();
    KLClipSetMode(list_id == kSessionListId ? kClipboardSessions : kClipboardClients);
    KLClipResetChangeForPlanmodul();
    KLClipCopyTo();
  }
  FinishCollection(target, to_clipboard, copy_flag);
}

// Switches the paste button of the kind on the clipboard by the current category and turns the
// other one off; with neither flag set, both buttons stay as they are.
void CCClipboard::EnablePasteButtons() {
  CCCList* categories = List(kCategoryListId);
  const int editable = lists_->IsCategoryEditable() != 0;
  // Without a suitable category row the button is allowed regardless of the lock, because the
  // pastes call NewCategory in that case before they check whether the category is editable.
  const int no_numeric = !categories || categories->GetRowCount() == 0 || CFormList::HasNoTwoDigitRow(categories);
  const int user_provider = categories && categories->GetRowCount() > 0 && categories->IsCurrentA0Provider();
  if (session_clipboard_) {
    form_->EnableFormButton(kPasteSessionsButton, no_numeric || (editable && !user_provider));
    form_->EnableFormButton(kPasteClientsButton, 0);
  } else if (client_clipboard_) {
    // Clients may go into an editable A0 category when KTEditProtCategorys answers non-zero;
    // sessions have no such exception.
    const int allowed = KTEditProtCategorys() ? editable : editable && !user_provider;
    form_->EnableFormButton(kPasteClientsButton, no_numeric || allowed);
    form_->EnableFormButton(kPasteSessionsButton, 0);
  }
}

// For a caller's own array this only sorts and leaves copy_mode_ alone, so collecting keys for
// another purpose does not turn a pending cut into a copy.
void CCClipboard::FinishCollection(CPointerArray& keys, int to_clipboard, int copy_flag) {
  if (!to_clipboard) {
    keys.ShellSort(CompareKeys);
    return;
  }
  if (KLClipGetSize() > 0) {
    KLClipSort();
  } else {
    form_->EnableFormButton(kPasteClientsButton, 0);
    client_clipboard_ = 0;
  }
  // copy_mode_ and the cut mode of the library are opposites: a cut sets them to 0 and 1, a copy
  // to 1 and 0.
  copy_mode_ = copy_flag ? 1 : 0;
  KLSetCutMode(copy_mode_ ? 0 : 1);
}

// Which rows were marked is not recorded, so every row of both lists is reset. The category list
// is left out because its rows are not marked on a cut.
void CCClipboard::ResetCollection(CPointerArray& keys, int reset_colours) {
  FreeCategoryArrays(keys, nullptr);
  if (!reset_colours) return;
  for (int id : {kClientListId, kSessionListId}) {
    CCCList* list = List(id);
    if (!list) continue;
    for (int row = 0; row < list->GetRowCount(); ++row) MarkCut(list, row, 0);
  }
}

// Acts only on a clipboard of clients or sessions. The marks must go before KLClipRemoveAll, since
// the items are what names the marked rows; an item whose row is not in the list now shown is
// skipped through the -1 of FindRow.
void CCClipboard::ClearClipboardMarks() {
  if (KLClipGetSize() <= 0) return;
  const LONG mode = KLClipGetMode();
  if (mode != kClipboardClients && mode != kClipboardSessions) return;
  CCCList* list = List(mode == kClipboardSessions ? kSessionListId : kClientListId);
  for (CClipItem* item = KLClipFindFirst(); item; item = KLClipFindNext()) {
    const CString part = mode == kClipboardSessions ? SessionOf(item->Key) : NumberOf(item->Key);
    MarkCut(list, FindRow(list, part), 0);
  }
  form_->EnableFormButton(kPasteClientsButton, 0);
  form_->EnableFormButton(kPasteSessionsButton, 0);
  client_clipboard_ = 0;
  session_clipboard_ = 0;
  KLClipRemoveAll();
  KLClipSetMode(kClipboardEmpty);
  copy_mode_ = 1;
}

// Puts the cut colours on those rows whose keys are on the clipboard. Nothing happens in copy mode
// or when the clipboard holds the other kind. For clients the first three bytes, type and
// category, must agree with the current key.
void CCClipboard::MarkCutRows(int list_id) {
  if (copy_mode_ || KLClipGetSize() <= 0) return;
  const LONG mode = KLClipGetMode();
  const bool sessions = list_id == kSessionListId;
  if ((sessions && mode != kClipboardSessions) || (list_id == kClientListId && mode != kClipboardClients)) return;
  CCCList* list = List(list_id);
  if (!list) return;
  const CFK current = lists_->CurrentKey();
  for (CClipItem* item = KLClipFindFirst(); item; item = KLClipFindNext()) {
    // Only rows of the list shown: a session of this client, a client of this category.
    if (sessions ? !SameClient(item->Key, current) : std::memcmp(item->Key.RawText(), current.RawText(), 3) != 0)
      continue;
    MarkCut(list, FindRow(list, sessions ? SessionOf(item->Key) : NumberOf(item->Key)), 1);
  }
}

void CCClipboard::PasteClients() {
  const bool moving = copy_mode_ == 0;
  if (moving) ClosePlanDocument();
  const LONG option = OptionFlag();
  // The new category has to exist before the next check, which asks whether the current category
  // is editable.
  if (CFormList::HasNoTwoDigitRow(List(kCategoryListId))) form_->NewCategory();
  if (!lists_->IsCategoryEditable() || KLClipGetMode() != kClipboardClients || KLClipGetSize() <= 0) {
    form_->SetListFocus(-1, -1);
    return;
  }
  LONG total = 0;
  BrunokCopyOrDeleteClientProgressBarTest(&total);
  if (moving) total *= 2;
  const char type = Type();
  const CString category = CategoryOf(lists_->CurrentKey());

  // A move is checked item by item: onto itself it would renumber the client, onto a taken number it
  // would land elsewhere than asked.
  std::vector<CFK> refused;
  if (moving) {
    refused = RefusedMoves([&](const CFK& item) -> const char* {
      const CFK target = ClientKey(type, category, NumberOf(item));
      // This test comes before the look-up: an item pasted onto itself would be found as existing
      // and be given the wrong reason.
      if (SameClient(target, item)) return "Quell- und Zielnummer sind identisch";
      if (ClientExists(target)) return "die Zielnummer ist schon vergeben";
      return nullptr;
    });
    // With everything refused the method leaves before the windows are disabled, and the cut stays
    // pending.
    if (refused.size() == static_cast<std::size_t>(KLClipGetSize())) {
      form_->SetListFocus(-1, -1);
      return;
    }
  }

  form_->SetListFocus(kClientListId, -1);
  EnableAllWindows(0);
  const LONG progress = BrunokCopyOrMoveOrDeleteClientProgressBarInit(
      form_->FormWindow(), total, "Klienten oder Pl\xE4ne einf\xFCgen", moving ? " Verschieben" : "Kopieren");
  // One counter is handed to every call, so a single bar runs across all the items.
  LONG counter = 0;
  const PasteRun run = PasteItems(refused, [&](CClipItem& item, CFK& target) {
    target = ClientKey(type, category, NumberOf(item.Key));
    const LONG done = moving ? BrunokMoveClient(&item.Key, &target, progress, total, &counter, option)
                             : BrunokCopyClient(&item.Key, &target, progress, total, &counter, option, nullptr);
    // The clipboard then names the new place. A failed item keeps its old key, which PasteItems
    // needs for its list of items left behind.
    if (done && moving) item.Key = target;
    return done != 0;
  });
  const CFK& last_target = run.last_target;
  CCCList* clients = List(kClientListId);
  // A reference: assigning to it changes the current key that the fill methods work from.
  CFK& key = lists_->CurrentKey();
  if (run.pasted) {
    // The moved items now name their new place, and a second paste copies them from there.
    if (moving) KLClipSort();
    copy_mode_ = 1;
    KLSetCutMode(0);
    // The client list is filled with the number still blank; the number is set only after its row
    // has been looked up.
    key = ClientKey(type, CategoryOf(last_target), kBlankNumber);
    lists_->FillClientList();
    const CString number = NumberOf(last_target);
    // Goes on only when the number fills its eight places: "00000012" passes, "12" followed by six
    // blanks does not.
    if (!number.IsEmpty() && number[number.GetLength() - 1] != ' ') {
      const int row = FindRow(clients, number);
      if (row >= 0 && clients->GetCurrentRow() != row) clients->MoveToRow(row);
      key = last_target;
      lists_->FillSessionList();
      CCCList* sessions = List(kSessionListId);
      // A client key carries no session, so the one in the current row of the refilled list is
      // taken over. With an empty list the session stays blank.
      if (IsBlank(SessionOf(key)) && sessions && sessions->GetRowCount() > 0)
        key = MakeKey(type, CategoryOf(key), NumberOf(key), sessions->GetKeyText(0, sessions->GetCurrentRow()),
                      NumberOf(key));
    }
  }
  BrunokCopyOrMoveOrDeleteClientProgressBarDestroy(progress);
  EnableAllWindows(1);
  lists_->UpdateCategoryLock();
  form_->SetListFocus(kClientListId, -1);
  if (clients) clients->select_all_state_ = 0;
  // Shown last, when the bar is gone and the windows are enabled again.
  if (!run.left.empty()) ShowLeft("Klient und / oder Plan ", run.failed, moving, run.left);
}

void CCClipboard::PasteSessions() {
  const bool moving = copy_mode_ == 0;
  if (moving) ClosePlanDocument();
  const LONG option = OptionFlag();
  CCCList* categories = List(kCategoryListId);
  if (CFormList::HasNoTwoDigitRow(categories)) form_->NewCategory();
  if (!lists_->IsCategoryEditable() || !categories || categories->GetRowCount() <= 0 ||
      KLClipGetMode() != kClipboardSessions || KLClipGetSize() <= 0) {
    form_->SetListFocus(-1, -1);
    return;
  }
  EnableAllWindows(0);
  CClipItem* first = KLClipFindFirstItem();
  const CFK first_key = first->Key;
  const char type = Type();
  CCCList* clients = List(kClientListId);
  CFK& key = lists_->CurrentKey();
  // Sessions need a client to go to. With an empty client list, type C copies the client of the
  // first item under its own number into the current category; other types leave it to NewClient.
  if (clients && clients->GetRowCount() == 0) {
    if (type == 'C') {
      CFK target = MakeKey(type, CategoryOf(key), NumberOf(first_key), "0001", NumberOf(first_key));
      char name[kNameBufferSize] = {};
      LONG counter = 0;
      if (BrunokCopyClient(&first_key, &target, 0, 0, &counter, option, name)) {
        // The new client is entered as the only row by hand, with the name BrunokCopyClient left
        // in the buffer, and its key becomes current so that the sessions go there.
        clients->SetRowCount(1);
        clients->SetCellText(0, 0, NumberOf(target).c_str());
        clients->SetCellText(1, 0, name);
        clients->SelectRow(0);
        key = ClientKey(type, CategoryOf(target), NumberOf(target));
        lists_->ShowCounts();
      }
    } else {
      form_->NewClient(0);
    }
  }

  // The client the sessions go to.
  CString category = Trimmed(CategoryOf(key));
  CString number = Trimmed(NumberOf(key));
  bool replaced = false;
  // Parts missing from the current key are taken from the current rows of the lists. Trimming
  // beforehand makes a part of blanks count as missing.
  if (category.IsEmpty() && categories->GetRowCount() > 0) {
    category = categories->GetKeyText(0, categories->GetCurrentRow());
    replaced = true;
  }
  if (number.IsEmpty() && clients && clients->GetRowCount() > 0) {
    number = clients->GetKeyText(0, clients->GetCurrentRow());
    replaced = true;
  }
  if (replaced) key = MakeKey(type, category, number, SessionOf(key), number);
  // Without a client (its creation failed) the sessions would have no owner.
  if (number.IsEmpty()) {
    EnableAllWindows(1);
    form_->SetListFocus(-1, -1);
    KAMsgInfo(T(kHintCaption), "Die Sitzungen k\xF6nnen nicht eingef\xFCgt werden: es ist kein Klient gew\xE4hlt.");
    return;
  }
  // Held as a value, apart from key, so that the target stays fixed even if the current key
  // changes while the items are pasted.
  const CFK client = ClientKey(type, CategoryOf(key), NumberOf(key));

  // Moving a session to its own client would only renumber it.
  std::vector<CFK> refused;
  if (moving) {
    refused = RefusedMoves([&](const CFK& item) -> const char* {
      return SameClient(item, client) ? "Quell- und Zielnummer sind identisch" : nullptr;
    });
    // The windows are already disabled here, unlike at the same point in PasteClients, so this
    // exit must enable them again.
    if (refused.size() == static_cast<std::size_t>(KLClipGetSize())) {
      form_->SetListFocus(-1, -1);
      EnableAllWindows(1);
      return;
    }
  }

  // The focus goes back to this list if no pasted session can be selected at the end.
  const int remembered = lists_->focused_list_;
  form_->SetListFocus(kClientListId, -1);
  const int items = KLClipGetSize();
  // Ten items still run without the overall bar, eleven get it.
  const bool overall = items > kOverallBarItems;
  const char* verb = moving ? "verschieben" : "kopieren";
  if (overall) {
    const CString title =
        CString(first_key.GetTypeChar() == 'F' ? "Pl\xE4ne" : "Sitzungen f\xFCr Klienten") + " " + verb;
    KDProgressBarInit(form_->FormWindow(), 0, title.c_str(), "");
  }
  int done = 0;
  const PasteRun run = PasteItems(refused, [&](CClipItem& item, CFK& target) {
    // Only the session number comes from the item; type, category and number are those of the
    // receiving client.
    target = MakeKey(type, CategoryOf(client), NumberOf(client), SessionOf(item.Key), NumberOf(client));
    CopyProgress progress;
    progress.total = BrunokCopyOrMoveOrDeleteSessionProgressBarTest(&item.Key, moving ? 2 : 1);
    // The bar of a single session opens only above 80 records, and active records that it is open.
    if (progress.total > kSessionBarRecords) {
      const CString title = CString(item.Key.GetTypeChar() == 'F' ? "GV-LM-Hilfsliste " : "Termin von Klient ") + verb;
      KDProgressBarInit(form_->FormWindow(), 0, title.c_str(), "");
      progress.active = 1;
    }
    const LONG ok = moving ? BrunokMoveSession(&progress, &item.Key, &target, option)
                           : BrunokCopySession(&progress, &item.Key, &target, option, 0, 0, nullptr);
    // Closed before the result is looked at, so a failed item leaves no bar behind.
    if (progress.active) KDProgressBarDestroy();
    if (!ok) return false;
    // Built before a move rewrites the key, so the bar names the old place.
    const CString text = item.Key.GetText() + (moving ? " verschieben" : " kopieren");
    if (moving) item.Key = target;
    // Counted so that the last item reaches the end of the bar.
    if (overall) KDProgressBarSet(static_cast<LONG>(100 * ++done / items), text.c_str());
    return true;
  });
  const CFK& last_target = run.last_target;
  CCCList* sessions = List(kSessionListId);
  if (run.pasted) {
    if (moving) KLClipSort();
    KLSetCutMode(0);
    copy_mode_ = 1;
    // The session list is filled for the client first; the full key with its session follows
    // below, if the number fills its eight places.
    key = ClientKey(type, CategoryOf(last_target), NumberOf(last_target));
    lists_->FillSessionList();
    form_->SetListFocus(kSessionListId, -1);
    const CString last_number = NumberOf(last_target);
    if (!last_number.IsEmpty() && last_number[last_number.GetLength() - 1] != ' ') key = last_target;
  }
  EnableAllWindows(1);
  lists_->UpdateCategoryLock();
  // FindRow gives -1 for a null list, so a row of 0 or more also proves that sessions can be used
  // below.
  const int row = run.pasted ? FindRow(sessions, SessionOf(key)) : -1;
  if (row >= 0) {
    form_->SetListFocus(kSessionListId, row);
    sessions->select_all_state_ = 0;
  } else {
    form_->SetListFocus(remembered, -1);
  }
  if (overall) KDProgressBarDestroy();
  if (!run.left.empty()) ShowLeft("Sitzung oder Plan ", run.failed, moving, run.left);
}
