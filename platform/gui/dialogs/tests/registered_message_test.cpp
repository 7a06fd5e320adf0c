/*
 * Checks that different names get different numbers within the range and that a repeated name gets
 * its first number back.
 */
#include "gui_dialogs/registered_message.h"

#include <gtest/gtest.h>

TEST(RegisteredMessage, EachNameKeepsOneNumberFromTheRegisteredRange) {
  const UINT find = RegisterWindowMessage("commdlg_FindReplace");
  const UINT other = RegisterWindowMessage("QuillarTestMessage");
  EXPECT_GE(find, kFirstRegisteredMessage);
  EXPECT_LE(find, kLastRegisteredMessage);
  EXPECT_GE(other, kFirstRegisteredMessage);
  EXPECT_NE(find, other);
  EXPECT_EQ(find, RegisterWindowMessage("COMMDLG_FINDREPLACE"));  // names compare without case
  EXPECT_EQ(other, RegisterWindowMessage("QuillarTestMessage"));
  // An empty or null name takes no number from the range.
  EXPECT_EQ(0u, RegisterWindowMessage(""));
  EXPECT_EQ(0u, RegisterWindowMessage(nullptr));
}
