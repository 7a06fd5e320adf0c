// The owner-drawn string list box: items painted into a memory DC and read back by pixel, its fixed item
// height, the kept texts and their order, in a list without stored strings.

#include "common/listbox/string_list_box.h"

#include <gtest/gtest.h>

#include "gui/dc.h"
#include "gui/gdi.h"
#include "gui/system_metrics.h"
#include "gui_controls/control_messages.h"
#include "gui_controls/dialog.h"
#include "gui_display/application.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGrey = RGB(200, 200, 200);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

struct Canvas {
  CDC screen;
  CDC dc;
  CBitmap bitmap;
  Canvas() {
    screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    bitmap.CreateCompatibleBitmap(&screen, 200, 17);
    dc.CreateCompatibleDC(&screen);
    dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, 200, 17, kWhite);
  }
  COLORREF At(int x, int y) const { return dc.GetPixel(x, y); }
};

// A list box with the test's tables, drawing item 0 (text "") into the canvas in a state.
struct Painter {
  CStringListBox list;
  Canvas canvas;
  void Draw(UINT state, int left = 0) {
    DRAWITEMSTRUCT draw;
    draw.CtlType = ODT_LISTBOX;
    draw.itemID = 0;
    draw.itemAction = ODA_DRAWENTIRE;
    draw.itemState = state;
    draw.hDC = canvas.dc.GetSafeHdc();
    draw.rcItem = CRect(left, 0, 200, 17);
    list.DrawItem(&draw);
  }
};

ListColourRecord* Colours() {
  auto* table = new ListColourRecord[3];
  table[0] = {0, 1, 1, kRed, kBlack, kBlue, kWhite, kGreen};
  table[1] = {0, 0, 0, kGreen, kBlack, kBlue, kWhite, kRed};
  table[2] = {0, 1, 1, kGrey, kBlack, kBlue, kWhite, kRed};
  return table;
}

int scheme = -1;
int emphasis = 0;
int level = 0;
int Colour(LONG, ListColourRecord*, DWORD_PTR, int, int* out) {
  *out = emphasis;
  return scheme;
}
int Indent(LONG, ListIndentRecord*, DWORD_PTR, int, int* out) {
  *out = 0;
  return level;
}

TEST(StringListBox, AnItemWithoutAColourSchemeIsDrawnInTheSystemColours) {
  struct Case {
    UINT state;
    COLORREF background;
    bool frame;
  };
  const Case cases[] = {{0, GetSysColor(COLOR_WINDOW), false},
                        {ODS_SELECTED, GetSysColor(COLOR_HIGHLIGHT), false},
                        {ODS_SELECTED | ODS_FOCUS, GetSysColor(COLOR_HIGHLIGHT), true}};
  for (const Case& c : cases) {
    Painter p;
    p.list.SetColourTable(Colours());
    scheme = -1;
    emphasis = 0;
    p.list.SetColourCallback(Colour, 0);
    p.Draw(c.state);
    EXPECT_EQ(c.background, p.canvas.At(100, 8)) << c.state;
    EXPECT_EQ(c.frame ? GetSysColor(COLOR_ACTIVEBORDER) : c.background, p.canvas.At(100, 0)) << c.state;
  }
}

TEST(StringListBox, AColourSchemeRulesTheColoursTheSelectionAndTheFocusFrame) {
  struct Case {
    int scheme;
    UINT state;
    COLORREF inside;
    COLORREF edge;
  };
  const Case cases[] = {
      {0, 0, kRed, kRed},
      {0, ODS_SELECTED, kBlue, kBlue},
      {0, ODS_SELECTED | ODS_FOCUS, kBlue, kGreen},
      // Selection and focus frame not allowed: drawn as an unselected item.
      {1, ODS_SELECTED | ODS_FOCUS, kGreen, kGreen},
  };
  for (const Case& c : cases) {
    Painter p;
    p.list.SetColourTable(Colours());
    scheme = c.scheme;
    emphasis = 0;
    p.list.SetColourCallback(Colour, 0);
    p.Draw(c.state);
    EXPECT_EQ(c.inside, p.canvas.At(100, 8)) << c.scheme << " " << c.state;
    EXPECT_EQ(c.edge, p.canvas.At(100, 0)) << c.scheme << " " << c.state;
  }
}

