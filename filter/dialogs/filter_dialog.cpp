/*
 * Edits the pool's current filter and opens the dialogs that belong to it. Check box handlers
 * switch the filter's parts on and off, edit handlers open a sub-dialog on a part's data, and the
 * Refresh methods copy the filter's state to the controls after a change. The scope choice and the
 * consumed-only mark are kept in members and packed into one DWORD of the caller. The
 * administration dialog works on the same pool and calls back through the refresh methods.
 */
#include "dialogs/filter_dialog.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "common/allergy/allergen_groups.h"
#include "common/arrays/growable_arrays.h"
#include "dialogs/code_filter_dialog.h"
#include "dialogs/database_reads.h"
#include "dialogs/input_dialog.h"
#include "dialogs/nut_filter_dialog.h"
#include "dialogs/result_dialog.h"
#include "dialogs/sort_dialog.h"
#include "gui/system_metrics.h"
#include "kulbra_dialog_ids.h"
#include "library/library_state.h"
#include "model/filter_pool.h"
#include "model/list_text.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "window/window_model.h"

namespace {

// RefreshCandidateList appends this many dashes to a separator and IsSeparator takes them off
// again, so both must use the same count.
constexpr int kSeparatorDashes = 53;
constexpr LONG kRecentTerms = 20000;

// A zero type character is never protected, whatever Find returns for it.
bool IsProtectedType(char type) { return CString("RSCFEH").Find(type) >= 0 && type != '\0'; }

// A filter that only separates others in the lists: no part switched on or made, no links.
bool IsBare(const CKLFFilter& filter) {
  // Switching a part off keeps its object, so a filter that once had a pattern is no longer bare
  // even with the pattern off.
  return !filter.m_has_pattern && !filter.m_has_kind_mask && !filter.m_has_condition && !filter.m_has_allergen_part &&
         !filter.m_has_sort_word && !filter.m_pattern && !filter.m_kind_mask && !filter.m_condition &&
         !filter.m_allergen_part && filter.m_links.empty();
}

// An allergen part without allergens: each word holds its selector bit alone.
void MakeEmptyFlags(CAlFlags& flags) {
  flags.Clear();
  flags.SetSelectorBits();
}

}  // namespace

// Until they are replaced, the hooks do nothing: no client allergies are found, so
// OnHasAllergenPart keeps the part's own flags, and editing ends as cancelled, so
// OnEditAllergenPart takes nothing over.
FilterDialogHooks& FilterHooks() {
  static FilterDialogHooks hooks = [] {
    FilterDialogHooks defaults;
    defaults.client_allergies = [](const CFK&, CAlFlags&) -> LONG { return 0; };
    defaults.edit_allergens = [](HWND, LONG*, CAlFlags&) -> LONG { return IDCANCEL; };
    return defaults;
  }();
  return hooks;
}

CKDSavenoFilter::CKDSavenoFilter(CKLFFilterPool* pool, DWORD* search_word, LONG search_space, DWORD* search_mode,
                                 BOOL restricted_search, BOOL more_results, CFK* context_key, LONG key_format,
                                 CWnd* parent)
    : CDialog(IDD_SAVENO_FILTER, parent),
      m_more_results(more_results),
      m_restricted(restricted_search),
      m_pool(pool),
      m_search_space(search_space),
      m_search_word(search_word),
      m_context_key(context_key),
      m_search_mode(search_mode),
      m_key_format(key_format),
      m_parent(parent) {
  m_chosen_key.SetFromText(nullptr, 'b');
  // Every run starts on a new filter that is dropped unless it is kept.
  m_pool->NewFilter();
  // The low 16 bits hold the scope choice and the high 16 bits the consumed-only mark: 0x00010001
  // is the own scope with consumed items only. A null pointer counts as 0, the whole database.
  const DWORD word = m_search_word ? *m_search_word : 0;
  m_scope_choice = m_initial_scope_choice = LONG(word & 0xFFFF);
  m_only_consumed = m_initial_only_consumed = BOOL(word >> 16);
  // Only choice 1 is passed on here; choice 0 leaves extra_info as it was until OnScope writes it.
  if (m_scope_choice == 1 && (m_search_space <= 2 || m_search_space == 4)) Globals().extra_info = 1;
}

CKDSavenoFilter::~CKDSavenoFilter() {
  KTSetFilterSelectFlags(m_restricted, m_more_results);
  m_pool->Leave();
  // Destroying the window makes the dialog clear m_admin through its slot, so this has to happen
  // while the members still exist.
  if (m_admin) m_admin->DestroyWindow();
  // m_result can be set although its window is gone, hence the IsWindow test.
  if (m_result && ::IsWindow(m_result->m_hWnd)) m_result->DestroyWindow();
  m_result_view.reset();
  FreeColumnConditions();
  if (m_search_word) {
    // Search space 5 writes the word in any case, since SetScopeTexts may have cleared the
    // consumed mark without storing it. Elsewhere a free choice is already in the word from
    // WriteSearchWord, and only a choice forced by ApplyProtectedScope is put back to the initial
    // one.
    if (m_search_space == 5)
      *m_search_word = (DWORD(m_only_consumed) << 16) | DWORD(m_scope_choice & 0xFFFF);
    else if (!m_scope_choice_free)
      // A forced scope is not remembered.
      *m_search_word = (DWORD(m_only_consumed) << 16) | DWORD(m_initial_scope_choice & 0xFFFF);
  }
}

