#pragma once
// The menu's controls: its buttons with caption, indent, bitmap and hint, the statics of its four tabs,
// and the button rows and keyboard orders of its sections.

#include <array>
#include <vector>

#include "framework/types.h"

struct MenuButtonEntry {
  int id;
  LONG caption;        // text id, 0 for none
  short indent;        // left text indent of the caption
  const char* bitmap;  // prefix of the _UP, _DOWN and _FOCUS bitmaps; null for none
  LONG hint;           // text id, 0 for none
  bool focus_is_up;
};

inline constexpr MenuButtonEntry kMenuButtons[] = {
    {1234, 15100000, 34, "BTN_CCDLG_L", 15200000, false},
    {1248, 15100030, 34, "BTN_CCDLG_L", 15200112, false},
    {1233, 15100001, 34, "BTN_CDDLG_L", 15200001, false},
    {1235, 15100006, 34, "BTN_CONDLG_L", 15200003, false},
    {1238, 15100007, 34, "BTN_PLANDLG_L", 15200002, false},
    {1239, 15100004, 36, "BTN_ANADLG_L", 15200004, false},
    {1240, 15100005, 30, "BTN_OPTDLG_XL", 15200005, false},
    {1249, 15100016, 30, "BTN_OPTDLG_XL", 15200005, false},
    {1241, 15100010, 30, "BTN_SPDLG_L", 15200010, false},
    {1242, 15100011, 28, "BTN_RECDLG_L", 15200011, false},
    {1243, 15100012, 34, "BTN_INGDLG_L", 15200012, false},
    {1244, 15100013, 36, "BTN_EXTDLG_XL", 15200013, false},
    {1245, 15100014, 36, "BTN_SETDLG_XL", 15200014, false},
    {1246, 15100015, 34, "BTN_SAVE_L", 15200015, false},
    {1247, 15100017, 0, "BTN_IMPORT", 15200016, false},
    {1237, 15100091, 36, "BTN_HELP_M", 15200091, false},
    {1236, 15100090, 34, "BTN_EXIT_L", 15200090, false},
    {1344, 0, 0, "BTN_MMC_MIN", 15200098, true},
    {1345, 0, 0, "BTN_MMC_MAX", 15200111, true},
    {1346, 0, 0, "BTN_MMC_CLOSE", 15200090, true},
    {1269, 0, 0, "BTN_MINIMIZE_XS", 0, true},
    {1231, 0, 0, "BTN_PREV_XS", 0, true},
    {1232, 0, 0, "BTN_NEXT_XS", 0, true},
    {1270, 0, 0, nullptr, 0, false},
    {1271, 0, 0, nullptr, 0, false},
    {1272, 0, 0, nullptr, 0, false},
    {1273, 0, 0, nullptr, 0, false},
};

struct MenuTabStatics {
  int caption;
  int top;
  int bottom;
  int side;
};

inline constexpr MenuTabStatics kMenuTabs[4] = {
    {1348, 1353, 1352, 1351},
    {1347, 1356, 1355, 1354},
    {1349, 1357, 1360, 1359},
    {1350, 1358, 1362, 1361},
};

// The buttons each section shows; the analysis and optimisation buttons belong to sections 0 and 1 too.
inline const std::vector<int> kSectionRows[4] = {
    {1234, 1233, 1235, 1238},
    {1248, 1233, 1235, 1238},
    {1241, 1242, 1243, 1244},
    {1245, 1246, 1247},
};

// The keyboard's order through each section.
inline const std::vector<int> kFocusOrders[4] = {
    {1234, 1233, 1235, 1238, 1239, 1240, 1236, 1237},
    {1248, 1233, 1235, 1238, 1239, 1240, 1236, 1237},
    {1241, 1242, 1243, 1244, 1236, 1237},
    {1245, 1246, 1247, 1236, 1237},
};

// Buttons whose commands the menu runs itself (backup, restore, help, exit, the window buttons, the
// section switches); the others wait for their form or run.
inline bool IsMenuOwnCommand(int id) {
  return id == 1246 || id == 1247 || id == 1237 || id == 1236 || (id >= 1344 && id <= 1346) || id == 1269 ||
         (id >= 1270 && id <= 1273);
}
