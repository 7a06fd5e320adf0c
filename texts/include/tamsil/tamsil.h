#pragma once
// The texts library: every user-visible text by number, table and file ids, error reports and the trace
// call, the settings file and settings by id, path aliases, the nutrient code table with its lists, and
// the window-handle registry of the shell. It links no other library of the system; everything above uses it.

#include "framework/types.h"

#define TAMSIL_API extern "C" __attribute__((visibility("default")))

// ---- Texts, ids and error reports ----

// The text of an id (project * 10,000,000 + type * 100,000 + index), Windows-1252, never null. Unknown
// projects and types show a box and give the empty text; an index without a text gives it silently.
TAMSIL_API const char* T(LONG id);
// The help context number of a help topic (48 with a box for an unknown topic).
TAMSIL_API LONG IDH(LONG topic);

// Error reports: a German message and title built from the module tag, the function, the code and up to
// three texts (never null), traced and kept as the last error report. Nothing is shown.
TAMSIL_API void E0(const char* module, const char* function, LONG code);
TAMSIL_API void E1(const char* module, const char* function, LONG code, const char* text1);
TAMSIL_API void E2(const char* module, const char* function, LONG code, const char* text1, const char* text2);
TAMSIL_API void E3(const char* module, const char* function, LONG code, const char* text1, const char* text2,
                   const char* text3);
// The trace point of the whole system.
TAMSIL_API void J(const char* module, const char* text);
// The latest error report's message and title; empty before the first report.
TAMSIL_API const char* KTGetLastErrText();
TAMSIL_API const char* KTGetLastErrTitle();
// A framework exception a library caught, recorded as an error report (E3) by its kind under the module tag
// and function name; the exception stays the caller's. Nothing is shown.
class CException;
TAMSIL_API void ReportException(const char* module, const char* function, const CException* exception);

// ---- Settings file and settings by id ----

class CPointerArray;

// The local settings file "Quillar1.INI": the folder the registry names, else the configuration folder.
// The first form gives the library's own buffer; the second copies the path into the caller's buffer of
// size bytes (cut to it).
TAMSIL_API const char* KTGetLocalProfileFile();
TAMSIL_API void KTGetLocalProfileFile2(char* buffer, DWORD size);
TAMSIL_API const char* KTGetLocalProfilePlan();
TAMSIL_API const char* KTGetWinProfileFile();
// The whole store from and to the file; both answer 0.
TAMSIL_API LONG KTReadIniFiles();
TAMSIL_API LONG KTWriteIniFiles();
// The plan module's part; writing saves the nutrient lists too unless keep_nutrient_lists is non-zero.
TAMSIL_API void KTReadIniFilesPlan();
TAMSIL_API void KTWriteIniFilesPlan(BOOL keep_nutrient_lists);
// The decimal character of WIN.INI (section "intl", key "sDecimal"; default ",") in the low byte.
TAMSIL_API LONG KTGetIniDecimalChar();

// Settings by id. Getters answer 0 for a known id and 1 for any other (the target untouched); setters 0
// (stored and written), 1 (the id cannot be set, nothing changes) or 2 (stored, the file write failed).
TAMSIL_API LONG KTGetIniInteger(LONG id, LONG* value);
TAMSIL_API LONG KTGetIniIntegerSimple(LONG id);
// Reads the key again, for the ids that may be re-read; the simple form gives 0 for the others.
TAMSIL_API LONG KTGetIniIntegerFromIni(LONG id, LONG* value);
TAMSIL_API LONG KTGetIniIntegerFromIniSimple(LONG id);
TAMSIL_API LONG KTSetIniInteger(LONG id, LONG value);
// The text is cut to size - 1 bytes and always ended.
TAMSIL_API LONG KTGetIniString(LONG id, char* buffer, DWORD size);
TAMSIL_API LONG KTSetIniString(LONG id, const char* text);
TAMSIL_API LONG KTGetIniDouble(LONG id, double* value);
TAMSIL_API double KTGetIniDoubleSimple(LONG id);
// Lists: the address of the list's own entries (CString pointers, colour values, numbers), valid until the
// list next changes. A setter copies the source (null: saves the list as it is) and saves the list; entries
// left empty are not saved.
TAMSIL_API LONG KTGetIniList(LONG id, CPointerArray** entries);
TAMSIL_API LONG KTSetIniList(LONG id, const CPointerArray* source);
TAMSIL_API LONG KTGetIniRGBList(LONG id, CPointerArray** entries);
TAMSIL_API LONG KTSetIniRGBList(LONG id, const CPointerArray* source);
TAMSIL_API LONG KTGetIniLongList(LONG id, CPointerArray** entries);
TAMSIL_API LONG KTSetIniLongList(LONG id, const CPointerArray* source);
// The recent list 20000 (at most 30 texts): changed is 1 when the list changed and was saved.
TAMSIL_API LONG KTAddToARecentList(LONG id, const char* text, LONG* changed);

