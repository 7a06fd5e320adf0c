// The relation window's layout and drawing: its place over the parent, the legend rows, the circle's
// square, the off-screen circles, the paint with its markers, the check boxes and mode 0's drag.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "frame/item_lists.h"
#include "gui/surface.h"
#include "gui/system_metrics.h"
#include "gui_display/input.h"
#include "relation/rela_dlg.h"

namespace {

// A press grabs a border if it lies within a twenty-fourth of the turn, about 15 degrees either
// way. The figure implies a kFullTurn of 6.283, slightly under two pi, so angle arithmetic here
// has to use that constant throughout.
constexpr double kDragReach = kFullTurn / 24;  // 0.2617916666666667
constexpr COLORREF kBackground = RGB(192, 192, 192);

int CaptionHeight() { return GetSystemMetrics(SM_CYCAPTION); }
int FullScreenClientHeight() { return GetSystemMetrics(SM_CYFULLSCREEN); }

// The angular distance of two angles on the turn.
double AngularDistance(double a, double b) {
  // The difference is brought below one turn, then the shorter way round is taken. For 0.1 and 6.2
  // the difference is 6.1, so the result is 6.283 - 6.1 = 0.183: a press just short of the zero
  // angle still finds a border just past it.
  double d = std::fmod(std::fabs(a - b), kFullTurn);
  return std::min(d, kFullTurn - d);
}

}  // namespace

void CKDRelaDlg2::AdjustForScreen() {
  // The leading :: picks the free function of the same name; without it the member would be looked
  // up. The high word of the dialog base units is the height of the system font. PlaceWindow and
  // RepositionAll both read screen_, so this has to run before them.
  screen_ = ::AdjustForScreen(mode_, GetSystemMetrics(SM_CYSCREEN), CaptionHeight(),
                              HIWORD(static_cast<DWORD>(GetDialogBaseUnits())));
}

void CKDRelaDlg2::PlaceWindow() {
  const int parent_width = parent_rect_.right - parent_rect_.left;
  const int parent_height = parent_rect_.bottom - parent_rect_.top;
  if (mode_ == kRelationAnalysis || mode_ == kRelationOptimization || mode_ == kRelationRecipe) {
    const int y = parent_rect_.top + (mode_ == kRelationRecipe ? 86 : 50) + screen_.vertical_offset;
    // The lower bound of 1 keeps the size positive over a very small parent: one 150 high or less
    // would otherwise give zero or a negative height.
    MoveWindow(parent_rect_.left + 2, y, std::max(1, parent_width - 5),
               std::max(1, parent_height - 150 - screen_.height_correction));
  } else if (mode_ == kRelationNutrient) {
    const int height = FullScreenClientHeight() + CaptionHeight();
    // The screen's width stands in when there is no parent window. With a parent from 100 to 900
    // the left edge becomes (100 + 900 - 520) / 2 = 240; a negative result is raised to 0 so that
    // the window does not start off the left of the screen.
    RECT over{0, 0, GetSystemMetrics(SM_CXSCREEN), 0};
    if (parent_ && parent_->m_hWnd) ::GetWindowRect(parent_->m_hWnd, &over);
    MoveWindow(std::max<LONG>(0, (over.left + over.right - 520) / 2), 0, 520, height);
    if (ItemCount() > 1) PlaceItemList();
    // The lower controls are placed by their distance up from H, so they keep to the bottom edge
    // at each screen height, while the upper ones count from 0.
    const int H = FullScreenClientHeight();
    const int top_row[] = {kRelNutrientsButton, kRelOwnValuesButton, kRelIngredientsButton, kRelAllergiesButton};
    const int bottom_row[] = {IDCANCEL, kRelCopyButton, kRelPrintButton, kRelHelpButton};
    for (int i = 0; i < 4; ++i) {
      PlaceControl(top_row[i], 10 + 110 * i, 0, 100, 24);
      PlaceControl(bottom_row[i], 10 + 110 * i, H - 35, 100, 24);
    }
    PlaceControl(kRelSwitchButton, 10, 30, 100, 24);
    // This button and the next take the same rectangle, so moving one means moving the other.
    PlaceControl(IDOK, 340, H - 98, 100, 24);
    PlaceControl(kRelRecalculateButton, 340, H - 98, 100, 24);
    PlaceControl(kRelConfigButton, 230, H - 66, 100, 24);
    PlaceControl(kRelPer100gRadio, 10, H - 94, 100, 16);
    PlaceControl(kRelPerPortionRadio, 120, H - 94, 100, 16);
    PlaceControl(kRelPerCustomRadio, 230, H - 94, 15, 16);
    PlaceControl(kRelCustomGramsEdit, 250, H - 96, 65, 18);
    PlaceControl(kRelGramsLabel, 320, H - 94, 10, 16);
    PlaceControl(kRelPerConsumedRadio, 10, H - 66, 100, 16);
    PlaceControl(kRelPerPersonRadio, 10, H - 126, 110, 16);
    PlaceControl(kRelPerDayRadio, 120, H - 126, 100, 16);
    PlaceControl(kRelPerPersonDayRadio, 230, H - 126, 200, 16);
    // Top of the amount text, 32 pixels higher for a period key. CalcCircleRect and
    // ComputeCaptureRect read it as well, so it must be set before the circle is laid out.
    reference_line_ = IsPeriodKey() ? H - 178 : H - 146;
    const int frame = GetSystemMetrics(SM_CXDLGFRAME);
    const int text_width = 505 - 3 * frame;
    PlaceControl(kRelAmountText, frame + 5, reference_line_, text_width, 16);
    // The size text is 60 narrower than the amount text to leave room at its right end for the two
    // 22-wide buttons, which start 50 and 25 before that end.
    PlaceControl(kRelSizeText, frame + 5, reference_line_ - 20, text_width - 60, 16);
    PlaceControl(kRelLargerButton, frame + 5 + text_width - 50, reference_line_ - 22, 22, 18);
    PlaceControl(kRelSmallerButton, frame + 5 + text_width - 25, reference_line_ - 22, 22, 18);
  }
  if (mode_ != kRelationNutrient) {
    GetClientRect(&client_rect_);
    GetWindowRect(&window_rect_);
  }
  // Zero in the other modes. The legend's top and the circle's rectangle are both counted from
  // this height, so it has to be settled before RepositionAll runs.
  caption_used_ = mode_ == kRelationTest || mode_ == kRelationNutrient ? CaptionHeight() : 0;
  PlaceButtons();
}

