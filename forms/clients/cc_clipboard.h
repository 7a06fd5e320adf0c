#pragma once
// CCClipboard: copy, cut and paste of clients (catering groups) and sessions (plans) of the client
// management form. The rows travel through the database library's item clipboard; this unit keeps what
// kind of rows it holds, whether they were cut, marks cut rows in the lists and pastes them with progress.
// The form owns one and reaches it from its buttons and keys.

#include "clients/cc_list.h"
#include "common/arrays/growable_arrays.h"
#include "common/key/foodstuff_key.h"
#include "forms_dialog_ids.h"

// The form's buttons the clipboard enables and the ones that trigger it.
inline constexpr int kCopyClientsButton = IDC_CC_COPY_CLIENTS;
inline constexpr int kCutClientsButton = IDC_CC_CUT_CLIENTS;
inline constexpr int kPasteClientsButton = IDC_CC_PASTE_CLIENTS;
inline constexpr int kCopySessionsButton = IDC_CC_COPY_SESSIONS;
inline constexpr int kCutSessionsButton = IDC_CC_CUT_SESSIONS;
inline constexpr int kPasteSessionsButton = IDC_CC_PASTE_SESSIONS;

// The item clipboard's modes while it holds this form's rows.
inline constexpr long kClipboardEmpty = 0;
inline constexpr long kClipboardClients = 7;
inline constexpr long kClipboardSessions = 9;

// What the clipboard needs of the form besides its lists (ClientListOwner).
class ClipboardFormOwner {
 public:
  virtual ~ClipboardFormOwner() = default;
  // The parent of messages and progress bars.
  virtual HWND FormWindow() = 0;
  // Enables (1) or disables (0) one of the paste buttons and repaints it.
  virtual void EnableFormButton(int id, int on) = 0;
  // A new category with a free code in the category list, made current.
  virtual void NewCategory() = 0;
  // A new catering group in the current category; with_plan 0 makes it without a plan.
  virtual void NewClient(int with_plan) = 0;
  // Focuses a list and makes row current; list_id -1 the list focused before, row -1 keeps the row.
  virtual void SetListFocus(int list_id, int row) = 0;
};

class CCClipboard {
 public:
  CCClipboard(ClientListOwner* lists, ClipboardFormOwner* form);
  ~CCClipboard();
  CCClipboard(const CCClipboard&) = delete;
  CCClipboard& operator=(const CCClipboard&) = delete;

  // Buttons IDC_CC_COPY_CLIENTS/IDC_CC_CUT_CLIENTS (client list) and IDC_CC_COPY_SESSIONS/IDC_CC_CUT_SESSIONS (session
  // list): focus the list and collect its selected rows to the clipboard, copy_flag 1 as copies, 0 as cut rows (only in
  // an editable category).
  void CopyOrCut(int list_id, int copy_flag);

  // Collects the selected rows of the focused list. With the work array as target they go to the item
  // clipboard (cut rows are marked); any other target gets copies of the keys (CFK) sorted by key text,
  // and names, when given, one CString per key in the same order; the caller frees both
  // (FreeCategoryArrays).
  void CollectSelection(CPointerArray& target, CPointerArray* names, int copy_flag);
  // Frees the keys of the array; with reset_colours the first cells of all client and session rows lose
  // their cut marks.
  void ResetCollection(CPointerArray& keys, int reset_colours);
  // Ends a collection: the clipboard sorted and the paste buttons set, or the array sorted by key text.
  void FinishCollection(CPointerArray& keys, int to_clipboard, int copy_flag);
  // Ends a pending copy or cut: the marks go, the paste buttons are disabled and the clipboard emptied.
  void ClearClipboardMarks();
  // Marks again the rows of a refilled list that the clipboard holds as cut rows.
  void MarkCutRows(int list_id);

  // Buttons IDC_CC_PASTE_CLIENTS (Ctrl+V) and IDC_CC_PASTE_SESSIONS.
  void PasteClients();
  void PasteSessions();

  // 1 while Shift and Ctrl are both held: the database's copies and moves then keep the diet texts.
  static int OptionFlag();

  CPointerArray& WorkArray() { return work_; }
  // 1: the clipboard's rows are copied on paste; 0: they are cut rows waiting to be moved.
  int copy_mode_ = 1;
  int client_clipboard_ = 0;
  int session_clipboard_ = 0;

 private:
  char Type();
  CCCList* List(int id);
  void MarkCut(CCCList* list, int row, int cut);
  void EnablePasteButtons();

  ClientListOwner* lists_;
  ClipboardFormOwner* form_;
  CPointerArray work_;
};
