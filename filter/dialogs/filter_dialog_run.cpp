#include "dialogs/filter_dialog_run.h"

#include "common/shell/shell_windows_disabled.h"
#include "dialogs/filter_dialog.h"
#include "gui/wnd.h"
#include "library/library_state.h"
#include "tamsil/tamsil.h"

INT_PTR RunFilterDialog(const FilterDialogRequest& request) {
  KulbraGlobals& globals = Globals();
  CKLFFilterPool& pool = EnsurePool();
  LONG restricted = 0;
  LONG more_results = 0;
  KTGetFilterSelectFlags(&restricted, &more_results);
  const ShellWindowsDisabled disabled;
  CKDSavenoFilter dialog(&pool, &globals.search_word, request.search_space, &globals.search_mode, restricted,
                         more_results, request.context_key, request.key_format, CWnd::FromHandle(request.parent));
  return dialog.DoModal();
}
