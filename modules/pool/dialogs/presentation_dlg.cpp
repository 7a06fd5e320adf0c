/*
 * Edits the presentations of a profile's nutrients in two modal dialogs, writing straight into the
 * caller's CKDFuzzy sets. CPDlg turns the chosen nutrient into current_, and its commands change
 * presentations, sort keys or flags and then call Rebuild, which sorts, renumbers and refills the
 * list. Change and Add open CPresentationEditDlg on an index of the same set. The editor stores
 * its three texts only on OK and reports back through the result flag and EnergyPercent(), by
 * which CPDlg decides where the presentation ends up.
 */
#include "modules/pool/dialogs/presentation_dlg.h"

#include <algorithm>
#include <utility>

#include "common/fuzzy/nutrient_texts.h"
#include "modules/pool/nutrient_switches.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "zentor/zentor.h"

namespace {

constexpr int kMagicButtons[] = {kMagicKilojoule,       kMagicKilocalories,      kMagicEnergyPercent,
                                 kMagicVolume,          kMagicBreadUnits,        kMagicEnergyDensityKJ,
                                 kMagicEnergyDensityKcal, kMagicNutrientDensityKJ, kMagicNutrientDensityKcal};

CString LongName(DWORD id) {
  const char* name = KNutNameLong(id);
  return name ? name : "";
}

CString UnitOf(DWORD id) {
  const char* unit = KNutUnitLong(id);
  return unit ? unit : "";
}

// A group without a name still gets a separator, a line of 60 dashes; a named one is set between
// three dashes and 40.
CString GroupHeading(LONG group) {
  const char* name = KNutGroupName(group);
  if (!name || !*name) return CString('-', 60);
  return CString("---") + name + CString('-', 40);
}

}  // namespace

CPresentationEditDlg::CPresentationEditDlg(CWnd* parent, CKDFuzzy& set, int presentation, int& result_flag)
    : CDialog(kTemplate, parent), set_(set), presentation_(presentation), result_flag_(result_flag),
      id_(NutrientId(set.m_code)) {}

BOOL CPresentationEditDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  controls_.SetText(kName, set_.GetPresentationName(presentation_));
  controls_.SetText(kUnit, set_.GetPresentationUnit(presentation_));
  controls_.SetText(kFormula, set_.GetPresentationFormula(presentation_));
  ::SendMessage(::GetDlgItem(m_hWnd, kName), EM_LIMITTEXT, kMaxName, 0);
  ::SendMessage(::GetDlgItem(m_hWnd, kUnit), EM_LIMITTEXT, kMaxUnit, 0);
  KAPushPARADOXWnd(m_hWnd);
  // Records the push so that OnDestroy pops once, and not at all if the window goes before this
  // point.
  pushed_ = true;
  SetWindowText(CString(T(2500003)) + LongName(id_));
  controls_.SetText(1214, T(2500004));
  controls_.SetText(1242, T(2500005));
  controls_.SetText(1243, T(2500006));
  for (const int id : {kNameOriginal, kFormulaOriginal, kUnitOriginal}) controls_.SetText(id, T(2500012));
  controls_.SetText(1240, T(2500013));
  const std::pair<int, LONG> captions[] = {{1226, 2500014}, {1227, 2500015}, {1228, 2500016}, {1229, 2500017},
                                           {1233, 2500018}, {1230, 2500019}, {1232, 2500020}, {1234, 2500024},
                                           {1235, 2500025}, {1236, 2500027}, {1237, 2500028}};
  for (const auto& [id, text] : captions) controls_.SetText(id, T(text));
  controls_.SetText(IDCANCEL, T(2500011));
  controls_.SetText(IDOK, T(2500022));
  magic_ = MagicFormulas(set_.m_code);
  // A button works only if MagicFormulas has an entry for its id with this nutrient's code;
  // OnCommand looks the entry up under the same id.
  for (const int id : kMagicButtons) controls_.Enable(id, magic_.count(id) != 0);
  return TRUE;
}