// Option records of the dialogs, read from and written to the file at each call.
struct ExportOptions {
  LONG client_number;
  LONG client_name;
  LONG key;
  LONG denotation;
  LONG popularity;
  LONG number;
  LONG portion_unit;
  LONG portion_size;
  LONG quantity;
  LONG expand_all;
  LONG level[8];
  LONG foodstuffs;
  LONG denotation_numbers_only;
  LONG values_per_100g;
  LONG remove_zero_sets;
  LONG energy_in_cal;
  LONG show_zero_values;
  LONG show_zero_values_for_quantity;
  LONG show_nearly_zero_values;
  LONG plan_to_word_features;
  LONG reference_values;
  LONG values_unique_unit;
  LONG values_horizontal;
};
TAMSIL_API void KTGetIniExportOptionsFile(ExportOptions* options, const char* file);
TAMSIL_API void KTSetIniExportOptionsFile(const ExportOptions* options, const char* file);
TAMSIL_API void KTGetIniExportOptions(ExportOptions* options);
TAMSIL_API void KTSetIniExportOptions(const ExportOptions* options);
// Each getter answers 1 when at least one target was given; each setter the result of its last write.
TAMSIL_API LONG KTGetProgressSelection(LONG* age, LONG* height, LONG* weight, LONG* bmi, LONG* fat, LONG* kestil,
                                       LONG* number_days, LONG* fuzzy);
TAMSIL_API BOOL KTSetProgressSelection(LONG age, LONG height, LONG weight, LONG bmi, LONG fat, LONG kestil,
                                       LONG number_days, LONG fuzzy);
TAMSIL_API LONG KTGetProgressDgrmSettings(LONG* x_mode, LONG* y_mode, LONG* diagram_mode, LONG* font, LONG* font_size);
TAMSIL_API BOOL KTSetProgressDgrmSettings(LONG x_mode, LONG y_mode, LONG diagram_mode, LONG font, LONG font_size);
TAMSIL_API LONG KTGetFilterSelectFlags(LONG* search_selection, LONG* more_results);
TAMSIL_API BOOL KTSetFilterSelectFlags(LONG search_selection, LONG more_results);
TAMSIL_API SHORT KTGetIniFIHidePageNumbers();
TAMSIL_API SHORT KTGetIniFIPageOffset();
TAMSIL_API SHORT KTGetIniFIPageNumber();
// Each writes the low 16 bits as a signed number.
TAMSIL_API BOOL KTWriteIniFIHidePageNumbers(LONG n);
TAMSIL_API BOOL KTWriteIniFIPageOffset(LONG n);
TAMSIL_API BOOL KTWriteIniFIPageNumber(LONG n);
TAMSIL_API LONG KTGetLastUsedModif(LONG* index, DWORD* code);
// 1 when both keys were written; the code only after the index was.
TAMSIL_API LONG KTWriteLastUsedModif(LONG index, DWORD code);
TAMSIL_API void KTGetIniEnergyDensity(char* buffer, DWORD size);
TAMSIL_API BOOL KTSetIniEnergyDensity(const char* text);

// ---- Path aliases, switches, working parameters ----

