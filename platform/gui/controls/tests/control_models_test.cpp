// The editing and selection rules of the edit, list box and combo box controls, driven on their models
// without a window.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui_controls/control_messages.h"
#include "src/combo_box_model.h"
#include "src/edit_model.h"
#include "src/list_box_model.h"
#include "window/messages.h"

namespace {

using gui::controls::ComboBoxHost;
using gui::controls::ComboBoxModel;
using gui::controls::EditHost;
using gui::controls::EditModel;
using gui::controls::ListBoxHost;
using gui::controls::ListBoxModel;

// Records what the model reports and keeps a clipboard; a field shows at most `shown` characters.
class RecordingEditHost : public EditHost {
 public:
  bool Fits(const std::string& candidate) override { return static_cast<int>(candidate.size()) <= shown; }
  void LimitReached() override { events.push_back("limit"); }
  void Changed(bool by_user) override { events.push_back(by_user ? "changed by user" : "changed"); }
  void CopyText(const std::string& text) override { clipboard = text; }
  bool PasteText(std::string& text) override {
    text = clipboard;
    return !clipboard.empty();
  }
  int shown = 1000;
  std::string clipboard;
  std::vector<std::string> events;
};

struct EditFixture {
  explicit EditFixture(DWORD style) : model(&host) { model.SetStyle(style); }
  void Type(const std::string& keys) {
    for (const char c : keys) model.Type(static_cast<unsigned char>(c));
  }
  RecordingEditHost host;
  EditModel model;
};

TEST(EditModel, TypingFollowsTheFieldsStyle) {
  const struct {
    DWORD style;
    const char* typed;
    const char* text;
  } cases[] = {
      {ES_AUTOHSCROLL, "Apfel", "Apfel"},
      {ES_AUTOHSCROLL | ES_UPPERCASE,
       "m\xFC"
       "ller",
       "M\xDCLLER"},                                            // ü, Ü
      {ES_AUTOHSCROLL | ES_LOWERCASE, "\xC4PFEL", "\xE4pfel"},  // Ä, ä
      {ES_AUTOHSCROLL | ES_NUMBER, "1a2-3", "123"},
      {ES_AUTOHSCROLL | ES_READONLY, "abc", ""},
      {ES_AUTOHSCROLL, "ab\rc", "abc"},                     // a single line takes no line end
      {ES_MULTILINE | ES_AUTOHSCROLL, "ab\rc", "ab\r\nc"},  // Enter makes CR LF
      {ES_MULTILINE | ES_AUTOHSCROLL, "ab\r\b", "ab"},      // Backspace takes the CR LF as one
      {ES_AUTOHSCROLL, "abc\x01x", "x"},                    // Ctrl+A selects all, the next key replaces it
  };
  for (const auto& c : cases) {
    EditFixture edit(c.style);
    edit.Type(c.typed);
    EXPECT_EQ(edit.model.Text(), c.text) << c.typed;
    EXPECT_EQ(edit.model.Caret(), edit.model.Length()) << c.typed;
    EXPECT_EQ(edit.model.Modified(), edit.model.Length() > 0) << c.typed;
  }
}

TEST(EditModel, KeysMoveAndExtendTheSelection) {
  const struct {
    UINT key;
    bool shift, ctrl;
    int anchor, caret;
  } cases[] = {
      // From the caret at 6 in "Apfel Birne Karotte", before "Birne".
      {VK_LEFT, false, false, 5, 5}, {VK_LEFT, true, false, 6, 5}, {VK_RIGHT, true, true, 6, 12},
      {VK_LEFT, false, true, 0, 0},  {VK_HOME, true, false, 6, 0}, {VK_END, false, false, 19, 19},
      {VK_END, true, true, 6, 19},   {VK_UP, false, false, 6, 6},  // one line: Up does nothing
  };
  for (const auto& c : cases) {
    EditFixture edit(ES_AUTOHSCROLL);
    edit.model.SetText("Apfel Birne Karotte");
    edit.model.SetSel(6, 6);
    edit.model.KeyDown(c.key, c.shift, c.ctrl);
    EXPECT_EQ(edit.model.Anchor(), c.anchor) << c.key << c.shift << c.ctrl;
    EXPECT_EQ(edit.model.Caret(), c.caret) << c.key << c.shift << c.ctrl;
  }

  EditFixture edit(ES_AUTOHSCROLL);
  edit.model.SetText("Apfel Birne");
  edit.model.SetSel(1, 3);
  edit.model.KeyDown(VK_RIGHT, false, false);  // a selection collapses to its end
  EXPECT_EQ(edit.model.SelStart(), 3);
  EXPECT_EQ(edit.model.SelEnd(), 3);
  edit.model.SetSel(2, -1);  // to the end
  EXPECT_EQ(edit.model.SelectedText(), "fel Birne");
  edit.model.SetSel(-1, 0);  // drops the selection at the caret
  EXPECT_EQ(edit.model.SelStart(), edit.model.Length());
  edit.model.SelectWord(8);
  EXPECT_EQ(edit.model.SelectedText(), "Birne");
}

TEST(EditModel, MultiLineFieldsMoveBetweenLinesAndDeleteCrLfAsOne) {
  EditFixture edit(ES_MULTILINE | ES_AUTOHSCROLL);
  edit.model.SetText("Apfel\r\nBirne\r\nKiwi");
  ASSERT_EQ(edit.model.Lines().size(), 3u);
  edit.model.SetSel(10, 10);  // "Bir|ne"
  edit.model.KeyDown(VK_DOWN, false, false);
  EXPECT_EQ(edit.model.Caret(), 17);  // "Kiw|i" keeps the column
  edit.model.KeyDown(VK_UP, true, false);
  edit.model.KeyDown(VK_UP, true, false);
  EXPECT_EQ(edit.model.SelectedText(), "el\r\nBirne\r\nKiw");
  edit.model.SetSel(5, 5);
  edit.model.KeyDown(VK_DELETE, false, false);
  EXPECT_EQ(edit.model.Text(), "ApfelBirne\r\nKiwi");
}

TEST(EditModel, OneUndoStepTakesBackARunOfTypingOrTheLastEdit) {
  EditFixture edit(ES_AUTOHSCROLL);
  edit.model.SetText("Tee");
  EXPECT_FALSE(edit.model.CanUndo());
  edit.model.SetSel(3, 3);
  edit.Type(" mit");
  edit.model.KeyDown(VK_LEFT, false, false);  // a key between runs ends the run
  edit.Type("X");
  EXPECT_EQ(edit.model.Text(), "Tee miXt");
  EXPECT_TRUE(edit.model.Undo());
  EXPECT_EQ(edit.model.Text(), "Tee mit");
  EXPECT_TRUE(edit.model.Undo());  // undoing the undo brings the X back
  EXPECT_EQ(edit.model.Text(), "Tee miXt");

  edit.model.SetText("Tee mit Zitrone");
  edit.model.SetSel(4, 7);
  edit.model.Type(VK_BACK);
  EXPECT_EQ(edit.model.Text(), "Tee  Zitrone");
  edit.model.Type(0x1A);  // Ctrl+Z
  EXPECT_EQ(edit.model.Text(), "Tee mit Zitrone");
  EXPECT_EQ(edit.model.SelectedText(), "mit");

  // The program's replacement is one step only when it asks for it.
  edit.model.SetText("a");
  edit.model.ReplaceSel("b", false);
  EXPECT_FALSE(edit.model.CanUndo());
  edit.model.ReplaceSel("c", true);
  EXPECT_TRUE(edit.model.Undo());
  EXPECT_EQ(edit.model.Text(), "ba");
  edit.model.EmptyUndo();
  EXPECT_FALSE(edit.model.Undo());
}

TEST(EditModel, TheLimitCutsWhatComesInAndIsReported) {
  EditFixture edit(ES_AUTOHSCROLL);
  edit.model.SetLimit(5);
  edit.Type("Hallo!");
  EXPECT_EQ(edit.model.Text(), "Hallo");
  EXPECT_EQ(edit.host.events.back(), "limit");

  edit.host.events.clear();
  edit.host.clipboard = "Welt\r\nzweite Zeile";
  edit.model.SetSel(2, 5);  // "He" is left; room for three
  edit.model.Paste();       // one line of the clipboard, cut to the room
  EXPECT_EQ(edit.model.Text(), "HaWel");
  EXPECT_EQ(edit.host.events, (std::vector<std::string>{"limit", "changed by user"}));

  edit.model.SetLimit(0);  // no limit
  EXPECT_EQ(edit.model.Limit(), EditModel::kNoLimit);

  // A field that scrolls no text along takes no more than it shows.
  EditFixture narrow(0);
  narrow.host.shown = 3;
  narrow.Type("abcd");
  EXPECT_EQ(narrow.model.Text(), "abc");
  EXPECT_EQ(narrow.host.events.back(), "limit");
}

TEST(EditModel, APasswordIsNeverCopied) {
  EditFixture edit(ES_AUTOHSCROLL);
  edit.model.SetText("geheim");
  edit.model.SetSel(0, -1);
  edit.model.SetPasswordChar('*');
  edit.model.Copy();
  edit.model.Cut();
  EXPECT_EQ(edit.host.clipboard, "");
  EXPECT_EQ(edit.model.Text(), "");  // the cut still deletes
}

// Counts what the model asks of its window.
class CountingListHost : public ListBoxHost {
 public:
  void Scrolled() override { ++scrolled; }
  void UserChanged() override { ++changes; }
  int scrolled = 0;
  int changes = 0;
};

struct ListFixture {
  explicit ListFixture(DWORD style, int items = 6) : model(&host) {
    model.SetStyle(style);
    model.SetPage(3);
    for (int i = 0; i < items; ++i) model.Insert(-2, std::string(1, static_cast<char>('A' + i)));
  }
  std::vector<int> Selected() const { return model.SelectedItems(); }
  CountingListHost host;
  ListBoxModel model;
};

TEST(ListBoxModel, MultipleSelectionTogglesEachClickedItem) {
  ListFixture list(LBS_MULTIPLESEL);
  list.model.Click(1, false, false);
  list.model.Click(4, true, false);  // Shift adds nothing special here
  EXPECT_EQ(list.Selected(), (std::vector<int>{1, 4}));
  list.model.Click(1, false, false);
  EXPECT_EQ(list.Selected(), (std::vector<int>{4}));
  EXPECT_EQ(list.host.changes, 3);

  // The keys move the caret alone; Space toggles the item under it.
  list.model.KeyDown(VK_DOWN, false, false);
  EXPECT_EQ(list.model.Caret(), 2);
  EXPECT_EQ(list.host.changes, 3);
  list.model.KeyDown(VK_SPACE, false, false);
  EXPECT_EQ(list.Selected(), (std::vector<int>{2, 4}));
  EXPECT_EQ(list.host.changes, 4);

  EXPECT_EQ(list.model.SetSel(true, -1), 0);
  EXPECT_EQ(list.Selected().size(), 6u);
  EXPECT_EQ(list.model.SetSel(false, 9), ListBoxModel::kError);
}

TEST(ListBoxModel, ExtendedSelectionSelectsRangesFromTheAnchor) {
  const struct {
    const char* steps;  // c: click, s: Shift+click, k: Ctrl+click, b: Shift+Ctrl+click, then the item
    std::vector<int> selected;
    int anchor;
  } cases[] = {
      {"c1", {1}, 1},
      {"c1 c3", {3}, 3},
      {"c1 s4", {1, 2, 3, 4}, 1},
      {"c4 s1", {1, 2, 3, 4}, 4},
      {"c1 k3 k1", {3}, 1},
      {"c1 s2 k4 b5", {1, 2, 4, 5}, 4},
      {"c1 s2 k4 s5", {4, 5}, 4},
  };
  for (const auto& c : cases) {
    ListFixture list(LBS_EXTENDEDSEL);
    const std::string steps = c.steps;
    for (std::size_t i = 0; i + 1 < steps.size(); i += 3) {
      const char kind = steps[i];
      const int item = steps[i + 1] - '0';
      list.model.Click(item, kind == 's' || kind == 'b', kind == 'k' || kind == 'b');
    }
    EXPECT_EQ(list.Selected(), c.selected) << c.steps;
    EXPECT_EQ(list.model.Anchor(), c.anchor) << c.steps;
  }

  // Shift with the arrows extends from the anchor; Ctrl moves the caret alone.
  ListFixture list(LBS_EXTENDEDSEL);
  list.model.Click(2, false, false);
  list.model.KeyDown(VK_DOWN, true, false);
  list.model.KeyDown(VK_DOWN, true, false);
  EXPECT_EQ(list.Selected(), (std::vector<int>{2, 3, 4}));
  list.model.KeyDown(VK_UP, false, true);
  EXPECT_EQ(list.model.Caret(), 3);
  EXPECT_EQ(list.Selected(), (std::vector<int>{2, 3, 4}));
  list.model.KeyDown(VK_HOME, false, false);
  EXPECT_EQ(list.Selected(), (std::vector<int>{0}));
}

TEST(ListBoxModel, TheCaretStaysInViewAndTheLastPageStaysFull) {
  ListFixture list(0);
  list.model.KeyDown(VK_END, false, false);
  EXPECT_EQ(list.model.CurSel(), 5);
  EXPECT_EQ(list.model.Top(), 3);
  list.model.SetTop(9);
  EXPECT_EQ(list.model.Top(), 3);
  list.model.KeyDown(VK_PRIOR, false, false);  // a page less one
  EXPECT_EQ(list.model.CurSel(), 3);
  list.model.Type('b');
  EXPECT_EQ(list.model.CurSel(), 1);
  EXPECT_EQ(list.model.Top(), 1);
  EXPECT_EQ(list.host.changes, 3);
  list.model.Delete(5);
  list.model.Delete(4);
  list.model.ClampTop();
  EXPECT_EQ(list.model.Top(), 1);
  EXPECT_EQ(list.model.Insert(7, "Z"), ListBoxModel::kError);
}

// A combo box's parts for the walk: the list is a list box model, the parent a record of notifications.
class ComboParts : public ComboBoxHost, public ListBoxHost {
 public:
  explicit ComboParts(DWORD style) : model(*this) {
    model.SetStyle(style, (style & 0x3u) != CBS_DROPDOWNLIST);
    list.SetStyle(LBS_SORT);
    list.SetPage(4);
    for (const char* item : {"Apfel", "Banane", "Birne", "Kiwi", "Mango", "Orange"}) list.Insert(-2, item);
  }
  // The user moves the selection in the open list.
  void PointAt(int index) { list.Select(index, true); }

