/*
 * Shows the settings form and writes back what was changed when its window goes. OnInitDialog
 * reads the stored settings into members, sets the controls from them and keeps a copy in opened_.
 * OnCommand then changes the members, and on WM_DESTROY StoreChanges writes those that differ from
 * the copy and informs an open plan window. The picture buttons act at once instead, through
 * RunButton. Layout works from the window's width and the size of the owner data button, so the
 * placement has to be computed first. The remaining functions name the Windows version, reset the
 * beam options and register the form.
 */
#include "settings/set_dlg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "brunok/engine.h"
#include "brunok/restore.h"
#include "brunok/startup.h"
#include "common/layout/disperse.h"
#include "gui/dc.h"
#include "gui/gdi.h"
#include "gui/surface.h"
#include "gui/system_metrics.h"
#include "gui_display/clipboard.h"
#include "library/form_colors.h"
#include "library/forms_state.h"
#include "library/km_codes.h"
#include "menu/client_sessions.h"
#include "menu/menu_dlg.h"
#include "morvax/morvax.h"
#include "registry/form_descriptor.h"
#include "registry/open_forms.h"
#include "saveno/saveno.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "win/profile.h"
#include "win/registry.h"
#include "zentor/zentor.h"

namespace {

// These numbers name stored settings; those for calories and printer symbols also serve
// StoreChanges as message codes to the plan window.
constexpr LONG kCaloriesSetting = 10000;
constexpr LONG kOldVersionsSetting = 10032;
constexpr LONG kBitmapSetting = 10060;
constexpr LONG kWindowsVersionSetting = 10066;
constexpr LONG kColourSchemeSetting = 10073;
constexpr LONG kLastMenuSetting = 10074;
constexpr LONG kWindowStartSetting = 10075;
constexpr LONG kPrinterSymbolsSetting = 10162;
constexpr WPARAM kShellVersionText = 6;
constexpr UINT kAppExitCommand = 57665;
constexpr const char* kSupportAddress = "hotline@quillar.example";

// The text of a control: a text number, or a literal where the text table has none; after_blank puts one
// blank before it.
struct ControlText {
  int id;
  LONG text;
  const char* literal;
  bool after_blank;
};
// clang-format off
constexpr ControlText kControlTexts[] = {
    {IDC_SET_BACKUP_CAPTION, 15010020, nullptr, false},
    {IDC_SET_BACKUP_NO, 15110020, nullptr, true},
    {IDC_SET_BACKUP_ALWAYS, 15110021, nullptr, true},
    {IDC_SET_BACKUP_HOUR, 15110023, nullptr, true},
    {IDC_SET_BACKUP_DAY, 15110024, nullptr, true},
    {IDC_SET_BACKUP_TEN_DAYS, 15110025, nullptr, true},
    {IDC_SET_BACKUP_MONTH, 15110026, nullptr, true},
    {IDC_SET_KCAL, 15110012, nullptr, true},
    {IDC_SET_REBUILD, 15110045, nullptr, false},
    {IDC_SET_REBUILD_LINE, 15110046, nullptr, false},
    {IDC_SET_BITMAP, 15110047, nullptr, false},
    {IDC_SET_BITMAP_LINE, 15110048, nullptr, false},
    {IDC_SET_OLD_VERSIONS, 15110018, nullptr, true},
    {IDC_SET_LAST_SECTION, 15110101, nullptr, false},
    {IDC_SET_COLOUR_GROUP, 15110102, nullptr, false},
    {IDC_SET_COLOUR_BRIGHT, 15110103, nullptr, false},
    {IDC_SET_COLOUR_GREY, 15110104, nullptr, false},
    {IDC_SET_COLOUR_WHITE, 15110105, nullptr, false},
    {IDC_SET_WINDOW_GROUP, 15110106, nullptr, false},
    {IDC_SET_WINDOW_FULL, 15110107, nullptr, false},
    {IDC_SET_WINDOW_LAST, 15110108, nullptr, false},
    {IDC_SET_WINDOW_SYSTEM, 15110109, nullptr, false},
};

// The picture buttons in the column's order, from the top.
struct PictureButton {
  int id;
  LONG text;
  const char* literal;
};
// The table drives the whole column: the constructor makes one button per entry, OnInitDialog sets
// the captions, Layout stacks them in this order and OnCommand routes their clicks. A new entry
// also needs its branch in RunButton, where an unknown id does nothing.
constexpr PictureButton kPictureButtons[] = {
    {IDC_SET_OWNER_DATA, 15110055, nullptr},
    {IDC_SET_PRINTER, 15110050, nullptr},
    {IDC_SET_DISPLAY_NUTRIENTS, 15110053, nullptr},
    {IDC_SET_RECIPE_NUTRIENTS, 15110052, nullptr},
    {IDC_SET_PLAN_NUTRIENTS, 15110051, nullptr},
    {IDC_SET_FILTERS, 0, "Filter a. d. Aus-\nlieferungsdaten\nwiederherstellen"},
    {IDC_SET_REORGANISE, 15110054, nullptr},
    {IDC_SET_DIGITS, 15103010, nullptr},
    {IDC_SET_BEAM_COLOURS, 0, "Farben bei Analyse\noder Optimierung\nwiederherstellen"},
    {IDC_SET_PORTION_NAMES, 0, "Portionsbezeich-\nnungen verwalten"},
    {IDC_SET_PORTION_SIZES, 0, "Portionsgr\xF6\xDF" "en\nverwalten"},
    {IDC_SET_ABOUT, 15110056, nullptr},
};
// One caption font for the whole column: the largest in which the three-line captions still fit the face.
constexpr int kCaptionFontHeight = 10;
constexpr int kCaptionFontWeight = 800;
// clang-format on

struct Choice {
  // A control id in the radio tables, but a text number in kVersions.
  int id;
  int value;
};
constexpr Choice kBackupRadios[] = {{IDC_SET_BACKUP_NO, 0},  {IDC_SET_BACKUP_ALWAYS, 1},   {IDC_SET_BACKUP_HOUR, 3},
                                    {IDC_SET_BACKUP_DAY, 4}, {IDC_SET_BACKUP_TEN_DAYS, 5}, {IDC_SET_BACKUP_MONTH, 6}};
constexpr Choice kColourRadios[] = {{IDC_SET_COLOUR_BRIGHT, 0}, {IDC_SET_COLOUR_GREY, 1}, {IDC_SET_COLOUR_WHITE, 2}};
constexpr Choice kWindowRadios[] = {{IDC_SET_WINDOW_FULL, 0}, {IDC_SET_WINDOW_LAST, 1}, {IDC_SET_WINDOW_SYSTEM, 2}};
// The backup format versions in the list's order, with the text numbers of their items.
constexpr Choice kVersions[] = {{15110805, 6}, {15110804, 5}, {15110803, 4}, {15110802, 3}, {15110801, 2}};

// The open settings form, null without one; CreateForm sets it and the destructor clears it.
CSetDlg*& SetForm() {
  static CSetDlg* form = nullptr;
  return form;
}

// Null when the id is not in the table, which lets OnCommand try one group after the other.
template <std::size_t N>
const Choice* ChoiceOfId(const Choice (&choices)[N], int id) {
  for (const Choice& choice : choices)
    if (choice.id == id) return &choice;
  return nullptr;
}

// The setting, or the fallback when the store does not know its id.
int ReadSetting(LONG id, int fallback) {
  LONG value = 0;
  return KTGetIniInteger(id, &value) == 0 ? static_cast<int>(value) : fallback;
}

// The value is narrowed to a SHORT, so anything outside -32768 to 32767 would be cut; the flags,
// the radio values and the -1 for no last section fit.
void WriteSetting(LONG id, int value) { KTSetIniInteger(id, static_cast<SHORT>(value)); }

CString Decimal(long value) {
  // Room for the longest 64-bit number: 19 digits, a sign and the closing zero make 21.
  char text[24];
  std::snprintf(text, sizeof text, "%ld", value);
  return text;
}

// The set-up after this start: the next start restores and rebuilds.
void MarkNextStartRebuilds() {
  KTIniWriteSystemAfterSetupYes();
  KTIniWriteSystemNutInst(1);
  KTIniSetSystemCrashCounter(KTIniGetSystemCrashMax());
}

}  // namespace

