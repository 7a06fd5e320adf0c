/*
 * Calls the KAMsg functions with a recording or failing sink in place of the display, then checks
 * the requests that arrived, the answers and the enabled state of the windows. The fixture
 * registers a frame, a form and a plan window, because the boxes find the windows to disable
 * through the registry and their owner through the owner stack. Registry, stack and headless mode
 * outlive a test, so TearDown resets them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "framework/exceptions.h"
#include "win/export_guard.h"
#include "win/interaction.h"
#include "window/window_model.h"
#include "zentor/zentor.h"

namespace {

// Notes the enabled state of the shell's windows while each box is open.
class WatchingSink : public win::RecordingSink {
 public:
  std::function<void()> on_box;
  int MessageBox(const win::MessageBoxRequest& request) override {
    // Runs before the request is recorded and answered, so the callback sees the windows as they
    // are while the box is open. The check is needed because calling an empty std::function
    // throws.
    if (on_box) on_box();
    return RecordingSink::MessageBox(request);
  }
};

class MessageBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    frame_ = window::CreateWindowModel({"Frame", "Haupt", 0, 0, WS_VISIBLE, {}}, nullptr);
    form_ = window::CreateWindowModel({"Dialog", "Formular", 0, frame_, WS_VISIBLE, {}}, nullptr);
    plan_ = window::CreateWindowModel({"Frame", "Plan", 0, 0, WS_VISIBLE, {}}, nullptr);
    KASetMainFrameWnd(frame_);
    KASetFormWnd(form_);
    KASetPlanWnd(plan_);
  }
  void TearDown() override {
    // The slots are cleared before the windows are destroyed, so the registry keeps no handle of a
    // destroyed window.
    KASetMainFrameWnd(0);
    KASetFormWnd(0);
    KASetPlanWnd(0);
    while (KAGetPARADOXWnd()) KAPopPARADOXWnd();
    DestroyWindow(frame_);
    DestroyWindow(plan_);
    win::SetHeadless(false);
  }
  HWND frame_ = 0, form_ = 0, plan_ = 0;
};

TEST_F(MessageBoxes, EachBoxShowsItsStyleOwnerCaptionAndTextAndAnswers) {
  WatchingSink sink;
  win::ScopedInteractionSink scope(sink);
  // An answer is chosen by a part of the box's text: "speichern" fits "Daten speichern?".
  sink.AnswerBox("speichern", IDYES);
  sink.AnswerBox("beenden", IDCANCEL);
  sink.AnswerBox("wirklich", IDNO);
  KAMsgInfo("Hinweis", "Fertig.");
  // From here until the pop the form owns the boxes. The first and the last box lie outside this
  // span and have owner 0.
  KAPushPARADOXWnd(form_);
  KAMsgStop("Fehler", "Datei fehlt.");
  EXPECT_EQ(IDYES, KAMsgQuestion0("Frage", "Daten speichern?"));
  EXPECT_EQ(IDCANCEL, KAMsgQuestion1("Frage", "Programm beenden?"));
  KAPopPARADOXWnd();
  EXPECT_EQ(IDNO, KAMsgQuestion0SysMod("System", "wirklich?"));
  struct Expected {
    HWND owner;
    const char* caption;
    const char* text;
    UINT style;
  };
  // In the order of the calls above, since the loop compares by index.
  const Expected expected[] = {
      {0, "Hinweis", "Fertig.", MB_OK | MB_ICONINFORMATION},
      {form_, "Fehler", "Datei fehlt.", MB_OK | MB_ICONSTOP},
      {form_, "Frage", "Daten speichern?", MB_YESNO | MB_ICONQUESTION},
      {form_, "Frage", "Programm beenden?", MB_YESNOCANCEL | MB_ICONQUESTION},
      {0, "System", "wirklich?", MB_YESNO | MB_ICONQUESTION | MB_SYSTEMMODAL},
  };
  // Must be an ASSERT: with fewer boxes the loop would read past the end.
  ASSERT_EQ(std::size(expected), sink.boxes().size());
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].text);
    EXPECT_EQ(expected[i].owner, sink.boxes()[i].owner);
    EXPECT_EQ(std::string(expected[i].caption), sink.boxes()[i].caption.c_str());
    EXPECT_EQ(std::string(expected[i].text), sink.boxes()[i].text.c_str());
    EXPECT_EQ(expected[i].style, sink.boxes()[i].style);
  }
  EXPECT_EQ(2u, sink.unexpected().size());  // the two unscripted boxes were answered unattended
}

TEST_F(MessageBoxes, ABoxHoldsTheWindowsDisabledAndRestoresTheirOwnState) {
  WatchingSink sink;
  win::ScopedInteractionSink scope(sink);
  // Both start with the opposite of what is expected, so the checks fail if the callback does not
  // run.
  bool frame_enabled = true, plan_enabled = false;
  sink.on_box = [&] {
    frame_enabled = IsWindowEnabled(frame_);
    plan_enabled = IsWindowEnabled(plan_);
  };
  KAMsgInfo("Hinweis", "Eins");
  EXPECT_FALSE(frame_enabled);
  EXPECT_TRUE(plan_enabled);
  EXPECT_TRUE(IsWindowEnabled(frame_));

  // Inside a modal phase that disabled the windows, a box leaves them disabled.
  KAEnableQuillarWindows(0);
  // The phase holds each window once and the box a second time; when the box closes the count
  // falls from 2 to 1 and the windows stay disabled.
  KAMsgStop("Fehler", "Zwei");
  EXPECT_FALSE(IsWindowEnabled(frame_));
  EXPECT_FALSE(IsWindowEnabled(form_));
  KAEnableQuillarWindows(1);
  EXPECT_TRUE(IsWindowEnabled(frame_));

  // A window disabled on its own stays so.
  EnableWindow(form_, FALSE);
  // The form was already disabled when the box took its hold, and that is the state it gets back.
  KAMsgQuestion1("Frage", "Drei");
  EXPECT_FALSE(IsWindowEnabled(form_));
  EXPECT_TRUE(IsWindowEnabled(frame_));

  // The system-modal question touches nothing.
  frame_enabled = false;
  // This question takes no hold, so the callback finds the frame enabled and sets the flag to
  // true.
  KAMsgQuestion0SysMod("Frage", "Vier");
  EXPECT_TRUE(frame_enabled);
}

// Empty slots are skipped, so the box has nothing to disable. The plan is still registered but
// does not belong to the group.
TEST_F(MessageBoxes, WithoutRegisteredWindowsTheBoxStillShows) {
  KASetMainFrameWnd(0);
  KASetFormWnd(0);
  EnableWindow(frame_, FALSE);
  win::RecordingSink sink;
  win::ScopedInteractionSink scope(sink);
  KAMsgInfo("Hinweis", "Allein");
  EXPECT_EQ(1u, sink.boxes().size());
  EXPECT_FALSE(IsWindowEnabled(frame_));  // no window was touched
}

// Questions are answered with IDNO, even the one that also offers Cancel.
TEST_F(MessageBoxes, InTheHeadlessModeNoBoxBlocks) {
  WatchingSink sink;  // installed, but the headless mode answers without it
  win::ScopedInteractionSink scope(sink);
  win::SetHeadless(true);
  EXPECT_EQ(IDNO, KAMsgQuestion0("Frage", "Weiter?"));
  EXPECT_EQ(IDNO, KAMsgQuestion1("Frage", "Weiter?"));
  EXPECT_EQ(IDNO, KAMsgQuestion0SysMod("Frage", "Weiter?"));
  KAMsgInfo("Hinweis", "Ende");
  EXPECT_TRUE(sink.boxes().empty());
  EXPECT_TRUE(IsWindowEnabled(frame_));
}

// A display that fails while it shows a box.
class FailingSink : public win::InteractionSink {
 public:
  int MessageBox(const win::MessageBoxRequest&) override { throw CMemoryException(); }
  int ModalDialog(const win::DialogRequest&) override { throw CMemoryException(); }
};

// NoteFailure is a plain function without captures, so it leaves the name here for the test.
std::string failed_export;
void NoteFailure(const char* library, const char* export_name, const std::exception*) {
  failed_export = std::string(library) + "::" + export_name;
}

// The exception first unwinds ShowBox, whose HeldWindows destructor releases the windows. Only
// then does the export guard report it and return the fallback 0, which is the ID of no button.
TEST_F(MessageBoxes, ABoxThatFailsAnswersNothingReportsItsExportAndGivesTheWindowsBack) {
  FailingSink sink;
  win::ScopedInteractionSink scope(sink);
  win::SetExportFailureReporter(NoteFailure);
  EXPECT_EQ(0, KAMsgQuestion0("Frage", "Daten speichern?"));
  win::SetExportFailureReporter(nullptr);
  EXPECT_EQ("Zentor.DLL::KAMsgQuestion0", failed_export);
  EXPECT_TRUE(IsWindowEnabled(frame_));
  EXPECT_TRUE(IsWindowEnabled(plan_));
}

}  // namespace
