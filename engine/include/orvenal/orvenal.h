#pragma once
// The optimisation engine interface: a library for an outside host, loaded by name and driven only through
// the exports below. It keeps clients with their recommendation groups and diets in memory, reads and writes
// their protocols and consumption, runs the simple optimisation through the planner hand-off of the diet
// library, scans formulas and hands the sports modifiers out as flat records. It sits on the texts,
// services, database, diet and display libraries; nothing of the system loads it.

#include "common/arrays/growable_arrays.h"
#include "common/fuzzy/person_info.h"
#include "common/key/foodstuff_key.h"
#include "framework/types.h"

#define ORVENAL_API extern "C" __attribute__((visibility("default")))

class CKDDlg;
class CKDEsser;
class CString;
class CWnd;

// ---- Host records: named members in their documented order, texts as pointers to their characters ----

// A recommendation group or diet of a stored client: the diet library's eight words and the name.
struct CGmoEntry {
  LONG m_index = 0;   // word 0: position in the module loader's list
  DWORD m_sort = 0;   // word 1
  LONG m_code = 0;    // word 2
  LONG m_index2 = 0;  // word 3
  LONG m_zero1 = 0, m_zero2 = 0;
  LONG m_hasDialog = 0;     // word 6
  LONG m_needsProfile = 0;  // word 7
  char* m_name = nullptr;   // the library's
};

// A client's result holder, filled by a Nuvessa variant: the database library's result lines
// (NutrientResultLine* and FoodstuffResultLine* of brunok/results.h), which the client owns.
struct CGmoResult {
  CFK m_key = CFK(nullptr, 'b');
  CPointerArray m_nutrients;
  CPointerArray m_foodstuffs;
};

// A client of the in-memory store; the library owns it and every text and list in it.
struct CGmoClient {
  CFK m_key;
  LONG m_id = 0;
  CKDPersonInfo m_person;
  char* m_selection = nullptr;  // the encoded group and diets, or null
  CKDEsser* m_eater = nullptr;
  CKDDlg* m_holder = nullptr;  // the window-less diet holder
  char* m_display = nullptr;   // as last built
  CPointerArray m_reserved1, m_reserved2;
  LONG m_selectedGroup = -1;
  LONG m_reserved3 = -1;
  CPointerArray m_groups;         // CGmoEntry*
  CPointerArray m_diets;          // CGmoEntry*
  CPointerArray m_selectedDiets;  // CGmoEntry*
  CPointerArray m_recordedDiets;  // the diet library's switch records
  LONG m_distanceSwitch = 0;      // 0 weak, 1 normal, 2 strong
  LONG m_numberOfDays = 7;
  CFK m_stddKey;
  char* m_stddKeyText = nullptr;
  char* m_stddCaption = nullptr;
  CGmoResult* m_result = nullptr;
  char* m_foodstuffResultText = nullptr;
  char* m_nutrientResultText = nullptr;
};

// An entry of KZGetClientsFromDBList.
struct GmoClientListEntry {
  CFK m_sessionKey;
  CFK m_stddKey;
  LONG m_id = 0;
  LONG m_distanceSwitch = 0;
  LONG m_numberOfDays = 0;
};

// A foodstuff line of a standard protocol or consumption protocol.
struct GmoPosition {
  double m_portionSize = 0;
  double m_numberOfPortions = 0;
  double m_amount = 0;
  CFK m_key;
  char m_name[128] = {};
  char m_text1[64] = {};
  char m_text2[64] = {};
  LONG m_reserved = 0;
};

