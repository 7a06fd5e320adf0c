// The control layer on the dialog with every kind of control, and the tests' fake of it: both answer a
// missing control alike, so code tested on the fake behaves so on the window.

#include "gui_controls/control_layer.h"

#include <gtest/gtest.h>

#include "controls_fixture.h"
#include "gui_controls/date_time.h"
#include "gui_controls/fake_controls.h"

namespace {

// The fixture creates the picker itself with its id, beside the controls of the template. No
// control has the id kMissing.
constexpr int kName = 101, kActive = 105, kFruits = 111, kHidden = 115, kPicker = 130, kMissing = 999;

class ControlLayerTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    ASSERT_TRUE(dialog_.Create(kEveryControl));
    ASSERT_TRUE(
        picker_.Create(WS_CHILD | WS_VISIBLE | DTS_SHORTDATEFORMAT, RECT{10, 150, 110, 170}, &dialog_, kPicker));
    dialog_.ShowWindow(SW_SHOW);
  }
  // Destroys the windows while the members that wrap them still exist.
  void TearDown() override { dialog_.DestroyWindow(); }

  EveryControlDialog dialog_;
  CDateTimeCtrl picker_;
  // Made before its window exists: it finds the controls once the window stands.
  gui::WindowControls controls_{dialog_};
};

TEST_F(ControlLayerTest, ReadsAndWritesWhatTheControlsHold) {
  controls_.SetText(kName, "Anna Berg");
  EXPECT_EQ(controls_.Text(kName), CString("Anna Berg"));
  controls_.SetSelection(kName, 2, 5);
  int start = 0, end = 0;
  controls_.Selection(kName, &start, &end);
  EXPECT_EQ(2, start);
  EXPECT_EQ(5, end);

  EXPECT_FALSE(controls_.IsChecked(kActive));
  controls_.SetChecked(kActive, true);
  // Asks the control itself, so that the layer's writing is not judged by the layer's reading
  // alone.
  EXPECT_EQ(BST_CHECKED, ::SendMessage(Item(dialog_, kActive), BM_GETCHECK, 0, 0));
  EXPECT_TRUE(controls_.IsChecked(kActive));

  const HWND fruits = Item(dialog_, kFruits);
  ::SendMessage(fruits, CB_SETITEMDATA, 1, 57);
  // Attaching data to item 1 does not select it, so the answer is still -1.
  EXPECT_EQ(-1, controls_.ComboSelection(kFruits));
  ::SendMessage(fruits, CB_SETCURSEL, 1, 0);
  EXPECT_EQ(1, controls_.ComboSelection(kFruits));
  EXPECT_EQ(controls_.ComboItemText(kFruits, 1), CString("Birne")) << "the list is sorted";
  EXPECT_EQ(57, controls_.ComboItemData(kFruits, 1));
  // The index that stands for no selection may be passed on and reads as an empty text.
  EXPECT_EQ(controls_.ComboItemText(kFruits, -1), CString());

  SYSTEMTIME date{};
  date.wDay = 15, date.wMonth = 3, date.wYear = 1980;
  controls_.SetPickerTime(kPicker, date);
  SYSTEMTIME shown{};
  ASSERT_TRUE(controls_.PickerTime(kPicker, &shown));
  EXPECT_EQ(15, shown.wDay);
  EXPECT_EQ(1980, shown.wYear);
}

TEST_F(ControlLayerTest, ShowsEnablesFocusesAndMovesInClientCoordinates) {
  EXPECT_FALSE(controls_.IsVisible(kHidden)) << "the template hides it";
  controls_.Show(kHidden, true);
  EXPECT_TRUE(controls_.IsVisible(kHidden));
  controls_.Enable(kName, false);
  EXPECT_FALSE(controls_.IsEnabled(kName));
  controls_.Enable(kName, true);

  controls_.Focus(kName);
  EXPECT_EQ(kName, controls_.Focused());
  // A separate pop-up, no child of the dialog, takes the focus, and the layer must answer 0 and
  // not some id.
  const HWND other =
      window::CreateWindowModel({"#32770", "Menü", 0, 0, WS_POPUP | WS_VISIBLE, {}}, gui::DefaultWindowProc);
  ::SetFocus(other);
  EXPECT_EQ(0, controls_.Focused()) << "a window outside is no control";
  ::DestroyWindow(other);

  const CSize size = controls_.Size(kName);
  controls_.Move(kName, 20, 30, gui::ControlLayer::kKeepSize, gui::ControlLayer::kKeepSize);
  // Place answers in the same client coordinates that Move takes, so the rectangle starts at
  // exactly the point given.
  EXPECT_EQ(CRect(20, 30, 20 + size.cx, 30 + size.cy), controls_.Place(kName));
  // kKeepSize counts for each dimension alone: the width becomes 70 and the right edge 5 + 70 =
  // 75, while the height stays.
  controls_.Move(kName, 5, 6, 70, gui::ControlLayer::kKeepSize);
  EXPECT_EQ(CRect(5, 6, 75, 6 + size.cy), controls_.Place(kName));
}