// Acts in the test and recipe modes only. It runs from PlaceWindow and again on each resize after
// initialisation, so it works solely from the window's current size.
void CKDRelaDlg2::PlaceButtons() {
  RECT client{};
  GetClientRect(&client);
  if (mode_ == kRelationTest) {
    PlaceControl(IDOK, client.right / 2 - 105, client.bottom - 30, 100, 24);
    PlaceControl(IDCANCEL, client.right / 2 + 5, client.bottom - 30, 100, 24);
  } else if (mode_ == kRelationRecipe) {
    RECT window{};
    GetWindowRect(&window);
    // With h = 16 the four boxes start 210, 189, 168 and 147 above the window's lower edge: 21
    // apart, a 16-high row and a gap of 5.
    const int Wh = window.bottom - window.top;
    const int h = 16;
    // The boxes as wide as their widest caption beside the square: the recipe's texts are longer than
    // the template's.
    int w = 100;
    {
      CClientDC dc(this);
      // Text is measured in the dialog's own font, since a new device context starts with the
      // system font and would give other widths. The old font goes back before the context is
      // released at the end of this block.
      CFont* old = dc.SelectObject(CFont::FromHandle(GetFontHandle()));
      for (const int id : {kRelCircleCheck, kRelPercentCheck, kRelPer100gPanelRadio, kRelPerPortionPanelRadio})
        if (HasItem(id)) w = std::max<int>(w, dc.GetTextExtent(ItemText(id)).cx + 20);
      if (old) dc.SelectObject(old);
    }
    PlaceControl(kRelPerPortionPanelRadio, 5, Wh - 2 * h - 136, w, h);
    PlaceControl(kRelPer100gPanelRadio, 5, Wh - h - 131, w, h);
    PlaceControl(kRelPercentCheck, 5, Wh - 3 * h - 141, w, h);
    PlaceControl(kRelCircleCheck, 5, Wh - 4 * h - 146, w, h);
    const POINT offset = ClientOffset();
    // Encloses the whole stack, from the top of the circle check to the bottom of the lowest
    // radio: 4 * 16 + 3 * 5 = 79 high. ClientOffset is taken off to turn window positions into
    // client ones.
    check_box_rect_ = RECT{5 - offset.x, Wh - 4 * h - 146 - offset.y, 5 + w - offset.x, Wh - h - 131 + h - offset.y};
  }
}

