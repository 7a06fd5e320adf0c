/*
 * Runs the base start before loading icons and setting colours, closes the menu before the base
 * end, and builds its one object at first use.
 */
#include "library/form_app.h"

#include "lintra/lintra.h"

CFormApp::CFormApp() : CWinApp("Lintra.DLL") {}

BOOL CFormApp::InitInstance() {
  const BOOL result = CWinApp::InitInstance();
  for (std::size_t i = 0; i < kIconIds.size(); ++i) m_hIcons[i] = LoadIcon(kIconIds[i]);
  SetDialogBkColor(RGB(192, 192, 192), RGB(0, 0, 0));
  return result;
}

int CFormApp::ExitInstance() {
  LintraCloseMenuDlg();
  return CWinApp::ExitInstance();
}

CFormApp& TheFormApp() {
  static CFormApp application;
  return application;
}
