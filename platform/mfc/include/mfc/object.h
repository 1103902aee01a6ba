// CObject and run-time class information: dynamic creation by class or by
// name, kind tests, and the hooks that serialisation (CArchive) builds on.
// Also the debugging macros ASSERT, VERIFY and their relatives.
#pragma once

#include <cstddef>

#include "win/base.h"

class CObject;
class CArchive;

// Opaque iteration position of the lists and maps.
struct ZmfcPosition;
using POSITION = ZmfcPosition*;
#define BEFORE_START_POSITION ((POSITION)-1L)

// A schema number ORed with this flag lets an archive load older schemas;
// the object then asks CArchive::GetObjectSchema which one it reads.
#define VERSIONABLE_SCHEMA (0x80000000u)

struct CRuntimeClass {
  LPCSTR m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;  // 0xFFFF: not serialisable
  CObject* (*m_pfnCreateObject)();
  CRuntimeClass* m_pBaseClass;
  CRuntimeClass* m_pNextClass;  // link of the process-wide class list

  // A new object of the class, or NULL when it cannot be created
  // dynamically (or memory runs out).
  CObject* CreateObject();
  BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;

  // Classes are found by their exact name among every class declared with
  // IMPLEMENT_DYNAMIC, IMPLEMENT_DYNCREATE or IMPLEMENT_SERIAL in a loaded
  // module.
  static CRuntimeClass* FromName(LPCSTR lpszClassName);
  static CObject* CreateObject(LPCSTR lpszClassName);

  // Archive form: WORD schema, WORD name length, the name's bytes.
  void Store(CArchive& ar) const;
  // The class named in the archive (NULL when unknown or malformed); the
  // stored schema goes to *pwSchemaNum.
  static CRuntimeClass* Load(CArchive& ar, UINT* pwSchemaNum);
};

namespace zmfc {
// Adds a class to the process-wide list for its lifetime (the lifetime of
// its module).
class ClassRegistrar {
 public:
  explicit ClassRegistrar(CRuntimeClass* c);
  ~ClassRegistrar();
  ClassRegistrar(const ClassRegistrar&) = delete;
  ClassRegistrar& operator=(const ClassRegistrar&) = delete;

 private:
  CRuntimeClass* class_;
};
}  // namespace zmfc

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)       \
 public:                                  \
  static CRuntimeClass class##class_name; \
  virtual CRuntimeClass* GetRuntimeClass() const;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();

#define DECLARE_SERIAL(class_name) \
  DECLARE_DYNCREATE(class_name)    \
  friend CArchive& operator>>(CArchive& ar, class_name*& pOb);

#define ZMFC_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew)                              \
  CRuntimeClass class_name::class##class_name = {#class_name, (int)sizeof(class_name),        (UINT)(wSchema), \
                                                 pfnNew,      RUNTIME_CLASS(base_class_name), nullptr};        \
  static ::zmfc::ClassRegistrar zmfcRegistrar_##class_name(&class_name::class##class_name);                    \
  CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
  ZMFC_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)         \
  CObject* class_name::CreateObject() { return new class_name; } \
  ZMFC_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                                \
  CObject* class_name::CreateObject() { return new class_name; }                              \
  ZMFC_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, class_name::CreateObject) \
  [[maybe_unused]] CArchive& operator>>(CArchive& ar, class_name*& pOb) {                     \
    pOb = static_cast<class_name*>(::zmfc::ReadObjectFrom(ar, RUNTIME_CLASS(class_name)));    \
    return ar;                                                                                \
  }

namespace zmfc {
// CArchive::ReadObject, callable where only this header is seen.
CObject* ReadObjectFrom(CArchive& ar, const CRuntimeClass* pClass);
}  // namespace zmfc

class CObject {
 public:
  static CRuntimeClass classCObject;
  virtual CRuntimeClass* GetRuntimeClass() const;
  virtual ~CObject();

  BOOL IsKindOf(const CRuntimeClass* pClass) const;
  BOOL IsSerializable() const;
  virtual void Serialize(CArchive& ar);
  virtual void AssertValid() const {}

 protected:
  CObject() = default;

 public:
  CObject(const CObject&) = delete;
  CObject& operator=(const CObject&) = delete;
};

// Debugging aids.  In builds with _DEBUG a failed ASSERT prints the file
// and line to stderr; otherwise ASSERT evaluates nothing.  VERIFY always
// evaluates its expression.
namespace zmfc {
void AssertFailed(const char* file, int line, const char* expr);
}
#ifdef _DEBUG
#define ASSERT(f) ((f) ? (void)0 : ::zmfc::AssertFailed(__FILE__, __LINE__, #f))
#define VERIFY(f) ASSERT(f)
#else
#define ASSERT(f) ((void)0)
#define VERIFY(f) ((void)(f))
#endif
#define ASSERT_VALID(p) ASSERT((p) != nullptr)
#define ASSERT_KINDOF(class_name, p) ASSERT((p)->IsKindOf(RUNTIME_CLASS(class_name)))
#define ASSERT_POINTER(p, type) ASSERT((p) != nullptr)
#define ASSERT_NULL_OR_POINTER(p, type) ((void)0)
#define DEBUG_ONLY(f) ((void)0)

// A checked downcast: NULL when the object is not of the class.
template <class T>
T* DYNAMIC_DOWNCAST_impl(CObject* p, const CRuntimeClass* c) {
  return (p != nullptr && p->IsKindOf(c)) ? static_cast<T*>(p) : nullptr;
}
#define DYNAMIC_DOWNCAST(class_name, object) (::DYNAMIC_DOWNCAST_impl<class_name>((object), RUNTIME_CLASS(class_name)))

namespace zmfc {
// A new object of class pClass (null: none) when it is a T, kind being
// RUNTIME_CLASS(T); else null, and what was made is deleted.
template <class T>
T* CreateObjectOf(CRuntimeClass* pClass, const CRuntimeClass* kind) {
  CObject* obj = pClass ? pClass->CreateObject() : nullptr;
  if (T* p = DYNAMIC_DOWNCAST_impl<T>(obj, kind)) return p;
  delete obj;
  return nullptr;
}
}  // namespace zmfc
#define STATIC_DOWNCAST(class_name, object) (static_cast<class_name*>(object))