void CKDSavenoFilter::Enable(int id, bool on) const { ::EnableWindow(::GetDlgItem(m_hWnd, id), on); }
void CKDSavenoFilter::Show(int id, bool on) const { ::ShowWindow(::GetDlgItem(m_hWnd, id), on ? SW_SHOW : SW_HIDE); }
bool CKDSavenoFilter::Checked(int id) const { return IsDlgButtonChecked(id) == BST_CHECKED; }
void CKDSavenoFilter::Check(int id, bool on) { CheckDlgButton(id, on ? BST_CHECKED : BST_UNCHECKED); }

BOOL CKDSavenoFilter::OnInitDialog() {
  CDialog::OnInitDialog();
  PlaceDialog();
  SetScopeTexts();
  SetControlTexts();
  RefreshAll();
  FillRecentTerms();
  Enable(IDC_FILTER_RESULT, false);
  Check(IDC_FILTER_WHOLE, m_scope_choice == 0);
  Check(IDC_FILTER_SCOPE, m_scope_choice == 1);
  Check(IDC_FILTER_CONSUMED, m_only_consumed);
  // The general rules come first; the plan and protected scope rules below then narrow what they
  // allowed.
  ApplyScopeRules();
  // A mode outside 1 to 4 is shown as the nearest one, 0 as 1 and 7 as 4, without changing the
  // caller's word. The loop needs the four radio button ids to be consecutive.
  const DWORD mode = std::clamp<DWORD>(SearchMode(), 1, 4);
  for (DWORD m = 1; m <= 4; ++m) Check(int(IDC_FILTER_MODE_TOLERANT + m - 1), m == mode);
  Check(IDC_FILTER_RESTRICTED, m_restricted);
  if (m_search_space == 4) ApplyPlanScope();
  ApplyProtectedScope();
  // Tested on the check box and after the rules above, because they may have changed the scope. A
  // restricted search belongs to the whole database only.
  if (Checked(IDC_FILTER_SCOPE)) Enable(IDC_FILTER_RESTRICTED, false);
  KTSetDlgHwndForPlan(m_hWnd);
  ::SetFocus(::GetDlgItem(m_hWnd, IDC_FILTER_PATTERN));
  // FALSE tells the dialog manager that the focus has been set here. The focus on the pattern box
  // also reaches OnPatternFocus, which switches the pattern part on.
  return FALSE;
}

// Centred over the parent; the top at the menu window's top, else just below the maximised frame's.
void CKDSavenoFilter::PlaceDialog() {
  RECT own{};
  if (!::GetWindowRect(m_hWnd, &own)) return;
  const LONG width = own.right - own.left;
  const LONG height = own.bottom - own.top;
  LONG left = own.left;
  RECT parent{};
  // With a parent from 100 to 900 and a width of 400 this gives (1000 - 400) / 2 = 300, so the
  // dialog spans 300 to 700. Without a parent the left edge stays.
  if (m_parent && ::GetWindowRect(m_parent->m_hWnd, &parent)) left = (parent.left + parent.right - width) / 2;
  LONG top = 0;
  RECT menu{};
  if (const HWND menu_window = KTGetMenuHwnd(); menu_window && ::GetWindowRect(menu_window, &menu)) {
    top = menu.top;
  } else {
    POINT maximised{};
    KTGetMaxPosition(&maximised);
    top = maximised.y + 2 * ::GetSystemMetrics(SM_CYDLGFRAME);
  }
  ::MoveWindow(m_hWnd, left, top, width, height, TRUE);
}

void CKDSavenoFilter::SetScopeTexts() {
  // Search space 3 has no scope choice, and ApplyScopeRules hides these controls. Its computed
  // number, 5048002 + 3, would also be that of the consumed-only text.
  if (m_search_space != 3) {
    SetDlgItemText(IDC_FILTER_SCOPE_LABEL, T(5048000));
    SetDlgItemText(IDC_FILTER_WHOLE, T(m_search_space == 5 ? 5047999 : 5048001));
    SetDlgItemText(IDC_FILTER_SCOPE, T(5048002 + m_search_space));
    SetDlgItemText(IDC_FILTER_CONSUMED, T(5048005));
  }
  if (m_search_space == 1) {
    const HWND radio = ::GetDlgItem(m_hWnd, IDC_FILTER_SCOPE);
    RECT rect{};
    ::GetWindowRect(radio, &rect);
    // GetWindowRect gives screen coordinates, but MoveWindow wants those of the dialog's client
    // area. The button becomes 64 pixels wider and keeps its place.
    POINT corner{rect.left, rect.top};
    ::ScreenToClient(m_hWnd, &corner);
    ::MoveWindow(radio, corner.x, corner.y, rect.right - rect.left + 64, rect.bottom - rect.top, TRUE);
  }
  // These search spaces hide the consumed-only box, so a mark left from another run must not stay
  // in force unseen.
  if (m_search_space == 1 || m_search_space == 2 || m_search_space == 5) m_only_consumed = 0;
}

