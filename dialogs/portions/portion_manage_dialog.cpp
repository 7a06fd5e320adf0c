/*
 * Fills one list box with kitchen units or servings and deletes selected lines from the database.
 * ShowView picks the filler by designations_, then sets the count label and the delete button.
 * Lines carry item data that the deletion depends on: the unit number in designation mode, a
 * pointer into line_entries_ in size mode, or nothing for used servings. DeleteSelection turns
 * that data into a deletion list, asks the user, calls the database library and refills the same
 * view.
 */
#include "portions/portion_manage_dialog.h"

#include <algorithm>
#include <map>

#include "brunok/portions.h"
#include "common/arrays/growable_arrays.h"
#include "common/text/string_helpers.h"
#include "portions/food_header.h"
#include "win/interaction.h"

namespace {

// Only the question text is cut at this many lines; the deletion list is built from the whole
// selection.
constexpr std::size_t kQuestionLines = 11;

const char* CountLabel(CDlgManageKU_SVL::View view) {
  switch (view) {
    case CDlgManageKU_SVL::kAll:
      return "Anzahl Alle gefunden: ";
    case CDlgManageKU_SVL::kUnused:
      return "Anzahl Unbenutzte gefunden: ";
    case CDlgManageKU_SVL::kUsed:
      return "Anzahl Verwendete gefunden: ";
  }
  return "";
}

// The format must hold one integer conversion: "%05d - " with 7 gives "00007 - ".
CString Numbered(const char* format, LONG value) {
  CString text;
  text.Format(format, value);
  return text;
}

// The names of a kitchen unit, "?" each for a unit that is gone; asked once per unit and fill.
class UnitNames {
 public:
  // The reference stays valid as long as this object lives, because std::map does not move its
  // nodes on later insertions. A failed lookup is kept too, so a missing unit is not looked up
  // again for the next line.
  const std::pair<CString, CString>& Of(LONG unit_id) {
    auto [known, added] = names_.try_emplace(unit_id);
    if (added) {
      CString singular, plural;
      known->second = KLGetKUPortion(unit_id, &singular, &plural) ? std::pair{singular, plural}
                                                                  : std::pair{CString("?"), CString("?")};
    }
    return known->second;
  }

 private:
  std::map<LONG, std::pair<CString, CString>> names_;
};

}  // namespace

CString DeletionQuestion(bool designations, const std::vector<CString>& lines, const std::vector<LONG>& numbers) {
  // The literal is split after \xDF because a hex escape swallows the hex digits that follow it;
  // an unsplit "\xDFen" would be read as \xDFe.
  CString text = designations ? "Sollen die Portionsbezeichnungen\n\n"
                              : "Sollen die Portionsgr\xF6\xDF"
                                "en\n\n";
  // The numbers are read for designations only, and must then be at least as many as the lines
  // shown.
  for (std::size_t i = 0; i < lines.size() && i < kQuestionLines; ++i) {
    if (designations) text += IntToString(numbers[i]) + " ";
    text += lines[i] + "\n";
  }
  return text + "\nwirklich gel\xF6scht werden?";
}

CDlgManageKU_SVL::CDlgManageKU_SVL(CWnd* parent, LONG designations)
    : CDialog(static_cast<UINT>(kManagePortionsTemplate), parent), designations_(designations) {}

BOOL CDlgManageKU_SVL::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(designations_ ? "Portionsbezeichnungen verwalten"
                              : "Portionsgr\xF6\xDF"
                                "en verwalten");
  SetDlgItemText(kManageCountLabel, "Anzahl gefunden: ");
  SetDlgItemText(kManageCount, "?");
  SetDlgItemText(kManageAll, "&Alle");
  SetDlgItemText(kManageUnused, "&Unbenutzte");
  SetDlgItemText(kManageUsed, "&Verwendete");
  SetDlgItemText(kManageDelete, "Auswahl &l\xF6schen");
  SetDlgItemText(IDCANCEL,
                 "&Schlie\xDF"
                 "en");
  EnableItem(m_hWnd, kManageDelete, false);
  ShowView(kUnused);
  return TRUE;
}

