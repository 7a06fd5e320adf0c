#pragma once
// CFormApp: the forms library's application object. It loads the status icons the forms show and sets the
// dialog colours; at the end it closes the menu dialog with everything in it.

#include <array>

#include "gui_frame/app.h"

class CFormApp : public CWinApp {
 public:
  CFormApp();

  BOOL InitInstance() override;
  int ExitInstance() override;

  // The icon ids in the order of the icon members; the library has none of 223 and 407.
  static constexpr std::array<UINT, 17> kIconIds = {215, 216, 214, 217, 218, 219, 220, 221, 222,
                                                    223, 407, 269, 266, 410, 411, 412, 413};
  std::array<HICON, 17> m_hIcons{};
};

CFormApp& TheFormApp();
