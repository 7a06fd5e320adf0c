#pragma once
// The diet library: the fuzzy diet model, its result display and the small dialogs every library and the
// plan module share. It sits on the texts library and the platform's dialog layer; the other libraries
// and the two programs call it only through the exports declared here.

#include "framework/gdi_types.h"
#include "framework/types.h"

#define MORVAX_API extern "C" __attribute__((visibility("default")))

// ---- The calculation modules ----
// Makes the process's module set and loads the modules of the folder (null or empty: ":GMO:") when there
// is none yet; answers 0. The first argument is not used.
MORVAX_API LONG KDFuzzyDietGetDietDlg(LONG unused, const char* folder);
class CKDEsser;
// The eater profile last written to a file, owned by the holder until it is removed.
struct CKDEsserHolder {
  LONG m_status = 0;
  CKDEsser* m_esser = nullptr;
};
// Closes the result window and deletes the result model and its columns; removes the holder the address
// points to (when it is given and holds one) with its profile and clears it, then
// unloads the modules and deletes the module set; the next use loads them afresh. Profiles the modules
// built stay valid: they hold nothing of the modules' code.
MORVAX_API void KDFuzzyDietFreeLibrary(CKDEsserHolder** holder);

// ---- Eater profiles and their files ----
// The module set is made at the first use with the ":GMO:" folder (or the folder given). A selection text
// that is null, empty or not a selection stands for the default selection (first group, no modifiers).
class CKDPersonInfo;
// The profile of the selection for the person, the caller's (delete it), or null.
MORVAX_API CKDEsser* GetEsser(CKDPersonInfo* person, const char* selection);
// The description of the selection, one line for the group and each modifier, cleaned of control and
// foreign characters, in a new buffer the caller frees with free(); found is set when the group is known.
// A negative code lists the entries' codes and lengths. extra becomes the person's info pointer; for the
// list codes 99 (age groups of catering) and 98 (of the group) it is the array the group module fills.
MORVAX_API char* KDFuzzyDietDisp(const char* folder, const char* selection, LONG sex, LONG age, LONG height,
                                 LONG weight, LONG fat, LONG level, LONG code, void* extra, BOOL* found);
// Writes the planner's eater file: 0, or 2110 (no profile), 2120 (no nutrients), 2121 (the profile fails
// its check), 2303 (the file cannot be written). The holder (made when *holder is null) gets the profile.
MORVAX_API LONG KDFuzzyDietFile(const char* folder, const char* selection, const char* path, LONG sex, LONG age,
                                LONG height, LONG weight, LONG fat, LONG level, CKDEsserHolder** holder);
// Deletes the holder with its profile and clears the address; nothing when it is null.
MORVAX_API void KDFuzzyDietFileRemEsser(CKDEsserHolder** holder);
// The optimisation engine's twenty reference profiles and their ".for" formula file: 0 when all was
// written, else 1.
MORVAX_API LONG KDFuzzyDietAllFiles(const char* path);
// The reference values of all groups for a display module. With options: a new holder with a copy of
// them; with a holder: deletes it and answers null.
struct CKDReferenceHolder;
struct CKDReferenceOptions;
class CPointerArray;
MORVAX_API CKDReferenceHolder* KDMakePointerForEsserAllGroups(const CKDReferenceOptions* options,
                                                              CKDReferenceHolder* holder);
// Fills the holder with every group the first group module lists (the group selector chooses them) with
// the group selection's modifiers applied (null: the client's), and appends each group's profile to
// profiles (the caller deletes them). 0 when every group gave a profile, else 1. The display buffers are
// not needed here.
MORVAX_API LONG KDGetEsserAllGroups(CPointerArray* profiles, const char* client_selection, void** display_buffers,
                                    CKDReferenceHolder* holder, const char* group_selection, LONG group_selector,
                                    BOOL catering, BOOL keep);
// The name of the group or modifier in the module set (the first one's for an id it lacks); null without
// a module set or without groups or modifiers.
MORVAX_API const char* KDFuzzyGroupName(LONG id);
MORVAX_API const char* KDFuzzyModifierName(LONG id);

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

