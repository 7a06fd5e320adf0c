// A new number of persons for the ingredient form's recipe: the form's own checks before the database
// rescales the ingredients, and applying the number with the previous one kept whenever a step fails.

#include "recipes/ingredient_persons.h"

#include <cstdlib>

#include "brunok/recipe_editing.h"
#include "consumption/con_record.h"
#include "forms_dialog_ids.h"
#include "recipes/ingredient_form.h"
#include "tamsil/tamsil.h"
#include "zentor/zentor.h"

namespace {

constexpr double kSmallest = 0.1;
constexpr double kLargestIngredient = 9990000000.1;
constexpr double kLargestPortion = 99999.9;
constexpr double kLargestTotal = 9999890000.1;
constexpr int kMostPersons = 32000;
constexpr LONG kInfoTitle = 9100000;  // "Hinweis"

CString Number(int value) {
  CString text;
  text.Format("%d", value);
  return text;
}

CString Limit(LONG opening, double amount, LONG closing) {
  return CString(T(opening)) + IngredientForm::FormatAmount(amount) + " g" + T(closing);
}

}  // namespace

int CheckPersonsScaling(const std::vector<double>& amounts, int persons, int old_persons) {
  if (persons <= 0 || amounts.empty() || old_persons <= 0) return 0;
  double sum = 0;
  for (const double amount : amounts) {
    const double scaled = amount * persons / old_persons;
    if (scaled + 0.05 < kSmallest) return -5;
    if (scaled + 0.05 > kLargestIngredient) return -6;
    sum += scaled;
  }
  if (sum > 0) {
    if (sum / persons > kLargestPortion) return -4;
    if (sum / persons < kSmallest) return -3;
  }
  return 0;
}

int CheckAmountSum(const std::vector<double>& amounts) {
  if (amounts.empty()) return -1;
  double sum = 0;
  for (const double amount : amounts) sum += amount;
  if (sum > kLargestTotal) return -2;
  return sum >= kSmallest ? 0 : -1;
}

CString PersonsErrorText(int persons, int code) {
  CString text = CString(T(9506008)) + Number(persons) + T(persons == 1 ? 9506017 : 9506014);
  switch (code) {
    case -6:
      return text + Limit(9506022, kLargestIngredient, 9506019);
    case -5:
      return text + Limit(9506040, kSmallest, 9506049);
    case -4:
      return text + Limit(9506020, kLargestPortion, 9506019);
    case -3:
      return text + Limit(9506042, kSmallest, 9506049);
    case -2:
      return text + Limit(9506018, kLargestTotal, 9506019);
    default:
      return text;
  }
}

CString PersonsPreTestText(int persons, int code, int previous) {
  CString text;
  if ((code == -7 || code == -8) && persons <= kMostPersons) {
    text = CString(T(9506006)) + T(9506031) + Number(persons) + T(9506012);
  } else if (code == -7 || code == -8) {
    text = CString(T(9506007)) + Number(persons) + T(9506013) + Number(kMostPersons) + ".";
  } else {
    CString library;
    BrunokMakeRecipeErrorString(code, &library);
    text = library;
  }
  return text + "\n\nDie vorherige Anzahl von Personen " + Number(previous) + " wird wieder eingesetzt.";
}

