// Recipe printouts: after the cells a nutrient table, the allergen text and the preparation text, the
// latter continued on further pages when the page has no room left; and the recipe's page head.

#include <algorithm>
#include <cstring>

#include "common/grid/cell_grid.h"
#include "common/grid/grid_print.h"
#include "framework/ansi_literal.h"
#include "gui/dc.h"
#include "gui/gdi.h"
#include "tamsil/tamsil.h"

namespace {

// Unscaled distance between text lines. It is multiplied by scale_y_ before use, so at a scale of
// 2 the lines lie about 29.9 printer pixels apart.
constexpr double kTextLineStep = 14.973;
constexpr int kNutrientColumns = 11;
constexpr long kAllergenHeadingText = 8023504;

// Selects an Arial font for the length of a scope. The destructor puts the former font back before
// the member font_ is destroyed, so a font is not deleted while still selected. Objects on one
// device context must nest, since each restores what it found.
class ArialFont {
 public:
  ArialFont(CDC* dc, double height, double width) : dc_(dc) {
    font_.CreateFont(static_cast<int>(height), static_cast<int>(width), 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, 0, 0, 0, "Arial");
    previous_ = dc_->SelectObject(&font_);
  }
  ~ArialFont() { dc_->SelectObject(previous_); }
  ArialFont(const ArialFont&) = delete;
  ArialFont& operator=(const ArialFont&) = delete;

 private:
  CDC* dc_;
  CFont font_;
  CFont* previous_ = nullptr;
};

// Two separators in a row give an empty part, but one at the end gives none. Carriage return plus
// line feed counts as one break, the reverse order as two: "a\n\rb" yields "a", "" and "b", which
// prints as a blank line between paragraphs.
std::vector<CString> SplitAt(const CString& text, const char* separators) {
  std::vector<CString> parts;
  CString part;
  for (int i = 0; i < text.GetLength(); ++i) {
    if (std::strchr(separators, text[i])) {
      parts.push_back(part);
      part.Empty();
      if (text[i] == '\r' && i + 1 < text.GetLength() && text[i + 1] == '\n') ++i;
    } else {
      part += text[i];
    }
  }
  if (!part.IsEmpty()) parts.push_back(part);
  return parts;
}

void Line(CDC* dc, int x1, int y1, int x2, int y2) {
  dc->MoveTo(x1, y1);
  dc->LineTo(x2, y2);
}

}  // namespace

int CGridPrint::RecipeHeadHeight() const { return recipe_head_height_; }

// Only recipe cases 1 and 2 add pages after the cells. PlanRecipeBlocks must have run for the job,
// as it sets both the case and the page count.
int CGridPrint::LastPage() const {
  const int cell_pages = page_columns_ * page_rows_;
  return GridPrintSettingsOfProcess().recipeMode && recipe_case_ > 0 ? cell_pages + preparation_pages_ : cell_pages;
}

// Measures with the font selected in dc, so the caller must select the body font first. Words are
// added until the line would exceed the printable width; a single word wider than that stays whole
// on its own line. An empty paragraph gives one empty line, an empty text no lines at all.
std::vector<CString> CGridPrint::WrapText(CDC* dc, const CString& text) const {
  std::vector<CString> lines;
  const int width = right_edge_ - left_edge_;
  for (const CString& paragraph : SplitAt(text, "\r\n")) {
    CString line;
    for (const CString& word : SplitAt(paragraph, " ")) {
      const CString longer = line.IsEmpty() ? word : line + " " + word;
      if (!line.IsEmpty() && dc->GetTextExtent(longer).cx > width) {
        lines.push_back(line);
        line = word;
      } else {
        line = longer;
      }
    }
    lines.push_back(line);
  }
  return lines;
}

// Planning and printing share this code, so pages counted with print off break where the printed
// ones do. A heading takes two line steps and its text starts half a step below top; without a
// heading the lines begin at top itself.
int CGridPrint::LayOutTextBlock(CDC* dc, const CString& heading, std::vector<CString>& lines, int top, bool print) {
  const double step = kTextLineStep * scale_y_;
  if (!heading.IsEmpty()) {
    ArialFont font(dc, 18 * scale_y_, 7 * scale_x_);
    if (print) dc->TextOut(left_edge_, top + static_cast<int>(1.5 * step) - static_cast<int>(step), heading);
  }
  ArialFont font(dc, 14 * scale_y_, 6 * scale_x_);
  const int line_height = dc->GetTextExtent("Ag", 2).cy;
  double y = top + (heading.IsEmpty() ? 0 : 2 * step);
  std::size_t used = 0;
  // A line that would come within three line heights of the bottom edge goes to the next page.
  while (used < lines.size() && y + step <= bottom_edge_ - 3 * line_height) {
    if (print) dc->TextOut(left_edge_, static_cast<int>(y), lines[used]);
    y += step;
    ++used;
  }
  // Removed in both modes: what stays in lines is what the next page has to take.
  lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(used));
  return static_cast<int>(y);
}

