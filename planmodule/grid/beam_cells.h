#pragma once
// The beam indicators of the plan grid's headline rows: CBeamLine is one line layout (which of the six
// elements are drawn, in which order), CBeamConfig what one cell's beam shows, CBeamCellData the extra-data
// block of such a cell. The label set holds the four layouts the grid's cells start from.

#include <array>

#include "framework/cstring.h"
#include "framework/types.h"

class CDC;
class CPlanNode;
class CPlanHeadlineItem;
struct CBeamCellData;

// Option bits of a layout (the low 16 bits are a headline's beam options).
inline constexpr LONG kBeamRecommendation = 1;
inline constexpr LONG kBeamEvaluationValue = 2;
inline constexpr LONG kBeamEvaluationBar = 4;
inline constexpr LONG kBeamEvaluationInOneLine = 8;
inline constexpr LONG kBeamPercentValue = 16;
inline constexpr LONG kBeamPercentBar = 32;
inline constexpr LONG kBeamPercentInOneLine = 64;
inline constexpr LONG kBeamCleared = 128;
inline constexpr LONG kBeamNewFuzzyBar = 256;
inline constexpr LONG kBeamDailyAverage = 512;
// The options of the plan grid's label set: every element on a line of its own.
inline constexpr LONG kBeamLabelOptions = 311;

struct CBeamLine {
  static constexpr int kElements = 6;
  static constexpr int kSlotText = 32;

  struct Slot {
    char text[kSlotText];
    LONG flag;
  };

  // With options 128 the layout is zeroed and its options follow from the texts given. Null texts leave
  // their slots as they are.
  void Build(LONG options, const std::array<const char*, kElements>& texts = {});
  void Reset();
  void SetSlot(int element, const char* text, LONG flag);
  void ClearSlot(int element);

  Slot slots[kElements];
  LONG order[8];
  LONG options;
  LONG count;  // entries of the order that are drawn, one line each
};

// Unused: the analysis cells draw through the grid's draw hook (analysis_cells.h).
using BeamDrawCallback = void (*)(CDC* dc, const void* rect, const CBeamCellData* data);

struct CBeamConfig {
  static constexpr int kLayouts = 3;

  void Reset();
  // Up to three layouts; name and key are cut to their fields.
  void Init(LONG persons, const char* name, LONG days, LONG value_index, const char* key, double value,
            const CBeamLine* first = nullptr, const CBeamLine* second = nullptr, const CBeamLine* third = nullptr);
  void AppendLayout(const CBeamLine& layout);

  LONG total;  // 1 plus the element counts of all layouts
  LONG layoutCount;
  CBeamLine layouts[kLayouts];
  LONG valueIndex;  // in the client's eater profile, -1 for none
  LONG days;
  LONG persons;
  char key[8];
  char name[64];
  double value;
};

struct CBeamCellData {
  // Active when a configuration is given (copied); else the configuration is zeroed.
  void Init(CPlanNode* owner, BeamDrawCallback draw, const CBeamConfig* configuration, LONG same_units,
            LONG decimal_places);
  // The widest of the drawn slot texts of every layout and of the name; empty for an inactive block.
  CString GetWidestText(CDC* dc) const;

  CPlanNode* node;
  LONG active;
  LONG sameUnits;
  LONG decimals;
  BeamDrawCallback callback;
  LONG reserved;
  CBeamConfig config;
  // The energy and fat sums of the same row, the references of its share cells (index -1: none).
  double energySum;
  LONG energyIndex;
  double fatSum;
  LONG fatIndex;
};

// The first layout carries the six labels, the other three an empty text in each slot whose option is
// set: layout 1 serves headline cells in column 4, 2 column 5, 3 column 6, 4 the nutrient columns.
class CBeamLabelSet {
 public:
  CBeamLabelSet(LONG options, const std::array<const char*, CBeamLine::kElements>& labels);
  void ApplyFlags(LONG options);

  std::array<CString, CBeamLine::kElements> m_labels;
  CBeamLine m_layouts[4];
};

// The plan grid's label set (options 311) and default configuration, made at the first use.
CBeamLabelSet& PlanBeamLabels();
const CBeamConfig& DefaultBeamConfig();

// "+3 Ebene 2" for a folded headline with three folded nodes, "- Ebene 2" unfolded.
CString FormatLevelText(const CPlanHeadlineItem& headline);
// "1 Tag", "7 Tage", empty for 0 days.
CString FormatDaysText(const CPlanHeadlineItem& headline);
// The name a headline of the level gets: levels 1, 6 and 8 "Überschrift", 2 "Wochen", 3 "Woche", 4 "Tag",
// 5 "Mahlzeit", 7 "Rezept"; empty for any other level.
CString GetHeadlineLevelName(int level);
