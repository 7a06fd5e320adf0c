// Editing one consumption position: the food's name and equivalent portion size in the diet library's
// change dialog, another portion from the unit cell's drop list, another name from the name cell's drop
// list. Each writes the position at once and records its undo step while the stack records.

#include <cstdlib>
#include <memory>

#include "brunok/consumption.h"
#include "brunok/portions.h"
#include "consumption/con_form.h"
#include "controls/bls_change.h"
#include "lists/protocol_drop_lists.h"
#include "tamsil/tamsil.h"
#include "undo/protocol_steps.h"
#include "win/interaction.h"
#include "zentor/zentor.h"

namespace {

constexpr double kMaximumPortions = 999.9;
// Serves as the least count of portions and, in EditPosition, as the least usable equivalent size.
constexpr double kLeastPortions = 0.1;
// Name number 0 clears the food's name change; 0x42 stores the name with its mark.
constexpr LONG kStoreChangedName = 0x42;

// Takes the text by value, so the caller's copy keeps its decimal character. With ',' the text
// "12,5" becomes "12.5" and gives 12.5; a text that does not start with a number gives 0.
double ReadNumber(CString text, char decimal) {
  text.Replace(decimal, '.');
  return std::atof(text);
}

void ShowError(HWND owner, const char* text) { win::ShowMessageBox(owner, text, "", MB_OK); }

}  // namespace

LONG ConsumptionForm::WriteItem(const ConsumptionRecord& record) {
  return KLWriteVerzehrDatenSatz(&client_key_, &record);
}

// Opens the change dialog on a fetched copy of the position and carries the result into the row's
// record, the cells, the form's own position and the database, in that order of dependence. The
// fetched copy keeps the old name and equivalent size throughout, which is what the undo step is
// built from.
void ConsumptionForm::EditPosition() {
  // Gives the fetched position back on every way out, the early return included.
  struct Release {
    ConsumptionPosition* position = nullptr;
    ~Release() { KLDeleteSingleConsumPos(position); }
  } held;
  const int row = list_ ? list_->GetCurrentRow() : -1;
  CGridCell cell;
  ConsumptionRecord* record =
      list_ && editable_ && list_->GetRowCount() > 0 ? list_->GetRowRecord(row, &cell) : nullptr;
  // The record is null without a list, on a form that is not editable or with no rows, and then
  // nothing is fetched.
  if (record) held.position = KLGetSingleConsumPos(&client_key_, &record->Key);
  ConsumptionPosition* position = held.position;
  if (!record || !position) {
    RestoreFocus();
    return;
  }
  // An equivalent size the user did not give, and too small to use, is the portion size.
  if (!position->EquivalentMark && position->EquivalentPortion < kLeastPortions)
    position->EquivalentPortion = record->ServingWeight;
  BlsChangeTexts texts;
  texts.name = position->MasterName;
  texts.alternative = position->AlternateName;
  texts.unit = position->UnitSingular;
  texts.second_text = position->UnitPlural;
  // The sizes as the list shows them, rounded by the same rule, so that the dialog and the list agree.
  texts.first_amount = FormatGrams(position->ServingWeight);
  texts.second_amount = FormatGrams(position->StandardPortion);
  texts.third_amount = FormatGrams(position->EquivalentPortion);
  // Kept to tell later whether the user edited a size, since the dialog returns text and not
  // numbers.
  const CString shown_serving = texts.first_amount, shown_equivalent = texts.third_amount;
  texts.alternative_flag = position->NameChanged;
  texts.second_flag = position->PortionChanged;
  texts.third_flag = position->EquivalentMark;
  LONG state_flags = 0;
  // A result of 0 leaves the row, the database and the undo stack alone; otherwise its bits say
  // which name and which equivalent size are in force.
  const LONG result = EditBLSChange(m_hWnd, position->Key, record->ServingNumber, texts, &state_flags);
  if (result != 0) {
    // Read after the fill-in above, so replacing an unusable size does not count as a change. With
    // a stored 0 and a portion of 150 g, old and new are both 150.
    const double old_equivalent = position->EquivalentPortion;
    // A size handed back as it was shown keeps its stored value: its rounded text must not replace it.
    double equivalent =
        texts.third_amount == shown_equivalent ? position->EquivalentPortion : ReadNumber(texts.third_amount, ',');
    if (texts.first_amount != shown_serving)
      record->ServingWeight = ReadNumber(texts.first_amount, SettingsDecimalChar());
    const LONG own_equivalent = (result & kBlsOwnEquivalent) ? 1 : 0;
    // Without a size of its own the equivalent follows the portion, including one just edited in
    // the dialog.
    if (!own_equivalent) equivalent = record->ServingWeight;
    position->Portion = record->ServingWeight;
    // The count stays and the amount follows: two portions changed from 150 g to 200 g go from 300
    // g to 400 g. This has to come before the formulas and the minimum and maximum cells are
    // brought up to date.
    record->Amount = record->ServingWeight * record->Count;
    record->CountChanged = record->AmountChanged = 1;
    list_->CCellGrid::SetCellText(AmountColumn(), row, record->Amount == 0 ? CString() : FormatGrams(record->Amount));
    FollowFormulas(*record, *record);
    ShowMinMaxCells(row, *record);
    const LONG name_in_use = (result & kBlsNameInUse) ? 1 : 0;
    list_->CCellGrid::SetCellText(NameColumn(), row, name_in_use ? texts.alternative : position->MasterName);
    list_->RedrawRow(row);
    list_->SetRowRecord(row, *record);
    SyncPosition(row, *record);
    WriteItem(*record);
    // Compares with the values the dialog was opened with, so confirming it without a new name or
    // equivalent size records no step.
    const bool changed = name_in_use != position->NameChanged || texts.alternative != position->AlternateName ||
                         equivalent != old_equivalent || own_equivalent != position->EquivalentMark;
    if (UndoSteps().IsRecording() && changed) {
      auto part = std::make_shared<CUndoTextRecord3>();
      part->owner = client_key_;
      part->food = position->Key;
      part->offset = 5;
      // The column layout of this moment is stored with the step, together with the row.
      part->base = plot_columns_;
      part->row = row;
      part->extra_flag = portion_column_;
      part->extra_count = portion_columns_;
      part->unchanged_name = position->MasterName;
      part->old_name = position->AlternateName;
      part->new_name = texts.alternative;
      part->old_name_flag = position->NameChanged;
      part->new_name_flag = name_in_use;
      part->old_portion = old_equivalent;
      part->new_portion = equivalent;
      part->old_portion_flag = position->EquivalentMark;
      part->new_portion_flag = own_equivalent;
      // Undo writes the old equivalent size back as well as the old name.
      part->old_bls_flags = state_flags | kBlsStorePortion;
      part->new_bls_flags = result;
      CUndoStep step;
      step.bls = std::move(part);
      UndoSteps().Push(std::move(step));
    }
  }
  RestoreFocus();
}

