// Process-local objects: one instance per process, made on first use.
#pragma once

#include <mutex>
#include <new>

#include "mfc/exception.h"

// The base of an object kept by CProcessLocal.
class CNoTrackObject {
 public:
  virtual ~CNoTrackObject() = default;
};

template <class TYPE>
class CProcessLocal {
 public:
  CProcessLocal() = default;
  ~CProcessLocal() { delete m_pObject; }
  CProcessLocal(const CProcessLocal&) = delete;
  CProcessLocal& operator=(const CProcessLocal&) = delete;

  // The object, made on first use; the invalid-argument exception when it
  // cannot be made.
  TYPE* GetData() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_pObject == nullptr) {
      m_pObject = new (std::nothrow) TYPE;
      if (m_pObject == nullptr) AfxThrowInvalidArgException();
    }
    return m_pObject;
  }
  TYPE* operator->() { return GetData(); }
  operator TYPE*() { return GetData(); }

 private:
  std::mutex m_mutex;
  TYPE* m_pObject = nullptr;
};

#define PROCESS_LOCAL(class_name, ident_name) CProcessLocal<class_name> ident_name;
#define EXTERN_PROCESS_LOCAL(class_name, ident_name) extern CProcessLocal<class_name> ident_name;