// Without print nothing is drawn and only the lower edge is worked out, so a call with top 0
// answers the height of caption and table together. At scale 1 that is 42 + 79 = 121.
int CGridPrint::NutrientTable(CDC* dc, int top, bool print) {
  const GridPrintSettings& settings = GridPrintSettingsOfProcess();
  const double u = scale_y_;
  const int table_top = top + static_cast<int>((19.964 + 7.4865 + 14.973) * u);
  const int table_height = static_cast<int>(79.85601 * u);
  if (!print) return table_top + table_height;
  {
    ArialFont font(dc, 16 * scale_y_, 6 * scale_x_);
    // The text height is subtracted so that the caption's lower edge, not its top, sits at the
    // fixed distance below top.
    dc->TextOut(
        left_edge_, top + static_cast<int>(19.964 * u) - dc->GetTextExtent("Ag", 2).cy,
        settings.recipePer100g ? CString("Inhaltsstoffe für 100 g"_ansi) : CString("Inhaltsstoffe pro Portion"));
  }
  const int width = right_edge_ - left_edge_;
  const int middle = table_top + table_height / 2;
  CPen* pen = dc->SelectObject(static_cast<CPen*>(dc->SelectStockObject(BLACK_PEN)));
  for (int y : {table_top, middle, table_top + table_height}) Line(dc, left_edge_, y, right_edge_, y);
  // One line more than there are columns closes the table on the right. Multiplying before
  // dividing keeps rounding from adding up: with a width of 1000 the lines fall at 0, 90, 181 and
  // so on, and the last exactly at 1000.
  for (int k = 0; k <= kNutrientColumns; ++k) {
    const int x = left_edge_ + width * k / kNutrientColumns;
    Line(dc, x, table_top, x, table_top + table_height);
  }
  if (pen) dc->SelectObject(pen);
  const int inset = static_cast<int>(2.4955 * scale_x_);
  for (int k = 0; k < kNutrientColumns; ++k) {
    const int x = left_edge_ + width * k / kNutrientColumns + inset;
    // Either list may be shorter than the table, which leaves cells blank; entries past the
    // eleventh are not printed.
    if (k < static_cast<int>(settings.nutrientNames.size())) {
      ArialFont font(dc, 9.35813 * scale_y_, 4.67906 * scale_x_);
      int y = table_top + static_cast<int>(2.4955 * u);
      // A comma or line feed in a name starts a new line in the cell and is itself not printed.
      for (const CString& line : SplitAt(settings.nutrientNames[static_cast<std::size_t>(k)], "\n,")) {
        dc->TextOut(x, y, line);
        y += static_cast<int>(9.982 * u);
      }
    }
    if (k < static_cast<int>(settings.nutrientValues.size())) {
      ArialFont font(dc, 10.917813 * scale_y_, 5.3029381 * scale_x_);
      dc->TextOut(x, middle + static_cast<int>(4 * 2.4955 * u), settings.nutrientValues[static_cast<std::size_t>(k)]);
    }
  }
  return table_top + table_height;
}

