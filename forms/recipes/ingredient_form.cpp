/*
 * Builds and runs the ingredient form: it creates the controls and the list, switches between
 * ingredient page and picture page, and directs commands and posted messages to the methods that
 * do the work. The constructor prepares settings and control objects and creates the window last,
 * since OnInitDialog needs them. initialising_ and loading_ hold back edit notifications while the
 * form itself writes texts. The later methods serve the undo steps: they change the recipe through
 * the library and mostly reload it. At the end a factory enters the form in the registry.
 */
#include "recipes/ingredient_form.h"

#include <initializer_list>

#include "brunok/clipboard.h"
#include "brunok/recipe_editing.h"
#include "consumption/con_record.h"
#include "controls/data_form_helpers.h"
#include "forms_dialog_ids.h"
#include "gui/system_metrics.h"
#include "gui_controls/static.h"
#include "kulbra/kulbra.h"
#include "library/form_colors.h"
#include "library/km_codes.h"
#include "lintra/lintra.h"
#include "pelgra/pelgra.h"
#include "recipes/ingredient_buttons.h"
#include "registry/form_descriptor.h"
#include "tamsil/tamsil.h"
#include "undo/undo_steps.h"

namespace {

constexpr LONG kWordUnitsSetting = 10158;
// One-shot timer started in OnInitDialog; the list stays disabled until it fires.
constexpr UINT_PTR kEnableListTimer = 32;


// This and the next three functions adapt the key handlers to the int result that CFormEdit's
// callback needs.
int TotalKey(UINT* key, UINT repeat, UINT flags, int kind) {
  return static_cast<int>(MyTIngGesamtEditControl(key, repeat, flags, kind));
}
int PersonsKey(UINT* key, UINT repeat, UINT flags, int kind) {
  return static_cast<int>(MyTIngPersEditControl(key, repeat, flags, kind));
}
int PerPersonKey(UINT* key, UINT repeat, UINT flags, int kind) {
  return static_cast<int>(MyTIngMengeEditControl(key, repeat, flags, kind));
}
int TextKey(UINT* key, UINT repeat, UINT flags, int kind) {
  return static_cast<int>(MyTIngEditControl(key, repeat, flags, kind));
}

// Edit() casts a control to CFormEdit when its id is listed here, so each id in this table must be
// created as a CFormEdit in the constructor.
constexpr int kEdits[] = {IDC_ING_PREPARATION, IDC_ING_DESCRIPTION, IDC_ING_TOTAL, IDC_ING_PERSONS,
                          IDC_ING_PER_PERSON};
constexpr int kMoveButtons[] = {IDC_ING_TOP,  IDC_ING_FAST_UP,   IDC_ING_UP,
                                IDC_ING_DOWN, IDC_ING_FAST_DOWN, IDC_ING_BOTTOM};
// Shown on the picture page and hidden on the ingredient page; kPage1Only works the other way
// round. A control found in neither table keeps its state when the page changes.
constexpr int kPage2Only[] = {IDC_ING_PREV_PAGE,     IDC_ING_PRINT_PICTURE, IDC_ING_WORD,
                              IDC_ING_PICTURE_FILE,  IDC_ING_DELETE_PICTURE, IDC_ING_PASTE_PICTURE,
                              IDC_ING_COPY_PICTURE};
constexpr int kPage1Only[] = {IDC_ING_NEXT_PAGE,       IDC_ING_TOP,           IDC_ING_FAST_UP,
                              IDC_ING_UP,              IDC_ING_DOWN,          IDC_ING_FAST_DOWN,
                              IDC_ING_BOTTOM,          IDC_ING_COLUMN_MODE,   IDC_ING_COPY_TEXT,
                              IDC_ING_KEEP_TOTAL,      IDC_ING_KEEP_PORTION,  IDC_ING_PERSONS_LABEL,
                              IDC_ING_PER_PERSON_LABEL, IDC_ING_TOTAL_LABEL,  IDC_ING_TOTAL,
                              IDC_ING_PERSONS,         IDC_ING_PER_PERSON,    IDC_ING_PREPARATION,
                              IDC_ING_COUNT,           IDC_ING_PREPARATION_LABEL, IDC_ING_INSERT_FILTER,
                              IDC_ING_NUTRIENTS_INGREDIENT, IDC_ING_DELETE, IDC_ING_PRINT,
                              IDC_ING_INSERT_KEY,      IDC_ING_COPY,          IDC_ING_CUT,
                              IDC_ING_PASTE};
// Kept apart from kPage1Only because these also depend on new_features_.
constexpr int kUndoControls[] = {IDC_ING_UNDO, IDC_ING_REDO, IDC_ING_UNDO_INFO};

template <std::size_t N>
bool Contains(const int (&ids)[N], int id) {
  for (const int each : ids)
    if (each == id) return true;
  return false;
}

// A free function, because the base class CIngDlg needs the ids before any member of the form
// exists.
IngredientFormControls ControlIds() {
  return {.undo = IDC_ING_UNDO,
          .redo = IDC_ING_REDO,
          .text_field = IDC_ING_PREPARATION,
          .ingredient_list = IDC_ING_LIST};
}

}  // namespace

