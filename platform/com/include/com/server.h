// The kit for writing COM objects and in-process servers.
//
// An object class derives from zc::ComClass<Self, Interfaces...> and
// implements the members of its interfaces; the kit adds IUnknown:
//
//   class CConnect : public zc::ComClass<CConnect, IConnect, zc::SupportErrorInfoImpl<IConnect>> {
//    public:
//     HRESULT OnConnection(...) override;
//     ...
//   };
//
// QueryInterface answers every listed interface and the bases declared
// with ZC_DECLARE_INTERFACE (so a dual interface also answers IDispatch),
// and IUnknown as the first listed interface.  A list item may be an
// implementation class that names the interface it implements with a
// nested `using ZcInterface = I;` (as SupportErrorInfoImpl does).  More
// answers (a contained or aggregated object) come from a member
//   HRESULT QueryInterfaceExtra(REFIID riid, void** ppv);
// Optional members: HRESULT FinalConstruct() (after construction, with a
// reference held; a failure ends the object) and void FinalRelease().
// `static constexpr bool kAggregatable = false;` refuses aggregation
// (CLASS_E_NOAGGREGATION); classes are aggregatable by default.
//
// Objects are made with Self::CreateComObject(outer, riid, ppv) (what the
// class factory calls) or zc::MakeObject<Self>(args...).  A stand-alone
// object is a zc::ComObject<Self>; an aggregated one lives inside a
// zc::ComAggObject<Self>, whose own IUnknown is the inner (non-delegating)
// unknown handed to the outer object, while every interface of the object
// delegates QueryInterface, AddRef and Release to the outer object.
//
// A library counts its live objects and server locks (for
// DllCanUnloadNow) in a counter of its own: the counter has hidden
// visibility, so every library (and program) that includes this header
// counts the objects its own code makes.  Users of zcom are compiled
// without "unique" symbols (-fno-gnu-unique), which would keep a library
// from ever unloading.
//
// A server library lists its classes and defines its entry points once:
//
//   const zc::ClassEntry kClasses[] = {
//       zc::ClassOf<CConnect>(CLSID_Connect, "Connect"),
//       zc::ClassOf<CCommand>(CLSID_Command, "Command").Threading("Apartment"),
//   };
//   const zc::ServerInfo kServer = zc::MakeServerInfo("ComTestLib", LIBID_ComTestLib, kClasses);
//   ZC_SERVER_MODULE(kServer)
//
// which exports DllGetClassObject, DllCanUnloadNow, DllRegisterServer,
// DllUnregisterServer and ZeltComServerInfo (the library's description:
// name, library id, version, classes with their default interfaces).
//
// Registration writes one registry script per class (com/regscript.h for
// the format).  The standard script, used when a class gives none, writes
// for library N and class C with the ProgIDs "N.C" and "N.C.<version>":
//   HKCR\N.C.1               @ = "C Class", \CLSID @ = "{clsid}"
//   HKCR\N.C                 @ = "C Class", \CLSID @ = "{clsid}", \CurVer @ = "N.C.1"
//   HKCR\CLSID\{clsid}       @ = "C Class"
//       \ProgID @ = "N.C.1", \VersionIndependentProgID @ = "N.C", \Programmable,
//       \InprocServer32 @ = "<library path>", "ThreadingModel" = model,
//       \TypeLib @ = "{libid}"   (when the library has an id)
// and leaves out the ProgID keys for a class entered with .NoProgId().  A
// class's own script (.Script(text)) may use the variables %MODULE% (the
// library's path), %CLSID%, %LIBID%, %LIBRARY% (N), %CLASS% (C), %PROGID%
// ("N.C"), %VERSION%, %DESCRIPTION% and %THREADINGMODEL%.  Registration
// checks every script before it writes anything, and a failed write undoes
// what was written; failures answer SELFREG_E_CLASS with error information
// that says why.
// Unregistration removes exactly the values the scripts name and then the
// keys they name that are left empty.
#pragma once

