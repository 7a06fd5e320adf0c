#pragma once
// CToolBar: a flat bar of buttons along the top of its parent (a frame's layout puts it below the menu
// bar), their pictures cut from one bitmap strip (16 x 15 each, in button order, separators taking none).
// A click sends WM_COMMAND with the button's id to the owner as a menu command would come, so a frame's
// update rules decide on it; a button is usable while EnableButton left it on and, under a frame, the
// frame's IsCommandEnabled allows its command, and it is drawn grey otherwise. The tip of a button is the
// text its owner gives for its id when asked by WM_NOTIFY TTN_NEEDTEXT.

#include <vector>

#include "framework/cstring.h"
#include "gui/gdi.h"
#include "gui/wnd.h"
#include "gui_controls/date_time.h"
#include "gui_controls/tool_tip.h"
#include "gui_frame/api.h"
#include "gui_frame/frame.h"

inline constexpr UINT TBSTYLE_FLAT = 0x0800;
inline constexpr UINT TBSTYLE_TOOLTIPS = 0x0100;
inline constexpr UINT CBRS_TOP = 0x1000;
inline constexpr UINT CBRS_TOOLTIPS = 0x0010;
inline constexpr UINT CBRS_SIZE_FIXED = 0x0004;
inline constexpr int TTN_NEEDTEXT = -520;

// What TTN_NEEDTEXT hands the owner: the tool (a command id, or a window with TTF_IDISHWND), and the
// place of the answer.
struct TOOLTIPTEXT {
  NMHDR hdr;
  LPSTR lpszText = nullptr;
  char szText[80] = {};
  HMODULE hinst = nullptr;
  UINT uFlags = 0;
};

class GUI_FRAME_API CToolBar : public CWnd {
  DECLARE_DYNAMIC(CToolBar)

 public:
  static constexpr int kImageWidth = 16;
  static constexpr int kImageHeight = 15;
  static constexpr int kButtonWidth = 23;
  static constexpr int kButtonHeight = 22;
  static constexpr int kSeparatorWidth = 8;

  CToolBar();
  ~CToolBar() override;

  // A child across the top of the parent.
  BOOL CreateEx(CWnd* parent, DWORD bar_style = TBSTYLE_FLAT, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP,
                UINT id = AFX_IDW_TOOLBAR);
  // The strip of the deliverable's bitmap resource.
  BOOL LoadBitmap(UINT resource_id);
  // Ids in order; ID_SEPARATOR (0) for a gap.
  BOOL SetButtons(const UINT* ids, int count);
  int GetCount() const { return static_cast<int>(ids_.size()); }
  // The button's id; 0 for an index outside.
  UINT GetItemID(int index) const;
  // The button's rectangle in the bar's client coordinates.
  void GetItemRect(int index, RECT* rect) const;
  int Height() const { return kButtonHeight + 6; }
  // The bar across its parent's top.
  void PlaceAtTop();
  // The tip each button has from its owner.
  CString TipText(int index) const;
  void EnableButton(UINT id, BOOL enabled);
  BOOL IsButtonEnabled(UINT id) const;
  // A click on the button: its command to the owner, unless a separator or not usable.
  BOOL PressButton(int index);

  void OnPaint() override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  int HitButton(POINT point) const;
  CString AskTip(UINT id) const;

  std::vector<UINT> ids_;
  std::vector<BOOL> enabled_;
  CBitmap strip_;
  BOOL has_strip_ = FALSE;
  int pressed_ = -1;
  int hot_ = -1;
  CToolTipCtrl tips_;
};
