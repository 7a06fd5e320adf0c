#include "common/layout/output_page.h"

#include <gtest/gtest.h>

#include "common/layout/outfit.h"
#include "framework/exceptions.h"
#include "layout_fixture.h"

namespace {

const CBeamElement& Beam(const std::unique_ptr<COutputElement>& element) {
  const auto* beam = dynamic_cast<const CBeamElement*>(element.get());
  EXPECT_NE(beam, nullptr);
  return *beam;
}

TEST(OutputPageTest, DefinitionFileGivesGroupsAndLines) {
  COutputPage page;
  page.ReadDefinition(layout_test::Fixture("minerals.def").c_str());
  ASSERT_EQ(page.GetGroupCount(), 2);
  COutputGroup& minerals = *page.GetGroup(0);
  EXPECT_STREQ(minerals.m_title, "Minerals");
  EXPECT_FALSE(minerals.m_splittable);
  // The orphan line before the first group, the unknown line and the short line are left out.
  ASSERT_EQ(minerals.GetLineCount(), 2);
  const COutputLine& calcium = minerals.GetLine(0);
  EXPECT_STREQ(calcium.m_label, "Calcium");
  EXPECT_DOUBLE_EQ(Beam(calcium.m_analysis).m_value, 0.7);
  EXPECT_FALSE(Beam(calcium.m_analysis).m_rightSide);
  EXPECT_DOUBLE_EQ(Beam(calcium.m_optimisation).m_value, 0.4);
  EXPECT_TRUE(Beam(calcium.m_optimisation).m_rightSide);
  EXPECT_STREQ(minerals.GetLine(1).m_label, "Vitamin B12");
  EXPECT_TRUE(Beam(minerals.GetLine(1).m_analysis).m_rightSide);

  COutputGroup& trace = *page.GetGroup(1);
  EXPECT_STREQ(trace.m_title, "Trace elements");
  EXPECT_TRUE(trace.m_splittable);
  EXPECT_EQ(trace.GetLineCount(), 1);
  // The index is clamped to the groups there are.
  EXPECT_EQ(page.GetGroup(-5), &minerals);
  EXPECT_EQ(page.GetGroup(9), &trace);

  page.ReadDefinition(layout_test::Fixture("crlf.def").c_str());
  ASSERT_EQ(page.GetGroupCount(), 1);
  EXPECT_STREQ(page.GetGroup(0)->m_title, "One");
  EXPECT_TRUE(Beam(page.GetGroup(0)->GetLine(0).m_optimisation).m_rightSide);

  page.RemoveAll();
  EXPECT_EQ(page.GetGroup(0), nullptr);
}

TEST(OutputPageTest, MissingDefinitionFileThrowsTheFileException) {
  COutputPage page;
  EXPECT_THROW(page.ReadDefinition(layout_test::Fixture("nothing-here.def").c_str()), CFileException);
}

// Groups of n lines each; all lengths in multiples of the text line height L.
class PageCountTest : public ::testing::Test {
 protected:
  void SetUp() override {
    line_ = canvas_.dc.GetTextExtent("Ag", 2).cy;
    ASSERT_GT(line_, 0);
    // Page header 4 L (header, scale, two distances of 1 L); a group header 1 L, lines 1 L, no gaps.
    layout_.SetPageLayout(1, 1, 1, 1, 0, 0, "Analyse", "Optimierung", 0, 0, 0, 0);
    layout_.SetGroupLayout(1, 0, 1, 0);
  }
  void AddGroup(int lines, BOOL splittable) {
    auto group = std::make_unique<COutputGroup>("Gruppe", splittable);
    for (int i = 0; i < lines; ++i) group->AddLine("Zeile", 0.5, FALSE, 0.5, TRUE);
    page_.AddGroup(std::move(group));
  }
  RECT PageOfLines(int lines) const { return RECT{0, 0, 400, lines * line_}; }

  layout_test::MemoryCanvas canvas_{400, 400};
  CAllOutfit layout_;
  COutputPage page_;
  LONG line_ = 0;
};

TEST_F(PageCountTest, GroupsThatDoNotFitMoveToTheNextPage) {
  // A page of 10 L: 4 L header, then 6 L for groups.
  AddGroup(3, FALSE);  // 4 L
  AddGroup(3, FALSE);  // 4 L: no room after the first, next page
  AddGroup(7, TRUE);   // 8 L: its header and 1 line after the second group, 5 lines on page 3, 1 on page 4
  EXPECT_EQ(page_.CountPages(&canvas_.dc, layout_, PageOfLines(10)), 4);
  // Counting leaves the state as a reset does.
  EXPECT_EQ(page_.m_page, 1);
  EXPECT_EQ(page_.m_current, 0);
  EXPECT_EQ(page_.GetGroup(2)->m_remaining, 7);
}

TEST_F(PageCountTest, GroupsTallerThanAPageStillGiveAFinitePageCount) {
  // A group that may not be split but is taller than the room of a page is split after all.
  AddGroup(20, FALSE);
  EXPECT_EQ(page_.CountPages(&canvas_.dc, layout_, PageOfLines(10)), 4);  // 5 lines a page
  // Too low a page for even the page header: the groups go on without it.
  EXPECT_EQ(page_.CountPages(&canvas_.dc, layout_, PageOfLines(3)), 10);  // 2 lines a page
  // Too low for the group header and one line: each group takes a page alone.
  page_.RemoveAll();
  AddGroup(5, FALSE);
  AddGroup(2, TRUE);
  EXPECT_EQ(page_.CountPages(&canvas_.dc, layout_, PageOfLines(1)), 2);
  EXPECT_EQ(page_.CountPages(&canvas_.dc, layout_, RECT{0, 0, 400, 0}), 2);
  // Drawn, such a group stays within its page.
  page_.DrawPageNo(1, &canvas_.dc, layout_, PageOfLines(1));
  EXPECT_EQ(page_.m_current, 1);
  for (int x = 0; x < 400; x += 3)
    for (LONG y = line_ + 1; y < 8 * line_; y += 2) ASSERT_EQ(canvas_.Pixel(x, y), RGB(255, 255, 255));
  bool drawn = false;
  for (int x = 0; x < 400 && !drawn; ++x) drawn = canvas_.Pixel(x, line_ / 2) != RGB(255, 255, 255);
  EXPECT_TRUE(drawn);
  // No groups: no pages.
  page_.RemoveAll();
  EXPECT_EQ(page_.CountPages(&canvas_.dc, layout_, PageOfLines(10)), 0);
}

TEST_F(PageCountTest, DrawingAPageLaysOutTheOnesBeforeIt) {
  AddGroup(3, FALSE);
  AddGroup(3, FALSE);
  AddGroup(3, FALSE);
  const RECT rect = PageOfLines(10);
  page_.DrawPageNo(3, &canvas_.dc, layout_, rect);
  EXPECT_EQ(page_.m_page, 4);
  EXPECT_EQ(page_.m_current, 3);
  page_.DrawPageNo(2, &canvas_.dc, layout_, rect);
  EXPECT_EQ(page_.m_page, 3);
  EXPECT_EQ(page_.m_current, 2);
}

}  // namespace
