/*
 * Spreads a packed option word over check boxes and radio buttons and gathers it up again. The
 * constructor copies the caller's word, or the default, into working_; OnInitDialog turns it into
 * control states through ChecksOfWord, and StoreWord goes the other way through WordOfChecks. Only
 * OK and the "Word" button reach StoreWord, so leaving by another way keeps the caller's word as
 * it was. SetWidth folds the right half in or out, which changes what is visible but not what is
 * stored.
 */
#include "options/recipe_options_dialog.h"

#include <string>

#include "saveno_dialog_ids.h"
#include "tamsil/tamsil.h"

namespace {

// kNoNutrients works the other way round: the bit is set when the nutrients box is unchecked. The
// two conversion functions do the inversion, so the rest of the dialog sees a normal check.
constexpr LONG kKg = 0x1, kG = 0x2, kShortInfo = 0x4, kLongInfo = 0x8, kConvert = 0x40, kStaticList = 0x80,
               kOriginalPortion = 0x100, kIgnorePortion = 0x400, kPortionModeLow = 0x800, kPortionModeHigh = 0x1000,
               kRecipePortion = 0x2000, kIngredients = 0x4000, kDescription = 0x8000, kPreparation = 0x10000,
               kPersons = 0x20000, kNoNutrients = 0x40000, kEnergy = 0x80000, kPicture = 0x100000;
constexpr LONG kPer100g = kPortionModeLow | kPortionModeHigh;
// Every bit a control writes; the two portion-mode bits only together, as "per 100 g".
constexpr LONG kControlled = kKg | kG | kShortInfo | kLongInfo | kConvert | kStaticList | kOriginalPortion |
                             kIgnorePortion | kRecipePortion | kIngredients | kDescription | kPreparation | kPersons |
                             kNoNutrients | kEnergy | kPicture;

// Pairs a control with the member it stands for, so that OnInitDialog and StoreWord run over one
// table. A check box missing from kBoxes would be neither shown nor read; the three unit radio
// buttons are handled apart from it.
struct BitBox {
  int id;
  bool RecipeOptionChecks::*check;
};
constexpr BitBox kBoxes[] = {
    {IDC_RO_SHORT_INFO, &RecipeOptionChecks::short_info},
    {IDC_RO_LONG_INFO, &RecipeOptionChecks::long_info},
    {IDC_RO_CONVERT, &RecipeOptionChecks::convert},
    {IDC_RO_STATIC_LIST, &RecipeOptionChecks::static_list},
    {IDC_RO_ORIGINAL_PORTION, &RecipeOptionChecks::original_portion},
    {IDC_RO_IGNORE_PORTION, &RecipeOptionChecks::ignore_portion},
    {IDC_RO_PER_100G, &RecipeOptionChecks::per_100g},
    {IDC_RO_RECIPE_PORTION, &RecipeOptionChecks::recipe_portion},
    {IDC_RO_INGREDIENTS, &RecipeOptionChecks::ingredients},
    {IDC_RO_DESCRIPTION, &RecipeOptionChecks::description},
    {IDC_RO_PREPARATION, &RecipeOptionChecks::preparation},
    {IDC_RO_PERSONS, &RecipeOptionChecks::persons},
    {IDC_RO_NUTRIENTS, &RecipeOptionChecks::nutrients},
    {IDC_RO_ENERGY, &RecipeOptionChecks::energy},
    {IDC_RO_PICTURE, &RecipeOptionChecks::picture},
};

// The right half, beyond the collapsed width: hidden with it, so that neither its edges show at the
// border nor the Tab key reaches a control the counsellor cannot see.
constexpr int kMoreOptions[] = {IDC_RO_UNITS,       IDC_RO_UNITS_SUITABLE, IDC_RO_UNITS_KG,
                                IDC_RO_UNITS_G,     IDC_RO_SHORT_INFO,     IDC_RO_LONG_INFO,
                                IDC_RO_STATIC_LIST, IDC_RO_IGNORE_PORTION, IDC_RO_PORTION_GROUP,
                                IDC_RO_PER_100G,    IDC_RO_RECIPE_PORTION};

}  // namespace

