// Class activation: process-registered class objects, in-process servers
// found through HKCR\CLSID, their class-object cache, and unloading.
#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "com/comptr.h"
#include "com/marshal.h"
#include "com/objbase.h"
#include "com/regscript.h"
#include "com/server.h"
#include "com_internal.h"
#include "win/env.h"
#include "win/error.h"
#include "win/kernel.h"
#include "win/module.h"
#include "win/profile.h"
#include "win/registry.h"
#include "win/text.h"

namespace {

using GetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, LPVOID*);
using CanUnloadNowFn = HRESULT (*)();

// One loaded server.  The map holds one LoadLibrary reference per entry;
// `busy` counts calls into the server that are under way, so that it is
// not freed under them.
struct Server {
  HMODULE module;
  GetClassObjectFn getClassObject = nullptr;
  CanUnloadNowFn canUnloadNow = nullptr;
  std::map<GUID, IUnknown*> classObjects;  // each holds a reference
  int busy = 0;
};

struct Registered {
  DWORD cookie;
  CLSID clsid;
  IUnknown* object;  // holds a reference
  DWORD context;
  DWORD flags;
  bool used = false;
};

std::recursive_mutex g_mutex;
std::map<DWORD, Server> g_servers;  // by module token
std::vector<Registered> g_registered;
DWORD g_nextCookie = 1;
std::atomic<zc::ApartmentMarshaller*> g_marshaller{nullptr};

std::string FoldedName(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

// The classes of the system's stand-ins for outside components, which
// activation finds without their registration: each server that
// "ComStandIns.ini" beside this library lists under [Servers] is asked for
// its registry scripts once, and their HKCR keys are kept read-only.  The
// registry itself, where it has a value, wins.
class StandInClasses {
 public:
  static const StandInClasses& Get() {
    static const StandInClasses classes;
    return classes;
  }

  const std::string* Find(const std::string& subKey, const char* name) const {
    auto key = keys_.find(FoldedName(subKey));
    if (key == keys_.end()) return nullptr;
    auto value = key->second.find(FoldedName(name ? name : ""));
    return value == key->second.end() ? nullptr : &value->second;
  }

 private:
  StandInClasses() {
    std::string self = zw::ModuleFileName(zw::ModuleFromAddress(reinterpret_cast<const void*>(&FoldedName)));
    std::size_t slash = self.find_last_of("\\/");
    if (slash == std::string::npos) return;
    std::string folder = self.substr(0, slash + 1);
    std::string list = folder + "ComStandIns.ini";
    std::string entries(32768, '\0');
    DWORD n = GetPrivateProfileSectionA("Servers", entries.data(), DWORD(entries.size()), list.c_str());
    entries.resize(n);
    for (std::size_t at = 0; at < entries.size();) {
      std::size_t end = entries.find('\0', at);
      if (end == std::string::npos) end = entries.size();
      std::string line = entries.substr(at, end - at);
      at = end + 1;
      std::size_t eq = line.find('=');
      std::string file = eq == std::string::npos ? line : line.substr(eq + 1);
      if (!file.empty() && file.find_first_of("\\/:") == std::string::npos) Add(folder + file);
    }
  }

  void Add(const std::string& path) {
    HMODULE module = LoadLibraryA(path.c_str());
    if (!module) return;
    using InfoFn = const zc::ServerInfo* (*)();
    auto info = reinterpret_cast<InfoFn>(GetProcAddress(module, "ZeltComServerInfo"));
    std::vector<zc::RegistryScript> scripts;
    std::string error;
    if (info && info() && zc::detail::ServerScripts(*info(), zw::ModuleFileName(module), scripts, error)) {
      for (const zc::RegistryScript& script : scripts)
        for (const zc::RegistryScript::Key& key : script.keys()) {
          if (key.root != HKEY_CLASSES_ROOT) continue;
          auto& values = keys_[FoldedName(key.path)];
          for (const zc::RegistryScript::Value& v : key.values)
            if (v.type == REG_SZ) values[FoldedName(v.name)] = v.text;
        }
    }
    FreeLibrary(module);
  }

  std::map<std::string, std::map<std::string, std::string>> keys_;  // folded key path, folded value name
};

// A text value of a key below HKCR (REG_EXPAND_SZ expanded), else of the
// stand-ins' classes; false when the key or value is missing or not text.
bool ReadClassesValue(const std::string& subKey, const char* name, std::string& out) {
  HKEY k;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, subKey.c_str(), 0, KEY_QUERY_VALUE, &k) != ERROR_SUCCESS) {
    const std::string* standIn = StandInClasses::Get().Find(subKey, name);
    if (!standIn) return false;
    out = *standIn;
    return true;
  }
  DWORD type = 0, size = 0;
  LONG rc = RegQueryValueExA(k, name, nullptr, &type, nullptr, &size);
  std::string data(size, '\0');
  if (rc == ERROR_SUCCESS && size)
    rc = RegQueryValueExA(k, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
  RegCloseKey(k);
  if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) {
    const std::string* standIn = StandInClasses::Get().Find(subKey, name);
    if (!standIn) return false;
    out = *standIn;
    return true;
  }
  data.resize(size);
  while (!data.empty() && data.back() == '\0') data.pop_back();
  if (type == REG_EXPAND_SZ) {
    DWORD need = ExpandEnvironmentStringsA(data.c_str(), nullptr, 0);
    std::string expanded(need, '\0');
    if (need && ExpandEnvironmentStringsA(data.c_str(), expanded.data(), need)) {
      expanded.resize(need - 1);
      data = expanded;
    }
  }
  out = data;
  return true;
}