// Chooses where the blocks go by comparing heights in printer pixels. With 3000 printable, a table
// of 300 and an allergen block of 200: cells of 1500 and a preparation of 800 fit together (case
// 0); a preparation of 1200 does not, but the rest does (case 1); cells of 2600 leave no room even
// for table and allergens (case 2).
void CGridPrint::PlanRecipeBlocks(CDC* dc) {
  const GridPrintSettings& settings = GridPrintSettingsOfProcess();
  recipe_case_ = 0;
  preparation_pages_ = 0;
  // The same size as the body font in LayOutTextBlock, so that the lines wrapped here are the
  // lines printed later.
  ArialFont font(dc, 14 * scale_y_, 6 * scale_x_);
  const double step = kTextLineStep * scale_y_;
  const auto block_height = [step](std::size_t lines) { return static_cast<int>((2 + lines) * step); };
  const int table = NutrientTable(dc, 0, false);
  const int allergen = block_height(WrapText(dc, allergen_text_).size());
  const std::vector<CString> preparation = WrapText(dc, settings.preparationText);
  // The cell block is kept in screen pixels and must be scaled before it is added to the other
  // heights.
  const int cells = static_cast<int>(cell_block_height_ * scale_y_);
  const int printable = bottom_edge_ - top_edge_;
  if (cells + table + allergen + block_height(preparation.size()) <= printable)
    recipe_case_ = 0;
  else
    recipe_case_ = cells + table + allergen <= printable ? 1 : 2;
  if (recipe_case_ == 0) return;

  // The pages the preparation text needs; in case 2 the other blocks go in front of it.
  std::vector<CString> rest = preparation;
  int top = top_edge_ + (recipe_case_ == 2 ? table + allergen : 0);
  CString heading = "Zubereitung:";
  // The body runs at least once, so an empty preparation text still gets a page. Case 2 needs that
  // page for the table and the allergen text.
  do {
    const std::size_t before = rest.size();
    LayOutTextBlock(dc, heading, rest, top, false);
    // Without this the loop would not end when no line fits below top.
    if (rest.size() == before && !rest.empty()) rest.erase(rest.begin());  // a page takes at least a line
    heading.Empty();
    top = top_edge_;
    ++preparation_pages_;
  } while (!rest.empty());
}

// Pages of a job must come in ascending order: the page on which the preparation starts fills
// preparation_rest_, and each later page prints from what the one before left there.
void CGridPrint::PrintRecipeBlocks(CDC* dc, int page, int cells_bottom) {
  const GridPrintSettings& settings = GridPrintSettingsOfProcess();
  const int cell_pages = page_columns_ * page_rows_;
  CString allergen_heading = T(kAllergenHeadingText);
  allergen_heading += ":";
  auto table_and_allergen = [&](int top) {
    top = NutrientTable(dc, top, true);
    std::vector<CString> allergen;
    {
      // The font is needed for measuring only; the scope ends before LayOutTextBlock selects its
      // own.
      ArialFont font(dc, 14 * scale_y_, 6 * scale_x_);
      allergen = WrapText(dc, allergen_text_);
    }
    return LayOutTextBlock(dc, allergen_heading, allergen, top, true);
  };
  auto preparation = [&](int top, bool first) {
    if (first) {
      ArialFont font(dc, 14 * scale_y_, 6 * scale_x_);
      preparation_rest_ = WrapText(dc, settings.preparationText);
    }
    LayOutTextBlock(dc, first ? CString("Zubereitung:") : CString(), preparation_rest_, top, true);
  };
  // With two cell pages, case 0 puts everything below the cells on page 2. Case 1 puts table and
  // allergens there and starts the preparation on page 3. Case 2 starts all blocks on page 3 and
  // continues the preparation from page 4.
  switch (recipe_case_) {
    case 0:
      if (page == cell_pages) preparation(table_and_allergen(cells_bottom), true);
      break;
    case 1:
      if (page == cell_pages) table_and_allergen(cells_bottom);
      if (page > cell_pages) preparation(top_edge_, page == cell_pages + 1);
      break;
    default:
      if (page == cell_pages + 1) preparation(table_and_allergen(top_edge_), true);
      if (page > cell_pages + 1) preparation(top_edge_, false);
      break;
  }
}

