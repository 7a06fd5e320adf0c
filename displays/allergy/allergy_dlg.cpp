/*
 * Shows a set of allergens in a grid and, when no key is given, lets the user change it. OnCreate
 * makes the grid, and OnInitDialog fills it and picks the controls that suit the mode and the key.
 * OnCommand then sends clicks to the grid, which holds the states being edited, or to the partner
 * link, which deals with the companion windows. Edits stay in the grid until OnOK copies them into
 * the caller's set. In display mode with two or more items, a list above the grid chooses whose
 * flags are shown.
 */
#include "allergy/allergy_dlg.h"

#include <algorithm>

#include "allergy/client_allergy.h"
#include "common/grid/grid_print.h"
#include "frame/display_item.h"
#include "frame/item_lists.h"
#include "frame/library.h"
#include "frame/module_tag.h"
#include "gui/system_metrics.h"
#include "gui_controls/control_messages.h"
#include "gui_controls/ddx.h"
#include "pelgra/pelgra.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "zentor/zentor.h"

namespace {

constexpr LONG kZeroValuesSetting = 10062;
constexpr LONG kCaptionText = 2300000;
constexpr LONG kForText = 8025001;
constexpr LONG kNoRelevantText = 9525002;
constexpr LONG kNoticeText = 9100000;
constexpr LONG kChooseAllergyText = 9525600;
constexpr LONG kCloseText = 5125001;
constexpr LONG kMoreText = 5125193;
constexpr LONG kLessText = 5125194;
constexpr LONG kNotKnownText = 5125116;
// Missing in the text table; the dialog's own words.
constexpr const char* kRightClickHint =
    "\n\nWenn die einzelne Allergie mit der rechten Maustaste angew\xE4hlt wird, so wird die Allergie nur "
    "markiert, aber nicht umgeschaltet.\n\nBei den Gruppen werden immer alle zur Gruppe geh\xF6rigen Allergien "
    "eingeschaltet, die anderen werden ausgeschaltet.";

enum : int {
  kNutrientsButton = 1008,
  kEnergyButton = 1012,
  kIngredientsButton = 1018,
  kOwnButton = 1014,
  kSwitchButton = 1015,
  kGroupCombo = 1300,
  kInfoButton = 1301,
  kGroupList = 1302,
  kGroupOnButton = 1303,
  kGroupOffButton = 1304,
  kAllOffButton = 1305,
  kGroupsButton = 1306,
  kCompareOffButton = 1308,
  kHelpButton = 1007,
  kPrintButton = 1098,
  kCompareButton = 1112,
  kStopButton = 1113,
  kLoadClientButton = 1114,
  // The two radio buttons need neighbouring numbers: CheckRadioButton clears the whole range from
  // the first to the last before it sets one.
  kContainsRadio = 1117,
  kFreeRadio = 1118,
  kTracesLabel = 1415,
  kTracesBox = 1416,
  kContainsLabel = 1418,
  kContainsBox = 1420,
  kFreeLabel = 1421,
  kFreeBox = 1423,
  kMoreButton = 1424,
  kItemList = 1410,
  kFocusButton = 1110,
  kHidePartnerButton = 1111,
};

struct Caption {
  int id;
  LONG text;
};
// The radio buttons and the legend's labels share their texts. The last entry is just the starting
// caption; OnMoreOrLess changes it later.
constexpr Caption kCaptions[] = {
    {IDOK, 5147000},           {IDCANCEL, 5147001},           {kHelpButton, 3000500},
    {kPrintButton, 5125000},   {kInfoButton, 5125102},        {kNutrientsButton, 5125103},
    {kEnergyButton, 5125012},  {kIngredientsButton, 5125025}, {kOwnButton, 5125011},
    {kSwitchButton, 5125020},  {kGroupOnButton, 5125106},     {kGroupOffButton, 5125108},
    {kAllOffButton, 5125111},  {kGroupsButton, 5125110},      {kCompareButton, 5125104},
    {kStopButton, 5125105},    {kCompareOffButton, 5125107},  {kLoadClientButton, 5125109},
    {kContainsRadio, 5125112}, {kFreeRadio, 5125113},         {kTracesLabel, 5125114},
    {kContainsLabel, 5125112}, {kFreeLabel, 5125113},         {kMoreButton, kMoreText},
};

// A null key counts as type 0 and gives false, so OnInitDialog can ask without checking key_
// first.
bool IsNumberedKey(const CFK* key) {
  const char type = key ? key->GetTypeChar() : 0;
  return type == 'C' || type == 'F' || type == 'd';
}

// For these types CheckRelevance looks at characters 8 and 9 of the raw text; for other types it
// leaves them alone.
bool IsCodedKey(const CFK& key) {
  const char type = key.GetTypeChar();
  return type == '?' || type == 'B' || type == 'R' || type == 'U' || type == 'X' || type == 'b';
}

// Modes 4 and 5 share the client's help page, and a mode not listed gets the page of the plain
// display.
LONG HelpContextOf(int mode) {
  switch (mode) {
    case kClientMode:
    case 4:
    case 5:
      return 22010;
    case kOwnFoodMode:
      return 22004;
    case kFilterMode:
      return 22040;
    default:
      return 22001;
  }
}

// What the caption adds for a set whose allergens are not known.
CString NotKnownSuffix(const CAlFlags* flags) {
  // Without flags the suffix is empty, so callers can append it unconditionally.
  return flags && flags->AllergensNotKnown() ? CString(" - ") + T(kNotKnownText) : CString();
}

// Needs an item with an amount; ShowItemList checks that before calling.
CString EntryLine(const CKDNutItem& item) {
  return item.m_amount->m_key.GetDisplayText() + " - " + item.m_amount->m_name;
}

}  // namespace