// A class object registered by this process for the context, with a
// reference; null when none.
IUnknown* FindRegistered(REFCLSID clsid, DWORD context) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  for (Registered& r : g_registered) {
    if (r.clsid != clsid) continue;
    DWORD offered = r.context;
    // A multiple-use local server serves this process in-process too.
    if ((r.flags & REGCLS_MULTIPLEUSE) && (offered & CLSCTX_LOCAL_SERVER)) offered |= CLSCTX_INPROC_SERVER;
    if (!(offered & context)) continue;
    if ((r.flags & (REGCLS_MULTIPLEUSE | REGCLS_MULTI_SEPARATE)) == 0) {
      if (r.used) continue;  // a single-use class object serves one connection
      r.used = true;
    }
    r.object->AddRef();
    return r.object;
  }
  return nullptr;
}

// Objects of these classes belong to the UI thread's apartment.
bool ApartmentBound(const std::string& model) { return model.empty() || lstrcmpiA(model.c_str(), "Apartment") == 0; }

// What a caller does with a class object, while the server that made it
// is held loaded.
using UseClassObject = std::function<HRESULT(IUnknown* classObject, const std::string& threadingModel)>;

// The class object from the registered in-process server.
HRESULT FromInprocServer(REFCLSID clsid, const UseClassObject& use) {
  std::string clsidKey = "CLSID\\" + zc::FormatGuid(clsid);
  std::string path;
  if (!ReadClassesValue(clsidKey + "\\InprocServer32", nullptr, path) || path.empty()) return REGDB_E_CLASSNOTREG;
  std::string model;
  ReadClassesValue(clsidKey + "\\InprocServer32", "ThreadingModel", model);

  // This call's own reference: the server stays loaded while we use it.
  HMODULE module = LoadLibraryA(path.c_str());
  if (!module) return CO_E_DLLNOTFOUND;
  DWORD key = static_cast<DWORD>(module);
  bool handedToCache = false;
  IUnknown* classObject = nullptr;
  GetClassObjectFn get = nullptr;
  {
    std::unique_lock<std::recursive_mutex> lock(g_mutex);
    auto it = g_servers.find(key);
    if (it == g_servers.end()) {
      auto getFn = reinterpret_cast<GetClassObjectFn>(GetProcAddress(module, "DllGetClassObject"));
      if (!getFn) {
        lock.unlock();
        FreeLibrary(module);
        return CO_E_ERRORINDLL;
      }
      Server s;
      s.module = module;
      s.getClassObject = getFn;
      s.canUnloadNow = reinterpret_cast<CanUnloadNowFn>(GetProcAddress(module, "DllCanUnloadNow"));
      it = g_servers.emplace(key, std::move(s)).first;
      handedToCache = true;  // the entry keeps this call's reference
    }
    Server& s = it->second;
    ++s.busy;  // not freed until we are done
    get = s.getClassObject;
    auto c = s.classObjects.find(clsid);
    if (c != s.classObjects.end()) {
      classObject = c->second;
      classObject->AddRef();
    }
  }

  HRESULT hr = S_OK;
  if (!classObject) {
    void* p = nullptr;
    hr = get(clsid, IID_IClassFactory, &p);
    if (SUCCEEDED(hr) && p) {
      classObject = static_cast<IClassFactory*>(p);
    } else if (hr == E_NOINTERFACE) {  // a class object of another kind
      p = nullptr;
      hr = get(clsid, IID_IUnknown, &p);
      if (SUCCEEDED(hr) && p) classObject = static_cast<IUnknown*>(p);
    }
    if (SUCCEEDED(hr) && !classObject) hr = E_UNEXPECTED;
  }
  if (classObject) hr = use(classObject, model);

  {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    Server& s = g_servers.at(key);
    if (classObject && !s.classObjects.count(clsid)) {
      classObject->AddRef();
      s.classObjects.emplace(clsid, classObject);
    }
    --s.busy;
  }
  if (classObject) classObject->Release();
  if (!handedToCache) FreeLibrary(module);
  return hr;
}

