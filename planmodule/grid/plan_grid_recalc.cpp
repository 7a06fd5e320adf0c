// Recalculation of the plan grid's rows bottom-up, the row refreshes, and the client's eater profile with
// the lookup of a nutrient in it for the beam indicators.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "common/fuzzy/esser.h"
#include "common/fuzzy/fuzzy.h"
#include "common/plan/plan_progress.h"
#include "grid/foodstuff_reader.h"
#include "grid/plan_grid.h"
#include "morvax/morvax.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace {

constexpr LONG kRecalcMode = 1;
constexpr int kDietTextNumber = 3;

// The code's four bytes as one little-endian signed number, the profile's sort order.
int32_t CodeNumber(const char* code) {
  char field[4] = {};
  for (int i = 0; i < 4 && code[i]; ++i) field[i] = code[i];
  int32_t number = 0;
  std::memcpy(&number, field, 4);
  return number;
}

void SortProfile(CKDEsser& profile) {
  std::stable_sort(profile.m_definitions.begin(), profile.m_definitions.end(), [](const auto& a, const auto& b) {
    return CodeNumber(a->m_code.c_str()) < CodeNumber(b->m_code.c_str());
  });
}

}  // namespace

void MyCug::WriteFoodValues(CPlanFoodItem& food, int row, int from_amounts) {
  WriteRowValues(food.m_nutrients, from_amounts ? 0 : food.m_dAmount, row, 0, food.m_nNumber, GetItemAmount(food), 0, 0,
                 nullptr);
}

void MyCug::WriteHeadlineValues(CPlanHeadlineItem& headline, int row) {
  WriteRowValues(headline.m_sums, headline.m_dTotal, row, 0, -1, 0, (headline.m_wFlags & kBeamDailyAverage) ? 1 : 0,
                 headline.m_wDays, nullptr);
}

void MyCug::RecalcAll(int from_amounts) {
  const FoodstuffReader reader;
  const KeptFormats formats(*this);
  std::unique_ptr<CPlanProgress> own;
  if (GetRowCount() > 5)
    BeginProgress(GetRowCount(), "", "Inhaltsstoffe ermitteln", own);
  else
    last_progress_shown_ = false;
  const LONG mode = kRecalcMode;
  for (int row = GetRowCount() - 1; row >= 0; --row) {
    // The row's node once: each look-up copies the row's first cell.
    CPlanNode* node = NodeOfRow(row);
    const int kind = node ? node->GetKind() : -1;
    if (auto* food = kind == CPlanNode::kItem ? dynamic_cast<CPlanFoodItem*>(node) : nullptr) {
      food->m_nutrients.SetSize(m_nNutCodes);
      LONG value = mode;
      food->Refresh(&value);
      WriteFoodValues(*food, row, from_amounts);
    } else if (auto* headline = kind == CPlanNode::kHeadline ? dynamic_cast<CPlanHeadlineItem*>(node) : nullptr) {
      RecalcHeadlineChildren(*headline, mode, 0);
      headline->m_sums.SetSize(m_nNutCodes);
      headline->SetDirty();
      // Its children are read: those shown are the rows below it, done before it; those of a folded
      // headline were read just now. It adds them up without reading them again.
      LONG sums_only = 0;
      headline->Visit(&sums_only);
      WriteHeadlineValues(*headline, row);
      PaintHeadlineRow(row);
    }
    StepProgress();
  }
  EndProgress(own);
  if (GetSafeHwnd()) SetFocus();
}

void MyCug::RecalcAndRefresh() {
  // Every food is read and every headline added up and shown, each after the rows below it.
  RecalcAll(1);
  InvalidateAll();
}

void MyCug::RecalcHeadlineChildren(CPlanHeadlineItem& headline, LONG mode, int flag) {
  for (CPlanNode* node = headline.GetChildren(); node; node = node->GetNext()) {
    if (auto* food = dynamic_cast<CPlanFoodItem*>(node)) {
      food->m_nutrients.SetSize(m_nNutCodes);
      LONG value = mode;
      food->Refresh(&value);
    } else if (auto* inner = dynamic_cast<CPlanHeadlineItem*>(node)) {
      if (inner->IsFolded()) {
        win::ShowMessageBox(GetSafeHwnd(), "Problema", KTGetProgName(), MB_OK);
        RecalcHeadlineChildren(*inner, mode, flag);
      }
      inner->SetDirty();
      LONG value = mode;
      inner->Visit(&value);
    }
  }
}