// A null pointer leaves its field as the user has it, so a button can replace just part of the
// presentation.
void CPresentationEditDlg::Fill(const CString* name, const CString* unit, const CString* formula) {
  if (name) controls_.SetText(kName, *name);
  if (unit) controls_.SetText(kUnit, *unit);
  if (formula) controls_.SetText(kFormula, *formula);
}

BOOL CPresentationEditDlg::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  if (HIWORD(wparam) != BN_CLICKED || id == IDOK || id == IDCANCEL) return CDialog::OnCommand(wparam, lparam);
  const CString name = LongName(id_), unit = UnitOf(id_), x = "X";
  const auto magic = magic_.find(id);
  switch (id) {
    case kNameOriginal:
      Fill(&name, nullptr, nullptr);
      // The formula stays, so energy_percent_ keeps its value. density_ is cleared, and OK then
      // neither changes the fuzzy mode nor raises the result flag.
      density_ = 0;
      return TRUE;
    case kUnitOriginal:
      Fill(nullptr, &unit, nullptr);
      density_ = 0;
      return TRUE;
    case kFormulaOriginal:
      Fill(nullptr, nullptr, &x);
      density_ = 0, energy_percent_ = false;
      return TRUE;
    case kNormal:
      Fill(&name, &unit, &x);
      density_ = 0, energy_percent_ = false;
      return TRUE;
    case kPerWeight: {
      // For a nutrient measured in "g" this gives the unit "g/kg" with the formula "X/WEIGHT"; the
      // name is left alone.
      const CString per_weight = unit + "/kg", formula = "X/WEIGHT";
      Fill(nullptr, &per_weight, &formula);
      density_ = 0, energy_percent_ = false;
      return TRUE;
    }
    default:
      break;
  }
  // Ids that are neither one of the fixed buttons above nor a key of magic_ go to the base class,
  // so m below refers to an existing entry.
  if (magic == magic_.end()) return CDialog::OnCommand(wparam, lparam);
  const MagicFormula& m = magic->second;
  switch (id) {
    case kMagicBreadUnits: {
      // Bread units take the name and unit of the nutrient "GKB" instead of those of the nutrient
      // being edited; only the formula comes from the table.
      const DWORD bread = KNutMakeId("GKB");
      const CString bread_name = LongName(bread), bread_unit = UnitOf(bread);
      Fill(&bread_name, &bread_unit, &m.formula);
      density_ = 0, energy_percent_ = false;
      break;
    }
    case kMagicEnergyDensityKJ:
    case kMagicEnergyDensityKcal:
      Fill(&m.name, &m.unit, &m.formula);
      density_ = 1, energy_percent_ = false;
      break;
    case kMagicNutrientDensityKJ:
    case kMagicNutrientDensityKcal: {
      const char* short_name = KNutShortNameLong(id_);
      // Here m.name is a prefix to the nutrient's short name and m.unit a suffix to its unit,
      // while the energy densities above use both as they stand.
      const CString density_name = m.name + " " + (short_name ? short_name : ""), density_unit = unit + m.unit;
      Fill(&density_name, &density_unit, &m.formula);
      density_ = 2, energy_percent_ = false;
      break;
    }
    default:
      // The remaining buttons keep the name in the field. Only the energy percentage sets
      // energy_percent_, and choosing another one of them afterwards clears it again.
      Fill(nullptr, &m.unit, &m.formula);
      density_ = 0;
      energy_percent_ = id == kMagicEnergyPercent;
      break;
  }
  return TRUE;
}

