#pragma once
// The dialogs library: modal dialogs that the plan module and the forms open through the thin exports
// below. Each export runs one dialog on the caller's thread, with the shell's windows disabled where
// it says so, and hands results back through the caller's buffers or a pointer to a library static
// that stays valid until the same export runs again. It uses the texts, services and database libraries.

#include <cstring>

#include "brunok/plot_values.h"
#include "brunok/portions.h"
#include "brunok/selection_lists.h"
#include "framework/gdi_types.h"
#include "framework/types.h"
#include "saveno/print_layout.h"

#define SAVENO_API extern "C" __attribute__((visibility("default")))

class CCellGrid;
class CFK;
class CPointerArray;

// ---- Search of clients and plans ----
// Mode 1 searches clients, 0 the plans of catering groups. The caller loops: SavenoSearch (2: the user
// cancelled), SavenoSearchResultList, SavenoSearchRemoveErgList, again while the result list gave -99.

// The search dialog on the caller's lists, which the database library fills: IDOK after a search was
// started, IDCANCEL (2) when cancelled or when the dialog could not run.
SAVENO_API LONG SavenoSearch(HWND parent, LONG mode, CPointerArray* keys, CPointerArray* rows);
// The hits: -1 one was chosen (its 20-byte key in key_buffer, which may be null), -99 search again, -2
// cancelled or failed.
SAVENO_API LONG SavenoSearchResultList(HWND parent, LONG mode, CPointerArray* keys, CPointerArray* rows,
                                       CFK* key_buffer);
// Frees the keys and rows of a search and empties both lists.
SAVENO_API void SavenoSearchRemoveErgList(CPointerArray* keys, CPointerArray* rows);

// ---- Client progress ----
// A client's course over his sessions, modal over the parent: the session keys and lines of the client
// go into the caller's two empty lists while it runs and are freed when it ends. With results stored for
// another client (previous_key) the menu's batch analysis is asked for first. The dialog's end code, -1
// when it could not run.
SAVENO_API LONG SavenoVerlauf(HWND parent, CFK* key, CFK* previous_key, CPointerArray* keys, CPointerArray* rows);
// The open progress dialog's window and its session keys (CFK*); null when none is open.
SAVENO_API HWND SavenoGetVerlaufCWnd();
SAVENO_API CPointerArray* SavenoGetVerlaufClients();

// ---- Reference person of a plan ----
// The client or catering group a plan is evaluated for, with its diet (protection passed on to the diet
// dialog): the caller's header (null: none) gets the data of the mode chosen on OK. 1 for OK, else 0.
class CPlanHeader;
SAVENO_API LONG SavenoClientGVData(LONG protection, CPlanHeader* header, HWND parent);

// ---- Plot values ----
// The value ranges of the plot mode over the caller's record, which the dialog edits in place and whose
// changed values it marks; IDOK (1) when they were taken, else IDCANCEL (2).
SAVENO_API LONG SavenoPlotData(HWND parent, PlotValues* values);

// ---- Print layout ----
// The print layout dialog over the caller's record, which OK overwrites and Cancel leaves; a null record
// starts from the defaults and gets nothing back. IDOK (1) or IDCANCEL (2).
SAVENO_API LONG SavenoPrintLayout(PrintLayoutRecord* layout, HWND parent);

// ---- Date columns of any grid ----
// The German dates of the column become decimal C time values so that the column sorts by date, and
// back; cells without a valid date stay as they are.
SAVENO_API void SavenoSetDateSer(LONG column, CCellGrid* grid);
SAVENO_API void SavenoResetDateSer(LONG column, CCellGrid* grid);

// ---- Foods by their key ----
// The caller's insertion: the keys (CFK*) of the chosen foods, which the dialog frees after the call, and
// the caller's value. After a double click on a food it is called once with a null list first.
using SavenoKeyListCallback = void (*)(CPointerArray* keys, LPARAM user);

// Several foods for the caller's document (its key, or null, gives the nutrient display its serving
// numbers): OK hands their keys to the callback.
SAVENO_API void SavenoInsertLMByKeyED(HWND parent, const CFK* key, SavenoKeyListCallback callback, LPARAM user);
// One food, with the shell's windows disabled: its code (Art, Gruppe, ident) after OK, the empty text after
// Cancel. When both caller buffers (2 and 3 bytes at least) hold a type and a provider, they receive the
// chosen key's type letter and provider.
SAVENO_API const char* SavenoInsertLMByKeyPDOX(HWND parent, char* type, char* provider);