// Gives the position another portion size while keeping its amount, so the count is what changes.
// An old size of 0 is only reported and the change continues; a new size of 0 or less is reported
// and ends it.
void ConsumptionForm::OnPortionChosen(const SizingListEntry* entry) {
  if (!entry || !list_) return;
  const int row = list_->GetCurrentRow();
  CGridCell cell;
  ConsumptionRecord* record = list_->GetRowRecord(row, &cell);
  if (record && record->ServingWeight <= 0)
    ShowError(m_hWnd,
              "Fehler, alte Portionsgr\xF6\xDF"
              "e = 0");
  if (entry->m_grams <= 0)
    ShowError(m_hWnd,
              "Fehler, neue Portionsgr\xF6\xDF"
              "e = 0");
  if (!record || entry->m_grams <= 0) return;
  // The entry lives in the row's sizing list, which the rebuild below frees.
  const double grams = entry->m_grams;
  const LONG serving = entry->m_serving, unit = entry->m_unit_id;
  const CString singular = entry->m_singular, plural = entry->m_plural;
  // One copy stays as it was for the refusal and the undo step, the other takes the changes. The
  // row's record is not replaced until the new count has been accepted.
  const ConsumptionRecord old = *record;
  ConsumptionRecord changed = old;
  // Clears the marks for count, amount, popularity, minimum and maximum; those for values altered
  // below are set again one by one.
  SetChangedFlags(changed, 0);
  changed.ServingWeight = grams;
  changed.ServingWeightChanged = 1;
  // An amount of 300 g in portions of 100 g gives a count of 3. The size is above 0 here because
  // of the check before.
  double count = changed.Amount / grams;
  // A count too small to hold is raised and the amount with it: 5 g in portions of 100 g would be
  // 0.05, so it becomes 0.1 and 10 g. An amount of 0 keeps its count of 0.
  if (count > 0 && count < kLeastPortions) {
    changed.Amount = kLeastPortions * grams;
    changed.AmountChanged = 1;
    count = kLeastPortions;
  }
  if (count > kMaximumPortions) {
    // The count field holds at most 999.9: the portion is refused and the row keeps what it had.
    CString message;
    message.Format("Anzahl > cMax_VzAnzah: %.8f > %.8f", count, kMaximumPortions);
    ShowError(m_hWnd, message);
    // Puts the old unit's name back into the cell, in the singular only for a count of exactly 1.
    list_->CCellGrid::SetCellText(UnitColumn(), row, old.Count == 1.0 ? old.UnitSingular : old.UnitPlural);
    list_->RedrawCell(UnitColumn(), row);
    return;
  }
  changed.Count = count;
  changed.CountChanged = 1;
  changed.ServingNumber = serving;
  changed.UnitNumber = unit;
  changed.ServingChanged = 1;
  CopyText20(changed.UnitSingular, singular, kDesignationLength);
  // The copy writes its closing null at the given length, so the length must be one less than the
  // field.
  CopyText20(changed.UnitPlural, plural, static_cast<int>(sizeof changed.UnitPlural) - 1);
  // The amount differs only if it was raised to the least count; otherwise the formulas have
  // nothing new to follow.
  if (changed.AmountChanged) FollowFormulas(changed, changed);
  list_->SetRowRecord(row, changed);
  SyncPortion(row, changed);
  WriteItem(changed);

  SetPortionDropList(list_.get(), portion_column_, plot_columns_, row, row, changed.Key, &list_->sizing_);
  const int p = plot_columns_;
  list_->CCellGrid::SetCellText(UnitColumn(), row, changed.Count == 1.0 ? singular : plural);
  if (portion_columns_) list_->CCellGrid::SetCellText(p + 9, row, FormatGrams(grams));
  // Both helpers also write to the record they format: the count is refigured from the amount,
  // then the amount from that count. Weight and amount must therefore be final before this.
  list_->CCellGrid::SetCellText(CountColumn(), row, PortionsFromAmount(changed));
  list_->CCellGrid::SetCellText(AmountColumn(), row, AmountFromPortions(changed));
  ShowMinMaxCells(row, changed);
  list_->RedrawRow(row);
  if (portion_columns_) list_->MoveToCell(p + 9, row);
  list_->MoveToCell(UnitColumn(), row);

  // Choosing the portion the row already has still writes the row but records no step.
  if (UndoSteps().IsRecording() &&
      (old.ServingNumber != serving || old.UnitNumber != unit || old.ServingWeight != grams)) {
    auto part = std::make_shared<CUndoPortionEdit>();
    part->owner = client_key_;
    part->food = changed.Key;
    part->offset = 8;
    part->base = plot_columns_;
    part->row = row;
    part->extra_flag = portion_column_;
    part->extra_count = portion_columns_;
    part->old_serving = old.ServingNumber;
    part->new_serving = serving;
    part->old_unit = old.UnitNumber;
    part->new_unit = unit;
    part->old_portion = old.ServingWeight;
    part->new_portion = grams;
    CUndoStep step;
    step.portion = std::move(part);
    UndoSteps().Push(std::move(step));
  }
}

