#pragma once
// Printing: the print dialog and printer DCs. A printer DC draws at 600 dpi on A4 unless the printer
// says otherwise, onto a Qt printer or into a PDF file. Without a display, and in the system's headless
// mode, the print dialog shows nothing and answers OK with a DC that writes a PDF named after the
// document into "PRINT" of the data root.

#include "framework/cstring.h"
#include "framework/gdi_types.h"
#include "framework/object.h"
#include "gui/api.h"
#include "gui/dc.h"

class CWnd;

inline constexpr DWORD PD_ALLPAGES = 0x00000000;
inline constexpr DWORD PD_SELECTION = 0x00000001;
inline constexpr DWORD PD_PAGENUMS = 0x00000002;
inline constexpr DWORD PD_NOSELECTION = 0x00000004;
inline constexpr DWORD PD_NOPAGENUMS = 0x00000008;
inline constexpr DWORD PD_COLLATE = 0x00000010;
inline constexpr DWORD PD_PRINTTOFILE = 0x00000020;
inline constexpr DWORD PD_PRINTSETUP = 0x00000040;
inline constexpr DWORD PD_NOWARNING = 0x00000080;
inline constexpr DWORD PD_RETURNDC = 0x00000100;
inline constexpr DWORD PD_RETURNIC = 0x00000200;
inline constexpr DWORD PD_RETURNDEFAULT = 0x00000400;
inline constexpr DWORD PD_SHOWHELP = 0x00000800;
inline constexpr DWORD PD_USEDEVMODECOPIES = 0x00040000;
inline constexpr DWORD PD_USEDEVMODECOPIESANDCOLLATE = PD_USEDEVMODECOPIES;
inline constexpr DWORD PD_DISABLEPRINTTOFILE = 0x00080000;
inline constexpr DWORD PD_HIDEPRINTTOFILE = 0x00100000;
inline constexpr DWORD PD_CURRENTPAGE = 0x00400000;
inline constexpr DWORD PD_NOCURRENTPAGE = 0x00800000;

// The printer the system draws on when nobody chose one: the PDF writer.
inline constexpr const char* kPdfPrinterName = "PDF";

struct PRINTDLG {
  DWORD lStructSize = sizeof(PRINTDLG);
  HWND hwndOwner = 0;
  HDC hDC = nullptr;
  DWORD Flags = 0;
  WORD nFromPage = 0;
  WORD nToPage = 0;
  WORD nMinPage = 0;
  WORD nMaxPage = 0;
  WORD nCopies = 1;
};

// The choice of a print dialog: the printer (kPdfPrinterName or a Qt printer name) and, for the PDF
// writer, the file (empty: named after the document in "PRINT" of the data root).
struct PrinterChoice {
  CString printer = kPdfPrinterName;
  CString output_file;
  bool landscape = false;
  int copies = 1;
};

class GUI_API CPrintDialog : public CObject {
  DECLARE_DYNAMIC(CPrintDialog)

 public:
  explicit CPrintDialog(BOOL print_setup_only,
                        DWORD flags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                                      PD_NOSELECTION,
                        CWnd* parent = nullptr);
  // Deletes a DC the dialog made that nobody took over (CDC::Attach) or deleted.
  ~CPrintDialog() override;
  CPrintDialog(const CPrintDialog&) = delete;
  CPrintDialog& operator=(const CPrintDialog&) = delete;

  PRINTDLG m_pd;

  // IDOK or IDCANCEL. With PD_RETURNDC the printer DC is in m_pd.hDC afterwards.
  virtual INT_PTR DoModal();
  // The default printer without asking (PD_RETURNDEFAULT); with PD_RETURNDC also its DC.
  BOOL GetDefaults();
  // The DC made by DoModal or GetDefaults (nullptr without PD_RETURNDC); it stays the dialog's until
  // somebody attaches or deletes it.
  HDC GetPrinterDC() const { return m_pd.hDC; }
  // A new DC of the chosen printer, the caller's to delete (::DeleteDC); also put into m_pd.hDC.
  HDC CreatePrinterDC();

  int GetCopies() const;
  BOOL PrintAll() const { return (m_pd.Flags & (PD_SELECTION | PD_PAGENUMS)) == 0; }
  BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
  BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) != 0; }
  BOOL PrintCollate() const { return (m_pd.Flags & PD_COLLATE) != 0; }
  int GetFromPage() const;
  int GetToPage() const;
  CString GetDeviceName() const;
  CString GetDriverName() const;
  CString GetPortName() const;

  const PrinterChoice& Choice() const { return choice_; }
  void SetChoice(const PrinterChoice& choice) { choice_ = choice; }
  // What the print is called (Windows-1252), "Analyse Erika Muster": the PDF is named after it in the print
  // folder ("Analyse Erika Muster (2).pdf" beside an earlier one). Without it the dialog names the PDF after
  // its owner's caption, and a print nobody is asked about after the document it starts.
  void SetDocumentName(const CString& name) { document_name_ = name; }
  const CString& DocumentName() const { return document_name_; }

 private:
  BOOL print_setup_only_;
  CWnd* parent_;
  PrinterChoice choice_;
  CString document_name_;
};

namespace gui {

// A printer DC made on the heap (delete it with ::DeleteDC); nullptr when the printer is unknown.
GUI_API HDC CreatePrinterDC(const PrinterChoice& choice);
// The printer and orientation that Print Setup chose for the process (the PDF writer, portrait, until
// then): every print dialog and default printer of the process starts from it.
GUI_API PrinterChoice ProcessPrinter();
GUI_API void SetProcessPrinter(const PrinterChoice& choice);
// Whether dialogs can be shown: a display, the Qt interaction sink, and not the headless mode.
GUI_API bool CanShowDialogs();
// The folder of unattended prints ("PRINT" of the data root), made when missing.
GUI_API CString PrintFolder();

}  // namespace gui