void CKDRelaDlg2::MeasureLegend() {
  // The fat label stands for all the labels: RepositionAll gives its size to each of them.
  RECT fat{};
  ::GetClientRect(::GetDlgItem(m_hWnd, kRelFatLabel), &fat);
  label_width_ = fat.right - fat.left;
  label_height_ = fat.bottom - fat.top;
  // The recipe panel's labels hold a name and three values, each ending its line: the template's height is
  // a few pixels short of them in the panel's font.
  if (mode_ == kRelationRecipe) {
    CClientDC dc(this);
    CFont* old = dc.SelectObject(CFont::FromHandle(GetFontHandle()));
    RECT need{0, 0, label_width_, 0};
    // DT_CALCRECT draws nothing; it only extends need.bottom to the height of the text. The 8
    // counts four letters and four line ends. The maximum below means the label can grow but never
    // shrink under its present height.
    dc.DrawText("X\nX\nX\nX\n", 8, &need, DT_CALCRECT | DT_WORDBREAK);
    if (old) dc.SelectObject(old);
    label_height_ = std::max<int>(label_height_, need.bottom - need.top + 1);
  }
  const RECT first = ControlRect(kFirstLegend[0]);
  first_label_bottom_ = first.bottom;
  // Both extremes start from zero on each call and are then raised across one legend, or both in
  // the optimization mode. Labels the dialog lacks are skipped.
  lowest_label_bottom_ = rightmost_label_right_ = 0;
  const auto measure = [&](const std::array<int, kLegendCount>& labels) {
    for (const int id : labels) {
      if (!HasItem(id)) continue;
      const RECT r = ControlRect(id);
      lowest_label_bottom_ = std::max<int>(lowest_label_bottom_, r.bottom);
      rightmost_label_right_ = std::max<int>(rightmost_label_right_, r.right);
    }
  };
  measure(kFirstLegend);
  if (mode_ == kRelationOptimization) measure(kSecondLegend);
  // In the recipe mode the lowest label counts as the first one's bottom too, so the circle's rule
  // gets a value that clears every row.
  if (mode_ == kRelationRecipe && lowest_label_bottom_ > first_label_bottom_)
    first_label_bottom_ = lowest_label_bottom_;
  // Measured once, while the width is still zero; later calls keep that first value even after the
  // frame has been moved.
  if (!frame_width_) {
    const RECT frame = ControlRect(kRelCircleFrame);
    frame_width_ = frame.right - frame.left;
  }
}

// The order matters: measure the labels, place them and the frames, measure again at the new
// places, then compute the circle's rectangle and build and draw its surface. Each step reads what
// the one before left in the members.
void CKDRelaDlg2::RepositionAll() {
  RECT client{};
  GetClientRect(&client);
  MeasureLegend();
  const POINT client_offset = ClientOffset();
  LegendInput in;
  in.mode = mode_;
  in.label_width = label_width_;
  in.label_height = label_height_;
  in.top = item_list_height_ + caption_used_ + (mode_ == kRelationNutrient ? 30 : 0) - client_offset.y;
  in.left = -client_offset.x;
  in.small_screen = screen_.small_screen;
  const auto place = [&](const LegendPlaces& places, const std::array<int, kLegendCount>& labels) {
    for (int k = 0; k < kLegendCount; ++k) {
      const POINT p = places.labels[static_cast<std::size_t>(k)];
      PlaceControl(labels[static_cast<std::size_t>(k)], p.x, p.y, label_width_, label_height_);
    }
  };
  int frame_top = 0;
  if (mode_ == kRelationOptimization) {
    // Each legend gets half the client width. The same input serves for both, with only its left
    // edge moved by half, so the second repeats the first's arrangement on the right. The extra 40
    // at the top makes room for the captions at y = 10.
    const int half = client.right / 2;
    in.top += 40;
    in.width = half;
    in.max_per_row = 3;
    const LegendPlaces first = LayoutLegend(in);
    place(first, kFirstLegend);
    in.left += half;
    const LegendPlaces second = LayoutLegend(in);
    place(second, kSecondLegend);
    PlaceControl(kRelFirstCaption, first.margin + 35, 10, half - first.margin - 40, 16);
    PlaceControl(kRelSecondCaption, half + first.margin + 35, 10, half - first.margin - 40, 16);
    ShowItem(kRelSecondCaption, true);
    frame_top = first.frame_top;
  } else {
    in.width = client.right;
    const LegendPlaces places = LayoutLegend(in);
    place(places, kFirstLegend);
    frame_top = places.frame_top;
  }
  const RECT frame = ControlRect(kRelCircleFrame);
  const int w = frame.right - frame.left;
  // With a client width of 800 and a frame width of 200, c is 300, which centres a single frame.
  // In the two-frame branch, with w also 200, the circle frame runs from 200 to 400 and the
  // picture frame starts at 425 plus picture_gap.
  const int c = client.right / 2 - frame_width_ / 2;
  if (mode_ == kRelationNutrient || mode_ == kRelationAnalysis || mode_ == kRelationOptimization) {
    PlaceControl(kRelCircleFrame, c, frame_top + 5, w, frame.bottom - frame.top);
  } else {
    PlaceControl(kRelCircleFrame, c - w / 2, frame_top, w, frame.bottom - frame.top);
    PlaceControl(kRelPictureFrame, c + w / 2 + screen_.picture_gap + 25, frame_top, w, frame.bottom - frame.top);
  }
  // The labels have moved since the first measurement, and CalcCircleRect depends on their new
  // bottoms.
  MeasureLegend();
  // CreateCircleSurface leaves an existing surface alone, so without this release the old bitmaps
  // would stay at their old size.
  ReleaseCircleBitmaps();
  RECT second{};
  circle_rect_[0] = CalcCircleRect(&second);
  circle_rect_[1] = second;
  for (int which = 0; which < (mode_ == kRelationOptimization ? 2 : 1); ++which) {
    CreateCircleSurface(which);
    // Texts are refreshed with the first circle only. This call may paint at once, before the
    // second surface exists; PaintInto skips a surface without a device context.
    DrawCircle(which, which == 0);
  }
  Invalidate(TRUE);
  UpdateWindow();
}