IngredientForm::IngredientForm(CWnd* parent, LONG x, LONG y, LONG width, LONG height, HWND view, HWND menu, HWND hint)
    : CDataFormDlg(kTemplate, parent), CIngDlg(ControlIds()) {
  shell_frame_ = parent ? parent->GetSafeHwnd() : 0;
  shell_view_ = view;
  menu_dialog_ = menu;
  hint_target_ = hint;
  m_pFrame = hint ? CWnd::FromHandle(hint) : parent;
  m_nIDHelp = static_cast<UINT>(HelpIdOf(FormSlot::kIngredients));
  // Stays set until the posted kBuilt message is handled. Until then OnCommand lets only
  // EN_SETFOCUS of the edits through, so texts written during setup do not count as input.
  initialising_ = 1;
  move_follow_ = 1;
  ComputePlacement(x, y, width, height, 0);

  // controls_ owns every control object, while buttons_ keeps plain pointers to the same buttons
  // for calls that need the button type. An entry must not be removed from controls_ alone.
  for (const FormButtonRow& row : IngredientButtons()) {
    auto button = std::make_unique<CFormButton>(static_cast<CFormDlg*>(this));
    buttons_[row.id] = button.get();
    controls_[row.id] = std::move(button);
  }
  controls_[IDC_ING_TOTAL] = std::make_unique<CFormEdit>(TotalKey);
  controls_[IDC_ING_PERSONS] = std::make_unique<CFormEdit>(PersonsKey);
  controls_[IDC_ING_PER_PERSON] = std::make_unique<CFormEdit>(PerPersonKey);
  controls_[IDC_ING_DESCRIPTION] = std::make_unique<CFormEdit>(TextKey);
  controls_[IDC_ING_PREPARATION] = std::make_unique<CFormEdit>(TextKey);
  for (const int id : {IDC_ING_KEEP_TOTAL, IDC_ING_KEEP_PORTION})
    controls_[id] = std::make_unique<CFormRadioButton>(static_cast<CFormDlg*>(this));

  KTGetIniRecipe2(&recipe_key_);
  CFK stored_recipe(nullptr, 'b');
  // The remembered ingredient is used only if it was stored for this same recipe; otherwise the
  // form starts with a blank key.
  if (KTGetRecipeFoodStuff(&stored_recipe, &ingredient_key_) && stored_recipe != recipe_key_)
    ingredient_key_ = CFK(nullptr, 'b');
  new_features_ = KTGetNewFeatures() != 0;
  word_output_ = KTGetWordOption() != 0;
  word_units_ = static_cast<int>(KTGetIniIntegerFromIniSimple(kWordUnitsSetting));
  // Only 1, 2 and 3 are valid choices; a missing or strange setting becomes 1.
  if (word_units_ < 1 || word_units_ > 3) word_units_ = 1;
  // Has to stay last: creating the window runs DoDataExchange and OnInitDialog, which use the
  // controls, keys and settings prepared above.
  CreateModeless(parent);
}

IngredientForm::~IngredientForm() {
  // Only a form that came up has a list and a current ingredient to remember.
  if (list_) {
    KTSetIniInteger(kWordUnitsSetting, word_units_);
    // The current ingredient is read from the list, so it must be stored before the list is
    // destroyed.
    StoreCurrentIngredient();
    if (recipe_changed_) ClosePlanDocument();
    if (relation_open_) KDRelCloseRelationRecipeEdit();
    list_->DestroyWindow();
    list_.reset();
  }
  FreeRecipe();
  if (GetSafeHwnd()) DestroyWindow();
}

void IngredientForm::StoreCurrentIngredient() {
  // With an empty list a blank key is stored, which replaces the ingredient remembered before.
  const CFK key = list_ && list_->GetRowCount() > 0 ? list_->GetRowKey(-1) : CFK(nullptr, 'b');
  KTSetRecipeFoodStuff(&recipe_key_, &key);
}