// Adds the portion's fields to what SyncPosition carries over. The key is compared first, so a row
// that holds another food is not overwritten.
void ConsumptionForm::SyncPortion(int row, const ConsumptionRecord& record) {
  SyncPosition(row, record);
  ConsumptionPosition* position = RowRecord(row);
  if (!position || position->Key != record.Key) return;
  position->Portion = record.ServingWeight;
  position->ServingNumber = record.ServingNumber;
  position->UnitNumber = record.UnitNumber;
  position->UnitSingular = record.UnitSingular;
  position->UnitPlural = record.UnitPlural;
}

// Stores the chosen name number in the row and the database, then the name text itself, and
// finally rebuilds the name choices. It does nothing while the new features are off.
void ConsumptionForm::OnNameChosen(const NamingListEntry* entry) {
  if (!entry || !list_ || !KTGetNewFeatures()) return;
  const int row = list_->GetCurrentRow();
  CGridCell cell;
  ConsumptionRecord* record = list_->GetRowRecord(row, &cell);
  if (!record) return;
  // The entry lives in the list's naming list, which is built anew below.
  const LONG number = entry->m_number;
  CString name = entry->m_name;
  record->NameNumber = number;
  record->NameNumberChanged = 1;
  // A copy, because the same record is stored once more after the moves between cells below.
  const ConsumptionRecord chosen = *record;
  list_->SetRowRecord(row, chosen);
  WriteItem(chosen);
  if (number < 1) {
    KLEditBLSDescAend(&chosen.Key, 0, nullptr);
  } else {
    CString stored;
    // The name from the name list takes precedence; the entry's own text is used only if the
    // lookup fails.
    if (KLGetBezFromBezList(&chosen.Key, number, &stored)) name = stored;
    KLEditBLSDescAend(&chosen.Key, kStoreChangedName, name);
  }
  // The old list is freed before its pointer is replaced. From here on entry must not be read,
  // only the number and name copied from it.
  KLFSRemoveNamingList(list_->naming_);
  list_->naming_ = KLFSGetNamingList(&chosen.Key, nullptr);
  const int p = plot_columns_;
  SetPortionDropListText(list_.get(), 1, p - 3, row, row, chosen.Key, &list_->naming_);
  // Through another row and back, so that the name cell takes its new choices.
  list_->MoveToCell(NameColumn(), row == 0 ? 1 : row - 1);
  list_->MoveToCell(NameColumn(), row);
  // A negative number leaves the cell's text as it is, while 0 shows the entry's name.
  if (number >= 0) list_->CCellGrid::SetCellText(NameColumn(), row, name);
  list_->SetRowRecord(row, chosen);
  list_->RedrawCell(0, row);
  list_->RedrawCell(NameColumn(), row);
}

// A remembered row of -1 means there is nothing to go back to, and then no notice appears either.
// Otherwise the notice depends on its own flag, and heading chooses its text.
void ConsumptionForm::ReselectAfterHeading(int heading) {
  if (!list_ || reselect_row_ == -1) return;
  list_->SelectRow(reselect_row_);
  list_->MoveToCell(CountColumn(), reselect_row_);
  if (heading_notice_)
    KAMsgInfo(T(19100000), heading ? "\xDC"
                                     "berschrift schon vorhanden."
                                   : T(19603000));
}
