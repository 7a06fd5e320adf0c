/*
 * Builds the plain data that tells a headline cell which beam lines to show, and the texts around
 * it. Build turns option bits into slots and a drawing order, CBeamConfig::Init copies the layouts
 * and counts the lines, and CBeamCellData::Init copies the configuration into the cell's block.
 * These three structures are cleared with memset, so they must stay free of members that own
 * memory. The label set is the shared source of layouts, and copies taken from it do not follow
 * its later changes.
 */
#include "grid/beam_cells.h"

#include <cstring>

#include "common/plan/plan_items.h"
#include "gui/dc.h"
#include "tamsil/tamsil.h"

namespace {

constexpr LONG kSlotFlags[CBeamLine::kElements] = {kBeamRecommendation, kBeamEvaluationValue, kBeamEvaluationBar,
                                                   kBeamPercentValue,   kBeamPercentBar,      kBeamNewFuzzyBar};

// At most field - 1 characters are copied, so the zeroed last byte ends the text; null gives an
// empty text.
void CopyCut(char* target, std::size_t field, const char* text) {
  std::memset(target, 0, field);
  if (text) std::strncpy(target, text, field - 1);
}

}  // namespace

// ---- one line layout ----

void CBeamLine::Reset() { std::memset(this, 0, sizeof *this); }

void CBeamLine::SetSlot(int element, const char* text, LONG flag) {
  CopyCut(slots[element].text, kSlotText, text);
  slots[element].flag = flag;
}

void CBeamLine::ClearSlot(int element) { SetSlot(element, nullptr, 0); }

// Texts and flags go into the slots first, then the order is rebuilt from the options: 311 gives 0
// to 5 with count 6, while 9 gives 0 and 1 with count 2. Option 128 clears the layout only when it
// stands alone.
void CBeamLine::Build(LONG o, const std::array<const char*, kElements>& texts) {
  if (o == kBeamCleared) {
    Reset();
    // A cleared layout takes its options from the texts given.
    for (int i = 0; i < kElements; ++i)
      if (texts[i]) o |= kSlotFlags[i];
  }
  options = o;
  for (int i = 0; i < kElements; ++i)
    if (texts[i]) SetSlot(i, texts[i], kSlotFlags[i]);
  count = 0;
  if (o & kBeamRecommendation) order[count++] = 0;
  // In one line, slot 1 stands for number and bar together, and slot 2 is left out of the order. A
  // slot with flag 0 has not been filled and stays that way.
  if (o & kBeamEvaluationInOneLine) {
    order[count++] = 1;
    if (slots[1].flag) slots[1].flag |= kBeamEvaluationInOneLine;
  } else {
    if (o & kBeamEvaluationValue) order[count++] = 1;
    if (o & kBeamEvaluationBar) order[count++] = 2;
    slots[1].flag &= ~kBeamEvaluationInOneLine;
  }
  if (o & kBeamPercentInOneLine) {
    order[count++] = 3;
    if (slots[3].flag) slots[3].flag |= kBeamPercentInOneLine;
  } else {
    if (o & kBeamPercentValue) order[count++] = 3;
    if (o & kBeamPercentBar) order[count++] = 4;
    slots[3].flag &= ~kBeamPercentInOneLine;
  }
  if (o & kBeamNewFuzzyBar) order[count++] = 5;
}

// ---- a cell's configuration ----

void CBeamConfig::Reset() { std::memset(this, 0, sizeof *this); }

void CBeamConfig::AppendLayout(const CBeamLine& layout) {
  if (layoutCount >= kLayouts) return;
  layouts[layoutCount++] = layout;
  total += layout.count;
}

void CBeamConfig::Init(LONG persons_, const char* name_, LONG days_, LONG value_index, const char* key_, double value_,
                       const CBeamLine* first, const CBeamLine* second, const CBeamLine* third) {
  // Clearing comes first because AppendLayout adds at layoutCount; name_ and key_ must therefore
  // not point into this configuration. The total starts at 1 for the value line, so layouts of 2
  // and 3 elements make 6.
  Reset();
  total = 1;
  CopyCut(name, sizeof name, name_);
  CopyCut(key, sizeof key, key_);
  for (const CBeamLine* layout : {first, second, third})
    if (layout) AppendLayout(*layout);
  valueIndex = value_index;
  days = days_;
  persons = persons_;
  value = value_;
}