// Collects the measured values and leaves the geometry to the free function of the same name. The
// labels must have been measured first. The second rectangle is handed out only if asked for, and
// in the recipe mode picture_rect_ is updated as a side effect.
RECT CKDRelaDlg2::CalcCircleRect(RECT* second) {
  CircleInput in;
  in.mode = mode_;
  GetClientRect(&in.client);
  RECT window{};
  GetWindowRect(&window);
  in.window_width = window.right - window.left;
  in.caption_height = caption_used_;
  // The rule counts from below a caption of that height, whatever frame this platform draws.
  in.alcohol_bottom = ControlRect(kRelAlcoholLabel).bottom - ClientOffset().y + caption_used_;
  in.lowest_label_bottom = lowest_label_bottom_;
  in.first_label_bottom = first_label_bottom_;
  in.reference_line = reference_line_;
  in.size_margin = size_margin_;
  in.border = GetSystemMetrics(SM_CXBORDER);
  // The frame as the rule counts it: below a border and a caption of the used height.
  const POINT offset = ClientOffset();
  CRect frame = ControlRect(kRelCircleFrame);
  frame.OffsetRect(in.border - offset.x, in.border + caption_used_ - offset.y);
  in.circle_frame = frame;
  const CircleRects rects = ::CalcCircleRect(in);
  if (second) *second = rects.second;
  if (mode_ == kRelationRecipe) picture_rect_ = rects.picture;
  return rects.circle;
}

// Does nothing if the surface already exists; to get a new size, ReleaseCircleBitmaps has to be
// called first.
void CKDRelaDlg2::CreateCircleSurface(int which) {
  Surface& surface = surfaces_[static_cast<std::size_t>(which)];
  if (surface.dc) return;
  const RECT& rect = circle_rect_[static_cast<std::size_t>(which)];
  const int width = std::max<int>(1, rect.right - rect.left);
  int height = std::max<int>(1, rect.bottom - rect.top);
  // The bitmap is made taller than the circle in this mode: a circle 300 high gets 714. PaintInto
  // copies only the circle's own part at the top.
  if (mode_ == kRelationNutrient) height = 2 * height + 114;
  CClientDC window_dc(this);
  surface.dc = std::make_unique<CDC>();
  surface.dc->CreateCompatibleDC(&window_dc);
  surface.bitmap = std::make_unique<CBitmap>();
  // Made compatible with the window's context, not the memory one: a fresh memory context holds a
  // one-pixel monochrome bitmap, and a bitmap matched to it would have no colours.
  surface.bitmap->CreateCompatibleBitmap(&window_dc, width, height);
  // The context's original bitmap is kept so that ReleaseCircleBitmaps can select it back.
  surface.previous = surface.dc->SelectObject(surface.bitmap.get());
  surface.size = SIZE{width, height};
}

