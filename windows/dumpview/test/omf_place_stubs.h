// SymStore function and source objects whose every member answers
// E_NOTIMPL: a test double derives from one and answers only the members
// it needs.  T is the double itself (its dispatch table comes from
// DispatchTableOf(T*)).
#pragma once

#include "oleaut/dispkit.h"
#include "symstore/omfmodel.h"
#include "symstore/omfplace.h"

namespace dvtest {

template <class T>
class OmfFunctionStub : public zo::DispatchImpl<symstore::IOmfFunction, T> {
 public:
  HRESULT AttachByName(BSTR) override { return E_NOTIMPL; }
  HRESULT AttachByNameInModule(BSTR, LONG) override { return E_NOTIMPL; }
  HRESULT AttachNestedByName(BSTR, LONG) override { return E_NOTIMPL; }
  HRESULT AttachByQualifiedName(BSTR, LONG) override { return E_NOTIMPL; }
  HRESULT AttachByAddress(LONG) override { return E_NOTIMPL; }
  HRESULT AttachBySourceLine(LONG, BSTR) override { return E_NOTIMPL; }
  HRESULT GetName(BSTR*) override { return E_NOTIMPL; }
  HRESULT GetAttributes(LONG*) override { return E_NOTIMPL; }
  HRESULT GetArgumentPlacement(LONG*) override { return E_NOTIMPL; }
  HRESULT GetStartAddress(LONG*) override { return E_NOTIMPL; }
  HRESULT GetEndAddress(LONG*) override { return E_NOTIMPL; }
  HRESULT GetSize(LONG*) override { return E_NOTIMPL; }
  HRESULT GetFrameSize(LONG*) override { return E_NOTIMPL; }
  HRESULT GetPushedBytes(LONG*) override { return E_NOTIMPL; }
  HRESULT GetPushMask(LONG*) override { return E_NOTIMPL; }
  HRESULT GetModuleName(BSTR*) override { return E_NOTIMPL; }
  HRESULT GetDisplayName(BSTR*) override { return E_NOTIMPL; }
  HRESULT GetTypeIndex(LONG*) override { return E_NOTIMPL; }
  HRESULT GetReturnTypeIndex(LONG*) override { return E_NOTIMPL; }
  HRESULT GetTypeText(BSTR*) override { return E_NOTIMPL; }
  HRESULT GetArgumentTypeIndexes(VARIANT*) override { return E_NOTIMPL; }
  HRESULT ContainsAddress(LONG) override { return E_NOTIMPL; }
  HRESULT IsGlobal() override { return E_NOTIMPL; }
  HRESULT IsModuleLocal() override { return E_NOTIMPL; }
  HRESULT IsNestedBlock() override { return E_NOTIMPL; }
  HRESULT IsNested() override { return E_NOTIMPL; }
  HRESULT HasRegisterArguments() override { return E_NOTIMPL; }
  HRESULT HasMemoryArguments() override { return E_NOTIMPL; }
  HRESULT IsSpFrame() override { return E_NOTIMPL; }
  HRESULT GetStackDeltaAt(LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT GetFunctionTypeObject(IDispatch**) override { return E_NOTIMPL; }
  HRESULT GetReturnTypeObject(IDispatch**) override { return E_NOTIMPL; }
  HRESULT GetLocalNames(VARIANT*) override { return E_NOTIMPL; }
  HRESULT GetNestedFunctionNames(VARIANT*) override { return E_NOTIMPL; }
  HRESULT GetSymbol(BSTR, IDispatch**) override { return E_NOTIMPL; }
  HRESULT GetNestedFunction(BSTR, IDispatch**) override { return E_NOTIMPL; }
  HRESULT GetFunctionAt(LONG, IDispatch**) override { return E_NOTIMPL; }
  HRESULT GetArgumentsText(BSTR*) override { return E_NOTIMPL; }
  HRESULT GetArgumentValues(LONG, LONG, VARIANT_BOOL, VARIANT_BOOL, LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT GetCallText(LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT IsOverloaded() override { return E_NOTIMPL; }
  HRESULT SelectOverload() override { return E_NOTIMPL; }
  HRESULT GetPrototypeName(BSTR*) override { return E_NOTIMPL; }
  HRESULT GetDefinition(BSTR*, LONG*) override { return E_NOTIMPL; }
};

template <class T>
class OmfSourceStub : public zo::DispatchImpl<symstore::IOmfSource, T> {
 public:
  HRESULT AttachByName(BSTR) override { return E_NOTIMPL; }
  HRESULT AttachByAddress(LONG) override { return E_NOTIMPL; }
  HRESULT GetName(BSTR*) override { return E_NOTIMPL; }
  HRESULT GetPath(BSTR*) override { return E_NOTIMPL; }
  HRESULT GetModuleName(BSTR*) override { return E_NOTIMPL; }
  HRESULT GetModule(IDispatch**) override { return E_NOTIMPL; }
  HRESULT GetSourceKind(LONG*) override { return E_NOTIMPL; }
  HRESULT IsMainSource() override { return E_NOTIMPL; }
  HRESULT IsIncludeSource() override { return E_NOTIMPL; }
  HRESULT GetLineAddress(LONG, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT GetStatementLength(LONG, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT GetNextLine(LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT GetPreviousLine(LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT GetFunctionNameAtLine(LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT GetFunctionAtLine(LONG, IDispatch**) override { return E_NOTIMPL; }
  HRESULT GetLineOfAddress(LONG, LONG*, IDispatch**) override { return E_NOTIMPL; }
  HRESULT GetStatementLengthAt(LONG, LONG*, IDispatch**) override { return E_NOTIMPL; }
  HRESULT GetNextStatementAddress(LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT GetPreviousStatementAddress(LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT GetFunctionNameOfAddress(LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT GetFunctionOfAddress(LONG, IDispatch**) override { return E_NOTIMPL; }
  HRESULT GetStatementKind(LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT GetFirstLine(LONG*) override { return E_NOTIMPL; }
  HRESULT GetLastLine(LONG*) override { return E_NOTIMPL; }
  HRESULT GetFirstCodeAddress(LONG*) override { return E_NOTIMPL; }
  HRESULT GetLastCodeAddress(LONG*) override { return E_NOTIMPL; }
  HRESULT GetFunctionNames(VARIANT*) override { return E_NOTIMPL; }
  HRESULT GetVisibleVariableNames(VARIANT*) override { return E_NOTIMPL; }
  HRESULT GetVisibleUntypedNames(VARIANT*) override { return E_NOTIMPL; }
  HRESULT HasCodeAtLine(LONG) override { return E_NOTIMPL; }
  HRESULT IsSameSource(IUnknown*) override { return E_NOTIMPL; }
  HRESULT IsValidLine(LONG) override { return E_NOTIMPL; }
  HRESULT GetStatementCount(LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT IsStatementStart(LONG) override { return E_NOTIMPL; }
  HRESULT GetLanguage(LONG*) override { return E_NOTIMPL; }
  HRESULT GetLineAndColumn(LONG, LONG*, LONG*, IDispatch**) override { return E_NOTIMPL; }
  HRESULT GetLineAddressEx(LONG, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT GetLineAndColumnEx(LONG, LONG*, LONG*, IDispatch**) override { return E_NOTIMPL; }
};

}  // namespace dvtest
