// Classes registered under their class ids for one test, each made by its
// creator function, and revoked when the registry ends.  The first
// registration of a class id serves, so a registry filled before a
// fixture's stand-ins puts the real classes in their place.
#pragma once

#include <vector>

#include "com/objbase.h"
#include "com/server.h"
#include "symstore/omfmodel.h"
#include "symstore/omfmodule.h"
#include "symstore/omfplace.h"

namespace symstoretest {

class ClassRegistry {
 public:
  ClassRegistry() = default;
  ClassRegistry(const ClassRegistry&) = delete;
  ClassRegistry& operator=(const ClassRegistry&) = delete;
  ~ClassRegistry() {
    for (DWORD cookie : cookies_) CoRevokeClassObject(cookie);
  }

  bool Add(const CLSID& clsid, zc::CreatorFunction create) {
    auto factory = zc::MakeObject<Factory>(create);
    DWORD cookie = 0;
    if (CoRegisterClassObject(clsid, static_cast<IClassFactory*>(factory.Get()), CLSCTX_INPROC_SERVER,
                              REGCLS_MULTIPLEUSE, &cookie) != S_OK)
      return false;
    cookies_.push_back(cookie);
    return true;
  }
  // SymStore's model classes that the debugger's objects make by class id:
  // source, section, function, symbol and module.
  bool AddModelClasses() {
    return Add(symstore::CLSID_OmfSource, &symstore::COmfSource::CreateComObject) &&
           Add(symstore::CLSID_OmfSection, &symstore::COmfSection::CreateComObject) &&
           Add(symstore::CLSID_OmfFunction, &symstore::COmfFunction::CreateComObject) &&
           Add(symstore::CLSID_OmfSymbol, &symstore::COmfSymbol::CreateComObject) &&
           Add(symstore::CLSID_OmfModule, &symstore::COmfModule::CreateComObject);
  }

 private:
  class Factory : public zc::ComClass<Factory, IClassFactory> {
   public:
    explicit Factory(zc::CreatorFunction create) : create_(create) {}
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override { return create_(outer, riid, ppv); }
    HRESULT LockServer(BOOL) override { return S_OK; }

   private:
    zc::CreatorFunction create_;
  };
  std::vector<DWORD> cookies_;
};

}  // namespace symstoretest