CSetDlg* OpenSettings() { return SetForm(); }

CSetDlg::CSetDlg(CWnd* parent, LONG x, LONG y, LONG width, LONG height, HWND view, HWND menu, CWnd* frame)
    : CDataFormDlg(kTemplate, parent),
      parent_(parent),
      place_x_(x),
      place_y_(y),
      place_width_(width),
      place_height_(height) {
  TakeShellWindows(parent, view, menu, frame);
  // Made before the window exists, because DoDataExchange attaches the controls to the objects in
  // this map.
  for (const PictureButton& button : kPictureButtons) buttons_[button.id] = std::make_unique<CFormButton>(this);
}

CSetDlg::~CSetDlg() {
  // A form whose window could not be created was never entered, so it must not clear the entry of
  // another form.
  if (SetForm() == this) SetForm() = nullptr;
}

BOOL CSetDlg::CreateForm() {
  if (!CreateModeless(parent_)) return FALSE;
  SetForm() = this;
  return TRUE;
}

void CSetDlg::DoDataExchange(CDataExchange* dx) {
  CDataFormDlg::DoDataExchange(dx);
  for (auto& [id, button] : buttons_) DDX_Control(dx, id, *button);
}

BOOL CSetDlg::OnInitDialog() {
  CDataFormDlg::OnInitDialog();
  for (auto& [id, button] : buttons_) button->LoadFaces("BTN_BLANK_L", false);
  SetWindowText("Konfiguration");
  for (const ControlText& text : kControlTexts) {
    CString shown = text.after_blank ? " " : "";
    shown += text.literal ? CString(text.literal) : CString(T(text.text));
    controls_.SetText(text.id, shown.c_str());
  }
  for (const PictureButton& entry : kPictureButtons) {
    CString caption = entry.literal ? CString(entry.literal) : CString(T(entry.text));
    if (entry.id == IDC_SET_ABOUT) caption += KTGetProgName();
    CFormButton* button = buttons_[entry.id].get();
    button->SetCaption(caption.c_str(), 0, 0);
    button->SetTextLayout(kCaptionFontHeight, kCaptionFontWeight);
  }

  const LONG stored_backup = KTGetIniSave();
  const Choice* backup = nullptr;
  for (const Choice& choice : kBackupRadios)
    if (choice.value == stored_backup && stored_backup != 1) backup = &choice;
  // A stored value without a radio button, such as 2, is shown and kept as 1. Since opened_ takes
  // the replaced value too, StoreChanges writes nothing unless another choice is made.
  backup_code_ = backup ? backup->value : 1;
  controls_.SetChecked(backup ? backup->id : IDC_SET_BACKUP_ALWAYS, true);

  colour_scheme_ = ReadSetting(kColourSchemeSetting, colour_scheme_);
  // A stored scheme outside 0 to 2 leaves all three unchecked, but the member keeps it, so merely
  // opening the form does not overwrite it.
  for (const Choice& choice : kColourRadios) controls_.SetChecked(choice.id, choice.value == colour_scheme_);
  window_start_ = ReadSetting(kWindowStartSetting, window_start_);
  // The start-up treats 1 and 2 alike; the form shows both as the system's choice.
  controls_.SetChecked(IDC_SET_WINDOW_FULL, window_start_ == 0);
  controls_.SetChecked(IDC_SET_WINDOW_SYSTEM, window_start_ == 1 || window_start_ == 2);
  last_menu_ = ReadSetting(kLastMenuSetting, last_menu_);
  // -1 stands for not starting in the last section; any other value is the section itself.
  start_in_last_ = last_menu_ != -1 ? 1 : 0;
  controls_.SetChecked(IDC_SET_LAST_SECTION, start_in_last_ != 0);

  const HWND list = controls_.Item(IDC_SET_VERSION_LIST);
  version_ = KTGetSerOutQLSVersion();
  // A version missing from the table selects the first item, while version_ keeps the stored
  // number until an item is picked. The selection is a table position, so the list has to keep the
  // items in the order they are added.
  int selected = 0;
  for (int i = 0; i < static_cast<int>(std::size(kVersions)); ++i) {
    const CString text = T(kVersions[i].id);
    const LRESULT index = ::SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    ::SendMessage(list, CB_SETITEMDATA, static_cast<WPARAM>(index), kVersions[i].value);
    if (kVersions[i].value == version_) selected = i;
  }
  ::SendMessage(list, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);

  // The flags are brought to exactly 0 or 1, so that a click can negate them and StoreChanges sees
  // real changes only: a stored 5 for the bitmap becomes 1 here and in opened_, and is not
  // rewritten.
  kcal_ = KTGetCalories() ? 1 : 0;
  rebuild_ = ZentorGetDataBaseRebuild() ? 1 : 0;
  bitmap_ = ReadSetting(kBitmapSetting, 0) > 0 ? 1 : 0;
  printer_symbols_ = ReadSetting(kPrinterSymbolsSetting, 0) > 0 ? 1 : 0;
  old_versions_ = KTSerOutLowerVersion() ? 1 : 0;
  controls_.SetChecked(IDC_SET_KCAL, kcal_ != 0);
  controls_.SetChecked(IDC_SET_REBUILD, rebuild_ != 0);
  controls_.SetChecked(IDC_SET_BITMAP, bitmap_ != 0);
  controls_.SetChecked(IDC_SET_OLD_VERSIONS, old_versions_ != 0);
  controls_.SetChecked(IDC_SET_PRINTER_SYMBOLS, printer_symbols_ != 0);
  // Taken after the values above are settled, for StoreChanges to compare with. They are matched
  // by position, so the order must be that of the members of Opened.
  opened_ = {backup_code_, colour_scheme_, last_menu_, window_start_, version_,
             rebuild_,     kcal_,          bitmap_,    old_versions_, printer_symbols_};

  AdjustForWindowsVersion();
  Layout(place_x_, place_y_, place_width_, place_height_);
  // Posted and not done here, so that it happens after the initialisation. KM_FORM_LOADED is
  // posted later and so handled later; it ends the initialising state.
  PostMessage(WM_USER, KM_DRAW_FRAMES, 0);
  DisableMoveWhenZoomed();
  PostMessage(WM_USER, KM_FORM_LOADED, 0);
  return TRUE;
}

