// The result's print job: millimetres in printer pixels, the page loop, header, footer and bottom line.

#include "print/result_print.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

#include "brunok/planner.h"
#include "brunok/print_heading.h"
#include "common/arrays/growable_arrays.h"
#include "gui/dc.h"
#include "gui/gdi.h"
#include "gui/printing.h"
#include "print/markup.h"
#include "result/dao_column.h"
#include "result/result_model.h"
#include "result_window/result_window.h"
#include "tamsil/tamsil.h"

namespace {

// Prints an analysis or optimisation result page by page. KDDAOPrint0 shows the print dialog,
// takes over its printer context and calls PrintResultJob, which converts millimetres to pixels,
// measures header and footer, divides the page and loops over the model's pages. The screen uses
// the same model, so ScreenState puts its first row, layout, scale and fonts back when the job
// returns. The result is 0 when done or cancelled, 12 with nothing to print, 11 without a printer
// context, kPrintJobFailed when a document or page call fails, and otherwise the model's own code.
constexpr int kRowsPerProposedPage = 31;
constexpr LONG kHeaderList = 20002;
constexpr LONG kFooterList = 20003;
constexpr LONG kPageNumberOffset = 10017;
constexpr LONG kInnerMargin = 10018;
constexpr int kRowsPerPageOnPaper = 99;
constexpr const char* kDocumentPrefix = "Pemdra, Klient: ";
constexpr LONG kAnalysisTitle = 15100004;      // "Analyse"
constexpr LONG kOptimisationTitle = 15100005;  // "Optimierung"

LONG Setting(LONG id) {
  // Starting at 0 makes a setting that the call does not fill count as 0, for instance as no
  // margin.
  LONG value = 0;
  KTGetIniInteger(id, &value);
  return value;
}

// The list's lines up to the first missing or empty one.
std::vector<CString> MarkupLines(LONG id) {
  std::vector<CString> lines;
  CPointerArray* entries = nullptr;
  if (KTGetIniList(id, &entries) != 0 || !entries) return lines;
  for (int i = 0; i < entries->GetSize(); ++i) {
    const auto* text = static_cast<const CString*>(entries->GetAt(i));
    if (!text || text->IsEmpty()) break;
    lines.push_back(*text);
  }
  return lines;
}

// Both blocks of a job, parsed with one style.
struct HeaderAndFooter {
  CMarkupBlock header;
  CMarkupBlock footer;
  HeaderAndFooter() {
    // The header is parsed first, so a tag left open in its last line also styles the footer.
    CMarkupStyle style;
    for (const CString& line : MarkupLines(kHeaderList)) header.AddLine(line, style);
    for (const CString& line : MarkupLines(kFooterList)) footer.AddLine(line, style);
  }
};

// The model's state for the screen, given back however the job ends.
class ScreenState {
 public:
  explicit ScreenState(CKDDisplayAnalysisOptimization& model)
      : model_(model), first_(model.m_firstRow), fonts_{model.m_fonts[0], model.m_fonts[1], model.m_fonts[2]} {}
  // The job gives the model pointers to its local fonts; putting the saved ones back keeps the
  // model from holding pointers to destroyed fonts.
  ~ScreenState() {
    model_.m_firstRow = first_;
    model_.m_layout = &model_.m_screenLayout;
    model_.m_marginScale = 1.0;
    model_.m_dc = nullptr;
    model_.SetFonts(fonts_[0], fonts_[1], fonts_[2]);
  }
  ScreenState(const ScreenState&) = delete;
  ScreenState& operator=(const ScreenState&) = delete;

