#pragma once
// The ingredient form (IDD_INGREDIENTS, template 141): one recipe at a time. Page 1 shows the ingredient
// list with the total amount, the persons, the amount per person, description and preparation and the
// ingredient commands; page 2 the picture commands beside the display library's recipe panel. It loads
// the current recipe, steps to the previous, next, searched or nested recipe, stores its two texts and
// the amounts typed into the list, and handles its keys centrally (ingredient_keys.cpp). Its undo side is
// CIngDlg (undo/undo_forms.h).

#include <map>
#include <memory>
#include <vector>

#include "brunok/recipes.h"
#include "controls/data_form_dlg.h"
#include "controls/form_button.h"
#include "controls/form_fields.h"
#include "forms_dialog_ids.h"
#include "gui/gdi.h"
#include "gui_controls/control_layer.h"
#include "recipes/ingredient_columns.h"
#include "recipes/ingredient_keys.h"
#include "recipes/ingredient_list.h"
#include "undo/undo_forms.h"

class CPrintDialog;
struct SizingListEntry;
struct NamingListEntry;

class IngredientForm : public CDataFormDlg, public CIngDlg {
 public:
  static constexpr UINT kTemplate = IDD_INGREDIENTS;
  // The form's own WM_USER codes (wParam).
  enum UserCode : WPARAM {
    kBuilt = 0,
    kDrawFrames = 1,
    kRestoreFocus = 2,
    kRepaintList = 6,
    kOpenFilterRecipe = 10,
    kSelectAllList = 20,
    kSelectAllPreparation = 21,
    kRestoreFocusLater = 109,
    kRecipeToMenu = 111,
    kCompareIngredients = 1201,
    kCompareRecipe = 1202,
    kPortionChosen = 1711,
    kPortionCountEdited = 1712,
    kNameChosen = 1713,
    kNameChosenToo = 1714,
    kRefresh = 15000,
  };
  // The entries of the office output's units menu.
  enum UnitsMenu : UINT { kUnitsTitle = 1370, kUnitsMatching = 1371, kUnitsKg = 1372, kUnitsG = 1373 };