// Path aliases of section "alias" (folders ending in their separator) and the paths of table and file ids.
// Buffers hold 260 bytes. An alias not in the table, or a path too long for the buffer, gives the empty
// text and an error report (KTGetLastErrText).
// The outcome of the check made at start-up: 0 a required alias is missing or names no folder, 1 all
// required ones are valid, 2 the optional WINWORD and WORD too; -1 after an exception.
TAMSIL_API LONG KTSetAllAliases();
// The alias bare, as ":NAME" or ":NAME:" (upper case).
TAMSIL_API char* KTGetAliasPath(const char* alias, char* buffer);
TAMSIL_API char* KTGetTrueTableName(LONG id, char* buffer);
TAMSIL_API __attribute__((noreturn)) void KTAbort();

// Named switches. Getters of section "input options" answer 0 or 1 from the store; the writers marked
// "file only" leave the store alone until the next full read, the others set the id and the file.
class CFK;
struct ImportOptions;
struct LOGFONT;
TAMSIL_API LONG KTResolveXYRecipes();
TAMSIL_API LONG KTWriteResolveXYRecipes(LONG flag);
TAMSIL_API LONG KTGetNewFeatures();
TAMSIL_API LONG KTWriteNewFeatures(LONG flag);  // file only
TAMSIL_API LONG KTGetHelperFuncs();
TAMSIL_API LONG KTWriteHelperFuncs(LONG flag);  // file only
TAMSIL_API LONG KTGetWithNuvessaFS();
TAMSIL_API LONG KTWriteNuvessaFS(LONG flag);  // file only
TAMSIL_API LONG KTGetACOF();
TAMSIL_API LONG KTWriteACOF(LONG flag);
TAMSIL_API LONG KTGetMSE();
TAMSIL_API LONG KTWriteMSE(LONG flag);
TAMSIL_API LONG KTGetSI30();
TAMSIL_API LONG KTWriteSI30(LONG flag);
TAMSIL_API LONG KTGetHCO3();
TAMSIL_API LONG KTWriteHCO3(LONG flag);
TAMSIL_API LONG KTGetCO2Aequivalent();
TAMSIL_API LONG KTWriteCO2Aequivalent(LONG flag);
TAMSIL_API LONG KTGetOekozahlen();
TAMSIL_API LONG KTWriteOekoNumbers(LONG flag);
TAMSIL_API LONG KTGetAllowLPOperator();
TAMSIL_API LONG KTWriteAllowLPOperator(LONG flag);  // file only
TAMSIL_API LONG KTGetAllowFSVariationMode();
TAMSIL_API LONG KTWriteAllowFSVariationMode(LONG flag);  // file only
TAMSIL_API LONG KTEditProtCategorys();
TAMSIL_API LONG KTWriteEditProtCategorys(LONG flag);  // file only
TAMSIL_API LONG KTGetAllowNewPortSize();
TAMSIL_API LONG KTGetMyWindowsVersion();
// Output and general switches; the flag setters take the low 16 bits of the flag as yes/no.
TAMSIL_API LONG KTGetCalories();
TAMSIL_API void KTSetCalories(LONG flag);
TAMSIL_API LONG KTGetPrintBack();
TAMSIL_API void KTSetPrintBack(LONG flag);
TAMSIL_API LONG KTGetKestilMark();
TAMSIL_API void KTSetKestilMark(LONG flag);
TAMSIL_API LONG KTEndOnBDEError();
TAMSIL_API LONG KTSetEndOnBDEError(LONG flag);
TAMSIL_API LONG KTOutputClientData();
TAMSIL_API LONG KTFullScreenAnalysis();
TAMSIL_API LONG KTScreenModeAnaOptModule();
TAMSIL_API LONG KTFullScreenOptimization();
TAMSIL_API LONG KTGetIniBatchAnalysis();
TAMSIL_API LONG KTSetSerOutVersion(LONG flag);
TAMSIL_API LONG KTSerOutLowerVersion();
// The backup format version, 2 to 5 (below 2 gives 2, above 4 gives 5).
TAMSIL_API LONG KTGetSerOutQLSVersion();
TAMSIL_API LONG KTSetSerOutQLSVersion(LONG version);
TAMSIL_API LONG KTGetWordVersion();
TAMSIL_API LONG KTIsWordInRecipeAllowed();
TAMSIL_API LONG KTGetWordOption();
TAMSIL_API LONG KTGetDebugProgStart();
TAMSIL_API LONG KTGetOS();
// Weak, normal, strong and maximum into the first n (1 to 4) values; 0 for any other n.
TAMSIL_API LONG KTGetHammingDistance(LONG* values, LONG n);
// Headless mode; the texts stay valid until the next call.
TAMSIL_API LONG KTGetNTSQLSupressMessages();
TAMSIL_API LONG KTGetNTSQLAllowDumpFile();
TAMSIL_API LONG KTGetNTSQLAllowLogFile();
TAMSIL_API const char* KTGetNTSQLConnectString();
TAMSIL_API const char* KTGetNTOZMPlanDumpfile();
// The dump file name with "-NN" or "-text" before its last point, into a 260-byte buffer.
TAMSIL_API char* KTGetNTOZMPlanDumpfilePlusNum(char* out, LONG n);
TAMSIL_API char* KTGetNTOZMPlanDumpfilePlusText(char* out, const char* text);
// The machine id into a 256-byte buffer: 1 when the settings name one.
TAMSIL_API LONG KTGetMachineId(char* out);
TAMSIL_API LONG KTIsMultiUser();
// The database server of a practice with several workstations, section "server" of the settings (keys
// "host": a host name or socket folder, "port", "database", "user"; never a password), each into a
// 256-byte buffer: 1 when the settings name a machine id and a database, else 0 (the tables stay files).
TAMSIL_API LONG KTGetDatabaseServer(char* host, char* port, char* database, char* user);
// Fonts of the grids: 1 for a null pointer, else the use-standard flag; decoded is 1 when a stored font
// was put into the record. The setters store the record (when given), then the flag.
TAMSIL_API LONG KTGetFontVerzStddGridUse(LONG* decoded, LOGFONT* font);
TAMSIL_API void KTSetFontVerzStddGridUse(LONG flag, const LOGFONT* font);
TAMSIL_API LONG KTGetFontVerzStddUetrUse(LONG* decoded, LOGFONT* font);
TAMSIL_API void KTSetFontVerzStddUetrUse(LONG flag, const LOGFONT* font);
TAMSIL_API LONG KTGetFontRecipeGridUse(LONG* decoded, LOGFONT* font);
TAMSIL_API void KTSetFontRecipeGridUse(LONG flag, const LOGFONT* font);
TAMSIL_API LONG KTGetFontRecipeUetrUse(LONG* decoded, LOGFONT* font);
TAMSIL_API void KTSetFontRecipeUetrUse(LONG flag, const LOGFONT* font);
TAMSIL_API LONG KTGetFontBLSExtGridUse(LONG* decoded, LOGFONT* font);
TAMSIL_API void KTSetFontBLSExtGridUse(LONG flag, const LOGFONT* font);
TAMSIL_API LONG KTGetFontBLSExtUetrUse(LONG* decoded, LOGFONT* font);
TAMSIL_API void KTSetFontBLSExtUetrUse(LONG flag, const LOGFONT* font);
// System keys of section "general", read and written directly; writers answer the write's result.
TAMSIL_API LONG KTIniGetSystemAfterSetup();
TAMSIL_API LONG KTIniWriteSystemAfterSetupNo();
TAMSIL_API LONG KTIniWriteSystemAfterSetupYes();
TAMSIL_API LONG KTIniGetSystemNutInst();
TAMSIL_API LONG KTIniWriteSystemNutInst(LONG flag);
TAMSIL_API LONG KTIniGetSystemCrashMax();
TAMSIL_API LONG KTIniSetSystemCrashMax(LONG n);
TAMSIL_API LONG KTIniGetSystemCrashCounter();
TAMSIL_API LONG KTIniSetSystemCrashCounter(LONG n);
TAMSIL_API LONG KTIniGetSystemCrashDetection();
// The value before the call; "never" in the file locks it.
TAMSIL_API LONG KTIniSetSystemCrashDetection(LONG flag);
// The automatic save interval: 0 no, 1 minute, 2 10 minutes, 3 hour, 4 day, 5 10 days, 6 month.
TAMSIL_API LONG KTGetIniSave();
TAMSIL_API LONG KTSetIniSave(LONG code);
TAMSIL_API LONG KTSetLastMenu(LONG n);
TAMSIL_API LONG KTSetWindowPos(LONG n);
TAMSIL_API LONG KTSetWindowPosition(LONG left, LONG top, LONG right, LONG bottom);
TAMSIL_API LONG KTSetIniColorScheme(LONG n);
// The import options of section "input options" (the backup folder is not stored); the setter writes the
// ten keys in order, stops at the first failed write and answers 1 when all were written.
TAMSIL_API void KTGetImportOptions(ImportOptions* options);
TAMSIL_API LONG KTSetImportOptions(const ImportOptions* options);
// Key types and provider codes.
TAMSIL_API const char* KTGetTypeClient();
TAMSIL_API const char* KTGetTypeGV();
TAMSIL_API const char* KTGetTypeStddRec();
TAMSIL_API const char* KTGetTypeBLS();
TAMSIL_API const char* KTGetTypeRecipe();
TAMSIL_API const char* KTGetTypeBLSExt();
TAMSIL_API const char* KTGetDefaultProviderBLS();
TAMSIL_API const char* KTGetDefaultProviderBLSEXT();
TAMSIL_API const char* KTGetDefaultProviderClient();
TAMSIL_API const char* KTGetDefaultProviderRecipe();
TAMSIL_API const char* KTGetDefaultProviderStddRec();
TAMSIL_API const char* KTGetDefaultProviderGV();
TAMSIL_API const char* KTGetDefaultSessionNoClient();
// The session number of a client or menu-plan key (a pointer into the key), else "0000".
TAMSIL_API const char* KTGetSaveSessionFromClient(const CFK* key);

