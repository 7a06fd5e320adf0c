#pragma once
// StddRecordsDialog: the standard protocols (standard records) listed to choose one, and created, copied,
// renamed, deleted and exported. SavenoStddRecords runs it with the caller's protocol and gives back the
// chosen one in the caller's buffers.

#include <array>
#include <memory>
#include <vector>

#include "brunok/protocols.h"
#include "common/key/foodstuff_key.h"
#include "gui_controls/dialog.h"
#include "gui_controls/list_box.h"
#include "selection/insert_by_key_dialog.h"

inline constexpr int kStddRecordsTemplate = 125;
inline constexpr int kStddRecordsList = 4264;
inline constexpr int kStddDeleteButton = 4258;
inline constexpr int kStddCopyButton = 4027;
inline constexpr int kStddExportButton = 4261;
inline constexpr int kStddNewButton = 4262;
inline constexpr int kStddRenameButton = 4263;
inline constexpr int kStddRecordsHelpButton = 3000;

// The name after it: the last character stepped (0-8 and A-Y to the next, 9 to 0 and Z to A with a carry),
// a carry out of the first character prepends "0" or "A" while the name is shorter than width; empty on
// an overflow at full width. The name is trimmed and upper-cased first.
CString NextAlnumName(const char* name, int width);

class StddRecordsDialog : public CDialog {
 public:
  // form: 1 the older keys (type g, the name as ident), 2 the newer (type S, category and name).
  StddRecordsDialog(CFK* caller_key, int form, CWnd* parent);
  ~StddRecordsDialog() override;

  // The dialog was left with Cancel while no protocol was listed.
  bool ClosedEmpty() const { return closed_empty_; }

  int OnCreate() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  BOOL PreTranslateMessage(MSG* message) override;

  // The free name for a copy in the category of the template key; source_name for a copy into another
  // category. Empty when the category has no free name left.
  CString FreeName(const CFK& template_key, const CString& source_name) const;
  // The first of NEU1, NEU2, ... that the category does not hold.
  CString PlaceholderName(const CFK& template_key) const;
  std::vector<CString> NamesIn(const CFK& template_key) const;

 private:
  void SubclassButtons();
  void LayOut();
  void Fill();
  CString LineOf(const CFK& key) const;
  int Selected() const;
  void Select(int line);
  void UpdateEditRight();
  void ShowEditing(bool shown);
  void OnDelete();
  void OnNewOrCopy(bool copy);
  void OnRename();
  void OnExport(bool all);
  void OnHelp();
  bool NameTaken(const CFK& key) const;
  CFK KeyOf(char type, const CString& category, const CString& name) const;

  std::array<CaptionedBitmapButton, 8> buttons_;
  CListBox list_;
  int form_;
  CFK* caller_key_;
  CWnd* parent_;
  bool closed_empty_ = false;
  int edit_right_ = 0;
  std::vector<std::unique_ptr<StddRecordEntry>> entries_;
};

// The dialog with the caller's texts: 0 cancelled, 1 OK, 2 cancelled while no protocol existed.
int RunStddRecords(const char* type, char* provider, char* name, HWND parent);