 private:
  CKDDisplayAnalysisOptimization& model_;
  int first_;
  CFont* fonts_[3];
};

// Sets both paper layouts to the body with the rows per page, the page layout in printer pixels.
void SetPaperLayouts(CKDDisplayAnalysisOptimization& model, const RECT& body, int heading, int row, int per_page,
                     int line, double px) {
  model.m_printTemplate.Set(body.left, body.top, body.right, body.bottom, heading, row, per_page, line);
  model.m_pageLayout.Set(body.left, body.top, body.right, body.bottom, heading, row, per_page, line);
  // The page layout is taken afresh from the template before scaling, because this runs several
  // times per job and px must not be applied on top of earlier scaling.
  model.m_pageLayout.CopyFrom(model.m_printTemplate);
  model.m_pageLayout.ScaleWidths(px);
}

void DrawBlock(CDC& dc, const CMarkupBlock& block, RECT area, int inset_x, int inset_y, bool framed) {
  if (framed) {
    // With the null brush, Rectangle draws only the outline and leaves the inside unpainted.
    CGdiObject* brush = dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(area.left, area.top, area.right - 1, area.bottom - 1);
    if (brush) dc.SelectObject(brush);
    area.left += inset_x, area.right -= inset_x;
    area.top += inset_y, area.bottom -= inset_y;
  }
  // A block without height is skipped, as for an empty footer without an inner margin.
  if (area.bottom > area.top) block.Draw(&dc, area);
}

}  // namespace

// Must run before printing: PrintResultJob draws the two title lines, and KDDAOPrint0 offers the
// name as the document name.
void SetPrintTitle(CKDDisplayAnalysisOptimization& model, const CommonBlock& block) {
  PrintHeading heading;
  BrunokPrintHeading(&block.key, T(model.mode() == kOptimisationMode ? kOptimisationTitle : kAnalysisTitle), block.days,
                     block.persons, &heading);
  model.m_title[0] = heading.title;
  model.m_title[1] = heading.details;
  model.m_printName = heading.name;
}

// Rounds up, with at least one page: 31 rows give 1 and 32 give 2. This only prefills the dialog;
// the real count comes from the model's layout.
int ProposedPrintPages(int rows) { return std::max(1, (rows + kRowsPerProposedPage - 1) / kRowsPerProposedPage); }

CString PageNumberText(int page, int pages, LONG offset) {
  // A negative offset switches page numbers off. With offset 3, page 2 of 5 reads "5/8".
  if (offset < 0 || offset >= INT_MAX) return CString();
  CString text;
  text.Format("%ld/%ld", static_cast<long>(page + offset), static_cast<long>(pages + offset));
  return text;
}

