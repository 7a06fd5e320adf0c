// The recipe document: the work files of one recipe for K1REZ.DOC, written from the recipe row, its
// ingredients, the nutrient cache and, from the plan module, the plan's uses of the recipe.

#include "export/recipe_document.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "brunok/exports.h"
#include "brunok/nutrients.h"
#include "brunok/portions.h"
#include "brunok/recipes.h"
#include "clients/gram_tables.h"
#include "clients/item_grams.h"
#include "common/lists/shop_list_item.h"
#include "common/numbers/quantity.h"
#include "core/module_tag.h"
#include "export/separator_keys.h"
#include "export/text_helpers.h"
#include "export/word_letter.h"
#include "gui/dc.h"
#include "gui/gdi.h"
#include "gui/surface.h"
#include "nutrients/food_keys.h"
#include "nutrients/nutrient_cache.h"
#include "recipes/category_rows.h"
#include "recipes/portion_tables.h"
#include "records/recipe_recs.h"
#include "records/search_recs.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"
#include "zentor/zentor.h"

namespace {

constexpr LONG kRecipeLetterNumber = 4;
// The width the name column of the usage list is filled or cut to; FittingLength turns it into a
// number of characters.
constexpr int kNameColumnPixels = 280;
// The run of "m" used for measuring has to be wider than kNameColumnPixels. If it were shorter,
// FittingLength would return the length of the run instead of what the column holds.
constexpr int kMeasureCharacters = 80;

char RecipeDecimal() { return static_cast<char>(KTGetIniDecimalChar() & 0xFF); }

// Mode 2 allows kilograms alone and mode 3 plain grams alone, so the unit can stand once in the
// ingredient heading. Any other mode lets the quantity pick its prefix.
DWORD RecipePrefixes(LONG unit_mode) {
  return unit_mode == 2 ? kPrefixKilo : unit_mode == 3 ? kPrefixNone : kPrefixAll;
}

CString RecipeGrams(double value, LONG unit_mode, int digits = 3) {
  CQuantity quantity(RecipeDecimal(), digits, 0);
  quantity.SetUnit("g");
  quantity.m_allowed = RecipePrefixes(unit_mode);
  quantity.m_value = value;
  char text[64] = {};
  return quantity.Format(text, sizeof text);
}

CString RecipeCount(double value, int digits) {
  CQuantity quantity(RecipeDecimal(), digits, 1);
  quantity.m_allowed = kPrefixNone;
  quantity.m_value = value;
  char text[64] = {};
  return quantity.Format(text, sizeof text);
}

// A count of portions as the ingredient table shows it: " " for none.
CString IngredientPortionCount(double value) {
  if (value == 0) return " ";
  // Asks for one digit more than the integer part has: 12.5 gives 2 + 1 = 3. For 0.01
  // IntegerDigits returns -1, so the sum of 0 is raised to 1.
  return RecipeCount(value, std::max(1, IntegerDigits(value) + 1));
}

// Takes the text by value because the transcription for Word changes it in place. Text that is
// already transcribed must not come through here, or it would be transcribed twice.
void WriteRecipeWorkFile(const CString& path, CString text) {
  TranscribeForWord(text);
  if (WritePrivateFile(path.c_str(), text.str()) != PrivateWrite::done)
    throw std::runtime_error("Die Arbeitsdatei " + path.str() +
                             " l\xE4\xDF"
                             "t sich nicht schreiben.");
}

// Splits the uses into two kinds: key types 'C' and 'F' are places in the plan itself, and every
// other type is handled as a recipe that contains this one.
bool IsPlanPlaceKey(const CFK& place) { return place.GetTypeChar() == 'C' || place.GetTypeChar() == 'F'; }

int CompareUseKeyTexts(const ShopListUse& a, const ShopListUse& b) {
  return std::strcmp(a.m_user.GetKeyText().c_str(), b.m_user.GetKeyText().c_str());
}

// A list of uses built here; it starts at the recipe's portion size.
struct UseList {
  // Because both limits start at the recipe's own portion, Spread also reports uses that agree
  // with each other but not with the recipe: a portion of 200 and uses of 250 throughout give a
  // spread of 50.
  explicit UseList(double portion) : smallest(portion), largest(portion) {}
  std::vector<ShopListUse> uses;
  double sum = 0;
  double smallest, largest;

