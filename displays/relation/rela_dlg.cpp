// The relation window's construction, data, commands and partner side.

#include "relation/rela_dlg.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "brunok/nutrients.h"
#include "brunok/portions.h"
#include "brunok/results.h"
#include "frame/display_item.h"
#include "frame/item_lists.h"
#include "frame/library.h"
#include "frame/module_tag.h"
#include "gui/system_metrics.h"
#include "gui_controls/control_messages.h"
#include "gui_controls/ddx.h"
#include "nutrients/display_texts.h"
#include "nutrients/nut_dlg.h"
#include "pelgra/pelgra.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "zentor/zentor.h"

using display_texts::Text;

namespace {

constexpr LONG kRelationText = 2902000;       // "Nährstoffrelation"
constexpr LONG kAbortText = 2700006;          // "Abbruch"
constexpr LONG kProText = 5125008;            // "pro"
constexpr LONG kHundredGramsText = 5125004;   // "&100 g"
constexpr LONG kTotalText = 5125013;          // "Gesamt"
constexpr LONG kOneFemininText = 5125014;     // "Eine"
constexpr LONG kPersonText = 5125006;         // " Person"
constexpr LONG kOneMasculineText = 5125015;   // "Ein"
constexpr LONG kDayText = 5125016;            // "Tag"
constexpr LONG kAndOneText = 5125017;         // " und ein "
constexpr LONG kRecalculateText = 5125009;    // "&Umrechnen"
constexpr LONG kPerPortionText = 5125005;     // "pro &Portion"
constexpr LONG kAnalysisText = 15100004;      // "Analyse"
constexpr LONG kOptimizationText = 15100005;  // "Optimierung"
constexpr LONG kForText = 8025001;            // " für "
constexpr LONG kEditStyleSetting = 10015;

struct Caption {
  int id;
  LONG text;
};
// The energy view's buttons.
constexpr Caption kNutrientViewCaptions[] = {
    {IDCANCEL, 5125001},
    {kRelHelpButton, 5125002},
    {kRelNutrientsButton, 5125103},
    {kRelOwnValuesButton, 5125012},
    {kRelIngredientsButton, 5125025},
    {kRelAllergiesButton, 5125011},
    {kRelSwitchButton, 5125020},
    {kRelCopyButton, 15132013},
    {kRelPrintButton, 5125000},
    {kRelConfigButton, 5125010},
};

bool IsFoodType(char type) { return type == 'B' || type == 'R' || type == 'X' || type == 'b' || type == 'c'; }
bool IsPeriodType(char type) {
  return type == 'C' || type == 'E' || type == 'F' || type == 'H' || type == 'd' || type == 'h';
}
// Not the same set as IsFoodType: '?' and 'U' are in, 'c' is not. OpenAllergyDialog uses it to
// decide whether the key's text from position 8 goes into the title.
bool IsCodedType(char type) {
  return type == '?' || type == 'B' || type == 'R' || type == 'U' || type == 'X' || type == 'b';
}

// The nutrient list the circle reads (list 128): the two energies and the six energy shares, which the
// window makes sure it holds, so that a new data root's empty list still gives a circle.
constexpr DWORD kRelationList = 128;
// LoadData picks the values out by code, so the order here does not matter. A code added here also
// needs a branch there, or its value is read and dropped.
constexpr const char* kRelationCodes[] = {"GJ", "GJZB", "PBF", "PBK", "PBE", "PBO", "PBKA", "PBA"};

// Sets just the missing flags, so it can run on each load without writing again what the list
// already holds.
void EnsureRelationList() {
  for (const char* code : kRelationCodes)
    if (!KNutGetFlagAt(code, kRelationList)) KNutSetFlagAt(code, kRelationList, 1);
}

}  // namespace

CKDRelaDlg2::CKDRelaDlg2(CWnd* parent, int mode, const CFK* key, LONG serving, CWnd* partner, LONG partner_kind,
                         CWnd* hide, double amount, LONG item_index, const char* title)
    : CDialog(kRelationTemplate, parent), partner_link_(*this, KD_PARTNER_ENERGY, parent, partner, partner_kind, hide) {
  // No window exists yet, so Init may fill members only; everything that touches controls waits
  // for OnInitDialog.
  Init(parent, partner, hide, mode, partner_kind, title, item_index, amount, key, serving);
  panel_ = 0;
  // The format has to be set before the filter below is made, because the filter's input rule is
  // built from it. The edit itself gets its window later, in InitModeControls, and only in mode 2.
  custom_grams_format_.SetIntDec(6, 1);
  custom_grams_filter_ =
      std::make_unique<CNumberEdit>(&custom_grams_edit_, nullptr, NumberInputRule(custom_grams_format_));
}