void CKDRelaDlg2::ReleaseCircleBitmaps() {
  for (Surface& surface : surfaces_) {
    // A bitmap cannot be deleted while it is selected in a context, so the original goes back
    // first, then the bitmap is freed, then the context. Surfaces never created pass through
    // untouched.
    if (surface.dc && surface.previous) surface.dc->SelectObject(surface.previous);
    surface.bitmap.reset();
    surface.dc.reset();
    surface.previous = nullptr;
  }
}

void CKDRelaDlg2::DrawSegment(CDC& dc, const RECT& rect, double from, double to, COLORREF colour) const {
  // Nearly equal angles must draw nothing: Pie with coinciding end points would fill the whole
  // ellipse instead of an empty slice.
  if (std::fabs(from - to) <= 0.0001) return;
  CBrush brush;
  brush.CreateSolidBrush(colour);
  CPen pen;
  pen.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  CBrush* old_brush = dc.SelectObject(&brush);
  CPen* old_pen = dc.SelectObject(&pen);
  // A full turn also has coinciding end points, so it is drawn as an ellipse, without the radius
  // line a pie would show.
  if (std::fabs(kFullTurn - (to - from)) < 1e-10) {
    dc.Ellipse(&rect);
  } else {
    const SegmentPoints points = SegmentEndPoints(rect, from, to);
    // Different angles can still round to the same pixel on a small circle, which would again fill
    // everything; such a slice is left out.
    if (points.from.x != points.to.x || points.from.y != points.to.y) dc.Pie(&rect, points.from, points.to);
  }
  // The old brush and pen must be back in the context before the local ones are destroyed on
  // return.
  dc.SelectObject(old_brush);
  dc.SelectObject(old_pen);
}

void CKDRelaDlg2::DrawCircle(int which, BOOL with_texts) {
  Surface& surface = surfaces_[static_cast<std::size_t>(which)];
  // Without a surface or a computed split there is nothing to draw, and the texts are not
  // refreshed either.
  if (!surface.dc || !split_[static_cast<std::size_t>(which)]) return;
  CDC& dc = *surface.dc;
  const RECT& circle = circle_rect_[static_cast<std::size_t>(which)];
  const int width = circle.right - circle.left;
  const int height = circle.bottom - circle.top;
  CBrush background;
  background.CreateSolidBrush(kBackground);
  const RECT all{0, 0, surface.size.cx, surface.size.cy};
  dc.FillRect(&all, &background);
  // The surface has its own origin, so the circle is drawn from 0,0 and not at its place in the
  // window.
  DrawSegments(dc, RECT{0, 0, width, height}, which);
  RECT invalid = circle;
  // No background erase is needed, as the copy from the surface covers the whole rectangle;
  // erasing first would make a drag flicker.
  InvalidateRect(&invalid, FALSE);
  UpdateWindow();
  if (with_texts) UpdateTexts();
}

void CKDRelaDlg2::DrawSegments(CDC& dc, const RECT& rect, int which) {
  const RECT pie = PieRect(rect);
  const CKDEnergyShares& s = *shares_[static_cast<std::size_t>(which)];
  const CKDEnergySplit& split = *split_[static_cast<std::size_t>(which)];
  const double a0 = s.start;
  // Each border is the one before plus its share of the turn. With start 0, alcohol 0.1, protein
  // 0.2, carbohydrates 0.5 and the other two at zero, b_alc is 0.628, b_pro 1.885 and b_carb
  // 5.026; fat takes the rest, from 5.026 round to the start.
  const double b_alc = a0 + kFullTurn * s.alcohol;
  const double b_sug = b_alc + kFullTurn * s.sugar_alcohols;
  const double b_org = b_sug + kFullTurn * s.organic_acids;
  const double b_pro = b_org + kFullTurn * s.protein;
  const double b_carb = b_pro + kFullTurn * s.carbohydrates;
  // Without energy (the test display, a food without values) the shares themselves say what is drawn.
  const bool by_energy = split.total_energy != 0;
  const auto visible = [&](double energy, double share) {
    return (by_energy ? split.ShareOf(energy) : share) > 0.0003;
  };
  // The circle check box counts only in the recipe mode; the other modes draw the segments
  // whatever circle_on_ holds.
  if (circle_on_ || mode_ != kRelationRecipe) {
    if (visible(split.alcohol_energy, s.alcohol)) DrawSegment(dc, pie, a0, b_alc, kSegmentColours[5]);
    if (visible(split.sugar_alcohols_energy, s.sugar_alcohols)) DrawSegment(dc, pie, b_alc, b_sug, kSegmentColours[4]);
    if (visible(split.organic_acids_energy, s.organic_acids)) DrawSegment(dc, pie, b_sug, b_org, kSegmentColours[3]);
    if (visible(split.protein_energy, s.protein)) DrawSegment(dc, pie, b_org, b_pro, kSegmentColours[2]);
    if (visible(split.carbohydrate_energy, s.carbohydrates)) DrawSegment(dc, pie, b_pro, b_carb, kSegmentColours[1]);
    // Fat fills what the others leave; a trace of it draws nothing, almost all of it the whole circle.
    const double fat = by_energy ? split.ShareOf(split.fat_energy) : s.fat;
    // This raises the limit for fat to 0.001, against 0.0003 for the others: a share of 0.0005
    // shows as carbohydrates but not as fat.
    const bool trace = fat != 0 && fat < 0.001;
    if (by_energy && split.fat_energy == split.total_energy)
      DrawSegment(dc, pie, b_carb, kFullTurn, kSegmentColours[0]);
    else if (fat > 0.9998)
      DrawSegment(dc, pie, 0, kFullTurn, kSegmentColours[0]);
    else if (!trace && fat > 0.0003)
      DrawSegment(dc, pie, b_carb, a0, kSegmentColours[0]);
  }
}

