/*
 * Turns a text of lines and tab-separated columns into a table on a printer chosen in a dialog.
 * The exported print calls hand the text to PrintText, which has ParseTable cut it into lines,
 * takes the first as the title and gives the rest to PrintTable. Row colours come from ColoursOf,
 * which reads the one rule list that KPrintSetTListColorRules replaces, so rules must be set
 * before the print call they are meant for. The print calls answer 1 for a finished job and 0 for
 * a null text, a cancelled dialog or a failed job.
 */
#include "print/print_library.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "gui/dc.h"
#include "gui/printing.h"
#include "gui/wnd.h"
#include "win/interaction.h"
#include "win/trace.h"

namespace {

// Both marks are four bytes long, and ParseTable skips the opening one with a literal 4; a change
// of length must be made there too.
constexpr char kMarkOpen[] = "[{\xA7$";
constexpr char kMarkClose[] = "$\xA7]}";

std::vector<print::LevelColours>& Rules() {
  static std::vector<print::LevelColours> rules;
  return rules;
}

// Gives one part more than there are separators: "a\n" gives "a" and "", and an empty text gives
// one empty part, so a parsed line has at least one cell.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + 1)
    parts.push_back(text.substr(from, at - from));
  parts.push_back(text.substr(from));
  return parts;
}

// The page in printer pixels, within a margin of 15 mm.
struct Page {
  int left, top, right, bottom;
};

Page PageOf(CDC& dc) {
  // Whole pixels per millimetre, rounded down: 600 dpi gives 6000 / 254 = 23, so a margin of 345
  // pixels.
  const int mm_x = std::max(1, dc.GetDeviceCaps(LOGPIXELSX)) * 10 / 254;
  const int mm_y = std::max(1, dc.GetDeviceCaps(LOGPIXELSY)) * 10 / 254;
  return Page{15 * mm_x, 15 * mm_y, dc.GetDeviceCaps(HORZRES) - 15 * mm_x, dc.GetDeviceCaps(VERTRES) - 15 * mm_y};
}