CKDRelaDlg2::CKDRelaDlg2(CWnd* parent, int mode, const CFK* key, LONG serving, CWnd* partner, LONG partner_kind,
                         CWnd* hide)
    : CDialog(kRelationPanelTemplate, parent),
      partner_link_(*this, KD_PARTNER_ENERGY, parent, partner, partner_kind, hide) {
  // A panel has no list item and no amount: index -1 makes Init take the 0.0 as it stands.
  Init(parent, partner, hide, mode, partner_kind, nullptr, -1, 0.0, key, serving);
  // Must come before Create, which runs OnInitDialog before it returns; OnInitDialog already reads
  // panel_ and all that Init has set.
  panel_ = 1;
  Create(kRelationPanelTemplate, parent);
}

void CKDRelaDlg2::Init(CWnd* parent, CWnd*, CWnd* hide, int mode, LONG, const char* title, LONG item_index,
                       double amount, const CFK* key, LONG serving) {
  parent_ = parent;
  hide_ = hide;
  mode_ = mode;
  title_ = title ? title : "";
  item_index_ = item_index;
  serving_ = serving;
  // The second split and its shares exist in the optimisation mode only. Elsewhere split_[1] and
  // shares_[1] stay null, so they must not be read without checking the mode or the pointer.
  for (int which = 0; which < (mode == kRelationOptimization ? 2 : 1); ++which) {
    split_[static_cast<std::size_t>(which)] = std::make_unique<CKDEnergySplit>();
    shares_[static_cast<std::size_t>(which)] = std::make_unique<CKDEnergyShares>();
  }
  circle_on_ = percent_on_ = 1;
  per_100g_ = 1;
  initialised_ = 0;
  // Needs parent_, set above, because it reads the parent's rectangle.
  ResetLayout();
  SetFood(key);
  // Back to "not chosen", after ResetLayout has just turned it into 20. A later ResetLayout that
  // still finds -1 puts in 20 again; a margin set in between stays.
  size_margin_ = -1;
  first_label_bottom_ = lowest_label_bottom_ = rightmost_label_right_ = 0;
  // The item's amount comes through the lists' bounded read: an index outside the list is its last item.
  if (item_index == -1) {
    amount_ = amount;
  } else {
    const CKDNutItem* item = ItemAt(item_index);
    amount_ = item && item->m_amount ? item->m_amount->m_consumed : 0.0;
  }
}

// The window goes last, and from here rather than from the base class: while this destructor runs,
// a virtual call such as OnDestroy still reaches this class and its partner link, which a base
// destructor could no longer do.
CKDRelaDlg2::~CKDRelaDlg2() {
  ReleaseCircleBitmaps();
  KLFoodstuffNutrientListForRecipeDelete(recipe_list_);
  recipe_list_ = nullptr;
  food_list_ = KLFoodstuffNewFoodList(food_list_, nullptr);
  custom_grams_filter_.reset();
  // Takes back the handle that OnInitDialog announced for the panels.
  if (IsRelationPanel(mode_)) KTSetADlgHwnd(0);
  if (m_hWnd) DestroyWindow();
}

void CKDRelaDlg2::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  // The two templates need not hold the same controls. Without this one item_list_ has no window,
  // which is why FocusListOrEdit tests its handle first.
  if (HasItem(kRelItemList)) DDX_Control(dx, kRelItemList, item_list_);
}

// Puts the layout back to its start values and reads the parent's rectangle anew. It also sets the
// amount mode back to 1, so a caller that wants to keep another mode has to set it again
// afterwards.
void CKDRelaDlg2::ResetLayout() {
  amount_mode_ = 1;
  circle_rect_ = {};
  picture_rect_ = capture_rect_ = RECT{};
  parent_rect_ = RECT{};
  if (parent_ && parent_->m_hWnd) {
    ::GetWindowRect(parent_->m_hWnd, &parent_rect_);
    // The left edge moves in by one border and the right edge by two: with a border of 1, a parent
    // from 100 to 500 becomes 101 to 498. Top and bottom stay as they are.
    const int border = GetSystemMetrics(SM_CXBORDER);
    parent_rect_.left += border;
    parent_rect_.right -= 2 * border;
  }
  // -1 means that no margin was chosen; any other value, from the size buttons or SetSizeMargin,
  // survives the reset.
  if (size_margin_ == -1) size_margin_ = 20;
}

// Replaces the nutrient list by one for the given key. A null key leaves the window without a list
// but keeps the old key_, so users of food_list_ must test it. ReReadData passes key_ itself,
// which the self-assignment bears.
void CKDRelaDlg2::SetFood(const CFK* key) {
  food_list_ = KLFoodstuffNewFoodList(food_list_, nullptr);
  if (!key) return;
  key_ = *key;
  // Built on the member and not on the caller's key, which may belong to a list item.
  food_list_ = KLFoodstuffNewFoodList(nullptr, &key_);
  KLFoodstuffInitNutList(food_list_, &key_);
}

bool CKDRelaDlg2::IsPeriodKey() const { return IsPeriodType(key_.GetTypeChar()); }

// The item's own group mark counts before the number of persons, but only if the item has the key
// on show. ItemAt gives the last item for an index outside the list, so without the comparison a
// stranger's mark could decide.
bool CKDRelaDlg2::IsGroup() const {
  const CKDNutItem* item = ItemAt(item_index_);
  if (item && item->m_amount && item->m_amount->m_key == key_) return item->IsGroupItem();
  return food_list_ && food_list_->m_persons > 1;
}