int IngredientForm::ApplyPersons() {
  if (persons_rejected_) {
    persons_rejected_ = false;
    return 1;
  }
  CString typed = Controls().Text(IDC_ING_PERSONS);
  const int persons = std::atoi(typed);
  const auto put_back = [this] {
    Controls().SetText(IDC_ING_PERSONS, Number(persons_));
    if (recipe_) recipe_->Persons = persons_;
  };
  // A protected recipe keeps its persons and amounts.
  if (!can_edit_) {
    if (persons != persons_) put_back();
    return persons == persons_ ? 1 : 0;
  }
  const bool keep_total = Controls().IsChecked(IDC_ING_KEEP_TOTAL);
  const int rows = list_ ? list_->GetRowCount() : 0;
  const LONG pre_test = keep_total ? BrunokPreTestNeueAnzahlPersGmF(&recipe_key_, persons, rows)
                                   : BrunokPreTestNeueAnzahlPersonen(&recipe_key_, persons, rows);
  if (pre_test != 0) {
    persons_rejected_ = true;
    KAMsgInfo(T(kInfoTitle), PersonsPreTestText(persons, static_cast<int>(pre_test), persons_));
    put_back();
    RestoreFocus(-1);
    return 0;
  }
  if (persons == persons_) return 1;

  std::vector<double> amounts, all;
  for (int row = 0; row < rows; ++row) {
    const auto entry = list_->RowEntry(row);
    const double amount = entry ? entry->amount : 0;
    all.push_back(amount);
    if (entry && !IsNoteEntry(entry->key)) amounts.push_back(amount);
  }
  const int check = keep_total ? CheckAmountSum(all) : CheckPersonsScaling(amounts, persons, persons_);
  if (check >= -6 && check <= -2) {
    persons_rejected_ = true;
    KAMsgInfo(T(kInfoTitle), PersonsErrorText(persons, check));
    put_back();
    return 0;
  }

  std::vector<double> scaled(static_cast<std::size_t>(rows), -1.0);
  double portion = -1.0, total = -1.0;
  const LONG failed = BrunokNeueAnzahlPersonen(&recipe_key_, persons, keep_total ? 0 : rows,
                                               keep_total ? nullptr : scaled.data(), &portion, &total);
  // Only a kept change is taken over; else the previous number and amounts stay.
  if (failed != 0) {
    CString library;
    BrunokMakeRecipeErrorString(static_cast<int>(failed), &library);
    KAMsgInfo(T(kInfoTitle), CString(T(9506008)) + Number(persons) + T(persons == 1 ? 9506017 : 9506014) +
                                 (library.IsEmpty() ? CString() : CString("\n") + library) +
                                 "\n\nDie vorherige Anzahl von Personen " + Number(persons_) +
                                 " wird wieder eingesetzt.");
    put_back();
    return 0;
  }
  recipe_changed_ = true;
  if (!keep_total)
    for (int row = 0; row < rows; ++row) {
      const auto entry = list_->RowEntry(row);
      if (!entry) continue;
      const bool note = IsNoteEntry(entry->key);
      SetRowAmount(row, scaled[static_cast<std::size_t>(row)]);
      list_->CCellGrid::SetCellText(AmountColumn(), row,
                                    note ? CString() : FormatAmount(scaled[static_cast<std::size_t>(row)]));
      list_->CCellGrid::RedrawCell(AmountColumn(), row);
      if (extra_columns_ > 0 && entry->portion_size > 0) {
        list_->CCellGrid::SetCellText(2, row, FormatAmount(scaled[static_cast<std::size_t>(row)] / entry->portion_size));
        list_->CCellGrid::RedrawCell(2, row);
      }
    }
  if (portion > -1) {
    per_person_ = portion;
    Controls().SetText(IDC_ING_PER_PERSON, FormatAmount(portion));
  }
  if (total > -1) {
    total_ = total;
    Controls().SetText(IDC_ING_TOTAL, FormatAmount(total));
  }
  persons_ = persons;
  if (recipe_) {
    recipe_->Persons = persons;
    if (portion > -1) recipe_->PortionSize = portion;
    if (total > -1) recipe_->TotalAmount = total;
  }
  return 1;
}

void IngredientForm::SwapKeepRadios() {
  const bool keep_total = Controls().IsChecked(IDC_ING_KEEP_TOTAL);
  Controls().SetChecked(IDC_ING_KEEP_TOTAL, !keep_total);
  Controls().SetChecked(IDC_ING_KEEP_PORTION, keep_total);
}