// Working parameters: the current keys as display texts in section "working parameters". The setters of
// the current client, menu plan and food extension change memory only, their Write exports the file; the
// foodstuff and menu setters write at once and answer the write's result. Getters fill the caller's key
// (untouched when the stored text does not parse) and answer 1 when they did (the pair getters: when the
// owner and the foodstuff are both usable keys).
TAMSIL_API void KTSetClient2(const CFK* key);
TAMSIL_API LONG KTWriteIniClient2();
TAMSIL_API LONG KTWriteIniClientOld(const char* text);
TAMSIL_API void KTReReadClient2();
TAMSIL_API LONG KTGetClient2(CFK* key);
TAMSIL_API void KTSetGV2(const CFK* key);
TAMSIL_API LONG KTWriteIniGV2();
TAMSIL_API void KTReReadGV2();
TAMSIL_API LONG KTGetGV2(CFK* key);
TAMSIL_API LONG KTSetGV(LONG flag);
TAMSIL_API LONG KTGetGV();
TAMSIL_API LONG KTReReadGV();
TAMSIL_API LONG KTWriteIniWasGV();
// The current recipe: three parts joined by blanks, the third always seven characters.
TAMSIL_API void KTSetIniRecipe(const char* text);
TAMSIL_API void KTSetIniRecipe2(const char* first, const char* second, const char* third);
TAMSIL_API LONG KTGetIniRecipe2(CFK* key);
TAMSIL_API LONG KTWriteIniRecipe();
TAMSIL_API void KTReReadRecipe();
TAMSIL_API void KTSetIniBLSExt(const CFK* key);
TAMSIL_API LONG KTWriteIniBLSExt();
TAMSIL_API LONG KTReadIniBLSExt(CFK* key);
TAMSIL_API LONG KTWriteIniStddRecord2(const CFK* key);
TAMSIL_API LONG KTGetIniStddRecord2(CFK* key);
// Key pairs "owner;#;foodstuff" and menu pairs "owner;#;foodstuff;$;number".
TAMSIL_API LONG KTSetCostumerFoodStuff(const CFK* owner, const CFK* foodstuff);
TAMSIL_API LONG KTSetGVFoodStuff(const CFK* owner, const CFK* foodstuff);
TAMSIL_API LONG KTSetRecipeFoodStuff(const CFK* recipe, const CFK* foodstuff);
TAMSIL_API LONG KTSetBLSExtFoodStuff(LONG unused, const CFK* foodstuff);
TAMSIL_API LONG KTGetCostumerFoodStuff(CFK* owner, CFK* foodstuff);
TAMSIL_API LONG KTGetGVFoodStuff(CFK* owner, CFK* foodstuff);
TAMSIL_API LONG KTGetRecipeFoodStuff(CFK* recipe, CFK* foodstuff);
TAMSIL_API LONG KTGetBLSExtFoodStuff(LONG unused, CFK* foodstuff);
TAMSIL_API LONG KTSetCustomerGVMenuFoodStuff(LONG menu, const CFK* owner, const CFK* foodstuff);
TAMSIL_API LONG KTGetCustomerGVMenuFoodStuff(LONG menu_plan, LONG* menu, CFK* owner, CFK* foodstuff);
// Empties the current recipe, food extension, client and menu plan (memory and file); the foodstuff
// texts, menu pairs and "gv" stay.
TAMSIL_API void KTIniResetWorkingParams();
TAMSIL_API LONG KTWriteIniWordLetterNo(LONG number);
TAMSIL_API LONG KTWriteIniWordPicture(LONG flag);