void IngredientForm::DoDataExchange(CDataExchange* dx) {
  CDataFormDlg::DoDataExchange(dx);
  // Binds every control object to its window in the dialog. The map must be complete by now; an
  // object added later would have no window.
  for (auto& [id, control] : controls_) DDX_Control(dx, id, *control);
}

// Returns null for an id that is not an edit field or was not created. The cast holds because
// every id in kEdits is made as a CFormEdit.
CFormEdit* IngredientForm::Edit(int id) const {
  const auto found = controls_.find(id);
  return found != controls_.end() && Contains(kEdits, id) ? static_cast<CFormEdit*>(found->second.get()) : nullptr;
}

// Gives the controls their captions and hints and sets the starting state: the portion is kept
// rather than the total, and the Word button is hidden until the picture page shows it.
void IngredientForm::SetUpControls() {
  CWnd* hint = hint_target_ ? CWnd::FromHandle(hint_target_) : nullptr;
  SetUpButtons(
      IngredientButtons(), [this](int id) { return buttons_[id]; }, hint);
  buttons_[IDC_ING_PASTE_PICTURE]->SetTextLayout(12, 800);
  buttons_[IDC_ING_COPY_PICTURE]->SetTextLayout(12, 800);
  for (const auto& [id, text] : std::initializer_list<std::pair<int, LONG>>{{IDC_ING_PERSONS_LABEL, 5006004},
                                                                            {IDC_ING_PER_PERSON_LABEL, 5006005},
                                                                            {IDC_ING_TOTAL_LABEL, 5006003},
                                                                            {IDC_ING_COUNT, 5006001},
                                                                            {IDC_ING_PREPARATION_LABEL, 5006002}})
    Controls().SetText(id, T(text));
  search_by_filter_ = KulbraIsRecipeSelection() == 0;
  SetSearchCaption();
  const CString radio = CString(" ") + T(5106034);
  Controls().SetText(IDC_ING_KEEP_TOTAL, radio);
  Controls().SetText(IDC_ING_KEEP_PORTION, radio);
  static_cast<CFormRadioButton*>(controls_[IDC_ING_KEEP_TOTAL].get())->SetHint(5206034, hint);
  static_cast<CFormRadioButton*>(controls_[IDC_ING_KEEP_PORTION].get())->SetHint(5206035, hint);
  Controls().SetChecked(IDC_ING_KEEP_PORTION, true);
  Controls().SetChecked(IDC_ING_KEEP_TOTAL, false);
  Controls().Show(IDC_ING_WORD, false);
  Controls().Show(IDC_ING_ORIGIN, false);
}

void IngredientForm::SetSearchCaption() {
  // The count check keeps operator[] from adding an empty entry for a button that does not exist.
  if (buttons_.count(IDC_ING_SEARCH_RECIPE))
    buttons_[IDC_ING_SEARCH_RECIPE]->SetCaption(T(search_by_filter_ ? 5106058 : 5106057), 24, 0);
}

void IngredientForm::CreateList() {
  list_ = std::make_unique<CIngList>(this);
  // The size is only a placeholder; PlaceControls sets the real one later in OnInitDialog.
  list_->CreateGrid(WS_CHILD | WS_VISIBLE, RECT{0, 0, 400, 200}, this, CIngList::kId);
  // Disabled until kEnableListTimer fires; WindowProc then enables it and asks for the focus.
  list_->EnableWindow(FALSE);
  // Row -1 is the heading row.
  list_->CCellGrid::SetCellText(0, -1, T(kKeyHeadingText));
  list_->CCellGrid::SetCellText(1, -1, T(5406091));
  list_->CCellGrid::SetCellText(2, -1, T(5406093));
  list_->CCellGrid::SetColumnWidth(0, 106);
  list_->CCellGrid::SetColumnWidth(2, 88);
  list_->key_width_ = 106;
}