// flags and key are kept as pointers and not copied, so both have to outlive the dialog. The
// meaning of title_or_choice depends on the mode: in filter mode it is the caller's int, otherwise
// a text.
CKDAllergyDlg::CKDAllergyDlg(CWnd* parent, const void* title_or_choice, CAlFlags* flags, const CFK* key, LONG serving,
                             CWnd* partner, int mode, LONG partner_kind, CWnd* third, double consumed, int item_index)
    : CDialog(kAllergyTemplate, parent),
      third_(third),
      parent_(parent),
      partner_link_(*this, KD_PARTNER_ALLERGY, parent, partner, partner_kind, third),
      grid_(nullptr, -1, nullptr),
      mode_(mode),
      partner_kind_(partner_kind),
      item_index_(item_index),
      consumed_(consumed),
      flags_(flags),
      key_(key),
      serving_(serving),
      zero_values_(KTGetIniIntegerSimple(kZeroValuesSetting)),
      print_flow_(*this, *this) {
  // An empty key until OnInitDialog puts a numbered one here.
  key_copy_.SetFromText(nullptr, 'b');
  if (mode == kFilterMode && title_or_choice) {
    choice_pointer_ = const_cast<int*>(static_cast<const int*>(title_or_choice));
    // The radio buttons work on this copy. OnOK writes it back through the pointer, so Cancel
    // leaves the caller's value alone.
    choice_ = *choice_pointer_;
  } else if (title_or_choice) {
    title_ = static_cast<const char*>(title_or_choice);
  }
  // The order is fixed by LegendBrush, which picks brush 0 for traces, 1 for contains and 2 for
  // free.
  legend_brushes_[0].CreateSolidBrush(kTracesColour);
  legend_brushes_[1].CreateSolidBrush(kContainsColour);
  legend_brushes_[2].CreateSolidBrush(kFreeColour);
}

// Writes the setting back under the number the constructor read it from.
CKDAllergyDlg::~CKDAllergyDlg() { KTSetIniInteger(kZeroValuesSetting, zero_values_); }

// Runs from CDialog::OnInitDialog(), so the lists can be used as soon as that call has returned.
void CKDAllergyDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kItemList, item_list_);
  DDX_Control(dx, kGroupList, group_list_);
  DDX_Control(dx, kGroupCombo, group_combo_);
  DDX_Control(dx, kPrintButton, print_button_);
}