// ---- Nutrient code table, lists and units ----

// Codes of two to four characters; the id is the first four bytes read little-endian. Texts are constant
// data of the library (GGJJ's long name excepted, which follows the energy unit); unknown codes give null/0.
class CQuantity;
TAMSIL_API DWORD KNutMakeId(const char* code);
// The address of the code table (206 slots of 5 bytes, NUL-padded); returns 206.
TAMSIL_API LONG KNutList(const char** table);
TAMSIL_API LONG KNutIndex(const char* code);
// The attribute lookup by key: 1-11 the group name, an id its long name, id | 0x800000 the short name and
// id | 0x80 the unit (KNutSortLong and KNutGroupLong answer the numeric keys id | 0x8000 and id | 0x8080).
TAMSIL_API const char* KNutNameLong(DWORD key);
TAMSIL_API const char* KNutGroupName(LONG group);
TAMSIL_API const char* KNutName(const char* code);
TAMSIL_API const char* KNutShortName(const char* code);
TAMSIL_API const char* KNutShortNameLong(DWORD id);
TAMSIL_API const char* KNutUnit(const char* code);
TAMSIL_API const char* KNutUnitLong(DWORD id);
TAMSIL_API LONG KNutSort(const char* code);
TAMSIL_API LONG KNutSortLong(DWORD id);
TAMSIL_API LONG KNutGroup(const char* code);
TAMSIL_API LONG KNutGroupLong(DWORD id);
TAMSIL_API COLORREF KNutColor(const char* code);
TAMSIL_API COLORREF KNutColorLong(DWORD id);

