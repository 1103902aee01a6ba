/*
 * Answers the object-file manager's automation interfaces from one OmfProgram held in memory.
 * OmfWorld publishes its program through a static pointer, sets the manager object on the host and
 * registers factories for the module and section classes. The fakes read the model at the time of
 * each call, so a test may fill it after the world is built. Callers get lists of names first and
 * then look each name up, receiving function or symbol objects that carry copied values. Because
 * the pointer is shared, only one OmfWorld can be in use at a time.
 */
#include "omfworld.h"

#include <algorithm>

#include "com/objbase.h"
#include "com/server.h"
#include "debuggerfakes/omfsymbolstub.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "symstore/iomf.h"
#include "symstore/omfmodel.h"
#include "symstore/omfmodule.h"
#include "symstore/omfplace.h"

namespace fxhistah {

namespace {

// Module and section objects are made by class factories that pass them no arguments, so they find
// the model here. The pointer is null outside the life of an OmfWorld, and the fakes use it
// without a test, so they may be called only while one exists.
OmfProgram*& Current() {
  static OmfProgram* program = nullptr;
  return program;
}

// Returns the keys of a map as an array of BSTR in the map's sorted order; an empty map gives an
// array of no elements. The caller owns the array through the VARIANT. VariantInit does not
// release earlier content, so the VARIANT must come in holding nothing that needs freeing.
template <class Map>
HRESULT Names(const Map& map, VARIANT* names) {
  SAFEARRAY* list = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(map.size()));
  LONG i = 0;
  for (const auto& entry : map) {
    BSTR b = zo::BstrFromAnsi(entry.first);
    SafeArrayPutElement(list, &i, b);
    // SafeArrayPutElement stores its own copy of the string, so the local one is freed on each
    // turn.
    SysFreeString(b);
    ++i;
  }
  VariantInit(names);
  names->vt = VT_ARRAY | VT_BSTR;
  names->parray = list;
  return S_OK;
}

// A class whose dispatch table names an interface answers for it.
template <class Self>
HRESULT AnswerFor(Self* self, REFIID riid, void** ppv) {
  // The null pointer only selects the overload of DispatchTableOf by its type and is never
  // followed. The overloads stand further down; they are found through the argument's namespace
  // when the template is instantiated.
  if (riid != DispatchTableOf(static_cast<Self*>(nullptr)).iid()) return E_NOINTERFACE;
  *ppv = static_cast<IDispatch*>(self);
  // The caller receives a reference of its own. The pointer handed out is the IDispatch one
  // whatever interface was asked for, so members have to be reached through Invoke.
  self->AddRef();
  return S_OK;
}

// Unlike FakeOmfSymbol it adds no QueryInterfaceExtra, which is how a caller tells a function from
// a symbol. Addresses travel as LONG: 0x80001000 becomes negative but keeps its bits, so the
// caller has to turn it back to unsigned.
class FakeOmfFunction : public zc::ComClass<FakeOmfFunction, zo::DispatchImpl<IDispatch, FakeOmfFunction>> {
 public:
  std::uint32_t start = 0;
  HRESULT GetStartAddress(LONG* address) {
    *address = static_cast<LONG>(start);
    return S_OK;
  }
};

class FakeOmfSymbol : public zc::ComClass<FakeOmfSymbol, zo::DispatchImpl<IDispatch, FakeOmfSymbol>> {
 public:
  OmfProgram::Symbol symbol;
  // S_FALSE is a success code too, so a caller has to compare with S_OK; SUCCEEDED would take
  // every symbol for automatic.
  HRESULT IsAutomatic() { return symbol.automatic ? S_OK : S_FALSE; }
  HRESULT GetAddress(LONG* address) {
    *address = static_cast<LONG>(symbol.address);
    return S_OK;
  }
  HRESULT QueryInterfaceExtra(REFIID riid, void** ppv) { return AnswerFor(this, riid, ppv); }
};

// A function or variable of the module by name: functions answer as
// function objects, variables as symbols.
class FakeOmfModule : public zc::ComClass<FakeOmfModule, zo::DispatchImpl<IDispatch, FakeOmfModule>> {
 public:
  // Answers S_FALSE for a name that is unknown or listed in notAttachable, and then leaves an
  // earlier attachment as it was. module_ points into the map, whose entries stay in place when
  // others are added, so it holds until that entry is erased.
  HRESULT AttachByName(BSTR name) {
    const std::string n = zo::AnsiFromBstr(name);
    OmfProgram& p = *Current();
    auto at = p.modules.find(n);
    if (at == p.modules.end() || std::count(p.notAttachable.begin(), p.notAttachable.end(), n)) return S_FALSE;
    module_ = &at->second;
    return S_OK;
  }
  // Asking for names before a successful attach is an error, unlike a module without functions,
  // which gives an empty list.
  HRESULT GetFunctionNames(VARIANT* names) { return module_ ? Names(module_->functions, names) : E_FAIL; }
  HRESULT GetAllVariableNames(VARIANT* names) { return module_ ? Names(module_->variables, names) : E_FAIL; }
  // Functions are searched before variables, so a name that is both comes back as a function.
  // Detach passes the new object's reference to the caller, who has to release it. An unknown name
  // gives S_FALSE and a null object.
  HRESULT GetFunctionInModule(BSTR name, IDispatch** object) {
    *object = nullptr;
    if (!module_) return E_FAIL;
    const std::string n = zo::AnsiFromBstr(name);
    if (auto f = module_->functions.find(n); f != module_->functions.end()) {
      auto function = zc::MakeObject<FakeOmfFunction>();
      function->start = f->second;
      *object = function.Detach();
      return S_OK;
    }
    if (auto v = module_->variables.find(n); v != module_->variables.end()) {
      auto symbol = zc::MakeObject<FakeOmfSymbol>();
      symbol->symbol = v->second;
      *object = symbol.Detach();
      return S_OK;
    }
    return S_FALSE;
  }