// Runs while the window is being created, so the grid already exists when OnInitDialog fills it.
int CKDAllergyDlg::OnCreate() {
  grid_.SetMode(mode_);
  // The grid gets the address of the working copy, so a later OnChoice needs no more than a redraw
  // to take effect.
  if (mode_ == kFilterMode) grid_.SetChoicePointer(&choice_);
  // Top and bottom are both 120, so the grid starts without height; OnSize gives it its real
  // place.
  grid_.CreateGrid(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, RECT{20, 120, 300, 120}, this,
                   kAllergyGridId);
  grid_.SetLayout(kMainAllergenRows, 1, kAllergenRowCount, TRUE);
  // The grid takes every key, Esc too: it closes its owner.
  grid_.SetOwner(this);
  ::SetWindowPos(grid_.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  return 0;
}

void CKDAllergyDlg::ShowItem(int id, bool shown) { ::ShowWindow(::GetDlgItem(m_hWnd, id), shown ? SW_SHOW : SW_HIDE); }
void CKDAllergyDlg::EnableItem(int id, bool enabled) { ::EnableWindow(::GetDlgItem(m_hWnd, id), enabled ? 1 : 0); }
void CKDAllergyDlg::SetItemText(int id, const CString& text) {
  ::SetWindowText(::GetDlgItem(m_hWnd, id), text.c_str());
}

// A negative width or height keeps the present one, and a control that does not exist is passed
// over.
void CKDAllergyDlg::PlaceControl(int id, int x, int y, int width, int height) {
  const HWND control = ::GetDlgItem(m_hWnd, id);
  if (!control) return;
  RECT rect{};
  ::GetWindowRect(control, &rect);
  ::MoveWindow(control, x, y, width >= 0 ? width : rect.right - rect.left,
               height >= 0 ? height : rect.bottom - rect.top, TRUE);
}

void CKDAllergyDlg::PositionAt(int top) {
  const int height = GetSystemMetrics(SM_CYFULLSCREEN) + GetSystemMetrics(SM_CYCAPTION);
  // Without a parent window this stays as wide as the screen, and the dialog is centred on that.
  RECT parent{0, 0, GetSystemMetrics(SM_CXSCREEN), 0};
  if (parent_ && parent_->m_hWnd) ::GetWindowRect(parent_->m_hWnd, &parent);
  // Centres the 520 pixels over the parent: one from 100 to 1120 gives 100 + (1020 - 520) / 2 =
  // 350. A parent from 0 to 400 would give -60, which is raised to 0.
  const int left = std::max(0, parent.left + (parent.right - parent.left - 520) / 2);
  MoveWindow(CRect(left, top, left + 520, top + height));
}

// The buttons are settled in several passes, and a later pass overrides an earlier one. For a key
// of type C, for example, Compare is first hidden with the others and then shown again by the pass
// for numbered keys, so the order of the blocks matters.
BOOL CKDAllergyDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  partner_link_.Register();
  PositionAt(0);
  // Paired with the pop in OnDestroy, which tests the same mode.
  if (mode_ == kClientMode) KAPushPARADOXWnd(m_hWnd);
  KTSetFlagHwnd(m_hWnd);
  KTSetDlgHwndForPlan(m_hWnd);

  // List and combo are filled in the order of DietFormGroups(), and their line numbers are used as
  // group numbers throughout, so neither may be sorted.
  for (const CAllergenEntry& group : DietFormGroups()) {
    group_list_.AddString(group.m_text.c_str());
    group_combo_.AddString(group.m_text.c_str());
  }
  ShowItem(kGroupCombo, false);
  ShowItem(kItemList, false);

  // Without a set the grid starts from a group, and that group is marked in the list to match.
  if (flags_) {
    grid_.ShowSet(*flags_);
  } else {
    group_list_.SetSel(group_index_, TRUE);
    grid_.ShowGroup(group_index_);
  }
  // The grid gets the address of help_code_, the value that OnInformation reads when the user asks
  // for help.
  grid_.SetHelpCodeTarget(&help_code_);

  for (const int id : {kGroupList, kGroupOnButton, kGroupOffButton, kAllOffButton, kGroupsButton}) ShowItem(id, true);
  // With a key the dialog shows an existing item, so the grid is locked and switching groups on is
  // not offered.
  if (key_) {
    grid_.SetEditable(FALSE);
    ShowItem(kGroupOnButton, false);
    EnableItem(kGroupOffButton, false);
    EnableItem(kCompareOffButton, false);
  } else {
    ShowItem(kCompareOffButton, false);
  }

  LayOut();
  SetCaptions();

  const bool client_item = key_ && key_->GetTypeChar() == 'd';
  if (client_item) {
    ShowItem(kCompareButton, true);
    EnableItem(kCompareButton, true);
    ShowItem(kStopButton, true);
    EnableItem(kStopButton, false);
  } else {
    for (const int id : {kCompareButton, kStopButton, kCompareOffButton, kGroupOffButton}) {
      ShowItem(id, false);
      EnableItem(id, false);
    }
  }
  ShowItem(kLoadClientButton, false);

  // While editing, the group-off button removes groups. Otherwise it ends a comparison, so it
  // stays hidden here.
  if (IsEditingMode()) {
    ShowItem(kGroupOffButton, true);
    EnableItem(kGroupOffButton, true);
    for (const int id : {kEnergyButton, kOwnButton, kSwitchButton, kIngredientsButton, kPrintButton})
      ShowItem(id, false);
  } else {
    ShowItem(kGroupOffButton, false);
    ShowItem(kOwnButton, true);
    EnableItem(kOwnButton, false);
    ShowItem(kIngredientsButton, true);
    if (key_) {
      // Starts disabled and is enabled if the recipe has an ingredient list or, for type X, a
      // source.
      EnableItem(kIngredientsButton, false);
      if (PelgraIsThereAIngredientListForOneXYRecipe(key_)) EnableItem(kIngredientsButton, true);
      if (key_->GetTypeChar() == 'X' && PelgraIsThereASourceForOneBLSExt(key_)) {
        // Must come after SetCaptions, which would put the usual caption back on the button.
        SetItemText(kIngredientsButton, "Herkunft");
        EnableItem(kIngredientsButton, true);
      }
    }
    // The relation window opens through its own hook; until it is there the button has nothing to open.
    EnableItem(kEnergyButton, Statics().relation_opener != nullptr);
    if (mode_ == 2) ShowItem(kEnergyButton, false);
  }

  if (IsNumberedKey(key_)) {
    // Kept for OnLoadClient, which reads the client's profile from this copy.
    key_copy_ = *key_;
    ShowItem(kCompareButton, true);
    EnableItem(kCompareButton, true);
    for (const int id : {kStopButton, kCompareOffButton}) {
      ShowItem(id, true);
      EnableItem(id, false);
    }
  }

  // Built as the general caption, then ":" and the title, then in client mode the key's text. The
  // finished caption replaces title_, which later serves as the print header and as the title
  // passed to the energy window.
  CString caption = T(kCaptionText);
  if (!title_.IsEmpty()) caption += ":" + title_;
  if (mode_ == kClientMode && IsNumberedKey(key_)) caption += CString(T(kForText)) + key_->GetDisplayText();
  // Of an item shown, not of a set being edited: what the user sets there is known.
  title_ = caption + (key_ ? NotKnownSuffix(flags_) : CString());
  SetWindowText(title_.c_str());

  // Loading a client needs a set to work on, a key of type d and filter mode, all three.
  if (flags_ && client_item && mode_ == kFilterMode) {
    ShowItem(kLoadClientButton, true);
    EnableItem(kLoadClientButton, true);
  }
  // The radio buttons belong to the caller's choice, so without a pointer to one they stay hidden.
  if (choice_pointer_) {
    CheckRadioButton(kContainsRadio, kFreeRadio, choice_ ? kContainsRadio : kFreeRadio);
    ShowItem(kContainsRadio, true);
    ShowItem(kFreeRadio, true);
  } else {
    ShowItem(kContainsRadio, false);
    ShowItem(kFreeRadio, false);
  }
  // An existing partner decides the place: its rectangle replaces the one PositionAt chose above.
  if (CWnd* partner = partner_link_.partner(); partner && partner->m_hWnd) {
    RECT rect{};
    ::GetWindowRect(partner->m_hWnd, &rect);
    MoveWindow(rect);
  }
  // The dialog has already been told to end, so the list and the focus are not set up any more.
  if (!CheckRelevance()) return FALSE;
  if (mode_ == kDisplayMode && ItemCount() >= 2) ShowItemList();
  if (mode_ == kClientMode || mode_ == kFilterMode) {
    ShowItem(kTracesLabel, false);
    ShowItem(kTracesBox, false);
  }
  // Set after the dialog's own moves are done; from here on OnMove passes it to the link as true.
  follow_ = 1;
  ::SetFocus(grid_.m_hWnd);
  // FALSE because the focus was set by hand; TRUE would let Windows move it to the first control.
  return FALSE;
}

