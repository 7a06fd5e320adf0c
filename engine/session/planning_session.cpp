/*
 * Keeps the planning sessions in a table indexed by handle and fills an automation engine with the
 * nutrients, fuzzy sets and couplings of an eater. A handle stays bound to its slot: ending a
 * session leaves null there, so later handles keep their meaning. BuildEngineEater must come
 * first, because the transfer reads definitions and couplings from the eater. Nutrient ids travel
 * as packed numbers in pointer arrays, which have to be sorted before they are searched.
 */
#include "session/planning_session.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/fuzzy/esser.h"
#include "formula/formula_scanner.h"
#include "frame/library.h"
#include "morvax/morvax.h"
#include "tamsil/tamsil.h"

namespace {

// Kept past the exit handlers: the library's unload, which ends what is still open, may run after them.
std::vector<CPlanningEngine*>& Table() {
  static std::vector<CPlanningEngine*>& table = *new std::vector<CPlanningEngine*>;
  return table;
}

// The array slots carry the id itself in place of an address, so such an element must never be
// dereferenced or freed.
void* PackedElement(LONG id) { return reinterpret_cast<void*>(static_cast<INT_PTR>(id)); }
LONG PackedIdOf(void* element) { return static_cast<LONG>(reinterpret_cast<INT_PTR>(element)); }

int CompareSessionIds(void* a, void* b) { return CompareNutrientIds(PackedIdOf(a), PackedIdOf(b)); }
// Uses the same order as the sort above; the binary search in HasNutrientId would miss entries if
// the two differed.
int CompareSessionIdWithKey(void* element, void* key) { return CompareNutrientIds(PackedIdOf(element), PackedIdOf(key)); }

// The code of a packed id, up to four characters.
CString CodeOf(LONG id) {
  char code[5] = {};
  const auto word = static_cast<DWORD>(id);
  // The lowest byte is the first character: 0x425A gives "ZB". The fifth array element stays zero
  // and ends a code of full length.
  for (int i = 0; i < 4; ++i) code[i] = static_cast<char>((word >> (8 * i)) & 0xFF);
  return code;
}

void DeleteEater(CKDEsser*& eater) {
  if (!eater) return;
  eater->Clear();
  delete eater;
  eater = nullptr;
}

}  // namespace

IDispatch* GetDispatch(COleDispatchDriver& driver, DISPID id) {
  IDispatch* object = nullptr;
  driver.InvokeHelper(id, DISPATCH_PROPERTYGET, VT_DISPATCH, &object, nullptr);
  return object;
}

void PutText(COleDispatchDriver& driver, DISPID id, const char* text) {
  driver.InvokeHelper(id, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BSTR, text);
}

// Rounds to single precision first, then widens again, because a float passed through variadic
// arguments arrives as a double.
void PutFloat(COleDispatchDriver& driver, DISPID id, double value) {
  driver.InvokeHelper(id, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_R4, static_cast<double>(static_cast<float>(value)));
}

void AddTo(COleDispatchDriver& collection, COleDispatchDriver& object) {
  collection.InvokeHelper(2, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_DISPATCH, object.m_lpDispatch);
}

void PutShort(COleDispatchDriver& driver, DISPID id, SHORT value) {
  driver.InvokeHelper(id, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I2, static_cast<int>(value));
}

// A code that comes back unchanged has no formula, which is reported as null. Callers can thus use
// the result directly as the test for a derived nutrient.
const char* NutrientFormula(const char* code) {
  const char* formula = KNutTranslateCalcNutrients(code);
  return formula && std::strcmp(formula, code) != 0 ? formula : nullptr;
}

CPlanningEngine::~CPlanningEngine() {
  // A food begun and not ended, and a cluster food without its quantity, are dropped, not added.
  CurrentFood.reset();
  CurrentClass.reset();
  CurrentCluster.reset();
  CurrentClusterFood.reset();
  CurrentResultClass.reset();
  CurrentResultCluster.reset();
  CurrentResultFood.reset();
  CurrentResultNutrient.reset();
  // The collections are released after the objects begun for them and before the engine from which
  // they were obtained.
  SpareDriver.ReleaseDispatch();
  ResultNutrientsDriver.ReleaseDispatch();
  ResultClassesDriver.ReleaseDispatch();
  ClassesDriver.ReleaseDispatch();
  FoodsDriver.ReleaseDispatch();
  Engine.reset();
  BaseDialog = KDFuzzyDietRemoveBaseDlg(BaseDialog);
  DeleteEater(Eater);
}

// Gives null for a negative handle, one past the end and a session already ended: with three
// slots, handle 3 is out of range.
CPlanningEngine* SessionOf(LONG handle) {
  auto& table = Table();
  if (handle < 0 || static_cast<std::size_t>(handle) >= table.size()) return nullptr;
  return table[static_cast<std::size_t>(handle)];
}

// The table takes over ownership. The handle is the index of the new slot, so the first session
// gets 0.
LONG StoreSession(std::unique_ptr<CPlanningEngine> session) {
  Table().push_back(session.release());
  return static_cast<LONG>(Table().size() - 1);
}

