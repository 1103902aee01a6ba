// Target objects and definitions by library.
#include "tethermaker.h"
#include "win/module.h"

namespace {

// The object the library's factory makes, owning the library from then
// on; null (the library let go) when the library, its factory or the
// object is missing.
template <class T, class... Args>
T* MadeByLibrary(const char* name, const char* factory, Args... args) {
  HMODULE library = LoadLibraryA(name);
  if (!library) return nullptr;
  auto make = reinterpret_cast<T* (*)(Args...)>(GetProcAddress(library, factory));
  T* object = make ? make(args...) : nullptr;
  if (!object) {
    FreeLibrary(library);
    return nullptr;
  }
  object->SetLibraryHandle(library);
  return object;
}

// Deletes an object MadeByLibrary made and lets its library go.
template <class T>
int DeleteWithLibrary(T* object) {
  if (!object) return 0;
  HMODULE library = object->GetLibraryHandle();
  delete object;
  return library ? FreeLibrary(library) : 0;
}

}  // namespace

CTetherObject* GetTetherObject(TargetConnectInfo* info) {
  if (!info) return nullptr;
  const char* name = nullptr;
  if (info->channelKind == 2)
    name = "TetherHere.dll";
  else if (info->targetKind == 1)
    name = "TetherBrix.dll";
  else if (info->targetKind == 0)
    name = "TetherMirra.dll";
  else
    return nullptr;
  return MadeByLibrary<CTetherObject>(name, "CreateTetherObject", info);
}

int DeleteTetherObject(CTetherObject* object) { return DeleteWithLibrary(object); }

CTargetProgramDefine* GetTargetProgramDefine(const void*) {
  return MadeByLibrary<CTargetProgramDefine>("TetherCatalog.dll", "GetTargetProgramDefine");
}

int DeleteTargetProgramDefine(CTargetProgramDefine* definition) { return DeleteWithLibrary(definition); }
