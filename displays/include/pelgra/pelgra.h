#pragma once
// The display library: the nutrient display of foods, recipes, own foods, protocols and clients, reached
// only through the exports below. An opening export loads its keys as display items into the library's
// item lists and runs the window modally on the caller's thread; it returns when the window, and any
// partner window opened from it, has closed. It reads through the texts and database libraries.

#include "framework/gdi_types.h"
#include "framework/types.h"

#define PELGRA_API extern "C" __attribute__((visibility("default")))

class CAlFlags;
class CFK;
class CPointerArray;

// The amount basis one display window hands to the next: the library keeps one copy, which every opening
// export puts back to these defaults when its window has closed.
struct KDSizeMode {
  LONG m_mode = 1;    // amount mode 1 to 7: per 100 g, portion, consumed, day, person, person and day, grams
  LONG m_index = -1;  // the item the next window shows; -1 the last item
  double m_custom_grams = 0;
  double m_consumed = 0;
};

// ---- Opening the nutrient display ----
// A missing key does nothing. The serving number picks a serving of the food's serving list (0: none);
// the read option goes unchanged to the database library's nutrient read (callers pass 1, the recipe form
// 0). A consumed amount is in grams (0: none); a null or empty title means the generated one. Setting
// 10031 (the window last used) chooses the start: 2 the relation window, 3 the display's alternative
// view, 6 its ingredient view, any other the display's own values.

// A fresh list holding the key.
PELGRA_API void KDNutrientDisplay(HWND parent, const CFK* key, LONG serving, LONG read_option, LONG word1, LONG word2);
PELGRA_API void KDNutrientDisplayC(HWND parent, const CFK* key, LONG serving, LONG read_option, LONG word1, LONG word2,
                                   double consumed, const char* title);
// The key added to the current list (once); nothing opens for a key the comparison list refuses.
PELGRA_API void KDNutrientDisplayAdd(HWND parent, const CFK* key, LONG serving, LONG read_option);
PELGRA_API void KDNutrientDisplayCAdd(HWND parent, const CFK* key, LONG serving, LONG read_option, double consumed);
// Several keys (CFK*), last key first; serving numbers travel as pointer-sized values, amounts as
// double*. keep_list 0 starts a fresh list with the last key. Either list may be null (0 for every key).
PELGRA_API void KDNutrientDisplayMultiAdd(HWND parent, CPointerArray* keys, CPointerArray* servings, LONG read_option,
                                          LONG keep_list);
PELGRA_API void KDNutrientDisplayCMultiAdd(HWND parent, CPointerArray* keys, CPointerArray* servings, LONG read_option,
                                           LONG keep_list, CPointerArray* amounts);
// A client's consumption (key of type d, or a session of type C to H) in the client list, always in the
// own-values view; the shell and the forms are disabled while it runs.
PELGRA_API void KDNutrientDisplayClient(HWND parent, const CFK* key, LONG serving, LONG read_option, const char* title);
PELGRA_API void KDNutrientDisplayClientAdd(HWND parent, const CFK* key, LONG serving, LONG read_option);
// The opening of a partner window (the allergy dialog, the relation window): add non-zero adds the key,
// 0 starts a fresh list; then the display opens with the partner, its kind, the window it hides when
// shown, the view (1, 2 or 5) and the item it shows (-1: the last).
PELGRA_API void KDNutrientDisplayCEx(HWND parent, const CFK* key, LONG serving, LONG read_option, HWND partner,
                                     LONG partner_kind, HWND hide, LONG word1, LONG word2, LONG view, double consumed,
                                     LONG start_index, LONG add, const char* title);
PELGRA_API void KDNutrientDisplayEx(HWND parent, const CFK* key, LONG serving, LONG read_option, HWND partner,
                                    LONG partner_kind, HWND hide, LONG word1, LONG word2, LONG view, LONG start_index,
                                    LONG add);

// The allergens of the lines of a client's stored plan against the client's (plan allergy dialog); the
// shell and the forms are disabled while it runs. A missing key does nothing.
PELGRA_API void KDAllergiePlanDisplayClient(HWND parent, const CFK* client, HWND main_window, HWND third,
                                            const char* title);

// ---- The open display ----

