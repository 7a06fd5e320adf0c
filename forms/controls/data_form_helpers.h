#pragma once
// The small helpers every data form shares beside CDataFormDlg: line-end conversions, the print dialog of
// the form lists, the progress holder, the item records of the form lists and the one-letter key type text.

#include <chrono>

#include "brunok/clipboard.h"
#include "framework/cstring.h"
#include "framework/gdi_types.h"

class CPrintDialog;
class CWnd;
struct PRINTDLG;

// Every LF becomes CR LF; the caller assigns the result back.
CString LfToCrLf(const CString& text);
// Every CR LF pair becomes LF.
CString CrLfToLf(const CString& text);

// The first character of the text (a key's type letter), or the empty text.
CString MakeCharString(const char* text);

// The print dialog of the form lists: 1 when printing may go on, else 2. The dialog object comes back
// through the reference in every case (null when it cannot be made) and goes with DeletePrintDialog. A
// document name names the PDF; without one it is named after the owner's caption.
int ShowPrintSetup(CWnd* owner, CPrintDialog*& dialog, const CString& document_name = CString());
void DeletePrintDialog(CPrintDialog*& dialog);
// A chosen page range that ends before it starts, or a page below 1, cancels the print.
int CheckPrintPages(const PRINTDLG& pd, int result);

// Whether a progress bar of the progress-bar library is open for a loop; the bar goes at most once.
struct ProgressHolder {
  LONG reserved[2] = {0, 0};
  LONG open = 0;
  void Close();
  // Item i of count loaded: the bar's percentage and its "%05d / %d - %ld s" text (minutes and seconds
  // from a minute on), changed at most once a second.
  void ShowItem(int i, int count);

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  long last_second_ = -1;
};

// The five texts and four numbers an item record carries (the item information of the item clipboard).
struct CFiveTextRecord : CClipItemInfo {
  void Destroy();
};

// The item record of the form lists, in the layout of the item clipboard's items.
struct CItemRecord : CClipItem {
  // The name, the two further texts and the five texts of the embedded record.
  void DestroyTexts();
};
