// The nutrient columns and the values of a row: the nutrient selection, the share references, the
// same-units and decimals switches, and the texts of the count, portion, amount and nutrient cells.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "brunok/plans.h"
#include "common/numbers/quantity.h"
#include "grid/plan_grid.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace {

bool StartsWith(const char* code, const char* prefix) { return std::strncmp(code, prefix, std::strlen(prefix)) == 0; }

// GJ has to match exactly, while GJZB counts with any ending. Several codes of one selection can
// therefore be energy codes, and WriteRowValues then keeps the last one it meets as the reference.
bool IsEnergyCode(const char* code) { return std::strcmp(code, "GJ") == 0 || StartsWith(code, "GJZB"); }

// The length test comes first, so a bare two-letter FX or FA is no share. FUPS, with U in second
// place, is not a share of itself.
bool IsFattyAcidShare(const char* code) {
  return std::strlen(code) >= 3 && code[0] == 'F' && (code[1] == 'X' || code[1] == 'A');
}

// The codes stand in slots of kCodeBytes each. The length is capped at one byte less, so a slot
// without a terminator does not run into the next. The index is not checked; callers stay below
// m_nNutCodes.
CString Code(const char* codes, int index) {
  const char* code = codes + index * CNutColumnList::kCodeBytes;
  return CString(std::string(code, strnlen(code, CNutColumnList::kCodeBytes - 1)).c_str());
}

}  // namespace

int MyCug::ColumnOfCodeIndex(int index) const {
  for (int column = kFixedColumns; column <= m_nLastNutCol; ++column)
    if (m_pNutColumns->IndexOfColumn(column) == index) return column;
  return -1;
}

// ---- the selection ----

void MyCug::ChangeNutrientSelection(int warn, int record) {
  // Multiple selection stays off while the columns are rebuilt and comes back in the last line, so
  // an early return in between would leave it off.
  SetMultiSelect(0);
  CColumnSets* sets = nullptr;
  // The old list is copied before the rebuild and the new one after it. With record 0, or when no
  // step is given, sets stays null and both copies are skipped.
  if (CUndoRedoMenuStep* step = record ? NewUndoStep() : nullptr) {
    step->m_pColumnSets = std::make_unique<CColumnSets>();
    sets = step->m_pColumnSets.get();
    if (m_pPlan && m_pPlan->m_header.m_pColumns) {
      sets->m_pBefore = std::make_unique<CArrayColNut>();
      sets->m_pBefore->Copy(*m_pPlan->m_header.m_pColumns);
    }
  }
  const int before = RefreshNutrientCodes();
  m_pNutColumns->Build(m_pNutCodes, m_nNutCodes);
  CheckShareReferences(warn);
  AssignNutrientColumns();
  BuildColumns();
  PreparePlanExtra();
  ApplyColumnWidths();
  if (sets && m_pPlan && m_pPlan->m_header.m_pColumns) {
    sets->m_pAfter = std::make_unique<CArrayColNut>();
    sets->m_pAfter->Copy(*m_pPlan->m_header.m_pColumns);
  }
  RecalcAll(0);
  // Only the columns beyond the earlier count are redrawn: going from 5 codes to 7 redraws from
  // kFixedColumns + 5 to the end.
  if (m_nNutCodes > before && GetRowCount() > 0)
    for (int column = kFixedColumns + before; column < GetColumnCount(); ++column) RedrawColumn(column);
  SetMultiSelect(1);
}

// Returns the first code whose reference is not selected, or an empty string when none lacks one.
// The selection itself is not changed, and the result is the same with or without the box.
CString MyCug::CheckShareReferences(int warn) {
  if (m_nNutCodes == 0) return CString();
  bool energy = false;
  bool fatty_acids = false;
  for (int i = 0; i < m_nNutCodes; ++i) {
    const CString code = Code(m_pNutCodes, i);
    energy = energy || StartsWith(code.c_str(), "GJZB");
    fatty_acids = fatty_acids || code == "FUPS";
  }
  for (int i = 0; i < m_nNutCodes; ++i) {
    const CString code = Code(m_pNutCodes, i);
    const char* reference = nullptr;
    const char* reference_name = nullptr;
    if (code.c_str()[0] == 'P' && !energy) {
      reference = "GJZB";
      reference_name = "Gesamtenergie";
    } else if (IsFattyAcidShare(code.c_str()) && !fatty_acids) {
      reference = "FUPS";
      reference_name = "Summe der Fetts\xE4uren";
    }
    if (!reference) continue;
    if (warn) {
      const CString text = CString("Wenn der Inhaltsstoff \"") + KNutName(code.c_str()) +
                           "\" angezeigt werden soll, so muss auch der Inhaltsstoff \"" + KNutName(reference) +
                           "\" ausgw\xE4hlt werden. Sonst kann der Anteil an der " + reference_name +
                           " nicht berechnet werden.";
      win::ShowMessageBox(GetSafeHwnd(), text.c_str(), "Hinweis", MB_OK);
    }
    return code;
  }
  return CString();
}

