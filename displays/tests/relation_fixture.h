#pragma once
// What the tests of the relation window's panel share: the display database with a fat-only own food and
// a second recipe, a parent form, the relation window's hooks installed, the recipe strip's codes, and
// recipe pictures stored in the database.

#include <gtest/gtest.h>

#include <cstring>

#include "common/picture/recipe_picture.h"
#include "display_fixture.h"
#include "gui/dib.h"
#include "gui_display/clipboard.h"
#include "pelgra/pelgra.h"
#include "relation/rela_dlg.h"
#include "relation/relation_exports.h"
#include "tamsil/tamsil.h"
#include "window/message_loop.h"

namespace display_test {

// The recipe strip's nutrients (list 4): thirteen codes.
inline const char* const kStripCodes[] = {"GJZB", "GJ", "ZW", "ZE",  "ZF", "ZK", "ZB",
                                          "ZM",   "VC", "VE", "MNA", "MK", "MCA"};

// An 8-bit picture of width x height, every pixel colour index 0 of the given colour.
inline HGLOBAL EightBitPicture(int width, int height, COLORREF colour) {
  const std::size_t stride = (static_cast<std::size_t>(width) + 3) / 4 * 4;
  const std::size_t size = sizeof(BITMAPINFOHEADER) + 256 * 4 + stride * static_cast<std::size_t>(height);
  const HGLOBAL block = GlobalAlloc(GHND, size);
  auto* bytes = static_cast<BYTE*>(GlobalLock(block));
  BITMAPINFOHEADER header;
  header.biWidth = width;
  header.biHeight = height;
  header.biBitCount = 8;
  header.biSizeImage = static_cast<DWORD>(stride * static_cast<std::size_t>(height));
  std::memcpy(bytes, &header, sizeof header);
  BYTE* table = bytes + sizeof header;
  table[0] = GetBValue(colour);
  table[1] = GetGValue(colour);
  table[2] = GetRValue(colour);
  GlobalUnlock(block);
  return block;
}

class RelationPanelTest : public DatabaseDisplayTest {
 protected:
  void SetUp() override {
    DatabaseDisplayTest::SetUp();
    nutrient_fixture::Writer w(2);
    w.OwnFood("2000004", "Reines Fett", 100, {{"ZF", "100 g"}, {"GJZB", "3700 kJ"}});
    w.Recipe("0100002", "Linsensuppe", 149.5, 500);
    w.Ingredient("0100002", 1, 'B', "C100200", 100);
    ASSERT_TRUE(w.ok());
    KNutSetFlagGlobal(4, 0);
    for (const char* code : kStripCodes) KNutSetFlagAt(code, 4, 1);
    ASSERT_TRUE(parent_.CreateEx(0, "RelationTestParent", "Rezepte", WS_POPUP, CRect(50, 20, 950, 740), nullptr, 0));
    KTSetIniInteger(10000, 0);
    InstallRelationWindow();
  }
  void TearDown() override {
    CloseRelationRecipeEdit();
    SetRelationDisplayOpener(nullptr);
    SetPartnerRegistration(KD_PARTNER_ENERGY, nullptr);
    parent_.DestroyWindow();
    KTSetIniInteger(10000, 1);
    DatabaseDisplayTest::TearDown();
  }
  static void Pump() {
    while (window::ProcessPendingWork() > 0) {
    }
  }
  CKDRelaDlg2& OpenPanel(const CFK& recipe) {
    EXPECT_EQ(KDRelShowRelationRecipeEdit2(parent_.m_hWnd, &recipe), 3);
    CKDRelaDlg2* panel = ModelessRelationWindow();
    EXPECT_NE(panel, nullptr);
    Pump();
    return *panel;
  }
  static void StorePicture(const CFK& recipe, COLORREF colour, int width = 48, int height = 36) {
    CRecipePicture picture;
    picture.SetHandle(EightBitPicture(width, height, colour));
    picture.InitDib();
    ASSERT_EQ(picture.SaveToDatabase(&recipe), 1);
  }

  CWnd parent_;
};

}  // namespace display_test
