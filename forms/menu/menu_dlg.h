#pragma once
// CMenuDlg: the switchboard of the forms process, a bar across the top of the shell frame with four
// section tabs over a row of bitmap buttons that open the forms, start runs, back up and restore; Help and
// Exit at the right end, minimise, maximise and close at the top right. It answers its own messages
// (relayout, restart of an import) and hands every other WM_USER code and timer, the refocus of the
// open form among them, to the registry of open forms (registry/menu_messages.h).

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/form_button.h"
#include "gui/gdi.h"
#include "gui_controls/control_layer.h"
#include "ipc/named_pipe.h"
#include "library/km_codes.h"
#include "library/menu_link.h"

// The menu's own timer: the delayed exit while the plan module closes.
inline constexpr UINT_PTR kExitTimer = 103;
// The application's exit command, posted to the shell frame.
inline constexpr WPARAM kExitCommand = 57665;
inline constexpr UINT kMenuTemplate = 295;

class CMenuDlg;

// What a button does once its form or run exists; a button without one stays disabled.
using MenuCommand = std::function<void(CMenuDlg& menu)>;
void SetMenuCommand(int button_id, MenuCommand command);
MenuCommand TheMenuCommand(int button_id);

// The restore the menu runs (the database library's backup dialog and restore, Data_Restore's results);
// tests put another in its place. Null puts the library's back.
using MenuRestoreRun = LONG (*)(HWND parent, HWND owner, LONG edit_protected);
void SetMenuRestoreRun(MenuRestoreRun run);

class CMenuDlg : public MenuDialog {
 public:
  // 0x80000000 for left, top, width or height derives the value from the parent frame.
  CMenuDlg(CWnd* parent, CWnd* frame, CWnd* view, LONG left, LONG top, LONG width, LONG height);
  ~CMenuDlg() override;

  // Creates the window from template 295 as the parent's child window; FALSE when it cannot be made.
  BOOL CreateMenu();

  // What the library asks of the menu.
  void SizeTo(LONG width) override;
  LONG MoveTo(LONG x, LONG y) override;
  void RestorePlanPos() override;
  void EnableAll(BOOL on) override;
  void EnableButtons(BOOL on) override;
  void EnableWindowButtons() override;
  int PlanState() const override { return plan_state_; }
  int SectionTabHeight() const override { return tab_height_; }
  HWND ParentFrame() const override;

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnCtrlSetFocus(int id) override;
  int OnCtrlKeyDown(int id, UINT* key, UINT* repeat, UINT* flags) override;
  int Refresh() override { return 0; }

  // Sections and the caption sets of the client (1) and group-catering (0) sections.
  void SelectSection(int section);
  void NextSection();
  void PreviousSection();
  void SetCaptionSet(int client_set);

  // ---- the plan module ----
  // The Plan button: a client or plan chosen, the forms closed, the windows disabled, then OpenPlan.
  void OnPlanButton();
  // Starts the plan module, or hands a running one the current key and raises it.
  void OpenPlan();
  // The plan window's place below the menu.
  CRect GetPlanRect() const;
  // Makes the pipe and starts the plan module; its reports (or its failure) enable the windows again.
  void StartPlanModule(int left, int top, int width, int height);
  void RaisePlan();
  void WriteClipboardToPlan(int flag) override;
  void ReadClipboardFromPlan() override;
  void ClosePipe() override;
  // The plan module's codes and the plan timers; true when the code or timer was one of them.
  bool OnPlanCode(WPARAM code, LPARAM argument);
  bool OnPlanTimer(UINT_PTR id);
  // The started plan module's process (0 when none is watched) and the pipe's name.
  long PlanProcess() const { return plan_process_; }
  const CString& PipeName() const { return pipe_name_; }
  CNamedPipe& Pipe() { return pipe_; }

  void EnableForPlannerRun(BOOL on) override;
  // The menu's button of the open form in the active section gets the focus (Exit without one).
  void FocusSectionButton() override;
  void ResetPlanState();
  int CheckPlanState();
  // The Plan button has started or raised the plan module: the optimisation buttons stay off.
  void EnterPlanState();

  // Command handlers.
  void SaveAllData();
  void RestoreData();
  void OnExit();
  void Minimize();
  // 1 when there is no parent window.
  int ToggleMaximize();
  void OnHelp();

