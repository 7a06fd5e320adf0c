/*
 * Checks the process-wide window slots behind the KTSet and KTGet calls, and the group calls that
 * enable or show the windows they name. Because the slots outlive a test, the fixture clears them
 * after each one. Real model windows are used where a test depends on a window's state; elsewhere
 * plain numbers serve as handles.
 */
#include <gtest/gtest.h>

#include <utility>

#include "tamsil/tamsil.h"
#include "window/window_model.h"

namespace {

// With a parent the window becomes a WS_CHILD; without one it has style 0 and stands at top level.
HWND MakeWindow(HWND parent = 0) {
  return window::CreateWindowModel({"Frame", "", parent, 0, parent ? WS_CHILD : 0u, {}}, nullptr);
}

class WindowSlots : public ::testing::Test {
 protected:
  // A handle left behind would reach the next test: the basis parent test expects 0 before it sets
  // anything.
  void TearDown() override {
    for (auto setter : {KTSetPlanHwnd, KTSetInfoHwnd, KTSetMenuHwnd, KTSetFormHwnd, KTSetFlagHwnd, KTSetADlgHwnd,
                        KTSetDlgHwndForAnaOpt, KTSetDlgHwndForPlan, KTSetDlgSubHwndForPlan})
      setter(0);
  }
};

}  // namespace

TEST_F(WindowSlots, EachSlotKeepsItsHandle) {
  struct Slot {
    HWND (*set)(HWND);
    HWND (*get)();
  };
  const Slot slots[] = {{KTSetPlanHwnd, KTGetPlanHwnd},
                        {KTSetInfoHwnd, KTGetInfoHwnd},
                        {KTSetMenuHwnd, KTGetMenuHwnd},
                        {KTSetFormHwnd, KTGetFormHwnd},
                        {KTSetFlagHwnd, KTGetFlagHwnd},
                        {KTSetADlgHwnd, KTGetADlgHwnd},
                        {KTSetDlgHwndForAnaOpt, KTGetDlgHwndForAnaOpt}};
  const HWND first = 0x01000100;
  // All slots are filled before any is read, so two slots sharing storage would show up as a wrong
  // handle in the second loop. Slot 2, for example, must still hold 0x01000102.
  for (HWND i = 0; i < std::size(slots); ++i) EXPECT_EQ(first + i, slots[i].set(first + i));
  for (HWND i = 0; i < std::size(slots); ++i) EXPECT_EQ(first + i, slots[i].get());
}

// The plan module's dialog and sub-dialog slots name a dialog while it is open: a closed one reads as none.
TEST_F(WindowSlots, ThePlanDialogSlotsNameADialogOnlyWhileItIsOpen) {
  using Set = HWND (*)(HWND);
  using Get = HWND (*)();
  for (const auto& [set, get] : {std::pair<Set, Get>{KTSetDlgHwndForPlan, KTGetDlgHwndForPlan},
                                 std::pair<Set, Get>{KTSetDlgSubHwndForPlan, KTGetDlgSubHwndForPlan}}) {
    const HWND dialog = MakeWindow();
    EXPECT_EQ(dialog, set(dialog));
    EXPECT_EQ(dialog, get());
    DestroyWindow(dialog);
    EXPECT_EQ(HWND{0}, get());
  }
}

TEST_F(WindowSlots, BasisParentIsTheFlagWindowElseTheInfoWindow) {
  EXPECT_EQ(0u, KTGetHwndForBasis());
  KTSetInfoHwnd(0x01000007);
  EXPECT_EQ(0x01000007u, KTGetHwndForBasis());
  // The info slot is still set here, so this shows that the flag window takes precedence.
  KTSetFlagHwnd(0x01000009);
  EXPECT_EQ(0x01000009u, KTGetHwndForBasis());
}

TEST_F(WindowSlots, GroupEnablingReachesEveryRegisteredWindow) {
  KTEnableQuillarWindows(FALSE);  // nothing registered: nothing happens
  const HWND frame = MakeWindow();
  // The frame is never put in a slot itself; it is reached only as the parent of the registered
  // menu window.
  const HWND menu = MakeWindow(frame);
  const HWND info = MakeWindow();
  const HWND relation = MakeWindow();
  const HWND analysis = MakeWindow();
  const HWND other = MakeWindow();
  KTSetMenuHwnd(menu);
  KTSetInfoHwnd(info);
  KTSetADlgHwnd(relation);
  KTSetDlgHwndForAnaOpt(analysis);
  KTEnableQuillarWindows(FALSE);
  for (HWND w : {frame, menu, info, relation, analysis}) EXPECT_FALSE(IsWindowEnabled(w));
  EXPECT_TRUE(IsWindowEnabled(other));
  KTEnableQuillarWindows(TRUE);
  for (HWND w : {frame, menu, info, relation, analysis}) EXPECT_TRUE(IsWindowEnabled(w));
  // Destroying the window does not clear its slot, so the next group call meets a handle without a
  // window.
  DestroyWindow(relation);
  KTEnableQuillarWindows(FALSE);  // a stale slot is harmless
  EXPECT_FALSE(IsWindowEnabled(menu));
  KTEnableWindow(menu, 0x10000);  // only the low 16 bits count
  EXPECT_FALSE(IsWindowEnabled(menu));
  KTEnableWindow(menu, 1);
  EXPECT_TRUE(IsWindowEnabled(menu));
  KTShowQuillarWindows(1);
  EXPECT_TRUE(IsWindowVisible(info));
  // 0x10000 has zero low 16 bits and so hides the windows, although the whole number is not zero.
  KTShowQuillarWindows(0x10000);
  EXPECT_FALSE(IsWindowVisible(info));
  // The menu window goes with its parent frame, and the relation window is already destroyed.
  for (HWND w : {frame, info, analysis, other}) DestroyWindow(w);
}

TEST_F(WindowSlots, SizeLimitsAreCopiedInAndOut) {
  // Starting at 5 proves that the zeros were written by the call. TearDown does not reset the
  // limits, so the zeros also require that nothing stored any earlier in the process.
  POINT point{5, 5};
  KTGetMaxPosition(&point);
  EXPECT_EQ(0, point.x);
  EXPECT_EQ(0, point.y);
  MINMAXINFO info{};
  info.ptMaxSize = {1024, 768};
  info.ptMaxPosition = {-4, -4};
  KTSetMinMaxInfo(&info);
  // A null pointer leaves the stored limits alone, as the reads below confirm.
  KTSetMinMaxInfo(nullptr);
  KTGetMaxSize(&point);
  EXPECT_EQ(1024, point.x);
  KTGetMaxPosition(&point);
  EXPECT_EQ(-4, point.y);
  MINMAXINFO out{};
  KTGetMinMaxInfo(&out);
  EXPECT_EQ(768, out.ptMaxSize.y);
  KTGetMaxSize(nullptr);
}
