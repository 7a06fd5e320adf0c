/*
 * Shows the result of an analysis or an optimisation as a food list with its marks, and steps from
 * there to the KDDAO display and the relation page. The constructor builds the texts and control
 * objects, OnInitDialog builds the grid and posts KM_LOAD_RESULT, and LoadResult then tests the
 * allergies before FillList marks the rows from the outcome. Clicks come in through OnCommand and
 * keys through HandleKey, and both lead to RunCommand. List and form share the focused control and
 * the remembered row. The relation page is reached through process-wide hooks, which have to be
 * set before page 2 can open.
 */
#include "analysis/ana_dlg.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "analysis/ana_buttons.h"
#include "analysis/ana_layout.h"
#include "brunok/allergy.h"
#include "brunok/clients.h"
#include "brunok/clipboard.h"
#include "brunok/consumption.h"
#include "brunok/engine.h"
#include "brunok/exports.h"
#include "brunok/nutrients.h"
#include "brunok/planner.h"
#include "brunok/portions.h"
#include "brunok/print_heading.h"
#include "brunok/results.h"
#include "brunok/sessions.h"
#include "common/grid/grid_print.h"
#include "common/numbers/format_number.h"
#include "consumption/con_form.h"
#include "controls/client_allergy_flags.h"
#include "controls/data_form_helpers.h"
#include "controls/form_fields.h"
#include "forms_dialog_ids.h"
#include "gui/system_metrics.h"
#include "gui_controls/static.h"
#include "gui_display/clipboard.h"
#include "library/export_frame.h"
#include "library/form_app.h"
#include "library/forms_state.h"
#include "library/km_codes.h"
#include "library/menu_link.h"
#include "lintra/lintra.h"
#include "menu/menu_dlg.h"
#include "morvax/morvax.h"
#include "pelgra/pelgra.h"
#include "progress/progress.h"
#include "registry/open_forms.h"
#include "runs/planner_runs.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "zentor/zentor.h"

namespace {

// The form's own WM_USER codes.
constexpr WPARAM KM_LOAD_RESULT = 1;
constexpr WPARAM KM_RESTORE_FOCUS = 2;
// The list's own.
constexpr WPARAM KM_LIST_FOCUS = 7;
// UpdateSelectionColours posts this to its own window, so the selected rows are repainted after
// the current message has run its course.
constexpr WPARAM KM_EXTEND_SELECTION = 8;
// These two go to the menu dialog, not to this form: the operator selection's answer 10 posts the
// first and 11 the second.
constexpr WPARAM KM_REOPEN_ANALYSIS = 81;
constexpr WPARAM KM_REOPEN_OPTIMISATION = 82;

// COLORREF keeps blue in the high byte and red in the low one, so 0xECCCB2 is red B2, green CC,
// blue EC, a light blue. Read the same way, kAllergyBack 0x00FFFF is yellow.
constexpr COLORREF kFocusBack = 0xECCCB2;
constexpr COLORREF kNormalBack = 0xC0C0C0;
constexpr COLORREF kFocusText = 0x402000;
constexpr COLORREF kListBack = 0xC0C0C0;
constexpr COLORREF kListFocusHighlight = 0xFF00FF;
constexpr COLORREF kAllergyBack = 0x00FFFF;
constexpr COLORREF kAllergyText = 0x64FFE1;
constexpr int kColumns = 6;
constexpr LONG kWindowModeSetting = 10066;

constexpr int kEdits[] = {IDC_ANA_TEXT, IDC_ANA_ANALYSIS_MARK, IDC_ANA_OPTIMISATION_MARK};
// Optimisation only.
constexpr int kOptimisationControls[] = {
    IDC_ANA_OPTIMISATION_ICON,    IDC_ANA_OPTIMISATION_LABEL,         IDC_ANA_HAMMING,     IDC_ANA_OPTIMISATION_MARK,
    IDC_ANA_OPTIMISATION_ALLERGY, IDC_ANA_OPTIMISATION_ALLERGY_COUNT, IDC_ANA_COPY_SESSION};
// Hidden at the start, whatever the kind.
constexpr int kHiddenAtStart[] = {IDC_ANA_REOPTIMISE,   IDC_ANA_REOPTIMISE_SMALL, IDC_ANA_REMOVE_MIN,
                                  IDC_ANA_REMOVE_MAX,   IDC_ANA_REMOVE_UNUSED,    IDC_ANA_PREVIOUS,
                                  IDC_ANA_COPY_DISPLAY, IDC_ANA_PRINT_DISPLAY,    IDC_ANA_COLUMNS,
                                  IDC_ANA_DIGITS,       IDC_ANA_COPY_RELATION,    IDC_ANA_PRINT_RELATION};
// Page 1's buttons.
constexpr int kDisplayButtons[] = {IDC_ANA_COPY_DISPLAY, IDC_ANA_PRINT_DISPLAY, IDC_ANA_COLUMNS, IDC_ANA_DIGITS};
// The total button and the client line also belong to page 0. Leaving page 0 hides them, and this
// list brings them back on page 2.
constexpr int kRelationControls[] = {IDC_ANA_COPY_RELATION, IDC_ANA_INFO_TOTAL, IDC_ANA_CLIENT, IDC_ANA_PRINT_RELATION};

// The list's headings "BLS" to "Portion".
constexpr LONG kHeadings[kColumns] = {15409010, 15409011, 15409012, 15409013, 15409014, 15409015};

// The keys the keyboard table knows; an edit routes only these to the form.
constexpr UINT kTableKeys[] = {VK_TAB, VK_ESCAPE, VK_PRIOR, VK_NEXT, VK_END, VK_HOME, VK_UP, VK_DOWN, VK_INSERT, 'C',
                               'D',    'O',       'W',      VK_F1,   VK_F5,  VK_F6,   VK_F7, VK_F8,   VK_F11};

// The static is built on the first call, so hooks can be installed from any start-up code without
// depending on the order in which globals are constructed.
RelationPageHooks& Hooks() {
  static RelationPageHooks hooks;
  return hooks;
}

// An index past the loaded icons gives a zero handle, which callers send on to STM_SETICON,
// instead of a read beyond the vector's end.
HICON AppIcon(std::size_t index) { return index < TheFormApp().m_hIcons.size() ? TheFormApp().m_hIcons[index] : 0; }
// The mark icons 1 to 4 and the allergy icons A and B among the application's icons.
constexpr std::size_t kMarkIcons[] = {13, 14, 15, 16};
// TestAllergies shows icon A for a test answer of 2 and icon B for an answer of 1.
constexpr std::size_t kAllergyIconA = 12;
constexpr std::size_t kAllergyIconB = 11;

// The table text on the system clipboard; false when no memory was left for it.
bool PutTextOnClipboard(HWND owner, const CString& text) {
  // CF_TEXT data has to end in a zero byte, so one byte more than the length is allocated and
  // copied.
  const std::size_t length = static_cast<std::size_t>(text.GetLength());
  HGLOBAL block = GlobalAlloc(GMEM_DDESHARE, length + 1);
  if (!block) return false;
  std::memcpy(GlobalLock(block), text.c_str(), length + 1);
  GlobalUnlock(block);
  // A clipboard that cannot be opened still returns true, because false is reserved for the failed
  // allocation the caller reports. Nobody has taken the block yet, so it is freed here.
  if (!OpenClipboard(owner)) {
    GlobalFree(block);
    return true;
  }
  EmptyClipboard();
  // After a successful SetClipboardData the system owns the block and it must not be freed. Only a
  // failed call leaves it with this function.
  if (!SetClipboardData(CF_TEXT, reinterpret_cast<HANDLE>(block))) GlobalFree(block);
  CloseClipboard();
  return true;
}

// The high bit of GetKeyState says the key is held; the low bit is only the toggle state, hence
// the mask.
bool CtrlDown() { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }
bool ShiftDown() { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; }

// The analysis slot is looked at first. A slot that is empty or holds a form of another class
// fails the cast and is passed over, so the answer may be null.
CAnaDlg* OpenResultForm() {
  for (const FormSlot slot : {FormSlot::kAnalysis, FormSlot::kOptimisation})
    if (auto* form = dynamic_cast<CAnaDlg*>(Slot(slot).form)) return form;
  return nullptr;
}

// A row's key from the text of its column 0: type, provider and ident, or an ident alone.
CFK KeyOfRowText(const CString& text) {
  // Splits at blanks into at most three words of up to ten characters. " b 12 345" gives "b", "12"
  // and "345" and goes through SetParts, while " 345" gives one word and is read as an ident of
  // type 'b'. Leading blanks are trimmed each round, so the blank FillList puts before the key
  // does no harm.
  std::vector<CString> parts;
  CString rest = text;
  while (parts.size() < 3) {
    rest.TrimLeft(" ");
    if (rest.IsEmpty()) break;
    const int blank = rest.Find(' ');
    parts.push_back((blank < 0 ? rest : rest.Left(blank)).Left(10));
    if (blank < 0) break;
    rest = rest.Mid(blank);
  }
  // With no words, or with exactly two, neither branch below applies and the key is returned as
  // constructed here.
  CFK key(nullptr, 'b');
  if (parts.size() == 3)
    key.SetParts(parts[0].IsEmpty() ? 'b' : parts[0][0], parts[1].c_str(), parts[2].c_str(), "    ");
  else if (parts.size() == 1)
    key.SetFromText(parts[0].c_str(), 'b');
  return key;
}

// Copies the keys out, so the form keeps its own set when the flag list is cleared or built again
// by the next test. The sort is required: MarkAllergyRow looks keys up with a binary search. A
// null list gives an empty vector.
std::vector<CFK> SortedKeys(const CPointerArray* list) {
  std::vector<CFK> keys;
  if (!list) return keys;
  for (int i = 0; i < list->GetCount(); ++i)
    if (const auto* key = static_cast<const CFK*>(list->GetAt(i))) keys.push_back(*key);
  std::sort(keys.begin(), keys.end());
  return keys;
}

// The edits' key hook, through the export as the other forms' edits.
int AnaEditKey(UINT* key, UINT repeat, UINT flags, int kind) {
  // The callback carries no form pointer, so the export looks up the open form itself.
  return static_cast<int>(MyTAnaEditControl(key, repeat, flags, kind));
}

}  // namespace