// The sports modifiers as the host reads them.
struct SportsTextEntry {
  LONG m_number = -1;  // the variant's number, -1 past the number list
  char m_text1[128] = {};
  char m_text2[256] = {};
};
struct SportsLevelEntry {
  LONG m_word1 = 0;
  LONG m_word2 = 0;
  double m_value = 0;
  char m_text[16] = {};
};
// An activity of a client's sport.
struct SportsActivityLink {
  void* m_owned = nullptr;  // deleted with the link when set
  SHORT m_value1 = 0;       // the variant
  SHORT m_value2 = 0;       // the minutes
  double m_speed = 0;       // the activity's two 32-bit values
  void* m_recordField = nullptr;
  CKDPersonInfo* m_person = nullptr;
};
struct SportsDisplayRecord {
  LONG m_zero = 0;
  LONG m_unset1 = 0;
  void* m_pointer = nullptr;
  LONG m_id = 0;
  char m_name[128] = {};
  CPointerArray m_texts;    // SportsTextEntry*
  LONG m_single = 0;        // the speed flag
  double m_ranges[5] = {};  // the ten values: minimum, maximum, step, big step, default speed
  CPointerArray m_levels;   // SportsLevelEntry*, an element may be null
  LONG m_unset2 = 0;
  CPointerArray m_activities;  // SportsActivityLink*
  LONG m_unset3 = 0;
};

struct Location {
  LONG x = 0;
  LONG y = 0;
};

// ---- The library frame ----
ORVENAL_API LONG DllGetClassObject(const void* class_id, const void* interface_id, void** out);
ORVENAL_API LONG DllCanUnloadNow();
ORVENAL_API LONG DllRegisterServer();
ORVENAL_API LONG KZAOMGetSQLSupressMessages();
ORVENAL_API LONG KZAOMGetSQLAllowLogFile();
ORVENAL_API LONG KZAOMGetSQLAllowDumpFile();
ORVENAL_API const char* KZAOMGetSQLConnectString();
ORVENAL_API const char* KZAOMGetOZMPlanDumpFile();
// The dump file name with "-" and the text before its last point for a live engine, else the plain name.
ORVENAL_API const char* KZAOMGetOZMPlanDumpFilePlusText(LONG handle, const char* text);
// 2 for 1 January and Sundays, 1 for Fridays, 0 otherwise.
ORVENAL_API LONG KZGetDayType(const LONG* c_time);
// The value text read in the nutrient's own unit.
ORVENAL_API double KZValueTransformUnit(const char* value, const char* code);

// ---- The in-memory client store ----
ORVENAL_API LONG KZIsClientIdValid(LONG id);
ORVENAL_API LONG KZGetNumberClientsFP();
ORVENAL_API CGmoClient* KZGetClientFP(LONG id);
ORVENAL_API CGmoClient* KZGetClientFPFromIndex(LONG index);
ORVENAL_API void KZGetCDAndIdForClientViaIndex(LONG index, LONG* age, LONG* sex, LONG* height, LONG* weight, LONG* id);
ORVENAL_API void KZGetCDForClient(LONG id, LONG* age, LONG* sex, LONG* height, LONG* weight);
ORVENAL_API LONG KZGetClientNumDays(LONG id, LONG* days);
ORVENAL_API LONG KZGetClientDistSwitch(LONG id, LONG* distance_switch);
ORVENAL_API LONG KZSetClientNumDays(LONG id, LONG days);
// A switch outside 0 to 2 is refused (0).
ORVENAL_API LONG KZSetClientDistSwitch(LONG id, LONG distance_switch);
// The new client's id, or -1 (nothing made) when its groups or its database records could not be made.
ORVENAL_API LONG KZGetGroupsForCDAndCreateNewClient(LONG age, LONG sex, LONG height, LONG weight,
                                                    CPointerArray** groups);
// 1 when the client's records were read and it is in the store; 0 otherwise (nothing added).
ORVENAL_API LONG KZAddClientFromDBToMem(const CFK* key);
// GmoClientListEntry*, or null when it would be empty; back to KZRemoveClientsFromDBList.
ORVENAL_API CPointerArray* KZGetClientsFromDBList(LONG all, LONG all_sessions);
ORVENAL_API LONG KZRemoveClientsFromDBList(CPointerArray* list);
ORVENAL_API LONG KZGMORemoveClientData(LONG id, LONG remove_entry);
ORVENAL_API void KZGMORemoveAllClients();
// The database bracket every database access of the library lies in.
ORVENAL_API void KX_Hier_DB_Zugriff_Anfordern();
ORVENAL_API void KX_Hier_DB_Zugriff_Freigeben();
ORVENAL_API LONG KX_Hier_Das_Semaphore_Erzeugen_oder_Oeffnen_und_Warten_Test();
ORVENAL_API LONG KX_Hier_Das_Semaphore_Warten_Test();
ORVENAL_API LONG KX_Hier_Das_Semaphore_Testen_Test();
ORVENAL_API LONG KX_Hier_Das_Semaphore_Freigeben_Test();
ORVENAL_API void KxJ(const char* a, const char* b);
ORVENAL_API LONG KxGetK1Len();
ORVENAL_API void KxGetK1Ini(const char** text);
// The error text of a run's code, at most size - 1 characters and a zero; nothing for a size of 0 or less.
ORVENAL_API LONG KxGetFError(LONG code, char* buffer, LONG size);

