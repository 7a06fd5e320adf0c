// The relation window as the recipe form's panel: the recipe picture (from the database, the clipboard or
// a file), the values per portion or per 100 g and the strip of the recipe's main nutrient values.

#include <algorithm>
#include <cstring>
#include <string>

#include "brunok/nutrients.h"
#include "common/picture/dib_file.h"
#include "gui/surface.h"
#include "gui/system_metrics.h"
#include "gui_display/clipboard.h"
#include "gui_display/cursor.h"
#include "nutrients/nut_dlg.h"
#include "relation/rela_dlg.h"
#include "tamsil/tamsil.h"
#include "zentor/zentor.h"

namespace {

constexpr LONG kPerPortionCaptionText = 5106035;  // "Inhaltsstoffe pro Portion ("
constexpr LONG kPer100gCaptionText = 5106032;     // "Inhaltsstoffe Rezept pro 100 g"
constexpr LONG kCircleCaptionText = 5106030;      // "mit Energiekreis"
constexpr LONG kPercentCaptionText = 5106031;     // "mit Energieprozenten"
constexpr LONG kRecipeTitleText = 19990002;       // "Rezept: "
constexpr int kPathSize = 260;
constexpr COLORREF kStripBackground = RGB(192, 192, 192);
constexpr const char kPictureFilter[] = "Bitmaps (*.bmp)|*.bmp|Dib-files (*.dib)|*.dib|Alle Dateien|*.*||";

// The wait cursor for a scope.
class WaitCursor {
 public:
  // The cursor comes back in the destructor, so the early returns in PastePicture restore it too.
  WaitCursor() : previous_(SetCursor(LoadCursor(nullptr, IDC_WAIT))) {}
  ~WaitCursor() { SetCursor(previous_); }
  // A copy would put the old cursor back a second time, at the end of its own scope.
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  HCURSOR previous_;
};

}  // namespace

// Works from the current client area on each call, so painting and invalidating agree after a
// resize. In test mode the strip moves up by item_list_height_, which PlaceItemList sets; the list
// has to be placed first.
StripLayout CKDRelaDlg2::ComputeStripLayout() const {
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  StripLayout strip;
  strip.left = 5;
  strip.right = client.right - 5;
  const int caption = GetSystemMetrics(SM_CYCAPTION);
  strip.baseline =
      mode_ == kRelationTest ? client.bottom - item_list_height_ - caption - 20 : client.bottom + 10 - caption;
  // Integer division drops the remainder. The outline still runs to strip.right, so the leftover
  // pixels widen the last column.
  strip.column_width = (client.right - 10) / StripLayout::kColumns;
  return strip;
}

// Replaces the list with one for the given grams. The portion size and the recipe name are taken
// over from the 100 g list alone, so that list has to be built first for a new recipe.
void CKDRelaDlg2::BuildRecipeList(double grams) {
  KLFoodstuffNutrientListForRecipeDelete(recipe_list_);
  recipe_list_ = nullptr;
  char name[64] = {};
  double portion = portion_size_;
  recipe_list_ = KLFoodstuffNutrientListForRecipe(&key_, grams, &portion, name);
  if (grams == 100.0) {
    // A recipe without a portion size keeps the value held so far.
    if (portion > 0) portion_size_ = portion;
    recipe_name_ = name;
  }
}

void CKDRelaDlg2::LoadRecipeData() {
  // This call may change portion_size_, which the next line uses for the portion list.
  BuildRecipeList(100.0);
  if (!per_100g_) BuildRecipeList(portion_size_);
  // The held picture is dropped before the load, so that the previous recipe's does not stay if
  // the database gives none.
  picture_.SetHandle(nullptr);
  picture_.InitDib();
  picture_.LoadFromDatabase(&key_);
  // Rounds for the caption alone: 249.6 shows as 250, while the list is built with the exact size.
  const std::string grams = std::to_string(static_cast<long>(portion_size_ + 0.5));
  SetItemText(kRelPerPortionPanelRadio, CString("   ") + T(kPerPortionCaptionText) + grams.c_str() + " g)");
  SetItemText(kRelPer100gPanelRadio, CString("   ") + T(kPer100gCaptionText));
  SetItemText(kRelCircleCheck, CString("   ") + T(kCircleCaptionText));
  SetItemText(kRelPercentCheck, CString("   ") + T(kPercentCaptionText));
  CheckItem(kRelCircleCheck, circle_on_ != 0);
  CheckItem(kRelPercentCheck, percent_on_ != 0);
  CheckItem(kRelPer100gPanelRadio, per_100g_ != 0);
  CheckItem(kRelPerPortionPanelRadio, per_100g_ == 0);
  PlaceButtons();
  SetWindowText((CString(T(kRecipeTitleText)) + RecipeCode() + " - " + recipe_name_).c_str());
}

