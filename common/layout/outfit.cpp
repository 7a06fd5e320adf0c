/*
 * Holds the layout values of the analysis output in four classes, each derived from the one before
 * and adding its own group of values. The setters bring sizes, positions and margins into range
 * instead of rejecting them. The constructors here copy the values of their base first and then
 * pass the new ones through the class's own setter, so the same limits apply.
 */
#include "common/layout/outfit.h"

#include <algorithm>
#include <cmath>

#include "framework/archive.h"

IMPLEMENT_SERIAL(COutfit, CObject, 1)
IMPLEMENT_SERIAL(CLineOutfit, COutfit, 1)
IMPLEMENT_SERIAL(CGroupOutfit, CLineOutfit, 1)
IMPLEMENT_SERIAL(CAllOutfit, CGroupOutfit, 1)

namespace {

double Clamp01(double value) { return std::clamp(value, 0.0, 1.0); }

}  // namespace

// Layouts are never stored.
void COutfit::Serialize(CArchive& /*ar*/) {}

void COutfit::SetStep(int absolute, double relative) {
  m_absoluteStep = std::max(absolute, 0);
  m_relativeStep = Clamp01(relative);
}

void COutfit::SetMinimumWidth(int absolute, double relative) {
  m_absoluteMinimum = std::max(absolute, 0);
  m_relativeMinimum = Clamp01(relative);
}

// Black and white come first, then one entry per band from the highest value down, so the 17
// default bands give 19 entries. Equal colours are not merged.
OutfitPalette COutfit::MakePalette() const {
  OutfitPalette palette;
  auto add = [&palette](COLORREF color) {
    palette.entries.push_back({GetRValue(color), GetGValue(color), GetBValue(color), 1});
  };
  add(RGB(0, 0, 0));
  add(RGB(255, 255, 255));
  for (int i = 0; i < m_bands.GetCount(); ++i) add(m_bands.GetAt(i).m_color);
  return palette;
}

// The larger of the fixed and the relative width counts: 4 and 0.02 give 6 for a length of 300 but
// 4 for 100. The floor of 2 keeps loops that step by the width moving and its half above 0.
int COutfit::StripeWidth(int length) const {
  const int width = std::max(m_absoluteStep, static_cast<int>(std::lround(m_relativeStep * length)));
  return width <= 1 ? 2 : width;
}

int COutfit::MinimumWidth(int length) const {
  return std::max(m_absoluteMinimum, static_cast<int>(std::lround(m_relativeMinimum * length)));
}

void COutfit::TakeOutfitValues(const COutfit& other) {
  m_frameDistance = other.m_frameDistance;
  // CopyFrom merges: a band already in this object wins over one of equal value from the other.
  m_bands.CopyFrom(other.m_bands);
  m_absoluteStep = other.m_absoluteStep;
  m_relativeStep = other.m_relativeStep;
  m_absoluteMinimum = other.m_absoluteMinimum;
  m_relativeMinimum = other.m_relativeMinimum;
  m_tenPointScale = other.m_tenPointScale;
}

CLineOutfit::CLineOutfit(const COutfit& base, double width, double analysis, double optimisation) {
  TakeOutfitValues(base);
  if (const auto* line = dynamic_cast<const CLineOutfit*>(&base)) {
    // The two flags must be set before SetGeometry, which reads them to decide whether two beams
    // have to share the width.
    m_showAnalysis = line->m_showAnalysis;
    m_showOptimisation = line->m_showOptimisation;
  }
  SetGeometry(width, analysis, optimisation);
}