// Replaces the whole set at once. A null member switches its feature off: without show there is no
// way to page 2, and without copy or print that button is disabled.
void SetRelationPageHooks(const RelationPageHooks& hooks) { Hooks() = hooks; }
const RelationPageHooks& TheRelationPageHooks() { return Hooks(); }

// ---- The list ----

CAnaList::CAnaList(CAnaDlg* owner) : CFormList(0, kColumns, kListBack), owner_(owner) {}

void CAnaList::OnCellChanged(int old_column, int new_column, int old_row, int new_row) {
  CFormList::OnCellChanged(old_column, new_column, old_row, new_row);
  // Minus one means that the remembered food is not in this list. Cursor moves then leave it at
  // minus one, and the destructor writes no food back.
  if (owner_ && owner_->RememberedRow() != -1) owner_->SetRememberedRow(new_row);
}

// The form has to record the list as focused first, because UpdateSelectionColours picks its
// colour from FocusedId.
void CAnaList::TakeFocus() {
  if (owner_) owner_->OnListFocus();
  UpdateSelectionColours();
}

void CAnaList::OnCellClick(int column, int row, int updn, RECT* rect, POINT* point, int processed) {
  CFormList::OnCellClick(column, row, updn, rect, point, processed);
  TakeFocus();
}

void CAnaList::OnCellRightClick(int column, int row, int updn, RECT* rect, POINT* point, int processed) {
  CFormList::OnCellRightClick(column, row, updn, rect, point, processed);
  TakeFocus();
}

void CAnaList::OnCellDoubleClick(int column, int row, RECT*, POINT*, int) {
  // Only the portion column takes an edit, of its text alone.
  if (column == 5) StartEditAt(column, row);
}

// With an owner the key goes to the form's key table as a key press, mode 0, and the base class
// handler is not called. Without one the grid handles it as usual.
void CAnaList::OnGridKeyDown(UINT* key, int type_result) {
  if (!owner_) {
    CFormList::OnGridKeyDown(key, type_result);
    return;
  }
  owner_->HandleKey(key, 0, 0);
}

// Finds the row by comparing key texts, so when a food stands in the list twice the first row
// supplies the values. Value2 stays zero, and an unknown key returns 0 with all three values
// cleared.
int CAnaList::GetRowItem(CClipItem& item, int) {
  item.Value1 = item.Value2 = item.Value3 = 0;
  if (!owner_) return 0;
  for (const ResultRow& row : owner_->Rows()) {
    if (row.key.GetText() != item.Key.GetText()) continue;
    item.Value1 = row.serving;
    item.Value3 = row.unit;
    return 1;
  }
  return 0;
}

LRESULT CAnaList::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SETFOCUS: {
      const LRESULT result = CFormList::WindowProc(message, wparam, lparam);
      // Posted rather than called, so that the focus change is complete before the form's focus
      // record and the highlight colours are updated.
      PostMessage(WM_USER, KM_LIST_FOCUS, 0);
      return result;
    }
    case WM_MOUSEWHEEL:
      // On page 1 the wheel drives the KDDAO display instead of the list. The high word is a
      // signed distance: 0xFF88 has to become -120, which is why it is cast to short.
      if (owner_ && owner_->Page() == 1) {
        KDDAOMouseWheelExtern(static_cast<short>(HIWORD(wparam)));
        return 0;
      }
      // Page 2 swallows the wheel, so the list does not scroll unseen.
      if (owner_ && owner_->Page() == 2) return 0;
      break;
    case WM_USER:
      if (wparam == KM_LIST_FOCUS) {
        TakeFocus();
        return 0;
      }
      if (wparam == KM_EXTEND_SELECTION) {
        RepaintSelectedRows();
        return 0;
      }
      break;
    default:
      break;
  }
  return CFormList::WindowProc(message, wparam, lparam);
}

// The highlight colour is stored in each cell, so all of them are rewritten whenever the focus
// comes or goes. Rows appended later do not have it yet, which is why FillList calls this at its
// end.
void CAnaList::UpdateSelectionColours() {
  const COLORREF highlight =
      owner_ && owner_->FocusedId() == IDC_ANA_LIST ? kListFocusHighlight : GetSysColor(COLOR_HIGHLIGHT);
  for (int row = 0; row < GetRowCount(); ++row)
    for (int column = 0; column < kColumns; ++column) SetCellHighlightBackColor(column, row, highlight);
  // An empty grid or one without a current row has nothing to redraw.
  if (GetRowCount() > 0 && GetCurrentRow() >= 0) RedrawRow(GetCurrentRow());
  if (GetSafeHwnd()) PostMessage(WM_USER, KM_EXTEND_SELECTION, 0);
}

// ---- The form ----

CAnaDlg::CAnaDlg(CWnd* parent, CKDEsserHolder** diet, int kind, const CommonBlock* block, LONG x, LONG y, LONG width,
                 LONG height, HWND view, HWND menu, HWND hint)
    : CDataFormDlg(kTemplate, parent), kind_(kind ? 1 : 0), diet_(diet) {
  // Parent and hint may both be null. The frame handle is then 0, and without a hint window
  // m_pFrame falls back to the parent.
  shell_frame_ = parent ? parent->GetSafeHwnd() : 0;
  shell_view_ = view;
  menu_dialog_ = menu;
  hint_target_ = hint;
  m_pFrame = hint ? CWnd::FromHandle(hint) : parent;
  m_nIDHelp = static_cast<UINT>(HelpIdOf(IsAnalysis() ? FormSlot::kAnalysis : FormSlot::kOptimisation));
  // Stays set until KM_LOAD_RESULT has been handled. Until then EditColours gives the normal
  // colours and WM_PAINT draws no frames.
  initialising_ = 1;
  move_follow_ = 1;
  // Needs an open menu; without one the form behaves as outside the plan state.
  plan_state_ = Forms().menu && Forms().menu->PlanState() == 2;
  allow_lp_ = KTGetAllowLPOperator() != 0;
  ComputePlacement(x, y, width, height, 0);
  // Without a block the owner key and the texts keep their defaults, and UpdateTitle leaves the
  // window title alone. In the plan state the number of days comes from the current plan rather
  // than from the block.
  if (block) {
    has_block_ = true;
    owner_ = block->key;
    const LONG days = plan_state_ ? KLGetRecoDaysForActualPlan() : block->days;
    texts_ = BuildResultTexts(*block, IsAnalysis(), plan_state_, days, allow_lp_);
    remove_min_ = block->column40 != 0;
    remove_max_ = block->column41 != 0;
  }
  // The control objects must exist before CreateModeless below, since DoDataExchange attaches them
  // while the dialog is being set up. controls_ owns them; buttons_ holds plain pointers to the
  // same objects for calls only CFormButton has.
  for (const FormButtonRow& row : AnalysisButtons()) {
    auto button = std::make_unique<CFormButton>(static_cast<CFormDlg*>(this));
    buttons_[row.id] = button.get();
    controls_[row.id] = std::move(button);
  }
  for (const int id : kEdits) controls_[id] = std::make_unique<CFormEdit>(FormKeyCallback{AnaEditKey});
  CreateModeless(parent);
}

CAnaDlg::~CAnaDlg() {
  BrunokAlClearBadFlagList();
  // The row's food is read back from the grid text, so this has to happen before the list is
  // destroyed further down.
  if (remembered_row_ >= 0 && list_ && remembered_row_ < list_->GetRowCount()) {
    const bool group = KTGetGV() != 0;
    CFK owner(nullptr, 'b'), food(nullptr, 'b');
    if (group)
      KTGetGVFoodStuff(&owner, &food);
    else
      KTGetCostumerFoodStuff(&owner, &food);
    // The stored food is replaced only while the store still names this session. If another
    // session has been stored meanwhile, its food is left as it is.
    if (owner == owner_) {
      const CFK row_food = KeyOfRowText(list_->GetCellText(0, remembered_row_));
      if (group)
        KTSetGVFoodStuff(&owner_, &row_food);
      else
        KTSetCostumerFoodStuff(&owner_, &row_food);
    }
  }
  // The window goes first and the object after it, so no message can reach a list that has already
  // been deleted.
  if (list_) {
    if (list_->GetSafeHwnd()) list_->DestroyWindow();
    list_.reset();
  }
  BrunokAlClearBadFlagList();
  KDDAOClose();
  KDFuzzyDietFileRemEsser(diet_);
  if (GetSafeHwnd()) DestroyWindow();
}

void CAnaDlg::DoDataExchange(CDataExchange* dx) {
  CDataFormDlg::DoDataExchange(dx);
  // Attaches each object to the template control with the same id, so an id added to controls_
  // needs a control in the dialog template too.
  for (auto& [id, control] : controls_) DDX_Control(dx, id, *control);
}

CFK CAnaDlg::OwnerDisplayKey() const {
  char type = owner_.GetTypeChar();
  // In the plan state the key is shown under another type: C becomes E and F becomes H. owner_
  // itself keeps its type.
  if (plan_state_ && type == 'C') type = 'E';
  if (plan_state_ && type == 'F') type = 'H';
  const CString provider = owner_.GetProvider();
  CFK key(nullptr, 'b');
  // Without a type or provider only the ident is usable. Its last seven characters are taken, so
  // "0001234567" becomes "4567"-ended "1234567", and the key gets type 'b'.
  if (type == ' ' || type == 0 || provider.IsEmpty() || provider == "  ") {
    CString ident = owner_.GetVersionedIdent();
    ident.Trim();
    key.SetFromText(ident.Right(7).c_str(), 'b');
    return key;
  }
  // Only the types C to H carry a version; the others get an empty one. The type tested here is
  // the one after the plan state change above.
  const bool versioned = type >= 'C' && type <= 'H';
  key.SetParts(type, provider.c_str(), owner_.GetVersionedIdent().c_str(),
               versioned ? owner_.GetVersion().c_str() : "");
  return key;
}

