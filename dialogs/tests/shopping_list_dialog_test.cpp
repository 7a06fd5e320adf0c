// The shopping list dialog over a hand-made source list on the demonstration food table: its opening
// state, the rounding buttons, the column sorts and the separator switch, Esc, the copy, and the export on
// a plan without foods.

#include "shopping/shopping_list_dialog.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "dialog_items.h"
#include "gui/printing.h"
#include "gui/system_metrics.h"
#include "gui_display/clipboard.h"
#include "key_fixture.h"
#include "pdf_text.h"
#include "saveno_dialog_ids.h"
#include "test_paths.h"

namespace shop_dialog_test {
namespace {

// Gives a food key whose group letter stands at index 8 when the code has seven characters; the
// four blanks are the last key part.
CFK Food(const char* code) {
  CFK key;
  key.SetParts('B', "LS", code, "    ");
  return key;
}

// Expects the handle of an open shopping list dialog, since the callers use the result at once.
CDlgShoppingList* Dialog(HWND dialog) { return dynamic_cast<CDlgShoppingList*>(CWnd::FromHandle(dialog)); }

// Reads the lines from the dialog's model, not from the list box, so it also works for rows
// scrolled out of sight.
std::vector<std::string> Shown(HWND dialog) {
  std::vector<std::string> lines;
  for (const ShopListLine& line : Dialog(dialog)->Model().Lines()) lines.push_back(line.text.str());
  return lines;
}

// The buffer takes 255 characters and the closing null; a longer text would be cut.
std::string WindowText(HWND window) {
  char text[256] = {};
  ::SendMessage(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return text;
}

bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != 0; }

std::string ClipboardText() {
  if (!OpenClipboard(0)) return "<closed>";
  const auto block = static_cast<HGLOBAL>(GetClipboardData(CF_TEXT));
  // The text is copied into the string while the block is locked, because the memory belongs to
  // the clipboard and must not be used after it is closed. The two bracketed words make a
  // clipboard that could not be opened, or one without text, show up in a failed comparison.
  std::string text = block ? static_cast<const char*>(GlobalLock(block)) : "<none>";
  if (block) GlobalUnlock(block);
  CloseClipboard();
  return text;
}

// Holds a plan key and four foods in three groups, added out of key order. The fixture owns the
// items and lends the list to the dialog by pointer, so they must outlive each Run and are freed
// only in TearDown.
class ShoppingListDialog : public key_test::KeyBrowserTest {
 protected:
  void SetUp() override {
    KeyBrowserTest::SetUp();
    plan_.SetParts('C', "A0", "00000001", "0001");
    const struct {
      const char* code;
      double grams;
      const char* name;
    } foods[] = {{"E200220", 120, "Entenei, gekocht"},
                 {"F100200", 347, "Birne"},
                 {"E200200", 60, "Entenei, roh"},
                 {"C100100", 0.4, "Gerste"}};
    for (const auto& f : foods)
      source_.Add(
          new ShopListItem(Food(f.code), source_.GetCount(), 1, f.grams, f.name, 0, nullptr, nullptr, 0, 0, 0, 0));
  }
  void TearDown() override {
    for (int i = 0; i < source_.GetCount(); ++i) delete static_cast<ShopListItem*>(source_.GetAt(i));
    KeyBrowserTest::TearDown();
  }
  // Registers the script first, because DoModal does not return until the dialog is closed; each
  // script therefore ends by closing it. What the script captures by reference stays valid during
  // the call. The amounts in source_ count for the two persons passed here, and summarize selects
  // the condensed lines.
  INT_PTR Run(std::function<void(HWND)> script, LONG summarize = 0) {
    Drive(driver_, kShoppingListTemplate, std::move(script));
    CDlgShoppingList dialog(nullptr, plan_, "Woche", 2, &source_, summarize, 0, 1, 1);
    return dialog.DoModal();
  }

