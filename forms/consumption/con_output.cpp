// What the consumption form shows and prints beyond its list: the nutrients of single positions and of the
// whole protocol in the display library's window, the protocol printed with its headings, and the heading
// menu of the search buttons.

#include <vector>

#include "brunok/nutrients.h"
#include "brunok/portions.h"
#include "brunok/sessions.h"
#include "common/grid/grid_print.h"
#include "consumption/con_form.h"
#include "consumption/con_layout.h"
#include "controls/data_form_helpers.h"
#include "controls/form_button.h"
#include "gui/printing.h"
#include "pelgra/pelgra.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "zentor/zentor.h"

namespace {

constexpr LONG kVerzehrText = 15100033, kGroupListText = 15100023, kForNumberText = 15100022;

// The selected keys and their serving numbers, freed with the collection.
struct SelectedFoods {
  CPointerArray keys;
  // Numbers cast into the pointer slots, index for index with keys. They own nothing, so the
  // destructor deletes the keys alone.
  CPointerArray servings;
  ~SelectedFoods() {
    for (int i = 0; i < keys.GetCount(); ++i) delete static_cast<CFK*>(keys.GetAt(i));
  }
};

}  // namespace

// An empty list skips the display, but the focus goes back to the form either way.
void ConsumptionForm::ShowProtocolNutrients(int compare) {
  if (list_ && list_->GetRowCount() > 0) {
    EnableAllWindows(FALSE);
    KLFoodstuffDirtyFK(&client_key_);
    if (compare)
      KDNutrientDisplayClientAdd(m_hWnd, &client_key_, 0, 1);
    else
      KDNutrientDisplayClient(m_hWnd, &client_key_, 0, 1, nullptr);
    EnableAllWindows(TRUE);
  }
  RestoreFocus();
}

// Works on the selected rows, or on a single key read from the list when nothing is selected. One
// food and several foods go to different display calls.
void ConsumptionForm::ShowItemNutrients(int compare) {
  if (list_ && list_->GetRowCount() > 0) {
    SelectedFoods foods;
    // The list shows a key over its first five columns: the key is read from all of them.
    list_->GetSelectedItems(foods.keys, NameColumn(), nullptr, 1, nullptr);
    // Each key gets its serving number at the same index, because the display calls below take the
    // two as pairs.
    for (int i = 0; i < foods.keys.GetCount(); ++i)
      foods.servings.Add(reinterpret_cast<void*>(
          static_cast<INT_PTR>(KLGetSVLNummerFromVerzehr(&client_key_, static_cast<const CFK*>(foods.keys.GetAt(i))))));
    EnableAllWindows(FALSE);
    // After this block keys holds at least one entry, so the single-food branch may read index 0.
    if (foods.keys.GetCount() == 0) {
      CFK key(nullptr, 'b');
      key = list_->GetRowKey(&key, -1, 1);
      foods.keys.Add(new CFK(key));
      foods.servings.Add(reinterpret_cast<void*>(static_cast<INT_PTR>(KLGetSVLNummerFromVerzehr(&client_key_, &key))));
    }
    if (foods.keys.GetCount() == 1) {
      const CFK* key = static_cast<const CFK*>(foods.keys.GetAt(0));
      // The casts reverse those made when the number was put into the array.
      const LONG serving = static_cast<LONG>(reinterpret_cast<INT_PTR>(foods.servings.GetAt(0)));
      if (compare)
        KDNutrientDisplayAdd(m_hWnd, key, serving, 1);
      else
        KDNutrientDisplay(m_hWnd, key, serving, 1, 0, 0);
    } else {
      // For several foods compare is passed on as an argument; for one food it chooses between two
      // functions.
      KDNutrientDisplayMultiAdd(m_hWnd, &foods.keys, &foods.servings, 1, compare);
    }
    EnableAllWindows(TRUE);
  }
  RestoreFocus();
}

// A key of type 'F' is headed as a group list, every other type with the general protocol text.
CString ConsumptionForm::PrintHeading() const {
  const bool group = client_key_.GetTypeChar() == 'F';
  return CString(T(group ? kGroupListText : kVerzehrText)) + T(kForNumberText) + client_key_.GetDisplayTextWithIdent();
}

// The buffer starts zeroed, so the date part is an empty string if nothing is written into it.
CString ConsumptionForm::PrintSubheading() const {
  char date[64] = {};
  ZentorSetGerCTimeString(BrunokGetDateFromSitzung(&client_key_), date);
  return title_ + " " + date;
}

// The zoom goes back to 1.0 here because PrintProtocol leaves its own zoom set on the printer. The
// dialog is released after a cancelled setup as well as after printing.
void ConsumptionForm::OnPrint() {
  EnableAllWindows(FALSE);
  if (list_ && list_->GetRowCount() > 0) {
    CPrintDialog* dialog = nullptr;
    if (ShowPrintSetup(this, dialog) == 1 && dialog) {
      // Formulas without the minimum and maximum columns only bring up this notice; the printing
      // goes ahead afterwards.
      if (!show_min_max_ && show_formulas_)
        win::ShowMessageBox(m_hWnd,
                            "Keine Min- und Max-Werte aber mit Formeln f\xFCr Min- und Max-Werte, dieser Fall ist "
                            "nicht vorgesehen.",
                            "", MB_OK);
      PrintProtocol(dialog);
    }
    list_->Printer().SetZoom(1.0);
    DeletePrintDialog(dialog);
  }
  EnableAllWindows(TRUE);
  RestoreFocus();
}