// The table gives every button its basic look first. What follows overrides single captions and
// hints for optimisations, groups (type F) and German, so it has to come after the table call.
void CAnaDlg::SetUpButtons() {
  CWnd* hint = hint_target_ ? CWnd::FromHandle(hint_target_) : nullptr;
  ::SetUpButtons(
      AnalysisButtons(), [this](int id) { return buttons_[id]; }, hint);
  const bool group = owner_.GetTypeChar() == 'F';
  if (!IsAnalysis()) {
    buttons_[IDC_ANA_PRINT_DISPLAY]->SetCaption(T(15103012), 32, 0);
    buttons_[IDC_ANA_PRINT_DISPLAY]->SetHint(15209043, hint);
    buttons_[IDC_ANA_COPY_DISPLAY]->SetHint(15209046, hint);
    buttons_[IDC_ANA_COLUMNS]->SetHint(15209050, hint);
    buttons_[IDC_ANA_DIGITS]->SetHint(15209052, hint);
    buttons_[IDC_ANA_PRINT_DISPLAY]->SetTextLayout(12, 800);
  }
  if (group) {
    buttons_[IDC_ANA_COPY_SESSION]->SetCaption(T(15109011), 0, 0);
    buttons_[IDC_ANA_COPY_SESSION]->SetHint(15209009, hint);
  }
  buttons_[IDC_ANA_REOPTIMISE]->SetCaption(T(15109010), 0, 4);
  buttons_[IDC_ANA_REOPTIMISE]->SetTextLayout(12, 400);
  if (CString(T(5000000)) == "GERMAN")
    buttons_[IDC_ANA_LETTER_LONG]->SetCaption((CString(T(15109002)) + ",\nausf\xFChrlich").c_str(), 35, 0);
  for (const int id : {IDC_ANA_LETTER_LONG, IDC_ANA_COPY_DISPLAY, IDC_ANA_COPY_RELATION})
    buttons_[id]->SetTextLayout(12, 800);
  SetMinMaxCaptions();
}

// The captions name what the next click does: once the minima are removed, the button offers "+
// mi" to bring them back. The first call comes while the dialog is being set up, hence the check
// for a window before the repaint.
void CAnaDlg::SetMinMaxCaptions() {
  CWnd* hint = hint_target_ ? CWnd::FromHandle(hint_target_) : nullptr;
  buttons_[IDC_ANA_REMOVE_MIN]->SetCaption(remove_min_ ? "+ mi" : "- mi", 0, 0);
  buttons_[IDC_ANA_REMOVE_MIN]->SetHint(remove_min_ ? 15203062 : 15203061, hint);
  buttons_[IDC_ANA_REMOVE_MAX]->SetCaption(remove_max_ ? "+ ma" : "- ma", 0, 0);
  buttons_[IDC_ANA_REMOVE_MAX]->SetHint(remove_max_ ? 15203064 : 15203063, hint);
  for (const int id : {IDC_ANA_REMOVE_MIN, IDC_ANA_REMOVE_MAX})
    if (buttons_[id]->GetSafeHwnd()) buttons_[id]->Invalidate();
}

void CAnaDlg::CreateList() {
  list_ = std::make_unique<CAnaList>(this);
  // The array is the list's.
  list_->heading_texts_ = new const char*[kColumns];
  for (int c = 0; c < kColumns; ++c) list_->heading_texts_[c] = T(kHeadings[c]);
  // The size is only a start value, since PositionControls moves the list to its real place. The
  // loop after it writes the headings to row -1, the grid's heading row.
  list_->CreateGrid(WS_CHILD | WS_VISIBLE, RECT{0, 0, 400, 200}, this, IDC_ANA_LIST);
  for (int c = 0; c < kColumns; ++c) list_->CCellGrid::SetCellText(c, -1, list_->heading_texts_[c]);
  // Column 0 takes 108 and columns 2 to 5 take 100 each, 508 together. PositionControls subtracts
  // the same 508 to find the width of column 1, so a change here must be made there as well.
  list_->SetColumnWidth(0, 108);
  for (int c = 2; c < kColumns; ++c) list_->SetColumnWidth(c, 100);
}

BOOL CAnaDlg::OnInitDialog() {
  // The base class runs the data exchange that attaches the controls, so everything below depends
  // on it having run first.
  CDataFormDlg::OnInitDialog();
  focus_brush_.CreateSolidBrush(kFocusBack);
  normal_brush_.CreateSolidBrush(kNormalBack);
  SetWindowText(T(IsAnalysis() ? 15100004 : 15100005));
  SetUpButtons();
  gui::ControlLayer& c = Controls();
  const auto icon = [this](int id, std::size_t index) {
    if (CWnd* item = GetDlgItem(id)) item->SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(AppIcon(index)), 0);
  };
  icon(IDC_ANA_ANALYSIS_ICON, kMarkIcons[0]);
  icon(IDC_ANA_ANALYSIS_ALLERGY, kAllergyIconA);
  icon(IDC_ANA_OPTIMISATION_ICON, kMarkIcons[1]);
  icon(IDC_ANA_OPTIMISATION_ALLERGY, kAllergyIconB);
  c.SetText(IDC_ANA_OPERATOR, T(15009041));
  c.SetText(IDC_ANA_HAMMING, "");
  c.SetText(IDC_ANA_ANALYSIS_LABEL, T(15009003));
  c.SetText(IDC_ANA_OPTIMISATION_LABEL, T(15009004));
  c.SetText(IDC_ANA_MARK_LABEL, T(KTGetKestilMark() ? 15009007 : 15009006));
  // The list has to exist before PositionControls, which gives it its place and sets the width of
  // its name column.
  CreateList();
  AdjustForWindowsVersion();
  PositionControls(x_, y_, width_, height_);
  if (IsAnalysis())
    for (const int id : kOptimisationControls) c.Show(id, false);
  for (const int id : kHiddenAtStart) c.Show(id, false);
  const LetterButtons letters = ShownLetterButtons(KTGetWordOption() != 0, plan_state_, T(5000000));
  c.Show(IDC_ANA_LETTER_LONG, letters.long_letter);
  c.Show(IDC_ANA_LETTER_SHORT, letters.short_letter);
  c.SetText(IDC_ANA_ANALYSIS_MARK, "0,0");
  c.SetText(IDC_ANA_OPTIMISATION_MARK, "0,0");
  c.SetText(IDC_ANA_CLIENT, texts_.client_line);
  UpdateTitle();
  const bool operator_text = allow_lp_;
  c.SetText(IDC_ANA_OPERATOR, operator_text ? texts_.summary[kOperatorText].c_str() : "");
  c.Show(IDC_ANA_OPERATOR, operator_text);
  c.Show(IDC_ANA_OPERATOR_BUTTON, operator_text);
  // Posted, so the dialog is finished and can appear before the result is loaded. Until then the
  // marks show "0,0".
  PostMessage(WM_USER, KM_LOAD_RESULT, 0);
  FocusList();
  // FALSE tells the dialog manager that the focus has already been set; with TRUE it would move it
  // to the first control.
  return FALSE;
}

int CAnaDlg::Refresh() {
  LoadResult();
  return 0;
}

void CAnaDlg::PositionControls(LONG x, LONG y, LONG width, LONG height) {
  ComputePlacement(x, y, width, height, 0);
  move_follow_ = 1;
  // The stored height leaves out the caption bar, so it is added for the window. The client area
  // is measured only after this move, because the layout depends on the new size.
  MoveWindow(x_, y_, width_, height_ + GetSystemMetrics(SM_CYCAPTION));
  ShowWindow(SW_SHOW);
  // The display is a window of its own and does not move with the form's controls, so it is placed
  // and sized separately.
  if (display_open_) {
    KDDAOSetDAOWindowPos();
    KDDAOSizeDAO();
  }
  CRect client;
  GetClientRect(&client);
  const CSize area = LayoutSize(client.Width(), client.Height());
  const AnaLayout layout = LayOutAnalysisControls(Controls(), {.width = area.cx,
                                                               .height = area.cy,
                                                               .margin = margin_,
                                                               .extra_height = extra_height_,
                                                               .window_mode = KTGetIniIntegerSimple(kWindowModeSetting),
                                                               .vscroll = GetSystemMetrics(SM_CXVSCROLL),
                                                               .dialog_frame = GetSystemMetrics(SM_CXDLGFRAME)});
  if (list_ && list_->GetSafeHwnd()) {
    list_->MoveWindow(layout.list);
    // The name column takes what the other five leave over: a list 900 wide gives it 392. One 520
    // wide would leave 12, so it is held at 40.
    list_->SetColumnWidth(1, std::max(40, layout.list.Width() - 508));
  }
  Invalidate();
}

LONG CAnaDlg::LayOut(int left, int top, int width, int height) {
  PositionControls(left, top, width, height);
  return 1;
}