// ---- the cell block ----

void CBeamCellData::Init(CPlanNode* owner, BeamDrawCallback draw, const CBeamConfig* configuration, LONG same_units,
                         LONG decimal_places) {
  std::memset(this, 0, sizeof *this);
  // 0 is a valid index, so the cleared fields need -1 to mean none.
  energyIndex = fatIndex = -1;
  node = owner;
  callback = draw;
  sameUnits = same_units;
  decimals = decimal_places;
  if (configuration) {
    config = *configuration;
    active = 1;
  }
}

CString CBeamCellData::GetWidestText(CDC* dc) const {
  if (!active) return CString();
  CString widest;
  LONG widest_extent = -1;
  const auto consider = [&](const char* text) {
    const LONG extent = dc ? dc->GetTextExtent(CString(text)).cx : static_cast<LONG>(std::strlen(text));
    if (extent > widest_extent) {
      widest_extent = extent;
      widest = text;
    }
  };
  for (int l = 0; l < config.layoutCount && l < CBeamConfig::kLayouts; ++l) {
    const CBeamLine& layout = config.layouts[l];
    for (int i = 0; i < layout.count && i < CBeamLine::kElements; ++i) consider(layout.slots[i].text);
  }
  consider(config.name);
  return widest;
}

// ---- the label set ----

CBeamLabelSet::CBeamLabelSet(LONG options, const std::array<const char*, CBeamLine::kElements>& labels) {
  for (int i = 0; i < CBeamLine::kElements; ++i) m_labels[i] = labels[i] ? labels[i] : "";
  ApplyFlags(options);
}

void CBeamLabelSet::ApplyFlags(LONG options) {
  std::array<const char*, CBeamLine::kElements> texts{};
  std::array<const char*, CBeamLine::kElements> empty{};
  for (int i = 0; i < CBeamLine::kElements; ++i) {
    if (!(options & kSlotFlags[i])) continue;
    texts[i] = m_labels[i].c_str();
    // An empty text, unlike null, makes Build set the slot's flag.
    empty[i] = "";
  }
  for (CBeamLine& layout : m_layouts) layout.Reset();
  m_layouts[0].Build(options, texts);
  for (int l = 1; l < 4; ++l) m_layouts[l].Build(options, empty);
}

CBeamLabelSet& PlanBeamLabels() {
  static CBeamLabelSet labels = [] {
    CBeamLabelSet set(kBeamLabelOptions, {T(3001016), T(3001017), T(3001018), T(3001013), T(3001014), T(3001015)});
    // The grid starts every layout with the recommendation line and the evaluation in one line.
    for (CBeamLine& layout : set.m_layouts) layout.Build(kBeamRecommendation | kBeamEvaluationInOneLine);
    return set;
  }();
  return labels;
}

const CBeamConfig& DefaultBeamConfig() {
  static const CBeamConfig config = [] {
    CBeamConfig c;
    // The layout is copied at the first use, so a later ApplyFlags on the label set does not reach
    // this configuration.
    c.Init(1, T(3001022), 1, -1, "", 0, &PlanBeamLabels().m_layouts[0]);
    return c;
  }();
  return config;
}

// ---- headline texts ----

CString FormatLevelText(const CPlanHeadlineItem& headline) {
  CString text;
  if (headline.IsFolded())
    text.Format("+%d %s%d", headline.GetChildren()->CountSiblings(), T(3001029), headline.m_nLevel);
  else
    text.Format("- %s%d", T(3001029), headline.m_nLevel);
  return text;
}

CString FormatDaysText(const CPlanHeadlineItem& headline) {
  if (headline.m_wDays == 0) return CString();
  CString text;
  text.Format("%d %s", headline.m_wDays, T(headline.m_wDays == 1 ? 3001031 : 3001032));
  return text;
}

CString GetHeadlineLevelName(int level) {
  switch (level) {
    case 1:
    case 6:
    case 8:
      // The literal is split because b and e are hex digits and would otherwise be read as part of
      // the escape.
      return "\xDC"
             "berschrift";
    case 2:
      return T(3200032);
    case 3:
      return T(3200033);
    case 4:
      return T(3200034);
    case 5:
      return T(3200035);
    case 7:
      return T(3200037);
    default:
      return CString();
  }
}