// The flag table: bit n of a nutrient's 16-bit word is membership of list n; lists come out in sort order
// into caller buffers of 206 five-byte slots. A second KNutInit keeps the table (and shows "Warum??").
TAMSIL_API void KNutInit();
TAMSIL_API void KNutKill();
TAMSIL_API void KNutSetFlagAt(const char* code, DWORD mask, DWORD on);
TAMSIL_API void KNutSetFlagAtLong(DWORD id, DWORD mask, DWORD on);
TAMSIL_API void KNutSetFlagGlobal(DWORD mask, DWORD on);
TAMSIL_API LONG KNutGetFlagAt(const char* code, DWORD mask);
TAMSIL_API LONG KNutGetFlagOnList(DWORD mask, char* slots);
TAMSIL_API LONG KNutGetFlagOffList(DWORD mask, char* slots);
// Lists 0-14 in section "Nutrient Config" (keys On_<n>_<k>, 20 codes each). The savers answer 1 when every
// write reached the file, 0 when one failed.
TAMSIL_API void KNutLoadOneList(const char* file, LONG n);
TAMSIL_API BOOL KNutSaveOneList(const char* file, LONG n);
TAMSIL_API void KNutLoad(const char* unused);
TAMSIL_API BOOL KNutSave(const char* unused);

// Extra nutrients (selenium, caffeine, carbonic acid, CO2 equivalent, eco numbers, special substances),
// allowed by their settings; the flags of the adjustments follow that group order.
TAMSIL_API LONG KTCheckIfOekoOtherNut(const char* code);
TAMSIL_API LONG KTCheckWithOekoOtherNut(const char* code);
TAMSIL_API void KTAdjustOKOOtherZFor(LONG n, LONG selenium, LONG caffeine, LONG carbonic_acid, LONG co2,
                                     LONG eco_numbers, LONG special);
