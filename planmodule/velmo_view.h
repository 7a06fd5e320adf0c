#pragma once
// The plan view: it hosts the document's plan grid over its whole client area and hands the frame's keys
// to its accelerators.

#include "gui_frame/frame.h"

class CVelmoDoc;

inline constexpr UINT kPlanGridId = 1;

class CVelmoView : public CView {
  DECLARE_DYNCREATE(CVelmoView)

 public:
  CVelmoView();
  ~CVelmoView() override;

  CVelmoDoc* Document() const;

  void OnDraw(CDC* dc) override;
  int OnCreate() override;
  void OnDestroy() override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnSetFocus(HWND old_focus) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnSysKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
};