// ---- Fuzzy bars ----
// The fuzzy bar window (dialog 101) over the parent's client area, pages of the bar file's groups laid out
// as the local settings' section "fuzzy beam display options" says (the settings file argument is not
// read: the section is the local settings file's); display_value 0 leaves out the optimisation bars.
// Answers the dialog's result, 0 when a page button or CloseFuzzyDisplay closed it.
MORVAX_API LONG DisplayFuzzyBeams(const char* settings_file, const char* bar_file, SHORT display_value, HWND parent);
// Closes the open fuzzy bar window; nothing when none is open.
MORVAX_API void CloseFuzzyDisplay();
// The painter of single value beams: its layout from the section of the local settings file, the
// decimal character and the fuzzy digits (10006) of the settings.
MORVAX_API void KLInitFuzzyBeamWithValue(const char* settings_file, const char* section);
// The beam of one rating (0 to 1) in the row's rectangle, the value written in it; right_side draws it
// from the right.
class CDC;
MORVAX_API void KLDrawFuzzyBeamWithValue(CDC* dc, const RECT* row, float value, LONG right_side);

// ---- Recommendations ----
// Into out (256 bytes) the recommendation of the nutrient's definition (which knows its eater profile)
// for the presentation (a negative p: presentation -p - 1 without formulas), with the factor (0 or less:
// 1), as a quantity: energy in kcal with the calories setting on; with same_unit in the nutrient's default
// unit, rounded to the decimals. Answers out.
class CKDFuzzy;
MORVAX_API char* KDGetHeskRecommendation(char* out, const CKDFuzzy* definition, LONG presentation, double factor,
                                         LONG same_unit, LONG decimals);

// ---- Selection display texts ----
// The group code of a selection text's first entry; 0 for a null, unacceptable or empty selection.
MORVAX_API LONG KDFuzzyGetGroupCode(const char* text);
// A selection decoded for display: each group's and modifier's bytes (the default record for an empty or
// unacceptable text). Init fills an empty holder; Reset deletes it and frees the text (malloc'd by a
// module's display) and clears both.
class CModGroupBlobBuffer;
class CKDPersonInfo;
class CByteBuffer;
MORVAX_API void KDFuzzyDisplayInit(CModGroupBlobBuffer** holder, const char* text, CKDPersonInfo* person);
MORVAX_API void KDFuzzyDisplayReset(CModGroupBlobBuffer** holder, char** text);
// The module's display text of the group or modifier with the holder's bytes (an empty holder: a
// temporary decoding of the text); null for an id the module set lacks. Reset frees the text.
MORVAX_API char* KDFuzzyGroupDisplay(CModGroupBlobBuffer** holder, LONG group_id, const char* text,
                                     CKDPersonInfo* person, LONG code);
MORVAX_API char* KDFuzzyModifierDisplay(CModGroupBlobBuffer** holder, LONG modifier_id, const char* text,
                                        CKDPersonInfo* person, LONG code);
// The bytes of the modifier in a new display buffer in the holder when the selection has modifiers;
// null otherwise. KDFuzzyRemoveBlobSport deletes the buffer.
MORVAX_API CByteBuffer* KDFuzzyGetBlobSport(LONG modifier_id, const char* text, CKDPersonInfo* person,
                                            CModGroupBlobBuffer** holder);
MORVAX_API void KDFuzzyRemoveBlobSport(CModGroupBlobBuffer** holder);
// The sport module's lists: every sport into the list (null without the module), the list emptied, the
// sports of a client's bytes.
MORVAX_API char* KDFuzzyDietAllSportsDisp(void* list);
MORVAX_API char* KDFuzzyDietRemoveAllSportsDisp(void* list);
MORVAX_API char* KDFuzzyDietGetSportsForCD(CKDPersonInfo* person, CByteBuffer* data, void* list);

// ---- Fuzzy sets ----
// The session's evaluation-mark settings for every fuzzy-set slot: operator kind with its LP and Swiss-3
// parameters, curve kind and the two slopes of curve kind 4.
MORVAX_API void KDFuzzySetSetGlobals(SHORT operator_kind, float lp, float sw3, SHORT curve, float start_slope,
                                     float end_slope);