// The index ties a label to its colour, so both legend arrays must keep the order of
// kSegmentColours as DrawSegments uses it: fat, carbohydrates, protein, organic acids, sugar
// alcohols, alcohol.
void CKDRelaDlg2::DrawMarkers(CDC& dc, const std::array<int, kLegendCount>& labels) {
  for (int k = 0; k < kLegendCount; ++k) {
    const int id = labels[static_cast<std::size_t>(k)];
    // A hidden label gets no marker, so hiding the legend in OnCheckBox removes its markers at the
    // next paint.
    if (!HasItem(id) || !::IsWindowVisible(::GetDlgItem(m_hWnd, id))) continue;
    RECT label{};
    ::GetWindowRect(::GetDlgItem(m_hWnd, id), &label);
    POINT p{label.left, label.top};
    ScreenToClient(&p);
    // ComputeCaptureRect uses the same 8 and 18 to find the left edge of the picture; change them
    // together.
    const int left = mode_ == kRelationNutrient ? p.x - 8 : p.x - 18;
    const RECT marker{left, p.y, left + 15, p.y + 15};
    CBrush brush;
    brush.CreateSolidBrush(kSegmentColours[static_cast<std::size_t>(k)]);
    CBrush* old = dc.SelectObject(&brush);
    dc.Ellipse(&marker);
    dc.SelectObject(old);
  }
}

// Composes the window on the given context from what is already prepared: circles are copied from
// their surfaces, not drawn anew. A change in the shares therefore shows only after DrawCircle has
// run.
void CKDRelaDlg2::PaintInto(CDC& dc) {
  capture_rect_ = RECT{};
  for (int which = 0; which < 2; ++which) {
    const Surface& surface = surfaces_[static_cast<std::size_t>(which)];
    if (!surface.dc) continue;
    const RECT& r = circle_rect_[static_cast<std::size_t>(which)];
    dc.BitBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, surface.dc.get(), 0, 0, SRCCOPY);
  }
  if (mode_ == kRelationRecipe) PaintPicture(dc);
  ComputeCaptureRect(dc);
  if (percent_on_) DrawMarkers(dc, kFirstLegend);
  if (mode_ == kRelationRecipe || mode_ == kRelationTest) PaintStrip(dc);
  if (mode_ == kRelationOptimization) DrawMarkers(dc, kSecondLegend);
  CPen pen;
  pen.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  CPen* old = dc.SelectObject(&pen);
  for (int which = 0; which < (mode_ == kRelationOptimization ? 2 : 1); ++which) {
    const RECT r = circle_rect_[static_cast<std::size_t>(which)];
    if (r.right - r.left < 2) continue;
    // The outline lies one pixel outside the circle's rectangle. Left and top need the -1; right
    // and bottom are already outside, as a RECT excludes them. Copying the circle therefore never
    // overwrites the line.
    dc.MoveTo(r.left - 1, r.top - 1);
    dc.LineTo(r.right, r.top - 1);
    dc.LineTo(r.right, r.bottom);
    dc.LineTo(r.left - 1, r.bottom);
    dc.LineTo(r.left - 1, r.top - 1);
  }
  dc.SelectObject(old);
}

