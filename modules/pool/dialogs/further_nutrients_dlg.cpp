/*
 * Offers the further nutrients in two lists and works out what the user added and removed.
 * FillLists gives each heading and nutrient a fixed index in items_ and stores it as the list
 * entry's item data; Move uses that index to keep both lists in the order of building. OnOK turns
 * the indexes back into ids and compares them with the ids chosen at the start. The sets
 * themselves are not changed here; the caller applies the differences.
 */
#include "modules/pool/dialogs/further_nutrients_dlg.h"

#include <algorithm>
#include <cstring>

#include "common/fuzzy/nutrient_texts.h"
#include "gui_controls/control_layer.h"
#include "modules/pool/dialogs/centred.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "zentor/zentor.h"

namespace {

constexpr const char* kExcluded[] = {"GKB",  "GKBX", "GBA", "GBE", "GBF", "GBK", "GBKA", "GBO", "GGJJ",
                                     "GGZZ", "GJZB", "F2P", "F2S", "F2U", "F3P", "F3S",  "F3U", "FXP",
                                     "FXS",  "FXU",  "FAS", "FAU", "FASP", "FAUP", "FPU", "FUPS", "NULL",
                                     "PBA",  "PBE",  "PBF", "PBK", "PBKA", "PBO"};

// Compares whole codes, so an entry such as "FAS" does not shut out longer codes that begin with
// it.
bool Excluded(const CString& code) {
  return std::any_of(std::begin(kExcluded), std::end(kExcluded), [&](const char* c) { return code == c; });
}

// A heading begins with "-" in both forms, and Move recognises it by that character alone. A
// nutrient name beginning with "-" would therefore not be movable.
CString Heading(LONG group) {
  const char* name = KNutGroupName(group);
  if (!name || !*name) return CString('-', 60);
  return CString("---") + name + CString('-', 40);
}

}  // namespace

// The table is a row of 5-byte slots with up to four characters of code in each, so slot 2 starts
// at byte 10; empty slots are skipped. The stable sort keeps the table's order among equal sort
// numbers. FillLists needs the nutrients of a group to be neighbours, or the group's heading
// appears again.
std::vector<CString> FurtherNutrientCandidates() {
  const char* table = nullptr;
  const LONG slots = KNutList(&table);
  std::vector<CString> codes;
  for (LONG i = 0; table && i < slots; ++i) {
    const CString code(table + 5 * i, static_cast<int>(strnlen(table + 5 * i, 4)));
    if (!code.IsEmpty() && KTCheckWithOekoOtherNut(code) && !Excluded(code)) codes.push_back(code);
  }
  std::stable_sort(codes.begin(), codes.end(), [](const CString& a, const CString& b) {
    return FurtherSortNumber(NutrientId(a)) < FurtherSortNumber(NutrientId(b));
  });
  return codes;
}

// Keeps only a reference to the sets, which must outlive the dialog.
CFurtherNutrientsDlg::CFurtherNutrientsDlg(CWnd* parent, const CFurtherNutrientSets& sets)
    : CDialog(kTemplate, parent), sets_(sets) {}

void CFurtherNutrientsDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kAvailable, available_);
  DDX_Control(dx, kChosen, chosen_);
}

BOOL CFurtherNutrientsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CentreOnParent(m_hWnd, m_pParentWnd);
  KAPushPARADOXWnd(m_hWnd);
  pushed_ = true;
  SetWindowText(CString(T(2903001)) + " / " + T(2903002));
  gui::WindowControls controls(*this);
  controls.SetText(IDCANCEL, T(2900001));
  controls.SetText(kShow, "Anzeige");
  controls.Show(kShow, false);
  FillLists();
  return TRUE;
}