// Names the portion button after the serving and takes over its weight. Each part stands alone: a
// serving of 0 or less changes nothing, a unit without a name keeps the caption, and a weight that
// is not positive keeps the earlier serving_size_.
void CKDRelaDlg2::SetServing(const CFK& key, LONG serving) {
  if (serving <= 0) return;
  LONG unit = 0;
  const double grams = KLGetHelpingFromServingList(&key, serving, &unit);
  CString name;
  if (KLGetHelpingNames(unit, &name, nullptr) && !name.IsEmpty()) SetItemText(kRelPerPortionRadio, "pro " + name);
  if (grams > 0) serving_size_ = grams;
}

BOOL CKDRelaDlg2::OnInitDialog() {
  CDialog::OnInitDialog();
  // Any kind outside 0..3 registers as the display does.
  const LONG partner_kind = partner_link_.partner_kind();
  if (partner_link_.partner() && (partner_kind < 0 || partner_kind > 3)) partner_link_.set_partner_kind(2);
  // Comes after the correction of the kind above, so that the link registers with the corrected
  // one.
  partner_link_.Register();
  SetWindowText(T(kRelationText));
  SetItemText(IDCANCEL, T(kAbortText));
  AdjustForScreen();
  if (!panel_) ShowItem(kRelItemList, false);
  // Must run before LoadData and the check of period_key_ below: it creates the grams edit and
  // sets period_key_.
  InitModeControls();

  PlaceWindow();
  CreateCircleSurface(0);
  MeasureLegend();
  if (mode_ == kRelationOptimization) {
    SetItemText(kRelFirstCaption, Text(kAnalysisText) + ":");
    SetItemText(kRelSecondCaption, Text(kOptimizationText) + ":");
    ShowItem(kRelFirstCaption, true);
    ShowItem(kRelSecondCaption, true);
  } else if (panel_) {
    for (const int id : kSecondLegend) ShowItem(id, false);
  }
  LoadData(1);
  // The per-person amounts need a group. A period with m_persons of 1 and no group mark on its
  // item gets both buttons disabled, and so does a marked group whose list counts 0 persons.
  if (period_key_ && (!IsGroup() || !food_list_ || food_list_->m_persons == 0)) {
    EnableItem(kRelPerPersonRadio, false);
    EnableItem(kRelPerPersonDayRadio, false);
  }
  if (mode_ == kRelationNutrient) {
    for (const int id : {kRelSwitchButton, kRelLargerButton, kRelSmallerButton}) ShowItem(id, true);
  }
  // From here on OnMove reports real moves to the partner link; those made while the window was
  // being set up went there with false.
  initialised_ = 1;
  if (mode_ == kRelationNutrient) UpdateSizeText();

  RepositionAll();
  if (partner_link_.partner() && partner_link_.partner_kind() == KD_PARTNER_NUTRIENT) SyncSizeMode();

  if (IsRelationPanel(mode_)) KTSetADlgHwnd(m_hWnd);
  if (mode_ == kRelationNutrient && ItemCount() > 1) {
    // LoadData chose the row by item index; this one goes by key and wins if the two differ.
    // OnItemSelected is called by hand because setting a list box selection from code sends no
    // LBN_SELCHANGE.
    const int row = FindItemIndex(key_);
    if (row != item_list_.GetCurSel()) {
      item_list_.SetCurSel(row);
      OnItemSelected();
    }
  }
  ShowItem(kRelCircleFrame, false);
  KTSetDlgHwndForPlan(m_hWnd);
  if (mode_ == kRelationNutrient) {
    FocusListOrEdit();
    // FALSE tells the dialog manager that the focus is already set; with TRUE it would move it to
    // the first control.
    return FALSE;
  }
  if (mode_ == kRelationAnalysis || mode_ == kRelationOptimization) {
    RepositionAll();
    ShowItem(kRelPictureFrame, false);
    ShowItem(kRelSecondCircleFrame, false);
  }
  return TRUE;
}

