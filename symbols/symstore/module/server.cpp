// SymStore's module entry: its own handle (which the readers bind the
// exports from) and its resource library.  A missing resource library
// leaves the texts empty; it does not stop SymStore.
#include "com/server.h"
#include "res/res.h"
#include "symstore/checksum.h"
#include "symstore/evalobjects.h"
#include "symstore/omfmodel.h"
#include "symstore/omfmodule.h"
#include "symstore/omfplace.h"
#include "symstore/omfobject.h"
#include "symstore/picpid.h"
#include "symstore/module.h"
#include "symstore/scriptfiles.h"
#include "symstore/shell.h"
#include "win/module.h"

extern "C" __attribute__((visibility("default"))) BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    symstore::SetModuleInstance(instance);
    HINSTANCE resources = zres::LoadResourceModule(instance);
    symstore::SetResourceModule(resources == instance ? nullptr : resources);
  } else if (reason == DLL_PROCESS_DETACH) {
    symstore::SetResourceModule(nullptr);
    symstore::SetModuleInstance(nullptr);
  }
  return TRUE;
}

namespace {
const zc::ClassEntry kClasses[] = {
    zc::ClassOf<symstore::COmf>(symstore::CLSID_Omf, "Omf").Description("Omf Class"),
    zc::ClassOf<symstore::COmfModule>(symstore::CLSID_OmfModule, "OmfModule").Description("OmfModule Class"),
    zc::ClassOf<symstore::COmfSection>(symstore::CLSID_OmfSection, "OmfSection").Description("OmfSection Class"),
    zc::ClassOf<symstore::COmfSource>(symstore::CLSID_OmfSource, "OmfSource").Description("OmfSource Class"),
    zc::ClassOf<symstore::COmfCurrent>(symstore::CLSID_OmfCurrent, "OmfCurrent").Description("OmfCurrent Class"),
    zc::ClassOf<symstore::COmfType>(symstore::CLSID_OmfType, "OmfType").Description("OmfType Class"),
    zc::ClassOf<symstore::COmfFunction>(symstore::CLSID_OmfFunction, "OmfFunction").Description("OmfFunction Class"),
    zc::ClassOf<symstore::COmfSymbol>(symstore::CLSID_OmfSymbol, "OmfSymbol").Description("OmfSymbol Class"),
    zc::ClassOf<symstore::CObjectFile>(symstore::CLSID_ObjectFile, "ObjectFile").Description("ObjectFile Class"),
    zc::ClassOf<symstore::CMemoryFile>(symstore::CLSID_MemoryFile, "MemoryFile").Description("MemoryFile Class"),
    zc::ClassOf<symstore::CPicPid>(symstore::CLSID_PicPid, "PicPid").Description("PicPid Class"),
    zc::ClassOf<symstore::CEvalResult>(symstore::CLSID_EvalResult, "EvalResult").Threading("Both"),
    zc::ClassOf<symstore::CEvaluate>(symstore::CLSID_Evaluate, "Evaluate").Threading("Both"),
    zc::ClassOf<symstore::CEvaluation>(symstore::CLSID_Evaluation, "Evaluation").Threading("Apartment"),
    zc::ClassOf<symstore::CCheckSum>(symstore::CLSID_CheckSum, "CheckSum").Threading("Apartment"),
    zc::ClassOf<symstore::CConnect>(symstore::CLSID_Connect, "Connect").Threading("Both"),
    zc::ClassOf<symstore::CCommand>(symstore::CLSID_Command, "Command").Threading("Both"),
    zc::ClassOf<zaddin::CVersion>(symstore::CLSID_Version, "Version").Threading("Both"),
};
const zc::ServerInfo kServer =
    zc::MakeServerInfo("SymStore", symstore::LIBID_SymStore, kClasses, "SymStore 1.0 Type Library");
}  // namespace

ZC_SERVER_MODULE(kServer)