#include <atomic>
#include <cstddef>
#include <new>
#include <string>
#include <type_traits>
#include <utility>

#include "com/base.h"
#include "com/comptr.h"
#include "com/errorinfo.h"
#include "com/unknwn.h"

#define ZC_HIDDEN __attribute__((visibility("hidden")))
#define ZC_EXPORT __attribute__((visibility("default")))

namespace zc {

// Live objects and server locks of one library.
struct ModuleCounts {
  std::atomic<LONG> objects{0};
  std::atomic<LONG> locks{0};
};

namespace detail {
ZC_HIDDEN inline ModuleCounts g_moduleCounts;

template <class X>
struct InterfaceOfT {
  using type = X;
};
template <class X>
requires requires { typename X::ZcInterface; }
struct InterfaceOfT<X> {
  using type = typename X::ZcInterface;
};
template <class X>
using InterfaceOf = typename InterfaceOfT<X>::type;

// p (an X) when riid names X or one of its declared bases, else null.
template <class X>
void* MatchInterface(X* p, REFIID riid) {
  if constexpr (std::is_same_v<X, IUnknown>) {
    return nullptr;
  } else {
    if (riid == IidOf<X>()) return p;
    if constexpr (requires { typename IidTraits<X>::Base; })
      return MatchInterface<typename IidTraits<X>::Base>(p, riid);
    else
      return nullptr;
  }
}

template <class T>
constexpr const char* InterfaceName() {
  if constexpr (requires { IidTraits<T>::name(); })
    return IidTraits<T>::name();
  else
    return "";
}

template <class First, class...>
struct FirstOf {
  using type = First;
};
}  // namespace detail

// This library's counter.
ZC_HIDDEN inline ModuleCounts& ThisModuleCounts() { return detail::g_moduleCounts; }

template <class Self>
class ComObject;
template <class Self>
class ComAggObject;

template <class Self, class... Interfaces>
class ComClass : public Interfaces... {
  static_assert(sizeof...(Interfaces) > 0, "a COM class implements at least one interface");
  using First = typename detail::FirstOf<Interfaces...>::type;

 public:
  // The interface a type library names as the class's default one.
  using DefaultInterface = detail::InterfaceOf<First>;
  static constexpr bool kAggregatable = true;

  HRESULT FinalConstruct() { return S_OK; }
  void FinalRelease() {}
  HRESULT QueryInterfaceExtra(REFIID, void**) { return E_NOINTERFACE; }

  // The interfaces of the list (IUnknown excepted: the caller handles it).
  HRESULT InternalQueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    void* found = nullptr;
    if (riid == IID_IUnknown)
      found = Identity();
    else
      ((found || (found = detail::MatchInterface<detail::InterfaceOf<Interfaces>>(
                      static_cast<detail::InterfaceOf<Interfaces>*>(static_cast<Interfaces*>(this)), riid))),
       ...);
    if (!found) return static_cast<Self*>(this)->QueryInterfaceExtra(riid, ppv);
    Identity()->AddRef();
    *ppv = found;
    return S_OK;
  }

  // The object's IUnknown: the outer object's when aggregated.
  IUnknown* GetControllingUnknown() { return outer_ ? outer_ : Identity(); }
  bool IsAggregated() const { return outer_ != nullptr; }

  // Creates an object for a class factory.  With an outer object the class
  // must be aggregatable and riid IID_IUnknown (else CLASS_E_NOAGGREGATION);
  // *ppv is then the inner unknown.
  static HRESULT CreateComObject(IUnknown* outer, REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer) {
      if constexpr (!Self::kAggregatable) {
        return CLASS_E_NOAGGREGATION;
      } else {
        if (riid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
        auto* agg = new (std::nothrow) ComAggObject<Self>(outer);
        if (!agg) return E_OUTOFMEMORY;
        agg->AddRef();
        HRESULT hr = agg->Object()->FinalConstruct();
        if (FAILED(hr)) {
          agg->Release();
          return hr;
        }
        *ppv = static_cast<IUnknown*>(agg);
        return S_OK;
      }
    }
    auto* obj = new (std::nothrow) ComObject<Self>();
    if (!obj) return E_OUTOFMEMORY;
    obj->AddRef();
    HRESULT hr = obj->FinalConstruct();
    if (SUCCEEDED(hr)) hr = obj->QueryInterface(riid, ppv);
    obj->Release();
    return hr;
  }

