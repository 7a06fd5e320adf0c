// The result readers: the engine's result classes, their clusters and foods, and its result nutrients,
// copied one object at a time into the host's records, with plain texts or with buffers for the host.

#include <cstdlib>
#include <cstring>

#include "frame/library.h"
#include "orvenal/orvenal.h"
#include "session/planning_session.h"

namespace {

// Property 1 serves collections and single elements alike: ReadClass and ReadCluster call this on
// the class or cluster itself to fill m_count.
LONG Count(COleDispatchDriver& collection) {
  LONG count = 0;
  collection.InvokeHelper(1, DISPATCH_PROPERTYGET, VT_I4, &count, nullptr);
  return count;
}

// The framework turns the returned BSTR into the CString, so callers get their own copy and have
// no BSTR to free.
CString Text(COleDispatchDriver& object, DISPID id) {
  CString text;
  object.InvokeHelper(id, DISPATCH_PROPERTYGET, VT_BSTR, &text, nullptr);
  return text;
}

float Float(COleDispatchDriver& object, DISPID id) {
  float value = 0;
  object.InvokeHelper(id, DISPATCH_PROPERTYGET, VT_R4, &value, nullptr);
  return value;
}

// Steps 2 and 3 of a read: the slot's old object released, the parent's element of the index in it, or
// nothing when the parent is missing or has no such element.
void ReadElement(COleDispatchDriver* parent, std::unique_ptr<COleDispatchDriver>& slot, LONG index) {
  // Emptying the slot before the parent is checked means that a read that finds nothing leaves it
  // null. The callers rely on this: they test the slot afterwards and would otherwise copy the
  // previous object again.
  slot.reset();
  if (!parent || !parent->m_lpDispatch) return;
  VARIANT at;
  at.vt = VT_I2;
  // The index travels as a 16-bit VT_I2, so it has to lie between -32768 and 32767 to arrive
  // unchanged.
  at.iVal = static_cast<SHORT>(index);
  VARIANT element;
  parent->InvokeHelper(0, DISPATCH_METHOD, VT_VARIANT, &element, VTS_VARIANT, &at);
  // The reference held by the returned variant passes to the new driver, which releases it when
  // the slot is next reset. Clearing the variant here as well would release it twice.
  if (element.vt == VT_DISPATCH && element.pdispVal) slot = std::make_unique<COleDispatchDriver>(element.pdispVal);
}

// The plain form: the field points at the session's copy of the text.
void SetPlain(CPlanningEngine& session, const char*& field, const CString& text) {
  // The key is the address of the host's field, not the record's content. A std::map leaves its
  // other entries in place when one is added, so pointers already given out for other fields stay
  // valid.
  std::string& kept = session.PlainTexts[&field];
  kept = static_cast<const char*>(text);
  field = kept.c_str();
}

// The buffer form: the old buffer freed, a new one with the text; the plain field emptied.
void SetBuffer(const char*& plain, char*& buffer, LONG& flag, const CString& text) {
  // The plain field gets an empty literal instead of null, so a host that reads it after a buffer
  // read finds a zero-ended text.
  plain = "";
  // Flag 1 marks a buffer allocated by an earlier read. A new record must therefore arrive with
  // the flag at 0, since a stray 1 would make this free an arbitrary pointer.
  if (flag == 1) std::free(buffer);
  // Pointer and flag are cleared before the allocation, so if it fails the record holds no freed
  // pointer and a later FreeBuffer does nothing.
  buffer = nullptr;
  flag = 0;
  // One byte more for the ending zero: a text of 5 characters takes 6 bytes, and an empty text
  // still gets a buffer of 1.
  const auto size = static_cast<std::size_t>(text.GetLength()) + 1;
  buffer = static_cast<char*>(std::malloc(size));
  if (!buffer) throw std::bad_alloc();
  std::memcpy(buffer, static_cast<const char*>(text), size);
  flag = 1;
}

// Clearing the flag makes a second call on the same record harmless.
void FreeBuffer(char*& buffer, LONG& flag) {
  if (flag == 0) return;
  std::free(buffer);
  buffer = nullptr;
  flag = 0;
}

// The result is 0 both for a class that was copied and for an index that has none; in the second
// case the record stays as it came. The class read here becomes the parent for ReadCluster.
template <typename Record>
LONG ReadClass(LONG handle, LONG index, Record* record, bool buffers) {
  CPlanningEngine* session = SessionOf(handle);
  if (!session || !record) return -310;
  ReadElement(&session->ResultClassesDriver, session->CurrentResultClass, index);
  COleDispatchDriver* object = session->CurrentResultClass.get();
  if (!object) return 0;
  // The name is fetched before the record is touched, so a failure of this call leaves the host's
  // old text and buffer in place.
  const CString name = Text(*object, 3);
  if (buffers)
    SetBuffer(record->m_name, record->m_nameBuffer, record->m_bufferFlag, name);
  else
    SetPlain(*session, record->m_name, name);
  record->m_count = Count(*object);
  record->m_value5 = Float(*object, 5);
  record->m_value4 = Float(*object, 4);
  return 0;
}

// The index counts within the class last read, so a class read has to come first. Without a
// current class the slot is emptied, the record is left alone and the result is 0.
LONG ReadCluster(LONG handle, LONG index, ResultClusterRecord* record, bool buffers) {
  CPlanningEngine* session = SessionOf(handle);
  if (!session || !record) return -320;
  ReadElement(session->CurrentResultClass.get(), session->CurrentResultCluster, index);
  COleDispatchDriver* object = session->CurrentResultCluster.get();
  if (!object) return 0;
  const CString name = Text(*object, 3);
  if (buffers)
    SetBuffer(record->m_name, record->m_nameBuffer, record->m_bufferFlag, name);
  else
    SetPlain(*session, record->m_name, name);
  record->m_count = Count(*object);
  // VT_I2 writes two bytes, so the value is received in a SHORT and assigned to the record's field
  // afterwards.
  SHORT number = 0;
  object->InvokeHelper(4, DISPATCH_PROPERTYGET, VT_I2, &number, nullptr);
  record->m_number = number;
  return 0;
}

// Last level of the chain class, cluster, food: the index refers to the cluster that ReadCluster
// left current. To reach food 2 of cluster 1 in class 0, the host reads class 0, then cluster 1,
// then food 2.
LONG ReadFood(LONG handle, LONG index, ResultFoodRecord* record, bool buffers) {
  CPlanningEngine* session = SessionOf(handle);
  if (!session || !record) return -330;
  ReadElement(session->CurrentResultCluster.get(), session->CurrentResultFood, index);
  COleDispatchDriver* object = session->CurrentResultFood.get();
  if (!object) return 0;
  // Both texts are fetched before either is stored, so a failure on the second does not leave a
  // new first text beside an old second one.
  const CString text1 = Text(*object, 1), text2 = Text(*object, 2);
  if (buffers) {
    // The two texts have separate flags, so each buffer is replaced and freed on its own.
    SetBuffer(record->m_text1, record->m_text1Buffer, record->m_text1Flag, text1);
    SetBuffer(record->m_text2, record->m_text2Buffer, record->m_text2Flag, text2);
  } else {
    SetPlain(*session, record->m_text1, text1);
    SetPlain(*session, record->m_text2, text2);
  }
  record->m_value3 = Float(*object, 3);
  return 0;
}

// The result nutrients form a flat collection, so this read needs KZAOMBeginResultNutrients but no
// class, cluster or food read before it.
LONG ReadNutrient(LONG handle, LONG index, ResultNutrientRecord* record, bool buffers) {
  CPlanningEngine* session = SessionOf(handle);
  if (!session || !record) return -410;
  ReadElement(&session->ResultNutrientsDriver, session->CurrentResultNutrient, index);
  COleDispatchDriver* object = session->CurrentResultNutrient.get();
  if (!object) return 0;
  const CString code = Text(*object, 1);
  if (buffers)
    SetBuffer(record->m_code, record->m_codeBuffer, record->m_bufferFlag, code);
  else
    SetPlain(*session, record->m_code, code);
  record->m_value3 = Float(*object, 3);
  record->m_value2 = Float(*object, 2);
  return 0;
}

// The member pointer picks which collection driver is refilled. The old collection is let go
// first, so if the property get fails the driver stays empty and CountOf then reports -1.
LONG Begin(LONG handle, COleDispatchDriver CPlanningEngine::*driver, DISPID id, LONG no_session) {
  CPlanningEngine* session = SessionOf(handle);
  if (!session) return no_session;
  try {
    (session->*driver).AttachDispatch(nullptr);
    if (!session->Engine) return 0;
    IDispatch* collection = nullptr;
    session->Engine->InvokeHelper(id, DISPATCH_PROPERTYGET, VT_DISPATCH, &collection, nullptr);
    (session->*driver).AttachDispatch(collection);
  } catch (const COleDispatchException&) {
  }
  // A dispatch failure ends here too, so 0 does not prove that there is a collection; the count
  // export shows that.
  return 0;
}

// A result of -1 means no session or no collection, while 0 means a collection without elements.
LONG CountOf(LONG handle, COleDispatchDriver CPlanningEngine::*driver) {
  CPlanningEngine* session = SessionOf(handle);
  // Before its begin export there is no collection to count.
  if (!session || !(session->*driver).m_lpDispatch) return -1;
  return Count(session->*driver);
}

}  // namespace

