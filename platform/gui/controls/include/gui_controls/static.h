#pragma once
// CStatic: labels, frames, rectangles and bitmaps over the "STATIC" class procedure.

#include "gui/wnd.h"
#include "gui_controls/api.h"
#include "gui_controls/control_messages.h"

class GUI_CONTROLS_API CStatic : public CWnd {
  DECLARE_DYNAMIC(CStatic)

 public:
  CStatic();
  ~CStatic() override;

  virtual BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);

  // SS_BITMAP: the bitmap handle of the drawing layer; answers the previous one.
  HBITMAP SetBitmap(HBITMAP bitmap);
  HBITMAP GetBitmap() const;
};
