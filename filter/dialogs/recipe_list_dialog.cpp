/*
 * Shows the recipe selection held in Globals() as a list and moves the window that opened it from
 * recipe to recipe. Clicks on a line and the step buttons both end in SwitchEditor, which stores
 * the key and then posts a message to the parent. Line numbers serve directly as indexes into the
 * selection's entries, so the list has to keep their order. Cancel gives the caller its first key
 * back. A second small dialog lists text lines that it refers to but does not own.
 */
#include "dialogs/recipe_list_dialog.h"

#include <string>

#include "common/filter/compare_value.h"
#include "kulbra_dialog_ids.h"
#include "library/library_state.h"
#include "tamsil/tamsil.h"
#include "window/window_model.h"

namespace {

constexpr LONG kIngredientEditorPrefix = 5306000;

// The value with the unit of the nutrient, as a condition on it would show it.
CString ValueText(double value, LONG nutrient) {
  // -1 stands for a selection that is not sorted by a value, so there is no unit to show.
  if (nutrient == -1) return CString();
  char code[5] = {};
  // The id holds the four characters of the code with the first one in the lowest byte: 0x44434241
  // becomes "ABCD". The fifth byte of the array stays zero and ends the string.
  for (int i = 0; i < 4; ++i) code[i] = char((DWORD(nutrient) >> (8 * i)) & 0xFF);
  CKLFCompareValue condition;
  condition.SetNutrient(code);
  return condition.FormatValue(value);
}

}  // namespace

CKDSavenoRecipeList::CKDSavenoRecipeList(HWND parent, CFK* caller_key)
    : CDialog(IDD_SAVENO_RECIPE_LIST, CWnd::FromHandle(parent)), m_parent(parent), m_caller_key(caller_key) {
  // The copy is what OnCancel restores, because SwitchEditor may overwrite the caller's key while
  // the dialog is still open.
  if (caller_key != nullptr)
    m_initial_key = *caller_key;
  else
    m_initial_key.SetFromText(nullptr, 'b');
}

BOOL CKDSavenoRecipeList::OnInitDialog() {
  CDialog::OnInitDialog();
  m_list.SubclassDlgItem(IDC_RECIPES_LIST, this);
  int stops[] = {65, 275, 325, 375};
  m_list.SetTabStops(4, stops);
  m_list.ResetContent();
  const RecipeSelection& selection = Globals().recipes;
  int preselected = -1;
  const CString caller_text = m_caller_key ? m_caller_key->GetDisplayText() : CString();
  for (const RecipeSelectionEntry& entry : selection.entries) {
    CString line = entry.key.GetDisplayText() + "\t" + entry.name;
    // BuildRecipeSelection stores -1 for a recipe without a value, and such a line ends after the
    // name.
    if (entry.value != -1) line += "\t" + ValueText(entry.value, selection.value_nutrient);
    const int index = m_list.AddString(line);
    // Keys are compared by their display text. If several entries show the same text, the last one
    // is preselected.
    if (m_caller_key != nullptr && entry.key.GetDisplayText() == caller_text) preselected = index;
  }
  if (preselected >= 0) {
    m_list.SetCurSel(preselected);
    StepButtons(preselected);
  } else {
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_RECIPES_PREVIOUS), FALSE);
  }
  SetDlgItemText(IDOK, "Gehe zu");
  SetDlgItemText(IDCANCEL, "Abbruch");
  SetDlgItemText(IDC_RECIPES_PREVIOUS, "Voriges");
  SetDlgItemText(IDC_RECIPES_NEXT,
                 "N\xE4"
                 "chstes");
  SetDlgItemText(IDC_RECIPES_AT_ONCE, "  Sofort zum Rezept schalten");
  SetDlgItemText(IDC_RECIPES_EDITOR_STEPS, "  Schalter im Rezept Editor durch diese Liste");
  CheckDlgButton(IDC_RECIPES_AT_ONCE, m_switch_at_once ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_RECIPES_EDITOR_STEPS, m_editor_switches ? BST_CHECKED : BST_UNCHECKED);
  ::ShowWindow(::GetDlgItem(m_hWnd, IDC_RECIPES_EDITOR_STEPS), SW_HIDE);
  SetWindowText(CString("Rezeptliste: ") + selection.sort_description);
  // 0x80000000 in either coordinate means that no position has been saved yet, and the dialog then
  // stays where it was created.
  if (selection.saved_left != LONG(0x80000000) && selection.saved_top != LONG(0x80000000))
    ::SetWindowPos(m_hWnd, 0, selection.saved_left, selection.saved_top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  return TRUE;
}

