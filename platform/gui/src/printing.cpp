// Printer DCs on Qt printers and PDF files, and the print dialog.

#include "gui/printing.h"

#include <strings.h>

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>
#include <cstring>

#include "dc_state.h"
#include "fonts.h"
#include "framework/host_path.h"
#include "gui/qt_interaction.h"
#include "gui/wnd.h"
#include "win/codepage.h"
#include "win/folders.h"
#include "win/interaction.h"
#include "win/trace.h"
#include "window/window.h"

namespace gui {
namespace {

// Prints through a DC whose target is either a Qt printer or a PDF writer, and lets the user or
// the process's settings choose which. A PrinterChoice carries that decision from the print
// dialog, CreateDC or the process-wide choice into CreatePrinterDC, which builds a PrinterTarget
// from it. The target then expects StartDoc, pairs of StartPage and EndPage, and EndDoc, and
// refuses calls out of order with SP_ERROR. Where no dialog can be shown, DoModal answers OK by
// itself.
constexpr int kPrinterDpi = 600;

// An empty name means the PDF printer too, so a choice nobody filled in still prints.
bool IsPdfPrinter(const CString& name) { return name.IsEmpty() || strcasecmp(name.c_str(), kPdfPrinterName) == 0; }

// A document name made safe as a file name: no folders, no device names, nothing the file system
// would read as a path.
std::string FileNameFor(const char* document_name) {
  std::string name = document_name ? document_name : "";
  for (char& c : name) {
    // Unsigned, because Windows-1252 letters above 0x7F may be negative as char and would pass for
    // control characters.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || std::strchr("/\\:*?\"<>|", c)) c = '_';
  }
  while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
  while (!name.empty() && (name.front() == ' ' || name.front() == '.')) name.erase(0, 1);
  // Nothing is left of a name made of blanks and dots only. Otherwise "a/b: c." becomes "a_b_ c".
  if (name.empty()) name = "Druck";
  return win::AnsiToUtf8(name);
}

// Numbers the name while a file of that name exists: "Brief.pdf", then "Brief (2).pdf", then
// "Brief (3).pdf". It only looks and does not create the file, so the path is not reserved.
QString UnusedPdfPath(const std::string& folder, const std::string& name) {
  QString path = QString::fromStdString(folder + "/" + name + ".pdf");
  for (int n = 2; QFileInfo::exists(path) && n < 10000; ++n)
    path = QString::fromStdString(folder + "/" + name + " (" + std::to_string(n) + ").pdf");
  return path;
}

// One document at a time, drawn by a single painter that stays active across its pages. in_doc_ is
// set between StartDoc and EndDoc or AbortDoc, in_page_ between StartPage and EndPage, and drawing
// gets a painter only while in_page_ is set.
class PrinterTarget : public DcTarget {
 public:
  explicit PrinterTarget(const PrinterChoice& choice) : choice_(choice) {
    // The PDF layout: A4 without margins. A real printer replaces it below with its own paper and
    // margins.
    QPageLayout layout(QPageSize(QPageSize::A4), choice.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    if (!IsPdfPrinter(choice.printer)) {
      EnsureGuiApplication();
      printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
      printer_->setPrinterName(QString::fromStdString(win::AnsiToUtf8(choice.printer.view())));
      printer_->setResolution(kPrinterDpi);
      printer_->setPageOrientation(choice.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
      printer_->setCopyCount(std::max(1, choice.copies));
      // Read after the orientation is set, so that width and height come out the right way round.
      layout = printer_->pageLayout();
    }
    full_ = layout.fullRectPixels(kPrinterDpi);
    // Without margins the printable area of a PDF is the whole sheet, and the physical offsets in
    // Caps are 0.
    paint_ = printer_ ? layout.paintRectPixels(kPrinterDpi) : full_;
    size_mm_ = layout.paintRect(QPageLayout::Millimeter).size();
  }

  // A document never ended is thrown away, its PDF file included. After EndDoc this does nothing.
  ~PrinterTarget() override { AbortDoc(); }

  QImage* Image() override { return nullptr; }
  bool IsPrinter() const override { return true; }
  // Drawing starts at 0,0 in the corner of the printable area, not of the sheet; PHYSICALOFFSETX
  // and PHYSICALOFFSETY tell the distance.
  QRect Bounds() override { return QRect(QPoint(0, 0), paint_.size()); }
  QPainter* PagePainter() override { return in_page_ ? &painter_ : nullptr; }

  int Caps(int index) const override {
    switch (index) {
      case TECHNOLOGY:
        return DT_RASPRINTER;
      case HORZRES:
        return paint_.width();
      case VERTRES:
        return paint_.height();
      case HORZSIZE:
        // Millimetres of the printable area, matching HORZRES: 210 for a portrait A4 PDF.
        return static_cast<int>(std::lround(size_mm_.width()));
      case VERTSIZE:
        return static_cast<int>(std::lround(size_mm_.height()));
      case LOGPIXELSX:
      case LOGPIXELSY:
        return kPrinterDpi;
      case PHYSICALWIDTH:
        return full_.width();
      case PHYSICALHEIGHT:
        return full_.height();
      case PHYSICALOFFSETX:
        return paint_.left() - full_.left();
      case PHYSICALOFFSETY:
        return paint_.top() - full_.top();
      case BITSPIXEL:
        return 24;
      case ASPECTX:
      case ASPECTY:
        return kPrinterDpi;
      case ASPECTXY:
        // The diagonal of a 600 by 600 square: 848.5, rounded to 849.
        return static_cast<int>(std::lround(kPrinterDpi * std::sqrt(2.0)));
      case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
      default:
        return DisplayCaps(index);
    }
  }

  // Picks the device and opens the document, but no page yet. An output named in the DOCINFO wins
  // and always gives a PDF; without it a real printer prints, and a PDF choice uses its own output
  // file or a new name in the print folder.
  int StartDoc(const DOCINFO& document) override {
    if (in_doc_) return SP_ERROR;
    EnsureGuiApplication();
    const QString title = FromAnsi(document.lpszDocName ? document.lpszDocName : "");
    std::string output = document.lpszOutput && *document.lpszOutput ? document.lpszOutput : "";
    if (output.empty() && printer_) {
      printer_->setDocName(title);
      printer_->setOutputFormat(QPrinter::NativeFormat);
      device_ = printer_.get();
    } else {
      if (output.empty()) output = choice_.output_file.str();
      if (output.empty()) {
        pdf_path_ = UnusedPdfPath(PrintFolder().str(), FileNameFor(document.lpszDocName));
      } else {
        pdf_path_ = QString::fromStdString(framework::HostPath(output));
      }
      // A file that cannot be written fails the document here, not at its first page.
      if (QFile probe(pdf_path_); !probe.open(QIODevice::WriteOnly)) {
        pdf_path_.clear();
        return SP_ERROR;
      }
      pdf_ = std::make_unique<QPdfWriter>(pdf_path_);
      pdf_->setResolution(kPrinterDpi);
      // The same sheet the constructor measured for a PDF, so the sizes reported by Caps fit the
      // pages written.
      pdf_->setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                      choice_.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0)));
      pdf_->setTitle(title);
      device_ = pdf_.get();
    }
    in_doc_ = true;
    // Zero tells StartPage that the painter still has to begin.
    pages_ = 0;
    return 1;
  }