void CAnaDlg::MoveWithShellFrame(int, int, int flag) {
  // The four keep values recompute the place from what is already stored; the coordinates passed
  // in are not used.
  ComputePlacement(kKeepValue, kKeepValue, kKeepValue, kKeepValue, 0);
  AdjustForWindowsVersion();
  // Has to be set right before the move, because SetWindowPos sends WM_MOVE at once and that
  // handler reads it. With 0 the form does not move the frame in its turn, which would set the two
  // chasing each other.
  move_follow_ = flag;
  ::SetWindowPos(m_hWnd, 0, x_, y_, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

// ---- Loading ----

void CAnaDlg::SetMarkIcons(double analysis_value, double optimisation_value) {
  const bool kestil = KTGetKestilMark() != 0;
  // MarkIcon's answer counts from 1, so one is subtracted: 3 reads kMarkIcons[2], which is
  // application icon 15. The answer has to lie between 1 and 4.
  const auto set = [this](int id, int icon) {
    if (CWnd* item = GetDlgItem(id))
      item->SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(AppIcon(kMarkIcons[icon - 1])), 0);
  };
  set(IDC_ANA_ANALYSIS_ICON, MarkIcon(analysis_value, kestil));
  if (!IsAnalysis()) set(IDC_ANA_OPTIMISATION_ICON, MarkIcon(optimisation_value, kestil));
}

// Empties and refills rows_ and the grid in step. A null entry is skipped in both, so a grid row
// number is also an index into rows_, and OnCopy relies on that when it hands the selected rows to
// BuildExportTable.
void CAnaDlg::FillList(const CPointerArray& result_rows) {
  rows_.clear();
  list_->DeleteAllRows();
  remembered_row_ = -1;
  for (int i = 0; i < result_rows.GetCount(); ++i) {
    const auto* r = static_cast<const AnalyseErgebnisRow*>(result_rows.GetAt(i));
    if (!r) continue;
    ResultRow row;
    row.key = r->key;
    row.name = r->name;
    row.amount = r->analysisText;
    row.amount_portion = r->analysisUnit;
    row.target = r->optimisationText;
    row.portion = r->optimisationUnit;
    row.variation = r->differenceText;
    row.serving = r->servingNumber;
    row.unit = r->unitNumber;
    rows_.push_back(row);
    const int n = list_->GetRowCount();
    list_->AppendRow();
    // The figures are right-aligned, and the two blanks added after each keep them off the
    // column's edge.
    for (const int column : {2, 3, 4}) list_->SetCellAlignment(column, n, kGridAlignRight);
    list_->CCellGrid::SetCellText(0, n, (CString(" ") + row.key.GetDisplayText()).c_str());
    list_->CCellGrid::SetCellText(1, n, (CString(" ") + row.name).c_str());
    list_->CCellGrid::SetCellText(2, n, (row.amount + "  ").c_str());
    // An analysis leaves columns 3 and 4 empty. For an optimisation the variation comes before the
    // target amount.
    if (!IsAnalysis()) {
      list_->CCellGrid::SetCellText(3, n, (row.variation + "  ").c_str());
      list_->CCellGrid::SetCellText(4, n, (row.target + "  ").c_str());
    }
    list_->CCellGrid::SetCellText(5, n, row.portion == "0" ? "" : (CString("  ") + row.portion).c_str());
    // Reads the key back from column 0, so the row's text has to be in place by now.
    MarkAllergyRow(n);
    // If the food stands in the list more than once, the last such row is remembered.
    if (row.key == remembered_food_) remembered_row_ = n;
  }
  list_->UpdateSelectionColours();
}

void CAnaDlg::LoadResult() {
  AnalyseErgebnis* result = BrunokGetAnalyseErgebnisPtr(&owner_);
  // Getting the holder and filling it are two steps that can fail separately. When filling fails,
  // the list and texts keep their former content, but the holder is still released below.
  const bool filled = result && BrunokGetAnalyseErgebnis(result) != 0;
  SetMarkIcons(result ? result->kestil1 : 0, result ? result->kestil2 : 0);
  if (filled) {
    remembered_row_ = -1;
    CFK owner(nullptr, 'b'), food(nullptr, 'b');
    const bool found =
        owner_.GetTypeChar() == 'F' ? KTGetGVFoodStuff(&owner, &food) : KTGetCostumerFoodStuff(&owner, &food);
    // The stored food counts only when it was stored for this session. Otherwise an empty key is
    // used, so a food chosen for another client is not looked for here.
    remembered_food_ = found && owner == owner_ ? food : CFK(nullptr, 'b');
    // Must run before FillList, which colours each row as it is appended from the key lists this
    // test leaves behind.
    TestAllergies();
    FillList(result->rows);
    gui::ControlLayer& c = Controls();
    // The diet model ends its description with a blank that would stand after the last word.
    CString diets = result->shownText1;
    diets.TrimRight(' ');
    texts_.summary[kDietText] = diets;
    texts_.summary[kAnalysisMark] = result->kestilText1;
    c.SetText(IDC_ANA_TEXT, diets);
    c.SetText(IDC_ANA_ANALYSIS_MARK, result->kestilText1);
    if (!IsAnalysis()) {
      texts_.summary[kOptimisationMark] = result->kestilText2;
      c.SetText(IDC_ANA_OPTIMISATION_MARK, result->kestilText2);
      char number[64] = {};
      CString changes = FormatNumber(number, result->hamming, 2, -1, kFormatDecimalComma);
      // A decimal point in the formatted number is replaced by the configured character, so 1.25
      // shows as 1,25 when that character is a comma.
      const int point = changes.Find('.');
      if (point >= 0) changes.SetAt(point, static_cast<char>(KTGetIniDecimalChar() & 0xFF));
      texts_.summary[kPortionChanges] = changes;
      c.SetText(IDC_ANA_HAMMING, (CString("Port. \xC4nd. pro Tag: ") + changes).c_str());
    }
    if (remembered_row_ >= 0) list_->GotoRow(0, remembered_row_);
  }
  if (result) BrunokDeleteAnalyseErgebnisPtr(result);
  // Runs even when nothing was loaded: whether the session may be changed depends on its provider
  // alone.
  can_edit_ = KTTestIfCanEdit(owner_.GetProvider().c_str()) != 0;
  Controls().Enable(IDC_ANA_COPY_SESSION, can_edit_);
  if (allow_lp_) {
    // The same split as in SetChainButtons: with the LP operator four small buttons serve the
    // chain, without it the single large one.
    for (const int id : {IDC_ANA_REOPTIMISE_SMALL, IDC_ANA_REMOVE_MIN, IDC_ANA_REMOVE_MAX, IDC_ANA_REMOVE_UNUSED})
      Controls().Enable(id, can_edit_);
  } else {
    Controls().Enable(IDC_ANA_REOPTIMISE, can_edit_);
  }
}

void CAnaDlg::TestAllergies() {
  // Which part of the key is checked depends on the type: the ident for C and F, the version for
  // D, E, G and H, and place 14 of the raw text for the other listed types. If the last place is
  // blank or zero, or the type is not listed, the method ends before anything is cleared or
  // tested.
  const char type = owner_.GetTypeChar();
  const auto last_set = [](const CString& text) {
    return !text.IsEmpty() && text[text.GetLength() - 1] != ' ' && text[text.GetLength() - 1] != '\0';
  };
  bool carries_ident = false;
  if (type == 'C' || type == 'F')
    carries_ident = last_set(owner_.GetVersionedIdent());
  else if (type == 'D' || type == 'E' || type == 'G' || type == 'H')
    carries_ident = last_set(owner_.GetVersion());
  else if (type == 0 || type == 'A' || type == 'B' || type == 'R' || type == 'S' || type == 'U' || type == 'X' ||
           (type >= 'b' && type <= 'h'))
    carries_ident = owner_.RawText()[14] != '\0' && owner_.RawText()[14] != ' ';
  else
    return;
  if (!carries_ident) return;
  gui::ControlLayer& c = Controls();
  BrunokAlClearBadFlagList();
  const SHORT list_choice = plan_state_ ? 0 : 1;
  LONG count = 0, opt_count = 0;
  const SHORT first = BrunokAlTestClientAndInitBadList(m_hWnd, &owner_, list_choice, nullptr, 1, &count);
  // Copied at once, because an optimisation runs a second test below and the bad lists are set up
  // anew by it.
  analysis_bad_ = SortedKeys(BrunokAlGetBadFlaggedFoodStuffList());
  // Writes the length of the list and the number the test returned with a backslash between them:
  // 3 and 12 give "3\12".
  const auto count_text = [](std::size_t listed, LONG tested) {
    return CString(std::to_string(listed).c_str()) + "\\" + CString(std::to_string(tested).c_str());
  };
  const auto icon = [this](int id, std::size_t index) {
    if (CWnd* item = GetDlgItem(id)) item->SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(AppIcon(index)), 0);
  };
  if (IsAnalysis()) {
    c.Show(IDC_ANA_OPTIMISATION_ALLERGY, false);
    c.Show(IDC_ANA_OPTIMISATION_ALLERGY_COUNT, false);
    // Only the answers 1 and 2 count as findings. The member keeps the outcome so that
    // ShowPageZeroControls can show or hide the allergy controls again without a new test.
    findings_ = first == 1 || first == 2;
    c.Show(IDC_ANA_ANALYSIS_ALLERGY, findings_);
    c.Show(IDC_ANA_ANALYSIS_ALLERGY_COUNT, findings_);
    if (findings_) {
      icon(IDC_ANA_ANALYSIS_ALLERGY, first == 1 ? kAllergyIconB : kAllergyIconA);
      if (BrunokAlGetBadFlaggedFoodStuffList())
        c.SetText(IDC_ANA_ANALYSIS_ALLERGY_COUNT, count_text(analysis_bad_.size(), count));
    }
  } else {
    const CString client_nutrients;
    const SHORT second = BrunokAlTestClientAndInitBadList(m_hWnd, &owner_, 1, &client_nutrients, 1, &opt_count);
    optimisation_bad_ = SortedKeys(BrunokAlGetBadFlaggedFoodStuffOptList());
    // For an optimisation the second test alone decides whether anything is shown. The first one
    // only has a say in the analysis icon: answers 1 and 2 give icon A there, 1 and 1 give icon B.
    findings_ = second == 1 || second == 2;
    for (const int id : {IDC_ANA_ANALYSIS_ALLERGY, IDC_ANA_OPTIMISATION_ALLERGY, IDC_ANA_ANALYSIS_ALLERGY_COUNT,
                         IDC_ANA_OPTIMISATION_ALLERGY_COUNT})
      c.Show(id, findings_);
    if (findings_) {
      icon(IDC_ANA_OPTIMISATION_ALLERGY, second == 1 ? kAllergyIconB : kAllergyIconA);
      icon(IDC_ANA_ANALYSIS_ALLERGY, first == 2 || second == 2 ? kAllergyIconA : kAllergyIconB);
      c.SetText(IDC_ANA_ANALYSIS_ALLERGY_COUNT,
                BrunokAlGetBadFlaggedFoodStuffList() ? count_text(analysis_bad_.size(), count).c_str() : "");
      c.SetText(IDC_ANA_OPTIMISATION_ALLERGY_COUNT,
                BrunokAlGetBadFlaggedFoodStuffOptList() ? count_text(optimisation_bad_.size(), opt_count).c_str() : "");
    }
  }
  // Comes after both tests, once the lists and counts have been copied or written out.
  FreeClientAllergyFlags();
}

