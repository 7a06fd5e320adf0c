// The sports module's screen side installs its activities dialog as the module's DoDialog.

#include "gui/wnd.h"
#include "modules/sport/dialogs/sport_dlg.h"
#include "modules/sport/sport_module.h"

namespace {

constexpr LONG kNoDialog = 3;

LONG RunSportDialog(const SportList& sports, const CKDPersonInfo* person, SHORT& period, HWND parent) {
  CSportDialog dialog(CWnd::FromHandle(parent), person);
  dialog.m_sports = sports;
  dialog.m_period = period;
  const INT_PTR answer = dialog.DoModal();
  if (answer < 0) return kNoDialog;
  if (answer == IDOK) period = static_cast<SHORT>(dialog.m_period);
  return static_cast<LONG>(answer);
}

__attribute__((constructor)) void InstallDialogRunner() { SetSportDialogRunner(RunSportDialog); }

}  // namespace
