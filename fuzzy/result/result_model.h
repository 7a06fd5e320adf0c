#pragma once
// The result of one analysis or optimisation: one row per nutrient and presentation with its reference,
// amounts and fuzzy ratings, read line by line from the planner's result file against the eater profile
// the run used, written to the client nutrient table as it is read, and laid out as the result table
// (columns, cells and painters) that the window, the printout and the copy command use.

#include <memory>
#include <optional>
#include <vector>

#include "common/fuzzy/fuzzy.h"
#include "common/key/foodstuff_key.h"
#include "common/layout/outfit.h"
#include "common/numbers/quantity.h"
#include "framework/cstring.h"
#include "result/plot_layout.h"
#include "result/text_table.h"

class CKDEsser;
class CKundeNutRec;
class CFont;
class CCellPainter;

// The two modes, also the ids of the column lists and of the copy settings group.
inline constexpr LONG kAnalysisMode = 20004;
inline constexpr LONG kOptimisationMode = 20005;

// One value with its texts; a negative value shows as empty texts.
struct CKDResultCell {
  double value = 0;
  CString text;
  CString number;
  CString unit;
};

// The recommendation a definition's template gives: a type character ("0", "1", "2", "Q", "q", "E";
// 0 none) with its format text, the recommendation value and a second value, and the reference-source
// bits (bit 0 the intelligent reference, bit 1 the reference) of the chosen-reference column.
struct CKDRecommendation {
  char type = 0;
  CString format;
  double value = 0;
  double second = 0;
  int reference_source = 0;
};

struct CKDResultRow {
  CKDFuzzy definition;
  CKDResultCell reference;
  CKDResultCell analysis;
  CKDResultCell analysis_rating;
  BOOL analysis_high = 0;
  CKDResultCell optimisation;
  CKDResultCell optimisation_rating;
  BOOL optimisation_high = 0;
  BOOL result_row = 0;
  WORD presentation_type = 0;
  CString stored_name;
  CString second_text;
  int presentation = 0;
  CKDRecommendation recommendation;
  std::optional<CString> intelligent_reference;
};

// A row rated per energy: the definition with its limits divided by the energy density's REF.
struct CKDDensityLink {
  CKDFuzzy definition;
  int presentation = 0;
  int energy_index = -1;
  double analysis = 0;
  double optimisation = 0;
  CKDResultRow* row = nullptr;
};

// The P/S values of the "FUPS" line, which the P/S ratio presentations rate against.
struct PSValues {
  double analysis = 0;
  double optimisation = 0;
  double ref = 0;
};

// The totals of the period that the energy density divides by.
struct PeriodTotals {
  double analysis = 0;
  double optimisation = 0;
};

// Whether a result shows the energy density: the setting (10061) on, or the English edition (the
// language text 5000000), which always shows it.
bool ShowsEnergyDensity(LONG setting, const char* language);

class CKDDisplayAnalysisOptimization : public CTextTable {
 public:
  CKDDisplayAnalysisOptimization(LONG mode, const CFK& client);
  ~CKDDisplayAnalysisOptimization() override;

  void SetEsser(CKDEsser* esser);
  CKDDisplayAnalysisOptimization& operator<<(const char* line);
  // Rates the density links per energy with the period's totals and the number of days.
  void UpdateEnergyDensity(double days, const PeriodTotals& totals);
  void SetFonts(CFont* normal, CFont* bold, CFont* small);
  void LoadPrintMargins();
  void LoadDigitSettings();

  // Columns and the table (result_columns.cpp).
  void AddColumn(DWORD id, int display_width, int print_width, UINT flags, UINT heading_format, UINT cell_format,
                 int heading_margin, int cell_margin);
  void ClearColumns();
  void FinishAddingData();
  // The clipboard text of the copy command for the chosen columns and options (copy_text.cpp).
  struct CopyChoice {
    std::vector<LONG> columns;
    bool options[6] = {};
    bool nutrients_horizontal = false;
  };
  CString BuildCopyText(const CopyChoice& choice);
  // The copy command: the copy dialog, then the text on the clipboard.
  void CopyToClipboard(HWND window);

  // The text of a column kind for a row, as the table shows it (copy: as the copy text has it).
  CString CellText(CKDResultRow& row, DWORD id, bool copy);

  LONG mode() const { return m_mode; }
  CKDEsser* esser() const { return m_esser; }
  const std::vector<std::unique_ptr<CKDResultRow>>& rows() const { return m_resultRows; }
  std::vector<std::unique_ptr<CKDResultRow>>& rows() { return m_resultRows; }
  const std::vector<std::unique_ptr<CKDDensityLink>>& density_links() const { return m_densityLinks; }
  const std::vector<DWORD>& column_ids() const { return m_columnIds; }
  BOOL off_definition() const { return m_offDefinition; }
  const PSValues& ps_values() const { return m_ps; }
  bool energy_density_shown() const { return m_energyDensityShown; }
  CKundeNutRec* kunde_nut() const { return m_kundeNut; }
  void set_kunde_nut(CKundeNutRec* table) { m_kundeNut = table; }
  void SetRecommendation(const char* code, const CKDRecommendation& recommendation);

  CPlotLayout m_screenLayout;
  CPlotLayout m_printTemplate;
  CPlotLayout m_pageLayout;
  CGroupOutfit m_outfit;
  CFK m_client;
  LONG m_mode;
  CString m_foot[2];
  // The print's title, set with the run's block: what the result is of and for whom, then the key, the
  // period and the date; and the name of its PDF ("Analyse Erika Muster").
  CString m_title[2];
  CString m_printName;
  CQuantity m_number{'.', 3, 0};
  int m_quantityDigits = 3;
  int m_fuzzyDigits = 2;
  int m_intelligentDigits = 2;
  int m_kestilDigits = 3;
  BOOL m_valuesConverted = 0;
  double m_marks[2] = {-1.0, -1.0};
  RECT m_drawingRect{};
  CFont* m_fonts[3] = {};

 private:
  CKDFuzzy* FindDefinition(const CString& code) const;
  int DefinitionIndex(const CString& code) const;
  const CKDResultRow* FindRow(const CString& code) const;
  void ReadNutrientLine(const char* remainder);
  void ApplyRatioPresentation(CKDResultRow& row, int presentation);
  void SortDefinitions();
  void FillRow(int table_row, CKDResultRow& row);
  void ConvertValues(CKDResultRow& row);
  void FormatCells(CKDResultRow& row);
  CCellPainter* MakePainters(CKDResultRow& row, DWORD id);

  CKundeNutRec* m_kundeNut = nullptr;
  CKDEsser* m_esser = nullptr;
  bool m_energyDensityShown = false;
  BOOL m_offDefinition = 0;
  PSValues m_ps;
  std::vector<std::unique_ptr<CKDResultRow>> m_resultRows;
  std::vector<DWORD> m_columnIds;
  std::vector<std::unique_ptr<CCellPainter>> m_painters;
  std::unique_ptr<CCellPainter> m_colorStripPainter;
  std::vector<std::unique_ptr<CKDDensityLink>> m_densityLinks;
  std::vector<std::pair<CString, CKDRecommendation>> m_recommendations;
};