// ---- Groups and diets of a stored client ----
ORVENAL_API void KZSetCDForClient(LONG id, LONG age, LONG sex, LONG height, LONG weight);
ORVENAL_API void KZGetGroupsForCDWithinClient(LONG id, LONG age, LONG sex, LONG height, LONG weight,
                                              CPointerArray** groups);
ORVENAL_API void KZRemoveFuzzyDietBaseDlg(LONG id);
ORVENAL_API LONG KZRemoveDietsForPrevGroup(LONG id);
ORVENAL_API LONG KZGetSelGroupForCD(LONG id);
// 0 also for a client without holder (nothing changes then).
ORVENAL_API LONG KZSelectGroupForCD(LONG id, LONG code);
ORVENAL_API LONG KZSelectDietForCDGroup(LONG id, LONG code);
ORVENAL_API LONG KZRemoveDietForCDGroup(LONG id, LONG code);
ORVENAL_API void KZGetGetClientDietString(LONG id, CString* text);
ORVENAL_API void KZGetGetClientDietStringBPtr(LONG id, const char** text, LONG* length);
ORVENAL_API void KZGetGetClientDisplay(LONG id, CString* text);
ORVENAL_API LONG KZGetGetClientDisplayPtrLen(LONG id);
ORVENAL_API void KZGetGetClientDisplayPtr(LONG id, const char** text);
ORVENAL_API LONG KZGMOGetClientNumberGroups(LONG id);
ORVENAL_API LONG KZGMOGetClientNumberDiets(LONG id);
ORVENAL_API LONG KZGMOGetClientNumberDietsSelect(LONG id);
ORVENAL_API LONG KZGMOGetClientGroupAtNameLen(LONG id, LONG index);
ORVENAL_API LONG KZGMOGetClientDietAtNameLen(LONG id, LONG index);
ORVENAL_API LONG KZGMOGetClientDietSelectAtNameLen(LONG id, LONG index);
// Always -1; the outputs (each may be null) get words 2, 1, 6 and 7 and the name of a valid entry.
ORVENAL_API LONG KZGMOGetClientGroupAt(LONG id, LONG index, const char** name, LONG* code, LONG* word1, LONG* word6,
                                       LONG* word7);
ORVENAL_API LONG KZGMOGetClientDietAt(LONG id, LONG index, const char** name, LONG* code, LONG* word1, LONG* word6,
                                      LONG* word7);
ORVENAL_API LONG KZGMOGetClientDietSelectAt(LONG id, LONG index, const char** name, LONG* code, LONG* word1,
                                            LONG* word6, LONG* word7);

