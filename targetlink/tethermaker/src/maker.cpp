// Target objects and definitions by library.
#include "tethermaker.h"
#include "win/module.h"

namespace {

using CreateFn = CTetherObject* (*)(TargetConnectInfo*);
using DefineFn = CTargetProgramDefine* (*)();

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
  HMODULE library = LoadLibraryA(name);
  if (!library) return nullptr;
  auto create = reinterpret_cast<CreateFn>(GetProcAddress(library, "CreateTetherObject"));
  CTetherObject* object = create ? create(info) : nullptr;
  if (!object) {
    FreeLibrary(library);
    return nullptr;
  }
  object->SetLibraryHandle(library);
  return object;
}

int DeleteTetherObject(CTetherObject* object) {
  if (!object) return 0;
  HMODULE library = object->GetLibraryHandle();
  delete object;
  return library ? FreeLibrary(library) : 0;
}

CTargetProgramDefine* GetTargetProgramDefine(const void*) {
  HMODULE library = LoadLibraryA("TetherCatalog.dll");
  if (!library) return nullptr;
  auto make = reinterpret_cast<DefineFn>(GetProcAddress(library, "GetTargetProgramDefine"));
  CTargetProgramDefine* definition = make ? make() : nullptr;
  if (!definition) {
    FreeLibrary(library);
    return nullptr;
  }
  definition->SetLibraryHandle(library);
  return definition;
}

int DeleteTargetProgramDefine(CTargetProgramDefine* definition) {
  if (!definition) return 0;
  HMODULE library = definition->GetLibraryHandle();
  delete definition;
  return library ? FreeLibrary(library) : 0;
}
