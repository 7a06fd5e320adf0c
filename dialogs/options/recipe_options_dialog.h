#pragma once
// CDlgRecipeOptions: the options with which the plan module hands the recipes of a plan to the office
// program, one bit of the caller's word a control. Bits the dialog has no control for go back as they came.

#include "gui_controls/dialog.h"

inline constexpr int kRecipeOptionsTemplate = 131;
// The dialog's result when it was left with "Word".
inline constexpr int kRecipeOptionsWord = 111;
// Without a caller's word the dialog starts from this one.
inline constexpr LONG kRecipeOptionsDefault = 960;

// The word a set of checked controls stands for; bits no control holds come from the original.
struct RecipeOptionChecks {
  int units = 0;  // 0 suitable units, 1 kg, 2 g
  bool short_info = false, long_info = false, convert = false, static_list = false, original_portion = false,
       ignore_portion = false, per_100g = false, recipe_portion = false, ingredients = false, description = false,
       preparation = false, persons = false, nutrients = false, energy = false, picture = false;
};
RecipeOptionChecks ChecksOfWord(LONG word);
LONG WordOfChecks(const RecipeOptionChecks& checks, LONG original);

class CDlgRecipeOptions : public CDialog {
 public:
  CDlgRecipeOptions(CWnd* parent, LONG* word, LONG persons);

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  bool Expanded() const { return expanded_; }

 private:
  void StoreWord();
  void SetWidth(bool expanded);

  LONG* word_;
  LONG working_;
  LONG persons_;
  bool expanded_ = false;
  int full_width_ = 0;
  int full_height_ = 0;
};
