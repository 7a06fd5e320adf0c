// The plan view's services: the nutrient and allergen displays of the plan and of its rows, the choice
// of the plan's nutrient columns and the grid's font.

#include <algorithm>
#include <memory>
#include <vector>

#include "brunok/nutrients.h"
#include "brunok/portions.h"
#include "gui_dialogs/font_dialog.h"
#include "gui_display/cursor.h"
#include "morvax/morvax.h"
#include "pelgra/pelgra.h"
#include "velmo_app.h"
#include "velmo_doc.h"
#include "win/interaction.h"

namespace {

constexpr SHORT kPlanNutrientList = 4;

// "  <key>, <name>": the caption of the whole plan's displays.
CString PlanDisplayCaption() {
  const CVelmoApp* app = CVelmoApp::Current();
  if (!app) return CString();
  return "  " + app->m_currentKey.GetDisplayTextWithIdent() + " , " + app->m_strClientName;
}

}  // namespace

CFK PlanDisplayKey(const CFK& plan_key) {
  const char type = plan_key.GetTypeChar();
  const CString provider = plan_key.GetProvider();
  CFK key;
  if ((type == 'C' || type == 'F') && !provider.IsEmpty() && provider[0] != ' ') {
    const char display_type[] = {type == 'C' ? 'E' : 'H', '\0'};
    CString version = plan_key.GetVersion();
    if (version.IsEmpty()) version = "    ";
    key.SetPartsChecked(display_type, provider.c_str(), plan_key.GetVersionedIdent().c_str(), version.c_str());
  } else {
    key.SetParts('b', nullptr, plan_key.GetIdentTrimmed().c_str(), nullptr);
  }
  return key;
}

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

void CKGridPlan::ShowRowNutrients(HWND view, bool compare) {
  const CVelmoApp* app = CVelmoApp::Current();
  const int row = grid_.GetCurrentRow();
  CPlanFoodItem* food = grid_.GetFoodOfRow(row);
  if (!app || !food) return;  // only a food row has a display
  BeginCommand();
  const CFK owner = PlanDisplayKey(app->m_currentKey);
  const int rows = grid_.GetRowCount();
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
    for (std::size_t i = 0; i < key_store.size(); ++i) {
      keys.Add(&key_store[i]);
      const LONG number = KLGetSVLNummerFromPlan(&owner, &key_store[i], static_cast<LONG>(i));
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

int PlanRowHeightForPoints(int points) { return 2 * points + 4; }

void CKGridPlan::ChooseFont(CWnd* view) {
  BeginCommand();
  CFontDialog dialog(&grid_.m_lfCurrent, CF_TTONLY | CF_INITTOLOGFONTSTRUCT | CF_SCREENFONTS, nullptr, view);
  if (dialog.DoModal() == IDOK) {
    const LOGFONT chosen = dialog.m_lf;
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
