#pragma once
// Dialog data exchange: CDialog::UpdateData runs the dialog's DoDataExchange with a CDataExchange, whose
// DDX_ functions move values between members and controls and whose DDV_ functions check them. A value
// that does not pass shows the framework's German message, puts the focus back on the control and ends
// the exchange (UpdateData answers FALSE).

#include "framework/cstring.h"
#include "gui/wnd.h"
#include "gui_controls/api.h"
#include "gui_controls/control_messages.h"

class GUI_CONTROLS_API CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL save_and_validate);

  BOOL m_bSaveAndValidate;  // TRUE: controls to members, FALSE: members to controls
  CWnd* m_pDlgWnd;
  HWND m_hWndLastControl = 0;
  BOOL m_bEditLastControl = FALSE;

  // The control with the id (fails the exchange when there is none); the edit form selects its text on Fail.
  HWND PrepareCtrl(int id);
  HWND PrepareEditCtrl(int id);
  // Focus back to the last prepared control and the exchange ends (throws CUserException, which
  // UpdateData catches).
  [[noreturn]] void Fail();
};

// Edit fields (or any control with a window text). Numbers are written as the framework writes them (%d,
// %u, %ld, a double with %.15g and a decimal point) and read back leniently around blanks; a bad number
// shows "Bitte geben Sie eine ganze Zahl ein." or "Bitte geben Sie eine Zahl ein." and fails.
GUI_CONTROLS_API void DDX_Text(CDataExchange* dx, int id, CString& value);
GUI_CONTROLS_API void DDX_Text(CDataExchange* dx, int id, int& value);
GUI_CONTROLS_API void DDX_Text(CDataExchange* dx, int id, UINT& value);
GUI_CONTROLS_API void DDX_Text(CDataExchange* dx, int id, long& value);
GUI_CONTROLS_API void DDX_Text(CDataExchange* dx, int id, double& value);
GUI_CONTROLS_API void DDX_Text(CDataExchange* dx, int id, float& value);
GUI_CONTROLS_API void DDX_Text(CDataExchange* dx, int id, short& value);
GUI_CONTROLS_API void DDX_Text(CDataExchange* dx, int id, BYTE& value);

// Check boxes: BST_ values.
GUI_CONTROLS_API void DDX_Check(CDataExchange* dx, int id, int& value);
// The first radio button of a group (WS_GROUP): the index of the checked one in the group, -1 for none.
GUI_CONTROLS_API void DDX_Radio(CDataExchange* dx, int id, int& value);
GUI_CONTROLS_API void DDX_CBIndex(CDataExchange* dx, int id, int& index);
// Reading takes the edit text (or the selected item's); writing selects the first item beginning with the
// value, and for a combo box with an edit field sets the text when none does.
GUI_CONTROLS_API void DDX_CBString(CDataExchange* dx, int id, CString& value);
GUI_CONTROLS_API void DDX_CBStringExact(CDataExchange* dx, int id, CString& value);
GUI_CONTROLS_API void DDX_LBIndex(CDataExchange* dx, int id, int& index);
GUI_CONTROLS_API void DDX_LBString(CDataExchange* dx, int id, CString& value);
GUI_CONTROLS_API void DDX_LBStringExact(CDataExchange* dx, int id, CString& value);
// Binds the control object to the dialog's control once (SubclassWindow).
GUI_CONTROLS_API void DDX_Control(CDataExchange* dx, int id, CWnd& control);

// Checks when saving; writing also limits an edit field to max_chars.
GUI_CONTROLS_API void DDV_MaxChars(CDataExchange* dx, const CString& value, int max_chars);
GUI_CONTROLS_API void DDV_MinMaxInt(CDataExchange* dx, int value, int min_value, int max_value);
GUI_CONTROLS_API void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT min_value, UINT max_value);
GUI_CONTROLS_API void DDV_MinMaxLong(CDataExchange* dx, long value, long min_value, long max_value);
GUI_CONTROLS_API void DDV_MinMaxDouble(CDataExchange* dx, const double& value, double min_value, double max_value);
