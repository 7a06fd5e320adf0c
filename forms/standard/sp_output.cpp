// The standard protocol form's commands on one position and on the whole protocol: the minimum and
// maximum formulas in their editor, the food's name and portion in the change dialog, the nutrients, the
// printout and the office export.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "brunok/exports.h"
#include "brunok/portions.h"
#include "brunok/protocols.h"
#include "brunok/stdd_plan_export.h"
#include "common/grid/grid_print.h"
#include "controls/bls_change.h"
#include "controls/data_form_helpers.h"
#include "pelgra/pelgra.h"
#include "saveno/saveno.h"
#include "standard/sp_form.h"
#include "tamsil/tamsil.h"
#include "undo/protocol_steps.h"
#include "zentor/zentor.h"

namespace {

constexpr LONG kErrorTitle = 19000000;
constexpr LONG kDocumentName = 19621000;
// The minimum formula stands in column 8 and the maximum in column 9, when the form shows them.
constexpr int kFormulaColumn = 8;
// The name column's least printed width; with the formula columns it follows the "Minimum" column.
constexpr int kLeastNameWidth = 400;

// The part of a key the editor's caption and the formula store name: the code after the type and provider
// for foods, the name after the last blank for protocols.
CString CodeOf(const CFK& key) {
  const char type = key.GetTypeChar();
  const bool coded = type == '?' || type == 'B' || type == 'R' || type == 'U' || type == 'X' || type == 'b';
  const char* text = key.RawText();
  // A coded key of eight characters or fewer has no code part and gives an empty text; with 14
  // characters the last six are returned.
  return coded && std::strlen(text) > 8 ? CString(text + 8) : CString();
}

CString IdentOf(const CFK& key) {
  const char type = key.GetTypeChar();
  if (type != 'S' && type != 'g') return CString();
  CString text = key.GetKeyText();
  // Trailing blanks must go first, or the search for the last blank would find one of them and
  // return an empty name. "AB Kost1  " becomes "Kost1"; a text without a blank is returned whole.
  text.TrimRight();
  const int blank = text.ReverseFind(' ');
  return blank >= 0 ? text.Mid(blank + 1) : text;
}

}  // namespace

// ---- Formulas ----

void StandardProtocolForm::OnMinMaxFormula() {
  if (!editable_ || !list_ || list_->GetRowCount() == 0) {
    FocusList();
    return;
  }
  const int row = list_->GetCurrentRow();
  SPRowItem item;
  if (!list_->RowItem(row, item)) {
    FocusList();
    return;
  }
  // The row item's texts hold 32 characters: the editor's buffers take them whole and end in a zero.
  char minimum[SPRowItem::kFormulaLength + 1] = {}, maximum[SPRowItem::kFormulaLength + 1] = {};
  // The precision limits the read to 32 characters, so the copy ends properly even if the stored
  // text had no closing zero.
  std::snprintf(minimum, sizeof minimum, "%.*s", SPRowItem::kFormulaLength, item.minimum);
  std::snprintf(maximum, sizeof maximum, "%.*s", SPRowItem::kFormulaLength, item.maximum);
  // The editor writes into the two buffers, so the old texts are copied out before it opens; the
  // comparison and the undo record need them.
  const CString old_minimum = minimum, old_maximum = maximum;
  const CFK& plan = ProtocolKey();
  const CString plan_type(plan.GetTypeChar()), plan_provider = plan.GetProvider(), plan_name = IdentOf(plan);
  const CString food_type(item.key.GetTypeChar()), food_provider = item.key.GetProvider(), code = CodeOf(item.key);
  if (SavenoMinMaxFormula(plan_type, plan_provider, plan_name, food_type, food_provider, code, minimum, maximum,
                          m_hWnd) != IDOK) {
    FocusList();
    return;
  }
  // Confirming without a change stores nothing, keeps the row's mark and adds no undo step.
  if (old_minimum == minimum && old_maximum == maximum) {
    FocusList();
    return;
  }
  // The store comes first. Only after it accepts the texts are the row item, the position record,
  // the visible cells and the undo stack brought into line, so a refusal leaves them all as they
  // were.
  if (!KLModifyMaxMinFormel(&plan, &item.key, minimum, maximum)) {
    // The store refused the texts: the position keeps its formulas.
    KAMsgStop(T(kErrorTitle), "Die Formeln konnten nicht gespeichert werden.");
    FocusList();
    return;
  }
  std::snprintf(item.minimum, sizeof item.minimum, "%s", minimum);
  std::snprintf(item.maximum, sizeof item.maximum, "%s", maximum);
  // An edit resets the row's mark, here as in OnModifyPosition.
  item.mark = 0;
  list_->StoreRowItem(row, item);
  // The form's own record of the position is a second copy of the formulas and has to follow the
  // row item; a row without a record is skipped.
  if (StddPosEntry* position = RowRecord(row)) {
    position->MinimumFormula = minimum;
    position->MaximumFormula = maximum;
  }
  // Both formula columns must exist before they are written, which means at least 10 columns.
  if (show_min_max_ && list_->GetColumnCount() >= kFormulaColumn + 2) {
    list_->CCellGrid::SetCellText(kFormulaColumn, row, minimum);
    list_->CCellGrid::SetCellText(kFormulaColumn + 1, row, maximum);
    list_->RedrawRow(row);
  }
  if (UndoSteps().IsRecording()) {
    auto part = std::make_shared<CUndoTextRecord4>();
    part->owner = plan;
    part->food = item.key;
    // The offset names the column of the minimum, or is -2 when the formula columns are not shown
    // and there is no cell to write.
    part->offset = show_min_max_ ? kFormulaColumn : -2;
    part->row = row;
    part->extra_flag = portion_drop_lists_;
    part->extra_count = portion_companion_;
    part->old_min = old_minimum;
    part->old_max = old_maximum;
    part->new_min = minimum;
    part->new_max = maximum;
    CUndoStep step;
    step.formulas = std::move(part);
    UndoSteps().Record(std::move(step));
  }
  FocusList();
}