 protected:
  ComClass() = default;
  ~ComClass() = default;

 private:
  friend class ComAggObject<Self>;
  IUnknown* Identity() { return static_cast<First*>(static_cast<Self*>(this)); }
  IUnknown* outer_ = nullptr;
};

// A stand-alone object: its own reference count.
template <class Self>
class ComObject final : public Self {
 public:
  template <class... A>
  explicit ComObject(A&&... args) : Self(std::forward<A>(args)...) {
    ++ThisModuleCounts().objects;
  }
  ~ComObject() { --ThisModuleCounts().objects; }

  HRESULT QueryInterface(REFIID riid, void** ppv) override { return this->InternalQueryInterface(riid, ppv); }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG n = --refs_;
    if (n == 0) {
      refs_ = 1;  // a FinalRelease that adds and drops a reference must not delete twice
      this->FinalRelease();
      delete this;
    }
    return n;
  }

 private:
  std::atomic<ULONG> refs_{0};
};

// An aggregated object: the inner unknown with its own count, and the
// object whose interfaces delegate to the outer object.
template <class Self>
class ComAggObject final : public IUnknown {
 public:
  template <class... A>
  explicit ComAggObject(IUnknown* outer, A&&... args) : contained_(outer, std::forward<A>(args)...) {
    static_cast<Self&>(contained_).outer_ = outer;
    ++ThisModuleCounts().objects;
  }
  ~ComAggObject() { --ThisModuleCounts().objects; }

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown) {
      *ppv = static_cast<IUnknown*>(this);
      AddRef();
      return S_OK;
    }
    return contained_.InternalQueryInterface(riid, ppv);
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG n = --refs_;
    if (n == 0) {
      refs_ = 1;
      contained_.FinalRelease();
      delete this;
    }
    return n;
  }
  Self* Object() { return &contained_; }

 private:
  class Contained final : public Self {
   public:
    template <class... A>
    explicit Contained(IUnknown* outer, A&&... args) : Self(std::forward<A>(args)...), outerUnknown_(outer) {}
    HRESULT QueryInterface(REFIID riid, void** ppv) override { return outerUnknown_->QueryInterface(riid, ppv); }
    ULONG AddRef() override { return outerUnknown_->AddRef(); }
    ULONG Release() override { return outerUnknown_->Release(); }

   private:
    IUnknown* const outerUnknown_;
  };
  Contained contained_;
  std::atomic<ULONG> refs_{0};
};

// A stand-alone object made with constructor arguments, held once by the
// answer; null when it cannot be made or its FinalConstruct fails.
template <class Self, class... A>
ComPtr<ComObject<Self>> MakeObject(A&&... args) {
  auto* obj = new (std::nothrow) ComObject<Self>(std::forward<A>(args)...);
  if (!obj) return nullptr;
  ComPtr<ComObject<Self>> held(obj);
  if (FAILED(obj->FinalConstruct())) return nullptr;
  return held;
}

// ISupportErrorInfo answering S_OK for the interfaces I... and S_FALSE for
// any other.
template <class... I>
class SupportErrorInfoImpl : public ISupportErrorInfo {
 public:
  using ZcInterface = ISupportErrorInfo;
  HRESULT InterfaceSupportsErrorInfo(REFIID riid) override { return ((riid == IidOf<I>()) || ...) ? S_OK : S_FALSE; }

 protected:
  ~SupportErrorInfoImpl() = default;
};

// One class of a server.
using CreatorFunction = HRESULT (*)(IUnknown* outer, REFIID riid, void** ppv);

