/*
 * Turns a headline's nutrient sum into the rating lines of its grid cell. Evaluate copies the
 * nutrient's definition out of the registered profile, brings the sum down to one day and person
 * and, for share codes, rewrites the sum or the limits; the text helpers and DrawCell work from
 * that result. Ratings go through fuzzy set 0, which is shared state, so SelectFuzzy loads the
 * definition's curve right before a value is read. DrawCell also writes recommendation texts back
 * into the block. Until RegisterProfile has supplied a profile, the layout lines show their plain
 * labels.
 */
#include "grid/analysis_cells.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "brunok/nutrients.h"
#include "common/formula/formula_node.h"
#include "common/fuzzy/esser.h"
#include "common/fuzzy/fuzzy.h"
#include "common/grid/cell_type.h"
#include "common/grid/grid_cell.h"
#include "common/grid/grid_print.h"
#include "common/layout/beam_drawing.h"
#include "common/layout/disperse.h"
#include "common/numbers/quantity.h"
#include "fuzzyset/fuzzyset.h"
#include "grid/beam_cells.h"
#include "gui/dc.h"
#include "gui/gdi.h"
#include "morvax/morvax.h"
#include "tamsil/tamsil.h"

namespace {

constexpr LONG kFuzzyDigits = 10006;
constexpr LONG kQuantityDigits = 10007;
constexpr COLORREF kBarColour = RGB(192, 0, 0);
constexpr COLORREF kOverColour = RGB(255, 0, 0);
constexpr COLORREF kMarkColour = RGB(255, 255, 128);

// A setting counts only if the read returns 0 and the value is above zero, so a stored 0 yields
// the fallback just as a failed read does.
LONG Setting(LONG id, LONG fallback) {
  LONG value = 0;
  return KTGetIniInteger(id, &value) == 0 && value > 0 ? value : fallback;
}

char DecimalChar() { return static_cast<char>(KTGetIniDecimalChar() & 0xFF); }

const CAllOutfit& Outfit() {
  static const CAllOutfit outfit = [] {
    CAllOutfit o;
    o.m_bands = DefaultBands();
    return o;
  }();
  return outfit;
}

// Ratings, as numbers of their own and inside their bars: the fuzzy digits of the settings (which the shell
// may change while the plan is open) with every digit kept, so that 0,90 stands beside 0,88 as it does in
// the result display.
CQuantity RatingFormat() {
  CQuantity quantity(DecimalChar(), static_cast<int>(Setting(kFuzzyDigits, 2)), 0);
  quantity.m_allowed = kPrefixNone;
  return quantity;
}

// Replaces whatever curve fuzzy set 0 held, and the next reader of that set gets these parameters.
// The fifth limit is passed on only if the definition holds at least five, otherwise 0.
void SelectFuzzy(const CKDFuzzy& d) {
  FUZZYSET_SelectIndex(0);
  FUZZYSET_SetParameters(d.m_kind, d.m_ref, d.m_low, d.m_upper, d.m_bad, d.m_count >= 5 ? d.m_fifth : 0.0);
}

double RatingAt(const CKDFuzzy& d, double x) {
  SelectFuzzy(d);
  return FUZZYSET_GetValueAt(x);
}

// The limit values a definition holds, in their order from the reference on.
template <typename Change>
void ForEachLimit(CKDFuzzy& d, Change change) {
  double* limits[] = {&d.m_ref, &d.m_low, &d.m_upper, &d.m_bad, &d.m_fifth, &d.m_analysis, &d.m_optimisation};
  // The count is clamped to the seven fields of the table. A count of 5 changes m_ref to m_fifth
  // and leaves m_analysis and m_optimisation as they are.
  const int count = std::clamp<int>(d.m_count, 0, 7);
  for (int i = 0; i < count; ++i) *limits[i] = change(*limits[i]);
}

bool IsEnergyCarrier(const char* code) {
  const std::size_t n = std::strlen(code);
  if (!std::strcmp(code, "ZE") || !std::strcmp(code, "ZF") || !std::strcmp(code, "ZK")) return true;
  return n >= 3 && code[0] == 'G' && (code[2] == 'E' || code[2] == 'F' || code[2] == 'K');
}

CString FormatQuantity(double value, const char* unit, bool default_unit, bool fixed, LONG decimals, const char* code) {
  CQuantity quantity(DecimalChar(), static_cast<int>(Setting(kQuantityDigits, 3)), 1);
  CString shown_unit = unit ? unit : "";
  if (shown_unit == "J" && KTGetCalories()) {
    value /= 4.1868;
    shown_unit = "cal";
  }
  if (default_unit) quantity.m_allowed = static_cast<DWORD>(KNutGetDefUnitQuantityFromNut(code, &quantity));
  quantity.m_value = value;
  quantity.SetUnit(shown_unit.c_str());
  char text[64] = {};
  quantity.Format(text, 39);
  if (fixed) KNutCorrectFixedUnitFixedCommaText(text, decimals);
  return text;
}

}  // namespace