// ---- The position's name and portion ----

void StandardProtocolForm::OnModifyPosition() {
  if (!editable_ || !list_ || list_->GetRowCount() == 0) {
    FocusList();
    return;
  }
  const int row = list_->GetCurrentRow();
  SPRowItem item;
  if (!list_->RowItem(row, item)) return;
  // The record belongs to this method until KLDeleteSingleStddPos near the end, so a return added
  // in between must release it first.
  StddPosEntry* position = KLGetSingleStddPos(&ProtocolKey(), &item.key);
  if (!position) {
    FocusList();
    return;
  }
  CString shown;
  // The name is chosen in three steps: the numbered entry from the name list if it exists and is
  // not empty, then the position's own changed name if it is flagged and not empty, and finally
  // the standard name. With NameNumber 0 the list is not asked.
  if (!(position->NameNumber > 0 && KLGetBezFromBezList(&item.key, position->NameNumber, &shown) && !shown.IsEmpty()))
    shown = position->NameChanged && !position->ChangedName.IsEmpty() ? position->ChangedName : position->Name;
  BlsChangeTexts texts;
  texts.name = position->Name;
  texts.alternative = shown;
  texts.unit = position->UnitName;
  texts.second_text = position->UnitNamePlural;
  // The dialog hands back its equivalent size, which the change record keeps as the food's portion: the
  // portion change goes in and comes back there, or an unchanged OK would drop it.
  const CString portion = StandardAmountText(position->Portion);
  texts.first_amount = portion;
  texts.second_amount = portion;
  texts.third_amount = position->PortionChanged ? StandardAmountText(position->ChangedPortion) : portion;
  texts.alternative_flag = position->NameChanged;
  texts.second_flag = position->UnitFlag;
  texts.third_flag = position->PortionChanged;
  // These copies hold the state before the dialog, which edits texts in place.
  const CString shown_before = shown, third_before = texts.third_amount;
  LONG state_flags = 0;
  // The result is a set of flags that says what was changed or is in use; 0 leaves the row, its
  // item and the undo stack untouched.
  const LONG result = EditBLSChange(m_hWnd, item.key, item.serving, texts, &state_flags);
  if (result != 0) {
    item.mark = 0;
    list_->StoreRowItem(row, item);
    if (result & 0x10) list_->CCellGrid::SetCellText(CSPList::kUnitColumn, row, texts.unit);
    // The position record is not handed to the dialog, so from here on position supplies the old
    // side of the change, while texts and the result flags supply the new side.
    const LONG own_third = (result & kBlsOwnEquivalent) ? 1 : 0;
    // The amount as the list shows it when it reads the protocol anew.
    list_->CCellGrid::SetCellText(CSPList::kAmountColumn, row, own_third ? texts.third_amount : portion);
    const LONG name_in_use = (result & kBlsNameInUse) ? 1 : 0;
    // When the result does not say that the alternative is in use, the cell goes back to the
    // standard name.
    list_->CCellGrid::SetCellText(CSPList::kNameColumn, row, name_in_use ? texts.alternative : position->Name);
    list_->RedrawRow(row);
    const bool changed = position->NameChanged || texts.alternative != shown_before ||
                         ReadAmountText(texts.third_amount) != ReadAmountText(third_before) ||
                         own_third != position->PortionChanged;
    if (UndoSteps().IsRecording() && changed) {
      auto part = std::make_shared<CUndoTextRecord3>();
      part->owner = ProtocolKey();
      part->food = item.key;
      // The offset is the name column, the same number as CSPList::kNameColumn.
      part->offset = 5;
      part->row = row;
      part->extra_flag = portion_drop_lists_;
      part->extra_count = portion_companion_;
      part->unchanged_name = position->Name;
      part->old_name = shown_before;
      part->new_name = texts.alternative;
      part->old_name_flag = position->NameChanged;
      part->new_name_flag = name_in_use;
      part->old_portion = ReadAmountText(third_before);
      part->new_portion = ReadAmountText(texts.third_amount);
      part->old_portion_flag = position->PortionChanged;
      part->new_portion_flag = own_third;
      // The old side carries kBlsStorePortion whatever flags the dialog reported, and the new side
      // takes the dialog's result as it is.
      part->old_bls_flags = state_flags | kBlsStorePortion;
      part->new_bls_flags = result;
      CUndoStep step;
      step.bls = std::move(part);
      UndoSteps().Record(std::move(step));
    }
  }
  KLDeleteSingleStddPos(position);
  FocusList();
}

