/*
 * Shows the servings of one food, sorted by designation and size, and deletes the chosen one.
 * FillList loads the sizing list into sizes_, and each line of the list box points to an entry in
 * it, so both are renewed together and an entry pointer is good only until the next FillList. OnOK
 * checks, deletes, refills and then writes the outcome to the caller's record. It does not end the
 * dialog, so several deletions can follow one another, each updating the same record.
 */
#include "portions/portion_delete_dialog.h"

#include <cstring>

#include "brunok/portions.h"
#include "portions/food_header.h"
#include "selection/insert_by_key_dialog.h"
#include "win/interaction.h"

namespace {

// The literal is broken after \xDF because a hex escape takes in every hex digit that follows, and
// the e would become part of it.
constexpr const char* kTitle =
    "Portionsgr\xF6\xDF"
    "en l\xF6schen";
constexpr const char* kHelp =
    "Im Dialog \"Portionsgr\xF6\xDF"
    "en l\xF6schen\" k\xF6nnen Kombinationen von Portionsbezeichnung und "
    "-gr\xF6\xDF"
    "e wieder gel\xF6scht werden.\n\nW\xE4hlen Sie eine Bezeichnung aus der Liste \"f\xFCr dieses "
    "Lebensmittel vorhandene Portionsbezeichnungen und -gr\xF6\xDF"
    "en\" aus und klicken den Schalter "
    "\"L\xF6schen\".\n\nDas letzte Element aus der Liste kann nicht gel\xF6scht werden, eine Kombination muss "
    "erhalten bleiben.";

}  // namespace

int CompareSizingEntries(void* a, void* b) {
  const auto* x = static_cast<const SizingListEntry*>(a);
  const auto* y = static_cast<const SizingListEntry*>(b);
  // strcmp compares bytes as unsigned values, so Z comes before a, and umlauts come after z. With
  // equal texts the size decides: "Glas" with 200 comes before "Glas" with 250.
  if (const int texts = std::strcmp(x->m_singular, y->m_singular)) return texts < 0 ? -1 : 1;
  return x->m_grams < y->m_grams ? -1 : x->m_grams > y->m_grams ? 1 : 0;
}

CDlgDelPortions::CDlgDelPortions(CWnd* parent, DialogPlacement placement, const CFK* key, LONG* serving,
                                 const LONG* name_number, const CFK* context, PortionDeleteResult* result)
    : FoodDialog(kDeletePortionsTemplate, parent, placement, key, serving, name_number),
      serving_out_(serving),
      context_(context ? *context : BlankFoodKey()),
      result_(result) {}

CDlgDelPortions::~CDlgDelPortions() { KLFSRemoveSizingList(sizes_); }

int CDlgDelPortions::LineCount() const {
  return static_cast<int>(SendItemMessage(m_hWnd, kServingList, LB_GETCOUNT, 0, 0));
}

const SizingListEntry* CDlgDelPortions::EntryOf(int line) const {
  // Without this check LB_GETITEMDATA would answer LB_ERR for a missing line, and -1 would be
  // taken for a pointer.
  if (line < 0 || line >= LineCount()) return nullptr;
  return reinterpret_cast<const SizingListEntry*>(
      SendItemMessage(m_hWnd, kServingList, LB_GETITEMDATA, static_cast<WPARAM>(line), 0));
}

BOOL CDlgDelPortions::OnInitDialog() {
  CDialog::OnInitDialog();
  const WaitCursor wait;
  SetWindowText(kTitle);
  FoodHeaderDetails details;
  PlaceWithHeader(kDeletePortionsHeader, false, &details);
  // Stays at 10.0 unless the food reports a size above 0. OnOK hands it out as the grams once the
  // current serving is deleted.
  if (details.original_size > 0) original_size_ = details.original_size;
  unit_id_ = details.unit_id;
  SetDlgItemText(kDeletePortionsLabel,
                 "F\xFCr dieses Lebensmittel vorhandene Portionsbezeichnungen und -gr\xF6\xDF"
                 "en:");
  SetDlgItemText(IDOK, "L\xF6schen");
  SetDlgItemText(IDCANCEL,
                 "Schlie\xDF"
                 "en");
  SetDlgItemText(kDeletePortionsHelp, "Hilfe");
  int stop = 80;
  SendDlgItemMessage(kServingList, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop));
  FillList();
  return TRUE;
}