void CAnaDlg::MarkAllergyRow(int row) {
  if (!list_ || row < 0 || row >= list_->GetRowCount()) return;
  const std::vector<CFK>& listed = IsAnalysis() ? analysis_bad_ : optimisation_bad_;
  // The grid text is the only source for the key here, so FillList's column 0 and KeyOfRowText
  // have to agree on the format.
  const CFK key = KeyOfRowText(list_->GetCellText(0, row));
  if (!std::binary_search(listed.begin(), listed.end(), key)) return;
  // With the highlight switched off the row gets the ordinary colours back, so one call serves
  // both directions of Ctrl+F11. Rows that are not listed return above and are never touched.
  list_->SetCellBackColor(1, row, highlight_ ? kAllergyBack : kListBack);
  list_->SetCellHighlightTextColor(1, row, highlight_ ? kAllergyText : GetSysColor(COLOR_HIGHLIGHTTEXT));
  list_->RedrawRow(row);
}

void CAnaDlg::MarkAllergyRows() {
  if (!list_) return;
  for (int row = 0; row < list_->GetRowCount(); ++row) MarkAllergyRow(row);
}

void CAnaDlg::SetRememberedRow(int row) { remembered_row_ = row; }

// ---- Pages ----

void CAnaDlg::UpdateTitle() {
  if (!has_block_) return;
  SetWindowText(page_ == 0 ? texts_.caption : CString(T(15309000)) + " f\xFCr " + texts_.client_line);
}

// The copy button and the chain buttons take turns: copying is offered until a copy exists, then
// further optimisation. Both belong to page 0 of an optimisation only.
void CAnaDlg::SetChainButtons() {
  gui::ControlLayer& c = Controls();
  const bool show = page_ == 0 && !IsAnalysis();
  c.Show(IDC_ANA_COPY_SESSION, show && !copied_);
  const bool chain = show && copied_;
  if (allow_lp_) {
    for (const int id : {IDC_ANA_REOPTIMISE_SMALL, IDC_ANA_REMOVE_MIN, IDC_ANA_REMOVE_MAX, IDC_ANA_REMOVE_UNUSED})
      c.Show(id, chain);
  } else {
    c.Show(IDC_ANA_REOPTIMISE, chain);
  }
}

void CAnaDlg::ShowPageZeroControls(bool show) {
  gui::ControlLayer& c = Controls();
  if (!IsAnalysis()) {
    for (const int id :
         {IDC_ANA_OPTIMISATION_ICON, IDC_ANA_OPTIMISATION_LABEL, IDC_ANA_HAMMING, IDC_ANA_OPTIMISATION_MARK})
      c.Show(id, show);
    c.Show(IDC_ANA_OPTIMISATION_ALLERGY, show && findings_);
    c.Show(IDC_ANA_OPTIMISATION_ALLERGY_COUNT, show && findings_);
  }
  c.Show(IDC_ANA_OPERATOR, show);
  c.Show(IDC_ANA_COPY, show);
  SetChainButtons();
  // NextPage calls this while page_ is still 0, so SetChainButtons has just shown its buttons.
  // They have to be hidden again here.
  if (!show) {
    c.Show(IDC_ANA_COPY_SESSION, false);
    for (const int id :
         {IDC_ANA_REOPTIMISE, IDC_ANA_REOPTIMISE_SMALL, IDC_ANA_REMOVE_MIN, IDC_ANA_REMOVE_MAX, IDC_ANA_REMOVE_UNUSED})
      c.Show(id, false);
  }
  for (const int id : {IDC_ANA_PRINT, IDC_ANA_INFO_ROWS, IDC_ANA_INFO_TOTAL, IDC_ANA_ANALYSIS_ICON,
                       IDC_ANA_ANALYSIS_LABEL, IDC_ANA_TEXT, IDC_ANA_ANALYSIS_MARK, IDC_ANA_MARK_LABEL, IDC_ANA_CLIENT})
    c.Show(id, show);
  // The operator controls also need the LP operator to be allowed. This second call has the last
  // word over the plain show further up.
  c.Show(IDC_ANA_OPERATOR_BUTTON, show && allow_lp_);
  c.Show(IDC_ANA_OPERATOR, show && allow_lp_);
  c.Show(IDC_ANA_ANALYSIS_ALLERGY, show && findings_);
  c.Show(IDC_ANA_ANALYSIS_ALLERGY_COUNT, show && findings_);
  if (list_ && list_->GetSafeHwnd()) list_->ShowWindow(show ? SW_SHOW : SW_HIDE);
  DrawFrames(!show);
}

void CAnaDlg::NextPage() {
  gui::ControlLayer& c = Controls();
  if (page_ == 0) {
    FocusList();
    ShowPageZeroControls(false);
    page_ = 1;
    for (const int id : kDisplayButtons) c.Show(id, true);
    c.Show(IDC_ANA_PREVIOUS, true);
    // Page 2 exists only when the relation window's code is there.
    c.Show(IDC_ANA_NEXT, Hooks().show != nullptr);
    KDDAODisplayModeless(m_hWnd);
    KDDAOErrorShow(0);
    display_open_ = true;
  } else if (page_ == 1 && Hooks().show) {
    page_ = 2;
    c.Show(IDC_ANA_NEXT, false);
    for (const int id : kDisplayButtons) c.Show(id, false);
    for (const int id : kRelationControls) c.Show(id, true);
    c.Enable(IDC_ANA_COPY_RELATION, Hooks().copy != nullptr);
    c.Enable(IDC_ANA_PRINT_RELATION, Hooks().print != nullptr);
    // The display is only hidden here. display_open_ stays set, so the window still follows the
    // form's moves and is closed with it.
    KDDAODisplayHideModeless();
    Hooks().show(m_hWnd, OwnerDisplayKey(), IsAnalysis());
    relation_open_ = true;
  }
  UpdateTitle();
}

void CAnaDlg::PreviousPage() {
  gui::ControlLayer& c = Controls();
  if (page_ == 1) {
    // Set before ShowPageZeroControls, because SetChainButtons shows nothing unless the page is
    // already 0.
    page_ = 0;
    for (const int id : kDisplayButtons) c.Show(id, false);
    c.Show(IDC_ANA_PREVIOUS, false);
    c.Show(IDC_ANA_NEXT, true);
    KDDAODisplayHideModeless();
    ShowPageZeroControls(true);
  } else if (page_ == 2) {
    page_ = 1;
    for (const int id : kDisplayButtons) c.Show(id, true);
    c.Show(IDC_ANA_NEXT, true);
    for (const int id : {IDC_ANA_COPY_RELATION, IDC_ANA_PRINT_RELATION, IDC_ANA_INFO_TOTAL, IDC_ANA_CLIENT})
      c.Show(id, false);
    // The relation window is hidden, not closed, and relation_open_ stays set so that
    // CloseDisplays ends it later.
    if (Hooks().hide) Hooks().hide();
    KDDAODisplayModeless(m_hWnd);
    KDDAOErrorShow(0);
    SetFocus();
  }
  UpdateTitle();
}

// Can be called twice, by KM_CLOSE_RESULT_VIEWS and then by OnClose: the cleared flags turn the
// second call into a no-op.
void CAnaDlg::CloseDisplays() {
  if (display_open_) KDDAODisplayCloseModeless();
  if (relation_open_ && Hooks().close) Hooks().close();
  display_open_ = relation_open_ = false;
}

// ---- Focus, colours, frames ----

void CAnaDlg::FocusList() {
  if (list_ && list_->GetSafeHwnd()) list_->SetFocus();
}

// Only an edit that has lost the focus needs repainting, so that it asks for its colours again and
// goes back to grey. Nothing happens when the list had the focus before.
void CAnaDlg::OnListFocus() {
  previous_focused_ = focused_;
  focused_ = IDC_ANA_LIST;
  if (previous_focused_ > 0 && previous_focused_ != focused_)
    if (CWnd* edit = GetDlgItem(previous_focused_)) edit->Invalidate();
}

// Goes further than EnableAllWindows: once the display or the relation page has been opened, their
// windows are switched along with the form. Each call with 0 needs one with 1 afterwards.
void CAnaDlg::EnableAll(BOOL on) {
  EnableAllWindows(on);
  if (display_open_ || relation_open_) {
    KTEnableQuillarWindows(on);
    KDDAOEnableWindow(on);
    if (Hooks().enable) Hooks().enable(on);
  }
}

void CAnaDlg::RestoreFocus(int id) {
  if (id == IDC_ANA_TEXT || id == IDC_ANA_ANALYSIS_MARK || id == IDC_ANA_OPTIMISATION_MARK) {
    focused_ = id;
    Controls().Focus(id);
  } else if (id == IDC_ANA_LIST) {
    if (list_) focused_ = id;
    FocusList();
  } else if (id == -1) {
    if (focused_ == IDC_ANA_LIST)
      FocusList();
    else if (focused_ > 0)
      Controls().Focus(focused_);
  }
  if (list_) list_->UpdateSelectionColours();
  FocusList();
}

// focused_ changes before anything is repainted, because EditColours and the list's highlight both
// read it. The edit left behind and the new one are both invalidated, since each changes colour.
void CAnaDlg::OnEditFocus(int id) {
  previous_focused_ = focused_;
  focused_ = id;
  if (list_) list_->UpdateSelectionColours();
  for (const int edit : {previous_focused_, focused_})
    if (edit > 0)
      if (CWnd* item = GetDlgItem(edit)) item->Invalidate();
}

// A zero return means the control is not one of the three edits, and WindowProc lets the base
// class answer. The brushes belong to the form and must live as long as it does, since the system
// goes on painting with them.
HBRUSH CAnaDlg::EditColours(HDC dc, HWND control) {
  const int id = ::GetDlgCtrlID(control);
  if (id != IDC_ANA_TEXT && id != IDC_ANA_ANALYSIS_MARK && id != IDC_ANA_OPTIMISATION_MARK) return 0;
  const bool focused = id == focused_ && !initialising_;
  ::SetBkColor(dc, focused ? kFocusBack : kNormalBack);
  ::SetTextColor(dc, focused ? kFocusText : 0);
  return static_cast<HBRUSH>(focused ? focus_brush_.GetSafeHandle() : normal_brush_.GetSafeHandle());
}

