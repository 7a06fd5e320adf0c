#pragma once
// CDataFormDlg: the base of the data forms. It places a form relative to the shell's frame, view and menu
// dialog, lets the menu dialog and the hint window follow the form, draws the frames around its lists
// and edits, and opens the client data form from another form.

#include <initializer_list>

#include "common/key/foodstuff_key.h"
#include "controls/form_dlg.h"

class CDC;

class CDataFormDlg : public CFormDlg {
 public:
  // Sets the library's data-form-exists flag, which keeps the menu from opening a further form.
  CDataFormDlg(UINT template_id, CWnd* parent);
  ~CDataFormDlg() override;

  // Tells the menu dialog that the form closes (it destroys the form).
  void OnClose() override;
  void OnCancel() override;
  void OnOK() override;

  // 0x80000000 derives a value from the shell's windows; the fifth argument is not used. Both end the
  // form's window at the view's bottom at the latest, above the frame's status line.
  void ComputePlacement(LONG x, LONG y, LONG width, LONG height, LONG unused);
  void AdjustForWindowsVersion();
  // The size the form's rows are laid out in once its window stands at its placement (width by height
  // below the caption): that size, or less where the window manager's frame, thicker than the caption the
  // placement counts, leaves the client area smaller. The rows never reach below what the screen shows.
  // The form lays itself out again (LayOut) when its client area changes that size later, as when the
  // window manager's frame becomes known once the window is mapped.
  CSize LayoutSize(LONG width, LONG height);
  CSize LayoutSize() { return LayoutSize(width_, height_); }
  // The hint window and the menu dialog follow the form to its new place.
  void MoveWithFrame(int x, int y);
  // The list forms' MoveWithShellFrame: the form takes its place from the shell's windows again; flag 0
  // keeps the next move of the form from taking the shell frame with it.
  void FollowShellFrame(int flag);
  // The list forms' OnMove: over a maximised shell frame nothing; else the form's own moves take the shell
  // frame with them, the first one after FollowShellFrame(0) does not.
  void MoveTakingShellFrame(int x, int y);
  // A form over a maximised shell frame stays where it is.
  void DisableMoveWhenZoomed();
  // The 3-D frame around a control, in the form's coordinates.
  BOOL DrawControlFrame(CDC* dc, CWnd* control, BOOL erase);
  // A double click on the form's caption: the shell frame goes between maximised and normal.
  int ToggleFrameZoom();
  // Opens the client data form for the key when its session exists, else tells the user; answers the
  // opener's window or 0.
  HWND OpenClientDataForKey(const CFK& key, HWND frame, HWND view, HWND menu);
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  // The shell's frame (the parent), view, menu dialog and the frame that shows the hints.
  void TakeShellWindows(CWnd* parent, HWND view, HWND menu, CWnd* frame);
  // Kept in data_form_helpers.cpp: the frame corrections of the newer window mode, a screen rectangle in
  // the form's coordinates, a status text for the hint window, and the ingredient form for the current
  // recipe (else a box; answers the opener's window or 0).
  static void AdjustRectForWindows6(RECT* rect);
  void ScreenToFormRect(RECT* rect);
  void SendStatusText(const char* text);
  HWND CheckIniRecipeExists(HWND frame, HWND view, HWND menu);

  HWND hint_target_ = 0;
  HWND shell_frame_ = 0;
  HWND shell_view_ = 0;
  HWND menu_dialog_ = 0;
  LONG width_ = 0;
  LONG height_ = 0;
  LONG x_ = 0;
  LONG y_ = 0;
  UINT template_id_ = 0;
  int initialising_ = 1;
  int move_follow_ = 0;

 private:
  CSize FitToClientArea(LONG width, LONG height) const;
  void KeepAboveTheStatusLine();

  CSize layout_asked_{0, 0};
  CSize laid_out_{0, 0};
  bool layout_check_posted_ = false;
};

// Removes "Verschieben" from the window's system menu and, with flag set, puts it back first.
void SetSystemMenuMove(HWND window, int flag);
void DrawFrame3D(CDC* dc, int left, int top, int right, int bottom, BOOL erase);
void DrawFrame3DBySize(CDC* dc, int left, int top, int width, int height, BOOL erase);
// The 3-D frame around each of the form's lists (its child windows; null or unmade ones are left out).
void DrawListFrames(CWnd* form, CDC* dc, std::initializer_list<CWnd*> lists);
// Tab, Enter and Esc pressed in one of the lists: the form's keys, not the dialog's navigation.
bool IsListNavigationKey(const MSG* message, std::initializer_list<CWnd*> lists);
// Invalidates the whole window with erasing and paints it at once.
void RepaintWindow(HWND window);
int IsShiftDown();
