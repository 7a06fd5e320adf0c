// The nutrient list 1044 of the display and its headings: one line per nutrient with a value column per
// item (the most recently added first), the header rows of a comparison, the heading and caption texts,
// the lines of the comparison list 1410, and the same table as text for copying.

#include <algorithm>
#include <string>
#include <vector>

#include "common/key/foodstuff_key.h"
#include "common/numbers/quantity.h"
#include "frame/display_item.h"
#include "frame/item_lists.h"
#include "frame/module_tag.h"
#include "gui/dc.h"
#include "gui/surface.h"
#include "gui/system_metrics.h"
#include "nutrients/display_texts.h"
#include "nutrients/nut_dlg.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace {

using display_texts::Count;
using display_texts::GramsText;
using display_texts::Text;

constexpr LONG kPersonText = 5125006;         // " Person"
constexpr LONG kPersonsText = 5125007;        // " Personen"
constexpr LONG kGroupText = 5125018;          // "GV"
constexpr LONG kOneText = 5125019;            // "eine"
constexpr LONG kShowNutrientsText = 5129011;  // "Inhaltsstoffe anzeigen"
constexpr LONG kNutrientsForText = 5325001;   // "Inhaltsstoffe für "
constexpr LONG kClientText = 5325002;         // "Klient"
constexpr LONG kOneDayText = 5325003;         // " über einen Tag, "
constexpr LONG kOverText = 5325004;           // " über "
constexpr LONG kDaysText = 5325005;           // " Tage, "
constexpr LONG kClientsText = 5325006;        // "Klienten"

CString Number(long long value) { return CString(std::to_string(value)); }

// An entry counts only when it has an amount. Callers that go through here may use m_amount
// unchecked, and those looping over the items skip a null result, which drops that item's column
// from headings and values alike.
const CKDNutItem* Listed(const CPointerArray& items, int i) {
  const auto* item = static_cast<const CKDNutItem*>(items.GetAt(i));
  return item && item->m_amount ? item : nullptr;
}

CString DisplayLine(const CKDNutItem& item) {
  return item.m_amount->m_key.GetDisplayText() + " - " + item.m_amount->m_name;
}

// The copy text gives the unit a column of its own: a line ending in a digit gets an empty unit column, any
// other has its last blank (between number and unit) made a tab.
CString CopyLine(CString line) {
  // Without this return the index of the last character below would be -1.
  if (line.IsEmpty()) return line;
  const char last = line[line.GetLength() - 1];
  if (last >= '0' && last <= '9') return line + "\t ";
  std::string text = line.str();
  // Searching from the end leaves blanks inside the nutrient name alone: "Fett gesamt\t3,5 g"
  // becomes "Fett gesamt\t3,5\tg". A line without a blank stays as it is.
  const auto blank = text.rfind(' ');
  if (blank != std::string::npos) text[blank] = '\t';
  return CString(text);
}

// The widths of the list's lines, measured with the list's font on its device context, or, when the list
// has none, on the screen's ("DISPLAY") with the window's font.
class LineMeasure {
 public:
  // The font is selected into the device context for the object's lifetime, because text extents
  // depend on it. A null answer to WM_GETFONT means the control uses the system font, so nothing
  // is selected and old_font_ stays null.
  LineMeasure(HWND list, HWND window) : list_(list), dc_(::GetDC(list)) {
    if (!dc_) {
      display_.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
      dc_ = &display_;
    }
    const HWND font_source = dc_ == &display_ ? window : list;
    const auto font = reinterpret_cast<HGDIOBJ>(::SendMessage(font_source, WM_GETFONT, 0, 0));
    if (font) old_font_ = dc_->SelectObject(font);
    TEXTMETRIC metrics;
    dc_->GetTextMetrics(&metrics);
    // 6 stands in when the metrics give no usable average width, so AverageWidth is at least 1.
    average_width_ = metrics.tmAveCharWidth >= 1 ? static_cast<int>(metrics.tmAveCharWidth) : 6;
  }
  ~LineMeasure() {
    // The old font goes back before the context is released. Only a context from GetDC may be
    // passed to ReleaseDC; display_ is a member and is left out.
    if (old_font_) dc_->SelectObject(old_font_);
    if (dc_ != &display_) ::ReleaseDC(list_, dc_);
  }
  // A copy would restore the font and release the same context a second time.
  LineMeasure(const LineMeasure&) = delete;
  LineMeasure& operator=(const LineMeasure&) = delete;

  bool OnList() const { return dc_ != &display_; }
  int AverageWidth() const { return average_width_; }
  int Width(const CString& line, const std::vector<int>& stops) const {
    const CSize extent = dc_->GetTabbedTextExtent(line, static_cast<int>(stops.size()), stops.data());
    return LOWORD(static_cast<DWORD>(extent.cx));
  }

