/*
 * Runs the editor of the last changes for a caller and turns its outcome into a return code. The
 * symbol table is created before the dialog, whose constructor may throw, and the stored block is
 * checked before anything is loaded from it. Only the window handle -1 runs without a window: a
 * readable block is then loaded and written back at once.
 */
#include "modules/last/dialogs/last_dialogs.h"

#include <memory>

#include "framework/exceptions.h"
#include "gui/wnd.h"
#include "modules/common/list_block.h"
#include "modules/last/dialogs/last_changes_dlg.h"
#include "modules/last/last_module.h"
#include "tamsil/tamsil.h"

namespace {

constexpr LONG kNoDialog = 3;
constexpr LONG kStartSetting = 10200;
const HWND kNoWindow = static_cast<HWND>(-1);

}  // namespace

LONG RunLastDialog(void* handle, CByteBuffer* data, CKDEsser* profile, HWND parent) {
  if (!data || !profile || profile->m_definitions.empty()) return kNoDialog;
  try {
    profile->CreateSymbolTable();
    std::unique_ptr<CLastChangesDlg> dialog;
    try {
      dialog = std::make_unique<CLastChangesDlg>(LastModeOf(LastModifierOf(handle)), *data, *profile,
                                                 parent == kNoWindow ? nullptr : CWnd::FromHandle(parent));
    } catch (...) {
      // No destructor runs for an object whose constructor threw, so the table created above is
      // dropped here.
      DropSymbolTable(*profile);
      throw;
    }
    // A block reaching past its end is refused before the dialog opens: the dialog starts from the profile
    // and the block stays as it is unless OK writes the list anew.
    const bool readable = LastBlockReadable(*data);
    if (!readable)
      ReportStoredDataMessage(kLastTag,
                              "Die gespeicherten letzten \xC4nderungen sind besch\xE4" "digt und werden nicht "
                              "geladen; der Dialog beginnt mit den Werten des Profils.");
    LONG result = IDOK;
    if (parent == kNoWindow) {
      if (readable) {
        dialog->LoadChanges();
        dialog->SaveChanges();
      }
    } else {
      dialog->SetLoadOnOpen(readable);
      const INT_PTR answer = dialog->DoModal();
      result = answer < 0 ? kNoDialog : static_cast<LONG>(answer);
    }
    // Stored whatever the answer was, Cancel included.
    KTSetIniString(kStartSetting, dialog->CurrentCode());
    return result;
  } catch (const CException& error) {
    ReportException(kLastTag, "DoDialog", &error);
    return kNoDialog;
  }
}
