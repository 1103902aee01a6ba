// The entry points of servers written with the kit: class objects,
// unloading and registration.
#include "com/server.h"

#include <map>
#include <string>
#include <vector>

#include "com/regscript.h"
#include "com_internal.h"
#include "win/error.h"
#include "win/module.h"
#include "win/text.h"

namespace zc {

namespace {

class ClassFactory : public ComClass<ClassFactory, IClassFactory> {
 public:
  static constexpr bool kAggregatable = false;
  ClassFactory(const ClassEntry* entry, ModuleCounts* counts) : entry_(entry), counts_(counts) {}

  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!entry_->create) return E_NOTIMPL;
    return entry_->create(outer, riid, ppv);
  }
  HRESULT LockServer(BOOL lock) override {
    if (!counts_) return S_OK;
    if (lock) {
      ++counts_->locks;
    } else {
      LONG n = counts_->locks.load();
      while (n > 0 && !counts_->locks.compare_exchange_weak(n, n - 1)) {
      }
    }
    return S_OK;
  }

 private:
  const ClassEntry* entry_;
  ModuleCounts* counts_;
};

const char* const kStandardScript =
    "[HKCR\\%PROGID%.%VERSION%]\n"
    "@=\"%DESCRIPTION%\"\n"
    "[HKCR\\%PROGID%.%VERSION%\\CLSID]\n"
    "@=\"%CLSID%\"\n"
    "[HKCR\\%PROGID%]\n"
    "@=\"%DESCRIPTION%\"\n"
    "[HKCR\\%PROGID%\\CLSID]\n"
    "@=\"%CLSID%\"\n"
    "[HKCR\\%PROGID%\\CurVer]\n"
    "@=\"%PROGID%.%VERSION%\"\n";

const char* const kStandardClassKeys =
    "[HKCR\\CLSID\\%CLSID%]\n"
    "@=\"%DESCRIPTION%\"\n";

const char* const kStandardProgIdValues =
    "[HKCR\\CLSID\\%CLSID%\\ProgID]\n"
    "@=\"%PROGID%.%VERSION%\"\n"
    "[HKCR\\CLSID\\%CLSID%\\VersionIndependentProgID]\n"
    "@=\"%PROGID%\"\n";

const char* const kStandardServerKeys =
    "[HKCR\\CLSID\\%CLSID%\\Programmable]\n"
    "[HKCR\\CLSID\\%CLSID%\\InprocServer32]\n"
    "@=\"%MODULE%\"\n"
    "\"ThreadingModel\"=\"%THREADINGMODEL%\"\n";

const char* const kStandardTypeLib =
    "[HKCR\\CLSID\\%CLSID%\\TypeLib]\n"
    "@=\"%LIBID%\"\n";

bool KnownThreadingModel(const char* model) {
  for (const char* m : {"Apartment", "Both", "Free", "Neutral"})
    if (model && std::string(model) == m) return true;
  return false;
}

std::map<std::string, std::string> Variables(const ServerInfo& server, const ClassEntry& entry,
                                             const std::string& module) {
  std::string library = server.library ? server.library : "";
  std::string name = entry.name ? entry.name : "";
  return {
      {"MODULE", module},
      {"CLSID", FormatGuid(entry.clsid)},
      {"LIBID", FormatGuid(server.libid)},
      {"LIBRARY", library},
      {"CLASS", name},
      {"PROGID", library + "." + name},
      {"VERSION", std::to_string(entry.version)},
      {"DESCRIPTION", entry.description ? entry.description : name + " Class"},
      {"THREADINGMODEL", entry.threadingModel ? entry.threadingModel : ""},
  };
}

// Every class's script, parsed; false with a message for the first that
// cannot be used.
bool ParseScripts(const ServerInfo& server, const void* self, std::vector<RegistryScript>& scripts,
                  std::string& error) {
  std::string module = zw::ModuleFileName(zw::ModuleFromAddress(self));
  if (module.empty()) {
    error = std::string(server.library ? server.library : "") + ": the library's own path is unknown";
    return false;
  }
  return detail::ServerScripts(server, module, scripts, error);
}

}  // namespace

namespace detail {

bool ServerScripts(const ServerInfo& server, const std::string& module, std::vector<RegistryScript>& scripts,
                   std::string& error) {
  std::string library = server.library ? server.library : "";
  for (std::size_t i = 0; i < server.classCount; ++i) {
    const ClassEntry& entry = server.classes[i];
    std::string name = entry.name ? entry.name : "";
    if (name.empty() || !KnownThreadingModel(entry.threadingModel) || (entry.progId && library.empty())) {
      error = library + ": class " + FormatGuid(entry.clsid) +
              " needs a name, a library name for its ProgIDs and a "
              "threading model of \"Apartment\", \"Both\", \"Free\" or \"Neutral\"";
      return false;
    }
    RegistryScript script;
    std::string why;
    if (!script.Parse(ClassRegistryScript(server, entry), Variables(server, entry, module), &why)) {
      error = library + ": registry script of class " + name + ", " + why;
      return false;
    }
    scripts.push_back(std::move(script));
  }
  return true;
}

}  // namespace detail

std::string ClassRegistryScript(const ServerInfo& server, const ClassEntry& entry) {
  if (entry.script) return entry.script;
  std::string text;
  if (entry.progId) text += kStandardScript;
  text += kStandardClassKeys;
  if (entry.progId) text += kStandardProgIdValues;
  text += kStandardServerKeys;
  if (server.libid != GUID_NULL) text += kStandardTypeLib;
  return text;
}

HRESULT ServerGetClassObject(const ServerInfo& server, REFCLSID clsid, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  for (std::size_t i = 0; i < server.classCount; ++i) {
    const ClassEntry& entry = server.classes[i];
    if (entry.clsid != clsid) continue;
    auto factory = MakeObject<ClassFactory>(&entry, server.counts);
    if (!factory) return E_OUTOFMEMORY;
    return factory->QueryInterface(riid, ppv);
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT ServerCanUnloadNow(const ServerInfo& server) {
  if (!server.counts) return S_FALSE;
  return server.counts->objects.load() == 0 && server.counts->locks.load() == 0 ? S_OK : S_FALSE;
}

HRESULT ServerRegister(const ServerInfo& server, const void* self) {
  std::vector<RegistryScript> scripts;
  std::string error;
  if (!ParseScripts(server, self, scripts, error)) return ReportError(SELFREG_E_CLASS, error);
  for (std::size_t i = 0; i < scripts.size(); ++i) {
    LONG rc = scripts[i].Apply();
    if (rc != ERROR_SUCCESS) {
      // Leave no half registration behind.
      for (std::size_t j = 0; j <= i; ++j) scripts[j].Remove();
      return ReportError(SELFREG_E_CLASS, std::string(server.library ? server.library : "") +
                                              ": the registry could not be written (error " + std::to_string(rc) + ")");
    }
  }
  return S_OK;
}

HRESULT ServerUnregister(const ServerInfo& server, const void* self) {
  std::vector<RegistryScript> scripts;
  std::string error;
  if (!ParseScripts(server, self, scripts, error)) return ReportError(SELFREG_E_CLASS, error);
  LONG first = ERROR_SUCCESS;
  for (const RegistryScript& script : scripts) {
    LONG rc = script.Remove();
    if (first == ERROR_SUCCESS) first = rc;
  }
  if (first != ERROR_SUCCESS)
    return ReportError(SELFREG_E_CLASS, std::string(server.library ? server.library : "") +
                                            ": the registry could not be written (error " + std::to_string(first) +
                                            ")");
  return S_OK;
}

}  // namespace zc
