/*
 * Shows the shares of fat, protein and carbohydrate as a pie and lets the mouse drag its borders.
 * A mouse position becomes an angle and a radius, BorderNear picks the border on a press, and
 * moves change the caller's record while drag_ is set. Draw then renders into an off-screen
 * bitmap, which OnPaint copies, and passes the record to the calculator for new texts.
 * OnInitDialog creates that bitmap, so a relation has to be set before the dialog opens for the
 * first Draw to show anything.
 */
#include "modules/pool/dialogs/relation_dlg.h"

#include <cmath>

#include "gui/surface.h"
#include "gui/system_metrics.h"
#include "gui_display/input.h"
#include "tamsil/tamsil.h"
#include "zentor/zentor.h"

namespace {

constexpr COLORREF kFat = RGB(255, 255, 0);
constexpr COLORREF kProtein = RGB(255, 0, 0);
constexpr COLORREF kCarbohydrate = RGB(0, 255, 0);

// v + 0.5 truncated toward zero, as the pie's points are placed.
int Truncated(double value) { return static_cast<int>(value + 0.5); }

// Angles are in radians, start at the top and grow counter-clockwise. In a rectangle 100 wide,
// angle 0 gives (left + 50, top) and a quarter turn (left, top + 50). Half the width serves both
// axes, so the rectangle must be square.
POINT BorderPoint(const CRect& rect, double angle) {
  const int half = rect.Width() / 2;
  return POINT{rect.left + half - Truncated(half * std::sin(angle)),
               rect.top + half - Truncated(half * std::cos(angle))};
}

void Sector(CDC& dc, const CRect& rect, double from, double to, COLORREF colour) {
  CBrush brush;
  brush.CreateSolidBrush(colour);
  CBrush* old = dc.SelectObject(&brush);
  // Pie runs counter-clockwise from the first point to the second by default, the direction in
  // which BorderPoint's angles grow.
  dc.Pie(&rect, BorderPoint(rect, from), BorderPoint(rect, to));
  // The brush must be out of the DC before it is destroyed at the end of the function.
  dc.SelectObject(old);
}

}  // namespace

CKDRelationDlg::CKDRelationDlg(CWnd* parent) : CDialog(kTemplate, parent) {
  // Copies, because LoadCursor hands out shared cursors that must not be destroyed, while the
  // destructor destroys these two.
  border_cursor_ = ::CopyCursor(::LoadCursor(nullptr, kBorderCursor));
  drag_cursor_ = ::CopyCursor(::LoadCursor(nullptr, kDragCursor));
}

CKDRelationDlg::~CKDRelationDlg() {
  // A bitmap cannot be deleted while it is selected, so the DC gets its former one back before the
  // bitmap and then the DC go.
  if (memory_ && previous_bitmap_) memory_->SelectObject(previous_bitmap_);
  bitmap_.reset();
  memory_.reset();
  ::DestroyCursor(border_cursor_);
  ::DestroyCursor(drag_cursor_);
}

BOOL CKDRelationDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  KAPushPARADOXWnd(m_hWnd);
  pushed_ = true;
  SetWindowText(T(2902000));
  SetDlgItemText(kHelpText, T(2902001));
  SetDlgItemText(IDCANCEL, T(2700006));
  // The frame control only marks the place and stays hidden. Its client width is used for both
  // sides to make it square, so a width of 200 gives a pie area of 198 by 198 after the deflation.
  const HWND frame = ::GetDlgItem(m_hWnd, kPieFrame);
  ::ShowWindow(frame, SW_HIDE);
  RECT client{};
  ::GetClientRect(frame, &client);
  ::SetWindowPos(frame, 0, 0, 0, client.right, client.right, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ::GetWindowRect(frame, &pie_area_);
  ScreenToClient(&pie_area_);
  pie_area_.DeflateRect(1, 1);
  CClientDC window_dc(this);
  memory_ = std::make_unique<CDC>();
  memory_->CreateCompatibleDC(&window_dc);
  bitmap_ = std::make_unique<CBitmap>();
  // Made from the window's DC, since a new memory DC holds a monochrome bitmap and a compatible
  // one would have no colours.
  bitmap_->CreateCompatibleBitmap(&window_dc, pie_area_.Width(), pie_area_.Height());
  previous_bitmap_ = memory_->SelectObject(bitmap_.get());
  Draw();
  return TRUE;
}

