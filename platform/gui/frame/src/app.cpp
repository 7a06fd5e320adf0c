/*
 * Runs the program's message loop and keeps the document templates it owns, through which new
 * documents are opened and all of them closed.
 */
#include "gui_frame/app.h"

#include "gui_controls/dialog.h"
#include "gui_frame/frame.h"
#include "window/message_loop.h"

// m_pszAppName points into app_name_, so it holds only while that string is left unchanged.
CWinApp::CWinApp(LPCSTR app_name) : app_name_(app_name ? app_name : "") { m_pszAppName = app_name_.c_str(); }

CWinApp::~CWinApp() = default;

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() { return 0; }

int CWinApp::Run() {
  window::RunMessageLoop();
  return ExitInstance();
}

void CWinApp::SetDialogBkColor(COLORREF back, COLORREF text) {
  dialog_back_ = back;
  dialog_text_ = text;
  gui::SetDialogColors(back, text);
}

void CWinApp::AddDocTemplate(CDocTemplate* doc_template) {
  if (!doc_template) return;
  doc_template->SetApp(this);
  templates_.emplace_back(doc_template);
}

BOOL CWinApp::OnFileNew() {
  // Stops at the first template that fails; documents already opened by earlier templates stay
  // open.
  for (const auto& doc_template : templates_)
    if (!doc_template->OpenDocumentFile(nullptr)) return FALSE;
  return !templates_.empty();
}

void CWinApp::CloseAllDocuments() {
  for (const auto& doc_template : templates_) doc_template->CloseAllDocuments();
}
