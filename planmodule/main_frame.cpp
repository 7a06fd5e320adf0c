/*
 * Builds the plan window with its menu, keys, tool bar and status bar, and steers what the user
 * does there to the view, the document's plan or the application. Menu entries, keys and buttons
 * all arrive in OnCommand, which asks IsCommandEnabled before it acts. When hosted, the frame also
 * keeps in step with the menu dialog and the shell frame: moves, sizes and system commands are
 * reported by messages, and one-shot flags keep announced changes from being reported back. The
 * shared m_rect holds the last accepted place, against which moves are measured while the shell
 * frame is maximised. OnCreate has to finish the bars and the final size before it records that
 * place and reports its window.
 */
#include "main_frame.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>

#include "gui/printing.h"
#include "gui/system_metrics.h"
#include "gui_display/input.h"
#include "gui_display/menu.h"
#include "gui_frame/menu_bar.h"
#include "tamsil/tamsil.h"
#include "velmo_app.h"
#include "velmo_doc.h"
#include "velmo_view.h"
#include "win/interaction.h"

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

namespace {

// The number in a menu table row is added to this base: row 101 is text 3000101. Negative numbers
// are no offsets; EntryText sends them elsewhere.
constexpr LONG kTextBase = 3000000;
constexpr LONG kLanguageText = 5000000;
// A command's prompt lies at this base plus the command itself, so command 3012 has text 3103012.
constexpr LONG kStatusPromptBase = 3100000;
constexpr UINT kAllergenDisplay = 3176;
constexpr UINT kPlanNutrients = 3154;
constexpr UINT kRowNutrients = 3012;
constexpr UINT kRowsNutrientsCompared = 3119;
constexpr UINT kChoosePlanNutrients = 3061;
constexpr UINT kChooseFont = 3017;
constexpr UINT kDefaultFont = 3018;
constexpr WPARAM kSaveForDisplay = 311;  // a modified plan saved to the client first
constexpr UINT ID_HELP_INDEX = 57666;
// The numeric keypad's + and - fold and unfold the current headline.
constexpr UINT kKeypadPlus = 0x6B;
constexpr UINT kKeypadMinus = 0x6D;
constexpr UINT kPlanModuleHelp = 57670;
// The help topics of the two entries.
constexpr LONG kHelpIndexTopic = 1;
constexpr LONG kPlanModuleHelpTopic = 20;

constexpr UINT kToolBarBitmap = 2;
// Room right of the tool bar's last button.
constexpr int kToolBarMargin = 8;
// First command of the "ENGLISH" tool bar. Button i there has command 57000 + i, where i is its
// index in kToolBarSlots with the separators counted.
constexpr UINT kEnglishCommands = 57000;
constexpr UINT kContextHelp = 57669;
// A command kept free for trying things out; it says so.
constexpr UINT kFreeForTests = 3152;
constexpr UINT kNextPane = 57681;
constexpr UINT kDocumentDump = 1116;
// A zero is a separator. The order matters twice: it is the order on the bar, and the "ENGLISH"
// commands are indexes into this table, so inserting a slot shifts the command of each button
// after it.
const UINT kToolBarSlots[] = {57600, 57601, 57603, 0,    57635, 57634, 57637, 0,    57609, 57607, 57664, 57669,
                              0,     3004,  0,     1109, 0,     1105,  1110,  1111, 0,     3012,  3154,  3176,
                              0,     3017,  3061,  0,    3131,  3130,  0,     3110, 3173,  3174,  0};

// SetStatusText writes to pane 1 by its position, so kIndicatorText has to stay second here.
const UINT kIndicators[] = {ID_SEPARATOR, kIndicatorText, ID_INDICATOR_CAPS, ID_INDICATOR_NUM};

// Menu resource 2; the texts come from the text library.
const PlanMenuEntry kMenu[] = {
    {100, 0, 0},
    {101, ID_CHOOSE_CLIENT, 1},
    {102, ID_FILE_NEW, 1},
    {103, ID_FILE_OPEN, 1},
    {104, ID_FILE_SAVE, 1},
    {105, ID_FILE_SAVE_AS, 1},
    {0, 0, 1},
    {114, ID_COPY_PLAN_TO_CONSUMPTION, 1},
    {115, ID_COPY_CONSUMPTION_TO_PLAN, 1},
    {0, 0, 1},
    {116, ID_NEXT_PLAN, 1},
    {117, ID_PREVIOUS_PLAN, 1},
    {0, 0, 1},
    {106, 57607, 1},
    {107, 57609, 1},
    {108, kPrintLayoutCommand, 1},
    {0, 0, 1},
    {112, 3111, 1},
    {113, 3128, 1},
    {122, 3161, 1},
    {118, 3142, 1},
    {0, 0, 1},
    {-1, ID_EXPORT_CLIENT, 1},
    {-2, ID_EXPORT_QL6, 1},
    {-3, ID_EXPORT_QL7, 1},
    {0, 0, 1},
    {-4, 3153, 1},
    {0, 0, 1},
    {-5, ID_FILE_MRU_FIRST, 1},
    {0, 0, 1},
    {-6, ID_APP_EXIT, 1},
    {200, 0, 0},
    {201, 57643, 1},
    {230, 57644, 1},
    {0, 0, 1},
    {202, 57635, 1},
    {203, 57634, 1},
    {204, 57637, 1},
    {205, ID_DELETE_ROWS, 1},
    {0, 0, 1},
    {207, ID_SELECT_ALL_ROWS, 1},
    {221, 3039, 1},
    {209, 3071, 1},
    {0, 0, 1},
    {210, 1105, 1},
    {211, 1110, 1},
    {212, 1111, 1},
    {213, 1109, 1},
    {0, 0, 1},
    {217, 1107, 1},
    {218, 1108, 1},
    {219, 1112, 1},
    {220, 1113, 1},
    {0, 0, 1},
    {222, 3139, 1},
    {223, 3140, 1},
    {228, 3168, 1},
    {0, 0, 1},
    {224, 3143, 1},
    {226, 3144, 1},
    {240, 3155, 1},
    {0, 0, 1},
    {215, 3004, 1},
    {216, 1115, 1},
    {300, 0, 0},
    {301, 3033, 1},
    {423, 3126, 1},
    {0, 0, 1},
    {335, 0, 1},
    {336, 3095, 2},
    {337, 3098, 2},
    {338, 3096, 2},
    {339, 3127, 2},
    {353, 3097, 2},
    {354, 3099, 2},
    {355, 3100, 2},
    {-7, 0, 1},
    {358, 3157, 2},
    {0, 0, 2},
    {328, 3101, 2},
    {329, 3104, 2},
    {350, 3103, 2},
    {351, 3108, 2},
    {352, 3105, 2},
    {333, 3106, 2},
    {334, 3107, 2},
    {-8, 0, 1},
    {360, 3150, 2},
    {361, 3109, 2},
    {362, 3148, 2},
    {363, 3149, 2},
    {0, 0, 2},
    {364, 3159, 2},
    {365, 3158, 2},
    {366, 3160, 2},
    {367, 3156, 2},
    {-9, 0, 1},
    {381, 3163, 2},
    {382, 3164, 2},
    {383, 3165, 2},
    {384, 3169, 2},
    {385, 3170, 2},
    {421, 3129, 1},
    {0, 0, 1},
    {-12, 0, 1},
    {341, 3026, 2},
    {0, 0, 2},
    {342, 3027, 2},
    {343, 3028, 2},
    {344, 3029, 2},
    {0, 0, 2},
    {345, 3030, 2},
    {346, 3031, 2},
    {347, 3032, 2},
    {0, 0, 2},
    {348, 3066, 2},
    {0, 0, 2},
    {422, 3112, 2},
    {-13, 0, 1},
    {-14, 0, 2},
    {331, 3056, 3},
    {332, 3057, 3},
    {-15, 0, 2},
    {321, 3054, 3},
    {-21, 3050, 3},
    {-22, 3051, 3},
    {322, 3052, 3},
    {0, 0, 3},
    {323, 3053, 3},
    {-16, 0, 2},
    {-21, 3043, 3},
    {-22, 3044, 3},
    {-23, 3045, 3},
    {-24, 3046, 3},
    {-25, 3047, 3},
    {-26, 3048, 3},
    {0, 0, 1},
    {303, 3020, 1},
    {304, 3021, 1},
    {400, 0, 0},
    {401, 59392, 1},
    {402, 59393, 1},
    {0, 0, 1},
    {403, 1117, 1},
    {404, 3016, 1},
    {0, 0, 1},
    {405, 3017, 1},
    {406, 3018, 1},
    {0, 0, 1},
    {407, 3006, 1},
    {408, 3007, 1},
    {0, 0, 1},
    {409, 3037, 1},
    {410, 3009, 1},
    {411, 3005, 1},
    {419, 3113, 1},
    {-11, 0, 1},
    {425, 3134, 2},
    {426, 3135, 2},
    {427, 3136, 2},
    {428, 3138, 2},
    {0, 0, 2},
    {429, 3137, 2},
    {420, 3114, 1},
    {422, 3124, 1},
    {0, 0, 1},
    {412, 3012, 1},
    {417, 3119, 1},
    {430, 3154, 1},
    {416, 3061, 1},
    {0, 0, 1},
    {413, 3038, 1},
    {414, 3003, 1},
    {415, 1120, 1},
    {0, 0, 1},
    {-10, 3110, 1},
    {418, 3125, 1},
    {431, 3173, 1},
    {432, 3174, 1},
    {500, 0, 0},
    {501, ID_HELP_INDEX, 1},
    {503, kPlanModuleHelp, 1},
    {0, 0, 1},
    {504, ID_APP_ABOUT, 1},
};

// The texts the text table has no line for.
const char* OwnText(LONG text) {
  // Expects the negative text numbers of the menu table. -10 does not get this far, as EntryText
  // puts it together from two texts of the library; an unknown number gives an empty text.
  switch (text) {
    case -1:
      return "E&xport (Klient)";
    case -2:
      return "Export QL&6";
    case -3:
      return "Export QL&7";
    case -4:
      // The literal is split because a hex escape takes in each hex digit that follows: written in
      // one piece, the e of "en" would become part of \xDF. The other split texts have the same
      // reason, while \xFC before an r needs none.
      return "Plan &schlie\xDF"
             "en";
    case -5:
      return "Zuletzt ge\xF6"
             "ffnete Datei";
    case -6:
      return "&Beenden";
    case -7:
      return "&Tage";
    case -8:
      return "W&ochen";
    case -9:
      return "&Kopfzeilen";
    case -11:
      return "...Optionen f\xFCr Anzeige in gleicher Ma\xDF"
             "einheit";
    case -12:
      return "&Anzeige f\xFCr Empfehlung";
    case -13:
      return "Die unbeliebten Ebenen";
    case -14:
      return "A&nsicht Ebene";
    case -15:
      return "Anzahl &Tage f\xFCr Empfehlung";
    case -16:
      return "&Ebene";
    default:
      // -21 to -26: the digits 1 to 6 of the days' and levels' items.
      if (text <= -21 && text >= -26) {
        static const char* const kDigits[] = {"&1", "&2", "&3", "&4", "&5", "&6"};
        // -21 gives index 0 and "&1", -26 gives index 5 and "&6"; the range test above keeps the
        // index inside the array.
        return kDigits[-21 - text];
      }
      return "";
  }
}

// The two composed entries are tested before the plain rule. The help index is recognised by its
// command, since its row has an ordinary number (501) that serves only as the part before
// "Planmodul"; text 502 follows it.
CString EntryText(const PlanMenuEntry& entry) {
  if (entry.command == ID_HELP_INDEX) return CString(T(kTextBase + 501)) + "Planmodul" + T(kTextBase + 502);
  if (entry.text == -10) return CString(T(kTextBase + 208)) + T(kTextBase + 244);
  return entry.text < 0 ? CString(OwnText(entry.text)) : CString(T(kTextBase + entry.text));
}

// Says which table rows BuildPlanMenu leaves out. Only the menu is filtered: PlanAccelerators
// still holds ID_FILE_NEW when hosted, so whether that key works is decided by IsCommandEnabled.
bool Removed(UINT command, bool hosted, bool allow_lp_operator, bool open_old_files) {
  switch (command) {
    case ID_EXPORT_QL6:
    case ID_EXPORT_QL7:
      return !allow_lp_operator;
    case ID_PLAN_CLOSE:
    case 3011:
    case 1114:
    case 1119:
    case 1116:
    case 57668:
    case 3015:
    case 3034:
    case 3036:
      return true;
    case ID_FILE_MRU_FIRST:
    case ID_FILE_NEW:
    case 3153:
    case 3004:
      return hosted;
    case ID_FILE_SAVE_AS:
      return hosted && !open_old_files;
    default:
      return false;
  }
}

// Separators at the start or end of a pop-up, or doubled by a removal, go too.
void TidySeparators(HMENU popup) {
  // Runs from the end so that a deletion does not shift the positions still to be visited. The
  // count is read anew for the edge test: with entry, separator, separator, the last one goes at
  // position 2, then position 1 has become the end and goes too.
  for (int i = ::GetMenuItemCount(popup) - 1; i >= 0; --i) {
    const bool separator = ::GetMenuItemID(popup, i) == 0;
    if (!separator) continue;
    const bool at_edge = i == 0 || i == ::GetMenuItemCount(popup) - 1;
    // Of two neighbouring separators the later one goes, so one stays between the entries around
    // them.
    const bool doubled = i > 0 && ::GetMenuItemID(popup, i - 1) == 0;
    if (at_edge || doubled) ::DeleteMenu(popup, static_cast<UINT>(i), MF_BYPOSITION);
  }
}

}  // namespace

