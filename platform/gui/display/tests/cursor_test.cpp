/*
 * Follows cursor handles from registration to use: LoadCursor hands one out for a standard shape,
 * a registered id or name, or a module's cursor file, and the gui functions read back its standard
 * id, hot spot and picture. A standard id of 0 marks a cursor made from a picture. Ids 130 and 136
 * and the name "SPLITTER" stay registered after their tests, so a new test needs ids of its own
 * and 4711 must stay unused.
 */
#include "gui_display/cursor.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <vector>

#include "framework/module_state.h"

namespace {

TEST(Cursor, StandardCursorsAreDistinctAndKnowTheirIds) {
  const LPCSTR names[] = {IDC_ARROW,   IDC_IBEAM,    IDC_WAIT,     IDC_CROSS, IDC_SIZEWE, IDC_SIZENS,
                          IDC_SIZEALL, IDC_SIZENWSE, IDC_SIZENESW, IDC_NO,    IDC_HAND,   IDC_APPSTARTING};
  std::vector<HCURSOR> loaded;
  for (const LPCSTR name : names) {
    const HCURSOR cursor = LoadCursor(nullptr, name);
    ASSERT_NE(cursor, nullptr);
    // The IDC_ names are numbers carried in a pointer, so the cast gives the id back: IDC_ARROW
    // becomes 32512.
    EXPECT_EQ(gui::StandardIdOf(cursor), static_cast<UINT>(reinterpret_cast<UINT_PTR>(name)));
    EXPECT_EQ(LoadCursor(nullptr, name), cursor);  // the same shared cursor each time
    for (const HCURSOR other : loaded) EXPECT_NE(other, cursor);
    loaded.push_back(cursor);
  }
  EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(4711)), nullptr);
  EXPECT_EQ(LoadCursor(nullptr, "unbekannt"), nullptr);
}

TEST(Cursor, ADeliverablesCursorIsFoundByIdAndByNameAndStaysValidWhenReplaced) {
  // Id 130 becomes another name for the vertical size cursor, 32645.
  gui::RegisterCursorResource(130, IDC_SIZENS);
  const HCURSOR by_id = LoadCursor(nullptr, MAKEINTRESOURCE(130));
  ASSERT_NE(by_id, nullptr);
  EXPECT_EQ(LoadCursor(nullptr, 130u), by_id);
  EXPECT_EQ(gui::StandardIdOf(by_id), 32645u);

  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  // Registering 130 again changes what the existing handle shows, not the handle: its standard id
  // goes from 32645 to 0.
  gui::RegisterCursorResource(130, image, 16, 16);
  EXPECT_EQ(LoadCursor(nullptr, 130u), by_id);
  EXPECT_EQ(gui::StandardIdOf(by_id), 0u);

  // Names are matched without regard to case.
  gui::RegisterCursorResource("SPLITTER", IDC_SIZEWE);
  EXPECT_EQ(gui::StandardIdOf(LoadCursor(nullptr, "splitter")), 32644u);
}

// A cursor file as the picture writer makes one: an icon file of type 2 with the hot spot in its entry.
std::vector<unsigned char> CursorFile(int size, int hot_x, int hot_y) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "ICO");
  std::vector<unsigned char> file(bytes.begin(), bytes.end());
  // Bytes 2 and 3 hold the file type, low byte first: 1 is an icon, 2 a cursor.
  file[2] = 2;
  // The entry starts at byte 6 and keeps the hot spot at its offsets 4 and 6. Only the low bytes
  // are written, so a hot spot must stay below 256.
  file[10] = static_cast<unsigned char>(hot_x);
  file[12] = static_cast<unsigned char>(hot_y);
  return file;
}

TEST(Cursor, AModulesCursorFileIsFoundFromItsOwnStateAndOutlivesItsModule) {
  const std::vector<unsigned char> file = CursorFile(32, 15, 9);
  ASSERT_TRUE(gui::RegisterModuleCursor(framework::ProgramModule(), 133, file.data(), file.size()));
  const HCURSOR cursor = LoadCursor(nullptr, 133u);
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(gui::StandardIdOf(cursor), 0u);
  EXPECT_EQ(gui::HotSpotOf(cursor).x, 15);
  EXPECT_EQ(gui::HotSpotOf(cursor).y, 9);
  EXPECT_EQ(gui::ImageOf(cursor).size(), QSize(32, 32));
  EXPECT_EQ(gui::ImageOf(cursor).pixelColor(16, 16), QColor(Qt::red));

  // Another module's cursor of the same id is its own: the program's state does not see it.
  static const char other_module = 0;
  const std::vector<unsigned char> other = CursorFile(16, 1, 1);
  ASSERT_TRUE(gui::RegisterModuleCursor(&other_module, 136, other.data(), other.size()));
  EXPECT_EQ(LoadCursor(nullptr, 136u), nullptr);
  {
    // The other module's state holds for this block only.
    const framework::ModuleStateScope state(&other_module);
    ASSERT_NE(LoadCursor(nullptr, 136u), nullptr);
    EXPECT_EQ(gui::HotSpotOf(LoadCursor(nullptr, 136u)).x, 1);
  }

  // Forgetting ends the lookup by id, while handles already loaded keep their picture.
  gui::ForgetModuleCursors(framework::ProgramModule());
  EXPECT_EQ(LoadCursor(nullptr, 133u), nullptr);
  EXPECT_EQ(gui::ImageOf(cursor).size(), QSize(32, 32)) << "a loaded handle stays drawable";

  std::vector<unsigned char> icon = CursorFile(16, 0, 0);
  icon[2] = 1;
  EXPECT_FALSE(gui::RegisterModuleCursor(framework::ProgramModule(), 134, icon.data(), icon.size()))
      << "an icon file is no cursor";
  // Ten bytes end inside the first entry, just before the hot spot.
  EXPECT_FALSE(gui::RegisterModuleCursor(framework::ProgramModule(), 134, file.data(), 10));
}

TEST(Cursor, SetCursorAnswersThePreviousAndShowCursorCounts) {
  const HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
  const HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
  // The answer is not checked, as it depends on what ran before.
  SetCursor(arrow);
  EXPECT_EQ(SetCursor(wait), arrow);
  EXPECT_EQ(GetCursor(), wait);
  EXPECT_EQ(SetCursor(arrow), wait);
  // The count starts at 0, so hiding gives -1 and showing brings it back for later tests.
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