  // Placement and layout (0x80000000 derives).
  void ComputePlacement(LONG left, LONG top, LONG width);
  void Layout(LONG left, LONG top, LONG width);
  void OnPlanMoved(int x, int y);
  void OnPlanResized(int width, int height);

  // Mouse helpers, points in the menu's client coordinates.
  int HitCaption(CPoint point, int static_id) const;
  int HitOptimizationButton(CPoint point);
  void SendHint(int text_id);
  void RepaintTabs();
  void ReassertDisabled();

  // Keyboard walk: non-zero when the key was used.
  int FocusNext(int id, BOOL jump);
  int FocusPrevious(int id, BOOL jump);
  int ActivateButton(int id);

  int ActiveSection() const { return active_section_; }
  int HoverSection() const { return hover_section_; }
  int LastButton() const { return last_button_; }
  bool Dragging() const { return drag_ != 0; }
  const CRect& Band() const { return band_; }
  LONG Width() const { return width_; }
  LONG Height() const { return height_; }
  LONG Left() const { return left_; }
  LONG Top() const { return top_; }
  CFormButton* Button(int id);
  // The shell's view and frame window the menu was made with (the forms open over them).
  CWnd* View() const { return view_; }
  CWnd* FrameWindow() const { return frame_window_; }

  // The walk keys go to the buttons, not to the dialog's own navigation.
  BOOL PreTranslateMessage(MSG* message) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  // The tab statics in the colours of their section's state; null for every other control.
  HBRUSH OnCtlColor(CDC* dc, HWND control);

 protected:
  void OnPaint() override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  void OnMove(int x, int y) override;
  void OnTimer(UINT_PTR id) override;
  void OnClose() override;
  void OnDestroy() override;
  void OnCancel() override;
  void OnOK() override;

 private:
  struct ButtonSlot {
    int id;
    std::unique_ptr<CFormButton> button;
  };
  void RunCommand(int id);
  // The enabled state a button gets for on: its command must exist, the optimisation buttons are off in
  // the plan state.
  void EnableButton(int id, BOOL on);
  bool Usable(int id);
  void ShowSectionRow(int section, bool show);
  int SectionOfStatic(int id) const;
  bool IsParentZoomed() const;
  int WindowsVersion() const;

  CWnd* parent_;
  CWnd* frame_window_;
  CWnd* view_;
  std::vector<ButtonSlot> buttons_;
  gui::WindowControls controls_{*this};
  int spacing_ = 6;
  LONG width_ = 0;
  LONG height_ = 0;
  LONG left_ = 0;
  LONG top_ = 0;
  int watch_counter_ = 0;
  int plan_state_ = 0;
  int last_button_ = -1;
  int active_section_ = 0;
  int hover_section_ = 4;
  int drag_ = 0;
  CPoint drag_start_;
  int enabled_ = 1;
  COLORREF hover_back_ = 0xC2D4E0;
  COLORREF hover_text_ = 0xA40000;
  COLORREF active_back_ = 0xA0A0A0;
  COLORREF active_text_ = 0x400000;
  COLORREF normal_back_ = 0xC0C0C0;
  COLORREF normal_text_ = 0x400000;
  CBrush hover_brush_;
  CBrush active_brush_;
  CBrush normal_brush_;
  CRect band_;
  int tab_height_ = 23;
  CNamedPipe pipe_;
  CString pipe_name_ = "\\\\.\\pipe\\QUILCLIPPIPE";
  long plan_process_ = 0;
  int plan_ready_ = 0;
  // Its end was seen on a tick that had not yet heard its end notice; the next tick judges.
  bool plan_end_seen_ = false;
  std::uint64_t plan_start_ms_ = 0;
  // The started plan module ended, failed to start or did not report: the windows come back.
  void PlanModuleGone(const char* reason);
};

// Installs the factory by which the library's export makes the menu, and the Plan button's command.
void InstallMenuDialog();
void InstallPlanModule();
// The program the Plan button starts (empty: velmo beside this program); for tests.
void SetPlanModuleProgram(const std::string& program);
// Ends a registered plan module: through its Exit (which saves) while it is the working window with a
// changed plan, else by closing it; then the registration is cleared.
void ClosePlanModule();