void CKDSavenoFilter::SetControlTexts() {
  struct Text {
    int id;
    LONG text;
  };
  static constexpr Text kTexts[] = {
      {IDC_FILTER_MODE_TOLERANT, 5148031},  {IDC_FILTER_MODE_WORD, 5148032},
      {IDC_FILTER_MODE_END, 5148033},       {IDC_FILTER_MODE_START, 5148034},
      {IDC_FILTER_HAS_PATTERN, 5048010},    {IDC_FILTER_HAS_KINDS, 5048011},
      {IDC_FILTER_EDIT_KINDS, 5148000},     {IDC_FILTER_HAS_CONDITION, 5048012},
      {IDC_FILTER_EDIT_CONDITION, 5148001}, {IDC_FILTER_HAS_ALLERGENS, 5048016},
      {IDC_FILTER_EDIT_ALLERGENS, 5148003}, {IDC_FILTER_HAS_SORT, 5048015},
      {IDC_FILTER_EDIT_SORT, 5148002},      {IDC_FILTER_LINKS_LABEL, 5048013},
      {IDC_FILTER_UNLINK, 5148011},         {IDC_FILTER_CANDIDATES_LABEL, 5048014},
      {IDC_FILTER_LINK, 5148010},           {IDC_FILTER_SEARCH, 5148024},
      {IDC_FILTER_RESULT, 5148023},         {IDCANCEL, 5148025},
      {IDC_FILTER_HELP, 5148026},           {IDC_FILTER_NEW, 5148027},
      {IDC_FILTER_SAVE, 5148020},           {IDC_FILTER_SAVE_AS, 5148021},
      {IDC_FILTER_ADMIN, 5148022},
  };
  for (const Text& text : kTexts) SetDlgItemText(text.id, T(text.text));
  SetDlgItemText(IDC_FILTER_RESTRICTED, "Eingeschr\xE4nkter Suchraum");
}

void CKDSavenoFilter::ApplyScopeRules() {
  // Search space 4 is left out because ApplyPlanScope rules its consumed box; this method runs
  // again at each scope change and would undo that.
  if (m_search_space != 4) Enable(IDC_FILTER_CONSUMED, m_search_space == 0 && m_scope_choice == 1);
  for (int id : {IDC_FILTER_SCOPE_LABEL, IDC_FILTER_WHOLE, IDC_FILTER_SCOPE, IDC_FILTER_CONSUMED})
    Show(id, m_search_space != 3);
  // Comes after the loop above, which shows all four controls, and hides the consumed box again.
  // With choice 0 the kinds cannot be switched; OnScope enables the box again for choice 1.
  if (m_search_space == 5) {
    Enable(IDC_FILTER_WHOLE, true);
    if (m_scope_choice == 0) Enable(IDC_FILTER_HAS_KINDS, false);
    Show(IDC_FILTER_SCOPE, true);
    Enable(IDC_FILTER_SCOPE, true);
    Show(IDC_FILTER_CONSUMED, false);
  }
  if (m_search_space == 1 || m_search_space == 2) Show(IDC_FILTER_CONSUMED, false);
}

// The current plan decides what its scope can offer.
void CKDSavenoFilter::ApplyPlanScope() {
  const auto& items = DatabaseReads().plan_items;
  // items(0) counts the whole plan and items(1) only what was consumed. An empty plan forces the
  // whole database and locks the choice, while a plan with nothing consumed loses only the
  // consumed mark.
  if (!items || items(0) == 0) {
    Enable(IDC_FILTER_SCOPE, false);
    Enable(IDC_FILTER_CONSUMED, false);
    m_scope_choice = 0;
    Check(IDC_FILTER_WHOLE, true);
    Check(IDC_FILTER_SCOPE, false);
    Enable(IDC_FILTER_WHOLE, false);
    Enable(IDC_FILTER_RESTRICTED, true);
  } else if (items(1) == 0) {
    m_only_consumed = 0;
    Check(IDC_FILTER_CONSUMED, false);
    Enable(IDC_FILTER_CONSUMED, false);
  }
}

// A delivered protocol or recipe is always searched in its own scope.
void CKDSavenoFilter::ApplyProtectedScope() {
  if (!m_context_key || m_search_space == 5) return;
  const CString provider = m_context_key->GetProvider();
  // The scope is forced only if all three hold: a protected type letter, a two-character provider,
  // and a provider whose data the user may not edit.
  if (!IsProtectedType(m_context_key->GetTypeChar()) || provider.GetLength() != 2 || KTTestIfCanEdit(provider)) return;
  Check(IDC_FILTER_SCOPE, true);
  Check(IDC_FILTER_WHOLE, false);
  Enable(IDC_FILTER_WHOLE, false);
  Enable(IDC_FILTER_RESTRICTED, false);
  // OnScope stores the forced choice in the caller's word for the time of the dialog. Clearing
  // m_scope_choice_free afterwards makes the destructor restore the initial choice.
  OnScope(1);
  m_scope_choice_free = 0;
}

