/*
 * Checks the starting state of a spin editor and that a print flag set on the grid arrives in its
 * printing part.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "common/grid/spin_edit_wnd.h"
#include "grid_edit_test_support.h"

namespace {

using GridSpinAndPrintFlag = EditingGridTest;

TEST_F(GridSpinAndPrintFlag, TheSpinEditorStartsEmptyWithItsMediumArial) {
  CSpinEditWnd editor;
  LOGFONT font{};
  ASSERT_NE(0, editor.m_font.GetLogFont(&font));
  EXPECT_EQ(14, font.lfHeight);
  EXPECT_EQ(FW_MEDIUM, font.lfWeight);
  // The three flags are joined by OR, so one zero shows that none of them is set.
  EXPECT_EQ(0, font.lfItalic | font.lfUnderline | font.lfStrikeOut);
  EXPECT_STREQ("Arial", font.lfFaceName);
  EXPECT_EQ(32, editor.m_nArrowWidth);
  for (const CString& text : editor.m_strTexts) EXPECT_TRUE(text.IsEmpty());
  for (WORD word : editor.m_wState) EXPECT_EQ(0, word);
}

TEST_F(GridSpinAndPrintFlag, ThePrintFlagIsKeptByThePrintPart) {
  EXPECT_EQ(0, grid_.Printer().PrintFlag());
  EXPECT_EQ(0, grid_.SetPrintFlag(7));
  EXPECT_EQ(7, grid_.Printer().PrintFlag());
}

}  // namespace