const CAnalysisColours& DefaultAnalysisColours() {
  static const CAnalysisColours colours = {
      {RGB(255, 82, 128), RGB(255, 128, 255), RGB(255, 0, 255), RGB(128, 0, 255), RGB(0, 128, 255), RGB(192, 192, 255)},
      {RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0), RGB(255, 255, 255), RGB(0, 0, 0), RGB(0, 0, 0)},
      RGB(0, 0, 0)};
  return colours;
}

CAnalysisReferences ReferencesOf(const CBeamCellData& block) {
  CAnalysisReferences references;
  references.energy = block.energySum;
  references.energyIndex = block.energyIndex;
  references.fat = block.fatSum;
  references.fatIndex = block.fatIndex;
  return references;
}

bool HasNoRating(const char* code) {
  static const char* const kCodes[] = {"FUPS", "FPU", "FN3", "FN6", "FP", "FS", "FU", "KDS"};
  for (const char* c : kCodes)
    if (code && !std::strcmp(code, c)) return true;
  return false;
}

// For a limit norm the recommendation text decides which limit is 100 per cent: a leading '<'
// keeps the upper limit, '>' takes the lower one, anything else the reference. If reference and
// lower limit are both 0, the upper limit is used without asking for the text. Other kinds measure
// against m_low: 40 against a lower limit of 50 gives 80. A zero or negative divisor gives 0
// instead of a division.
double PercentOfRecommendation(const CKDFuzzy& d, double x) {
  double r = 0;
  if (d.m_kind == kLimitNorm) {
    r = d.m_upper;
    if (d.m_ref != 0 || d.m_low != 0) {
      char text[256] = {};
      KDGetHeskRecommendation(text, &d, 0, 1, 0, 0);
      if (text[0] != '<') r = text[0] == '>' ? d.m_low : d.m_ref;
    }
  } else {
    r = d.m_low;
  }
  return r > DBL_MIN ? x / r * 100 : 0;
}

CAnalysisPainter& CAnalysisPainter::Instance() {
  static CAnalysisPainter painter;
  return painter;
}

void CAnalysisPainter::ResetFuzzyParameters() {
  FUZZYSET_SelectIndex(0);
  FUZZYSET_SetParameters(0, 5.0, 1.0, 10.0, 20.0, 0.0);
}

