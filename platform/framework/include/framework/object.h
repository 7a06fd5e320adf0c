#pragma once
// CObject and its run-time class information. Every deliverable carries its own copy of the shared
// classes, so class checks and creation by name compare class names, never CRuntimeClass addresses.

#include "framework/api.h"
#include "framework/types.h"

class CArchive;
class CObject;

// A schema with this bit set accepts older schemas on reading; the object asks GetObjectSchema.
inline constexpr UINT VERSIONABLE_SCHEMA = 0x80000000u;

struct FRAMEWORK_API CRuntimeClass {
  const char* m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;  // 0xFFFF: not serialisable
  CObject* (*m_pfnCreateObject)();
  const CRuntimeClass* m_pBaseClass;

  // A new object of the class, or null when the class cannot be created by name.
  CObject* CreateObject() const;
  bool IsDerivedFrom(const CRuntimeClass* base) const;
  bool HasName(const char* name) const;

  // The per-process registry of the classes an archive may create by name. The most recent
  // registration of a name wins; a deliverable that unloads takes its registrations with it.
  static void Register(const CRuntimeClass* cls);
  static void Unregister(const CRuntimeClass* cls);
  static const CRuntimeClass* FromName(const char* name);
  static CObject* CreateObject(const char* name);
};

// Registers a class for the lifetime of the static object that holds it (one per class and deliverable).
class FRAMEWORK_API ClassRegistration {
 public:
  explicit ClassRegistration(const CRuntimeClass* cls) : cls_(cls) { CRuntimeClass::Register(cls); }
  ~ClassRegistration() { CRuntimeClass::Unregister(cls_); }
  ClassRegistration(const ClassRegistration&) = delete;
  ClassRegistration& operator=(const ClassRegistration&) = delete;

 private:
  const CRuntimeClass* cls_;
};

class FRAMEWORK_API CObject {
 public:
  static const CRuntimeClass classCObject;
  virtual const CRuntimeClass* GetRuntimeClass() const;
  virtual ~CObject() = default;
  virtual void Serialize(CArchive& ar);
  virtual void AssertValid() const {}

  bool IsSerializable() const;
  bool IsKindOf(const CRuntimeClass* cls) const;

 protected:
  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)             \
 public:                                        \
  static const CRuntimeClass class##class_name; \
  const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();

#define DECLARE_SERIAL(class_name) \
  DECLARE_DYNCREATE(class_name)    \
  friend CArchive& operator>>(CArchive& ar, class_name*& object);

#define FRAMEWORK_RUNTIME_CLASS_(class_name, base_name, schema, create)                                      \
  const CRuntimeClass class_name::class##class_name = {#class_name, int(sizeof(class_name)), schema, create, \
                                                       RUNTIME_CLASS(base_name)};                            \
  const CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_name) FRAMEWORK_RUNTIME_CLASS_(class_name, base_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_name)                                  \
  CObject* class_name::CreateObject() { return new class_name; }                    \
  FRAMEWORK_RUNTIME_CLASS_(class_name, base_name, 0xFFFF, class_name::CreateObject) \
  static const ClassRegistration register_##class_name(RUNTIME_CLASS(class_name));

// The archive creates objects of the class by name; the object is owned by whoever reads it.
#define IMPLEMENT_SERIAL(class_name, base_name, schema)                             \
  CObject* class_name::CreateObject() { return new class_name; }                    \
  FRAMEWORK_RUNTIME_CLASS_(class_name, base_name, schema, class_name::CreateObject) \
  static const ClassRegistration register_##class_name(RUNTIME_CLASS(class_name));  \
  [[maybe_unused]] CArchive& operator>>(CArchive& ar, class_name*& object) {        \
    object = static_cast<class_name*>(ar.ReadObject(RUNTIME_CLASS(class_name)));    \
    return ar;                                                                      \
  }