void CKDAllergyDlg::SetCaptions() {
  for (const Caption& c : kCaptions) SetItemText(c.id, T(c.text));
  // After the loop, because it overwrites the caption that the table gave to Cancel. An item on
  // show can just be closed, so OK goes away.
  if (key_) {
    SetItemText(IDCANCEL, T(kCloseText));
    ShowItem(IDOK, false);
  } else {
    ShowItem(kNutrientsButton, false);
  }
}

// Places the controls by the screen's height and not the window's. With 768 usable lines the
// bottom row lies at 768 - 35 = 733 and the radio buttons at 702.
void CKDAllergyDlg::LayOut() {
  const int H = GetSystemMetrics(SM_CYFULLSCREEN);
  const int bottom = H - 35;
  PlaceControl(IDOK, 10, bottom, 100, 24);
  // Takes the place of OK when that is hidden, and otherwise stands to the right of it.
  PlaceControl(IDCANCEL, key_ ? 10 : 120, bottom, 100, 24);
  PlaceControl(kInfoButton, 230, bottom, 100, 24);
  PlaceControl(kHelpButton, 340, bottom, 100, 24);
  // The print button shares the bottom row with Cancel, which moves to the left when an item is shown.
  PlaceControl(kPrintButton, 120, bottom, 100, 24);
  PlaceControl(kContainsRadio, 230, H - 66, 100, 20);
  PlaceControl(kFreeRadio, 340, H - 66, 100, 20);
  PlaceControl(kNutrientsButton, 10, 0, 100, 24);
  PlaceControl(kEnergyButton, 120, 0, 100, 24);
  PlaceControl(kIngredientsButton, 230, 0, 100, 24);
  PlaceControl(kOwnButton, 340, 0, 100, 24);
  PlaceControl(kSwitchButton, 450, 0, 60, 24);
  // The groups and their buttons above the legend.
  PlaceControl(kGroupList, 10, 28, 250, 110);
  // Lies on the same spot as the list; OnInitDialog hides the combo and shows the list.
  PlaceControl(kGroupCombo, 10, 28, 250, 200);
  PlaceControl(kGroupOnButton, 270, 28, 100, 24);
  PlaceControl(kGroupOffButton, 270, 56, 100, 24);
  PlaceControl(kAllOffButton, 380, 28, 100, 24);
  PlaceControl(kGroupsButton, 380, 56, 100, 24);
  PlaceControl(kCompareButton, 270, 84, 210, 24);
  PlaceControl(kLoadClientButton, 270, 84, 210, 24);
  PlaceControl(kStopButton, 270, 112, 100, 24);
  PlaceControl(kCompareOffButton, 380, 112, 100, 24);
  RECT client{};
  GetClientRect(&client);
  // Grid and legend are placed in OnSize, which is called directly so that they are in place
  // without waiting for a size message.
  OnSize(0, client.right, client.bottom);
}

void CKDAllergyDlg::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  // A size message can arrive before OnCreate has made the grid.
  if (!grid_.m_hWnd) return;
  const int H = GetSystemMetrics(SM_CYFULLSCREEN);
  const int top = 174;
  // The side heading plus 400 pixels, but not wider than the window: a heading of 100 in a window
  // of 520 gives 500, one of 150 gives 520.
  int width = std::min(cx, grid_.GetSideHeadingWidth() + 400);
  if (GetSystemMetrics(SM_CXSCREEN) <= 800) width += 17;
  // With 768 usable lines the grid gets 768 - 48 - 174 = 546 and ends at 720, which leaves 13
  // pixels above the bottom row. The maximum keeps the height from going negative on a very low
  // screen.
  grid_.MoveWindow(CRect(0, top, width, top + std::max(0, H - 48 - top)));
  // The legend starts at 144 and its boxes at 154. They are 16 high and end at 170, just above the
  // grid's top at 174.
  legend_top_ = top - 30;
  const int y = legend_top_ + 10;
  PlaceControl(kTracesBox, 10, y, 20, 16);
  PlaceControl(kTracesLabel, 35, y, 100, 16);
  PlaceControl(kContainsBox, 140, y, 20, 16);
  PlaceControl(kContainsLabel, 165, y, 100, 16);
  PlaceControl(kFreeBox, 270, y, 20, 16);
  PlaceControl(kFreeLabel, 295, y, 100, 16);
  PlaceControl(kMoreButton, 400, y - 4, 100, 24);
}