// The order matters: controls and list must exist before PlaceControls arranges them, the columns
// must be set up before LoadWithNavigation fills them, and the two posted messages are handled
// only once the message loop runs.
BOOL IngredientForm::OnInitDialog() {
  CDataFormDlg::OnInitDialog();
  focus_brush_.CreateSolidBrush(kFocusBack);
  normal_brush_.CreateSolidBrush(kNormalBack);
  SetUpControls();
  CreateList();
  AdjustForWindowsVersion();
  PlaceControls(x_, y_, width_, height_);
  ShowWindow(SW_SHOW);
  ShowIngredientPage();
  PostMessage(WM_USER, kBuilt, 0);
  ShowTitle(false);
  DisableMoveWhenZoomed();
  Controls().Enable(IDC_ING_PASTE, CanPaste());
  if (!new_features_) {
    for (const int id : kUndoControls) Controls().Show(id, false);
  } else {
    // With the new features the form starts in mode 4. It goes to the six columns of mode 3 first
    // and then carries out the step from 3 to 4 by hand, because there are no rows to reload yet.
    SwitchToSixColumns();
    column_mode_ = 3;
    list_->key_width_ = 0;
    // The step to mode 4 widens the key column.
    const ColumnModeStep step = NextColumnMode(3, true);
    int name = 0;
    list_->CCellGrid::GetColumnWidth(1, &name);
    // The key column takes its 106 from the name column, so the overall width stays the same: a
    // name column of 400 becomes 294.
    list_->CCellGrid::SetColumnWidth(0, 106);
    list_->CCellGrid::SetColumnWidth(1, name - 106);
    list_->key_width_ = 106;
    list_->name_width_ = name - 106;
    column_mode_ = step.next;
    list_->CCellGrid::SetCellText(0, -1, CString(T(kKeyHeadingText)) + " (n)");
    buttons_[IDC_ING_COLUMN_MODE]->SetCaption(T(kKeyHeadingText), 0, 0);
  }
  LoadWithNavigation();
  focus_id_ = IDC_ING_LIST;
  UpdateUndoRedoButtons();
  SetTimer(kEnableListTimer, 350);
  PostMessage(WM_USER, kRepaintList, 0);
  if (new_features_) UpdateUndoInfo("OnInitDialog");
  // FALSE tells the dialog manager not to put the focus on the first control, since the form
  // decides about the focus itself.
  return FALSE;
}

int IngredientForm::Refresh() {
  // Holds back the edit notifications that the reload causes; without it, filling the fields would
  // look like typing.
  initialising_ = 1;
  FreeRecipe();
  LoadWithNavigation();
  initialising_ = 0;
  return 1;
}

void IngredientForm::ShowTitle(bool with_name) {
  // Only the caption and the key are shortened; the recipe name is added afterwards in full.
  CString title = ShortenTo78(CString(T(5306000)) + recipe_key_.GetDisplayText());
  if (with_name && recipe_) title += CString(" - ") + recipe_->Name;
  SetWindowText(title);
}

// ---- Pages ----

void IngredientForm::ShowIngredientPage() {
  page_ = 1;
  for (const int id : kPage2Only) Controls().Show(id, false);
  for (const int id : kPage1Only) Controls().Show(id, true);
  // Comes on top of the page tables: without the new features the undo controls stay hidden on
  // this page too.
  for (const int id : kUndoControls) Controls().Show(id, new_features_);
  if (list_) list_->ShowWindow(SW_SHOW);
  for (const int id : {IDC_ING_PREPARATION, IDC_ING_TOTAL, IDC_ING_PERSONS, IDC_ING_PER_PERSON})
    Controls().Enable(id, true);
  // The panel is only hidden here. relation_open_ stays true, so the form keeps moving the panel
  // along and closes it at the end.
  if (relation_open_) KDRelHideRelationRecipeEdit();
  Invalidate();
}

void IngredientForm::ShowPicturePage() {
  page_ = 2;
  Controls().Enable(IDC_ING_PERSONS, false);
  Controls().Enable(IDC_ING_PREPARATION, false);
  for (const int id : kPage1Only) Controls().Show(id, false);
  for (const int id : kUndoControls) Controls().Show(id, false);
  if (list_) list_->ShowWindow(SW_HIDE);
  // The Word button appears only when the Word option is set; the other controls of this page
  // always do.
  for (const int id : kPage2Only) Controls().Show(id, id != IDC_ING_WORD || word_output_);
  relation_open_ = true;
  ErasePageFrames();
  RecipeEditReReadData();
  KDRelShowRelationRecipeEdit2(m_hWnd, &recipe_key_);
  // Needs the panel to be on the screen already, because FitRelationPanel leaves an invisible
  // panel alone.
  FitRelationPanel();
  if (focus_id_ != IDC_ING_DESCRIPTION) {
    focus_id_ = IDC_ING_LIST;
    RestoreFocus(-1);
  }
  Invalidate();
}

// ---- Messages ----

LRESULT IngredientForm::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  // The form's own messages all use WM_USER with a code in wparam. They end here and do not reach
  // the base class, including codes without a case.
  if (message == WM_USER) {
    HandleUserMessage(wparam, lparam);
    return 0;
  }
  if (message == WM_TIMER && wparam == kEnableListTimer) {
    // Stopped at the first tick, so the list is enabled once and not again every 350 ms.
    KillTimer(kEnableListTimer);
    if (list_) list_->EnableWindow(TRUE);
    PostMessage(WM_USER, kRestoreFocusLater, 0);
    return 0;
  }
  return CDataFormDlg::WindowProc(message, wparam, lparam);
}