 private:
  const OmfProgram::Module* module_ = nullptr;
};

class FakeOmfSection : public zc::ComClass<FakeOmfSection, zo::DispatchImpl<IDispatch, FakeOmfSection>> {
 public:
  HRESULT AttachByModuleAddress(LONG address) { return Attach(address, true); }
  HRESULT AttachByAddress(LONG address) { return Attach(address, false); }
  // With no section attached, both questions answer S_FALSE, the same as a plain no.
  HRESULT IsProgram() { return section_ && section_->program ? S_OK : S_FALSE; }
  HRESULT IsCode16() { return section_ && section_->code16 ? S_OK : S_FALSE; }

 private:
  // The old section is dropped first, so a failed attach leaves none. The comparison is unsigned,
  // which keeps addresses from 0x80000000 up in order, and the end is excluded. With moduleAttach
  // false, 0x4800 in 0x4000 to 0x5000 is missed by AttachByModuleAddress and found by
  // AttachByAddress. There is no early exit, so the last of several overlapping sections wins.
  HRESULT Attach(LONG address, bool byModule) {
    section_ = nullptr;
    for (const OmfProgram::Section& s : Current()->sections)
      if (ULONG(address) >= s.start && ULONG(address) < s.end && (s.moduleAttach || !byModule)) section_ = &s;
    return section_ ? S_OK : S_FALSE;
  }
  // Points into the model's vector, so sections must not be added or replaced while an object is
  // attached.
  const OmfProgram::Section* section_ = nullptr;
};

class FakeOmf : public zc::ComClass<FakeOmf, zo::DispatchImpl<IDispatch, FakeOmf>> {
 public:
  HRESULT GetModuleNames(VARIANT* names) { return Names(Current()->modules, names); }
  HRESULT GetStaticVariableNames(VARIANT* names) { return Names(Current()->statics, names); }
  // The address of a static is the scope it is found in.
  HRESULT GetSymbolAddress(BSTR name, LONG* address) {
    *address = -1;
    const auto& statics = Current()->statics;
    auto at = statics.find(zo::AnsiFromBstr(name));
    if (at == statics.end()) return S_FALSE;
    *address = static_cast<LONG>(at->second.address);
    return S_OK;
  }
  // The scope has to equal the symbol's address. A static at 0x100 is found with scope 0x100, as
  // GetSymbolAddress gives it, and any other scope answers S_FALSE.
  HRESULT GetSymbolInScope(BSTR name, LONG scope, IDispatch** object) {
    *object = nullptr;
    const auto& statics = Current()->statics;
    auto at = statics.find(zo::AnsiFromBstr(name));
    if (at == statics.end() || static_cast<LONG>(at->second.address) != scope) return S_FALSE;
    auto symbol = zc::MakeObject<FakeOmfSymbol>();
    symbol->symbol = at->second;
    *object = symbol.Detach();
    return S_OK;
  }
  HRESULT QueryInterfaceExtra(REFIID riid, void** ppv) { return AnswerFor(this, riid, ppv); }
};

constexpr unsigned kRefI4 = VT_I4 | VT_BYREF, kRefVariant = VT_VARIANT | VT_BYREF,
                   kRefDispatch = VT_DISPATCH | VT_BYREF;

// Each table is built on the first call and then shared by all objects of the class. Its interface
// id is also what AnswerFor compares with, and the types given to zo::Method follow the order of
// the parameters.
const zo::DispatchTable& DispatchTableOf(FakeOmfFunction*) {
  static const zo::DispatchTable table("IOmfFunction", symstore::IID_IOmfFunction,
                                       {zo::Method<&FakeOmfFunction::GetStartAddress, kRefI4>("GetStartAddress")});
  return table;
}

const zo::DispatchTable& DispatchTableOf(FakeOmfSymbol*) {
  using F = FakeOmfSymbol;
  static const zo::DispatchTable table(
      "IOmfSymbol", symstore::IID_IOmfSymbol,
      {zo::Method<&F::IsAutomatic>("IsAutomatic"), zo::Method<&F::GetAddress, kRefI4>("GetAddress")});
  return table;
}

const zo::DispatchTable& DispatchTableOf(FakeOmfModule*) {
  using F = FakeOmfModule;
  static const zo::DispatchTable table(
      "IOmfModule", symstore::IID_IOmfModule,
      {zo::Method<&F::AttachByName, VT_BSTR>("AttachByName"),
       zo::Method<&F::GetFunctionNames, kRefVariant>("GetFunctionNames"),
       zo::Method<&F::GetAllVariableNames, kRefVariant>("GetAllVariableNames"),
       zo::Method<&F::GetFunctionInModule, VT_BSTR, kRefDispatch>("GetFunctionInModule")});
  return table;
}

const zo::DispatchTable& DispatchTableOf(FakeOmfSection*) {
  using F = FakeOmfSection;
  static const zo::DispatchTable table("IOmfSection", symstore::IID_IOmfSection,
                                       {zo::Method<&F::AttachByModuleAddress, VT_I4>("AttachByModuleAddress"),
                                        zo::Method<&F::AttachByAddress, VT_I4>("AttachByAddress"),
                                        zo::Method<&F::IsProgram>("IsProgram"), zo::Method<&F::IsCode16>("IsCode16")});
  return table;
}

const zo::DispatchTable& DispatchTableOf(FakeOmf*) {
  using F = FakeOmf;
  static const zo::DispatchTable table(
      "IOmf", symstore::IID_IOmf,
      {zo::Method<&F::GetModuleNames, kRefVariant>("GetModuleNames"),
       zo::Method<&F::GetStaticVariableNames, kRefVariant>("GetStaticVariableNames"),
       zo::Method<&F::GetSymbolAddress, VT_BSTR, kRefI4>("GetSymbolAddress"),
       zo::Method<&F::GetSymbolInScope, VT_BSTR, VT_I4, kRefDispatch>("GetSymbolInScope")});
  return table;
}

// COM keeps its own reference to the factory, so the local one may go at the end of the function.
// REGCLS_MULTIPLEUSE lets one registration serve any number of creations. The cookie is needed to
// revoke the class later.
template <class T>
DWORD RegisterFake(REFCLSID clsid) {
  auto factory = zc::MakeObject<dbgfake::ObjectFactory<T>>();
  DWORD cookie = 0;
  CoRegisterClassObject(clsid, static_cast<IClassFactory*>(factory.Get()), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                        &cookie);
  return cookie;
}

}  // namespace

// Current() takes the address of the member program, which is why an OmfWorld may be neither
// copied nor moved.
OmfWorld::OmfWorld(dbgfake::FakeHost& host) : host_(host) {
  Current() = &program;
  auto omf = zc::MakeObject<FakeOmf>();
  host.SetObject("SymStore.Omf", omf.Get());
  cookies_.push_back(RegisterFake<FakeOmfModule>(symstore::CLSID_OmfModule));
  cookies_.push_back(RegisterFake<FakeOmfSection>(symstore::CLSID_OmfSection));
}

// The classes are revoked and the manager is taken off the host before the model pointer is
// cleared, so nothing new can be created or fetched by then. The host must outlive this object.
OmfWorld::~OmfWorld() {
  for (DWORD cookie : cookies_) CoRevokeClassObject(cookie);
  host_.SetObject("SymStore.Omf", nullptr);
  Current() = nullptr;
}

}  // namespace fxhistah