namespace {

// One cell's evaluation: the definition copied (and converted for shares), the prepared amounts.
struct Evaluation {
  bool rated = false;  // a definition, a profile and a code with rating
  CKDFuzzy definition;
  double bar_amount = 0;     // per day and person
  double number_amount = 0;  // per day and person for the numbers
};

// Returns null for a missing profile, for -1, for an index past the end and where the profile's
// entry itself is empty, so callers test the result instead of the index.
const CKDFuzzy* DefinitionAt(const CKDEsser* profile, int index) {
  if (!profile || index < 0 || index >= static_cast<int>(profile->m_definitions.size())) return nullptr;
  return profile->m_definitions[static_cast<std::size_t>(index)].get();
}

// Fills the result only for a code that has a definition and a rating. Otherwise rated stays
// false, and callers have to test it before using the definition or the amounts.
Evaluation Evaluate(const CKDEsser* profile, const CBeamCellData& block, const CAnalysisReferences& refs) {
  Evaluation e;
  const CBeamConfig& c = block.config;
  const CKDFuzzy* source = DefinitionAt(profile, c.valueIndex);
  if (!source || HasNoRating(c.key)) return e;
  e.rated = true;
  e.definition = *source;
  e.definition.m_owner = const_cast<CKDEsser*>(profile);
  const double persons = c.persons > 0 ? c.persons : 1;
  double bar = c.value;
  double number = c.value;
  // A sum of 6000 over 3 days and 2 persons gives 1000. With 0 days the sum stays undivided, and
  // the share conversions below are skipped too. The two amounts divide in a different order, so
  // they can differ here by rounding.
  if (c.days != 0) {
    bar = bar / c.days / persons;
    number = number / (c.days * persons);
  }
  if (c.days != 0) {
    const char* code = c.key;
    const std::size_t n = std::strlen(code);
    if (code[0] == 'P' && code[1] == 'B') {
      const CKDFuzzy* energy = DefinitionAt(profile, refs.energyIndex);
      // Without an energy sum and an energy reference above zero, the amount stays the daily one
      // and the limits stay unconverted.
      if (energy && refs.energy > 0 && energy->m_ref > 0) {
        // A share of the same headline's energy: the ratio of the two sums.
        bar = number = c.value / refs.energy;
        // The mass conversion is called with the G form of the code, so PBX becomes GBX. The
        // converted limits are then divided by the energy reference, which makes shares of them as
        // well.
        CString mass_code = code;
        mass_code.SetAt(0, 'G');
        const double base = energy->m_ref;
        ForEachLimit(e.definition, [&](double l) { return KLEnergie_Aus_Masse(mass_code.c_str(), l) / base * 0.1; });
      }
    } else if (code[0] == 'G' && code[1] == 'B') {
      bar = KLMasse_Aus_Energie(code, bar) * 100;
      number = KLMasse_Aus_Energie(code, number) * 100;
    } else if (n >= 3 && code[0] == 'F' && (code[1] == 'X' || code[1] == 'A')) {
      const CKDFuzzy* fat = DefinitionAt(profile, refs.fatIndex);
      if (fat && refs.fat > 0 && fat->m_ref > 0) {
        // Both sums cover the same days and persons, which cancel out, so the undivided value is
        // used. A limit becomes per cent of the fat reference: 10 against a fat reference of 80
        // gives 12.5.
        bar = number = c.value / refs.fat;
        const double base = fat->m_ref;
        ForEachLimit(e.definition, [&](double l) { return l / base * 100; });
      }
    }
  }
  e.bar_amount = bar;
  e.number_amount = number;
  return e;
}

}  // namespace

// Lets KDGetHeskRecommendation write the text from a copy of the definition. For energy carriers
// only the first character of that text is used, as the sign that tells which limit applies, and
// the quantity is formatted here instead.
CString CAnalysisPainter::RecommendationText(const CBeamCellData& block, LONG headline_flags) const {
  const CBeamConfig& c = block.config;
  const CKDFuzzy* source = DefinitionAt(m_profile, c.valueIndex);
  if (!source || HasNoRating(c.key)) return CString();
  CKDFuzzy d(*source);
  d.m_owner = const_cast<CKDEsser*>(m_profile);
  SelectFuzzy(d);
  const double plain_factor = static_cast<double>(c.days) * (c.persons > 0 ? c.persons : 1);
  const double factor = (headline_flags & kBeamDailyAverage) ? 1.0 : plain_factor;
  LONG presentation = 0;
  // The presentation is searched by its name, as its place in the list is not known here; without
  // a match, presentation 0 is used.
  if (!std::strcmp(c.key, "GKB")) {
    for (std::size_t p = 0; p < d.m_presentations.size(); ++p)
      if (d.GetPresentationName(static_cast<int>(p)) == "BE") presentation = static_cast<LONG>(p);
  }
  char text[256] = {};
  KDGetHeskRecommendation(text, &d, presentation, factor, block.sameUnits, block.decimals);
  if (!IsEnergyCarrier(c.key)) return text;
  char lead = text[0];
  double q = d.m_ref;
  // The sign picks the limit: '<' the upper, '>' the lower, no sign the reference. Setting lead to
  // 0 keeps another first character, such as a digit, out of the result.
  if (lead == '<')
    q = d.m_upper;
  else if (lead == '>')
    q = d.m_low;
  else
    lead = 0;
  q *= plain_factor;
  CString unit = KNutUnitLong(KNutMakeId(c.key)) ? KNutUnitLong(KNutMakeId(c.key)) : "";
  // G codes hold their limits as mass, so the quantity is converted to energy first; the unit J
  // also lets FormatQuantity switch to calories.
  if (c.key[0] == 'G') {
    q = KLEnergie_Aus_Masse(c.key, q);
    unit = "J";
  }
  const CString quantity =
      FormatQuantity(q, unit.c_str(), block.sameUnits || m_unitSwitch, block.sameUnits != 0, block.decimals, c.key);
  CString result;
  if (lead) result += lead;
  result += " ";
  result += quantity;
  return result;
}

