#pragma once
// The plan view. Until the plan grid comes, it lists the plan's rows (headlines indented by level, foods
// with number and amount) and hands the frame's keys to its accelerators.

#include "gui_frame/frame.h"

class CVelmoDoc;

class CVelmoView : public CView {
  DECLARE_DYNCREATE(CVelmoView)

 public:
  CVelmoView();
  ~CVelmoView() override;

  CVelmoDoc* Document() const;

  void OnDraw(CDC* dc) override;
  int OnCreate() override;
  void OnDestroy() override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnSysKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
};