// The circle with its legend (and the recipe picture): what the pictures of the window hold.
void CKDRelaDlg2::ComputeCaptureRect(CDC& dc) {
  RECT capture = circle_rect_[0];
  const POINT offset = ClientOffset();
  const auto client_rect = [&](int id) {
    CRect r = ControlRect(id);
    r.OffsetRect(-offset.x, -offset.y);
    return RECT(r);
  };
  const RECT fat = client_rect(kRelFatLabel);
  const RECT alcohol = client_rect(kRelAlcoholLabel);
  const int marker_left = mode_ == kRelationNutrient ? fat.left - 8 : fat.left - 18;
  capture.left = std::min<LONG>(capture.left, marker_left);
  capture.top = std::min<LONG>({capture.top, fat.top, alcohol.top});
  // The right edge: the alcohol label's widest line.
  int widest = 0;
  CFont* old = dc.SelectObject(CFont::FromHandle(GetFontHandle()));
  const CString alcohol_text = ItemText(kRelAlcoholLabel);
  // The text is measured line by line because GetTextExtent does not break at line ends. For
  // "A\nBB" the first pass measures one character and moves on by two, past the line end; the last
  // line stops at the terminator.
  for (const char* line = alcohol_text.c_str(); *line;) {
    const char* end = std::strchr(line, '\n');
    const int length = end ? static_cast<int>(end - line) : static_cast<int>(std::strlen(line));
    widest = std::max<int>(widest, dc.GetTextExtent(line, length).cx);
    line += length + (end ? 1 : 0);
  }
  caption_width_ = 0;
  for (const int id : {kRelCircleCheck, kRelPercentCheck, kRelPer100gPanelRadio, kRelPerPortionPanelRadio}) {
    if (!HasItem(id)) continue;
    caption_width_ = std::max<int>(caption_width_, dc.GetTextExtent(ItemText(id)).cx);
  }
  if (old) dc.SelectObject(old);
  capture.right = std::max<LONG>(capture.right, alcohol.left + widest + 15);
  RECT client{};
  GetClientRect(&client);
  // The test mode keeps the circle and legend as gathered so far; the other modes override or
  // widen some edges. The analysis and optimization modes replace the right edge outright, so the
  // label width found above has no effect there.
  switch (mode_) {
    case kRelationNutrient: {
      const RECT amount = client_rect(kRelAmountText);
      capture.bottom = reference_line_ + (amount.bottom - amount.top);
      capture.top -= 12;
      // Screen width as a percentage of height: 1024 by 768 gives 133 and adds nothing, 1920 by
      // 1080 gives 178 and adds 12 or 48 depending on the menu height.
      const double ratio = 100.0 * GetSystemMetrics(SM_CXSCREEN) / std::max(1, GetSystemMetrics(SM_CYSCREEN));
      const int l = ratio < 154 ? 0 : GetSystemMetrics(SM_CYMENU) < 20 ? 12 : 48;
      // Apart from l, the right edge moves halfway towards client.right + capture.left: from 400,
      // with a client width of 510 and a left edge of 20, it goes to 465.
      capture.right += l + (client.right + capture.left - capture.right) / 2;
      break;
    }
    case kRelationAnalysis:
      capture.right = client.right - 32;
      break;
    case kRelationOptimization:
      capture.bottom = client.bottom;
      capture.right = rightmost_label_right_ - offset.x + 160;
      break;
    case kRelationRecipe:
      capture.right = std::max<LONG>(client.right - 2, rightmost_label_right_ - offset.x);
      capture.bottom += 6;
      break;
    default:
      break;
  }
  capture.left -= 1;
  capture.top -= 1;
  capture_rect_ = capture;
}

void CKDRelaDlg2::OnPaint() {
  CPaintDC dc(this);
  PaintInto(dc);
}

void CKDRelaDlg2::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  // Size messages can arrive while the dialog is still being set up, before its controls are ready
  // to be placed.
  if (!initialised_) return;
  PlaceButtons();
}

void CKDRelaDlg2::OnCheckBox(int control) {
  ActivateParent();
  if (control == kRelCircleCheck) {
    // The segments live in the off-screen surface, so switching them means drawing that surface
    // again; a mere repaint would copy the old picture.
    circle_on_ = !circle_on_;
    DrawCircle(0, TRUE);
    return;
  }
  percent_on_ = !percent_on_;
  for (const int id : kFirstLegend) ShowItem(id, percent_on_ != 0);
  RECT top{0, 0, 0, 30};
  GetClientRect(&top);
  top.bottom = 30;
  InvalidateRect(&top, TRUE);
  Invalidate(TRUE);
  UpdateWindow();
}