void CKDRelaDlg2::InitModeControls() {
  if (mode_ == kRelationRecipe) ShowItem(kRelSecondCircleFrame, false);
  if (mode_ != kRelationNutrient) return;
  DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP;
  // From 2 upwards the edit is right-aligned, with ES_MULTILINE alongside; below that it stays a
  // plain single-line field.
  if (KTGetIniIntegerSimple(kEditStyleSetting) >= 2) style |= ES_MULTILINE | ES_RIGHT;
  custom_grams_edit_.Create(style, CRect(10, 10, 100, 30), this, kRelCustomGramsEdit);
  // A control created in code does not get the template's font by itself, so it is handed over
  // here.
  custom_grams_edit_.SetFont(GetFontHandle());
  SetModeCaptions();
  ShowItem(kRelPerConsumedRadio, false);
  ShowItem(kRelPictureFrame, false);
  const char type = key_.GetTypeChar();
  // Foods start per 100 g, periods with their total. For a key of neither kind no button is
  // checked here, and the captions from SetModeCaptions stay.
  if (IsFoodType(type)) {
    CheckItem(kRelPer100gRadio, true);
    CheckItem(kRelPerPortionRadio, false);
    // First the general caption, then SetServing, which replaces it if the serving has a name. In
    // the other order the name would be lost.
    SetItemText(kRelPerPortionRadio, T(kPerPortionText));
    SetServing(key_, serving_);
    // Rounded to whole grams: an amount of 149.6 reads "pro 150 g". The button shows only for an
    // amount above 0.
    SetItemText(kRelPerConsumedRadio, Text(kProText) + " " + CString(std::to_string(std::lround(amount_))) + " g");
    ShowItem(kRelPerConsumedRadio, amount_ > 0);
    for (const int id : {kRelPerDayRadio, kRelPerPersonRadio, kRelPerPersonDayRadio}) ShowItem(id, false);
  } else if (IsPeriodType(type)) {
    CheckItem(kRelPer100gRadio, false);
    CheckItem(kRelPerPortionRadio, true);
    SetAmountMode(kPerPortion);
    reference_line_ = -1;
    period_key_ = 1;
  }
}

// Some text pieces bring their own blanks and some do not, hence the uneven joins: "Eine", "
// Person", " und ein " and "Tag" give "Eine Person und ein Tag", while "pro" and "Gesamt" need a
// blank between them.
void CKDRelaDlg2::SetModeCaptions() {
  SetItemText(kRelPer100gRadio, Text(kProText) + " " + Text(kHundredGramsText));
  SetItemText(kRelPerPortionRadio, Text(kProText) + " " + Text(kTotalText));
  SetItemText(kRelPerPersonRadio, Text(kOneFemininText) + Text(kPersonText));
  SetItemText(kRelPerDayRadio, Text(kOneMasculineText) + " " + Text(kDayText));
  SetItemText(kRelPerPersonDayRadio, Text(kOneFemininText) + Text(kPersonText) + Text(kAndOneText) + Text(kDayText));
  SetItemText(kRelRecalculateButton, T(kRecalculateText));
}