// With both unit bits set the units fall back to 0, suitable units, just as with none. The
// remaining members become true for any non-zero masked bit.
RecipeOptionChecks ChecksOfWord(LONG word) {
  RecipeOptionChecks c;
  const LONG units = word & (kKg | kG);
  c.units = units == kKg ? 1 : units == kG ? 2 : 0;
  c.short_info = word & kShortInfo;
  c.long_info = word & kLongInfo;
  c.convert = word & kConvert;
  c.static_list = word & kStaticList;
  c.original_portion = word & kOriginalPortion;
  c.ignore_portion = word & kIgnorePortion;
  // The recipe portion outranks the two mode bits, which otherwise count 2 (low) and 1 (high).
  // 0x1800 gives 2 + 1 = 3, "per 100 g"; 0x800 alone gives 2 and checks no box; 0x2000 gives 4
  // whatever the mode bits hold.
  const int mode = (word & kRecipePortion) ? 4 : ((word & kPortionModeLow) ? 2 : 0) + ((word & kPortionModeHigh) ? 1 : 0);
  c.per_100g = mode == 3;
  c.recipe_portion = mode == 4;
  c.ingredients = word & kIngredients;
  c.description = word & kDescription;
  c.preparation = word & kPreparation;
  c.persons = word & kPersons;
  c.nutrients = !(word & kNoNutrients);
  c.energy = word & kEnergy;
  c.picture = word & kPicture;
  return c;
}

LONG WordOfChecks(const RecipeOptionChecks& c, LONG original) {
  // Clears the controlled bits first, so an unchecked control really removes its bit. The mode
  // bits are not in the mask and are settled below: an original 0x800 stays 0x800 while "per 100
  // g" is unchecked and becomes 0x1800 once it is checked, and an original 0x1800 loses both bits
  // when it is unchecked.
  LONG word = original & ~kControlled;
  // A single portion-mode bit has no control: it stays; "per 100 g" is both or, unchecked, neither.
  if (c.per_100g)
    word |= kPer100g;
  else if ((original & kPer100g) == kPer100g)
    word &= ~kPer100g;
  if (c.units == 1) word |= kKg;
  if (c.units == 2) word |= kG;
  const std::pair<bool, LONG> bits[] = {
      {c.short_info, kShortInfo},       {c.long_info, kLongInfo},          {c.convert, kConvert},
      {c.static_list, kStaticList},     {c.original_portion, kOriginalPortion},
      {c.ignore_portion, kIgnorePortion}, {c.recipe_portion, kRecipePortion}, {c.ingredients, kIngredients},
      {c.description, kDescription},    {c.preparation, kPreparation},     {c.persons, kPersons},
      {!c.nutrients, kNoNutrients},     {c.energy, kEnergy},               {c.picture, kPicture},
  };
  for (const auto& [on, bit] : bits)
    if (on) word |= bit;
  return word;
}

// The default 960 is 0x3C0: it checks convert, static list and original portion, and carries
// 0x200, which no control holds and which therefore passes through WordOfChecks unchanged.
CDlgRecipeOptions::CDlgRecipeOptions(CWnd* parent, LONG* word, LONG persons)
    : CDialog(kRecipeOptionsTemplate, parent),
      word_(word),
      working_(word ? *word : kRecipeOptionsDefault),
      persons_(persons) {}

// Needs full_width_ and full_height_ measured beforehand, because both widths derive from them and
// not from the current size; repeated switching thus adds up no rounding. The fraction is cut to
// whole pixels: a full width of 1000 collapses to 526. The top left corner stays in place.
void CDlgRecipeOptions::SetWidth(bool expanded) {
  CRect window;
  GetWindowRect(&window);
  const int width = expanded ? full_width_ : static_cast<int>(full_width_ * 0.5262008733624454);
  MoveWindow(window.left, window.top, width, full_height_);
  for (const int id : kMoreOptions)
    if (CWnd* control = GetDlgItem(id)) control->ShowWindow(expanded ? SW_SHOW : SW_HIDE);
  expanded_ = expanded;
  SetDlgItemText(IDC_RO_MORE, T(expanded ? 5015084 : 5015083));
}

