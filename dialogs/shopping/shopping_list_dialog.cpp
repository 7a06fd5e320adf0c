/*
 * Collects a plan's foods into one array, shows them as a shopping list in a modal dialog and
 * releases the collection once the dialog is gone. The user's choices live in the ShopListModel:
 * commands that alter the list arrive in OnCommand, change the model and end in FillList, which
 * has the model build its lines and copies them into the list box. Changes that reach deeper go
 * through CondenseList or PresortLists first, so the order is condense, presort, fill. Row i of
 * the list box must stay item i of the model's shown array, because the nutrient display looks
 * items up by row number.
 */
#include "shopping/shopping_list_dialog.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "brunok/exports.h"
#include "brunok/plans.h"
#include "brunok/portions.h"
#include "gui/system_metrics.h"
#include "gui_display/clipboard.h"
#include "gui_display/cursor.h"
#include "gui_display/input.h"
#include "pelgra/pelgra.h"
#include "print/print_library.h"
#include "saveno_dialog_ids.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "window/window_model.h"

namespace {

constexpr int kNutrientsCommand = IDC_SHOP_NUTRIENTS;
// Keys the list leaves to nobody: numpad plus and minus, F7 and F8; F6 shows the nutrients.
constexpr int kWidening = 250;
constexpr UINT kNumpadPlus = 0x6B, kNumpadMinus = 0x6D, kF6 = 0x75, kF7 = 0x76, kF8 = 0x77;

// Some literals are split right after a hex escape because the escape would swallow following
// letters that are hex digits: "\xFC" directly followed by "ber" would be read as one longer
// escape.
constexpr const char* kGuide =
    "Diese Funktion erstellt eine Einkaufsliste \xFC"
    "ber den aktuellen Plan.\n\n"
    "Rezepte werden dabei in einzelne Lebensmittel aufgel\xF6st, die X- und Y-Men\xFC"
    "komponenten aus dem BLS nur, wenn das K\xE4stchen \"XY Rezepte aufl\xF6sen\" angekreuzt ist.\n\n"
    "Die Lebensmittel werden, wo es geht, zu unverarbeiteten Lebensmitteln des BLS-Schl\xFC"
    "ssels zusammengefasst (zwei verarbeitete Kartoffelvarianten werden zu \"Kartoffeln\").\n\n"
    "Die Einteilung in Lebensmittelgruppen folgt dem BLS und kann abgeschaltet werden; danach kann die "
    "Liste nach Lebensmittel oder nach Menge sortiert werden.\n\n"
    "\"R0\" zeigt die genaue Menge, \"R1\" rundet auf die n\xE4"
    "chste ganze Zahl auf, \"R2\" und \"R3\" runden gr\xF6"
    "ber.\n\n"
    "\"Dokument\" \xFC"
    "bergibt die Liste zur weiteren Bearbeitung an die Textverarbeitung.";

// The data is the item pointer FillList stored with the row; a row without an item is classified
// from a null key. Class 0 is a food group's row, which ShowNutrients skips by the same test.
int ShopRowColour(LONG, ListColourRecord*, DWORD_PTR data, int, int*) {
  const auto* item = reinterpret_cast<const ShopListItem*>(data);
  return ClassifyShopRow(item ? &item->m_key : nullptr);
}

ListColourRecord* ShopColourRules() {
  auto* rules = new ListColourRecord[2];
  // The food groups' rows: black on light violet, which reads (light yellow on it did not).
  rules[0] = {0, 0, 0, RGB(128, 128, 255), RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0), RGB(128, 128, 128)};
  // The foods take the system's window colours, read once when the dialog opens.
  rules[1] = {1,
              1,
              1,
              GetSysColor(COLOR_WINDOW),
              GetSysColor(COLOR_WINDOWTEXT),
              RGB(128, 255, 255),
              RGB(128, 128, 128),
              RGB(128, 128, 128)};
  return rules;
}

CString PersonWord(LONG persons) { return persons == 1 ? "Person" : "Personen"; }

}  // namespace