// Reads the nutrients into the splits, then sets up the controls for the mode. With reselect the
// current item's key replaces the one on show and its row is selected; without it, as from
// ReReadData, key and selection stay.
void CKDRelaDlg2::LoadData(BOOL reselect) {
  if (reselect && item_index_ != -1 && mode_ == kRelationNutrient) {
    const CKDNutItem* item = ItemAt(item_index_);
    // Compares the whole key byte by byte, so that the list is rebuilt only when the item really
    // is another one.
    if (item && item->m_amount && std::memcmp(&item->m_amount->m_key, &key_, sizeof(CFK)) != 0)
      SetFood(&item->m_amount->m_key);
  }
  if (food_list_ && split_[0]) {
    EnsureRelationList();
    KLFoodstuffPrepareNutList(food_list_);
    const LONG count = KLFoodstuffGetNutrientList("", food_list_, kRelationList);
    // A negative count is passed on as 0. The entries are read after this call, so the code relies
    // on their outlasting it.
    KLFoodstuffReleaseNutList(food_list_, count > 0 ? count : 0);
    base_title_ = key_.GetDisplayText() + " - " + food_list_->m_name;
    CKDEnergySplit& split = *split_[0];
    CKDEnergyShares& shares = *shares_[0];
    // Bounded by both the returned count and the list's own. With a count of 0 or less the loop
    // does not run, and the splits and shares keep what they held.
    for (LONG i = 0; i < count && i < food_list_->m_count; ++i) {
      const FoodstuffNutrientEntry& entry = food_list_->m_entries[std::clamp<LONG>(i, 0, 206)];
      const std::string code = entry.m_code;
      // The entries are a hundred times the value used here: 35.2 becomes the share 0.352. The
      // energies get the same factor.
      double v = entry.m_value * 0.01;
      // A share of the whole is kept just below it; the energies are no shares.
      if (v > 0.999 && code != "GJ" && code != "GJZB") v = 0.9999999999999999;
      if (code == "GJ")
        split.energy_without_fibre = v;
      else if (code == "GJZB")
        split.total_energy = v;
      else if (code == "PBF")
        shares.SetFat(v);
      else if (code == "PBK")
        shares.SetCarbohydrate(v);
      else if (code == "PBE")
        shares.SetProtein(v);
      else if (code == "PBO")
        shares.SetOrganicAcids(v);
      else if (code == "PBKA")
        shares.SetSugarAlcohols(v);
      else if (code == "PBA")
        shares.SetAlcohol(v);
    }
    if (mode_ == kRelationAnalysis || mode_ == kRelationOptimization) {
      // A list without days counts as one day: no division by zero.
      const double days = food_list_->m_days > 0 ? food_list_->m_days : 1.0;
      // From per 100 to the reference amount, then to one day: an entry of 50000 gives v = 500,
      // and with 2 days and a reference amount of 300 the result is 500 * 0.01 / 2 * 300 = 750.
      split.energy_without_fibre = split.energy_without_fibre * 0.01 / days * food_list_->m_reference_amount;
      split.total_energy = split.total_energy * 0.01 / days * food_list_->m_reference_amount;
    }
    split.amount = food_list_->m_reference_amount;
    // Needs the energies and the amount set above, so it stays behind them.
    split.Compute(shares);
    if (mode_ == kRelationOptimization && split_[1]) {
      CPointerArray requested;
      // These codes and the string passed to BrunokGetNutDataForRel name the same seven values and
      // must change together. "GJ" is not among them, so the second split's energy without fibre
      // is not set here.
      for (const char* code : {"PBF", "PBK", "PBE", "PBA", "PBO", "PBKA", "GJZB"}) {
        auto* value = new NutrientValue;
        std::strncpy(value->m_code, code, sizeof value->m_code - 1);
        requested.Add(value);
      }
      BrunokGetNutDataForRel("PBF PBK PBE PBA PBO PBKA GJZB", &requested);
      const double days = food_list_->m_days > 0 ? food_list_->m_days : 1.0;
      CKDEnergyShares& second = *shares_[1];
      for (INT_PTR i = 0; i < requested.GetCount(); ++i) {
        auto* value = static_cast<NutrientValue*>(requested.GetAt(i));
        const std::string code = value->m_code;
        if (code == "PBF")
          second.SetFat(value->m_value);
        else if (code == "PBK")
          second.SetCarbohydrate(value->m_value);
        else if (code == "PBE")
          second.SetProtein(value->m_value);
        else if (code == "PBA")
          second.SetAlcohol(value->m_value);
        else if (code == "PBO")
          second.SetOrganicAcids(value->m_value);
        else if (code == "PBKA")
          second.SetSugarAlcohols(value->m_value);
        else if (code == "GJZB")
          split_[1]->total_energy = value->m_value * 0.01 / days;
        // The array holds bare pointers, so each value made above is deleted here once it is read.
        delete value;
      }
      split_[1]->amount = food_list_->m_reference_amount;
      split_[1]->Compute(second);
    }
  }
  ShowItem(kRelOwnValuesButton, false);
  ShowItem(kRelIngredientsButton, false);
  // A recipe shown anew starts per portion.
  if (mode_ == kRelationRecipe) {
    ShowPerPortion(TRUE);
    CheckItem(kRelPerPortionPanelRadio, true);
  }
  switch (mode_) {
    case kRelationNutrient: {
      ShowItem(kRelPerPortionPanelRadio, false);
      ShowItem(kRelPer100gPanelRadio, false);
      // Sets all the captions again on each load, which also undoes a "Herkunft" left on the
      // ingredients button by the item shown before.
      for (const Caption& c : kNutrientViewCaptions) SetItemText(c.id, T(c.text));
      ShowItem(kRelOwnValuesButton, true);
      // Visible but disabled, as it names the view already on show.
      EnableItem(kRelOwnValuesButton, false);
      ShowItem(IDOK, false);
      ShowItem(kRelIngredientsButton, true);
      EnableItem(kRelIngredientsButton, false);
      const char type = key_.GetTypeChar();
      const char* text = key_.RawText();
      // Position 8 is where the code proper starts in the key's text. Type 'R' is always looked
      // up, 'B' and 'b' only if that code begins with X or Y; the button is enabled only if an
      // ingredient list is found.
      if (type == 'R' || ((type == 'B' || type == 'b') && (text[8] == 'X' || text[8] == 'Y'))) {
        if (PelgraIsThereAIngredientListForOneXYRecipe(&key_)) EnableItem(kRelIngredientsButton, true);
      } else if (type == 'X' && PelgraIsThereASourceForOneBLSExt(&key_)) {
        SetItemText(kRelIngredientsButton, "Herkunft");
        EnableItem(kRelIngredientsButton, true);
      }
      ShowItem(kRelCopyButton, true);
      ShowItem(kRelHelpButton, false);
      ShowItem(kRelConfigButton, false);
      ShowItem(kRelAllergiesButton, true);
      EnableItem(kRelAllergiesButton, Statics().allergy_opener != nullptr);
      SetWindowText((Text(kRelationText) + ": " + base_title_).c_str());
      // With a partner window this one takes over its exact place and size, so that the two seem
      // to change in one spot.
      if (CWnd* partner = partner_link_.partner(); partner && partner->m_hWnd) {
        RECT rect{};
        ::GetWindowRect(partner->m_hWnd, &rect);
        MoveWindow(rect);
      } else {
        GetClientRect(&client_rect_);
      }
      GetWindowRect(&window_rect_);
      window_rect_.top += 38;
      FillItemList();
      if (reselect) {
        const int count = item_list_.GetCount();
        const int index = BoundedIndex(item_index_);
        // The rows run against the item order: with 5 rows, item 0 is row 4 and item 4 is row 0.
        // The list must be filled before this, or there is no row to select.
        if (count > 0) item_list_.SetCurSel(count - index - 1);
      }
      break;
    }
    case kRelationAnalysis:
    case kRelationOptimization:
      for (const int id : {kRelPer100gPanelRadio, kRelPerPortionPanelRadio, kRelCircleCheck, kRelPercentCheck})
        ShowItem(id, false);
      // The two result panels drop the recipe controls first and then share the hiding of the
      // buttons below; what belongs to the recipe alone is tested by mode there.
      [[fallthrough]];
    case kRelationRecipe:
      ShowItem(IDOK, false);
      ShowItem(IDCANCEL, false);
      if (mode_ == kRelationRecipe) {
        for (const int id : kFirstLegend) ShowItem(id, percent_on_ != 0);
        ShowItem(kRelPer100gPanelRadio, true);
        ShowItem(kRelPerPortionPanelRadio, true);
      }
      for (const int id : {kRelPrintButton, kRelHelpButton, kRelConfigButton, kRelCopyButton, kRelFocusButton,
                           kRelHidePartnerButton, kRelAllergiesButton, kRelNutrientsButton})
        ShowItem(id, false);
      if (mode_ == kRelationRecipe) LoadRecipeData();
      break;
    default:
      break;
  }
}

