#include "mfc/object.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include "mfc/archive.h"

namespace {

std::mutex& ClassListMutex() {
  static std::mutex m;
  return m;
}
CRuntimeClass* g_firstClass = nullptr;

// Registrations of each class.  A second copy of a library loaded in the
// process binds its registrar to the first copy's class object, so one
// class can be registered twice: it is linked once and unlinked with its
// last registrar.
std::map<CRuntimeClass*, int>& Registrations() {
  static std::map<CRuntimeClass*, int>* counts = new std::map<CRuntimeClass*, int>;
  return *counts;
}

}  // namespace

namespace zmfc {

ClassRegistrar::ClassRegistrar(CRuntimeClass* c) : class_(c) {
  std::lock_guard<std::mutex> lock(ClassListMutex());
  if (Registrations()[c]++ > 0) return;
  c->m_pNextClass = g_firstClass;
  g_firstClass = c;
}

ClassRegistrar::~ClassRegistrar() {
  std::lock_guard<std::mutex> lock(ClassListMutex());
  auto it = Registrations().find(class_);
  if (it != Registrations().end() && --it->second > 0) return;
  if (it != Registrations().end()) Registrations().erase(it);
  for (CRuntimeClass** p = &g_firstClass; *p; p = &(*p)->m_pNextClass) {
    if (*p == class_) {
      *p = class_->m_pNextClass;
      break;
    }
  }
}

void AssertFailed(const char* file, int line, const char* expr) {
  std::fprintf(stderr, "%s(%d): assertion failed: %s\n", file, line, expr);
}

CObject* ReadObjectFrom(CArchive& ar, const CRuntimeClass* pClass) { return ar.ReadObject(pClass); }

}  // namespace zmfc

CRuntimeClass CObject::classCObject = {"CObject", (int)sizeof(CObject), 0xFFFF, nullptr, nullptr, nullptr};
static zmfc::ClassRegistrar zmfcRegistrar_CObject(&CObject::classCObject);

CRuntimeClass* CObject::GetRuntimeClass() const { return &CObject::classCObject; }
CObject::~CObject() = default;

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const { return GetRuntimeClass()->IsDerivedFrom(pClass); }

BOOL CObject::IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }

void CObject::Serialize(CArchive&) {}

CObject* CRuntimeClass::CreateObject() {
  if (!m_pfnCreateObject) return nullptr;
  try {
    return m_pfnCreateObject();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
  for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass) {
    if (c == pBaseClass) return TRUE;
  }
  return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR lpszClassName) {
  if (!lpszClassName) return nullptr;
  std::lock_guard<std::mutex> lock(ClassListMutex());
  for (CRuntimeClass* c = g_firstClass; c; c = c->m_pNextClass) {
    if (std::strcmp(c->m_lpszClassName, lpszClassName) == 0) return c;
  }
  return nullptr;
}

CObject* CRuntimeClass::CreateObject(LPCSTR lpszClassName) {
  CRuntimeClass* c = FromName(lpszClassName);
  return c ? c->CreateObject() : nullptr;
}

void CRuntimeClass::Store(CArchive& ar) const {
  WORD nLen = static_cast<WORD>(std::strlen(m_lpszClassName));
  ar << static_cast<WORD>(m_wSchema) << nLen;
  ar.Write(m_lpszClassName, nLen);
}

CRuntimeClass* CRuntimeClass::Load(CArchive& ar, UINT* pwSchemaNum) {
  WORD wSchema = 0;
  WORD nLen = 0;
  ar >> wSchema >> nLen;
  char name[64];
  if (nLen >= sizeof(name) || ar.Read(name, nLen) != nLen) return nullptr;
  name[nLen] = '\0';
  if (pwSchemaNum) *pwSchemaNum = wSchema;
  return FromName(name);
}