void CKDSavenoFilter::FillRecentTerms() {
  const HWND combo = ::GetDlgItem(m_hWnd, IDC_FILTER_PATTERN);
  // CB_RESETCONTENT also empties the edit field, so what the user typed is saved here and put back
  // at the end.
  CString kept;
  GetDlgItemText(IDC_FILTER_PATTERN, kept);
  ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
  CPointerArray* terms = nullptr;
  if (KTGetIniList(kRecentTerms, &terms) == 0 && terms) {
    for (int i = 0; i < terms->GetCount(); ++i)
      if (const auto* term = static_cast<const CString*>(terms->GetAt(i)))
        ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(term->c_str()));
  }
  SetDlgItemText(IDC_FILTER_PATTERN, kept);
}

void CKDSavenoFilter::WriteSearchWord() {
  // The same packing as the constructor reads: consumed 1 and choice 0 give 0x00010000.
  if (m_search_word) *m_search_word = (DWORD(m_only_consumed) << 16) | DWORD(m_scope_choice & 0xFFFF);
}

void CKDSavenoFilter::OnScope(LONG choice) {
  // The member is set first, because WriteSearchWord, ApplyScopeRules and RefreshKindMask read it.
  m_scope_choice = choice;
  WriteSearchWord();
  ApplyScopeRules();
  Enable(IDC_FILTER_RESTRICTED, choice == 0);
  CKLFFilter* filter = m_pool->GetCurrent();
  // Only while the part follows the client: once the user has edited the allergens, a scope change
  // leaves the chosen mode alone.
  if (m_search_space == 0 && m_follows_client_allergies && filter && filter->UsesAllergenPart()) {
    // Free of the client's allergens in the whole database, containing them in the protocol.
    filter->m_allergen_part->m_mode = choice;
    RefreshAllergenPart();
  }
  if (m_search_space <= 2 || m_search_space == 4) Globals().extra_info = choice;
  if (m_search_space == 5) {
    Enable(IDC_FILTER_HAS_KINDS, choice == 1);
    // The kind controls follow their check box again.
    RefreshKindMask();
  }
}

void CKDSavenoFilter::EnableDialogs(BOOL enable) {
  ::EnableWindow(m_hWnd, enable);
  // A modal sub-dialog disables just its owner; the modeless companions have to be disabled by
  // hand, or they could change the pool while it is open. Every call with 0 needs one with 1 after
  // it.
  if (m_admin) ::EnableWindow(m_admin->m_hWnd, enable);
  if (m_result && ::IsWindow(m_result->m_hWnd)) ::EnableWindow(m_result->m_hWnd, enable);
}

void CKDSavenoFilter::RefreshAll() {
  RefreshTitle();
  RefreshPattern();
  RefreshKindMask();
  RefreshCondition();
  RefreshAllergenPart();
  RefreshLinkList();
  RefreshCandidateList();
  RefreshSortWord();
}

void CKDSavenoFilter::RefreshTitle() { SetWindowText(CString(T(5348000)) + m_pool->GetCurrentName()); }

void CKDSavenoFilter::RefreshPattern() {
  // The current filter may be null; the part is then shown as off and empty, as in the Refresh
  // methods below.
  const CKLFFilter* filter = m_pool->GetCurrent();
  Check(IDC_FILTER_HAS_PATTERN, filter && filter->m_has_pattern);
  SetDlgItemText(IDC_FILTER_PATTERN, filter && filter->m_pattern ? filter->m_pattern->c_str() : "");
}

void CKDSavenoFilter::RefreshKindMask() {
  const CKLFFilter* filter = m_pool->GetCurrent();
  const bool on = filter && filter->m_has_kind_mask;
  Check(IDC_FILTER_HAS_KINDS, on);
  // In search space 5 the kinds do not apply to choice 0. The controls go grey, but the filter
  // keeps its flag and the box its check.
  const bool usable = on && !(m_search_space == 5 && m_scope_choice == 0);
  Enable(IDC_FILTER_EDIT_KINDS, usable);
  Enable(IDC_FILTER_KINDS, usable);
  // The text comes from the object and not from the flag, so a mask that is switched off still
  // shows what it would let through.
  SetDlgItemText(IDC_FILTER_KINDS,
                 filter && filter->m_kind_mask ? CKLFKindMaskListText(*filter->m_kind_mask).GetText() : CString());
}

void CKDSavenoFilter::RefreshCondition() {
  const CKLFFilter* filter = m_pool->GetCurrent();
  const bool on = filter && filter->m_has_condition;
  Check(IDC_FILTER_HAS_CONDITION, on);
  Enable(IDC_FILTER_CONDITION, on);
  Enable(IDC_FILTER_EDIT_CONDITION, on);
  SetDlgItemText(IDC_FILTER_CONDITION, filter && filter->m_condition ? filter->m_condition->GetText() : CString());
}

void CKDSavenoFilter::RefreshAllergenPart() {
  const CKLFFilter* filter = m_pool->GetCurrent();
  const bool on = filter && filter->m_has_allergen_part;
  Check(IDC_FILTER_HAS_ALLERGENS, on);
  Enable(IDC_FILTER_ALLERGENS, on);
  Enable(IDC_FILTER_EDIT_ALLERGENS, on);
  SetDlgItemText(IDC_FILTER_ALLERGENS,
                 filter && filter->m_allergen_part ? filter->m_allergen_part->GetLabel() : CString());
}

