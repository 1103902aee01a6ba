// LoadLibrary and friends over dlopen; see module.h for the name rules.
#include "win/module.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "module_names.h"
#include "win/error.h"
#include "win/pathmap.h"
#include "win/text.h"
#include "win/threaddir.h"
#include "win/env.h"

namespace {

using Entry = BOOL (*)(HINSTANCE, DWORD, LPVOID);

// Under AddressSanitizer a freed library stays mapped, so that the report
// at exit can name the frames of its code; the layer treats it as gone all
// the same (its entry point detached, its handle invalid, no longer found).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kKeepFreedMapped = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kKeepFreedMapped = true;
#else
constexpr bool kKeepFreedMapped = false;
#endif
#else
constexpr bool kKeepFreedMapped = false;
#endif

// The handle callers hold is only the number in token; the table maps it back to this object, so a
// module dropped from the table makes old handles fail instead of dangling. A code module has dl
// set while refs > 0; a data module counts refs with dl null.
struct Module : zw::HandleObject {
  std::string path;    // native, symbolic links resolved
  void* dl = nullptr;  // our dlopen reference while refs > 0
  int refs = 0;        // LoadLibrary references; 0 for modules loaded by others
  bool data = false;   // no code: an explicit data-file load or a ".res" module
  bool program = false;
  Entry entry = nullptr;   // DllMain, when the load brought the library in
  bool broughtIn = false;  // our load mapped it (no one else held it)
  std::uint32_t token = 0;
};

// One mutex guards every table here. It is recursive because an entry point running under it may
// itself load, free or look up modules on the same thread.
struct Registry {
  std::recursive_mutex mu;                                  // the loader lock: held while entry points run
  std::map<std::string, std::shared_ptr<Module>> byPath;    // listed modules
  // Kept apart from byPath so that a file opened as data is neither found by name nor taken for
  // loaded code: a later plain load of the same path still reaches dlopen.
  std::map<std::string, std::shared_ptr<Module>> dataOnly;  // LOAD_LIBRARY_AS_DATAFILE loads
  std::shared_ptr<Module> program;
  std::set<std::string> kept;  // native paths of freed libraries left mapped
};

Registry& reg() {
  static Registry* r = new Registry();  // outlives every static destructor that may free a library
  return *r;
}

// Written only when loadLocked fails and not cleared by a success, so it is meaningful just after
// a failed load on the same thread.
thread_local std::string t_loadError;

std::shared_ptr<Module> moduleOf(HMODULE h) {
  return zw::HandleTable::instance().getAs<Module>(static_cast<std::uint32_t>(h), zw::Kind::Module);
}

// A module a caller names, ERROR_MOD_NOT_FOUND when there is none.
std::shared_ptr<Module> knownModule(HMODULE h) {
  auto m = moduleOf(h);
  if (!m) SetLastError(ERROR_MOD_NOT_FOUND);
  return m;
}

HMODULE handleOf(const std::shared_ptr<Module>& m) { return m ? HMODULE(m->token) : HMODULE(); }

// Enters the module in the handle table only. The caller must also list it in byPath or dataOnly,
// and raise refs if the caller of the API is to own a reference.
std::shared_ptr<Module> addModule(const std::string& path) {
  auto m = std::make_shared<Module>();
  m->path = path;
  m->token = zw::HandleTable::instance().add(m, zw::Kind::Module);
  return m;
}

// Listed paths go through here, so two links to one file share one Module. A path that cannot be
// resolved is returned as given.
std::string realPath(const std::string& p) {
  char buf[PATH_MAX];
  if (realpath(p.c_str(), buf)) return buf;
  return p;
}

// "/usr/lib/a.so" gives "/usr/lib", "/a.so" gives "/", and a bare "a.so" gives ".".
std::string dirOf(const std::string& p) {
  auto slash = p.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : p.substr(0, slash);
}

std::string baseOf(const std::string& p) {
  auto slash = p.rfind('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

bool isFile(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The caller holds r.mu. The program is listed in byPath like any library, but its refs stay 0 and
// its flag keeps it from being counted or freed.
std::shared_ptr<Module> programLocked(Registry& r) {
  if (!r.program) {
    std::string exe = realPath("/proc/self/exe");
    r.program = addModule(exe);
    r.program->program = true;
    r.byPath[exe] = r.program;
  }
  return r.program;
}

// The name GetModuleFileName shows for a module's file.
std::string presentedName(const Module& m) {
  // A program "game" shows as "game.exe"; "core.so" and "core.res" both show as "core.DLL";
  // "core.so.1" ends in neither suffix and stays as it is.
  std::string b = baseOf(m.path);
  if (m.program) return zw::EndsWithNoCase(b, ".exe") ? b : b + ".exe";
  for (const char* ext : {".so", ".res"})
    if (zw::EndsWithNoCase(b, ext)) return b.substr(0, b.size() - std::strlen(ext)) + ".DLL";
  return b;
}

// The link map of the object containing an address.
link_map* linkMapOf(const void* addr) {
  Dl_info info;
  link_map* lm = nullptr;
  if (!dladdr1(addr, &info, reinterpret_cast<void**>(&lm), RTLD_DL_LINKMAP)) return nullptr;
  return lm;
}

// Found once and cached. The handle from dlopen(nullptr) is left open, which costs nothing since
// the program is never unmapped.
link_map* mainLinkMap() {
  static link_map* lm = [] {
    link_map* m = nullptr;
    if (void* self = dlopen(nullptr, RTLD_NOW)) dlinfo(self, RTLD_DI_LINKMAP, &m);
    return m;
  }();
  return lm;
}

// Native folder of the object containing an address ("" when unknown).
std::string folderOfAddress(const void* addr) {
  link_map* lm = linkMapOf(addr);
  if (!lm) return {};
  // The loader gives the main program an empty name, so its folder has to come from /proc.
  if (lm == mainLinkMap() || !lm->l_name || !*lm->l_name) return dirOf(realPath("/proc/self/exe"));
  return dirOf(realPath(lm->l_name));
}

// A listed module whose file name matches one of the candidates.
std::shared_ptr<Module> findLoadedByName(Registry& r, const std::vector<zw::modname::Candidate>& cands,
                                         const std::string& given) {
  // The map is ordered by path, so when two folders hold matching names the path that sorts first
  // wins. Modules listed with no references of ours match too.
  for (auto& [path, m] : r.byPath) {
    std::string native = baseOf(path), shown = presentedName(*m);
    if (zw::PathEqualNoCase(shown, given) || zw::PathEqualNoCase(native, given)) return m;
    for (const auto& c : cands)
      if (zw::PathEqualNoCase(native, c.file)) return m;
  }
  return nullptr;
}

// A shared object in the process (loaded by anyone) matching the names.
std::string findInProcess(const Registry& r, const std::vector<zw::modname::Candidate>& cands,
                          const std::string& given) {
  // dl_iterate_phdr takes a plain function pointer, so the lambda can capture nothing and gets its
  // inputs and result slot through this struct.
  struct Ctx {
    const std::vector<zw::modname::Candidate>* cands;
    const std::string* given;
    const std::set<std::string>* kept;
    std::string found;
  } ctx{&cands, &given, &r.kept, {}};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) -> int {
        auto* c = static_cast<Ctx*>(data);
        // Passes over the main program, whose name is empty, and the kernel's virtual object,
        // which has no file path.
        if (!info->dlpi_name || info->dlpi_name[0] != '/') return 0;
        // kept holds resolved paths, so the loader's name must be resolved before comparing. The
        // empty test spares that work for each object in the usual case.
        if (!c->kept->empty() && c->kept->count(realPath(info->dlpi_name))) return 0;
        std::string base = baseOf(info->dlpi_name);
        // A throwaway object, never given a handle, that lets presentedName be reused; only its
        // path and program flag are read.
        Module probe;
        probe.path = info->dlpi_name;
        bool hit = zw::PathEqualNoCase(base, *c->given) || zw::PathEqualNoCase(presentedName(probe), *c->given);
        for (const auto& cand : *c->cands) hit = hit || zw::PathEqualNoCase(base, cand.file);
        if (hit) {
          c->found = info->dlpi_name;
          return 1;
        }
        return 0;
      },
      &ctx);
  return ctx.found;
}

// The order is the search order: the caller's folder, the program's, the current directory, then
// PATH. A null caller just leaves out the first.
std::vector<std::string> searchFolders(const void* caller) {
  std::vector<std::string> dirs;
  if (caller) {
    std::string d = folderOfAddress(caller);
    if (!d.empty()) dirs.push_back(d);
  }
  dirs.push_back(dirOf(realPath("/proc/self/exe")));
  dirs.push_back(zw::CurrentDirectoryNative());
  if (const std::optional<std::string> path = zw::GetEnvNative("PATH")) {
    std::string p = *path;
    // PATH may be in either form. "C:\bin" holds a backslash, so it is split at ';' and its drive
    // colon survives; "/usr/bin:/bin" holds neither mark and is split at ':'.
    bool windowsForm = p.find(';') != std::string::npos || p.find('\\') != std::string::npos;
    char sep = windowsForm ? ';' : ':';
    std::size_t i = 0;
    // With i equal to the size one last, empty item is read and skipped; j is then the size, so i
    // passes it and the loop ends.
    while (i <= p.size()) {
      std::size_t j = p.find(sep, i);
      if (j == std::string::npos) j = p.size();
      std::string item = p.substr(i, j - i);
      if (!item.empty()) {
        std::string native = windowsForm ? zw::ToNative(item) : item;
        if (!native.empty()) dirs.push_back(native);
      }
      i = j + 1;
    }
  }
  return dirs;
}

// At most one of path and loaded is set when locate returns; neither means not found.
struct Located {
  std::string path;  // native file, empty when not found
  bool data = false;
  std::shared_ptr<Module> loaded;  // a listed module found by file name
};

// A bare name is matched against listed modules before the disk is read, so a loaded library wins
// over a file in an earlier folder. All candidates are tried in one folder before the next. A name
// with a folder goes straight to the disk and leaves loaded null, so callers must look the path up
// in byPath themselves.
Located locate(Registry& r, const std::string& name, const void* caller) {
  zw::modname::Parsed pn = zw::modname::Parse(name);
  Located f;
  if (!pn.hasFolder) {
    if ((f.loaded = findLoadedByName(r, pn.candidates, pn.file))) return f;
    for (const auto& dir : searchFolders(caller)) {
      for (const auto& c : pn.candidates) {
        std::string p = zw::ToNative(dir + "/" + c.file);
        if (!p.empty() && isFile(p)) {
          f.path = realPath(p);
          f.data = c.data;
          return f;
        }
      }
    }
    return f;
  }
  for (const auto& c : pn.candidates) {
    std::string p = zw::ToNative(pn.folder + c.file);
    if (!p.empty() && isFile(p)) {
      f.path = realPath(p);
      f.data = c.data;
      return f;
    }
  }
  return f;
}

// dlerror gives only text, so the code is chosen by the wording of the C library's messages. Null
// or unrecognised text becomes ERROR_MOD_NOT_FOUND.
DWORD errorFromDlerror(const char* text) {
  std::string t = text ? text : "";
  if (t.find("undefined symbol") != std::string::npos) return ERROR_PROC_NOT_FOUND;
  if (t.find("invalid ELF header") != std::string::npos || t.find("wrong ELF class") != std::string::npos ||
      t.find("file too short") != std::string::npos || t.find("not an ELF") != std::string::npos)
    return ERROR_BAD_EXE_FORMAT;
  return ERROR_MOD_NOT_FOUND;
}

// The address of a symbol defined by the object behind handle itself.
void* ownSymbol(void* handle, const char* name) {
  // dlsym also searches the libraries the object depends on. Comparing link maps rejects those
  // hits; otherwise loading a library without a DllMain could run the one of its dependency.
  dlerror();
  void* sym = dlsym(handle, name);
  if (!sym) return nullptr;
  link_map* want = nullptr;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &want) != 0) return nullptr;
  return linkMapOf(sym) == want ? sym : nullptr;
}

