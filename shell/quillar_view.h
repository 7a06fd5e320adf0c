#pragma once
// The frame's view: the logo and the version while the database starts; its first click or key once the
// start has ended opens the menu dialog, later ones give the menu the focus.

#include "common/picture/recipe_picture.h"
#include "framework/cstring.h"
#include "gui_frame/frame.h"

// The view's WM_USER code (wParam) that hands out the version text through the pointer lParam points at.
inline constexpr WPARAM kVersionText = 6;

class CQuillarView : public CView {
  DECLARE_DYNCREATE(CQuillarView)

 public:
  CQuillarView();
  ~CQuillarView() override;

  // A new data root gets its logo in the start's first step, after the view was made: read it then.
  void LoadLogoWhenMissing();

  void OnDraw(CDC* dc) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  int OnCreate() override;
  void OnDestroy() override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnRButtonDown(UINT flags, CPoint point) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;

  CRecipePicture m_logo;
  CString m_strVersion;
  int m_bWaitForKey = 1;

 private:
  void OnInput();
};

// The ":FORMULARE:" folder's logo file, a backslash between folder and name.
CString LogoFilePath();
