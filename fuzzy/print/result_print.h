#pragma once
// Printing a result: the pages a print dialog proposes, and the print job itself on a printer DC with the
// user's header and footer and a bottom line of foot texts and page numbers.

#include "framework/cstring.h"
#include "framework/types.h"

class CDC;
class CKDDisplayAnalysisOptimization;
struct CommonBlock;

// The pages proposed: 1 to the row count / 31 rounded up, which is also the highest page offered.
int ProposedPrintPages(int rows);

// The page range of a job; 0 as last page: up to the last page.
struct PrintPages {
  int first = 1;
  int last = 0;
};

// Prints the pages (clamped to the real page count) into the printer DC as the document: 0 printed, 12
// nothing to print, the table's painting errors, or kPrintJobFailed (result_window.h) when the device
// refused the document or a page; a job that ends with an error leaves no file behind.
int PrintResultJob(CKDDisplayAnalysisOptimization& model, CDC& dc, const CString& document, PrintPages pages);

// The title every page prints and the PDF's name, from the run's block: "Analyse für Frau Erika Muster",
// "Klient: C 01 00000001 0001   Zeitraum: 7 Tage, 1 Person   Datum: 28.12.2026", "Analyse Erika Muster".
void SetPrintTitle(CKDDisplayAnalysisOptimization& model, const CommonBlock& block);

// The page number text: "3/7" for page 3 of 7 with offset 0, empty for a negative offset.
CString PageNumberText(int page, int pages, LONG offset);
