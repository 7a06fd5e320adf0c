#pragma once
// CKDSavenoFilter: the foodstuff filter dialog (104). It edits the pool's current filter in place - text
// pattern, BLS kinds, nutrient condition, allergen part, sort word and links - keeps it, also under a
// new name, and owns the modeless administration and result dialogs. "&Suchen" runs the merged filter
// through the database library and hands the hits to the result dialog as a result view; the allergy
// dialogs of the display library are reached through FilterDialogHooks, which the library installs
// when it loads.

#include <functional>
#include <memory>
#include <vector>

#include "common/allergy/al_flags.h"
#include "common/arrays/growable_arrays.h"
#include "common/filter/column_window.h"
#include "common/filter/kind_mask.h"
#include "common/key/foodstuff_key.h"
#include "dialogs/admin_dialog.h"
#include "framework/cstring.h"
#include "framework/types.h"
#include "gui_controls/dialog.h"
#include "view/result_view.h"

class CKLFFilterPool;
class CKLFMergedFilter;
class CKDSavenoResult;

struct FilterDialogHooks {
  // The allergy flags of a client or catering group: 1 with the eight words (selector bits forced) in the
  // set, 0 when it has none.
  std::function<LONG(const CFK& key, CAlFlags& flags)> client_allergies;
  // The allergen and aversion dialog on the set and the mode word; 1 for OK.
  std::function<LONG(HWND owner, LONG* mode, CAlFlags& flags)> edit_allergens;
};

// The hooks every filter dialog uses; by default no client flags and no allergen dialog.
FilterDialogHooks& FilterHooks();

class CKDSavenoFilter : public CDialog, public FilterDialogGroup {
 public:
  CKDSavenoFilter(CKLFFilterPool* pool, DWORD* search_word, LONG search_space, DWORD* search_mode,
                  BOOL restricted_search, BOOL more_results, CFK* context_key, LONG key_format, CWnd* parent);
  ~CKDSavenoFilter() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;

  void EnableDialogs(BOOL enable) override;
  void RefreshAll() override;
  void RefreshLinkList() override;
  void RefreshCandidateList() override;
  HWND EditorWindow() const override { return m_hWnd; }
  // 1 when the text, a trailing run of 53 dashes removed, names a pool filter without parts and links.
  BOOL IsSeparator(const CString& name) const;
  // After keeping a filter or a successful search: the pattern goes to the front of the recent terms.
  void RecentTermStep();
  // "&Suchen" and Enter: combines the filter, searches and shows the hits in the result dialog.
  void OnButtonSearch();
  // The result dialog took foods: the key is kept as the chosen one and the dialog ends with IDOK.
  void Take(const CFK& key, CPointerArray* keys);
  // The foods handed over in multi selection: the caller's key texts and callback.
  void PassToCaller(CPointerArray* keys);
  // The key texts of the foods in the caller's array, the previous array freed (multi selection).
  void StoreCallerKeyTexts(const std::vector<CString>& texts);

  CKDSavenoResult* ResultDialog() const { return m_result; }
  CKLFResultView* ResultView() const { return m_result_view.get(); }
  const std::vector<CString>& DescriptionLines() const { return m_description_lines; }
  CFK* ContextKey() const { return m_context_key; }
  LONG KeyFormat() const { return m_key_format; }
  CWnd* ParentWindow() const { return m_parent; }
  const CPointerArray& ColumnConditions() const { return m_column_conditions; }
  CKLFColumnWindow& ColumnWindow() { return m_column_window; }

  CKDSavenoAdmin* AdminDialog() const { return m_admin; }
  LONG SearchSpace() const { return m_search_space; }
  LONG ScopeChoice() const { return m_scope_choice; }
  BOOL OnlyConsumed() const { return m_only_consumed; }
  BOOL RestrictedSearch() const { return m_restricted; }
  DWORD SearchMode() const { return m_search_mode ? *m_search_mode : 1; }
  BOOL FollowsClientAllergies() const { return m_follows_client_allergies; }

  // Filled in by the multi-selection entry before the dialog runs.
  CFK m_chosen_key;
  BOOL m_multi_selection = 0;
  LONG* m_caller_count = nullptr;
  char*** m_caller_keys = nullptr;
  LPARAM m_callback_data = 0;
  void (*m_callback)(CPointerArray* keys, LPARAM data) = nullptr;

 private:
  void PlaceDialog();
  void SetScopeTexts();
  void SetControlTexts();
  void ApplyScopeRules();
  void ApplyPlanScope();
  void ApplyProtectedScope();
  void FillRecentTerms();
  void WriteSearchWord();
  void OnScope(LONG choice);
  void LinkButtonRule();

  void RefreshTitle();
  void RefreshPattern();
  void RefreshKindMask();
  void RefreshCondition();
  void RefreshAllergenPart();
  void RefreshSortWord();

  void OnHasPattern();
  void OnPatternFocus(bool gets);
  void OnHasKindMask();
  void OnEditKindMask();
  void OnHasCondition();
  void OnEditCondition();
  void OnHasAllergenPart();
  void OnEditAllergenPart();
  void OnHasSortWord();
  void OnEditSortWord();
  void OnCandidatesSelected();
  void AddLinks();
  void RemoveLinks();
  void OnNew();
  void OnSave();
  void OnSaveAs();
  void OnAdministration();

  // The steps of the search run; each false return has shown its message.
  bool CheckCombination(CKLFMergedFilter& merged);
  bool CollectScope(CPointerArray& scope);
  bool CheckPerConsumedAmount(const CKLFMergedFilter& merged);
  void SummariseKinds(CKLFKindMask& mask);
  std::vector<CString> DescribeSearch(const CKLFMergedFilter& merged);
  void CleanResults(CPointerArray& results);
  CKLFViewDescriptor DescriptorFromSortWord(CKLFMergedFilter& merged);
  void BuildResultListForIngredientsSearch(std::unique_ptr<CPointerArray>& results);
  void ShowNewResult(std::unique_ptr<CPointerArray> results, std::vector<CString> lines,
                     const CKLFViewDescriptor& descriptor);
  void FreeColumnConditions();
  void FreeCallerKeyTexts();

  void Enable(int id, bool on) const;
  void Show(int id, bool on) const;
  bool Checked(int id) const;
  void Check(int id, bool on);

  BOOL m_follows_client_allergies = 1;
  BOOL m_only_consumed = 0;
  LONG m_scope_choice = 0;
  BOOL m_more_results = 0;
  BOOL m_restricted = 0;
  LONG m_initial_scope_choice = 0;
  BOOL m_initial_only_consumed = 0;
  BOOL m_scope_choice_free = 1;
  CKDSavenoAdmin* m_admin = nullptr;
  CKDSavenoResult* m_result = nullptr;
  std::vector<CString> m_description_lines;
  // CKLFCompareValue pointers, owned: the conditions of the last search, one value column each.
  CPointerArray m_column_conditions;
  CKLFColumnWindow m_column_window;
  std::unique_ptr<CPointerArray> m_result_list;
  std::unique_ptr<CKLFResultView> m_result_view;
  CKLFFilterPool* m_pool;
  LONG m_search_space;
  DWORD* m_search_word;
  CFK* m_context_key;
  DWORD* m_search_mode;
  LONG m_key_format;
  CWnd* m_parent;
};