int CDlgDelPortions::FillList() {
  KLFSRemoveSizingList(sizes_);
  sizes_ = nullptr;
  SendDlgItemMessage(kServingList, LB_RESETCONTENT);
  sizes_ = KLFSGetSizingListKU(&key_, nullptr);
  if (!sizes_ || sizes_->GetCount() == 0) return -1;
  sizes_->ShellSort(CompareSizingEntries);
  int current = -1;
  for (int i = 0; i < sizes_->GetCount(); ++i) {
    auto* entry = static_cast<SizingListEntry*>(sizes_->GetAt(i));
    const int line = static_cast<int>(
        SendDlgItemMessage(kServingList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry->m_list_text.c_str())));
    SendDlgItemMessage(kServingList, LB_SETITEMDATA, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(entry));
    if (entry->m_serving == serving_) current = line;
  }
  // The first line is selected when the current serving is not listed, but the result stays -1 so
  // that OnOK can tell the two cases apart.
  SendDlgItemMessage(kServingList, LB_SETCURSEL, static_cast<WPARAM>(current >= 0 ? current : 0));
  return current;
}

void CDlgDelPortions::OnOK() {
  const int selected = static_cast<int>(SendDlgItemMessage(kServingList, LB_GETCURSEL));
  const SizingListEntry* entry = EntryOf(selected);
  // One serving has to remain, so with fewer than two lines nothing is deleted and the dialog
  // stays open.
  if (LineCount() < 2 || !entry) return;
  const LONG serving = entry->m_serving;
  // A serving that a row still holds would leave the row on a number that no longer exists.
  CFK user = context_;
  if (KLFSTestIsSRVLInUse(&entry->m_key, serving, &user)) {
    win::ShowMessageBox(m_hWnd,
                        "Die Portionsgr\xF6\xDF"
                        "e '" +
                            entry->m_singular + " " + entry->m_grams_text +
                            " g' kann nicht gel\xF6scht werden, sie wird auch " + NameUsePlace(user) + " verwendet.",
                        kTitle, MB_OK);
    return;
  }
  if (!KLFSDeleteSRVL(&entry->m_key, serving)) return;
  const bool was_current = serving == serving_;
  int line = FillList();
  const int count = LineCount();
  if (line < 0 && count > 0) line = selected < count ? 0 : count - 1;
  if (line < 0) line = selected;
  SendDlgItemMessage(kServingList, LB_SETCURSEL, static_cast<WPARAM>(line));
  if (!result_) return;
  result_->Deleted = 1;
  // Once the current serving is deleted, and whenever the caller gave no serving pointer, the
  // record names no serving: number 0 with the food's original size.
  if (!serving_out_ || was_current) {
    if (serving_out_ && was_current) {
      serving_ = 0;
      *serving_out_ = 0;
      result_->CurrentDeleted = 1;
    }
    result_->Serving = 0;
    result_->Unit = 0;
    result_->Grams = original_size_;
    return;
  }
  // Another serving was deleted. If the caller's own is still listed, line is its line, and the
  // record repeats its number, size and unit.
  if (const SizingListEntry* now = EntryOf(line)) {
    result_->Serving = now->m_serving;
    result_->Grams = now->m_grams;
    result_->Unit = now->m_unit_id;
  }
}

BOOL CDlgDelPortions::OnCommand(WPARAM wparam, LPARAM lparam) {
  if (LOWORD(wparam) == kDeletePortionsHelp && HIWORD(wparam) == BN_CLICKED) {
    win::ShowMessageBox(m_hWnd, kHelp, kTitle, MB_OK);
    return TRUE;
  }
  return CDialog::OnCommand(wparam, lparam);
}
