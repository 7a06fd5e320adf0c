// The nutrient display through the library's exports, on the demonstration food table: the names the
// library exports, the view each start setting opens, the item lists each export leaves, the size mode,
// the active window (also of a display opened inside another), the traces and the guard.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "display_fixture.h"
#include "pelgra/pelgra.h"

namespace {

using namespace display_test;

// Reads whichever list is current, foodstuffs or clients, so the result depends on the display
// opened last. An empty place or an item without an amount yields "-" instead of being skipped,
// which keeps the positions and the count true.
std::vector<std::string> ListedKeys() {
  std::vector<std::string> keys;
  const CPointerArray& items = CurrentItems();
  for (int i = 0; i < items.GetCount(); ++i) {
    const auto* item = static_cast<const CKDNutItem*>(items.GetAt(i));
    keys.push_back(item && item->m_amount ? item->m_amount->m_key.GetKeyText().str() : "-");
  }
  return keys;
}

bool IsDefault(const KDSizeMode& mode) {
  return mode.m_mode == 1 && mode.m_index == -1 && mode.m_custom_grams == 0 && mode.m_consumed == 0;
}

// The mode is set to 0 first, so an export that wrote nothing would be noticed: 0 is neither the
// default 1 nor a mode the tests here expect.
KDSizeMode SizeMode() {
  KDSizeMode mode;
  mode.m_mode = 0;
  KDGetSizeMode(&mode);
  return mode;
}

TEST(DisplayLibrary, ResolvesEveryExportByItsPlainName) {
  // RTLD_NOW makes the load fail at once on an unresolved symbol instead of at a later call.
  // RTLD_LOCAL keeps the library's names out of the global scope, so they are looked up through
  // this handle.
  void* library = dlopen((std::string(quillar_test::kBinDir) + "/libpelgra.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  for (const char* name : {"KDNutrientDisplay", "KDNutrientDisplayC", "KDNutrientDisplayAdd", "KDNutrientDisplayCAdd",
                           "KDNutrientDisplayMultiAdd", "KDNutrientDisplayCMultiAdd", "KDNutrientDisplayClient",
                           "KDNutrientDisplayClientAdd", "KDNutrientDisplayCEx", "KDNutrientDisplayEx",
                           "PelgraSetPartner", "PelgraGetActiveWnd", "PelgraIsThereOneConsumForAFoodStuff",
                           "PelgraIsThereASourceForOneBLSExt", "PelgraIsThereAIngredientListForOneXYRecipe",
                           "KDSetSizeMode2", "KDSetSizeMode", "KDGetSizeMode", "ShowFKCodes"})
    EXPECT_NE(dlsym(library, name), nullptr) << name;
  // This is the decorated form of a 32-bit stdcall name, whose suffix counts the bytes of the
  // arguments. The library must offer the plain name and not this one.
  EXPECT_EQ(dlsym(library, "_KDNutrientDisplayCEx@60"), nullptr);
  dlclose(library);
}

class DisplayExports : public DatabaseDisplayTest {};

TEST_F(DisplayExports, TheWindowLastUsedChoosesTheViewButAClientAlwaysStartsWithItsOwnValues) {
  struct Case {
    LONG start;
    CFK key;
    bool client;
    int view;
  };
  // The start value alone does not decide the view. With 6 a food falls back to its own values
  // while a recipe opens with its ingredients, and with 3 a food opens the alternative view while
  // a client does not.
  const Case cases[] = {
      {0, Food("C100100"), false, kOwnValuesView},
      {1, Food("C100100"), false, kOwnValuesView},
      {3, Food("C100100"), false, kAlternativeView},
      {6, Food("C100100"), false, kOwnValuesView},  // nothing has ingredients or a source
      {6, Recipe("0100001"), false, kIngredientView},
      {2, Food("C100100"), false, kOwnValuesView},  // no relation window to start with
      {3, Client("00000001"), true, kOwnValuesView},
      {6, Client("00000001"), true, kOwnValuesView},
  };
  for (const Case& c : cases) {
    KTSetIniInteger(10031, c.start);
    int view = 0;
    // The script is queued before the export is called, because the export returns after the
    // window has closed. It reads the view while the display object still exists.
    driver_.Expect(kNutDisplayTemplate).Then([&](HWND dialog) { view = Display(dialog)->view_kind(); });
    if (c.client)
      KDNutrientDisplayClient(0, &c.key, 0, 1, nullptr);
    else
      KDNutrientDisplay(0, &c.key, 0, 1, 0, 0);
    EXPECT_EQ(view, c.view) << c.start << " " << c.key.GetKeyText().str();
  }
}

TEST_F(DisplayExports, EachExportLeavesTheListsAsItsKeysSayAndTheSizeModeAtItsDefaults) {
  const CFK barley = Food("C100100"), quinoa = Food("C100200"), soup = Recipe("0100001"), anna = Client("00000001");
  // The click on the portion radio moves the remembered mode away from its default while the
  // window is open. Without it the check after the call would pass even if the export reset
  // nothing.
  const auto open = [&](std::function<void()> call) {
    driver_.Expect(kNutDisplayTemplate).Click(kPerPortionRadio).Then([](HWND) {
      EXPECT_EQ(SizeMode().m_mode, kPerPortion) << "the mode the window remembers";
    });
    call();
    EXPECT_TRUE(IsDefault(SizeMode()));
  };
  open([&] { KDNutrientDisplay(0, &barley, 0, 1, 0, 0); });
  open([&] { KDNutrientDisplay(0, &quinoa, 0, 1, 0, 0); });
  EXPECT_EQ(ListedKeys(), (std::vector<std::string>{"B LS C100200"})) << "a fresh list for the second key";
  // Quinoa is the sole entry at this point, so adding it again must leave the count at 1, while
  // barley, added next, goes to the end.
  open([&] { KDNutrientDisplayAdd(0, &quinoa, 0, 1); });
  EXPECT_EQ(ListedKeys().size(), 1u) << "a key already listed";
  open([&] { KDNutrientDisplayAdd(0, &barley, 0, 1); });
  EXPECT_EQ(ListedKeys(), (std::vector<std::string>{"B LS C100200", "B LS C100100"}));

  // Three keys, a fresh list, no serving list: the third key first, each key once.
  CPointerArray keys;
  // The array stores plain pointers, so the const has to be cast away. It points at the local keys
  // and holds no copies, so they must outlive the call.
  for (const CFK* key : {&barley, &quinoa, &soup}) keys.Add(const_cast<CFK*>(key));
  open([&] { KDNutrientDisplayMultiAdd(0, &keys, nullptr, 1, 0); });
  // The keys went in as barley, quinoa, soup and come out in reverse order. The two foods listed
  // before the call do not appear twice.
  EXPECT_EQ(ListedKeys(), (std::vector<std::string>{"R A0 0100001", "B LS C100200", "B LS C100100"}));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(static_cast<CKDNutItem*>(CurrentItems().GetAt(i))->m_serving, 0);

  // A client's display makes the client list current; a food shown afterwards joins that list.
  driver_.Expect(kNutDisplayTemplate).Then([](HWND dialog) { EXPECT_EQ(Display(dialog)->amount_mode(), kPerPortion); });
  // This call does not go through the helper, as its script expects the portion mode from the
  // start, without a click.
  KDNutrientDisplayClient(0, &anna, 0, 1, nullptr);
  EXPECT_TRUE(IsClientListCurrent());
  open([&] { KDNutrientDisplay(0, &barley, 0, 1, 0, 0); });
  EXPECT_TRUE(IsClientListCurrent());
  // Barley stands alone in the client list, without the client's key, so the plain export started
  // afresh there as it did in the foodstuff list.
  EXPECT_EQ(ListedKeys(), (std::vector<std::string>{"B LS C100100"}));
  EXPECT_EQ(FoodstuffItems().GetCount(), 3) << "the foodstuff list stays as it was";

  // A refused key opens nothing; a missing key does nothing.
  CFK usda;
  // No window is scripted for this key or for the null calls below, so none of them is expected to
  // open one.
  usda.SetFromText("C100300", 'c');
  KDNutrientDisplayAdd(0, &usda, 0, 1);
  KDNutrientDisplay(0, nullptr, 0, 1, 0, 0);
  KDNutrientDisplayClient(0, nullptr, 0, 1, nullptr);
  KDNutrientDisplayMultiAdd(0, nullptr, nullptr, 1, 0);
}

TEST_F(DisplayExports, TheSizeModeIsCopiedInAndOutAndNullPointersChangeNothing) {
  // The argument order differs from the fields': mode, own grams, consumption, then index. The
  // four values are all different, so a swap would show up in the checks.
  KDSetSizeMode2(7, 50, 124.5, 2);
  KDSizeMode mode = SizeMode();
  EXPECT_EQ(mode.m_mode, 7);
  EXPECT_EQ(mode.m_index, 2);
  EXPECT_EQ(mode.m_custom_grams, 50);
  EXPECT_EQ(mode.m_consumed, 124.5);
  // The mode set above must still be 7 after both null calls; neither may write to the stored mode
  // or through the pointer.
  KDSetSizeMode(nullptr);
  KDGetSizeMode(nullptr);
  EXPECT_EQ(SizeMode().m_mode, 7);
  mode.m_mode = 3;
  KDSetSizeMode(&mode);
  EXPECT_EQ(SizeMode().m_mode, 3);
}

TEST_F(DisplayExports, ADisplayOpenedInsideAnotherIsReportedAndLeavesTheOuterOneOpenAndActive) {
  const CFK barley = Food("C100100"), quinoa = Food("C100200");
  EXPECT_EQ(PelgraGetActiveWnd(), HWND{0});
  HWND outer = 0, inner = 0, after_inner = 0;
  // Starting at -1 tells a script that did not run from an answer of 0.
  LONG consumed_inner = -1, consumed_after = -1;
  // The two scripts are used in the order they are queued: this one serves the outer window and
  // opens the inner one itself, which then meets the second script. Both must therefore be queued
  // before the first export is called.
  driver_.Expect(kNutDisplayTemplate).Then([&](HWND dialog) {
    outer = dialog;
    EXPECT_EQ(PelgraGetActiveWnd(), dialog);
    KDNutrientDisplayCAdd(0, &quinoa, 0, 1, 30);
    after_inner = PelgraGetActiveWnd();
    // The inner window is closed by now, but its quinoa entry with 30 g stays in the list, so the
    // answer is still 1 while the outer display is open.
    consumed_after = PelgraIsThereOneConsumForAFoodStuff();
  });
  driver_.Expect(kNutDisplayTemplate).Then([&](HWND dialog) {
    inner = dialog;
    EXPECT_EQ(PelgraGetActiveWnd(), dialog);
    consumed_inner = PelgraIsThereOneConsumForAFoodStuff();
  });
  KDNutrientDisplay(0, &barley, 0, 1, 0, 0);
  EXPECT_NE(inner, outer);
  EXPECT_EQ(BoxesWith(driver_, "Fehler in Pelgra 3"), 1);
  EXPECT_EQ(after_inner, outer) << "the outer display is the active one again";
  EXPECT_EQ(consumed_inner, 1);
  EXPECT_EQ(consumed_after, 1) << "the outer display still counts as open";
  EXPECT_EQ(PelgraGetActiveWnd(), HWND{0});
  // The answer drops to 0 when the last display closes, so it depends on an open window and not on
  // the list alone.
  EXPECT_EQ(PelgraIsThereOneConsumForAFoodStuff(), 0) << "no display is open";
}

TEST_F(DisplayExports, AStartIndexOutsideTheListShowsTheLastItemAndLeavesTheListAsItWas) {
  const CFK barley = Food("C100100"), quinoa = Food("C100200");
  // This puts barley at index 0, so quinoa, added by the second call, gets index 1, the last one.
  KDNutrientDisplayAdd(0, &barley, 0, 1);  // no script: the unattended run ends it
  const HWND partner = 0;
  int index = 0;
  std::string caption;
  driver_.Expect(kNutDisplayTemplate).Click(kPerPortionRadio).Then([&](HWND dialog) {
    index = Display(dialog)->item_index();
    caption = Text(dialog, kValueHeading);
  });
  KDNutrientDisplayCEx(0, &quinoa, 0, 1, partner, 0, 0, 0, 0, kOwnValuesView, 0, 7, 1, nullptr);
  EXPECT_EQ(index, 1) << "the window shows its key's item, whose line it selects";
  EXPECT_EQ(caption, "Menge / Portion") << "two items compared per portion";
  EXPECT_EQ(ItemCount(), 2) << "reading item 7 added nothing";
  // An index past the end gives the last item: 7 is read as 1 in a list of two. Since no item is
  // created for it, the count stays at 2.
  EXPECT_EQ(ItemAt(7), ItemAt(1));
  ASSERT_FALSE(driver_.unexpected().empty());  // the first, unscripted run
}

TEST_F(DisplayExports, TheOpeningExportsTraceTheirBeginAndEndAndTheSmallOnesNothing) {
  const char* path = std::getenv("QUILLAR_TRACE");
  if (!path || std::strcmp(path, "-") == 0) GTEST_SKIP() << "runs as pelgra_trace_lines with the trace in a file";
  const auto read = [&] { return ReadTrace(path); };
  // The trace file may already hold lines from before. Its length is kept so that the checks below
  // look at the text added from here on.
  const std::size_t start = read().size();
  const CFK barley = Food("C100100");
  driver_.Expect(kNutDisplayTemplate);
  KDNutrientDisplay(0, &barley, 0, 1, 0, 0);
  KDSizeMode mode;
  KDGetSizeMode(&mode);
  PelgraGetActiveWnd();
  PelgraIsThereOneConsumForAFoodStuff();
  const std::string trace = read().substr(start);
  const auto begin = trace.find("KDNutrientDisplay:begin"), end = trace.find("KDNutrientDisplay:end");
  ASSERT_NE(begin, std::string::npos) << trace;
  ASSERT_NE(end, std::string::npos) << trace;
  EXPECT_LT(begin, end);
  EXPECT_NE(trace.find("PelgraIsThereOneConsumForAFoodStuff:begin"), std::string::npos);
  // This export writes a begin without an end, unlike the opening export, whose begin and end must
  // both appear in that order.
  EXPECT_EQ(trace.find("PelgraIsThereOneConsumForAFoodStuff:end"), std::string::npos);
  EXPECT_EQ(trace.find("KDGetSizeMode"), std::string::npos);
  EXPECT_EQ(trace.find("PelgraGetActiveWnd"), std::string::npos);
}

// A display that fails while it waits for its user.
class FailingDriver : public gui::DialogDriver {
 public:
  // The exception is thrown while the window is open, so it has to pass through the display's own
  // cleanup before it reaches the guard of the export.
  int ModalDialog(const win::DialogRequest&) override { throw CTestException("Bit Eval Error: x", 9); }
};

TEST_F(DisplayExports, AnExceptionInsideAnExportIsReportedUnderItsNameAndLeavesNoDisplayOpen) {
  FailingDriver failing;
  // Declared after the driver it uses, so it is destroyed first and the earlier sink is back
  // before the failing driver goes away.
  const win::ScopedInteractionSink scoped(failing);
  const CFK barley = Food("C100100");
  KDNutrientDisplayClient(0, &barley, 0, 1, nullptr);
  EXPECT_STREQ(KTGetLastErrTitle(), "Fehler in Pelgra.DLL::\"KDNutrientDisplayClient\"");
  EXPECT_STREQ(KTGetLastErrText(), "Eine MFC-Ausnahme 'Test: Bit Eval Error: x Code=9' wurde geworfen.");
  // Both the active window and the open display must be cleared although the display was left by
  // an exception, or the next one would count as opened inside another.
  EXPECT_EQ(PelgraGetActiveWnd(), HWND{0});
  EXPECT_EQ(OpenDisplay(), nullptr);
}

}  // namespace
