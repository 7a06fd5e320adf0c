// The nutrient relation's pie dialog, driven by mouse messages as a person's hand gives them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "gui_controls/dialog_driver.h"
#include "gui_display/application.h"
#include "gui_display/input.h"
#include "modules/pool/dialogs/pool_dialogs.h"
#include "modules/pool/dialogs/relation_dlg.h"
#include "pool_fixture.h"
#include "test_paths.h"
#include "window/messages.h"

namespace {

using pool_test::Profile;

// Drags the borders of the nutrient relation's pie with mouse messages and checks the open dialog,
// the profile and the stored record. The messages are sent from a driver script inside the modal
// call, and what the script noted is compared once the call returns. Positions are computed from
// an angle and a radius, so the tests speak of borders instead of pixels. A drag needs a press on
// a border and two moves, because the dialog ignores the first move after a press.
std::string Text(HWND dialog, int id) {
  char text[300] = {};
  ::SendMessage(::GetDlgItem(dialog, id), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return text;
}

// The client point of the pie at an angle and a radius (in parts of the half width).
POINT PiePoint(const CKDRelationDlg& dialog, double angle, double radius) {
  // Angle 0 points straight up and angles grow against the clock, since sine and cosine are both
  // subtracted: a quarter turn lies left of the centre. Half the width serves both axes, so the
  // area is taken as square. Rounding to pixels shifts the angle slightly, hence the tolerances in
  // the tests.
  const CRect& area = dialog.PieArea();
  const int half = area.Width() / 2;
  return POINT{area.left + half - static_cast<int>(std::lround(radius * half * std::sin(angle))),
               area.top + half - static_cast<int>(std::lround(radius * half * std::cos(angle)))};
}

LPARAM At(POINT point) { return MAKELPARAM(point.x, point.y); }

class RelationDialog : public ::testing::Test {
 protected:
  void SetUp() override { gui::EnsureApplication(); }
  void TearDown() override { EXPECT_TRUE(driver_.unexpected().empty()) << driver_.unexpected().front(); }
  LONG Run(CKDEsser& profile) { return RunPoolDialog(PoolHandle(NutrientRelation), nullptr, &data_, &profile, 0); }

  std::unique_ptr<CKDEsser> profile_ = Profile({{"GJZB", 8000, 5600, 11000, 16000},
                                                {"ZF", 64000, 45000, 90000, 130000},
                                                {"ZK", 250000, 180000, 350000, 500000},
                                                {"ZE", 48000, 34000, 67000, 96000}});
  CByteBuffer data_;
  gui::DialogDriver driver_;
  win::ScopedInteractionSink scoped_{driver_};
};

// Round the pie come fat, protein and carbohydrate. Moving the border between the first two passes
// share from one to the other and leaves carbohydrate at 250 * 17 / 8000 = 0.531.
TEST_F(RelationDialog, ABorderIsTakenDraggedAndLetGoAndTheProfileFollows) {
  struct Seen {
    std::string fat_before, fat_dragged, protein_before, protein_dragged;
    int state_after_press = -1, state_after_skipped = -1, state_after_drag = -1, state_outside = -1;
    int state_near_centre = -1;
    POINT pointer{}, expected_pointer{};
    double fat_ref_dragged = 0;
    bool drag_cursor = false, capture_while_dragging = false, capture_after = true;
  } seen;
  driver_.Expect(CKDRelationDlg::kTemplate)
      .Then([&](HWND window) {
        auto& dialog = *static_cast<CKDRelationDlg*>(CWnd::FromHandle(window));
        seen.fat_before = Text(window, CKDRelationDlg::kFatText);
        seen.protein_before = Text(window, CKDRelationDlg::kProteinText);
        // Border B (fat to protein) of the computed division: fat 64 g x 37 kJ / 8000 kJ.
        const double border = 64 * 37 / 8000.0 * kRelationTurn;
        const POINT press = PiePoint(dialog, border, 0.5);
        ::SendMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, At(press));
        seen.state_after_press = dialog.DragState();
        ::GetCursorPos(&seen.pointer);
        const CRect& area = dialog.PieArea();
        const int half = area.Width() / 2;
        // The dialog sees the press in whole pixels, so the radius is computed back from the pixel
        // and not taken as 0.5.
        const double radius = PiePointOf(press.x - area.left, press.y - area.top, half).radius;
        // The rounding has to match the dialog's to the pixel. The border lies at 0.296 of a turn,
        // past a quarter, so its cosine is negative: -10.7 + 0.5 is cut to -10, where lround would
        // give -11.
        POINT on{area.left + half - static_cast<int>(radius * half * std::sin(border) + 0.5),
                 area.top + half - static_cast<int>(radius * half * std::cos(border) + 0.5)};
        ::ClientToScreen(window, &on);
        seen.expected_pointer = POINT{on.x + 1, on.y + 1};
        // The move the pointer's jump makes is not the hand's.
        ::SendMessage(window, WM_MOUSEMOVE, MK_LBUTTON, At(PiePoint(dialog, border + 1, 0.5)));
        seen.state_after_skipped = dialog.DragState();
        ::SendMessage(window, WM_MOUSEMOVE, MK_LBUTTON, At(PiePoint(dialog, border + 0.3, 0.5)));
        seen.state_after_drag = dialog.DragState();
        // Accepts the stock cursor or one without a standard id, as a cursor of the program's own
        // has.
        seen.drag_cursor = dialog.CursorInEffect() == ::LoadCursor(nullptr, CKDRelationDlg::kDragCursor) ||
                           (dialog.CursorInEffect() && gui::StandardIdOf(dialog.CursorInEffect()) == 0);
        seen.capture_while_dragging = ::GetCapture() == window;
        seen.fat_dragged = Text(window, CKDRelationDlg::kFatText);
        seen.protein_dragged = Text(window, CKDRelationDlg::kProteinText);
        // Read during the drag: the profile follows the mouse at once and does not wait for OK.
        seen.fat_ref_dragged = profile_->FindDefinition("ZF")->m_ref;
        ::SendMessage(window, WM_MOUSEMOVE, MK_LBUTTON, At(PiePoint(dialog, border + 0.3, 0.96)));
        // Only the radius changed, from 0.5 to 0.96 at the same angle. So near the rim the border
        // is dropped although the button is still down, and the division keeps the value it had
        // reached.
        seen.state_outside = dialog.DragState();
        seen.capture_after = ::GetCapture() == window;
        ::SendMessage(window, WM_LBUTTONUP, 0, At(PiePoint(dialog, border + 0.3, 0.96)));
        // Near the centre no border can be taken, not even the start border at angle 0.
        ::SendMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, At(PiePoint(dialog, 0, 0.05)));
        seen.state_near_centre = dialog.DragState();
        ::SendMessage(window, WM_LBUTTONUP, 0, At(PiePoint(dialog, 0, 0.05)));
      })
      .Screenshot(std::string(quillar_test::kArtifacts) + "/pool/relation_dialog.png")
      .Click(IDOK);
  EXPECT_EQ(Run(*profile_), IDOK);
  EXPECT_EQ(seen.state_after_press, CKDRelationDlg::kFatProtein);
  EXPECT_EQ(seen.pointer.x, seen.expected_pointer.x);
  EXPECT_EQ(seen.pointer.y, seen.expected_pointer.y);
  EXPECT_EQ(seen.state_after_skipped, CKDRelationDlg::kFatProtein);
  EXPECT_EQ(seen.state_after_drag, CKDRelationDlg::kFatProtein);
  EXPECT_TRUE(seen.drag_cursor);
  EXPECT_TRUE(seen.capture_while_dragging);
  EXPECT_EQ(seen.state_outside, CKDRelationDlg::kNone);
  EXPECT_FALSE(seen.capture_after) << "the plain cursor lets the mouse go";
  EXPECT_EQ(seen.state_near_centre, CKDRelationDlg::kNone);
  EXPECT_NE(seen.fat_before, seen.fat_dragged);
  EXPECT_NE(seen.protein_before, seen.protein_dragged);
  EXPECT_EQ(seen.fat_before.rfind("Fett:\n", 0), 0u) << seen.fat_before;
  // Border B moved 0.3 on: fat grew by 0.3 of a turn.
  EXPECT_NEAR(seen.fat_ref_dragged, (64 * 37 / 8000.0 + 0.3 / kRelationTurn) * 8000 * 1000 / 37, 8000.0 / 37 * 2);
  ASSERT_EQ(data_.GetSize(), CKDRelation::kStoredSize) << "OK stores the record";
  CKDRelation stored;
  ASSERT_TRUE(stored.Read(data_));
  // The 0.3 is an angle and becomes a share when divided by the full turn. The 0.01 covers pixel
  // rounding; carbohydrate was not dragged and has to match far more closely.
  EXPECT_NEAR(stored.m_fat, 64 * 37 / 8000.0 + 0.3 / kRelationTurn, 0.01);
  EXPECT_NEAR(stored.m_carbohydrate, 250 * 17 / 8000.0, 1e-6) << "the carbohydrate border stayed";
}