// One path can be in both tables, and a ".res" module is data yet sits in byPath, so the table is
// chosen by identity, not by the data flag alone. Pass a reference of your own for m, not the
// map's slot, which the erase destroys.
void dropLocked(Registry& r, const std::shared_ptr<Module>& m) {
  auto& table = m->data && r.dataOnly.count(m->path) && r.dataOnly[m->path] == m ? r.dataOnly : r.byPath;
  auto it = table.find(m->path);
  if (it != table.end() && it->second == m) table.erase(it);
  zw::HandleTable::instance().remove(m->token);
}

HMODULE loadLocked(Registry& r, const char* name, DWORD flags, const void* caller) {
  bool asData = (flags & (DONT_RESOLVE_DLL_REFERENCES | LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE |
                          LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE)) != 0;
  // Lists the program first, so that asking for it by name finds it rather than trying to dlopen
  // an executable.
  programLocked(r);
  Located f = locate(r, name, caller);
  std::shared_ptr<Module> m = f.loaded;
  if (!m && f.path.empty()) {
    t_loadError = std::string(name) + ": no such module";
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  if (!m) {
    auto it = r.byPath.find(f.path);
    if (it != r.byPath.end()) m = it->second;
  }
  // Only a file that is not listed yet gets a data-only module; one already listed is shared by
  // the steps below.
  if (asData && !m) {
    auto& d = r.dataOnly[f.path];
    if (!d) {
      d = addModule(f.path);
      d->data = true;
    }
    ++d->refs;
    return handleOf(d);
  }
  // A listed module with none of these was loaded by others and merely looked up so far; it goes
  // on to dlopen to get a reference of ours.
  if (m && (m->program || m->data || m->dl)) {
    if (!m->program) ++m->refs;
    return handleOf(m);
  }
  if (!m && f.data) {
    m = addModule(f.path);
    m->data = true;
    m->refs = 1;
    r.byPath[f.path] = m;
    return handleOf(m);
  }
  // Code: a new library, or one loaded by others that we now hold too.
  std::string path = m ? m->path : f.path;
  // RTLD_NOLOAD succeeds only if the library is mapped already, which decides whether this load
  // must run DllMain. The probe takes a reference, so it is given back; afterwards only the
  // pointer's being null matters.
  void* already = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (already) dlclose(already);
  if (r.kept.erase(path)) already = nullptr;  // ours, freed: loaded anew
  dlerror();
  void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h) {
    const char* e = dlerror();
    t_loadError = e ? e : "dlopen failed";
    SetLastError(errorFromDlerror(e));
    return nullptr;
  }
  if (!m) {
    m = addModule(path);
    r.byPath[path] = m;
  }
  // Set, and listed, before DllMain runs: a nested load of the same library from there then only
  // counts a reference instead of attaching twice.
  m->dl = h;
  m->refs = 1;
  m->broughtIn = !already;
  if (!already) {
    m->entry = reinterpret_cast<Entry>(ownSymbol(h, "DllMain"));
    // On refusal the entry point gets its detach call while the handle still resolves; then the
    // module is unlisted, and the library is unmapped last, after its code has finished.
    if (m->entry && !m->entry(handleOf(m), DLL_PROCESS_ATTACH, nullptr)) {
      m->entry(handleOf(m), DLL_PROCESS_DETACH, nullptr);
      m->entry = nullptr;
      m->refs = 0;
      m->dl = nullptr;
      dropLocked(r, m);
      dlclose(h);
      t_loadError = path + ": entry point failed";
      SetLastError(ERROR_DLL_INIT_FAILED);
      return nullptr;
    }
  }
  return handleOf(m);
}

}  // namespace