int CSetDlg::LeftFrameWidth() const { return KTGetIniIntegerSimple(kWindowsVersionSetting) < 6 ? 200 : 150; }

// Five gaps, six button heights and a fixed 132: with a gap of 4 and buttons 40 high that is 20 +
// 240 + 132 = 392.
int CSetDlg::FrameHeight() { return 5 * gap_ + 6 * static_cast<int>(controls_.Size(IDC_SET_OWNER_DATA).cy) + 132; }

void CSetDlg::DrawFrames(CDC* dc, BOOL flat) {
  if (!dc) return;
  const int g = gap_;
  const int w0 = LeftFrameWidth();
  const int h = FrameHeight();
  const int b = static_cast<int>(controls_.Size(IDC_SET_OWNER_DATA).cx);
  DrawFrame3DBySize(dc, g, g, w0, h, flat);
  // The right frame starts at w0 + 2g and is width_ - 7g - w0 - b wide, so it ends at width_ - 5g
  // - b. Layout puts the button column at width_ - 3g - b, which leaves two gaps between them.
  DrawFrame3DBySize(dc, w0 + 2 * g, g, width_ - 7 * g - w0 - b, h, flat);
}

void CSetDlg::FitToColumn(int id, const RECT& reference, int indent) {
  const int b = static_cast<int>(controls_.Size(IDC_SET_OWNER_DATA).cx);
  const CRect place = controls_.Place(id);
  // With a width of 1000, a gap of 4 and buttons 150 wide, indent 0 gives 1000 - 100 - 150 - 200 =
  // 550 and indent 5 gives 530. A narrow window can make this negative, so the control gets at
  // least 1.
  const int width = width_ - gap_ * (indent + 25) - b - 200;
  controls_.Move(id, place.left, place.top, width > 0 ? width : 1, reference.bottom - reference.top);
}

