// New persons, total or amount per person for the ingredient form's recipe: the form's own checks before
// the database rescales the ingredients, and applying the value with the previous one kept whenever a step
// fails.

#include "recipes/ingredient_persons.h"

#include <cstdlib>

#include "brunok/recipe_editing.h"
#include "consumption/con_record.h"
#include "forms_dialog_ids.h"
#include "recipes/ingredient_form.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "zentor/zentor.h"

namespace {

// Takes a typed number of persons, amount per person or total amount from the ingredient form and
// has the database library rescale the recipe accordingly. ApplyPersons and ApplyAmount follow the
// same path: read the field, let the library test the value, let it do the change, and only then
// update the fields, the kept members and the open recipe. Until that point persons_, per_person_
// and total_ hold the last accepted values, which is what a rejection writes back. Both methods
// share persons_rejected_: a rejection sets it, and the next call of either one clears it and
// returns 1 without reading its field.
constexpr double kSmallest = 0.1;
constexpr double kLargestIngredient = 9990000000.1;
constexpr double kLargestPortion = 99999.9;
constexpr double kLargestTotal = 9999890000.1;
// Used only to choose and word the message in PersonsPreTestText. The limit itself is applied by
// the library's pre-test.
constexpr int kMostPersons = 32000;
constexpr LONG kInfoTitle = 9100000;  // "Hinweis"

CString Number(int value) {
  CString text;
  text.Format("%d", value);
  return text;
}

// The callers pass the same constants the checks compare with, so the limit shown to the user
// follows a change of the constant.
CString Limit(LONG opening, double amount, LONG closing) {
  return CString(T(opening)) + IngredientForm::FormatAmount(amount) + " g" + T(closing);
}

}  // namespace

