#pragma once
// The frame part of the window layer: the application object of a program or library, and (beside it in
// this folder) the document template, document, frame window, view and status bar of a single-document
// program. Above the controls and dialogs; the programs and the libraries' application objects use it.

#include <memory>
#include <vector>

#include "framework/cstring.h"
#include "framework/gdi_types.h"
#include "framework/object.h"
#include "gui/resources.h"
#include "gui/wnd.h"
#include "gui_frame/api.h"

class CDocTemplate;

class GUI_FRAME_API CWinApp : public CObject {
 public:
  explicit CWinApp(LPCSTR app_name = nullptr);
  ~CWinApp() override;
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  // A program's start after the application object exists; FALSE ends it. The base answers TRUE.
  virtual BOOL InitInstance();
  // The end; its result is the program's exit code. The base answers 0.
  virtual int ExitInstance();
  // The message loop until WM_QUIT, then ExitInstance.
  virtual int Run();

  // An icon of the deliverable's resources (gui/resources.h); null when it has none of the id.
  HICON LoadIcon(UINT id) const { return gui::LoadIcon(id); }
  // The background and text colours of the dialogs made from templates.
  void SetDialogBkColor(COLORREF back = RGB(192, 192, 192), COLORREF text = RGB(0, 0, 0));
  COLORREF DialogBkColor() const { return dialog_back_; }
  COLORREF DialogTextColor() const { return dialog_text_; }

  // The application keeps its templates and deletes them with itself.
  void AddDocTemplate(CDocTemplate* doc_template);
  // Each template's new document, as File New does; FALSE when one fails.
  BOOL OnFileNew();
  // Closes every template's documents without asking, and with them their frames.
  void CloseAllDocuments();

  const char* m_pszAppName;
  CWnd* m_pMainWnd = nullptr;

 private:
  CString app_name_;
  COLORREF dialog_back_ = RGB(192, 192, 192);
  COLORREF dialog_text_ = RGB(0, 0, 0);
  std::vector<std::unique_ptr<CDocTemplate>> templates_;
};