void CSetDlg::Layout(LONG left, LONG top, LONG width, LONG height) {
  {
    // Flattens the old frames while width_ still holds the size they were drawn with;
    // ComputePlacement below replaces it.
    CClientDC dc(this);
    DrawFrames(&dc, TRUE);
  }
  ComputePlacement(left, top, width, height, 1);
  ::SetWindowPos(m_hWnd, 0, x_, y_, width_, height_ + ::GetSystemMetrics(SM_CYCAPTION), SWP_NOZORDER | SWP_NOACTIVATE);
  ::ShowWindow(m_hWnd, SW_SHOW);
  const int g = gap_;
  const CSize button = controls_.Size(IDC_SET_OWNER_DATA);
  const int b = static_cast<int>(button.cx);
  const int x = width_ - 3 * g - b;
  int y = g;
  auto next_row = [&] { y += static_cast<int>(button.cy) + g; };
  // Every picture button in the one column, "Inhaltsstoffe im Plan" too.
  for (const PictureButton& entry : kPictureButtons) {
    controls_.Move(entry.id, x, y, gui::ControlLayer::kKeepSize, gui::ControlLayer::kKeepSize);
    next_row();
  }

  const CRect reference = controls_.Place(IDC_SET_KCAL);
  for (const int id : {IDC_SET_KCAL, IDC_SET_REBUILD, IDC_SET_BITMAP, IDC_SET_OLD_VERSIONS, IDC_SET_PRINTER_SYMBOLS,
                       IDC_SET_LAST_SECTION})
    FitToColumn(id, reference, 0);
  FitToColumn(IDC_SET_REBUILD_LINE, reference, 6);
  FitToColumn(IDC_SET_BITMAP_LINE, reference, 6);

  // The version list right of the old-versions text.
  {
    CClientDC dc(this);
    // A new device context measures with the system font, so the form's own font is selected for
    // the widths, and the old one is put back before the context goes.
    const HFONT font = reinterpret_cast<HFONT>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0));
    CFont* old = font ? dc.SelectObject(CFont::FromHandle(font)) : nullptr;
    const int text_width = static_cast<int>(dc.GetTextExtent(controls_.Text(IDC_SET_OLD_VERSIONS)).cx);
    // Wide enough for its widest item beside the arrow.
    const int item_width = static_cast<int>(dc.GetTextExtent(T(15110804)).cx) + 28;
    if (old) dc.SelectObject(old);
    const CRect versions = controls_.Place(IDC_SET_OLD_VERSIONS);
    // The box is cut to its text plus 32 and the list starts at that same offset, so the two touch
    // without overlapping: a text 200 wide puts the list 232 right of the box's left edge.
    controls_.Move(IDC_SET_OLD_VERSIONS, versions.left, versions.top, text_width + 32, gui::ControlLayer::kKeepSize);
    const CRect list = controls_.Place(IDC_SET_VERSION_LIST);
    const int list_y = versions.top - ::GetSystemMetrics(SM_CYFRAME) / 2 - 2;
    controls_.Move(IDC_SET_VERSION_LIST, versions.left + text_width + 32, list_y, std::max(text_width / 2, item_width),
                   list.Height());
  }

  // The groups end left of the column, whatever the window's width.
  const int beside = x - g;
  int group_width = width_ - 20 * g - b - 200;
  const int group_height = 5 * g + 4 * static_cast<int>(reference.Height());
  for (const int id : {IDC_SET_COLOUR_GROUP, IDC_SET_WINDOW_GROUP}) {
    const CRect group = controls_.Place(id);
    // With width_ 1000, g 4 and b 150, group_width starts at 570 and beside is 834. A group at 300
    // would end at 870, so it is narrowed to 534. The narrowed width carries over to the second
    // group.
    if (group.left + group_width > beside) group_width = beside - static_cast<int>(group.left);
    controls_.Move(id, group.left, group.top, group_width > 0 ? group_width : 1, group_height);
  }
  // The pointers lose the table size, so both tables must have exactly the three entries counted
  // here.
  for (const Choice* radios : {kColourRadios, kWindowRadios})
    for (int i = 0; i < 3; ++i) FitToColumn(radios[i].id, reference, 5);
  Invalidate(TRUE);
  {
    CClientDC dc(this);
    DrawFrames(&dc, FALSE);
  }
  // WindowProc flattens the frames on WM_SIZE once this is not negative, that is after a layout.
  laid_out_width_ = width_;
}