// Draws the sunken frames and the two dividing lines straight onto the form, or wipes them out
// again when page 0 is left. No control holds them, so WM_PAINT has to draw them again each time.
void CAnaDlg::DrawFrames(bool erase) {
  if (!GetSafeHwnd() || !list_) return;
  CClientDC dc(this);
  const int m = margin_;
  CRect list;
  list_->GetWindowRect(&list);
  ScreenToClient(&list);
  DrawFrame3DBySize(&dc, m, 3 * m + extra_height_ + 99, list.Width() + 1, list.Height() + 1, erase);
  for (const int id : kEdits) {
    if (id == IDC_ANA_OPTIMISATION_MARK && IsAnalysis()) continue;
    if (CWnd* item = GetDlgItem(id)) DrawControlFrame(&dc, item, erase);
  }
  CRect client;
  GetClientRect(&client);
  CPen grey(PS_SOLID, 1, kNormalBack);
  CPen* old = erase ? dc.SelectObject(&grey) : nullptr;
  // The vertical line stands 204 to the left of the margin and scroll bar: a client width of 1000,
  // a margin of 5 and a scroll bar of 17 put it at 774.
  const int v = client.Width() - m - GetSystemMetrics(SM_CXVSCROLL) - 204;
  dc.MoveTo(m + 367, 2 * m + 15);
  dc.LineTo(client.Width() - m - GetSystemMetrics(SM_CXDLGFRAME), 2 * m + 15);
  dc.MoveTo(v, m);
  dc.LineTo(v, 3 * m + 100);
  // The old pen goes back before the grey one is destroyed at the end of the function, since a GDI
  // object must not be deleted while it is selected.
  if (old) dc.SelectObject(old);
}

// ---- Messages ----

LRESULT CAnaDlg::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_USER:
      if (wparam == KM_LOAD_RESULT) {
        if (page_ == 0) DrawFrames(false);
        LoadResult();
        FocusList();
        // Cleared last, so focus colours and frames start only once the result is in place.
        initialising_ = 0;
      } else if (wparam == KM_RESTORE_FOCUS) {
        RestoreFocus(-1);
      } else if (wparam == KM_CLOSE_RESULT_VIEWS) {
        CloseDisplays();
      }
      return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORLISTBOX:
      if (const HBRUSH brush = EditColours(reinterpret_cast<HDC>(wparam), static_cast<HWND>(lparam)))
        return reinterpret_cast<LRESULT>(brush);
      break;
    case WM_PAINT: {
      // The base class paints first; frames drawn before it could be painted over.
      const LRESULT result = CDataFormDlg::WindowProc(message, wparam, lparam);
      if (page_ == 0 && !initialising_) DrawFrames(false);
      return result;
    }
    case WM_MOVE: {
      const LRESULT result = CDataFormDlg::WindowProc(message, wparam, lparam);
      // The flag skips one move only. MoveWithShellFrame clears it when the frame itself caused
      // the move, and it is set again here so that the next move by the user takes the frame
      // along.
      if (move_follow_)
        MoveWithFrame(static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam)));
      else
        move_follow_ = 1;
      if (display_open_) KDDAOSetDAOWindowPos();
      if (relation_open_ && Hooks().position) Hooks().position();
      return result;
    }
    default:
      break;
  }
  return CDataFormDlg::WindowProc(message, wparam, lparam);
}

void CAnaDlg::OnClose() {
  CloseDisplays();
  // Tells the menu which kind of form is closing. The menu window may be gone by now, hence
  // IsWindow, and posting lets this form finish closing first.
  if (menu_dialog_ && IsWindow(menu_dialog_)) ::PostMessage(menu_dialog_, WM_USER, kTemplate, IsAnalysis() ? 1 : 0);
  CDialog::OnClose();
}

BOOL CAnaDlg::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  if (HIWORD(wparam) == EN_SETFOCUS &&
      (id == IDC_ANA_TEXT || id == IDC_ANA_ANALYSIS_MARK || id == IDC_ANA_OPTIMISATION_MARK)) {
    OnEditFocus(id);
    return TRUE;
  }
  // buttons_ holds exactly the ids of the button table, so clicks on other controls go on to the
  // base class.
  if (buttons_.count(id) && HIWORD(wparam) == BN_CLICKED) {
    RunCommand(id);
    return TRUE;
  }
  return CDataFormDlg::OnCommand(wparam, lparam);
}

// ---- Commands ----

void CAnaDlg::RunCommand(int id) {
  // Every command, an unknown one included, ends by restoring the focus. The operator selection
  // does so itself and returns early.
  switch (id) {
    case IDC_ANA_PRINT:
      OnPrintProtocol();
      break;
    case IDC_ANA_NEXT:
      NextPage();
      break;
    case IDC_ANA_PREVIOUS:
      PreviousPage();
      break;
    case IDC_ANA_INFO_ROWS:
      OnItemInfo();
      break;
    case IDC_ANA_INFO_TOTAL:
      OnTotalInfo();
      break;
    case IDC_ANA_COLUMNS:
    case IDC_ANA_DIGITS:
      EnableAll(0);
      if (id == IDC_ANA_COLUMNS) {
        KDDAOConfigDaoCfg();
      } else {
        KDDAOConfigDaoDigits();
        // The number of digits also affects the relation window's text, so it is written again;
        // the choice of columns does not need that.
        if (Hooks().update_text) Hooks().update_text();
      }
      EnableAll(1);
      break;
    case IDC_ANA_PRINT_DISPLAY:
      if (display_open_) {
        EnableAllWindows(0);
        if (Forms().menu) Forms().menu->EnableAll(0);
        KDDAOPrintList(0);
        if (Forms().menu) Forms().menu->EnableAll(1);
        EnableAllWindows(1);
      }
      break;
    case IDC_ANA_PRINT_RELATION:
      if (relation_open_ && Hooks().print) {
        EnableAllWindows(0);
        Hooks().print();
        EnableAllWindows(1);
      }
      break;
    case IDC_ANA_COPY:
      OnCopy();
      break;
    case IDC_ANA_LETTER_LONG:
    case IDC_ANA_LETTER_SHORT: {
      const LONG kind = LetterKind(IsAnalysis(), id == IDC_ANA_LETTER_SHORT, KTGetWordOption() != 0, T(5000000));
      // Zero means that no letter fits this kind of form, button and language, so nothing is
      // started.
      if (kind == 0) break;
      EnableAllWindows(0);
      KLAufRufWord(m_hWnd, kind, &owner_);
      EnableAllWindows(1);
      break;
    }
    case IDC_ANA_COPY_SESSION:
      OnCopySession();
      break;
    case IDC_ANA_REMOVE_MIN:
    case IDC_ANA_REMOVE_MAX:
      if (allow_lp_) {
        // The flag is flipped first and then sent, so 1 asks for removal and 0 for a new
        // calculation. The work is done on target_, the copy made by OnCopySession, and not on the
        // session shown.
        bool& flag = id == IDC_ANA_REMOVE_MIN ? remove_min_ : remove_max_;
        flag = !flag;
        if (id == IDC_ANA_REMOVE_MIN)
          KLRemoveOrRecalcAllMin(m_hWnd, &target_, remove_min_ ? 1 : 0);
        else
          KLRemoveOrRecalcAllMax(m_hWnd, &target_, remove_max_ ? 1 : 0);
        SetMinMaxRemoved(&target_, remove_min_ ? 1 : 0, remove_max_ ? 1 : 0);
        SetMinMaxCaptions();
      }
      break;
    case IDC_ANA_REMOVE_UNUSED:
      if (allow_lp_) {
        KLRemoveAllUnusedFoodstuffs(m_hWnd, &target_);
        // The minimum and maximum choices are applied again after the foods have been removed. The
        // button then stays disabled until the next LoadResult.
        ApplyMinMax(target_);
        Controls().Enable(IDC_ANA_REMOVE_UNUSED, false);
      }
      break;
    case IDC_ANA_OPERATOR_BUTTON: {
      EnableAll(0);
      // Before a copy has been made target_ has no matching type, so the session shown is used.
      // Afterwards the copy takes its place.
      CFK session = target_.GetType() == owner_.GetType() ? target_ : owner_;
      const SHORT answer = KDSelectKestilOperator(m_hWnd, &session, nullptr, nullptr);
      if (menu_dialog_ && IsWindow(menu_dialog_)) {
        if (answer == 10) ::PostMessage(menu_dialog_, WM_USER, KM_REOPEN_ANALYSIS, 0);
        if (answer == 11) ::PostMessage(menu_dialog_, WM_USER, KM_REOPEN_OPTIMISATION, 0);
      }
      RestoreFocus(-1);
      EnableAll(1);
      return;
    }
    case IDC_ANA_REOPTIMISE:
    case IDC_ANA_REOPTIMISE_SMALL:
      // The optimisation is not started here: a click on the menu's own button is posted, so the
      // run takes the same way as one started from the menu.
      if (menu_dialog_ && IsWindow(menu_dialog_))
        ::PostMessage(menu_dialog_, WM_COMMAND, MAKEWPARAM(IDC_MENU_OPTIMISATION, BN_CLICKED), 0);
      break;
    case IDC_ANA_COPY_DISPLAY:
      if (display_open_) {
        EnableAllWindows(0);
        KDDAOCopyToClipboard();
        EnableAllWindows(1);
      }
      break;
    case IDC_ANA_COPY_RELATION:
      if (relation_open_ && Hooks().copy) {
        EnableAllWindows(0);
        Hooks().copy();
        EnableAllWindows(1);
      }
      break;
    default:
      break;
  }
  RestoreFocus(-1);
}