std::vector<UINT> ToolBarButtons(bool english) {
  std::vector<UINT> buttons(std::begin(kToolBarSlots), std::end(kToolBarSlots));
  // The separators are renumbered as well: slot 3, a zero, becomes 57003. EnglishButtonCommand
  // gives 0 for it, and IsCommandEnabled therefore reports it as disabled.
  if (english)
    for (std::size_t i = 0; i < buttons.size(); ++i) buttons[i] = kEnglishCommands + static_cast<UINT>(i);
  return buttons;
}

// Translates an "ENGLISH" button back to its menu command: 57004 is slot 4 and gives 57635. The
// result 0 means either a number outside the range or a separator; OnCommand then goes on with the
// number it was given.
UINT EnglishButtonCommand(UINT button) {
  if (button < kEnglishCommands || button >= kEnglishCommands + std::size(kToolBarSlots)) return 0;
  // Each button posts the command its picture stands for; the separators' none.
  return kToolBarSlots[button - kEnglishCommands];
}

// Alt+F4 exits also where no window manager takes it as the close; the framework's next pane and the
// document dump do nothing here, as their commands have no handler.
std::vector<Accelerator> PlanAccelerators() {
  // Letters stand in upper case because they are matched as virtual-key codes, which for A to Z
  // equal the upper-case characters. The Alt entries are tried early by the input filter that
  // OnCreate installs.
  return {
      {FCONTROL, 'N', ID_FILE_NEW},
      {FCONTROL, 'O', ID_FILE_OPEN},
      {FCONTROL, 'K', ID_CHOOSE_CLIENT},
      {FCONTROL, 'S', ID_FILE_SAVE},
      {FALT, 'N', ID_NEXT_PLAN},
      {FALT, 'O', ID_FILE_OPEN},
      {FALT, 'V', ID_PREVIOUS_PLAN},
      {FALT, 'X', ID_CLOSE_WITHOUT_SAVING},
      {0, VK_F4, ID_INSERT_BY_KEY},
      {FCONTROL, 'Z', ID_EDIT_UNDO},
      {FALT, VK_BACK, ID_EDIT_UNDO},
      {FCONTROL, 'Y', ID_EDIT_REDO},
      {FCONTROL, 'X', ID_EDIT_CUT},
      {FSHIFT, VK_DELETE, ID_EDIT_CUT},
      {FCONTROL, 'C', ID_EDIT_COPY},
      {FCONTROL, VK_INSERT, ID_EDIT_COPY},
      {FCONTROL, 'V', ID_EDIT_PASTE},
      {FSHIFT, VK_INSERT, ID_EDIT_PASTE},
      {FCONTROL, VK_DELETE, ID_DELETE_ROWS},
      {FCONTROL, 'A', ID_SELECT_ALL_ROWS},
      {FCONTROL, 'P', ID_FILE_PRINT},
      {0, VK_F3, 1105},
      {0, VK_F5, 1111},
      {0, VK_F9, 1109},
      {FCONTROL, VK_UP, 1107},
      {FCONTROL, VK_DOWN, 1108},
      {FCONTROL, VK_PRIOR, 1112},
      {FCONTROL, VK_NEXT, 1113},
      {FCONTROL, VK_F2, 3155},
      {FCONTROL | FALT, VK_F11, 3110},
      {FCONTROL, 'W', 3111},
      {FALT, 'W', 3128},
      {0, VK_F8, 3142},
      {0, VK_F6, kRowNutrients},
      {FSHIFT, VK_F6, kRowsNutrientsCompared},
      {FCONTROL | FALT, VK_F6, kAllergenDisplay},
      {0, VK_F7, kPlanNutrients},
      {FALT, VK_F11, kChoosePlanNutrients},
      {0, VK_F2, ID_EDIT_CLIENT_DATA_F2},
      {FALT, VK_F2, 1115},
      {0, VK_F12, ID_HELP_INDEX},
      {FSHIFT, VK_F1, ID_HELP_INDEX},
      {0, VK_F1, kPlanModuleHelp},
      {FCONTROL, 'B', 3039},
      {0, VK_F11, 3007},
      {FSHIFT, VK_F11, 3113},
      {FCONTROL, VK_F5, 3003},
      {0, kKeypadPlus, 3056},
      {0, kKeypadMinus, 3057},
      {FALT, VK_F4, ID_APP_EXIT},
      {FCONTROL | FSHIFT, VK_F6, kNextPane},
      {FCONTROL, VK_F12, kDocumentDump},
      {FCONTROL, VK_F1, kContextHelp},
  };
}