LONG CSetDlg::LayOut(int left, int top, int width, int height) {
  Layout(left, top, width, height);
  return 1;
}

// Follows the shell's frame without a new layout: the passed coordinates are ignored, the
// placement is computed again from the kept values, and just the position is applied.
void CSetDlg::MoveWithShellFrame(int, int, int) {
  ComputePlacement(kKeepValue, kKeepValue, kKeepValue, kKeepValue, 0);
  ::SetWindowPos(m_hWnd, 0, x_, y_, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CSetDlg::OnMove(int x, int y) {
  if (first_move_) {
    first_move_ = false;
    return;
  }
  MoveWithFrame(x, y);
}

void CSetDlg::OnPaint() {
  CPaintDC dc(this);
  DrawFrames(&dc, FALSE);
}

LRESULT CSetDlg::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_MOUSEMOVE && hint_target_) ::SendMessage(hint_target_, WM_USER, KM_HINT_TEXT, kEmptyHint);
  if (message == WM_SIZE && laid_out_width_ >= 0) {
    CClientDC dc(this);
    DrawFrames(&dc, TRUE);
  }
  if (message == WM_DESTROY) {
    // The base class goes first and the changes are stored after it, which works because
    // StoreChanges reads members and no controls. The object must therefore outlive this message.
    const LRESULT result = CDataFormDlg::WindowProc(message, wparam, lparam);
    StoreChanges();
    return result;
  }
  if (message != WM_USER) return CDataFormDlg::WindowProc(message, wparam, lparam);
  if (wparam == KM_FORM_LOADED) {
    initialising_ = 0;
    ActivateShellForm();
  } else if (wparam == KM_DRAW_FRAMES) {
    CClientDC dc(this);
    DrawFrames(&dc, FALSE);
  }
  return 0;
}

BOOL CSetDlg::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  const UINT code = HIWORD(wparam);
  if (id == IDC_SET_VERSION_LIST) {
    if (code == CBN_SELCHANGE) OnSelectVersion();
    return TRUE;
  }
  if (code != BN_CLICKED) return CDataFormDlg::OnCommand(wparam, lparam);
  if (buttons_.count(id)) {
    RunButton(id);
    return TRUE;
  }
  const bool checked = controls_.IsChecked(id);
  if (const Choice* choice = ChoiceOfId(kBackupRadios, id)) {
    if (checked) backup_code_ = choice->value;
  } else if (const Choice* colour = ChoiceOfId(kColourRadios, id)) {
    if (checked) {
      colour_scheme_ = colour->value;
      // Applied at once, whereas the setting is stored when the window goes.
      SetFormColorScheme(colour_scheme_);
    }
  } else if (const Choice* start = ChoiceOfId(kWindowRadios, id)) {
    if (checked) window_start_ = start->value;
  } else {
    // The check boxes are not read; each click negates the member instead. This holds as long as
    // member and box start alike, which OnInitDialog sees to.
    switch (id) {
      case IDC_SET_LAST_SECTION:
        start_in_last_ = !start_in_last_;
        // The section is taken at the moment of the tick; a later change of section does not
        // update it.
        last_menu_ = start_in_last_ ? GetMenuSection() : -1;
        break;
      case IDC_SET_KCAL:
        kcal_ = !kcal_;
        break;
      case IDC_SET_REBUILD:
        rebuild_ = !rebuild_;
        break;
      case IDC_SET_BITMAP:
        bitmap_ = !bitmap_;
        break;
      case IDC_SET_OLD_VERSIONS:
        old_versions_ = !old_versions_;
        break;
      case IDC_SET_PRINTER_SYMBOLS:
        printer_symbols_ = !printer_symbols_;
        break;
      default:
        return CDataFormDlg::OnCommand(wparam, lparam);
    }
  }
  return TRUE;
}

