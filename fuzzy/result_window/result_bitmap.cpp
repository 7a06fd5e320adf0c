// The result as a BMP file: the table drawn into a 640-pixel memory bitmap and written with the depth of
// the display, at most 4 bits a pixel.

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/picture/dib_file.h"
#include "framework/exceptions.h"
#include "framework/file.h"
#include "gui/dib.h"
#include "result/dao_column.h"
#include "result_window/result_window.h"

namespace {

constexpr int kBitmapWidth = 640;
constexpr int kHeadingHeight = 30;

// The screen layout's geometry, given back after the bitmap borrowed the layout.
struct SavedLayout {
  // The geometry is copied by the member initializers below, which read layout_ and therefore must
  // stay declared after it.
  explicit SavedLayout(CKDDisplayAnalysisOptimization& model)
      : model_(model), layout_(model.m_screenLayout), rect_(model.m_drawingRect), first_(model.m_firstRow) {}
  ~SavedLayout() {
    CPlotLayout& l = model_.m_screenLayout;
    l.Set(left_, top_, right_, bottom_, heading_, row_, per_page_, line_);
    // The colour is not among the saved values: it becomes this grey whatever it was before.
    l.m_normalColor = RGB(192, 192, 192);
    model_.m_drawingRect = rect_;
    model_.m_firstRow = first_;
  }
  SavedLayout(const SavedLayout&) = delete;
  SavedLayout& operator=(const SavedLayout&) = delete;

 private:
  CKDDisplayAnalysisOptimization& model_;
  const CPlotLayout& layout_;
  RECT rect_;
  int first_;
  int left_ = layout_.m_left, top_ = layout_.m_top, right_ = layout_.m_right, bottom_ = layout_.m_bottom;
  int heading_ = layout_.m_headingHeight, row_ = layout_.m_rowHeight, per_page_ = layout_.m_rowsPerPage;
  int line_ = layout_.m_lineWidth;
};

// A packed picture of the bitmap: header, colour table and rows from the bottom line up.
HGLOBAL PackBitmap(CDC& display, CBitmap& bitmap, int width, int height, WORD bits) {
  const int colors = 1 << bits;
  // Rows fill whole 4-byte units: 640 pixels at 4 bits give 4 * 4 * 20 = 320 bytes, at 1 bit 80.
  const DWORD stride = 4u * bits * ((static_cast<DWORD>(width) + 31) / 32);
  const DWORD image = stride * static_cast<DWORD>(height);
  // At 4 bits the colour table has 16 entries of 4 bytes, so the pixels start 64 bytes after the
  // header.
  const std::size_t header = sizeof(BITMAPINFOHEADER) + colors * sizeof(RGBQUAD);
  HGLOBAL block = GlobalAlloc(GHND, header + image);
  if (!block) return nullptr;
  auto* bytes = static_cast<BYTE*>(GlobalLock(block));
  auto* info = reinterpret_cast<BITMAPINFO*>(bytes);
  info->bmiHeader = BITMAPINFOHEADER{};
  info->bmiHeader.biWidth = width;
  info->bmiHeader.biHeight = height;
  info->bmiHeader.biBitCount = bits;
  bool complete =
      GetDIBits(display.GetSafeHdc(), bitmap, 0, static_cast<UINT>(height), nullptr, info, DIB_RGB_COLORS) == height;
  for (int line = 0; complete && line < height; ++line)
    complete = GetDIBits(display.GetSafeHdc(), bitmap, static_cast<UINT>(line), 1, bytes + header + line * stride, info,
                         DIB_RGB_COLORS) == 1;
  // Set after the GetDIBits calls, which may write to the header themselves.
  info->bmiHeader.biSizeImage = image;
  info->bmiHeader.biClrUsed = static_cast<DWORD>(colors);
  info->bmiHeader.biXPelsPerMeter = info->bmiHeader.biYPelsPerMeter = 0;
  GlobalUnlock(block);
  // The caller owns the block and frees it; after a failure it is freed here.
  if (complete) return block;
  GlobalFree(block);
  return nullptr;
}

}  // namespace

// Answers 0 when written, 12 without rows, kBitmapNotWritten for a missing name or a failed bitmap
// or file, or the error of Paint.
int KDDAOWriteBitmap0(CKDDisplayAnalysisOptimization* model, const char* file_name) {
  if (!model || model->RowCount() == 0) return 12;
  if (!file_name || !*file_name) return kBitmapNotWritten;
  const int h = GetRowHeight(1);
  const int n = model->RowCount();
  // Heading, rows and 2 pixels more; one further row below takes the client's text. With h = 16
  // and n = 10 the table is 192 high, the bitmap 208, and the text stands at y = 195.
  const int table_height = h * n + 32;
  const int height = table_height + h;

  CFont normal, bold, small;
  normal.CreateFont(16, 0, 0, 0, FW_DONTCARE, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  bold.CreateFont(16, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  small.CreateFont(12, 0, 0, 0, FW_DONTCARE, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  // The model is lent the three local fonts while it paints, so its own are kept here and put back
  // before the local ones are destroyed.
  CFont* fonts[3] = {model->m_fonts[0], model->m_fonts[1], model->m_fonts[2]};

  HGLOBAL block = nullptr;
  {
    const SavedLayout saved(*model);
    CDC display;
    display.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    CDC memory;
    memory.CreateCompatibleDC(&display);
    CBitmap bitmap;
    // The model's fonts are not yet exchanged here, so leaving early needs just the layout
    // restored, which saved does.
    if (!bitmap.CreateCompatibleBitmap(&display, kBitmapWidth, height)) return kBitmapNotWritten;
    CBitmap* previous = memory.SelectObject(&bitmap);
    memory.PatBlt(0, 0, kBitmapWidth, height, WHITENESS);
    model->m_drawingRect = RECT{0, 0, kBitmapWidth, table_height};
    model->m_layout = &model->m_screenLayout;
    // Asks for more rows than the table has, so that starting from row 0 one page can take them
    // all.
    model->m_screenLayout.Set(0, 0, kBitmapWidth, table_height, kHeadingHeight, h, n + 10, 1);
    model->m_screenLayout.m_normalColor = RGB(255, 255, 255);
    model->m_firstRow = 0;
    model->SetFonts(&normal, &bold, &small);
    const int error = model->Paint(&memory);
    CFont* font = memory.SelectObject(&normal);
    memory.SetBkMode(TRANSPARENT);
    memory.TextOut(3, h * n + 35, model->m_client.GetDisplayText());
    memory.SelectObject(font);
    // GetDIBits requires that the bitmap is not selected into a DC, so it is taken out before
    // PackBitmap reads it.
    memory.SelectObject(previous);
    model->SetFonts(fonts[0], fonts[1], fonts[2]);
    if (error != 0) return error;
    const int depth = display.GetDeviceCaps(BITSPIXEL) * display.GetDeviceCaps(PLANES);
    // A display of 32 bits is written with 4 bits, one with fewer than 4 in two colours.
    block = PackBitmap(display, bitmap, kBitmapWidth, height, static_cast<WORD>(depth >= 4 ? 4 : 1));
  }
  if (!block) return kBitmapNotWritten;
  // Starts as failed, so an exception from the file leaves the right answer and the block is still
  // freed below.
  int result = kBitmapNotWritten;
  try {
    CFile file;
    if (file.Open(file_name, CFile::modeCreate | CFile::modeWrite)) {
      result = DibWriteFile(block, file) ? 0 : kBitmapNotWritten;
      file.Close();
    }
  } catch (const CFileException&) {
    // A file that cannot be written whole answers as one that cannot be opened.
  }
  GlobalFree(block);
  return result;
}