// ---- Protocols, consumption and the simple optimisation ----
// CFK* of every standard protocol; GmoPosition* of one; both back to KXRemoveStddProtocol.
ORVENAL_API CPointerArray* KXGetStddList();
ORVENAL_API CPointerArray* KXGetStddProtocol(const char* key_text);
ORVENAL_API LONG KXRemoveStddProtocol(CPointerArray* list);
ORVENAL_API LONG KZGetStddProtKeyFromClient(LONG id, const char** text);
ORVENAL_API void KZGetStddProtocolFromClient(LONG id, const char** text);
ORVENAL_API LONG KZSetStddProtocolToClient(LONG id, const char* key_text);
// GmoPosition*, back to KXRemoveStddProtocol; null when there is nothing.
ORVENAL_API CPointerArray* KZClientVerzehrGet(LONG id, LONG filter);
ORVENAL_API LONG KZClientVerzehrSet(LONG id, const CPointerArray* positions);
ORVENAL_API LONG KZWriteStddToVerzehr(LONG id, const CPointerArray* positions);
ORVENAL_API LONG KZGetNumberOfConsumEntries(LONG id);
ORVENAL_API void KZCopyVerzehr(LONG id, const CFK* source, CFK* new_key);
ORVENAL_API void KZCopySampleVerzehr(LONG id);
ORVENAL_API void KZCopyClientSession1(LONG first, LONG second);
// The run's code (0, 84001002 for an empty protocol, a planner code); the two evaluation values only after
// a planner run that succeeded, else both 0.
ORVENAL_API LONG KZClientVerzehrOptSimple(LONG id, double* first, double* second);
// The Nuvessa variants. A preparation switches the client's branded diets (without Nuvessa, with it, with it
// only): 0 for an unknown client or one without eater profile, else 1 or the switch's failure code. A variant
// clears the client's result, prepares, runs the simple optimisation and reads its results; it gives the
// run's code, and after a failed run the client has no result. KZOhneNuvessaOpt leaves the client prepared
// with Nuvessa; KZOhneMitNuvessaOpt runs without, then with Nuvessa, the second only after the first
// succeeded, and gives the code of the last run.
ORVENAL_API LONG KZOhneNuvessa(LONG id);
ORVENAL_API LONG KZMitNuvessa(LONG id);
ORVENAL_API LONG KZMitNuvessaOnly(LONG id);
ORVENAL_API LONG KZOhneNuvessaOpt(LONG id, double* first, double* second);
ORVENAL_API LONG KZMitNuvessaOpt(LONG id, double* first, double* second);
ORVENAL_API LONG KZMitNuvessaOnlyOpt(LONG id, double* first, double* second);
ORVENAL_API LONG KZOhneMitNuvessaOpt(LONG id, double* first_without, double* second_without, double* first_with,
                                     double* second_with);
// The client's result lists (the client's, not freed by the host); null without client or result.
ORVENAL_API CPointerArray* KZGetNutrientResult(LONG id);
ORVENAL_API CPointerArray* KZGetFoodstuffResult(LONG id);
// The number of entries and their text, one line each; 0 with "Das Ergebnis ist leer" or "Kein Klient".
ORVENAL_API LONG KZZeigeStoffErgebnis(LONG id, CString* text);
ORVENAL_API LONG KZZeigeLMErgebnis(LONG id, CString* text);
ORVENAL_API LONG KZLenZeigeNutErgebnisBPtr(LONG id);
ORVENAL_API LONG KZLenZeigeLMErgebnisBPtr(LONG id);
// The text as the client's copy, valid until the next call for the client, its next variant or its removal;
// for an unknown client the outputs are left alone.
ORVENAL_API LONG KZZeigeNutErgebnisBPtr(LONG id, const char** text, LONG* length);
ORVENAL_API LONG KZZeigeLMErgebnisBPtr(LONG id, const char** text, LONG* length);
// SportsDisplayRecord* appended to the caller's list; freed by KZFuzzyDietRemoveAllSportsDisp.
ORVENAL_API LONG KZFuzzyDietGetAllSportsDisp(CPointerArray* list, LONG* count);
ORVENAL_API LONG KZFuzzyDietRemoveAllSportsDisp(CPointerArray* list);
ORVENAL_API LONG KDFuzzyDietGetSportsForCustData(LONG id, CPointerArray* list, LONG* count);

// ---- Automation engine sessions ----
// A handle counts up from 0 and is never reused; an ended, negative or unknown handle is no session. The
// failure codes of the opening: -1000 no eater profile, -10 no driver, -20 no engine, -40 a nutrient, -50
// a fuzzy set, -60 a coupling that cannot be created, -990 an engine call that failed; it then gives out no
// handle. A call that needs a begun collection or a current object that is not there answers -1.
ORVENAL_API LONG KZAOMInit(LONG unused1, LONG unused2, LONG age, LONG height, LONG weight, LONG sex, LONG unused3,
                           LONG unused4);
