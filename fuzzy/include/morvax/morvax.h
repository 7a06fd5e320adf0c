#pragma once
// The diet library: the fuzzy diet model, its result display and the small dialogs every library and the
// plan module share. It sits on the texts library and the platform's dialog layer; the other libraries
// and the two programs call it only through the exports declared here.

#include "framework/types.h"

#define MORVAX_API extern "C" __attribute__((visibility("default")))

// ---- The calculation modules ----
// Makes the process's module set and loads the modules of the folder (null or empty: ":GMO:") when there
// is none yet; answers 0. The first argument is not used.
MORVAX_API LONG KDFuzzyDietGetDietDlg(LONG unused, const char* folder);
// Deletes the profile the holder address points to (when it is given and holds one) and clears it, then
// unloads the modules and deletes the module set; the next use loads them afresh. Profiles the modules
// built stay valid: they hold nothing of the modules' code.
class CKDEsser;
MORVAX_API void KDFuzzyDietFreeLibrary(CKDEsser** holder);

// ---- Small shared dialogs ----
// The one-line input box (dialog 112). The entered text (IDOK) or the initial text (IDCANCEL) goes into
// buffer, cut to buffer_size bytes with its zero; at most max_length characters can be typed (0: as many
// as the buffer holds). Only characters of allowed can be typed (null or empty: any); upper_case turns
// a to z into capitals. A text shorter than min_length is refused with a message. Answers IDOK or IDCANCEL.
MORVAX_API LONG K0InputBox(const char* title, const char* prompt, HWND parent, char* buffer, DWORD buffer_size,
                           const char* initial, const char* allowed, SHORT min_length, SHORT max_length,
                           SHORT upper_case, SHORT unused);
// The same with the choice between converting a plan to the number of persons (persons 1) and only
// setting it (0), dialog 131; null captions keep the dialog's own.
MORVAX_API LONG K0InputBoxOption(const char* title, const char* prompt, HWND parent, char* buffer, DWORD buffer_size,
                                 const char* initial, const char* allowed, SHORT min_length, SHORT max_length,
                                 SHORT upper_case, SHORT unused, LONG* persons, const char* convert_caption,
                                 const char* only_set_caption, const char* second_label);

// The printer choice: each call appends a name; KDShowPrinter shows them (dialog 113), empties the list
// whatever the answer and answers the chosen index or -1.
MORVAX_API void KDSetPrinter(const char* name);
MORVAX_API SHORT KDShowPrinter(HWND parent, SHORT selected);

// The significant digits (dialog 129) of the rows in the mask (1 export, 2 fuzzy values, 4 Kestil value,
// 8 quantities, 16 filter result list); the preview form offers "Voransicht". IDOK or IDCANCEL.
MORVAX_API LONG SavenoConfigDigits(HWND parent, LONG row_mask);
MORVAX_API LONG SavenoConfigDigitsPreview(HWND parent, LONG row_mask);

// The energy density entry of the result display; the focus returns to the window afterwards.
MORVAX_API void KDDAOSetEnergydensity(HWND window);
// The grams per kilocalorie the result display multiplies with (1 / the stored energy density).
MORVAX_API double KDGetEnergyDensityFactor();

// Copies the text to the clipboard as plain text; 1 when it was copied, 0 (after a box) when the memory or
// the clipboard could not be had.
MORVAX_API LONG KdSetTextToClp(HWND window, const char* text);

// ---- The copy dialog ----
// One definition at a time: Begin with the group's orientation, column-list and option ids (0: no
// options), the columns and option names (at most 16), then DoModal or Load, then the getters, then End.
// Without a definition every call does nothing and answers 0; an index outside 0 to count - 1 answers 0.
MORVAX_API void SavenoConfigCopyBegin(LONG orientation_id, LONG list_id, LONG option_id);
MORVAX_API void SavenoConfigCopyAddColumn(const char* name, const char* caption, LONG order, LONG id, LONG user,
                                          LONG on_by_default);
MORVAX_API void SavenoConfigCopyAddOptionName(const char* text);
MORVAX_API void SavenoConfigCopySetNutrientsHorizontalDefault(LONG value);
// Dialog 118; the radio buttons read the text of caption_prefix_id (0: "Inhaltsstoffe") and " vertikal" or
// " horizontal". Answers 6 ("&Kopieren"), IDOK ("S&chließen"), IDCANCEL ("Abbruch").
MORVAX_API LONG SavenoConfigCopyDoModal(LONG show_close, LONG show_copy, HWND parent, LONG caption_prefix_id);
MORVAX_API void SavenoConfigCopyLoad();
MORVAX_API LONG SavenoConfigCopyGetNutrientsHorizontal();
MORVAX_API LONG SavenoConfigCopyGetOption(LONG index);
MORVAX_API LONG SavenoConfigCopyGetNumberOfColumnsOn();
MORVAX_API LONG SavenoConfigCopyGetColumnOnID(LONG index);
MORVAX_API LONG SavenoConfigCopyGetColumnOnUser(LONG index);
MORVAX_API void SavenoConfigCopyEnd();