// ---- The evaluation-mark operator ----
// The session's operator, curve, LP and Swiss-3 parameters and slopes (dialog 130), stored on OK, on
// "Analyse" (answer 10) and "Optimierung" (11); Cancel answers 2, a dialog that cannot be made -1. The
// out values (each may be null) get the parameters the session held when the dialog opened.
class CFK;
MORVAX_API SHORT KDSelectKestilOperator(HWND parent, const CFK* session, double* lp, double* sw3);

// ---- The planner run ----
struct CommonBlock;
class CString;
// Checks the block's client (filled through the database library), writes the hand-off files and starts
// the planner: 0 once it runs (headless: once it has ended within the wait), else the run's error code,
// after its message. The interactive run leaves the planner's process in the block's plannerProcess.
MORVAX_API LONG KZAufrufOptModul(HWND owner, CommonBlock* block, LONG plan_flag, LONG analysis_flag,
                                 CKDEsserHolder** holder, LONG intermediate);
// The text of a run's error code ("Timeout (Tarvolin.exe), Nr.: 84001005"); 1 when it is not empty.
MORVAX_API LONG KZGetFError(LONG code, CString* text);
// Reads ":OPT:ESSER.BO" for the block's client into the result tables and the result model: 0, a planner
// error (-1 to -255) or a positive code; the number of lines read goes as decimal text (at most 8
// characters) into line_number (9 bytes) when given. The holder is not needed for reading.
MORVAX_API LONG KZBO_Lesen(SHORT interactive, CommonBlock* block, char* line_number, CKDEsserHolder** holder,
                           LONG plan_flag, LONG reserved);
// The run's last step once the planner has ended: the result model made anew and the result file read
// into it. 1 when read (or nothing to read: no block, or a block without amounts), 0 after the message
// of a failed reading; after a planner error the result model is closed.
MORVAX_API LONG KZAufrufNachOptModul(CommonBlock* block, LONG analysis_flag, CKDEsserHolder** holder, LONG reserved);

// ---- The result display ----
// One result model per process. KDDAOInit (mode 20004 analysis, 20005 optimisation) makes it for the
// block's client, bound to the profile of *holder when there is one, with the mode's stored
// columns and the digit settings; the caller closes an earlier one first.
class CKundeNutRec;
MORVAX_API void KDDAOInit(LONG mode, const CommonBlock* block, CKDEsserHolder** holder);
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

// ---- The result window ----
// Modal over the parent with its five buttons (copy, print, back, columns, digits); a model without
// columns first gets one column of kind 0. Answers the dialog's result, 0 without model or parent.
MORVAX_API LONG KDDAODisplay(HWND parent);
// The window inside a form, without buttons, 70 pixels less high than the parent's client area; made the
// first time, shown and registered as the result window afterwards.
MORVAX_API void KDDAODisplayModeless(HWND parent);
MORVAX_API void KDDAODisplayHideModeless();
MORVAX_API void KDDAODisplayCloseModeless();
// A key pressed and released on the modeless window: 1 Page Down, 2 Page Up, 3 Down, 4 Up, 5 End, 6 Home.
MORVAX_API void KDDAODisplayKeyAction(LONG kind);
// One line down for a negative step, one up for a positive one.
MORVAX_API void KDDAOMouseWheelExtern(LONG step);
MORVAX_API void KDDAOVScrollByKey(LONG key, LONG repeat, LONG flags);
// Lays the modeless window out anew; places it over its parent again.
MORVAX_API void KDDAOSizeDAO();
MORVAX_API void KDDAOSetDAOWindowPos();
// The modeless window's copy, column configuration, digits and print commands, with the window disabled.
MORVAX_API void KDDAOCopyToClipboard();
MORVAX_API void KDDAOConfigDaoCfg();
MORVAX_API void KDDAOConfigDaoDigits();
// Answers the print's code (0 printed or cancelled, 12 no data, 20 the job failed).
MORVAX_API LONG KDDAOPrintList(LONG flag);
// The modeless window shows the columns or digits a preview stored; enables or disables it.
MORVAX_API void KDDAOPreviewConfig();
MORVAX_API void KDDAOPreparePreviewDigits();
MORVAX_API void KDDAOEnableWindow(LONG enable);
// The result as a BMP file of at most 4 bits a pixel: 0 written, 12 no model or no rows, 14 the file
// could not be written.
MORVAX_API LONG KDDAOWriteBitmap(const char* path);
// The stop box "Ausgabe der Fuzzy-Balken" for a printing error of the fuzzy bars; 0 and 2 show nothing.
MORVAX_API void KDDAOErrorShow(LONG code);

