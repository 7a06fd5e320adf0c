/*
 * Runs an owner-drawn list box that keeps its own heap copy of each text and hands the pointer to
 * the list as the item's data. Comparing and drawing get the text back by index, or from that
 * pointer while an item is still being inserted. Drawing starts from the system colours, lets one
 * callback choose a colour record and another an indent level, then paints background, text, focus
 * frame and level bars in that order. The object owns the text copies and the tab stop, colour and
 * indent arrays, and frees them in its destructor.
 */
#include "common/listbox/string_list_box.h"

#include <algorithm>
#include <vector>

#include "gui/dc.h"
#include "gui/system_metrics.h"

namespace {

constexpr int kBarStep = 8;

// A COLORREF holds red in the lowest byte, so shifts of 0, 8 and 16 give red, green and blue.
int Channel(COLORREF colour, int shift) { return static_cast<int>((colour >> shift) & 0xFF); }
COLORREF FromChannels(int red, int green, int blue) {
  return static_cast<COLORREF>(red) | static_cast<COLORREF>(green) << 8 | static_cast<COLORREF>(blue) << 16;
}

}  // namespace

COLORREF LighterColour(COLORREF colour) {
  // Capping at 255 keeps a channel from spilling into the next one: 100 becomes 150, and 205 or
  // more becomes 255.
  const auto up = [](int c) { return c + 50 >= 255 ? 255 : c + 50; };
  return FromChannels(up(Channel(colour, 0)), up(Channel(colour, 8)), up(Channel(colour, 16)));
}

COLORREF DarkerColour(COLORREF colour) {
  // 200 becomes 50, and 150 or less becomes 0, so no channel turns negative.
  const auto down = [](int c) { return c <= 150 ? 0 : c - 150; };
  return FromChannels(down(Channel(colour, 0)), down(Channel(colour, 8)), down(Channel(colour, 16)));
}

CStringListBox::~CStringListBox() {
  delete[] tab_stops_;
  delete[] colours_;
  delete[] indents_;
  for (int i = 0; i < texts_.GetCount(); ++i) delete static_cast<CString*>(texts_.GetAt(i));
}

// The list gets the pointer in place of characters, which needs a list box that stores item data
// rather than strings. The copy is put in texts_ first, so it is already there during AddString. A
// null text is kept as an empty one.
int CStringListBox::AddStringKeep(const char* text) {
  auto* copy = new CString(text ? text : "");
  texts_.SetAt(texts_.GetCount(), copy);
  return AddString(reinterpret_cast<LPCTSTR>(copy));
}

void CStringListBox::ResetContentKeep() {
  // The items go first, since their data point to the copies deleted next.
  ResetContent();
  for (int i = 0; i < texts_.GetCount(); ++i) delete static_cast<CString*>(texts_.GetAt(i));
  texts_.RemoveAll();
}

CString CStringListBox::StoredText(int index) const {
  if (index < 0 || index >= texts_.GetCount()) return CString();
  const auto* text = static_cast<const CString*>(texts_.GetAt(index));
  return text ? *text : CString();
}

// Takes ownership of stops, which must come from new[] and must not be the array already held, as
// that is freed first. Null sets the count to 0, and items are then drawn without tabs.
void CStringListBox::SetItemTabStops(int count, int* stops) {
  delete[] tab_stops_;
  tab_stops_ = stops;
  tab_stop_count_ = stops ? count : 0;
}

// The text of an item in the list; one not yet in it (index -1 while it is inserted) is the copy its
// data points to.
CString CStringListBox::TextOf(UINT index, DWORD_PTR data) const {
  if (static_cast<int>(index) >= 0) return StoredText(static_cast<int>(index));
  const auto* text = reinterpret_cast<const CString*>(data);
  return text ? *text : CString();
}

void CStringListBox::MeasureItem(LPMEASUREITEMSTRUCT measure) {
  if (measure) measure->itemHeight = kItemHeight;
}

int CStringListBox::CompareItem(LPCOMPAREITEMSTRUCT compare) {
  if (!compare) return 0;
  const CString first = TextOf(compare->itemID1, compare->itemData1);
  const CString second = TextOf(compare->itemID2, compare->itemData2);
  // Bytes are compared unsigned, so those above 127 sort after ASCII. A text that begins another
  // sorts before it, because its closing zero is the smaller byte.
  const auto* a = reinterpret_cast<const unsigned char*>(first.c_str());
  const auto* b = reinterpret_cast<const unsigned char*>(second.c_str());
  for (;; ++a, ++b) {
    if (*a != *b) return *a < *b ? -1 : 1;
    if (!*a) return 0;
  }
}