LRESULT CShopListBox::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  // With Ctrl held no key is intercepted here, so the base class gets Ctrl combinations unchanged.
  if (message == WM_KEYDOWN && !(GetKeyState(VK_CONTROL) & 0x8000)) {
    const HWND dialog = ::GetParent(m_hWnd);
    switch (wparam) {
      // Posted rather than sent, so this handler has returned before OnOK ends the dialog that
      // owns the list. Esc takes the same path as Enter and therefore stores the XY setting too.
      case VK_RETURN:
      case VK_ESCAPE:
        ::PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return 0;
      case kNumpadPlus:
      case kNumpadMinus:
      case VK_F2:
      case VK_F3:
      case kF7:
      case kF8:
        return 0;
      // F1 beeps and still goes on to the base class, unlike the keys that return 0.
      case VK_F1:
        MessageBeep(0);
        break;
      case kF6:
        ::PostMessage(dialog, WM_COMMAND, MAKEWPARAM(kNutrientsCommand, BN_CLICKED), 0);
        return 0;
      default:
        break;
    }
  }
  return CStringListBox::WindowProc(message, wparam, lparam);
}

CDlgShoppingList::CDlgShoppingList(CWnd* parent, const CFK& plan, const char* plan_text, LONG persons,
                                   CPointerArray* source, LONG summarize, LONG show_keys, LONG show_changed_names,
                                   LONG separators)
    : CDialog(kShoppingListTemplate, parent), model_(plan, plan_text ? plan_text : "", persons, source) {
  const gui::ScopedWaitCursor wait;
  model_.summarize = summarize != 0;
  model_.show_keys = show_keys != 0;
  model_.show_changed_names = show_changed_names != 0;
  // Both start equal, so the first return from a column sort has a valid grouping to restore.
  model_.separators = saved_separators_ = separators != 0;
  // The list was collected resolving XY components for either setting that asks for it.
  const LONG resolve = KTResolveXYRecipes();
  // Must give the same mode as the collection in ShowShoppingList: settings 1 and 2 become 2,
  // everything else 0. ResolveXY later passes this value as the mode the source was collected
  // with.
  model_.xy_mode = resolve == 1 || resolve == 2 ? 2 : 0;
  model_.LoadGroupList();
}

CDlgShoppingList::~CDlgShoppingList() = default;

void CDlgShoppingList::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_SHOP_LIST, list_);
}

