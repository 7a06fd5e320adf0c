// The two choices of the progress dialog: the nutrients whose analysed intake it shows, offered only
// where every session's eater profile evaluates them, and the personal and measured values.

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "brunok/clients.h"
#include "common/fuzzy/esser.h"
#include "common/fuzzy/fuzzy.h"
#include "common/fuzzy/person_info.h"
#include "frame/library.h"
#include "morvax/morvax.h"
#include "progress/client_progress_dialog.h"
#include "progress/measured_choice_dialog.h"
#include "search/record_comparators.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace {

constexpr SHORT kProgressNutrientList = 12;

// A nutrient code and up to two codes that are put right behind it in the candidate list; nullptr
// marks an unused place.
struct Follower {
  const char* kept;
  const char* appended[2];
};
// Shares of the total energy and their grams follow the macronutrient they come from.
constexpr Follower kFollowers[] = {
    {"ZF", {"GBF", "PBF"}}, {"ZK", {"GBK", "PBK"}},   {"ZE", {"GBE", "PBE"}}, {"ZA", {"GBA", "PBA"}},
    {"ZO", {"GBO", "PBO"}}, {"KA", {"GBKA", "PBKA"}}, {"GJ", {"GGJJ", nullptr}},
};

// The candidate's nutrient id is kept in its code word, its session count in the first reserved word.
ProgressCell* NewCandidate(const char* code, LONG count, LONG position) {
  auto* cell = new ProgressCell;
  cell->m_code = KNutMakeId(code);
  // The plain code is kept beside the id because the followers are looked up by text.
  cell->m_text = code;
  cell->m_reserved1 = count;
  CellPosition(*cell) = position;
  return cell;
}

// Builds the evaluation profile of one session from its stored client data. The result is null
// when the record can't be read or GetEsser yields nothing; otherwise the caller owns it.
std::unique_ptr<CKDEsser> ProfileOf(const CFK& session) {
  ClientDataRecord record;
  if (BrunokClientGetData(&session, &record) != 1) return nullptr;
  // The person counts in centimetres, grams and thousandths of a percent: 1.75 becomes 175, 70
  // becomes 70000 and 22.5 becomes 22500.
  CKDPersonInfo person(record.SessionSex, record.AgeMonths, static_cast<SHORT>(record.Height * 100),
                       static_cast<LONG>(record.Weight * 1000), static_cast<SHORT>(record.BodyFat * 1000), 1,
                       nullptr);
  return std::unique_ptr<CKDEsser>(GetEsser(&person, record.Diet.c_str()));
}

bool ById(const ProgressCell* a, const ProgressCell* b) { return a->m_code < b->m_code; }

}  // namespace