// Headings use up an index as well: a first group of two nutrients takes 0 for the heading and 1
// and 2 for the nutrients, and the next heading gets 3. A nutrient already in the sets still gets
// its index, though it is not put into the available list, so that it finds its place when it is
// moved back.
void CFurtherNutrientsDlg::FillLists() {
  LONG group = -1;
  for (const CString& code : FurtherNutrientCandidates()) {
    const DWORD id = NutrientId(code);
    const LONG own_group = KNutGroupLong(id);
    if (own_group != group) {
      group = own_group;
      const int heading = static_cast<int>(items_.size());
      items_.push_back({heading, 0});
      available_.SetItemData(available_.AddString(Heading(group)), static_cast<DWORD_PTR>(heading));
    }
    const int index = static_cast<int>(items_.size());
    items_.push_back({index, id});
    if (!sets_.Contains(id)) available_.SetItemData(available_.AddString(KNutNameLong(id)), static_cast<DWORD_PTR>(index));
  }
  for (const FurtherNutrientEntry& entry : sets_.Working()) {
    if (!entry.changed && !entry.added) continue;
    const DWORD id = NutrientId(entry.set->m_code);
    auto found = std::find_if(items_.begin(), items_.end(), [&](const Item& item) { return item.id == id; });
    int index;
    if (found != items_.end()) {
      index = found->index;
    } else {
      // A set the choice does not offer: it still shows as chosen, after the others.
      index = static_cast<int>(items_.size());
      items_.push_back({index, id});
    }
    const char* name = KNutNameLong(id);
    chosen_.SetItemData(chosen_.AddString(name && *name ? name : entry.set->m_code.c_str()),
                        static_cast<DWORD_PTR>(index));
    initially_chosen_.push_back(id);
  }
  // OnOK's set_difference needs both id lists sorted.
  std::sort(initially_chosen_.begin(), initially_chosen_.end());
}

BOOL CFurtherNutrientsDlg::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  const UINT code = HIWORD(wparam);
  if ((id == kTake && code == BN_CLICKED) || (id == kAvailable && code == LBN_DBLCLK)) {
    Move(available_, chosen_);
    return TRUE;
  }
  if ((id == kGive && code == BN_CLICKED) || (id == kChosen && code == LBN_DBLCLK)) {
    Move(chosen_, available_);
    return TRUE;
  }
  return CDialog::OnCommand(wparam, lparam);
}

// Copies the selected entries across first and deletes them from the source afterwards, so the
// positions read at the start stay valid during the loop. If the list box returns fewer positions
// than it counted, nothing is moved.
void CFurtherNutrientsDlg::Move(CListBox& from, CListBox& to) {
  const int count = from.GetSelCount();
  if (count <= 0) return;
  std::vector<int> selected(static_cast<size_t>(count));
  if (from.GetSelItems(count, selected.data()) < count) {
    KAMsgStop("Fehler", "Listbox Fehler");
    return;
  }
  std::vector<int> moved;
  for (const int position : selected) {
    CString text;
    from.GetText(position, text);
    // A heading stays where it is.
    if (text.Left(1) == "-") continue;
    const DWORD_PTR index = from.GetItemData(position);
    // Finds the first entry with a higher index. Index 2 going into a list holding 0, 1 and 3 is
    // inserted at position 2, before the 3.
    int before = 0;
    while (before < to.GetCount() && to.GetItemData(before) <= index) ++before;
    to.SetItemData(to.InsertString(before, text), index);
    moved.push_back(position);
  }
  // Deletes from the back, because each deletion shifts the later entries up: of positions 1 and
  // 3, 3 must go first.
  for (auto it = moved.rbegin(); it != moved.rend(); ++it) from.DeleteString(static_cast<UINT>(*it));
}

// With 5 and 9 chosen at the start and 9 and 12 at the end, added_ becomes 12 and removed_ becomes
// 5. A nutrient moved away and back appears in neither.
void CFurtherNutrientsDlg::OnOK() {
  std::vector<DWORD> chosen;
  for (int i = 0; i < chosen_.GetCount(); ++i) {
    const auto index = static_cast<size_t>(chosen_.GetItemData(i));
    // The bound also drops the error value -1 of GetItemData, which becomes a huge size_t.
    if (index < items_.size()) chosen.push_back(items_[index].id);
  }
  std::sort(chosen.begin(), chosen.end());
  added_.clear();
  removed_.clear();
  std::set_difference(chosen.begin(), chosen.end(), initially_chosen_.begin(), initially_chosen_.end(),
                      std::back_inserter(added_));
  std::set_difference(initially_chosen_.begin(), initially_chosen_.end(), chosen.begin(), chosen.end(),
                      std::back_inserter(removed_));
  EndDialog(IDOK);
}

void CFurtherNutrientsDlg::OnDestroy() {
  CDialog::OnDestroy();
  if (pushed_) KAPopPARADOXWnd();
  pushed_ = false;
}