// True means that the dialog may stay. Otherwise it has told the parent's user that there is
// nothing to show and has ended itself, and OnInitDialog must stop there.
bool CKDAllergyDlg::CheckRelevance() {
  // A set being edited, or a key without items, is not tested.
  if (!key_ || ItemCount() == 0) return true;
  const char* text = key_->RawText();
  // A coded key whose characters at 8 and 9 are "49" is refused whatever its values are.
  bool relevant = !(IsCodedKey(*key_) && text[8] == '4' && text[9] == '9');
  if (relevant && !zero_values_) {
    // With the zero values switched off, one amount other than 0 in the first item is enough, per
    // 100 g or per portion. If there is no first item, nothing is found and the dialog closes.
    relevant = false;
    if (const CKDNutItem* first = ItemAt(0))
      for (int i = 0; i < first->RowCount() && !relevant; ++i)
        relevant = first->Row(i)->m_per_100g != 0 || first->Row(i)->m_per_amount != 0;
  }
  if (relevant) return true;
  if (parent_ && parent_->m_hWnd)
    win::ShowMessageBox(parent_->m_hWnd, T(kNoRelevantText), T(kNoticeText), MB_ICONINFORMATION | MB_TASKMODAL);
  EndDialog(0);
  return false;
}

// The list takes the place of the groups and the comparison buttons, so those are hidden first.
void CKDAllergyDlg::ShowItemList() {
  for (const int id : {kGroupList, kGroupCombo, kGroupOnButton, kGroupOffButton, kAllOffButton, kGroupsButton,
                       kCompareOffButton, kLoadClientButton, kStopButton, kCompareButton})
    ShowItem(id, false);
  item_list_.ResetContent();
  const CPointerArray& items = CurrentItems();
  for (int i = items.GetCount() - 1; i >= 0; --i) {
    const auto* item = static_cast<const CKDNutItem*>(items.GetAt(i));
    item_list_.AddString(item && item->m_amount ? EntryLine(*item).c_str() : "");
  }
  RECT client{};
  GetClientRect(&client);
  // 16 pixels a line and 4 for the border, so three entries need 52. A negative limit means that
  // there is none.
  int height = 16 * item_list_.GetCount() + 4;
  if (list_height_limit_ >= 0) height = std::min(height, list_height_limit_);
  list_height_ = height;
  item_list_.MoveWindow(CRect(10, 28, 10 + client.right - 30, 28 + height));
  item_list_.ShowWindow(SW_SHOW);
  const int count = item_list_.GetCount();
  const int index = BoundedIndex(item_index_);
  SelectEntry(count - index - 1);
}

// Makes the chosen item current everywhere: in the shared size mode, the title, flags_ and the
// grid. A line outside the list changes nothing.
void CKDAllergyDlg::SelectEntry(int selection) {
  const int count = item_list_.GetCount();
  if (selection < 0 || selection >= count) return;
  item_list_.SetCurSel(selection);
  const int index = count - selection - 1;
  CString text;
  item_list_.GetText(selection, text);
  // Read first and passed back with a new index, so that mode, custom grams and consumed amount
  // keep their values.
  KDSizeMode size{};
  KDGetSizeMode(&size);
  SetSizeMode(size.m_mode, size.m_custom_grams, size.m_consumed, index);
  item_index_ = index;
  // Choosing the line already shown would otherwise redraw title and grid for nothing.
  // OnRemoveEntry empties last_entry_ to get past this test.
  if (text == last_entry_) return;
  last_entry_ = text;
  CKDNutItem* item = ItemAt(index);
  // In a list of clients the title stays as it is; in a list of foods it names the chosen one.
  if (!IsClientListCurrent()) {
    title_ = CString(T(kCaptionText)) + T(kForText) + text + NotKnownSuffix(item ? &item->m_flags : nullptr);
    SetWindowText(title_.c_str());
  }
  if (!item) return;
  consumed_ = item->m_amount ? item->m_amount->m_consumed : 0.0;
  // From here flags_ points into the item and not to the caller's set, so the item must not be
  // freed while flags_ still refers to it.
  flags_ = &item->m_flags;
  grid_.ShowSet(*flags_);
}

void CKDAllergyDlg::OnSelectEntry() { SelectEntry(item_list_.GetCurSel()); }

void CKDAllergyDlg::OnRemoveEntry() {
  const int count = item_list_.GetCount();
  const int selection = item_list_.GetCurSel();
  // The last remaining entry cannot be removed, since the dialog needs one to show.
  if (count < 2 || selection < 0) return;
  CString text;
  item_list_.GetText(selection, text);
  const CString caption = IsClientListCurrent() ? "Klient aus Liste entfernen" : "Lebensmittel aus Liste entfernen";
  if (KAMsgQuestion0(caption.c_str(), ("Eintrag " + text + " wirklich l\xF6schen?").c_str()) != IDYES) return;
  CPointerArray& items = CurrentItems();
  const int index = count - selection - 1;
  // The grid shows the item's flags: it lets go of them before the item goes.
  if (flags_ == &static_cast<CKDNutItem*>(items.GetAt(index))->m_flags) flags_ = nullptr;
  FreeItem(static_cast<CKDNutItem*>(items.GetAt(index)));
  items.RemoveAt(index);
  // The item after the removed one moves up to its index. If the last was removed, the minimum
  // steps back: taking index 2 out of three leaves index 1.
  item_index_ = std::min(index, items.GetCount() - 1);
  KDSizeMode size{};
  KDGetSizeMode(&size);
  const CKDNutItem* current = ItemAt(item_index_);
  SetSizeMode(size.m_mode, consumed_, current && current->m_amount ? current->m_amount->m_consumed : 0.0, item_index_);
  // Forces SelectEntry to show the new item even if its line reads like the old one.
  last_entry_.Empty();
  ShowItemList();
}