// Reads the same food again, for instance after its data changed. LoadData gets 0 so that the key
// is not swapped for the item's; the circles are redrawn afterwards from the new shares.
void CKDRelaDlg2::ReReadData() {
  SetFood(&key_);
  LoadData(0);
  DrawCircle(0, TRUE);
  if (mode_ == kRelationOptimization) DrawCircle(1, TRUE);
}

void CKDRelaDlg2::UpdateTexts() {
  if (!split_[0]) return;
  const auto fill = [&](int which, const std::array<int, kLegendCount>& labels) {
    CKDEnergySplit& split = *split_[static_cast<std::size_t>(which)];
    // Computed again before the texts are made, so that shares changed since the load, as through
    // mutable_shares, show in the labels. FormatLabels fills the texts in the legend's order,
    // which is why one index serves both arrays.
    split.Compute(*shares_[static_cast<std::size_t>(which)]);
    std::array<CString, kLegendCount> texts;
    split.FormatLabels(mode_, texts[0], texts[1], texts[2], texts[3], texts[4], texts[5], amount_based_);
    for (int k = 0; k < kLegendCount; ++k)
      SetItemText(labels[static_cast<std::size_t>(k)], texts[static_cast<std::size_t>(k)]);
  };
  fill(0, kFirstLegend);
  if (mode_ == kRelationOptimization && split_[1]) fill(1, kSecondLegend);
  if (mode_ == kRelationNutrient) UpdateAmountText();
}

void CKDRelaDlg2::ActivateParent() {
  if (IsRelationPanel(mode_) && parent_ && parent_->m_hWnd) ::SetForegroundWindow(parent_->m_hWnd);
}

// Keeps the order of OnInitDialog: the parent's rectangle first, then the screen adjustment, the
// window's place, the label sizes and last the controls.
void CKDRelaDlg2::Reposition() {
  ResetLayout();
  AdjustForScreen();
  PlaceWindow();
  MeasureLegend();
  RepositionAll();
}

// ---- Commands ----

void CKDRelaDlg2::OnOK() {
  // The Enter key sends IDOK even while the OK button is hidden; without this line it would close
  // the energy view.
  if (mode_ == kRelationNutrient) return;
  partner_link_.OnCancelOrOk();
  CDialog::OnOK();
}

void CKDRelaDlg2::OnCancel() {
  partner_link_.OnCancelOrOk();
  if (panel_) {
    // A panel is modeless, and CDialog::OnCancel would only end a modal dialog, leaving the window
    // in existence.
    DestroyWindow();
    return;
  }
  CDialog::OnCancel();
}

void CKDRelaDlg2::WriteStartSetting() {
  if (!panel_) KTSetIniInteger(kStartWindowSetting, StartSettingFor(KD_PARTNER_ENERGY));
}

void CKDRelaDlg2::SwitchMode(LPARAM) {
  win::ShowMessageBox(m_hWnd, "KD_PARTNER_ENERGY_SWITCH_MODE switch mode, please.", kPelgraModule, MB_OK);
}

// A list with a single item offers no choice, so the grams edit gets the focus then. If neither
// has a window, the focus stays where it is.
void CKDRelaDlg2::FocusListOrEdit() {
  if (item_list_.m_hWnd && item_list_.GetCount() > 1)
    ::SetFocus(item_list_.m_hWnd);
  else if (custom_grams_edit_.m_hWnd)
    ::SetFocus(custom_grams_edit_.m_hWnd);
}

void CKDRelaDlg2::SwitchToNutrientView(LONG view) {
  const CKDNutItem* item = ItemAt(item_index_);
  // Set down before the request, because the request can lead to the other window being opened at
  // once. The current item's consumed amount goes before amount_, which serves when there is no
  // item.
  SetSizeMode(amount_mode_, custom_grams_, item && item->m_amount ? item->m_amount->m_consumed : amount_, item_index_);
  partner_link_.Request(KD_PARTNER_NUTRIENT, view);
}