void CAnaDlg::ApplyMinMax(const CFK& session) {
  KLRemoveOrRecalcAllMin(m_hWnd, &session, remove_min_ ? 1 : 0);
  KLRemoveOrRecalcAllMax(m_hWnd, &session, remove_max_ ? 1 : 0);
  SetMinMaxRemoved(&session, remove_min_ ? 1 : 0, remove_max_ ? 1 : 0);
}

// Copies the session and writes the optimised amounts into the copy, which makes the copy the
// start of the next optimisation. The session shown stays as it is.
void CAnaDlg::OnCopySession() {
  if (!list_) return;
  EnableAllWindows(0);
  const bool group = owner_.GetTypeChar() == 'F';
  const LONG count = BrunokCopyOrMoveOrDeleteSessionProgressBarTest(&owner_, 5);
  CopyProgress progress;
  progress.total = count;
  // The count decides about the progress bar: 80 steps run without one, 81 show it.
  const bool bar = count > 80;
  if (bar) {
    KDProgressBarInit(m_hWnd, 0, group ? "GV-LM-Hilfsliste kopieren" : "Termin von Klient kopieren", "");
    progress.active = 1;
  }
  CFK copy(nullptr, 'b');
  const bool copied = BrunokCopySession(&progress, &owner_, &copy, 1, 1, 0, nullptr) != 0;
  // The amounts are written only if the copy succeeded. If this second step fails, target_ and the
  // stored second client or group stay unchanged.
  const bool taken = copied && BrunokCopyOptimierungZurSession(&progress, &copy) != 0;
  // Only a session that holds the optimised amounts becomes the chain's target and gets its marks.
  if (copied && taken) {
    ApplyMinMax(copy);
    target_ = copy;
    if (copy.GetTypeChar() == 'F') {
      KTSetGV2(&copy);
      KTWriteIniGV2();
    } else {
      KTSetClient2(&copy);
      KTWriteIniClient2();
    }
    FormsState& forms = Forms();
    forms.analysis_inputs_changed = 1;
    forms.chain_optimisation_notice = CString("Neuer Eintrag f\xFCr Kettenoptimierung ") +
                                      copy.GetDisplayTextWithIdent() +
                                      " wurde angelegt, man kann direkt nochmal auf \"Optimierung\" klicken";
    KLMessage(forms.chain_optimisation_notice.c_str());
    // The chain buttons appear only when there is a menu, because optimising again is a message to
    // the menu dialog.
    if (forms.menu) {
      copied_ = true;
      SetChainButtons();
    }
  }
  if (bar) KDProgressBarDestroy();
  EnableAllWindows(1);
}

void CAnaDlg::OnCopy() {
  if (!list_ || list_->GetRowCount() == 0) return;
  // The entries of keys and items are allocated for the caller and deleted at the end of this
  // method. row_indices holds plain numbers cast to pointers, so it must not be deleted that way.
  CPointerArray keys, items, row_indices;
  list_->GetSelectedItems(keys, 1, &items, 1, &row_indices);
  std::vector<CFK> selected_keys;
  for (int i = 0; i < keys.GetCount(); ++i) selected_keys.push_back(*static_cast<CFK*>(keys.GetAt(i)));
  std::vector<int> selected_rows;
  for (int i = 0; i < row_indices.GetCount(); ++i)
    selected_rows.push_back(static_cast<int>(reinterpret_cast<INT_PTR>(row_indices.GetAt(i))));
  if (!selected_keys.empty() && !selected_rows.empty()) {
    EnableWindow(FALSE);
    const bool analysis = IsAnalysis();
    if (analysis)
      SavenoConfigCopyBegin(10164, 20012, 10165);
    else
      SavenoConfigCopyBegin(10166, 20013, 10167);
    int order = 1;
    for (const int id : ExportColumnIds(analysis))
      SavenoConfigCopyAddColumn(ExportColumnKey(id, analysis), ExportColumnCaption(id), order++, id, 0,
                                id == 1 || id == 34 ? 0 : 1);
    const std::vector<CString> names = ExportOptionNames(analysis, owner_.GetTypeChar());
    for (const CString& name : names) SavenoConfigCopyAddOptionName(name.c_str());
    const bool confirmed = SavenoConfigCopyDoModal(0, 1, m_hWnd, 5109112) == 6;
    CString table;
    if (confirmed && SavenoConfigCopyGetNumberOfColumnsOn() > 0) {
      CopyTableOptions options;
      options.horizontal = SavenoConfigCopyGetNutrientsHorizontal() != 0;
      // All choices are read between the dialog's return and SavenoConfigCopyEnd, which closes the
      // configuration that was begun above.
      for (std::size_t i = 0; i < names.size(); ++i)
        options.options.push_back(SavenoConfigCopyGetOption(static_cast<LONG>(i)) != 0);
      for (LONG i = 0; i < SavenoConfigCopyGetNumberOfColumnsOn(); ++i)
        options.columns.push_back(static_cast<int>(SavenoConfigCopyGetColumnOnID(i)));
      table = BuildExportTable(selected_rows, rows_, options, analysis, owner_.GetTypeChar(), texts_);
    }
    SavenoConfigCopyEnd();
    EnableWindow(TRUE);
    if (confirmed) {
      if (!PutTextOnClipboard(m_hWnd, table))
        win::ShowMessageBox(m_hWnd, "Kopieren zur Zwischenablage.", "Kein Speicher mehr vorhanden.", MB_OK);
      // The program's own clipboard is filled besides the system's, so the foods can be pasted as
      // foods and not only as text. Its mode is set from the keys once they have all been added.
      KLClipRemoveAll();
      KLClipSetMode(0);
      for (int i = 0; i < keys.GetCount(); ++i)
        KLClipAddI(static_cast<CFK*>(keys.GetAt(i)),
                   i < items.GetCount() ? static_cast<CClipItem*>(items.GetAt(i)) : nullptr);
      KLClipSetMode(ClipboardModeOf(selected_keys));
      KLClipSetChangeForPlanmodul();
    }
  }
  // Runs after a cancelled dialog too, since the selection was allocated before it opened.
  for (int i = 0; i < keys.GetCount(); ++i) delete static_cast<CFK*>(keys.GetAt(i));
  for (int i = 0; i < items.GetCount(); ++i) delete static_cast<CClipItem*>(items.GetAt(i));
  RestoreFocus(-1);
}

// Prints the grid itself, so it changes the name column's width, the zoom and the process-wide
// print settings for the time of the print and puts them back afterwards. An empty list does not
// even open the print setup.
void CAnaDlg::OnPrintProtocol() {
  EnableAllWindows(0);
  if (Forms().menu) Forms().menu->EnableAll(0);
  CPrintDialog* dialog = nullptr;
  // The PDF is named after the form's content and its client, as the letters are.
  PrintHeading heading;
  BrunokPrintHeading(&owner_, texts_.caption.c_str(), 0, 0, &heading);
  if (list_ && list_->GetRowCount() > 0 && ShowPrintSetup(this, dialog, heading.name) == 1 && dialog) {
    list_->SetPrintDialog(dialog);
    list_->SetPrintOption(3, 12);
    list_->SetPrintOption(4, 64);
    list_->SetPrintOption(5, 12);
    list_->SetPrintOption(6, 16);
    // Painting is off while the widths are changed for the page, so the change is not seen on the
    // screen.
    list_->SetPainting(0);
    int widths[kColumns] = {};
    int sum = 0;
    for (int c = 0; c < kColumns; ++c) {
      list_->CCellGrid::GetColumnWidth(c, &widths[c]);
      sum += widths[c];
    }
    list_->PreparePrint(dialog, 3, 0, 0, kColumns - 1, list_->GetRowCount() - 1);
    // With screen widths of 108, 392 and four times 100, sum is 900. If the page offers 700 and
    // the name column is set to 324, the list needs 900 - 392 + 324 = 832, and the zoom becomes
    // 832 / 700, about 1.19.
    const int printable = list_->GetPrintInfo(kPrintInfoPrintableWidth);
    const int name_width = PrintNameColumnWidth(widths, kColumns, printable);
    list_->SetColumnWidth(1, name_width);
    // A name column held at three key columns makes the list wider than the page: it prints smaller.
    if (printable > 0 && sum - widths[1] + name_width > printable)
      list_->Printer().SetZoom(static_cast<double>(sum - widths[1] + name_width) / printable);
    GridPrintSettings& settings = GridPrintSettingsOfProcess();
    // These settings are shared by all grids of the process. The old ones are kept and put back
    // after printing, or the next grid would print with this title and comment.
    const GridPrintSettings previous = settings;
    settings = GridPrintSettings{};
    char date[64] = {};
    ZentorSetGerCTimeString(BrunokGetDateFromSitzung(&owner_), date);
    const gui::ControlLayer& c = Controls();
    CString comment = texts_.client_line + " " + date + "\n" + c.Text(IDC_ANA_TEXT) + "\n" +
                      T(KTGetKestilMark() ? 15009007 : 15009006) + " " + c.Text(IDC_ANA_ANALYSIS_MARK) + "\n" +
                      T(15009003);
    if (owner_.GetTypeChar() != 'F') comment += CString("\n") + T(15009031);
    if (!IsAnalysis())
      comment += CString("\n") + T(15009004) + " " + c.Text(IDC_ANA_OPTIMISATION_MARK) + "\n" + T(15009032);
    settings.printTitle =
        CString(T(IsAnalysis() ? 15100004 : 15100005)) + T(8025001) + owner_.GetDisplayTextWithIdent();
    settings.printComment = comment;
    settings.printPageNumbers = 1;
    list_->PrintRange(0, 0, kColumns - 1, list_->GetRowCount() - 1, 3);
    settings = previous;
    list_->Printer().SetZoom(1.0);
    list_->SetColumnWidth(1, widths[1]);
    if (KTGetIniIntegerSimple(kWindowModeSetting) > 5)
      for (int col = 2; col < kColumns; ++col) list_->SetColumnWidth(col, widths[col]);
    list_->SetPainting(1);
    list_->InvalidateAll();
    // The list must let go of the dialog before it is deleted below.
    list_->SetPrintDialog(nullptr);
  }
  DeletePrintDialog(dialog);
  if (Forms().menu) Forms().menu->EnableAll(1);
  EnableAllWindows(1);
  FocusList();
}

