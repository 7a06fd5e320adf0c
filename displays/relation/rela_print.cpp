// The relation window on paper: its own print job (button 1098) and the drawing into another window's
// job. The circle goes five times its size below the legend's two rows, the title above.

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "frame/module_tag.h"
#include "gui/printing.h"
#include "relation/rela_dlg.h"
#include "tamsil/tamsil.h"

namespace {

// Also returned for a page range that makes no sense.
constexpr int kDialogCancelled = -6;
// Also returned when the job could not be started or finished.
constexpr int kNoDevice = -7;

// Column and row index the columns and rows arrays of PrintRelation, which hold the positions on
// the page.
struct LegendEntry {
  int column;
  int row;
  int text;  // index in FormatLabels' order: fat, carbohydrates, protein, organic acids, sugar alcohols, alcohol
  COLORREF colour;
};
// The text index does not follow the grid: alcohol, text 5, stands in the middle column, while
// texts 3 and 4 fill the last one. A changed order in FormatLabels has to be followed here.
constexpr LegendEntry kLegendEntries[] = {
    {0, 0, 0, RGB(255, 255, 0)}, {0, 1, 1, RGB(0, 255, 0)},   {1, 0, 2, RGB(255, 0, 0)},
    {1, 1, 5, RGB(0, 0, 255)},   {2, 0, 3, RGB(255, 0, 255)}, {2, 1, 4, RGB(0, 255, 255)},
};

void Trace(const char* text) { J(kPelgraModule, text); }

// Millimetres of the device, as its vertical resolution over its vertical size.
int Millimetres(CDC& dc, int mm) {
  // A device that reports no height would divide by zero; millimetres are then taken as device
  // units.
  const int size = dc.GetDeviceCaps(VERTSIZE);
  // The division comes first and drops the fraction: 7016 lines over 297 mm give 23 a millimetre,
  // so 8 mm become 184 lines.
  return size > 0 ? mm * (dc.GetDeviceCaps(VERTRES) / size) : mm;
}

}  // namespace

// Returns 1 for a printed job, -6 for a cancelled dialog or an unusable range, and -7 when the
// device or the job failed. From the font on, each path goes through FPExitPrint, which frees the
// font and the device context.
int CKDRelaDlg2::MyPrint(CWnd* owner) {
  Trace("CKDRelaDlg2::MyPrint():begin");
  CPrintDialog dialog(FALSE, PD_RETURNDC | PD_NOSELECTION, owner);
  dialog.m_pd.hwndOwner = owner ? owner->GetSafeHwnd() : 0;
  dialog.m_pd.nMinPage = 1;
  dialog.m_pd.nMaxPage = 9;
  dialog.m_pd.nFromPage = 0;
  dialog.m_pd.nToPage = 0;
  dialog.m_pd.nCopies = 1;
  if (dialog.DoModal() != IDOK) return kDialogCancelled;
  if (dialog.PrintRange()) {
    char text[64];
    std::snprintf(text, sizeof text, "FromPage = %d, ToPage = %d", dialog.GetFromPage(), dialog.GetToPage());
    Trace(text);
    // The range only decides whether to print at all: 3 to 2, or a zero on either side, ends as
    // cancelled. The job itself is one page.
    if (dialog.GetToPage() < dialog.GetFromPage() || dialog.GetFromPage() == 0 || dialog.GetToPage() == 0)
      return kDialogCancelled;
  }
  if (!dialog.GetPrinterDC()) return kNoDevice;
  printer_dc_ = std::make_unique<CDC>();
  if (!printer_dc_->Attach(dialog.GetPrinterDC())) {
    printer_dc_.reset();
    return kNoDevice;
  }
  // The device context now belongs to printer_dc_, which FPExitPrint deletes, so the dialog gives
  // up its handle.
  dialog.m_pd.hDC = nullptr;
  CString title;
  GetWindowText(title);
  document_name_ = title;
  job_font_ = std::make_unique<CFont>();
  // The height is 4 mm, positive and so measured as the cell height. The legend and the amount are
  // printed in this font; the title brings its own.
  job_font_->CreateFont(4 * Millimetres(*printer_dc_, 1), 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0,
                        "Arial");
  // Kept so that FPExitPrint can take job_font_ out of the device context before freeing it.
  previous_font_ = printer_dc_->SelectObject(job_font_.get());
  // Each step of the job is checked: a job that fails ends and leaves no file behind.
  bool printed = FPStartPrintJob() > 0;
  if (printed) {
    PrintRelation(printer_dc_.get(), title.c_str());
    printed = FPStopPrintJob() > 0;
  }
  // The job has to be aborted before FPExitPrint, which deletes the device context it runs on.
  if (!printed) printer_dc_->AbortDoc();
  FPExitPrint();
  if (!printed) return kNoDevice;
  Trace("CKDRelaDlg2::MyPrint():end");
  return 1;
}

// The result is positive only when both the document and its page were started; MyPrint prints
// nothing otherwise.
int CKDRelaDlg2::FPStartPrintJob() {
  Trace("CKDRelaDlg2::FPStartPrintJob:begin");
  DOCINFO document{};
  document.lpszDocName = document_name_.c_str();
  int result = printer_dc_->StartDoc(&document);
  if (result > 0) result = printer_dc_->StartPage();
  Trace("CKDRelaDlg2::FPStartPrintJob:end");
  return result;
}

int CKDRelaDlg2::FPStopPrintJob() {
  Trace("CKDRelaDlg2::FPStopPrintJob:begin");
  int result = printer_dc_->EndPage();
  // If the page cannot be ended, EndDoc is skipped and MyPrint aborts the job instead.
  if (result > 0) result = printer_dc_->EndDoc();
  Trace("CKDRelaDlg2::FPStopPrintJob:end");
  return result;
}