BOOL CDlgShoppingList::OnInitDialog() {
  CDialog::OnInitDialog();
  const gui::ScopedWaitCursor wait;
  CRect window;
  GetWindowRect(&window);
  // At least 1, because the tab stops are divided by it.
  const int bx = std::max<int>(1, LOWORD(GetDialogBaseUnits()));
  const int w = window.Width();
  // The four columns in dialog units: name, amount, eaten amount, condensed keys.
  const int stops[4] = {328 / bx, (4 * w - 416) / bx, (4 * w - 160) / bx, (4 * w + 96) / bx};
  // Back from dialog units to pixels, a quarter of the base unit each. With bx 8 and a window 600
  // wide, the stops 41, 248, 280 and 312 become 82, 496, 560 and 624; the last lies outside the
  // window until FillList widens it.
  for (int i = 0; i < 4; ++i) tab_stops_[i] = stops[i] * bx / 4;
  // The unwidened sizes have to be noted before the first FillList, which compares the window with
  // them and adds the widening to them.
  base_width_ = w;
  CRect list;
  list_.GetWindowRect(&list);
  base_list_width_ = list.Width();

  const struct {
    int id;
    const char* text;
  } captions[] = {
      {IDC_SHOP_HEAD_KEY, "BLS"},
      {IDC_SHOP_HEAD_NAME, "Bezeichnung"},
      {IDC_SHOP_HEAD_AMOUNT, "Menge"},
      {IDC_SHOP_SUMMARIZE, T(3240006)},
      {IDC_SHOP_RESOLVE_XY, "XY Rezepte aufl\xF6sen"},
      {IDC_SHOP_GROUPS, "Lebensmittelgruppen"},
      {IDC_SHOP_SHOW_KEYS, T(3240007)},
      {IDC_SHOP_CHANGED_NAMES, "BLS \xC4nderung anzeigen"},
      {IDC_SHOP_NUTRIENTS, T(5148210)},
      {IDC_SHOP_R0, "R0"},
      {IDC_SHOP_R1, "R1"},
      {IDC_SHOP_R2, "R2"},
      {IDC_SHOP_R3, "R3"},
      {IDC_SHOP_SWELL_LABEL, "Quellfaktor:"},
      {IDC_SHOP_SWELL_NONE, "Keinen"},
      {IDC_SHOP_SWELL_BLS, "BLS (berechnet)"},
      {IDC_SHOP_SWELL_BOOKS, "Literaturwerte"},
      {IDC_SHOP_CLOSE, T(3240001)},
      {IDC_SHOP_COPY, T(3240002)},
      {IDC_SHOP_PRINT, T(3240003)},
      {IDC_SHOP_WORD, T(3240004)},
      {IDC_SHOP_HELP, T(3240005)},
  };
  for (const auto& caption : captions) SetDlgItemText(caption.id, caption.text);
  UpdateCountText();

  // Model() lets a caller change the mode before the dialog opens; the check box knows just 2 and
  // 0.
  if (model_.xy_mode != 2) model_.xy_mode = 0;
  CheckDlgButton(IDC_SHOP_RESOLVE_XY, model_.xy_mode == 2 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_SHOP_SUMMARIZE, model_.summarize);
  CheckDlgButton(IDC_SHOP_SHOW_KEYS, model_.show_keys);
  CheckDlgButton(IDC_SHOP_CHANGED_NAMES, model_.show_changed_names);
  CheckDlgButton(IDC_SHOP_GROUPS, model_.separators);
  SetSwellRadio();

  list_.SetColourTable(ShopColourRules());
  list_.SetColourCallback(ShopRowColour, 0);

  const bool any = model_.Source().GetCount() > 0;
  // An empty source skips the building and the fitting, and the list box is hidden further down.
  if (any) {
    model_.CondenseList();
    model_.PresortLists();
    FillList();
    // The height is fitted just this once, so it takes the larger of the source count and the
    // lines shown now; later choices that change the number of lines leave the window as tall as
    // it is.
    FitListToLines(std::max<int>(model_.Source().GetCount(), static_cast<int>(model_.Lines().size())));
  }
  if (!KTGetWordOption()) GetDlgItem(IDC_SHOP_WORD)->ShowWindow(SW_HIDE);
  if (!KTGetHelperFuncs()) GetDlgItem(IDC_SHOP_SHOW_KEYS)->ShowWindow(SW_HIDE);

  // Four digits match the upper limit of 9999 in TakePersons.
  SendDlgItemMessage(IDC_SHOP_PERSONS, EM_LIMITTEXT, 4);
  SetDlgItemText(IDC_SHOP_PERSONS, CString(std::to_string(model_.persons).c_str()));
  if (any) {
    GotoDlgCtrl(list_.m_hWnd);
  } else {
    list_.ShowWindow(SW_HIDE);
  }
  // ShowNutrients reads this handle back and restores it after the nutrient display.
  KTSetDlgHwndForPlan(m_hWnd);
  // FALSE because the focus was set by hand; TRUE would let the dialog manager move it to its
  // default control.
  return FALSE;
}

// Rebuilds everything visible from the model: rounding buttons, tab stops, width, title, rows and
// count. It neither condenses nor sorts, so callers whose change needs that must do it beforehand.
void CDlgShoppingList::FillList() {
  UpdateRoundingButtons();
  // Row count, caret and selection are read before the reset below wipes them.
  const int before = list_.GetCount();
  const int caret = static_cast<int>(list_.SendMessage(LB_GETCARETINDEX));
  const bool selected = list_.SendMessage(LB_GETSELCOUNT) > 0;
  model_.FillList();

  int* stops = new int[4];
  int count = 0;
  const bool wide = model_.summarize && model_.show_keys;
  for (int i = 0; i < 4; ++i) {
    // Picks the columns for the four combinations: summarized with keys uses all stops, summarized
    // alone 1 and 2, keys alone 0 and 1, neither just 1. The chosen stops are packed to the front,
    // so summarized without keys gives two entries, tab_stops_[1] and tab_stops_[2].
    const bool used = wide               ? true
                      : model_.summarize ? (i == 1 || i == 2)
                      : model_.show_keys ? (i == 0 || i == 1)
                                         : i == 1;
    if (used) stops[count++] = tab_stops_[i];
  }
  list_.SetItemTabStops(count, stops);
  // The keys and the condensed keys need room beside the names.
  CRect window, list;
  GetWindowRect(&window);
  list_.GetWindowRect(&list);
  // The list's place is turned into client coordinates before the dialog moves, since moving a
  // child window expects them; the dialog itself is moved in screen coordinates.
  ScreenToClient(&list);
  const int extra = wide ? kWidening : 0;
  // Compares against the base width rather than adding to the current one, so repeated fills don't
  // keep widening the window and leaving the wide layout shrinks it back.
  if (window.Width() != base_width_ + extra) {
    MoveWindow(window.left, window.top, base_width_ + extra, window.Height());
    list_.MoveWindow(list.left, list.top, base_list_width_ + extra, list.Height());
  }

  SetWindowText(model_.Title());
  list_.ResetContentKeep();
  for (const ShopListLine& line : model_.Lines()) {
    const int added = list_.AddStringKeep(line.text);
    // ShopRowColour reads this pointer. It is refreshed nowhere else, so whatever rebuilds the
    // model's items has to call FillList afterwards.
    if (added >= 0) list_.SetItemData(added, reinterpret_cast<DWORD_PTR>(line.item));
  }
  UpdateCountText();
  // The row at the caret is selected again only if the number of rows is unchanged, as otherwise
  // the old index would probably mean another food. A selection of several rows shrinks to this
  // one.
  if (list_.GetCount() == before && selected && caret >= 0) list_.SendMessage(LB_SETSEL, TRUE, caret);
}

