#pragma once
// CGridPrint: prints a range of a grid's cells on a printer, split into pages across and then down, with
// the headings repeated on every page when asked, and a title, comment, footer, frame and page numbers
// on each page. One per grid; the print settings below are shared by every grid of the process.

#include <memory>
#include <vector>

#include "framework/cstring.h"
#include "framework/gdi_types.h"

class CCellGrid;
class CDC;
class CPrintDialog;
struct GridState;

// Flags of PreparePrinting, PrintDocument and PrintPage.
inline constexpr int kPrintRepeatTopHeadings = 1;
inline constexpr int kPrintRepeatSideHeading = 2;

// Options of SetPrintOption.
enum GridPrintOption : int {
  kPrintMarginLeft = 3,
  kPrintMarginTop = 4,
  kPrintMarginRight = 5,
  kPrintMarginBottom = 6,
  kPrintOutline = 7,
};

// Ids of GetPrintInfo.
enum GridPrintInfo : int {
  kPrintInfoLeftEdge = 7,
  kPrintInfoTopEdge = 8,
  kPrintInfoRightEdge = 9,
  kPrintInfoBottomEdge = 10,
  kPrintInfoPageHeight = 11,
  kPrintInfoPageWidth = 12,
  kPrintInfoPrintableHeight = 13,
  kPrintInfoPrintableWidth = 14,
};

// Set by the owner before printing, read while printing.
struct GridPrintSettings {
  CString printTitle;  // empty: none
  CString printComment;
  CString printFooter;
  int printPageNumbers = 0;
  int printBlackWhite = 0;
  int printFrame = 0;
  CString printDocumentName;  // empty: "PrtWnd"
  int titleTwoLines = 0;
  int pageNumberStyle = 0;
  // Recipe printouts: blocks after the cells.
  int recipeMode = 0;
  int recipePer100g = 0;
  CString recipeHeaderLines;     // up to five lines, printed with headerStyle1
  CString recipeHeaderTexts[8];  // the seventh is preparationText
  int headerStyle1 = 0;
  std::vector<CString> nutrientNames;
  std::vector<CString> nutrientValues;
  CString preparationText;  // paragraphs separated by line feed and carriage return

  const CString& HeaderText(int k) const { return k == 7 ? preparationText : recipeHeaderTexts[k - 1]; }
};

GridPrintSettings& GridPrintSettingsOfProcess();
// Whether the cells are being printed black on white right now (the cell types ask).
bool GridPrintsBlackWhite();
// Black on white for its lifetime, as a monochrome print draws (the print does this itself).
class CGridPrintBlackWhite {
 public:
  CGridPrintBlackWhite();
  ~CGridPrintBlackWhite();
  CGridPrintBlackWhite(const CGridPrintBlackWhite&) = delete;
  CGridPrintBlackWhite& operator=(const CGridPrintBlackWhite&) = delete;

 private:
  bool previous_;
};

class CGridPrint {
 public:
  struct Page {
    int number = 0;
    int first_column = 0;
    int last_column = 0;
    int first_row = 0;
    int last_row = 0;
  };

  explicit CGridPrint(CCellGrid* grid);
  ~CGridPrint();
  CGridPrint(const CGridPrint&) = delete;
  CGridPrint& operator=(const CGridPrint&) = delete;

  int SetPrintOption(int option, int value);
  // A value the caller keeps with the print part.
  void SetPrintFlag(int value) { print_flag_ = value; }
  int PrintFlag() const { return print_flag_; }
  void SetPrintDialog(CPrintDialog* dialog) { owner_dialog_ = dialog; }
  void SetZoom(double factor) { zoom_ = factor; }
  void SetAllergenText(const char* text) { allergen_text_ = text ? text : ""; }
  void ComputeScale(CDC* printer, CDC* screen);
  // The number of pages.
  int PreparePrinting(CPrintDialog* dialog, int flags, int first_column, int first_row, int last_column, int last_row);
  // 0 printed, 1 failed.
  int PrintDocument(int flags, int first_column, int first_row, int last_column, int last_row);
  // 1 printed, 0 nothing on that page.
  int PrintPage(CDC* dc, int page, int flags, int raw);
  int GetPrintInfo(int id) const;

  const std::vector<Page>& Pages() const { return pages_; }
  int PageColumns() const { return page_columns_; }
  int PageRows() const { return page_rows_; }
  double ScaleX() const { return scale_x_; }
  double ScaleY() const { return scale_y_; }
  CPrintDialog& OwnDialog() { return *own_dialog_; }

 private:
  void ApplyZoom();
  void PrintCell(CDC* dc, const RECT& rect, int column, int row, int raw);
  void PrintHeadAndFoot(CDC* dc, int page);
  // Recipe blocks: the layout case and pages of a job, and the blocks on one page.
  void PlanRecipeBlocks(CDC* dc);
  void PrintRecipeBlocks(CDC* dc, int page, int cells_bottom);
  void PrintRecipeHead(CDC* dc, int page);
  // Lays the lines of a text block out from top (printing them when print is set); the lines that do not
  // fit stay in lines. Answers the y below the block.
  int LayOutTextBlock(CDC* dc, const CString& heading, std::vector<CString>& lines, int top, bool print);
  std::vector<CString> WrapText(CDC* dc, const CString& text) const;
  int NutrientTable(CDC* dc, int top, bool print);
  int RecipeHeadHeight() const;
  int LastPage() const;
  // Splits the sizes from first to last into runs that fit into the available size.
  static std::vector<std::pair<int, int>> SplitRuns(int first, int last, int available, const std::vector<int>& sizes);

  std::vector<Page> pages_;
  std::unique_ptr<CPrintDialog> own_dialog_;
  CPrintDialog* owner_dialog_ = nullptr;
  double scale_y_ = 1.0;
  double scale_x_ = 1.0;
  double zoom_ = 0;
  int left_edge_ = 0;
  int top_edge_ = 0;
  int right_edge_ = 0;
  int bottom_edge_ = 0;
  int page_width_ = 0;
  int page_height_ = 0;
  int printable_width_ = 0;
  int printable_height_ = 0;
  int top_margin_ = 0;
  int bottom_margin_ = 0;
  int printable_height_before_zoom_ = 0;
  int printable_width_before_zoom_ = 0;
  int print_flag_ = 0;
  int margin_left_ = 25;
  int margin_top_ = 25;
  int margin_right_ = 25;
  int margin_bottom_ = 25;
  int outline_ = 1;
  int page_columns_ = 0;
  int page_rows_ = 0;
  CCellGrid* grid_ = nullptr;
  GridState* state_ = nullptr;
  int recipe_head_height_ = 0;  // 16 millimetres in printer pixels
  int cell_block_height_ = 0;   // of the last page row, screen pixels
  CString allergen_text_;
  int recipe_case_ = 0;
  int preparation_pages_ = 0;
  std::vector<CString> preparation_rest_;  // carried from one page to the next within a job
};