// The open display's partner window; null clears the partner and its kind. Nothing without a display.
PELGRA_API void PelgraSetPartner(HWND partner);
// The window of the display open innermost, 0 when none is open.
PELGRA_API HWND PelgraGetActiveWnd();
// 1 when a display is open on the foodstuff list and one of its items carries a consumed amount.
PELGRA_API LONG PelgraIsThereOneConsumForAFoodStuff();
// Over the items of the current list, or the key alone when the list is empty: 1 when an own food has a
// source, or a recipe or composite food an ingredient list.
PELGRA_API LONG PelgraIsThereASourceForOneBLSExt(const CFK* key);
PELGRA_API LONG PelgraIsThereAIngredientListForOneXYRecipe(const CFK* key);

// ---- The amount basis between windows ----

PELGRA_API void KDSetSizeMode2(LONG mode, double custom_grams, double consumed, LONG index);
// Null pointers change nothing.
PELGRA_API void KDSetSizeMode(const KDSizeMode* size_mode);
PELGRA_API void KDGetSizeMode(KDSizeMode* size_mode);

// A box with the character codes of the key types.
PELGRA_API void ShowFKCodes();

// ---- The relation window ----
// The energy of a food, recipe, consumption or analysis and optimisation result as a circle of six
// segments (fat, carbohydrates, protein, organic acids, sugar alcohols, alcohol) with their legends.

// The panel over the analysis (optimisation) form, laid over the parent window: made on the first call,
// shown again on later ones with what it showed (another food needs CloseRelationRecipeEdit first); 3.
PELGRA_API LONG ShowRelationAnalysis(HWND parent, const CFK* key);
PELGRA_API LONG ShowRelationOptimization(HWND parent, const CFK* key);
// The nutrient display's energy view of the key, modal, with the amount modes and the item list; answers
// the window's result, 3 when a modal relation window is already open. The partner arguments are those of
// KDNutrientDisplayCEx; the item index -1 uses the amount.
PELGRA_API LONG ShowRelationNutDisplay(HWND parent, const CFK* key, LONG serving);
PELGRA_API LONG ShowRelationNutDisplayCEx(HWND parent, const CFK* key, LONG serving, HWND partner, LONG partner_kind,
                                          HWND hide, LONG word1, LONG word2, double amount, LONG item_index,
                                          const char* title);
PELGRA_API LONG ShowRelationNutDisplayEx(HWND parent, const CFK* key, LONG serving, HWND partner, LONG partner_kind,
                                         HWND hide, LONG word1, LONG word2, LONG item_index);
// The test display without data, modal.
PELGRA_API LONG ShowRelation(HWND parent);
// The panel's life; nothing without a panel.
PELGRA_API void ShowRelationUpdateText();
PELGRA_API void KDRELEnableWindow(LONG enable);
PELGRA_API HWND GetRelationRecipeEditHwnd(HWND fallback);
PELGRA_API LONG HideRelationRecipeEdit();
PELGRA_API LONG CloseRelationRecipeEdit();
PELGRA_API LONG KDRelHideRelationRecipeEdit();
PELGRA_API LONG KDRelCloseRelationRecipeEdit();
// The panel placed again over its parent (after the parent moved or changed its size); the second form
// first stores a size margin (-1 stands for 20).
PELGRA_API void KDRelPositionControls();
PELGRA_API void KDRelMoveWindow(LONG size_margin);
// 1 when the panel (the modal window) shows values per 100 g; 0 without the window.
PELGRA_API LONG KDIsRelationRecipeDlgPer100g();
PELGRA_API LONG KDIsRelationNutDisplayPer100g();
// The modal window's partner window; null also clears the partner's kind.
PELGRA_API void KDRelSetPartner(HWND partner);
// The recipe form's panel of the recipe: its circle, picture and nutrient strip; 3.
PELGRA_API LONG KDRelShowRelationRecipeEdit2(HWND parent, const CFK* recipe);
// The recipe panel's commands; nothing without a panel.
PELGRA_API void RecipeEditRealizePalette();
PELGRA_API void RecipeEditCopyPicture();
PELGRA_API void RecipeEditPastePicture();
PELGRA_API void RecipeEditDeletePicture();
PELGRA_API void RecipeEditPictureFromdisk();
PELGRA_API void RecipeEditReReadData();
PELGRA_API void RecipeEditPerPortion();
PELGRA_API void RecipeEditPer100g();
// The panel's circle area to the clipboard as a picture.
PELGRA_API void RecipeEditAnaOptCopy();
// The panel shows the recipe of the key (1); the next (previous) recipe's key replaces the caller's first,
// which answers 0 when there is none (the key then stays).
PELGRA_API LONG RecipeEditActualRecipe2(CFK* recipe);
PELGRA_API LONG RecipeEditNextRecipe2(CFK* recipe);
PELGRA_API LONG RecipeEditPrevRecipe2(CFK* recipe);
// The modal window's circle and legends, without title, into the caller's print job.
PELGRA_API void KDRelPrintForNutDlg(HDC dc);
// The panel's circle and legends with its title through a print job of its own, as its print button
// does: 1 printed, -6 cancelled, -7 the job failed; 0 without a panel.
PELGRA_API LONG KDRelPrintRelationPanel();
// Setting 10015 ("setup", "win").
PELGRA_API LONG KDRWinVersion();
// The Word folder's "R" + the key's name + ".BMP" into the caller's buffer of at least 260 bytes (cut to
// it); the name keeps letters, digits, blanks, "_" and "-". 0.
PELGRA_API LONG MakeRecipeBitmapPath(char* path, const char* key_text);
// The recipe as a Word document, with the panel's picture and per-amount choice when the panel is open.
PELGRA_API void RecipeEditRecipeToWord2(const CFK* recipe, LONG number, LONG picture, HWND parent, LONG unit,
                                        LONG last);