void CKDRelationDlg::OnDestroy() {
  CDialog::OnDestroy();
  if (pushed_) KAPopPARADOXWnd();
  pushed_ = false;
}

// Requires relation_, which the callers check first. The shares add up from the start angle: with
// start 0, fat 0.3 and protein 0.2, the borders lie at 0, 0.3 and 0.5 of a turn, and carbohydrate
// fills the rest.
double CKDRelationDlg::Border(int which) const {
  const double start = relation_->m_angle;
  switch (which) {
    case kFatProtein:
      return NormalizedAngle(relation_->m_fat * kRelationTurn + start);
    case kProteinCarbohydrate:
      return NormalizedAngle((relation_->m_fat + relation_->m_protein) * kRelationTurn + start);
    default:
      return start;
  }
}

void CKDRelationDlg::Draw() {
  if (!memory_ || !relation_) return;
  const CRect all(0, 0, pie_area_.Width(), pie_area_.Height());
  memory_->FillSolidRect(&all, ::GetSysColor(COLOR_BTNFACE));
  const int width = all.Width();
  // For a width of 198 this is 99 - 94 = 5 pixels on each side.
  const int margin = Truncated(width * 0.5) - Truncated(width * 0.475);
  CRect pie = all;
  pie.DeflateRect(margin, margin);
  CPen pen;
  pen.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  CPen* old_pen = memory_->SelectObject(&pen);
  const double a = Border(kStart), b = Border(kFatProtein), c = Border(kProteinCarbohydrate);
  Sector(*memory_, pie, a, b, kFat);
  Sector(*memory_, pie, b, c, kProtein);
  Sector(*memory_, pie, c, a, kCarbohydrate);
  memory_->SelectObject(old_pen);
  // No background erase, because OnPaint covers the whole area with the bitmap; UpdateWindow makes
  // the pie follow the mouse at once.
  InvalidateRect(&pie_area_, FALSE);
  UpdateWindow();
  if (!calculator_) return;
  // Applied before the texts are fetched, and already by the first Draw in OnInitDialog, not just
  // after a drag.
  calculator_->Apply(*relation_);
  CString fat, carbohydrate, protein;
  calculator_->GetTexts(fat, carbohydrate, protein);
  SetDlgItemText(kFatText, fat);
  SetDlgItemText(kCarbohydrateText, carbohydrate);
  SetDlgItemText(kProteinText, protein);
}

void CKDRelationDlg::OnPaint() {
  CPaintDC dc(this);
  if (memory_)
    dc.BitBlt(pie_area_.left, pie_area_.top, pie_area_.Width(), pie_area_.Height(), memory_.get(), 0, 0, SRCCOPY);
  const struct {
    int id;
    COLORREF colour;
  } legends[] = {{kFatText, kFat}, {kCarbohydrateText, kCarbohydrate}, {kProteinText, kProtein}};
  for (const auto& legend : legends) {
    RECT text{};
    ::GetWindowRect(::GetDlgItem(m_hWnd, legend.id), &text);
    // The legend's circle, 15 pixels across, begins 20 pixels left of its text.
    POINT corner{text.left - 20, text.top};
    ScreenToClient(&corner);
    CBrush brush;
    brush.CreateSolidBrush(legend.colour);
    CBrush* old = dc.SelectObject(&brush);
    dc.Ellipse(corner.x, corner.y, corner.x + 15, corner.y + 15);
    dc.SelectObject(old);
  }
}