void CPresentationEditDlg::OnOK() {
  CString name = controls_.Text(kName), unit = controls_.Text(kUnit), formula = controls_.Text(kFormula);
  // A name or unit equal to the nutrient's own is stored as null, as is an empty field, so the
  // presentation holds only texts that differ.
  if (name == LongName(id_)) name.Empty();
  if (unit == UnitOf(id_)) unit.Empty();
  const int gj = formula.Find("GJ");
  // The user is told, then "ZB" is put behind the first "GJ": "X/GJ*100" has it at 2, so Left(4) +
  // "ZB" + Mid(4) gives "X/GJZB*100". A formula that contains "GJZB" anywhere is left as typed.
  if (gj >= 0 && formula.Find("GJZB") < 0) {
    win::ShowMessageBox(m_hWnd, T(9447008), T(9100000), MB_ICONINFORMATION);
    formula = formula.Left(gj + 2) + "ZB" + formula.Mid(gj + 2);
  }
  // An index outside the set stores nothing, but the dialog still ends with IDOK.
  if (presentation_ >= 0 && presentation_ < static_cast<int>(set_.m_presentations.size())) {
    CKDPresentation& presentation = set_.m_presentations[static_cast<size_t>(presentation_)];
    presentation.SetName(name.IsEmpty() ? nullptr : name.c_str());
    presentation.SetUnit(unit.IsEmpty() ? nullptr : unit.c_str());
    presentation.SetFormulas(formula, "Y");
    // A density switches the presentation to kFuzzyModeNrFuzzy; otherwise the mode it had before
    // stays.
    if (density_ != 0) presentation.m_fuzzyMode = kFuzzyModeNrFuzzy;
  }
  // The flag is only ever raised here, so the caller must set it to 0 before opening the editor.
  if (density_ != 0) result_flag_ = 1;
  EndDialog(IDOK);
}

void CPresentationEditDlg::OnCancel() {
  // Cleared so that EnergyPercent() is false after a cancel. The set needs no undo, because only
  // OnOK writes to it.
  energy_percent_ = false;
  EndDialog(IDCANCEL);
}

void CPresentationEditDlg::OnDestroy() {
  CDialog::OnDestroy();
  if (pushed_) KAPopPARADOXWnd();
  pushed_ = false;
}

CPDlg::CPDlg(CWnd* parent, std::vector<std::unique_ptr<CKDFuzzy>>& nutrients)
    : CDialog(kTemplate, parent), nutrients_(nutrients) {}

void CPDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kNutrients, nutrient_list_);
  DDX_Control(dx, kPresentations, presentations_);
}

BOOL CPDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  KAPushPARADOXWnd(m_hWnd);
  pushed_ = true;
  SetWindowText(T(2500002));
  const std::pair<int, LONG> captions[] = {{1235, 2500004}, {1236, 2500005}, {1237, 2500006}, {kRemove, 2500007},
                                           {kAdd, 2500008},  {kChange, 2500009}, {kLegend, 2500021},
                                           {IDCANCEL, 2500011}, {IDOK, 2500022}};
  for (const auto& [id, text] : captions) controls_.SetText(id, T(text));
  // A heading is added whenever the group differs from that of the set before, so the sets have to
  // arrive ordered by group or a heading appears twice.
  LONG group = -1;
  for (const auto& set : nutrients_) {
    // Sets whose code begins with "@" are not offered for editing.
    if (set->m_code.Left(1) == "@") continue;
    const DWORD id = NutrientId(set->m_code);
    if (KNutGroupLong(id) != group) {
      group = KNutGroupLong(id);
      // Item data 0 marks a heading; NutrientChosen and Rebuild read it as no nutrient chosen.
      nutrient_list_.SetItemData(nutrient_list_.AddString(GroupHeading(group)), 0);
    }
    const CString name = LongName(id);
    nutrient_list_.SetItemData(nutrient_list_.AddString(name.IsEmpty() ? set->m_code : name), id);
  }
  if (!m_code.IsEmpty())
    for (int i = 0; i < nutrient_list_.GetCount(); ++i)
      if (CodeOfId(static_cast<DWORD>(nutrient_list_.GetItemData(i))) == m_code) {
        // Selecting from code sends no LBN_SELCHANGE, so current_ is still null and the
        // presentation list stays empty until the user chooses a nutrient.
        nutrient_list_.SetCurSel(i);
        break;
      }
  // The stops, in dialog units, place name, formula and unit; the marks that Rebuild puts before
  // the first tab stand at the left edge.
  int stops[] = {10, 110, 190};
  presentations_.SetTabStops(3, stops);
  EnableButtons(false);
  return TRUE;
}

