/*
 * Checks how message boxes and dialogs are answered when no user is there. A box goes to the
 * current sink, which a ScopedInteractionSink replaces for one test; headless mode answers before
 * the sink is reached. A RecordingSink keeps the boxes it sees and answers from its scripts.
 */
#include "win/interaction.h"

#include <gtest/gtest.h>

TEST(Interaction, UnattendedAnswersNoElseCancelElseOk) {
  struct Case {
    UINT style;
    int answer;
  };
  // The icon and modality bits must not disturb the choice: MB_ICONSTOP with MB_SYSTEMMODAL still
  // has only an OK button. With Yes, No and Cancel, No wins.
  const Case cases[] = {
      {MB_OK, IDOK},          {MB_OKCANCEL, IDCANCEL},    {MB_YESNO | MB_ICONQUESTION, IDNO},
      {MB_YESNOCANCEL, IDNO}, {MB_RETRYCANCEL, IDCANCEL}, {MB_ICONSTOP | MB_SYSTEMMODAL, IDOK},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.answer, win::UnattendedAnswer(c.style));
    EXPECT_EQ(c.answer, win::ShowMessageBox(0, "text", "caption", c.style));  // the default sink is headless
  }
}

TEST(Interaction, RecordingSinkSeesEveryBoxAndAnswersScripts) {
  win::RecordingSink sink;
  win::ScopedInteractionSink scope(sink);
  sink.AnswerBox("speichern", IDYES);
  EXPECT_EQ(IDYES, win::ShowMessageBox(0x01000002, "Wollen Sie speichern?", "Frage", MB_YESNO));
  // No script matches this text, so the unattended answer is given and the box is also listed as
  // unexpected.
  EXPECT_EQ(IDNO, win::ShowMessageBox(0, "unerwartet", "Frage", MB_YESNO));
  ASSERT_EQ(2u, sink.boxes().size());
  EXPECT_EQ(0x01000002u, sink.boxes()[0].owner);
  EXPECT_EQ(CString("Frage"), sink.boxes()[0].caption);
  EXPECT_EQ(MB_YESNO, sink.boxes()[0].style);
  ASSERT_EQ(1u, sink.unexpected().size());
  EXPECT_NE(std::string::npos, sink.unexpected()[0].find("unerwartet"));
}

TEST(Interaction, HeadlessModeNeverAsksTheSink) {
  win::RecordingSink sink;
  win::ScopedInteractionSink scope(sink);
  win::SetHeadless(true);
  EXPECT_EQ(IDCANCEL, win::ShowMessageBox(0, "text", "caption", MB_OKCANCEL));
  // Switched back before the test ends, since the mode is not tied to the scope of the sink.
  win::SetHeadless(false);
  EXPECT_TRUE(sink.boxes().empty());
}

TEST(Interaction, DialogsEndWithCancelUnlessScripted) {
  win::RecordingSink sink;
  win::ScopedInteractionSink scope(sink);
  sink.AnswerDialog(168, IDOK);
  EXPECT_EQ(IDOK, win::Interaction().ModalDialog({168, "Klient"}));
  EXPECT_EQ(IDCANCEL, win::Interaction().ModalDialog({200, "anders"}));
  EXPECT_EQ(1u, sink.unexpected().size());
}