void CDlgManageKU_SVL::ShowView(View view) {
  view_ = view;
  if (designations_)
    ShowDesignations(view);
  else
    ShowSizes(view);
  SetDlgItemText(kManageCountLabel, CountLabel(view));
  EnableItem(m_hWnd, kManageDelete, view == kUnused);
}

void CDlgManageKU_SVL::ShowDesignations(View view) {
  SendDlgItemMessage(kManageList, LB_RESETCONTENT);
  CPointerArray units;
  // The selector has the opposite sense of the one in ShowSizes: here 1 asks for the unused units
  // and 0 for the used ones.
  const LONG count = view == kAll ? KLGetAllPortion(&units) : KLGetAllUnUsedPortion(&units, view == kUnused ? 1 : 0);
  SetDlgItemText(kManageCount, IntToString(std::max<LONG>(count, 0)));
  for (int i = 0; i < units.GetCount(); ++i) {
    const auto* unit = static_cast<const PortionListEntry*>(units.GetAt(i));
    const CString line = Numbered("%05d - ", i + 1) + Numbered("%04d - ", unit->m_unit_id) + " - " + unit->m_singular +
                         " / " + unit->m_plural;
    // The data goes to the line LB_ADDSTRING returns, which in a sorting list box need not be i.
    const LRESULT at = SendDlgItemMessage(kManageList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    SendDlgItemMessage(kManageList, LB_SETITEMDATA, static_cast<WPARAM>(at), unit->m_unit_id);
  }
  // The lines hold plain unit numbers, so the entries can go as soon as the list is filled.
  KLRemoveAllPortion(&units);
}

// Clears the lines' pointers before freeing what they point to. The list control must still exist
// at this point.
void CDlgManageKU_SVL::FreeLineEntries() {
  const int lines = static_cast<int>(SendDlgItemMessage(kManageList, LB_GETCOUNT));
  for (int line = 0; line < lines; ++line)
    SendDlgItemMessage(kManageList, LB_SETITEMDATA, static_cast<WPARAM>(line), 0);
  line_entries_.clear();
}

void CDlgManageKU_SVL::ShowSizes(View view) {
  FreeLineEntries();
  SendDlgItemMessage(kManageList, LB_RESETCONTENT);
  // The database library's selector names the used servings: the unused view asks for its 0. Deleting
  // from a list of used servings would cut rows off their portion.
  CPointerArray* sizes =
      view == kAll ? KLFSGetSizingListKUALL(nullptr) : KLFSGetSizingListKUALL_Unused(nullptr, view == kUsed ? 1 : 0);
  // A null result counts as no servings; the list has already been emptied.
  if (!sizes) {
    SetDlgItemText(kManageCount, "0");
    return;
  }
  SetDlgItemText(kManageCount, IntToString(static_cast<LONG>(sizes->GetCount())));
  {
    const WaitCursor wait;
    UnitNames units;
    // Redrawing is off during the fill so that the list is not repainted for each added line, and
    // has to be turned on again after the loop.
    const HWND list = ::GetDlgItem(m_hWnd, kManageList);
    ::SendMessage(list, WM_SETREDRAW, FALSE, 0);
    for (int i = 0; i < sizes->GetCount(); ++i) {
      const auto* serving = static_cast<const SizingListEntry*>(sizes->GetAt(i));
      const auto& [singular, plural] = units.Of(serving->m_unit_id);
      const CString line = Numbered("%05d - ", i + 1) + serving->m_key.GetDisplayText() + ", " + singular + " / " +
                           plural + ", " + serving->m_grams_text + " g";
      const LRESULT at = ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
      // Lines of the used view get no entry, so DeleteSelection finds no data on them and leaves
      // them out.
      if (view == kUsed) continue;
      auto entry = std::make_unique<SizingListEntry>();
      // Key and serving number are all a deletion needs. The line gets its own copy because the
      // library's list is released at the end of this method.
      entry->m_key = serving->m_key;
      entry->m_serving = serving->m_serving;
      ::SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(entry.get()));
      // Moving the unique_ptr changes the owner but not the address already stored in the line;
      // after the move, entry.get() would be null.
      line_entries_.push_back(std::move(entry));
    }
    ::SendMessage(list, WM_SETREDRAW, TRUE, 0);
  }
  KLFSRemoveSizingList(sizes);
}

