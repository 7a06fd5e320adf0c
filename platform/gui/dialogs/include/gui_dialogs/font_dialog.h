#pragma once
// The common font dialog of the window layer (CFontDialog): a LOGFONT in, the chosen one out. With a
// display it is Qt's own font dialog; without one, and in the system's headless mode, it goes through the
// interaction sink: a sink that also implements FontDialogAnswers answers with a font, any other is asked
// ModalDialog with the template id and title, its OK keeping the font given. Face names are the system's
// Windows-1252 text; sizes are in pixels of the 96-dpi display, as lfHeight gives them.

#include "framework/cstring.h"
#include "framework/gdi_types.h"
#include "framework/types.h"
#include "gui/wnd.h"
#include "gui_dialogs/api.h"

inline constexpr DWORD CF_SCREENFONTS = 0x00000001u;
inline constexpr DWORD CF_PRINTERFONTS = 0x00000002u;
inline constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x00000040u;
inline constexpr DWORD CF_EFFECTS = 0x00000100u;
inline constexpr DWORD CF_TTONLY = 0x00040000u;  // every face offered is scalable here

inline constexpr int kFontTemplate = 1543;

struct CHOOSEFONT {
  DWORD lStructSize = sizeof(CHOOSEFONT);
  HWND hwndOwner = 0;
  LOGFONT* lpLogFont = nullptr;
  int iPointSize = 0;  // tenths of a point, after OK
  DWORD Flags = 0;
  COLORREF rgbColors = 0;
};

namespace gui {

struct FontDialogRequest {
  HWND owner = 0;
  HWND dialog = 0;  // the dialog's own window while it runs
  int template_id = kFontTemplate;
  CString title;
  LOGFONT font;  // the font the dialog opens on
  DWORD flags = 0;
};

class GUI_DIALOGS_API FontDialogAnswers {
 public:
  virtual ~FontDialogAnswers();
  // IDOK with the chosen font, or IDCANCEL.
  virtual int FontDialog(const FontDialogRequest& request, LOGFONT& font) = 0;
};

}  // namespace gui

class GUI_DIALOGS_API CFontDialog : public CWnd {
  DECLARE_DYNAMIC(CFontDialog)

 public:
  explicit CFontDialog(const LOGFONT* initial = nullptr, DWORD flags = CF_EFFECTS | CF_SCREENFONTS,
                       void* printer_dc = nullptr, CWnd* parent = nullptr);
  ~CFontDialog() override;

  // IDOK with the chosen font in m_lf (and the caller's m_cf.lpLogFont), else IDCANCEL.
  virtual int DoModal();

  void GetCurrentFont(LOGFONT* font) const;
  CString GetFaceName() const;
  int GetSize() const;  // tenths of a point
  BOOL IsBold() const;
  BOOL IsItalic() const;
  BOOL IsUnderline() const;
  BOOL IsStrikeOut() const;
  COLORREF GetColor() const { return m_cf.rgbColors; }

  CHOOSEFONT m_cf;
  LOGFONT m_lf;
  int m_templateId = kFontTemplate;

 protected:
  // The dialog's window exists (m_hWnd), before the user sees it: the place to set its title. FALSE
  // cancels the dialog.
  virtual BOOL OnInitDialog();
};