// ---- The food-table name and serving change ----
// With bit 0 of flags clear: fills the dialog's state from the BLS name, the name and equivalent serving
// size and the flags (0x40 name, 0x100 equivalent serving size self-defined), answers 0. With bit 0 set
// (after IDOK): copies the state's name and equivalent serving size into the buffers, cut to their sizes,
// and answers 10 plus the flags 0x40 and 0x100. Both then take the food's serving (its grams with one
// decimal, else default_serving) and its kitchen unit's names.
class CFK;
MORVAX_API LONG K0BLSChangeInit(const CFK* key, LONG serving, const char* bls_name, char* name, DWORD name_size,
                                const char* unused1, const char* unused2, const char* default_serving,
                                const char* unused3, char* equivalent, DWORD equivalent_size, LONG flags);
// Dialog 109 captioned "Lebensmittel  " and the caption; IDOK or IDCANCEL.
MORVAX_API LONG K0BLSChange(const char* caption, const char* help_file, HWND parent);

// ---- The nutrient list configuration ----
// Dialog 104 for nutrient list 0 to 15: the nutrients it shows and those it could show. OK with a changed
// choice sets the list's flags, saves all lists to the local settings file and answers IDOK; otherwise
// IDCANCEL. The reduced forms offer only the candidates (nutrient ids, ended by 0; null: all).
struct MorvaxNutCfgButtons {
  const char* command_caption;  // button 3: posts the command to the target, then OK
  const char* help_caption;     // button 4: shows the help text under "Hinweis"
  const char* help_text;
  HWND target;
  UINT command;
};
MORVAX_API LONG K0NutCfgDisplay(SHORT list, HWND parent);
MORVAX_API LONG K0ReducedNutCfgDisplay(SHORT list, const DWORD* candidates, HWND parent);
MORVAX_API LONG K0RedNutCfgDisplayOBtn(SHORT list, const DWORD* candidates, const MorvaxNutCfgButtons* buttons,
                                       HWND parent);

// ---- Fuzzy sets ----
// The session's evaluation-mark settings for every fuzzy-set slot: operator kind with its LP and Swiss-3
// parameters, curve kind and the two slopes of curve kind 4.
MORVAX_API void KDFuzzySetSetGlobals(SHORT operator_kind, float lp, float sw3, SHORT curve, float start_slope,
                                     float end_slope);

// ---- The planner run ----
struct CommonBlock;
class CString;
// Checks the block's client (filled through the database library), writes the hand-off files and starts
// the planner: 0 once it runs (headless: once it has ended within the wait), else the run's error code,
// after its message. The interactive run leaves the planner's process in the block's plannerProcess.
MORVAX_API LONG KZAufrufOptModul(HWND owner, CommonBlock* block, LONG plan_flag, LONG analysis_flag, void** holder,
                                 LONG intermediate);
// The text of a run's error code ("Timeout (Tarvolin.exe), Nr.: 84001005"); 1 when it is not empty.
MORVAX_API LONG KZGetFError(LONG code, CString* text);
// Reads ":OPT:ESSER.BO" for the block's client into the result tables and the result model: 0, a planner
// error (-1 to -255) or a positive code; the number of lines read goes as decimal text (at most 8
// characters) into line_number (9 bytes) when given. The holder is not needed for reading.
MORVAX_API LONG KZBO_Lesen(SHORT interactive, CommonBlock* block, char* line_number, void** holder, LONG plan_flag,
                           LONG reserved);
// The run's last step once the planner has ended: the result model made anew and the result file read
// into it. 1 when read (or nothing to read: no block, or a block without amounts), 0 after the message
// of a failed reading; after a planner error the result model is closed.
MORVAX_API LONG KZAufrufNachOptModul(CommonBlock* block, LONG analysis_flag, void** holder, LONG reserved);

// ---- The result display ----
// One result model per process. KDDAOInit (mode 20004 analysis, 20005 optimisation) makes it for the
// block's client, bound to the profile in *holder (a CKDEsser*) when there is one, with the mode's stored
// columns and the digit settings; the caller closes an earlier one first.
class CKundeNutRec;
MORVAX_API void KDDAOInit(LONG mode, const CommonBlock* block, void** holder);
MORVAX_API void KDDAOClose();
MORVAX_API LONG KDDAOIsOpen();
// One line of the result file; answers whether a definition of the result is switched off (0: no model).
MORVAX_API LONG KDDAOReadBOLine(const char* line);
MORVAX_API void KDDAOMakeShiftSetSex(LONG sex);
MORVAX_API void KDDAOSetFoot(const char* first, const char* second);
// The client nutrient table the model writes to; the result reader closes it after the last line.
MORVAX_API void KDDAOSetKundeNut(CKundeNutRec* table);
MORVAX_API CKundeNutRec* KDDAOGetKundeNut();
MORVAX_API void KDDAOFinishAddingData();
// The column configuration (dialog 127) of mode 20004 or 20005, stored on OK; other modes do nothing.
MORVAX_API void KDDAOColumnConfig(LONG mode, HWND parent);
// Deletes the model (the argument is not used).
MORVAX_API void KDFuzzyDietFreeDAO(LONG unused);