struct ClassEntry {
  CLSID clsid{};
  const char* name = "";  // the coclass name
  CreatorFunction create = nullptr;
  const char* threadingModel = "Both";  // "Apartment", "Both", "Free" or "Neutral"
  const char* description = nullptr;    // nullptr: "<name> Class"
  const char* script = nullptr;         // registry script; nullptr: the standard one
  bool progId = true;                   // register the ProgIDs
  int version = 1;                      // of the version-dependent ProgID
  const IID* defaultInterface = nullptr;
  const char* defaultInterfaceName = "";

  ClassEntry Threading(const char* model) const {
    ClassEntry e = *this;
    e.threadingModel = model;
    return e;
  }
  ClassEntry Description(const char* text) const {
    ClassEntry e = *this;
    e.description = text;
    return e;
  }
  ClassEntry Script(const char* text) const {
    ClassEntry e = *this;
    e.script = text;
    return e;
  }
  ClassEntry NoProgId() const {
    ClassEntry e = *this;
    e.progId = false;
    return e;
  }
  ClassEntry Version(int v) const {
    ClassEntry e = *this;
    e.version = v;
    return e;
  }
};

template <class Self>
ZC_HIDDEN ClassEntry ClassOf(const CLSID& clsid, const char* name) {
  ClassEntry e;
  e.clsid = clsid;
  e.name = name;
  e.create = &Self::CreateComObject;
  e.defaultInterface = &IidOf<typename Self::DefaultInterface>();
  e.defaultInterfaceName = detail::InterfaceName<typename Self::DefaultInterface>();
  return e;
}

// A server library: its name (the type library's name N), library id,
// version and documentation, and its classes.
struct ServerInfo {
  const char* library = "";
  GUID libid{};
  WORD majorVersion = 1;
  WORD minorVersion = 0;
  const char* documentation = "";
  const ClassEntry* classes = nullptr;
  std::size_t classCount = 0;
  ModuleCounts* counts = nullptr;
};

// Hidden, like the counter it takes the address of, so that the answer
// names the calling library's counter whatever other libraries define.
template <std::size_t N>
ZC_HIDDEN ServerInfo MakeServerInfo(const char* library, const GUID& libid, const ClassEntry (&classes)[N],
                                    const char* documentation = "", WORD major = 1, WORD minor = 0) {
  ServerInfo s;
  s.library = library;
  s.libid = libid;
  s.majorVersion = major;
  s.minorVersion = minor;
  s.documentation = documentation;
  s.classes = classes;
  s.classCount = N;
  s.counts = &ThisModuleCounts();
  return s;
}

// The work of the entry points (in zcom).
HRESULT ServerGetClassObject(const ServerInfo& server, REFCLSID clsid, REFIID riid, void** ppv);
HRESULT ServerCanUnloadNow(const ServerInfo& server);
// Registration needs the library's own path: `self` is any address inside
// the library (the ServerInfo itself).
HRESULT ServerRegister(const ServerInfo& server, const void* self);
HRESULT ServerUnregister(const ServerInfo& server, const void* self);
// The registry script of one class, with its variables not yet replaced
// (the standard one when the class gives none).
std::string ClassRegistryScript(const ServerInfo& server, const ClassEntry& entry);

}  // namespace zc

#define ZC_SERVER_MODULE(serverInfo)                                                                           \
  extern "C" ZC_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, LPVOID* ppv) {                   \
    return zc::ServerGetClassObject(serverInfo, clsid, riid, ppv);                                             \
  }                                                                                                            \
  extern "C" ZC_EXPORT HRESULT DllCanUnloadNow() { return zc::ServerCanUnloadNow(serverInfo); }                \
  extern "C" ZC_EXPORT HRESULT DllRegisterServer() { return zc::ServerRegister(serverInfo, &serverInfo); }     \
  extern "C" ZC_EXPORT HRESULT DllUnregisterServer() { return zc::ServerUnregister(serverInfo, &serverInfo); } \
  extern "C" ZC_EXPORT const zc::ServerInfo* ZeltComServerInfo() { return &(serverInfo); }
