#pragma once
// The frame's menu bar and its accelerator table. The bar shows the top-level entries of a menu in a row
// at the top of the frame (a greyed entry is drawn grey and does not open); a click opens the entry's
// pop-up, whose chosen command goes to the frame as WM_COMMAND, through the frame's update rules like a
// command of any other origin.

#include <vector>

#include "framework/cstring.h"
#include "framework/types.h"
#include "gui/wnd.h"
#include "gui_display/menu.h"
#include "gui_frame/api.h"

inline constexpr UINT AFX_IDW_MENU_BAR = 0xE810;

// One key of an accelerator table: the virtual key with the modifiers held (FCONTROL, FALT, FSHIFT).
inline constexpr BYTE FSHIFT = 0x04;
inline constexpr BYTE FCONTROL = 0x08;
inline constexpr BYTE FALT = 0x10;
struct Accelerator {
  BYTE modifiers = 0;
  UINT key = 0;
  UINT command = 0;
};

class GUI_FRAME_API CMenuBar : public CWnd {
  DECLARE_DYNAMIC(CMenuBar)

 public:
  CMenuBar();
  ~CMenuBar() override;

  // A child across the top of the parent showing the menu, which the bar then owns.
  BOOL Create(CWnd* parent, HMENU menu);
  HMENU GetMenu() const { return menu_; }
  // A bar made with new: deleted when its window is gone.
  void DeleteWithWindow() { on_heap_ = true; }
  int Height() const;
  // The entry's rectangle in the bar's client coordinates; empty for a position outside.
  CRect ItemRect(int position) const;
  // Opens the pop-up of the entry at the position, as a click on it does; the chosen command is posted to
  // the parent. FALSE when the entry is greyed, no pop-up, or nothing was chosen.
  BOOL OpenItem(int position);
  // Redraws after the menu's entries changed.
  void DrawMenuBar() { Invalidate(); }

  void OnPaint() override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void PostNcDestroy() override;

 private:
  HMENU menu_ = nullptr;
  bool on_heap_ = false;
};