  CFK plan_;
  CPointerArray source_;
};

}  // namespace

// The print goes through the print library to a PDF in the print folder: its text, as pdftotext reads it,
// byte for byte.
TEST_F(ShoppingListDialog, ThePrintGoesToAPdfWithTheListsText) {
  namespace fs = std::filesystem;
  const fs::path folder = gui::PrintFolder().str();
  // The folder must exist before it can be listed, and it is emptied so that the single PDF found
  // later can only come from this run.
  fs::create_directories(folder);
  for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
  Run([](HWND dialog) {
    Click(dialog, IDC_SHOP_PRINT);
    PostClick(dialog, IDOK);
  });
  std::vector<std::string> pdfs;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".pdf") pdfs.push_back(entry.path().string());
  ASSERT_EQ(1u, pdfs.size());
  const std::string text = quillar_test::PdfText(pdfs[0]);
  const fs::path golden = fs::path(quillar_test::kFixtures) / "shop_print_pdf.txt";
  std::ifstream in(golden, std::ios::binary);
  const std::string expected{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(expected, text);
  // On a mismatch the text actually read is kept among the artifacts, where it can be compared
  // with the expected file.
  if (expected != text)
    std::ofstream(fs::path(quillar_test::kArtifacts) / "shop_print_pdf.txt", std::ios::binary) << text;
}

TEST_F(ShoppingListDialog, OpensWithSeparatorsAndTheDefaultRounding) {
  Run([](HWND dialog) {
    key_test::Shot(dialog, "shopping_list.png");
    // The groups follow the key order C, E, F although the foods were added differently, and raw
    // egg E200200 comes before boiled E200220. The 0.4 g of barley already read 1 g under the
    // opening step.
    EXPECT_EQ(
        (std::vector<std::string>{"  Getreide und Getreideprodukte\t   ", "Gerste\t1 g", "  Eier\t   ",
                                  "Entenei, roh\t60 g", "Entenei, gekocht\t120 g", "  Obst\t   ", "Birne\t347 g"}),
        Shown(dialog));
    // Three group rows and four foods; this asks the list box itself, while the lines above came
    // from the model.
    EXPECT_EQ(7, static_cast<int>(::SendMessage(Item(dialog, IDC_SHOP_LIST), LB_GETCOUNT, 0, 0)));
    EXPECT_EQ("Anzahl: 4 LM f\xFCr", ItemText(dialog, IDC_SHOP_COUNT).str());
    EXPECT_EQ("Personen", ItemText(dialog, IDC_SHOP_PERSONS_BUTTON).str());
    EXPECT_EQ("Einkaufsliste f\xFCr Plan C A0 00000001 Woche f\xFCr 2 Personen", WindowText(dialog));
    EXPECT_TRUE(Checked(dialog, IDC_SHOP_GROUPS));
    EXPECT_TRUE(Checked(dialog, IDC_SHOP_SWELL_BOOKS));
    // The button of the step in use is disabled, so this shows that the dialog opens with R1.
    EXPECT_FALSE(Enabled(dialog, IDC_SHOP_R1));
    PostClick(dialog, IDOK);
  });
}

// A food group's row reads: its text stands out from its background as the WCAG asks of normal text (a
// contrast of 4.5 at least), not light yellow on light violet.
TEST_F(ShoppingListDialog, AGroupRowsTextStandsOutFromItsBackground) {
  Run([](HWND dialog) {
    const HWND list = Item(dialog, IDC_SHOP_LIST);
    key_test::Shot(dialog, "shopping_list_groups.png");
    const QImage image(QString::fromStdString(key_test::Artifact("shopping_list_groups.png")));
    ASSERT_FALSE(image.isNull());
    RECT row{};
    ::SendMessage(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));  // "Getreide und ..."
    // A RECT stores left and top, then right and bottom, side by side like two POINTs, so each
    // corner can be converted in place. The way from list to dialog coordinates leads over the
    // screen; the picture's pixels are then addressed in dialog coordinates.
    for (POINT* corner : {reinterpret_cast<POINT*>(&row.left), reinterpret_cast<POINT*>(&row.right)}) {
      ::ClientToScreen(list, corner);
      ::ScreenToClient(dialog, corner);
    }
    // Relative luminance as the WCAG defines it: each channel is scaled to 0 to 1, made linear and
    // weighted, giving 0 for black and 1 for white.
    const auto luminance = [](QRgb c) {
      const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
      };
      return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
    };
    // The background colour is taken close to the right edge at half height, away from the start
    // of the text.
    const QRgb back = image.pixel(row.right - 3, (row.top + row.bottom) / 2);
    double best = 1;
    // Smoothed letter edges mix text and background colours, so the highest contrast found in the
    // row stands for the text. The ratio is 1 for equal colours and 1.05 / 0.05 = 21 for black on
    // white.
    for (int y = row.top; y < row.bottom; ++y)
      for (int x = row.left; x < row.right; ++x) {
        const double a = luminance(image.pixel(x, y)), b = luminance(back);
        best = std::max(best, (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05));
      }
    EXPECT_GE(best, 4.5);
    PostClick(dialog, IDOK);
  });
}