TEST(StringListBox, EmphasisMakesTheBackgroundLighterAndTheTextDarker) {
  struct Case {
    int channel;
    COLORREF lighter, darker;
  };
  const Case cases[] = {{200, RGB(250, 250, 250), RGB(50, 50, 50)},
                        {230, RGB(255, 255, 255), RGB(80, 80, 80)},
                        {160, RGB(210, 210, 210), RGB(10, 10, 10)},
                        {140, RGB(190, 190, 190), RGB(0, 0, 0)},
                        {205, RGB(255, 255, 255), RGB(55, 55, 55)}};
  for (const Case& c : cases) {
    const COLORREF colour = RGB(c.channel, c.channel, c.channel);
    EXPECT_EQ(c.lighter, LighterColour(colour)) << c.channel;
    EXPECT_EQ(c.darker, DarkerColour(colour)) << c.channel;
  }
  Painter p;
  p.list.SetColourTable(Colours());
  scheme = 2;
  emphasis = 1;
  p.list.SetColourCallback(Colour, 0);
  p.Draw(0);
  EXPECT_EQ(RGB(250, 250, 250), p.canvas.At(100, 8)) << "the grey 200 of scheme 2";
}

// Level 3: the text indented by the level's left indent minus 8, and two bars 8 pixels apart left of it in
// the backgrounds of colour records 2 and 1.
TEST(StringListBox, AnIndentLevelShiftsTheItemAndDrawsItsLevelBars) {
  Painter p;
  p.list.SetColourTable(Colours());
  auto* indents = new ListIndentRecord[4];
  for (int i = 0; i < 4; ++i) indents[i] = {0, 8, 8 + 8 * i};
  p.list.SetIndentTable(indents);
  scheme = 0;
  emphasis = 0;
  level = 3;
  p.list.SetColourCallback(Colour, 0);
  p.list.SetIndentCallback(Indent, 0);
  p.Draw(0);
  // Left offset 32 - 8 = 24: the item fills from x 24 on.
  EXPECT_EQ(kRed, p.canvas.At(24, 8));
  EXPECT_EQ(kRed, p.canvas.At(199, 8));
  // Bars of 3 pixels centred on 24 - 8 + 1 = 17 (record 2, grey) and 24 - 16 + 1 = 9 (record 1, green).
  for (const int x : {16, 17, 18}) EXPECT_EQ(kGrey, p.canvas.At(x, 8)) << x;
  for (const int x : {8, 9, 10}) EXPECT_EQ(kGreen, p.canvas.At(x, 8)) << x;
  for (const int x : {0, 7, 11, 15, 19, 23}) EXPECT_EQ(kWhite, p.canvas.At(x, 8)) << x;
}

// A list of the dialog kind (owner-drawn, fixed height, without strings) keeps the texts it was given and
// makes every item 17 pixels high whatever its font; a sorted one orders them by their bytes.
TEST(StringListBox, ItemsAre17PixelsHighAndKeepTheirTexts) {
  gui::EnsureApplication();
  for (const bool sorted : {false, true}) {
    CDialog parent;
    ASSERT_TRUE(parent.CreateIndirect(gui::DialogTemplate{}));
    CStringListBox list;
    const DWORD style = WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_USETABSTOPS | (sorted ? LBS_SORT : 0u);
    ASSERT_TRUE(list.Create(style, CRect(0, 0, 200, 100), &parent, 4284));
    EXPECT_EQ(0, list.AddStringKeep("\xE4pfel"));
    list.AddStringKeep("Birnen\t2 kg");
    list.AddStringKeep("Apfel");
    EXPECT_EQ(3, list.GetCount());
    EXPECT_EQ(CStringListBox::kItemHeight, list.GetItemHeight(0));
    EXPECT_EQ("Birnen\t2 kg", list.StoredText(1));
    // The item's data is the kept text.
    const auto* first = reinterpret_cast<const CString*>(list.GetItemData(0));
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(sorted ? "Apfel" : "\xE4pfel", *first) << sorted;
    const auto* last = reinterpret_cast<const CString*>(list.GetItemData(2));
    EXPECT_EQ(sorted ? "\xE4pfel" : "Apfel", *last) << "bytes above 127 sort last";
    list.DestroyWindow();
    parent.DestroyWindow();
  }
}

// Emptied with its texts, a refilled list draws item n from the n-th text given since.
TEST(StringListBox, AnEmptiedListKeepsOnlyTheTextsGivenAfterwards) {
  gui::EnsureApplication();
  CDialog parent;
  ASSERT_TRUE(parent.CreateIndirect(gui::DialogTemplate{}));
  CStringListBox list;
  ASSERT_TRUE(list.Create(WS_CHILD | LBS_OWNERDRAWFIXED, CRect(0, 0, 200, 100), &parent, 4284));
  list.AddStringKeep("Gerste");
  list.AddStringKeep("Quinoa");
  list.ResetContentKeep();
  EXPECT_EQ(0, list.GetCount());
  EXPECT_EQ(0, list.AddStringKeep("Lauch"));
  EXPECT_EQ("Lauch", list.StoredText(0));
  EXPECT_EQ("", list.StoredText(1));
  list.DestroyWindow();
  parent.DestroyWindow();
}

}  // namespace