void CPDlg::OnDestroy() {
  CDialog::OnDestroy();
  if (pushed_) KAPopPARADOXWnd();
  pushed_ = false;
}

void CPDlg::EnableButtons(bool on) {
  for (const int id : {kUp, kDown, kSelect, kNoClassic, kNoBar, kRemove, kChange, kAdd}) controls_.Enable(id, on);
}

void CPDlg::NutrientChosen() {
  // Has to come first, since it sets current_, on which the heading and the select button depend.
  Rebuild();
  const int selected = nutrient_list_.GetCurSel();
  const DWORD id = selected >= 0 ? static_cast<DWORD>(nutrient_list_.GetItemData(selected)) : 0;
  controls_.SetText(kHeading, CString(T(2500003)) + (current_ ? LongName(id) : CString("...")));
  // Choosing a group heading empties the remembered code.
  m_code = id ? CodeOfId(id) : CString();
  if (current_) controls_.Enable(kSelect, !current_->m_presentations.empty() && selected != 1);
}

void CPDlg::Rebuild() {
  const int selected = nutrient_list_.GetCurSel();
  const DWORD id = selected >= 0 ? static_cast<DWORD>(nutrient_list_.GetItemData(selected)) : 0;
  // Looked up afresh from the list selection each time, so a heading or no selection leaves
  // current_ null; OnCommand then ignores the buttons.
  current_ = nullptr;
  for (const auto& set : nutrients_)
    if (id && NutrientId(set->m_code) == id) current_ = set.get();
  presentations_.ResetContent();
  if (!current_) {
    EnableButtons(false);
    return;
  }
  current_->SortPresentations();
  for (size_t i = 0; i < current_->m_presentations.size(); ++i) current_->m_presentations[i].m_sortKey = static_cast<DWORD>(i);
  // The flag hides entries that are still in the vector, so only adding is offered.
  if (current_->m_noPresentations) {
    presentations_.AddString(T(2500030));
    EnableButtons(false);
    controls_.Enable(kAdd, true);
    return;
  }
  EnableButtons(true);
  for (int n = 0; n < static_cast<int>(current_->m_presentations.size()); ++n) {
    const CKDPresentation& presentation = current_->m_presentations[static_cast<size_t>(n)];
    CString line;
    // "*" can stand together with one of the two mode marks, as in "*X"; the mode marks exclude
    // each other.
    if (presentation.m_last) line += "*";
    if (presentation.m_fuzzyMode == kFuzzyModeNoFuzzy) line += "/";
    if (presentation.m_fuzzyMode == kFuzzyModeNrFuzzy) line += "X";
    line += "\t" + current_->GetPresentationName(n) + "\t" + current_->GetPresentationFormula(n) + "\t" +
            current_->GetPresentationUnit(n);
    presentations_.AddString(line);
  }
  // The refill loses the selection, so callers that want a line other than the first call Select
  // afterwards.
  presentations_.SetCurSel(0);
}

void CPDlg::Select(int line) { presentations_.SetCurSel(line); }

void CPDlg::Swap(int line, int other) {
  auto& list = current_->m_presentations;
  std::swap(list[static_cast<size_t>(line)].m_sortKey, list[static_cast<size_t>(other)].m_sortKey);
  Rebuild();
  Select(other);
}

void CPDlg::Remove(int line) {
  auto& list = current_->m_presentations;
  // The last presentation is never erased. It is only hidden by the flag, and Add brings it back.
  if (list.size() < 2) {
    current_->m_noPresentations = 1;
    Rebuild();
    return;
  }
  list.erase(list.begin() + line);
  Rebuild();
  Select(std::min(line, static_cast<int>(list.size()) - 1));
}