// Counts in how many sessions each nutrient of the first profile occurs and keeps those that reach
// the number of sessions. The resulting array is sorted by id, while each cell carries its display
// position. Without sessions, or without a usable code in the first profile, candidates_ stays as
// ClearCandidates left it.
void CDlgClientProgress::BuildNutrientCandidates() {
  ClearCandidates();
  const int sessions = session_keys_->GetSize();
  if (sessions == 0) return;
  std::vector<std::unique_ptr<ProgressCell>> work;
  for (int i = 0; i < sessions; ++i) {
    const std::unique_ptr<CKDEsser> profile = ProfileOf(*static_cast<const CFK*>(session_keys_->GetAt(i)));
    // A skipped session still counts in sessions, so a nutrient found once in each of the others
    // falls short of the total.
    if (!profile) continue;
    for (std::size_t d = 0; d < profile->m_definitions.size(); ++d) {
      const CString& code = profile->m_definitions[d]->m_code;
      if (code.IsEmpty() || code[0] == '@') continue;
      // Cells are created for the first session only: a nutrient missing there can't be common to
      // all sessions.
      if (i == 0) {
        work.emplace_back(NewCandidate(code.c_str(), 1, static_cast<LONG>(d)));
        continue;
      }
      const DWORD id = KNutMakeId(code.c_str());
      const auto found = std::lower_bound(work.begin(), work.end(), id,
                                          [](const std::unique_ptr<ProgressCell>& c, DWORD v) { return c->m_code < v; });
      if (found != work.end() && (*found)->m_code == id) ++(*found)->m_reserved1;
    }
    // The binary search for the later sessions relies on this order by id.
    if (i == 0)
      std::sort(work.begin(), work.end(),
                [](const std::unique_ptr<ProgressCell>& a, const std::unique_ptr<ProgressCell>& b) {
                  return ById(a.get(), b.get());
                });
  }
  if (work.empty()) return;
  // Goes back to the order of the first profile, which the final positions follow.
  std::stable_sort(work.begin(), work.end(),
                   [](const std::unique_ptr<ProgressCell>& a, const std::unique_ptr<ProgressCell>& b) {
                     return CellPosition(*a) < CellPosition(*b);
                   });
  candidates_ = std::make_unique<CPointerArray>();
  LONG position = 0;
  for (const std::unique_ptr<ProgressCell>& cell : work) {
    // With three sessions, a nutrient counted twice is dropped here.
    if (cell->m_reserved1 < sessions) continue;
    // New cells are made because those in work are freed when the function ends. If ZF gets
    // position 4, GBF and PBF get 5 and 6, and the next nutrient gets 7.
    candidates_->Add(NewCandidate(cell->m_text.c_str(), sessions, position++));
    for (const Follower& follower : kFollowers) {
      if (cell->m_text != follower.kept) continue;
      for (const char* appended : follower.appended)
        if (appended) candidates_->Add(NewCandidate(appended, sessions, position++));
    }
  }
  std::vector<ProgressCell*> sorted;
  for (int i = 0; i < candidates_->GetSize(); ++i) sorted.push_back(static_cast<ProgressCell*>(candidates_->GetAt(i)));
  std::stable_sort(sorted.begin(), sorted.end(), ById);
  // Only the pointers change places; the display order survives in the position of each cell.
  for (int i = 0; i < static_cast<int>(sorted.size()); ++i) candidates_->SetAt(i, sorted[static_cast<std::size_t>(i)]);
}

void CDlgClientProgress::ChooseNutrients() {
  BuildNutrientCandidates();
  if (!candidates_) {
    win::ShowMessageBox(
        m_hWnd,
        "Keine Inhaltsstoffliste vorhanden.\n\nWahrscheinlich kann die Analyse nicht durchgef\xFChrt werden, weil "
        "entweder die Empfehlungsgruppe und / oder die ein oder andere Di\xE4t nicht vorhanden ist.\n\nAbhilfe:\n\n"
        "Gehen Sie pro Termin auf \"Klientendaten\" und \xFC"
        "berpr\xFC"
        "fen bei \"Kostform\" die Einstellungen. Normalerweise werden nicht passende Einstellungen automatisch "
        "ersetzt, wenn auf \"OK\" geklickt wird.\n\nGeht das nicht, weil der Klient / Termin / Plan "
        "schreibgesch\xFCtzt ist, so kann man bei der Vantry ein passendes Beispiel bekommen.",
        CDLL::kAppName, MB_OK);
    return;
  }
  std::vector<DWORD> ids;
  for (int i = 0; i < candidates_->GetSize(); ++i) ids.push_back(static_cast<ProgressCell*>(candidates_->GetAt(i))->m_code);
  // The list is handed over without a length, so a zero marks its end.
  ids.push_back(0);
  MorvaxNutCfgButtons buttons{"Messwerte\nausw\xE4hlen", "Hilfe", "", m_hWnd, kMeasuredChoiceButton};
  if (K0RedNutCfgDisplayOBtn(kProgressNutrientList, ids.data(), &buttons, m_hWnd) != IDOK) return;
  CString name;
  // A result of 1 only adds a hint with the returned name; Refresh follows in either case.
  if (ReadProgressNutrients(true, &name) == 1)
    win::ShowMessageBox(m_hWnd,
                        (CString(T(19660100)) + name + T(19660101) + KNutName("GJZB") + T(19660102) + T(19660110) +
                         T(19660103))
                            .c_str(),
                        T(9100000), MB_OK);
  Refresh();
}

void CDlgClientProgress::ChooseMeasuredValues() {
  // The dialog edits selection_ in place and only on OK, so a cancel needs neither an undo nor a
  // refresh.
  CDlgMesswerte dialog(this, selection_);
  if (dialog.DoModal() == IDOK) Refresh();
}