void CAnaDlg::OnItemInfo() {
  if (!list_) return;
  CPointerArray keys;
  list_->GetSelectedItems(keys, 1, nullptr, 1, nullptr);
  CPointerArray numbers;
  std::vector<LONG> kept;
  // The key's number is looked up for each selected food and later carried in the pointer array as
  // a number, not as an address. Nothing in numbers has to be freed.
  for (int i = 0; i < keys.GetCount(); ++i) kept.push_back(KLGetSVLNummerFromErgVerz(static_cast<CFK*>(keys.GetAt(i))));
  for (LONG& number : kept) numbers.Add(reinterpret_cast<void*>(static_cast<INT_PTR>(number)));
  const bool add = ShiftDown();
  EnableAllWindows(0);
  if (Hooks().enable) Hooks().enable(0);
  // Up to one selected food goes to the single display; with none selected, the list supplies the
  // key through GetRowKey. Several go in one call. With Shift held the foods are added to the
  // display instead of replacing its content.
  if (keys.GetCount() <= 1) {
    CFK key(nullptr, 'b');
    if (keys.GetCount() == 1)
      key = *static_cast<CFK*>(keys.GetAt(0));
    else
      list_->GetRowKey(&key, -1, 1);
    const LONG number = KLGetSVLNummerFromErgVerz(&key);
    if (add)
      KDNutrientDisplayAdd(m_hWnd, &key, number, 1);
    else
      KDNutrientDisplay(m_hWnd, &key, number, 1, 0, 0);
  } else {
    KDNutrientDisplayMultiAdd(m_hWnd, &keys, &numbers, 1, add ? 1 : 0);
  }
  if (Hooks().enable) Hooks().enable(1);
  EnableAllWindows(1);
  for (int i = 0; i < keys.GetCount(); ++i) delete static_cast<CFK*>(keys.GetAt(i));
  RestoreFocus(-1);
}

void CAnaDlg::OnTotalInfo() {
  EnableAll(0);
  KLFoodstuffDirtyFK(&owner_);
  // The display gets the converted key, so in the plan state a session of type C is asked for as
  // type E.
  const CFK key = OwnerDisplayKey();
  KDNutrientDisplayClient(m_hWnd, &key, 0, 1, nullptr);
  EnableAll(1);
}

// ---- Keys ----

int CAnaDlg::HandleKey(UINT* key, int, int mode) {
  if (!key) return 0;
  // Mode 0 is the key going down. A return of 1 means the form has dealt with the key, 0 that it
  // has no use for it in this state.
  const bool ctrl = CtrlDown(), shift = ShiftDown(), down = mode == 0;
  // Taken as a copy, because the page keys set the caller's value to zero and are still compared
  // afterwards.
  const UINT k = *key;
  const auto run = [this](int id) {
    RunCommand(id);
    return 1;
  };
  switch (k) {
    case VK_TAB: {
      if (!down) return 0;
      const int cycle[] = {IDC_ANA_TEXT, IDC_ANA_ANALYSIS_MARK, IDC_ANA_OPTIMISATION_MARK, IDC_ANA_LIST};
      const int* at = std::find(std::begin(cycle), std::end(cycle), focused_);
      if (at == std::end(cycle)) return 0;
      int index = static_cast<int>(at - cycle);
      // Adding 3 modulo 4 is one step back. Shift+Tab from the list goes from 3 to 2, and in an
      // analysis, where the optimisation mark is hidden, on to 5 % 4 = 1, the analysis mark.
      do {
        index = (index + (shift ? 3 : 1)) % 4;
      } while (IsAnalysis() && cycle[index] == IDC_ANA_OPTIMISATION_MARK);
      if (cycle[index] == IDC_ANA_LIST) {
        OnListFocus();
        FocusList();
      } else {
        OnEditFocus(cycle[index]);
        Controls().Focus(cycle[index]);
      }
      if (list_) list_->UpdateSelectionColours();
      return 1;
    }
    case VK_ESCAPE:
      // The release of Escape is swallowed as well, but only the press moves to the menu.
      if (!down) return 1;
      if (Forms().menu) {
        if (auto* menu = dynamic_cast<CMenuDlg*>(Forms().menu)) menu->FocusSectionButton();
      }
      return 1;
    case VK_PRIOR:
    case VK_NEXT:
      if (!ctrl) {
        if (page_ != 1) return 0;
        KDDAOVScrollByKey(static_cast<LONG>(k), shift ? 1 : 0, 0);
        return 1;
      }
      // Without Ctrl the page keys scroll the display on page 1; with Ctrl they turn the form's
      // pages. The caller's key is then set to zero so that the control it came from does not
      // scroll as well.
      if (!down) return 0;
      *key = 0;
      if (k == VK_PRIOR && (page_ == 1 || page_ == 2)) PreviousPage();
      if (k == VK_NEXT && (page_ == 0 || (page_ == 1 && Hooks().show))) NextPage();
      return 1;
    case VK_END:
    case VK_HOME:
      if (page_ != 1 || !ctrl) return 0;
      KDDAOVScrollByKey(static_cast<LONG>(k), shift ? 1 : 0, 1);
      return 1;
    case VK_UP:
    case VK_DOWN:
      if (page_ != 1) return 0;
      KDDAOVScrollByKey(static_cast<LONG>(k), shift ? 1 : 0, ctrl ? 1 : 0);
      return 1;
    case VK_INSERT:
      if (!ctrl || !down) return 0;
      // Ctrl+Insert copies whatever the page shows: the session on page 0, as long as no copy
      // exists yet, the display on page 1 and the relation on page 2.
      if (page_ == 0 && !plan_state_ && !IsAnalysis() && !copied_) return run(IDC_ANA_COPY_SESSION);
      if (page_ == 1) return run(IDC_ANA_COPY_DISPLAY);
      if (page_ == 2 && !plan_state_) return run(IDC_ANA_COPY_RELATION);
      return 0;
    case 'C':
      if (!ctrl || !down) return 0;
      return run(IDC_ANA_COPY);
    case 'D':
      if (!ctrl || !down) return 0;
      if (page_ == 0) return run(IDC_ANA_PRINT);
      if (page_ == 1) return run(IDC_ANA_PRINT_DISPLAY);
      return 0;
    case 'O':
      if (!ctrl || !down || page_ != 0) return 0;
      // There is nothing to optimise again until a copy has been made, just as the buttons stay
      // hidden until then.
      if (IsAnalysis() || !copied_) return 0;
      return run(allow_lp_ ? IDC_ANA_REOPTIMISE_SMALL : IDC_ANA_REOPTIMISE);
    case 'W':
      if (!down) return 0;
      if (ctrl) return run(IDC_ANA_LETTER_LONG);
      if (shift) return run(IDC_ANA_LETTER_SHORT);
      return 0;
    case VK_F1:
      if (!down) return 0;
      KTAufrufHilfe(m_hWnd, LintraGetHelpID());
      return 1;
    case VK_F5:
      if (!down || page_ != 0 || !ctrl) return 0;
      win::ShowMessageBox(m_hWnd, "Flagmarkierung weiterschalten.", "", MB_OK);
      return 1;
    case VK_F6:
      if (!down) return 0;
      if (page_ == 0) return run(IDC_ANA_INFO_ROWS);
      if (page_ == 1) return run(IDC_ANA_COLUMNS);
      return 0;
    case VK_F7:
      if (!down) return 0;
      return run(IDC_ANA_INFO_TOTAL);
    case VK_F8:
      if (!down || page_ != 1) return 0;
      return run(IDC_ANA_DIGITS);
    case VK_F11:
      if (!down || page_ != 0 || !ctrl) return 0;
      // The flag only chooses the colours. The keys found by the last test are kept, so switching
      // needs no new test.
      highlight_ = !highlight_;
      MarkAllergyRows();
      return 1;
    default:
      return 0;
  }
}

LINTRA_API LONG MyTAnaEditControl(UINT* key, UINT, UINT, LONG kind) {
  return FormsExport(__func__, LONG{0}, [&]() -> LONG {
    CAnaDlg* form = OpenResultForm();
    if (!form || !key) return 0;
    // A key outside the table returns 0 before the form sees it, so typing in an edit does not
    // reach the commands.
    if (std::find(std::begin(kTableKeys), std::end(kTableKeys), *key) == std::end(kTableKeys)) return 0;
    return form->HandleKey(key, 0, static_cast<int>(kind));
  });
}

// ---- The factory ----

namespace {

CFormDlg* MakeResultForm(const PlannerRun& run, CKDEsserHolder** diet) {
  auto form = std::make_unique<CAnaDlg>(CWnd::FromHandle(run.parent), diet, run.analysis, run.block, run.left, run.top,
                                        run.width, run.height, run.view, run.menu, run.frame);
  // The constructor creates the window itself, and a failure shows only in the missing handle. The
  // object is then deleted here and null returned; otherwise it passes to the caller.
  if (!form->GetSafeHwnd()) return nullptr;
  return form.release();
}

}  // namespace

void InstallAnalysisForm() { SetResultFormFactory(MakeResultForm); }

// With show set, page 1 offers the way on to page 2, and with copy and print set both buttons
// there are enabled. The set is filled completely before it is installed, so no form sees half of
// it.
void InstallRelationPage() {
  RelationPageHooks hooks;
  hooks.show = [](HWND form, const CFK& owner, bool analysis) {
    if (analysis)
      ShowRelationAnalysis(form, &owner);
    else
      ShowRelationOptimization(form, &owner);
  };
  hooks.hide = [] { HideRelationRecipeEdit(); };
  hooks.close = [] { CloseRelationRecipeEdit(); };
  hooks.position = KDRelPositionControls;
  hooks.update_text = ShowRelationUpdateText;
  hooks.enable = [](BOOL on) { KDRELEnableWindow(on); };
  hooks.copy = RecipeEditAnaOptCopy;
  hooks.print = [] { KDRelPrintRelationPanel(); };
  SetRelationPageHooks(hooks);
}
