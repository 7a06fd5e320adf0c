/*
 * Checks the window slots, the counted disabling of frame, menu and form, and the owner stack,
 * using window models instead of real windows. The tests set slots through the KASet functions,
 * switch the group with KAEnableQuillarWindows and read the result from IsWindowEnabled. Slots and
 * stack are shared by the whole process, so each test must leave them empty; TearDown clears only
 * the slots, and the stack test pops what it pushed.
 */
#include <gtest/gtest.h>

#include "win/export_guard.h"
#include "window/window_model.h"
#include "zentor/zentor.h"

namespace {

// Stands outside the test because the reporter lambda captures nothing.
int failures_reported = 0;

class WindowRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    frame_ = window::CreateWindowModel({"Frame", "Haupt", 0, 0, WS_VISIBLE, {}}, nullptr);
    menu_ = window::CreateWindowModel({"Dialog", "Menue", 0, frame_, WS_VISIBLE, {}}, nullptr);
    form_ = window::CreateWindowModel({"Dialog", "Formular", 0, frame_, WS_VISIBLE, {}}, nullptr);
    plan_ = window::CreateWindowModel({"Frame", "Plan", 0, 0, WS_VISIBLE, {}}, nullptr);
  }
  void TearDown() override {
    // The four setters have the same signature, so one loop can clear every slot.
    for (auto* set : {KASetMainFrameWnd, KASetMenuWnd, KASetFormWnd, KASetPlanWnd}) set(0);
    DestroyWindow(frame_);
    DestroyWindow(plan_);
  }
  void RegisterAll() {
    KASetMainFrameWnd(frame_);
    KASetMenuWnd(menu_);
    KASetFormWnd(form_);
    KASetPlanWnd(plan_);
  }
  bool AllEnabled() const { return IsWindowEnabled(frame_) && IsWindowEnabled(menu_) && IsWindowEnabled(form_); }
  // Not the opposite of AllEnabled: with one window enabled and another disabled, both are false.
  // The plan is left out of both because group enabling passes it by.
  bool NoneEnabled() const { return !IsWindowEnabled(frame_) && !IsWindowEnabled(menu_) && !IsWindowEnabled(form_); }
  HWND frame_ = 0, menu_ = 0, form_ = 0, plan_ = 0;
};

TEST_F(WindowRegistry, SlotsStoreWhatTheyAreGivenAndZeroClears) {
  EXPECT_EQ(0u, KAGetMainFrameWnd());
  // A setter returns the value just stored, not the one before it.
  EXPECT_EQ(frame_, KASetMainFrameWnd(frame_));
  EXPECT_EQ(0xDEADu, KASetMenuWnd(0xDEAD));  // nothing is checked
  KASetFormWnd(form_);
  KASetPlanWnd(plan_);
  EXPECT_EQ(frame_, KAGetMainFrameWnd());
  EXPECT_EQ(0xDEADu, KAGetMenuWnd());
  EXPECT_EQ(form_, KAGetFormWnd());
  EXPECT_EQ(plan_, KAGetPlanWnd());
  EXPECT_EQ(0u, KASetFormWnd(0));
  EXPECT_EQ(0u, KAGetFormWnd());
  KAEnableQuillarWindows(0);  // a handle that names no window is passed over harmlessly
  EXPECT_FALSE(IsWindowEnabled(frame_));
  KAEnableQuillarWindows(1);
  EXPECT_TRUE(IsWindowEnabled(frame_));
}

TEST_F(WindowRegistry, GroupEnablingLeavesThePlanWindowAlone) {
  RegisterAll();
  KAEnableQuillarWindows(0);
  EXPECT_TRUE(NoneEnabled());
  EXPECT_TRUE(IsWindowEnabled(plan_));
  KAEnableQuillarWindows(1);
  EXPECT_TRUE(AllEnabled());
}

TEST_F(WindowRegistry, NestedPhasesKeepTheWindowsDisabledUntilTheOutermostEnds) {
  RegisterAll();
  EnableWindow(form_, FALSE);  // the form's own state before any phase
  KAEnableQuillarWindows(0);   // outer phase
  KAEnableQuillarWindows(0);   // inner phase
  // The count falls from 2 to 1, so nothing is enabled yet. The next call brings it to 0 and
  // restores each window's earlier state, which for the form is disabled.
  KAEnableQuillarWindows(1);
  EXPECT_TRUE(NoneEnabled());
  KAEnableQuillarWindows(1);
  EXPECT_TRUE(IsWindowEnabled(frame_));
  EXPECT_TRUE(IsWindowEnabled(menu_));
  EXPECT_FALSE(IsWindowEnabled(form_));
  // The holds are gone by now, so this call enables even the form that was disabled on its own.
  KAEnableQuillarWindows(1);  // without a phase it simply enables
  EXPECT_TRUE(AllEnabled());
}

TEST_F(WindowRegistry, OwnerStackNestsAndAnEmptyPopIsIgnored) {
  EXPECT_EQ(0u, KAGetPARADOXWnd());
  KAPushPARADOXWnd(menu_);
  KAPushPARADOXWnd(form_);
  EXPECT_EQ(form_, KAGetPARADOXWnd());
  KAPopPARADOXWnd();
  EXPECT_EQ(menu_, KAGetPARADOXWnd());
  KAPopPARADOXWnd();
  EXPECT_EQ(0u, KAGetPARADOXWnd());
  win::SetExportFailureReporter([](const char*, const char*, const std::exception*) { ++failures_reported; });
  // The empty pop returns early inside the guard without an exception, so the reporter is not
  // called.
  KAPopPARADOXWnd();
  win::SetExportFailureReporter(nullptr);
  EXPECT_EQ(0, failures_reported) << "the slip is traced, not a failure of the export";
  EXPECT_EQ(0u, KAGetPARADOXWnd());
  KAPushPARADOXWnd(frame_);  // the stack still works after the slip
  EXPECT_EQ(frame_, KAGetPARADOXWnd());
  KAPopPARADOXWnd();
}

}  // namespace