TEST_F(ShoppingListDialog, TheRoundingButtonOfTheStepIsDisabled) {
  struct Case {
    int button;
    const char* pear;
  };
  // R1 comes last because its button is disabled when the dialog opens; the clicks before it have
  // enabled it again.
  const Case cases[] = {{IDC_SHOP_R0, "Birne\t347 g"},
                        {IDC_SHOP_R2, "Birne\t350 g"},
                        {IDC_SHOP_R3, "Birne\t350 g"},
                        {IDC_SHOP_R1, "Birne\t347 g"}};
  Run([&](HWND dialog) {
    for (const Case& c : cases) {
      Click(dialog, c.button);
      for (const int id : {IDC_SHOP_R0, IDC_SHOP_R1, IDC_SHOP_R2, IDC_SHOP_R3})
        EXPECT_EQ(id != c.button, Enabled(dialog, id)) << c.button << " " << id;
      // The pear is the only food of the last group, so it stays in the last line whatever the
      // rounding.
      EXPECT_EQ(c.pear, Shown(dialog).back()) << c.button;
    }
    PostClick(dialog, IDOK);
  });
}

TEST_F(ShoppingListDialog, ColumnSortsSwitchTheSeparatorsOffAndTheKeySortBringsThemBack) {
  Run([](HWND dialog) {
    // The first click on the name column sorts upwards as mode 4, the second downwards as mode 3.
    // Both run without separators, since group rows make no sense between foods sorted by name.
    Click(dialog, IDC_SHOP_HEAD_NAME);
    EXPECT_EQ(4, Dialog(dialog)->Model().sort_mode);
    EXPECT_FALSE(Checked(dialog, IDC_SHOP_GROUPS));
    EXPECT_EQ(
        (std::vector<std::string>{"Birne\t347 g", "Entenei, gekocht\t120 g", "Entenei, roh\t60 g", "Gerste\t1 g"}),
        Shown(dialog));
    Click(dialog, IDC_SHOP_HEAD_NAME);
    EXPECT_EQ(3, Dialog(dialog)->Model().sort_mode);
    EXPECT_EQ("Birne\t347 g", Shown(dialog).back());
    Click(dialog, IDC_SHOP_HEAD_AMOUNT);
    EXPECT_EQ(6, Dialog(dialog)->Model().sort_mode);
    // A first click on the amount column also sorts upwards, so the smallest amount leads.
    EXPECT_EQ("Gerste\t1 g", Shown(dialog).front());
    Click(dialog, IDC_SHOP_HEAD_KEY);
    EXPECT_TRUE(Checked(dialog, IDC_SHOP_GROUPS)) << "the setting from before the first column sort";
    EXPECT_EQ(3, Dialog(dialog)->Model().SeparatorCount());
    // With the separators back, this click switches them off by hand and leaves just the four
    // foods.
    Click(dialog, IDC_SHOP_GROUPS);
    EXPECT_EQ(0, Dialog(dialog)->Model().SeparatorCount());
    EXPECT_EQ(4u, Shown(dialog).size());
    PostClick(dialog, IDOK);
  });
}