// ---- Nutrients ----

void StandardProtocolForm::ShowNutrients(bool add) {
  // The form need not be editable here, unlike in the two commands above, because the nutrients
  // are only displayed.
  if (!list_ || list_->GetRowCount() == 0) {
    FocusList();
    return;
  }
  CPointerArray keys, servings;
  list_->GetSelectedItems(keys, nullptr);
  // Without a selection the current row's key stands in, so at least one key goes to the display.
  if (keys.GetCount() == 0) keys.Add(new CFK(list_->GetRowKey(list_->GetCurrentRow())));
  // Servings run parallel to the keys: entry i belongs to key i. The numbers are packed into the
  // pointer values themselves, so they must be cast back and never deleted.
  for (int i = 0; i < keys.GetCount(); ++i)
    servings.Add(reinterpret_cast<void*>(
        static_cast<INT_PTR>(KLGetSVLNummerFromStdd(&ProtocolKey(), static_cast<const CFK*>(keys.GetAt(i))))));
  // The windows are disabled around the display and enabled again in reverse order below.
  EnableAllWindows(FALSE);
  KDRELEnableWindow(0);
  if (keys.GetCount() == 1) {
    const auto* key = static_cast<const CFK*>(keys.GetAt(0));
    const LONG serving = static_cast<LONG>(reinterpret_cast<INT_PTR>(servings.GetAt(0)));
    if (add)
      KDNutrientDisplayAdd(m_hWnd, key, serving, 1);
    else
      KDNutrientDisplay(m_hWnd, key, serving, 1, 0, 0);
  } else {
    KDNutrientDisplayMultiAdd(m_hWnd, &keys, &servings, 1, add ? 1 : 0);
  }
  // The keys are deleted only after the display call has returned, because it works with their
  // addresses.
  for (int i = 0; i < keys.GetCount(); ++i) delete static_cast<CFK*>(keys.GetAt(i));
  KDRELEnableWindow(1);
  EnableAllWindows(TRUE);
  FocusList();
}

// ---- Printing ----

StandardProtocolForm::PrintWidths StandardProtocolForm::PrintNameWidth(int printable, int others, int formula_columns,
                                                                       int minimum_width) {
  // With formula columns the least name width depends on the minimum column: a width of 60 gives
  // (200 - 60) * 2 = 280.
  const int least = formula_columns ? (200 - minimum_width) * 2 : kLeastNameWidth;
  PrintWidths widths;
  const int name = printable - others;
  // If the remaining space is too small, the name keeps its least width and the scale says how far
  // the columns exceed the page. With 1000 printable, 800 for the others and a least width of 280,
  // only 200 remain, so the name gets 280 and the scale is 1080 / 1000 = 1.08. At exact equality
  // the scale is 1.0.
  if (name <= least) {
    widths.name = least;
    widths.scale = printable > 0 ? static_cast<double>(others + least) / printable : 1.0;
  } else {
    widths.name = name;
  }
  return widths;
}

void StandardProtocolForm::OnPrint() {
  EnableAllWindows(FALSE);
  if (list_ && list_->GetRowCount() > 0) {
    CPrintDialog* dialog = nullptr;
    if (ShowPrintSetup(this, dialog) == 1 && dialog) PrintProtocol(dialog);
    // PrintProtocol leaves its scale set in the printer, so the zoom is put back here, whether or
    // not anything was printed. The dialog is released on both paths too.
    list_->Printer().SetZoom(1.0);
    DeletePrintDialog(dialog);
  }
  EnableAllWindows(TRUE);
  FocusList();
}