void IngredientForm::HandleUserMessage(WPARAM code, LPARAM argument) {
  switch (code) {
    case kBuilt:
      initialising_ = 0;
      ActivateShellForm();
      break;
    case kDrawFrames:
      RepaintFrames(false);
      break;
    // Both codes do the same here.
    case kRestoreFocus:
    case kRestoreFocusLater:
      RestoreFocus(-1);
      break;
    case kRepaintList:
      if (list_) list_->RepaintAll();
      break;
    case kOpenFilterRecipe:
      OpenFilterRecipe();
      break;
    case kSelectAllList:
      if (list_) {
        // Each request passes the current state and then flips it, so repeated requests alternate
        // between the two.
        list_->SelectCurrentOrAll(list_->select_all_state_);
        list_->select_all_state_ = list_->select_all_state_ ? 0 : 1;
      }
      break;
    case kSelectAllPreparation:
      if (CFormEdit* edit = Edit(IDC_ING_PREPARATION)) edit->ToggleSelectAll();
      break;
    case kRefresh:
      Refresh();
      break;
    case kPortionChosen:
      // The argument is a pointer to the chosen list entry; the methods called here check it for
      // null.
      OnPortionChosen(reinterpret_cast<const SizingListEntry*>(argument));
      break;
    case kPortionCountEdited:
      OnPortionCountEdited();
      break;
    case kNameChosen:
    case kNameChosenToo:
      OnNameChosen(reinterpret_cast<const NamingListEntry*>(argument));
      break;
    case kCompareIngredients:
      ShowIngredientNutrients(true);
      break;
    case kCompareRecipe:
      ShowRecipeNutrients(true);
      break;
    default:
      break;
  }
}

BOOL IngredientForm::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  const int code = HIWORD(wparam);
  if (Contains(kEdits, id)) {
    // While the form initialises, the focus is still tracked, but changes and the loss of focus
    // are ignored.
    if (!initialising_ || code == EN_SETFOCUS) {
      if (code == EN_SETFOCUS) OnEditSetFocus(id);
      if (code == EN_KILLFOCUS) OnEditKillFocus(id);
      if (code == EN_CHANGE && id == IDC_ING_PREPARATION && !loading_) OnPreparationChange();
    }
    // The preparation's text steps: a focus without a change records nothing.
    if (id == IDC_ING_PREPARATION && !initialising_ && !loading_ && recipe_) {
      if (code == EN_SETFOCUS) UndoSteps().OnTextFocusIn(Controls().Text(id));
      if (code == EN_CHANGE) {
        DWORD start = 0, end = 0;
        ::SendMessage(::GetDlgItem(m_hWnd, id), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                      reinterpret_cast<LPARAM>(&end));
        // The cursor position goes along with the text.
        UndoSteps().OnTextChanged(Controls().Text(id), static_cast<int>(start), static_cast<int>(end));
      }
      if (code == EN_KILLFOCUS) UndoSteps().OnTextFocusOut(Controls().Text(id));
    }
    // Edits return here after the base class has seen the message, so the button branch below
    // never gets an edit's id.
    return CDataFormDlg::OnCommand(wparam, lparam);
  }
  if (code == BN_CLICKED && controls_.count(id)) {
    OnButton(id);
    return TRUE;
  }
  if (id == IDC_ING_UNDO_INFO && code == STN_CLICKED) {
    ShowUndoCounters();
    return TRUE;
  }
  if (id == kUnitsMatching || id == kUnitsKg || id == kUnitsG) {
    // The choice is the distance of the menu id from the title's id, so these ids must keep their
    // order.
    SetWordUnits(id - kUnitsTitle);
    return TRUE;
  }
  return CDataFormDlg::OnCommand(wparam, lparam);
}