  // parent: the shell frame; hint: the window that shows the hints of the buttons.
  IngredientForm(CWnd* parent, LONG x, LONG y, LONG width, LONG height, HWND view, HWND menu, HWND hint);
  ~IngredientForm() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  int Refresh() override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT ctl_color) override;
  void OnPaint() override;
  void OnMove(int x, int y) override;
  void OnClose() override;
  int OnCtrlRButtonUp(int id, UINT* flags, CPoint* point) override;
  LONG LayOut(int left, int top, int width, int height) override;
  void MoveWithShellFrame(int x, int y, int flag) override;
  void TakeFocusBack() override { RestoreFocus(-1); }

  // ---- Pages, layout, frames ----
  void ShowIngredientPage();
  void ShowPicturePage();
  void PlaceControls(LONG x, LONG y, LONG width, LONG height);
  void LayoutSplit();
  void RepaintFrames(bool erase);
  void ErasePageFrames();
  void EnableForm(bool on);
  void FitRelationPanel();
  void FocusEditById();
  // The name column was resized by the difference: the split follows.
  void MoveSplit(int difference);
  int SplitX() const { return split_x_; }
  bool layout_changing_ = false;

  // ---- Loading and navigation ----
  bool LoadRecipe(bool redraw);
  void LoadWithNavigation();
  void FreeRecipe();
  bool SwitchToRecipe(const CFK& key, bool empty_nested);
  void OpenRecipe(const CFK& key);
  void GotoRecipe(const CFK& key);
  void StepRecipe(int direction);
  void SearchRecipe();
  bool SearchRecipeByFilter(CFK& key);
  // The filter's answer: a code beginning with '0' is a recipe, its key goes to key; any other is refused
  // with a box.
  bool AcceptFilterChoice(const CString& type, const CString& provider, const CString& tail, CFK& key);
  void SelectRecipeFromList();
  void ToggleSearchMode();
  void OpenFilterRecipe();
  void UpdateCountLabel(int row);
  bool TestCanEdit();
  void EnableEditing(bool allowed);
  bool CanPaste() const;
  static CString FormatAmount(double value);
  void OnDescriptionKillFocus();
  void OnPreparationChange();
  void OnPreparationKillFocus();

  // ---- Amounts and column modes ----
  int SetIngredientAmount(const CFK& key, double amount);
  void SetRowAmount(int row, double amount);
  double UpdatePortionCount(int row, double amount);
  void SetUnitText(int row, double count);
  void RefreshKeyColumn(bool full_key);
  void CycleColumnMode();
  void FillPortionColumns(int row, const IngredientEntry& entry);
  int AmountColumn() const { return extra_columns_ + 2; }
  int ExtraColumns() const { return extra_columns_; }
  int ColumnMode() const { return column_mode_; }
  void SetColumnWidths();

  // ---- Persons (ingredient_persons.cpp) ----
  // The number typed into 1037: 1 when applied or unchanged; a rejected or failed one is put back.
  int ApplyPersons();
  // The total (1036) or the amount per person (1038) typed: 1 when applied, 0 when rejected or failed.
  int ApplyTotal() { return ApplyAmount(false); }
  int ApplyPerPerson() { return ApplyAmount(true); }
  int ApplyAmount(bool per_person);
  // New amounts, one a row, into the list.
  void ShowScaledAmounts(const std::vector<double>& amounts);
  // ---- Editing commands (ingredient_commands.cpp) ----
  // Button 1257 and Ctrl+C in the list: the selected rows to the shared clipboard.
  void CopySelected();
  // New keys (and clipboard items) of the selected rows; their number.
  int CollectSelected(CPointerArray& keys, CPointerArray* items);
  void CopyToSharedClipboard(const CPointerArray& keys, const CPointerArray& items);
  // 1031/F4 and 1025/F5: the chosen foods go in after the current row; a search over the recipe marks.
  void InsertByKey();
  void InsertByFilter();
  static void InsertChoiceCallback(CPointerArray* keys, LPARAM form);
  void OnInsertChoice(const CPointerArray* keys);
  // The insertion of the user's commands: recorded for undo when it succeeded.
  LONG InsertRecorded(const CFK& anchor, const UndoEntries& items, CFK* present, CFK* inserted);
  void SelectAfterInsert(const CFK& anchor, const CFK& present, const CFK& inserted, bool show_now);
  // The current row's key, or the remembered ingredient when that row has none.
  CFK CurrentOrSavedKey();
  // 1028/Ctrl+Del and 1258/Ctrl+X. The result: 0 deleted, 217 not confirmed, -1 in use, else the library's.
  void DeleteSelected();
  void CutSelected();
  LONG DeleteRows(bool cut, UndoEntries* deleted);
  void PasteIngredients();
  // 1270/F11: key (modes 1 and 2: the first column), name and amount a line to the system clipboard.
  CString ListAsText();
  void CopyListAsText();
  // 1285-1290 and Ctrl+Up/Down: direction 0 up, 1 down.
  void MoveSelected(int direction, int steps);
  void MoveButton(int id);
  // The rows whose keys are listed get their mark; the first marked row, INT_MAX when none.
  int MarkRows(const CPointerArray& keys);
  void HighlightMarkedRows(bool on, int row);
  bool Highlighting() const { return highlight_; }
  // 1384: where the undo stack stands.
  void ShowUndoCounters();
  // Ctrl+Z / Ctrl+Y: in the preparation the open text step is closed first.
  void UndoKey(bool redo);

  // ---- The list's choices (ingredient_choices.cpp) ----
  void OnPortionChosen(const SizingListEntry* chosen);
  void OnPortionCountEdited();
  void OnNameChosen(const NamingListEntry* chosen);
  // The name and portion change dialog for the current row (a double click on the name in modes 1 and 2).
  void EditPortionEntry();

  // ---- Output (ingredient_output.cpp) ----
  void ShowIngredientNutrients(bool add);
  void ShowCurrentNutrients(bool add);
  void ShowRecipeNutrients(bool add);
  void PrintRecipe();
  // The print of an already chosen printer; the header fields are set only while it runs.
  void PrintRecipeTo(CPrintDialog* dialog);
  // A nutrient name of fewer than two line breaks gets its first blanks turned into line breaks.
  static CString ThreeLineName(const CString& name);
  void RecipeToWord(bool from_key);
  void ShowUnitsMenu(const CPoint& point);
  void SetWordUnits(int units);
  void PictureCommand(int id);
  // Ctrl+Shift+F9: where the total is changed now.
  int ShowTotalHint();
  // Ctrl+K: the other of the radios 1048 and 1049.
  void SwapKeepRadios();

  // ---- Keys and focus (ingredient_keys.cpp) ----
  // code: the key code, which a handled key may set to 0; list_key: the key came from the list.
  int HandleKey(UINT* code, int list_key, int kind);
  int HandleKey(UINT* code, int kind, const IngredientModifiers& modifiers);
  void CycleFocus(bool backwards);
  void RestoreFocus(int id);
  void FinishListEdit();
  void OnEditSetFocus(int id);
  void OnEditKillFocus(int id);

  // ---- What the list and the tests read ----
  CIngList* ListWindow() const { return list_.get(); }
  const CFK& RecipeKeyRef() const { return recipe_key_; }
  const CFK& IngredientKey() const { return ingredient_key_; }
  void SetIngredientKey(const CFK& key) { ingredient_key_ = key; }
  const RecipeIngredientList* Recipe() const { return recipe_; }
  bool CanEdit() const { return can_edit_; }
  int Page() const { return page_; }
  int FocusId() const { return focus_id_; }
  int PrevFocusId() const { return prev_focus_id_; }
  void SetFocusIds(int focus, int previous) {
    focus_id_ = focus;
    prev_focus_id_ = previous;
  }
  int Persons() const { return persons_; }
  double Total() const { return total_; }
  double PerPerson() const { return per_person_; }
  bool RecipeChanged() const { return recipe_changed_; }
  bool SearchByFilter() const { return search_by_filter_; }
  bool Loading() const { return loading_; }
  bool NewFeatures() const { return new_features_; }
  int WordUnits() const { return word_units_; }

  // The form's own controls by id.
  gui::ControlLayer& Controls() const { return window_controls_; }

  // ---- The undo stack's side ----
  UndoListView* List() override { return list_.get(); }
  CFK RecipeKey() const override { return recipe_key_; }
  bool HasControl(int id) const override;
  CString ControlText(int id) const override;
  void SetControlText(int id, const char* text) override;
  void SetSelection(int id, int start, int end) override;
  void FocusControl(int id) override;
  int FocusedField() const override { return focus_id_; }
  void RefreshFocusHighlight() override;
  void SetRecipeText(const char* text) override;
  void ShowUndoInfo(const CString& text) override;
  void MoveIngredient(const CFK& item, LONG direction, LONG distance) override;
  LONG DeleteIngredients(const UndoEntries& items) override;
  LONG InsertIngredients(const CFK& recipe, const CFK* position, const UndoEntries& entries, CFK* key1, CFK* key2,
                         int flag) override;
  void SetIngredientAmount(const CUndoKeyItem& item) override;
  void ShowRowAmount(int row, const CUndoKeyItem& item) override;
  void RereadIngredients() override;
  void RecalculateAndShow(int flag) override;
  void SelectRowsByKeys(const CFK* position, const CFK* first, const CFK* second) override;
  void EnableControl(int id, bool on) override;

 private:
  bool LoadRecipeOf(const CFK& key, bool redraw);
  void SetUpControls();
  void CreateList();
  void SwitchToSixColumns();
  void SwitchToThreeColumns();
  void HandleUserMessage(WPARAM code, LPARAM argument);
  void OnButton(int id);
  void ShowTitle(bool with_name);
  void ShowAmounts();
  void SelectAfterLoad(int row);
  void DrawFrames(CDC* dc, bool page1, bool erase);
  void StoreCurrentIngredient();
  void SetSearchCaption();
  CFormEdit* Edit(int id) const;

  std::map<int, std::unique_ptr<CWnd>> controls_;
  std::map<int, CFormButton*> buttons_;
  mutable gui::WindowControls window_controls_{*this};
  std::unique_ptr<CIngList> list_;

  CFK recipe_key_{nullptr, 'b'};
  CFK ingredient_key_{nullptr, 'b'};
  RecipeIngredientList* recipe_ = nullptr;
  int page_ = 1;
  int focus_id_ = IDC_ING_LIST;
  int prev_focus_id_ = -1;
  bool can_edit_ = false;
  int column_mode_ = 0;
  int extra_columns_ = 0;
  int persons_ = 0;
  // A rejected number was put back; the focus change its box causes applies nothing.
  bool persons_rejected_ = false;
  double total_ = 0, per_person_ = 0;
  CString description_, preparation_;
  int word_units_ = 1;
  bool recipe_changed_ = false;
  bool loading_ = false;
  bool relation_open_ = false;
  bool search_by_filter_ = false;
  bool highlight_ = false;
  bool insert_done_ = false;
  bool already_present_pending_ = false;
  bool new_features_ = false;
  bool word_output_ = false;
  int split_x_ = -1;
  int list_left_ = 0, list_top_ = 0, bottom_row_top_ = 0, form_width_ = 0;
  int margin_ = 6;
  // The widths of column 0 in the three-column layout, kept while the six columns are shown.
  int three_column_key_width_ = 106;
  CBrush focus_brush_, normal_brush_;
  static constexpr COLORREF kFocusBack = 0xECCCB2, kNormalBack = 0xC0C0C0, kFocusText = 0x402000, kNormalText = 0;
};

// The registry's ingredient slot and the menu's button 1243.
void InstallIngredientForm();