// ---- switches ----

void MyCug::SetDecimals(int decimals) {
  // The member is set before the headings and the recalculation, because GetNutrientDecimals reads
  // it while the formats are built.
  m_nDecimals = decimals;
  KTSetIniInteger(10085, decimals);
  SetColumnHeadings(-1);
  SetColumnAlignments();
  RecalcAndRefresh();
}

// The top heading becomes two row heights tall here and goes back to one in SameUnitsOff. With
// refresh 0 the alignments and values are left as they are, so the caller has to bring them up to
// date.
int MyCug::SameUnitsOn(int refresh) {
  m_bSameUnits = 1;
  KTSetIniInteger(10084, 1);
  SetTopHeadingHeight(2 * m_nRowHeight + m_nHeadingExtra);
  SetPersonsHeading();
  SetColumnHeadings(-1);
  if (refresh) {
    SetColumnAlignments();
    RecalcAndRefresh();
  }
  return m_bSameUnits;
}

int MyCug::SameUnitsOff(int refresh) {
  m_bSameUnits = 0;
  KTSetIniInteger(10084, 0);
  SetTopHeadingHeight(m_nRowHeight + m_nHeadingExtra);
  SetPersonsHeading();
  SetColumnHeadings(-1);
  if (refresh) {
    SetColumnAlignments();
    RecalcAndRefresh();
  }
  return m_bSameUnits;
}

int MyCug::GetNutrientDecimals(const char* code) const { return KNutGetFixKomma(m_nDecimals, KNutMakeId(code)); }

// ---- value texts ----

CString MyCug::ShownUnit(const char* code, double* factor) {
  // The unit goes into a local buffer because the calorie conversion takes a writable one with its
  // size. Its result is the factor for the values; without the calorie setting the factor is 1. A
  // null code gives an empty unit.
  char unit[32] = {};
  const char* const code_unit = code ? KNutUnit(code) : nullptr;
  std::strncpy(unit, code_unit ? code_unit : "", sizeof unit - 1);
  const double by = KTGetIniIntegerSimple(kCaloriesSetting) ? ConvertJouleUnitToCal(unit, sizeof unit) : 1;
  if (factor) *factor = by;
  return unit;
}

// Gathers what depends only on the code and the switches, not on a row, so that one format can
// serve many rows. It goes stale when a switch or the selection changes.
MyCug::NutrientFormat MyCug::NutrientFormatOf(const char* code) const {
  NutrientFormat format;
  format.code = code;
  format.energy = IsEnergyCode(code);
  format.fatty_acid_sum = std::strcmp(code, "FUPS") == 0;
  format.energy_share = StartsWith(code, "PB");
  format.fatty_share = IsFattyAcidShare(code);
  const CString unit = ShownUnit(code, &format.to_shown);
  CQuantity quantity(DecimalCharacter(), m_bSameUnits ? 9 : static_cast<int>(KTGetIniIntegerSimple(10007)), 1);
  if (m_bSameUnits) {
    // At most four characters of the code are passed on; the zeroed fifth byte ends the string.
    char field[5] = {};
    std::strncpy(field, code, 4);
    quantity.m_allowed = static_cast<DWORD>(KNutGetDefUnitQuantityFromNut(field, &quantity));
    format.decimals = GetNutrientDecimals(code);
  }
  // The unit's prefix scales the value into the base unit; the format picks the shown prefix.
  quantity.m_value = 1;
  quantity.SetUnit(unit.c_str());
  format.quantity = quantity;
  return format;
}