// The buffer must have room for kDietFormGroupCount numbers. The list box reports an error as a
// negative count, which becomes 0 here.
int CKDAllergyDlg::ChosenGroups(int* groups) const {
  const int count = group_list_.GetSelItems(kDietFormGroupCount, groups);
  return count > 0 ? count : 0;
}

void CKDAllergyDlg::OnGroupOn() {
  int groups[kDietFormGroupCount] = {};
  grid_.SetGroups(groups, ChosenGroups(groups));
}

// The button has two jobs: while a set is edited it takes the chosen groups out of it, and for an
// item on show it ends the comparison.
void CKDAllergyDlg::OnGroupOff() {
  if (!IsEditingMode()) {
    EndComparison();
    return;
  }
  int groups[kDietFormGroupCount] = {};
  grid_.RemoveGroups(groups, ChosenGroups(groups));
}

void CKDAllergyDlg::OnAllOff() {
  group_list_.SetSel(-1, FALSE);
  // An item on show just loses the marks in the group list; its states are not touched.
  if (!IsEditingMode()) return;
  for (int t = 0; t < kAllergenRowCount; ++t) grid_.SetState(t, kAllergenFree);
  // Drawn once after the loop and not for every row.
  grid_.ShowStates();
}

// Marks the groups that the present set touches. The states come from the grid and not from
// flags_, so edits not yet confirmed count too.
void CKDAllergyDlg::OnGroupsOfSet() {
  group_list_.SetSel(-1, FALSE);
  CAlFlags shown;
  grid_.StatesToSet(shown);
  for (int g = 0; g < kDietFormGroupCount; ++g) {
    const CAllergenEntry& group = DietFormGroups()[static_cast<std::size_t>(g)];
    for (INT_PTR m = 0; m < group.m_members.GetCount(); ++m)
      if (shown.Contains(group.m_members.GetAt(m))) {
        // One allergen in common is enough to mark the group; the rest of its members need no
        // look.
        group_list_.SetSel(g, TRUE);
        break;
      }
  }
}

// Returns to the state before OnCompare: the blinking stops before the plain states are drawn
// again, and Compare is offered once more.
void CKDAllergyDlg::EndComparison() {
  grid_.StopBlinking();
  grid_.ShowStates();
  EnableItem(kCompareOffButton, false);
  EnableItem(kGroupOffButton, false);
  EnableItem(kStopButton, false);
  EnableItem(kCompareButton, true);
}

// Reads the client's profile, turns it into a set and lets the grid compare. If there is no
// profile or the grid declines, the buttons stay as they are, so no comparison appears to be
// running.
void CKDAllergyDlg::OnCompare() {
  if (!key_) return;
  const std::unique_ptr<CKDEsser> profile = GetEsserFromClient(*key_, nullptr);
  if (!profile) return;
  CAlFlags client;
  CopyClientFlags(*profile, client);
  if (!grid_.CompareWithClient(client)) return;
  EnableItem(kCompareButton, false);
  for (const int id : {kStopButton, kGroupOffButton, kCompareOffButton}) EnableItem(id, true);
}

// Unlike EndComparison, this does not redraw the plain states and leaves the compare-off button
// enabled, so the comparison can still be ended afterwards.
void CKDAllergyDlg::OnStop() {
  if (!grid_.StopButton()) return;
  EnableItem(kStopButton, false);
  EnableItem(kCompareButton, true);
}

void CKDAllergyDlg::OnLoadClient() {
  // Works once per dialog; client_loaded_ also tells OnDestroy to enable the shell's windows
  // again.
  if (mode_ != kFilterMode || client_loaded_) return;
  const std::unique_ptr<CKDEsser> profile = GetEsserFromClient(key_copy_, nullptr);
  if (!profile) return;
  CopyClientFlags(*profile, own_set_);
  client_loaded_ = 1;
  EnableItem(kLoadClientButton, false);
  // The shell stays out of reach while the client's allergies are being taken over; it comes back when
  // the dialog has gone.
  KTEnableQuillarWindows(0);
  // flags_ still points to the caller's set, so the client's allergies reach it when OK copies the
  // grid's states.
  grid_.ShowSet(own_set_);
}

void CKDAllergyDlg::OnChoice(int choice) {
  choice_ = choice;
  CheckRadioButton(kContainsRadio, kFreeRadio, choice ? kContainsRadio : kFreeRadio);
  // The grid reads choice_ through the pointer it got in OnCreate, so drawing it again is enough.
  grid_.ShowStates();
}

// Switches between the main allergens and the full list. The button names what the next click
// does, so it says "less" while all rows are shown.
void CKDAllergyDlg::OnMoreOrLess() {
  all_rows_ = !all_rows_;
  if (all_rows_)
    grid_.SetLayout(kAllergenRowCount, 2, kAllergenRowCount, TRUE);
  else
    grid_.SetLayout(kMainAllergenRows, 1, kAllergenRowCount, TRUE);
  SetItemText(kMoreButton, T(all_rows_ ? kLessText : kMoreText));
  grid_.ShowStates();
  grid_.Invalidate(TRUE);
}