TAMSIL_API void KTAdjustBLSExt(LONG selenium, LONG caffeine, LONG carbonic_acid, LONG co2, LONG eco_numbers,
                               LONG special);
TAMSIL_API LONG KTTestIfNuvessaFS_InBLS(char c1, char c2, char c3, char c4);

// Derived nutrients, units and value texts.
TAMSIL_API const char* KNutTranslateCalcNutrients(const char* code);
TAMSIL_API char* KNutTranslateCalcNutrientsFormula2Code(char* formula);
TAMSIL_API void KNutSwitchEnergyName(DWORD joule);
TAMSIL_API LONG KNutGetFixKomma(LONG decimals, DWORD id);
// The default display prefix flag of a nutrient (code in a zero-filled 4-byte field, or its id).
TAMSIL_API LONG KNutGetDefUnitQuantityFromNut(const char* code, CQuantity* quantity);
TAMSIL_API LONG KNutGetDefUnitQuantityFromNutLong(DWORD id, CQuantity* quantity);
// The display unit ("g" for ZE, "mg" for VC) into buffer; null buffer gives null.
TAMSIL_API char* KNutGetFixedQuantityFromNut(const char* code, char* buffer);
TAMSIL_API char* KNutGetFixedQuantityFromNutLong(DWORD id, char* buffer);
TAMSIL_API char* KNutCorrectFixedUnitText(char* text);
// Rounds (decimals >= 0, once at the first dropped digit) or cuts (decimals < 0) to fixed decimals; the
// text may grow by the decimal character, the zeros and one carry digit.
TAMSIL_API char* KNutCorrectFixedUnitFixedCommaText(char* text, LONG decimals);
TAMSIL_API char* KNutMakeZeroTextBlank(char* text, LONG blank);
TAMSIL_API char* KNutGetBLSFeld_Z_FROM_GB_or_PB(char* out, const char* code);
TAMSIL_API double KNutValueTransformUnit(const char* value, const char* unit);
// Writes FORMUL.TXT and INSTOFF.BLS in the current directory; 1 when both were written, else 0.
TAMSIL_API BOOL KNutMakeFORMUL_DOC();
TAMSIL_API LONG NutConv(LONG kind, DWORD* nutrient, LONG* share, double* factor, const char** unit);
TAMSIL_API LONG NutDelete(LONG kind, DWORD* nutrient, LONG* level);
TAMSIL_API const char* LinguisticTerm(double value);

// ---- Window slots, utilities, start-up ----

// Handles the libraries of one process leave for each other (0: none). Each setter returns the handle.
TAMSIL_API HWND KTSetPlanHwnd(HWND window);
TAMSIL_API HWND KTGetPlanHwnd();
TAMSIL_API HWND KTSetInfoHwnd(HWND window);
TAMSIL_API HWND KTGetInfoHwnd();
TAMSIL_API HWND KTSetMenuHwnd(HWND window);
TAMSIL_API HWND KTGetMenuHwnd();
TAMSIL_API HWND KTSetFormHwnd(HWND window);
TAMSIL_API HWND KTGetFormHwnd();
TAMSIL_API HWND KTSetFlagHwnd(HWND window);
TAMSIL_API HWND KTGetFlagHwnd();
TAMSIL_API HWND KTSetADlgHwnd(HWND window);
TAMSIL_API HWND KTGetADlgHwnd();
TAMSIL_API HWND KTSetDlgHwndForAnaOpt(HWND window);
TAMSIL_API HWND KTGetDlgHwndForAnaOpt();
TAMSIL_API HWND KTSetDlgHwndForPlan(HWND window);
TAMSIL_API HWND KTGetDlgHwndForPlan();
TAMSIL_API HWND KTSetDlgSubHwndForPlan(HWND window);
TAMSIL_API HWND KTGetDlgSubHwndForPlan();
// The parent of the calculation modules' dialogs: the flag window, else the info window.
TAMSIL_API HWND KTGetHwndForBasis();
// Enables or disables the shell's windows as a group: menu, info, the menu's parent, current dialog,
// analysis dialog, each when registered. No count is kept: the last call wins.
TAMSIL_API void KTEnableQuillarWindows(BOOL enable);
TAMSIL_API void KTShowQuillarWindows(LONG show);
TAMSIL_API void KTEnableWindow(HWND window, LONG enable);
struct MINMAXINFO;
struct POINT;
TAMSIL_API void KTSetMinMaxInfo(const MINMAXINFO* info);
TAMSIL_API void KTGetMinMaxInfo(MINMAXINFO* info);
TAMSIL_API void KTGetMaxPosition(POINT* point);
TAMSIL_API void KTGetMaxSize(POINT* point);