// Rebuilds the circle after size_margin_ has changed. The labels stay where they are, so their
// measurements are reused. Both surfaces are released but only the first is made again, which fits
// the modes with a single circle.
void CKDRelaDlg2::ApplySizeMargin() {
  ReleaseCircleBitmaps();
  circle_rect_[0] = CalcCircleRect();
  CreateCircleSurface(0);
  DrawCircle(0, TRUE);
  UpdateSizeText();
  Invalidate(TRUE);
  UpdateWindow();
}

bool CKDRelaDlg2::PolarOf(POINT point, double& fraction, double& angle) const {
  const RECT& r = circle_rect_[0];
  const double half = (r.right - r.left) / 2.0;
  // An empty rectangle has no radius to divide by; the caller's values are left as they were.
  if (half <= 0) return false;
  const double x = point.x - r.left, y = point.y - r.top;
  fraction = std::hypot(half - x, half - y) / half;
  // Zero points straight up and angles grow counterclockwise. In a square of 200, the point (0,
  // 100) at the left edge gives fraction 1 and angle 1.571; the right edge gives -1.571, which the
  // next line turns into 4.712.
  angle = std::atan2(half - x, half - y);
  if (angle < 0) angle += kFullTurn;
  // So close to the centre a single pixel swings the direction widely, so the angle is fixed at
  // zero; OnMouse ignores this area too.
  if (fraction < 0.1) angle = 0;
  return true;
}

void CKDRelaDlg2::OnMouse(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_MOUSEMOVE) ActivateParent();
  if (mode_ == kRelationRecipe && message == WM_LBUTTONDOWN) {
    const POINT point{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
    const RECT& r = picture_rect_;
    if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom) RealizePalette();
    return;
  }
  if (mode_ != kRelationTest) return;
  const POINT point{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
  if (message == WM_LBUTTONUP) {
    drag_border_ = 0;
    return;
  }
  const RECT& r = circle_rect_[0];
  const bool inside = point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom;
  double fraction = 0, angle = 0;
  if (!inside || !PolarOf(point, fraction, angle)) {
    // Leaving the circle's square ends the drag; coming back does not resume it without a new
    // press.
    if (message == WM_MOUSEMOVE) drag_border_ = 0;
    return;
  }
  const bool in_ring = fraction >= 0.1 && fraction <= 0.95;
  CKDEnergyShares& s = *shares_[0];
  if (message == WM_LBUTTONDOWN && (wparam & MK_LBUTTON)) {
    if (!in_ring) return;
    // The position in this array plus one becomes drag_border_, and the switch below relies on it:
    // the start is case 1 and Boundary(1) is case 6. Reorder both together.
    const double borders[] = {s.start, s.Boundary(5), s.Boundary(4), s.Boundary(3), s.Boundary(2), s.Boundary(1)};
    for (int b = 0; b < 6; ++b) {
      // The first border within reach wins, not the nearest. Where an empty share makes two
      // borders coincide, the earlier entry is taken.
      if (AngularDistance(angle, borders[b]) > kDragReach) continue;
      drag_border_ = b + 1;
      just_pressed_ = 1;
      // The cursor onto the boundary, at the same radius.
      const double half = (r.right - r.left) / 2.0;
      // The reverse of PolarOf: with half 100, fraction 0.5 and a border at 1.571, the point is 50
      // right of the left edge and 100 below the top.
      POINT on{r.left + RoundHalf(half - fraction * half * std::sin(borders[b])),
               r.top + RoundHalf(half - fraction * half * std::cos(borders[b]))};
      ClientToScreen(&on);
      SetCursorPos(on.x, on.y);
      return;
    }
    return;
  }
  if (message != WM_MOUSEMOVE) return;
  // Moving the cursor onto the border brings a mouse move of its own. One move is swallowed after
  // a press, so that pixel rounding in that jump does not alter the shares.
  if (just_pressed_) {
    just_pressed_ = 0;
    return;
  }
  if (!in_ring) {
    drag_border_ = 0;
    return;
  }
  // With no border held the default returns before the redraw, so plain movement over the circle
  // costs nothing.
  switch (drag_border_) {
    case 1:
      s.SetAlcoholAndStartFromAngle(angle);
      break;
    case 2:
      s.SetFatFromAngle(angle);
      break;
    case 3:
      s.SetCarbohydrateFromAngle(angle);
      break;
    case 4:
      s.SetProteinFromAngle(angle);
      break;
    case 5:
      s.SetOrganicAcidsFromAngle(angle);
      break;
    case 6:
      s.SetSugarAlcoholsFromAngle(angle);
      break;
    default:
      return;
  }
  DrawCircle(0, TRUE);
}
