#pragma once
// The menu's controls: its buttons with caption, indent, bitmap and hint, the statics of its four tabs,
// and the button rows and keyboard orders of its sections.

#include <array>
#include <vector>

#include "forms_dialog_ids.h"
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
    {IDC_MENU_CLIENTS, 15100000, 34, "BTN_CCDLG_L", 15200000, false},
    {IDC_MENU_PLANS, 15100030, 34, "BTN_CCDLG_L", 15200112, false},
    {IDC_MENU_CLIENT_DATA, 15100001, 34, "BTN_CDDLG_L", 15200001, false},
    {IDC_MENU_CONSUMPTION, 15100006, 34, "BTN_CONDLG_L", 15200003, false},
    {IDC_MENU_PLAN, 15100007, 34, "BTN_PLANDLG_L", 15200002, false},
    {IDC_MENU_ANALYSIS, 15100004, 36, "BTN_ANADLG_L", 15200004, false},
    {IDC_MENU_OPTIMISATION, 15100005, 30, "BTN_OPTDLG_XL", 15200005, false},
    {IDC_MENU_OPTIMISATION_GROUP, 15100016, 30, "BTN_OPTDLG_XL", 15200005, false},
    {IDC_MENU_STANDARD_PROTOCOL, 15100010, 30, "BTN_SPDLG_L", 15200010, false},
    {IDC_MENU_RECIPES, 15100011, 28, "BTN_RECDLG_L", 15200011, false},
    {IDC_MENU_INGREDIENTS, 15100012, 34, "BTN_INGDLG_L", 15200012, false},
    {IDC_MENU_BLS_EXTENSION, 15100013, 36, "BTN_EXTDLG_XL", 15200013, false},
    {IDC_MENU_SETTINGS, 15100014, 36, "BTN_SETDLG_XL", 15200014, false},
    {IDC_MENU_BACKUP, 15100015, 34, "BTN_SAVE_L", 15200015, false},
    {IDC_MENU_RESTORE, 15100017, 0, "BTN_IMPORT", 15200016, false},
    {IDC_MENU_HELP, 15100091, 36, "BTN_HELP_M", 15200091, false},
    {IDC_MENU_EXIT, 15100090, 34, "BTN_EXIT_L", 15200090, false},
    {IDC_MENU_MINIMISE, 0, 0, "BTN_MMC_MIN", 15200098, true},
    {IDC_MENU_MAXIMISE, 0, 0, "BTN_MMC_MAX", 15200111, true},
    {IDC_MENU_CLOSE, 0, 0, "BTN_MMC_CLOSE", 15200090, true},
    {IDC_MENU_FOLD, 0, 0, "BTN_MINIMIZE_XS", 0, true},
    {IDC_MENU_PREVIOUS, 0, 0, "BTN_PREV_XS", 0, true},
    {IDC_MENU_NEXT, 0, 0, "BTN_NEXT_XS", 0, true},
    {IDC_MENU_SECTION_0, 0, 0, nullptr, 0, false},
    {IDC_MENU_SECTION_1, 0, 0, nullptr, 0, false},
    {IDC_MENU_SECTION_2, 0, 0, nullptr, 0, false},
    {IDC_MENU_SECTION_3, 0, 0, nullptr, 0, false},
};

struct MenuTabStatics {
  int caption;
  int top;
  int bottom;
  int side;
};

inline constexpr MenuTabStatics kMenuTabs[4] = {
    {IDC_MENU_TAB_0_CAPTION, IDC_MENU_TAB_0_TOP, IDC_MENU_TAB_0_BOTTOM, IDC_MENU_TAB_0_SIDE},
    {IDC_MENU_TAB_1_CAPTION, IDC_MENU_TAB_1_TOP, IDC_MENU_TAB_1_BOTTOM, IDC_MENU_TAB_1_SIDE},
    {IDC_MENU_TAB_2_CAPTION, IDC_MENU_TAB_2_TOP, IDC_MENU_TAB_2_BOTTOM, IDC_MENU_TAB_2_SIDE},
    {IDC_MENU_TAB_3_CAPTION, IDC_MENU_TAB_3_TOP, IDC_MENU_TAB_3_BOTTOM, IDC_MENU_TAB_3_SIDE},
};

// The buttons each section shows; the analysis and optimisation buttons belong to sections 0 and 1 too.
inline const std::vector<int> kSectionRows[4] = {
    {IDC_MENU_CLIENTS, IDC_MENU_CLIENT_DATA, IDC_MENU_CONSUMPTION, IDC_MENU_PLAN},
    {IDC_MENU_PLANS, IDC_MENU_CLIENT_DATA, IDC_MENU_CONSUMPTION, IDC_MENU_PLAN},
    {IDC_MENU_STANDARD_PROTOCOL, IDC_MENU_RECIPES, IDC_MENU_INGREDIENTS, IDC_MENU_BLS_EXTENSION},
    {IDC_MENU_SETTINGS, IDC_MENU_BACKUP, IDC_MENU_RESTORE},
};

// The keyboard's order through each section.
inline const std::vector<int> kFocusOrders[4] = {
    {IDC_MENU_CLIENTS, IDC_MENU_CLIENT_DATA, IDC_MENU_CONSUMPTION, IDC_MENU_PLAN, IDC_MENU_ANALYSIS,
     IDC_MENU_OPTIMISATION, IDC_MENU_EXIT, IDC_MENU_HELP},
    {IDC_MENU_PLANS, IDC_MENU_CLIENT_DATA, IDC_MENU_CONSUMPTION, IDC_MENU_PLAN, IDC_MENU_ANALYSIS,
     IDC_MENU_OPTIMISATION, IDC_MENU_EXIT, IDC_MENU_HELP},
    {IDC_MENU_STANDARD_PROTOCOL, IDC_MENU_RECIPES, IDC_MENU_INGREDIENTS, IDC_MENU_BLS_EXTENSION, IDC_MENU_EXIT,
     IDC_MENU_HELP},
    {IDC_MENU_SETTINGS, IDC_MENU_BACKUP, IDC_MENU_RESTORE, IDC_MENU_EXIT, IDC_MENU_HELP},
};

// Buttons whose commands the menu runs itself (backup, restore, help, exit, the window buttons, the
// section switches); the others wait for their form or run.
inline bool IsMenuOwnCommand(int id) {
  return id == IDC_MENU_BACKUP || id == IDC_MENU_RESTORE || id == IDC_MENU_HELP || id == IDC_MENU_EXIT ||
         (id >= IDC_MENU_MINIMISE && id <= IDC_MENU_CLOSE) || id == IDC_MENU_FOLD ||
         (id >= IDC_MENU_SECTION_0 && id <= IDC_MENU_SECTION_3);
}
