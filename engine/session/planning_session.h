#pragma once
// An automation engine session: the person, the eater profile the diet library builds for it, the
// nutrient ids sent to the engine and the drivers of the engine's objects, in the table of sessions the
// handles index.

#include <map>
#include <memory>
#include <string>

#include "automation/dispatch.h"
#include "common/arrays/growable_arrays.h"
#include "common/fuzzy/person_info.h"
#include "framework/cstring.h"

class CKDDlg;
class CKDEsser;

class CPlanningEngine {
 public:
  CPlanningEngine() = default;
  ~CPlanningEngine();
  CPlanningEngine(const CPlanningEngine&) = delete;
  CPlanningEngine& operator=(const CPlanningEngine&) = delete;

  CKDPersonInfo Person;
  const char* DietText = nullptr;
  CKDEsser* Eater = nullptr;
  CKDDlg* BaseDialog = nullptr;
  CString DisplayText;
  CPointerArray NutrientIds;
  CPointerArray FormNutrientIds;
  char DumpPath[261] = {};
  COleDispatchDriver FoodsDriver;
  std::unique_ptr<COleDispatchDriver> CurrentFood;
  COleDispatchDriver ClassesDriver;
  std::unique_ptr<COleDispatchDriver> CurrentClass, CurrentCluster, CurrentClusterFood;
  COleDispatchDriver ResultClassesDriver;
  std::unique_ptr<COleDispatchDriver> CurrentResultClass, CurrentResultCluster, CurrentResultFood;
  COleDispatchDriver ResultNutrientsDriver;
  COleDispatchDriver SpareDriver;
  std::unique_ptr<COleDispatchDriver> CurrentResultNutrient;
  std::unique_ptr<COleDispatchDriver> Engine;
  // The texts the plain result reads point the host's records at, by the field's address: each lives
  // until the next plain read into that field or the session's end.
  std::map<const void*, std::string> PlainTexts;
};

// The session of a handle; null for a negative handle, one beyond the table or an ended session. The
// table never grows by a look-up.
CPlanningEngine* SessionOf(LONG handle);
// Stores the session at the next handle and returns it.
LONG StoreSession(std::unique_ptr<CPlanningEngine> session);
// Ends the session of the handle (nothing when there is none).
void EndSession(LONG handle);
// Ends every open session, as the library unloads.
void EndAllSessions();

// The eater of the person built as the diet library builds it for the person's group alone; fills the
// eater, the base-dialog holder and the display text.
void BuildEngineEater(CKDPersonInfo& person, const char* diet_text, CKDEsser*& eater, CKDDlg*& base_dialog,
                      CString& display);
// Creates the engine when the slot is empty and sends it the eater's nutrients, fuzzy sets and couplings;
// 0 or the failure code of the session's opening.
LONG TransferNutrientsAndFuzzySets(std::unique_ptr<COleDispatchDriver>& engine, CKDEsser* eater,
                                   CPointerArray& nutrient_ids, CPointerArray& form_nutrient_ids);

// The unit the engine gets for a nutrient's unit: "myg" for one starting with the micro sign; false for a
// nutrient that is not sent (no unit, "%", "kj" or "BE").
bool EngineUnit(const char* unit, CString& sent);
// The formula of a derived nutrient's code, or null for a plain one.
using FormulaSource = const char* (*)(const char* code);
const char* NutrientFormula(const char* code);
// Inserts the components of every derived nutrient among the ids, and of those components, until a pass
// adds nothing.
void ExpandDerivedNutrients(CPointerArray& ids, FormulaSource formula_of = NutrientFormula);
bool HasNutrientId(const CPointerArray& ids, LONG id);
// The value text read as the engine gets it: the first "," as ".", trailing text ignored, no digits 0.
float ValueOfText(const char* text);

// The automation calls of the session: a property get of an object, puts of each type, Add.
IDispatch* GetDispatch(COleDispatchDriver& driver, DISPID id);
void PutText(COleDispatchDriver& driver, DISPID id, const char* text);
void PutFloat(COleDispatchDriver& driver, DISPID id, double value);
void PutShort(COleDispatchDriver& driver, DISPID id, SHORT value);
void AddTo(COleDispatchDriver& parent, COleDispatchDriver& object);

// The heap driver of a new object of the ProgID, or null when it cannot be created.
std::unique_ptr<COleDispatchDriver> CreateObject(const char* prog_id);
