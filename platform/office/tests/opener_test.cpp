/*
 * Opens documents with small shell scripts in the role of the office program and checks which
 * message boxes follow. A program that cannot start is reported within the call, one that fails
 * later only through the message loop, which RunUntilSeen drives. The boxes land in a
 * RecordingSink instead of on a screen.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "office_layer/office.h"
#include "support.h"
#include "win/interaction.h"
#include "window/message_loop.h"

namespace {

using namespace office_test;

// An office program that notes its argument and ends with the exit code.
fs::path Program(int exit_code) {
  const fs::path script = Root() / ("oeffner" + std::to_string(exit_code) + ".sh");
  // printf adds no line end, so the noted argument can be compared byte for byte.
  WriteFile(script, "#!/bin/sh\nprintf '%s' \"$1\" > \"" + (Root() / "argument").string() + "\"\nexit " +
                        std::to_string(exit_code) + "\n");
  fs::permissions(script, fs::perms::owner_all);
  return script;
}

// Runs the message loop until the program's end has been seen: its argument is there and a pass has
// found nothing more to do.
void RunUntilSeen() {
  for (int i = 0; i < 400; ++i) {
    const bool noted = fs::exists(Root() / "argument");
    // The script writes the file before it exits, so the file alone does not prove that its end
    // was noticed; hence at least 21 pauses of 10 ms. After 400 passes, about four seconds, the
    // loop gives up silently and the test's own checks decide.
    if (window::ProcessPendingWork() == 0 && noted && i > 20) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

class Opener : public ::testing::Test {
 protected:
  // Also removes the argument file of an earlier test, which would end the wait too soon.
  void SetUp() override { fs::remove_all(Root()); }
  win::RecordingSink boxes_;
  // Declared after boxes_, which it refers to, and so destroyed before it.
  win::ScopedInteractionSink sink_{boxes_};
};

}  // namespace

TEST_F(Opener, AProgramThatEndsWithAFailureBringsUpTheBoxNamingFileAndFolder) {
  const std::string document = (Root() / "EXPORT" / "K1ANSCH4 Erika Muster.docx").string();
  boxes_.AnswerBox("Kein Programm", IDOK);
  // 0 only means that the program started; its exit code 3 arrives later.
  ASSERT_EQ(0, office::OpenDocument(Program(3).string(), document));
  RunUntilSeen();
  EXPECT_EQ(document, ReadFile(Root() / "argument")) << "the document as its one argument";
  ASSERT_EQ(1u, boxes_.boxes().size());
  const std::string text = boxes_.boxes()[0].text.str();
  EXPECT_NE(std::string::npos, text.find("Datei: K1ANSCH4 Erika Muster.docx")) << text;
  EXPECT_NE(std::string::npos, text.find("Ordner: " + (Root() / "EXPORT").string())) << text;
  EXPECT_TRUE(boxes_.unexpected().empty());
}

TEST_F(Opener, AProgramThatOpensTheDocumentBringsUpNothing) {
  ASSERT_EQ(0, office::OpenDocument(Program(0).string(), (Root() / "brief.docx").string()));
  RunUntilSeen();
  EXPECT_TRUE(boxes_.boxes().empty());
}

TEST_F(Opener, AProgramThatCannotStartBringsUpTheBoxAtOnce) {
  boxes_.AnswerBox("Kein Programm", IDOK);
  EXPECT_EQ(ENOENT, office::OpenDocument((Root() / "fehlt").string(), (Root() / "brief.docx").string()));
  // No message loop has run here, so the box came from the call itself.
  ASSERT_EQ(1u, boxes_.boxes().size());
  EXPECT_NE(std::string::npos, boxes_.boxes()[0].text.str().find("Datei: brief.docx"));
}
