/*
 * Turns a request into one modal run of the filter dialog and hands back its result code and the
 * chosen key.
 */
#include "dialogs/filter_dialog_run.h"

#include <memory>

#include "common/shell/shell_windows_disabled.h"
#include "dialogs/filter_dialog.h"
#include "gui/wnd.h"
#include "library/library_state.h"
#include "tamsil/tamsil.h"

FilterDialogOutcome RunFilterDialog(const FilterDialogRequest& request) {
  KulbraGlobals& globals = Globals();
  const ShellWindowsDisabled disabled;
  CKLFFilterPool& pool = EnsurePool();
  LONG restricted = 0;
  LONG more_results = 0;
  KTGetFilterSelectFlags(&restricted, &more_results);
  FilterDialogOutcome outcome;
  {
    // The inner block destroys the dialog before the pool is saved, while the shell windows stay
    // disabled until the function returns.
    auto dialog = std::make_unique<CKDSavenoFilter>(&pool, &globals.search_word, request.search_space,
                                                    &globals.search_mode, restricted, more_results, request.context_key,
                                                    request.key_format, CWnd::FromHandle(request.parent));
    // Must be set before DoModal; otherwise the caller's pointers and callback stay null, even if
    // the request carries them.
    if (request.multi_selection) {
      dialog->m_multi_selection = 1;
      dialog->m_caller_count = request.count;
      dialog->m_caller_keys = request.key_texts;
      dialog->m_callback = request.callback;
      dialog->m_callback_data = request.context;
    }
    outcome.result = dialog->DoModal();
    // Copied here because the key is a member of the dialog and dies with it.
    outcome.chosen = dialog->m_chosen_key;
  }
  SavePoolFile();
  return outcome;
}
