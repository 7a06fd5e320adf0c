/*
 * Moves the result form's controls to positions worked out from the client size, margin and window
 * mode. A cursor x runs along the bottom row from the left, while the mark block is measured from
 * one edge v near the right side, so only that block follows a change of width. Controls that
 * share a place are simply stacked; nothing here shows or hides them. The list's rectangle and v
 * are returned to the caller, not applied.
 */
#include "analysis/ana_layout.h"

#include <algorithm>

#include "forms_dialog_ids.h"

namespace {

// An absent control counts as zero wide, so its place closes up, though the margin after it stays.
int Width(gui::ControlLayer& c, int id) { return c.Has(id) ? c.Size(id).cx : 0; }
int Height(gui::ControlLayer& c, int id) { return c.Has(id) ? c.Size(id).cy : 0; }

void Place(gui::ControlLayer& c, int id, int x, int y, int width = gui::ControlLayer::kKeepSize,
           int height = gui::ControlLayer::kKeepSize) {
  if (c.Has(id)) c.Move(id, x, y, width, height);
}

}  // namespace

AnaLayout LayOutAnalysisControls(gui::ControlLayer& c, const AnaLayoutInput& in) {
  const int m = in.margin, e = in.extra_height;
  AnaLayout layout;

  // The bottom row: each place advances by its widest control and the margin.
  const int bottom = in.height - m - Height(c, IDC_ANA_PRINT);
  int x = m;
  Place(c, IDC_ANA_COPY, x, bottom);
  x += Width(c, IDC_ANA_COPY) + m;
  for (const int id : {IDC_ANA_PRINT, IDC_ANA_PRINT_DISPLAY, IDC_ANA_PRINT_RELATION}) Place(c, id, x, bottom);
  x += std::max(Width(c, IDC_ANA_PRINT), Width(c, IDC_ANA_PRINT_DISPLAY)) + m;
  for (const int id : {IDC_ANA_COPY_SESSION, IDC_ANA_REOPTIMISE, IDC_ANA_COPY_DISPLAY, IDC_ANA_COPY_RELATION})
    Place(c, id, x, bottom);
  // The chain buttons share the place: the small re-optimisation, then minimum and maximum with the
  // unused foods below them.
  Place(c, IDC_ANA_REOPTIMISE_SMALL, x - 1, bottom);
  // The small re-optimisation and the three buttons after it do not advance x, so they lie over
  // the places that follow.
  const int min_x = x - 1 + Width(c, IDC_ANA_REOPTIMISE_SMALL);
  Place(c, IDC_ANA_REMOVE_MIN, min_x, bottom);
  Place(c, IDC_ANA_REMOVE_MAX, min_x + Width(c, IDC_ANA_REMOVE_MIN) + 2, bottom);
  Place(c, IDC_ANA_REMOVE_UNUSED, min_x, bottom + Height(c, IDC_ANA_REMOVE_MIN) + 1);
  x += std::max(Width(c, IDC_ANA_COPY_SESSION), Width(c, IDC_ANA_COPY_DISPLAY)) + m;
  Place(c, IDC_ANA_LETTER_LONG, x, bottom);
  x += Width(c, IDC_ANA_LETTER_LONG) + m;
  Place(c, IDC_ANA_LETTER_SHORT, x, bottom);
  x += Width(c, IDC_ANA_LETTER_SHORT) + m;
  Place(c, IDC_ANA_INFO_ROWS, x, bottom);
  Place(c, IDC_ANA_COLUMNS, x, bottom);
  x += std::max(Width(c, IDC_ANA_INFO_ROWS), Width(c, IDC_ANA_COLUMNS)) + m;
  Place(c, IDC_ANA_INFO_TOTAL, x, bottom);
  Place(c, IDC_ANA_DIGITS, x, bottom);
  x += std::max(Width(c, IDC_ANA_INFO_TOTAL), Width(c, IDC_ANA_DIGITS)) + m;
  Place(c, IDC_ANA_PREVIOUS, x, bottom);
  Place(c, IDC_ANA_OPERATOR_BUTTON, x, bottom);
  Place(c, IDC_ANA_NEXT, x + Width(c, IDC_ANA_PREVIOUS) + m, bottom);

  // The newer window mode's corrections.
  const bool newer = in.window_mode >= 6;
  // k moves the analysis side 12 pixels left; the client line below loses the same 12, which keeps
  // it clear of the analysis label.
  const int a = newer ? -8 : 0, b = newer ? 4 : 0, cc = newer ? 4 : 0, k = newer ? -12 : 0;
  // With the default input and a width of 1000, v is 1000 - 4 - 16 - 204 = 776.
  const int v = in.width - m - in.vscroll - 204;
  const int l = Width(c, IDC_ANA_ANALYSIS_LABEL), h = Height(c, IDC_ANA_ANALYSIS_LABEL);
  layout.mark_edge = v;

  Place(c, IDC_ANA_CLIENT, m + 2, 2, in.width - 5 * m - l - in.vscroll - 214 + k, 16);
  constexpr int kTextWidth = 360;
  Place(c, IDC_ANA_TEXT, m + 2, 2 * m + 15, kTextWidth, 91);
  // The height is chosen so that the list ends margin + 10 pixels above the button row, 14 with
  // the default margin; a change to the top offset has to be matched in the height.
  layout.list = CRect(m + 1, 3 * m + e + 100, m + 1 + in.width - 2 * m - 2 - in.dialog_frame,
                      3 * m + e + 100 + in.height - 5 * m - 110 - e - Height(c, IDC_ANA_PRINT));

  Place(c, IDC_ANA_OPTIMISATION_LABEL, v + 4 * m, m);
  Place(c, IDC_ANA_ANALYSIS_LABEL, newer ? v - l + k - 4 * m : v - l + k - m, m);
  Place(c, IDC_ANA_OPTIMISATION_MARK, v + 4 * m, 4 * m + 15, 64, 16);
  const int z = in.window_mode > 5 ? 3 * m : 0;
  Place(c, IDC_ANA_ANALYSIS_MARK, v - l + k - z - m, 4 * m + 15, 64, 16);
  Place(c, IDC_ANA_MARK_LABEL, v - 3 * m - 212, 4 * m + 15);
  const int label_height = Height(c, IDC_ANA_MARK_LABEL);
  // The operator's lines stand right of the diets' text, as in the template, and end with the mark's label.
  const int operator_left = m + 2 + kTextWidth + m;
  const int operator_right = v - 3 * m - 212 + Width(c, IDC_ANA_MARK_LABEL);
  // On a narrow form the right edge falls left of the diets' text, hence the floor of zero for the
  // width.
  Place(c, IDC_ANA_OPERATOR, operator_left, 7 * m + 15 + label_height, std::max(0, operator_right - operator_left),
        2 * label_height);

  const int t = 6 * m + 15 + h;
  const int icon_width = Width(c, IDC_ANA_ANALYSIS_ALLERGY), icon_height = Height(c, IDC_ANA_ANALYSIS_ALLERGY);
  const int count_height = Height(c, IDC_ANA_ANALYSIS_ALLERGY_COUNT);
  Place(c, IDC_ANA_ANALYSIS_ICON, v - l + a + k - m - 6, t);
  Place(c, IDC_ANA_ANALYSIS_ALLERGY, v - l + a + k + 38, t);
  Place(c, IDC_ANA_ANALYSIS_ALLERGY_COUNT, v - l + 2 * a + b + k + 38 - icon_width, t + m + icon_height, 2 * icon_width,
        count_height);
  Place(c, IDC_ANA_OPTIMISATION_ICON, v + 4 * m + cc - 6, t);
  Place(c, IDC_ANA_OPTIMISATION_ALLERGY, v + 5 * m + cc + 26, t);
  // Centred on the icon's height: a 32 pixel icon and a 16 pixel count give t + 8. The horizontal
  // offset also uses the icon's height, so the gap equals the margin only for a square icon.
  Place(c, IDC_ANA_OPTIMISATION_ALLERGY_COUNT, v + 6 * m + cc + 26 + icon_height,
        t + icon_height / 2 - count_height / 2, 2 * icon_width, count_height);
  Place(c, IDC_ANA_HAMMING, v + 4 * m, t + m + e + 32, 480, 18);
  return layout;
}
