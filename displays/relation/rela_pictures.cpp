// The relation window's pictures: the capture area as a BMP file for the recipe's Word document and as a
// bitmap on the clipboard. Both take the window as it shows, the background turned white.

#include <algorithm>
#include <memory>
#include <vector>

#include "frame/module_tag.h"
#include "gui/dib.h"
#include "gui/surface.h"
#include "gui_display/clipboard.h"
#include "relation/capture_bitmap.h"
#include "relation/rela_dlg.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "zentor/zentor.h"

namespace {

constexpr LONG kWindowsVersionSetting = 10066;
constexpr int kPathSize = 260;
// MakeBitmapFile hides these controls while the picture is taken. CopyEnergyPicture leaves them on
// screen and paints white over their area instead.
constexpr int kHiddenForPicture[] = {kRelCircleCheck, kRelPercentCheck, kRelPer100gPanelRadio,
                                     kRelPerPortionPanelRadio};

void Box(HWND owner, const char* text) { win::ShowMessageBox(owner, text, kPelgraModule, MB_OK); }

// The rows of a bitmap, top first, as COLORREFs; false when they cannot be read.
bool ReadBitmap(CDC& dc, CBitmap& bitmap, int width, int height, PixelSnapshot& snapshot) {
  BITMAPINFO info{};
  info.bmiHeader.biWidth = width;
  // The negative height asks for the rows top first, so pixel (x, y) is found at y * width + x.
  // With a positive height the picture would come out upside down.
  info.bmiHeader.biHeight = -height;
  // At 32 bits a pixel a row has no padding, so width * height DWORDs hold the whole bitmap.
  info.bmiHeader.biBitCount = 32;
  std::vector<DWORD> bits(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  if (GetDIBits(&dc, bitmap, 0, static_cast<UINT>(height), bits.data(), &info, DIB_RGB_COLORS) != height)
    return false;
  snapshot.width = width;
  snapshot.height = height;
  snapshot.pixels.resize(bits.size());
  // Blue, green, red and a free byte a pixel.
  for (std::size_t i = 0; i < bits.size(); ++i)
    snapshot.pixels[i] = RGB((bits[i] >> 16) & 0xFF, (bits[i] >> 8) & 0xFF, bits[i] & 0xFF);
  return true;
}

// The right and bottom edges lie outside, so an empty rectangle holds no point.
bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

}  // namespace

// Draws the window into a memory bitmap and reads that back. A failed step falls through to the
// pixel loop at the end, so the caller gets a snapshot of the full client size either way. A
// failed ReadBitmap is the one step that shows no message.
PixelSnapshot CKDRelaDlg2::TakeSnapshot(CDC& window_dc) {
  RECT client{};
  GetClientRect(&client);
  // A client area without width or height counts as one pixel, so the bitmap and the pixel vector
  // are never asked for with size zero.
  const int width = std::max<int>(1, client.right);
  const int height = std::max<int>(1, client.bottom);
  PixelSnapshot snapshot;
  CDC memory;
  CBitmap bitmap;
  if (!memory.CreateCompatibleDC(&window_dc)) {
    Box(m_hWnd, "Fehler bei MakeBitmapFile::CreateCompatibleDC");
  } else if (!bitmap.CreateCompatibleBitmap(&window_dc, width, height)) {
    Box(m_hWnd, "Fehler bei MakeBitmapFile::CreateCompatibleBitmap");
  } else if (CBitmap* previous = memory.SelectObject(&bitmap); !previous) {
    Box(m_hWnd, "Fehler bei MakeBitmapFile::SelectObject");
  } else {
    const BOOL copied = ::PrintWindow(m_hWnd, &memory, 0);
    // GetDIBits needs a bitmap that is not selected into a device context, so the old one goes
    // back before ReadBitmap runs. It also has to happen before bitmap and memory are destroyed.
    memory.SelectObject(previous);
    if (!copied)
      Box(m_hWnd, "Fehler bei MakeBitmapFile::BitBlt");
    else if (ReadBitmap(memory, bitmap, width, height, snapshot))
      return snapshot;
  }
  // The window's own pixels then, without its children.
  snapshot.width = width;
  snapshot.height = height;
  snapshot.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      snapshot.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
          window_dc.GetPixel(x, y);
  return snapshot;
}

// A null path writes TMPBILD.BMP into the TEMPDATEN folder. The result is 0 without a device
// context, otherwise that of WriteCaptureBitmap; RecipeEditRecipeToWord2 drops the picture from
// the document when it is 0.
int CKDRelaDlg2::MakeBitmapFile(const char* path) {
  CDC* window_dc = GetDC();
  if (!window_dc) {
    Box(m_hWnd, "Fehler bei MakeBitmapFile::GetDC");
    return 0;
  }
  // Records just the controls that were visible, so one that was already hidden does not appear
  // when the list is shown again.
  std::vector<int> hidden;
  for (const int id : kHiddenForPicture)
    if (HasItem(id) && ::IsWindowVisible(::GetDlgItem(m_hWnd, id))) {
      ShowItem(id, false);
      hidden.push_back(id);
    }
  // Invalidate only marks the window as dirty; UpdateWindow paints it at once. Without both, the
  // snapshot could still show the hidden controls.
  Invalidate(TRUE);
  UpdateWindow();
  const PixelSnapshot snapshot = TakeSnapshot(*window_dc);
  for (const int id : hidden) ShowItem(id, true);
  ReleaseDC(window_dc);

  char folder[kPathSize] = {};
  CString target = path ? CString(path) : CString(KTGetAliasPath("TEMPDATEN", folder)) + "TMPBILD.BMP";
  return WriteCaptureBitmap(m_hWnd, snapshot, capture_rect_, picture_rect_, target.c_str(), path != nullptr);
}

// Returns 1 when the clipboard took the bitmap and 0 on every earlier exit. The old clipboard
// content is already gone once EmptyClipboard has succeeded, even if a later step fails.
int CKDRelaDlg2::CopyEnergyPicture() {
  EnableWindow(FALSE);
  // The clipboard is closed and the window enabled again on every way out.
  struct Restore {
    CKDRelaDlg2& window;
    // Set after OpenClipboard succeeds, so a clipboard this call did not open is not closed here.
    bool open = false;
    ~Restore() {
      if (open) ::CloseClipboard();
      window.EnableWindow(TRUE);
    }
  } restore{*this};
  if (!::OpenClipboard(m_hWnd)) return 0;
  restore.open = true;
  if (!::EmptyClipboard()) {
    Box(m_hWnd, "Keine Bitmap");
    return 0;
  }
  const RECT& capture = capture_rect_;
  const int capture_width = capture.right - capture.left;
  const int height = capture.bottom - capture.top;
  const int width = EnergyPictureWidth(capture_width, KTGetIniIntegerSimple(kWindowsVersionSetting));
  if (width <= 0 || height <= 0) return 0;

  CDC* window_dc = GetDC();
  if (!window_dc) return 0;
  const PixelSnapshot snapshot = TakeSnapshot(*window_dc);
  auto bitmap = std::make_unique<CBitmap>();
  if (!bitmap->CreateCompatibleBitmap(window_dc, width, height)) {
    ReleaseDC(window_dc);
    return 0;
  }
  ReleaseDC(window_dc);
  BITMAP shape{};
  bitmap->GetBitmap(&shape);
  // A display with fewer than 8 bits a pixel would give 0 here; the minimum of 1 keeps the offsets
  // and the reference colour from being empty.
  const int bytes_per_pixel = std::max<int>(1, shape.bmBitsPixel / 8);
  // Rows are bmWidthBytes long, which can exceed width * bytes_per_pixel through padding, so each
  // row start is counted with it.
  std::vector<BYTE> bits(static_cast<std::size_t>(shape.bmWidthBytes) * static_cast<std::size_t>(height));
  const auto pixel_bytes = [&](int x, int y) {
    return bits.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(shape.bmWidthBytes) +
           static_cast<std::size_t>(x) * static_cast<std::size_t>(bytes_per_pixel);
  };
  // The copy of the window at the capture area, as the bitmap's bytes (blue, green, red first).
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The bitmap may be wider than the capture area. With a capture width of 300, columns 0 to
      // 315 come from the snapshot and columns from 316 on are 0.
      const COLORREF colour = x < capture_width + 16 ? snapshot.At(capture.left + x, capture.top + y) : 0;
      // COLORREF keeps red lowest, the bitmap blue lowest. RGB(255, 128, 0) becomes 0xFF8000,
      // stored as the bytes 0x00, 0x80, 0xFF. A pixel that GetPixel could not read becomes 0.
      const DWORD value = colour == CLR_INVALID ? 0 : (GetBValue(colour) | (GetGValue(colour) << 8) |
                                                       (static_cast<DWORD>(GetRValue(colour)) << 16));
      BYTE* at = pixel_bytes(x, y);
      for (int b = 0; b < bytes_per_pixel && b < 4; ++b) at[b] = static_cast<BYTE>(value >> (8 * b));
    }
  // The top left pixel defines the background colour. It is copied because the loop below
  // overwrites that very pixel with white, after which nothing else would match.
  const std::vector<BYTE> reference(bits.begin(), bits.begin() + bytes_per_pixel);
  const bool has_picture = picture_rect_.right > picture_rect_.left && picture_rect_.bottom > picture_rect_.top;
  RECT boxes = check_box_rect_;
  if (caption_width_) boxes.right = boxes.left + caption_width_ + 16;
  RECT clip_test{};
  const bool has_clip_test = HasItem(kRelClipTestButton);
  if (has_clip_test) {
    clip_test = ControlRect(kRelClipTestButton);
    const POINT offset = ClientOffset();
    const LONG h = clip_test.bottom - clip_test.top;
    clip_test.left -= offset.x;
    clip_test.right -= offset.x;
    clip_test.top = 1;
    clip_test.bottom = 1 + h;
  }
  // The check box area is painted white in these two modes only; in the others its pixels are
  // treated like the rest.
  const bool recipe_panel = mode_ == 1 || mode_ == kRelationRecipe;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      BYTE* at = pixel_bytes(x, y);
      // The rectangles are in window coordinates and the bitmap starts at the capture area's
      // corner, so the corner is added before testing.
      const int wx = x + capture.left;
      const int wy = y + capture.top;
      const bool background = std::equal(reference.begin(), reference.end(), at) &&
                              !(has_picture && Inside(picture_rect_, wx, wy));
      if (background || (recipe_panel && Inside(boxes, wx, wy)) || (has_clip_test && Inside(clip_test, wx, wy)))
        std::fill(at, at + bytes_per_pixel, BYTE{255});
    }
  // SetBitmapBits takes the bytes in the bitmap's own format, which is why they were laid out from
  // the values GetBitmap gave.
  bitmap->SetBitmapBits(static_cast<DWORD>(bits.size()), bits.data());
  // The clipboard keeps a copy of the bitmap.
  return ::SetClipboardData(CF_BITMAP, reinterpret_cast<HANDLE>(static_cast<HBITMAP>(*bitmap))) ? 1 : 0;
}

void CKDRelaDlg2::OnClipTest() {
  EnableWindow(FALSE);
  // The library's windows stay disabled between the two message boxes and are enabled again in
  // reverse order, this window last.
  KAEnableQuillarWindows(0);
  Box(m_hWnd, "Start");
  MakeBitmapFile(nullptr);
  Box(m_hWnd, "Fertig");
  KAEnableQuillarWindows(1);
  EnableWindow(TRUE);
}
