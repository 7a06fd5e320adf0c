#pragma once
// The texts of the analysis and optimisation result form that follow from the run's data alone: its
// caption, the client line and the summary lines, the operator and curve text, the mark icons, the copied
// table of the foodstuff rows and the item clipboard's mode.

#include <array>
#include <vector>

#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"

struct CommonBlock;

enum SummaryText {
  kOwnerKeyText,
  kOwnerName,
  kHeadingPrefix,
  kPeriodLine,
  kPersonsLine,
  kAgeLine,
  kWeightLine,
  kHeightLine,
  kBmiLine,
  kBodyFatLine,
  kDietText,
  kAnalysisMark,
  kOptimisationMark,
  kPortionChanges,
  kOperatorText,
  kSummaryCount,
};
using SummaryTexts = std::array<CString, kSummaryCount>;

struct ResultTexts {
  CString caption;      // "Ergebnis für Verzehr von Klient"
  CString client_line;  // "Analyse: Klient: ...   Zeitraum: 7 Tage, 1 Person"
  SummaryTexts summary;
};

// days: the period the form shows (the plan's recommendation days in plan state, else the block's).
ResultTexts BuildResultTexts(const CommonBlock& block, bool analysis, bool plan_state, LONG days, bool allow_lp);
// "[ operator ]\n[ curve ]" by the block's codes and parameters.
CString OperatorCurveText(SHORT op, SHORT curve, double lp, double sw3, double start_slope);

// The evaluation letters: the long one with Word output outside the plan state, the short one as well only
// with German texts (language: text 5000000).
struct LetterButtons {
  bool long_letter = false;
  bool short_letter = false;
};
LetterButtons ShownLetterButtons(bool word_available, bool plan_state, const char* language);
// The letter kind a button starts (analysis 8 long, 14 short; optimisation 6 and 12), 0 when it may not.
LONG LetterKind(bool analysis, bool brief, bool word_available, const char* language);

// The mark icon 1 to 4 of a mark value (a Kestil mark is ten times the value).
int MarkIcon(double value, bool kestil_mark);

// One foodstuff row of the result as the form keeps it.
struct ResultRow {
  CFK key;
  CString name;
  CString amount;          // "Istmenge"
  CString target;          // "Sollmenge"
  CString amount_portion;  // the portion text of the amount
  CString portion;         // "Portion"
  CString variation;       // "Variation"
  LONG serving = 0, unit = 0;
};

// The copy dialog's choice: the options by the kind's index order, the switched-on column ids in order.
struct CopyTableOptions {
  bool horizontal = false;
  std::vector<bool> options;
  std::vector<int> columns;
};

// The column ids of the copy table and the option names of the kind.
std::vector<int> ExportColumnIds(bool analysis);
const char* ExportColumnKey(int id, bool analysis);
// The caption of a column: each names its own content.
const char* ExportColumnCaption(int id);
std::vector<CString> ExportOptionNames(bool analysis, char owner_type);

// The table text of the selected rows (indices into rows) with the header lines the options ask for;
// lines gets the number of data lines.
CString BuildExportTable(const std::vector<int>& selected, const std::vector<ResultRow>& rows,
                         const CopyTableOptions& options, bool analysis, char owner_type, const ResultTexts& texts,
                         int* lines = nullptr);

// The printed width of the name column (1): what the page leaves beside the others, at least three times
// the key column (0); widths holds count columns.
int PrintNameColumnWidth(const int* widths, int count, int printable_width);

// The item clipboard's mode for the copied keys: 6 with a food-table key, 1 for recipes alone, 4 for own
// foods alone, else 6.
LONG ClipboardModeOf(const std::vector<CFK>& keys);