  int StartPage() override {
    if (!in_doc_ || in_page_) return SP_ERROR;
    if (pages_ == 0) {
      // Beginning the painter opens the first page by itself; a newPage here as well would leave
      // an empty sheet in front.
      if (!painter_.begin(device_)) {
        // No painter means no document: this closes it and removes the PDF file that StartDoc
        // created.
        AbortDoc();
        return SP_ERROR;
      }
    } else if (!device_->newPage()) {
      return SP_ERROR;
    }
    ++pages_;
    in_page_ = true;
    return 1;
  }

  int EndPage() override {
    if (!in_page_) return SP_ERROR;
    // The page is only closed to drawing. The device moves on at the next StartPage or finishes at
    // EndDoc.
    in_page_ = false;
    return 1;
  }

  int EndDoc() override {
    if (!in_doc_) return SP_ERROR;
    in_page_ = false;
    // Without a page the painter never began, and its end() would report a failure that is none.
    const bool ok = pages_ == 0 || painter_.end();
    in_doc_ = false;
    // The writer goes only after the painter has ended, since a painter must not outlive its
    // device. A printer is kept for the next document.
    pdf_.reset();
    device_ = nullptr;
    if (!pdf_path_.isEmpty()) win::Trace("print", ("PDF " + pdf_path_.toStdString()).c_str());
    return ok ? 1 : SP_ERROR;
  }