void CStringListBox::DrawItem(LPDRAWITEMSTRUCT draw) {
  if (!draw) return;
  CDC* dc = CDC::FromHandle(draw->hDC);
  if (!dc) return;
  const int index = static_cast<int>(draw->itemID);
  const CString text = StoredText(index);
  bool selected = (draw->itemState & ODS_SELECTED) != 0;
  bool focus = (draw->itemState & ODS_FOCUS) != 0;

  COLORREF background = GetSysColor(COLOR_WINDOW);
  COLORREF text_colour = GetSysColor(COLOR_WINDOWTEXT);
  COLORREF selected_background = GetSysColor(COLOR_HIGHLIGHT);
  COLORREF selected_text = GetSysColor(COLOR_HIGHLIGHTTEXT);
  COLORREF frame = GetSysColor(COLOR_ACTIVEBORDER);
  CRect rect(draw->rcItem);
  // A copy for this item alone, because the indent below shifts the first stop.
  std::vector<int> stops(tab_stops_, tab_stops_ + tab_stop_count_);

  if (colour_callback_) {
    int emphasis = 0;
    // The callback returns an index into colours_, or -1 to keep the system colours. It may ask
    // for emphasis in either case.
    const int scheme = colour_callback_(colour_user_, colours_, draw->itemData, index, &emphasis);
    if (scheme != -1 && colours_) {
      const ListColourRecord& record = colours_[scheme];
      // A record can only take the focus frame or selection away; it does not add one the item
      // state lacks.
      if (!record.focus_frame_allowed) focus = false;
      if (!record.selection_allowed) selected = false;
      background = record.background;
      text_colour = record.text;
      selected_background = record.selected_background;
      selected_text = record.selected_text;
      frame = record.frame;
    }
    if (emphasis) {
      background = LighterColour(background);
      text_colour = DarkerColour(text_colour);
    }
  }

  int level = -1;
  int left_offset = 0, right_offset = 0;
  int bar_emphasis = 0;
  if (indent_callback_) {
    level = indent_callback_(indent_user_, indents_, draw->itemData, index, &bar_emphasis);
    if (indents_ && level >= 0) {
      // An indent of 8 means no shift; 24 moves the edge in by 16.
      left_offset = indents_[level].left_indent - 8;
      right_offset = indents_[level].right_indent - 8;
    }
    // Tab stops count from the item's unindented left edge, so the first one moves along with the
    // text.
    if (!stops.empty()) stops[0] += left_offset;
  }
  rect.left += left_offset;
  rect.right -= right_offset;

  const COLORREF old_text = dc->GetTextColor();
  const COLORREF old_background = dc->GetBkColor();
  dc->SetTextColor(selected ? selected_text : text_colour);
  dc->SetBkColor(selected ? selected_background : background);
  dc->FillSolidRect(&rect, selected ? selected_background : background);
  if (stops.empty())
    dc->DrawText(text, &rect, DT_SINGLELINE | DT_NOPREFIX);
  else
    dc->TabbedTextOut(rect.left, rect.top, text, static_cast<int>(stops.size()), stops.data(), draw->rcItem.left);
  if (focus) {
    dc->FillSolidRect(rect.left, rect.top, rect.Width(), 1, frame);
    dc->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, frame);
    dc->FillSolidRect(rect.left, rect.top, 1, rect.Height(), frame);
    dc->FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), frame);
  }
  dc->SetTextColor(old_text);
  dc->SetBkColor(old_background);

  // Draws one bar for each outer level, going left from the text. At level 3 the bar 8 pixels out
  // takes the colour of record 2, and the one 16 out that of record 1. Levels 0 and 1 get none,
  // and only the nearest bar can be lightened.
  for (int i = 1; i <= level - 1 && colours_; ++i) {
    COLORREF bar = colours_[level - i].background;
    if (i == 1 && bar_emphasis) bar = LighterColour(bar);
    const int x = rect.left - i * kBarStep + 1;
    dc->FillSolidRect(x - 1, rect.top, 3, rect.Height(), bar);
  }
}