namespace {

CString RatingText(const Evaluation& e) {
  CQuantity quantity = RatingFormat();
  quantity.m_value = RatingAt(e.definition, e.number_amount);
  quantity.SetUnit(nullptr);
  char buffer[64] = {};
  quantity.Format(buffer, 41);
  return buffer;
}

// The cast cuts off the fraction rather than rounding, so 99.9 shows as 99 %.
CString PercentText(double p) {
  CString shown;
  shown.Format("%d %%", static_cast<int>(p));
  return shown;
}

}  // namespace

// Labels come from the first layout. Bars have no text of their own, so elements 2 and 4 return
// the number of their value lines, and element 5 returns an empty text once the cell is evaluated.
CString CAnalysisPainter::LineText(const CBeamCellData& block, int element, const CAnalysisReferences& refs) const {
  CFormulaErrorsToTrace quiet;
  const CBeamConfig& c = block.config;
  if (element < 0 || element >= CBeamLine::kElements || c.layoutCount < 1) return CString();
  const CString label = c.layouts[0].slots[element].text;
  if (!block.active || !DefinitionAt(m_profile, c.valueIndex)) return label;
  if (element == 0) return RecommendationText(block, c.layouts[0].options);
  const Evaluation e = Evaluate(m_profile, block, refs);
  if (!e.rated) return CString();
  switch (element) {
    case 1:
    case 2:
      return RatingText(e);
    case 3:
    case 4:
      return PercentText(PercentOfRecommendation(e.definition, e.number_amount));
    default:
      return CString();
  }
}