void EndSession(LONG handle) {
  CPlanningEngine* session = SessionOf(handle);
  if (!session) return;
  // The slot is emptied before the delete, so the handle no longer finds a session that is being
  // destroyed. The table does not shrink, which would shift the other handles.
  Table()[static_cast<std::size_t>(handle)] = nullptr;
  delete session;
}

// The slots stay in the table as null, so old handles find nothing and a second call does no harm.
void EndAllSessions() {
  for (CPlanningEngine*& session : Table()) {
    delete session;
    session = nullptr;
  }
}

std::unique_ptr<COleDispatchDriver> CreateObject(const char* prog_id) {
  auto driver = std::make_unique<COleDispatchDriver>();
  if (!driver->CreateDispatch(prog_id)) return nullptr;
  return driver;
}

bool EngineUnit(const char* unit, CString& sent) {
  if (!unit || !*unit) return false;
  // The cast matters where char is signed, since the byte B5 would be negative there and never
  // match. That byte is the micro sign, and the whole unit is replaced, not just its first
  // character.
  sent = static_cast<unsigned char>(unit[0]) == 0xB5 ? "myg" : unit;
  const char* text = sent;
  // Units that begin with one of these texts are refused, in exactly this spelling. The output
  // text has been set even then, so only the result tells whether to use it.
  return !(std::strncmp(text, "%", 1) == 0 || std::strncmp(text, "kj", 2) == 0 || std::strncmp(text, "BE", 2) == 0);
}

bool HasNutrientId(const CPointerArray& ids, LONG id) {
  return ids.GetCount() > 0 && ids.BinarySearch(CompareSessionIdWithKey, PackedElement(id)) >= 0;
}

// The list must be sorted on entry. If A is made of B and C, and B of D, the first pass brings in
// B and C, a later one D at the latest, and the last adds nothing. The end depends on the scanner
// not inserting an id twice.
void ExpandDerivedNutrients(CPointerArray& ids, FormulaSource formula_of) {
  // The scanner inserts components sorted, also before the one being expanded: walk again until a pass
  // adds nothing, so that every component's own components are in.
  for (int before = -1; before != ids.GetCount();) {
    before = ids.GetCount();
    // The ids are copied before scanning, because the insertions move elements and would upset a
    // walk over the list itself.
    std::vector<LONG> pass;
    for (int i = 0; i < ids.GetCount(); ++i) pass.push_back(PackedIdOf(ids[i]));
    for (const LONG id : pass) {
      const CString code = CodeOf(id);
      if (const char* formula = formula_of(code)) ScanFormulaIds(formula, ids);
    }
  }
}

// Accepts a decimal comma: "12,5" gives 12.5. Only the first comma is replaced, so "1,234,5" ends
// at the second and gives 1.234. Null or text that is no number gives 0.
float ValueOfText(const char* text) {
  if (!text) return 0;
  std::string value(text);
  if (const auto comma = value.find(','); comma != std::string::npos) value[comma] = '.';
  return static_cast<float>(std::strtod(value.c_str(), nullptr));
}

void BuildEngineEater(CKDPersonInfo& person, const char* diet_text, CKDEsser*& eater, CKDDlg*& base_dialog,
                      CString& display) {
  // The old eater and dialog are disposed of before their replacements are stored, so the caller's
  // variables must hold null or valid objects.
  DeleteEater(eater);
  const LONG sex = person.m_sex, age = person.m_age, height = person.m_height, weight = person.m_weight,
             fat = person.m_fat;
  const char* diet = diet_text ? diet_text : "";
  char folder[261] = {};
  KTGetAliasPath(":GMO:", folder);
  base_dialog = KDFuzzyDietRemoveBaseDlg(base_dialog);
  CPointerArray* groups = nullptr;
  base_dialog = KDFuzzyDietGetBaseGroups(folder, diet, 0, sex, age, height, weight, -1, 1, &groups);
  LONG failing = -1;
  // This eater is not the one handed out: it is deleted again below, and the final one comes from
  // GetEsser with an empty diet text.
  CKDEsser* saved = KDFuzzyDietGetEsserAndSave(base_dialog, 0, &failing);
  KDFuzzyDietRemoveBaseGroupsOrModifs(groups);
  DeleteEater(saved);
  BOOL found = 0;
  char* text = KDFuzzyDietDisp(folder, diet, sex, age, height, weight, fat, 0, 4, nullptr, &found);
  display = text ? text : "";
  std::free(text);
  CKDPersonInfo profile_person(sex, static_cast<SHORT>(age), static_cast<SHORT>(height), weight,
                               static_cast<SHORT>(fat), 0, nullptr);
  eater = GetEsser(&profile_person, "");
}

