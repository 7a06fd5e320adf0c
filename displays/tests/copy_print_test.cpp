// The nutrient display's copy and print buttons: the copy dialog cancelled or confirmed, the comparison
// printed through the print library with its landscape hint.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "display_fixture.h"
#include "gui/printing.h"
#include "gui_display/clipboard.h"
#include "nutrients/nut_dlg_controls.h"
#include "pdf_text.h"

namespace {

using namespace display_test;

// The copy dialog's template and the button that confirms it. A script that does not click this
// button leaves the dialog cancelled.
constexpr int kCopyDialog = 118;
constexpr int kCopyDialogCopy = 4052;

// Full paths in no particular order, taken from the print folder itself and not from its
// subfolders. The folder must exist, as the iterator throws otherwise.
std::vector<std::string> Pdfs() {
  std::vector<std::string> pdfs;
  for (const auto& entry : std::filesystem::directory_iterator(gui::PrintFolder().str()))
    if (entry.path().extension() == ".pdf") pdfs.push_back(entry.path().string());
  return pdfs;
}

std::string ClipboardText() {
  CString text;
  gui::GetClipboardText(text);
  return text.str();
}

class CopyAndPrint : public DatabaseDisplayTest {
 protected:
  void SetUp() override {
    DatabaseDisplayTest::SetUp();
    // A PDF left by an earlier run would be counted as output of this test.
    for (const std::string& pdf : Pdfs()) std::filesystem::remove(pdf);
  }
  void OpenSeveral(const std::vector<CFK>& keys) {
    // Pointers into keys, not copies; the vector must live until the display has returned.
    CPointerArray list;
    for (const CFK& key : keys) list.Add(const_cast<CFK*>(&key));
    KDNutrientDisplayMultiAdd(0, &list, nullptr, 1, 0);
  }
};

TEST_F(CopyAndPrint, ACancelledCopyTakesTheListsTextAndAConfirmedOneTheBuiltTable) {
  const CFK barley = Food("C100100");
  // The two scripts for the same dialog are used in this order: the first copy is cancelled, the
  // second confirmed.
  driver_.Expect(kCopyDialog);  // cancelled
  driver_.Expect(kCopyDialog).Click(kCopyDialogCopy);
  driver_.Expect(kNutDisplayTemplate).Then([](HWND dialog) {
    ::ShowWindow(dialog, SW_SHOW);
    CKDNutDlg& display = *Display(dialog);
    // Taken before the first click, because the confirmed copy further down replaces this text.
    const std::string drawn = display.copy_text().str();
    ASSERT_FALSE(drawn.empty());
    ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(kCopyButton, BN_CLICKED), 0);
    // SendMessage returns only when the click is handled, copy dialog included, so the clipboard
    // can be read right away.
    EXPECT_EQ(ClipboardText(), drawn) << "the list as last drawn";
    ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(kCopyButton, BN_CLICKED), 0);
    // The dialog's defaults: the title, the heading, the name and the amount.
    const std::string table = ClipboardText();
    EXPECT_NE(table, drawn);
    EXPECT_EQ(table.rfind("Inhaltsstoffe f\xFCr B LS C100100 - Gerste\r\n", 0), 0u) << table;
    // The line breaks and the tab are part of the search, so the row must consist of exactly these
    // two cells.
    EXPECT_NE(table.find("\r\nEnergie\t316 kcal\r\n"), std::string::npos) << table;
    EXPECT_EQ(display.copy_text().str(), table) << "the table replaces the list's text";
  });
  KDNutrientDisplay(0, &barley, 0, 1, 0, 0);
}

TEST_F(CopyAndPrint, TheComparisonOfFourFoodsWarnsOfTheWidthThenPrints) {
  struct Case {
    std::vector<CFK> keys;
    int hints;
  };
  // Three foods print without the hint, the fourth brings it once.
  const std::vector<Case> cases = {{{Food("C100100"), Food("C100200"), Own("2000001")}, 0},
                                   {{Food("C100100"), Food("C100200"), Own("2000001"), Recipe("0100001")}, 1}};
  for (const Case& c : cases) {
    // Cleared for each case too, so that exactly one file is expected both times.
    for (const std::string& pdf : Pdfs()) std::filesystem::remove(pdf);
    // The driver keeps the boxes of the whole test, so each case counts only the difference.
    const int before = BoxesWith(driver_, "Ab 3 Lebensmittel sollten");
    driver_.Expect(kNutDisplayTemplate).Then([](HWND dialog) {
      ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(kPrintButton, BN_CLICKED), 0);
    });
    OpenSeveral(c.keys);
    EXPECT_EQ(BoxesWith(driver_, "Ab 3 Lebensmittel sollten") - before, c.hints) << c.keys.size();
    const std::vector<std::string> pdfs = Pdfs();
    // Must end the test on failure, since pdfs[0] is read next.
    ASSERT_EQ(pdfs.size(), 1u) << c.keys.size();
    const std::string text = quillar_test::PdfText(pdfs[0]);
    EXPECT_NE(text.find("Inhaltsstoffe vergleichen"), std::string::npos) << text;
    EXPECT_NE(text.find(std::to_string(c.keys.size()) + " Lebensmittel mit zusammen"), std::string::npos) << text;
    // Empties the item list between the cases; otherwise the second could count the three foods of
    // the first along with its own four.
    FreeItems(FoodstuffItems());
  }
}

}  // namespace
