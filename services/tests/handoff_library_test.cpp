/*
 * Checks that loading already starts the library object, and that ending or starting it again
 * after ZentorExitLibrary still succeeds.
 */
#include <gtest/gtest.h>

#include "library/library_object.h"
#include "zentor/zentor.h"

TEST(LibraryObject, StartsWhenLoadedAndEndsOnce) {
  EXPECT_TRUE(TheLibrary().Started());
  EXPECT_STREQ("Zentor.DLL", TheLibrary().m_pszAppName);
  EXPECT_FALSE(TheLibrary().Ended());
  ZentorExitLibrary();
  EXPECT_TRUE(TheLibrary().Ended());
  EXPECT_EQ(0, TheLibrary().ExitInstance());
  EXPECT_TRUE(TheLibrary().InitInstance());
}