// Sends a click to its command. The branches that do not restore the focus themselves leave it to
// the method they call, so a new command has to do one or the other.
void IngredientForm::OnButton(int id) {
  switch (id) {
    case IDC_ING_KEEP_TOTAL:
    case IDC_ING_KEEP_PORTION:
      RestoreFocus(IDC_ING_PERSONS);
      return;
    case IDC_ING_COPY:
      CopySelected();
      return;
    case IDC_ING_NEXT_PAGE:
      ShowPicturePage();
      RestoreFocus(-1);
      return;
    case IDC_ING_PREV_PAGE:
      ShowIngredientPage();
      RestoreFocus(-1);
      return;
    case IDC_ING_PREV_RECIPE:
    case IDC_ING_NEXT_RECIPE:
      // Completes an amount still being typed before the recipe changes, so that it goes to the
      // recipe it was typed for.
      FinishListEdit();
      StepRecipe(id == IDC_ING_PREV_RECIPE ? 0 : 1);
      RestoreFocus(-1);
      return;
    case IDC_ING_SEARCH_RECIPE:
      SearchRecipe();
      return;
    case IDC_ING_COLUMN_MODE:
      CycleColumnMode();
      return;
    case IDC_ING_UNDO:
      RunUndo();
      return;
    case IDC_ING_REDO:
      RunRedo();
      return;
    case IDC_ING_INSERT_KEY:
      InsertByKey();
      return;
    case IDC_ING_INSERT_FILTER:
      InsertByFilter();
      return;
    case IDC_ING_DELETE:
      DeleteSelected();
      return;
    case IDC_ING_CUT:
      CutSelected();
      return;
    case IDC_ING_PASTE:
      PasteIngredients();
      return;
    case IDC_ING_COPY_TEXT:
      CopyListAsText();
      return;
    case IDC_ING_TOP:
    case IDC_ING_FAST_UP:
    case IDC_ING_UP:
    case IDC_ING_DOWN:
    case IDC_ING_FAST_DOWN:
    case IDC_ING_BOTTOM:
      MoveButton(id);
      return;
    case IDC_ING_NUTRIENTS_INGREDIENT:
      // A pressed Shift key asks for the comparison, the same as the posted kCompareIngredients
      // message.
      ShowIngredientNutrients((GetKeyState(VK_SHIFT) & 0x8000) != 0);
      return;
    case IDC_ING_NUTRIENTS_RECIPE:
      ShowRecipeNutrients((GetKeyState(VK_SHIFT) & 0x8000) != 0);
      return;
    case IDC_ING_PRINT:
    case IDC_ING_PRINT_PICTURE:
      PrintRecipe();
      return;
    case IDC_ING_WORD:
      RecipeToWord(false);
      RestoreFocus(-1);
      return;
    case IDC_ING_COPY_PICTURE:
    case IDC_ING_PASTE_PICTURE:
    case IDC_ING_PICTURE_FILE:
    case IDC_ING_DELETE_PICTURE:
      PictureCommand(id);
      return;
    default:
      // The ingredient and picture commands.
      RestoreFocus(-1);
      return;
  }
}

int IngredientForm::OnCtrlRButtonUp(int id, UINT* flags, CPoint* point) {
  // A right click on the search button changes the kind of search, while a left click starts it.
  if (id == IDC_ING_SEARCH_RECIPE) {
    ToggleSearchMode();
    return 1;
  }
  if (id == IDC_ING_WORD) {
    if (point) ShowUnitsMenu(*point);
    return 0;
  }
  return CDataFormDlg::OnCtrlRButtonUp(id, flags, point);
}

HBRUSH IngredientForm::OnCtlColor(CDC* dc, CWnd* control, UINT ctl_color) {
  const int id = control ? control->GetDlgCtrlID() : 0;
  // CTLCOLOR_STATIC is included because Windows sends it for disabled and read-only edits, such as
  // those ShowPicturePage disables.
  if ((ctl_color == CTLCOLOR_EDIT || ctl_color == CTLCOLOR_MSGBOX || ctl_color == CTLCOLOR_STATIC) &&
      Contains(kEdits, id)) {
    const bool focus = id == focus_id_ && !initialising_;
    dc->SetBkColor(focus ? kFocusBack : kNormalBack);
    dc->SetTextColor(focus ? kFocusText : kNormalText);
    // Windows goes on using the brush after this method returns, so it has to be a member and not
    // a local object.
    return static_cast<HBRUSH>((focus ? focus_brush_ : normal_brush_).GetSafeHandle());
  }
  return CDataFormDlg::OnCtlColor(dc, control, ctl_color);
}

void IngredientForm::OnPaint() {
  // Must be created even when nothing is drawn: it validates the window's update region, without
  // which Windows would keep sending WM_PAINT.
  CPaintDC dc(this);
  if (!layout_changing_) DrawFrames(&dc, page_ == 1, false);
}

void IngredientForm::OnMove(int x, int y) {
  CDataFormDlg::OnMove(x, y);
  // A move_follow_ of 0 suppresses the following for one move only; the next one counts again.
  if (move_follow_)
    MoveWithFrame(x, y);
  else
    move_follow_ = 1;
  if (relation_open_) {
    KDRelPositionControls();
    FitRelationPanel();
  }
}