 private:
  HWND list_;
  CDC display_;
  HDC dc_;
  HGDIOBJ old_font_ = nullptr;
  int average_width_ = 6;
};

}  // namespace

// Appends the lines without emptying the list first. The headings must already be built, since
// heading_text_ opens the copy text and first_header_ and second_header_ become the first two
// lines of a comparison.
void CKDNutDlg::FillNutrientList(int rows, int mode) {
  copy_text_ = heading_text_;
  const int unit_x = LOWORD(static_cast<DWORD>(GetDialogBaseUnits()));
  const CPointerArray& items = CurrentItems();
  const int count = items.GetCount();
  const LineMeasure measure(nutrient_list_.m_hWnd, m_hWnd);
  const int average = measure.AverageWidth();

  // The list box takes tab stops in dialog units, so the numbers are divided by the horizontal
  // base unit. With a base unit of 8 this gives 190 for a single item, 56 for clients and 50 for
  // foods. As only one stop is sent, it repeats at every multiple.
  int stop = (count == 1 ? 1520 : IsClientListCurrent() ? 450 : 400) / unit_x;
  ::SendMessage(nutrient_list_.m_hWnd, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop));
  const std::vector<int> one_stop(1, stop);
  // At least one stop is kept so that the array is not empty when there are no items.
  const std::vector<int> stops(static_cast<std::size_t>(std::max(count, 1)), stop);
  int width = 0;
  if (count >= 2) {
    for (const CString* header : {&first_header_, &second_header_}) {
      nutrient_list_.AddString(header->c_str());
      width = std::max(width, measure.Width(*header, one_stop));
    }
  }

  // Item 0 decides which nutrients appear and in what order; the other items are read at the same
  // row index. The loop ends at its first missing row, and without item 0 no nutrient line is
  // written.
  const CKDNutItem* first = ItemAt(0);
  bool added = false;
  for (int r = 0; r < rows && first; ++r) {
    const CKDNutRow* nutrient = first->Row(r);
    if (!nutrient) break;
    const CString code = nutrient->Code();
    // Whether a nutrient counts as zero is tested on the value per 100 g or per portion, even when
    // the line prints another mode.
    const int test_mode = mode == kPer100g ? kPer100g : kPerPortion;
    CString line;
    bool shown = zero_values_ != 0;
    if (count == 1) {
      const CString name = KNutName(code.c_str()) ? KNutName(code.c_str()) : "";
      // A name beginning with an underscore is formatted with divisor 0 instead of the item's own,
      // here and in the comparison below.
      const double divisor = name.Left(1) == "_" ? 0.0 : Divisor(*first, mode);
      line = name + "\t" + nutrient->FormatValue(mode, divisor);
      shown = shown || nutrient->GetValue(test_mode, divisor) != 0.0;
    } else {
      const CString name = KNutShortName(code.c_str()) ? KNutShortName(code.c_str()) : "";
      line = name;
      // This runs backwards like the heading loops, so each value stands under its own item's key.
      for (int i = count - 1; i >= 0; --i) {
        const CKDNutItem* item = Listed(items, i);
        if (!item) continue;
        const CKDNutRow* row = item->Row(r);
        const double divisor = name.Left(1) == "_" ? 0.0 : Divisor(*item, mode);
        // The tab comes before the check for a missing row, so an item lacking this nutrient
        // leaves an empty cell and later columns keep their place.
        line += "\t";
        if (!row) continue;
        line += row->FormatValue(mode, divisor);
        shown = shown || row->GetValue(test_mode, divisor) != 0.0;
      }
    }
    if (shown) {
      nutrient_list_.AddString(line.c_str());
      width = std::max(width, measure.Width(line, stops) + average);
      added = true;
    }
    // This stands outside the test above, so the copy text also gets the zero lines that the list
    // hides.
    copy_text_ += CopyLine(line) + "\n";
  }
  // Wider fonts get extra room that grows with the number of items: two items at an average width
  // of 8 add 2 * 8 * 8 * 2 / 6 = 42.
  if (average >= 7) width += count * average * average * 2 / 6;
  // The factor is the base unit over 8: a width of 400 stays 400 at base unit 8 and becomes 500 at
  // 10. A single item gets extent 0, so its list does not scroll sideways.
  nutrient_list_.SetHorizontalExtent(count == 1 ? 0 : static_cast<int>(width * unit_x * 0.125));
  // RebuildHeadings and the copy table read this member, so a fill in another mode changes their
  // amounts too.
  amount_mode_ = mode;
  if (mode == kPerCustomGrams) CheckItem(kPerCustomRadio, true);
  // Measured on the screen instead: said once for the fill, not for each line.
  if (added && !measure.OnList()) win::ShowMessageBox(m_hWnd, "Kein DC", kPelgraModule, MB_OK);
}

