/*
 * Provides run-time class information: kind checks, creation by name and the registry behind both
 * creation paths. Classes are compared by address or by name, because one class may be described
 * by several CRuntimeClass objects. The registry holds plain pointers under a mutex, so a
 * description must outlive its registration.
 */
#include "framework/object.h"

#include <cstring>
#include <mutex>
#include <vector>

namespace {

struct Registry {
  std::mutex mutex;
  std::vector<const CRuntimeClass*> classes;  // in order of registration
};

Registry& TheRegistry() {
  // Being local to the function, the registry is constructed on first use, even when that happens
  // during static initialization of another source.
  static Registry registry;
  return registry;
}

}  // namespace

// Schema 0xFFFF marks a class that cannot be stored; IsSerializable tests for it.
const CRuntimeClass CObject::classCObject = {"CObject", int(sizeof(CObject)), 0xFFFF, nullptr, nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

void CObject::Serialize(CArchive&) {}

bool CObject::IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }

bool CObject::IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }

CObject* CRuntimeClass::CreateObject() const {
  if (m_pfnCreateObject) return m_pfnCreateObject();
  // A class seen through another deliverable's copy may still be creatable through the registry.
  const CRuntimeClass* registered = FromName(m_lpszClassName);
  return registered && registered->m_pfnCreateObject ? registered->m_pfnCreateObject() : nullptr;
}

bool CRuntimeClass::HasName(const char* name) const { return name && std::strcmp(m_lpszClassName, name) == 0; }

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
  if (!base) return false;
  for (const CRuntimeClass* cls = this; cls; cls = cls->m_pBaseClass)
    if (cls == base || cls->HasName(base->m_lpszClassName)) return true;
  return false;
}

void CRuntimeClass::Register(const CRuntimeClass* cls) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  registry.classes.push_back(cls);
}

void CRuntimeClass::Unregister(const CRuntimeClass* cls) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  // Searching from the back removes the latest registration of cls and leaves an earlier duplicate
  // in place.
  for (auto it = registry.classes.end(); it != registry.classes.begin();) {
    --it;
    if (*it == cls) {
      registry.classes.erase(it);
      return;
    }
  }
}

const CRuntimeClass* CRuntimeClass::FromName(const char* name) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  // The newest registration of a name wins.
  for (auto it = registry.classes.rbegin(); it != registry.classes.rend(); ++it)
    if ((*it)->HasName(name)) return *it;
  return nullptr;
}

CObject* CRuntimeClass::CreateObject(const char* name) {
  const CRuntimeClass* cls = FromName(name);
  // FromName has released the mutex by now, so a constructor may itself use the registry.
  return cls ? cls->CreateObject() : nullptr;
}
