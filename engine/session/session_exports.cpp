// The exports of the automation engine sessions: opening and ending, the nutrient tests, foods, classes
// and their clusters, the planning values, the runs and the dump.

#include <cstring>

#include "common/fuzzy/esser.h"
#include "frame/engine_lookup.h"
#include "frame/library.h"
#include "morvax/morvax.h"
#include "orvenal/orvenal.h"
#include "session/planning_session.h"
#include "tamsil/tamsil.h"

namespace {

constexpr LONG kThrew = -990;

// An automation failure of an export is its -990; every other failure goes to the export guard.
template <typename Work>
LONG Automated(Work&& work) {
  // Other exceptions, such as std::bad_alloc, pass through this function untouched.
  try {
    return work();
  } catch (const COleDispatchException&) {
    return kThrew;
  }
}

// Starts a food that is kept in the session while its nutrients are added; it joins the engine's
// foods in KZAOMSendFoodStuffEnd. The result is -1 for a missing session or text and -80 when the
// object cannot be created.
LONG FoodBegin(LONG handle, const char* text) {
  CPlanningEngine* session = SessionOf(handle);
  if (!session || !text) return -1;
  const CString name = text;
  // Beginning a food while another is still open drops the open one without adding it to the
  // engine.
  session->CurrentFood = CreateObject("Trevan.Food.1");
  if (!session->CurrentFood) return -80;
  return Automated([&] {
    PutText(*session->CurrentFood, 5, name);
    return LONG{0};
  });
}

// Adds one nutrient to the open food, which stays open for more. The result is -1 when no food has
// been begun and -90 when the nutrient object cannot be created.
LONG FoodNutrient(LONG handle, const char* code, const char* value) {
  CPlanningEngine* session = SessionOf(handle);
  if (!session || !session->CurrentFood || !code || !value) return -1;
  // The value comes as text and may use a decimal comma: "12,5" is sent as 12.5.
  const float number = ValueOfText(value);
  const auto nutrient = CreateObject("Trevan.FoodNutrient.1");
  if (!nutrient) return -90;
  return Automated([&] {
    PutText(*nutrient, 1, code);
    PutFloat(*nutrient, 2, number);
    AddTo(*session->CurrentFood, *nutrient);
    return LONG{0};
  });
}

// Calls an engine method that takes no arguments. A session without an engine gives 0 just as a
// finished run does, while a failure reported by the engine gives -990.
LONG RunEngine(LONG handle, DISPID method) {
  CPlanningEngine* session = SessionOf(handle);
  if (!session) return -1;
  if (!session->Engine) return 0;
  return Automated([&] {
    session->Engine->InvokeHelper(method, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
    return LONG{0};
  });
}

}  // namespace

// The pointer leads into the session itself, so it is valid until the session ends. The buffer
// holds 260 characters and the ending zero.
char* EngineDumpPathBuffer(LONG handle) {
  CPlanningEngine* session = SessionOf(handle);
  return session ? session->DumpPath : nullptr;
}

// Opens a session in a fixed order: person, eater, engine with its nutrients, foods collection,
// and last the table entry. The result is the handle or a failure code. Until the last step the
// local pointer owns the session, so each early return destroys it again.
ORVENAL_API LONG KZAOMInit(LONG, LONG, LONG age, LONG height, LONG weight, LONG sex, LONG, LONG) {
  return RunExport(__func__, kThrew, [&]() -> LONG {
    // The non-throwing new makes a failed allocation of the session show as null and come back as
    // -2, apart from the -10 for memory running out during the transfer.
    std::unique_ptr<CPlanningEngine> session(new (std::nothrow) CPlanningEngine);
    if (!session) return -2;
    // Age and height are cut to 16 bits here, so they have to fit a SHORT.
    session->Person.m_age = static_cast<SHORT>(age);
    session->Person.m_height = static_cast<SHORT>(height);
    session->Person.m_weight = weight;
    session->Person.m_sex = sex;
    // DietText still has its null default at this point, so the eater is built without a diet
    // text.
    BuildEngineEater(session->Person, session->DietText, session->Eater, session->BaseDialog,
                     session->DisplayText);
    LONG result = 0;
    try {
      result = TransferNutrientsAndFuzzySets(session->Engine, session->Eater, session->NutrientIds,
                                             session->FormNutrientIds);
    } catch (const std::bad_alloc&) {
      result = -10;
    }
    // A failed opening leaves no session and gives out no handle.
    if (result != 0) return result;
    // A dispatch failure in this block does not undo the opening. If the collection could not be
    // fetched, the session is still given out, but FoodsDriver is empty and KZAOMSendFoodStuffEnd
    // answers -1.
    try {
      session->FoodsDriver.AttachDispatch(nullptr);
      IDispatch* foods = nullptr;
      session->Engine->InvokeHelper(5, DISPATCH_PROPERTYGET, VT_DISPATCH, &foods, nullptr);
      session->FoodsDriver.AttachDispatch(foods);
      session->FoodsDriver.InvokeHelper(4, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
    } catch (const COleDispatchException&) {
    }
    // The table takes ownership here, and a handle exists from this point on.
    return StoreSession(std::move(session));
  });
}

ORVENAL_API LONG KZAOMEnd(LONG handle) {
  return RunExport(__func__, LONG{0}, [&] {
    EndSession(handle);
    return LONG{0};
  });
}

// 0 stands for an id that is not in the list and also for a handle without a session.
ORVENAL_API LONG KZAOMTestNutrientsInFS(LONG handle, LONG id) {
  return RunExport(__func__, LONG{0}, [&] {
    const CPlanningEngine* session = SessionOf(handle);
    return session && HasNutrientId(session->NutrientIds, id) ? LONG{1} : LONG{0};
  });
}

// The code is packed into the numeric form the id list holds, and the numeric test does the rest.
// A null code counts as not found.
ORVENAL_API LONG KZAOMTestNutrientsInFSpsz(LONG handle, const char* code) {
  return RunExport(__func__, LONG{0}, [&] { return code ? KZAOMTestNutrientsInFS(handle, PackNutrientId(code)) : 0; });
}

ORVENAL_API LONG KZAOMTestFormNutrientsInFS(LONG handle, LONG id) {
  return RunExport(__func__, LONG{0}, [&] {
    const CPlanningEngine* session = SessionOf(handle);
    return session && HasNutrientId(session->FormNutrientIds, id) ? LONG{1} : LONG{0};
  });
}

ORVENAL_API LONG KZAOMTestFormNutrientsInFSpsz(LONG handle, const char* code) {
  return RunExport(__func__, LONG{0},
                   [&] { return code ? KZAOMTestFormNutrientsInFS(handle, PackNutrientId(code)) : 0; });
}

ORVENAL_API LONG KZAOMGetNumFormNutrients(LONG handle) {
  return RunExport(__func__, LONG{0}, [&] {
    const CPlanningEngine* session = SessionOf(handle);
    return session ? LONG{session->FormNutrientIds.GetCount()} : LONG{0};
  });
}

// The host walks the ids from 0 to the count less one: with 3 ids, index 2 gives the last one and
// index 3 gives 0.
ORVENAL_API LONG KZAOMGetFormNutrient(LONG handle, LONG index) {
  return RunExport(__func__, LONG{0}, [&] {
    CPlanningEngine* session = SessionOf(handle);
    if (!session || index < 0 || index >= session->FormNutrientIds.GetCount()) return LONG{0};
    // The array stores the ids as pointer-sized elements, so the value goes through INT_PTR before
    // it is narrowed to a LONG.
    return static_cast<LONG>(reinterpret_cast<INT_PTR>(session->FormNutrientIds[static_cast<int>(index)]));
  });
}

// The text belongs to the session: the host must not free it and must copy it if it is needed
// after KZAOMEnd.
ORVENAL_API const char* KZAOMGetEsserDisplay(LONG handle) {
  return RunExport(__func__, static_cast<const char*>(nullptr), [&]() -> const char* {
    const CPlanningEngine* session = SessionOf(handle);
    return session ? static_cast<const char*>(session->DisplayText) : nullptr;
  });
}

ORVENAL_API LONG KZAOMOzmPlanningDays(LONG handle, SHORT days) {
  return RunExport(__func__, LONG{0}, [&] {
    CPlanningEngine* session = SessionOf(handle);
    if (!session || !session->Engine) return LONG{0};
    return Automated([&] {
      PutShort(*session->Engine, 11, days);
      return LONG{0};
    });
  });
}

// The three puts go out one after another, so if the second fails the engine keeps the new first
// value and the result is -990.
ORVENAL_API LONG KZAOMOzmPlanningBaseValues(LONG handle, float value1, float value2, float value3) {
  return RunExport(__func__, LONG{0}, [&] {
    CPlanningEngine* session = SessionOf(handle);
    if (!session || !session->Engine) return LONG{0};
    return Automated([&] {
      PutFloat(*session->Engine, 20, value1);
      PutFloat(*session->Engine, 21, value2);
      PutFloat(*session->Engine, 22, value3);
      return LONG{0};
    });
  });
}

// A null text reaches FoodBegin as null and gives -1, unlike in KZAOMSendFoodStuffBegin2.
ORVENAL_API LONG KZAOMSendFoodStuffBegin(LONG handle, const CString* text) {
  return RunExport(__func__, kThrew, [&] { return FoodBegin(handle, text ? static_cast<const char*>(*text) : nullptr); });
}

// A null text gives 0 before the handle is looked at, and no food is begun; a food still open from
// before stays open.
ORVENAL_API LONG KZAOMSendFoodStuffBegin2(LONG handle, const char* text) {
  return RunExport(__func__, kThrew, [&] { return text ? FoodBegin(handle, text) : LONG{0}; });
}

ORVENAL_API LONG KZAOMSendFoodNutrient(LONG handle, const char* code, const CString* value) {
  return RunExport(__func__, kThrew, [&] {
    return FoodNutrient(handle, code, value ? static_cast<const char*>(*value) : nullptr);
  });
}

// The session is checked first, so a bad handle gives -1 even with null texts. With a valid
// session a null code or value is skipped with 0.
ORVENAL_API LONG KZAOMSendFoodNutrient2(LONG handle, const char* code, const char* value) {
  return RunExport(__func__, kThrew, [&] {
    if (!SessionOf(handle)) return LONG{-1};
    return code && value ? FoodNutrient(handle, code, value) : LONG{0};
  });
}

ORVENAL_API LONG KZAOMSendFoodStuffEnd(LONG handle) {
  return RunExport(__func__, kThrew, [&] {
    CPlanningEngine* session = SessionOf(handle);
    if (!session || !session->FoodsDriver.m_lpDispatch || !session->CurrentFood) return LONG{-1};
    // The food leaves the session before it is added, so it is closed even when the add fails. A
    // further nutrient or a second end then gives -1 until a new food is begun.
    const auto food = std::move(session->CurrentFood);
    return Automated([&] {
      AddTo(session->FoodsDriver, *food);
      return LONG{0};
    });
  });
}

// Prepares the engine's class collection for a new load. The calls that follow build a tree from
// the top down: class, cluster, cluster food, quantity, each placed under the object last added
// one level above.
ORVENAL_API LONG KZAOMBeginClasses(LONG handle) {
  return RunExport(__func__, LONG{0}, [&] {
    CPlanningEngine* session = SessionOf(handle);
    if (!session) return LONG{-1};
    // The current objects hang under the old collection, so they are let go with it; a cluster
    // added before the next class is then refused.
    session->CurrentClass.reset();
    session->CurrentCluster.reset();
    session->CurrentClusterFood.reset();
    try {
      session->ClassesDriver.AttachDispatch(nullptr);
      // A session without an engine gets 0 here, but its driver stays empty, so KZAOMAddClass
      // answers -1.
      if (!session->Engine) return LONG{0};
      IDispatch* classes = nullptr;
      session->Engine->InvokeHelper(6, DISPATCH_PROPERTYGET, VT_DISPATCH, &classes, nullptr);
      session->ClassesDriver.AttachDispatch(classes);
      session->ClassesDriver.InvokeHelper(4, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
    } catch (const COleDispatchException&) {
    }
    return LONG{0};
  });
}

ORVENAL_API LONG KZAOMAddClass(LONG handle, const char* name, SHORT number1, SHORT number2) {
  return RunExport(__func__, kThrew, [&] {
    CPlanningEngine* session = SessionOf(handle);
    // Before the classes are begun there is nowhere to add a class.
    if (!session || !session->ClassesDriver.m_lpDispatch) return LONG{-1};
    // The old class and what hangs under it are dropped before the new object is created. If that
    // fails, later clusters are refused with -1 instead of ending up under the previous class.
    session->CurrentClass.reset();
    session->CurrentCluster.reset();
    session->CurrentClusterFood.reset();
    auto object = CreateObject("Trevan.Class.1");
    if (!object) return LONG{-110};
    return Automated([&] {
      PutText(*object, 5, name ? name : "");
      PutShort(*object, 6, number1);
      PutShort(*object, 7, number2);
      AddTo(session->ClassesDriver, *object);
      // The class becomes current after a successful add, so clusters cannot be attached to one
      // the engine did not take.
      session->CurrentClass = std::move(object);
      return LONG{0};
    });
  });
}

// Works like KZAOMAddClass one level down: -1 without a current class, -120 when the object cannot
// be created, -990 when the engine reports a failure.
ORVENAL_API LONG KZAOMAddCluster(LONG handle, const char* name, SHORT number) {
  return RunExport(__func__, kThrew, [&] {
    CPlanningEngine* session = SessionOf(handle);
    if (!session || !session->CurrentClass) return LONG{-1};
    session->CurrentCluster.reset();
    session->CurrentClusterFood.reset();
    auto object = CreateObject("Trevan.Cluster.1");
    if (!object) return LONG{-120};
    return Automated([&] {
      PutText(*object, 5, name ? name : "");
      PutShort(*object, 6, number);
      AddTo(*session->CurrentClass, *object);
      session->CurrentCluster = std::move(object);
      return LONG{0};
    });
  });
}

// Needs a current cluster. The food added here stays current for a single KZAOMAddQuantitiesToFood
// call.
ORVENAL_API LONG KZAOMAddFoodstuffToCluster(LONG handle, const char* name, float value) {
  return RunExport(__func__, kThrew, [&] {
    CPlanningEngine* session = SessionOf(handle);
    if (!session || !session->CurrentCluster) return LONG{-1};
    session->CurrentClusterFood.reset();
    auto object = CreateObject("Trevan.ClusterFood.1");
    if (!object) return LONG{-130};
    return Automated([&] {
      PutText(*object, 5, name ? name : "");
      PutFloat(*object, 6, value);
      AddTo(*session->CurrentCluster, *object);
      session->CurrentClusterFood = std::move(object);
      return LONG{0};
    });
  });
}

ORVENAL_API LONG KZAOMAddQuantitiesToFood(LONG handle, const char* name, float quantity1, float quantity2,
                                          float quantity3, float quantity4, float quantity5) {
  return RunExport(__func__, kThrew, [&] {
    CPlanningEngine* session = SessionOf(handle);
    // Each cluster food takes exactly one quantity: a second call finds none.
    if (!session || !session->CurrentClusterFood) return LONG{-1};
    // Taking the food out of the session first uses it up even when the call then fails with -140
    // or -990; a retry has to add the food again.
    const auto cluster_food = std::move(session->CurrentClusterFood);
    const auto object = CreateObject("Trevan.FoodQuantity.1");
    if (!object) return LONG{-140};
    return Automated([&] {
      PutText(*object, 1, name ? name : "");
      const float quantities[5] = {quantity1, quantity2, quantity3, quantity4, quantity5};
      // The quantities go to consecutive properties: quantity1 with k = 0 to property 2, quantity5
      // with k = 4 to property 6.
      for (int k = 0; k < 5; ++k) PutFloat(*object, 2 + k, quantities[k]);
      AddTo(*cluster_food, *object);
      return LONG{0};
    });
  });
}

ORVENAL_API LONG KZAOMDelTmpObjForClassLoad(LONG handle) {
  return RunExport(__func__, LONG{-1}, [&] { return SessionOf(handle) ? LONG{0} : LONG{-1}; });
}

// Analysis, optimization and education run share RunEngine and differ in the method id alone.
ORVENAL_API LONG KZAOMAnalysis(LONG handle) {
  return RunExport(__func__, kThrew, [&] { return RunEngine(handle, 9); });
}

ORVENAL_API LONG KZAOMOzmOptimization(LONG handle) {
  return RunExport(__func__, kThrew, [&] { return RunEngine(handle, 8); });
}

ORVENAL_API LONG KZAOMEducationOpt(LONG handle) {
  return RunExport(__func__, kThrew, [&] { return RunEngine(handle, 10); });
}

// A result of 0 can also mean that there is no session or engine. A dispatch failure is not caught
// here and goes to the export guard.
ORVENAL_API float KZAOMGetKestilValue(LONG handle) {
  return RunExport(__func__, 0.0f, [&] {
    CPlanningEngine* session = SessionOf(handle);
    float value = 0;
    if (session && session->Engine) session->Engine->InvokeHelper(12, DISPATCH_PROPERTYGET, VT_R4, &value, nullptr);
    return value;
  });
}

// Nothing is reported back: a switched-off dump, a null path, a missing engine and a failed engine
// call all end silently.
ORVENAL_API void KZAOMDump(LONG handle, const char* path) {
  RunExport(__func__, [&] {
    if (!KTGetNTSQLAllowDumpFile() || !path) return;
    CPlanningEngine* session = SessionOf(handle);
    if (!session || !session->Engine || !KTGetNTSQLAllowDumpFile()) return;
    try {
      session->Engine->InvokeHelper(19, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR, path);
    } catch (const COleDispatchException&) {
    }
  });
}