// ---- The diet composition ----
// The composition dialog (110) for the person and the stored selection: 1 (IDOK) with the new selection
// text in *result (malloc'd, null for an empty one), 2 cancelled, 3 when the dialog could not be made.
// With read_only the OK button is disabled.
class CKDDlg;
MORVAX_API LONG KDFuzzyDiet(const char* folder, const char* selection, char** result, LONG sex, LONG age, LONG height,
                            LONG weight, LONG fat, LONG level, LONG read_only, HWND window);
// The stored selection checked and repaired without a window: the group (the first offered one when the
// stored one is not) with the modifiers that still exist and fit. 1 with the repaired text in *result
// (malloc'd); 0 when no repaired record came of it (a refused repair, a record beyond 24000 bytes).
MORVAX_API SHORT KDFuzzyMakeValidDiet(const char* folder, const char* selection, char** result, LONG sex, LONG age,
                                      LONG height, LONG weight, LONG fat, LONG level, CKDDlg* dialog, HWND window);
// Descriptor lists for hosts with their own controls: info records of kind 0 with the index in the module
// set as module data, in lists the library makes and KDFuzzyDietRemoveBaseGroupsOrModifs deletes. The
// window-less dialog made by GetBaseGroups (or GetBaseModif without one) lives until RemoveBaseDlg.
MORVAX_API CKDDlg* KDFuzzyDietGetBaseGroups(const char* folder, const char* selection, LONG unused, LONG sex, LONG age,
                                            LONG height, LONG weight, LONG fat, LONG level, CPointerArray** groups);
MORVAX_API CKDDlg* KDFuzzyDietGetBaseModif(CKDDlg* dialog, LONG position, const char* folder, const char* selection,
                                           LONG unused, LONG sex, LONG age, LONG height, LONG weight, LONG fat,
                                           LONG level, CPointerArray** available, CPointerArray** chosen);
MORVAX_API LONG KDFuzzyDietSaveInitialisedGroups(CKDDlg* dialog, LONG position, LONG* out);
// The text (in, and out as a new malloc'd text) saved with the group of the position and the modifiers
// of the ids in their order; ids no module has are skipped.
MORVAX_API LONG KDFuzzyDietSaveInitialisedGroupsAndDiets(CKDDlg* dialog, LONG position, LONG count, const LONG* ids,
                                                         char** text);
// The profile (the caller's) of the position with all chosen modifiers, the selection saved; failing gets
// the position of the first failing modifier or -1.
MORVAX_API CKDEsser* KDFuzzyDietGetEsserAndSave(CKDDlg* dialog, LONG position, LONG* failing);
MORVAX_API CPointerArray* KDFuzzyDietRemoveBaseGroupsOrModifs(CPointerArray* list);
MORVAX_API CKDDlg* KDFuzzyDietRemoveBaseDlg(CKDDlg* dialog);
MORVAX_API CKDDlg* KDFuzzyDietRemoveDietStr(CKDDlg* dialog);
MORVAX_API CKDDlg* KDFuzzyDietTestBaseDlg(CKDDlg* dialog);
MORVAX_API void KDFuzzyDietReset();
// The age-group entries a display call filled: the group module gives back what it attached to them.
MORVAX_API void KDFuzzyDietDispDeleteArray(CPointerArray* entries);

// ---- Client diets ----
// The client's stored selection repaired for the person (fat -1, level 1); when the repair changed it, the
// new text is written into the client's session (mode 2) and into selection: 1, else 0 (unchanged, no
// repaired text, or the write failed).
class CFK;
class CString;
MORVAX_API LONG KZFuzzyMakeValidDietSV(HWND window, const CFK* key, LONG sex, LONG age, LONG height, LONG weight,
                                       CString* selection);
MORVAX_API LONG KZFuzzyMakeValidDietCD(HWND window, const CFK* key, const CKDPersonInfo* person, CString* selection);
