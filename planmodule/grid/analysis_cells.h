#pragma once
// The analysis cells of headline rows: each cell is split into lines that rate the headline's sum against
// the client's recommendation (recommendation text, rating number and bar, per-cent value and bar, the
// new fuzzy bar) above the sum itself. The painter draws from a copy of the nutrient's definition, so a
// paint never changes the client's profile.

#include "framework/cstring.h"
#include "framework/gdi_types.h"
#include "framework/types.h"

class CCellType;
class CDC;
class CGridCell;
class CKDEsser;
class CKDFuzzy;
struct CBeamCellData;

// Entries 0 recommendation, 1 rating and fuzzy bar, 3 per-cent lines, 5 new fuzzy bar (2 and 4 unused);
// the value line takes the cell's own background and the first level's text colour.
struct CAnalysisColours {
  static constexpr int kEntries = 6;
  COLORREF back[kEntries];
  COLORREF text[kEntries];
  COLORREF valueText;
};
const CAnalysisColours& DefaultAnalysisColours();

// The energy and fat sums of the headline a share cell belongs to, with their definitions' indexes
// (-1 when the headline has no such column or the profile no such definition).
struct CAnalysisReferences {
  double energy = 0;
  int energyIndex = -1;
  double fat = 0;
  int fatIndex = -1;
};

// The references a cell's block carries.
CAnalysisReferences ReferencesOf(const CBeamCellData& block);

// Codes that show no recommendation, rating or bar.
bool HasNoRating(const char* code);
// The sum in per cent of the definition's recommendation; 0 when the recommendation is 0.
double PercentOfRecommendation(const CKDFuzzy& definition, double amount);

class CAnalysisPainter {
 public:
  static CAnalysisPainter& Instance();

  void RegisterProfile(const CKDEsser* profile) { m_profile = profile; }
  const CKDEsser* Profile() const { return m_profile; }
  // Fuzzy set 0 back to its start curve (kind 0, reference 5, lower 1, upper 10, bad 20).
  static void ResetFuzzyParameters();

  // Draws every line of the cell, the value line last; without a device context only the recommendation
  // texts are computed into their entries (for the column widths).
  void DrawCell(CDC* dc, const RECT& rect, CGridCell& cell, CBeamCellData& block, int selected, int current,
                CCellType* type, const CAnalysisColours& colours, const CAnalysisReferences& references);

  // The recommendation line's text of the block (empty without rating, definition or profile).
  CString RecommendationText(const CBeamCellData& block, LONG headline_flags) const;

  // The text a line of the element shows (its label where the cell evaluates nothing), for copies.
  CString LineText(const CBeamCellData& block, int element, const CAnalysisReferences& references) const;

  // Recommendation quantities in the nutrient's default unit (command 3113).
  bool m_unitSwitch = false;

 private:
  const CKDEsser* m_profile = nullptr;
};
