// SymStore's place objects with every member answering E_NOTIMPL: the
// program doubles derive from them and answer what the windows ask.
#pragma once

#include "oleaut/dispkit.h"
#include "symstore/omfmodel.h"
#include "symstore/omfmodule.h"
#include "symstore/omfplace.h"

namespace dbgfake {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
// Supplies overrides for the members of four SymStore interfaces, so a double has to write just
// those its test reaches. Each template hands the double's own type T down to zo::DispatchImpl,
// which is left to provide the IDispatch side. A call through the interface lands in the double's
// override where there is one, and otherwise in the body here, which returns a failure and leaves
// the out parameters as they were. The templates hold no state and no body calls another, so
// overriding one member changes no other member's answer.
template <class T>
class OmfSourceDefaults : public zo::DispatchImpl<symstore::IOmfSource, T> {
 public:
  // The parameter names are kept for whoever copies a signature into a double, which is why the
  // unused-parameter warning is off around these templates. The override keyword stops the build
  // when a signature no longer matches the interface. A double should use it too: without it, a
  // slightly different signature merely hides the stub, and calls through the interface still get
  // E_NOTIMPL.
  HRESULT AttachByName(BSTR name) override { return E_NOTIMPL; }
  HRESULT AttachByAddress(LONG address) override { return E_NOTIMPL; }
  HRESULT GetName(BSTR* name) override { return E_NOTIMPL; }
  HRESULT GetPath(BSTR* path) override { return E_NOTIMPL; }
  HRESULT GetModuleName(BSTR* name) override { return E_NOTIMPL; }
  // By COM convention a successful object result carries a reference that the caller releases, so
  // an overriding double does AddRef on what it hands out.
  HRESULT GetModule(IDispatch** module) override { return E_NOTIMPL; }
  HRESULT GetSourceKind(LONG* kind) override { return E_NOTIMPL; }
  // A question without an out parameter is answered by the HRESULT itself. E_NOTIMPL is neither
  // S_OK nor S_FALSE: a caller testing == S_OK reads it as no, while one testing != S_FALSE reads
  // it as yes. A double should therefore override the questions its test depends on.
  HRESULT IsMainSource() override { return E_NOTIMPL; }
  HRESULT IsIncludeSource() override { return E_NOTIMPL; }
  HRESULT GetLineAddress(LONG line, LONG n, LONG* address) override { return E_NOTIMPL; }
  HRESULT GetStatementLength(LONG line, LONG n, LONG* length) override { return E_NOTIMPL; }
  HRESULT GetNextLine(LONG line, LONG* next) override { return E_NOTIMPL; }
  HRESULT GetPreviousLine(LONG line, LONG* previous) override { return E_NOTIMPL; }
  HRESULT GetFunctionNameAtLine(LONG line, BSTR* name) override { return E_NOTIMPL; }
  HRESULT GetFunctionAtLine(LONG line, IDispatch** function) override { return E_NOTIMPL; }
  // Two results come back here. An override that fills the line should also set other, to null if
  // it has no object to give, so that the caller does not use an unset pointer.
  HRESULT GetLineOfAddress(LONG address, LONG* line, IDispatch** other) override { return E_NOTIMPL; }
  HRESULT GetStatementLengthAt(LONG address, LONG* length, IDispatch** other) override { return E_NOTIMPL; }
  HRESULT GetNextStatementAddress(LONG address, LONG* next) override { return E_NOTIMPL; }
  HRESULT GetPreviousStatementAddress(LONG address, LONG* previous) override { return E_NOTIMPL; }
  HRESULT GetFunctionNameOfAddress(LONG address, BSTR* name) override { return E_NOTIMPL; }
  HRESULT GetFunctionOfAddress(LONG address, IDispatch** function) override { return E_NOTIMPL; }
  HRESULT GetStatementKind(LONG line, LONG* kind) override { return E_NOTIMPL; }
  HRESULT GetFirstLine(LONG* line) override { return E_NOTIMPL; }
  HRESULT GetLastLine(LONG* line) override { return E_NOTIMPL; }
  HRESULT GetFirstCodeAddress(LONG* address) override { return E_NOTIMPL; }
  HRESULT GetLastCodeAddress(LONG* address) override { return E_NOTIMPL; }
  // The list comes back in a VARIANT that the caller clears after success, so an override must
  // give it contents the caller may free, not a view of the double's own storage.
  HRESULT GetFunctionNames(VARIANT* names) override { return E_NOTIMPL; }
  HRESULT GetVisibleVariableNames(VARIANT* names) override { return E_NOTIMPL; }
  HRESULT GetVisibleUntypedNames(VARIANT* names) override { return E_NOTIMPL; }
  HRESULT HasCodeAtLine(LONG line) override { return E_NOTIMPL; }
  HRESULT IsSameSource(IUnknown* other) override { return E_NOTIMPL; }
  HRESULT IsValidLine(LONG line) override { return E_NOTIMPL; }
  HRESULT GetStatementCount(LONG line, LONG* count) override { return E_NOTIMPL; }
  HRESULT IsStatementStart(LONG line) override { return E_NOTIMPL; }
  HRESULT GetLanguage(LONG* language) override { return E_NOTIMPL; }
  HRESULT GetLineAndColumn(LONG address, LONG* line, LONG* column, IDispatch** other) override { return E_NOTIMPL; }
  // Same parameters as GetLineAddress but a separate slot: a double that answers one still fails
  // the other.
  HRESULT GetLineAddressEx(LONG line, LONG n, LONG* address) override { return E_NOTIMPL; }
  HRESULT GetLineAndColumnEx(LONG address, LONG* line, LONG* column, IDispatch** other) override { return E_NOTIMPL; }
};

// Stubs for a section double, which can be attached by name, by index or by address. The attach
// calls fail as well, so a double that is built already holding its data must still override the
// one the tested code calls, or that code sees a failed attach.
template <class T>
class OmfSectionDefaults : public zo::DispatchImpl<symstore::IOmfSection, T> {
 public:
  HRESULT AttachByModuleName(BSTR module, LONG index) override { return E_NOTIMPL; }
  HRESULT AttachByName(BSTR name) override { return E_NOTIMPL; }
  HRESULT AttachByAddress(LONG address) override { return E_NOTIMPL; }
  HRESULT AttachByModuleAddress(LONG address) override { return E_NOTIMPL; }
  HRESULT AttachByIndex(LONG index) override { return E_NOTIMPL; }
  HRESULT GetName(BSTR* name) override { return E_NOTIMPL; }
  HRESULT GetStartAddress(LONG* address) override { return E_NOTIMPL; }
  HRESULT GetEndAddress(LONG* address) override { return E_NOTIMPL; }
  HRESULT GetSize(LONG* size) override { return E_NOTIMPL; }
  HRESULT GetModuleName(BSTR* name) override { return E_NOTIMPL; }
  // The five kind questions and GetKind are not derived from one another. A double that reports a
  // kind both ways has to keep the answers consistent itself.
  HRESULT IsCode16() override { return E_NOTIMPL; }
  HRESULT IsCode32() override { return E_NOTIMPL; }
  HRESULT IsProgram() override { return E_NOTIMPL; }
  HRESULT IsRomData() override { return E_NOTIMPL; }
  HRESULT IsOther() override { return E_NOTIMPL; }
  HRESULT GetKind(LONG* kind) override { return E_NOTIMPL; }
};

// Stubs for a function double, the largest set here. Name, address range, types and arguments are
// separate members, so a double that gives a start address still fails GetEndAddress, GetSize and
// ContainsAddress until it overrides them too.
template <class T>
class OmfFunctionDefaults : public zo::DispatchImpl<symstore::IOmfFunction, T> {
 public:
  HRESULT AttachByName(BSTR name) override { return E_NOTIMPL; }
  HRESULT AttachByNameInModule(BSTR name, LONG address) override { return E_NOTIMPL; }
  HRESULT AttachNestedByName(BSTR name, LONG address) override { return E_NOTIMPL; }
  HRESULT AttachByQualifiedName(BSTR name, LONG scope) override { return E_NOTIMPL; }
  HRESULT AttachByAddress(LONG address) override { return E_NOTIMPL; }
  HRESULT AttachBySourceLine(LONG line, BSTR source) override { return E_NOTIMPL; }
  HRESULT GetName(BSTR* name) override { return E_NOTIMPL; }
  HRESULT GetAttributes(LONG* attributes) override { return E_NOTIMPL; }
  HRESULT GetArgumentPlacement(LONG* placement) override { return E_NOTIMPL; }
  // Addresses travel as signed LONG. One at or above 0x80000000 is negative, 0x80000000 itself
  // being -2147483648, so an override that compares addresses should cast them to ULONG first.
  HRESULT GetStartAddress(LONG* address) override { return E_NOTIMPL; }
  HRESULT GetEndAddress(LONG* address) override { return E_NOTIMPL; }
  HRESULT GetSize(LONG* size) override { return E_NOTIMPL; }
  HRESULT GetFrameSize(LONG* size) override { return E_NOTIMPL; }
  HRESULT GetPushedBytes(LONG* bytes) override { return E_NOTIMPL; }
  HRESULT GetPushMask(LONG* mask) override { return E_NOTIMPL; }
  HRESULT GetModuleName(BSTR* name) override { return E_NOTIMPL; }
  HRESULT GetDisplayName(BSTR* name) override { return E_NOTIMPL; }
  HRESULT GetTypeIndex(LONG* index) override { return E_NOTIMPL; }
  HRESULT GetReturnTypeIndex(LONG* index) override { return E_NOTIMPL; }
  HRESULT GetTypeText(BSTR* text) override { return E_NOTIMPL; }
  HRESULT GetArgumentTypeIndexes(VARIANT* indexes) override { return E_NOTIMPL; }
  HRESULT ContainsAddress(LONG address) override { return E_NOTIMPL; }
  HRESULT IsGlobal() override { return E_NOTIMPL; }
  HRESULT IsModuleLocal() override { return E_NOTIMPL; }
  HRESULT IsNestedBlock() override { return E_NOTIMPL; }
  HRESULT IsNested() override { return E_NOTIMPL; }
  HRESULT HasRegisterArguments() override { return E_NOTIMPL; }
  HRESULT HasMemoryArguments() override { return E_NOTIMPL; }
  HRESULT IsSpFrame() override { return E_NOTIMPL; }
  HRESULT GetStackDeltaAt(LONG address, LONG* value) override { return E_NOTIMPL; }
  HRESULT GetFunctionTypeObject(IDispatch** type) override { return E_NOTIMPL; }
  HRESULT GetReturnTypeObject(IDispatch** type) override { return E_NOTIMPL; }
  HRESULT GetLocalNames(VARIANT* names) override { return E_NOTIMPL; }
  HRESULT GetNestedFunctionNames(VARIANT* names) override { return E_NOTIMPL; }
  HRESULT GetSymbol(BSTR name, IDispatch** symbol) override { return E_NOTIMPL; }
  HRESULT GetNestedFunction(BSTR name, IDispatch** function) override { return E_NOTIMPL; }
  HRESULT GetFunctionAt(LONG address, IDispatch** function) override { return E_NOTIMPL; }
  HRESULT GetArgumentsText(BSTR* text) override { return E_NOTIMPL; }
  // The two switches are VARIANT_BOOL, in which true is -1 and not 1, so an override should
  // compare them with VARIANT_FALSE.
  HRESULT GetArgumentValues(LONG context, LONG argumentAddress, VARIANT_BOOL types, VARIANT_BOOL values, LONG format,
                            BSTR* text) override {
    return E_NOTIMPL;
  }
  HRESULT GetCallText(LONG radix, BSTR* text) override { return E_NOTIMPL; }
  HRESULT IsOverloaded() override { return E_NOTIMPL; }
  HRESULT SelectOverload() override { return E_NOTIMPL; }
  HRESULT GetPrototypeName(BSTR* name) override { return E_NOTIMPL; }
  HRESULT GetDefinition(BSTR* text, LONG* line) override { return E_NOTIMPL; }
};

// Stubs for a module double, through which tested code can reach sources, functions and symbols.
// To let a test walk from a module to its source or functions, override the object getters and
// return doubles built on the other templates.
template <class T>
class OmfModuleDefaults : public zo::DispatchImpl<symstore::IOmfModule, T> {
 public:
  HRESULT AttachByName(BSTR name) override { return E_NOTIMPL; }
  HRESULT AttachByAddress(LONG address) override { return E_NOTIMPL; }
  HRESULT GetName(BSTR* name) override { return E_NOTIMPL; }
  HRESULT GetToolVersion(LONG* version) override { return E_NOTIMPL; }
  HRESULT GetSourcePath(BSTR* path) override { return E_NOTIMPL; }
  HRESULT GetMainSource(IDispatch** source) override { return E_NOTIMPL; }
  HRESULT ContainsAddress(LONG address) override { return E_NOTIMPL; }
  HRESULT GetVariableNames(VARIANT* names) override { return E_NOTIMPL; }
  HRESULT GetStaticNames(VARIANT* names) override { return E_NOTIMPL; }
  HRESULT GetAllVariableNames(VARIANT* names) override { return E_NOTIMPL; }
  HRESULT GetConstantNames(VARIANT* names) override { return E_NOTIMPL; }
  // The three function lists are separate members with the same signature. Overriding this one
  // leaves GetFunctionNamesFiltered and GetFunctionList failing.
  HRESULT GetFunctionNames(VARIANT* names) override { return E_NOTIMPL; }
  HRESULT GetFunctionNamesFiltered(VARIANT* names) override { return E_NOTIMPL; }
  HRESULT GetFunctionList(VARIANT* names) override { return E_NOTIMPL; }
  // Looked up by address here, whereas the member of the same name in OmfFunctionDefaults takes a
  // BSTR; the lookup by name is GetSymbolByName.
  HRESULT GetSymbol(LONG address, IDispatch** symbol) override { return E_NOTIMPL; }
  HRESULT GetFunction(LONG address, IDispatch** function) override { return E_NOTIMPL; }
  HRESULT GetSymbolByName(BSTR name, IDispatch** symbol) override { return E_NOTIMPL; }
  HRESULT GetFunctionInModule(BSTR name, IDispatch** function) override { return E_NOTIMPL; }
  // The handle is not stored, so a double that needs it later must override this and keep it.
  HRESULT SetHandle(LONG handle) override { return E_NOTIMPL; }
  HRESULT GetSectionIndexes(VARIANT* indexes) override { return E_NOTIMPL; }
  HRESULT GetStartAddress(LONG* address) override { return E_NOTIMPL; }
  HRESULT GetMappedStaticNames(VARIANT* names) override { return E_NOTIMPL; }
};

#pragma GCC diagnostic pop

}  // namespace dbgfake
