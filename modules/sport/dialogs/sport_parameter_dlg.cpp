/*
 * Edits one activity's variant, duration and speed, with a clock face and a speed scale that the
 * mouse can drag. Input from the mouse, the spins and the scroll bar ends in TimeChanged or
 * SetSpeed, which update m_current, redraw an off-screen surface and show the new surcharge;
 * OnPaint then copies the surfaces to the window. time_ holds the duration as hours and minutes,
 * and m_current.m_minutes has to follow it. The activity passed in is not written to: the caller
 * reads m_result, which takes over m_current on OK.
 */
#include "modules/sport/dialogs/sport_parameter_dlg.h"

#include <algorithm>
#include <cmath>

#include "gui/surface.h"
#include "gui/system_metrics.h"
#include "gui_controls/ddx.h"
#include "gui_controls/list_box.h"
#include "gui_controls/up_down.h"
#include "gui_display/scroll_bar.h"
#include "tamsil/tamsil.h"
#include "zentor/zentor.h"

namespace {

constexpr COLORREF kRing = RGB(127, 127, 127);
constexpr COLORREF kMinuteFill = RGB(0, 0, 255);
constexpr COLORREF kHourFill = RGB(0, 0, 128);
constexpr COLORREF kRadial = RGB(255, 0, 0);
constexpr COLORREF kDisk = RGB(192, 192, 192);
constexpr COLORREF kScaleBar = RGB(0, 255, 0);
constexpr COLORREF kScaleStep = RGB(255, 0, 0);
constexpr COLORREF kSpeedColour = RGB(0, 127, 0);
constexpr COLORREF kDurationColour = RGB(0, 0, 127);
// The clock's angles turn with this value of pi, as its mouse does.
constexpr double kPi = 3.14;

// Degrees count clockwise from 12 o'clock, and y is subtracted because it grows downwards on the
// screen. Radius 100 at 90 degrees gives a point 100 to the right of the centre and level with it.
POINT OnClock(const CPoint& centre, double radius, double degrees) {
  const double angle = degrees * kPi / 180;
  return POINT{centre.x + static_cast<int>(std::lround(radius * std::sin(angle))),
               centre.y - static_cast<int>(std::lround(radius * std::cos(angle)))};
}

void Line(CDC& dc, POINT from, POINT to, COLORREF colour) {
  CPen pen;
  pen.CreatePen(PS_SOLID, 1, colour);
  CPen* old = dc.SelectObject(&pen);
  dc.MoveTo(from);
  dc.LineTo(to);
  // The old pen goes back before the local one is destroyed, since GDI does not delete a pen that
  // is selected in a DC.
  dc.SelectObject(old);
}

void Disk(CDC& dc, const CPoint& centre, double radius, COLORREF fill, COLORREF outline) {
  CPen pen;
  pen.CreatePen(PS_SOLID, 1, outline);
  CBrush brush;
  if (fill != CLR_INVALID) brush.CreateSolidBrush(fill);
  CPen* old_pen = dc.SelectObject(&pen);
  // CLR_INVALID stands for no fill: the null brush leaves what lies inside the outline as it was.
  CBrush* old_brush = fill != CLR_INVALID ? dc.SelectObject(&brush)
                                          : static_cast<CBrush*>(dc.SelectStockObject(NULL_BRUSH));
  const int r = static_cast<int>(std::lround(radius));
  dc.Ellipse(centre.x - r, centre.y - r, centre.x + r, centre.y + r);
  dc.SelectObject(old_brush);
  dc.SelectObject(old_pen);
}

// A wedge from 12 o'clock clockwise through the degrees, with red lines every 30 degrees up to it.
void Wedge(CDC& dc, const CPoint& centre, double radius, int degrees, COLORREF fill) {
  const POINT top = OnClock(centre, radius, 0);
  // Pie draws the whole ellipse when both its end points are the same, so zero degrees must not
  // reach it; a single line marks 12 o'clock instead.
  if (degrees <= 0) {
    Line(dc, top, centre, fill);
    return;
  }
  CPen pen;
  pen.CreatePen(PS_SOLID, 1, fill);
  CBrush brush;
  brush.CreateSolidBrush(fill);
  CPen* old_pen = dc.SelectObject(&pen);
  CBrush* old_brush = dc.SelectObject(&brush);
  // For 90 degrees the pie below runs from 3 o'clock back to 12, which fills the first quarter,
  // and the loop adds red lines at 0, 30, 60 and 90.
  const int r = static_cast<int>(std::lround(radius));
  const CRect box(centre.x - r, centre.y - r, centre.x + r, centre.y + r);
  // Pies run counter-clockwise from their first point.
  if (degrees >= 360)
    dc.Ellipse(&box);
  else
    dc.Pie(&box, OnClock(centre, radius, degrees), top);
  dc.SelectObject(old_brush);
  dc.SelectObject(old_pen);
  for (int at = 0; at <= degrees; at += 30) Line(dc, centre, OnClock(centre, radius, at), kRadial);
}

}  // namespace