std::vector<int> CDlgManageKU_SVL::SelectedLines() const {
  const HWND list = ::GetDlgItem(m_hWnd, kManageList);
  const int count = static_cast<int>(::SendMessage(list, LB_GETSELCOUNT, 0, 0));
  // LB_GETSELCOUNT returns -1 on failure, which becomes an empty vector here.
  std::vector<int> lines(static_cast<std::size_t>(std::max(count, 0)));
  if (count > 0)
    ::SendMessage(list, LB_GETSELITEMS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(lines.data()));
  return lines;
}

void CDlgManageKU_SVL::DeleteSelection() {
  const std::vector<int> selected = SelectedLines();
  // Ownership differs by mode: designation entries belong to this array and are freed by
  // KLRemoveAllPortion below, while size entries belong to the vector sizes and are only borrowed
  // here.
  CPointerArray deletion;
  std::vector<std::unique_ptr<SizingListEntry>> sizes;
  std::vector<CString> texts;
  std::vector<LONG> numbers;
  for (const int line : selected) {
    const LRESULT data = SendDlgItemMessage(kManageList, LB_GETITEMDATA, static_cast<WPARAM>(line));
    texts.push_back(ListLineText(m_hWnd, kManageList, line));
    numbers.push_back(static_cast<LONG>(data));
    if (designations_) {
      auto* unit = new PortionListEntry;
      unit->m_unit_id = static_cast<LONG>(data);
      deletion.Add(unit);
    } else if (const auto* entry = reinterpret_cast<const SizingListEntry*>(data)) {
      // A copy keeps the deletion list valid through the refill below, which frees line_entries_.
      auto copy = std::make_unique<SizingListEntry>();
      copy->m_key = entry->m_key;
      copy->m_serving = entry->m_serving;
      deletion.Add(copy.get());
      sizes.push_back(std::move(copy));
    }
  }
  // The line above the first selected one is marked after the refill: a selection starting at 5
  // gives 4, one starting at 0 stays at 0.
  const int keep = selected.empty() ? 0 : std::max(selected.front() - 1, 0);
  const CString question = DeletionQuestion(designations_ != 0, texts, numbers);
  if (win::ShowMessageBox(m_hWnd, question,
                          designations_ ? "Portionsbezeichnungen"
                                        : "Portionsgr\xF6\xDF"
                                          "en",
                          MB_YESNO | MB_ICONQUESTION) == IDYES) {
    if (designations_)
      KLDeleteSelectedPortionFromDB(m_hWnd, &deletion);
    else
      KLFSDeleteViewSizingListKU_SVL(m_hWnd, &deletion);
    if (!selected.empty()) {
      // The old line numbers and item data no longer match the database, so the view is read
      // again.
      ShowView(view_);
      SendDlgItemMessage(kManageList, LB_SETSEL, TRUE, keep);
      SendDlgItemMessage(kManageList, LB_SETANCHORINDEX, static_cast<WPARAM>(keep));
    }
  }
  if (designations_) KLRemoveAllPortion(&deletion);
  deletion.RemoveAll();
}

BOOL CDlgManageKU_SVL::OnCommand(WPARAM wparam, LPARAM lparam) {
  if (HIWORD(wparam) == BN_CLICKED) {
    switch (LOWORD(wparam)) {
      case kManageAll:
        ShowView(kAll);
        return TRUE;
      case kManageUnused:
        ShowView(kUnused);
        return TRUE;
      case kManageUsed:
        ShowView(kUsed);
        return TRUE;
      case kManageDelete:
        DeleteSelection();
        return TRUE;
      default:
        break;
    }
  }
  return CDialog::OnCommand(wparam, lparam);
}

// The entries are released before the base class runs, while the list can still be reached. In
// designation mode the item data are numbers and there is nothing to free.
void CDlgManageKU_SVL::OnDestroy() {
  if (!designations_) FreeLineEntries();
  CDialog::OnDestroy();
}
