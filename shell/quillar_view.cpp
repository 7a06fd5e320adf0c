/*
 * Paints the logo centred on grey with the version text below it, and turns the user's first click
 * or key after the start into the opening of the menu. The view enters itself in the application
 * as m_pView, where the start steps find it. The logo is read when the window is created and, if
 * that failed, once more through LoadLogoWhenMissing; drawing copes without it.
 */
#include "quillar_view.h"

#include <algorithm>
#include <vector>

#include "forms_side.h"
#include "gui/gdi.h"
#include "gui/system_metrics.h"
#include "quillar_app.h"
#include "tamsil/tamsil.h"

IMPLEMENT_DYNCREATE(CQuillarView, CView)

namespace {

constexpr COLORREF kLogoBack = RGB(192, 192, 192);
constexpr COLORREF kVersionColour = RGB(154, 0, 0);
constexpr int kVersionFont = 32;
constexpr LONG kVersionSetting = 5;
constexpr int kSideMargin = 32;

// A positive height asks for the height of the whole character cell, not of the letters alone.
void MakeVersionFont(CFont& font, int height) {
  font.CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS,
                  DEFAULT_QUALITY, DEFAULT_PITCH, "Arial");
}

std::vector<CString> SplitAtPoints(const CString& text) {
  std::vector<CString> parts;
  std::string rest = text.c_str();
  for (size_t point = rest.find('.'); point != std::string::npos; point = rest.find('.')) {
    parts.emplace_back(rest.substr(0, point).c_str());
    rest.erase(0, point + 1);
  }
  parts.emplace_back(rest.c_str());
  return parts;
}

}  // namespace

CString LogoFilePath() {
  char folder[261] = {};
  KTGetAliasPath("FORMULARE", folder);
  CString path = folder;
  if (path.IsEmpty() || path[path.GetLength() - 1] != '\\') path += "\\";
  return path + "logo.bmp";
}

CQuillarView::CQuillarView() {
  if (CQuillarApp* app = CQuillarApp::Current()) app->m_pView = this;
  m_strVersion = "Version  6.0.0.001";
  KTSetIniString(kVersionSetting, (CString(KTGetProgName()) + " " + m_strVersion).c_str());
}

CQuillarView::~CQuillarView() {
  // Clears the pointer only when it is this view's own, so a view made later stays entered.
  if (CQuillarApp* app = CQuillarApp::Current(); app && app->m_pView == this) app->m_pView = nullptr;
}

int CQuillarView::OnCreate() {
  if (CView::OnCreate() == -1) return -1;
  // A logo that cannot be loaded is no error here, and the window is still created.
  m_logo.LoadFromFile(LogoFilePath().c_str());
  return 0;
}

void CQuillarView::LoadLogoWhenMissing() {
  if (m_logo.m_hDib || !m_logo.LoadFromFile(LogoFilePath().c_str())) return;
  Invalidate();
  UpdateWindow();
}

void CQuillarView::OnDestroy() {
  // The menu dialog was opened with this view's handle, so it is closed while the window still
  // exists.
  Lintra().CloseMenuDlg();
  CView::OnDestroy();
}

void CQuillarView::OnInput() {
  CQuillarApp* app = CQuillarApp::Current();
  if (!app || app->m_bStartupRunning) return;
  if (m_bWaitForKey) {
    // Cleared before the menu opens, so input that arrives meanwhile only moves the focus to the
    // menu.
    m_bWaitForKey = 0;
    app->OpenMenu();
  } else {
    Lintra().FocusMenuDlg();
  }
}

void CQuillarView::OnLButtonDown(UINT flags, CPoint point) {
  OnInput();
  CView::OnLButtonDown(flags, point);
}

void CQuillarView::OnRButtonDown(UINT flags, CPoint point) {
  OnInput();
  CView::OnRButtonDown(flags, point);
}

void CQuillarView::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  OnInput();
  CView::OnKeyDown(key, repeat, flags);
}

LRESULT CQuillarView::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_USER) return CView::WindowProc(message, wparam, lparam);
  // Hands out a pointer into the view's own string. It is valid only while the view lives and the
  // text stays unchanged.
  if (wparam == kVersionText && lparam) *reinterpret_cast<const char**>(lparam) = m_strVersion.c_str();
  return 0;
}