// Each swell mode converts the amount to buy of a prepared food bought raw: none, the ratio of the first
// nutrient of the ratio list (protein here), or the books' factor (a third for cooked grain, none for
// eggs). Only the condensed lines change; the collected ones keep what was eaten.
TEST_F(ShoppingListDialog, EachSwellModeConvertsOnlyTheCondensedAmounts) {
  // Replaces the foods of SetUp. The list must be emptied after the deletes, or TearDown would
  // free the same items a second time.
  for (int i = 0; i < source_.GetCount(); ++i) delete static_cast<ShopListItem*>(source_.GetAt(i));
  source_.RemoveAll();
  // Cooked barley, which the table lacks but whose family it has, and a boiled egg.
  source_.Add(new ShopListItem(Food("C100120"), 0, 1, 300, "Gerste, gekocht", 0, nullptr, nullptr, 0, 0, 0, 0));
  source_.Add(new ShopListItem(Food("E100120"), 1, 1, 120, "H\xFChnerei, gekocht", 0, nullptr, nullptr, 0, 0, 0, 0));
  // The order matters: the flag is first cleared globally and then set for ZE, on which the second
  // swell mode's ratio rests.
  KNutSetFlagGlobal(512, 0);
  KNutSetFlagAt("ZE", 512, 1);
  struct Case {
    int button;
    int mode;
    const char *barley, *egg;
  };
  const Case cases[] = {
      {IDC_SHOP_SWELL_NONE, 1, "Gerste\t300 g", "H\xFChnerei, roh\t120 g"},
      // 13.43 g protein boiled, 13.28 g raw: 120 g eaten are 118.7 g bought; the barley has no values.
      {IDC_SHOP_SWELL_BLS, 2, "Gerste\t300 g", "H\xFChnerei, roh\t119 g"},
      {IDC_SHOP_SWELL_BOOKS, 3, "Gerste\t100 g", "H\xFChnerei, roh\t120 g"},
  };
  // Runs with summarize at 1, because the conversion appears only in the condensed lines. These
  // also name the food as bought: the cooked barley reads "Gerste" and the boiled egg "roh".
  Run(
      [&](HWND dialog) {
        for (const Case& c : cases) {
          Click(dialog, c.button);
          EXPECT_EQ(c.mode, Dialog(dialog)->Model().swell_mode);
          const std::vector<std::string> lines = Shown(dialog);
          // The lines are searched for rather than read by index, since the group rows stand
          // between them.
          EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), c.barley)) << c.mode;
          EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), c.egg)) << c.mode;
          // Both amounts of a collected item must still agree after each click, so no mode may
          // write its converted amount back into the source list.
          for (int i = 0; i < source_.GetCount(); ++i) {
            const auto* item = static_cast<const ShopListItem*>(source_.GetAt(i));
            EXPECT_EQ(item->m_amount, item->m_second_amount) << c.mode << " " << item->m_name.str();
          }
        }
        PostClick(dialog, IDOK);
      },
      1);
}

TEST_F(ShoppingListDialog, EscInTheListClosesWithOkAndStoresTheXySetting) {
  // Starts from 0, so that the 2 read at the end can only have been stored by this dialog.
  KTWriteResolveXYRecipes(0);
  const INT_PTR result = Run([](HWND dialog) {
    ::SendMessage(Item(dialog, IDC_SHOP_RESOLVE_XY), BM_SETCHECK, BST_CHECKED, 0);
    // The mode is set in the model while the box is checked; nothing is stored yet, that happens
    // on closing. Esc goes to the list and not to the dialog, and still ends it with IDOK instead
    // of a cancel.
    Dialog(dialog)->Model().xy_mode = 2;
    ::SendMessage(Item(dialog, IDC_SHOP_LIST), WM_KEYDOWN, VK_ESCAPE, 1);
  });
  EXPECT_EQ(IDOK, result);
  EXPECT_EQ(2, KTResolveXYRecipes());
}

TEST_F(ShoppingListDialog, PersonsScaleTheListAndCopyGoesToTheClipboard) {
  Run([](HWND dialog) {
    ::SendMessage(Item(dialog, IDC_SHOP_PERSONS), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("4"));
    Click(dialog, IDC_SHOP_PERSONS_BUTTON);
    // The source amounts count for two persons, so four need twice the 347 g.
    EXPECT_EQ("Birne\t694 g", Shown(dialog).back());
    ::SendMessage(Item(dialog, IDC_SHOP_PERSONS), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("x"));
    Click(dialog, IDC_SHOP_PERSONS_BUTTON);
    // The field is corrected to the number actually used, and the caption of the button turns to
    // the singular with it.
    EXPECT_EQ("1", ItemText(dialog, IDC_SHOP_PERSONS).str()) << "no number counts as one person";
    EXPECT_EQ("Person", ItemText(dialog, IDC_SHOP_PERSONS_BUTTON).str());
    Click(dialog, IDC_SHOP_COPY);
    // The clipboard text puts the plan's key, without its last part, on a line of its own before
    // the text of the model.
    EXPECT_EQ("C A0 00000001\r\n" + Dialog(dialog)->Model().CopyText().str(), ClipboardText());
    PostClick(dialog, IDOK);
  });
}