// What the layer answers for a control the window lacks, the fake answers too.
void ExpectMissing(gui::ControlLayer& controls, const char* which) {
  // The same checks run for several layers, and the trace tells in a failure which one it was.
  SCOPED_TRACE(which);
  EXPECT_FALSE(controls.Has(kMissing));
  EXPECT_EQ(controls.Text(kMissing), CString());
  EXPECT_FALSE(controls.IsChecked(kMissing));
  EXPECT_FALSE(controls.IsVisible(kMissing));
  EXPECT_FALSE(controls.IsEnabled(kMissing));
  EXPECT_EQ(-1, controls.ComboSelection(kMissing));
  SYSTEMTIME time{};
  EXPECT_FALSE(controls.PickerTime(kMissing, &time));
  EXPECT_EQ(CSize(0, 0), controls.Size(kMissing));
}

TEST_F(ControlLayerTest, AMissingControlReadsEmptyHiddenAndDisabledOnTheWindowAndTheFake) {
  // Writing to a missing control must pass without effect. The fake is left out of these writes,
  // because there a written text brings the control into being, as the next test shows.
  controls_.SetText(kMissing, "nirgends");
  controls_.Move(kMissing, 1, 2, 3, 4);
  ExpectMissing(controls_, "window");
  gui::FakeControls fake;
  ExpectMissing(fake, "fake");
  // With no window at all, a control must read just as one that the window lacks.
  gui::WindowControls before(HWND(0));
  ExpectMissing(before, "no window");
}

TEST(FakeControls, ControlsComeIntoBeingWhenAddedOrWritten) {
  gui::FakeControls fake;
  fake.Add(kName);
  EXPECT_TRUE(fake.Has(kName));
  EXPECT_TRUE(fake.IsVisible(kName));
  EXPECT_TRUE(fake.IsEnabled(kName));
  fake.SetText(kActive, "Aktiv");
  EXPECT_TRUE(fake.Has(kActive));
  int start = 0, end = 0;
  // "Aktiv" has five characters, so an empty selection behind the last one starts and ends at 5.
  fake.Selection(kActive, &start, &end);
  EXPECT_EQ(5, start) << "the caret ends the written text";
  EXPECT_EQ(5, end);

  fake[kFruits].items = {{"Apfel", 52}, {"Birne", 57}};
  fake[kFruits].selected = 1;
  EXPECT_EQ(fake.ComboItemText(kFruits, fake.ComboSelection(kFruits)), CString("Birne"));
  EXPECT_EQ(57, fake.ComboItemData(kFruits, 1));

  fake.Move(kName, 1, 2, 30, 10);
  // The size of 30 by 10 from the first move is kept, which puts the right edge at 5 + 30 = 35 and
  // the bottom at 5 + 10 = 15.
  fake.Move(kName, 5, 5, gui::ControlLayer::kKeepSize, gui::ControlLayer::kKeepSize);
  EXPECT_EQ(CRect(5, 5, 35, 15), fake.Place(kName));

  // Made this way, the fake has an id that was never added. Where still lists just the one control
  // that was hidden, not every possible id.
  gui::FakeControls every(gui::FakeControls::kEveryId);
  EXPECT_TRUE(every.Has(kMissing));
  EXPECT_TRUE(every.IsEnabled(kMissing));
  every.Show(kMissing, false);
  EXPECT_EQ(std::set<int>{kMissing}, every.Where(&gui::FakeControls::Control::visible, false));
}

}  // namespace
