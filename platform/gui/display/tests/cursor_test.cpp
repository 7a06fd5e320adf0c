#include "gui_display/cursor.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

TEST(Cursor, StandardCursorsAreDistinctAndKnowTheirIds) {
  const LPCSTR names[] = {IDC_ARROW,   IDC_IBEAM,    IDC_WAIT,     IDC_CROSS, IDC_SIZEWE, IDC_SIZENS,
                          IDC_SIZEALL, IDC_SIZENWSE, IDC_SIZENESW, IDC_NO,    IDC_HAND,   IDC_APPSTARTING};
  std::vector<HCURSOR> loaded;
  for (const LPCSTR name : names) {
    const HCURSOR cursor = LoadCursor(nullptr, name);
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(gui::StandardIdOf(cursor), static_cast<UINT>(reinterpret_cast<UINT_PTR>(name)));
    EXPECT_EQ(LoadCursor(nullptr, name), cursor);  // the same shared cursor each time
    for (const HCURSOR other : loaded) EXPECT_NE(other, cursor);
    loaded.push_back(cursor);
  }
  EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(4711)), nullptr);
  EXPECT_EQ(LoadCursor(nullptr, "unbekannt"), nullptr);
}

TEST(Cursor, ADeliverablesCursorIsFoundByIdAndByNameAndStaysValidWhenReplaced) {
  gui::RegisterCursorResource(130, IDC_SIZENS);
  const HCURSOR by_id = LoadCursor(nullptr, MAKEINTRESOURCE(130));
  ASSERT_NE(by_id, nullptr);
  EXPECT_EQ(LoadCursor(nullptr, 130u), by_id);
  EXPECT_EQ(gui::StandardIdOf(by_id), 32645u);

  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  gui::RegisterCursorResource(130, image, 16, 16);
  EXPECT_EQ(LoadCursor(nullptr, 130u), by_id);
  EXPECT_EQ(gui::StandardIdOf(by_id), 0u);

  gui::RegisterCursorResource("SPLITTER", IDC_SIZEWE);
  EXPECT_EQ(gui::StandardIdOf(LoadCursor(nullptr, "splitter")), 32644u);
}

TEST(Cursor, SetCursorAnswersThePreviousAndShowCursorCounts) {
  const HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
  const HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
  SetCursor(arrow);
  EXPECT_EQ(SetCursor(wait), arrow);
  EXPECT_EQ(GetCursor(), wait);
  EXPECT_EQ(SetCursor(arrow), wait);
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_EQ(ShowCursor(TRUE), 0);

  const HCURSOR copy = CopyCursor(wait);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, wait);
  EXPECT_EQ(gui::StandardIdOf(copy), 32514u);
  EXPECT_TRUE(DestroyCursor(copy));
  EXPECT_FALSE(DestroyCursor(wait));  // shared cursors stay
}

}  // namespace
