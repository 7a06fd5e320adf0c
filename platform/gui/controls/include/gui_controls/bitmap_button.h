#pragma once
// CBitmapButton: an owner-drawn push button showing one of up to four bitmaps of the project's own
// resources: up, down (while pressed), focused and disabled. A missing one falls back to the up bitmap.

#include <memory>

#include "gui_controls/api.h"
#include "gui_controls/button.h"

class GUI_CONTROLS_API CBitmapButton : public CButton {
  DECLARE_DYNAMIC(CBitmapButton)

 public:
  CBitmapButton();
  ~CBitmapButton() override;

  // Bitmaps by resource id or name of the drawing layer's bitmap registry; 0 or nullptr leaves one out.
  // FALSE when the up bitmap is not found.
  BOOL LoadBitmaps(UINT up_id, UINT down_id = 0, UINT focus_id = 0, UINT disabled_id = 0);
  BOOL LoadBitmaps(LPCTSTR up_name, LPCTSTR down_name = nullptr, LPCTSTR focus_name = nullptr,
                   LPCTSTR disabled_name = nullptr);
  // Bitmaps the caller already holds; the button keeps copies.
  void SetBitmaps(HBITMAP up, HBITMAP down = nullptr, HBITMAP focus = nullptr, HBITMAP disabled = nullptr);
  // Resizes the button to the up bitmap.
  void SizeToContent();
  // Takes over the dialog's button with the id and loads the bitmaps named after its caption with the
  // suffixes "U", "D", "F" and "X", as the framework does.
  BOOL AutoLoad(UINT id, CWnd* parent);

  void DrawItem(LPDRAWITEMSTRUCT draw) override;

 private:
  struct Images;
  std::unique_ptr<Images> images_;
};