HRESULT WithClassObject(REFCLSID clsid, DWORD context, const UseClassObject& use) {
  if (!zc::detail::ActivationAllowed()) return CO_E_NOTINITIALIZED;
  if (!(context & CLSCTX_ALL)) return E_INVALIDARG;
  if (IUnknown* registered = FindRegistered(clsid, context)) {
    HRESULT hr = use(registered, "Both");  // process-local: called directly
    registered->Release();
    return hr;
  }
  if (!(context & CLSCTX_INPROC)) return REGDB_E_CLASSNOTREG;
  return FromInprocServer(clsid, use);
}

// Drops the cached class objects of the servers not in use (so that
// servers that count them can agree to unload), then frees the servers
// whose DllCanUnloadNow answers S_OK.
void FreeUnused() {
  std::vector<IUnknown*> drop;
  {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    for (auto& [key, s] : g_servers) {
      if (s.busy) continue;
      for (auto& [clsid, obj] : s.classObjects) drop.push_back(obj);
      s.classObjects.clear();
    }
  }
  for (IUnknown* obj : drop) obj->Release();  // the servers are still loaded
  std::vector<HMODULE> unload;
  {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    for (auto it = g_servers.begin(); it != g_servers.end();) {
      Server& s = it->second;
      if (!s.busy && s.classObjects.empty() && s.canUnloadNow && s.canUnloadNow() == S_OK) {
        unload.push_back(s.module);
        it = g_servers.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Outside the lock: a server's detach code may use COM.
  for (HMODULE m : unload) FreeLibrary(m);
}

}  // namespace

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, COSERVERINFO* server, REFIID riid, LPVOID* ppv) {
  (void)server;  // no remote servers
  if (!ppv) return E_INVALIDARG;
  *ppv = nullptr;
  return WithClassObject(clsid, context, [&](IUnknown* classObject, const std::string&) {
    return classObject->QueryInterface(riid, ppv);
  });
}

HRESULT CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  // The object is made while the server is held, so that an unload of idle
  // servers on another thread cannot come between.
  return WithClassObject(clsid, context, [&](IUnknown* classObject, const std::string& model) {
    zc::ComPtr<IClassFactory> factory;
    HRESULT hr = classObject->QueryInterface(IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr)) return hr;
    zc::ApartmentMarshaller* marshaller = g_marshaller.load();
    if (marshaller && ApartmentBound(model) && GetCurrentThreadId() != marshaller->UiThreadId())
      return marshaller->CreateInstance(factory.Get(), outer, riid, ppv);
    return factory->CreateInstance(outer, riid, ppv);
  });
}

