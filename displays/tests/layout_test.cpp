// The nutrient display's layout and comparison list on items made in memory: the list 1410 and the value
// list placed by the number of compared items, the print button of a long comparison, the food label,
// removing a line, and the source text of a food without a source.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/lists/shop_list_item.h"
#include "display_fixture.h"
#include "pelgra/pelgra.h"

namespace {

using namespace display_test;

class Layout : public DisplayTest {
 protected:
  // Varies the fifth character from 1 to 9 and sets the fourth to 1 from the tenth item on:
  // C100100, C100200 up to C100900, then C101100. Up to 18 items get different codes; the 19th
  // would repeat the tenth. The items are appended, so an earlier list has to be freed first.
  void AddItems(int count, const char* first_code = "C100100") {
    for (int i = 0; i < count; ++i) {
      std::string code = first_code;
      code[4] = static_cast<char>('1' + i % 9);
      if (i >= 9) code[3] = '1';
      FoodstuffItems().Add(MemoryItem(code.c_str(), {1000, 2000}));
    }
  }
  void Run(const std::function<void(gui::DialogScript&)>& script) {
    // At least one item must exist here. The key is copied because the display keeps a pointer to
    // it during the run, and a test may remove item 0 meanwhile.
    const CFK shown = static_cast<CKDNutItem*>(FoodstuffItems().GetAt(0))->m_amount->m_key;
    // The script has to be in place before DoModal, which returns only once the dialog has closed;
    // the steps run inside that call.
    script(driver_.Expect(kNutDisplayTemplate));
    CKDNutDlg display(nullptr, &shown, 0, nullptr, 0, nullptr, kOwnValuesView, -1, nullptr);
    display.DoModal();
  }
};

TEST_F(Layout, TheComparisonListGrowsWithTheItemsUpToTenLinesAndPushesTheValueListDown) {
  struct Case {
    int items;
    bool listed;
    int list_height;
    int values_top;
  };
  // The height is 16 per line plus 4, with at most ten lines: 2 items give 36, 4 give 68, and 15
  // count as 10 and give 164. The value list starts 22 below the comparison list, as in 58 + 36 +
  // 22 = 116.
  const Case cases[] = {{1, false, 0, 84}, {2, true, 36, 116}, {4, true, 68, 148}, {15, true, 164, 244}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.items);
    AddItems(c.items);
    Run([&](gui::DialogScript& script) {
      script.Then([&](HWND dialog) {
        EXPECT_EQ(Shown(dialog, kComparisonList), c.listed);
        if (c.listed) {
          const RECT list = Placed(dialog, kComparisonList);
          EXPECT_EQ(list.top, 58);
          EXPECT_EQ(list.bottom - list.top, c.list_height);
          EXPECT_EQ(static_cast<int>(Lines(dialog, kComparisonList).size()), c.items);
        }
        EXPECT_EQ(Placed(dialog, kNutrientList).top, c.values_top);
        EXPECT_EQ(Shown(dialog, kPrintButton), true);
        EXPECT_EQ(Enabled(dialog, kPrintButton), c.items <= 5) << "more than five items print no more";
        // The German texts show no food label: the headings start right below the buttons.
        EXPECT_FALSE(Shown(dialog, kFoodLabel));
        if (!c.listed) {
          EXPECT_EQ(Placed(dialog, kNameHeading).top, 64);
        }
      });
    });
    // AddItems appends, so without this the next case would start with the items of the last one.
    FreeItems(FoodstuffItems());
  }
}

// Six is the first count past the limit of five; the button must stay visible and only lose its
// enabled state.
TEST_F(Layout, ASixthItemDisablesPrinting) {
  AddItems(6);
  Run([](gui::DialogScript& script) {
    script.Then([](HWND dialog) {
      EXPECT_TRUE(Shown(dialog, kPrintButton));
      EXPECT_FALSE(Enabled(dialog, kPrintButton));
    });
  });
}