CSportParameterDialog::CSportParameterDialog(CWnd* parent, const CKDPersonInfo* person,
                                             const CSportActivity& activity, const CString& period_text)
    : CDialog(kTemplate, parent), person_(person) {
  m_current = SportActivityRecord{activity.m_variant, activity.m_minutes, activity.m_speed, activity.m_sport};
  // Until OK the result equals the starting values, so it is valid after a cancel too.
  m_result = m_current;
  // 75 minutes become 1 hour and 15 minutes.
  time_ = ClockTime{activity.m_minutes / 60, activity.m_minutes % 60};
  duration_label_ = CString(T(2701004)) + period_text;
  // These two are copies owned by the dialog and are destroyed with it; the size cursor is the
  // system's shared one and must not be.
  minute_cursor_ = ::CopyCursor(::LoadCursor(nullptr, kMinuteCursor));
  hour_cursor_ = ::CopyCursor(::LoadCursor(nullptr, kHourCursor));
  size_cursor_ = ::LoadCursor(nullptr, IDC_SIZEWE);
}

CSportParameterDialog::~CSportParameterDialog() {
  // A bitmap cannot be deleted while a DC has it selected, so the previous one is selected back
  // first, then the bitmaps go and the DCs last.
  if (clock_dc_ && clock_previous_) clock_dc_->SelectObject(clock_previous_);
  if (scale_dc_ && scale_previous_) scale_dc_->SelectObject(scale_previous_);
  clock_bitmap_.reset();
  scale_bitmap_.reset();
  clock_dc_.reset();
  scale_dc_.reset();
  ::DestroyCursor(minute_cursor_);
  ::DestroyCursor(hour_cursor_);
}

void CSportParameterDialog::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kVariants, variants_);
  DDX_Control(dx, kSpeedLabel, speed_label_);
  DDX_Control(dx, kDurationLabel, duration_label_control_);
}

void CSportParameterDialog::MakeSurface(int id, CRect& area, std::unique_ptr<CDC>& dc,
                                        std::unique_ptr<CBitmap>& bitmap, CBitmap*& previous) {
  ::GetWindowRect(::GetDlgItem(m_hWnd, id), &area);
  // GetWindowRect gives screen coordinates, while painting and mouse points use those of the
  // dialog's client area.
  ScreenToClient(&area);
  CClientDC window_dc(this);
  dc = std::make_unique<CDC>();
  dc->CreateCompatibleDC(&window_dc);
  bitmap = std::make_unique<CBitmap>();
  // Made compatible with the window's DC, because a new memory DC holds a monochrome bitmap and
  // would yield another one. The size is at least 1 by 1 even for an empty area.
  bitmap->CreateCompatibleBitmap(&window_dc, std::max(area.Width(), 1), std::max(area.Height(), 1));
  previous = dc->SelectObject(bitmap.get());
  const CRect all(0, 0, area.Width(), area.Height());
  dc->FillRect(&all, static_cast<CBrush*>(CGdiObject::FromHandle(::GetStockObject(LTGRAY_BRUSH))));
}

BOOL CSportParameterDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  KAPushPARADOXWnd(m_hWnd);
  pushed_ = true;
  controls_.SetText(kDurationLabel, duration_label_);
  controls_.SetText(kSpeedLabel, T(2700101));
  controls_.SetText(IDCANCEL, T(2700006));
  controls_.SetText(kHelp, T(2700007));
  controls_.SetText(kSurchargeLabel, T(2701001));
  ::GetWindowRect(::GetDlgItem(m_hWnd, kIconPlace), &icon_area_);
  ScreenToClient(&icon_area_);
  controls_.Show(kIconPlace, false);
  // The control only marks the place of the clock, which the dialog paints itself. It is made as
  // high as its client area is wide, and this must happen before MakeSurface measures it, or the
  // face would not be square.
  const HWND clock = ::GetDlgItem(m_hWnd, kClock);
  ::ShowWindow(clock, SW_HIDE);
  RECT client{};
  ::GetClientRect(clock, &client);
  ::SetWindowPos(clock, 0, 0, 0, client.right, client.right, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  MakeSurface(kClock, clock_area_, clock_dc_, clock_bitmap_, clock_previous_);
  ::ShowWindow(::GetDlgItem(m_hWnd, kScale), SW_HIDE);
  MakeSurface(kScale, scale_area_, scale_dc_, scale_bitmap_, scale_previous_);
  CSport* sport = m_current.m_sport;
  if (sport && sport->HasVariants()) {
    for (size_t i = 0; i < sport->m_variantNames.size(); ++i) variants_.AddString(sport->m_variantNames[i]);
    variants_.SetCurSel(m_current.m_variant);
  } else {
    controls_.Show(kVariants, false);
  }
  DrawClock();
  if (HasSpeed()) {
    ::SetScrollRange(::GetDlgItem(m_hWnd, kSpeedBar), SB_CTL, 0, SpeedSteps(*sport), TRUE);
    DrawSpeed();
  } else {
    for (const int id : {kSpeedBar, kSpeedList, kSpeedLabel}) controls_.Show(id, false);
    // An empty area holds no point and is skipped by OnPaint, so the scale can neither be pressed
    // nor shown for a sport without speed.
    scale_area_.SetRectEmpty();
  }
  ShowSurcharge();
  ShowTitle();
  return TRUE;
}

