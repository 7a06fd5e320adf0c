#include "common/plan/plan_archive.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/plan/plan_items.h"
#include "common/plan/plan_progress.h"
#include "framework/ansi_literal.h"
#include "progress/progress.h"
#include "tamsil/tamsil.h"
#include "zentor/zentor.h"

namespace {

// The sizes by which a file's length tells how many rows it holds.
constexpr ULONGLONG kHeaderBytes = 136;
constexpr ULONGLONG kRowBytes = 72;
constexpr LONG kLibraryBarAbove = 128;

LONG ClampedSum(LONG a, LONG b) {
  return static_cast<LONG>(std::clamp<long long>(static_cast<long long>(a) + b, 0, std::numeric_limits<LONG>::max()));
}

}  // namespace

LONG EstimatePlanItems(ULONGLONG file_length) {
  if (file_length < kHeaderBytes) return 0;
  return static_cast<LONG>(
      std::min<ULONGLONG>((file_length - kHeaderBytes) / kRowBytes, std::numeric_limits<LONG>::max()));
}

HWND PlanProgressParent() {
  if (HWND window = KAGetFormWnd()) return window;
  if (HWND window = KAGetPlanWnd()) return window;
  if (HWND window = KTGetPlanHwnd()) return window;
  return KAGetMainFrameWnd();
}

// ---- The libraries' variant ----

void CLibraryPlanArchive::Open(CPlanArchiveContext& context, LONG total, const char* title) {
  KDProgressBarInit(PlanProgressParent(), 0, title, "");
  opened_ = true;
  context.m_nTotal = total;
}

void CLibraryPlanArchive::BeginRead(CPlanArchiveContext& context, ULONGLONG file_length) {
  const LONG estimate = EstimatePlanItems(file_length);
  if (estimate > kLibraryBarAbove) Open(context, estimate, "Plan laden");
}

void CLibraryPlanArchive::BeginWrite(CPlanArchiveContext& context, int item_count) {
  if (item_count > kLibraryBarAbove) Open(context, item_count, "Plan speichern Teil 2");
}

int CLibraryPlanArchive::Step(CPlanArchiveContext& context) {
  if (context.m_nTotal <= 0) return 0;
  CString text;
  text.Format("%ld / %ld", context.m_nCounter, context.m_nTotal);
  if (context.m_nCounter < std::numeric_limits<LONG>::max()) ++context.m_nCounter;
  // An estimate may fall short of the rows; the bar stays full then.
  const double percent = std::min(100.0, double(context.m_nCounter) / context.m_nTotal * 100);
  KDProgressBarSet(static_cast<LONG>(percent), text.c_str());
  return 0;
}

void CLibraryPlanArchive::End(CPlanArchiveContext&) {
  if (opened_) KDProgressBarDestroy();
  opened_ = false;
}

// ---- The plan module's variant ----

void CPlanModuleArchive::BeginRead(CPlanArchiveContext&, ULONGLONG file_length) {
  storing_ = false;
  const LONG estimate = EstimatePlanItems(file_length);
  CPlanProgress* progress = CPlanProgress::Shared();
  LONG count = estimate;
  if (progress) {
    count = ClampedSum(progress->m_nPreset, ClampedSum(estimate, estimate));
    progress->m_nPreset = 0;
  } else {
    progress = CPlanProgress::CreateShared(KAGetPlanWnd());
    own_progress_ = true;
  }
  CString title;
  title.Format("Lade Plan von %s, bitte warten...", progress->m_strKey.c_str());
  progress->Start(count, title.c_str(), "Einheiten");
}

void CPlanModuleArchive::BeginWrite(CPlanArchiveContext&, int item_count) {
  storing_ = true;
  CPlanProgress* progress = CPlanProgress::Shared();
  if (!progress) progress = CPlanProgress::CreateShared(KAGetPlanWnd());
  progress->Start(item_count, "Speichere Plan, bitte warten...", "Einträge"_ansi);
}

int CPlanModuleArchive::Step(CPlanArchiveContext&) {
  CPlanProgress* progress = CPlanProgress::Shared();
  const LONG answer = progress ? progress->Step() : 0;
  // A save that stopped halfway would store the rows before the stop as the whole plan.
  return storing_ ? 0 : answer;
}

void CPlanModuleArchive::AfterFoodItemRead(CPlanFoodItem& item, LONG amount_mode) {
  if (item.m_dPortion != 0) return;
  if (amount_mode == 1) {
    // A typed amount gave the number, rounded to hundredths of a portion: it stays as typed, where the
    // number still follows from it (250 g of 60 g portions are 4,17 portions, not 250,2 g). A row without
    // a number carries only its amount, which no count could give back. A food without a base portion
    // keeps the rule: the grid shows it without amounts.
    const bool counted = item.m_dBasePortion > 0;
    const bool gave_number = counted && std::llround(item.m_dAmount * 100 / item.m_dBasePortion) == item.m_nNumber;
    const bool only_amount = counted && item.m_nNumber == 0;
    if (!only_amount && !gave_number) item.m_dAmount = item.m_nNumber * item.m_dBasePortion * 0.01;
  } else if (amount_mode == 2 && item.m_dBasePortion > 0) {
    const double number = std::trunc(item.m_dAmount * 100 / item.m_dBasePortion);
    // Amounts no count of portions can hold leave the stored number.
    if (number >= std::numeric_limits<LONG>::min() && number <= std::numeric_limits<LONG>::max())
      item.m_nNumber = static_cast<LONG>(number);
  }
}

void CPlanModuleArchive::End(CPlanArchiveContext&) {
  if (storing_ || own_progress_) CPlanProgress::DeleteShared();
  own_progress_ = false;
}