ORVENAL_API LONG KZAOMEnd(LONG handle);
ORVENAL_API LONG KZAOMTestNutrientsInFS(LONG handle, LONG id);
ORVENAL_API LONG KZAOMTestNutrientsInFSpsz(LONG handle, const char* code);
ORVENAL_API LONG KZAOMTestFormNutrientsInFS(LONG handle, LONG id);
ORVENAL_API LONG KZAOMTestFormNutrientsInFSpsz(LONG handle, const char* code);
ORVENAL_API LONG KZAOMGetNumFormNutrients(LONG handle);
ORVENAL_API LONG KZAOMGetFormNutrient(LONG handle, LONG index);
// The person's group as the diet library describes it, valid until the session ends.
ORVENAL_API const char* KZAOMGetEsserDisplay(LONG handle);
ORVENAL_API LONG KZAOMOzmPlanningDays(LONG handle, SHORT days);
ORVENAL_API LONG KZAOMOzmPlanningBaseValues(LONG handle, float value1, float value2, float value3);
// A food: its begin, one call per nutrient value ("12,5" is 12.5), its end. -80 and -90: the food or the
// food nutrient cannot be created.
ORVENAL_API LONG KZAOMSendFoodStuffBegin(LONG handle, const CString* text);
ORVENAL_API LONG KZAOMSendFoodStuffBegin2(LONG handle, const char* text);
ORVENAL_API LONG KZAOMSendFoodNutrient(LONG handle, const char* code, const CString* value);
ORVENAL_API LONG KZAOMSendFoodNutrient2(LONG handle, const char* code, const char* value);
ORVENAL_API LONG KZAOMSendFoodStuffEnd(LONG handle);
// The classes: begun, then each class, its clusters, each cluster food with exactly one quantity call.
// -110 to -140: the object cannot be created.
ORVENAL_API LONG KZAOMBeginClasses(LONG handle);
ORVENAL_API LONG KZAOMAddClass(LONG handle, const char* name, SHORT number1, SHORT number2);
ORVENAL_API LONG KZAOMAddCluster(LONG handle, const char* name, SHORT number);
ORVENAL_API LONG KZAOMAddFoodstuffToCluster(LONG handle, const char* name, float value);
ORVENAL_API LONG KZAOMAddQuantitiesToFood(LONG handle, const char* name, float quantity1, float quantity2,
                                          float quantity3, float quantity4, float quantity5);
ORVENAL_API LONG KZAOMDelTmpObjForClassLoad(LONG handle);
// The runs: 0, -990 when the engine refused the run, -1 without session.
ORVENAL_API LONG KZAOMAnalysis(LONG handle);
ORVENAL_API LONG KZAOMOzmOptimization(LONG handle);
ORVENAL_API LONG KZAOMEducationOpt(LONG handle);
ORVENAL_API float KZAOMGetKestilValue(LONG handle);
// Only with the dump setting on.
ORVENAL_API void KZAOMDump(LONG handle, const char* path);

// The result records, filled by the readers. A plain read points the text fields at the library's copy
// (valid until the next plain read into the field or the session's end); a UC read puts each text into a
// new buffer (flag 1) that the host hands back to a KZAOMDelBuffer export, and empties the plain field.
struct ResultClassRecord {
  const char* m_name = "";
  char* m_nameBuffer = nullptr;
  LONG m_bufferFlag = 0;
  LONG m_count = 0;  // of clusters
  float m_value5 = 0;
  float m_value4 = 0;
};

struct ResultClusterRecord {
  const char* m_name = "";
  char* m_nameBuffer = nullptr;
  LONG m_bufferFlag = 0;
  LONG m_count = 0;  // of foods
  SHORT m_number = 0;
};

struct ResultFoodRecord {
  const char* m_text1 = "";
  char* m_text1Buffer = nullptr;
  LONG m_text1Flag = 0;
  const char* m_text2 = "";
  char* m_text2Buffer = nullptr;
  LONG m_text2Flag = 0;
  float m_value3 = 0;
};

