#pragma once
// The frame's flat tool bar: a row of buttons (0 a separator) whose images are the slots of one bitmap
// strip, each image 16 x 15 pixels, in the order of the buttons that are no separators. A click on a
// button sends its command to the frame, through the frame's update rules; a button whose rule refuses
// its command is drawn grey.

#include <vector>

#include "framework/types.h"
#include "gui/gdi.h"
#include "gui/wnd.h"
#include "gui_frame/api.h"

class CFrameWnd;

class GUI_FRAME_API CToolBar : public CWnd {
  DECLARE_DYNAMIC(CToolBar)

 public:
  static constexpr int kImageWidth = 16;
  static constexpr int kImageHeight = 15;

  CToolBar();
  ~CToolBar() override;

  // A child across the top of the parent (the layout puts it below the menu bar).
  BOOL Create(CWnd* parent);
  // The strip of the deliverable's bitmap resource.
  BOOL LoadBitmap(UINT resource_id);
  BOOL SetButtons(const UINT* ids, int count);
  int GetCount() const { return static_cast<int>(buttons_.size()); }
  UINT GetItemID(int index) const;
  void SetItemID(int index, UINT id);
  // The button's rectangle in the bar's client coordinates; empty for an index outside.
  CRect ItemRect(int index) const;
  int Height() const { return kImageHeight + 12; }
  // A click on the button: its command to the parent frame, unless a separator or refused.
  BOOL PressButton(int index);

  void OnPaint() override;
  void OnLButtonDown(UINT flags, CPoint point) override;

 private:
  bool Enabled(UINT id) const;
  std::vector<UINT> buttons_;
  CBitmap strip_;
};
