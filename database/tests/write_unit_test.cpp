/*
 * Tests how nested write units share one outcome and when message boxes appear while a unit is
 * open. An inner unit works within the tables of the outer one, and ending it without Commit makes
 * the outer Commit return 0. Boxes that only inform are answered at once but shown when the outer
 * unit ends.
 */
#include "core/write_unit.h"

#include "clients_support.h"
#include "win/interaction.h"

using clients_test::Key;

namespace {

class WriteUnit : public clients_test::ClientTest {};

}  // namespace

TEST_F(WriteUnit, AnInnerUnitJoinsTheOuterOneAndItsFailureFailsBoth) {
  struct Case {
    bool inner_commits;
    LONG clients_after;
  };
  for (const Case& c : {Case{false, 0}, Case{true, 1}}) {
    SCOPED_TRACE(c.inner_commits);
    CWriteUnit outer({kKundeTable, kSitzungTable});
    ASSERT_TRUE(outer.IsOpen());
    {
      CWriteUnit inner({kKundeTable});
      ASSERT_TRUE(inner.IsOpen());
      EXPECT_FALSE(CWriteUnit({kVerzehrTable}).IsOpen()) << "a table the open unit lacks";
      AddClient(Key('C', "01", c.inner_commits ? "00000002" : "00000001"), "Innen");
      // Without this commit the inner unit ends as failed at the closing brace, before the outer
      // one commits.
      if (c.inner_commits) {
        EXPECT_EQ(1, inner.Commit());
      }
    }
    EXPECT_EQ(c.inner_commits ? 1 : 0, outer.Commit());
  }
  // Two clients were added, but only "00000002" from the committed pass may remain.
  CKundeRec clients(0);
  EXPECT_EQ(1, clients.GetRecordCount());
  CWriteUnit later({kVerzehrTable});
  EXPECT_TRUE(later.IsOpen()) << "a unit of its own once the others ended";
}

TEST_F(WriteUnit, InformingBoxesWaitForTheUnitsEndWhileQuestionsAreAskedAtOnce) {
  for (bool commit : {true, false}) {
    SCOPED_TRACE(commit);
    win::RecordingSink boxes;
    win::ScopedInteractionSink scoped(boxes);
    boxes.AnswerBox("Weiter?", IDYES);
    boxes.AnswerBox("Hinweis", IDOK);
    {
      CWriteUnit outer({kKundeTable});
      ASSERT_TRUE(outer.IsOpen());
      {
        CWriteUnit inner({kKundeTable});
        EXPECT_EQ(IDOK, win::ShowMessageBox(0, "Erster Hinweis", "Hinweis", MB_OK | MB_ICONINFORMATION));
      }
      EXPECT_EQ(IDYES, win::ShowMessageBox(0, "Weiter?", "Frage", MB_YESNO));
      EXPECT_EQ(IDOK, win::ShowMessageBox(0, "Zweiter Hinweis", "Hinweis", MB_OK));
      ASSERT_EQ(1u, boxes.boxes().size()) << "only the question is shown while the unit is open";
      if (commit) {
        EXPECT_EQ(0, outer.Commit()) << "the inner unit ended without commit";
        EXPECT_EQ(3u, boxes.boxes().size()) << "the held boxes follow the commit";
      }
    }
    // Without a commit the held boxes appear when the outer unit is destroyed, so both passes end
    // with three: the question first, then the notices in their order.
    ASSERT_EQ(3u, boxes.boxes().size());
    EXPECT_EQ(CString("Weiter?"), boxes.boxes()[0].text);
    EXPECT_EQ(CString("Erster Hinweis"), boxes.boxes()[1].text);
    EXPECT_EQ(CString("Zweiter Hinweis"), boxes.boxes()[2].text);
    EXPECT_TRUE(boxes.unexpected().empty());
  }
}