TEST_F(Layout, RemovingALineKeepsTheItemIndexInsideTheShortenedList) {
  struct Case {
    int line;
    int index_after;
    std::vector<std::string> lines_after;
  };
  const Case cases[] = {
      {0, 1, {"B LS C100200 - Lebensmittel C100200", "B LS C100100 - Lebensmittel C100100"}},
      {2, 0, {"B LS C100300 - Lebensmittel C100300", "B LS C100200 - Lebensmittel C100200"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    AddItems(3);
    // The question appears inside the modal run, so its answer must be queued before Run.
    driver_.AnswerBox("wirklich l\xF6schen?", IDYES);
    Run([&](gui::DialogScript& script) {
      script.DoubleClick(kComparisonList, c.line).Then([&](HWND dialog) {
        EXPECT_EQ(Lines(dialog, kComparisonList), c.lines_after);
        EXPECT_EQ(Display(dialog)->item_index(), c.index_after);
        // The remembered size mode is stored outside the dialog and must carry the same index as
        // the dialog, or a later reader would point at the wrong item.
        KDSizeMode mode;
        KDGetSizeMode(&mode);
        EXPECT_EQ(mode.m_index, c.index_after);
      });
    });
    FreeItems(FoodstuffItems());
  }
  EXPECT_EQ(BoxesWith(driver_, "Lebensmittel aus Liste entfernen"), 0) << "the title is the box's caption";
  // Only the first case removes C100300, the second removes C100100, hence one box with this text
  // over both cases.
  EXPECT_EQ(BoxesWith(driver_, "Eintrag B LS C100300 - Lebensmittel C100300 wirklich l\xF6schen?"), 1);
}

TEST_F(Layout, OneItemShowsNoComparisonListAndADoubleClickRemovesNothing) {
  AddItems(1);
  Run([](gui::DialogScript& script) {
    script.DoubleClick(kComparisonList, 0).Then([](HWND dialog) {
      EXPECT_FALSE(Shown(dialog, kComparisonList));
      EXPECT_EQ(ItemCount(), 1);
      EXPECT_EQ(Display(dialog)->item_index(), -1);
    });
  });
  // Not even the confirmation question may appear, as there is nothing that could be removed.
  EXPECT_TRUE(driver_.boxes().empty());
}

TEST_F(Layout, AFoodWithoutASourceNamesWhatItIsInTheSourceText) {
  struct Case {
    const char* code;
    const char* ending;
  };
  const Case cases[] = {{"9100001", "Brand diet foodstuff"}, {"C100100", "Original BLS Foodstuff"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    AddItems(2, c.code);
    Run([&](gui::DialogScript& script) {
      script.Select(kComparisonList, 0).Then([&](HWND dialog) {
        const std::string text = Text(dialog, kSourceText);
        // Only the end of the text is compared, so what stands before it may vary with the food.
        EXPECT_EQ(text.substr(text.size() - std::string(c.ending).size()), c.ending) << text;
      });
    });
    FreeItems(FoodstuffItems());
  }
}

}  // namespace

namespace {

TEST_F(Layout, TheSmallCommandsAnswerWithTheirBoxes) {
  AddItems(1);
  driver_.AnswerBox("Infotext", IDOK);
  driver_.AnswerBox("Hilfe", IDOK);
  Run([](gui::DialogScript& script) {
    script.Click(kNutrientInfoButton)
        .Then([](HWND dialog) { ::SendMessage(Control(dialog, kNutrientList), LB_SETCURSEL, 1, 0); })
        .Click(kNutrientInfoButton)
        .Click(kHelpButton);
  });
  const std::vector<win::MessageBoxRequest>& boxes = driver_.boxes();
  // The boxes are read by index below, so a wrong count must stop the test here.
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_NE(boxes[0].text.str().find("\n\nEs wurde kein Inhaltsstoff ausgew\xE4hlt"), std::string::npos);
  EXPECT_NE(boxes[1].text.str().find("Es wurde der Inhaltsstoff \""), std::string::npos) << boxes[1].text.str();
  EXPECT_NE(boxes[1].text.str().find("\" ausgew\xE4hlt."), std::string::npos) << boxes[1].text.str();
  EXPECT_EQ(boxes[2].text.str(), "Die Hilfe ist nicht installiert.");
}

TEST_F(Layout, TheIngredientListsToolTipNamesTheIngredientTheListReported) {
  AddItems(1);
  // The list is made with new and handed to the item; the test does not delete it afterwards.
  auto* list = new CPointerArray;
  list->Add(new ShopListItem(Food("C100200"), 0, 1, 0.5, "Quinoa", 0, nullptr, nullptr, 1, 0, 0, 0));
  ItemAt(0)->m_ingredients[0] = list;
  Run([](gui::DialogScript& script) {
    script
        .Then([](HWND dialog) {
          // The key must be set before the message is posted, since the handler gets only the code
          // 10200 and has to look the key up there. The result is checked in a step of its own,
          // after the posted message has been handled.
          Statics().tip_key = Food("C100200").GetDisplayText();
          ::PostMessage(dialog, WM_USER, 10200, 1);
        })
        .Then([](HWND dialog) {
          EXPECT_EQ(Display(dialog)->ingredient_tip_text(), "Quinoa");
          EXPECT_EQ(Display(dialog)->tool_tip().GetText(CWnd::FromHandle(Control(dialog, kIngredientList))), "Quinoa");
        });
  });
  // The key is shared static state and would otherwise reach the tests that follow.
  Statics().tip_key.Empty();
}

}  // namespace

namespace {

TEST_F(Layout, Code10199TakesTheRememberedAmountModeOver) {
  AddItems(2);
  Run([](gui::DialogScript& script) {
    script
        .Then([](HWND dialog) {
          EXPECT_EQ(Display(dialog)->amount_mode(), kPer100g);
          // This changes only the remembered mode; the open dialog stays at the values per 100 g
          // until code 10199 tells it to read the mode again.
          KDSetSizeMode2(kPerPortion, 0, 0, 0);
          ::PostMessage(dialog, WM_USER, 10199, 0);
        })
        .Then([](HWND dialog) {
          EXPECT_EQ(Display(dialog)->amount_mode(), kPerPortion);
          EXPECT_EQ(Display(dialog)->item_index(), 0);
          EXPECT_TRUE(Checked(dialog, kPerPortionRadio));
          EXPECT_FALSE(Checked(dialog, kPer100gRadio));
          EXPECT_EQ(::SendMessage(Control(dialog, kComparisonList), LB_GETCURSEL, 0, 0), 1)
              << "item 0 is the last line";
        });
  });
}

}  // namespace