void CPDlg::Change(int line) {
  int result_flag = 0;
  CPresentationEditDlg editor(this, *current_, line, result_flag);
  if (editor.DoModal() != IDOK) return;
  Rebuild();
  if (result_flag) {
    auto& list = current_->m_presentations;
    list[static_cast<size_t>(line)].m_sortKey = static_cast<DWORD>(list.size());
    Rebuild();
    Select(static_cast<int>(list.size()) - 1);
  } else {
    Select(line);
  }
}

void CPDlg::Add() {
  // With the flag set, adding only shows the kept presentation again, without opening the editor.
  if (current_->m_noPresentations) {
    current_->m_noPresentations = 0;
    Rebuild();
    return;
  }
  auto& list = current_->m_presentations;
  const int selected = Line();
  const int at = selected >= 0 ? selected + 1 : static_cast<int>(list.size());
  // Makes room in the keys as the insert does in the vector: for at = 1, the keys 0, 1, 2 become
  // 0, 2, 3 and the new entry takes 1.
  for (CKDPresentation& presentation : list)
    if (presentation.m_sortKey >= static_cast<DWORD>(at)) ++presentation.m_sortKey;
  CKDPresentation fresh;
  fresh.m_sortKey = static_cast<DWORD>(at);
  // Inserted before the editor opens, because the editor addresses its presentation by index.
  list.insert(list.begin() + at, fresh);
  int result_flag = 0;
  CPresentationEditDlg editor(this, *current_, at, result_flag);
  if (editor.DoModal() != IDOK) {
    // No sort has run since the insert, so the entry is still at this index; Rebuild then closes
    // the gap left in the keys.
    list.erase(list.begin() + at);
    Rebuild();
    Select(std::max(selected, 0));
    return;
  }
  Rebuild();
  int line = at;
  if (result_flag) {
    list[static_cast<size_t>(at)].m_sortKey = static_cast<DWORD>(list.size());
    Rebuild();
    line = static_cast<int>(list.size()) - 1;
  }
  Select(line);
  // The energy percentage and a density never occur together in the editor, so the entry was not
  // moved to the end and line is still at.
  if (editor.EnergyPercent()) {
    // The energy percentage becomes the presentation shown first, the others lose their classic bars.
    current_->SelectPresentation(line);
    for (int n = 0; n < static_cast<int>(list.size()); ++n)
      list[static_cast<size_t>(n)].m_fuzzyMode = n == line ? kFuzzyModeNone : kFuzzyModeNoFuzzy;
    std::swap(list[static_cast<size_t>(line)].m_sortKey, list[0].m_sortKey);
    Rebuild();
  }
}

BOOL CPDlg::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  const UINT code = HIWORD(wparam);
  if (id == kNutrients && code == LBN_SELCHANGE) {
    NutrientChosen();
    return TRUE;
  }
  if (code != BN_CLICKED || id == IDOK || id == IDCANCEL) return CDialog::OnCommand(wparam, lparam);
  const int line = Line();
  // Adding is the one command that works without a selected line; it then appends.
  if (!current_ || (line < 0 && id != kAdd)) return TRUE;
  const int count = static_cast<int>(current_->m_presentations.size());
  switch (id) {
    case kUp:
      if (line > 0) Swap(line, line - 1);
      break;
    case kDown:
      if (line < count - 1) Swap(line, line + 1);
      break;
    case kSelect:
      current_->SelectPresentation(line);
      Rebuild();
      Select(line);
      break;
    case kNoClassic:
      // The button is a toggle: pressed on a line that already has this mode, it sets the mode
      // back to 0. The next button does the same with 2, so each replaces the other's mode.
      current_->SetPresentationType(line, current_->GetPresentationType(line) == kFuzzyModeNoFuzzy ? 0 : 1);
      Rebuild();
      Select(line);
      break;
    case kNoBar:
      current_->SetPresentationType(line, current_->GetPresentationType(line) == kFuzzyModeNrFuzzy ? 0 : 2);
      Rebuild();
      Select(line);
      break;
    case kRemove:
      Remove(line);
      break;
    case kChange:
      Change(line);
      break;
    case kAdd:
      Add();
      break;
    default:
      return CDialog::OnCommand(wparam, lparam);
  }
  return TRUE;
}
