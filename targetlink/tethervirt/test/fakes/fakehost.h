// A host application object for the simulator road's tests: it answers
// the application interface's id, the three folder properties (DISPIDs 4,
// 5, 6) and the "Object" property (DISPID 39) for "TreeDesk.Service",
// whose GetCPU answers the family the test sets.
#pragma once

#include <string>

#include "addin/interfaces.h"
#include "com/comptr.h"
#include "com/server.h"
#include "oleaut/bstr.h"
#include "treedesk/service.h"

namespace simroad {

#define SIMROAD_NOTIMPL(decl) \
  HRESULT decl override { return E_NOTIMPL; }

class FakeTreeDesk : public zc::ComClass<FakeTreeDesk, treedesk::IService> {
 public:
  std::string cpu = "Kavel/C1";
  bool answerNull = false;
  bool fail = false;

  HRESULT GetCPU(BSTR* value) override {
    if (fail) return E_FAIL;
    *value = answerNull ? nullptr : zo::BstrFromAnsi(cpu);
    return answerNull ? S_FALSE : S_OK;
  }
  SIMROAD_NOTIMPL(GetTypeInfoCount(UINT*))
  SIMROAD_NOTIMPL(GetTypeInfo(UINT, LCID, ITypeInfo**))
  SIMROAD_NOTIMPL(GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*))
  SIMROAD_NOTIMPL(Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*))
  SIMROAD_NOTIMPL(CompileFile(BSTR, BSTR, BSTR))
  SIMROAD_NOTIMPL(Build(BSTR, BSTR, LONG))
  SIMROAD_NOTIMPL(Rebuild(BSTR, BSTR))
  SIMROAD_NOTIMPL(StopBuild())
  SIMROAD_NOTIMPL(GetBuildFiles(BSTR, BSTR, VARIANT*))
  SIMROAD_NOTIMPL(SetActiveConfiguration(BSTR))
  SIMROAD_NOTIMPL(AddConfiguration(BSTR, BSTR, BSTR))
  SIMROAD_NOTIMPL(RemoveConfiguration(BSTR, BSTR))
  SIMROAD_NOTIMPL(GetConfigurations(BSTR, VARIANT*))
  SIMROAD_NOTIMPL(SetActiveProject(BSTR))
  SIMROAD_NOTIMPL(AddProject(BSTR))
  SIMROAD_NOTIMPL(RemoveProject(BSTR))
  SIMROAD_NOTIMPL(AddLinkProject(BSTR, BSTR))
  SIMROAD_NOTIMPL(RemoveLinkProject(BSTR, BSTR))
  SIMROAD_NOTIMPL(GetProjects(VARIANT*))
  SIMROAD_NOTIMPL(AddFile(BSTR, BSTR, BSTR))
  SIMROAD_NOTIMPL(RemoveFile(BSTR, BSTR))
  SIMROAD_NOTIMPL(AddFolder(BSTR, BSTR, BSTR, BSTR))
  SIMROAD_NOTIMPL(RenameFolder(BSTR, BSTR, BSTR))
  SIMROAD_NOTIMPL(IsBuilding(VARIANT_BOOL*))
  SIMROAD_NOTIMPL(GetTargetFile(BSTR, BSTR, BSTR*))
  SIMROAD_NOTIMPL(get_BuildStatus(BSTR, BSTR, VARIANT_BOOL*))
  SIMROAD_NOTIMPL(GetMemoryAreas(BSTR, BSTR, BSTR, VARIANT*))
  SIMROAD_NOTIMPL(SetMemoryAreas(BSTR, BSTR, VARIANT))
  SIMROAD_NOTIMPL(FindInclude(LONG, BSTR, BSTR, BSTR*))
  SIMROAD_NOTIMPL(RemoveFolder(BSTR, BSTR))
  SIMROAD_NOTIMPL(get_ActiveConfiguration(BSTR*))
  SIMROAD_NOTIMPL(ReloadProject(BSTR))
  SIMROAD_NOTIMPL(GetActiveCPUFamily(BSTR*))
  SIMROAD_NOTIMPL(get_LastErrorCode(LONG*))
  SIMROAD_NOTIMPL(get_LastErrorMessage(BSTR*))
  SIMROAD_NOTIMPL(get_NewDialogOpen(LONG*))
  SIMROAD_NOTIMPL(GetFileData(BSTR, BSTR, BSTR*))
  SIMROAD_NOTIMPL(IsFileExcluded(BSTR, BSTR, BSTR, VARIANT_BOOL*))
  SIMROAD_NOTIMPL(GetCPUName(BSTR*))
  SIMROAD_NOTIMPL(ConfigurationExists(BSTR, BSTR))
  SIMROAD_NOTIMPL(FindProject(BSTR, BSTR*))
  SIMROAD_NOTIMPL(GetSelectedItem(LONG*, BSTR*))
  SIMROAD_NOTIMPL(get_OpeningFiles(LONG*))
  SIMROAD_NOTIMPL(BuildAbsoluteProject(BSTR, BSTR))
  SIMROAD_NOTIMPL(GetMemoryModel(BSTR*))
  SIMROAD_NOTIMPL(GetEndianType(BSTR, BSTR, LONG*))
  SIMROAD_NOTIMPL(AnalyzeLinkCommandFile(BSTR, BSTR, BSTR, LONG*))
  SIMROAD_NOTIMPL(GetLinkCommandSections(BSTR, BSTR, LONG*))
  SIMROAD_NOTIMPL(GetLinkCommandFile(BSTR, BSTR, BSTR*))
  SIMROAD_NOTIMPL(ConnectBuildSettings(BSTR, LONG*))
  SIMROAD_NOTIMPL(FindProjectFile(BSTR, VARIANT_BOOL*))
};

class FakeApplication : public zc::ComClass<FakeApplication, IDispatch> {
 public:
  zc::ComPtr<zc::ComObject<FakeTreeDesk>> service = zc::MakeObject<FakeTreeDesk>();
  std::string workspace, project, workfolder = "C:\\Work";
  bool failObject = false;
  bool answersApplication = true;
  int objectCalls = 0;

  HRESULT QueryInterfaceExtra(REFIID riid, void** ppv) {
    if (!answersApplication || riid != zaddin::IID_IApplication) return E_NOINTERFACE;
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  SIMROAD_NOTIMPL(GetTypeInfoCount(UINT*))
  SIMROAD_NOTIMPL(GetTypeInfo(UINT, LCID, ITypeInfo**))
  SIMROAD_NOTIMPL(GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*))
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*, UINT*) override {
    if (!result) return E_POINTER;
    VariantInit(result);
    const std::string* text = id == 4 ? &workspace : id == 5 ? &project : id == 6 ? &workfolder : nullptr;
    if (text) {
      result->vt = VT_BSTR;
      result->bstrVal = zo::BstrFromAnsi(*text);
      return S_OK;
    }
    if (id != 39) return DISP_E_MEMBERNOTFOUND;
    ++objectCalls;
    if (failObject || !params || params->cArgs != 1 || params->rgvarg[0].vt != VT_BSTR) return E_FAIL;
    if (zo::AnsiFromBstr(params->rgvarg[0].bstrVal) != "TreeDesk.Service") return E_INVALIDARG;
    result->vt = VT_DISPATCH;
    result->pdispVal = static_cast<IDispatch*>(static_cast<treedesk::IService*>(service.Get()));
    result->pdispVal->AddRef();
    return S_OK;
  }
};

#undef SIMROAD_NOTIMPL

}  // namespace simroad