TEST_F(ShoppingListDialog, SummarizedWithKeysTheDialogWidens) {
  Run(
      [](HWND dialog) {
        RECT narrow;
        ::GetWindowRect(dialog, &narrow);
        Click(dialog, IDC_SHOP_SHOW_KEYS);
        RECT wide;
        ::GetWindowRect(dialog, &wide);
        EXPECT_EQ(250, (wide.right - wide.left) - (narrow.right - narrow.left));
        // Index 2 is the egg group, after the grain group and its barley. With the keys shown, a
        // line starts with a key column, which for a group row holds the group letter and six
        // blanks.
        EXPECT_EQ("E      \t  Eier\t   \t\t  ", Shown(dialog)[2]);
        key_test::Shot(dialog, "shopping_list_keys.png");
        PostClick(dialog, IDOK);
      },
      1);
}

// The list is as tall as its lines, eight at least, and the rows of controls below it follow; a list longer
// than the screen is shortened, so that the whole dialog stays on it.
TEST_F(ShoppingListDialog, TheListIsAsTallAsItsLinesAndTheDialogStaysOnTheScreen) {
  const int screen = GetSystemMetrics(SM_CYSCREEN);
  const auto rect_of = [](HWND window) {
    RECT r{};
    ::GetWindowRect(window, &r);
    return r;
  };
  const struct {
    int foods;  // added to the list before: four foods of three groups and the cases above
    int rows;   // the rows the list shows, 0 for a list cut to the screen
  } cases[] = {{0, 8}, {3, 10}, {10, 20}, {200, 0}};
  // source_ is not emptied between the cases, so the foods add up to 4, 7, 17 and 217. Three group
  // rows join them: 7 lines are raised to the minimum of 8 rows, then 10 and 20 fit exactly, and
  // 220 are too many for the screen.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.foods) + " foods more");
    for (int i = 0; i < c.foods; ++i) {
      // Codes from F110300 upwards keep seven characters and stay in the fruit group, so the
      // number of group rows does not change.
      const std::string code = "F1" + std::to_string(10300 + i);
      source_.Add(
          new ShopListItem(Food(code.c_str()), source_.GetCount(), 1, 10, "Obst", 0, nullptr, nullptr, 0, 0, 0, 0));
    }
    Run([&](HWND dialog) {
      const HWND list = Item(dialog, IDC_SHOP_LIST);
      const RECT window = rect_of(dialog), shown = rect_of(list), persons = rect_of(Item(dialog, IDC_SHOP_PERSONS)),
                 close = rect_of(Item(dialog, IDC_SHOP_CLOSE)), summarize = rect_of(Item(dialog, IDC_SHOP_SUMMARIZE));
      const int item = static_cast<int>(::SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
      if (c.rows > 0) {
        // The height is a whole number of rows plus 4 pixels, so no row is cut off.
        EXPECT_EQ(c.rows * item + 4, shown.bottom - shown.top);
      } else {
        EXPECT_GT(shown.bottom - shown.top, 20 * item) << "as tall as the screen lets it";
      }
      EXPECT_GE(window.top, 0);
      EXPECT_LE(window.bottom, screen);
      // The template's rows below the list keep their distances to it.
      EXPECT_EQ(shown.bottom + 8, summarize.top);
      EXPECT_EQ(summarize.top + 40, persons.top);
      // The close button must end inside the window but within its last 40 pixels, so the window
      // has followed the height of the list in both directions.
      EXPECT_LT(close.bottom, window.bottom);
      EXPECT_GT(close.bottom, window.bottom - 40);
      if (c.foods == 3) key_test::Shot(dialog, "shopping_list_ten_rows.png");
      PostClick(dialog, IDOK);
    });
  }
}

TEST_F(ShoppingListDialog, APlanWithoutFoodsShowsTheEmptyBox) {
  // Only the plan's key is passed, so the foods in source_ play no part. No script is registered,
  // since an empty plan brings up the box instead of the dialog.
  SavenoShowShoppingList(0, &plan_, "Woche", 1, 1, 0);
  ASSERT_EQ(1u, driver_.boxes().size());
  EXPECT_EQ("Liste ist leer.", driver_.boxes()[0].text.str());
}

}  // namespace shop_dialog_test
