#include "core/write_unit.h"

#include "clients_support.h"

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
      if (c.inner_commits) {
        EXPECT_EQ(1, inner.Commit());
      }
    }
    EXPECT_EQ(c.inner_commits ? 1 : 0, outer.Commit());
  }
  CKundeRec clients(0);
  EXPECT_EQ(1, clients.GetRecordCount());
  CWriteUnit later({kVerzehrTable});
  EXPECT_TRUE(later.IsOpen()) << "a unit of its own once the others ended";
}
