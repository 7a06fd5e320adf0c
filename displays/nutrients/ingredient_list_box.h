#pragma once
// CKDIngredientListBox: the nutrient display's ingredient list 1408. It draws its lines in the colours and
// indents of the level records the display gives it, tells the display when the mouse rests on a line whose
// name was shortened (the display then shows the full name as the tip), and turns Enter and Esc into the
// display's OK.

#include "common/listbox/string_list_box.h"

class CDC;
class CFK;
class ShopListItem;

// A recipe, or a composite food of the food table (kind X or Y): its own ingredients follow it.
bool IsNestedRecipe(const CFK& key);

// The classes of an ingredient-list element for the list's drawing; -1 without an element. The level
// class is the element's depth (6 beyond 5), marked when it condenses other foods; the ingredient class is
// a nested recipe's depth (6 beyond 5), marked for a composite food, and 0 for any other element.
int IngredientLevelClass(const ShopListItem* entry, int* mark);
int IngredientRecipeClass(const ShopListItem* entry, int* mark);

class CKDIngredientListBox : public CStringListBox {
 public:
  // Classes 0 to 6: level records (level, selection allowed, frame allowed, five colours) name their class;
  // a class without a record takes the list's default colours.
  void SetLevelStyles(int count, const LONG* records);
  // Indent records (level, right indent, left indent); a class without a record is indented by its level.
  void SetIndentRecords(int count, const LONG* records);
  // The display that looks up the full name of a shortened line.
  void SetOwnerWindow(CWnd* owner) { owner_ = owner; }

  // The line under the point (client coordinates) sets the library's tip key and text and tells the owner
  // whether there is a tip to show; 0 when the list is empty.
  int ToolHitTest(CPoint point);

  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  // 1 when the key was taken.
  bool OnKey(UINT key);

  CWnd* owner_ = nullptr;
};

// Shortens the text in place with "..." to at most the width in pixels of the device context's font.
void ShortenTextWithEllipsis(CDC* dc, int width, CString& text);
