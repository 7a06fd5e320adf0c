#pragma once
// The category lists of the client, recipe and BLS-extension forms: a form list of two columns,
// identifier and name, one row per category of the form's key type (C clients, F group-catering lists,
// R recipes, X BLS extensions). A category is the two-character provider part of its objects' keys;
// "00" to "99" are the user's, a letter and a digit a user provider, all others protected.

#include "common/arrays/growable_arrays.h"
#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"

class CFormList;

// Fills the list from the database; the category of the current object (or the first) becomes current,
// its key goes to category_key and found to 1. The number of categories.
int FillCategoryList(CFormList* list, char type, CFK* category_key, int* found, const CFK* current);
int IsUserCategory(const char* identifier);
// Adds a category with a free identifier at its place in the list and in the database.
void NewCategory(CFormList* list, char type, int* flag, CFK* category_key);
// Asks for a new identifier of the current category and changes it with all its uses; 1 when changed. The
// new row goes to row (or becomes current without one).
int RenameCategory(CFormList* list, char type, CFK* category_key, int* flag, int* row);
// Deletes the selected categories with their objects after the database's checks and the user's answers;
// 1 when the deletion was confirmed. The current remaining category's key goes to category_key.
int DeleteCategories(CFormList* list, HWND progress_window, char type, CFK* list_key, int* flag, CFK* category_key);
// The keys (CFK) and names (CString) of the selected categories that may be deleted, sorted by key.
void CollectSelectedCategories(CFormList* list, char type, CPointerArray& keys, CPointerArray* names);
void FreeCategoryArrays(CPointerArray& keys, CPointerArray* names);
int CompareKeyTexts(const char* a, const char* b);
// The ident part (of C and F from position 11, of d after the last blank) has 1 to 8 digits or capitals.
int IsIdentAlnum(const CFK& key);

// The recipe form's buttons that follow the category lock, by the ids of the form's template.
struct RecipeButtonIds {
  int change_category;
  int delete_category;
  int change_group;
  int delete_group;
  int new_group;
  int new_recipe;
  int change_ident;
  int delete_recipe;
  int move_group;
  int move_recipe;
  int copy_groups;
  int copy_recipes;
  int paste_groups;
  int paste_recipes;
  int export_recipes;
};

// The recipe form's members its buttons depend on; the form implements it.
class RecipeFormButtons {
 public:
  virtual ~RecipeFormButtons() = default;
  virtual const RecipeButtonIds& ButtonIds() const = 0;
  virtual CFormList* CategoryList() = 0;
  virtual int GroupRows() = 0;
  virtual int RecipeRows() = 0;
  virtual int GroupsCopied() = 0;
  virtual int RecipesCopied() = 0;
  virtual void EnableButton(int id, int on) = 0;
  int category_changeable_ = 0;
};
// CRecDlg::UpdateCategoryLock and CRecDlg::UpdateButtons (recipes/recipe_management_form.h) work on it.