// Small utilities. An evaluation value with the settings' decimal character and significant digits into
// out (32 bytes); a value below 0.01 is 0.
TAMSIL_API void KTFormatKestil(char* out, const char* value);
// Height in cm and weight in g of the reference person: sex in the low 16 bits (0 or other), age in whole
// years as a signed 16-bit number.
TAMSIL_API void KTGetHeskRefHeightWeight(LONG sex, LONG age, SHORT* height, LONG* weight);
// A flags word of the library that only callers change.
TAMSIL_API DWORD* KTGetFlagsPointer();
TAMSIL_API DWORD KTGetFlags();
// Ten-minute steps since 1970 (UTC).
TAMSIL_API LONG KTGetTime();
// Seconds since 1970 (UTC), never before 1 January 2000.
TAMSIL_API LONG KTGetToday();
TAMSIL_API COLORREF KTGetBkColor();
// Counts a key one up in place (upper-cased and trimmed, digits and letters each in their own cycle,
// at most max_length characters): 1 done, 0 when the first character carries (the text is left alone).
TAMSIL_API LONG KTAlpha_Hochzaehlen(char* text, LONG max_length);
// The first key of the length that the list (const char* texts sorted byte-wise) does not hold, into out
// (length + 1 bytes); answers the position the key belongs at in the list, -1 when none is free.
TAMSIL_API LONG KTGetNextUnusedAlphaString(const CPointerArray* taken, LONG length, char* out);
TAMSIL_API const char* KTGetProgName();
// 1 when provider and ident are both given and neither is empty or begins with a blank.
TAMSIL_API LONG KTTestIfNewFK(const char* provider, const char* ident);
TAMSIL_API void KTManageState();
// Opens the help page of a topic with the desktop's viewer; nothing happens without viewer or page.
TAMSIL_API void KTAufrufHilfe(HWND window, LONG topic);
TAMSIL_API COLORREF FuzzyColorDistributor(double value);
TAMSIL_API const char* KTGetModifierExtraDisplay(LONG modifier);
// Export numbers with the settings' decimal character into out (64 bytes); a negative value gives "".
TAMSIL_API void KTExportFormat(char* out, double value);
TAMSIL_API void KTExportFormatDec(char* out, LONG decimals, double value);
// Category "00" to "99" in byte-wise order; a provider of the user's own data (letter and digit); either
// of them, or the switch "edit proteced categorys" when it is set, allows editing.
TAMSIL_API LONG KTCatogoryRangeInUserData(const char* category);
TAMSIL_API LONG KTTestIfA0Prov(const char* provider);
TAMSIL_API LONG KTTestIfCanEdit(const char* text);
TAMSIL_API LONG KTIsKostFormProtected(const char* provider);
// "Microsoft " and the Word version of the settings into out (128 bytes); null gives null.
TAMSIL_API char* KTPrintWordVersion(char* out);
// Long path names: paths are already long here, so the function copies the path.
using KTLongPathFunction = DWORD (*)(const char* short_path, char* out, DWORD size);
TAMSIL_API void* KTMyGetKernel();
TAMSIL_API KTLongPathFunction KTMakeMyLongPathName(void* library);
TAMSIL_API void KTMyReleaseKernel(void* library);
// The length of the long path written (without terminator), or the size it needs when it does not fit.
TAMSIL_API DWORD KTMyGetLongPathName(const char* short_path, char* out, DWORD size);

// The end of the library's work in a process (the start-up runs when the library is loaded); once.
TAMSIL_API void KTExitLibrary();
