// What the ingredient form sends out: the nutrient displays of ingredients and of the recipe, the printed
// recipe with its header and nutrient table, the recipe as an office document in the chosen units, and
// the picture commands of the recipe panel on page 2.

#include <cstdint>
#include <vector>

#include "brunok/nutrients.h"
#include "brunok/portions.h"
#include "brunok/recipes.h"
#include "common/grid/cell_grid.h"
#include "common/grid/grid_print.h"
#include "controls/data_form_helpers.h"
#include "forms_dialog_ids.h"
#include "gui_display/menu.h"
#include "pelgra/pelgra.h"
#include "recipes/ingredient_form.h"
#include "tamsil/tamsil.h"

namespace {

constexpr int kNameColumn = 1;
constexpr LONG kRecipeTitleText = 25140005;  // "Rezept"

// Disables the shell and the recipe panel around a call into the display library.
class FormDisabled {
 public:
  // Construction and destruction bracket the call, so the form is enabled again on every way out
  // of the scope. RestoreFocus has to stand behind that scope, when the form can take the focus
  // again.
  explicit FormDisabled(IngredientForm& form) : form_(form) { form_.EnableForm(false); }
  ~FormDisabled() { form_.EnableForm(true); }
  // A copy would enable the form when it dies, while the original's call is still running.
  FormDisabled(const FormDisabled&) = delete;
  FormDisabled& operator=(const FormDisabled&) = delete;

 private:
  IngredientForm& form_;
};

}  // namespace

// ---- Nutrient displays ----

void IngredientForm::ShowIngredientNutrients(bool add) {
  if (!list_ || list_->GetRowCount() == 0) return;
  CPointerArray keys;
  // The collected keys are heap objects that belong to this method; they are deleted at its end.
  CollectSelected(keys, nullptr);
  {
    // The inner block ends FormDisabled before the keys are deleted and the focus is restored.
    FormDisabled disabled(*this);
    // Without a selection the current row's ingredient is shown; a single selected one takes the
    // same path.
    if (keys.GetCount() <= 1) {
      const CFK key = keys.GetCount() == 1 ? *static_cast<const CFK*>(keys.GetAt(0)) : list_->GetRowKey(-1);
      const LONG serving = KLGetSVLNummerFromRez(&recipe_key_, &key);
      if (add)
        KDNutrientDisplayAdd(m_hWnd, &key, serving, 1);
      else
        KDNutrientDisplay(m_hWnd, &key, serving, 1, 0, 0);
    } else {
      // Runs parallel to keys: entry i is the serving number of key i. The numbers are packed into
      // the pointers themselves, so nothing here needs freeing.
      CPointerArray servings;
      for (int i = 0; i < keys.GetCount(); ++i)
        servings.Add(reinterpret_cast<void*>(static_cast<std::intptr_t>(
            KLGetSVLNummerFromRez(&recipe_key_, static_cast<const CFK*>(keys.GetAt(i))))));
      KDNutrientDisplayMultiAdd(m_hWnd, &keys, &servings, 1, add ? 1 : 0);
    }
  }
  // Only now, because the display call above works on these objects.
  for (int i = 0; i < keys.GetCount(); ++i) delete static_cast<CFK*>(keys.GetAt(i));
  RestoreFocus(-1);
}

// Works on the current row whatever is selected, in contrast to ShowIngredientNutrients.
void IngredientForm::ShowCurrentNutrients(bool add) {
  if (list_ && list_->GetRowCount() > 0) {
    const CFK key = list_->GetRowKey(-1);
    const LONG serving = KLGetSVLNummerFromRez(&recipe_key_, &key);
    FormDisabled disabled(*this);
    if (add)
      KDNutrientDisplayAdd(m_hWnd, &key, serving, 0);
    else
      KDNutrientDisplay(m_hWnd, &key, serving, 0, 0, 0);
  }
  RestoreFocus(-1);
}

// Uses the recipe's own key with serving number 0. A recipe without ingredients has nothing to
// show and only gets its focus back.
void IngredientForm::ShowRecipeNutrients(bool add) {
  if (list_ && list_->GetRowCount() > 0) {
    FormDisabled disabled(*this);
    if (add)
      KDNutrientDisplayAdd(m_hWnd, &recipe_key_, 0, 0);
    else
      KDNutrientDisplay(m_hWnd, &recipe_key_, 0, 0, 0, 0);
  }
  RestoreFocus(-1);
}

// ---- Printing ----

CString IngredientForm::ThreeLineName(const CString& name) {
  CString result = name;
  // Breaks already in the name count towards the two allowed. "Vitamin B1 gesamt mg" becomes
  // "Vitamin", "B1" and "gesamt mg"; a name with two breaks stays as it is.
  int breaks = 0;
  for (int i = 0; i < result.GetLength(); ++i)
    if (result[i] == '\n') ++breaks;
  for (int i = 0; i < result.GetLength() && breaks < 2; ++i)
    if (result[i] == ' ') {
      result.SetAt(i, '\n');
      ++breaks;
    }
  return result;
}