// ---- The allergy dialog and a client's allergies ----
// The dialogs answer 1 (OK), 2 (Cancel), 0 (nothing relevant to show) or -1 (ended by a partner window).
// Modes: 1 a client's allergies, 3 an own food's (with traces), 6 the filter's criterion (title_or_choice
// then points at the int of the contains (1) / free-of (0) choice, which OK writes), -1 the display's items;
// other values only show. A flag set is the caller's and OK writes the states into it (its texts are left
// for CAlFlags::UpdateTexts); a null set opens on the first diet-form group and writes nothing. With an item
// key the dialog only shows. Dialogs opened inside each other stack: the partner goes to the innermost.

// The open allergy dialog's partner window; null also clears the partner's kind. Nothing without a dialog.
PELGRA_API void SavenoAlFlagsSetPartner(HWND partner);
PELGRA_API LONG SavenoAlFlagsCEx(HWND parent, const void* title_or_choice, CAlFlags* flags, const CFK* key,
                                 LONG serving, HWND partner, LONG mode, LONG partner_kind, HWND third, LONG word1,
                                 LONG word2, double consumed, LONG item_index);
PELGRA_API LONG SavenoAlFlagsEx(HWND parent, const void* title_or_choice, CAlFlags* flags, const CFK* key, LONG serving,
                                HWND partner, LONG mode, LONG partner_kind, HWND third, LONG word1, LONG word2,
                                LONG item_index);
// An own food's allergens in mode 3 from and into its two 24-character texts (buffers of at least 25
// bytes). After OK a first buffer too short for a text, or a null buffer, gets the box
// "<length> => Puffer für Flags zu klein!", both stay as they were and the result is 2.
PELGRA_API LONG SavenoAlFlagsBLSExt(HWND parent, const char* title, char* contains_text, char* traces_text);
// Shows the set, or without one the client's allergies; 0xFFFF when the client has no eater profile.
PELGRA_API LONG SavenoShowAlFlags(HWND parent, const CFK* client, CAlFlags* flags);
// 1 when the client's allergies were copied into the set (eight words, selector bits; texts untouched).
PELGRA_API LONG SavenoAlGetClientAllergie(const CFK* client, CAlFlags* flags);
// The allergens of the lines (PlanLine*) of a client's plan against the client's own set (the plan allergy
// dialog); the main window is the one the print preview hides and gives back.
PELGRA_API LONG SavenoAlPlan(HWND parent, const char* title, CPointerArray* plan_lines, const CFK* client,
                             CAlFlags* client_flags, HWND main_window, LONG word1, LONG word2, HWND third);