PiePoint CKDRelationDlg::PointOf(CPoint point, bool* inside) const {
  *inside = pie_area_.PtInRect(point) != 0;
  // The radius comes back as a fraction of half the width; OnLButtonDown multiplies it by half to
  // return to pixels.
  return PiePointOf(point.x - pie_area_.left, point.y - pie_area_.top, pie_area_.Width() / 2);
}

int CKDRelationDlg::BorderNear(const PiePoint& point) const {
  // The order decides when borders lie close together: with a fat share of 0 the first two
  // coincide and the start border is taken.
  for (const int which : {kStart, kFatProtein, kProteinCarbohydrate})
    if (NearAngle(point.angle, Border(which))) return which;
  return kNone;
}

void CKDRelationDlg::OnLButtonDown(UINT flags, CPoint point) {
  bool inside = false;
  const PiePoint at = PointOf(point, &inside);
  const int border = relation_ && inside && InRing(at) ? BorderNear(at) : kNone;
  if ((flags & MK_LBUTTON) && border != kNone) {
    drag_ = border;
    // SetCursorPos below causes a mouse move of its own, which must not count as dragging.
    skip_next_move_ = true;
    // The pointer onto the border's line, at the radius it was pressed at.
    const int half = pie_area_.Width() / 2;
    const double angle = Border(border);
    POINT on{pie_area_.left + half - Truncated(at.radius * half * std::sin(angle)),
             pie_area_.top + half - Truncated(at.radius * half * std::cos(angle))};
    ClientToScreen(&on);
    ::SetCursorPos(on.x + 1, on.y + 1);
  }
  CDialog::OnLButtonDown(flags, point);
}

void CKDRelationDlg::OnMouseMove(UINT flags, CPoint point) {
  if (skip_next_move_) {
    skip_next_move_ = false;
    return;
  }
  bool inside = false;
  const PiePoint at = PointOf(point, &inside);
  const bool in_ring = inside && InRing(at);
  // Leaving the ring ends the drag; coming back with the button held does not resume it.
  if (!in_ring) drag_ = kNone;
  if (relation_ && in_ring && drag_ != kNone) {
    if (drag_ == kStart) {
      // The share must be set before m_angle, from which Border computes the far border. With
      // start 0 and fat 0.3, dragging to 0.1 of a turn leaves a distance of 0.2; fat 0.2 from the
      // new start 0.1 keeps that border at 0.3.
      relation_->SetFat(AngleDistance(at.angle, Border(kFatProtein)) / kRelationTurn);
      relation_->m_angle = at.angle;
    } else if (drag_ == kFatProtein) {
      // As with the start border, the sector that begins at the dragged border is resized,
      // measured up to the next border.
      relation_->SetProtein(AngleDistance(at.angle, Border(kProteinCarbohydrate)) / kRelationTurn);
    } else {
      relation_->SetCarbohydrate(AngleDistance(at.angle, Border(kStart)) / kRelationTurn);
    }
    Draw();
  }
  // Dragging goes on outside the dialog's windows while a cursor of its own shows.
  if (drag_ != kNone)
    cursor_.Change(m_hWnd, drag_cursor_);
  else if (relation_ && in_ring && BorderNear(at) != kNone)
    cursor_.Change(m_hWnd, border_cursor_);
  else
    cursor_.Change(m_hWnd, cursor_.Found());
  CDialog::OnMouseMove(flags, point);
}

void CKDRelationDlg::OnLButtonUp(UINT flags, CPoint point) {
  drag_ = kNone;
  CDialog::OnLButtonUp(flags, point);
}

BOOL CKDRelationDlg::OnSetCursor(HWND window, UINT hit_test, UINT message) {
  // TRUE keeps the default handling from putting the window's usual cursor back.
  return cursor_.Apply() ? TRUE : CDialog::OnSetCursor(window, hit_test, message);
}