void IngredientForm::PrintRecipe() {
  if (!list_ || list_->GetRowCount() == 0 || !recipe_) return;
  EnableAllWindows(FALSE);
  CPrintDialog* dialog = nullptr;
  // A cancelled setup prints nothing but still passes through the clean-up below, which releases
  // the dialog and enables the windows.
  if (ShowPrintSetup(this, dialog) == 1 && dialog) PrintRecipeTo(dialog);
  DeletePrintDialog(dialog);
  EnableAllWindows(TRUE);
  RestoreFocus(-1);
}

void IngredientForm::PrintRecipeTo(CPrintDialog* dialog) {
  CIngList& list = *list_;
  char name[64] = {};
  double reference = 0;
  // Decides the amount the nutrients are computed for: 100 g or the recipe's portion size. The
  // same choice goes into the print settings below.
  const bool per_100g = KDIsRelationRecipeDlgPer100g() != 0;
  CPointerArray* lines =
      KLFoodstuffNutrientListForRecipe(&recipe_key_, per_100g ? 100.0 : recipe_->PortionSize, &reference, name);
  std::vector<CString> names, values;
  // Without a list from the library both vectors stay empty and the recipe is printed without
  // nutrient lines. Name and value share one index.
  for (int i = 0; lines && i < lines->GetCount(); ++i) {
    const auto* line = static_cast<const RecipeNutrientLine*>(lines->GetAt(i));
    names.push_back(ThreeLineName(line->m_name));
    values.push_back(line->m_value);
  }
  // The name the nutrient call filled in comes first; the recipe's own name stands in when it is
  // empty.
  list.SetPrintTitle(name[0] ? name : static_cast<const char*>(recipe_->Name));
  list.SetPrintDialog(dialog);
  list.SetPrintOption(kPrintMarginLeft, 12);
  list.SetPrintOption(kPrintMarginTop, 48);
  list.SetPrintOption(kPrintMarginRight, 12);
  list.SetPrintOption(kPrintMarginBottom, 16);
  const int last_column = list.GetColumnCount() - 1, last_row = list.GetRowCount() - 1;
  list.PreparePrint(dialog, 0, 0, 0, last_column, last_row);
  // The name column gets a width for the paper below; with painting off this does not show on the
  // screen.
  list.SetPainting(0);
  int name_width = 0, key_width = 0, others = 0;
  list.CCellGrid::GetColumnWidth(kNameColumn, &name_width);
  list.CCellGrid::GetColumnWidth(0, &key_width);
  for (int column = 0; column <= last_column; ++column) {
    int width = 0;
    list.CCellGrid::GetColumnWidth(column, &width);
    if (column != kNameColumn) others += width;
  }
  const int printable = list.GetPrintInfo(kPrintInfoPrintableWidth);
  const int rest = printable - others;
  // The name column takes what the others leave, but at least three key widths. With key 106 and
  // others 300, a printable width of 1000 leaves 700, which is used. A width of 600 leaves only
  // 300, so the column gets 318 and the zoom becomes 618 / 600 = 1.03. The test for a positive
  // width protects the division.
  if (3 * key_width >= rest && printable > 0) {
    list.CCellGrid::SetColumnWidth(kNameColumn, 3 * key_width);
    list.Printer().SetZoom(static_cast<double>(3 * key_width + others) / printable);
  } else {
    list.CCellGrid::SetColumnWidth(kNameColumn, rest);
  }

  GridPrintSettings& settings = GridPrintSettingsOfProcess();
  // These settings are shared by the whole process. The copy is put back after the print, or later
  // grid prints would carry this recipe's head and nutrients.
  const GridPrintSettings previous = settings;
  const CString key_text = recipe_key_.GetDisplayText();
  settings.recipeMode = 1;
  settings.recipePer100g = per_100g ? 1 : 0;
  settings.printTitle = CString(T(kRecipeTitleText)) + " " + key_text;
  settings.printPageNumbers = 1;
  // The grid's head prints text 8 over the three pairs of texts 3, 6 and 1 (label, two blanks, amount) and
  // writes text 3's amount in whole grams with ",0 g" after it.
  const CString recipe_line = CString("Rezept: ") + key_text + " - " + recipe_->Name;
  const CString description = CString("Beschreibung: ") + Controls().Text(IDC_ING_DESCRIPTION);
  CString persons, total;
  persons.Format("F\xFCr Anzahl Personen:  %d", persons_);
  // Rounded to whole grams because the grid appends the decimal: 1234.6 is formatted as "1235" and
  // printed as "1235,0 g".
  total.Format("Gesamtmenge:  %.0f", total_);
  // The array counts from 0, so index 7 is text 8 of the comment above, and 2, 5 and 0 are texts
  // 3, 6 and 1.
  settings.recipeHeaderTexts[7] = recipe_line;
  settings.recipeHeaderTexts[2] = total;
  settings.recipeHeaderTexts[5] = CString("Menge pro Person:  ") + FormatAmount(per_person_) + " g";
  settings.recipeHeaderTexts[0] = persons;
  settings.recipeHeaderTexts[1] = description;
  settings.recipeHeaderLines = recipe_line + "\r\n" + description;
  CString preparation = Controls().Text(IDC_ING_PREPARATION);
  settings.preparationText = preparation;
  settings.nutrientNames = names;
  settings.nutrientValues = values;
  list.PrintRange(0, 0, last_column, last_row, kPrintRepeatTopHeadings);
  settings = previous;

  // From here the list goes back to its screen state. The dialog pointer must be cleared because
  // PrintRecipe deletes the dialog right after this method returns.
  list.CCellGrid::SetColumnWidth(kNameColumn, name_width);
  list.Printer().SetZoom(1.0);
  list.SetPrintDialog(nullptr);
  list.SetPainting(1);
  // The list belongs to page 1; when printing from another page it is hidden instead of repainted.
  if (page_ == 1)
    list.RepaintAll();
  else
    list.ShowWindow(SW_HIDE);
  // The texts were copied into the vectors, and the array goes back through the library's own
  // delete function.
  if (lines) KLFoodstuffNutrientListForRecipeDelete(lines);
}