void CLineOutfit::SetGeometry(double width, double analysis, double optimisation) {
  width = Clamp01(width);
  const double half = width / 2;
  auto place = [half](double position) {
    if (half > 1 - half) return 1 - half;
    // Positions are beam centres, so width 0.4 and position 0.1 give 0.2, with the beam starting
    // at 0.
    return std::clamp(position, half, 1 - half);
  };
  m_beamWidth = width;
  m_analysisPosition = place(analysis);
  m_optimisationPosition = place(optimisation);
  if (!m_showAnalysis || !m_showOptimisation) return;
  width = std::min(width, 0.5);
  m_beamWidth = width;
  // Without a width both beams get a quarter each, side by side from 0.5 to 1.
  if (width == 0) {
    m_beamWidth = 0.25, m_analysisPosition = 0.625, m_optimisationPosition = 0.875;
    return;
  }
  // Beams whose centres are closer than one width overlap. With width 0.3, analysis 0.4 and
  // optimisation 0.5 there is room on the right, so optimisation moves to 0.85. With 0.8 and 0.7
  // there is not, and analysis moves to 0.7 - 0.3 = 0.4. Failing both, the quarter points fit,
  // since the width is at most 0.5 here.
  if (width > std::abs(m_optimisationPosition - m_analysisPosition)) {
    const double q = width / 2;
    if (1 - q - m_analysisPosition >= width)
      m_optimisationPosition = 1 - q;
    else if (m_optimisationPosition - q >= width)
      m_analysisPosition = m_optimisationPosition - width;
    else
      m_analysisPosition = 0.25, m_optimisationPosition = 0.75;
  }
}

CGroupOutfit::CGroupOutfit(const CLineOutfit& base, double line_height, double line_distance, double header_height,
                           double header_distance)
    : CLineOutfit(base) {
  if (const auto* group = dynamic_cast<const CGroupOutfit*>(&base)) {
    m_lineHeight = group->m_lineHeight, m_lineDistance = group->m_lineDistance;
    m_headerHeight = group->m_headerHeight, m_headerDistance = group->m_headerDistance;
  }
  SetGroupLayout(line_height, line_distance, header_height, header_distance);
}

void CGroupOutfit::SetGroupLayout(double line_height, double line_distance, double header_height,
                                  double header_distance) {
  m_lineHeight = std::max(line_height, 1.0);
  m_lineDistance = std::max(line_distance, 0.0);
  m_headerHeight = std::max(header_height, 1.0);
  m_headerDistance = std::max(header_distance, 0.0);
}

CAllOutfit::CAllOutfit(const CGroupOutfit& base, const OutfitPageValues& page) : CGroupOutfit(base) {
  SetPageLayout(page);
}

void CAllOutfit::SetPageLayout(double main_header_height, double main_header_to_scale, double scale_height,
                               double scale_to_groups, double between_groups, int option, const char* analysis_header,
                               const char* optimisation_header, double left, double top, double right, double bottom) {
  m_mainHeaderHeight = std::max(main_header_height, 1.0);
  m_mainHeaderToScale = std::max(main_header_to_scale, 0.0);
  m_scaleHeight = std::max(scale_height, 1.0);
  m_scaleToGroups = std::max(scale_to_groups, 0.0);
  m_betweenGroups = std::max(between_groups, 0.0);
  m_option = option;
  m_analysisHeader = analysis_header ? analysis_header : "";
  m_optimisationHeader = optimisation_header ? optimisation_header : "";
  m_leftMargin = Clamp01(left);
  m_topMargin = Clamp01(top);
  // The left and top margins must be set first because they limit their opposites: left 0.7 with
  // right 0.5 cuts the right margin to 0.3, so the two cannot cross.
  m_rightMargin = std::clamp(right, 0.0, 1 - m_leftMargin);
  m_bottomMargin = std::clamp(bottom, 0.0, 1 - m_topMargin);
}

void CAllOutfit::SetPageLayout(const OutfitPageValues& p) {
  SetPageLayout(p.main_header_height, p.main_header_to_scale, p.scale_height, p.scale_to_groups, p.between_groups,
                p.option, p.analysis_header, p.optimisation_header, p.left_margin, p.top_margin, p.right_margin,
                p.bottom_margin);
}

void CAllOutfit::ApplyMargins(RECT* rect) const {
  // Both sizes are taken before an edge moves, so each margin is a share of the original
  // rectangle: 0 to 200 with margins 0.1 and 0.2 becomes 20 to 160. A negative height, with y
  // pointing up, moves the edges inwards as well.
  const double width = rect->right - rect->left, height = rect->bottom - rect->top;
  rect->left += static_cast<LONG>(std::lround(width * m_leftMargin));
  rect->right -= static_cast<LONG>(std::lround(width * m_rightMargin));
  rect->top += static_cast<LONG>(std::lround(height * m_topMargin));
  rect->bottom -= static_cast<LONG>(std::lround(height * m_bottomMargin));
}
