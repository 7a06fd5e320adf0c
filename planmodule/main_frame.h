#pragma once
// The plan module's main window: menu bar, status line and the plan view. Hosted it lies over the shell's
// frame where the menu dialog placed it, tells the menu dialog when the user moves or sizes it, keeps the
// menu dialog in its place of the window order and routes minimise, maximise, restore and close through
// the menu dialog; stand-alone it is an ordinary frame.

#include <memory>
#include <vector>

#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"
#include "grid/clip_records.h"
#include "gui_frame/frame.h"
#include "gui_frame/tool_bar.h"
#include "ipc/named_pipe.h"

class CVelmoApp;

// The frame's own WM_USER codes (wParam).
inline constexpr WPARAM KM_NOTICES_ON = 6;
inline constexpr WPARAM KM_PLAN_MOVED = 191;
inline constexpr WPARAM KM_PLAN_SIZED = 192;
inline constexpr WPARAM KM_PLAN_MINIMISED = 10;
inline constexpr WPARAM KM_PLAN_RESTORED = 1;
inline constexpr WPARAM KM_PLAN_ACTIVATED = 71;
inline constexpr UINT kMaximiseShell = 1345;
inline constexpr UINT_PTR kActivationTimer = 1000;
// While the shell frame is maximised: a move nobody announced is taken back when the frame has rested
// this long, at most this many times in a row.
inline constexpr UINT_PTR kTakeBackTimer = 1001;
inline constexpr UINT kTakeBackMs = 400;
inline constexpr int kMostTakeBacks = 3;
inline constexpr UINT kActivationTimerMs = 100;
inline constexpr UINT kIndicatorText = 59141;

// One entry of the plan module's menu: its text id (3000000 + n), command, and the level it sits at
// (0 a top-level menu, 1 its entries, 2 the entries of a sub-menu, 3 those of a sub-menu's sub-menu); command 0 with
// level > 0 a separator, or a sub-menu when the next entry sits deeper.
struct PlanMenuEntry {
  LONG text;
  UINT command;
  int level;
};

// The tool bar's 35 slots (0 a separator); with the language "ENGLISH" slot i sends 57000 + i.
std::vector<UINT> ToolBarButtons(bool english);
// The plan window's keys and their commands.
std::vector<Accelerator> PlanAccelerators();
// The position of the bar's menu whose mnemonic is the key (a letter's or digit's virtual key); -1 for none.
int MenuMnemonicPosition(HMENU bar, UINT key);
// The menu command an "ENGLISH" button posts: its slot's; 0 for a separator and other ids.
UINT EnglishButtonCommand(UINT button);
// A command's prompt in the status line (text 3100000 + id) and the tip of its tool bar button: the prompt
// without its full stop; the allergen display, which has no prompt, its own.
CString StatusPrompt(UINT command);
CString ToolTipText(UINT command);

// The menu with the entries that mode and settings leave: hosted, "allow LP operator" (10170) and
// "Plan open and save old vmo files" (10033).
HMENU BuildPlanMenu(bool hosted, bool allow_lp_operator, bool open_old_files);

class CMainFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CMainFrame)

 public:
  CMainFrame();
  ~CMainFrame() override;

  int OnCreate() override;
  void OnDestroy() override;
  void OnMove(int x, int y) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnSysCommand(UINT id, LPARAM lparam) override;
  void OnTimer(UINT_PTR id) override;
  void OnClose() override;
  BOOL OnQueryEndSession() override;
  // The nutrient and allergen displays and the nutrient choice (3154, 3012, 3119, 3176, 3061).
  BOOL OnDisplayCommand(UINT id);
  // F12 and F1: the help's index and the plan module's page, through the text library's help call.
  void ShowHelp(LONG topic);
  // Print Setup (57606): the printer and orientation that the plan's prints and previews start from.
  void PrintSetup();
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  BOOL IsCommandEnabled(UINT id) override;
  // The status hint of the view's command table: text 3100000 plus the command's id.
  CString GetMessageString(UINT id) const override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

  void EnableMenus(BOOL enable);
  void SetEditMenus(BOOL can_edit);
  void SetCopyMenuTexts(const CFK& key);
  void SetStatusText(const char* text);
  CStatusBar& StatusBar() { return status_; }
  CToolBar& ToolBar() { return tool_bar_; }
  int ToolBarHeight() const;

  // The plan frame shown, on top and, hosted, on the owner-window stack once.
  void ShowPlan();
  // Hosted: the shell frame maximised, or back to normal when it is maximised or minimised, then hidden;
  // the plan frame shown. FALSE stand-alone.
  BOOL ToggleShellFrame();
  // The grid's menu-foodstuff choice stored for the current plan key.
  void StoreMenuFoodstuff();
  // Ends a running print preview (hosted).
  void ClosePreview();
  // A key handed over in parts: 204 opens its plan.
  void OpenTransferredKey(const CFK& key);
  CNamedPipe& Pipe() { return m_pipe; }
  const CPipeTransfer* Transfer() const { return m_pTransfer.get(); }

  int m_bSkipNextMove = 0;
  int m_bSkipNextSize = 0;
  int m_bNoticesOff = 1;
  int m_bNoticeSent = 0;
  int m_bActivationTimer = 0;
  // Where the frame was placed last; while the shell frame is maximised a move nobody announced (the
  // window manager's drag of the caption) is taken back there once the frame rests, a few times at most
  // (then the window system insists on its place).
  CRect m_rect;
  int m_nTakeBacks = 0;
  CString m_strSizeText;
  int m_bPreviewRunning = 0;
  int m_bOnOwnerStack = 0;
  // The parts of a key in transfer (codes 2001 to 2003, 203, then 204 or 206).
  char m_szType[5] = {};
  char m_szProvider[5] = {};
  char m_szVersion[5] = {};
  char m_szIdent[33] = {};
  CFK m_recipeKey{nullptr, 'b'};

 private:
  void OnWindowPosChanged(const WINDOWPOS* position);
  LRESULT OnUserMessage(WPARAM code, LPARAM argument);
  LRESULT OnPipeCode(WPARAM code, LPARAM argument);
  void FinishKeyTransfer(WPARAM code, LPARAM last_characters);
  void Reactivate();
  void RecipeAndSelection(LPARAM argument);
  void RaisePlan();
  // The grid's cell area takes the focus, the grid its current cell.
  void FocusGrid();
  LRESULT OnCaptionClick(UINT message, WPARAM hit, LPARAM point);
  void KeepPlaceWhileShellMaximised();
  void TakeBackUnannouncedMove();
  // Hosted: the menu goes above the plan window shown on the screen, which it placed below itself.
  void KeepTheMenuAbove();
  void DeactivatePlan();
  void SaveModifiedToClient(bool mark_dirty);
  CNamedPipe m_pipe;
  std::unique_ptr<CPipeTransfer> m_pTransfer;
  bool ShellMaximised() const;
  CVelmoApp* App() const;
  CStatusBar status_;
  CToolBar tool_bar_;
  int key_filter_ = 0;  // the Alt accelerators' input filter
};
