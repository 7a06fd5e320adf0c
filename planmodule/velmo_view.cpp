#include "velmo_view.h"

#include <string>

#include "common/plan/plan_items.h"
#include "gui/system_metrics.h"
#include "velmo_app.h"
#include "velmo_doc.h"

IMPLEMENT_DYNCREATE(CVelmoView, CView)

namespace {

constexpr int kLineHeight = 16;
constexpr int kIndent = 16;

CFont* ViewFont() {
  static CFont font;
  if (!font.GetSafeHandle()) font.CreatePointFont(90, "Arial");
  return &font;
}

void DrawChain(CDC& dc, CPlanNode* node, int depth, int& y, int bottom) {
  for (; node && y < bottom; node = node->GetNext()) {
    CString text;
    CPlanNode* children = nullptr;
    int level = 0;
    if (auto* headline = dynamic_cast<CPlanHeadlineItem*>(node)) {
      text = headline->m_strTitle;
      children = headline->GetChildren();
      level = headline->m_nLevel - 1;
    } else if (auto* food = dynamic_cast<CPlanFoodItem*>(node)) {
      text.Format("%s  %s  %.1f g", food->m_key.GetKeyText().c_str(), food->Text(1).c_str(), food->m_dAmount);
    }
    dc.TextOut(4 + (depth + level) * kIndent, y, text.c_str(), text.GetLength());
    y += kLineHeight;
    if (children) DrawChain(dc, children, depth + level + 1, y, bottom);
  }
}

}  // namespace

CVelmoView::CVelmoView() = default;

CVelmoView::~CVelmoView() = default;

CVelmoDoc* CVelmoView::Document() const { return dynamic_cast<CVelmoDoc*>(GetDocument()); }

int CVelmoView::OnCreate() {
  const int result = CView::OnCreate();
  if (CVelmoApp* app = CVelmoApp::Current()) app->m_pView = this;
  return result;
}

void CVelmoView::OnDestroy() {
  if (CVelmoApp* app = CVelmoApp::Current(); app && app->m_pView == this) app->m_pView = nullptr;
  CView::OnDestroy();
}

void CVelmoView::OnDraw(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  dc->FillSolidRect(&client, RGB(255, 255, 255));
  CFont* old = dc->SelectObject(ViewFont());
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(RGB(0, 0, 0));
  int y = 4;
  CVelmoDoc* document = Document();
  CVelmoMain* plan = document ? document->m_plan.Plan() : nullptr;
  if (!plan || !plan->GetFirst()) {
    const char* empty = "Der Plan ist leer.";
    dc->SetTextColor(GetSysColor(COLOR_GRAYTEXT));
    dc->TextOut(4, y, empty, static_cast<int>(std::char_traits<char>::length(empty)));
  } else {
    DrawChain(*dc, plan->GetFirst(), 0, y, client.bottom);
  }
  dc->SelectObject(old);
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
