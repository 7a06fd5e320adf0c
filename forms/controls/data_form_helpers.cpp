/*
 * Collects small helpers the data forms share: line-end conversion, the print dialog, the progress
 * display, the emptying of text records and some members of CDataFormDlg. The print helpers belong
 * together: ShowPrintSetup creates the dialog object and passes its outcome through
 * CheckPrintPages, and the caller later frees the object with DeletePrintDialog. Their result is 1
 * for print and 2 for cancelled or unusable.
 */
#include "controls/data_form_helpers.h"

#include <cstdio>
#include <new>

#include "brunok/recipes.h"
#include "controls/data_form_dlg.h"
#include "gui/printing.h"
#include "gui/system_metrics.h"
#include "library/km_codes.h"
#include "progress/progress.h"
#include "registry/open_forms.h"
#include "tamsil/tamsil.h"
#include "zentor/zentor.h"

namespace {

constexpr LONG kDirectPrintDialogSetting = 10162;
constexpr LONG kHintCaption = 19100000;
constexpr LONG kChooseRecipeFirst = 19500002;

bool IsRecipeKind(char type) {
  return type == '?' || type == 'B' || type == 'R' || type == 'U' || type == 'X' || type == 'b';
}

// The version sits in the fifteenth character of the key; a blank, an underscore or the end of the
// text there means none is chosen.
bool HasVersion(const CFK& key) {
  const char last = key.m_text[14];
  return last != '\0' && last != ' ' && last != '_';
}

}  // namespace

// Expects bare line feeds, since a carriage return already present is kept and another one added.
CString LfToCrLf(const CString& text) {
  CString result;
  for (const char* p = text; *p; ++p) {
    if (*p == '\n') result += '\r';
    result += *p;
  }
  return result;
}

CString CrLfToLf(const CString& text) {
  CString result;
  // At the last character p[1] is the terminator, so looking ahead stays inside the text. A
  // carriage return without a line feed after it is kept.
  for (const char* p = text; *p; ++p)
    if (!(p[0] == '\r' && p[1] == '\n')) result += *p;
  return result;
}

CString MakeCharString(const char* text) {
  CString result;
  if (text && *text) result += text[0];
  return result;
}

int CheckPrintPages(const PRINTDLG& pd, int result) {
  // The range counts only when the user chose pages: 3 to 2 or a start of 0 turns the 1 into 2,
  // while a cancelled result passes through unchanged.
  if (result != 1 || !(pd.Flags & PD_PAGENUMS)) return result;
  if (pd.nFromPage > pd.nToPage || pd.nFromPage < 1 || pd.nToPage < 1) return 2;
  return result;
}

int ShowPrintSetup(CWnd* owner, CPrintDialog*& dialog, const CString& document_name) {
  int result = 2;
  PRINTDLG direct_data;
  const bool direct = KTGetIniIntegerSimple(kDirectPrintDialogSetting) != 0;
  if (direct) {
    CPrintDialog direct_dialog(FALSE, PD_RETURNDC | PD_NOSELECTION, owner);
    direct_dialog.SetDocumentName(document_name);
    direct_dialog.m_pd.nMinPage = 1;
    direct_dialog.m_pd.nMaxPage = 9;
    direct_dialog.m_pd.nFromPage = direct_dialog.m_pd.nToPage = 0;
    direct_dialog.m_pd.nCopies = 1;
    result = direct_dialog.DoModal() == IDOK ? 1 : 2;
    direct_data = direct_dialog.m_pd;
    // The object below makes its own device context from the choice.
    direct_data.hDC = nullptr;
  }
  // Created after a cancel too, so the caller has an object to delete even when the result is 2;
  // only a failed allocation leaves it null.
  dialog =
      new (std::nothrow) CPrintDialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION | PD_RETURNDC, owner);
  if (!dialog) return 2;
  dialog->SetDocumentName(document_name);
  if (!direct) {
    dialog->m_pd.nMinPage = 1;
    dialog->m_pd.nMaxPage = 0xFFFF;
    dialog->m_pd.nFromPage = dialog->m_pd.nToPage = 0;
    dialog->m_pd.nCopies = 1;
    result = dialog->DoModal() == IDOK ? 1 : 2;
  } else if (result == 1) {
    // Copying the whole structure would overwrite this object's device context with the null set
    // above, so its own handle is saved and put back.
    const HDC own = dialog->m_pd.hDC;
    dialog->m_pd = direct_data;
    dialog->m_pd.hDC = own;
  }
  return CheckPrintPages(dialog->m_pd, result);
}