namespace zw {

// Loads nothing. A listed module answers with its own path and data flag, and data may be null.
std::string modname::LocateModuleFile(const std::string& name, const void* caller, bool* data) {
  Registry& r = reg();
  std::lock_guard<std::recursive_mutex> lock(r.mu);
  Located f = locate(r, name, caller);
  if (f.loaded) {
    f.path = f.loaded->path;
    f.data = f.loaded->data;
  }
  if (data) *data = f.data;
  return f.path;
}

HMODULE LoadModule(const char* name, DWORD flags, const void* callerAddress) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Registry& r = reg();
  std::lock_guard<std::recursive_mutex> lock(r.mu);
  return loadLocked(r, name, flags, callerAddress);
}

HMODULE ProgramModule() {
  Registry& r = reg();
  std::lock_guard<std::recursive_mutex> lock(r.mu);
  return handleOf(programLocked(r));
}

HMODULE ModuleFromAddress(const void* address) {
  link_map* lm = address ? linkMapOf(address) : nullptr;
  if (!lm) return nullptr;
  if (lm == mainLinkMap() || !lm->l_name || !*lm->l_name) return ProgramModule();
  std::string path = realPath(lm->l_name);
  Registry& r = reg();
  std::lock_guard<std::recursive_mutex> lock(r.mu);
  programLocked(r);
  // A library loaded by others is listed here with refs 0, so FreeLibrary on the handle succeeds
  // without unloading it.
  auto& m = r.byPath[path];
  if (!m) m = addModule(path);
  return handleOf(m);
}