void CKDRelaDlg2::OnAllergies() {
  const CKDNutItem* item = ItemAt(item_index_);
  SetSizeMode(amount_mode_, custom_grams_, item && item->m_amount ? item->m_amount->m_consumed : amount_, item_index_);
  partner_link_.Request(KD_PARTNER_ALLERGY, 0);
}

// Called back by the partner link; a kind other than these two opens nothing.
void CKDRelaDlg2::OpenPartnerWindow(LONG kind, LONG view, HWND parent, HWND partner, HWND hide, LONG partner_kind) {
  if (kind == KD_PARTNER_NUTRIENT) OpenNutrientDisplay(view, parent, partner, hide, partner_kind);
  if (kind == KD_PARTNER_ALLERGY) OpenAllergyDialog(parent, partner, hide, partner_kind);
}

void CKDRelaDlg2::OpenNutrientDisplay(LONG view, HWND parent, HWND partner, HWND hide, LONG partner_kind) {
  // Without a partner this window itself is passed as one. The last index is the item count less
  // one, so it is -1 for an empty list.
  KDNutrientDisplayCEx(parent, &key_, serving_, 1, partner ? partner : m_hWnd, partner_kind, hide, 0, 0, view, amount_,
                       item_index_, ItemCount() - 1, title_.IsEmpty() ? nullptr : title_.c_str());
  partner_link_.SetPartner(nullptr);
}

void CKDRelaDlg2::OpenAllergyDialog(HWND parent, HWND partner, HWND hide, LONG partner_kind) {
  // Built only once and then kept in title_, so later openings, the nutrient display's too, use
  // the same text. A code X123456 and a first item "Suppe" give " für X123456 - Suppe".
  if (title_.IsEmpty()) {
    title_ = T(kForText);
    // strnlen keeps the read inside the key's buffer, even if the text fills it without a closing
    // zero.
    if (IsCodedType(key_.GetTypeChar()))
      title_ += CString(key_.m_text + 8, static_cast<int>(strnlen(key_.m_text + 8, CFK::kTextSize - 8)));
    const CKDNutItem* first = ItemAt(0);
    title_ += " - " + (first && first->m_amount ? first->m_amount->m_name : CString());
  }
  if (const AllergyDialogOpener open = Statics().allergy_opener)
    open(parent, title_.c_str(), food_list_ ? &food_list_->m_flags : nullptr, &key_, serving_,
         partner ? partner : m_hWnd, -1, partner_kind, hide, 0, 0, amount_, item_index_);
  partner_link_.SetPartner(nullptr);
}

void CKDRelaDlg2::OnModeRadio(int control, int mode) {
  // The shared size mode is set first, then this window changes over to it.
  SetSizeMode(mode, custom_grams_, amount_, item_index_);
  (void)control;
  SetAmountMode(mode);
}

BOOL CKDRelaDlg2::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  const UINT code = HIWORD(wparam);
  if (id == kRelItemList) {
    if (code == LBN_SELCHANGE) OnItemSelected();
    // The first click of a double click has already moved the selection, so the removal meets the
    // row that was hit.
    if (code == LBN_DBLCLK) OnItemRemove();
    return TRUE;
  }
  if (id == kRelCustomGramsEdit) {
    // The panels have no filter, hence the test of the pointer.
    if (code == EN_CHANGE && custom_grams_filter_) custom_grams_filter_->OnChange(FALSE);
    return TRUE;
  }
  // BN_CLICKED is 0, so a WM_COMMAND posted with a bare control number, as OnShowWindow does,
  // counts as a click too.
  if (code != BN_CLICKED) return CDialog::OnCommand(wparam, lparam);
  switch (id) {
    case kRelNutrientsButton:
      SwitchToNutrientView(1);
      return TRUE;
    case kRelIngredientsButton:
      SwitchToNutrientView(5);
      return TRUE;
    case kRelSwitchButton:
      SwitchToNutrientView(2);
      return TRUE;
    case kRelAllergiesButton:
      OnAllergies();
      return TRUE;
    case kRelHidePartnerButton:
      partner_link_.HidePartner();
      return TRUE;
    case kRelFocusButton:
      FocusListOrEdit();
      return TRUE;
    case kRelCloserButton:
      if (panel_)
        RealizePalette();
      else
        partner_link_.SetCloser();
      return TRUE;
    case kRelPer100gPanelRadio:
      ShowPer100g(TRUE);
      return TRUE;
    case kRelPerPortionPanelRadio:
      ShowPerPortion(TRUE);
      return TRUE;
    case kRelCopyButton:
      CopyEnergyPicture();
      return TRUE;
    case kRelPrintButton:
      MyPrint(this);
      return TRUE;
    case kRelClipTestButton:
      OnClipTest();
      return TRUE;
    case kRelConfigButton:
      win::ShowMessageBox(m_hWnd, CString(std::to_string(KTGetIniIntegerSimple(kStartWindowSetting))).c_str(),
                          kPelgraModule, MB_OK);
      return TRUE;
    case kRelCircleCheck:
    case kRelPercentCheck:
      OnCheckBox(id);
      return TRUE;
    case kRelPer100gRadio:
      OnModeRadio(id, kPer100g);
      return TRUE;
    case kRelPerPortionRadio:
      OnModeRadio(id, kPerPortion);
      return TRUE;
    case kRelPerConsumedRadio:
      OnModeRadio(id, kPerConsumed);
      return TRUE;
    case kRelPerDayRadio:
      OnModeRadio(id, kPerDay);
      return TRUE;
    case kRelPerPersonRadio:
      OnModeRadio(id, kPerPerson);
      return TRUE;
    case kRelPerPersonDayRadio:
      OnModeRadio(id, kPerPersonAndDay);
      return TRUE;
    case kRelPerCustomRadio:
      SetAmountCustom(FALSE);
      return TRUE;
    case kRelRecalculateButton:
      SetAmountCustom(TRUE);
      return TRUE;
    case kRelLargerButton:
      // The margin is the space around the circle, so a larger circle means a smaller margin: 20
      // becomes 15.
      size_margin_ -= 5;
      ApplySizeMargin();
      return TRUE;
    case kRelSmallerButton:
      size_margin_ += 5;
      ApplySizeMargin();
      return TRUE;
    default:
      return CDialog::OnCommand(wparam, lparam);
  }
}