  int AbortDoc() override {
    if (!in_doc_) return SP_ERROR;
    in_page_ = false;
    // The painter is inactive if its begin failed or no page was started.
    if (painter_.isActive()) painter_.end();
    in_doc_ = false;
    pdf_.reset();
    device_ = nullptr;
    // Last, when the writer has been destroyed and no longer uses the file.
    if (!pdf_path_.isEmpty()) QFile::remove(pdf_path_);
    return 1;
  }

 private:
  PrinterChoice choice_;
  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<QPdfWriter> pdf_;
  // Borrowed: points to printer_ or pdf_ during a document and is nullptr outside one.
  QPagedPaintDevice* device_ = nullptr;
  // Declared after both devices, so it is destroyed before them.
  QPainter painter_;
  // Device pixels at kPrinterDpi: the whole sheet, and the part of it that can be printed on.
  QRect full_, paint_;
  QSizeF size_mm_;
  QString pdf_path_;
  bool in_doc_ = false, in_page_ = false;
  int pages_ = 0;
};

// A CDC that differs only in its target, which it owns from construction on.
class PrinterDC : public CDC {
 public:
  explicit PrinterDC(const PrinterChoice& choice) { Bind(std::make_unique<PrinterTarget>(choice)); }
};

}  // namespace

HDC CreatePrinterDC(const PrinterChoice& choice) {
  if (!IsPdfPrinter(choice.printer)) {
    EnsureGuiApplication();
    // A printer that is not installed gives no DC, so callers must expect nullptr; the PDF printer
    // skips this test.
    if (!QPrinterInfo::availablePrinterNames().contains(QString::fromStdString(win::AnsiToUtf8(choice.printer.view()))))
      return nullptr;
  }
  // The DC lives on the heap behind its handle until DeleteDC, which CPrintDialog calls for its
  // own.
  return AdoptHeapDC(std::make_unique<PrinterDC>(choice));
}

// True only when a person could see and answer a dialog: not headless, interaction going through
// Qt, and a GUI application on a platform with real windows.
bool CanShowDialogs() {
  if (win::IsHeadless() || !dynamic_cast<QtInteractionSink*>(&win::Interaction())) return false;
  const auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app) return false;
  const QString platform = QGuiApplication::platformName();
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

CString PrintFolder() {
  const std::string folder = win::DataRoot() + "/PRINT";
  // Made sure of at each call, so the folder may be deleted while the program runs.
  win::EnsureFolder(folder);
  return CString(folder);
}

}  // namespace gui

HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* /*init_data*/) {
  // The device names the printer; the driver's name stands in only if the device is missing or
  // empty.
  const char* name = device && *device ? device : driver;
  if (!name || strcasecmp(name, "DISPLAY") == 0) {
    auto display = std::make_unique<CDC>();
    display->CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    return gui::AdoptHeapDC(std::move(display));
  }
  PrinterChoice choice;
  choice.printer = name;
  if (output) choice.output_file = output;
  return gui::CreatePrinterDC(choice);
}

namespace {

// The name of a PDF of what the owner's top-level window shows: the first line of its caption without
// colons and runs of blanks, or "Druck" without one.
std::string PdfNameOf(HWND owner) {
  while (owner && ::GetParent(owner)) owner = ::GetParent(owner);
  char caption[256] = {};
  if (owner) ::SendMessage(owner, WM_GETTEXT, sizeof caption, reinterpret_cast<LPARAM>(caption));
  std::string name;
  // Ends at the terminator or the first control character such as a line break. The cast keeps
  // letters above 0x7F from ending it.
  for (const char* c = caption; static_cast<unsigned char>(*c) >= 0x20; ++c) {
    const char next = *c == ':' ? ' ' : *c;
    // Drops a blank at the start or after another blank: "Brief:  Mai" gives "Brief Mai".
    if (next != ' ' || (!name.empty() && name.back() != ' ')) name += next;
  }
  // Replaced characters can leave an underscore at the end, so the separators are trimmed after
  // this step.
  name = gui::FileNameFor(name.c_str());
  while (!name.empty() && std::strchr(" ,;-_", name.back())) name.pop_back();
  return name.empty() ? "Druck" : name;
}

}  // namespace

