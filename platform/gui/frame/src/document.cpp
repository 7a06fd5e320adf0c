// Documents, views and the single-document template.

#include <algorithm>

#include "gui/surface.h"
#include "gui_frame/frame.h"

IMPLEMENT_DYNCREATE(CDocument, CObject)
IMPLEMENT_DYNAMIC(CView, CWnd)

CDocument::CDocument() = default;

CDocument::~CDocument() = default;

BOOL CDocument::OnNewDocument() {
  DeleteContents();
  return TRUE;
}

void CDocument::DeleteContents() {}

void CDocument::Serialize(CArchive&) {}

void CDocument::SetTitle(LPCSTR title) { title_ = title ? title : ""; }

void CDocument::AddView(CView* view) {
  // A view is listed once at most; adding it again changes nothing.
  if (!view || std::find(views_.begin(), views_.end(), view) != views_.end()) return;
  views_.push_back(view);
  view->m_pDocument = this;
}

// Taking away the last view closes the document, which deletes it, so a caller must not use the
// document afterwards. While OnCloseDocument is already running, closing_ keeps this from starting
// it again.
void CDocument::RemoveView(CView* view) {
  views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
  if (view) view->m_pDocument = nullptr;
  if (views_.empty() && !closing_) OnCloseDocument();
}

// Ends in delete this, so a document must be made with new and its pointer is dead after the call.
void CDocument::OnCloseDocument() {
  if (closing_) return;
  closing_ = true;
  // Each frame goes with its view; the views leave the list as their windows go.
  std::vector<HWND> frames;
  // The handles are collected first because destroying a frame makes its view call RemoveView,
  // which changes views_ under a running loop.
  for (CView* view : views_)
    if (CFrameWnd* frame = view->GetParentFrame()) frames.push_back(frame->GetSafeHwnd());
  for (const HWND frame : frames)
    if (IsWindow(frame)) ::DestroyWindow(frame);
  // Views still listed had no frame to go with; cutting their pointer keeps a later PostNcDestroy
  // from reaching the deleted document.
  for (CView* view : std::vector<CView*>(views_)) view->m_pDocument = nullptr;
  views_.clear();
  if (m_pDocTemplate) m_pDocTemplate->DocumentClosed(this);
  delete this;
}

CView::CView() = default;

CView::~CView() = default;

CFrameWnd* CView::GetParentFrame() const {
  for (HWND window = GetParentHandle(); window; window = ::GetParent(window))
    if (auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandle(window))) return frame;
  return nullptr;
}

void CView::OnInitialUpdate() { Invalidate(); }

void CView::OnPaint() {
  CPaintDC dc(this);
  OnDraw(&dc);
}

// A view belongs to its window and must be made with new; it leaves its document before it goes.
void CView::PostNcDestroy() {
  if (CDocument* document = m_pDocument) document->RemoveView(this);
  delete this;
}

CDocTemplate::CDocTemplate(UINT resource_id, const CRuntimeClass* document_class, const CRuntimeClass* frame_class,
                           const CRuntimeClass* view_class)
    : resource_id_(resource_id), document_class_(document_class), frame_class_(frame_class), view_class_(view_class) {}

CDocTemplate::~CDocTemplate() = default;

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* document) {
  auto* frame = dynamic_cast<CFrameWnd*>(frame_class_ ? frame_class_->CreateObject() : nullptr);
  auto* view = dynamic_cast<CView*>(view_class_ ? view_class_->CreateObject() : nullptr);
  // One of the two may have been made although the other failed, so both are deleted.
  if (!frame || !view) {
    delete frame;
    delete view;
    return nullptr;
  }
  frame->m_pApp = app_;
  if (!frame->LoadFrame(resource_id_)) {
    delete frame;
    delete view;
    return nullptr;
  }
  // The view joins the document before its window exists, so messages sent during creation already
  // find m_pDocument set.
  if (document) document->AddView(view);
  CRect client;
  frame->GetClientRect(&client);
  if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, client, frame, AFX_IDW_PANE_FIRST)) {
    if (document) document->RemoveView(view);
    delete view;
    frame->DestroyWindow();
    return nullptr;
  }
  frame->SetActiveView(view);
  frame->RecalcLayout();
  return frame;
}

CSingleDocTemplate::~CSingleDocTemplate() {
  // The document may outlive the template; without this its closing would call DocumentClosed on a
  // destroyed object.
  if (document_) document_->m_pDocTemplate = nullptr;
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCSTR, BOOL make_visible) {
  // The old document deletes itself here and has the template forget it through DocumentClosed,
  // before the new one takes the place.
  if (document_) document_->OnCloseDocument();
  auto* document = dynamic_cast<CDocument*>(document_class_ ? document_class_->CreateObject() : nullptr);
  if (!document) return nullptr;
  document->m_pDocTemplate = this;
  document_ = document;
  CFrameWnd* frame = CreateNewFrame(document);
  if (!frame) {
    document_ = nullptr;
    delete document;
    return nullptr;
  }
  if (app_ && !app_->m_pMainWnd) app_->m_pMainWnd = frame;
  // No delete of the document here: destroying the frame destroys its view, whose RemoveView
  // leaves the document without views, and that closes and deletes it.
  if (!document->OnNewDocument()) {
    frame->DestroyWindow();
    return nullptr;
  }
  frame->InitialUpdateFrame(make_visible ? SW_SHOW : SW_HIDE);
  return document;
}

void CSingleDocTemplate::DocumentClosed(CDocument* document) {
  if (document_ == document) document_ = nullptr;
}

void CSingleDocTemplate::CloseAllDocuments() {
  if (document_) document_->OnCloseDocument();
}