std::string ModuleNativePath(HMODULE module) {
  auto m = moduleOf(module);
  return m ? m->path : std::string();
}

std::string ModuleFileName(HMODULE module) {
  auto m = moduleOf(module);
  if (!m) return {};
  std::string dir = ToWindows(dirOf(m->path));
  // A root such as "C:\" already ends in a backslash and must not get a second one.
  if (dir.empty() || dir.back() != '\\') dir += '\\';
  return dir + presentedName(*m);
}

bool ModuleIsData(HMODULE module) {
  auto m = moduleOf(module);
  return m && m->data;
}

std::string LastModuleLoadError() { return t_loadError; }

bool FreedModulesStayMapped() { return kKeepFreedMapped; }

}  // namespace zw

// Must not be inlined: the return address has to lie in the calling library, as it picks the first
// folder searched.
__attribute__((noinline)) HMODULE LoadLibraryA(LPCSTR name) {
  return zw::LoadModule(name, 0, __builtin_return_address(0));
}

__attribute__((noinline)) HMODULE LoadLibraryExA(LPCSTR name, HANDLE hFile, DWORD flags) {
  if (hFile) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return zw::LoadModule(name, flags, __builtin_return_address(0));
}

BOOL FreeLibrary(HMODULE module) {
  Registry& r = reg();
  std::lock_guard<std::recursive_mutex> lock(r.mu);
  auto m = knownModule(module);
  if (!m) return FALSE;
  if (m->program || m->refs == 0) return TRUE;  // not ours to release
  if (--m->refs > 0) return TRUE;
  // The entry is cleared before the call, so detach runs once even if DllMain frees its own
  // module; that nested call finds refs at 0 and returns. The handle stays valid until dropLocked.
  if (m->entry) {
    Entry e = m->entry;
    m->entry = nullptr;
    e(module, DLL_PROCESS_DETACH, nullptr);
  }
  void* h = m->dl;
  m->dl = nullptr;
  if (h && kKeepFreedMapped) r.kept.insert(m->path);
  dropLocked(r, m);
  if (h && !kKeepFreedMapped) {
    dlclose(h);
    // A library the loader will not unmap (one with unique symbols, say)
    // is gone all the same once its last reference is freed.
    if (void* still = m->broughtIn ? dlopen(m->path.c_str(), RTLD_LAZY | RTLD_NOLOAD) : nullptr) {
      dlclose(still);
      // Limited to libraries our load mapped: one that others held before is rightly still in the
      // process and must stay findable.
      r.kept.insert(m->path);
    }
  }
  return TRUE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
  Registry& r = reg();
  std::lock_guard<std::recursive_mutex> lock(r.mu);
  auto m = knownModule(module);
  if (!m) return nullptr;
  // On Windows a value below 0x10000 is an ordinal, not a string, so it is refused before anything
  // reads it as a pointer.
  if (!procName || reinterpret_cast<std::uintptr_t>(procName) < 0x10000 || m->data) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  void* h = m->dl;
  bool temporary = false;
  if (m->program) {
    h = dlopen(nullptr, RTLD_NOW);
    temporary = true;
  } else if (!h) {
    // Borrows a reference if the library is still mapped. If its owner has unloaded it, h is null
    // and the look-up fails.
    h = dlopen(m->path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    temporary = true;
  }
  void* sym = h ? ownSymbol(h, procName) : nullptr;
  if (temporary && h) dlclose(h);
  if (!sym) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(sym);
}

HMODULE GetModuleHandleA(LPCSTR name) {
  if (!name) return zw::ProgramModule();
  Registry& r = reg();
  std::lock_guard<std::recursive_mutex> lock(r.mu);
  programLocked(r);
  zw::modname::Parsed pn = zw::modname::Parse(name);
  if (pn.hasFolder) {
    for (const auto& c : pn.candidates) {
      std::string p = zw::ToNative(pn.folder + c.file);
      if (p.empty() || !isFile(p)) continue;
      p = realPath(p);
      auto it = r.byPath.find(p);
      if (it != r.byPath.end()) return handleOf(it->second);
      // A freed library may still be mapped, and the probe below would wrongly report it as
      // loaded.
      if (r.kept.count(p)) continue;
      if (void* h = dlopen(p.c_str(), RTLD_LAZY | RTLD_NOLOAD)) {  // loaded by others
        dlclose(h);
        auto m = addModule(p);
        r.byPath[p] = m;
        return handleOf(m);
      }
    }
  } else {
    if (auto m = findLoadedByName(r, pn.candidates, pn.file)) return handleOf(m);
    std::string found = findInProcess(r, pn.candidates, pn.file);
    if (!found.empty()) {
      std::string p = realPath(found);
      // The loader may know the file by a link, so the resolved path can already be listed; a new
      // module is made only for an empty slot.
      auto& m = r.byPath[p];
      if (!m) m = addModule(p);
      return handleOf(m);
    }
  }
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size) {
  std::string name = zw::ModuleFileName(module ? module : zw::ProgramModule());
  if (name.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  if (!buffer && size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // For "C:\a.DLL", 8 characters, a size of 9 copies the name with its terminator and returns 8. A
  // size of 8 stores 7 characters and a terminator, and returns 8 with ERROR_INSUFFICIENT_BUFFER.
  // Size 0 writes nothing, so buffer may then be null.
  if (name.size() < size) {
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    return static_cast<DWORD>(name.size());
  }
  if (size) {
    std::memcpy(buffer, name.data(), size - 1);
    buffer[size - 1] = 0;
  }
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return size;
}

// Entry points are called here for process attach and detach only, so there are no thread calls to
// turn off.
BOOL DisableThreadLibraryCalls(HMODULE) { return TRUE; }