// Returns the position of the first entry on the bar whose mnemonic is this key, or -1. Only
// letters and digits are let through, since other virtual keys share their codes with punctuation:
// VK_INSERT is 0x2D, the code of a hyphen.
int MenuMnemonicPosition(HMENU bar, UINT key) {
  if (!bar || !((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))) return -1;
  for (int i = 0; i < ::GetMenuItemCount(bar); ++i) {
    // Zeroed beforehand, so an entry without a text is read as empty and skipped by the loop.
    char text[128] = {};
    ::GetMenuString(bar, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    // Looking one character ahead keeps a lone & at the end of a text from counting as a mnemonic.
    for (const char* p = text; *p && p[1]; ++p) {
      if (*p != '&') continue;
      // A doubled & is a literal ampersand. Both characters are passed over, or the second would
      // be taken for the start of a mnemonic.
      if (p[1] == '&') {
        ++p;
        continue;
      }
      if (std::toupper(static_cast<unsigned char>(p[1])) == static_cast<int>(key)) return i;
      // Only the first mnemonic of a text counts; when it is another letter, the search goes on
      // with the next entry.
      break;
    }
  }
  return -1;
}

// Command 0 gets an empty prompt instead of a lookup at the bare base number.
CString StatusPrompt(UINT command) {
  return command ? CString(T(kStatusPromptBase + static_cast<LONG>(command))) : CString();
}

// The tip is the status prompt without its closing full stop. The allergen display has its tip
// here and does not ask the text library for it.
CString ToolTipText(UINT command) {
  if (command == kAllergenDisplay) return "Allergene des Plans anzeigen";
  CString tip = StatusPrompt(command);
  tip.TrimRight('.');
  return tip;
}

// Turns the flat table into nested menus in one pass. The last element of menus is the pop-up
// being filled; a row of a lower level ends the deeper ones. The pop-ups hang from the bar, which
// is handed to the caller.
HMENU BuildPlanMenu(bool hosted, bool allow_lp_operator, bool open_old_files) {
  // menus[n] takes the entries of level n: the bar, a top-level menu, its sub-menus and theirs.
  std::vector<HMENU> menus{::CreateMenu()};
  // Ends each open menu deeper than the given level. Separators are tidied only now, because the
  // last entry of a pop-up is not known before it is complete; the bar at index 0 is never popped.
  const auto close_below = [&menus](std::size_t level) {
    while (menus.size() > level + 1) {
      TidySeparators(menus.back());
      menus.pop_back();
    }
  };
  const std::size_t count = std::size(kMenu);
  for (std::size_t i = 0; i < count; ++i) {
    const PlanMenuEntry& entry = kMenu[i];
    // The level is held to the deepest open menu, so that a row which skips a level cannot index
    // past the end of menus.
    const std::size_t level = std::min<std::size_t>(static_cast<std::size_t>(entry.level), menus.size() - 1);
    close_below(level);
    const HMENU target = menus[level];
    // Separators and sub-menus both have command 0, and the next row tells them apart. {335, 0, 1}
    // is followed by a row of level 2 and opens a sub-menu; {0, 0, 1} before a row of level 1 is a
    // line. A separator row directly before a deeper row would turn into a sub-menu.
    if (entry.level == 0 || (entry.command == 0 && i + 1 < count && kMenu[i + 1].level > entry.level)) {
      // A top-level menu, or a sub-menu when the next entry sits deeper.
      const HMENU popup = ::CreatePopupMenu();
      ::AppendMenu(target, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), EntryText(entry).c_str());
      menus.push_back(popup);
      continue;
    }
    if (entry.command == 0) {
      ::AppendMenu(target, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    // Tested after the separators, so the lines around a removed row are still appended;
    // TidySeparators takes out those left over.
    if (Removed(entry.command, hosted, allow_lp_operator, open_old_files)) continue;
    if (hosted && entry.command == 3021 && entry.text == 304) continue;  // 3021 of the headline menu
    ::AppendMenu(target, MF_STRING, entry.command, EntryText(entry).c_str());
  }
  // No further row ends the last top-level menu, so it is closed and tidied here.
  close_below(0);
  return menus.front();
}

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame() = default;

// May be null; the callers test it before use.
CVelmoApp* CMainFrame::App() const { return CVelmoApp::Current(); }

// A return of -1 gives up the creation of the window. The base class comes first, as everything
// after it needs m_hWnd.
int CMainFrame::OnCreate() {
  if (CFrameWnd::OnCreate() == -1) return -1;
  CVelmoApp* app = App();
  const bool hosted = app && app->IsHosted();
  // The place in m_line is taken only when both width and height are positive; otherwise the frame
  // stays where it was created.
  if (hosted && app->m_line.width > 0 && app->m_line.height > 0)
    ::SetWindowPos(m_hWnd, 0, app->m_line.x, app->m_line.y, app->m_line.width, app->m_line.height,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  if (!SetMenuBar(BuildPlanMenu(hosted, KTGetAllowLPOperator() != 0, KTGetIniIntegerSimple(10033) != 0))) return -1;
  SetAccelerators(PlanAccelerators());
  // Alt keys go to the window with the focus as system keys, which no control of the plan hands on: the
  // frame's Alt accelerators take them first, wherever the focus is in the plan window.
  key_filter_ = gui::AddInputFilter([this](MSG& message) {
    // False hands the message on to its usual way. A disabled frame takes no keys here, so Alt
    // commands do not get round EnableMenus.
    if (message.message != WM_SYSKEYDOWN || !m_hWnd || !IsWindowEnabled()) return false;
    const UINT key = static_cast<UINT>(message.wParam);
    // Climbs from the window that has the key to its parents, so that a key pressed in a window
    // outside this frame is left alone.
    for (HWND window = message.hwnd; window; window = ::GetParent(window))
      if (window == m_hWnd) {
        // Accelerators go before mnemonics: Alt+N is the next plan even if a menu on the bar has N
        // as its letter.
        if (TranslateAccelerator(key)) return true;
        // Alt and a menu's mnemonic letter open that menu, as a click on the bar does.
        const int position = MenuMnemonicPosition(GetMenu(), key);
        CMenuBar* bar = GetMenuBar();
        if (position < 0 || !bar) return false;
        bar->OpenItem(position);
        return true;
      }
    return false;
  });
  const std::vector<UINT> buttons = ToolBarButtons(CString(T(kLanguageText)) == "ENGLISH");
  if (!tool_bar_.CreateEx(this) || !tool_bar_.LoadBitmap(kToolBarBitmap) ||
      !tool_bar_.SetButtons(buttons.data(), static_cast<int>(buttons.size())))
    return -1;
  if (!status_.Create(this, WS_CHILD | WS_VISIBLE, AFX_IDW_STATUS_BAR) ||
      !status_.SetIndicators(kIndicators, static_cast<int>(std::size(kIndicators))))
    return -1;
  // Stand-alone the frame opens over three quarters of the screen, as a desktop's default window does,
  // and at least wide enough for the whole tool bar.
  if (!hosted) {
    CRect window;
    GetWindowRect(&window);
    // The larger value wins, so the frame only grows. On a screen of 1920 by 1080 it becomes at
    // least 1440 by 810.
    int width = std::max<int>(window.Width(), ::GetSystemMetrics(SM_CXSCREEN) * 3 / 4);
    const int height = std::max<int>(window.Height(), ::GetSystemMetrics(SM_CYSCREEN) * 3 / 4);
    if (tool_bar_.GetCount() > 0) {
      CRect last;
      tool_bar_.GetItemRect(tool_bar_.GetCount() - 1, &last);
      CRect client;
      GetClientRect(&client);
      // The button's right edge is measured inside the bar, so the frame's own borders, window
      // width less client width, are added. A right edge of 900 with borders of 10 asks for 900 +
      // 8 + 10 = 918.
      width = std::max<int>(width, last.right + kToolBarMargin + (window.Width() - client.Width()));
    }
    if (width != window.Width() || height != window.Height())
      ::SetWindowPos(m_hWnd, 0, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Recorded after both possible resizings, because KeepPlaceWhileShellMaximised and
  // TakeBackUnannouncedMove compare later places with it.
  GetWindowRect(&m_rect);
  // Stand-alone the actual place is written into m_line, so that it describes the window in either
  // mode.
  if (app && !hosted) {
    app->m_line.x = m_rect.left;
    app->m_line.y = m_rect.top;
    app->m_line.width = m_rect.Width();
    app->m_line.height = m_rect.Height();
  }
  RecalcLayout();
  // The handle is sent, so the menu dialog has dealt with it before creation goes on. The notices
  // are switched on by a posted message, which waits for the message loop.
  if (hosted && app->m_hMenuDialog) {
    ::SendMessage(app->m_hMenuDialog, WM_USER, KM_PLAN_HWND, static_cast<LPARAM>(m_hWnd));
    PostMessage(WM_USER, KM_NOTICES_ON, 0);
  }
  return 0;
}

void CMainFrame::OnDestroy() {
  // The filter's function holds a pointer to this frame and has to go before the frame does. Zero
  // means that none is installed.
  if (key_filter_) gui::RemoveInputFilter(key_filter_);
  key_filter_ = 0;
  CFrameWnd::OnDestroy();
}

// False also when there is no application or no shell frame, so callers need no test of their own.
bool CMainFrame::ShellMaximised() const {
  CVelmoApp* app = App();
  return app && app->m_hShellFrame && ::IsZoomed(app->m_hShellFrame);
}

// Hosted, each move is either kept out, while the shell frame is maximised, or recorded in m_rect
// and reported to the menu dialog. An iconic frame is left out, as its position is not its place
// on the screen.
void CMainFrame::OnMove(int x, int y) {
  CFrameWnd::OnMove(x, y);
  CVelmoApp* app = App();
  if (!app || !app->IsHosted() || ::IsIconic(m_hWnd)) return;
  if (ShellMaximised()) {
    KeepPlaceWhileShellMaximised();
    return;
  }
  GetWindowRect(&m_rect);
  m_nTakeBacks = 0;
  // Good for one move only. The new place is already in m_rect by now; just the report is left
  // out.
  if (m_bSkipNextMove) {
    m_bSkipNextMove = 0;
    return;
  }
  if (m_bNoticesOff || !app->m_hMenuDialog) return;
  // Set before the send, so it already holds while the menu dialog handles the notice. The notice
  // packs y into the upper 16 bits and x into the lower; the mask keeps a negative x from reaching
  // into y. With x = -8 and y = 100 it is 6553600 + 65528 = 6619128.
  m_bNoticeSent = 1;
  ::SendMessage(app->m_hMenuDialog, WM_USER, KM_PLAN_MOVED, static_cast<LPARAM>(y * 65536 + (x & 0xFFFF)));
}

// Sorts the moves that come while the shell frame is maximised. An announced one becomes the new
// place, one that leaves the corner where it was only updates the size, and any other starts the
// timer. Setting a running timer again restarts it, so it fires only after the last move of a
// drag.
void CMainFrame::KeepPlaceWhileShellMaximised() {
  CRect now;
  GetWindowRect(&now);
  if (m_bSkipNextMove || m_bNoticesOff) {
    // The menu announced its move (191).
    m_bSkipNextMove = 0;
    m_rect = now;
    m_nTakeBacks = 0;
    KillTimer(kTakeBackTimer);
    return;
  }
  if (now.TopLeft() == m_rect.TopLeft()) {
    m_rect = now;
    return;
  }
  // Taken back once the frame rests: a window manager moving it by its caption takes no place from the
  // window before the drag ends.
  SetTimer(kTakeBackTimer, kTakeBackMs);
}

// The timer is one-shot. By the time it fires the shell frame may have been restored or the frame
// be back at its corner, and then nothing is moved.
void CMainFrame::TakeBackUnannouncedMove() {
  KillTimer(kTakeBackTimer);
  CRect now;
  GetWindowRect(&now);
  if (!ShellMaximised() || now.TopLeft() == m_rect.TopLeft()) {
    m_nTakeBacks = 0;
    return;
  }
  // After kMostTakeBacks attempts the frame accepts where it is. Without this limit a window
  // manager that insists on its own place would be answered without end.
  if (++m_nTakeBacks > kMostTakeBacks) {
    m_rect = now;
    m_nTakeBacks = 0;
    return;
  }
  ::SetWindowPos(m_hWnd, 0, m_rect.left, m_rect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Switches the shell frame between normal and maximised, with an iconic one becoming normal. It is
// hidden again at once: what counts is its state, which ShellMaximised reads. FALSE tells the
// caller that there is no shell frame to switch.
BOOL CMainFrame::ToggleShellFrame() {
  CVelmoApp* app = App();
  if (!app || !app->IsHosted()) return FALSE;
  const HWND shell = app->m_hShellFrame;
  ::ShowWindow(shell, ::IsZoomed(shell) || ::IsIconic(shell) ? SW_SHOWNORMAL : SW_SHOWMAXIMIZED);
  ::ShowWindow(shell, SW_HIDE);
  ShowWindow(SW_SHOW);
  return TRUE;
}

// Handles presses on the caption only; other parts of the frame keep the framework's handling.
// Hosted, a double click switches the shell frame and not this window, and either click gives the
// focus back to the grid.
LRESULT CMainFrame::OnCaptionClick(UINT message, WPARAM hit, LPARAM point) {
  if (hit != HTCAPTION) return CFrameWnd::WindowProc(message, hit, point);
  if (message == WM_NCLBUTTONDBLCLK) {
    if (!ToggleShellFrame()) return CFrameWnd::WindowProc(message, hit, point);
    FocusGrid();
    return 0;
  }
  CVelmoApp* app = App();
  if (!app || !app->IsHosted()) return CFrameWnd::WindowProc(message, hit, point);
  FocusGrid();
  // While the shell frame is maximised the plan frame is not dragged.
  if (ShellMaximised()) return 0;
  return CFrameWnd::WindowProc(message, hit, point);
}

// Works like OnMove, but with no place to guard. The skip flag is used up before the notices are
// tested, so it does not linger while they are off. A size of 800 by 600 is packed as 600 * 65536
// + 800 = 39322400.
void CMainFrame::OnSize(UINT type, int cx, int cy) {
  CFrameWnd::OnSize(type, cx, cy);
  CVelmoApp* app = App();
  if (!app || !app->IsHosted() || type == SIZE_MINIMIZED) return;
  if (m_bSkipNextSize) {
    m_bSkipNextSize = 0;
    return;
  }
  if (m_bNoticesOff || !app->m_hMenuDialog) return;
  m_bNoticeSent = 1;
  ::SendMessage(app->m_hMenuDialog, WM_USER, KM_PLAN_SIZED, static_cast<LPARAM>(cy * 65536 + (cx & 0xFFFF)));
}

// The lower four bits of a system command are used by Windows itself, hence the mask before each
// comparison. Leaving the switch by break lets the framework carry out the command as well; return
// keeps it from doing so.
void CMainFrame::OnSysCommand(UINT id, LPARAM lparam) {
  CVelmoApp* app = App();
  // The close of a running preview ends the preview, not the plan.
  if ((id & 0xFFF0) == SC_CLOSE && m_bPreviewRunning) {
    m_bPreviewRunning = 0;
    if (app && app->m_pView) app->m_pView->EndPreview();
    return;
  }
  if (!app || !app->IsHosted()) {
    CFrameWnd::OnSysCommand(id, lparam);
    return;
  }
  const HWND menu = app->m_hMenuDialog;
  switch (id & 0xFFF0) {
    case SC_SIZE:
    case SC_MOVE:
      if (ShellMaximised()) return;
      break;
    case SC_MINIMIZE:
      if (menu) ::PostMessage(menu, WM_USER, KM_PLAN_MINIMISED, 0);
      break;
    // Hosted, the frame itself is not maximised. An iconic frame is restored first; otherwise the
    // menu dialog is asked to maximise the shell.
    case SC_MAXIMIZE:
      if (::IsIconic(m_hWnd))
        PostMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
      else if (menu)
        ::PostMessage(menu, WM_COMMAND, kMaximiseShell, 0);
      return;
    case SC_CLOSE:
      // With a view, closing goes through the Exit command, posted so that it runs after this
      // message. Without one the framework closes the window.
      if (app->m_pView) {
        PostMessage(WM_COMMAND, ID_APP_EXIT, 0);
        return;
      }
      break;
    case SC_RESTORE:
      if (menu) {
        ::ShowWindow(menu, SW_SHOW);
        ::PostMessage(menu, WM_USER, KM_PLAN_RESTORED, 0);
      }
      break;
    default:
      break;
  }
  CFrameWnd::OnSysCommand(id, lparam);
}

// Runs after the framework's own handling of the same message. The flags are compared as whole
// values, so one bit more or less makes it a different case.
void CMainFrame::OnWindowPosChanged(const WINDOWPOS* position) {
  CVelmoApp* app = App();
  if (!app || !app->IsHosted() || !position) return;
  const UINT flags = position->flags;
  // While the host windows are disabled, only the stacking order is looked after: the menu dialog
  // is put behind the open dialog, then behind its sub-dialog if there is one. Place, size and
  // activation stay as they are.
  if (app->m_bHostWindowsDisabled) {
    if (flags == 0x1813 && app->m_hMenuDialog) {
      if (const HWND dialog = KTGetDlgHwndForPlan())
        ::SetWindowPos(app->m_hMenuDialog, dialog, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
      if (const HWND sub = KTGetDlgSubHwndForPlan())
        ::SetWindowPos(app->m_hMenuDialog, sub, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
    }
    return;
  }
  // The system menu's Size entry follows the shell frame: none while it is maximised.
  const HMENU system = ::GetSystemMenu(m_hWnd, FALSE);
  // The entry's state is 0xFFFFFFFF when it is missing, so it is removed once and its text kept
  // for putting it back. The other branch first looks at position 2, so that repeated calls do not
  // insert it twice.
  if (ShellMaximised()) {
    if (::GetMenuState(system, SC_SIZE, MF_BYCOMMAND) != 0xFFFFFFFFu) {
      char text[64] = {};
      ::GetMenuString(system, SC_SIZE, text, sizeof text, MF_BYCOMMAND);
      m_strSizeText = text;
      ::RemoveMenu(system, SC_SIZE, MF_BYCOMMAND);
    }
  } else if (::GetMenuItemID(system, 2) != SC_SIZE) {
    ::InsertMenu(system, 2, MF_BYPOSITION | MF_STRING, SC_SIZE,
                 m_strSizeText.IsEmpty() ? "Gr\xF6\xDF"
                                           "e \xE4ndern"
                                         : m_strSizeText.c_str());
  }
  if (!app->m_hMenuDialog) return;
  // Starts one round of bringing the menu dialog and the frame to the front together.
  // m_bActivationTimer holds off further rounds until OnTimer has finished this one.
  if ((flags == 0x1803 || flags == 0x1813) && !m_bActivationTimer && app->m_bStartupDone && !::IsIconic(m_hWnd)) {
    ::SetForegroundWindow(app->m_hMenuDialog);
    m_bActivationTimer = 1;
    SetTimer(kActivationTimer, kActivationTimerMs);
  } else if (flags == 0x7C13) {
    ::SetWindowPos(app->m_hMenuDialog, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
  }
}

void CMainFrame::OnTimer(UINT_PTR id) {
  if (id == kTakeBackTimer) {
    TakeBackUnannouncedMove();
    return;
  }
  if (id != kActivationTimer) {
    CFrameWnd::OnTimer(id);
    return;
  }
  KillTimer(kActivationTimer);
  // The menu dialog comes forward first and the frame second, so the frame ends up on top.
  if (CVelmoApp* app = App(); app && app->m_hMenuDialog) {
    ::SetForegroundWindow(app->m_hMenuDialog);
    ::SetForegroundWindow(m_hWnd);
    ::PostMessage(app->m_hMenuDialog, WM_USER, KM_PLAN_ACTIVATED, 0);
  }
  // Cleared last, so that position changes caused by the two calls above do not start a new round.
  m_bActivationTimer = 0;
}

void CMainFrame::OnClose() {
  // A close that did not come through Exit (the window manager's, stand-alone) goes through it now, so
  // that a modified plan is saved or asked about; Exit clears the flag and closes again.
  CVelmoApp* app = App();
  if (app && app->m_pView) app->m_pView->EndPreview();
  // WriteBack comes before the question whether the plan is modified, so that what it brings into
  // the plan counts as well. A modified plan leaves here without closing; Exit closes the window
  // again later.
  if (CVelmoDoc* document = app ? app->Document() : nullptr) {
    document->m_plan.WriteBack();
    if (document->IsModified()) {
      app->OnAppExit(true);
      return;
    }
  }
  StoreMenuFoodstuff();
  CFrameWnd::OnClose();
}

// Saves without asking and agrees in any case, so the end of the session is not held up. The
// preview is closed before the save.
BOOL CMainFrame::OnQueryEndSession() {
  if (CVelmoApp* app = App(); app && app->Document()) {
    ClosePreview();
    app->Document()->OnFileSave();
  }
  return TRUE;
}

CString CMainFrame::GetMessageString(UINT id) const { return StatusPrompt(id); }

// The frame decides about its own commands and passes the rest to the application. OnCommand asks
// here first and relies on the answer.
BOOL CMainFrame::IsCommandEnabled(UINT id) {
  CVelmoApp* app = App();
  if (id >= kEnglishCommands && id < kEnglishCommands + std::size(kToolBarSlots)) {
    const UINT command = EnglishButtonCommand(id);
    // New and Open are refused on the "ENGLISH" bar when there is a menu dialog. For most other
    // buttons it is enough that they are not separators: the command they post is checked under
    // its own number afterwards.
    if (command == ID_FILE_NEW || command == ID_FILE_OPEN) return app && !app->m_hMenuDialog;
    if (command == ID_EDIT_PASTE) return app && app->Document() && app->Document()->m_plan.Grid().HasClipboardRows();
    return command != 0;
  }
  switch (id) {
    case ID_FILE_PRINT:
    case ID_FILE_PRINT_PREVIEW:
    case kPrintLayoutCommand:
    case kColourSettingsCommand:
    case kRecalcHeadlinesCommand:
    case kPlanNutrients:
    case kRowNutrients:
    case kRowsNutrientsCompared:
    case kAllergenDisplay:
      // OnCommand uses the view and the document for these commands without testing them again. A
      // new command that needs either belongs in this list.
      return app && app->m_pView && app->Document();
    case kChoosePlanNutrients:
    case kChooseFont:
    case kDefaultFont:
      // These change settings of the plan and need the right to edit on top of the view and
      // document.
      return app && app->m_pView && app->Document() && app->m_bCanEdit;
    case ID_HELP_INDEX:
    case kPlanModuleHelp:
    case kContextHelp:
    case kFreeForTests:
    case ID_FILE_PRINT_SETUP:
      return TRUE;
    default:
      break;
  }
  return app ? app->IsCommandEnabled(id) : FALSE;
}

// FALSE means that the command is not one of these and OnCommand should go on looking. The save is
// sent and not posted, so it is finished before the plan is shown.
BOOL CMainFrame::OnDisplayCommand(UINT id) {
  CVelmoApp* app = App();
  CVelmoDoc* document = app ? app->Document() : nullptr;
  if (!document || !app->m_pView) return FALSE;
  const HWND view = app->m_pView->GetSafeHwnd();
  CKGridPlan& plan = document->m_plan;
  switch (id) {
    case kPlanNutrients:
      SendMessage(WM_USER, kSaveForDisplay, 0);  // the display reads the stored plan
      plan.ShowPlanNutrients(view, false);
      return TRUE;
    case kRowNutrients:
    case kRowsNutrientsCompared:
      plan.ShowRowNutrients(view, id == kRowsNutrientsCompared);
      return TRUE;
    case kAllergenDisplay:
      SendMessage(WM_USER, kSaveForDisplay, 0);
      plan.ShowPlanAllergens(view, m_hWnd, app->m_hShellFrame);
      return TRUE;
    case kChoosePlanNutrients:
      plan.ChoosePlanNutrients(view, *document);
      return TRUE;
    case kChooseFont:
      plan.ChooseFont(app->m_pView);
      return TRUE;
    case kDefaultFont:
      plan.ChooseDefaultFont();
      return TRUE;
    default:
      return FALSE;
  }
}

BOOL CMainFrame::OnCommand(WPARAM wparam, LPARAM lparam) {
  const UINT id = LOWORD(wparam);
  CVelmoApp* app = App();
  // An lparam of 0 marks commands from the menu, a key or a posted message. Notifications of
  // controls carry a window there and go straight to the framework.
  if (lparam == 0 && app) {
    if (!IsCommandEnabled(id)) return TRUE;  // refused, however it came
    // An "ENGLISH" button: its menu command, under that command's own rule.
    if (const UINT command = EnglishButtonCommand(id)) {
      // The command comes back through this method under its menu number and is then checked by
      // its own rule: 57004 returns as 57635.
      PostMessage(WM_COMMAND, command, 0);
      return TRUE;
    }
    if (id == ID_FILE_PRINT) {
      app->m_pView->PrintPlan();
      return TRUE;
    }
    if (id == ID_FILE_PRINT_PREVIEW) {
      app->m_pView->PreviewPlan();
      return TRUE;
    }
    if (id == kPrintLayoutCommand) {
      app->m_pView->EditPrintLayout();
      return TRUE;
    }
    if (id == kColourSettingsCommand) {
      app->m_pView->EditColours();
      return TRUE;
    }
    if (id == kRecalcHeadlinesCommand) {
      app->Document()->m_plan.Grid().RefreshAllRows();
      return TRUE;
    }
    if (id == ID_HELP_INDEX || id == kPlanModuleHelp || id == kContextHelp) {
      // The context help of the plan frame is the plan module's own topic.
      ShowHelp(id == ID_HELP_INDEX ? kHelpIndexTopic : kPlanModuleHelpTopic);
      return TRUE;
    }
    if (id == ID_FILE_PRINT_SETUP) {
      PrintSetup();
      return TRUE;
    }
    if (id == kFreeForTests) {
      app->DoMessageBox("Frei zum Testen", MB_OK);
      return TRUE;
    }
    // What is left is offered to the display commands, then to the application, and last to the
    // framework.
    if (OnDisplayCommand(id)) return TRUE;
    if (app->OnCommand(id)) return TRUE;
  }
  return CFrameWnd::OnCommand(wparam, lparam);
}

// The host windows are disabled for as long as the help call lasts; the two calls have to stay
// paired.
void CMainFrame::ShowHelp(LONG topic) {
  CVelmoApp* app = App();
  if (app) app->DisableHostWindows();
  KTAufrufHilfe(m_hWnd, topic);
  if (app) app->EnableHostWindows();
}

void CMainFrame::PrintSetup() {
  CVelmoApp* app = App();
  if (app) app->DisableHostWindows();
  CPrintDialog dialog(TRUE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                      this);
  // The choice becomes the printer of this process only on OK; after Cancel the former one stays.
  // The host windows are enabled again either way.
  if (dialog.DoModal() == IDOK) gui::SetProcessPrinter(dialog.Choice());
  if (app) app->EnableHostWindows();
}

// Position changes and opening menus go to the framework first. The plan's own handling then works
// on the finished state, and what UpdatePlanMenu sets in a pop-up is not overwritten.
LRESULT CMainFrame::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_USER:
      return OnUserMessage(wparam, lparam);
    case WM_WINDOWPOSCHANGED: {
      const LRESULT result = CFrameWnd::WindowProc(message, wparam, lparam);
      OnWindowPosChanged(reinterpret_cast<const WINDOWPOS*>(lparam));
      return result;
    }
    case WM_INITMENUPOPUP: {
      const LRESULT result = CFrameWnd::WindowProc(message, wparam, lparam);
      if (CVelmoApp* app = App()) app->UpdatePlanMenu(reinterpret_cast<HMENU>(wparam));
      return result;
    }
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
      return OnCaptionClick(message, wparam, lparam);
    case WM_NOTIFY:
      if (auto* tip = reinterpret_cast<TOOLTIPTEXT*>(lparam); tip && tip->hdr.code == static_cast<UINT>(TTN_NEEDTEXT)) {
        const CString text = ToolTipText(static_cast<UINT>(tip->hdr.idFrom));
        // Cuts a longer text to the fixed buffer of the notification and ends it with a zero.
        std::snprintf(tip->szText, sizeof tip->szText, "%s", text.c_str());
        return 0;
      }
      return CFrameWnd::WindowProc(message, wparam, lparam);
    default:
      return CFrameWnd::WindowProc(message, wparam, lparam);
  }
}

// The five positions are the level 0 rows of kMenu, so a further top-level menu needs a higher
// count. Disabling the window also stops the Alt keys, as the input filter tests for it.
void CMainFrame::EnableMenus(BOOL enable) {
  const HMENU menu = GetMenu();
  for (int i = 0; i < 5; ++i)
    ::EnableMenuItem(menu, static_cast<UINT>(i), MF_BYPOSITION | (enable ? MF_ENABLED : MF_GRAYED));
  DrawMenuBar();
  EnableWindow(enable);
}

void CMainFrame::SetEditMenus(BOOL can_edit) {
  const HMENU menu = GetMenu();
  // Positions 1 and 2 are the menus of rows 200 and 300; the others stay usable without the right
  // to edit.
  for (int i = 1; i <= 2; ++i)
    ::EnableMenuItem(menu, static_cast<UINT>(i), MF_BYPOSITION | (can_edit ? MF_ENABLED : MF_GRAYED));
  DrawMenuBar();
}

// Only the texts change. The entries are found by command, wherever they sit in the menus, and
// keep their numbers, so OnCommand is not affected.
void CMainFrame::SetCopyMenuTexts(const CFK& key) {
  const bool client = key.GetTypeChar() == 'C';
  const HMENU menu = GetMenu();
  ::ModifyMenu(menu, ID_COPY_PLAN_TO_CONSUMPTION, MF_BYCOMMAND | MF_STRING, ID_COPY_PLAN_TO_CONSUMPTION,
               client ? "Plan zum Verzehr kopieren" : "Plan zur GV-LM-Hilfsliste kopieren");
  ::ModifyMenu(menu, ID_COPY_CONSUMPTION_TO_PLAN, MF_BYCOMMAND | MF_STRING, ID_COPY_CONSUMPTION_TO_PLAN,
               client ? "Verzehr in Plan kopieren" : "GV-LM-Hilfsliste in Plan kopieren");
}

int CMainFrame::ToolBarHeight() const {
  CRect rect;
  tool_bar_.GetWindowRect(&rect);
  return rect.Height();
}

// A null text clears the pane.
void CMainFrame::SetStatusText(const char* text) { status_.SetPaneText(1, text ? text : ""); }
