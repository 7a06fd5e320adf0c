// The plan view's services: the nutrient and allergen displays of the plan and of its rows, the choice
// of the plan's nutrient columns, the copy configuration, the grid's font, the removal of unused rows and
// the owner of the plan's progress bars.

#include <algorithm>
#include <memory>
#include <vector>

#include "brunok/nutrients.h"
#include "brunok/portions.h"
#include "gui_dialogs/font_dialog.h"
#include "gui_display/cursor.h"
#include "morvax/morvax.h"
#include "pelgra/pelgra.h"
#include "tamsil/tamsil.h"
#include "velmo_app.h"
#include "velmo_doc.h"
#include "win/interaction.h"
#include "zentor/zentor.h"

namespace {

constexpr SHORT kPlanNutrientList = 4;

// The copy dialog's group "plan copy": orientation, column list and options settings.
constexpr LONG kCopyOrientationSetting = 10023, kCopyColumnsSetting = 20006, kCopyOptionsSetting = 10027;
constexpr LONG kCopyCaptionPrefix = 5109112;  // "Lebensmittel"
constexpr LONG kCopyAnswerCopy = 6;

// The caption is a text number, not a text: DefineCopyColumns resolves it with T() at each call,
// so the table itself can stay constexpr. Order and id are separate numberings: the ids run from 0
// to 7 without a gap, while the orders start at 3 and leave out 10, so that CP_QUANTITY has 9 and
// CP_NUTRIENTS 11.
struct CopyColumn {
  const char* name;
  LONG caption;
  LONG order;
  LONG id;
  LONG on_by_default;
};
constexpr CopyColumn kCopyColumns[] = {{"CP_KEY_OR_LEVEL", 3002002, 3, 0, 1}, {"CP_NAME", 3002003, 4, 1, 1},
                                       {"CP_POPULARITY", 3002004, 5, 2, 0},   {"CP_NUMBER", 3002005, 6, 3, 1},
                                       {"CP_UNIT", 3002006, 7, 4, 1},         {"CP_PORTION", 3002007, 8, 5, 1},
                                       {"CP_QUANTITY", 3002008, 9, 6, 1},     {"CP_NUTRIENTS", 3002009, 11, 7, 1}};
constexpr LONG kCopyOptions[] = {3002010, 3002011, 3002012};

// "  <key> , <name>": the caption of the whole plan's displays; the key alone for a client without a name
// (its name is then "-").
CString PlanDisplayCaption() {
  const CVelmoApp* app = CVelmoApp::Current();
  if (!app) return CString();
  const CString key = "  " + app->m_currentKey.GetDisplayTextWithIdent();
  const CString& name = app->m_strClientName;
  return name.IsEmpty() || name == "-" ? key : key + " , " + name;
}

}  // namespace

// Derives the key under which the displays find the plan. With a provider that is neither empty
// nor led by a blank, type 'C' becomes 'E' and 'F' becomes 'H', and provider, versioned ident and
// version are kept. Any other key becomes a 'b' key that carries the trimmed ident alone. The
// emptiness test has to stand before provider[0] is read.
CFK PlanDisplayKey(const CFK& plan_key) {
  const char type = plan_key.GetTypeChar();
  const CString provider = plan_key.GetProvider();
  CFK key;
  if ((type == 'C' || type == 'F') && !provider.IsEmpty() && provider[0] != ' ') {
    // The type goes over as a string here, so the single character needs its terminator.
    const char display_type[] = {type == 'C' ? 'E' : 'H', '\0'};
    CString version = plan_key.GetVersion();
    // A missing version is passed on as four blanks, not as an empty text.
    if (version.IsEmpty()) version = "    ";
    key.SetPartsChecked(display_type, provider.c_str(), plan_key.GetVersionedIdent().c_str(), version.c_str());
  } else {
    key.SetParts('b', nullptr, plan_key.GetIdentTrimmed().c_str(), nullptr);
  }
  return key;
}

// Without a running app or a plan nothing happens. The derived key passes through
// KLFoodstuffDirtyFK before either display call, the same order as in ShowPlanAllergens. The
// caption reaches only a newly opened display; adding to one passes none.
void CKGridPlan::ShowPlanNutrients(HWND view, bool add) {
  const CVelmoApp* app = CVelmoApp::Current();
  if (!app || !plan_) return;
  const CFK key = PlanDisplayKey(app->m_currentKey);
  KLFoodstuffDirtyFK(&key);
  const CString caption = PlanDisplayCaption();
  if (add)
    KDNutrientDisplayClientAdd(view, &key, 0, 1);
  else
    KDNutrientDisplayClient(view, &key, 0, 1, caption.c_str());
}

