// Partners of the script host for its tests: every member answers
// E_NOTIMPL until a test double overrides it.
#pragma once

#include "logpane/service.h"
#include "logpane/servicestub.h"
#include "symstore/evalobjects.h"
#include "testkit/fakedispatch.h"
#include "treedesk/service.h"
#include "zelt/statusbar.h"

namespace cuehosttest {

class OutputDefaults : public zt::FakeDispatch<logpane::ServiceStub> {
 public:
  OutputDefaults() : zt::FakeDispatch<logpane::ServiceStub>(logpane::IID_IService) {}
};

class FilesDefaults : public zt::FakeDispatch<treedesk::IService> {
 public:
  FilesDefaults() : zt::FakeDispatch<treedesk::IService>(treedesk::IID_IService) {}
  HRESULT CompileFile(BSTR, BSTR, BSTR) override { return E_NOTIMPL; }
  HRESULT Build(BSTR, BSTR, LONG) override { return E_NOTIMPL; }
  HRESULT Rebuild(BSTR, BSTR) override { return E_NOTIMPL; }
  HRESULT StopBuild() override { return E_NOTIMPL; }
  HRESULT GetBuildFiles(BSTR, BSTR, VARIANT*) override { return E_NOTIMPL; }
  HRESULT SetActiveConfiguration(BSTR) override { return E_NOTIMPL; }
  HRESULT AddConfiguration(BSTR, BSTR, BSTR) override { return E_NOTIMPL; }
  HRESULT RemoveConfiguration(BSTR, BSTR) override { return E_NOTIMPL; }
  HRESULT GetConfigurations(BSTR, VARIANT*) override { return E_NOTIMPL; }
  HRESULT SetActiveProject(BSTR) override { return E_NOTIMPL; }
  HRESULT AddProject(BSTR) override { return E_NOTIMPL; }
  HRESULT RemoveProject(BSTR) override { return E_NOTIMPL; }
  HRESULT AddLinkProject(BSTR, BSTR) override { return E_NOTIMPL; }
  HRESULT RemoveLinkProject(BSTR, BSTR) override { return E_NOTIMPL; }
  HRESULT GetProjects(VARIANT*) override { return E_NOTIMPL; }
  HRESULT AddFile(BSTR, BSTR, BSTR) override { return E_NOTIMPL; }
  HRESULT RemoveFile(BSTR, BSTR) override { return E_NOTIMPL; }
  HRESULT AddFolder(BSTR, BSTR, BSTR, BSTR) override { return E_NOTIMPL; }
  HRESULT RenameFolder(BSTR, BSTR, BSTR) override { return E_NOTIMPL; }
  HRESULT IsBuilding(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT GetTargetFile(BSTR, BSTR, BSTR*) override { return E_NOTIMPL; }
  HRESULT get_BuildStatus(BSTR, BSTR, VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT GetMemoryAreas(BSTR, BSTR, BSTR, VARIANT*) override { return E_NOTIMPL; }
  HRESULT SetMemoryAreas(BSTR, BSTR, VARIANT) override { return E_NOTIMPL; }
  HRESULT FindInclude(LONG, BSTR, BSTR, BSTR*) override { return E_NOTIMPL; }
  HRESULT RemoveFolder(BSTR, BSTR) override { return E_NOTIMPL; }
  HRESULT get_ActiveConfiguration(BSTR*) override { return E_NOTIMPL; }
  HRESULT ReloadProject(BSTR) override { return E_NOTIMPL; }
  HRESULT GetActiveCPUFamily(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_LastErrorCode(LONG*) override { return E_NOTIMPL; }
  HRESULT get_LastErrorMessage(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_NewDialogOpen(LONG*) override { return E_NOTIMPL; }
  HRESULT GetFileData(BSTR, BSTR, BSTR*) override { return E_NOTIMPL; }
  HRESULT IsFileExcluded(BSTR, BSTR, BSTR, VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT GetCPU(BSTR*) override { return E_NOTIMPL; }
  HRESULT GetCPUName(BSTR*) override { return E_NOTIMPL; }
  HRESULT ConfigurationExists(BSTR, BSTR) override { return E_NOTIMPL; }
  HRESULT FindProject(BSTR, BSTR*) override { return E_NOTIMPL; }
  HRESULT GetSelectedItem(LONG*, BSTR*) override { return E_NOTIMPL; }
  HRESULT get_OpeningFiles(LONG*) override { return E_NOTIMPL; }
  HRESULT BuildAbsoluteProject(BSTR, BSTR) override { return E_NOTIMPL; }
  HRESULT GetMemoryModel(BSTR*) override { return E_NOTIMPL; }
  HRESULT GetEndianType(BSTR, BSTR, LONG*) override { return E_NOTIMPL; }
  HRESULT AnalyzeLinkCommandFile(BSTR, BSTR, BSTR, LONG*) override { return E_NOTIMPL; }
  HRESULT GetLinkCommandSections(BSTR, BSTR, LONG*) override { return E_NOTIMPL; }
  HRESULT GetLinkCommandFile(BSTR, BSTR, BSTR*) override { return E_NOTIMPL; }
  HRESULT ConnectBuildSettings(BSTR, LONG*) override { return E_NOTIMPL; }
  HRESULT FindProjectFile(BSTR, VARIANT_BOOL*) override { return E_NOTIMPL; }
};

class EvaluateDefaults : public zt::FakeDispatch<symstore::IEvaluate> {
 public:
  EvaluateDefaults() : zt::FakeDispatch<symstore::IEvaluate>(symstore::IID_IEvaluate) {}
  HRESULT GetValue(BSTR, VARIANT*) override { return E_NOTIMPL; }
  HRESULT EvaluateValue(BSTR, IDispatch**) override { return E_NOTIMPL; }
  HRESULT EvaluateRaw(BSTR, IDispatch**) override { return E_NOTIMPL; }
  HRESULT GetValueText(BSTR, LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT GetValueTextRaw(BSTR, LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT FromBytes(VARIANT, IDispatch*, IDispatch**) override { return E_NOTIMPL; }
  HRESULT ClassifyAtLine(BSTR, BSTR, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT Assign(BSTR, BSTR) override { return E_NOTIMPL; }
  HRESULT EvaluateOverloaded(BSTR, IDispatch**) override { return E_NOTIMPL; }
  HRESULT EvaluateOverloadedRaw(BSTR, IDispatch**) override { return E_NOTIMPL; }
  HRESULT GetOverloadedText(BSTR, LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT GetOverloadedTextRaw(BSTR, LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT EvaluateNoRead(BSTR, IDispatch**) override { return E_NOTIMPL; }
  HRESULT EvaluateOverloadedNoRead(BSTR, IDispatch**) override { return E_NOTIMPL; }
  HRESULT FloatFromBits(VARIANT, IDispatch**) override { return E_NOTIMPL; }
  HRESULT FloatBitsText(VARIANT, BSTR*) override { return E_NOTIMPL; }
  HRESULT GetFloatFormat(LONG*) override { return E_NOTIMPL; }
  HRESULT SetFloatFormat(LONG) override { return E_NOTIMPL; }
  HRESULT ReservedEvaluate25(LONG, LONG, LONG) override { return E_NOTIMPL; }
  HRESULT ReservedEvaluate26(LONG, LONG, LONG) override { return E_NOTIMPL; }
};

class EvalResultDefaults : public zt::FakeDispatch<symstore::IEvalResult> {
 public:
  EvalResultDefaults() : zt::FakeDispatch<symstore::IEvalResult>(symstore::IID_IEvalResult) {}
  HRESULT GetValue(VARIANT*) override { return E_NOTIMPL; }
  HRESULT GetValueText(LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT GetKind(LONG*) override { return E_NOTIMPL; }
  HRESULT GetLocation(LONG*) override { return E_NOTIMPL; }
  HRESULT GetType(IDispatch**) override { return E_NOTIMPL; }
  HRESULT GetModule(IDispatch**) override { return E_NOTIMPL; }
  HRESULT GetSymbol(IDispatch**) override { return E_NOTIMPL; }
  HRESULT GetOutermostFunction(IDispatch**) override { return E_NOTIMPL; }
  HRESULT GetDeclaringFunction(IDispatch**) override { return E_NOTIMPL; }
  HRESULT GetSymbolAddress(LONG*) override { return E_NOTIMPL; }
  HRESULT GetInteger(LONG*) override { return E_NOTIMPL; }
  HRESULT GetBoolean(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT GetDouble(DOUBLE*) override { return E_NOTIMPL; }
  HRESULT GetString(BSTR*) override { return E_NOTIMPL; }
  HRESULT GetAddress(LONG*) override { return E_NOTIMPL; }
  HRESULT Assign(BSTR, BSTR) override { return E_NOTIMPL; }
  HRESULT ClassifyAtLine(BSTR, BSTR, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT FromBytes(VARIANT, IDispatch*) override { return E_NOTIMPL; }
  HRESULT EvaluateValue(BSTR) override { return E_NOTIMPL; }
  HRESULT EvaluateRaw(BSTR) override { return E_NOTIMPL; }
  HRESULT GetErrorText(BSTR*) override { return E_NOTIMPL; }
  HRESULT GetErrorCode(LONG*) override { return E_NOTIMPL; }
  HRESULT EvaluateOverloaded(BSTR) override { return E_NOTIMPL; }
  HRESULT EvaluateOverloadedRaw(BSTR) override { return E_NOTIMPL; }
  HRESULT GetName(BSTR*) override { return E_NOTIMPL; }
  HRESULT GetSourcePosition(BSTR*, LONG*) override { return E_NOTIMPL; }
  HRESULT EvaluateNoRead(BSTR) override { return E_NOTIMPL; }
  HRESULT EvaluateOverloadedNoRead(BSTR) override { return E_NOTIMPL; }
  HRESULT GetDeclaredType(IDispatch**) override { return E_NOTIMPL; }
  HRESULT GetSize(LONG*) override { return E_NOTIMPL; }
};

class StatusBarDefaults : public zt::FakeDispatch<zelt::IStatusBarEx> {
 public:
  StatusBarDefaults() : zt::FakeDispatch<zelt::IStatusBarEx>(zelt::IID_IStatusBarEx) {}
  HRESULT SetIndicatorsEx(LONG, LONG*, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT AddPane(LONG, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT DelPane(LONG, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT RestorePane(LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT SetPaneText(LONG, LONG, BSTR, LONG*) override { return E_NOTIMPL; }
  HRESULT SetTipText(LONG, LONG, BSTR, LONG*) override { return E_NOTIMPL; }
  HRESULT SetIcon(LONG, LONG, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT SetPaneStyle(LONG, LONG, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT AddPaneShare(BSTR, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT DelPaneShare(BSTR, LONG*) override { return E_NOTIMPL; }
  HRESULT SetPaneTextShare(BSTR, BSTR, LONG*) override { return E_NOTIMPL; }
  HRESULT SetTipTextShare(BSTR, BSTR, LONG*) override { return E_NOTIMPL; }
  HRESULT SetIconShare(BSTR, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT SetPaneStyleShare(BSTR, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT GetFunctionIdByName(BSTR, LONG*, VARIANT*) override { return E_NOTIMPL; }
  HRESULT GetFunctionParams(LONG, VARIANT*, VARIANT*) override { return E_NOTIMPL; }
  HRESULT CallFunction(LONG, VARIANT, VARIANT*, VARIANT*) override { return E_NOTIMPL; }
};

}  // namespace cuehosttest
