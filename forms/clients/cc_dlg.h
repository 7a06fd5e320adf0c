#pragma once
// CCCDlg: the client management form. Three lists side by side (categories, clients or catering groups,
// sessions or plans) whose current rows form the key the other forms and the plan module work on; the
// buttons create, renumber, delete, export and search. The form works on clients (type C) or on catering
// groups (type F) and keeps the last key of each in the settings.

#include <memory>
#include <vector>

#include "clients/cc_clipboard.h"
#include "clients/cc_list.h"
#include "common/arrays/growable_arrays.h"
#include "controls/form_button.h"
#include "controls/list_form_dlg.h"
#include "forms_dialog_ids.h"
#include "gui_controls/control_layer.h"

inline constexpr UINT kClientManagementTemplate = IDD_CCDLG;

class CCCDlg : public CListFormDlg, public ClientListOwner, public ClipboardFormOwner {
 public:
  // mode 0 clients, 1 catering groups; a placement value of 0x80000000 is derived from the shell's windows.
  CCCDlg(CWnd* parent, LONG mode, LONG x, LONG y, LONG width, LONG height, HWND view, HWND menu, CWnd* frame);
  ~CCCDlg() override;
  CCCDlg(const CCCDlg&) = delete;
  CCCDlg& operator=(const CCCDlg&) = delete;

  // FALSE when the window could not be made (a bitmap is missing).
  BOOL CreateForm();

  BOOL OnInitDialog() override;
  int Refresh() override;
  void MoveWithShellFrame(int x, int y, int flag) override;
  LONG LayOut(int left, int top, int width, int height) override;

  void SwitchMode(LONG mode);
  // The last keys of both modes and the mode go to the settings.
  void StoreKeys() { SaveLastKeys(); }
  void Relayout(LONG x, LONG y, LONG width, LONG height);
  // Also the clipboard's: it passes -1 as the hint.
  void SetListFocus(int list_id, int hint_list) override;
  void RefillCategories();
  void FillClientList(const CFK& category);
  void FillSessionList(CFK* client);
  void ShowCounts(const CFK& key);
  static CString TodayText();
  // The keyboard of the form: 1 when the key was the form's (it may be replaced by 0).
  int HandleKey(UINT* key, int* processed, int phase);

  // The button handlers.
  void NewCategory() override;
  void ChangeCategory();
  void DeleteCategoriesOfList();
  void NewClient(int first_session) override;
  void RenumberClientOfList();
  void DeleteClients();
  void NewSession();
  void RenumberSession();
  void DeleteSessions();
  void Export();
  void Search();
  // The course of the current client over his sessions; the group-catering mode has none.
  void ShowProgress();
  // Ends a pending copy or cut.
  void ClearClipboardMarks() { clipboard_->ClearClipboardMarks(); }

  // The enabling of the buttons from the lists, the category lock and the clipboard.
  static void UpdateButtons(CCCDlg& form, int e);
  static int UpdateCategoryLock(CCCDlg& form);

  // ClientListOwner.
  CFK& CurrentKey() override { return current_key_; }
  const CFK& ProgressKey() const { return progress_key_; }
  int IsPlanMode() override { return catering_mode_; }
  int IsCategoryEditable() override { return category_editable_; }
  int IsInitialising() override { return initialising_; }
  CCCList* ListOf(int id) override;
  void FillClientList() override;
  void FillSessionList() override;
  void ShowCounts() override { ShowCounts(current_key_); }
  void UpdateCategoryLock() override { UpdateCategoryLock(*this); }
  void UpdateExportCaption() override;
  int HandleKey(UINT* key, int phase) override;
  void CollectSelection(CPointerArray& keys) override;
  int RenameCategory(const CFK& category, const CString& name) override;
  void ChangeCategoryCode() override { ChangeCategory(); }
  void RenumberClient() override { RenumberClientOfList(); }
  void OpenClientData(const CFK& key) override;
  void InstallEditKeys(CWnd* editor) override;

  // ClipboardFormOwner.
  HWND FormWindow() override { return m_hWnd; }
  void EnableFormButton(int id, int on) override { EnableButton(id, on); }

  void EnableButton(int id, int on) { EnableControl(id, on != 0); }
  CCClipboard& Clipboard() { return *clipboard_; }
  CCCList* Categories() { return categories_.get(); }
  CCCList* Clients() { return clients_.get(); }
  CCCList* Sessions() { return sessions_.get(); }

  CFK current_key_{nullptr, 'b'};
  CFK last_client_key_{nullptr, 'b'};
  CFK last_catering_key_{nullptr, 'b'};
  CFK progress_key_{nullptr, 'b'};
  int catering_mode_ = 0;
  int category_editable_ = 0;
  int margin_ = 6;

 protected:
  // Tab, Enter and Esc in a list are the form's keys, not the dialog's navigation.
  BOOL PreTranslateMessage(MSG* message) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  void OnPaint() override;
  void OnTimer(UINT_PTR id) override;

 private:
  void EnterClientMode();
  void EnterCateringMode();
  void ChangeMode(int catering);
  void SetModeTexts();
  void SetSessionWidths();
  void SaveLastKeys();
  void DrawListFrames(CDC* dc);
  void RunButton(int id);
  void ToggleSelection(CCCList* list);
  // Renumbering a client or a session: the input box until a free number or no change.
  void Renumber(CCCList* list, bool sessions);
  char TypeChar() const { return catering_mode_ ? 'F' : 'C'; }
  CString CurrentText(CCCList* list, int column);
  void RemoveRowOf(CCCList* list, const CString& number);
  // The keys of the focused list's selected rows, sorted.
  std::vector<CFK> SelectedKeys();

  LONG mode_;
  // The copy mode, the clipboard flags and the work array are the clipboard's.
  std::unique_ptr<CCClipboard> clipboard_;
  std::unique_ptr<CCCList> categories_;
  std::unique_ptr<CCCList> clients_;
  std::unique_ptr<CCCList> sessions_;
  const char* category_headings_[2] = {"Kategorie", "Bezeichnung"};
  const char* client_headings_[2] = {"Nummer", "Name"};
  const char* session_headings_[6] = {"Termin", "Datum", "Beschreibung", "VP", "PN", ""};
};

// The form of the open client management form, null without one.
CCCDlg* OpenClientManagement();
// The in-place editor's keys that belong to the form go to its keyboard; 0 without an open form.
LONG ClientManagementEditKey(UINT* key, LONG repeat, LONG flags, LONG phase);
// Installs the form's factory in the registry's slot and the menu's clients and plans buttons.
void InstallClientManagementForm();