BOOL CDlgRecipeOptions::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(T(5015000));
  CString convert = CString(T(5015011)) + std::to_string(persons_).c_str() + " " + T(persons_ == 1 ? 5015012 : 5015013);
  SetDlgItemText(IDC_RO_CONVERT, convert);
  // The size must be taken before the first SetWidth, while the window still has the full width of
  // its template; measured later, the collapsed width would count as the full one.
  CRect window;
  GetWindowRect(&window);
  full_width_ = window.Width();
  full_height_ = window.Height();
  SetWidth(false);

  const struct {
    int id;
    const char* text;
  } captions[] = {
      {IDC_RO_UNITS, " Einheiten f\xFCr Zutatenliste "},
      {IDC_RO_UNITS_SUITABLE, " passende Einheiten"},
      {IDC_RO_UNITS_KG, " kg"},
      {IDC_RO_UNITS_G, " g"},
      {IDC_RO_SHORT_INFO, " Kurzinfo zur Verwendung eines Rezepts anzeigen"},
      {IDC_RO_LONG_INFO, " Ausf\xFChrliche Info zur Verwendung eines Rezepts anzeigen"},
      {IDC_RO_STATIC_LIST, T(5015042)},
      {IDC_RO_ORIGINAL_PORTION, T(5015021)},
      {IDC_RO_IGNORE_PORTION, T(5015031)},
      {IDC_RO_PORTION_GROUP, T(5015030)},
      {IDC_RO_PER_100G, T(5015035)},
      {IDC_RO_RECIPE_PORTION, " Portionsgr\xF6\xDF" "e aus dem Originalrezept (Zutateneditor) verwenden"},
      {IDC_RO_INGREDIENTS, T(5015061)},
      {IDC_RO_DESCRIPTION, T(5015062)},
      {IDC_RO_PREPARATION, T(5015063)},
      {IDC_RO_PERSONS, T(5015064)},
      {IDC_RO_ENERGY, T(5015066)},
      {IDC_RO_PICTURE, T(5015067)},
      {IDC_RO_OK, T(5015081)},
      {IDC_RO_CANCEL, T(5015082)},
  };
  for (const auto& caption : captions) SetDlgItemText(caption.id, caption.text);
  SetDlgItemText(IDC_RO_NUTRIENTS, CString(T(5015065)) + " anzeigen");

  const RecipeOptionChecks checks = ChecksOfWord(working_);
  // Indexed by RecipeOptionChecks::units, so the order has to stay 0 suitable, 1 kg, 2 g.
  // CheckRadioButton clears the other buttons in the id range from the first to the last of them.
  const int unit_ids[] = {IDC_RO_UNITS_SUITABLE, IDC_RO_UNITS_KG, IDC_RO_UNITS_G};
  CheckRadioButton(IDC_RO_UNITS_SUITABLE, IDC_RO_UNITS_G, unit_ids[checks.units]);
  for (const BitBox& box : kBoxes) CheckDlgButton(box.id, checks.*box.check ? BST_CHECKED : BST_UNCHECKED);
  // The original portion can be chosen only while convert is checked; OnCommand repeats this on
  // each click on convert. Disabling does not clear the box, so its check is still stored.
  GetDlgItem(IDC_RO_ORIGINAL_PORTION)->EnableWindow(checks.convert);
  KTSetDlgHwndForPlan(m_hWnd);
  return TRUE;
}

// Reads the hidden controls of the collapsed half as well, since hiding leaves their checks alone.
// working_ serves as the original, which is how bits without a control survive. A null word_ is
// allowed: the result then stays in the dialog.
void CDlgRecipeOptions::StoreWord() {
  RecipeOptionChecks checks;
  checks.units = IsDlgButtonChecked(IDC_RO_UNITS_KG) ? 1 : IsDlgButtonChecked(IDC_RO_UNITS_G) ? 2 : 0;
  for (const BitBox& box : kBoxes) checks.*box.check = IsDlgButtonChecked(box.id) != 0;
  working_ = WordOfChecks(checks, working_);
  if (word_) *word_ = working_;
}

void CDlgRecipeOptions::OnOK() {
  StoreWord();
  CDialog::OnOK();
}

BOOL CDlgRecipeOptions::OnCommand(WPARAM wparam, LPARAM lparam) {
  if (HIWORD(wparam) != BN_CLICKED) return CDialog::OnCommand(wparam, lparam);
  switch (LOWORD(wparam)) {
    // Stores before ending, as OK does, but closes with a result of its own by which the caller
    // tells "Word" from OK.
    case IDC_RO_WORD:
      StoreWord();
      EndDialog(kRecipeOptionsWord);
      return TRUE;
    case IDC_RO_MORE:
      SetWidth(!expanded_);
      return TRUE;
    case IDC_RO_CONVERT:
      GetDlgItem(IDC_RO_ORIGINAL_PORTION)->EnableWindow(IsDlgButtonChecked(IDC_RO_CONVERT) != 0);
      return TRUE;
    default:
      return CDialog::OnCommand(wparam, lparam);
  }
}