void CSetDlg::OnSelectVersion() {
  const int index = controls_.ComboSelection(IDC_SET_VERSION_LIST);
  if (index >= 0) version_ = static_cast<int>(controls_.ComboItemData(IDC_SET_VERSION_LIST, index));
}

void CSetDlg::RunButton(int id) {
  const HWND self = m_hWnd;
  // The branches that return early handle the windows themselves or leave them alone; the others
  // share the disabling and enabling around the switch.
  if (id == IDC_SET_PLAN_NUTRIENTS) {
    KAMsgInfo(T(9210001), T(9610001));
    return;
  }
  if (id == IDC_SET_FILTERS) {
    if (win::ShowMessageBox(self, "Sollen die Filter aus den Auslieferungsdaten wieder hergestellt werden?",
                            "Filter reparieren", MB_YESNO) == IDYES)
      BrunokSerInOrgFilter(self);
    return;
  }
  if (id == IDC_SET_REORGANISE) {
    EnableAllWindows(0);
    // Push and pop form a pair, so the pop stands outside the condition and also runs when the
    // answer is no.
    KAPushPARADOXWnd(self);
    if (KAMsgQuestion0(T(9100000), T(9610003)) == IDYES) {
      ReorganiseDatabase();
      // Still reached although ReorganiseDatabase asks the program to exit, because that request
      // is posted and not sent.
      MarkNextStartRebuilds();
    }
    KAPopPARADOXWnd();
    EnableAllWindows(1);
    return;
  }
  if (id == IDC_SET_ABOUT) {
    OnAbout();
    return;
  }
  EnableAllWindows(0);
  switch (id) {
    case IDC_SET_OWNER_DATA:
      SavenoOwnerData(self);
      break;
    case IDC_SET_DIGITS:
      SavenoConfigDigits(self, 31);
      break;
    case IDC_SET_DISPLAY_NUTRIENTS:
      K0NutCfgDisplay(0, self);
      break;
    case IDC_SET_RECIPE_NUTRIENTS:
      K0NutCfgDisplay(2, self);
      break;
    case IDC_SET_PRINTER:
      ::EnableWindow(self, FALSE);
      win::ShowMessageBox(self, "Drucken kommt sp\xE4ter", "", MB_OK);
      ::EnableWindow(self, TRUE);
      break;
    case IDC_SET_PORTION_NAMES:
    case IDC_SET_PORTION_SIZES:
      ::EnableWindow(self, FALSE);
      SavenoManageKU_SVL(self, id == IDC_SET_PORTION_NAMES ? 1 : 0);
      ::EnableWindow(self, TRUE);
      break;
    case IDC_SET_BEAM_COLOURS:
      ResetFuzzyBeamOptions();
      break;
    default:
      break;
  }
  EnableAllWindows(1);
}

void CSetDlg::ReorganiseDatabase() {
  // The plan module and any other form may hold the tables open that the restore replaces.
  ClosePlanModule();
  // Relies on kNone following the real slots. The settings form is left open, since this code runs
  // in one of its methods.
  for (int slot = 0; slot < static_cast<int>(FormSlot::kNone); ++slot) {
    const auto which = static_cast<FormSlot>(slot);
    if (which != FormSlot::kSettings && Slot(which).Occupied()) CloseForm(which, true);
  }
  Grafik_Data_Restore();
  Brunok_Temp_All_Data_Restore();
  // Member and box are set together, so that the next click negates the right state.
  rebuild_ = 1;
  controls_.SetChecked(IDC_SET_REBUILD, true);
  ZentorSetDataBaseRebuild(1);
  // The exit is posted, so it begins after this method and its callers are done; without a live
  // frame nothing is posted and the program goes on.
  const HWND frame = Forms().menu ? Forms().menu->ParentFrame() : 0;
  if (frame && ::IsWindow(frame)) ::PostMessage(frame, WM_COMMAND, kAppExitCommand, 0);
}