// Lays the table out and prints it; false when the job failed (then nothing is left of it).
bool PrintTable(CDC& dc, const std::string& title, const std::vector<print::TableLine>& lines) {
  DOCINFO document{};
  document.lpszDocName = title.c_str();
  if (dc.StartDoc(&document) <= 0) return false;
  const int height = std::max(1, dc.GetDeviceCaps(LOGPIXELSY)) * 10 / 72;  // 10 points
  CFont font, bold;
  font.CreateFont(-height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  bold.CreateFont(-height * 14 / 10, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  const Page page = PageOf(dc);
  // The font must be selected before the widths are measured, as GetTextExtent uses the selected
  // one.
  CFont* previous = dc.SelectObject(&font);
  // Each column as wide as its widest cell, the last one takes what is left; too wide a table shares the
  // page among its columns.
  std::vector<int> widths;
  for (const print::TableLine& line : lines)
    for (std::size_t c = 0; c < line.cells.size(); ++c) {
      if (widths.size() <= c) widths.push_back(0);
      widths[c] = std::max<int>(widths[c], dc.GetTextExtent(line.cells[c].c_str(), static_cast<int>(line.cells[c].size())).cx);
    }
  const int gap = height;
  long total = 0;
  for (int& w : widths) total += (w += gap);
  const int room = page.right - page.left;
  // The widths include their gaps here: 3000 and 5000 in a room of 4000 shrink to 1500 and 2500.
  if (total > room)
    for (int& w : widths) w = static_cast<int>(static_cast<long>(w) * room / total);
  const int line_height = height * 12 / 10;
  int y = page.bottom;
  bool ok = true;
  int page_number = 0;
  const auto new_page = [&]() {
    if (page_number > 0 && dc.EndPage() <= 0) return false;
    if (dc.StartPage() <= 0) return false;
    ++page_number;
    y = page.top;
    dc.SelectObject(&bold);
    dc.TextOut(page.left, y, title.c_str(), static_cast<int>(title.size()));
    y += 2 * line_height;
    dc.SelectObject(&font);
    return true;
  };
  // Called before the loop, so a table without rows still gives one page with its title.
  ok = new_page();
  for (std::size_t i = 0; ok && i < lines.size(); ++i) {
    if (y + line_height > page.bottom && !(ok = new_page())) break;
    const print::TableLine& line = lines[i];
    const print::LevelColours colours = print::ColoursOf(line.level);
    if (line.level >= 0) {
      const RECT band{page.left, y, page.right, y + line_height};
      dc.FillSolidRect(&band, colours.background);
    }
    dc.SetTextColor(colours.text);
    // In opaque mode the text would paint its own background over the row's band.
    dc.SetBkMode(TRANSPARENT);
    int x = page.left;
    for (std::size_t c = 0; c < line.cells.size() && c < widths.size(); ++c) {
      RECT cell{x, y, x + widths[c] - gap / 2, y + line_height};
      dc.DrawText(line.cells[c].c_str(), static_cast<int>(line.cells[c].size()), &cell,
                  DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
      x += widths[c];
    }
    y += line_height;
  }
  // The local fonts must no longer be selected in the DC when they are destroyed.
  if (previous) dc.SelectObject(previous);
  if (ok) ok = dc.EndPage() > 0 && dc.EndDoc() > 0;
  if (!ok) dc.AbortDoc();
  return ok;
}

LONG PrintText(const char* text, HWND owner, bool landscape) {
  if (!text) return 0;
  std::vector<print::TableLine> lines = print::ParseTable(text);
  // Only the first cell becomes the title; further cells of the first line are dropped with it.
  const std::string title = lines.empty() || lines.front().cells.empty() ? std::string() : lines.front().cells[0];
  if (!lines.empty()) lines.erase(lines.begin());
  CPrintDialog dialog(FALSE, PD_RETURNDC | PD_NOSELECTION | PD_NOPAGENUMS, owner ? CWnd::FromHandle(owner) : nullptr);
  dialog.m_pd.hwndOwner = owner;
  if (dialog.DoModal() != IDOK) return 0;
  if (landscape && !dialog.Choice().landscape) {
    // A comparison of several foods needs the page's width.
    PrinterChoice choice = dialog.Choice();
    choice.landscape = true;
    dialog.SetChoice(choice);
    dialog.CreatePrinterDC();
  }
  if (!dialog.GetPrinterDC()) return 0;
  CDC dc;
  dc.Attach(dialog.GetPrinterDC());
  // The handle now belongs to dc, which deletes it below, so the dialog must not keep it.
  dialog.m_pd.hDC = nullptr;
  const bool printed = PrintTable(dc, title, lines);
  dc.DeleteDC();
  win::Trace("print", printed ? "the list was printed" : "the list's print job failed");
  return printed ? 1 : 0;
}

}  // namespace

namespace print {

// Blank lines at the end are dropped, while those between rows stay, so an empty text gives no
// lines.
std::vector<TableLine> ParseTable(const std::string& text) {
  std::vector<TableLine> lines;
  for (std::string line : Split(text, '\n')) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    TableLine parsed;
    const std::size_t open = line.find(kMarkOpen);
    if (open != std::string::npos) {
      const std::size_t close = line.find(kMarkClose, open);
      const std::string mark = line.substr(open + 4, close == std::string::npos ? std::string::npos : close - open - 4);
      // Only the leading digits count: "1s" gives level 1, and a mark without a number gives 0.
      parsed.level = std::atoi(mark.c_str());
      // Cuts the mark and whatever follows it before the split, so that none of it lands in the
      // last cell.
      line.erase(open);
    }
    parsed.cells = Split(line, '\t');
    lines.push_back(std::move(parsed));
  }
  while (!lines.empty() && lines.back().cells.size() == 1 && lines.back().cells[0].empty()) lines.pop_back();
  return lines;
}

// The first rule for a level wins; a level without one gets the default colours of LevelColours.
LevelColours ColoursOf(int level) {
  for (const LevelColours& rule : Rules())
    if (rule.level == level) return rule;
  return LevelColours{level};
}

}  // namespace print

extern "C" {

// Replaces the whole list; null records or a count of 0 leave it empty.
PRINT_API LONG KPrintSetTListColorRules(LONG count, const LONG* records) {
  std::vector<print::LevelColours>& rules = Rules();
  rules.clear();
  for (LONG i = 0; records && i < count; ++i) {
    const LONG* record = records + 8 * i;
    // Records lie eight LONGs apart; the level is at 0, the background at 3 and the text colour at
    // 4.
    rules.push_back(print::LevelColours{record[0], static_cast<COLORREF>(record[3]), static_cast<COLORREF>(record[4])});
  }
  return 1;
}

PRINT_API LONG KPrintNutrienListString(const char* text, HWND owner) { return PrintText(text, owner, false); }

PRINT_API LONG KPrintMultiNutrientDisplay(const char* text, HWND owner) { return PrintText(text, owner, true); }

}
