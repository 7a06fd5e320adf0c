/*
 * Feeds progress calls to a recording bar and checks which of them draw. The last percentage is
 * shared state, so the order of the calls decides the result.
 */
#include "core/rename_progress.h"

#include <gtest/gtest.h>

#include "common/key/foodstuff_key.h"
#include "progress/recording_presenter.h"

TEST(RenameProgress, TheBarIsDrawnOnlyWhenItsPercentageChanges) {
  progress::RecordingPresenter bar;
  KDProgressBarInit(0, 0, "Umbenennen", "");
  CFK client, recipe;
  client.SetParts('C', "01", "00000005", "0002");
  recipe.SetParts('R', "A0", "0100042", nullptr);
  LastProgressPercent() = -1;

  ShowRenameProgress(0, 1, 4, "nie ", &client, nullptr);
  EXPECT_EQ(-1, LastProgressPercent()) << "no bar, no change";
  ShowRenameProgress(1, 3, 0, "Umbenennen: ", &recipe, &recipe);
  EXPECT_EQ(300, LastProgressPercent()) << "a total below 1 counts as 1";
  // Still 300 percent, so nothing is drawn and this text is absent from the list below.
  ShowRenameProgress(1, 3, 0, "Umbenennen: ", &recipe, nullptr);
  ShowRenameProgress(1, 1, 4, "von ", &client, &client);
  ShowKeyProgress(1, 1, 4, "Umnummern in Plan von LM: ", &recipe);
  // Unlike ShowRenameProgress, this call draws again at an unchanged 25 percent.
  ShowKeyProgress(1, 1, 4, "Umnummern in Plan von LM: ", &recipe);
  KDProgressBarDestroy();

  EXPECT_EQ((std::vector<std::string>{
                "Umbenennen: R A0 0100042 nach R A0 0100042", "von C 01 00000005 0002 nach C 01 00000005 0002",
                "Umnummern in Plan von LM: R A0 0100042", "Umnummern in Plan von LM: R A0 0100042"}),
            bar.texts);
  // The bar stops at 100 although the stored percentage is 300.
  EXPECT_EQ((std::vector<int>{100, 25, 25, 25}), bar.positions);
}