void StandardProtocolForm::PrintProtocol(CPrintDialog* dialog) {
  CSPList& list = *list_;
  list.SetPrintDialog(dialog);
  list.SetPrintOption(kPrintMarginLeft, 12);
  list.SetPrintOption(kPrintMarginTop, 16);
  list.SetPrintOption(kPrintMarginRight, 12);
  list.SetPrintOption(kPrintMarginBottom, 16);
  const int last_column = list.GetColumnCount() - 1, last_row = list.GetRowCount() - 1;
  list.PreparePrint(dialog, 0, 0, 0, last_column, last_row);
  // Painting is off while texts and widths are changed for the printout, so the screen does not
  // show the temporary state; it is switched on again after everything is restored.
  list.SetPainting(0);
  // Heading rows print their heading text only.
  std::vector<std::pair<int, std::vector<CString>>> headings;
  for (int row = 0; row <= last_row; ++row) {
    // Rows with "U" in the first column are the headings. Their columns 0 to 4 are saved with the
    // row number and blanked, which also removes the "U", so heading rows cannot be recognised by
    // it until the texts are restored.
    if (list.GetCellText(0, row) != "U") continue;
    std::vector<CString> texts;
    for (int column = 0; column <= 4; ++column) {
      texts.push_back(list.GetCellText(column, row));
      list.CCellGrid::SetCellText(column, row, "");
    }
    headings.emplace_back(row, std::move(texts));
  }
  // Widths are saved in column order, so the index is the column number; the restore loop and the
  // formula column lookup rely on that.
  std::vector<int> saved;
  int others = 0;
  for (int column = 0; column <= last_column; ++column) {
    int width = 0;
    list.CCellGrid::GetColumnWidth(column, &width);
    saved.push_back(width);
    // The name column is left out of the sum because its width is worked out from what the others
    // leave free.
    if (column != CSPList::kNameColumn) others += width;
  }
  const int minimum_width = show_min_max_ && last_column >= kFormulaColumn ? saved[kFormulaColumn] : 0;
  const PrintWidths widths =
      PrintNameWidth(list.GetPrintInfo(kPrintInfoPrintableWidth), others, show_min_max_, minimum_width);
  list.SetColumnWidth(CSPList::kNameColumn, widths.name);
  printed_name_width_ = widths.name;
  list.Printer().SetZoom(widths.scale);

  GridPrintSettings& settings = GridPrintSettingsOfProcess();
  // The print settings are shared by the whole process, so they are copied here and put back
  // directly after printing; otherwise this title and document name would stay for the next
  // printout.
  const GridPrintSettings previous = settings;
  settings.printTitle = CString("Standardprotokoll: ") + ProtocolKey().GetKeyText();
  settings.printDocumentName = CString(T(kDocumentName)) + ProtocolKey().GetKeyText();
  settings.printPageNumbers = 1;
  settings.printFrame = 1;
  list.PrintRange(0, 0, last_column, last_row, kPrintRepeatTopHeadings | kPrintRepeatSideHeading);
  settings = previous;

  // Restoring covers every saved column, and with them the widened name column, before the heading
  // texts return to their cells.
  for (std::size_t column = 0; column < saved.size(); ++column)
    list.SetColumnWidth(static_cast<int>(column), saved[column]);
  for (const auto& [row, texts] : headings)
    for (int column = 0; column <= 4; ++column)
      list.CCellGrid::SetCellText(column, row, texts[static_cast<std::size_t>(column)]);
  list.SetPrintDialog(nullptr);
  list.SetPainting(1);
  list.RepaintAll();
}

// ---- The office export ----

void StandardProtocolForm::OnWordExport() {
  // The export needs a filled list, the office option and a protocol with an identifier; if one is
  // missing, only the focus goes back to the list.
  if (!list_ || list_->GetRowCount() == 0 || !KTGetWordOption() || ProtocolKey().IsIdentEmpty()) {
    FocusList();
    return;
  }
  KTWriteIniStddRecord2(&ProtocolKey());
  const LONG result = KLExportStddPlan(m_hWnd, &ProtocolKey());
  // Any result other than 0 is shown as a plain number and the document call is skipped, so it
  // runs only after a successful export.
  if (result != 0) {
    CString text;
    text.Format("%ld", static_cast<long>(result));
    KAMsgStop(T(kErrorTitle), text);
  } else {
    const CFK none = BlankKey();
    KLAufRufWord(m_hWnd, 7, &none);
  }
  FocusList();
}