// The code starts at the ninth character of the key's text. The length is bounded by the rest of
// the buffer, so a text that fills it without a terminator is not read past its end. Other key
// types give an empty string.
CString CKDRelaDlg2::RecipeCode() const {
  const char type = key_.GetTypeChar();
  if (type != '?' && type != 'B' && type != 'R' && type != 'U' && type != 'X' && type != 'b') return CString();
  return CString(key_.m_text + 8, static_cast<int>(strnlen(key_.m_text + 8, CFK::kTextSize - 8)));
}

void CKDRelaDlg2::ShowPerPortion(BOOL from_button) {
  per_100g_ = 0;
  BuildRecipeList(portion_size_);
  DrawStripTexts();
  if (from_button) {
    ActivateParent();
  } else {
    CheckItem(kRelPerPortionPanelRadio, true);
    CheckItem(kRelPer100gPanelRadio, false);
  }
  // Must come before SetAmountMode, which takes serving_size_ as the amount for the portion mode.
  serving_size_ = portion_size_;
  SetAmountMode(kPerPortion);
}

void CKDRelaDlg2::ShowPer100g(BOOL from_button) {
  per_100g_ = 1;
  BuildRecipeList(100.0);
  DrawStripTexts();
  if (from_button) {
    ActivateParent();
  } else {
    CheckItem(kRelPer100gPanelRadio, true);
    CheckItem(kRelPerPortionPanelRadio, false);
  }
  SetAmountMode(kPer100g);
}

void CKDRelaDlg2::ShowRecipe() {
  // Noted before the picture is dropped: the old area has to be erased even when the new recipe
  // has no picture.
  const bool had_picture = picture_.m_hDib != nullptr;
  SetFood(&key_);
  picture_.SetHandle(nullptr);
  picture_.InitDib();
  LoadData(0);
  DrawStripTexts();
  DrawCircle(0, TRUE);
  if (had_picture) InvalidateRect(&picture_rect_, TRUE);
  if (const HWND clip_test = ::GetDlgItem(m_hWnd, kRelClipTestButton)) ::InvalidateRect(clip_test, nullptr, TRUE);
  if (picture_.m_hDib) {
    InvalidateRect(&picture_rect_, FALSE);
    RealizePalette();
  }
  const StripLayout strip = ComputeStripLayout();
  // The area reaches past the strip because the white grid lies two pixels further right and down,
  // and a rectangle's right and bottom edges are exclusive.
  const RECT area{0, strip.baseline - StripLayout::kHeight - 2, strip.right + 4, strip.baseline + 4};
  InvalidateRect(&area, TRUE);
  UpdateWindow();
}

// Draws the grid twice: first with the pen the caller has selected, then in white two pixels right
// and down, which gives the lines a raised look. The caller therefore selects its pen beforehand,
// as PaintStrip does.
void CKDRelaDlg2::DrawStripGrid(CDC& dc, const StripLayout& strip) const {
  const auto grid = [&](int shift) {
    const int top = strip.baseline - StripLayout::kHeight + shift;
    const int bottom = strip.baseline + shift;
    const int left = strip.left + shift;
    const int right = strip.right + shift;
    dc.MoveTo(left, top);
    dc.LineTo(right, top);
    dc.LineTo(right, bottom);
    dc.LineTo(left, bottom);
    dc.LineTo(left, top);
    dc.MoveTo(left, bottom - StripLayout::kValueHeight);
    dc.LineTo(right, bottom - StripLayout::kValueHeight);
    for (int k = 0; k < StripLayout::kColumns; ++k) {
      dc.MoveTo(left + k * strip.column_width, top);
      dc.LineTo(left + k * strip.column_width, bottom);
    }
  };
  grid(0);
  CPen white;
  white.CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  CPen* old = dc.SelectObject(&white);
  grid(2);
  // The white pen has to leave the device context before its destructor deletes it; GDI does not
  // delete a selected pen properly.
  dc.SelectObject(old);
}

void CKDRelaDlg2::DrawStripTexts(CDC& dc, const StripLayout& strip) const {
  if (!recipe_list_) return;
  dc.SetTextColor(RGB(0, 0, 0));
  dc.SetBkColor(kStripBackground);
  CFont* window_font = CFont::FromHandle(GetFontHandle());
  LOGFONT narrow{};
  if (window_font) window_font->GetLogFont(&narrow);
  std::strncpy(narrow.lfFaceName, "Arial Narrow", sizeof narrow.lfFaceName - 1);
  narrow.lfWeight = FW_NORMAL;
  CFont name_font;
  name_font.CreateFontIndirect(&narrow);
  CBrush fill;
  fill.CreateSolidBrush(kStripBackground);
  // A list shorter than the strip leaves the remaining columns empty.
  const int n = std::min<int>(StripLayout::kColumns, static_cast<int>(recipe_list_->GetCount()));
  for (int i = 0; i < n; ++i) {
    const auto* line = static_cast<const RecipeNutrientLine*>(recipe_list_->GetAt(i));
    const int x = strip.left + 1 + i * strip.column_width;
    RECT value{x, strip.baseline - 25, x + strip.column_width - 1, strip.baseline};
    // Values are also redrawn straight onto the window without an erase, so the old digits are
    // painted over first. The four-pixel margin spares the grid lines.
    const RECT filled{value.left + 4, value.top, value.right - 4, value.bottom - 4};
    dc.FillRect(&filled, &fill);
    CFont* old = dc.SelectObject(window_font);
    dc.DrawText(line->m_value, &value, DT_CENTER | DT_TOP | DT_SINGLELINE);
    RECT name{x + 4, strip.baseline - 86, x + strip.column_width - 5, strip.baseline - 25};
    dc.SelectObject(&name_font);
    dc.DrawText(line->m_name, &name, DT_CENTER | DT_WORDBREAK);
    if (old) dc.SelectObject(old);
  }
}