namespace {

// The one choice shared by the whole process, read through ProcessPrinter and changed through
// SetProcessPrinter.
PrinterChoice& ProcessPrinterChoice() {
  static PrinterChoice choice;
  return choice;
}

}  // namespace

namespace gui {

// Only the printer and its orientation: a file and the copies belong to one print.
PrinterChoice ProcessPrinter() {
  PrinterChoice choice;
  choice.printer = ProcessPrinterChoice().printer;
  choice.landscape = ProcessPrinterChoice().landscape;
  return choice;
}

void SetProcessPrinter(const PrinterChoice& choice) {
  // An empty name is stored as the PDF printer's, so later readers get a real name to show.
  ProcessPrinterChoice().printer = choice.printer.IsEmpty() ? CString(kPdfPrinterName) : choice.printer;
  ProcessPrinterChoice().landscape = choice.landscape;
}

}  // namespace gui

IMPLEMENT_DYNAMIC(CPrintDialog, CObject)

CPrintDialog::CPrintDialog(BOOL print_setup_only, DWORD flags, CWnd* parent)
    : print_setup_only_(print_setup_only), parent_(parent), choice_(gui::ProcessPrinter()) {
  m_pd.Flags = flags | (print_setup_only ? PD_PRINTSETUP : 0);
  // Pages 1 to 65535, the most a WORD holds, unless the caller narrows the range before DoModal.
  m_pd.nMinPage = 1;
  m_pd.nMaxPage = 0xFFFF;
}

CPrintDialog::~CPrintDialog() {
  // The DC belongs to the dialog as long as it is in m_pd; a caller who wants to keep it longer
  // must clear the field.
  if (m_pd.hDC) ::DeleteDC(m_pd.hDC);
}