ORVENAL_API LONG KZAOMBeginResultClasses(LONG handle) {
  return RunExport(__func__, LONG{-300},
                   [&] { return Begin(handle, &CPlanningEngine::ResultClassesDriver, 18, -300); });
}

ORVENAL_API LONG KZAOMReadResultClassesCount(LONG handle) {
  return RunExport(__func__, LONG{-1}, [&] { return CountOf(handle, &CPlanningEngine::ResultClassesDriver); });
}

ORVENAL_API LONG KZAOMReadResultClass(LONG handle, LONG index, ResultClassRecord* record) {
  return RunExport(__func__, LONG{-310}, [&] { return ReadClass(handle, index, record, false); });
}

// The UC readers fill malloc buffers that belong to the record, not the session, so they outlast
// the session until the matching KZAOMDelBuffer export or the next UC read frees them.
ORVENAL_API LONG KZAOMReadResultClassUC(LONG handle, LONG index, ResultClassRecord* record) {
  return RunExport(__func__, LONG{-310}, [&] { return ReadClass(handle, index, record, true); });
}

ORVENAL_API LONG KZAOMReadResultCluster(LONG handle, LONG index, ResultClusterRecord* record) {
  return RunExport(__func__, LONG{-320}, [&] { return ReadCluster(handle, index, record, false); });
}