// Works out the new list height, shifts the controls below by the difference, then resizes list
// and dialog. With rows 16 high, 20 lines need 20 * 16 + 4 = 324; a list of 200 grows by 124, and
// the dialog's top moves up by 62.
void CDlgShoppingList::FitListToLines(int lines) {
  constexpr int kLeastRows = 8;
  CRect window, list;
  GetWindowRect(&window);
  list_.GetWindowRect(&list);
  const int item = std::max(1, list_.GetItemHeight(0));
  int height = std::max(lines, kLeastRows) * item + 4;
  const int screen = GetSystemMetrics(SM_CYSCREEN);
  // What the dialog needs besides the list. If both together exceed the usable screen height, the
  // list is cut to what remains, but never below one row.
  const int around = window.Height() - list.Height();
  if (around + height > GetSystemMetrics(SM_CYFULLSCREEN) + GetSystemMetrics(SM_CYCAPTION))
    height = std::max(item + 4, GetSystemMetrics(SM_CYFULLSCREEN) + GetSystemMetrics(SM_CYCAPTION) - around);
  const int delta = height - list.Height();
  if (delta == 0) return;
  // The rows of controls below the list move with its bottom edge.
  for (const HWND child : window::ChildrenOf(m_hWnd)) {
    CRect place;
    ::GetWindowRect(child, &place);
    // Compared in screen coordinates with the list's old bottom edge, so the list must not be
    // resized before this loop. The list itself is skipped because its top lies above its bottom.
    if (place.top < list.bottom) continue;
    ScreenToClient(&place);
    ::MoveWindow(child, place.left, place.top + delta, place.Width(), place.Height(), TRUE);
  }
  CRect inside = list;
  ScreenToClient(&inside);
  list_.MoveWindow(inside.left, inside.top, inside.Width(), height);
  // Half the growth goes upwards, so the dialog grows around its middle; if it would then stick
  // out above or below the screen, it starts at the top.
  int top = window.top - delta / 2;
  if (top < 0 || top + window.Height() + delta > screen) top = 0;
  MoveWindow(window.left, top, window.Width(), window.Height() + delta);
}

void CDlgShoppingList::UpdateCountText() {
  SetDlgItemText(IDC_SHOP_COUNT, model_.CountText());
  SetDlgItemText(IDC_SHOP_PERSONS_BUTTON, PersonWord(model_.persons));
}

void CDlgShoppingList::UpdateRoundingButtons() {
  const int step = model_.rounding_step;
  // The button of the current step is disabled, which is how the dialog shows the choice. A step
  // other than 1, 100 or 1000 counts as R1.
  const int current = step == 1 ? IDC_SHOP_R0 : step == 100 ? IDC_SHOP_R2 : step == 1000 ? IDC_SHOP_R3 : IDC_SHOP_R1;
  for (const int id : {IDC_SHOP_R0, IDC_SHOP_R1, IDC_SHOP_R2, IDC_SHOP_R3}) GetDlgItem(id)->EnableWindow(id != current);
}