std::vector<MyCug::NutrientFormat> MyCug::NutrientFormats() const {
  std::vector<NutrientFormat> formats;
  formats.reserve(static_cast<std::size_t>(std::max(m_nNutCodes, 0)));
  for (int i = 0; i < m_nNutCodes; ++i) formats.push_back(NutrientFormatOf(Code(m_pNutCodes, i).c_str()));
  // Entry i belongs to code i. Walking from right to left lets the leftmost column win when a code
  // appears twice, which agrees with ColumnOfCodeIndex.
  for (int column = m_nLastNutCol; column >= kFixedColumns; --column) {
    const int index = m_pNutColumns->IndexOfColumn(column);
    if (index >= 0 && index < m_nNutCodes) formats[static_cast<std::size_t>(index)].column = column;
  }
  return formats;
}

// While this object lives, WriteRowValues uses its formats instead of building them for each row.
// The grid holds only a pointer to the member here, so the object must not outlive the grid.
MyCug::KeptFormats::KeptFormats(MyCug& grid)
    : grid_(grid), formats_(grid.NutrientFormats()), before_(grid.kept_formats_) {
  grid_.kept_formats_ = &formats_;
}

// Putting back the earlier pointer instead of null lets these objects nest, provided they end in
// reverse order.
MyCug::KeptFormats::~KeptFormats() { grid_.kept_formats_ = before_; }

CString MyCug::FormatNutrientValue(const char* code, double v, double a, double energy, double fatty_acid_sum) const {
  return FormatNutrientValue(NutrientFormatOf(code), v, a, energy, fatty_acid_sum);
}

CString MyCug::FormatNutrientValue(const NutrientFormat& format, double v, double a, double energy,
                                   double fatty_acid_sum) const {
  // With zero values hidden, a zero value or a zero amount gives an empty cell.
  if (!m_bShowZeroValues && !(v != 0 && a != 0)) return CString();
  if (format.energy_share || format.fatty_share) {
    const double reference = format.energy_share ? energy : fatty_acid_sum;
    // A zero amount shows a share as zero even if its reference is missing, so this case has to
    // come before the test of the reference.
    if (m_bShowZeroValues && m_bPerAmount && a == 0)
      v = 0;
    else if (reference != 0 && !std::isnan(reference))
      v /= reference;
    else
      return CString();  // a share without its reference says nothing
  }
  // Values are per 100 g: 12 with an amount of 250 becomes 30. Shares are ratios and do not grow
  // with the amount, so they are left out.
  if (m_bPerAmount && format.code[0] != 'P' && !format.fatty_share) v = v * a * 0.01;
  v *= format.to_shown;
  CQuantity quantity = format.quantity;
  // The stored quantity was set up with the value 1 and so holds the unit's prefix factor. For a
  // milli unit that is 0.001, and 250 becomes 0.25 in the base unit.
  quantity.m_value = v * format.quantity.m_value;
  char text[64] = {};
  quantity.Format(text, 39);
  if (m_bSameUnits) KNutCorrectFixedUnitFixedCommaText(text, format.decimals);
  if (!m_bShowZeroText) KNutMakeZeroTextBlank(text, 1);
  return text;
}

