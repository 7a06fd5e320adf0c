// The ingredient view of the nutrient display on a recipe made in memory: its list lines and print text
// (nested recipe marks, separators, amounts in matching units, kilograms or grams), the merged list, the
// shortened names and their tips, the level classes of the list's drawing, and the print of the view.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "common/lists/shop_list_item.h"
#include "display_fixture.h"
#include "frame/library.h"
#include "gui/printing.h"
#include "nutrients/ingredient_list_box.h"
#include "nutrients/nut_dlg_controls.h"
#include "pdf_text.h"

namespace {

using namespace display_test;

// Read in binary so that line ends and the one-byte umlauts compare unchanged. A file that cannot
// be opened gives an empty text, which then fails the comparison and not the reading.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The result is a bare new object: it goes into an item's ingredient list, or the caller deletes
// it, as the level test does.
ShopListItem* Line(const CFK& key, double factor, const char* name, LONG depth) {
  return new ShopListItem(key, 0, 1, factor, name, 0, nullptr, nullptr, depth, 0, 0, 0);
}

// A soup with a broth nested in it, framed by the expansion's separator lines: a first separator, two
// separators in a row.
CPointerArray* SoupIngredients() {
  auto* list = new CPointerArray;
  list->Add(Line(Recipe("0100002"), 0, "@1", 1));
  list->Add(Line(Food("C100100"), 0.6, "Gerste", 1));
  list->Add(Line(Recipe("0100002"), 0, "--  Br\xFChe --", 1));
  list->Add(Line(Food("C100200"), 0.25, "Quinoa", 2));
  list->Add(Line(Recipe("0100002"), 0, "--- Rezept Ende ---", 1));
  list->Add(Line(Recipe("0100002"), 0, "@0", 1));
  list->Add(Line(Recipe("0100002"), 0, "@1", 1));
  list->Add(Line(Food("C100300"), 0.15, "Lauch", 1));
  return list;
}

// Takes the text kept for each line and not what is drawn, so the level colours and marks do not
// show up here.
std::vector<std::string> StoredLines(CKDNutDlg& display) {
  std::vector<std::string> lines;
  for (int i = 0; i < display.ingredient_list().GetCount(); ++i)
    lines.push_back(display.ingredient_list().StoredText(i).str());
  return lines;
}

std::vector<std::string> Pdfs() {
  std::vector<std::string> pdfs;
  for (const auto& entry : std::filesystem::directory_iterator(gui::PrintFolder().str()))
    if (entry.path().extension() == ".pdf") pdfs.push_back(entry.path().string());
  return pdfs;
}

// Sends the click notice alone and does not change the button's state. A check box therefore has
// to be given its new state with BM_SETCHECK first.
void Click(HWND dialog, int id) { ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

class IngredientList : public DisplayTest {
 protected:
  // The settings are written anew for each test because the tests change them. With 10156 at 1 the
  // amounts come with matching units, such as 60,0 g; a test that wants another start value sets
  // it before the window opens.
  void SetUp() override {
    DisplayTest::SetUp();
    KTSetIniInteger(10000, 1);
    KTSetIniInteger(10156, 1);
    KTSetIniInteger(10157, 0);
    auto* soup = MemoryItem("C100900", {12.5}, 0, {"ZE"});
    // The item is made under a food code and then given a recipe's key, as the view is opened for
    // that recipe. Run uses the same key, so the two must be changed together.
    soup->m_amount->m_key = Recipe("0100001");
    soup->m_amount->m_name = "Gerstensuppe";
    soup->m_ingredients[0] = SoupIngredients();
    FoodstuffItems().Add(soup);
  }
  // The window in the ingredient view of the soup, per 100 g.
  void Run(const std::function<void(HWND, CKDNutDlg&)>& check, const char* screenshot = nullptr) {
    const CFK shown = Recipe("0100001");
    auto& expected = driver_.Expect(kNutDisplayTemplate);
    if (screenshot) {
      // The steps run in the order they are added: the window has to be visible before its picture
      // is taken, and the picture precedes the check, which might change the window.
      expected.Then([](HWND dialog) { ::ShowWindow(dialog, SW_SHOW); });
      expected.Screenshot(Artifact(screenshot));
    }
    expected.Then([&](HWND dialog) { check(dialog, *Display(dialog)); });
    CKDNutDlg display(nullptr, &shown, 0, nullptr, 0, nullptr, kIngredientView, -1, nullptr);
    display.DoModal();
  }
};

TEST_F(IngredientList, ThePrintTextMarksTheNestedRecipeAndDropsRepeatedSeparators) {
  // Replaces the 1 from SetUp before the window opens, so the amounts come in kilograms: the
  // factor 0.6 gives 0,06 per 100 g and 0.15 gives 0,015.
  KTSetIniInteger(10156, 2);
  Run(
      [](HWND, CKDNutDlg& display) {
        EXPECT_EQ(display.view_kind(), kIngredientView);
        EXPECT_EQ(display.ingredient_print_text().str(),
                  ReadFile(std::string(quillar_test::kFixtures) + "/ingredient_print_kg.txt"));
        const std::vector<std::string> lines = StoredLines(display);
        ASSERT_EQ(lines.size(), 6u);
        EXPECT_EQ(lines[0], "B LS C100100\tGerste\t0,06");
        // The line before it is the end mark of the nested recipe, which stays; the two bare
        // separators after that mark share this one line.
        EXPECT_EQ(lines[4], " \t    \t") << "one separator line for two";
        EXPECT_EQ(lines[5], "B LS C100300\tLauch\t0,015");
      },
      "ingredient_view.png");
}

TEST_F(IngredientList, TheUnitButtonsChooseTheAmountsAndTheResolveBoxTheList) {
  struct Case {
    int control;
    const char* gerste;
  };
  // The three texts are the same amount: 0.6 of 100 g is 60 g or 0,06 kg. The plain kilogram and
  // gram forms carry no unit in the cell, the matching form does.
  const Case cases[] = {{kUnitsKgRadio, "0,06"}, {kUnitsGRadio, "60"}, {kUnitsMatchingRadio, "60,0 g"}};
  Run([&](HWND dialog, CKDNutDlg& display) {
    for (const Case& c : cases) {
      Click(dialog, c.control);
      // The choice is counted from the matching radio as 1, so this relies on the three control
      // numbers lying next to each other.
      EXPECT_EQ(display.units_choice(), c.control - kUnitsMatchingRadio + 1);
      EXPECT_EQ(Cells(StoredLines(display)[0]).back(), c.gerste) << c.control;
    }
    // The kept list, then the merged one: every line at the first depth, on every fill alike.
    auto* merged = new CPointerArray;
    merged->Add(Line(Food("C100100"), 0.6, "Gerste", 1));
    merged->Add(Line(Food("C100200"), 0.25, "Quinoa", 2));
    // The place in the array equals the state of the resolve box, so the merged list goes to 2,
    // the state set just below.
    ItemAt(0)->m_ingredients[2] = merged;
    ::SendMessage(Control(dialog, kResolveCheck), BM_SETCHECK, BST_INDETERMINATE, 0);
    // The box was put in its third state just before; the click makes the display read it and
    // switch to the list at index 2.
    Click(dialog, kResolveCheck);
    EXPECT_EQ(display.resolve_state(), 2);
    const std::string first = display.ingredient_print_text().str();
    // Fills the list a second time. Quinoa entered with depth 2 and is shown at the first level;
    // the text must not change again, which is why its old depth has to survive in m_index.
    Click(dialog, kUnitsMatchingRadio);
    EXPECT_EQ(display.ingredient_print_text().str(), first);
    EXPECT_NE(first.find("B LS C100200    Quinoa\t25,0\tg[{\xA7$0$\xA7]}\n"), std::string::npos) << first;
    EXPECT_EQ(static_cast<const ShopListItem*>(merged->GetAt(1))->m_index, 2) << "the depth kept aside";
    ::SendMessage(Control(dialog, kResolveCheck), BM_SETCHECK, BST_CHECKED, 0);
    Click(dialog, kResolveCheck);
    EXPECT_EQ(display.resolve_state(), 1);
    // Nothing was stored at index 1, so the view shows a single line with a notice and does not
    // fall back to one of the other two lists.
    EXPECT_EQ(StoredLines(display), std::vector<std::string>{"Keine Zutatenliste vorhanden"}) << "no list of kind 1";
  });
}

TEST_F(IngredientList, ALongNameIsShortenedAndItsLineGivesTheFullNameAsTip) {
  static_cast<ShopListItem*>(ItemAt(0)->m_ingredients[0]->GetAt(7))->m_name =
      "Lauch, Stange, frisch, geputzt, in feine Ringe geschnitten, blanchiert und abgetropft";
  Run([](HWND dialog, CKDNutDlg& display) {
    const std::vector<std::string> lines = StoredLines(display);
    const std::vector<std::string> cells = Cells(lines[5]);
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[1].substr(cells[1].size() - 3), "...") << cells[1];
    // rfind with position 0 can match at the start alone, so this checks that the name was cut at
    // its end.
    EXPECT_EQ(cells[1].rfind("Lauch, Stange", 0), 0u) << cells[1];

    CKDIngredientListBox& list = display.ingredient_list();
    RECT row{};
    list.GetItemRect(5, &row);
    // The point lies four pixels inside the row, away from its border. The hit test also fills the
    // shared tip key and text that are read next, so it must come first.
    EXPECT_EQ(list.ToolHitTest(CPoint(row.left + 4, row.top + 4)), 1);
    EXPECT_EQ(Statics().tip_key.str(), "B LS C100300");
    EXPECT_EQ(Statics().tip_text.str(), "B LS C100300 " + cells[1]);
    // After the hit test the tip text still holds the shortened name. The full one is read after
    // the posted messages have been handled, so they are dispatched here by hand.
    window::DispatchPostedMessages();
    EXPECT_EQ(display.ingredient_tip_text().str(),
              "Lauch, Stange, frisch, geputzt, in feine Ringe geschnitten, blanchiert und abgetropft");
    list.GetItemRect(0, &row);
    list.ToolHitTest(CPoint(row.left + 4, row.top + 4));
    EXPECT_TRUE(Statics().tip_key.IsEmpty()) << "a name in full has no tip";
    (void)dialog;
  });
}

TEST_F(IngredientList, TextsAreShortenedToTheWidthWithAsManyDotsAsCharactersLeft) {
  Run([](HWND, CKDNutDlg& display) {
    CKDIngredientListBox& list = display.ingredient_list();
    CDC* dc = list.GetDC();
    ASSERT_NE(dc, nullptr);
    const auto width = [&](const char* text) { return static_cast<int>(dc->GetTextExtent(CString(text)).cx); };
    struct Case {
      const char* text;
      int width;
      const char* shortened;
    };
    // The widths are measured with the list's own device context, so the cases do not depend on
    // the font. A text that just fits stays whole, two letters end as one letter and one dot, and
    // fourteen end as five letters and three dots.
    const Case cases[] = {
        {"Gerste", width("Gerste"), "Gerste"},
        {"MW", width("M") + width("..."), "M."},
        {"Gerstengraupen", width("Gerst..."), "Gerst..."},
    };
    for (const Case& c : cases) {
      CString text = c.text;
      ShortenTextWithEllipsis(dc, c.width, text);
      EXPECT_EQ(text.str(), c.shortened) << c.text;
      EXPECT_LE(width(text.c_str()), c.width) << c.text;
    }
    list.ReleaseDC(dc);
  });
}

TEST_F(IngredientList, NestedRecipesTakeTheirLevelColoursAndCompositeFoodsAMark) {
  struct Case {
    ShopListItem* entry;
    int level_class, level_mark, recipe_class, recipe_mark;
  };
  auto* condensed = Line(Food("C100100"), 0.1, "Gerste", 0);
  condensed->AddSubKey(Food("C100200"));
  // A class follows the depth but stops at 6, as the entry of depth 7 shows. Plain foods get
  // recipe class 0. The condensed entry, which has a sub key, sets the level mark, and the
  // composite food sets the recipe mark.
  const Case cases[] = {
      {Line(Food("C100100"), 0.1, "Gerste", 2), 2, 0, 0, 0},
      {condensed, 0, 1, 0, 0},
      {Line(Recipe("0100002"), 0, "--  Br\xFChe --", 1), 1, 0, 1, 0},
      {Line(Recipe("0100002"), 0, "--  Br\xFChe --", 7), 6, 0, 6, 0},
      {Line(Food("X100001"), 0, "-- Brot --", 2), 2, 0, 2, 1},
  };
  for (const Case& c : cases) {
    // Starts at a value no case expects, so the first call must write the mark itself and not
    // leave it untouched.
    int mark = -1;
    EXPECT_EQ(IngredientLevelClass(c.entry, &mark), c.level_class) << c.entry->m_name.str();
    EXPECT_EQ(mark, c.level_mark);
    EXPECT_EQ(IngredientRecipeClass(c.entry, &mark), c.recipe_class) << c.entry->m_name.str();
    EXPECT_EQ(mark, c.recipe_mark);
    // These entries belong to no list, so they are deleted here once both functions have looked at
    // them.
    delete c.entry;
  }
  int mark = -1;
  EXPECT_EQ(IngredientLevelClass(nullptr, &mark), -1);
  EXPECT_EQ(IngredientRecipeClass(nullptr, &mark), -1);
}

TEST_F(IngredientList, EnterInTheListPressesOkAndThePrintGoesToTheLibraryWithTheKeyFirst) {
  // Old prints are removed first, so the single file expected at the end must come from this run.
  for (const std::string& pdf : Pdfs()) std::filesystem::remove(pdf);
  Run([](HWND dialog, CKDNutDlg& display) {
    Click(dialog, kPrintButton);
    const HWND list = Control(dialog, kIngredientList);
    ::SendMessage(list, WM_KEYDOWN, VK_RETURN, 0);
    MSG message{};
    // Enter is expected to post the command, not to send it, so it is looked for in the queue.
    // Taking it out keeps the dialog from acting on OK after the script.
    EXPECT_TRUE(::PeekMessage(&message, dialog, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(LOWORD(message.wParam), IDOK);
    (void)display;
  });
  const std::vector<std::string> pdfs = Pdfs();
  ASSERT_EQ(pdfs.size(), 1u);
  const std::string text = quillar_test::PdfText(pdfs[0]);
  EXPECT_NE(text.find("R A0 0100001"), std::string::npos) << text;
  EXPECT_NE(text.find("Zutaten f"), std::string::npos) << text;
  EXPECT_NE(text.find("Quinoa"), std::string::npos) << text;
  // The print text carries level marks such as the one the unit test looks for; the library must
  // use them up while printing, so their opening must not appear on the page.
  EXPECT_EQ(text.find("[{"), std::string::npos) << "the marks are the library's, never printed";
}

TEST_F(IngredientList, RemovingTheShownItemShowsTheIngredientsOfTheNextOne) {
  auto* broth = MemoryItem("C100800", {10.0}, 0, {"ZE"});
  broth->m_amount->m_key = Recipe("0100002");
  broth->m_amount->m_name = "Br\xFChe";
  broth->m_ingredients[0] = new CPointerArray;
  broth->m_ingredients[0]->Add(Line(Food("C100200"), 0.5, "Quinoa", 1));
  FoodstuffItems().Add(broth);
  // The answer has to be ready before the double click, since the question comes up while that
  // click is being handled.
  driver_.AnswerBox("wirklich l\xF6schen?", IDYES);
  const CFK shown = Recipe("0100002");
  driver_.Expect(kNutDisplayTemplate).DoubleClick(kComparisonList, 0).Then([](HWND dialog) {
    CKDNutDlg& display = *Display(dialog);
    ASSERT_EQ(ItemCount(), 1);
    const CPointerArray* kept = ItemAt(0)->m_ingredients[0];
    CKDIngredientListBox& list = display.ingredient_list();
    ASSERT_EQ(list.GetCount(), 6);
    for (int i = 0; i < list.GetCount(); ++i) {
      // The lines keep bare pointers to list entries. Comparing them with the soup's entries shows
      // that none still points into the removed broth's list, which equal texts alone would not
      // prove.
      const void* element = reinterpret_cast<const void*>(list.GetItemData(i));
      bool found = false;
      for (int e = 0; e < kept->GetCount(); ++e) found = found || kept->GetAt(e) == element;
      EXPECT_TRUE(found) << "line " << i << " belongs to the soup";
    }
    EXPECT_EQ(StoredLines(display)[0], "B LS C100100\tGerste\t60,0 g");
  });
  CKDNutDlg display(nullptr, &shown, 0, nullptr, 0, nullptr, kIngredientView, -1, nullptr);
  display.DoModal();
}

}  // namespace
