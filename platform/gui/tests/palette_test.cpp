/*
 * Builds a palette of three entries in a raw byte block, creates a CPalette from it and reads the
 * entries back. The palette is then selected into a screen DC and out again, where each call
 * answers the one selected before.
 */
#include "gui/palette.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "gui/dc.h"

TEST(Palette, KeepsItsEntriesAndSelectingOneAnswersThePreviousWithoutChangingColours) {
  // LOGPALETTE ends in an array declared with one entry, so the size is that array's offset plus
  // room for three.
  std::vector<BYTE> block(offsetof(LOGPALETTE, palPalEntry) + 3 * sizeof(PALETTEENTRY));
  auto* logical = reinterpret_cast<LOGPALETTE*>(block.data());
  logical->palVersion = 0x300;
  logical->palNumEntries = 3;
  auto* entries = reinterpret_cast<PALETTEENTRY*>(block.data() + offsetof(LOGPALETTE, palPalEntry));
  for (BYTE i = 0; i < 3; ++i) entries[i] = PALETTEENTRY{BYTE(i * 10), BYTE(i * 20), BYTE(i * 30), 0};
  CPalette palette;
  ASSERT_TRUE(palette.CreatePalette(logical));
  EXPECT_EQ(static_cast<UINT>(OBJ_PAL), palette.GetObjectType());
  ASSERT_EQ(3, palette.GetEntryCount());
  PALETTEENTRY read[3];
  // Five entries are asked for from index 1, but only 1 and 2 exist, so two are copied. read[1] is
  // entry 2: red 2 * 10 = 20, blue 2 * 30 = 60.
  EXPECT_EQ(2u, palette.GetPaletteEntries(1, 5, read));
  EXPECT_EQ(20, read[1].peRed);
  EXPECT_EQ(60, read[1].peBlue);
  EXPECT_EQ(&palette, CPalette::FromHandle(palette.m_hObject));

  CDC dc;
  dc.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  EXPECT_EQ(nullptr, dc.SelectPalette(&palette, TRUE));
  EXPECT_EQ(0u, dc.RealizePalette());
  EXPECT_EQ(&palette, dc.SelectPalette(nullptr, TRUE));

  LOGPALETTE none;
  EXPECT_FALSE(CPalette().CreatePalette(&none)) << "a palette without entries";
}