void CDlgShoppingList::SetSwellRadio() {
  const int id = model_.swell_mode == 1   ? IDC_SHOP_SWELL_NONE
                 : model_.swell_mode == 2 ? IDC_SHOP_SWELL_BLS
                                          : IDC_SHOP_SWELL_BOOKS;
  for (const int radio : {IDC_SHOP_SWELL_NONE, IDC_SHOP_SWELL_BLS, IDC_SHOP_SWELL_BOOKS})
    CheckDlgButton(radio, radio == id ? BST_CHECKED : BST_UNCHECKED);
}

void CDlgShoppingList::SortByKey() {
  // Clicking toggles between 2 and 1; coming from a column sort the first click gives 2.
  model_.sort_mode = model_.sort_mode == 2 ? 1 : 2;
  // A column sort had switched the food groups off, so the user's own grouping comes back before
  // presorting.
  if (column_sort_) {
    model_.separators = saved_separators_;
    column_sort_ = false;
    CheckDlgButton(IDC_SHOP_GROUPS, model_.separators);
  }
  model_.PresortLists();
  FillList();
  saved_separators_ = model_.separators;
}

// A click on a new column starts with the ascending mode, and further clicks alternate. For the
// name column the modes run 4, 3, 4; a change from amount mode 6 to the name gives 4 again.
void CDlgShoppingList::SortByColumn(int descending_mode, int ascending_mode) {
  model_.sort_mode = model_.sort_mode == ascending_mode ? descending_mode : ascending_mode;
  // Saved only on entering a column sort. A second column click would otherwise save the false set
  // below and lose the user's grouping.
  if (!column_sort_) {
    saved_separators_ = model_.separators;
    column_sort_ = true;
  }
  model_.separators = false;
  model_.PresortLists();
  CheckDlgButton(IDC_SHOP_GROUPS, BST_UNCHECKED);
  FillList();
}

// Collects the source anew, since the XY choice is applied while collecting and can't be changed
// on the finished list.
void CDlgShoppingList::ResolveXY() {
  const gui::ScopedWaitCursor wait;
  // Kept because the old items are released under the mode they were collected with, while the
  // model already holds the new one.
  const LONG old_mode = model_.xy_mode;
  model_.xy_mode = IsDlgButtonChecked(IDC_SHOP_RESOLVE_XY) ? 2 : 0;
  // Separators and condensed items go before the source they were built from is released.
  model_.RemoveSeparators();
  model_.ClearCondensedList();
  CPointerArray& source = model_.Source();
  BrunokGetRezListFromPlan(m_hWnd, nullptr, &source, 0, 5, old_mode);
  const CFK plan = model_.Plan();
  BrunokGetRezListFromPlan(m_hWnd, &plan, &source, 1, 3, model_.xy_mode);
  model_.LoadGroupList();
  model_.CondenseList();
  model_.PresortLists();
  FillList();
}

void CDlgShoppingList::TakePersons() {
  CString text;
  GetDlgItemText(IDC_SHOP_PERSONS, text);
  // Reads the number with a decimal comma or point and drops the fraction: "2,7" gives 2. Empty
  // text, letters or 0 give 1, and the result is capped at 9999. The value taken is written back
  // so that the field shows what is used.
  text = text.Left(11);
  text.Replace(',', '.');
  const double value = std::atof(text.c_str());
  model_.persons = value < 1 ? 1 : static_cast<LONG>(std::min(value, 9999.0));
  SetDlgItemText(IDC_SHOP_PERSONS, CString(std::to_string(model_.persons).c_str()));
  FillList();
  UpdateCountText();
}