// Prints with column widths made for the page and then puts the list back as it was. The page must
// be prepared before the widths are worked out, since orientation and printable width are read
// from it. Painting stays off from the change of widths until they are restored, so the print
// layout does not show on the screen.
void ConsumptionForm::PrintProtocol(CPrintDialog* dialog) {
  CConList& list = *list_;
  list.SetPrintDialog(dialog);
  const auto margins = [&](int right) {
    list.SetPrintOption(kPrintMarginLeft, 6);
    list.SetPrintOption(kPrintMarginTop, 24);
    list.SetPrintOption(kPrintMarginRight, right);
    list.SetPrintOption(kPrintMarginBottom, 16);
  };
  margins(6);
  const int last_column = list.GetColumnCount() - 1, last_row = list.GetRowCount() - 1;
  list.PreparePrint(dialog, 0, 0, 0, last_column, last_row);
  // The orientation is known only after the first preparation. A landscape page then gets a right
  // margin of 18 instead of 6 and is prepared again, so that the printable width read below is
  // asked for after the new margin is set.
  const bool landscape = list.GetPrintInfo(kPrintInfoPageWidth) > list.GetPrintInfo(kPrintInfoPageHeight);
  if (landscape) {
    margins(18);
    list.PreparePrint(dialog, 0, 0, 0, last_column, last_row);
  }
  list.SetPainting(0);
  std::vector<int> saved;
  for (int column = 0; column <= last_column; ++column) {
    int width = 0;
    // Naming the base class calls its version directly, whatever CConList defines under the same
    // name.
    list.CCellGrid::GetColumnWidth(column, &width);
    saved.push_back(width);
  }
  const ConsumptionPrintWidths printed =
      ConsumptionPrintColumnWidths({.plot_columns = plot_columns_,
                                    .portion_columns = portion_columns_,
                                    .min_max = show_min_max_ != 0,
                                    .formulas = show_formulas_ != 0,
                                    .landscape = landscape,
                                    .printable_width = list.GetPrintInfo(kPrintInfoPrintableWidth),
                                    .widths = saved});
  for (std::size_t column = 0; column < printed.widths.size(); ++column)
    list.SetColumnWidth(static_cast<int>(column), printed.widths[column]);
  // The width of the name column as printed, or 0 if the layout returned too few columns to
  // include it.
  printed_name_width_ = printed.widths.size() > static_cast<std::size_t>(NameColumn())
                            ? printed.widths[static_cast<std::size_t>(NameColumn())]
                            : 0;
  list.Printer().SetZoom(printed.zoom);

  // This is a reference to settings shared by the whole process, so a copy is kept and written
  // back after the print. Without that, the title and page numbers would carry over into the next
  // grid printed.
  GridPrintSettings& settings = GridPrintSettingsOfProcess();
  const GridPrintSettings previous = settings;
  settings.printTitle = PrintHeading() + "  \n" + PrintSubheading();
  settings.titleTwoLines = 1;
  settings.printPageNumbers = 1;
  list.PrintRange(0, 0, last_column, last_row, kPrintRepeatTopHeadings | kPrintRepeatSideHeading);
  settings = previous;

  // Runs over the saved widths, not the printed ones, so every column gets its own width back.
  for (std::size_t column = 0; column < saved.size(); ++column)
    list.SetColumnWidth(static_cast<int>(column), saved[column]);
  list.SetPrintDialog(nullptr);
  list.SetPainting(1);
  list.RepaintAll();
}

int ConsumptionForm::OnCtrlRButtonUp(int id, UINT*, CPoint* point) {
  // Only the two search buttons have this menu; for other controls, a missing point or a button
  // the form lacks the answer is 0.
  if ((id != IDC_CON_KEY_SEARCH && id != IDC_CON_TERM_SEARCH) || !point || !Controls().Has(id)) return 0;
  CRect rect;
  ::GetWindowRect(::GetDlgItem(m_hWnd, id), &rect);
  return list_style_.TrackHeadingMenu(client_key_, rect, *point, 1, this);
}

void ConsumptionForm::OnInsertHeading() { RunHeadingDialog(false); }

void ConsumptionForm::OnEditHeadings() { RunHeadingDialog(true); }

// Both heading commands end here. The dialog fills keys, and only a result of 1 with at least one
// key inserts anything.
void ConsumptionForm::RunHeadingDialog(bool edit) {
  EnableAllWindows(FALSE);
  CPointerArray keys;
  int result = 0;
  if (edit) {
    const int row = list_ ? list_->GetCurrentRow() : -1;
    // Without a valid current row the dialog gets a blank key instead of a row's key.
    const CFK current = list_ && row >= 0 && row < list_->GetRowCount() ? list_->GetRowRecordKey(row) : BlankKey();
    result = list_style_.EditHeadings(this, client_key_, current, keys, 1);
  } else {
    result = list_style_.SelectHeadings(this, client_key_, keys, 1);
  }
  if (result == 1 && keys.GetCount() > 0) InsertFoundItems(keys, 1);
  // The keys are freed here whether or not they were inserted, so this must follow the insertion
  // that reads them.
  CUeTrListStyle::FreeKeyList(keys);
  EnableAllWindows(TRUE);
  RestoreFocus();
}