LRESULT CKDRelaDlg2::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kPartnerMessage) {
    partner_link_.OnPartnerMessage(wparam, lparam);
    return 0;
  }
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MOUSEMOVE: {
      LRESULT result = 0;
      // The panels keep mouse messages from the base class and answer 0; the modal window lets the
      // base handle them first. OnMouse gets them in both cases.
      if (!IsRelationPanel(mode_)) result = CDialog::WindowProc(message, wparam, lparam);
      OnMouse(message, wparam, lparam);
      return result;
    }
    default:
      return CDialog::WindowProc(message, wparam, lparam);
  }
}

void CKDRelaDlg2::OnShowWindow(BOOL show, UINT status) {
  CDialog::OnShowWindow(show, status);
  if (!show) return;
  // Posted and not called, so that the palette is realised once the showing is over; OnCommand
  // does it under this button's number.
  if (panel_) PostMessage(WM_COMMAND, kRelCloserButton, 0);
  partner_link_.OnShown();
}

void CKDRelaDlg2::OnMove(int x, int y) {
  CDialog::OnMove(x, y);
  partner_link_.OnMoved(initialised_ != 0);
}

void CKDRelaDlg2::OnClose() {
  // The link is told first, while the window still exists; OnDestroy keeps the same order.
  partner_link_.OnClosing();
  CDialog::OnClose();
}

void CKDRelaDlg2::OnDestroy() {
  partner_link_.OnDestroyed();
  CDialog::OnDestroy();
}

// A control the template lacks gives a null handle, on which the call simply fails. The code
// shared by both templates relies on this and need not ask first.
void CKDRelaDlg2::ShowItem(int id, bool shown) { ::ShowWindow(::GetDlgItem(m_hWnd, id), shown ? SW_SHOW : SW_HIDE); }
void CKDRelaDlg2::EnableItem(int id, bool enabled) { ::EnableWindow(::GetDlgItem(m_hWnd, id), enabled ? 1 : 0); }
void CKDRelaDlg2::SetItemText(int id, const CString& text) {
  if (const HWND control = ::GetDlgItem(m_hWnd, id)) ::SetWindowText(control, text.c_str());
}
CString CKDRelaDlg2::ItemText(int id) const {
  // Holds 1023 characters and the closing zero; a longer text is cut off.
  char text[1024] = {};
  if (const HWND control = ::GetDlgItem(m_hWnd, id))
    ::SendMessage(control, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return CString(text);
}
void CKDRelaDlg2::CheckItem(int id, bool checked) {
  if (const HWND control = ::GetDlgItem(m_hWnd, id))
    ::SendMessage(control, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// Takes client coordinates, as a child window needs, whereas ControlRect returns window
// coordinates. To move a control relative to its own rectangle, take off ClientOffset first.
void CKDRelaDlg2::PlaceControl(int id, int x, int y, int width, int height) {
  if (const HWND control = ::GetDlgItem(m_hWnd, id)) ::MoveWindow(control, x, y, width, height, TRUE);
}

RECT CKDRelaDlg2::ControlRect(int id) const {
  RECT rect{};
  const HWND control = ::GetDlgItem(m_hWnd, id);
  // A missing control gives an empty rectangle at 0,0, which callers cannot tell from a real one
  // of no size.
  if (!control) return rect;
  ::GetWindowRect(control, &rect);
  RECT window{};
  ::GetWindowRect(m_hWnd, &window);
  return RECT{rect.left - window.left, rect.top - window.top, rect.right - window.left, rect.bottom - window.top};
}

// The width of the left border and the height of border and title bar: a window at 100,100 whose
// client area starts at 108,131 gives 8,31.
POINT CKDRelaDlg2::ClientOffset() const {
  RECT window{};
  ::GetWindowRect(m_hWnd, &window);
  POINT origin{0, 0};
  ::ClientToScreen(m_hWnd, &origin);
  return POINT{origin.x - window.left, origin.y - window.top};
}
