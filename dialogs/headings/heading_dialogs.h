#pragma once
// The heading bar dialogs of the protocol forms. CDlgUeTrEdit makes, changes and removes heading texts and
// picks one for insertion below the current row; CDlgUeTrSelect offers the headings the protocol does not
// hold yet. Both choose the fonts of headings and rows; what the form must redraw at once goes to the
// parent as WM_USER messages while the dialog stays open.

#include "brunok/headings.h"
#include "common/arrays/growable_arrays.h"
#include "common/key/foodstuff_key.h"
#include "gui_controls/dialog.h"
#include "headings/heading_fonts.h"
#include "saveno/saveno.h"
#include "saveno_dialog_ids.h"

inline constexpr int kHeadingEditTemplate = IDD_UETR_EDIT;
inline constexpr int kHeadingSelectTemplate = 139;
// The editor's template names its controls; the selection dialog's template shares their ids.
inline constexpr int kHeadingEditLabel = IDC_UETR_EDIT_LABEL;
inline constexpr int kHeadingEdit = IDC_UETR_EDIT_TEXT;
inline constexpr int kHeadingListLabel = IDC_UETR_LIST_LABEL;
inline constexpr int kHeadingList = IDC_UETR_LIST;
inline constexpr int kHeadingCounter = IDC_UETR_COUNTER;
inline constexpr int kHeadingNewEntry = IDC_UETR_NEW_ENTRY;
inline constexpr int kHeadingEditEntry = IDC_UETR_EDIT_ENTRY;
inline constexpr int kHeadingUpdate = IDC_UETR_UPDATE;
inline constexpr int kHeadingDiscard = IDC_UETR_DISCARD;
inline constexpr int kHeadingRemove = IDC_UETR_REMOVE;
inline constexpr int kHeadingHelp = IDC_UETR_HELP;
inline constexpr int kHeadingRestoreFonts = 3;

// The heading list box of both dialogs over its heading records.
class HeadingList {
 public:
  explicit HeadingList(CDialog& dialog) : dialog_(dialog) {}
  ~HeadingList();
  HeadingList(const HeadingList&) = delete;
  HeadingList& operator=(const HeadingList&) = delete;

  // Empties the box and fills it from the records the source appends.
  template <typename Source>
  void Fill(Source source) {
    Clear();
    source(&records_);
    AddLines();
  }
  int Count() const;
  int Selected() const;
  void Select(int line);
  const UeTrEntry* EntryOf(int line) const;
  void ShowCounter();

 private:
  void Clear();
  void AddLines();

  CDialog& dialog_;
  CPointerArray records_;
};

// What both heading dialogs hold: the owning protocol, the caller's result key, the fonts and the list;
// they end with OK on the parent's WM_USER 2003.
class HeadingDialog : public CDialog {
 public:
  HeadingDialog(int template_id, CWnd* parent, const CFK& owner, CFK* result, LONG value, LOGFONT* current_heading,
                const LOGFONT* standard_heading, LOGFONT* chosen_heading, LOGFONT* current, const LOGFONT* standard,
                LOGFONT* chosen);

  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 protected:
  void SetFontCaptions();
  // After a double click: the parent is told, and its timer started, so that it closes the dialog.
  void AskParentToClose(UINT delay_ms);

  HWND parent_;
  CFK owner_;
  CFK* result_;
  UeTrFontSet fonts_;
  HeadingFontCommands font_commands_;
  HeadingList list_;
};

class CDlgUeTrEdit : public HeadingDialog {
 public:
  CDlgUeTrEdit(CWnd* parent, const CFK& owner, CFK* result, const CFK& row, LONG value, LOGFONT* current_heading,
               const LOGFONT* standard_heading, LOGFONT* chosen_heading, LOGFONT* current, const LOGFONT* standard,
               LOGFONT* chosen);

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;

  void UpdateButtonTexts();
  void ResetToNewMode();
  // 1 when a heading was handed to the caller; the message names what failed otherwise.
  int OnBtnAddEntry(CString& message);
  void FinishAdd(int result, const CString& message);

 private:
  void FillList();
  void SelectText(const CString& text);
  void SelectIndex(int index);
  void OnEditChange();
  void OnNewEntry();
  void OnEditEntry();
  void OnUpdateEntry();
  void OnRemove();
  void OnDoubleClick();
  CString EditText() const;

  CFK row_;
  int edit_mode_ = 0;
};

class CDlgUeTrSelect : public HeadingDialog {
 public:
  CDlgUeTrSelect(CWnd* parent, const CFK& owner, CFK* result, LONG value, LOGFONT* current_heading,
                 const LOGFONT* standard_heading, LOGFONT* chosen_heading, LOGFONT* current, const LOGFONT* standard,
                 LOGFONT* chosen);

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;

  int TakeSelection();

 private:
  void RestoreFonts();

  LOGFONT kept_current_heading_{}, kept_chosen_heading_{}, kept_current_{}, kept_chosen_{};
};

// The owning protocol's key as the heading exports require it: type C, F, d, S or g with a valid last part.
bool IsHeadingOwner(const CFK* owner);