// With three lines, index 0 disables the previous button, index 2 the next button, and index 1
// leaves both enabled.
void CKDSavenoRecipeList::StepButtons(int index) {
  const int last = m_list.GetCount() - 1;
  const bool previous = index > 0;
  const bool next = !(index == last && index != 0);
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_RECIPES_PREVIOUS), previous);
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_RECIPES_NEXT), next);
}

void CKDSavenoRecipeList::StoreSelection() {
  const int index = m_list.GetCurSel();
  RecipeSelection& selection = Globals().recipes;
  // Without a selection GetCurSel is negative, and neither the shared selection nor the caller's
  // key is changed.
  if (index < 0 || std::size_t(index) >= selection.entries.size()) return;
  selection.selected = selection.entries[std::size_t(index)].key;
  if (m_caller_key != nullptr) *m_caller_key = selection.selected;
}

void CKDSavenoRecipeList::SwitchEditor() {
  if (!m_switch_at_once || m_parent == 0) return;
  // The messages posted below carry fixed numbers and no key, so the key has to be stored before
  // they go out.
  StoreSelection();
  const CString prefix = T(kIngredientEditorPrefix);
  const std::string caption = GetWindowTitle(m_parent);
  // An ingredient editor is known by its window title: the prefix text followed directly by an
  // 'R'. The length is tested before that character is read.
  const bool ingredient_editor = caption.compare(0, std::size_t(prefix.GetLength()), prefix.c_str()) == 0 &&
                                 caption.size() > std::size_t(prefix.GetLength()) &&
                                 caption[std::size_t(prefix.GetLength())] == 'R';
  if (ingredient_editor)
    ::PostMessage(m_parent, WM_USER, 10, 0);
  else
    ::PostMessage(m_parent, kRecipeEditorMessage, 8, 0x130001);
}

void CKDSavenoRecipeList::Step(int by) {
  const int count = m_list.GetCount();
  const int current = m_list.GetCurSel();
  int target = -1;
  if (by < 0 && current > 0) target = current - 1;
  if (by > 0 && current < count - 1) target = current < 0 ? 0 : current + 1;
  if (target < 0) return;
  m_list.SetCurSel(target);
  // SetCurSel sends no LBN_SELCHANGE, so the buttons and the editor are brought up to date here.
  StepButtons(target);
  SwitchEditor();
}

void CKDSavenoRecipeList::OnOK() {
  StoreSelection();
  EndDialog(IDOK);
}

void CKDSavenoRecipeList::OnCancel() {
  if (m_caller_key != nullptr) *m_caller_key = m_initial_key;
  EndDialog(IDCANCEL);
}

BOOL CKDSavenoRecipeList::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  const int code = HIWORD(wparam);
  switch (id) {
    case IDC_RECIPES_PREVIOUS:
      if (code == BN_CLICKED) Step(-1);
      return TRUE;
    case IDC_RECIPES_NEXT:
      if (code == BN_CLICKED) Step(1);
      return TRUE;
    case IDC_RECIPES_LIST:
      if (code == LBN_SELCHANGE && m_list.GetCurSel() >= 0) {
        StepButtons(m_list.GetCurSel());
        SwitchEditor();
      }
      if (code == LBN_DBLCLK) OnOK();
      return TRUE;
    case IDC_RECIPES_AT_ONCE:
      m_switch_at_once = IsDlgButtonChecked(IDC_RECIPES_AT_ONCE) == BST_CHECKED;
      return TRUE;
    case IDC_RECIPES_EDITOR_STEPS:
      m_editor_switches = IsDlgButtonChecked(IDC_RECIPES_EDITOR_STEPS) == BST_CHECKED;
      return TRUE;
    default:
      return CDialog::OnCommand(wparam, lparam);
  }
}

// The position is read while the window still exists, and it is kept for the next opening whether
// the dialog ended with OK or Cancel.
void CKDSavenoRecipeList::OnDestroy() {
  RECT rect{};
  if (::GetWindowRect(m_hWnd, &rect)) {
    Globals().recipes.saved_left = rect.left;
    Globals().recipes.saved_top = rect.top;
  }
  CDialog::OnDestroy();
}

// The dialog keeps a reference to the lines, so the vector must live until the dialog is closed.
CKDSavenoConditions::CKDSavenoConditions(const std::vector<CString>& lines, CWnd* parent)
    : CDialog(IDD_SAVENO_CONDITIONS, parent), m_lines(lines) {}

BOOL CKDSavenoConditions::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(T(5348600));
  SetDlgItemText(IDCANCEL, T(5148600));
  const HWND list = ::GetDlgItem(m_hWnd, IDC_CONDITIONS_LIST);
  for (const CString& line : m_lines) ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
  ::SetFocus(list);
  // FALSE tells the dialog manager that the focus has already been set; TRUE would move it to the
  // first control.
  return FALSE;
}
