#pragma once
// One recipe for the office program: five work files in the Word folder named after the recipe (".ING"
// ingredients, ".NUT" nutrient values, ".NTL" nutrient names, ".INF" figures and texts, ".TXT" preparation),
// the recipe in the settings, and the recipe document K1REZ.DOC that reads them. From the plan module a
// call carries the plan's entry for the recipe, so that the files also tell where the plan uses it.

#include <memory>

#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"
#include "framework/gdi_types.h"
#include "framework/types.h"

class CRezRezRec;
class CRezZutRec;
class ShopListItem;
class ShopListUsage;
struct RecipeIngredientList;

// The option bits the recipe document reads.
inline constexpr LONG kRecipeUseSentence = 0x4;
inline constexpr LONG kRecipeUseList = 0x8;
inline constexpr LONG kRecipeMergePlanUses = 0x10;
inline constexpr LONG kRecipeMergeRecipeUses = 0x20;
inline constexpr LONG kRecipeForPersons = 0x40;
inline constexpr LONG kRecipeDropIngredientList = 0x80;
inline constexpr LONG kRecipeOwnPortion = 0x100;
inline constexpr LONG kRecipeSmallestPortion = 0x800;
inline constexpr LONG kRecipeLargestPortion = 0x1000;
inline constexpr LONG kRecipeSinglePortion = 0x2000;
inline constexpr LONG kRecipeNoNutrients = 0x40000;

class CRecipeDocument {
 public:
  CRecipeDocument();
  ~CRecipeDocument();
  CRecipeDocument(const CRecipeDocument&) = delete;
  CRecipeDocument& operator=(const CRecipeDocument&) = delete;

  // Finds the recipe and its ingredients and names the work files; false when either is missing.
  bool Open(const CFK& key, LONG file_number);
  // ".ING", ".NUT", ".NTL" and ".INF", the usage text for the plan and the recipe in the settings; nothing
  // when the recipe was not found. A file that cannot be written throws: what came before stays.
  void WriteRecipeWorkFiles(LONG per_portion, LONG options, LONG persons, LONG unit_mode, const ShopListItem* entry,
                            HWND window);
  // ".TXT": the preparation text, the usage text before it, the sentence naming the nutrients' basis.
  void WriteRecipeText(LONG per_portion, LONG options, LONG unit_mode, const ShopListItem* entry);

  bool found() const { return found_; }
  const CString& word_folder() const { return word_folder_; }
  const CString& file_base() const { return file_base_; }
  const CString& usage_text() const { return usage_text_; }

  RecipeIngredientList* ingredient_list = nullptr;

 private:
  double Factor(LONG options, LONG persons, const ShopListItem* entry) const;
  double PortionBasis(LONG per_portion, LONG options, const ShopListItem* entry) const;
  LONG WriteIngredients(double factor, LONG unit_mode);
  LONG WriteNutrients(LONG per_portion, LONG options, const ShopListItem* entry);
  void BuildUsageText(LONG options, LONG persons, double factor, LONG unit_mode, const ShopListItem& entry,
                      HWND window);
  void WriteFigures(LONG lines, LONG nutrients, LONG options, LONG persons, double factor, LONG unit_mode,
                    const ShopListItem* entry);

  CFK key_;
  LONG file_number_ = 0;
  std::unique_ptr<CRezRezRec> recipe_;
  std::unique_ptr<CRezZutRec> ingredients_;
  bool found_ = false;
  CString file_base_;
  CString usage_text_;
  CString word_folder_;
  CString stem_;
  double mean_portion_ = -1;
};

// The integer part of log10(x), truncated towards zero, plus 1.
int IntegerDigits(double x);
CString DecimalText(LONG n);
// 1 when the list exists and its largest and smallest portion differ by more than 0.5 g.
LONG HasPortionSpread(const ShopListUsage* uses);
// " als Zutat in " and the recipes the uses lie in.
CString RecipeUseText(LONG total_uses, LONG distinct_recipes);
// The text cut at its end until it is at most width pixels wide in the DC (one character stays).
CString FitTextToWidth(HDC dc, int width, const CString& text);
// The preparation text without the static ingredient list at its head (option 0x80).
CString WithoutIngredientList(const CString& text);