HRESULT CoRegisterClassObject(REFCLSID clsid, LPUNKNOWN object, DWORD context, DWORD flags, LPDWORD cookie) {
  if (!object || !cookie) return E_INVALIDARG;
  *cookie = 0;
  if (!(context & CLSCTX_ALL)) return E_INVALIDARG;
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  object->AddRef();
  Registered r{g_nextCookie++, clsid, object, context, flags};
  if (g_nextCookie == 0) g_nextCookie = 1;
  g_registered.push_back(r);
  *cookie = r.cookie;
  return S_OK;
}

HRESULT CoRevokeClassObject(DWORD cookie) {
  IUnknown* object = nullptr;
  {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    for (auto it = g_registered.begin(); it != g_registered.end(); ++it) {
      if (it->cookie == cookie) {
        object = it->object;
        g_registered.erase(it);
        break;
      }
    }
  }
  if (!object) return CO_E_OBJNOTREG;
  object->Release();
  return S_OK;
}

void CoFreeUnusedLibraries() { FreeUnused(); }
void CoFreeUnusedLibrariesEx(DWORD, DWORD) { FreeUnused(); }

HRESULT CLSIDFromProgID(const char* progId, LPCLSID clsid) {
  if (!progId || !clsid) return E_INVALIDARG;
  *clsid = CLSID_NULL;
  std::string name = progId;
  if (name.empty() || name.find('\\') != std::string::npos) return CO_E_CLASSSTRING;
  std::string text;
  if (!ReadClassesValue(name + "\\CLSID", nullptr, text)) {
    // A version-independent ProgID names its current version.
    std::string current;
    if (!ReadClassesValue(name + "\\CurVer", nullptr, current) || current.empty() ||
        current.find('\\') != std::string::npos || !ReadClassesValue(current + "\\CLSID", nullptr, text))
      return CO_E_CLASSSTRING;
  }
  GUID g;
  if (text.size() != 38 || text.front() != '{' || !zc::ParseGuid(text, g)) return CO_E_CLASSSTRING;
  *clsid = g;
  return S_OK;
}

HRESULT CLSIDFromProgID(LPCOLESTR progId, LPCLSID clsid) {
  if (!progId || !clsid) return E_INVALIDARG;
  return CLSIDFromProgID(zw::FromWide(progId).c_str(), clsid);
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId) {
  if (!progId) return E_INVALIDARG;
  *progId = nullptr;
  std::string key = "CLSID\\" + zc::FormatGuid(clsid);
  std::string text;
  if (!ReadClassesValue(key + "\\ProgID", nullptr, text) || text.empty()) return REGDB_E_CLASSNOTREG;
  std::u16string wide = zw::ToWide(text);
  *progId = static_cast<LPOLESTR>(CoTaskMemAlloc((wide.size() + 1) * sizeof(OLECHAR)));
  if (!*progId) return E_OUTOFMEMORY;
  std::copy(wide.c_str(), wide.c_str() + wide.size() + 1, *progId);
  return S_OK;
}

namespace zc {

std::size_t LoadedServerCount() {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  return g_servers.size();
}

ApartmentMarshaller* SetApartmentMarshaller(ApartmentMarshaller* marshaller) {
  return g_marshaller.exchange(marshaller);
}
ApartmentMarshaller* GetApartmentMarshaller() { return g_marshaller.load(); }

namespace detail {
void FreeServers() { FreeUnused(); }
}  // namespace detail

}  // namespace zc