// Fat grows here at the cost of carbohydrate, its neighbour across the start border, while protein
// keeps its 0.15. Carbohydrate is left with 0.01, so fat ends at 1 - 0.15 - 0.01 = 0.84.
TEST_F(RelationDialog, TheStartBorderClampsFatBesideTheOtherShares) {
  // A filled buffer makes the dialog open with this division instead of the profile's: border B
  // lies at 0.30 of a turn, the start border at 0.
  pool_test::Bytes().Double(0.30).Double(0.55).Double(0.15).Double(0).Into(data_);
  driver_.Expect(CKDRelationDlg::kTemplate)
      .Then([&](HWND window) {
        auto& dialog = *static_cast<CKDRelationDlg*>(CWnd::FromHandle(window));
        ::SendMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, At(PiePoint(dialog, 0, 0.5)));
        ::SendMessage(window, WM_MOUSEMOVE, MK_LBUTTON, At(PiePoint(dialog, 0, 0.5)));
        // Fat would be 0.9 of the pie from here to border B: it stops at 0.84.
        const double start = NormalizedAngle(0.30 * kRelationTurn - 0.9 * kRelationTurn);
        ::SendMessage(window, WM_MOUSEMOVE, MK_LBUTTON, At(PiePoint(dialog, start, 0.5)));
      })
      .Click(IDOK);
  EXPECT_EQ(Run(*profile_), IDOK);
  CKDRelation stored;
  ASSERT_TRUE(stored.Read(data_));
  EXPECT_NEAR(stored.m_fat, 0.84, 1e-9);
  EXPECT_NEAR(stored.m_carbohydrate, 0.01, 1e-9);
  EXPECT_NEAR(stored.m_protein, 0.15, 1e-9);
  // The angle goes all the way to the mouse, 0.30 - 0.9 = -0.6 or 0.4 of a turn, although fat
  // stopped at 0.84.
  EXPECT_NEAR(stored.m_angle, NormalizedAngle(-0.6 * kRelationTurn), 0.02) << "the start border moved";
}