// Portions are in hundredths, and -1 stands for no count. The order matters: amount and portions
// complete each other first, then the count cell is written, then the references are collected,
// and only then the nutrient cells that need them.
void MyCug::WriteRowValues(const CDoubleArray& values, double amount, int row, int blank, LONG portions, double weight,
                           int divide, double divisor, CWnd* editor) {
  // 150 hundredths of a portion weighing 80 give 120 g.
  if (amount == 0 && portions != 0 && portions != -1 && weight > 0) amount = portions * weight * 0.01;
  CString text;
  // The reverse: 120 g at 80 g a portion give 150. The cast cuts off fractions of a hundredth.
  if (portions == 0 && amount > 0 && weight > 0) portions = static_cast<LONG>(amount / weight * 100);
  if (portions != -1 && (portions != 0 || m_bShowZeroValues)) {
    char buffer[64] = {};
    CQuantity quantity(DecimalCharacter(), m_bSameUnits ? 9 : 3, 1);
    if (m_bSameUnits) quantity.m_allowed = kPrefixNone;
    quantity.m_value = portions * 0.01;
    quantity.SetUnit(nullptr);
    quantity.Format(buffer, sizeof buffer);
    text = buffer;
    text.Trim(" ");
    if (m_bSameUnits) {
      const char d = DecimalCharacter();
      // A count such as 0.05 keeps two decimals, since a single one could not show its hundredths.
      const bool hundredths =
          text.GetLength() == 4 && text[0] == '0' && text[1] == d && text[2] == '0' && text[3] != '0';
      std::strncpy(buffer, text.c_str(), sizeof buffer - 1);
      KNutCorrectFixedUnitFixedCommaText(buffer, hundredths ? 2 : 1);
      text = buffer;
      // With one decimal, 2.0 loses its last two characters and becomes 2.
      if (!hundredths && text.GetLength() > 1 && text[text.GetLength() - 1] == '0')
        text = text.Left(text.GetLength() - 2);
    }
  }
  if (m_bShowZeroValues && (text.IsEmpty() || text == ".")) text = "0";
  // A row without a count but with a divisor keeps the count cell it has. Otherwise the editor
  // gets the same text as the cell, and a cell that already holds it is not written again.
  if (!(portions == -1 && divisor != 0)) {
    if (blank) text.Empty();
    if (editor) editor->SetWindowText(text.c_str());
    if (!HoldsText(3, row, text.c_str(), false)) SetCellText(3, row, text.c_str());
  }
  SetPortionCell(weight, row);
  SetAmountCell(amount, row);
  if (!divide && divisor != 0 && divisor < 1) divisor = 1;
  // The codes, their columns and formats once for the row, or for all rows of a recalculation.
  std::vector<NutrientFormat> own;
  if (!kept_formats_) own = NutrientFormats();
  const std::vector<NutrientFormat>& formats = kept_formats_ ? *kept_formats_ : own;
  // A code beyond the end of the values counts as 0. When dividing, 600 with a divisor of 3 gives
  // 200.
  const auto value_at = [&](int i) {
    double v = i < values.GetCount() ? values.GetAt(i) : 0;
    if (divide && divisor != 0) v /= divisor;
    return v;
  };
  // Shares take their references from the row's own values, whatever the column order.
  double energy = 0;
  double fatty_acid_sum = 0;
  // Kept formats may differ in number from the current codes; the smaller count keeps both indexes
  // in range.
  const int count = std::min(m_nNutCodes, static_cast<int>(formats.size()));
  for (int i = 0; i < count && i < values.GetCount(); ++i) {
    const NutrientFormat& format = formats[static_cast<std::size_t>(i)];
    if (format.energy) energy = value_at(i);
    if (format.fatty_acid_sum) fatty_acid_sum = value_at(i);
  }
  // The analysis cells of a headline row take their share references from the same row.
  CAnalysisReferences references;
  for (int i = 0; i < count; ++i) {
    const NutrientFormat& format = formats[static_cast<std::size_t>(i)];
    if (!format.energy && !format.fatty_acid_sum) continue;
    const double v = value_at(i);
    if (format.energy) {
      // These references are totals for the amount, unlike energy and fatty_acid_sum above: 900
      // per 100 g at 200 g is 1800.
      references.energy = amount * v * 0.01;
      references.energyIndex = FindDietNutrient(format.code.c_str());
    } else {
      references.fat = amount * v * 0.01;
      references.fatIndex = FindDietNutrient(format.code.c_str());
    }
  }
  CPlanHeadlineItem* headline = GetHeadlineOfRow(row);
  for (int i = 0; i < count; ++i) {
    const NutrientFormat& format = formats[static_cast<std::size_t>(i)];
    if (format.column < 0 || format.column >= GetColumnCount()) continue;
    const double v = value_at(i);
    const CString value_text = FormatNutrientValue(format, v, amount, energy, fatty_acid_sum);
    // The number passed along is the total for the amount, even when the text shows the value per
    // 100 g.
    WriteNutrientCell(format.column, row, value_text.c_str(), format.code.c_str(), amount * v * 0.01, references,
                      headline);
  }
  SetPortionDesignation(row);
  RedrawRow(row);
}

// Rows without a foodstuff are left alone, and so is the cell when no designation comes back.
void MyCug::SetPortionDesignation(int row) {
  const CPlanFoodItem* food = GetFoodOfRow(row);
  if (!food) return;
  CString designation;
  if (const char* text = KLCLGetPortionsBez(&designation, food); text && !HoldsText(4, row, text, false))
    SetCellText(4, row, text);
}
