#include "velmo_view.h"

#include "velmo_app.h"
#include "velmo_doc.h"

IMPLEMENT_DYNCREATE(CVelmoView, CView)

CVelmoView::CVelmoView() = default;

CVelmoView::~CVelmoView() = default;

CVelmoDoc* CVelmoView::Document() const { return dynamic_cast<CVelmoDoc*>(GetDocument()); }

int CVelmoView::OnCreate() {
  const int result = CView::OnCreate();
  if (result == -1) return result;
  if (CVelmoApp* app = CVelmoApp::Current()) app->m_pView = this;
  if (CVelmoDoc* document = Document()) {
    CRect client;
    GetClientRect(&client);
    MyCug& grid = document->m_plan.Grid();
    if (!grid.GetSafeHwnd() && grid.CreateGrid(WS_CHILD | WS_VISIBLE, client, this, kPlanGridId))
      document->m_plan.ShowInGrid();
  }
  return result;
}

void CVelmoView::OnDestroy() {
  if (CVelmoApp* app = CVelmoApp::Current(); app && app->m_pView == this) app->m_pView = nullptr;
  if (CVelmoDoc* document = Document(); document && document->m_plan.Grid().GetSafeHwnd())
    document->m_plan.Grid().DestroyWindow();
  CView::OnDestroy();
}

void CVelmoView::OnSize(UINT type, int cx, int cy) {
  CView::OnSize(type, cx, cy);
  if (CVelmoDoc* document = Document(); document && document->m_plan.Grid().GetSafeHwnd())
    document->m_plan.Grid().MoveWindow(0, 0, cx, cy);
}

void CVelmoView::OnSetFocus(HWND old_focus) {
  CView::OnSetFocus(old_focus);
  if (CVelmoDoc* document = Document(); document && document->m_plan.Grid().GetSafeHwnd())
    document->m_plan.Grid().SetFocus();
}

void CVelmoView::OnDraw(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  dc->FillSolidRect(&client, RGB(255, 255, 255));
}

void CVelmoView::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  if (CFrameWnd* frame = GetParentFrame(); frame && frame->TranslateAccelerator(key)) return;
  CView::OnKeyDown(key, repeat, flags);
}

void CVelmoView::OnSysKeyDown(UINT key, UINT repeat, UINT flags) {
  if (CFrameWnd* frame = GetParentFrame(); frame && frame->TranslateAccelerator(key)) return;
  CView::OnSysKeyDown(key, repeat, flags);
}

void CVelmoView::OnLButtonDown(UINT flags, CPoint point) {
  SetFocus();
  CView::OnLButtonDown(flags, point);
}
