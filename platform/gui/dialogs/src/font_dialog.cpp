/*
 * Runs the font dialog as a modal call. DoModal builds a request from m_cf, takes a font from the
 * Qt dialog or the interaction sink while gui::RunningDialog holds the window, and after OK copies
 * it to the caller's LOGFONT and to m_lf, which the face and style getters read. Any other result
 * leaves both as they were.
 */
#include "gui_dialogs/font_dialog.h"

#include <cstdlib>
#include <cstring>

#include "file_dialog_run.h"
#include "win/interaction.h"

IMPLEMENT_DYNAMIC(CFontDialog, CWnd)

namespace gui {

FontDialogAnswers::~FontDialogAnswers() = default;

// The Qt dialog over the request's font; defined with the other Qt dialogs.
int ShowQtFontDialog(const FontDialogRequest& request, LOGFONT& font);

}  // namespace gui

CFontDialog::CFontDialog(const LOGFONT* initial, DWORD flags, void* /*printer_dc*/, CWnd* parent) {
  if (initial) m_lf = *initial;
  m_cf.hwndOwner = parent ? parent->GetSafeHwnd() : 0;
  m_cf.lpLogFont = &m_lf;
  m_cf.Flags = flags | (initial ? CF_INITTOLOGFONTSTRUCT : 0);
}

CFontDialog::~CFontDialog() = default;

BOOL CFontDialog::OnInitDialog() { return TRUE; }

int CFontDialog::DoModal() {
  LOGFONT* target = m_cf.lpLogFont ? m_cf.lpLogFont : &m_lf;
  gui::FontDialogRequest request;
  request.owner = m_cf.hwndOwner;
  request.template_id = m_templateId;
  request.flags = m_cf.Flags;
  // Without this flag the dialog opens on a default LOGFONT, whatever the target holds.
  if (m_cf.Flags & CF_INITTOLOGFONTSTRUCT) request.font = *target;
  LOGFONT chosen = request.font;
  int result = IDCANCEL;
  {
    gui::RunningDialog running(*this, m_cf.hwndOwner, "Schriftart");
    request.dialog = m_hWnd;
    if (OnInitDialog()) {
      // The title is read back from the window because an OnInitDialog override may have changed
      // it.
      char title[256] = {};
      ::SendMessage(m_hWnd, WM_GETTEXT, sizeof title, reinterpret_cast<LPARAM>(title));
      request.title = title;
      win::InteractionSink& sink = win::Interaction();
      if (gui::QtDialogsShown()) {
        result = gui::ShowQtFontDialog(request, chosen);
      } else if (auto* answers = dynamic_cast<gui::FontDialogAnswers*>(&sink)) {
        result = answers->FontDialog(request, chosen);
      } else {
        result = sink.ModalDialog({request.template_id, request.title}) == IDOK ? IDOK : IDCANCEL;
      }
    }
  }
  if (result != IDOK) return IDCANCEL;
  *target = chosen;
  m_lf = chosen;
  // Points of the 96-dpi display, in tenths.
  m_cf.iPointSize = std::abs(static_cast<int>(chosen.lfHeight)) * 720 / 96;
  return IDOK;
}

void CFontDialog::GetCurrentFont(LOGFONT* font) const {
  if (font) *font = m_lf;
}

CString CFontDialog::GetFaceName() const {
  return CString(m_lf.lfFaceName, static_cast<int>(strnlen(m_lf.lfFaceName, LF_FACESIZE)));
}
int CFontDialog::GetSize() const { return m_cf.iPointSize; }
// Weights from 600 up count as bold, so 700 does and 500 does not.
BOOL CFontDialog::IsBold() const { return m_lf.lfWeight >= 600; }
BOOL CFontDialog::IsItalic() const { return m_lf.lfItalic != 0; }
BOOL CFontDialog::IsUnderline() const { return m_lf.lfUnderline != 0; }
BOOL CFontDialog::IsStrikeOut() const { return m_lf.lfStrikeOut != 0; }