// ---- The office document ----

void IngredientForm::RecipeToWord(bool from_key) {
  if (!word_output_) return;
  // This path passes the panel flag only on page 2 and leaves the windows enabled; the other one
  // sets it on every page and disables them during the output.
  if (from_key) {
    RecipeEditRecipeToWord2(&recipe_key_, 0, page_ == 2 ? 1 : 0, m_hWnd, word_units_, 0);
    return;
  }
  EnableAllWindows(FALSE);
  RecipeEditRecipeToWord2(&recipe_key_, 0, 1, m_hWnd, word_units_, 0);
  // Posted rather than sent, so it is handled after this method has returned and the windows are
  // enabled again.
  PostMessage(WM_USER, kRecipeToMenu, 0);
  EnableAllWindows(TRUE);
}

void IngredientForm::ShowUnitsMenu(const CPoint& point) {
  CMenu menu;
  if (!menu.CreatePopupMenu()) return;
  menu.AppendMenu(MF_STRING | MF_DISABLED | MF_GRAYED, kUnitsTitle, "Ausgabe f\xFCr Einheiten von Zutaten");
  menu.AppendMenu(MF_STRING, kUnitsMatching, "Passende Einheiten");
  menu.AppendMenu(MF_STRING, kUnitsKg, "Ausgabe in kg");
  menu.AppendMenu(MF_STRING, kUnitsG, "Ausgabe in g");
  // 2 stands for kg and 3 for g; any other value ticks the matching units.
  const UINT checked = word_units_ == 2 ? kUnitsKg : word_units_ == 3 ? kUnitsG : kUnitsMatching;
  menu.CheckMenuItem(checked, MF_BYCOMMAND | MF_CHECKED);
  CRect rect;
  ::GetWindowRect(::GetDlgItem(m_hWnd, IDC_ING_WORD), &rect);
  // point is relative to the corner of the Word button and is moved to screen coordinates here.
  // The choice reaches this window as a WM_COMMAND.
  menu.TrackPopupMenu(TPM_RIGHTBUTTON, rect.left + point.x, rect.top + point.y, this);
}

void IngredientForm::SetWordUnits(int units) {
  word_units_ = units;
  // Acts like a click on the Word button, so choosing a unit also starts the output with it.
  PostMessage(WM_COMMAND, MAKEWPARAM(IDC_ING_WORD, BN_CLICKED), 0);
}

// ---- The picture on page 2 ----

void IngredientForm::PictureCommand(int id) {
  // Copying the picture is allowed on every recipe; the others change it. Copy and load run modal work.
  const bool changes = id != IDC_ING_COPY_PICTURE;
  void (*command)() = id == IDC_ING_COPY_PICTURE     ? RecipeEditCopyPicture
                      : id == IDC_ING_PASTE_PICTURE  ? RecipeEditPastePicture
                      : id == IDC_ING_PICTURE_FILE   ? RecipeEditPictureFromdisk
                      : id == IDC_ING_DELETE_PICTURE ? RecipeEditDeletePicture
                                                     : nullptr;
  // An id without a command gives null and only restores the focus. On a recipe that may not be
  // edited, copying is the one command that still runs.
  if (command && (can_edit_ || !changes)) {
    const bool modal = id == IDC_ING_COPY_PICTURE || id == IDC_ING_PICTURE_FILE;
    if (modal) EnableAllWindows(FALSE);
    command();
    if (modal) EnableAllWindows(TRUE);
  }
  RestoreFocus(-1);
}