void CKDAllergyDlg::OnInformation() {
  // While the code is -1 there is no topic to open, so the user is asked to choose an allergy
  // first; a group chosen in the list or combo supplies a code.
  if (help_code_ == -1) {
    CString text = T(kChooseAllergyText);
    if (mode_ == kClientMode || mode_ == kFilterMode) text += kRightClickHint;
    win::ShowMessageBox(m_hWnd, text.c_str(), "Orbistan", MB_OK);
    return;
  }
  KTAufrufHilfe(m_hWnd, help_code_);
}

// The results are copied before the partner link and EndDialog run. A caller without a set or a
// choice simply gets nothing written.
void CKDAllergyDlg::OnOK() {
  if (choice_pointer_) *choice_pointer_ = choice_;
  if (flags_) grid_.StatesToSet(*flags_);
  partner_link_.OnCancelOrOk();
  EndDialog(IDOK);
}

void CKDAllergyDlg::OnCancel() {
  partner_link_.OnCancelOrOk();
  CDialog::OnCancel();
}

// Remembers this window as the one to start with, but not after editing a set, where key_ is null.
void CKDAllergyDlg::WriteStartSetting() {
  if (key_) KTSetIniInteger(kStartWindowSetting, StartSettingFor(KD_PARTNER_ALLERGY));
}

BOOL CKDAllergyDlg::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  const UINT code = HIWORD(wparam);
  // The lists come before the test for BN_CLICKED because they send codes of their own. Their
  // other notifications end here as well.
  if (id == kItemList) {
    if (code == LBN_SELCHANGE) OnSelectEntry();
    if (code == LBN_DBLCLK) OnRemoveEntry();
    return TRUE;
  }
  if (id == kGroupList || id == kGroupCombo) {
    if (id == kGroupList && code == LBN_SELCHANGE) {
      // Several groups can be selected at once, so the caret tells which one was clicked last.
      const int caret = group_list_.GetCaretIndex();
      if (caret >= 0 && caret < kDietFormGroupCount) {
        group_index_ = caret;
        help_code_ = DietFormGroups()[static_cast<std::size_t>(caret)].m_help_code;
      }
    }
    if (id == kGroupCombo && code == CBN_SELCHANGE) {
      const int chosen = group_combo_.GetCurSel();
      if (chosen >= 0 && chosen < kDietFormGroupCount) {
        group_index_ = chosen;
        help_code_ = DietFormGroups()[static_cast<std::size_t>(chosen)].m_help_code;
        // The combo shows its group at once, whereas the list waits for the group-on button.
        grid_.ShowGroup(chosen);
      }
    }
    return TRUE;
  }
  if (code != BN_CLICKED) return CDialog::OnCommand(wparam, lparam);
  switch (id) {
    case kNutrientsButton:
      // The nutrient window serves three buttons, and the second argument tells the requests
      // apart: 1 here, 2 for the switch button and 5 for the ingredients.
      partner_link_.Request(KD_PARTNER_NUTRIENT, 1);
      return TRUE;
    case kSwitchButton:
      partner_link_.Request(KD_PARTNER_NUTRIENT, 2);
      return TRUE;
    case kIngredientsButton:
      partner_link_.Request(KD_PARTNER_NUTRIENT, 5);
      return TRUE;
    case kEnergyButton:
      partner_link_.Request(KD_PARTNER_ENERGY, 0);
      return TRUE;
    case kFocusButton:
      FocusHelper();
      return TRUE;
    case kHidePartnerButton:
      partner_link_.HidePartner();
      return TRUE;
    case kCloserCommand:
      partner_link_.SetCloser();
      return TRUE;
    case kGroupOnButton:
      OnGroupOn();
      return TRUE;
    case kGroupOffButton:
      OnGroupOff();
      return TRUE;
    case kAllOffButton:
      OnAllOff();
      return TRUE;
    case kGroupsButton:
      OnGroupsOfSet();
      return TRUE;
    case kCompareOffButton:
      if (!IsEditingMode()) EndComparison();
      return TRUE;
    case kCompareButton:
      OnCompare();
      return TRUE;
    case kStopButton:
      OnStop();
      return TRUE;
    case kLoadClientButton:
      OnLoadClient();
      return TRUE;
    case kContainsRadio:
      OnChoice(1);
      return TRUE;
    case kFreeRadio:
      OnChoice(0);
      return TRUE;
    case kMoreButton:
      OnMoreOrLess();
      return TRUE;
    case kHelpButton:
      KTAufrufHilfe(m_hWnd, HelpContextOf(mode_));
      return TRUE;
    case kInfoButton:
      OnInformation();
      return TRUE;
    case kPrintButton:
      OnPrint();
      return TRUE;
    default:
      return CDialog::OnCommand(wparam, lparam);
  }
}

// Gives null for a control that is not one of the three colour boxes, and WindowProc then leaves
// the colouring to the base class.
HBRUSH CKDAllergyDlg::LegendBrush(HWND control) {
  const int id = ::GetDlgCtrlID(control);
  if (id == kTracesBox) return static_cast<HBRUSH>(legend_brushes_[0].m_hObject);
  if (id == kContainsBox) return static_cast<HBRUSH>(legend_brushes_[1].m_hObject);
  if (id == kFreeBox) return static_cast<HBRUSH>(legend_brushes_[2].m_hObject);
  return nullptr;
}

