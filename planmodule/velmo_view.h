#pragma once
// The plan view: it hosts the document's plan grid over its whole client area, hands the frame's keys to
// its accelerators, and prints the plan through the grid's printer, page by page, on paper or in the
// preview.

#include "gui_frame/frame.h"
#include "gui_frame/printing.h"

class CVelmoDoc;

// The decimals code of the same-unit display after command 3134 to 3138: "Keine" to "Drei
// Nachkommastellen" keep rounding or cutting, "Nicht Runden (Abschneiden)" switches between the two.
int DecimalsAfterCommand(UINT id, int decimals);

inline constexpr UINT kPlanGridId = 1;

inline constexpr UINT kPrintLayoutCommand = 3059;
inline constexpr UINT kColourSettingsCommand = 3020;
inline constexpr UINT kRecalcHeadlinesCommand = 3038;

class CVelmoView : public CView {
  DECLARE_DYNCREATE(CVelmoView)

 public:
  CVelmoView();
  ~CVelmoView() override;

  CVelmoDoc* Document() const;

  void OnDraw(CDC* dc) override;
  int OnCreate() override;
  void OnDestroy() override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnSetFocus(HWND old_focus) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnSysKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;

  // Command 57607: the print dialog, then the plan's pages on the chosen printer (or PDF file).
  void PrintPlan();
  // Command 57609: the plan's pages in the preview; FALSE when it could not open.
  BOOL PreviewPlan();
  // Ends an open preview as its "Schließen" does.
  void EndPreview();
  bool IsPrinting() const { return printing_; }
  // Command 3059: the print layout dialog over the plan's layout, in a modal phase.
  void EditPrintLayout();
  // Command 3020: the colour settings over the plan's grid, in a modal phase.
  void EditColours();

  // "Mahlzeiten mit Lebensmittel einfügen" (3126): the meal templates insert foods under their meals.
  int m_bMealsWithFoods = 1;

  BOOL OnPreparePrinting(CPrintInfo* info) override;
  void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
  void OnPrint(CDC* dc, CPrintInfo* info) override;
  void OnEndPrinting(CDC* dc, CPrintInfo* info) override;
  void OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point, CPreviewView* view) override;

 private:
  // The preview's end: the focus goes back where it was and the frame shows its title again.
  void PreviewEnded();
  // The layout's margins to the grid's printer, and its texts and switches to the process's print settings.
  void ApplyPrintMargins();
  void ApplyPrintSettings();

  bool preview_ = false;   // a preview was started from the view
  bool printing_ = false;  // between OnBeginPrinting and OnEndPrinting
  UINT page_ = 1;          // the page OnDraw renders
  int name_width_ = -1;    // the name column's width on the screen while a print widens it; -1 none
  HWND focus_before_preview_ = 0;
  CString print_file_;  // the plan's file, which the layout shows and may print
};