ORVENAL_API LONG KZAOMReadResultClusterUC(LONG handle, LONG index, ResultClusterRecord* record) {
  return RunExport(__func__, LONG{-320}, [&] { return ReadCluster(handle, index, record, true); });
}

ORVENAL_API LONG KZAOMReadResultFood(LONG handle, LONG index, ResultFoodRecord* record) {
  return RunExport(__func__, LONG{-330}, [&] { return ReadFood(handle, index, record, false); });
}

ORVENAL_API LONG KZAOMReadResultFoodUC(LONG handle, LONG index, ResultFoodRecord* record) {
  return RunExport(__func__, LONG{-330}, [&] { return ReadFood(handle, index, record, true); });
}

ORVENAL_API LONG KZAOMBeginResultNutrients(LONG handle) {
  return RunExport(__func__, LONG{-400},
                   [&] { return Begin(handle, &CPlanningEngine::ResultNutrientsDriver, 7, -400); });
}

ORVENAL_API LONG KZAOMReadResultNutrientsCount(LONG handle) {
  return RunExport(__func__, LONG{-1}, [&] { return CountOf(handle, &CPlanningEngine::ResultNutrientsDriver); });
}

ORVENAL_API LONG KZAOMReadResultNutrient(LONG handle, LONG index, ResultNutrientRecord* record) {
  return RunExport(__func__, LONG{-410}, [&] { return ReadNutrient(handle, index, record, false); });
}

ORVENAL_API LONG KZAOMReadResultNutrientUC(LONG handle, LONG index, ResultNutrientRecord* record) {
  return RunExport(__func__, LONG{-410}, [&] { return ReadNutrient(handle, index, record, true); });
}

// The buffer comes from this library's malloc, so the host returns it here instead of freeing it
// with its own runtime.
ORVENAL_API void KZAOMDelBufferResultClassUC(ResultClassRecord* record) {
  RunExport(__func__, [&] {
    if (record) FreeBuffer(record->m_nameBuffer, record->m_bufferFlag);
  });
}

ORVENAL_API void KZAOMDelBufferResultClusterUC(ResultClusterRecord* record) {
  RunExport(__func__, [&] {
    if (record) FreeBuffer(record->m_nameBuffer, record->m_bufferFlag);
  });
}

ORVENAL_API void KZAOMDelBufferResultNutrientUC(ResultNutrientRecord* record) {
  RunExport(__func__, [&] {
    if (record) FreeBuffer(record->m_codeBuffer, record->m_bufferFlag);
  });
}

ORVENAL_API void KZAOMDelBufferResultFoodUC(ResultFoodRecord* record) {
  RunExport(__func__, [&] {
    if (!record) return;
    FreeBuffer(record->m_text1Buffer, record->m_text1Flag);
    FreeBuffer(record->m_text2Buffer, record->m_text2Flag);
  });
}