void DeletePrintDialog(CPrintDialog*& dialog) {
  delete dialog;
  dialog = nullptr;
}

void ProgressHolder::Close() {
  if (!open) return;
  // Cleared before the bar is destroyed; a second Close then does nothing.
  open = 0;
  KDProgressBarDestroy();
}

void ProgressHolder::ShowItem(int i, int count) {
  if (!open || count <= 0) return;
  const long elapsed = static_cast<long>(
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start_).count());
  // Redraws at most once per elapsed second, however often the loop calls. Item 30 of 120 after 75
  // seconds shows "00030 / 120 - 1:15" with the bar at 25.
  if (elapsed == last_second_) return;
  char text[256];
  if (elapsed < 60)
    std::snprintf(text, sizeof text, "%05d / %d - %ld s", i, count, elapsed);
  else
    std::snprintf(text, sizeof text, "%05d / %d - %ld:%02ld", i, count, elapsed / 60, elapsed % 60);
  KDProgressBarSet(static_cast<LONG>(100.0 * i / count), text);
  last_second_ = elapsed;
}

void CFiveTextRecord::Destroy() {
  for (CString* text : {&Text1, &Text2, &Text3, &Text4, &Text5}) text->Empty();
}

void CItemRecord::DestroyTexts() {
  for (CString* text : {&Name, &Text2, &Text3, &Info.Text1, &Info.Text2, &Info.Text3, &Info.Text4, &Info.Text5})
    text->Empty();
}

// ---- The members of CDataFormDlg kept here ----

void CDataFormDlg::AdjustRectForWindows6(RECT* rect) {
  if (!rect || KTGetMyWindowsVersion() < 6) return;
  // Shifts the rectangle up and left and widens it by 2, as the left edge moves 6 and the right
  // only 4; the height stays the same.
  rect->left -= 6;
  rect->top -= 4;
  rect->right -= 4;
  rect->bottom -= 4;
}

void CDataFormDlg::ScreenToFormRect(RECT* rect) {
  if (!rect || !GetSafeHwnd()) return;
  CRect form;
  GetWindowRect(&form);
  const int caption = GetSystemMetrics(SM_CYCAPTION);
  // With the form's left edge at 100, screen positions 150 and 250 become 48 and 146: the
  // differing offsets narrow the rectangle by 2.
  rect->left -= form.left + 2;
  rect->right -= form.left + 4;
  rect->top -= form.top + caption;
  rect->bottom -= form.top + caption;
}

void CDataFormDlg::SendStatusText(const char* text) {
  // Sent, not posted: the caller's text need only live until this call returns.
  if (text && hint_target_ && ::IsWindow(hint_target_))
    ::SendMessage(hint_target_, WM_USER, KM_STATUS_TEXT, reinterpret_cast<LPARAM>(text));
}

HWND CDataFormDlg::CheckIniRecipeExists(HWND frame, HWND view, HWND menu) {
  CFK first(nullptr, 'b');
  KTGetIniRecipe2(&first);
  // The first key stays unchanged for the message below, which names the recipe looked for at the
  // start even when the current one is read again.
  CFK current = first;
  if (!BrunokDoesRecipeExist(&current)) {
    // The recipe management form knows the recipe the user works on.
    SaveRecipeSelection();
    KTGetIniRecipe2(&current);
  }
  // The recipe that is current now must exist: a key read first that names a recipe gone since would open
  // the ingredient form on nothing.
  if (IsRecipeKind(current.GetTypeChar()) && HasVersion(current) && BrunokDoesRecipeExist(&current))
    return OpenIngredientForm(frame, view, menu, hint_target_, kKeepValue, kKeepValue, kKeepValue, kKeepValue);
  KAMsgInfo(T(kHintCaption),
            CString(T(kChooseRecipeFirst)) + "\nfolgendes Rezept existiert nicht mehr:\n\n" + first.GetDisplayText());
  return 0;
}
