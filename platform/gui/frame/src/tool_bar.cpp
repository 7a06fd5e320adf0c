// The frame's flat tool bar.

#include "gui_frame/tool_bar.h"

#include "gui/dc.h"
#include "gui/surface.h"
#include "gui/system_metrics.h"
#include "gui_frame/frame.h"

IMPLEMENT_DYNAMIC(CToolBar, CWnd)

namespace {

constexpr int kButtonWidth = CToolBar::kImageWidth + 8;
constexpr int kSeparatorWidth = 8;
constexpr int kTop = 3;

}  // namespace

CToolBar::CToolBar() = default;

CToolBar::~CToolBar() = default;

BOOL CToolBar::Create(CWnd* parent) {
  if (!parent || !parent->GetSafeHwnd()) return FALSE;
  CRect client;
  parent->GetClientRect(&client);
  return CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, client.Width(), Height()), parent,
                  AFX_IDW_TOOLBAR);
}

BOOL CToolBar::LoadBitmap(UINT resource_id) { return strip_.LoadBitmap(resource_id); }

BOOL CToolBar::SetButtons(const UINT* ids, int count) {
  if (count < 0 || (count > 0 && !ids)) return FALSE;
  buttons_.assign(ids, ids + count);
  Invalidate();
  return TRUE;
}

UINT CToolBar::GetItemID(int index) const {
  return index >= 0 && index < GetCount() ? buttons_[static_cast<std::size_t>(index)] : 0;
}

void CToolBar::SetItemID(int index, UINT id) {
  if (index >= 0 && index < GetCount()) buttons_[static_cast<std::size_t>(index)] = id;
}

CRect CToolBar::ItemRect(int index) const {
  if (index < 0 || index >= GetCount()) return CRect(0, 0, 0, 0);
  int left = 4;
  for (int i = 0; i < index; ++i) left += buttons_[static_cast<std::size_t>(i)] ? kButtonWidth : kSeparatorWidth;
  const int width = buttons_[static_cast<std::size_t>(index)] ? kButtonWidth : kSeparatorWidth;
  return CRect(left, kTop, left + width, kTop + kImageHeight + 6);
}

bool CToolBar::Enabled(UINT id) const {
  auto* frame = dynamic_cast<CFrameWnd*>(GetParent());
  return id != 0 && (!frame || frame->IsCommandEnabled(id));
}

BOOL CToolBar::PressButton(int index) {
  const UINT id = GetItemID(index);
  if (!Enabled(id)) return FALSE;
  ::PostMessage(::GetParent(m_hWnd), WM_COMMAND, id, 0);
  return TRUE;
}

void CToolBar::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
  CDC images;
  images.CreateCompatibleDC(&dc);
  CBitmap* old = strip_.GetSafeHandle() ? images.SelectObject(&strip_) : nullptr;
  int image = 0;
  for (int i = 0; i < GetCount(); ++i) {
    const UINT id = buttons_[static_cast<std::size_t>(i)];
    const CRect rect = ItemRect(i);
    if (id == 0) {
      const CRect groove(rect.CenterPoint().x - 1, rect.top, rect.CenterPoint().x + 1, rect.bottom);
      dc.Draw3dRect(&groove, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
      continue;
    }
    if (old) {
      dc.BitBlt(rect.left + 4, rect.top + 3, kImageWidth, kImageHeight, &images, image * kImageWidth, 0, SRCCOPY);
      // A refused command's image is veiled in the face colour.
      if (!Enabled(id))
        for (int y = 0; y < kImageHeight; y += 2)
          dc.FillSolidRect(rect.left + 4, rect.top + 3 + y, kImageWidth, 1, GetSysColor(COLOR_BTNFACE));
    }
    ++image;
  }
  if (old) images.SelectObject(old);
}

void CToolBar::OnLButtonDown(UINT flags, CPoint point) {
  CWnd::OnLButtonDown(flags, point);
  for (int i = 0; i < GetCount(); ++i)
    if (ItemRect(i).PtInRect(point)) {
      PressButton(i);
      return;
    }
}