void CKDSavenoFilter::RefreshSortWord() {
  const CKLFFilter* filter = m_pool->GetCurrent();
  const bool on = filter && filter->m_has_sort_word;
  Check(IDC_FILTER_HAS_SORT, on);
  Enable(IDC_FILTER_SORT, on);
  Enable(IDC_FILTER_EDIT_SORT, on);
  SetDlgItemText(IDC_FILTER_SORT, SortWordText(filter ? filter->m_sort_word : 0));
}

void CKDSavenoFilter::RefreshLinkList() {
  const HWND list = ::GetDlgItem(m_hWnd, IDC_FILTER_LINKS);
  ::SendMessage(list, LB_RESETCONTENT, 0, 0);
  if (const CKLFFilter* filter = m_pool->GetCurrent())
    for (const CKLFFilter* link : filter->m_links)
      ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(link->m_name.c_str()));
  LinkButtonRule();
}

void CKDSavenoFilter::RefreshCandidateList() {
  const HWND list = ::GetDlgItem(m_hWnd, IDC_FILTER_CANDIDATES);
  ::SendMessage(list, LB_RESETCONTENT, 0, 0);
  std::vector<int> indices;
  m_pool->GetLinkCandidates(indices);
  for (const int index : indices) {
    const CKLFFilter* filter = m_pool->GetAt(index);
    if (!filter) continue;
    CString text = filter->m_name;
    // A bare filter named "Obst---" is shown with 53 more dashes, 60 characters in all, as a
    // dividing line. A filter with that name and any part or link is shown unchanged.
    if (text.GetLength() >= 3 && text.Right(3) == "---" && IsBare(*filter)) text += CString('-', kSeparatorDashes);
    // The candidates are a selection from the pool, so a line number is not a pool index. The
    // index is stored with the line, at the position LB_ADDSTRING reports, and AddLinks reads it
    // from there.
    const LRESULT item = ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    ::SendMessage(list, LB_SETITEMDATA, WPARAM(item), LPARAM(index));
  }
  LinkButtonRule();
}

void CKDSavenoFilter::LinkButtonRule() {
  // An empty list has nothing to link or unlink, so its button goes grey. This must run after each
  // change to either list.
  Enable(IDC_FILTER_UNLINK, ::SendMessage(::GetDlgItem(m_hWnd, IDC_FILTER_LINKS), LB_GETCOUNT, 0, 0) > 0);
  Enable(IDC_FILTER_LINK, ::SendMessage(::GetDlgItem(m_hWnd, IDC_FILTER_CANDIDATES), LB_GETCOUNT, 0, 0) > 0);
}

BOOL CKDSavenoFilter::IsSeparator(const CString& name) const {
  CString bare = name;
  const CString dashes('-', kSeparatorDashes);
  // Takes the text as the candidate list shows it and removes the added dashes to get back to the
  // filter's name; a shorter text is looked up as it is.
  if (bare.GetLength() >= kSeparatorDashes && bare.Right(kSeparatorDashes) == dashes)
    bare = bare.Left(bare.GetLength() - kSeparatorDashes);
  const CKLFFilter* filter = m_pool->GetAt(m_pool->FindByName(bare));
  // The filter's content decides, not its name: a bare filter without dashes counts as a separator
  // too, and an unknown name does not.
  return filter && IsBare(*filter) ? 1 : 0;
}

void CKDSavenoFilter::OnHasPattern() {
  CKLFFilter* filter = m_pool->GetCurrent();
  if (!filter) return;
  filter->m_has_pattern = Checked(IDC_FILTER_HAS_PATTERN);
  // A part that is switched on has its object from here on; the handlers of the kinds, the
  // condition and the allergens keep the same rule. An existing pattern is kept.
  if (filter->m_has_pattern && !filter->m_pattern) filter->m_pattern = std::make_unique<CString>();
  RefreshPattern();
}

void CKDSavenoFilter::OnPatternFocus(bool gets) {
  CKLFFilter* filter = m_pool->GetCurrent();
  if (!filter) return;
  // Entering the box is taken as wanting a pattern, so the part is switched on before anything is
  // typed. The text goes into the filter on leaving, cut to kPatternLength; a mouse click on a
  // button moves the focus first, so its handler finds the new text.
  if (gets) {
    Check(IDC_FILTER_HAS_PATTERN, true);
    filter->m_has_pattern = 1;
    if (!filter->m_pattern) filter->m_pattern = std::make_unique<CString>();
  } else if (Checked(IDC_FILTER_HAS_PATTERN)) {
    CString text;
    GetDlgItemText(IDC_FILTER_PATTERN, text);
    if (!filter->m_pattern) filter->m_pattern = std::make_unique<CString>();
    *filter->m_pattern = text.Left(CKLFFilter::kPatternLength);
  }
}

void CKDSavenoFilter::OnHasKindMask() {
  CKLFFilter* filter = m_pool->GetCurrent();
  if (!filter) return;
  filter->m_has_kind_mask = Checked(IDC_FILTER_HAS_KINDS);
  if (filter->m_has_kind_mask && !filter->m_kind_mask) filter->m_kind_mask = std::make_unique<CKLFKindMask>();
  RefreshKindMask();
}

