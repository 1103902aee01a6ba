// IClassFactory: the class object of an in-process server.
#pragma once

#include "com/base.h"

struct IClassFactory : public IUnknown {
  // outer non-NULL: the object becomes part of an aggregate and riid must
  // be IID_IUnknown; a class that cannot be aggregated answers
  // CLASS_E_NOAGGREGATION.
  virtual HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) = 0;
  // TRUE keeps the server loaded while the lock is held.
  virtual HRESULT LockServer(BOOL lock) = 0;

 protected:
  ~IClassFactory() = default;
};
using LPCLASSFACTORY = IClassFactory*;

extern const IID IID_IClassFactory;
ZC_DECLARE_IID(IClassFactory, IID_IClassFactory);