void CAnalysisPainter::DrawCell(CDC* dc, const RECT& rect, CGridCell& cell, CBeamCellData& block, int selected,
                                int current, CCellType* type, const CAnalysisColours& colours,
                                const CAnalysisReferences& refs) {
  // Formulas of presentations may fail while painting: the trace hears of it, no box opens.
  CFormulaErrorsToTrace quiet;
  const CBeamConfig& c = block.config;
  const int total = c.total;
  const int height = rect.bottom - rect.top;
  const bool mono = GridPrintsBlackWhite();
  const CKDFuzzy* source = DefinitionAt(m_profile, c.valueIndex);
  const Evaluation e = block.active ? Evaluate(m_profile, block, refs) : Evaluation{};
  const bool no_rating = HasNoRating(c.key);
  const LONG headline_flags = c.layoutCount > 0 ? c.layouts[0].options : 0;
  int i = 0;

  // Draws one line and moves i on, so calls must come in order from top to bottom. A null slot
  // stands for the value line, which prints value_text instead.
  const auto draw_line = [&](CBeamLine::Slot* slot, LONG kind, const char* value_text) {
    if (total <= 0) return;
    // Multiplying before dividing spreads the remainder and leaves no gaps: a height of 50 with 3
    // lines has its edges at 0, 16, 33 and 50.
    const RECT line{rect.left, rect.top + height * i / total, rect.right, rect.top + height * (i + 1) / total};
    ++i;
    // Without a device context the recommendation still has to run, because its text is stored in
    // the slot, where GetWidestText can read it.
    if (!dc && !(slot && (kind & ~(8 | 64)) == kBeamRecommendation)) return;
    // Colours and alignment are set on a copy, so the grid's own cell keeps its format for the
    // following lines and later paints.
    CGridCell drawn(cell);
    const LONG h = kind & ~(kBeamEvaluationInOneLine | kBeamPercentInOneLine);
    int entry = -1;
    switch (h) {
      case kBeamRecommendation:
        entry = 0;
        break;
      case kBeamEvaluationValue:
      case kBeamEvaluationBar:
        entry = 1;
        break;
      case kBeamPercentValue:
      case kBeamPercentBar:
        entry = 3;
        break;
      case kBeamNewFuzzyBar:
        entry = 5;
        break;
      default:
        break;
    }
    LONG painter = h;
    const LONG extra = kind & ~(kBeamRecommendation | kBeamEvaluationValue | kBeamEvaluationBar | kBeamPercentValue |
                                kBeamPercentBar | kBeamNewFuzzyBar);
    // A one-line flag turns the value slot into a bar with its number: flag 10 (2 + 8) becomes
    // painter 12 (4 + 8), and 80 (16 + 64) becomes 96 (32 + 64).
    if (extra == kBeamEvaluationInOneLine) {
      painter = kBeamEvaluationBar | kBeamEvaluationInOneLine;
      entry = 1;
    } else if (extra == kBeamPercentInOneLine) {
      painter = kBeamPercentBar | kBeamPercentInOneLine;
      entry = 3;
    }
    COLORREF back = drawn.GetBackColor();
    COLORREF text = colours.valueText;
    if (entry >= 0) {
      back = colours.back[entry];
      text = colours.text[entry];
    }
    if (mono) {
      back = RGB(255, 255, 255);
      text = RGB(0, 0, 0);
    }
    if (block.active) {
      drawn.SetBackColor(back);
      drawn.SetTextColor(text);
    }
    const auto draw_text = [&](const CString& shown, int alignment) {
      if (!dc || !type) return;
      drawn.SetAlignment(alignment);
      type->DrawCellText(dc, line, drawn, selected, current, shown);
    };
    const bool evaluates = block.active && e.rated && source && m_profile;
    if (!slot) {
      draw_text(value_text, cell.GetAlignment());
    } else if (!block.active || c.valueIndex < 0 || !m_profile || !source) {
      draw_text(slot->text, cell.GetAlignment());
    } else if (painter == kBeamRecommendation) {
      const CString recommendation = RecommendationText(block, headline_flags);
      // The slot is cleared and takes all but its last byte, so the stored text stays terminated;
      // the drawing below uses the uncut text.
      std::memset(slot->text, 0, sizeof slot->text);
      std::strncpy(slot->text, recommendation.c_str(), sizeof slot->text - 1);
      draw_text(recommendation, (block.sameUnits ? kGridAlignRight : 0) | kGridAlignVCenter);
    } else if (painter == kBeamEvaluationValue) {
      draw_text(evaluates ? RatingText(e) : CString(), kGridAlignCenter | kGridAlignVCenter);
    } else if (painter == kBeamPercentValue) {
      draw_text(
          evaluates && !no_rating ? PercentText(PercentOfRecommendation(e.definition, e.number_amount)) : CString(),
          kGridAlignCenter | kGridAlignVCenter);
    } else if (dc) {
      // Our device contexts are true-colour: the nearest colour is the colour itself.
      const COLORREF fill = back;
      const COLORREF ink = text;
      dc->FillSolidRect(&line, fill);
      if ((painter & kBeamEvaluationBar) && evaluates) {
        double v = RatingAt(e.definition, e.bar_amount);
        if (v < 0.01) v = 0;
        const COLORREF old = dc->SetTextColor(ink);
        DrawOutfitLine(Outfit(), dc, line, static_cast<float>(v), e.bar_amount > e.definition.m_ref ? TRUE : FALSE,
                       (painter & kBeamEvaluationInOneLine) ? TRUE : FALSE, RatingFormat());
        dc->SetTextColor(old);
      } else if (painter == kBeamNewFuzzyBar && evaluates) {
        const DWORD id = KNutMakeId(c.key);
        const char* unit = KNutUnitLong(id) ? KNutUnitLong(id) : "";
        const int digits = static_cast<int>(Setting(kQuantityDigits, 3));
        // Both markers on the scale of the bar's colours, which is one day of one person's: the intake
        // is taken per day and person, so the recommendation is too.
        CQuantity recommended(DecimalChar(), digits, 1);
        recommended.m_value = recommended.m_entered = e.definition.m_ref;
        recommended.SetUnit(unit);
        CQuantity actual(DecimalChar(), digits, 1);
        actual.m_value = actual.m_entered = e.bar_amount;
        actual.SetUnit(unit);
        DrawFuzzyBeam(dc, line, Outfit(), e.definition, recommended, actual, "%s", "%s", 0, TRUE);
      } else if ((painter & kBeamPercentBar) && evaluates) {
        const double p = PercentOfRecommendation(e.definition, e.bar_amount);
        const bool with_number = (painter & kBeamPercentInOneLine) != 0;
        const int line_height = line.bottom - line.top;
        const RECT area = with_number
                              ? RECT{line.left, line.top + 3, line.right, line.bottom - 2}
                              : RECT{line.left, line.top + line_height / 4, line.right, line.bottom - line_height / 4};
        const int width = area.right - area.left;
        const int middle = area.left + width / 2;
        // 100 per cent fills half the width and 200 per cent all of it: with a width of 200, p =
        // 50 gives 50 pixels. Negative values give length 0, and larger ones are held at the full
        // width.
        const int length = static_cast<int>(std::min(std::max(p, 0.0) / 100, 2.0) * width / 2);
        if (area.bottom > area.top) {
          dc->FillSolidRect(area.left, area.top, length, area.bottom - area.top, kBarColour);
          // Above 200 per cent the right half is painted over in the second colour, so this must
          // follow the normal fill. The frame comes last to stay visible.
          if (p / 100 > 2)
            dc->FillSolidRect(middle, area.top, area.right - middle, area.bottom - area.top, kOverColour);
          CBrush frame(kBarColour);
          dc->FrameRect(&area, &frame);
        }
        CPen pen(PS_SOLID, 1, kMarkColour);
        CPen* old_pen = dc->SelectObject(&pen);
        const int line_middle = line.left + (line.right - line.left) / 2;
        if (with_number) {
          const CString shown = PercentText(p);
          // A transparent background lets the bar show behind the number. Mode and colour are put
          // back because the same context draws the next lines.
          const int old_mode = dc->SetBkMode(TRANSPARENT);
          const COLORREF old_text = dc->SetTextColor(ink);
          RECT place = line;
          dc->DrawText(shown, &place, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
          dc->SetTextColor(old_text);
          dc->SetBkMode(old_mode);
          dc->MoveTo(line_middle, line.top);
          dc->LineTo(line_middle, line.top + 3);
          dc->MoveTo(line_middle, line.bottom - 3);
          dc->LineTo(line_middle, line.bottom);
        } else {
          dc->MoveTo(line_middle, line.top);
          dc->LineTo(line_middle, line.bottom);
        }
        // The local pen must be out of the context before it is destroyed at the end of this
        // block.
        dc->SelectObject(old_pen);
      }
    }
    // The separator is drawn after the contents, because the fill of a bar line would cover it.
    if (dc) {
      dc->MoveTo(line.left, line.top);
      dc->LineTo(line.right, line.top);
    }
  };

  for (int g = 0; g < c.layoutCount && g < CBeamConfig::kLayouts; ++g) {
    CBeamLine& layout = block.config.layouts[g];
    for (int k = 0; k < layout.count && k < 8; ++k) {
      const LONG entry = layout.order[k];
      if (entry < 0 || entry >= CBeamLine::kElements) continue;
      draw_line(&layout.slots[entry], layout.slots[entry].flag, nullptr);
    }
  }
  char value_text[32] = {};
  // At most 31 characters are taken from the name, which leaves the last byte of the zeroed buffer
  // as terminator.
  std::memcpy(value_text, c.name, strnlen(c.name, 31));
  draw_line(nullptr, 0, value_text);
}
