/*
 * Turns row counts into positions of a progress bar on a scale up to 100. Start picks the step
 * width and opens the bar, Step advances it for finished rows, and Finish closes it; m_bActive
 * links the three, so Step and Finish do nothing while no bar is up. One instance can be shared
 * through a static slot, and deleting it closes a bar that is still open.
 */
#include "common/plan/plan_progress.h"

#include <memory>

#include "progress/progress.h"

namespace {

constexpr LONG kFewestShownRows = 6;
const HWND kNoWindow = static_cast<HWND>(-1);

std::unique_ptr<CPlanProgress>& SharedSlot() {
  static std::unique_ptr<CPlanProgress> shared;
  return shared;
}

}  // namespace

CPlanProgress* CPlanProgress::Shared() { return SharedSlot().get(); }

CPlanProgress* CPlanProgress::CreateShared(HWND parent) {
  // A parent passed while the shared object exists is ignored.
  if (!SharedSlot()) SharedSlot() = std::make_unique<CPlanProgress>(parent);
  return SharedSlot().get();
}

void CPlanProgress::DeleteShared() { SharedSlot().reset(); }

void CPlanProgress::Start(LONG count, const char* title, const char* unit) {
  Finish();
  m_nPosition = m_nStepCounter = m_nRowsDone = 0;
  m_nIncrement = 1;
  m_nRowsPerStep = 0;
  m_strCount.Empty();
  m_bActive = count >= kFewestShownRows && m_hParent != kNoWindow;
  if (!m_bActive) return;
  if (count < 101) {
    // For 30 rows the bar starts at 10 and gains 3 a row, which ends at 100. The minimum row count
    // also keeps zero out of these divisions.
    m_nIncrement = 100 / count;
    m_nPosition = 100 % count;
  } else {
    // The counter runs from 0 to m_nRowsPerStep, so the bar moves once in m_nRowsPerStep + 1 rows:
    // 300 rows give one move in 4, which makes 75 moves from 25 to 100.
    m_nRowsPerStep = count / 100;
    m_nPosition = 100 - count / (count / 100 + 1);
  }
  // The first row always moves the bar.
  m_nStepCounter = m_nRowsPerStep;
  m_strCount.Format(" von %d", count);
  if (unit && *unit) m_strCount += CString(" ") + unit;
  KDProgressBarInit(m_hParent, 0, title ? title : "", "");
  KDProgressBarSet(m_nPosition, "");
  m_tStart = std::time(nullptr);
}

LONG CPlanProgress::Step() {
  if (!m_bActive) return 0;
  m_nStepCounter = m_nStepCounter == m_nRowsPerStep ? 0 : m_nStepCounter + 1;
  ++m_nRowsDone;
  if (m_nStepCounter != 0) return 0;
  m_nPosition += m_nIncrement;
  CString text;
  text.Format("%05d %s, %03ld s", m_nRowsDone, m_strCount.c_str(), static_cast<LONG>(std::time(nullptr) - m_tStart));
  return KDProgressBarSet(m_nPosition, text.c_str());
}

void CPlanProgress::Finish() {
  if (m_bActive) KDProgressBarDestroy();
  m_bActive = false;
}