int PrintResultJob(CKDDisplayAnalysisOptimization& model, CDC& dc, const CString& document, PrintPages pages) {
  if (model.RowCount() == 0) return 12;
  HeaderAndFooter blocks;
  const ScreenState screen(model);

  // The sizes are in millimetres and serve as divisors, so a device reporting 0 must not get
  // through. 4800 pixels on 200 mm give px = 24.
  const int hs = std::max(1, dc.GetDeviceCaps(HORZSIZE)), vs = std::max(1, dc.GetDeviceCaps(VERTSIZE));
  const int hr = dc.GetDeviceCaps(HORZRES), vr = dc.GetDeviceCaps(VERTRES);
  const double px = static_cast<double>(hr) / hs, py = static_cast<double>(vr) / vs, pm = (px + py) / 2;

  CFont normal, bold, small;
  normal.CreateFont(static_cast<int>(4 * py), 0, 0, 0, FW_DONTCARE, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  bold.CreateFont(static_cast<int>(4 * py), 0, 0, 0, 700, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  small.CreateFont(static_cast<int>(3 * py), 0, 0, 0, FW_DONTCARE, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  // Text measured further down relies on this font. Each way out from here selects the previous
  // one again before the local fonts are destroyed.
  CFont* previous_font = dc.SelectObject(&normal);

  const int heading = static_cast<int>(6 * py);
  const int row = static_cast<int>(GetRowHeight(2) * py);
  const int line = static_cast<int>(std::lround(0.2 * pm));
  const LONG inner = Setting(kInnerMargin);
  // The inner margin counts twice, above and below the text: 3 mm at 24 pixels per mm add 144
  // pixels.
  const int frame = static_cast<int>(std::lround(2 * inner * py));

  LOGFONT base{};
  base.lfHeight = static_cast<LONG>(4 * px);
  base.lfCharSet = ANSI_CHARSET;
  std::strcpy(base.lfFaceName, "Arial");
  // A tag size of 12 at px = 24 becomes 12 * 0.376 * 24, rounded to 108 pixels.
  blocks.header.CreateFonts(base, 0.376 * px);
  blocks.footer.CreateFonts(base, 0.376 * px);
  // Both blocks are measured before the page is divided, as the body gets what they leave. With an
  // inner margin set, even an empty block takes the height of its frame.
  const int header_height = static_cast<int>(blocks.header.Measure(&dc).cy) + frame;
  const int footer_height = static_cast<int>(blocks.footer.Measure(&dc).cy) + frame;

  // The title stands above the user's header: a line in bold of 5 mm, one of 4 mm, 2 mm of room below.
  CFont title_font;
  title_font.CreateFont(static_cast<int>(5 * py), 0, 0, 0, 700, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  const bool titled = !model.m_title[0].IsEmpty() || !model.m_title[1].IsEmpty();
  const int title_height = titled ? static_cast<int>(11 * py) : 0;

  // The bottom is first reduced by title, header, footer and one row; the body adds title and
  // header back because it starts below them. With vr = 6000, footer 300, header 400, title 264,
  // row 100 and no margins, page.bottom is 4935, the body runs from 664 to 5599, the footer from
  // 5600 to 5900, and the last 100 pixels hold the bottom line.
  RECT page{0, 0, hr - 1, vr - footer_height - header_height - title_height - row - 1};
  page.left += static_cast<int>(Setting(10001) * px);
  page.top += static_cast<int>(Setting(10002) * py);
  page.right -= static_cast<int>(Setting(10003) * px);
  page.bottom -= static_cast<int>(Setting(10004) * py);
  const int below_title = page.top + title_height;
  const RECT header_area{page.left, below_title, page.right, below_title + header_height};
  const RECT body{page.left, below_title + header_height, page.right, page.bottom + title_height + header_height};
  const RECT footer_area{page.left, body.bottom + 1, page.right, body.bottom + 1 + footer_height};

  model.m_drawingRect = body;
  model.m_layout = &model.m_pageLayout;
  model.SetFonts(&normal, &bold, &small);
  model.m_marginScale = 0.25 * py;
  // The columns' widths in millimetres are the counsellor's; a heading or a name they would cut gets the
  // room it needs on paper, as on the screen.
  const auto lay_out = [&](int rows_on_page) {
    SetPaperLayouts(model, body, heading, row, rows_on_page, line, px);
    model.WidenToTexts(&dc);
  };
  lay_out(kRowsPerPageOnPaper);

  const CString& second = model.m_foot[1];
  // "Qg" stands in for an empty text so that the bottom line still gets a real text height.
  const CSize second_size = dc.GetTextExtent(second.IsEmpty() ? CString("Qg") : second);
  const int y = body.bottom + footer_height + row - second_size.cy;
  // An offset from body.left, not a page position: a text 800 wide in a body of 4800 gets 2000.
  const int second_x = (body.right - (second.IsEmpty() ? 0 : second_size.cx) - body.left) / 2;

  int page_count = 0;
  int result = model.GetPageCount(&page_count, nullptr);
  // std::clamp below needs an upper bound of at least 1, so a count of 0 pages must leave here.
  if (result == 0 && page_count == 0) result = 12;
  if (result != 0) {
    dc.SelectObject(previous_font);
    return result;
  }
  // The requested range is fitted to the real pages: 3 to 9 of 5 prints 3 to 5. A last page of 0
  // or less means up to the end.
  const int first = std::clamp(pages.first, 1, page_count);
  const int last = std::clamp(pages.last > 0 ? pages.last : page_count, first, page_count);

  if (dc.StartDoc(document.c_str()) <= 0) {
    dc.SelectObject(previous_font);
    return kPrintJobFailed;
  }
  const LONG offset = Setting(kPageNumberOffset);
  const int inset_x = static_cast<int>(inner * px - 0.5), inset_y = static_cast<int>(inner * py - 0.5);
  for (int p = first; p <= last && result == 0; ++p) {
    if (dc.StartPage() <= 0) {
      result = kPrintJobFailed;
      break;
    }
    if (!model.GoToPage(p)) break;
    // A page ends after its last row: the table's last, or the one before a heading that went on.
    const int rows_on_page = model.RowsOnPage(p);
    const bool short_page = p == page_count || rows_on_page < model.m_pageLayout.m_rowsPerPage;
    // A short page is laid out with its own row count before painting.
    if (short_page) lay_out(rows_on_page);
    result = model.Paint(&dc);
    if (result != 0) break;
    if (titled) {
      CFont* font = dc.SelectObject(&title_font);
      dc.TextOut(body.left, page.top, model.m_title[0]);
      dc.SelectObject(&normal);
      dc.TextOut(body.left, page.top + static_cast<int>(6 * py), model.m_title[1]);
      dc.SelectObject(font);
    }
    // The frame appears only with an inner margin, the same setting that added the frame's height
    // above.
    DrawBlock(dc, blocks.header, header_area, inset_x, inset_y, inner != 0);
    DrawBlock(dc, blocks.footer, footer_area, inset_x, inset_y, inner != 0);
    CFont* font = dc.SelectObject(&normal);
    dc.TextOut(body.left, y, model.m_foot[0]);
    dc.TextOut(body.left + second_x, y, second);
    const CString number = PageNumberText(p, page_count, offset);
    // Right-aligned by subtracting the measured width, so the font used for drawing must already
    // be selected.
    dc.TextOut(body.right - dc.GetTextExtent(number).cx, y, number);
    dc.SelectObject(font);
    if (dc.EndPage() <= 0) result = kPrintJobFailed;
    // The full layout has to be back before the next pass asks for its page and row count.
    if (short_page) lay_out(kRowsPerPageOnPaper);
  }
  dc.SelectObject(previous_font);
  if (result != 0) {
    // An error after StartDoc cancels the whole document; only a job without one reaches EndDoc.
    dc.AbortDoc();
    return result;
  }
  return dc.EndDoc() > 0 ? 0 : kPrintJobFailed;
}

int KDDAOPrint0(CKDDisplayAnalysisOptimization* model, HWND window, CWnd* parent, int* busy) {
  if (!model || model->RowCount() == 0) return 12;
  const int proposed = ProposedPrintPages(model->RowCount());
  // "print dialog with icons" (10162) chose between two dialogs of one kind; the drawing layer has the one.
  CPrintDialog dialog(FALSE, PD_RETURNDC | PD_NOSELECTION | PD_USEDEVMODECOPIESANDCOLLATE,
                      parent ? parent : CWnd::FromHandle(window));
  dialog.m_pd.hwndOwner = parent ? parent->GetSafeHwnd() : window;
  dialog.m_pd.nFromPage = 1;
  dialog.m_pd.nToPage = static_cast<WORD>(proposed);
  dialog.m_pd.nMinPage = 1;
  dialog.m_pd.nMaxPage = static_cast<WORD>(proposed);
  dialog.SetDocumentName(model->m_printName);
  if (dialog.DoModal() != IDOK) return 0;
  PrintPages pages;
  if (dialog.PrintRange()) {
    pages.first = dialog.GetFromPage();
    pages.last = dialog.GetToPage();
    // An unusable range prints nothing and returns 0, just as a cancelled dialog does.
    if (pages.first <= 0 || pages.last <= 0 || pages.last < pages.first) return 0;
  }
  if (!dialog.GetPrinterDC()) return 11;
  // The flag is raised only around the job itself, not while the dialog is open.
  if (busy) *busy = 1;
  CDC dc;
  dc.Attach(dialog.GetPrinterDC());
  // The local CDC now owns the handle and deletes it after the job; clearing the field leaves a
  // single owner.
  dialog.m_pd.hDC = nullptr;
  const CString document = (CString(kDocumentPrefix) + model->m_foot[0]).Left(127);
  const int result = PrintResultJob(*model, dc, document, pages);
  dc.DeleteDC();
  if (busy) *busy = 0;
  return result;
}