void CDlgShoppingList::ShowNutrients() {
  // Read first, before any other window can open and the key be let go.
  const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  CPointerArray& shown = model_.Shown();
  const HWND plan_window = KTGetDlgHwndForPlan();
  KTSetDlgSubHwndForPlan(plan_window);
  std::vector<CFK> keys;
  const int count = static_cast<int>(list_.SendMessage(LB_GETSELCOUNT));
  if (count > 0) {
    std::vector<int> lines(static_cast<std::size_t>(count));
    list_.SendMessage(LB_GETSELITEMS, count, reinterpret_cast<LPARAM>(lines.data()));
    for (const int line : lines) {
      if (line < 0 || line >= shown.GetCount()) continue;
      const auto* item = static_cast<const ShopListItem*>(shown.GetAt(line));
      // Food group rows have no nutrients. Two selected rows of which one is a group therefore
      // leave one key and open the single display.
      if (ClassifyShopRow(&item->m_key) == 0) continue;
      keys.emplace_back(item->m_key.GetKeyTail().c_str(), 'b');
    }
  } else {
    // With nothing selected, the row at the caret is taken.
    const int caret = static_cast<int>(list_.SendMessage(LB_GETCARETINDEX));
    if (caret >= 0 && caret < shown.GetCount()) keys.push_back(static_cast<ShopListItem*>(shown.GetAt(caret))->m_key);
  }
  const CFK plan = model_.Plan();
  // The single display needs one key from a real selection without Shift. The caret's row, several
  // keys or Shift go to the multiple display, which is also told about Shift.
  if (keys.size() == 1 && count > 0 && !shift) {
    KDNutrientDisplay(m_hWnd, &keys[0], KLGetSVLNummerFromVerzehr(&plan, &keys[0]), 1, 0, 0);
  } else if (!keys.empty()) {
    CPointerArray key_list, servings;
    for (CFK& key : keys) {
      // The array holds pointers into the vector, so keys must not grow from here on. The serving
      // number travels as a value in the pointer slot.
      key_list.Add(&key);
      servings.Add(reinterpret_cast<void*>(static_cast<INT_PTR>(KLGetSVLNummerFromVerzehr(&plan, &key))));
    }
    KDNutrientDisplayMultiAdd(m_hWnd, &key_list, &servings, 1, shift);
  }
  KTSetDlgHwndForPlan(plan_window);
  KTSetDlgSubHwndForPlan(0);
  GotoDlgCtrl(list_.m_hWnd);
}

void CDlgShoppingList::Copy() {
  const CString name = model_.Plan().GetDisplayText();
  const CString text = (name.IsEmpty() ? CString("Einkaufsliste\n") : name + "\r\n") + model_.CopyText();
  // The clipboard requires a movable block; the extra byte holds the terminating zero that CF_TEXT
  // needs.
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, text.GetLength() + 1);
  if (!block) {
    win::ShowMessageBox(m_hWnd, "Kein Speicher mehr vorhanden.", "Einkaufsliste Kopieren.", MB_OK);
  } else {
    std::memcpy(GlobalLock(block), text.c_str(), static_cast<std::size_t>(text.GetLength()) + 1);
    GlobalUnlock(block);
    if (OpenClipboard(m_hWnd)) {
      EmptyClipboard();
      // On success the system owns the block and it must not be freed here; on failure it is still
      // ours.
      if (!SetClipboardData(CF_TEXT, block)) GlobalFree(block);
      CloseClipboard();
    } else {
      GlobalFree(block);
    }
  }
  GotoDlgCtrl(list_.m_hWnd);
}

void CDlgShoppingList::Print() {
  const CString name = model_.Plan().GetDisplayText();
  const CString text = (name.IsEmpty() ? CString("Einkaufsliste\n") : name + "\n") + model_.PrintText();
  KPrintNutrienListString(text.c_str(), m_hWnd);
  GotoDlgCtrl(list_.m_hWnd);
}

CString CDlgShoppingList::DocumentName() const {
  CString name = model_.Plan().GetDisplayText();
  // Version 6 gets a name of at most eight characters before the extension: "Wochenplan" becomes
  // "WochenpE.DOC", otherwise "Wochenplan - Einkaufsliste.DOC".
  if (KTGetWordVersion() == 6) {
    if (name.GetLength() >= 8) name = name.Left(7);
    name += "E";
  } else {
    name += " - Einkaufsliste";
  }
  return name + ".DOC";
}

void CDlgShoppingList::ToWord() {
  GotoDlgCtrl(list_.m_hWnd);
  const CString name = DocumentName();
  // The letter addresses the plan's client; without that file written it would address the last one.
  const CFK plan = model_.Plan();
  if (KLWriteLetterClient(&plan) == 0) KLWriteShopListToWord(&model_.CopyText(), &name);
}

void CDlgShoppingList::OnOK() {
  // Only closing with OK stores the XY choice, as 0 or 2; the constructor reads it back the next
  // time.
  KTWriteResolveXYRecipes(model_.xy_mode);
  CDialog::OnOK();
}