// Draws one of two layouts. With headerStyle1 the head appears on whatever page is asked for;
// otherwise it is drawn only in recipe mode and only on page 1.
void CGridPrint::PrintRecipeHead(CDC* dc, int page) {
  const GridPrintSettings& settings = GridPrintSettingsOfProcess();
  const int head = RecipeHeadHeight();
  if (settings.headerStyle1) {
    ArialFont font(dc, 16 * scale_y_, 6 * scale_x_);
    const double e = 16 * scale_y_;
    // Base line of the layout, one text height above the end of the head area. With head 200 and e
    // 32, b is 168 and the first header line is printed at 216, the next at 248.
    const double b = head - e;
    int first_columns = 0;
    for (int column = 0; column < std::min(4, state_->columnCount); ++column)
      first_columns += state_->ColumnWidth(column);
    // The right edge of the first four columns, or of fewer if the grid has fewer, so the vertical
    // rule follows the column widths.
    const int l = left_edge_ + static_cast<int>(first_columns * scale_x_);
    const std::vector<CString> lines = SplitAt(settings.recipeHeaderLines, "\r\n");
    for (std::size_t k = 0; k < std::min<std::size_t>(5, lines.size()); ++k)
      dc->TextOut(left_edge_, static_cast<int>(b + (static_cast<double>(k) + 1.5) * e), lines[k]);
    // Without text 2 the first text moves down a line and further left, and the vertical rule
    // starts one line lower.
    const bool no_second = settings.HeaderText(2).IsEmpty();
    CPen* pen = dc->SelectObject(static_cast<CPen*>(dc->SelectStockObject(BLACK_PEN)));
    Line(dc, l, static_cast<int>(b + (no_second ? 5 : 4) * e), l, top_edge_);
    Line(dc, left_edge_, static_cast<int>(b + 7 * e), right_edge_ - 16, static_cast<int>(b + 7 * e));
    if (pen) dc->SelectObject(pen);
    const auto at = [&](int k, double x, double y) {
      dc->TextOut(static_cast<int>(x), static_cast<int>(y), settings.HeaderText(k));
    };
    const double h = scale_x_;
    const double x1 = l - (no_second ? 100 : 80) * h;
    at(1, x1, b + (no_second ? 5.5 : 4.5) * e);
    // Text 2 is right-aligned to the end of text 1, so the two line up on their last characters.
    // The end is measured with the font still selected here.
    const int end1 = static_cast<int>(x1) + static_cast<int>(dc->GetTextExtent(settings.HeaderText(1)).cx);
    const UINT align = dc->SetTextAlign(TA_RIGHT | TA_TOP);
    dc->TextOut(end1, static_cast<int>(b + 5.75 * e), settings.HeaderText(2));
    dc->SetTextAlign(align);
    at(3, l - 100 * h, b + 7.5 * e);
    at(4, l + 7 * h, b + 4.5 * e);
    at(5, l + 7 * h, b + 5.75 * e);
    at(6, l + 7 * h, b + 7.5 * e);
    at(7, l + 7 * h, b + 8.75 * e);
    at(8, l - 236 * h, b + 7.5 * e);
    return;
  }
  if (!settings.recipeMode || page != 1) return;
  ArialFont font(dc, 16 * scale_y_, 6 * scale_x_);
  const int line = dc->GetTextExtent("Ag", 2).cy;
  // Two lines above the head's end, so text 8 is printed exactly at head and the three label rows
  // start two lines below it.
  const int b = head - 2 * line;
  dc->TextOut(left_edge_, b + 2 * line, settings.HeaderText(8));
  // Label and amount of texts 3, 6 and 1, split at their first double blank.
  const int order[] = {3, 6, 1};
  CString labels[3], amounts[3];
  int widest_label = 0, widest_amount = 0;
  for (int i = 0; i < 3; ++i) {
    const CString& text = settings.HeaderText(order[i]);
    // "Portion    120" becomes the label "Portion" and the amount "120" after trimming. A text
    // without a double blank is all label.
    const int split = text.Find("  ");
    labels[i] = split >= 0 ? text.Left(split) : text;
    amounts[i] = split >= 0 ? text.Mid(split + 2) : CString();
    amounts[i].TrimLeft();
    amounts[i].TrimRight();
    // Added after trimming and before measuring, so the column is wide enough for the unit: "120"
    // becomes "120,0 g".
    if (i == 0) amounts[i] += ",0 g";
    widest_label = std::max(widest_label, static_cast<int>(dc->GetTextExtent(labels[i]).cx));
    widest_amount = std::max(widest_amount, static_cast<int>(dc->GetTextExtent(amounts[i]).cx));
  }
  // Common right edge of the amounts. All three rows have to be measured before the first is
  // drawn, so that the widest amount still clears the widest label.
  const int amount_right = left_edge_ + widest_label + static_cast<int>(15.37811 * scale_x_) + widest_amount;
  for (int i = 0; i < 3; ++i) {
    dc->TextOut(left_edge_, b + (4 + i) * line, labels[i]);
    const UINT align = dc->SetTextAlign(TA_RIGHT | TA_TOP);
    dc->TextOut(amount_right, b + (4 + i) * line, amounts[i]);
    dc->SetTextAlign(align);
  }
}