// ---- Standard plans and their foods ----
// The portion data of a plan position, as the database library fills it (StddPosPortion).
struct FoodListEntry : StddPosPortion {
  // Every field from the same field of the source, texts with their terminating NUL.
  void CopyFrom(const StddPosPortion& source);
};
// A chosen position: the receiver owns it and frees the FoodListEntry, then the entry.
struct StddPositionEntry {
  CFK Key;
  LONG Number = -1;
  char Name[128] = {};  // at most 127 characters
  FoodListEntry* Food = nullptr;
};
// The caller's list of StddPositionEntry pointers, refilled on OK, and the caller's value.
using SavenoPositionCallback = void (*)(CPointerArray* positions, LPARAM user);

// The choice of a client or menu plan, the preselected key (may be null) selected: after OK the chosen key
// (kept by the library, valid until the next call), which is then the current client or menu plan; null
// after Cancel, and when there are no clients.
SAVENO_API const CFK* SavenoClientWahl(const CFK* preselected, HWND parent);
// The choice of a standard plan (the preselected ident may be null): the chosen plan's ident after OK,
// else the empty text. When the caller's type and provider texts name a provider, the buffer (3 bytes at
// least) receives the chosen plan's provider.
SAVENO_API const char* SavenoStddPlanWahl(const char* type, char* provider, const char* preselected, HWND parent);
// The same, started from a protocol's key: its type, provider and (for a standard plan of type g or S) its
// name preselected; a key without a protocol offers the standard plans of every provider. The type and the
// provider the choice ended on are left in the buffers.
struct SavenoStddPlanStart {
  char type[4] = {};
  char provider[4] = {};
};
inline const char* SavenoStddPlanWahlFrom(const CFK& key, HWND parent, SavenoStddPlanStart& start) {
  const char type_char = key.GetTypeChar();
  CString type = type_char ? CString(&type_char, 1) : CString();
  CString provider = key.GetProvider();
  const CString name = type == "g" || type == "S" ? CString(key.GetLastPart()) : CString();
  if (key.IsIdentEmpty()) {
    type = "S";
    provider = "__";
  }
  std::strncpy(start.type, type.c_str(), 3);
  std::strncpy(start.provider, provider.c_str(), 3);
  return SavenoStddPlanWahl(start.type, start.provider, name.IsEmpty() ? nullptr : name.c_str(), parent);
}
// One food of the plan of the three texts: its code after OK, else the empty text.
SAVENO_API const char* SavenoLMausStddPlan(const char* type, const char* provider, const char* ident, HWND parent);
// Several foods of the plan; the plan key becomes the plan the user switched to. The keys (valid until the
// next call) after OK when any was chosen, else null.
SAVENO_API CPointerArray* SavenoLMausStddPlanMulti(CFK* plan_key, HWND parent);
// The same, the keys to the callback (with a null list first after a double click).
SAVENO_API void SavenoLMausStddPlanMultiED(CFK* plan_key, HWND parent, SavenoKeyListCallback callback, LPARAM user);
// The same, the chosen positions into the caller's list and then to the callback.
SAVENO_API void SavenoLMausStddPlanMultiEDPos(CFK* plan_key, HWND parent, SavenoPositionCallback callback, LPARAM user,
                                              CPointerArray* positions);

// The standard protocols to choose, create, copy, rename, delete and export; the name buffer (may be null,
// 9 bytes) holds the caller's protocol name and the provider buffer (3 bytes at least) its category. 0
// cancelled, 1 OK, 2 left while no protocol existed; with 1 or 2 the buffers hold the chosen protocol.
SAVENO_API SHORT SavenoStddRecords(const char* type, char* provider, char* name, HWND parent);

// The minimum and maximum formulas of one food in one standard protocol in their editor. The plan and the
// food come as type letter, provider and name or code; the buffers (33 bytes each) hold the formulas on
// entry and the new ones after OK. IDOK or IDCANCEL.
SAVENO_API LONG SavenoMinMaxFormula(const char* plan_type, const char* plan_provider, const char* plan_name,
                                    const char* food_type, const char* food_provider, const char* food_code,
                                    char* minimum, char* maximum, HWND parent);

// The window of the open choice dialog (client choice, standard plan choice, insertion by key,
// standard-plan foods), 0 when none is open.
SAVENO_API HWND SavenoGetActiveWnd();
// The window of the display library's open dialog (PelgraGetActiveWnd), 0 when none is open.
SAVENO_API HWND SavenoGetPelgraActiveWnd();

// ---- Names and portions of a food ----
// Each dialog shows the food's header and is placed at the caller's point: with right_aligned its right
// edge at x, centred vertically over the parent; else its left edge at x and its bottom at y. Every
// pointer may be null; what the dialogs store is stored at once and stays after Cancel.