CString CSetDlg::AboutText() {
  CString version = T(8900005);
  if (parent_ && shell_view_) {
    // Stays null when the view does not answer, and the text from the table then remains. The
    // address of a local can be passed because SendMessage returns after the message was handled.
    const char* shown = nullptr;
    ::SendMessage(shell_view_, WM_USER, kShellVersionText, reinterpret_cast<LPARAM>(&shown));
    if (shown) version = shown;
  }
  CString text = CString(KTGetProgName()) + " " + version;
  text += CString("\r\n\r\n") + T(8900001) + ":  " + (BrunokBLSVersionsTest() ? CString(T(8900002)) : CString("II.3"));
  text += CString("\r\n\r\n") + T(8900004) + ":  " + KTGetLocalProfileFile();
  text += CString("\r\n\r\nHotline eMail:  ") + kSupportAddress;
  text += CString("\n\n") + T(3000015) + Decimal(KTGetWordVersion());
  char alias[261] = {};
  KTGetAliasPath("WINWORD", alias);
  char long_path[261] = {};
  KTMyGetLongPathName(alias, long_path, sizeof long_path);
  text += CString("\n\n") + T(3000016) + "\n" + long_path + "\n" + alias;
  // The system runs on Linux; the stored version code still chooses parts of the layout.
  const int code = KTGetIniIntegerSimple(kWindowsVersionSetting);
  text += CString("\n\nBetriebssystem: Linux\nDarstellungsstufe (aus Quillar1.INI): ") + Decimal(code);
  return text;
}

void CSetDlg::OnAbout() {
  EnableAllWindows(0);
  const CString text = AboutText();
  // The closing hint is for the box alone; the clipboard gets the text without it.
  const CString shown = text + "\n\n(Mit OK werden diese Informationen in die Zwischenablage kopiert.)";
  if (win::ShowMessageBox(m_hWnd, shown.c_str(), T(9200000), MB_OKCANCEL | MB_ICONINFORMATION) == IDOK) {
    const CString copied = CString("\r\n") + text + "\r\n";
    const std::size_t length = static_cast<std::size_t>(copied.GetLength());
    // One byte more than the length, for the closing zero that CF_TEXT requires.
    HGLOBAL block = GlobalAlloc(GMEM_DDESHARE, length + 1);
    if (!block) {
      win::ShowMessageBox(m_hWnd, "Kopieren zur Zwischenablage.", "Kein Speicher mehr vorhanden.", MB_OK);
    } else {
      std::memcpy(GlobalLock(block), copied.c_str(), length + 1);
      GlobalUnlock(block);
      if (OpenClipboard(m_hWnd)) {
        EmptyClipboard();
        // Once SetClipboardData succeeds the system owns the block and it must not be freed; after
        // a failure here or in OpenClipboard it still belongs to this method.
        if (!SetClipboardData(CF_TEXT, reinterpret_cast<HANDLE>(block))) GlobalFree(block);
        CloseClipboard();
      } else {
        GlobalFree(block);
      }
    }
  }
  EnableAllWindows(1);
}

// Writes a setting only when it differs from the value at opening, so an untouched one stays in
// the store as it was, even where the form showed a replacement for it.
void CSetDlg::StoreChanges() {
  const Opened& was = opened_;
  if (backup_code_ != was.backup_code) KTSetIniSave(backup_code_);
  if (colour_scheme_ != was.colour_scheme) {
    WriteSetting(kColourSchemeSetting, colour_scheme_);
    KTSetIniColorScheme(colour_scheme_);
  }
  if (last_menu_ != was.last_menu) {
    WriteSetting(kLastMenuSetting, last_menu_);
    KTSetLastMenu(last_menu_);
  }
  if (window_start_ != was.window_start) {
    WriteSetting(kWindowStartSetting, window_start_);
    KTSetWindowPos(window_start_);
  }
  if (kcal_ != was.kcal) WriteSetting(kCaloriesSetting, kcal_);
  if (rebuild_ != was.rebuild) {
    ZentorSetDataBaseRebuild(static_cast<SHORT>(rebuild_));
    // Switching the rebuild on also puts the crash counter to its maximum, as
    // MarkNextStartRebuilds does; switching it off leaves the counter alone.
    if (rebuild_) KTIniSetSystemCrashCounter(KTIniGetSystemCrashMax());
  }
  if (bitmap_ != was.bitmap) WriteSetting(kBitmapSetting, bitmap_);
  if (old_versions_ != was.old_versions) WriteSetting(kOldVersionsSetting, old_versions_);
  if (printer_symbols_ != was.printer_symbols) WriteSetting(kPrinterSymbolsSetting, printer_symbols_);
  if (version_ != was.version) KTSetSerOutQLSVersion(version_);
  const HWND plan = KTGetPlanHwnd();
  // Without a plan window the method ends here, so a step that must run regardless belongs above
  // this line.
  if (!plan || !::IsWindow(plan)) return;
  if (kcal_ != was.kcal) ::SendMessage(plan, WM_USER, kCaloriesSetting, kcal_);
  if (printer_symbols_ != was.printer_symbols) ::SendMessage(plan, WM_USER, kPrinterSymbolsSetting, printer_symbols_);
}