// A requirement of 0.5 kJ is too small for the dialog to work out amounts. It still opens and
// takes the mouse, but its texts stay empty and ZF keeps its 64000.
TEST_F(RelationDialog, WithoutAUsableEnergyRequirementItShowsNoTextsAndChangesNothing) {
  auto tiny = Profile({{"GJZB", 0.5, 0.2, 1, 2},
                       {"ZF", 64000, 45000, 90000, 130000},
                       {"ZK", 250000, 180000, 350000, 500000},
                       {"ZE", 48000, 34000, 67000, 96000}});
  // Starts as a text the dialog would not show, so the empty string at the end was really read
  // from it.
  std::string fat = "unread";
  driver_.Expect(CKDRelationDlg::kTemplate)
      .Then([&](HWND window) {
        auto& dialog = *static_cast<CKDRelationDlg*>(CWnd::FromHandle(window));
        const double border = kRelationTurn / 3;
        ::SendMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, At(PiePoint(dialog, border, 0.5)));
        ::SendMessage(window, WM_MOUSEMOVE, MK_LBUTTON, At(PiePoint(dialog, border, 0.5)));
        ::SendMessage(window, WM_MOUSEMOVE, MK_LBUTTON, At(PiePoint(dialog, border + 0.5, 0.5)));
        fat = Text(window, CKDRelationDlg::kFatText);
      })
      .Click(IDCANCEL);
  EXPECT_EQ(Run(*tiny), IDCANCEL);
  EXPECT_EQ(fat, "");
  EXPECT_EQ(tiny->FindDefinition("ZF")->m_ref, 64000);
  EXPECT_EQ(data_.GetSize(), 0u) << "Cancel stores nothing";
  // Without a buffer to store into, the call answers 3 and opens no dialog; none is announced, so
  // one would fail on teardown.
  EXPECT_EQ(RunPoolDialog(PoolHandle(NutrientRelation), nullptr, nullptr, tiny.get(), 0), 3);
}

}  // namespace
