#pragma once
// The print library the nutrient display hands its texts to: a text of lines, tab-separated columns, is
// printed as a table over as many pages as it needs, through the print dialog (without a display a PDF in
// "PRINT" of the data root). Ingredient lines carry a mark of their nesting level, which chooses the
// line's colours from the rules set before. It sits on the drawing layer.

#include <string>
#include <vector>

#include "framework/gdi_types.h"
#include "framework/types.h"

#define PRINT_API __attribute__((visibility("default")))

extern "C" {
// Level records of eight 32-bit values each: level, 1, 1, then background, text, highlight, highlight
// text and grey (COLORREF). They stay until the next call; 1.
PRINT_API LONG KPrintSetTListColorRules(LONG count, const LONG* records);
// A nutrient or ingredient list: the first line is the title, the rest the table; 1 printed, 0 not.
PRINT_API LONG KPrintNutrienListString(const char* text, HWND owner);
// The comparison of several foods, the same way, across the page.
PRINT_API LONG KPrintMultiNutrientDisplay(const char* text, HWND owner);
}

namespace print {

struct LevelColours {
  LONG level = 0;
  COLORREF background = RGB(255, 255, 255);
  COLORREF text = RGB(0, 0, 0);
};

// One line of the table: its cells and the nesting level its mark named (-1 without a mark).
struct TableLine {
  std::vector<std::string> cells;
  int level = -1;
};

// The lines of a text, the ingredient marks "[{§$" level ... "$§]}" taken off.
PRINT_API std::vector<TableLine> ParseTable(const std::string& text);
// The colours of a level by the rules set; white and black for a level without a rule.
PRINT_API LevelColours ColoursOf(int level);

}  // namespace print