BOOL CDlgShoppingList::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  const int code = HIWORD(wparam);
  if (id == IDC_SHOP_PERSONS) {
    // Selects the whole number on entering the field, so typing replaces it.
    if (code == EN_SETFOCUS) SendDlgItemMessage(IDC_SHOP_PERSONS, EM_SETSEL, 0, -1);
    return CDialog::OnCommand(wparam, lparam);
  }
  if (code != BN_CLICKED) return CDialog::OnCommand(wparam, lparam);
  switch (id) {
    // Summarizing, keys and changed names affect only how lines are built, so FillList is enough.
    case IDC_SHOP_SUMMARIZE:
      model_.summarize = IsDlgButtonChecked(id) != 0;
      FillList();
      return TRUE;
    case IDC_SHOP_SHOW_KEYS:
      model_.show_keys = IsDlgButtonChecked(id) != 0;
      FillList();
      return TRUE;
    case IDC_SHOP_CHANGED_NAMES:
      model_.show_changed_names = IsDlgButtonChecked(id) != 0;
      FillList();
      return TRUE;
    case IDC_SHOP_GROUPS:
      // Flips the model's flag instead of reading the box, and then becomes the user's own
      // grouping, which ends a column sort's hold on it.
      model_.separators = !model_.separators;
      model_.PresortLists();
      FillList();
      saved_separators_ = model_.separators;
      column_sort_ = false;
      return TRUE;
    case IDC_SHOP_HEAD_KEY:
      SortByKey();
      return TRUE;
    case IDC_SHOP_HEAD_NAME:
      SortByColumn(3, 4);
      return TRUE;
    case IDC_SHOP_HEAD_AMOUNT:
      SortByColumn(5, 6);
      return TRUE;
    case IDC_SHOP_R0:
    case IDC_SHOP_R1:
    case IDC_SHOP_R2:
    case IDC_SHOP_R3:
      // UpdateRoundingButtons maps these steps back to the buttons, so both places must change
      // together.
      model_.rounding_step = id == IDC_SHOP_R0 ? 1 : id == IDC_SHOP_R1 ? 10 : id == IDC_SHOP_R2 ? 100 : 1000;
      FillList();
      return TRUE;
    case IDC_SHOP_SWELL_NONE:
    case IDC_SHOP_SWELL_BLS:
    case IDC_SHOP_SWELL_BOOKS:
      model_.swell_mode = id == IDC_SHOP_SWELL_NONE ? 1 : id == IDC_SHOP_SWELL_BLS ? 2 : 3;
      SetSwellRadio();
      // The swell factor enters while condensing, so unlike rounding it needs the condensed list
      // rebuilt.
      model_.CondenseList();
      FillList();
      return TRUE;
    case IDC_SHOP_RESOLVE_XY:
      ResolveXY();
      return TRUE;
    case IDC_SHOP_PERSONS_BUTTON:
      TakePersons();
      return TRUE;
    case IDC_SHOP_NUTRIENTS:
      ShowNutrients();
      return TRUE;
    case IDC_SHOP_COPY:
      Copy();
      return TRUE;
    case IDC_SHOP_PRINT:
      Print();
      return TRUE;
    case IDC_SHOP_WORD:
      ToWord();
      return TRUE;
    case IDC_SHOP_HELP:
      win::ShowMessageBox(m_hWnd, kGuide, "Kurzanleitung", MB_OK | MB_ICONQUESTION);
      GotoDlgCtrl(list_.m_hWnd);
      return TRUE;
    default:
      return CDialog::OnCommand(wparam, lparam);
  }
}

void ShowShoppingList(HWND parent, const CFK& plan, const char* plan_text, LONG persons, LONG summarize,
                      LONG show_keys) {
  CPointerArray items;
  {
    // The inner block ends the wait cursor before a message box or the dialog appears.
    const gui::ScopedWaitCursor wait;
    const LONG resolve = KTResolveXYRecipes();
    BrunokGetRezListFromPlan(parent, &plan, &items, 1, 3, resolve == 1 || resolve == 2 ? 2 : 0);
  }
  if (items.GetCount() == 0) {
    win::ShowMessageBox(parent, "Liste ist leer.", "Hinweis:", MB_OK);
  } else {
    CDlgShoppingList dialog(CWnd::FromHandle(parent), plan, plan_text, persons, &items, summarize, show_keys, 1, 1);
    dialog.DoModal();
  }
  // Runs for the empty list as well, and after the dialog's block has ended, because the dialog's
  // model works on this array until then. ResolveXY refills the same array, so whatever was
  // collected last is released here.
  BrunokGetRezListFromPlan(parent, nullptr, &items, 0, 5, 2);
}