// The kind selects the second header: 2 writes each portion in grams, 3 the consumed grams, any
// other value "=". Header texts are only rewritten for two or more items; the caption always comes
// from item 0.
void CKDNutDlg::BuildFoodHeadings(BOOL caption, int kind) {
  heading_text_ = Text(kNutrientsForText);
  const CPointerArray& items = CurrentItems();
  const int count = items.GetCount();
  const CKDNutItem* first = Listed(items, 0);
  if (count == 1 && first) heading_text_ += DisplayLine(*first);
  if (count >= 2) {
    first_header_ = "BLS";
    second_header_ = kind == 3 ? "Verzehr" : "Portion";
    for (int i = count - 1; i >= 0; --i) {
      const CKDNutItem* item = Listed(items, i);
      if (!item) continue;
      const CFK& key = item->m_amount->m_key;
      heading_text_ += "\t" + key.GetDisplayText();
      // The type letter and provider are written for each key, the tail only for the types tested
      // below.
      first_header_ += "\t" + CString(key.GetTypeChar()) + key.GetProvider();
      const char type = key.GetTypeChar();
      if (type == '?' || type == 'B' || type == 'R' || type == 'U' || type == 'X' || type == 'b')
        first_header_ += key.GetKeyTail();
      second_header_ += "\t";
      if (kind == 2)
        second_header_ += GramsText(item->m_amount->m_amount);
      else if (kind == 3)
        second_header_ += GramsText(item->m_amount->m_consumed);
      else
        second_header_ += "=";
    }
  }
  caption_text_ = first ? DisplayLine(*first) : CString();
  if (caption) SetWindowText(caption_text_.c_str());
  if (food_label_height_ > 0 && first) SetItemText(kFoodLabel, first->m_amount->m_name);
}

// Filling the comparison list also sets caption_text_ and the window text. The heading therefore
// replaces caption_text_ at the end, and the window shows it only when a caption is asked for.
void CKDNutDlg::BuildClientHeadings(BOOL caption, int mode) {
  const CPointerArray& items = CurrentItems();
  const CKDNutItem* first = ItemAt(0);
  heading_text_ = Text(kNutrientsForText);
  if (!(first && first->IsGroupItem())) heading_text_ += Text(kClientText);
  heading_text_ += " " + GetClientTitle(0, mode);
  if (items.GetCount() >= 1) {
    FillClientItemList(mode);
    first_header_ = "Klient";
    second_header_ = mode == kPerConsumed ? "Verzehr" : "Portion";
    for (int i = items.GetCount() - 1; i >= 0; --i) {
      const CKDNutItem* item = Listed(items, i);
      if (!item) continue;
      const CKDNutAmount& amount = *item->m_amount;
      first_header_ += "\t" + amount.m_key.GetDisplayText();
      second_header_ += "\t";
      if (mode == kPer100g || mode == kPerConsumed || mode == kPerCustomGrams) {
        second_header_ += "=";
        continue;
      }
      // The total is divided by whatever the mode names. 6000 g for 3 days and 2 persons stays
      // 6000 per portion, and gives 3000 per person, 2000 per day and 1000 per person and day.
      double grams = amount.m_amount;
      if (mode != kPerPortion && mode != kPerPerson) grams /= Count(amount.m_days);
      if (mode != kPerPortion && mode != kPerDay) grams /= Count(amount.m_persons);
      second_header_ += GramsText(grams);
    }
  }
  caption_text_ = heading_text_;
  if (caption) SetWindowText(caption_text_.c_str());
}

// Uses the mode of the last fill. For foods, portion becomes kind 2, consumed kind 3 and every
// other mode kind 1, whose second header shows "=".
void CKDNutDlg::RebuildHeadings() {
  if (IsClientKey())
    BuildClientHeadings(TRUE, amount_mode_);
  else
    BuildFoodHeadings(TRUE, amount_mode_ == kPerPortion ? 2 : amount_mode_ == kPerConsumed ? 3 : 1);
}

void CKDNutDlg::UpdateCaption() { SetWindowText(ItemCount() >= 2 ? T(kShowNutrientsText) : caption_text_.c_str()); }