int CheckPersonsScaling(const std::vector<double>& amounts, int persons, int old_persons) {
  if (persons <= 0 || amounts.empty() || old_persons <= 0) return 0;
  double sum = 0;
  for (const double amount : amounts) {
    // Multiplying before dividing keeps this in floating point, so no integer division takes
    // place: 100 g for 4 persons becomes 100 * 6 / 4 = 150 g for 6.
    const double scaled = amount * persons / old_persons;
    // The 0.05 is half of the smallest step of 0.1 g, so an amount that rounds up to 0.1 still
    // passes. 0.24 g going from 4 persons to 1 gives 0.06, and 0.11 is accepted; 0.12 g gives
    // 0.03, and 0.08 returns -5. An amount of 0 also returns -5.
    if (scaled + 0.05 < kSmallest) return -5;
    if (scaled + 0.05 > kLargestIngredient) return -6;
    sum += scaled;
  }
  if (sum > 0) {
    // The persons cancel out here: 100 g and 300 g for 4 scale to 200 g and 600 g for 8, and 800 /
    // 8 is the same 100 g as 400 / 4. The test therefore judges the portion the recipe already
    // has, whatever new number was typed.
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
  // The opening sentence is shared by the codes below, with its own ending for exactly one person.
  // A code outside -6 to -2 gets this sentence alone, without a limit.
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
  // The same two codes cover both ends of the range, so the number itself picks the wording: 0
  // persons takes this branch, 40000 takes the next one, which names 32000 as the limit.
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

// Returns 1 when the form may go on with the number in the field and 0 when the previous one was
// put back or the change was refused. The tests run from the library's pre-test to the form's own
// check to the actual change, and nothing is stored before the last of them succeeds.
int IngredientForm::ApplyPersons() {
  if (persons_rejected_) {
    persons_rejected_ = false;
    return 1;
  }
  CString typed = Controls().Text(IDC_ING_PERSONS);
  // Text that does not start with a number becomes 0, and "12x" becomes 12. The pre-test below
  // judges the result, so no separate test for bad input is made here.
  const int persons = std::atoi(typed);
  // Restores field and recipe together from persons_, which stays at the old number until the end
  // of a successful run.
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
  // The pre-test also sees a number that did not change; the early return for that case comes
  // after it.
  const LONG pre_test = keep_total ? BrunokPreTestNeueAnzahlPersGmF(&recipe_key_, persons, rows)
                                   : BrunokPreTestNeueAnzahlPersonen(&recipe_key_, persons, rows);
  if (pre_test != 0) {
    // Set before the message box and the focus change, so that a call arriving during either of
    // them returns at once instead of opening a second box.
    persons_rejected_ = true;
    KAMsgInfo(T(kInfoTitle), PersonsPreTestText(persons, static_cast<int>(pre_test), persons_));
    put_back();
    RestoreFocus(-1);
    return 0;
  }
  if (persons == persons_) return 1;

  // Two lists are needed because the checks differ. The sum for a kept total runs over one value
  // per row, with 0 where a row has no entry, while the scaling check must not see notes, whose
  // missing amount would count as too small.
  std::vector<double> amounts, all;
  for (int row = 0; row < rows; ++row) {
    const auto entry = list_->RowEntry(row);
    const double amount = entry ? entry->amount : 0;
    all.push_back(amount);
    if (entry && !IsNoteEntry(entry->key)) amounts.push_back(amount);
  }
  const int check = keep_total ? CheckAmountSum(all) : CheckPersonsScaling(amounts, persons, persons_);
  // -1, a sum below 0.1 g or an empty list, is let through on purpose; only -6 to -2 stop the
  // change.
  if (check >= -6 && check <= -2) {
    persons_rejected_ = true;
    KAMsgInfo(T(kInfoTitle), PersonsErrorText(persons, check));
    put_back();
    return 0;
  }

  // -1 marks a value the library did not deliver, which is why portion and total are used below
  // only when greater than -1. With a kept total the amounts do not change, so the call gets no
  // array and a row count of 0.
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
  if (!keep_total) ShowScaledAmounts(scaled);
  if (portion > -1) {
    per_person_ = portion;
    Controls().SetText(IDC_ING_PER_PERSON, FormatAmount(portion));
  }
  if (total > -1) {
    total_ = total;
    Controls().SetText(IDC_ING_TOTAL, FormatAmount(total));
  }
  persons_ = persons;
  // The open recipe must match the form's members, since put_back later writes persons_ into it
  // again.
  if (recipe_) {
    recipe_->Persons = persons;
    if (portion > -1) recipe_->PortionSize = portion;
    if (total > -1) recipe_->TotalAmount = total;
  }
  return 1;
}

// The index in amounts is the grid row, so the rows must not be reordered between the library call
// and this one. Without a list the callers pass an empty vector, so list_ is not touched.
void IngredientForm::ShowScaledAmounts(const std::vector<double>& amounts) {
  for (int row = 0; row < static_cast<int>(amounts.size()); ++row) {
    const double amount = amounts[static_cast<std::size_t>(row)];
    const auto entry = list_->RowEntry(row);
    const bool note = entry && IsNoteEntry(entry->key);
    SetRowAmount(row, amount);
    // The qualified call runs the base grid's version directly, bypassing any override in the
    // list's own class. A note keeps its row amount but shows an empty cell.
    list_->CCellGrid::SetCellText(AmountColumn(), row, note ? CString() : FormatAmount(amount));
    list_->CCellGrid::RedrawCell(AmountColumn(), row);
    // The last extra column shows the amount in portions, for example 150 g with a portion size of
    // 50 g as 3. Entries without a positive portion size are skipped, which also avoids dividing
    // by zero.
    if (extra_columns_ > 0 && entry && entry->portion_size > 0) {
      list_->CCellGrid::SetCellText(extra_columns_ - 1, row, FormatAmount(amount / entry->portion_size));
      list_->CCellGrid::RedrawCell(extra_columns_ - 1, row);
    }
  }
}

// Handles both amount fields; per_person selects the field, the kept member and the library
// functions. Returns 1 after a successful change and 0 after a rejection or in a protected recipe.
int IngredientForm::ApplyAmount(bool per_person) {
  if (persons_rejected_) {
    persons_rejected_ = false;
    return 1;
  }
  const int id = per_person ? IDC_ING_PER_PERSON : IDC_ING_TOTAL;
  // A reference, so assigning to kept changes per_person_ or total_ itself, and put_back and
  // reject show whatever it holds when they run.
  double& kept = per_person ? per_person_ : total_;
  CString typed = Controls().Text(id);
  // atof is given a point as decimal separator: with a comma in the settings, "12,5" becomes
  // "12.5".
  typed.Replace(SettingsDecimalChar(), '.');
  const double value = std::atof(typed);
  const auto put_back = [&] { Controls().SetText(id, FormatAmount(kept)); };
  // Used for a failed pre-test and for a failed recalculation alike, so both show the library's
  // reason and return the form to the previous amount.
  const auto reject = [&](LONG code) {
    persons_rejected_ = true;
    CString library;
    BrunokMakeRecipeErrorString(static_cast<int>(code), &library);
    KAMsgInfo(T(kInfoTitle), library + (per_person ? "\n\nDie vorherige Menge von " : "\n\nDie vorherige Gesamtmenge von ") +
                                 FormatAmount(kept) + " g wird wieder eingesetzt.");
    put_back();
    RestoreFocus(-1);
    return 0;
  };
  // A protected recipe keeps its amounts.
  if (!can_edit_) {
    put_back();
    return 0;
  }
  const int rows = list_ ? list_->GetRowCount() : 0;
  const LONG pre_test = per_person ? BrunokPreTestNeueMenge(&recipe_key_, rows, value)
                                   : BrunokPreTestNeueGesamtMenge(&recipe_key_, rows, value);
  if (pre_test != 0) return reject(pre_test);
  std::vector<double> scaled(static_cast<std::size_t>(rows), 0.0);
  double other = per_person ? 0.0 : -1.0;
  const LONG failed = per_person ? BrunokNeueMenge(&recipe_key_, rows, scaled.data(), value, &other)
                                 : BrunokNeueGesamtMenge(&recipe_key_, rows, scaled.data(), value, &other);
  // Only a kept recalculation is taken over; else the previous amount comes back with the reason.
  if (failed != 0) return reject(failed);
  recipe_changed_ = true;
  ShowScaledAmounts(scaled);
  if (value > 0) Controls().SetText(id, FormatAmount(value));
  if (value > 0) kept = value;
  if (per_person) {
    if (other > -1) {
      Controls().SetText(IDC_ING_TOTAL, FormatAmount(other));
      if (other > 0) total_ = other;
    }
  } else if (other > -1) {
    Controls().SetText(IDC_ING_PER_PERSON, FormatAmount(other));
    per_person_ = other;
  }
  // Runs after kept and the other amount were assigned, so the recipe receives both new values.
  if (recipe_) {
    recipe_->TotalAmount = total_;
    recipe_->PortionSize = per_person_;
  }
  return 1;
}

// The form is enabled again before the focus moves, because a disabled window cannot take the
// keyboard focus.
int IngredientForm::ShowTotalHint() {
  EnableForm(false);
  win::ShowMessageBox(m_hWnd,
                      "Die Gesamtmenge (und auch die Menge pro Portion) wird jetzt direkt im Feld \"Gesamtmenge\" "
                      "ge\xE4ndert.",
                      "Gesamtmenge \xE4ndern", MB_OK);
  EnableForm(true);
  RestoreFocus(IDC_ING_TOTAL);
  return 1;
}

// The new state of both buttons comes from the total button alone, read once before either is
// written, so exactly one is set afterwards.
void IngredientForm::SwapKeepRadios() {
  const bool keep_total = Controls().IsChecked(IDC_ING_KEEP_TOTAL);
  Controls().SetChecked(IDC_ING_KEEP_TOTAL, !keep_total);
  Controls().SetChecked(IDC_ING_KEEP_PORTION, keep_total);
}