// The panel places itself over the form by the form's window; the picture commands below it stay in view.
void IngredientForm::FitRelationPanel() {
  const HWND panel = GetRelationRecipeEditHwnd(0);
  // Nothing to fit while the panel does not exist or is hidden.
  if (!panel || !::IsWindowVisible(panel)) return;
  CRect rect;
  ::GetWindowRect(panel, &rect);
  // The lower limit lies one margin above the bottom row of buttons. It is converted to screen
  // coordinates because the panel's rectangle is given in them.
  CPoint limit(0, bottom_row_top_ - margin_);
  ClientToScreen(&limit);
  // Shortens the panel only if it reaches too far and more than 40 pixels remain. With top 100,
  // bottom 700 and a limit of 600 its height becomes 500; with a limit of 130 it stays as it is.
  if (rect.bottom > limit.y && limit.y > rect.top + 40)
    ::MoveWindow(panel, rect.left, rect.top, rect.Width(), limit.y - rect.top, TRUE);
}

void IngredientForm::MoveWithShellFrame(int, int, int flag) {
  // Set before SetWindowPos, because the move triggers OnMove, which reads the flag.
  move_follow_ = flag;
  ComputePlacement(kKeepValue, kKeepValue, kKeepValue, kKeepValue, 0);
  AdjustForWindowsVersion();
  ::SetWindowPos(m_hWnd, 0, x_, y_, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  if (relation_open_) {
    KDRelPositionControls();
    FitRelationPanel();
  }
}

// Recomputes the placement and arranges the controls anew; an open relation panel follows last,
// since its limit depends on the new bottom row.
LONG IngredientForm::LayOut(int left, int top, int width, int height) {
  ComputePlacement(left, top, width, height, 0);
  AdjustForWindowsVersion();
  PlaceControls(x_, y_, width_, height_);
  if (relation_open_) {
    KDRelPositionControls();
    FitRelationPanel();
  }
  return 1;
}

void IngredientForm::OnClose() {
  // An amount being typed is taken as Return takes it before the list stops storing, as the consumption
  // and client data forms keep a typed value when the window manager closes them.
  FinishListEdit();
  // Must come after FinishListEdit, as the list no longer stores an amount once it is closing.
  if (list_) list_->closing_ = 1;
  if (relation_open_) KDRelCloseRelationRecipeEdit();
  // Keeps the destructor from closing the panel a second time.
  relation_open_ = false;
  CDataFormDlg::OnClose();
}

void IngredientForm::EnableForm(bool on) {
  EnableAllWindows(on ? TRUE : FALSE);
  // The relation panel is switched separately, and only while its page is showing.
  if (page_ == 2) KDRELEnableWindow(on ? 1 : 0);
}

void IngredientForm::FocusEditById() {
  // Repaints the field that had the focus before, so that OnCtlColor gives it the normal colours
  // again.
  if (Contains(kEdits, prev_focus_id_)) RepaintWindow(::GetDlgItem(m_hWnd, prev_focus_id_));
}

// ---- The undo stack's side ----

bool IngredientForm::HasControl(int id) const { return Controls().Has(id); }
CString IngredientForm::ControlText(int id) const { return Controls().Text(id); }
void IngredientForm::SetControlText(int id, const char* text) { Controls().SetText(id, text); }
void IngredientForm::SetSelection(int id, int start, int end) { Controls().SetSelection(id, start, end); }
void IngredientForm::FocusControl(int id) { RestoreFocus(id); }
void IngredientForm::RefreshFocusHighlight() {
  for (const int id : kEdits) RepaintWindow(::GetDlgItem(m_hWnd, id));
}
void IngredientForm::SetRecipeText(const char* text) {
  preparation_ = text ? text : "";
  // The form keeps the text with the line ends of the edit field, while the recipe gets it with
  // plain LF. Null is treated as an empty text.
  BrunokRecipeTexteAendern(&recipe_key_, nullptr, CrLfToLf(preparation_));
}
void IngredientForm::ShowUndoInfo(const CString& text) {
  if (new_features_) Controls().SetText(IDC_ING_UNDO_INFO, text);
}
void IngredientForm::EnableControl(int id, bool on) { Controls().Enable(id, on); }

void IngredientForm::MoveIngredient(const CFK& item, LONG direction, LONG distance) {
  int from = 0, to = 0;
  BrunokVerschieben(&recipe_key_, &item, &from, &to, static_cast<int>(direction), static_cast<int>(distance));
  // Set before the reload, so that the moved item is the remembered ingredient when the list is
  // filled again.
  ingredient_key_ = item;
  LoadRecipe(true);
}

LONG IngredientForm::DeleteIngredients(const UndoEntries& items) {
  CPointerArray keys;
  // Only addresses are borrowed from the undo entries, which stay their owners; the const_cast is
  // needed because the array takes plain pointers.
  for (const auto& entry : items) keys.Add(const_cast<CFK*>(&entry->key));
  double portion = -1, total = -1;
  const LONG result = BrunokDeleteZutat(&recipe_key_, &keys, &portion, &total);
  recipe_changed_ = true;
  // Reloads whatever the result is, so that the list shows what the recipe really holds.
  LoadRecipe(true);
  return result;
}

LONG IngredientForm::InsertIngredients(const CFK& recipe, const CFK* position, const UndoEntries& entries, CFK* key1,
                                       CFK* key2, int flag) {
  // Both vectors get their full size at once, because the library receives addresses of their
  // elements. Growing them in the loop could move the elements and leave those addresses pointing
  // nowhere.
  std::vector<IngredientInsertDetail> details(entries.size());
  std::vector<IngredientInsertItem> items(entries.size());
  CPointerArray list;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    details[i].Key = items[i].Key = entries[i]->key;
    if (const VerzehrDatenSatz* saved = entries[i]->record.get()) {
      details[i].SvlNumber = saved->ServingNumber;
      details[i].BezNumber = saved->NameNumber;
    }
    // The order starts at 1 and follows the entries, so three entries get 1, 2 and 3.
    items[i].OrderNumber = static_cast<LONG>(i + 1);
    items[i].Detail = &details[i];
    list.Add(&items[i]);
  }
  const CFK blank(nullptr, 'b');
  const LONG result =
      BrunokEinigeZutatenEinfuegen(m_hWnd, &recipe, position ? position : &blank, &list, key1, key2, flag);
  recipe_changed_ = true;
  LoadRecipe(true);
  return result;
}