// Shows the current food, or every food of a selected range. The current row must hold a food even
// when a range is selected, and that test returns before BeginCommand, so the pair with EndCommand
// stays balanced.
void CKGridPlan::ShowRowNutrients(HWND view, bool compare) {
  const CVelmoApp* app = CVelmoApp::Current();
  const int row = grid_.GetCurrentRow();
  CPlanFoodItem* food = grid_.GetFoodOfRow(row);
  if (!app || !food) return;  // only a food row has a display
  BeginCommand();
  const CFK owner = PlanDisplayKey(app->m_currentKey);
  const int rows = grid_.GetRowCount();
  // A range needs both ends inside the grid and on different rows; a selection of one row takes
  // the single-food branch. The ends may lie in either order: anchor 7 and end 3 give rows 3 to 7,
  // and rows without a food between them are skipped.
  const bool range = grid_.m_nSelAnchorRow >= 0 && grid_.m_nSelEndRow >= 0 && grid_.m_nSelAnchorRow < rows &&
                     grid_.m_nSelEndRow < rows && grid_.m_nSelAnchorRow != grid_.m_nSelEndRow;
  if (range) {
    const int first = std::min(grid_.m_nSelAnchorRow, grid_.m_nSelEndRow);
    const int last = std::max(grid_.m_nSelAnchorRow, grid_.m_nSelEndRow);
    CPointerArray keys, numbers, amounts;
    std::vector<CFK> key_store;
    std::vector<double> amount_store;
    for (int r = first; r <= last; ++r)
      if (CPlanFoodItem* selected = grid_.GetFoodOfRow(r)) {
        key_store.push_back(selected->m_key);
        amount_store.push_back(selected->m_dAmount);
      }
    // The pointers are taken in a second loop because push_back may move a vector's elements: an
    // address taken while the stores still grow could dangle. Both stores must also outlive the
    // display call below.
    for (std::size_t i = 0; i < key_store.size(); ++i) {
      keys.Add(&key_store[i]);
      const LONG number = KLGetSVLNummerFromPlan(&owner, &key_store[i], static_cast<LONG>(i));
      // The number itself is stored in the pointer slot, widened through INT_PTR; keys and amounts
      // hold real addresses instead.
      numbers.Add(reinterpret_cast<void*>(static_cast<INT_PTR>(number)));
      amounts.Add(&amount_store[i]);
    }
    KDNutrientDisplayCMultiAdd(view, &keys, &numbers, 1, compare ? 1 : 0, &amounts);
  } else {
    const LONG number = KLGetSVLNummerFromPlan(&owner, &food->m_key, row);
    if (compare)
      KDNutrientDisplayCAdd(view, &food->m_key, number, 1, food->m_dAmount);
    else
      KDNutrientDisplayC(view, &food->m_key, number, 1, 0, 0, food->m_dAmount, "");
  }
  EndCommand();
}

void CKGridPlan::ShowPlanAllergens(HWND view, HWND main_window, HWND shell_frame) {
  const CVelmoApp* app = CVelmoApp::Current();
  if (!app || !plan_) return;
  const CFK key = PlanDisplayKey(app->m_currentKey);
  KLFoodstuffDirtyFK(&key);
  const CString caption = PlanDisplayCaption();
  KDAllergiePlanDisplayClient(view, &key, main_window, shell_frame, caption.c_str());
}

// Only the answer 1 changes the grid's nutrient columns and marks the document as modified; with
// another answer both stay as they were. The wait cursor lasts to the end of the inner block.
void CKGridPlan::ChoosePlanNutrients(HWND view, CVelmoDoc& document) {
  if (CVelmoApp* app = CVelmoApp::Current()) app->DisableHostWindows();
  BeginCommand();
  if (K0NutCfgDisplay(kPlanNutrientList, view) == 1) {
    const gui::ScopedWaitCursor wait;
    grid_.ChangeNutrientSelection(0, 1);
    document.SetModifiedFlag(TRUE);
  }
  EndCommand();
}

// A font of 10 points gives a row height of 24, one of 12 points 28.
int PlanRowHeightForPoints(int points) { return 2 * points + 4; }

void CKGridPlan::ChooseFont(CWnd* view) {
  BeginCommand();
  CFontDialog dialog(&grid_.m_lfCurrent, CF_TTONLY | CF_INITTOLOGFONTSTRUCT | CF_SCREENFONTS, nullptr, view);
  if (dialog.DoModal() == IDOK) {
    const LOGFONT chosen = dialog.m_lf;
    // The dialog reports its size in tenths of a point, so 120 means 12 points and a row height of
    // 28.
    const int height = PlanRowHeightForPoints(dialog.GetSize() / 10);
    auto font = std::make_unique<CFont>();
    font->CreateFontIndirect(&chosen);
    grid_.SetDefaultFont(static_cast<HFONT>(font->GetSafeHandle()));
    grid_.m_font = std::move(font);  // the old one goes once the grid holds the new
    grid_.m_lfCurrent = chosen;
    grid_.m_nRowHeight = height;
    grid_.SetDefaultRowHeight(height);
    grid_.ApplyLayout();
    if (plan_) {
      // A plan that had no font of its own gets its record here. Font and row height are stored
      // together, as the height is computed from the chosen size.
      auto& stored = plan_->m_header.m_pFont;
      if (!stored) stored = std::make_unique<CLOGFONT>();
      stored->SetFromLogFont(chosen);
      stored->m_nRowHeight = height;
    }
    // The plan carries its font: a change that is not saved would be lost.
    if (CVelmoApp* app = CVelmoApp::Current(); app && app->Document()) app->Document()->SetModifiedFlag(TRUE);
  }
  EndCommand();
}