LRESULT CKDAllergyDlg::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kPartnerMessage) {
    partner_link_.OnPartnerMessage(wparam, lparam);
    return 0;
  }
  if (message == WM_CTLCOLORSTATIC)
    if (const HBRUSH brush = LegendBrush(static_cast<HWND>(lparam))) return reinterpret_cast<LRESULT>(brush);
  return CDialog::WindowProc(message, wparam, lparam);
}

// Undoes what OnInitDialog and OnLoadClient set up, under the same conditions, while the window
// still exists; the base class comes last.
void CKDAllergyDlg::OnDestroy() {
  partner_link_.OnDestroyed();
  KTSetFlagHwnd(0);
  grid_.StopBlinking();
  if (mode_ == kClientMode) KAPopPARADOXWnd();
  if (client_loaded_) KTEnableQuillarWindows(1);
  CDialog::OnDestroy();
}

void CKDAllergyDlg::OnShowWindow(BOOL show, UINT status) {
  CDialog::OnShowWindow(show, status);
  if (show) partner_link_.OnShown();
}

void CKDAllergyDlg::OnMove(int x, int y) {
  CDialog::OnMove(x, y);
  partner_link_.OnMoved(follow_ != 0);
}

void CKDAllergyDlg::OnClose() {
  partner_link_.OnClosing();
  CDialog::OnClose();
}

void CKDAllergyDlg::OpenPartnerWindow(LONG kind, LONG view, HWND parent, HWND partner, HWND hide, LONG partner_kind) {
  // An empty title is passed on as null.
  const char* title = title_.IsEmpty() ? nullptr : title_.c_str();
  if (kind == KD_PARTNER_NUTRIENT)
    KDNutrientDisplayCEx(parent, key_, serving_, 1, partner, partner_kind, hide, 0, 0, view, consumed_, item_index_, 1,
                         nullptr);
  if (kind == KD_PARTNER_ENERGY)
    if (const RelationDisplayOpener open = Statics().relation_opener)
      open(parent, key_, serving_, partner, partner_kind, hide, 0, 0, consumed_, item_index_, title);
}

// The list takes the focus while it is visible, since it then chooses what the grid shows.
void CKDAllergyDlg::FocusHelper() {
  if (item_list_.m_hWnd && item_list_.IsWindowVisible())
    ::SetFocus(item_list_.m_hWnd);
  else if (grid_.m_hWnd)
    ::SetFocus(grid_.m_hWnd);
}

// The way back from SelectEntry: amount and index are taken from the shared size mode.
void CKDAllergyDlg::TakeSizeMode() {
  KDSizeMode size{};
  KDGetSizeMode(&size);
  consumed_ = size.m_consumed;
  item_index_ = size.m_index;
}

void CKDAllergyDlg::SwitchMode(LPARAM) {
  win::ShowMessageBox(m_hWnd, "KD_PARTNER_ALLERGY_SWITCH_MODE switch mode, please.", kPelgraModule, MB_OK);
}

// A blank name is replaced by the key's display text. If that is blank too, the print name is the
// caption alone, without a trailing space.
void CKDAllergyDlg::NamePrintFor(const CFK& client, CString name) {
  name.Trim();
  if (name.IsEmpty()) name = client.GetDisplayText().Trim();
  print_name_ = CString(T(kCaptionText)) + (name.IsEmpty() ? "" : " " + name);
}

void CKDAllergyDlg::OnPrint() {
  // The preview shows beside the dialog; its main window is the parent.
  if (parent_) print_flow_.Preview(parent_, CString(), false);
}

void CKDAllergyDlg::BeginPrinting(CDC* dc, CPrintInfo* info) {
  // Measured first, because the column widths added up below have to be those for the printer.
  const int printable_width = MeasureGridForPrinter(grid_, *info);
  int width = grid_.GetSideHeadingWidth();
  for (int c = 0; c < grid_.GetColumnCount(); ++c) {
    int column = 0;
    grid_.GetColumnWidth(c, &column);
    width += column;
  }
  // The grid is shrunk to fit but not enlarged: 1200 wide on 800 printable gives 1.5, and 600 on
  // 800 stays at 1.0. No printable width also gives 1.0 and avoids dividing by zero.
  print_scale_ = printable_width > 0 ? std::max(1.0, static_cast<double>(width) / printable_width) : 1.0;
  PrepareGridPages(grid_, *info, print_scale_);
  printing_ = 1;
  dc->SetBkMode(TRANSPARENT);
}

// Puts zoom and scale back, so that the next print starts from 1.0.
void CKDAllergyDlg::EndPrinting() {
  grid_.Printer().SetZoom(1.0);
  print_scale_ = 1.0;
  printing_ = 0;
}

void CKDAllergyDlg::SetHeaderFooter() {
  header_ = title_;
  PutHeaderFooter();
  CGridPrint& print = grid_.Printer();
  // margins_ is stored in the reverse order: 3 is left, 2 top, 1 right and 0 bottom.
  print.SetPrintOption(kPrintMarginLeft, margins_[3]);
  print.SetPrintOption(kPrintMarginTop, margins_[2]);
  print.SetPrintOption(kPrintMarginRight, margins_[1]);
  print.SetPrintOption(kPrintMarginBottom, margins_[0]);
}

void CKDAllergyDlg::PrintPage(CDC* dc) {
  // Prints just between BeginPrinting and EndPrinting, when the pages have been prepared.
  if (printing_) grid_.Printer().PrintPage(dc, static_cast<int>(current_page_), 3, 0);
}