  // With sorted set, the whole list is put in order of key text, and uses with equal keys keep the
  // order in which they came. Otherwise the use just goes to the end.
  void Add(const ShopListUse& use, bool sorted) {
    uses.push_back(use);
    if (sorted)
      std::stable_sort(uses.begin(), uses.end(),
                       [](const ShopListUse& a, const ShopListUse& b) { return CompareUseKeyTexts(a, b) < 0; });
    sum += use.m_portion;
    smallest = std::min(smallest, use.m_portion);
    largest = std::max(largest, use.m_portion);
  }
  // The pointer leads into the vector, so it is valid only until the next Add.
  ShopListUse* Find(const ShopListUse& use) {
    for (ShopListUse& u : uses)
      if (CompareUseKeyTexts(u, use) == 0) return &u;
    return nullptr;
  }
  bool Spread() const { return largest - smallest > 0.5; }
};

// Feeds one use into two lists. places keeps one entry per key text and yields the distinct count
// and the portion spread for the sentence; details holds the rows of the printed list, joined by
// key only when merge is set. The caller passes the same details for plan places and recipes, each
// kind with its own merge option.
void AddPlanUse(UseList& places, UseList& details, const ShopListItem& entry, const ShopListUse& use, LONG options,
                LONG merge, LONG& distinct) {
  if (places.uses.empty()) {
    places.Add(use, false);
    distinct = 1;
  } else if (ShopListUse* found = places.Find(use)) {
    found->m_amount += use.m_amount;
    // Every use of the place counts for the spread of its portions, not only its first.
    places.smallest = std::min(places.smallest, use.m_portion);
    places.largest = std::max(places.largest, use.m_portion);
  } else {
    places.Add(use, true);
    ++distinct;
  }
  const bool smallest = options & kRecipeSmallestPortion, largest = options & kRecipeLargestPortion;
  const bool single = options & kRecipeSinglePortion;
  // The portion for the single-portion option: the entry's, or the use's whole amount when the
  // entry has none, which makes the use count as one portion.
  const double single_portion = [&](double amount) {
    return entry.m_portion != 0 ? entry.m_portion : amount;
  }(use.m_amount);
  ShopListUse c = use;
  // Both limit bits together mean portions of 100 g. Clearing m_value makes BuildUsageText work
  // out the count from the amount: 250 g becomes 2.5 * 100 g.
  if (smallest && largest) {
    c.m_portion = 100;
    c.m_value = 0;
  } else if (single) {
    c.m_portion = single_portion;
    c.m_value = 0;
  }
  // An empty list has nothing to merge with, so the first use is appended as it is.
  ShopListUse* e = merge && !details.uses.empty() ? details.Find(c) : nullptr;
  if (!e) {
    details.Add(c, merge && !details.uses.empty());
    return;
  }
  // Amounts add up whatever the options; the portion of the merged row follows them: fixed at 100,
  // the smallest, the largest, the single portion or that of the latest use.
  e->m_amount += c.m_amount;
  if (smallest && largest)
    e->m_portion = 100;
  else if (smallest)
    e->m_portion = std::min(e->m_portion, c.m_portion);
  else if (largest)
    e->m_portion = std::max(e->m_portion, c.m_portion);
  else
    e->m_portion = single ? (entry.m_portion != 0 ? entry.m_portion : c.m_amount) : c.m_portion;
  // Stored counts can be summed only while the uses keep their own portions. Once an option has
  // chosen the portion, the count must come from amount / portion again: 300 g and 100 g at a
  // smallest portion of 100 g give 4.
  if (!smallest && !largest && !single)
    e->m_value += c.m_value;
  else
    e->m_value = 0;
}

CString RepeatedText(const char* piece, int times) {
  CString text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// Measures the name column in the font the layout of the list assumes.
class ColumnMeasure {
 public:
  // Without a window a memory DC measures alike.
  explicit ColumnMeasure(HWND window) : window_(window), dc_(GetDC(window)), own_(dc_ == nullptr) {
    // own_ records where the DC came from, because a created DC is given back with DeleteDC and
    // one from GetDC with ReleaseDC.
    if (own_) dc_ = CreateCompatibleDC(nullptr);
    LOGFONT font{};
    font.lfHeight = 16;
    font.lfWeight = FW_THIN;
    std::strcpy(font.lfFaceName, "Arial");
    font_ = CreateFontIndirect(&font);
    if (dc_ && font_) old_ = SelectObject(dc_, font_);
  }
  ~ColumnMeasure() {
    // The old font goes back into the DC first, since a font must not be deleted while it is
    // selected.
    if (dc_ && old_) SelectObject(dc_, old_);
    if (dc_ && own_)
      DeleteDC(dc_);
    else if (dc_)
      ReleaseDC(window_, dc_);
    if (font_) DeleteObject(font_);
  }
  ColumnMeasure(const ColumnMeasure&) = delete;
  ColumnMeasure& operator=(const ColumnMeasure&) = delete;

  // The number of leading characters that fit the name column. Without a DC nothing is cut and the
  // full length comes back.
  int FittingLength(const CString& text) const { return FitTextToWidth(dc_, kNameColumnPixels, text).GetLength(); }

 private:
  HWND window_;
  HDC dc_;
  // Has to stay declared after dc_: members are initialised in order of declaration, and this one
  // tests dc_.
  bool own_;
  HFONT font_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

// Pads row k to the width of the row count w so that the numbers line up: row 3 of 12 is "03.  ",
// row 7 of 120 is "007.  ". Lists below 10 or above 999 rows get no zeros.
CString UsageRowNumber(int k, int w) {
  CString zeros;
  if (w >= 10 && w <= 99 && k < 10) zeros = "0";
  if (w >= 100 && w <= 999) zeros = k < 10 ? "00" : k < 100 ? "0" : "";
  return zeros + DecimalText(k) + ".  ";
}

}  // namespace

int IntegerDigits(double x) {
  // Catches zero, negative values and NaN, for which the logarithm is of no use. Small positive
  // values pass and can give 0 or less: 250 gives 3, 0.5 gives 1, 0.05 gives 0. Callers have to
  // allow for that.
  if (!(x > 0)) return 1;
  return static_cast<int>(std::trunc(std::log10(x))) + 1;
}

CString DecimalText(LONG n) { return CString(std::to_string(n).c_str()); }

LONG HasPortionSpread(const ShopListUsage* uses) { return uses && uses->m_maximum - uses->m_minimum > 0.5 ? 1 : 0; }

// A total above the number of distinct recipes means that some recipe uses this one more than
// once: 3 uses in 1 recipe add the remark in brackets, 2 uses in 2 recipes do not.
CString RecipeUseText(LONG total_uses, LONG distinct_recipes) {
  CString text = " als Zutat in ";
  if (distinct_recipes == 0) return text + "keinem Rezept";
  if (distinct_recipes == 1) return text + "einem Rezept" + (total_uses != 1 ? " (das selber mehrfach vorkommt) " : "");
  text += DecimalText(distinct_recipes) + " Rezepten";
  if (total_uses != distinct_recipes) text += " (die selber mehrfach vorkommen) ";
  return text;
}

CString FitTextToWidth(HDC dc, int width, const CString& text) {
  CString cut = text;
  SIZE size{};
  // Drops one character per round and measures again. A missing DC or a failed measurement ends
  // the loop and leaves the text as it is at that point.
  while (cut.GetLength() > 1 && dc && ::GetTextExtentPoint32(dc, cut.c_str(), cut.GetLength(), &size) &&
         size.cx > width)
    cut = cut.Left(cut.GetLength() - 1);
  return cut;
}

CString WithoutIngredientList(const CString& text) {
  const int zutaten = text.Find("Zutaten");
  // The text is changed only if "Zutaten" starts within its first four characters; further in, the
  // word is taken as part of the preparation.
  if (zutaten < 0 || zutaten >= 4) return text;
  if (const int preparation = text.Find("Zubereitung"); preparation >= 0) return text.Mid(preparation);
  std::vector<std::string> lines;
  std::string line;
  for (const char c : text.str()) {
    // Both characters end a line, so "\r\n" leaves an empty line in between. The test below skips
    // empty lines.
    if (c == '\n' || c == '\r') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  lines.push_back(line);
  // Without the word "Zubereitung" the text is taken from the first line, counting from the
  // second, that starts with an ASCII letter or digit and contains a blank, tab, "+" or "-". Lines
  // starting with an umlaut or a bullet do not qualify. If none does, the text stays whole.
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    const unsigned char first = l.empty() ? 0 : static_cast<unsigned char>(l[0]);
    const bool begins =
        (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z') || (first >= '0' && first <= '9');
    if (!begins || l.find_first_of("+ \t-") == std::string::npos) continue;
    const int at = text.Find(l.c_str());
    CString result = at >= 0 ? text.Mid(at) : CString(l.c_str());
    if (result.Find("Zubereitung:") < 0) result = "Zubereitung:\r\n\r\n" + result;
    return result;
  }
  return text;
}

CRecipeDocument::CRecipeDocument() = default;
CRecipeDocument::~CRecipeDocument() = default;

// found_ is set last, after both the recipe row and the ingredient range are there. On an early
// return it stays false, and the two public writers then do nothing.
bool CRecipeDocument::Open(const CFK& key, LONG file_number) {
  key_ = key;
  file_number_ = file_number;
  recipe_ = std::make_unique<CRezRezRec>(0);
  ingredients_ = std::make_unique<CRezZutRec>(0);
  const KeyParts parts = RecipeParts(key);
  if (!recipe_->IsOpen() || !FindByParts(*recipe_, recipe_->GetLayoutMode(), parts)) return false;
  if (!ingredients_->IsOpen() || !RangeOverParts(*ingredients_, ingredients_->GetLayoutMode(), parts)) return false;
  char folder[261] = {};
  word_folder_ = KTGetAliasPath("WORD", folder);
  // Trailing separators are removed before one backslash is added, so the alias path may be stored
  // with or without one.
  word_folder_.TrimRight("\\/");
  word_folder_ += "\\";
  // Up to Word version 6 the files are named by the caller's file number, later by the key text.
  // The same stem goes into the settings, which ties the document to these files.
  stem_ = KTGetWordVersion() <= 6 ? DecimalText(file_number) : key.GetKeyText();
  file_base_ = word_folder_ + stem_;
  found_ = true;
  return true;
}

// How many times the recipe is made. By persons alone: 6 persons and Wert9 = 4 give 1.5. With a
// plan entry the persons cancel out and the planned amount decides: 3000 g at 250 g per portion is
// 12 portions, 12 / 6 * 1.5 = 3 times a recipe for 4.
double CRecipeDocument::Factor(LONG options, LONG persons, const ShopListItem* entry) const {
  if (!(options & kRecipeForPersons)) return 1;
  double factor = 1;
  if (persons != -1 && recipe_->Wert9 != 0) factor = static_cast<double>(persons) / recipe_->Wert9;
  // A recipe without portion size or a call without persons cannot be scaled to the plan.
  if (entry)
    factor =
        recipe_->PortionAmount > 0 && persons > 0 ? entry->m_amount / recipe_->PortionAmount / persons * factor : 1;
  return factor;
}

// The grams the nutrient values refer to. With plan usage the portion options take over and
// per_portion no longer counts. The last case reads mean_portion_, which WriteNutrients sets, so
// WriteRecipeText has to come after WriteRecipeWorkFiles.
double CRecipeDocument::PortionBasis(LONG per_portion, LONG options, const ShopListItem* entry) const {
  const double basis = per_portion ? recipe_->PortionAmount : 100;
  if (!entry || !entry->m_usage) return basis;
  const bool smallest = options & kRecipeSmallestPortion, largest = options & kRecipeLargestPortion;
  if (smallest && largest) return 100;
  if (smallest) return entry->m_usage->m_minimum;
  if (largest) return entry->m_usage->m_maximum;
  return options & kRecipeSinglePortion ? recipe_->PortionAmount : mean_portion_;
}

// Returns the number of table lines including the heading, or 0 for a recipe without ingredients,
// whose file is still written but empty. Each row has four columns: count, unit, name and amount.
LONG CRecipeDocument::WriteIngredients(double factor, LONG unit_mode) {
  GramTables tables;
  tables.Ready();
  CBlsKurzRec search(0);
  CString text;
  LONG lines = 0;
  const bool new_features = KTGetNewFeatures() != 0;
  const int listed = ingredient_list ? ingredient_list->Entries.GetCount() : 0;
  // Counts the database rows, separators included, and is also the position in ingredient_list.
  // Both must therefore run in the same order, and no row may be skipped before this is counted.
  int ordinal = 0;
  for (BOOL row = ingredients_->First(); row; row = ingredients_->Next()) {
    if (ordinal++ == 0) {
      text = unit_mode == 2   ? "Anz.\t\tZutat\tMenge [ kg ]\n"
             : unit_mode == 3 ? "Anz.\t\tZutat\tMenge [ g ]\n"
                              : "Anz.\t\tZutat\tMenge\n";
      lines = 1;
    }
    const CRezZutRec& r = *ingredients_;
    const CFK food = KeyOfRow(r.ZFKType, r.ZFKProvider, r.ZArt, r.ZGruppe, r.ZIdent);
    ++lines;
    // A separator row keeps its three tabs so that the Word table retains its four columns, and it
    // counts as a line.
    if (IsKeyWithPrefix49(&food)) {
      text += "\t\t\t\r\n";
      continue;
    }
    CString singular, plural;
    LONG error = 0;
    double p = IngredientAmountToGrams(&tables.master, &tables.changes, &tables.own_foods, &tables.recipes, r.ZFKType,
                                       r.ZFKProvider, r.ZArt, r.ZGruppe, r.ZIdent, 0, singular, plural, error);
    // No usable unit weight, NaN included: the ingredient is counted in units of 100 g, which also
    // prevents a division by zero below.
    if (!(p > 0)) p = 100;
    const double a = r.Amount * factor;
    // Rounds to tenths of a unit: 250 g at 100 g per unit is 25 tenths, shown as 2.5. From 0.9 to
    // 1.1 the row reads "1" with the singular name.
    const long tenths = static_cast<long>(a / p * 10 + 0.5);
    CString count, remembered_singular, remembered_plural;
    if (tenths >= 9 && tenths <= 11) {
      count = "1\t" + singular;
      remembered_singular = singular;
    } else {
      count = IngredientPortionCount(tenths * 0.1) + "\t" + plural;
      remembered_plural = plural;
    }
    const KeyParts parts{r.ZFKType, r.ZFKProvider, r.ZArt, r.ZGruppe, r.ZIdent};
    // The name comes from up to three places, the later ones winning: the key's code, the search
    // record's name and, further down, the alternative name of the ingredient list.
    CString name = r.ZFKType.IsEmpty() || r.ZFKType[0] == ' ' ? parts.Code()
                                                              : r.ZFKType + " " + r.ZFKProvider + " " + parts.Code();
    if (search.IsOpen() && FindByParts(search, search.GetLayoutMode(), parts)) name = search.ST;
    CString amount = " ";
    if (a > 0) {
      // Digits for the amount: 1250 g has 4, cut to 2; 250 g keeps 3; 0.05 g would have 0 and gets
      // 2.
      int digits = IntegerDigits(a);
      if (digits > 3)
        digits -= 2;
      else if (digits < 1)
        digits = 2;
      amount = RecipeGrams(a, unit_mode, digits);
      // The heading already names the unit in these modes, so the amount is cut at its first
      // blank. Text without a blank stays whole.
      if (unit_mode == 2 || unit_mode == 3)
        amount = amount.Left(std::max(0, amount.Find(" ") < 0 ? amount.GetLength() : amount.Find(" ")));
    }
    if (new_features && ordinal <= listed) {
      const auto* e = static_cast<const IngredientEntry*>(ingredient_list->Entries.GetAt(ordinal - 1));
      CString alternative;
      if (KLGetBezFromBezList(&e->Key, e->BezNumber, &alternative) == 1 && !alternative.IsEmpty()) name = alternative;
      const double portion = e->UnitGrams != 0 ? e->UnitGrams : 100;
      // Here the count comes from the ingredient list's own unit weight, in whole percent and cut
      // rather than rounded: factor 2 * 150 g at 200 g per unit is 150, shown as 1.5. Anything
      // from 90 to 110 is shown as "1".
      const long percent = static_cast<long>(100 * factor * e->Amount / portion);
      if (percent >= 90 && percent <= 110)
        text += "1\t" + (e->FirstUnitName.IsEmpty() ? remembered_singular : e->FirstUnitName);
      else
        text += IngredientPortionCount(percent * 0.01) + "\t" +
                (e->SecondUnitName.IsEmpty() ? remembered_plural : e->SecondUnitName);
      text += "\t" + name + "\t" + amount + "\r\n";
    } else {
      text += count + "\t" + name + "\t" + amount + "\r\n";
    }
  }
  WriteRecipeWorkFile(file_base_ + ".ING", text);
  return lines;
}

LONG CRecipeDocument::WriteNutrients(LONG per_portion, LONG options, const ShopListItem* entry) {
  // Must happen before PortionBasis is called below, which may return this mean. Without uses it
  // becomes -1.
  if (entry && entry->m_usage) {
    const int n = entry->m_usage->m_uses.GetCount();
    mean_portion_ = n > 0 ? entry->m_usage->m_sum / n : -1;
  }
  CPointerArray list;
  // The list holds plain pointers to lines owned here. The guard deletes them on every way out,
  // also when one of the two files cannot be written.
  struct Freed {
    CPointerArray& list;
    ~Freed() {
      for (int i = 0; i < list.GetCount(); ++i) delete static_cast<RecipeNutrientLine*>(list.GetAt(i));
    }
  } freed{list};
  {
    // The inner block ends the cache opening before any file is written.
    NutrientCacheOpening cache;
    double reference = 0;
    cache->NutrientListForRecipe(&list, key_, PortionBasis(per_portion, options, entry), &reference, nullptr);
  }
  CString values, names;
  for (int i = 0; i < list.GetCount(); ++i) {
    auto* line = static_cast<RecipeNutrientLine*>(list.GetAt(i));
    // A line break inside a name would break the two-line pattern of code and text, so "@" stands
    // in for it.
    line->m_name.Replace("\n", "@");
    // Both files carry the same codes in the same order, so the values and names can be matched by
    // code.
    values += "([" + line->m_code + "])\r\n" + line->m_value + "\r\n";
    names += "([" + line->m_code + "])\r\n" + line->m_name + "\r\n";
  }
  WriteRecipeWorkFile(file_base_ + ".NUT", values);
  WriteRecipeWorkFile(file_base_ + ".NTL", names);
  return list.GetCount();
}

// Fills usage_text_ with the sentence, the list or both, for WriteRecipeText to put before the
// preparation. The entry must have a usage list, as it is dereferenced without a test.
void CRecipeDocument::BuildUsageText(LONG options, LONG persons, double factor, LONG unit_mode,
                                     const ShopListItem& entry, HWND window) {
  const double portion = recipe_->PortionAmount;
  UseList direct(portion), inside(portion), details(portion);
  LONG inside_uses = 0, distinct_recipes = 0, distinct_plans = 0;
  bool has_direct = false, has_recipe = false;
  const ShopListUsage& uses = *entry.m_usage;
  for (int i = 0; i < uses.m_uses.GetCount(); ++i) {
    const ShopListUse& use = *uses.Use(i);
    if (IsPlanPlaceKey(use.m_user)) {
      has_direct = true;
      AddPlanUse(direct, details, entry, use, options, options & kRecipeMergePlanUses, distinct_plans);
    } else {
      has_recipe = true;
      ++inside_uses;
      AddPlanUse(inside, details, entry, use, options, options & kRecipeMergeRecipeUses, distinct_recipes);
    }
  }

  std::vector<ShopListUse> rows;
  // If either merge option is set, the rows come from details, which also holds the uses of the
  // kind that is not merged. With neither, the stored uses are listed in their own order and with
  // their own portions.
  if (options & (kRecipeMergePlanUses | kRecipeMergeRecipeUses))
    rows = details.uses;
  else
    for (int i = 0; i < uses.m_uses.GetCount(); ++i) rows.push_back(*uses.Use(i));
  CString list = "- Verwendung von Rezept " + key_.GetKeyText() + "  '" + recipe_->RecipeName + "':\n\n";
  const int w = static_cast<int>(rows.size());
  double total = 0;
  {
    const ColumnMeasure measure(window);
    const CString em = RepeatedText("m", kMeasureCharacters);
    // Rows without a recipe name fill the column with as many three-blank pieces as "m" characters
    // fit into it.
    const int blank_length = measure.FittingLength(em);
    for (int k = 1; k <= w; ++k) {
      const ShopListUse& use = rows[static_cast<std::size_t>(k - 1)];
      list += UsageRowNumber(k, w);
      if (IsPlanPlaceKey(use.m_user)) {
        list += "direkt im Plan\t" + RepeatedText("   ", blank_length);
      } else {
        list += use.m_user.GetKeyText() + "\t";
        // The name is measured with the "m" run behind it, so l is the number of characters that
        // fit in all. If a name of 10 reaches l = 22, 12 pieces of three blanks follow; a name
        // longer than l is cut to l - 2 characters plus "...".
        const int l = measure.FittingLength(use.m_text + em), n = use.m_text.GetLength();
        if (n < l)
          list += use.m_text + RepeatedText("   ", l - n);
        else if (n > l)
          list += use.m_text.Left(std::max(0, l - 2)) + "...";
        else
          list += use.m_text;
      }
      // m_value holds the count in percent, so 150 means 1.5 portions. When it is 0 the count is
      // amount / portion, with 100 g in place of a missing portion.
      const double count =
          use.m_value != 0 ? use.m_value * 0.01 : use.m_amount / (use.m_portion != 0 ? use.m_portion : 100);
      list += "\tzu " + RecipeCount(count, 3) + " * " + RecipeGrams(use.m_portion, unit_mode) + " = " +
              RecipeGrams(use.m_amount, unit_mode) + "\n";
      total += use.m_amount;
    }
    // The total line has no row number, so its indent grows with the width of the numbers above
    // it.
    const int indent = w >= 10 && w <= 99 ? 7 : w >= 100 && w <= 999 ? 9 : 5;
    list += RepeatedText(" ", indent) + "Gesamtmenge\t" + RepeatedText("   ", blank_length) + "\tzu\t\t  " +
            RecipeGrams(total, unit_mode);
  }

  usage_text_.Empty();
  if (options & kRecipeUseSentence) {
    if (has_direct) {
      if (total > 0) {
        // Wert9 * factor is the number of portions made. With Wert9 = 4 and 6 persons, factor 1.5
        // gives 6 and reads as used once, while factor 3 gives 12 and reads as used several times.
        if (static_cast<long>(recipe_->Wert9 * factor) <= persons)
          usage_text_ =
              " - wird einmal in einheitlicher Portionsgr\xF6\xDF"
              "e";
        else if (direct.Spread())
          usage_text_ =
              " - wird mehrfach in unterschiedlichen Portionsgr\xF6\xDF"
              "en";
        else
          usage_text_ =
              " - wird mehrfach in einheitlicher Portionsgr\xF6\xDF"
              "e";
        if (has_recipe) usage_text_ += " und" + RecipeUseText(inside_uses, distinct_recipes);
      } else {
        usage_text_ = has_recipe ? " - wird direkt gar nicht" : " - wird gar nicht";
      }
    } else if (has_recipe && total > 0) {
      usage_text_ = " - wird" + RecipeUseText(inside_uses, distinct_recipes);
    } else {
      usage_text_ = " - wird gar nicht";
    }
    usage_text_ += " verwendet.";
  }
  if ((options & kRecipeUseList) && !list.IsEmpty()) {
    if (!usage_text_.IsEmpty()) usage_text_ += "\n\n";
    usage_text_ += list + "\n";
  }
}

// Writes one value per line, so the order of the lines is the format. In the plan case the portion
// and total lines describe what the plan needs instead of the recipe as stored.
void CRecipeDocument::WriteFigures(LONG lines, LONG nutrients, LONG options, LONG persons, double factor,
                                   LONG unit_mode, const ShopListItem* entry) {
  const CString p = RecipeGrams(recipe_->PortionAmount, unit_mode);
  // The nutrient count is 0 when nutrients are switched off, although ".NUT" and ".NTL" have been
  // written all the same.
  CString text =
      DecimalText(lines) + "\r\n" + ((options & kRecipeNoNutrients) ? CString("0") : DecimalText(nutrients)) + "\r\n";
  if (entry && (options & kRecipeForPersons)) {
    if (const ShopListUsage* uses = entry->m_usage) {
      CString portion;
      bool named = true;
      // A spread is shown as smallest ~ largest. Otherwise the one portion is shown, and if it
      // lies within 0.5 g of the recipe's own, the recipe's figure stands alone without the remark
      // in brackets.
      if (HasPortionSpread(uses))
        portion = RecipeGrams(uses->m_minimum, unit_mode) + " ~ " + RecipeGrams(uses->m_maximum, unit_mode);
      else if (std::fabs(uses->m_maximum - recipe_->PortionAmount) > 0.5)
        portion = RecipeGrams(uses->m_maximum, unit_mode);
      else
        portion = p, named = false;
      if (named && (options & kRecipeOwnPortion)) portion += " (" + p + " aus Rezepteditor)";
      text += portion + "\r\n" + RecipeGrams(factor * recipe_->TotalAmount, unit_mode) + " ben\xF6tigte\r\n";
    }
    // Persons and portions made side by side: 6 persons with Wert9 = 4 and factor 3 give "6 ~ 12".
    text += DecimalText(persons) + " ~ " + DecimalText(static_cast<LONG>(recipe_->Wert9 * factor)) + "\r\n";
  } else {
    text += p + "\r\n" + RecipeGrams(recipe_->TotalAmount, unit_mode) + "\r\n" + DecimalText(recipe_->Wert9) + "\r\n";
  }
  text += recipe_->RecipeName + "\r\n" + recipe_->Text10;
  WriteRecipeWorkFile(file_base_ + ".INF", text);
}

void CRecipeDocument::WriteRecipeWorkFiles(LONG per_portion, LONG options, LONG persons, LONG unit_mode,
                                           const ShopListItem* entry, HWND window) {
  if (!found_) return;
  const double factor = Factor(options, persons, entry);
  const LONG lines = WriteIngredients(factor, unit_mode);
  const LONG nutrients = WriteNutrients(per_portion, options, entry);
  // Cleared here because a call without a plan entry skips BuildUsageText and would otherwise keep
  // the text of an earlier call.
  usage_text_.Empty();
  if (entry && entry->m_usage) BuildUsageText(options, persons, factor, unit_mode, *entry, window);
  WriteFigures(lines, nutrients, options, persons, factor, unit_mode, entry);
  // The settings are changed only after the four files are written; a failed write throws before
  // this and leaves them naming the previous recipe.
  KTSetIniRecipe(stem_.c_str());
  KTWriteIniRecipe();
  KTWriteIniWordLetterNo(kRecipeLetterNumber);
}

void CRecipeDocument::WriteRecipeText(LONG per_portion, LONG options, LONG unit_mode, const ShopListItem* entry) {
  if (!found_) return;
  CString text = recipe_->Preparation;
  // Has to come before the usage text is put in front, because the ingredient list is recognised
  // only at the very start of the text.
  if (options & kRecipeDropIngredientList) text = WithoutIngredientList(text);
  if ((options & (kRecipeUseSentence | kRecipeUseList)) && !usage_text_.IsEmpty())
    text = usage_text_ + "\r\n\r\n" + text;
  TranscribeForWord(text);
  NormaliseLineBreaks(text);
  if (!(options & kRecipeNoNutrients)) {
    CString basis = "\n\nDie folgenden Angaben beziehen sich auf ";
    if (!per_portion)
      basis += "100 g.";
    else if (options & kRecipeForPersons)
      basis += "eine Portion von " + RecipeGrams(PortionBasis(per_portion, options, entry), unit_mode);
    else
      basis += "eine Portion (" + RecipeGrams(PortionBasis(per_portion, options, entry), unit_mode) + ").";
    TranscribeForWord(basis);
    text += basis;
  }
  // Written directly and not through WriteRecipeWorkFile, as both parts of the text have been
  // transcribed above.
  if (WritePrivateFile((file_base_ + ".TXT").c_str(), text.str()) != PrivateWrite::done)
    throw std::runtime_error("Die Arbeitsdatei " + (file_base_ + ".TXT").str() +
                             " l\xE4\xDF"
                             "t sich nicht schreiben.");
}

BRUNOK_API void KLRecipeToWordFK(HWND unused, const CFK* key, LONG file_number, LONG picture, LONG per_portion,
                                 LONG options, LONG persons, LONG start_word, LONG unit_mode, const ShopListItem* entry,
                                 HWND window) {
  if (!key) return;
  win::GuardExport(kBrunokModule, __func__, [&] {
    // Despite its name the first parameter is used: its number goes to the ingredient list calls
    // and to the start of Word.
    const LONG first = static_cast<LONG>(unused);
    CString folder;
    bool found = false;
    {
      CRecipeDocument document;
      found = document.Open(*key, file_number);
      document.ingredient_list = BrunokGetZutListFromRecipe(first, key, nullptr, kBuildIngredientList);
      // Hands the list back to the function that built it, also when a writer throws. Declared
      // after document, it is destroyed first, while the list pointer can still be read.
      struct Freed {
        CRecipeDocument& d;
        LONG first;
        const CFK* key;
        ~Freed() { BrunokGetZutListFromRecipe(first, key, d.ingredient_list, kFreeIngredientList); }
      } freed{document, first, key};
      document.WriteRecipeWorkFiles(per_portion, options, persons, unit_mode, entry, window);
      document.WriteRecipeText(per_portion, options, unit_mode, entry);
      // Copied out because the document, with its open records, is gone before Word starts.
      folder = document.word_folder();
    }
    std::error_code error;
    // The working directory is remembered before Word is started and set again afterwards; if it
    // could not be read, it is left alone.
    const std::filesystem::path directory = std::filesystem::current_path(error);
    KTWriteIniWordPicture(KTGetWordVersion() >= 3 ? picture : 0);
    // The document alone would open the last recipe's files: nothing starts for a recipe not found.
    if (start_word && found) ZentorStarteWord(first, (folder + "K1REZ.DOC").c_str(), 0);
    if (!error) std::filesystem::current_path(directory, error);
  });
}