void CKDRelaDlg2::FPExitPrint() {
  Trace("CKDRelaDlg2::FPExitPrint:begin");
  if (printer_dc_) {
    // The order matters: old font back, own font freed, then the device context deleted. A later
    // call finds no device context and only traces.
    if (previous_font_) printer_dc_->SelectObject(previous_font_);
    previous_font_ = nullptr;
    job_font_.reset();
    printer_dc_->DeleteDC();
    printer_dc_.reset();
  }
  Trace("CKDRelaDlg2::FPExitPrint:end");
}

// A circle of 300 by 300 on a 600 dpi printer gives (600, 1200, 2100, 2700), moved by 800 and 700
// to (1400, 1900, 2900, 3400): 1500 a side, five times the original.
RECT CKDRelaDlg2::PrintedCircleRect(CDC& dc) const {
  const RECT& circle = circle_rect_[0];
  long w = circle.right - circle.left;
  long h = circle.bottom - circle.top;
  // The page holds five times a circle of at most this side in 1/600 inch, with the legends above it
  // and below the title: a larger circle on screen prints at this size.
  constexpr long kLargestSide = 400;
  // Both sides shrink by the same factor, taken from the longer one: 500 by 450 becomes 400 by
  // 360.
  if (const long side = std::max(w, h); side > kLargestSide) {
    w = w * kLargestSide / side;
    h = h * kLargestSide / side;
  }
  const long dpi_x = dc.GetDeviceCaps(LOGPIXELSX);
  const long dpi_y = dc.GetDeviceCaps(LOGPIXELSY);
  CRect c(static_cast<int>(2 * w * dpi_x / 600), static_cast<int>(4 * h * dpi_y / 600),
          static_cast<int>(7 * w * dpi_x / 600), static_cast<int>(9 * h * dpi_y / 600));
  c.OffsetRect(static_cast<int>(4 * dpi_x / 3), static_cast<int>(7 * dpi_y / 6));
  return c;
}

// Needs only a device context, so it serves both MyPrint and a job begun by another window. A null
// title leaves the heading out, and without a first split nothing is drawn.
void CKDRelaDlg2::PrintRelation(CDC* dc, const char* title) {
  if (!dc || !split_[0]) return;
  const int dpi_x = dc->GetDeviceCaps(LOGPIXELSX);
  const int dpi_y = dc->GetDeviceCaps(LOGPIXELSY);
  const RECT c = PrintedCircleRect(*dc);
  const int W = c.right - c.left;
  const int H = c.bottom - c.top;
  DrawSegments(*dc, c, 0);

  std::array<CString, kLegendCount> texts;
  CKDEnergySplit& split = *split_[0];
  // The split is computed before FormatLabels, which takes the legend texts from it.
  split.Compute(*shares_[0]);
  split.FormatLabels(mode_, texts[0], texts[1], texts[2], texts[3], texts[4], texts[5], amount_based_);
  // For the 1500 wide circle at (1400, 1900) and 600 dpi the columns start at 540, 1800 and 2900
  // and the rows at 400 and 1150, all above the circle.
  const int columns[] = {c.left - H / 3 - 6 * dpi_x / 10, c.left + 2 * W / 3 - H / 3 - dpi_x / 6,
                         c.left + 4 * W / 3 - H / 3};
  const int rows[] = {c.top - H, c.top - H / 2};
  for (const LegendEntry& entry : kLegendEntries)
    PrintLegendEntry(*dc, columns[entry.column], rows[entry.row], entry.colour,
                     texts[static_cast<std::size_t>(entry.text)]);

  if (title) {
    CFont font;
    font.CreateFont(Millimetres(*dc, 8), 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    CFont* previous = dc->SelectObject(&font);
    dc->TextOut(4 * dpi_x / 3, 2 * dpi_y / 15, title, static_cast<int>(std::strlen(title)));
    // The local font must leave the device context before it is destroyed at the end of this
    // block; the amount below is then measured and drawn in the earlier font.
    if (previous) dc->SelectObject(previous);
  }
  if (mode_ == kRelationNutrient) {
    const CString amount = ItemText(kRelAmountText);
    const CSize extent = dc->GetTextExtent(amount);
    dc->TextOut(c.left + (W - extent.cx) / 2, c.bottom + 12, amount);
  }
}

// Draws a disc a fifth of an inch across and, three tenths of an inch right of x, the text line by
// line.
void CKDRelaDlg2::PrintLegendEntry(CDC& dc, int x, int y, COLORREF colour, const CString& text) const {
  const int dpi_x = dc.GetDeviceCaps(LOGPIXELSX);
  const int dpi_y = dc.GetDeviceCaps(LOGPIXELSY);
  CBrush brush;
  brush.CreateSolidBrush(colour);
  CBrush* old = dc.SelectObject(&brush);
  dc.Ellipse(x, y, x + dpi_x / 5, y + dpi_y / 5);
  dc.SelectObject(old);
  const std::string all = text.str();
  int line_y = y;
  // The test is <= so that an empty text still takes one pass. For "Fett\n10 g" with 9 characters,
  // from goes 0, 5, 10 and the loop ends after two lines.
  for (std::size_t from = 0; from <= all.size();) {
    std::size_t end = all.find('\n', from);
    if (end == std::string::npos) end = all.size();
    const std::string line = all.substr(from, end - from);
    dc.TextOut(x + 3 * dpi_x / 10, line_y, line.c_str(), static_cast<int>(line.size()));
    // An empty line has no height of its own and moves down by that of a blank.
    line_y += dc.GetTextExtent(line.empty() ? " " : line.c_str(), line.empty() ? 1 : static_cast<int>(line.size())).cy;
    from = end + 1;
  }
}