// ---- row refreshes ----

void MyCug::RefreshHeadlineRow(int row) {
  CPlanHeadlineItem* headline = GetHeadlineOfRow(row);
  if (!headline) return;
  WriteHeadlineValues(*headline, row);
  PaintHeadlineRow(row);
}

void MyCug::RefreshItemValues(int row) {
  if (CPlanFoodItem* food = GetFoodOfRow(row)) WriteFoodValues(*food, row, 0);
}

void MyCug::RefreshRowsFromCurrent(int n) {
  const int from = std::min(GetCurrentRow() + (n < 0 ? -n : n), GetRowCount() - 1);
  for (int row = from; row >= 0; --row) RefreshHeadlineRow(row);
}

void MyCug::RefreshRowRange(int from, int to) {
  if (GetRowCount() == 0) return;
  for (int row = std::min(from, GetRowCount() - 1); row >= std::max(to, 0); --row) RefreshHeadlineRow(row);
}

void MyCug::RefreshAllRows() {
  const FoodstuffReader reader;
  const KeptFormats formats(*this);
  if (m_pPlan) m_pPlan->RecalcHeadlines(kRecalcMode);
  for (int row = GetRowCount() - 1; row >= 0; --row) RefreshHeadlineRow(row);
  InvalidateAll();
}

// ---- the eater profile ----

void MyCug::BuildFuzzyDiet(int keep) {
  CAnalysisPainter::Instance().RegisterProfile(nullptr);
  m_pEsser.reset();
  if (!m_pPlan) return;
  // The profile's defaults go to a copy: the stored plan keeps what the client's data said.
  CKDPersonInfo person;
  person.CopyFrom(m_pPlan->m_header.m_person);
  if (person.m_fat == 0) person.m_fat = -1;
  if (person.m_weight == 0 || person.m_weight == -1) person.m_weight = 60000;
  // A group that does not fit the client gives a profile without nutrients: that is no profile either, and
  // the selection is repaired as one that gives none.
  const auto profile_of = [&person](const CString& selection) {
    std::unique_ptr<CKDEsser> built(GetEsser(&person, selection.c_str()));
    if (built && built->m_definitions.empty()) built.reset();
    return built;
  };
  m_pEsser = profile_of(m_pPlan->m_header.Text(kDietTextNumber));
  if (!keep && !m_pEsser && diet_repair_ && diet_repair_(GetSafeHwnd(), *m_pPlan))
    m_pEsser = profile_of(m_pPlan->m_header.Text(kDietTextNumber));
  if (m_pEsser) SortProfile(*m_pEsser);
  CAnalysisPainter::Instance().RegisterProfile(m_pEsser.get());
  RefreshAllRows();
}

int MyCug::FindDietNutrient(const char* code) const {
  if (!m_pEsser || !code) return -1;
  char looked[8] = {};
  std::strncpy(looked, code, 4);
  const auto replace_first_two = [&looked] {
    looked[0] = 'Z';
    std::memmove(looked + 1, looked + 2, std::strlen(looked + 2) + 1);
  };
  if (looked[0] == 'P') replace_first_two();
  if (m_bEnergySourceValuation) {
    if (std::strcmp(looked, "GKB") == 0)
      std::strcpy(looked, "ZK");
    else if (looked[0] == 'G' && looked[1] != 'J')
      replace_first_two();
  } else {
    if (looked[0] == 'Z' && (looked[1] == 'E' || looked[1] == 'F' || looked[1] == 'K')) return -1;
    if (looked[0] == 'G' && looked[1] != 'J') return -1;
  }
  const int32_t wanted = CodeNumber(looked);
  int low = 0;
  int high = static_cast<int>(m_pEsser->m_definitions.size()) - 1;
  while (low <= high) {
    const int middle = (low + high) / 2;
    const int32_t number = CodeNumber(m_pEsser->m_definitions[middle]->m_code.c_str());
    if (number == wanted) return middle;
    if (number < wanted)
      low = middle + 1;
    else
      high = middle - 1;
  }
  return -1;
}