void CKDRelaDlg2::DrawStripTexts() {
  if (!m_hWnd || (mode_ != kRelationRecipe && mode_ != kRelationTest)) return;
  CClientDC dc(this);
  DrawStripTexts(dc, ComputeStripLayout());
}

void CKDRelaDlg2::PaintStrip(CDC& dc) {
  const StripLayout strip = ComputeStripLayout();
  CPen black;
  black.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  CPen* old = dc.SelectObject(&black);
  DrawStripGrid(dc, strip);
  dc.SelectObject(old);
  DrawStripTexts(dc, strip);
}

// picture_area_ is emptied first, so it stays empty when nothing is drawn. The first Paint reports
// the painted rectangle; area is set again before the second because the first call received it by
// pointer.
void CKDRelaDlg2::PaintPicture(CDC& dc) {
  picture_area_ = RECT{};
  if (!picture_.m_hDib || picture_rect_.right - picture_rect_.left < 2) return;
  RECT area = picture_rect_;
  RECT painted{};
  picture_.Paint(&dc, &area, nullptr, &painted);
  area = picture_rect_;
  picture_.Paint(&dc, &area);
  picture_area_ = painted;
}

void CKDRelaDlg2::RealizePalette() {
  if (!picture_.m_hDib || !picture_.m_pPalette) return;
  CClientDC dc(this);
  CPalette* previous = dc.SelectPalette(picture_.m_pPalette.get(), FALSE);
  // A positive result means that system palette entries changed, so the pixels already shown need
  // a repaint in the new colours.
  if (dc.RealizePalette() > 0) {
    Invalidate(TRUE);
    UpdateWindow();
  }
  dc.SelectPalette(previous, FALSE);
}

void CKDRelaDlg2::CopyPicture() {
  if (!::OpenClipboard(m_hWnd)) return;
  WaitCursor wait;
  ::EmptyClipboard();
  const HGLOBAL copy = DibCopyBlock(picture_.m_hDib);
  // On success the system owns the block and it must not be freed here; after a failed call it
  // still belongs to this code.
  if (copy && !::SetClipboardData(CF_DIB, copy)) GlobalFree(copy);
  ::CloseClipboard();
}

void CKDRelaDlg2::PastePicture() {
  if (!::OpenClipboard(m_hWnd)) return;
  WaitCursor wait;
  // The clipboard keeps ownership of its handle, so the block is copied while the clipboard is
  // still open.
  const HGLOBAL copy = DibCopyBlock(static_cast<HGLOBAL>(::GetClipboardData(CF_DIB)));
  ::CloseClipboard();
  if (!copy) return;
  picture_.SetHandle(copy);
  picture_.InitDib();
  // A block that held no picture was dropped: the stored picture stays.
  if (!picture_.m_hDib) return;
  RealizePalette();
  picture_.SaveToDatabase(&key_);
  InvalidateRect(&picture_rect_, TRUE);
  UpdateWindow();
}

void CKDRelaDlg2::DeletePicture() {
  picture_.SetHandle(nullptr);
  picture_.InitDib();
  InvalidateRect(&picture_rect_, TRUE);
  picture_.SaveToDatabase(&key_);
  UpdateWindow();
}

void CKDRelaDlg2::PictureFromDisk() {
  char file[kPathSize] = {};
  // The last byte stays 0, so the buffer is a terminated string of 259 characters.
  std::memset(file, 'x', kPathSize - 1);
  if (!KAGetOpenFileName(m_hWnd, 0, "", file, kPathSize, kPictureFilter, "bmp")) return;
  // A file that gives no picture keeps the one held and stored.
  if (!picture_.LoadFromFile(file)) return;
  {
    // The inner scope releases this device context before RealizePalette opens its own.
    CClientDC dc(this);
    PaintPicture(dc);
  }
  RealizePalette();
  picture_.SaveToDatabase(&key_);
  InvalidateRect(&picture_rect_, TRUE);
  UpdateWindow();
}