INT_PTR CPrintDialog::DoModal() {
  // With a dialog, m_pd and the process's printer are carried into a QPrinter, the user edits
  // that, and the result is read back. The accepted choice stays in this object; the process's
  // printer is not changed here.
  if (gui::CanShowDialogs()) {
    QPrinter printer(QPrinter::HighResolution);
    const HWND owner = parent_ ? parent_->GetSafeHwnd() : m_pd.hwndOwner;
    // The PDF is named after what is printed, the owner's caption, in the print folder; without a printer
    // it is the choice the dialog comes up with.
    const std::string name = document_name_.IsEmpty() ? PdfNameOf(owner) : gui::FileNameFor(document_name_.c_str());
    printer.setDocName(QString::fromStdString(name));
    if (QPrinterInfo::availablePrinterNames().isEmpty())
      printer.setOutputFileName(gui::UnusedPdfPath(gui::PrintFolder().str(), name));
    // With its owner's widget as parent the dialog is centred on it and stays above it.
    QPrintDialog dialog(&printer, gui::ShownWidgetOf(owner));
    QPrintDialog::PrintDialogOptions options = QPrintDialog::PrintToFile | QPrintDialog::PrintShowPageSize;
    if (!(m_pd.Flags & PD_NOSELECTION)) options |= QPrintDialog::PrintSelection;
    if (!(m_pd.Flags & PD_NOPAGENUMS)) options |= QPrintDialog::PrintPageRange;
    if (!(m_pd.Flags & PD_NOCURRENTPAGE) && (m_pd.Flags & PD_CURRENTPAGE)) options |= QPrintDialog::PrintCurrentPage;
    if (!print_setup_only_) options |= QPrintDialog::PrintCollateCopies;
    dialog.setOptions(options);
    // Skipped for a reversed range, which callers can set up through m_pd.
    if (m_pd.nMaxPage >= m_pd.nMinPage) dialog.setMinMax(m_pd.nMinPage, m_pd.nMaxPage);
    // Zero in either field means that no range was given in advance.
    if (m_pd.nFromPage && m_pd.nToPage) printer.setFromTo(m_pd.nFromPage, m_pd.nToPage);
    printer.setCopyCount(std::max<int>(1, m_pd.nCopies));
    // The dialog starts on the process's printer.
    if (!gui::IsPdfPrinter(choice_.printer))
      printer.setPrinterName(QString::fromStdString(win::AnsiToUtf8(choice_.printer.view())));
    printer.setPageOrientation(choice_.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // Nothing has been read back yet, so after a cancel choice_ and the fields of m_pd are as
    // before.
    if (dialog.exec() != QDialog::Accepted) return IDCANCEL;
    const bool pdf = printer.outputFormat() == QPrinter::PdfFormat;
    // Printing to a file in the dialog is the PDF printer to the rest of the program, with the
    // chosen file as its output.
    choice_.printer = pdf ? CString(kPdfPrinterName) : CString(win::Utf8ToAnsi(printer.printerName().toStdString()));
    choice_.output_file = pdf ? CString(win::Utf8ToAnsi(printer.outputFileName().toStdString())) : CString();
    choice_.copies = printer.copyCount();
    choice_.landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    // Cleared first, so that at most one range flag is set afterwards; none of them means all
    // pages.
    m_pd.Flags &= ~(PD_SELECTION | PD_PAGENUMS | PD_CURRENTPAGE);
    switch (dialog.printRange()) {
      case QAbstractPrintDialog::Selection:
        m_pd.Flags |= PD_SELECTION;
        break;
      case QAbstractPrintDialog::PageRange:
        m_pd.Flags |= PD_PAGENUMS;
        break;
      case QAbstractPrintDialog::CurrentPage:
        m_pd.Flags |= PD_CURRENTPAGE;
        break;
      default:
        break;
    }
    if (printer.collateCopies()) m_pd.Flags |= PD_COLLATE;
    m_pd.nFromPage = static_cast<WORD>(printer.fromPage());
    m_pd.nToPage = static_cast<WORD>(printer.toPage());
    m_pd.nCopies = static_cast<WORD>(choice_.copies);
  } else {
    // Nobody can answer: the document goes to a PDF file in the print folder.
    win::Trace("print", "print dialog answered OK with the process's printer");
    // Taken afresh, as the process's printer may have changed since this object was made.
    choice_ = gui::ProcessPrinter();
    choice_.copies = std::max<int>(1, m_pd.nCopies);
    // Only a PDF needs a file name. Without a document name the path stays empty, and StartDoc
    // names the file.
    if (!document_name_.IsEmpty() && gui::IsPdfPrinter(choice_.printer))
      choice_.output_file =
          win::Utf8ToAnsi(
              gui::UnusedPdfPath(gui::PrintFolder().str(), gui::FileNameFor(document_name_.c_str())).toStdString())
              .c_str();
  }
  // Both ways end here. The result is IDOK even if no DC could be made, so callers must check
  // m_pd.hDC.
  if (m_pd.Flags & (PD_RETURNDC | PD_RETURNIC)) CreatePrinterDC();
  return IDOK;
}

// Answers with the process's printer without showing anything, and makes a DC only if the flags
// ask for one.
BOOL CPrintDialog::GetDefaults() {
  choice_ = gui::ProcessPrinter();
  if (m_pd.Flags & (PD_RETURNDC | PD_RETURNIC)) CreatePrinterDC();
  return TRUE;
}

HDC CPrintDialog::CreatePrinterDC() {
  // The DC from an earlier call goes first, so a handle fetched before is no longer valid.
  if (m_pd.hDC) ::DeleteDC(m_pd.hDC);
  m_pd.hDC = gui::CreatePrinterDC(choice_);
  return m_pd.hDC;
}

// At least 1, even if the choice holds no sensible number.
int CPrintDialog::GetCopies() const { return std::max(1, choice_.copies); }
// -1 says that no page range was chosen; m_pd may hold numbers all the same.
int CPrintDialog::GetFromPage() const { return PrintRange() ? m_pd.nFromPage : -1; }
int CPrintDialog::GetToPage() const { return PrintRange() ? m_pd.nToPage : -1; }
CString CPrintDialog::GetDeviceName() const { return choice_.printer; }
CString CPrintDialog::GetDriverName() const { return gui::IsPdfPrinter(choice_.printer) ? "PDF" : "winspool"; }
// The output file takes the place of a port; it is empty when none was chosen.
CString CPrintDialog::GetPortName() const { return choice_.output_file; }