void CSportParameterDialog::OnDestroy() {
  CDialog::OnDestroy();
  if (pushed_) KAPopPARADOXWnd();
  pushed_ = false;
}

void CSportParameterDialog::ShowTitle() {
  if (!m_current.m_sport) return;
  CString title = m_current.m_sport->m_name;
  if (m_current.m_sport->HasVariants()) title += " " + m_current.m_sport->VariantName(m_current.m_variant);
  SetWindowText(title);
}

void CSportParameterDialog::ShowSurcharge() {
  if (!m_current.m_sport) return;
  // A temporary activity with the current values gives the energy, so the surcharge follows each
  // change before anything is stored.
  const CSportActivity activity(*m_current.m_sport, m_current.m_variant, m_current.m_minutes, m_current.m_speed);
  controls_.SetText(kSurcharge, EnergyText(activity.Energy(person_)));
}

void CSportParameterDialog::DrawClock() {
  CString text;
  text.Format("%01d", time_.hours);
  controls_.SetText(kHours, text);
  text.Format("%02d", time_.minutes);
  controls_.SetText(kMinutes, text);
  // The texts above are set even when there is no surface to draw on.
  if (!clock_dc_) return;
  CDC& dc = *clock_dc_;
  const CRect all(0, 0, clock_area_.Width(), clock_area_.Height());
  dc.FillRect(&all, static_cast<CBrush*>(CGdiObject::FromHandle(::GetStockObject(LTGRAY_BRUSH))));
  CRect face = all;
  face.DeflateRect(2, 2);
  const double half = face.Width() / 2.0;
  const CPoint centre = face.CenterPoint();
  // Drawn from back to front: the minute wedge reaches 95 % of the radius, the grey disk covers
  // its inner 60 % so that a ring remains, and the hour wedge lies on the disk. A minute is 6
  // degrees and an hour 30, so 1:15 gives wedges of 90 and 30 degrees.
  Disk(dc, centre, half, CLR_INVALID, kRing);
  Wedge(dc, centre, 0.95 * half, time_.minutes * 6, kMinuteFill);
  Disk(dc, centre, 0.6 * half, kDisk, kDisk);
  Wedge(dc, centre, 0.5 * half, time_.hours * 30, kHourFill);
  drawn_time_ = time_;
  // No background erase is asked for, as OnPaint covers the whole area from the surface; this
  // avoids flicker.
  InvalidateRect(&clock_area_, FALSE);
}