// The number at the start of the Win32 value, or -1 when the key or the value is missing or the
// text does not begin with a number.
LONG ReadRegistryVersion() {
  HKEY key = 0;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\VB and VBA Program Settings\\Vantry\\Version", 0, KEY_READ, &key) !=
      ERROR_SUCCESS)
    return -1;
  char text[32] = {};
  DWORD size = sizeof text;
  DWORD type = 0;
  const LONG read = RegQueryValueEx(key, "Win32", nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
  RegCloseKey(key);
  if (read != ERROR_SUCCESS) return -1;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return end != text ? static_cast<LONG>(value) : -1;
}

// Fills text and also returns it. Code 6 alone is looked up more closely; a code outside 0 to 10
// keeps the default set first.
CString WindowsVersionName(CString& text, int code) {
  static const char* const kNames[] = {"Windows 95",   "Windows 98",  "Windows ME",    "Windows NT",
                                       "Windows 2000", "Windows XP",  "Windows Vista", "Windows 7",
                                       "Windows 8",    "Windows 8.1", "Windows 10"};
  text = "Windows 7";
  if (code == 6) {
    const LONG refined = ReadRegistryVersion();
    // 61, 62 and 63 become the table positions 7, 8 and 9, so Windows 7, 8 and 8.1. Any other
    // answer, -1 too, leaves code 6 and with it Windows Vista.
    if (refined >= 61 && refined <= 63) code = static_cast<int>(refined - 54);
  }
  if (code >= 0 && code <= 10) text = kNames[code];
  return text;
}

void ResetFuzzyBeamOptions() {
  ClosePlanModule();
  const char* file = KTGetLocalProfileFile();
  struct Value {
    const char* key;
    int display, indicator;  // -1: not in that section
  };
  static const Value kValues[] = {
      {"relative minimum width", 4, 1},
      {"absolute minimum width", 4, 4},
      {"relative step", 0, 0},
      {"absolute step", 0, 0},
      {"relative beam width", 32, -1},
      {"relative position of analyse", 48, -1},
      {"relative position of optimize", 83, -1},
      {"relative height of dataline", 100, -1},
      {"relative distance between datalines", 2, -1},
      {"relative height of groupheader", 100, -1},
      {"relative distance from groupheader to first line", 50, -1},
      {"relative height of mainheader", 100, -1},
      {"relative distance from mainheader to scale", 50, -1},
      {"relative height of scale", 180, -1},
      {"relative distance from scale to first group", 0, -1},
      {"relative distance between groups", 200, -1},
      {"relative left margin", 2, -1},
      {"relative right margin", 2, -1},
      {"relative top margin", 1, -1},
      {"relative bottom margin", 2, -1},
  };
  constexpr const char* kDisplay = "fuzzy beam display options";
  constexpr const char* kIndicator = "fuzzy beam indicator";
  for (const Value& value : kValues) {
    WritePrivateProfileString(kDisplay, value.key, Decimal(value.display).c_str(), file);
    // A -1 is skipped and not written, so the relative beam width goes to the display section
    // alone, whereas the absolute minimum width is written as 4 to both.
    if (value.indicator >= 0) WritePrivateProfileString(kIndicator, value.key, Decimal(value.indicator).c_str(), file);
  }
  const CDisperse bands = DefaultBands();
  // Bands count from 0 and their keys from 1, so the first one is color1. Its value is stored as a
  // rounded percentage: 0.346 gives 34.6 + 0.5 = 35.1, cut to 35.
  for (int i = 0; i < bands.GetCount(); ++i) {
    const CColorStrip& strip = bands.GetAt(i);
    char key[16], colour[32];
    std::snprintf(key, sizeof key, "color%d", i + 1);
    std::snprintf(colour, sizeof colour, "%d, %3d, %3d", static_cast<int>(strip.m_value * 100 + 0.5),
                  GetRValue(strip.m_color), GetGValue(strip.m_color));
    for (const char* section : {kDisplay, kIndicator}) WritePrivateProfileString(section, key, colour, file);
  }
}

namespace {

CFormDlg* MakeSettings(const FormPlace& place) {
  // The smart pointer deletes the form when its window cannot be created; after success the
  // ownership passes to the caller.
  auto form = std::make_unique<CSetDlg>(CWnd::FromHandle(place.parent), place.left, place.top, place.width,
                                        place.height, place.view, place.menu, CWnd::FromHandle(place.frame));
  if (!form->CreateForm()) return nullptr;
  return form.release();
}

}  // namespace

void InstallSettingsForm() {
  FormDescriptor descriptor;
  descriptor.slot = FormSlot::kSettings;
  descriptor.menu_buttons = {{IDC_MENU_SETTINGS, 0}};
  descriptor.kind.make = MakeSettings;
  InstallForm(descriptor);
}