// Returns 0 on success and a negative code otherwise. A failed object creation ends only its own
// loop; the following loops still run, and a later failure replaces the earlier code. An engine
// passed in is used again, an empty pointer gets a new one.
LONG TransferNutrientsAndFuzzySets(std::unique_ptr<COleDispatchDriver>& engine, CKDEsser* eater,
                                   CPointerArray& nutrient_ids, CPointerArray& form_nutrient_ids) {
  if (!eater) return -1000;
  if (!engine) {
    engine = std::make_unique<COleDispatchDriver>();
    if (!engine->CreateDispatch("Trevan.OZMPlanning.1")) return -20;
  }
  LONG result = 0;
  try {
    COleDispatchDriver nutrients(GetDispatch(*engine, 1)), fuzzy_sets(GetDispatch(*engine, 2)),
        couplings(GetDispatch(*engine, 3)), unused(GetDispatch(*engine, 4));
    for (COleDispatchDriver* collection : {&nutrients, &fuzzy_sets, &couplings, &unused})
      collection->InvokeHelper(4, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
    nutrient_ids.RemoveAll();
    form_nutrient_ids.RemoveAll();
    for (const auto& definition : eater->m_definitions)
      nutrient_ids.Add(PackedElement(PackNutrientId(definition->m_code)));
    // Has to come before the expansion, which inserts in sorted order, and before the binary
    // searches in the loop below.
    nutrient_ids.ShellSort(CompareSessionIds);
    ExpandDerivedNutrients(nutrient_ids);

    const char* table = nullptr;
    const LONG count = KNutList(&table);
    for (LONG i = 0; table && i < count; ++i) {
      char code[5] = {};
      // The table entries lie five bytes apart, so entry 2 starts at byte 10. Only four are
      // copied; the zeroed fifth ends the code.
      std::memcpy(code, table + 5 * i, 4);
      if (!code[0] || !HasNutrientId(nutrient_ids, PackNutrientId(code))) continue;
      CString unit;
      if (!EngineUnit(KNutUnit(code), unit)) continue;
      CString name = code;
      if (const char* formula = NutrientFormula(code)) {
        ScanFormulaIds(formula, nutrient_ids);
        // A derived nutrient is sent with its formula in the name: code X with formula A+B becomes
        // "X=A+B". Its id also goes into the separate list of derived ones.
        name = name + "=" + formula;
        form_nutrient_ids.Add(PackedElement(PackNutrientId(code)));
      }
      const auto nutrient = CreateObject("Trevan.Nutrient.1");
      if (!nutrient) {
        result = -40;
        break;
      }
      PutText(*nutrient, 1, name);
      PutText(*nutrient, 2, unit);
      AddTo(nutrients, *nutrient);
    }
    // Ids were added in table order, so they need sorting before HasNutrientId can search this
    // list.
    form_nutrient_ids.ShellSort(CompareSessionIds);

    for (const auto& definition : eater->m_definitions) {
      const CString& code = definition->m_code;
      if (code.GetLength() > 0 && code[0] == '@') continue;
      if (code == "FN3" || code == "FN6") continue;
      const auto set = CreateObject("Trevan.FuzzySet.1");
      if (!set) {
        result = -50;
        break;
      }
      PutText(*set, 1, code);
      // A norm whose reference and low points are both zero is also sent as a limit.
      const bool limit = definition->m_kind != kLimitNorm || (definition->m_ref == 0 && definition->m_low == 0);
      const bool mirrored = limit && (code == "KDS" || code == "ZA" || code == "FC" || code == "FS");
      const CKDFuzzy& d = *definition;
      // Mirroring exchanges low with upper and reference with bad. Points 1, 2, 3, 4 for low,
      // reference, upper, bad go out as 3, 4, 1, 2, into properties 5, 4, 6, 7 in that order.
      const double sent[4] = {mirrored ? d.m_upper : d.m_low, mirrored ? d.m_bad : d.m_ref,
                              mirrored ? d.m_low : d.m_upper, mirrored ? d.m_ref : d.m_bad};
      const DISPID order[4] = {5, 4, 6, 7};
      for (int k = 0; k < 4; ++k) PutFloat(*set, order[k], sent[k]);
      // The fifth point counts only when the definition has more than four; otherwise 0 is sent.
      PutFloat(*set, 8, d.m_count > 4 ? d.m_fifth : 0);
      set->InvokeHelper(3, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BOOL, BOOL{d.m_switch == '1'});
      PutText(*set, 2, limit ? "Limit" : "Norm");
      AddTo(fuzzy_sets, *set);
    }

    for (const CKDCouple& couple : eater->m_couplings) {
      if (couple.m_code1 == "FN3" || couple.m_code1 == "FN6") continue;
      const auto coupling = CreateObject("Trevan.FSCoupling.1");
      if (!coupling) {
        result = -60;
        break;
      }
      PutText(*coupling, 1, couple.m_code1);
      PutText(*coupling, 2, couple.m_code2);
      AddTo(couplings, *coupling);
    }
  } catch (const COleDispatchException&) {
    // Replaces any code set before. What was added up to the exception stays in the engine, as
    // nothing is taken back here.
    result = -990;
  }
  return result;
}