// Needs a sport: the callers here ask HasSpeed first. The speed is clamped before anything is
// drawn from it, so the bar, list, scale and surcharge show the same value.
void CSportParameterDialog::DrawSpeed() {
  CSport& sport = *m_current.m_sport;
  const bool usable = SpeedRangeUsable(sport);
  m_current.m_speed = ClampedSpeed(sport, m_current.m_speed);
  const HWND bar = ::GetDlgItem(m_hWnd, kSpeedBar);
  if (m_current.m_speed != drawn_speed_) ::SetScrollPos(bar, SB_CTL, SpeedPosition(sport, m_current.m_speed), TRUE);
  drawn_speed_ = m_current.m_speed;
  auto* list = static_cast<CListBox*>(GetDlgItem(kSpeedList));
  if (list) {
    // ResetContent scrolls the list to its top, so the first visible line is remembered and set
    // again.
    const int top = list->GetTopIndex();
    list->ResetContent();
    for (const CSportDisplayUnit& unit : sport.m_units) list->AddString(SpeedLine(unit, m_current.m_speed, usable));
    list->SetTopIndex(top);
  }
  if (scale_dc_) {
    CDC& dc = *scale_dc_;
    const int width = scale_area_.Width(), height = scale_area_.Height();
    const CRect all(0, 0, width, height);
    dc.FillRect(&all, static_cast<CBrush*>(CGdiObject::FromHandle(::GetStockObject(LTGRAY_BRUSH))));
    const auto bar_height = [&](int x) {
      // The bars rise from 4 pixels at the left to the full height at the right: with a width of
      // 100 and a height of 24, x = 50 gives 4 + 50 * 20 / 100 = 14.
      return 4 + static_cast<int>(std::lround(static_cast<double>(x) * (height - 4) / std::max(width, 1)));
    };
    if (usable) {
      const int filled = ScaleFilled(sport, m_current.m_speed, width);
      for (int x = 0; x < filled; ++x) Line(dc, POINT{x, height}, POINT{x, height - bar_height(x)}, kScaleBar);
      const int steps = SpeedSteps(sport);
      // The small tolerance keeps the line of the current speed when the sum of steps lands just
      // above it by rounding.
      for (int k = 0; k <= steps && sport.m_min + sport.m_step * k <= m_current.m_speed + 1e-9; ++k) {
        // With a range of 5 to 15, a step of 1 and a width of 101, k = 5 falls on column 50; the
        // maximum falls on the last column, width - 1.
        const int x = static_cast<int>((sport.m_step * k) / (sport.m_max - sport.m_min) * (width - 1));
        Line(dc, POINT{x, height}, POINT{x, height - bar_height(x)}, kScaleStep);
      }
    } else {
      dc.SetBkMode(TRANSPARENT);
      CRect place = all;
      dc.DrawText("-", 1, &place, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    InvalidateRect(&scale_area_, FALSE);
  }
  ShowSurcharge();
}

// The spins and the mouse both come through here, so that the minutes in m_current stay equal to
// the clock.
void CSportParameterDialog::TimeChanged(const ClockTime& time) {
  time_ = time;
  m_current.m_minutes = static_cast<SHORT>(time_.Minutes());
  DrawClock();
  ShowSurcharge();
}

void CSportParameterDialog::SetSpeed(double speed) {
  // The speed may lie outside the sport's limits here, since DrawSpeed clamps it; the scroll steps
  // rely on that at both ends.
  m_current.m_speed = speed;
  DrawSpeed();
}

void CSportParameterDialog::OnPaint() {
  CPaintDC dc(this);
  if (m_current.m_sport && m_current.m_sport->GetIcon())
    dc.DrawIcon(icon_area_.left, icon_area_.top, m_current.m_sport->GetIcon());
  if (clock_dc_)
    dc.BitBlt(clock_area_.left, clock_area_.top, clock_area_.Width(), clock_area_.Height(), clock_dc_.get(), 0, 0,
              SRCCOPY);
  if (scale_dc_ && !scale_area_.IsRectEmpty())
    dc.BitBlt(scale_area_.left, scale_area_.top, scale_area_.Width(), scale_area_.Height(), scale_dc_.get(), 0, 0,
              SRCCOPY);
}

HBRUSH CSportParameterDialog::OnCtlColor(CDC* dc, CWnd* control, UINT ctl_color) {
  const HBRUSH brush = CDialog::OnCtlColor(dc, control, ctl_color);
  // The text colours are set after the base call so that it cannot replace them.
  const int id = control ? control->GetDlgCtrlID() : 0;
  if (id == kSpeedLabel) dc->SetTextColor(kSpeedColour);
  if (id == kDurationLabel) dc->SetTextColor(kDurationColour);
  return brush;
}

void CSportParameterDialog::Pointed(CPoint point) {
  // The scale is tested first, and a press on it does not reach the clock.
  if (HasSpeed() && scale_area_.PtInRect(point)) {
    SetSpeed(SpeedAtScale(*m_current.m_sport, point.x - scale_area_.left, scale_area_.Width()));
    return;
  }
  CRect face = clock_area_;
  // The same deflated face as in DrawClock, so that the mouse and the drawing agree on centre and
  // radius. The y difference is turned round to make upwards positive.
  face.DeflateRect(2, 2);
  const CPoint centre = face.CenterPoint();
  const ClockTime time = ClockPressed(time_, point.x - centre.x, centre.y - point.y, face.Width() / 2.0);
  // A drag sends many moves within the same minute; these cause no redraw.
  if (!(time == time_)) TimeChanged(time);
}

void CSportParameterDialog::OnLButtonDown(UINT flags, CPoint point) {
  Pointed(point);
  CDialog::OnLButtonDown(flags, point);
}

void CSportParameterDialog::OnMouseMove(UINT flags, CPoint point) {
  // A move with the left button held counts as another press, which is what makes dragging work.
  if (flags & MK_LBUTTON) Pointed(point);
  CRect face = clock_area_;
  face.DeflateRect(2, 2);
  const CPoint centre = face.CenterPoint();
  const ClockRing ring = ClockRingAt(point.x - centre.x, centre.y - point.y, face.Width() / 2.0);
  // While a ring or the scale has the mouse it stays with the dialog, so that a drag may leave them.
  if (HasSpeed() && scale_area_.PtInRect(point))
    cursor_.Change(m_hWnd, size_cursor_);
  else if (ring == ClockRing::kMinutes)
    cursor_.Change(m_hWnd, minute_cursor_);
  else if (ring == ClockRing::kHours)
    cursor_.Change(m_hWnd, hour_cursor_);
  else
    cursor_.Change(m_hWnd, cursor_.Found());
  CDialog::OnMouseMove(flags, point);
}

BOOL CSportParameterDialog::OnSetCursor(HWND window, UINT hit_test, UINT message) {
  // TRUE ends the handling of the message; otherwise the default handling would put the window
  // class's cursor back on each mouse move.
  return cursor_.Apply() ? TRUE : CDialog::OnSetCursor(window, hit_test, message);
}

void CSportParameterDialog::OnHScroll(UINT code, UINT position, HWND scroll_bar) {
  if (scroll_bar != ::GetDlgItem(m_hWnd, kSpeedBar) || !HasSpeed())
    return CDialog::OnHScroll(code, position, scroll_bar);
  const CSport& sport = *m_current.m_sport;
  // A scroll bar control does not move its own thumb: DrawSpeed sets the position after SetSpeed.
  switch (code) {
    case SB_LINELEFT:
      return SetSpeed(m_current.m_speed - sport.m_step);
    case SB_LINERIGHT:
      return SetSpeed(m_current.m_speed + sport.m_step);
    case SB_PAGELEFT:
      return SetSpeed(m_current.m_speed - sport.m_bigStep);
    case SB_PAGERIGHT:
      return SetSpeed(m_current.m_speed + sport.m_bigStep);
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      // The bar counts steps, not speeds: with a minimum of 5 and a step of 0.5, position 6 means
      // 8.
      return SetSpeed(sport.m_min + sport.m_step * static_cast<int>(position));
    case SB_LEFT:
      return SetSpeed(sport.m_min);
    case SB_RIGHT:
      return SetSpeed(sport.m_max);
    default:
      return;
  }
}

BOOL CSportParameterDialog::OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result) {
  const auto* change = reinterpret_cast<const NMUPDOWN*>(lparam);
  // The header is common to all notifications, so the code is checked before iDelta is read. The
  // result of 1 set below keeps the spin's own position still, because time_ holds the value.
  if (!change || change->hdr.code != UDN_DELTAPOS) return CDialog::OnNotify(wparam, lparam, result);
  const int id = static_cast<int>(change->hdr.idFrom);
  if (id == kHourSpin)
    TimeChanged(StepHours(time_, change->iDelta));
  else if (id == kMinuteSpin)
    TimeChanged(StepMinutes(time_, change->iDelta, 1));
  else if (id == kTenMinuteSpin)
    TimeChanged(StepMinutes(time_, change->iDelta, 10));
  else
    return CDialog::OnNotify(wparam, lparam, result);
  *result = 1;
  return TRUE;
}

BOOL CSportParameterDialog::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  const UINT code = HIWORD(wparam);
  if (id == kVariants && code == CBN_SELCHANGE) {
    // GetCurSel gives -1 when nothing is chosen, which counts as the first variant.
    m_current.m_variant = static_cast<SHORT>(std::max(variants_.GetCurSel(), 0));
    ShowTitle();
    ShowSurcharge();
    return TRUE;
  }
  // This dialog has no help of its own.
  if (id == kHelp && code == BN_CLICKED) return TRUE;
  return CDialog::OnCommand(wparam, lparam);
}

void CSportParameterDialog::OnOK() {
  // Without variants the box was never filled, so the activity's variant is left as it came.
  if (m_current.m_sport && m_current.m_sport->HasVariants())
    m_current.m_variant = static_cast<SHORT>(std::max(variants_.GetCurSel(), 0));
  ShowTitle();
  m_current.m_minutes = static_cast<SHORT>(time_.Minutes());
  m_result = m_current;
  EndDialog(IDOK);
}