// The food's names to choose, add or change: IDOK (1) after "Fertigstellen" with the chosen name's number,
// else IDCANCEL (2). changed is set to 1 once a name was added or changed, whatever the result. The
// context key is accepted and not used.
SAVENO_API LONG SavenoLMBez(HWND parent, LONG right_aligned, LONG x, LONG y, const CFK* key, LONG* serving,
                            LONG* name_number, const CFK* context, LONG* changed);
// Deletes one alternative name unless it is in use elsewhere than in the context: IDOK after deleting (or
// with nothing to delete), IDCANCEL after Cancel. The caller's name number becomes 0 when its own name
// was deleted.
SAVENO_API LONG SavenoDelLMBez(HWND parent, LONG right_aligned, LONG x, LONG y, const CFK* key, LONG* serving,
                               LONG* name_number, const CFK* context);

// The designation entry the portion dialog hands back: the chosen kitchen unit with the food's key, the
// taken flag (m_portion) 1 and the size in grams.
using KUPortionEntry = PortionListEntry;

// A food's portion in two pages (designation, then size): IDOK (1) when "Fertigstellen" stored the
// combination as a serving of the food, its number then in serving and the entry in out; else IDCANCEL
// (2), serving and out untouched.
SAVENO_API LONG SavenoPortions(HWND parent, LONG right_aligned, LONG x, LONG y, const CFK* key, LONG* serving,
                               LONG* name_number, KUPortionEntry* out);

// What the portion delete dialog reports to its caller.
struct PortionDeleteResult {
  LONG Deleted = 0;         // 1 when at least one serving was deleted
  LONG CurrentDeleted = 0;  // 1 when the caller's serving was among them
  double Grams = 0;         // the serving the caller's row now shows: its size, number and designation
  LONG Serving = 0;
  LONG Unit = 0;
  LONG Caller = 0;  // the caller's own (its name number), untouched
};

// Deletes servings of the food one at a time while one remains and no row outside the context holds it;
// always IDCANCEL (2) on closing, the record telling what was deleted and what the row shows now.
SAVENO_API LONG SavenoDelPortions(HWND parent, LONG right_aligned, LONG x, LONG y, const CFK* key, LONG* serving,
                                  LONG* name_number, const CFK* context, PortionDeleteResult* result);

// The housekeeping of the portion data: mode non-zero the kitchen units, 0 the servings of all foods;
// IDCANCEL (2) after closing.
SAVENO_API LONG SavenoManageKU_SVL(HWND parent, LONG mode);

// The owner data of the local settings file (section "owner data"), edited modally.
SAVENO_API void SavenoOwnerData(HWND parent);

// ---- Heading bars of the protocols ----
// Both dialogs need the owning protocol's key (type C, F, d, S or g whose last part has 1 to 8 digits or
// capital letters), else they answer IDCANCEL (2) at once. The fonts (each may be null) are the headings'
// and the rows' in use, standard and chosen. The parent receives WM_USER messages while the dialog runs:
// 2001 a used heading's text changed (lParam a SavenoChangedHeading), 2002 a heading was chosen by double
// click (lParam the dialog; the parent's timer 2003 is started, and the parent ends the dialog by posting
// it WM_USER 2003), 2011/2012/2013 apply the chosen, the standard or the opening row font, 2021/2022/2023
// the same for the heading font; lParam points to the font, valid while the message is handled. IDOK when
// a heading key (type U) was written to result.
struct SavenoChangedHeading {
  CString Text;
  CFK Key;
};

// Makes, changes and removes headings and chooses one for insertion below the current row.
SAVENO_API LONG SavenoUeTrEdit(HWND parent, const CFK* owner, CFK* result, const CFK* row, LONG value,
                               LOGFONT* current_heading, const LOGFONT* standard_heading, LOGFONT* chosen_heading,
                               LOGFONT* current, const LOGFONT* standard, LOGFONT* chosen);
// Chooses one of the headings the protocol does not hold yet.
SAVENO_API LONG SavenoUeTrSelect(HWND parent, const CFK* owner, CFK* result, LONG value, LOGFONT* current_heading,
                                 const LOGFONT* standard_heading, LOGFONT* chosen_heading, LOGFONT* current,
                                 const LOGFONT* standard, LOGFONT* chosen);

// ---- Shopping list and option dialogs ----

// The shopping list of the plan (its foods with recipes resolved) in its dialog; "Liste ist leer." for a
// plan without foods.
SAVENO_API void SavenoShowShoppingList(HWND parent, const CFK* plan, const char* plan_text, LONG persons,
                                       LONG summarize, LONG show_keys);
// The options of the plan with its recipes to the office program on the caller's word (960 without one);
// the word is written back on OK and on "Word". 1 when the dialog was left with "Word", else 0.
SAVENO_API LONG SavenoRecipeOptions(HWND parent, LONG* word, LONG persons);