CString CKDNutDlg::BuildTitle(BOOL tabbed) const {
  const CPointerArray& items = CurrentItems();
  const int count = items.GetCount();
  if (count == 1) {
    const CKDNutItem* only = Listed(items, 0);
    const CString line = only ? only->m_amount->m_key.GetDisplayText() + " - " + only->m_amount->m_name : CString();
    return tabbed ? line : Text(kNutrientsForText) + line;
  }
  CString title = tabbed ? CString() : Text(kNutrientsForText);
  // Two tabs per item match the number and unit columns each value takes in print form, so three
  // items give six tabs.
  CString padding;
  for (int i = 0; i < count; ++i) padding += "\t\t";
  for (int i = count - 1; i >= 0; --i) {
    const CKDNutItem* item = Listed(items, i);
    if (!item) continue;
    const CKDNutAmount& amount = *item->m_amount;
    if (tabbed)
      title += amount.m_key.GetDisplayText() + "\t" + amount.m_name + padding + "\n";
    else
      title += "\n" + amount.m_key.GetDisplayText() + " - " + amount.m_name;
  }
  if (tabbed) title += " \t " + padding + "\n";
  return title;
}

// Returns an empty text for an index outside the list or an item without an amount.
CString CKDNutDlg::GetClientTitle(int index, int mode) const {
  const CPointerArray& items = CurrentItems();
  if (index < 0 || index >= items.GetCount()) return CString();
  const CKDNutItem* item = Listed(items, index);
  if (!item) return CString();
  const CKDNutAmount& amount = *item->m_amount;
  LONG days = amount.m_days, persons = amount.m_persons;
  const bool group = item->IsGroupItem();

  // The client by his key and name; a plan's key names its client, and the title says it is his plan.
  const CFK& key = amount.m_key;
  const char type = key.GetTypeChar();
  const bool plan = type == 'E' || type == 'H';
  CString title;
  if (plan) {
    CFK client;
    client.SetParts(type == 'H' ? 'F' : 'C', key.GetProvider().c_str(), key.GetVersionedIdent().c_str(),
                    key.GetVersion().c_str());
    title = client.GetDisplayTextWithIdent();
  } else {
    title = type == 'C' || type == 'F' ? key.GetDisplayTextWithIdent() : key.GetDisplayText();
  }
  if (!amount.m_name.IsEmpty()) title += " " + amount.m_name;
  if (plan) title += ", Plan";
  // The title has to agree with the values shown: 7 days and 2 persons in per person and day mode
  // read as one day and one person.
  if (mode == kPerDay || mode == kPerPersonAndDay) days = 1;
  if (mode == kPerPerson || mode == kPerPersonAndDay) persons = 1;
  if (group) title += " '" + Text(kGroupText) + "'";
  // The catalogue's period texts end in ", " for the text that used to follow; the persons follow here.
  CString period = days == 1 ? Text(kOneDayText) : Text(kOverText) + Number(days) + Text(kDaysText);
  period.TrimRight(", ");
  title += period;
  // A group names its persons even when there is one; a single client gets the bracket only from
  // two persons on.
  if (group || persons > 1)
    title += " (" + (persons == 1 ? Text(kOneText) + Text(kPersonText) : Number(persons) + Text(kPersonsText)) + ")";
  return title;
}

// The title method is used only while the client list is current; otherwise each line is key and
// name. The returned text holds the same lines, each ended by a newline.
CString CKDNutDlg::FillItemList(CListBox& list, ClientTitle title, int mode) {
  list.ResetContent();
  CString all;
  const CPointerArray& items = CurrentItems();
  for (int i = items.GetCount() - 1; i >= 0; --i) {
    const CKDNutItem* item = Listed(items, i);
    if (!item) continue;
    // The index passed is the one in CurrentItems, not the position in the list box, which runs
    // the other way round.
    const CString line = IsClientListCurrent() && title ? (this->*title)(i, mode) : DisplayLine(*item);
    list.AddString(line.c_str());
    all += line + "\n";
  }
  return all;
}

// Outside the client list only the window text changes and caption_text_ keeps its value. For
// clients the period is taken from item 0 alone.
void CKDNutDlg::FillClientItemList(int mode) {
  FillItemList(comparison_list_, &CKDNutDlg::GetClientTitle, mode);
  if (!IsClientListCurrent()) {
    SetWindowText(T(kShowNutrientsText));
    return;
  }
  const CKDNutItem* first = ItemAt(0);
  const LONG days = first && first->m_amount ? first->m_amount->m_days : 0;
  caption_text_ = Text(kNutrientsForText) + Text(kClientsText) + " " +
                  (days == 1 ? Text(kOneDayText) : Text(kOverText) + Number(days) + Text(kDaysText));
  SetWindowText(caption_text_.c_str());
}

// A line of -1 leaves the selection untouched.
void CKDNutDlg::RestoreNutrientSelection(int line, BOOL redraw) {
  if (line != -1) nutrient_list_.SetCurSel(line);
  if (!redraw) return;
  // Switching drawing back on does not repaint what changed meanwhile, so the list is invalidated
  // afterwards.
  SendMessage(WM_SETREDRAW, TRUE);
  nutrient_list_.Invalidate();
}