void IngredientForm::SetIngredientAmount(const CUndoKeyItem& item) {
  // An entry without a record has no amount to restore and is skipped.
  if (item.record) SetIngredientAmount(item.key, item.record->Amount);
}

void IngredientForm::ShowRowAmount(int row, const CUndoKeyItem& item) {
  if (!list_ || !item.record) return;
  SetRowAmount(row, item.record->Amount);
  list_->CCellGrid::SetCellText(AmountColumn(), row, FormatAmount(item.record->Amount));
  list_->CCellGrid::RedrawCell(AmountColumn(), row);
}

void IngredientForm::RereadIngredients() { LoadRecipe(true); }

void IngredientForm::RecalculateAndShow(int) {
  // -1 means that the library returned no new value; total and portion are then left as they are.
  double portion = -1, total = -1;
  if (BrunokMengeNachRechnen(&recipe_key_, &portion, &total) != 0) return;
  if (portion > -1) per_person_ = portion;
  if (total > -1) total_ = total;
  ShowAmounts();
}

void IngredientForm::SelectRowsByKeys(const CFK* position, const CFK* first, const CFK* second) {
  if (!list_) return;
  // The first key found in the list wins, tried from second to first to position; null keys and
  // keys no longer in the list are passed over.
  for (const CFK* key : {second, first, position}) {
    if (!key) continue;
    const int row = list_->FindRowByKey(*key);
    if (row >= 0) {
      list_->SelectRow(row);
      list_->MoveToCell(1, row);
      UpdateCountLabel(row);
      return;
    }
  }
}

// ---- The registry ----

namespace {

CFormDlg* MakeIngredientForm(const FormPlace& place) {
  auto form = std::make_unique<IngredientForm>(CWnd::FromHandle(place.parent), place.left, place.top, place.width,
                                               place.height, place.view, place.menu, place.frame);
  // If the window could not be created, the smart pointer deletes the form and the caller gets
  // null. Otherwise release hands the form over to the caller.
  if (!form->GetSafeHwnd()) return nullptr;
  return form.release();
}

}  // namespace

// Ties the factory and the menu button to the ingredient slot, the same slot from which the
// constructor takes its help id.
void InstallIngredientForm() {
  FormDescriptor descriptor;
  descriptor.slot = FormSlot::kIngredients;
  descriptor.menu_buttons = {{IDC_MENU_INGREDIENTS}};
  descriptor.kind.make = MakeIngredientForm;
  InstallForm(descriptor);
}