void CKDSavenoFilter::OnEditKindMask() {
  CKLFFilter* filter = m_pool->GetCurrent();
  // Without a mask there is nothing to edit; checking the box makes one.
  if (!filter || !filter->m_kind_mask) return;
  EnableDialogs(0);
  // The dialog works on the filter's own flags and writes them on OK only, so Cancel needs no copy
  // to go back to.
  CKDSavenoCodeFilter dialog(filter->m_kind_mask->m_flags, this);
  const INT_PTR result = dialog.DoModal();
  EnableDialogs(1);
  if (result == IDOK) RefreshKindMask();
}

void CKDSavenoFilter::OnHasCondition() {
  CKLFFilter* filter = m_pool->GetCurrent();
  if (!filter) return;
  filter->m_has_condition = Checked(IDC_FILTER_HAS_CONDITION);
  // "VC" per 100 g from 0 without an upper limit.
  if (filter->m_has_condition && !filter->m_condition) filter->m_condition = std::make_unique<CKLFCompareValue>();
  RefreshCondition();
}

void CKDSavenoFilter::OnEditCondition() {
  CKLFFilter* filter = m_pool->GetCurrent();
  // The dialog gets a bare pointer to the condition, which the filter goes on owning and which
  // must exist.
  if (!filter || !filter->m_condition) return;
  EnableDialogs(0);
  CKDSavenoNutFilter dialog(filter->m_condition.get(), this);
  const INT_PTR result = dialog.DoModal();
  EnableDialogs(1);
  if (result == IDOK) RefreshCondition();
}

void CKDSavenoFilter::OnHasAllergenPart() {
  CKLFFilter* filter = m_pool->GetCurrent();
  if (!filter) return;
  if (!Checked(IDC_FILTER_HAS_ALLERGENS)) {
    // Only the flag is cleared; the allergens stay in the part and return when the box is checked
    // again, unless a client's set replaces them.
    filter->m_has_allergen_part = 0;
    RefreshAllergenPart();
    return;
  }
  CAlFlags client;
  MakeEmptyFlags(client);
  LONG found = 0;
  // The client's allergies are looked up only in the search spaces 0 and 4, and only until the
  // user has edited the allergens.
  const bool follow = (m_search_space == 0 || m_search_space == 4) && m_follows_client_allergies;
  if (follow) {
    // The window is set for the time of the query and reset to 0 after it, so both calls must stay
    // around the hook.
    KTSetFlagHwnd(m_hWnd);
    CFK key;
    key.SetFromText(nullptr, 'b');
    if (KTGetGV())
      KTGetGV2(&key);
    else
      KTGetClient2(&key);
    if (FilterHooks().client_allergies) found = FilterHooks().client_allergies(key, client);
    // The flag query enables the system's windows; this dialog is still modal over them.
    KTEnableQuillarWindows(0);
    KTSetFlagHwnd(0);
  }
  filter->m_has_allergen_part = 1;
  if (!filter->m_allergen_part) {
    filter->m_allergen_part = std::make_unique<CKLFAllergenPart>();
    // A new part starts without allergens but with its selector bits, and stays so when no client
    // allergies are found.
    MakeEmptyFlags(filter->m_allergen_part->m_flags);
  }
  // A found client set replaces the part's flags, also those of a part made earlier. The mode
  // follows the scope as in OnScope: 0 for free of the allergens, 1 for containing them.
  if (follow && found) {
    filter->m_allergen_part->m_mode = m_scope_choice;
    filter->m_allergen_part->m_flags = client;
    filter->m_allergen_part->m_flags.SetSelectorBits();
  }
  RefreshAllergenPart();
}

void CKDSavenoFilter::OnEditAllergenPart() {
  CKLFFilter* filter = m_pool->GetCurrent();
  if (!filter || !filter->m_allergen_part || !FilterHooks().edit_allergens) return;
  CKLFAllergenPart& part = *filter->m_allergen_part;
  // The group entries are derived from the single allergens just before editing, so the hook can
  // show them. The clearing after the hook must run before RefreshAllergenPart builds the label
  // from the flags.
  MarkAllergenGroups(part.m_flags.m_contains);
  EnableDialogs(0);
  const LONG result = FilterHooks().edit_allergens(m_hWnd, &part.m_mode, part.m_flags);
  EnableDialogs(1);
  // The group entries are only shown; the stored set never keeps them, also after Cancel.
  ClearAllergenGroups(part.m_flags.m_contains);
  if (result == 1) {
    // The set is now the user's own, so neither a scope change nor checking the box again may
    // overwrite it with the client's.
    m_follows_client_allergies = 0;
    RefreshAllergenPart();
  }
}

void CKDSavenoFilter::OnHasSortWord() {
  CKLFFilter* filter = m_pool->GetCurrent();
  if (!filter) return;
  // The sort word is a plain number in the filter, so unlike the other parts it needs no object
  // made here.
  filter->m_has_sort_word = Checked(IDC_FILTER_HAS_SORT);
  RefreshSortWord();
}