  int Count() override { return list.Count(); }
  int CurSel() override { return list.CurSel(); }
  void SelectItem(int index) override { list.Select(index, false); }
  int FindPrefix(int start_after, const std::string& prefix) override {
    return list.Find(start_after, prefix.c_str(), false);
  }
  std::string EditText() override { return edit_text; }
  void ShowSelection() override {
    if (list.CurSel() >= 0) edit_text = list.Item(list.CurSel()).text;
  }
  void Notify(UINT code) override { heard.push_back(Name(code)); }
  void TabOn() override { heard.push_back("tab"); }
  void UserChanged() override { model.ListSelChanged(); }

  static std::string Name(UINT code) {
    switch (code) {
      case CBN_SELCHANGE:
        return "selchange";
      case CBN_DROPDOWN:
        return "dropdown";
      case CBN_CLOSEUP:
        return "closeup";
      case CBN_SELENDOK:
        return "endok";
      case CBN_SELENDCANCEL:
        return "endcancel";
      default:
        return std::to_string(code);
    }
  }

  ListBoxModel list{this};
  ComboBoxModel model;
  std::string edit_text;
  std::vector<std::string> heard;
};

TEST(ComboBoxModel, TheDropListWalkChoosesOrGivesTheOldSelectionBack) {
  using Heard = std::vector<std::string>;
  const struct {
    DWORD style;
    const char* steps;  // d drop, Pn point at item n, R Return, E Escape, T Tab, U/D Up/Down, F F4, 'x' letter x
    int selection;
    Heard heard;
  } cases[] = {
      {CBS_DROPDOWNLIST, "D D", 1, {"selchange", "selchange"}},
      {CBS_DROPDOWNLIST, "d P3 R", 3, {"dropdown", "selchange", "endok", "closeup"}},
      {CBS_DROPDOWNLIST, "D d P4 E", 0, {"selchange", "dropdown", "selchange", "endcancel", "closeup"}},
      {CBS_DROPDOWNLIST, "d D D R", 1, {"dropdown", "selchange", "selchange", "endok", "closeup"}},
      {CBS_DROPDOWNLIST, "F P2 T", 2, {"dropdown", "selchange", "endok", "closeup", "tab"}},
      {CBS_DROPDOWNLIST, "'k' 'b' 'b'", 2, {"selchange", "selchange", "selchange"}},
      {CBS_DROPDOWNLIST, "D U U", 0, {"selchange"}},
      // With an edit field the list is not taken back, and letters are the edit's.
      {CBS_DROPDOWN, "D d P4 E", 4, {"selchange", "dropdown", "selchange", "endcancel", "closeup"}},
      {CBS_DROPDOWN, "'k'", -1, {}},
      {CBS_SIMPLE, "d D", 0, {"selchange"}},
  };
  for (const auto& c : cases) {
    ComboParts combo(c.style);
    const std::string steps = c.steps;
    for (std::size_t i = 0; i < steps.size(); ++i) {
      switch (steps[i]) {
        case 'd':
          combo.model.Drop();
          break;
        case 'P':
          combo.PointAt(steps[++i] - '0');
          break;
        case 'R':
          combo.model.KeyDown(VK_RETURN);
          break;
        case 'E':
          combo.model.KeyDown(VK_ESCAPE);
          break;
        case 'T':
          combo.model.KeyDown(VK_TAB);
          break;
        case 'U':
          combo.model.KeyDown(VK_UP);
          break;
        case 'D':
          combo.model.KeyDown(VK_DOWN);
          break;
        case 'F':
          combo.model.KeyDown(VK_F4);
          break;
        case '\'':
          combo.model.Type(static_cast<unsigned char>(steps[++i]));
          ++i;
          break;
        default:
          break;
      }
    }
    EXPECT_EQ(combo.list.CurSel(), c.selection) << c.steps;
    EXPECT_EQ(combo.heard, c.heard) << c.steps;
    EXPECT_FALSE(combo.model.Dropped()) << c.steps;
  }
}

TEST(ComboBoxModel, DroppingSelectsTheItemTheEditTextBegins) {
  ComboParts combo(CBS_DROPDOWN);
  combo.edit_text = "ki";
  combo.model.Drop();
  EXPECT_TRUE(combo.model.Dropped());
  EXPECT_EQ(combo.list.CurSel(), 3);
  combo.model.Toggle();  // the button again takes the choice
  EXPECT_FALSE(combo.model.Dropped());
  EXPECT_EQ(combo.heard, (std::vector<std::string>{"dropdown", "endok", "closeup"}));
}

}  // namespace
