// The plan frame's WM_USER codes: what the menu dialog, the database layer and the plan module itself ask
// of it, the key handed over in parts, and the clipboard pipe through which the two programs' item
// clipboards travel as records.

#include <algorithm>
#include <cstring>
#include <string>

#include "brunok/clients.h"
#include "brunok/sessions.h"
#include "fuzzyset/fuzzyset.h"
#include "gui_display/display_host.h"
#include "main_frame.h"
#include "progress/progress.h"
#include "saveno/saveno.h"
#include "tamsil/tamsil.h"
#include "velmo_app.h"
#include "velmo_doc.h"
#include "velmo_view.h"
#include "win/interaction.h"
#include "win/trace.h"
#include "window/message_loop.h"
#include "zentor/zentor.h"

namespace {

constexpr WPARAM KM_SHELL_RESTORE = 20;
// Codes 50 to 55 are the clipboard pipe's: OnUserMessage tests that whole range before its own
// switch, so a new code numbered between them would end in OnPipeCode and do nothing there until
// that switch has a case for it.
constexpr WPARAM KM_CLIP_BEGIN = 50;
constexpr WPARAM KM_CLIP_READ_ITEM = 51;
constexpr WPARAM KM_PREPARE_WRITE_PIPE = 52;
constexpr WPARAM KM_CLIP_WRITE_ITEM = 54;
constexpr WPARAM KM_OPEN_PIPE = 55;
constexpr WPARAM KM_READ_PLAN_INI = 60;
constexpr WPARAM KM_WRITE_PLAN_INI = 61;
constexpr WPARAM KM_IS_BUSY = 87;
constexpr WPARAM KM_REPAINT_GRID = 91;
constexpr WPARAM KM_RAISE_PLAN = 96;
constexpr WPARAM KM_CLOSE_SUBWINDOW = 97;
constexpr WPARAM KM_CLOSING = 98;
constexpr WPARAM KM_REACTIVATE = 99;
constexpr WPARAM KM_RECIPE_AND_SELECTION = 112;
constexpr WPARAM KM_STATUS_TEXT_ID = 190;
constexpr WPARAM KM_HIDE_PLAN = 200;
constexpr WPARAM KM_IDENT_FIRST = 203;
constexpr WPARAM KM_SHOW_PLAN = 205;
constexpr WPARAM KM_DEACTIVATE_PLAN = 300;
constexpr WPARAM KM_IS_MODIFIED = 301;
constexpr WPARAM KM_SAVE_TO_CLIENT = 310;
constexpr WPARAM KM_SAVE_FOR_DISPLAY = 311;
constexpr WPARAM KM_DATABASE_ABORT = 666;
constexpr WPARAM KM_HIDE_SHELL = 701;
constexpr WPARAM KM_MENU_BEHIND_DIALOG = 801;
constexpr WPARAM KM_TYPE_PART = 2001;
constexpr WPARAM KM_PROVIDER_PART = 2002;
constexpr WPARAM KM_VERSION_PART = 2003;
constexpr WPARAM KM_SET_CALORIES = 10000;
constexpr WPARAM KM_BRING_TO_TOP = 12;
constexpr WPARAM KM_BAR_HEIGHT = 2;
constexpr WPARAM KM_BAR_HEIGHT_ONLY = 3;

// The four characters of an lParam, the first in its lowest byte.
void TakeCharacters(LPARAM argument, char* out) {
  // The cast keeps the low 32 bits, so an lParam of 64 bits gives the same four characters:
  // 0x44434241 yields 'A', 'B', 'C', 'D'. No terminating zero is written; the caller sets one
  // behind the four.
  const auto value = static_cast<std::uint32_t>(argument);
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// For these codes the message number is itself the number of the setting: OnUserMessage hands code
// and argument straight to KTSetIniInteger. A code listed here does not reach the switch in
// OnUserMessage.
bool IsSettingCode(WPARAM code) {
  switch (code) {
    case 10006:
    case 10007:
    case 10009:
    case 10010:
    case 10011:
    case 10162:
      return true;
    default:
      return false;
  }
}

// Keys of these types keep a recipe text from position 8 on.
bool HasKeyTail(char type) { return std::strchr("?BRUXb", type) != nullptr && type != 0; }

}  // namespace

void CMainFrame::ShowPlan() {
  ShowWindow(SW_SHOW);
  ::BringWindowToTop(m_hWnd);
  // This comes after ShowWindow because KeepTheMenuAbove does nothing while the frame is
  // invisible.
  KeepTheMenuAbove();
  CVelmoApp* app = App();
  // m_bOwnerStack remembers that the frame is on the owner stack, so showing the plan twice pushes
  // it once. DeactivatePlan and KM_HIDE_PLAN pop it under the same flag; push, pop and flag have
  // to change together.
  if (app && app->IsHosted() && !app->m_bOwnerStack) {
    KAPushPARADOXWnd(m_hWnd);
    app->m_bOwnerStack = 1;
  }
}

void CMainFrame::StoreMenuFoodstuff() {
  // The plan shown is the one the next start opens, at the row it was on, with that row's food.
  CVelmoApp* app = App();
  CVelmoDoc* document = app ? app->Document() : nullptr;
  if (!document || !app->HasClient()) return;
  MyCug& grid = document->m_plan.Grid();
  // Without a grid window, or with a negative current row, row 0 is stored.
  const int row = grid.GetSafeHwnd() ? std::max(grid.GetCurrentRow(), 0) : 0;
  // The blank key stays when the row holds no food, as on a headline, so a row is stored even
  // without a food.
  CFK food(nullptr, 'b');
  if (const CPlanFoodItem* item = grid.GetSafeHwnd() ? grid.GetFoodOfRow(row) : nullptr) food = item->m_key;
  KTSetCustomerGVMenuFoodStuff(row, &app->m_currentKey, &food);
}

void CMainFrame::ClosePreview() {
  CVelmoApp* app = App();
  if (!app || !app->IsHosted() || !m_bPreviewRunning) return;
  // SendMessage returns after the close has been handled, so the flag falls only once the preview
  // has had its SC_CLOSE. Without the flag the same command would go to a frame that shows no
  // preview.
  SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  m_bPreviewRunning = 0;
}

void CMainFrame::OpenTransferredKey(const CFK& key) {
  CVelmoApp* app = App();
  if (!app) return;
  // A key equal to m_previousKey does not load the plan again. For another key the position is
  // stored first, because StoreMenuFoodstuff reads the grid and m_currentKey of the plan still
  // open.
  if (key != app->m_previousKey) {
    StoreMenuFoodstuff();
    app->OpenClientPlan(key);
  }
  if (app->HasClient()) app->SetClient(key);
}

// Last step of a key transfer. A key does not fit into one lParam, so type, provider, version and
// the first half of the ident arrive in messages of their own and wait in members; this message
// brings ident characters 5 to 8 and puts the key together. For the ident "01000001",
// KM_IDENT_FIRST brings "0100" and this message "0001". The parts must therefore be sent before
// it.
void CMainFrame::FinishKeyTransfer(WPARAM code, LPARAM last_characters) {
  TakeCharacters(last_characters, m_szIdent + 4);
  m_szIdent[8] = 0;
  if (code == KMSG_TRANSFER_CFK_KEY_OPENP) ShowPlan();
  CFK key;
  // An empty version buffer means that no version was sent, and it is passed as a null pointer
  // rather than as an empty text.
  key.SetPartsChecked(m_szType, m_szProvider, m_szIdent, m_szVersion[0] ? m_szVersion : nullptr);
  // The parts are cleared before the key is used, so that the next transfer cannot inherit one it
  // does not send, such as the version. The key itself is already complete in the local variable.
  std::memset(m_szType, 0, sizeof m_szType);
  std::memset(m_szProvider, 0, sizeof m_szProvider);
  std::memset(m_szVersion, 0, sizeof m_szVersion);
  std::memset(m_szIdent, 0, sizeof m_szIdent);
  if (code == KMSG_TRANSFER_CFK_KEY_OPENP) {
    OpenTransferredKey(key);
    return;
  }
  // The remaining code, KMSG_TRANSFER_CFK_KEY_FUZZY, opens no plan: it fetches the rating operator
  // and curve for the key and makes them the fuzzy library's global values, which stay in force
  // after this call.
  float lp = 10.0f, sw3 = 8.0f, start_slope = 0, end_slope = 0;
  short curve = 0;
  const LONG kind = BrunokGetKestilOperator(&key, &lp, &sw3, &curve, &start_slope, &end_slope);
  FUZZYSET_SetGlobals(static_cast<short>(kind), lp, sw3, curve, start_slope, end_slope);
  J("CMainFrame::FinishKeyTransfer", ("Bewertung f\xFCr " + key.GetKeyText().str() + ": Operator " +
                                      std::to_string(kind) + ", Kurve " + std::to_string(curve))
                                         .c_str());
}

// Places the menu dialog on top of the window order without moving, sizing or activating it, so
// the keyboard focus stays where it is.
void CMainFrame::KeepTheMenuAbove() {
  CVelmoApp* app = App();
  // While a dialog of the plan module runs the menu stays below it (the frame is disabled then).
  if (!app || !app->m_hMenuDialog || !IsWindowVisible() || !IsWindowEnabled() || !window::ModalDialogs().empty())
    return;
  // The plan window on the screen first, then the menu above it: the menu's request follows this one.
  gui::SyncDisplay();
  ::SetWindowPos(app->m_hMenuDialog, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CMainFrame::FocusGrid() {
  CVelmoApp* app = App();
  CVelmoDoc* document = app ? app->Document() : nullptr;
  if (!document) return;
  MyCug& grid = document->m_plan.Grid();
  if (!grid.GetSafeHwnd()) return;
  grid.SetFocus();
  grid.MoveToCell(grid.GetCurrentColumn(), grid.GetCurrentRow());
}

// An enabled frame gives the focus back to the grid's current cell. With a disabled frame the two
// dialogs are raised in turn, the sub dialog last, so that it ends above the dialog it belongs to.
void CMainFrame::RaisePlan() {
  CVelmoApp* app = App();
  CVelmoDoc* document = app ? app->Document() : nullptr;
  if (!document) return;
  KeepTheMenuAbove();
  if (IsWindowEnabled()) {
    FocusGrid();
    return;
  }
  // A box of the plan module is open: it comes to the front, not the disabled frame.
  for (const HWND dialog : {KTGetDlgHwndForPlan(), KTGetDlgSubHwndForPlan()})
    if (dialog) ::BringWindowToTop(dialog);
}

void CMainFrame::Reactivate() {
  CVelmoApp* app = App();
  if (!app || app->m_bClosing) return;
  // Every open box takes the activation: the dialogs library's, the nutrient display and the About box.
  bool raised = false;
  // All boxes found open are raised, not just the first; the last in this list ends on top.
  // IsWindow guards against a handle whose window is already gone.
  for (const HWND box : {SavenoGetActiveWnd(), SavenoGetPelgraActiveWnd(), app->m_hAboutBox}) {
    if (!box || !::IsWindow(box)) continue;
    ::BringWindowToTop(box);
    raised = true;
  }
  if (raised) return;
  CVelmoDoc* document = app->Document();
  if (!document) return;
  if (!document->m_plan.Grid().GetSafeHwnd()) return;
  // The grid returns to its cell, an edit a box interrupted continues where it was.
  document->m_plan.RestoreEdit();
}

// Works in two halves. Argument 0 reads the recipe from the settings into m_recipeKey; argument 1
// writes the current client or GV and then that remembered recipe back. The 0 call has to come
// first, or the 1 call writes whatever m_recipeKey held before. Other arguments are ignored.
void CMainFrame::RecipeAndSelection(LPARAM argument) {
  CVelmoApp* app = App();
  if (!app) return;
  if (argument == 0) {
    KTGetIniRecipe2(&m_recipeKey);
    return;
  }
  if (argument != 1) return;
  const CFK& key = app->m_currentKey;
  const char type = key.GetTypeChar();
  if (type == 'C') {
    KTSetClient2(&key);
    KTWriteIniClient2();
  } else if (type == 'F') {
    KTSetGV2(&key);
  } else {
    const std::string text = "Fehler beim Schl\xFCssel: " + key.GetKeyText().str() +
                             "\n\nDer Schl\xFCssel Typ ist\n\n'" + std::string(1, type) + "' == '" +
                             std::to_string(static_cast<int>(type)) +
                             "'\n\nEr muss aber vom Typ\n\n'C' == '67' = FK_TYPE_NEW_CLIENT\n\noder\n\n'F' == '70' = "
                             "FK_TYPE_NEW_GV\n\nsein.";
    app->DoMessageBox(text.c_str(), MB_OK);
  }
  KTWriteIniGV2();
  KTWriteIniWasGV();
  const char recipe_type = m_recipeKey.GetTypeChar();
  const CString text = m_recipeKey.GetKeyText();
  // The type goes as an argument of its own, so the key text is passed without its first character
  // and the blanks after it. A text of one character or none gives an empty string.
  KTSetIniRecipe2(CString(recipe_type).c_str(), text.GetLength() > 1 ? text.Mid(1).TrimLeft().c_str() : "",
                  HasKeyTail(recipe_type) ? m_recipeKey.GetKeyTail().c_str() : "");
  KTWriteIniRecipe();
}

// Saves only a modified document. The modified flag is cleared last, so a failed save leaves the
// plan marked as changed and a later request tries again. KM_SAVE_FOR_DISPLAY passes true to have
// the plan marked dirty as well.
void CMainFrame::SaveModifiedToClient(bool mark_dirty) {
  CVelmoApp* app = App();
  CVelmoDoc* document = app ? app->Document() : nullptr;
  if (!document || !document->IsModified()) return;
  if (!document->m_plan.SavePlanToClient(app->m_currentKey, *document)) return;  // the box said why
  if (mark_dirty) MarkPlanDirty(app->m_currentKey);
  document->SetModifiedFlag(FALSE);
}

void CMainFrame::DeactivatePlan() {
  CVelmoApp* app = App();
  if (!app || !app->Document()) return;
  // The preview is closed and the plan saved before the row and food are stored, all while the
  // window is still shown. KM_HIDE_PLAN, in contrast, just hides the frame and pops the owner
  // stack: it saves nothing and leaves the frame enabled.
  ClosePreview();
  SaveModifiedToClient(false);
  StoreMenuFoodstuff();
  ShowWindow(SW_HIDE);
  EnableWindow(FALSE);
  if (app->IsHosted() && app->m_bOwnerStack) {
    KAPopPARADOXWnd();
    app->m_bOwnerStack = 0;
  }
}

// One message moves one record. Inward, KM_CLIP_BEGIN gives the count and each KM_CLIP_READ_ITEM
// reads a record; outward, KM_PREPARE_WRITE_PIPE collects the records and writes their count, and
// each KM_CLIP_WRITE_ITEM writes one. m_pTransfer holds the state between messages and serves both
// directions, so starting either one discards an unfinished transfer. The result is 0 in all
// cases, failures included.
LRESULT CMainFrame::OnPipeCode(WPARAM code, LPARAM argument) {
  CVelmoApp* app = App();
  const bool known_menu = app && app->m_hMenuDialog;
  const bool open = m_pipe.m_hPipe != INVALID_PIPE_HANDLE;
  const auto failed = [this](const char* text) {
    win::ShowSystemError(m_hWnd, text, static_cast<int>(m_pipe.m_dwLastError));
    m_pTransfer.reset();  // the first failure ends the transfer: nothing further is read out of step
  };
  switch (code) {
    case KM_OPEN_PIPE: {
      // A repeated request leaves the pipe that is already open as it is.
      if (!known_menu || open) return 0;
      if (!m_pipe.Open(".", app->m_strPipe.c_str()))
        win::ShowSystemError(m_hWnd, ("Open named pipe '" + app->m_strPipe.str() + "' failed in plan modul.").c_str(),
                             static_cast<int>(m_pipe.m_dwLastError));
      return 0;
    }
    case KM_CLIP_BEGIN:
      m_pTransfer = std::make_unique<CPipeTransfer>();
      // The argument is the number of records to come. If it is refused, m_pTransfer is empty
      // again and the records that still arrive are read and dropped.
      if (!m_pTransfer->Allocate(static_cast<LONG>(argument))) {
        win::Trace("CMainFrame",
                   ("refused a transfer of " + std::to_string(static_cast<LONG>(argument)) + " records").c_str());
        m_pTransfer.reset();
      }
      return 0;
    case KM_CLIP_READ_ITEM: {
      if (!known_menu || !open) return 0;
      std::uint8_t dropped[kClipRecordBytes];
      // Without room (no transfer, or all records in) the record is read and dropped, so that the pipe
      // stays in step.
      const bool room = m_pTransfer && m_pTransfer->HasRoom();
      std::uint8_t* record = room ? m_pTransfer->Record(m_pTransfer->m_nIndex) : dropped;
      DWORD got = 0;
      if (!m_pipe.Read(record, kClipRecordBytes, &got)) {
        failed("Read named pipe failed.");
        return 0;
      }
      if (!room) return 0;
      // The grid takes the records in one go once the last is in: with a count of 3, the first two
      // reads raise the index to 1 and 2, and the third makes it 3 and hands them over. The
      // transfer is freed even when there is no document.
      if (++m_pTransfer->m_nIndex == m_pTransfer->m_nCount) {
        if (CVelmoDoc* document = app->Document()) document->m_plan.Grid().ReadClipboardRecords(*m_pTransfer);
        m_pTransfer.reset();
      }
      return 0;
    }
    case KM_PREPARE_WRITE_PIPE: {
      if (!known_menu || !open) {
        if (app) app->DoMessageBox("From Plan KM_PREPARE_WRITE_PIPE: ist geschlossen, Ursache unbekannt.", MB_OK);
        return 0;
      }
      m_pTransfer = std::make_unique<CPipeTransfer>();
      // Without a document the count stays 0 and is still written, so the reader at the other end
      // gets the number it waits for.
      LONG count = 0;
      if (CVelmoDoc* document = app->Document()) count = document->m_plan.Grid().WriteClipboardRecords(*m_pTransfer);
      std::uint8_t bytes[kClipCountBytes];
      WriteClipCount(count, bytes);
      DWORD written = 0;
      if (!m_pipe.Write(bytes, kClipCountBytes, &written)) failed("Write named pipe failed.");
      return 0;
    }
    case KM_CLIP_WRITE_ITEM: {
      if (!known_menu || !open || !m_pTransfer) return 0;
      if (m_pTransfer->HasRoom()) {
        DWORD written = 0;
        if (!m_pipe.Write(m_pTransfer->Record(m_pTransfer->m_nIndex), kClipRecordBytes, &written)) {
          failed("Write named pipe failed.");
          return 0;
        }
      }
      // The comparison is >= because an empty transfer has a count of 0: its first request raises
      // the index past the count and must still end it.
      if (++m_pTransfer->m_nIndex >= m_pTransfer->m_nCount) m_pTransfer.reset();
      return 0;
    }
    default:
      return 0;
  }
}

LRESULT CMainFrame::OnUserMessage(WPARAM code, LPARAM argument) {
  CVelmoApp* app = App();
  CVelmoDoc* document = app ? app->Document() : nullptr;
  // The return value matters for a few codes only: the toolbar height, the busy state and the
  // modified state. The others answer 0, as do unknown codes.
  if (code >= KM_CLIP_BEGIN && code <= KM_OPEN_PIPE) return OnPipeCode(code, argument);
  if (code == KM_SET_CALORIES || IsSettingCode(code)) {
    KTSetIniInteger(static_cast<LONG>(code), static_cast<LONG>(argument));
    // The calories also appear in the column headings and enter the computed values, so both are
    // renewed after the setting is stored; the other setting codes are just stored.
    if (code == KM_SET_CALORIES && document) {
      document->m_plan.Grid().SetColumnHeadings();
      document->m_plan.Grid().RecalcAll(0);
    }
    return 0;
  }
  switch (code) {
    case KM_PLAN_RESTORED:
      if (app && app->m_hShellFrame) ::PostMessage(app->m_hShellFrame, WM_USER, KM_SHELL_RESTORE, 0);
      return 0;
    case KM_BAR_HEIGHT:
    case KM_BAR_HEIGHT_ONLY:
      // Only the height is answered: an address from the other program means nothing here.
      return ToolBarHeight();
    case KM_NOTICES_ON:
      m_bNoticesOff = 0;
      ::BringWindowToTop(m_hWnd);
      return 0;
    case KM_BRING_TO_TOP:
      ::BringWindowToTop(m_hWnd);
      return 0;
    case KM_READ_PLAN_INI:
      KTReadIniFilesPlan();
      return 0;
    case KM_WRITE_PLAN_INI:
      KTWriteIniFilesPlan(FALSE);
      return 0;
    case KM_IS_BUSY:
      return KDGetProgressBarWindowHandle() ? 1 : 0;
    case KM_REPAINT_GRID:
      if (document && document->m_plan.Grid().GetSafeHwnd()) document->m_plan.Grid().RepaintAll();
      return 0;
    case KM_RAISE_PLAN:
      RaisePlan();
      return 0;
    case KM_CLOSING:
      // From here on Reactivate does nothing, so a late KM_REACTIVATE cannot pull boxes or the
      // grid forward during closing.
      if (app) app->m_bClosing = 1;
      ClosePreview();
      return 0;
    case KM_CLOSE_SUBWINDOW:
      ClosePreview();
      return 0;
    case KM_REACTIVATE:
      Reactivate();
      return 0;
    case KM_TITLE_REFRESH:
      if (app) app->ShowTitle();
      return 0;
    case KM_RECIPE_AND_SELECTION:
      RecipeAndSelection(argument);
      return 0;
    case KM_STATUS_TEXT_ID:
      status_.SetPaneText(0, T(static_cast<LONG>(argument)));
      return 0;
    case KM_PLAN_MOVED:
      m_bSkipNextMove = 1;
      return 0;
    case KM_PLAN_SIZED:
      m_bSkipNextSize = 1;
      return 0;
    case KM_HIDE_PLAN:
      ShowWindow(SW_HIDE);
      if (app && app->IsHosted() && app->m_bOwnerStack) {
        KAPopPARADOXWnd();
        app->m_bOwnerStack = 0;
      }
      return 0;
    case KM_IDENT_FIRST:
      // The whole ident is cleared, so its second half is empty until FinishKeyTransfer fills it.
      std::memset(m_szIdent, 0, sizeof m_szIdent);
      TakeCharacters(argument, m_szIdent);
      return 0;
    case KMSG_TRANSFER_CFK_KEY_OPENP:
    case KMSG_TRANSFER_CFK_KEY_FUZZY:
      FinishKeyTransfer(code, argument);
      return 0;
    case KM_SHOW_PLAN:
      ShowPlan();
      return 0;
    case KM_TYPE_PART:
      TakeCharacters(argument, m_szType);
      // TakeCharacters fills positions 0 to 3 without an end mark; this zero makes the part a
      // string. Provider and version need the same.
      m_szType[4] = 0;
      return 0;
    case KM_PROVIDER_PART:
      TakeCharacters(argument, m_szProvider);
      m_szProvider[4] = 0;
      return 0;
    case KM_VERSION_PART:
      TakeCharacters(argument, m_szVersion);
      m_szVersion[4] = 0;
      return 0;
    case KM_DEACTIVATE_PLAN:
      DeactivatePlan();
      return 0;
    case KM_IS_MODIFIED:
      return document && document->IsModified() ? 1 : 0;
    case KM_SAVE_TO_CLIENT:
      SaveModifiedToClient(false);
      return 0;
    case KM_SAVE_FOR_DISPLAY:
      SaveModifiedToClient(true);
      return 0;
    case KM_DATABASE_ABORT:
      // Posted, not sent: the sender gets its answer before the closing begins.
      PostMessage(WM_COMMAND, ID_CLOSE_WITHOUT_SAVING, 0);
      return 0;
    case KM_STATUS_TEXT:
      // A text address is only ours when it is the application's own status text.
      if (app && argument == reinterpret_cast<LPARAM>(app->StatusText())) SetStatusText(app->StatusText());
      return 0;
    case KM_HIDE_SHELL:
      if (app && app->m_hShellFrame && !::IsIconic(app->m_hShellFrame)) ::ShowWindow(app->m_hShellFrame, SW_HIDE);
      return 0;
    case KM_MENU_BEHIND_DIALOG:
      // The menu goes directly behind each open dialog in turn; with both open the second
      // placement counts, and the menu ends behind the sub dialog.
      if (app && app->m_hMenuDialog)
        for (const HWND dialog : {KTGetDlgHwndForPlan(), KTGetDlgSubHwndForPlan()})
          if (dialog) ::SetWindowPos(app->m_hMenuDialog, dialog, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
      return 0;
    default:
      return 0;
  }
}
