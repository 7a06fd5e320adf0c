/*
 * Paints an owner-drawn button from up to four bitmaps, of which the up image alone is required.
 * The images come from resources, from copies of the caller's handles, or from resource names
 * built on the caption; each way first empties images_ and then fills it again. Drawing picks one
 * of them by the item state it is handed, so a set must be loaded before the button shows
 * anything.
 */
#include "gui_controls/bitmap_button.h"

#include <vector>

#include "gui/dc.h"
#include "gui/gdi.h"

struct CBitmapButton::Images {
  CBitmap up;
  CBitmap down;
  CBitmap focus;
  CBitmap disabled;

  void Reset() {
    up.DeleteObject();
    down.DeleteObject();
    focus.DeleteObject();
    disabled.DeleteObject();
  }
};

namespace {

// Gives target a bitmap of its own, so the source handle stays with the caller. A null or empty
// source leaves target empty, which drawing treats as an image not supplied.
bool Copy(HBITMAP source, CBitmap& target) {
  target.DeleteObject();
  CBitmap* from = source ? CBitmap::FromHandle(source) : nullptr;
  if (!from) return false;
  BITMAP info;
  from->GetBitmap(&info);
  if (info.bmWidth <= 0 || info.bmHeight <= 0) return false;
  if (!target.CreateBitmap(info.bmWidth, info.bmHeight, 1, info.bmBitsPixel, nullptr)) return false;
  std::vector<BYTE> bits(static_cast<std::size_t>(info.bmWidthBytes) * static_cast<std::size_t>(info.bmHeight) * 4 +
                         64);
  const DWORD copied = from->GetBitmapBits(static_cast<DWORD>(bits.size()), bits.data());
  target.SetBitmapBits(copied, bits.data());
  return true;
}

}  // namespace

IMPLEMENT_DYNAMIC(CBitmapButton, CButton)

CBitmapButton::CBitmapButton() : images_(std::make_unique<Images>()) {}
CBitmapButton::~CBitmapButton() = default;

BOOL CBitmapButton::LoadBitmaps(UINT up_id, UINT down_id, UINT focus_id, UINT disabled_id) {
  // The old set goes first, so a missing up image leaves none of it behind. Failures of the other
  // three images are ignored.
  images_->Reset();
  if (!images_->up.LoadBitmap(up_id)) return FALSE;
  if (down_id) images_->down.LoadBitmap(down_id);
  if (focus_id) images_->focus.LoadBitmap(focus_id);
  if (disabled_id) images_->disabled.LoadBitmap(disabled_id);
  if (m_hWnd) Invalidate();
  return TRUE;
}

BOOL CBitmapButton::LoadBitmaps(LPCTSTR up_name, LPCTSTR down_name, LPCTSTR focus_name, LPCTSTR disabled_name) {
  images_->Reset();
  if (!up_name || !images_->up.LoadBitmap(up_name)) return FALSE;
  if (down_name) images_->down.LoadBitmap(down_name);
  if (focus_name) images_->focus.LoadBitmap(focus_name);
  if (disabled_name) images_->disabled.LoadBitmap(disabled_name);
  if (m_hWnd) Invalidate();
  return TRUE;
}

void CBitmapButton::SetBitmaps(HBITMAP up, HBITMAP down, HBITMAP focus, HBITMAP disabled) {
  images_->Reset();
  Copy(up, images_->up);
  Copy(down, images_->down);
  Copy(focus, images_->focus);
  Copy(disabled, images_->disabled);
  if (m_hWnd) Invalidate();
}

void CBitmapButton::SizeToContent() {
  if (!m_hWnd || !images_->up.m_hObject) return;
  BITMAP info;
  images_->up.GetBitmap(&info);
  CRect rect;
  GetWindowRect(&rect);
  if (CWnd* parent = GetParent())
    parent->ScreenToClient(&rect);
  else if (const HWND parent_handle = GetParentHandle()) {
    POINT origin{rect.left, rect.top};
    ::ScreenToClient(parent_handle, &origin);
    rect = CRect(origin.x, origin.y, origin.x + rect.Width(), origin.y + rect.Height());
  }
  // MoveWindow takes a child's position in the parent's client coordinates, hence the conversion
  // above; the old size in rect is not used.
  MoveWindow(rect.left, rect.top, info.bmWidth, info.bmHeight, TRUE);
}

BOOL CBitmapButton::AutoLoad(UINT id, CWnd* parent) {
  if (!SubclassDlgItem(id, parent)) return FALSE;
  CString name;
  GetWindowText(name);
  // A caption "OK" asks for the resources "OKU", "OKD", "OKF" and "OKX".
  const CString up = name + "U", down = name + "D", focus = name + "F", disabled = name + "X";
  if (!LoadBitmaps(up, down, focus, disabled)) return FALSE;
  SizeToContent();
  return TRUE;
}

void CBitmapButton::DrawItem(LPDRAWITEMSTRUCT draw) {
  if (!draw || !draw->hDC) return;
  CBitmap* bitmap = &images_->up;
  // Pressed wins over focus, and focus over disabled. A state whose image is absent falls through
  // to the next test and in the end to the up image.
  if ((draw->itemState & ODS_SELECTED) && images_->down.m_hObject)
    bitmap = &images_->down;
  else if ((draw->itemState & ODS_FOCUS) && images_->focus.m_hObject)
    bitmap = &images_->focus;
  else if ((draw->itemState & ODS_DISABLED) && images_->disabled.m_hObject)
    bitmap = &images_->disabled;
  if (!bitmap->m_hObject) return;
  CDC* dc = CDC::FromHandle(draw->hDC);
  CDC memory;
  memory.CreateCompatibleDC(dc);
  CBitmap* old = memory.SelectObject(bitmap);
  const CRect rect(draw->rcItem);
  BITMAP info;
  bitmap->GetBitmap(&info);
  // Cropped, not stretched: a bitmap 40 pixels wide on an item of 30 shows its left 30 columns.
  dc->BitBlt(rect.left, rect.top, std::min<int>(rect.Width(), info.bmWidth),
             std::min<int>(rect.Height(), info.bmHeight), &memory, 0, 0, SRCCOPY);
  // The bitmap must leave the memory DC before that is destroyed, as images_ goes on using it.
  memory.SelectObject(old);
}