void CQuillarView::OnDraw(CDC* dc) {
  CRect window;
  GetWindowRect(&window);
  const int width = window.Width(), height = window.Height();
  // A caption 23 pixels high gives 55. A caption above 78 gives 0, never a negative margin.
  const int margin = std::max(0, 78 - GetSystemMetrics(SM_CYCAPTION));
  dc->FillSolidRect(0, 0, width, height, kLogoBack);
  dc->SetBkColor(kLogoBack);
  dc->SetTextColor(kVersionColour);

  int font_height = kVersionFont;
  auto font = std::make_unique<CFont>();
  MakeVersionFont(*font, font_height);
  CFont* old_font = dc->SelectObject(font.get());
  const CSize version = dc->GetTextExtent(m_strVersion);

  // The picture's box: centred where it fits, else fitted between the margins.
  const LONG picture_width = m_logo.m_hDib ? m_logo.m_size.cx : 0;
  const LONG picture_height = m_logo.m_hDib ? m_logo.m_size.cy : 0;
  const int free_width = width - 2 * kSideMargin;
  const int free_height = height - 2 * margin - 8;
  CRect box(kSideMargin, 0, width - kSideMargin, 0);
  if (picture_height < free_height) {
    box.top = (height - picture_height) / 2;
    box.bottom = box.top + free_height;
  } else {
    box.top = margin + 8;
    box.bottom = height - margin;
  }
  if (picture_width < free_width) {
    // A picture taller than the room keeps its aspect at the room's height.
    const LONG shown = picture_height < free_height
                           ? picture_width
                           : static_cast<LONG>(static_cast<double>(free_height) / picture_height * picture_width);
    box.left = (width - shown) / 2;
    box.right = box.left + shown;
  } else if (picture_height > free_height && m_logo.m_hDib) {
    POINT corner{};
    RECT fitted{};
    // Too wide and too high: this call also reports in fitted where the picture landed. With a
    // width of 1024 and a picture from 32 to 832, the margins are 32 and 192, so the box is
    // centred anew from 112 to 912.
    m_logo.Paint(dc, &box, &corner, &fitted);
    const LONG left_margin = fitted.left, right_margin = width - fitted.right;
    if (std::abs(left_margin - right_margin) > 10) {
      const LONG fitted_width = fitted.right - fitted.left;
      box = CRect((width - fitted_width) / 2, fitted.top, (width - fitted_width) / 2 + fitted_width, fitted.bottom);
    }
  }
  if (m_logo.m_hDib && box.Width() >= 12 && box.Height() >= 12) m_logo.Paint(dc, &box);

  // The version's parts after the first get smaller by 4 pixels each, all on the first part's baseline:
  // each smaller part starts its font's ascent above it (moving by the difference of the text heights
  // alone leaves the smaller parts a pixel or two low).
  const std::vector<CString> parts = SplitAtPoints(m_strVersion);
  int x = (width - version.cx) / 2;
  // The text goes 8 pixels below the picture. One 300 high with its top at 234 puts it at 542; for
  // a picture taller than its box, the bottom of the box counts.
  const int y = std::min<int>(box.bottom, box.top + picture_height) + 8;
  TEXTMETRIC metrics{};
  dc->GetTextMetrics(&metrics);
  const int baseline = y + metrics.tmAscent;
  dc->TextOut(x, y, parts[0]);
  x += dc->GetTextExtent(parts[0]).cx;
  for (size_t i = 1; i < parts.size(); ++i) {
    dc->GetTextMetrics(&metrics);
    // The point is still drawn in the font of the part before it; the smaller font follows. Four
    // parts get heights of 32, 28, 24 and 20.
    dc->TextOut(x, baseline - metrics.tmAscent, ".");
    x += dc->GetTextExtent(".").cx;
    font_height -= 4;
    auto smaller = std::make_unique<CFont>();
    MakeVersionFont(*smaller, font_height);
    // The new font is selected before the next line destroys the previous one, because GDI must
    // not lose a font that is still selected.
    dc->SelectObject(smaller.get());
    font = std::move(smaller);
    dc->GetTextMetrics(&metrics);
    dc->TextOut(x, baseline - metrics.tmAscent, parts[i]);
    x += dc->GetTextExtent(parts[i]).cx;
  }
  // Puts the first font back, so that the last CFont is no longer selected when it is destroyed on
  // return.
  dc->SelectObject(old_font);
}