void CKDSavenoFilter::OnEditSortWord() {
  CKLFFilter* filter = m_pool->GetCurrent();
  if (!filter) return;
  EnableDialogs(0);
  // The dialog gets the address of the filter's own sort word; after OK only the display has to
  // catch up.
  CKDSavenoSort dialog(&filter->m_sort_word, this);
  const INT_PTR result = dialog.DoModal();
  EnableDialogs(1);
  if (result == IDOK) RefreshSortWord();
}

void CKDSavenoFilter::OnCandidatesSelected() {
  const HWND list = ::GetDlgItem(m_hWnd, IDC_FILTER_CANDIDATES);
  const int count = int(::SendMessage(list, LB_GETCOUNT, 0, 0));
  bool any = false;
  bool linkable = false;
  for (int i = 0; i < count; ++i) {
    if (::SendMessage(list, LB_GETSEL, WPARAM(i), 0) <= 0) continue;
    any = true;
    char buffer[256] = {};
    ::SendMessage(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(buffer));
    if (!IsSeparator(buffer)) linkable = true;
  }
  // A selection of separators alone disables linking, and one real filter among them is enough to
  // allow it. With nothing selected the button stays as it is.
  if (any) Enable(IDC_FILTER_LINK, linkable);
}

void CKDSavenoFilter::AddLinks() {
  const HWND candidates = ::GetDlgItem(m_hWnd, IDC_FILTER_CANDIDATES);
  const HWND links = ::GetDlgItem(m_hWnd, IDC_FILTER_LINKS);
  const int count = int(::SendMessage(candidates, LB_GETCOUNT, 0, 0));
  int added = 0;
  for (int i = 0; i < count; ++i) {
    if (::SendMessage(candidates, LB_GETSEL, WPARAM(i), 0) <= 0) continue;
    char buffer[256] = {};
    ::SendMessage(candidates, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(buffer));
    const CString text = buffer;
    // Separators caught up in a wider selection are passed over without a message, while a refused
    // filter is named in one.
    if (IsSeparator(text)) continue;
    const int index = int(::SendMessage(candidates, LB_GETITEMDATA, WPARAM(i), 0));
    if (m_pool->LinkToCurrent(index)) {
      ::SendMessage(links, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
      ++added;
    } else {
      win::ShowMessageBox(m_hWnd, CString(T(9448000)) + text, T(9000000), MB_OK | MB_ICONERROR);
    }
  }
  // The candidates are rebuilt only after the loop, since a refill would drop the selection and
  // the lines still being walked.
  if (added > 0) RefreshCandidateList();
  LinkButtonRule();
}

void CKDSavenoFilter::RemoveLinks() {
  const HWND links = ::GetDlgItem(m_hWnd, IDC_FILTER_LINKS);
  const int count = int(::SendMessage(links, LB_GETCOUNT, 0, 0));
  std::vector<int> selected;
  for (int i = 0; i < count; ++i)
    if (::SendMessage(links, LB_GETSEL, WPARAM(i), 0) > 0) selected.push_back(i);
  // Each removal moves the later links up by one.
  for (std::size_t k = 0; k < selected.size(); ++k) {
    // With 1, 3 and 4 selected, the positions become 1, 2 and 2. The list and the filter's links
    // must be in the same order, because one position serves both calls below.
    const int position = selected[k] - int(k);
    m_pool->UnlinkFromCurrent(position);
    ::SendMessage(links, LB_DELETESTRING, WPARAM(position), 0);
  }
  // An unlinked filter may be a candidate again. The refill also sets both link buttons, so no
  // separate call is needed.
  RefreshCandidateList();
}

void CKDSavenoFilter::OnNew() {
  m_pool->NewFilter();
  RefreshAll();
  // The administration list uses its line numbers as pool indices, so it is refilled whenever this
  // dialog may have changed the pool.
  if (m_admin) m_admin->FillList();
}

void CKDSavenoFilter::OnSave() {
  m_pool->Commit();
  if (m_admin) m_admin->FillList();
  RecentTermStep();
}

void CKDSavenoFilter::OnSaveAs() {
  const CString name = m_pool->GetCurrentName();
  char buffer[CKLFFilter::kNameLength + 1] = {};
  // The input starts with the current name, filled with blanks to the full length. The buffer has
  // one byte more, which stays zero and ends the text.
  const CString padded = PadOrCut(name, ' ', CKLFFilter::kNameLength);
  std::memcpy(buffer, padded.c_str(), std::size_t(padded.GetLength()));
  EnableDialogs(0);
  CKDSavenoInput input(CString(T(5348000)) + name, T(5348103), buffer, CKLFFilter::kNameLength, name,
                       CKDSavenoInput::kFilterNameCharacters, 1, 0, this);
  const INT_PTR result = input.DoModal();
  EnableDialogs(1);
  // After Cancel the pool is unchanged and no term is recorded.
  if (result != IDOK) return;
  m_pool->Keep(buffer);
  RefreshTitle();
  RefreshCandidateList();
  if (m_admin) m_admin->FillList();
  RecentTermStep();
}

void CKDSavenoFilter::RecentTermStep() {
  if (!Checked(IDC_FILTER_HAS_PATTERN)) return;
  CString text;
  // The term is read from the control, not from the filter, so it is the text as it stands in the
  // box now.
  GetDlgItemText(IDC_FILTER_PATTERN, text);
  if (text.IsEmpty()) return;
  LONG changed = 0;
  KTAddToARecentList(kRecentTerms, text, &changed);
  // The combo box is rebuilt only when the stored list reports a change.
  if (changed) FillRecentTerms();
}

void CKDSavenoFilter::OnAdministration() {
  // There is at most one administration dialog; a second request brings the open one to the front.
  if (m_admin) {
    ::BringWindowToTop(m_admin->m_hWnd);
    return;
  }
  // The administration dialog deletes itself when its window goes and clears this member then.
  m_admin = new CKDSavenoAdmin(m_pool, this, &m_admin, m_parent);
}

// The Enter key arrives here as IDOK and starts the same search as the search button.
void CKDSavenoFilter::OnOK() { OnButtonSearch(); }

void CKDSavenoFilter::OnCancel() {
  UpdateData(TRUE);
  EndDialog(IDCANCEL);
}

BOOL CKDSavenoFilter::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  const int code = HIWORD(wparam);
  const bool clicked = code == BN_CLICKED;
  switch (id) {
    case IDC_FILTER_HAS_PATTERN:
      if (clicked) OnHasPattern();
      break;
    case IDC_FILTER_PATTERN:
      if (code == CBN_SETFOCUS) OnPatternFocus(true);
      if (code == CBN_KILLFOCUS) OnPatternFocus(false);
      break;
    case IDC_FILTER_HAS_KINDS:
      if (clicked) OnHasKindMask();
      break;
    case IDC_FILTER_EDIT_KINDS:
      if (clicked) OnEditKindMask();
      break;
    case IDC_FILTER_HAS_CONDITION:
      if (clicked) OnHasCondition();
      break;
    case IDC_FILTER_EDIT_CONDITION:
      if (clicked) OnEditCondition();
      break;
    case IDC_FILTER_HAS_ALLERGENS:
      if (clicked) OnHasAllergenPart();
      break;
    case IDC_FILTER_EDIT_ALLERGENS:
      if (clicked) OnEditAllergenPart();
      break;
    case IDC_FILTER_HAS_SORT:
      if (clicked) OnHasSortWord();
      break;
    case IDC_FILTER_EDIT_SORT:
      if (clicked) OnEditSortWord();
      break;
    case IDC_FILTER_WHOLE:
      if (clicked) OnScope(0);
      break;
    case IDC_FILTER_SCOPE:
      if (clicked) OnScope(1);
      break;
    case IDC_FILTER_CONSUMED:
      if (clicked) {
        // The mark goes to the caller's word at once, as a scope change does.
        m_only_consumed = Checked(IDC_FILTER_CONSUMED);
        WriteSearchWord();
        ApplyScopeRules();
      }
      break;
    case IDC_FILTER_RESTRICTED:
      // Kept in the member until the destructor passes it to KTSetFilterSelectFlags.
      if (clicked) m_restricted = Checked(IDC_FILTER_RESTRICTED);
      break;
    case IDC_FILTER_MODE_TOLERANT:
    case IDC_FILTER_MODE_WORD:
    case IDC_FILTER_MODE_END:
    case IDC_FILTER_MODE_START:
      // The ids are consecutive, so the second button gives 1 + 1 = 2. The caller's mode changes
      // at once and is not taken back on Cancel.
      if (clicked && m_search_mode) *m_search_mode = DWORD(id - IDC_FILTER_MODE_TOLERANT + 1);
      break;
    case IDC_FILTER_LINK:
      if (clicked) AddLinks();
      break;
    case IDC_FILTER_CANDIDATES:
      if (code == LBN_DBLCLK) AddLinks();
      if (code == LBN_SELCHANGE) OnCandidatesSelected();
      break;
    case IDC_FILTER_UNLINK:
      if (clicked) RemoveLinks();
      break;
    case IDC_FILTER_LINKS:
      if (code == LBN_DBLCLK) RemoveLinks();
      break;
    case IDC_FILTER_SEARCH:
      if (clicked) OnOK();
      // The search is fully handled here, so unlike the other commands it is not passed on to the
      // base class.
      return TRUE;
    case IDC_FILTER_RESULT:
      // Until a search has made a result dialog there is nothing to bring to the front.
      if (clicked && m_result) ::BringWindowToTop(m_result->m_hWnd);
      break;
    case IDC_FILTER_NEW:
      if (clicked) OnNew();
      break;
    case IDC_FILTER_SAVE:
      if (clicked) OnSave();
      break;
    case IDC_FILTER_SAVE_AS:
      if (clicked) OnSaveAs();
      break;
    case IDC_FILTER_ADMIN:
      if (clicked) OnAdministration();
      break;
    case IDC_FILTER_HELP:
      if (clicked) KTAufrufHilfe(m_hWnd, 110);
      break;
    default:
      break;
  }
  // The base class gets the remaining commands as well, among them IDOK and IDCANCEL, which it
  // turns into OnOK and OnCancel.
  return CDialog::OnCommand(wparam, lparam);
}
