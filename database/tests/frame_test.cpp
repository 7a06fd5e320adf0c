/*
 * Checks what the library holds right after load, what its shutdown frees and in which order, when
 * status texts reach a main window, and how a pointer array gives up its block. The shutdown test
 * swaps the frame hooks for lambdas that append to one global vector, then compares that vector
 * with the expected sequence. The two tests that need untouched load state or leave hooks behind
 * return early unless they have a process to themselves. The status text test instead puts back
 * the frame window and the setting it changed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brunok/clipboard.h"
#include "brunok/engine.h"
#include "brunok/nutrients.h"
#include "core/bde_database.h"
#include "frame/library_frame.h"
#include "frame/status_text.h"
#include "fresh_process.h"
#include "nutrient_fixture.h"
#include "nutrients/best_nutrient_list.h"
#include "nutrients/nutrient_cache.h"
#include "tables/table_definitions.h"
#include "tamsil/tamsil.h"
#include "window/window_model.h"
#include "zentor/zentor.h"

namespace {

// Global because the hook lambdas capture nothing; it is not cleared anywhere, so a second
// recording test in the same process would find the old steps.
std::vector<std::string> g_steps;

void Record(const char* step) {
  // Each step notes whether the database was still open when it ran.
  g_steps.push_back(std::string(step) + (CBDEDatabase::Instance().IsOpen() ? " open" : " closed"));
}

}  // namespace

// The state at load, in a process of its own: the tests before it end and start the library.
TEST(LibraryFrame, TheStartHasRunAtLoadWithTheBestNutrientListInItsFirstState) {
  if (!quillar_test::InAFreshProcess()) return;
  EXPECT_EQ(1, FrameState());
  const BestNutrientList* list = CurrentBestNutrientList();
  ASSERT_NE(nullptr, list);
  EXPECT_EQ(-1, list->line_index());
  EXPECT_EQ(10, list->lines_per_nutrient());
  EXPECT_EQ(0, list->nutrient_count());
  EXPECT_FALSE(list->has_result_list());
  EXPECT_STREQ("GP", list->data_field_names());
  EXPECT_EQ('b', list->session_key().GetTypeChar());
}

// In a process of its own: the recording hooks replace the library's own steps for good.
TEST(LibraryFrame, TheEndRunsOnceInOrderBeforeTheDatabaseCloses) {
  if (!quillar_test::InAFreshProcess()) return;
  ASSERT_EQ(1, KLBDEInit(1, 1));
  ASSERT_EQ(1, CreateEveryTable());
  nutrient_fixture::WriteFoodTable(nutrient_fixture::Foods());
  // Set after KLBDEInit and the table set-up, so the vector holds only steps triggered by the
  // calls below.
  SetFrameHook(FrameHook::kLoadClientMarks, [] { Record("load marks"); });
  SetFrameHook(FrameHook::kFreePlanItemCache, [] { Record("plan items"); });
  SetFrameHook(FrameHook::kFreeBadFlagLists, [] { Record("bad flags"); });
  // The label differs while the nutrient cache exists, so the expected "marks open" also proves
  // that the cache is gone before the client marks are saved.
  SetFrameHook(FrameHook::kSaveClientMarks, [] { Record(CurrentNutrientCache() ? "marks, cache open" : "marks"); });
  SetFrameHook(FrameHook::kFreeItemClipboard, [] { Record("clipboard"); });
  KLFoodstuffOpenReader();  // the end closes the cache also in reader mode
  ASSERT_NE(nullptr, CurrentNutrientCache());
  BrunokShutdown();
  // The second call must add nothing: a repeated step would make the vector longer than the five
  // expected entries.
  BrunokShutdown();
  EXPECT_EQ((std::vector<std::string>{"load marks open", "plan items open", "bad flags open", "marks open",
                                      "clipboard open"}),
            g_steps);
  EXPECT_EQ(2, FrameState());
  EXPECT_EQ(nullptr, CurrentBestNutrientList());
  EXPECT_EQ(nullptr, CurrentNutrientCache());
  EXPECT_FALSE(CBDEDatabase::Instance().IsOpen());
  KLBDEExit();  // what the programs call afterwards finds nothing left to do
}

TEST(LibraryFrame, TheEndFreesTheItemClipboardWithoutAnyHookSet) {
  ASSERT_EQ(1, KLBDEInit(1, 1));
  const CFK key("R A0 0100042", 'b');
  ASSERT_EQ(0, KLClipAdd(&key, "K\xE4se"));
  // Without this check, an add that stored nothing would let the zero after the shutdown pass.
  ASSERT_EQ(1, KLClipGetSize());
  BrunokShutdown();
  EXPECT_EQ(0, KLClipGetSize());
  KLBDEExit();
}

TEST(StatusText, ReachesTheRegisteredMainFrameOnly) {
  // Static, so that the window procedure can reach it without a capture.
  static std::vector<std::string> received;
  const HWND frame = window::CreateWindowModel({"Frame", "Haupt", 0, 0, WS_VISIBLE, {}},
                                               [](HWND, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
                                                 // The text is copied into a string at once, so the
                                                 // later comparison does not depend on how long the
                                                 // sender's buffer lives.
                                                 if (message == WM_USER && wparam == KM_STATUS_TEXT)
                                                   received.push_back(reinterpret_cast<const char*>(lparam));
                                                 return 0;
                                               });
  ShowStatusText("ohne Rahmen");
  KASetMainFrameWnd(frame);
  ShowStatusText("Dateien l\xF6schen");
  ShowStatusText(nullptr);
  KTSetIniInteger(10181, 1);  // headless: a trace line, no message
  ShowStatusText("still");
  KTSetIniInteger(10181, 0);
  KASetMainFrameWnd(0);
  ShowStatusText("danach");
  // Five texts are tried and two arrive: "ohne Rahmen" precedes the registration, "still" falls
  // while the setting is 1, and "danach" follows the frame's removal. The null text arrives as an
  // empty string.
  EXPECT_EQ((std::vector<std::string>{"Dateien l\xF6schen", ""}), received);
  EXPECT_STREQ("", LastStatusText()) << "texts not sent leave the last copy";
  DestroyWindow(frame);
}

TEST(LibraryHelpers, ClearPtrArrayForgetsTheBlockItsNewOwnerFrees) {
  CPointerArray array;
  int value = 1;
  array.Add(&value);
  // Taken before the clearing, since GetData returns null afterwards and the block could no longer
  // be reached.
  void** block = array.GetData();
  EXPECT_EQ(&array, ClearPtrArray(&array));
  EXPECT_EQ(0, array.GetSize());
  EXPECT_EQ(0, array.GetCapacity());
  EXPECT_EQ(nullptr, array.GetData());
  // The block survives with its content, so clearing detaches it without freeing it. The test now
  // owns it and must release it; the element points to a local variable and is not freed.
  EXPECT_EQ(&value, block[0]);
  FreeMemory(block);
}