struct ResultNutrientRecord {
  const char* m_code = "";
  char* m_codeBuffer = nullptr;
  LONG m_bufferFlag = 0;
  float m_value3 = 0;
  float m_value2 = 0;
};

// Codes -300 and -400 (begin) and -310, -320, -330, -410 (read): no session, or a null record. An index
// without an element leaves the record as it was and the levels below without object.
ORVENAL_API LONG KZAOMBeginResultClasses(LONG handle);
ORVENAL_API LONG KZAOMReadResultClassesCount(LONG handle);
ORVENAL_API LONG KZAOMReadResultClass(LONG handle, LONG index, ResultClassRecord* record);
ORVENAL_API LONG KZAOMReadResultClassUC(LONG handle, LONG index, ResultClassRecord* record);
ORVENAL_API LONG KZAOMReadResultCluster(LONG handle, LONG index, ResultClusterRecord* record);
ORVENAL_API LONG KZAOMReadResultClusterUC(LONG handle, LONG index, ResultClusterRecord* record);
ORVENAL_API LONG KZAOMReadResultFood(LONG handle, LONG index, ResultFoodRecord* record);
ORVENAL_API LONG KZAOMReadResultFoodUC(LONG handle, LONG index, ResultFoodRecord* record);
ORVENAL_API LONG KZAOMBeginResultNutrients(LONG handle);
ORVENAL_API LONG KZAOMReadResultNutrientsCount(LONG handle);
ORVENAL_API LONG KZAOMReadResultNutrient(LONG handle, LONG index, ResultNutrientRecord* record);
ORVENAL_API LONG KZAOMReadResultNutrientUC(LONG handle, LONG index, ResultNutrientRecord* record);
ORVENAL_API void KZAOMDelBufferResultClassUC(ResultClassRecord* record);
ORVENAL_API void KZAOMDelBufferResultClusterUC(ResultClusterRecord* record);
ORVENAL_API void KZAOMDelBufferResultNutrientUC(ResultNutrientRecord* record);
ORVENAL_API void KZAOMDelBufferResultFoodUC(ResultFoodRecord* record);

// ---- Trying the steps of a session ----
// The person's eater, holder and group description as a session builds them (nothing is shown).
ORVENAL_API LONG KZTest_KZAOMShowBaseFor(CKDPersonInfo* person, const char* diet_text, CKDEsser** eater,
                                         CKDDlg** holder, CString* display);
// The modifiers the holder offers the person, shown in a box (traced in the headless mode) with the eater
// rebuilt; "Modifier nicht initialisiert" without holder.
ORVENAL_API LONG KZTest_KZAOMShowDietsFor(CKDPersonInfo* person, const char* diet_text, CKDEsser** eater,
                                          CKDDlg** holder, LONG unused);
// The diet dialog for the person (the confirmed text replaces the diet text, a malloc'd text), then the
// group description and the diet text in a box, the eater and the display text for the current text.
ORVENAL_API LONG KZTest_KZAOMShowDietDlgFor(CWnd* parent, CKDPersonInfo* person, char** diet_text, CKDEsser** eater,
                                            LONG unused, CString* display);
// Removes the holder and deletes the eater, emptying both slots.
ORVENAL_API LONG KZTest_KZAOMExitAndCleanup(CKDEsser** eater, CKDDlg** holder);
// The eater's nutrients, fuzzy sets and couplings sent to a fresh engine that is not kept: 1, or 0 when
// the transfer failed (also for a null eater).
ORVENAL_API LONG KZTest_KZAOMLoadNutAndFuzzySets(CKDEsser* eater);
// Four fixed values (GJ 1000, ZF 10000, ZW 180000, VC 15200) for the current food; -1 without session,
// Foods collection or current food.
ORVENAL_API LONG KZAOMSendFoodNutrientsTest(LONG handle);

// ---- Formulas and distances ----
ORVENAL_API void KZAOMScannFormula();
ORVENAL_API void InitLocation(Location* location);
ORVENAL_API LONG GetGetDistanceArray(LONG* count, Location** locations);
ORVENAL_API double GetDistance(LONG x1, LONG y1, LONG x2, LONG y2);
ORVENAL_API double GetDistanceArray(LONG count, const Location* locations);