// Goes back to the default font without a dialog. As in ChooseFont, the grid is given the new
// handle before m_font is replaced, because that assignment destroys the old CFont and its handle
// with it.
void CKGridPlan::ChooseDefaultFont() {
  BeginCommand();
  grid_.m_lfCurrent = grid_.m_lfDefault;
  auto font = std::make_unique<CFont>();
  font->CreateFontIndirect(&grid_.m_lfCurrent);
  grid_.SetDefaultFont(static_cast<HFONT>(font->GetSafeHandle()));
  grid_.m_font = std::move(font);
  grid_.m_nRowHeight = grid_.m_nDefaultRowHeight;
  grid_.ApplyLayout();
  if (plan_) {
    auto& stored = plan_->m_header.m_pFont;
    if (!stored) stored = std::make_unique<CLOGFONT>();
    stored->SetFromLogFont(grid_.m_lfDefault);
    stored->m_nRowHeight = grid_.m_nDefaultRowHeight;
  }
  // As with a chosen font: the plan carries it, so the change is one to save.
  if (CVelmoApp* app = CVelmoApp::Current(); app && app->Document()) app->Document()->SetModifiedFlag(TRUE);
  EndCommand();
}

// Leaves the configuration open: whoever calls this must finish with SavenoConfigCopyEnd once the
// settings are loaded or the dialog is done, as both callers below do.
void CKGridPlan::DefineCopyColumns() {
  SavenoConfigCopyBegin(kCopyOrientationSetting, kCopyColumnsSetting, kCopyOptionsSetting);
  SavenoConfigCopySetNutrientsHorizontalDefault(1);
  for (const CopyColumn& column : kCopyColumns)
    SavenoConfigCopyAddColumn(column.name, T(column.caption), column.order, column.id, 0, column.on_by_default);
  for (const LONG option : kCopyOptions) SavenoConfigCopyAddOptionName(T(option));
}

// With a null grid the columns are declared and the configuration closed again, but no settings
// are loaded.
void CKGridPlan::LoadCopyConfig(MyCug* grid) {
  DefineCopyColumns();
  if (grid) {
    SavenoConfigCopyLoad();
    grid->m_CopyOptions.Load();
  }
  SavenoConfigCopyEnd();
}

void CKGridPlan::ConfigureCopy(HWND view) {
  if (CVelmoApp* app = CVelmoApp::Current()) app->DisableHostWindows();
  DefineCopyColumns();
  BeginCommand();
  const LONG answer = SavenoConfigCopyDoModal(1, 1, view, kCopyCaptionPrefix);
  // The options are read again whatever the answer was, and before CopySelection, so that a copy
  // started from the dialog already finds them loaded.
  grid_.m_CopyOptions.Load();
  if (answer == kCopyAnswerCopy) grid_.CopySelection();
  SavenoConfigCopyEnd();
  EndCommand();
}

// An open cell edit is ended before the rows are checked for amounts. When no row is deleted, the
// document's modified flag is left alone.
void CKGridPlan::RemoveUnusedRows(CVelmoDoc& document) {
  grid_.EndEdit();
  if (grid_.DeleteRowsWithoutAmount() > 0) document.SetModifiedFlag(TRUE);
}

// Invalidating only marks the area; UpdateWindow then has it painted at once instead of when the
// message queue is next empty. Before the grid has a window there is nothing to do.
void CKGridPlan::RepaintWindows() {
  if (!grid_.GetSafeHwnd()) return;
  grid_.InvalidateAll();
  ::UpdateWindow(grid_.m_hWnd);
}

// The first window found wins, from the form through the plan windows to the app's main window and
// last the main frame. The result may still be null if none of them exists.
HWND ProgressOwnerWindow() {
  if (const HWND form = KAGetFormWnd()) return form;
  if (const HWND plan = KAGetPlanWnd()) return plan;
  if (const HWND noted = KTGetPlanHwnd()) return noted;
  if (const CVelmoApp* app = CVelmoApp::Current(); app && app->m_pMainWnd) return app->m_pMainWnd->GetSafeHwnd();
  return KAGetMainFrameWnd();
}
