#pragma once
// The common find/replace dialog: modeless, made on the heap (it deletes itself when its window is gone),
// it tells its owner each request by sending the registered message "commdlg_FindReplace" with a
// FINDREPLACE record in lParam; GetNotifier gives the dialog of such a record. Built on CDialog with the
// layer's own templates (German texts).

#include "framework/cstring.h"
#include "framework/types.h"
#include "gui_controls/dialog.h"
#include "gui_dialogs/api.h"

inline constexpr const char* FINDMSGSTRING = "commdlg_FindReplace";

inline constexpr DWORD FR_DOWN = 0x00000001u;
inline constexpr DWORD FR_WHOLEWORD = 0x00000002u;
inline constexpr DWORD FR_MATCHCASE = 0x00000004u;
inline constexpr DWORD FR_FINDNEXT = 0x00000008u;
inline constexpr DWORD FR_REPLACE = 0x00000010u;
inline constexpr DWORD FR_REPLACEALL = 0x00000020u;
inline constexpr DWORD FR_DIALOGTERM = 0x00000040u;
inline constexpr DWORD FR_NOUPDOWN = 0x00000400u;
inline constexpr DWORD FR_NOMATCHCASE = 0x00000800u;
inline constexpr DWORD FR_NOWHOLEWORD = 0x00001000u;
inline constexpr DWORD FR_HIDEUPDOWN = 0x00004000u;
inline constexpr DWORD FR_HIDEMATCHCASE = 0x00008000u;
inline constexpr DWORD FR_HIDEWHOLEWORD = 0x00010000u;

struct FINDREPLACE {
  DWORD lStructSize = sizeof(FINDREPLACE);
  HWND hwndOwner = 0;
  DWORD Flags = 0;
  LPSTR lpstrFindWhat = nullptr;
  LPSTR lpstrReplaceWith = nullptr;
  WORD wFindWhatLen = 0;     // capacity of lpstrFindWhat with its zero
  WORD wReplaceWithLen = 0;  // capacity of lpstrReplaceWith with its zero
  LPARAM lCustData = 0;      // the dialog object
};

// The template ids of the two forms of the dialog and the ids of their controls.
inline constexpr int kFindDialogTemplate = 1540;
inline constexpr int kReplaceDialogTemplate = 1541;
inline constexpr int kFindWhatEdit = 1152;
inline constexpr int kReplaceWithEdit = 1153;
inline constexpr int kWholeWordCheck = 1040;
inline constexpr int kMatchCaseCheck = 1041;
inline constexpr int kUpRadio = 1056;
inline constexpr int kDownRadio = 1057;
inline constexpr int kDirectionGroup = 1072;
inline constexpr int kReplaceButton = 1024;
inline constexpr int kReplaceAllButton = 1025;

class GUI_DIALOGS_API CFindReplaceDialog : public CDialog {
  DECLARE_DYNAMIC(CFindReplaceDialog)

 public:
  CFindReplaceDialog();
  ~CFindReplaceDialog() override;

  // Shows the dialog owned by the parent (the window that gets the messages); FALSE when it cannot be made.
  BOOL Create(BOOL find_dialog_only, LPCSTR find_what, LPCSTR replace_with = nullptr, DWORD flags = FR_DOWN,
              CWnd* parent = nullptr);

  // The dialog that sent a "commdlg_FindReplace" message, from its lParam.
  static CFindReplaceDialog* GetNotifier(LPARAM lparam);

  CString GetFindString() const;
  CString GetReplaceString() const;
  BOOL SearchDown() const { return (m_fr.Flags & FR_DOWN) != 0; }
  BOOL FindNext() const { return (m_fr.Flags & FR_FINDNEXT) != 0; }
  BOOL MatchCase() const { return (m_fr.Flags & FR_MATCHCASE) != 0; }
  BOOL MatchWholeWord() const { return (m_fr.Flags & FR_WHOLEWORD) != 0; }
  BOOL ReplaceCurrent() const { return (m_fr.Flags & FR_REPLACE) != 0; }
  BOOL ReplaceAll() const { return (m_fr.Flags & FR_REPLACEALL) != 0; }
  BOOL IsTerminating() const { return (m_fr.Flags & FR_DIALOGTERM) != 0; }

  FINDREPLACE m_fr;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;

 protected:
  // A dialog destroyed without Cancel (its owner closing, DestroyWindow) still tells its owner it ends.
  void OnDestroy() override;
  void PostNcDestroy() override;

 private:
  // Reads the controls into the record and sends it with the request flag to the owner.
  void Notify(DWORD request);
  void UpdateButtons();
  // Marks the end and tells the owner (FR_DIALOGTERM).
  void Terminate();

  char m_szFindWhat[128] = {};
  char m_szReplaceWith[128] = {};
  BOOL find_only_ = TRUE;
  bool terminated_ = false;
};
