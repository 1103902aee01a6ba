// The evaluator's view of the loaded program: guarded forwarders to the
// current reader and its model objects, SymStore's own built-in C types
// that stand in while no program is loaded, and scope-qualified names.
#pragma once

#include <cstdint>

#include "mfc/coll.h"
#include "mfc/cstring.h"
#include "symbols/omf.h"

namespace symstore {

// A built-in type: all of its type operations are inert; the forwarders
// read its fields while no program is loaded.
class OITypP;
class OITyp : public OTyp {
 public:
  OITyp(std::int32_t index, std::int32_t kind, const char* name, std::int32_t size);
  OITyp(const OITyp&) = delete;
  OITyp& operator=(const OITyp&) = delete;

  int GetIndex() override { return 0; }
  int GetBaseTypeIndex() override { return 0; }
  int GetKind() override { return 191; }
  int GetTypeText(CString& text) override {
    text.Empty();
    return 0;
  }
  int GetSize() override { return 0; }
  OMod* GetModule() override { return nullptr; }
  // The pointer-to-this type, made on first request.
  OTyp* GetPointerType() override;
  OTyp* GetRealType() override { return nullptr; }
  OTypN* AsTypeN() override { return nullptr; }
  OTypP* AsTypeP() override { return nullptr; }
  OTypT* AsTypeT() override { return nullptr; }
  OTypZ* AsTypeZ() override { return nullptr; }
  OTypg* AsTypeg() override { return nullptr; }
  OTypn* AsTypen() override { return nullptr; }
  OTypx* AsTypex() override { return nullptr; }
  OTyph* AsTypeh() override { return nullptr; }
  OTypi* AsTypei() override { return nullptr; }
  virtual ~OITyp();

  std::int32_t m_index;
  std::int32_t m_kind;
  CString m_name;
  std::int32_t m_size;
  OITyp* m_pointerTo = nullptr;
  OITypP* m_pointerData = nullptr;
};

class OITypP : public OTypP {
 public:
  OITypP(std::int32_t element, OITyp* owner) : m_element(element), m_owner(owner) {}
  int GetElementTypeIndex() override { return 0; }
  virtual ~OITypP() = default;

  std::int32_t m_element;
  OITyp* m_owner;
};

void CreateBuiltinTypes();
void FreeBuiltinTypes();
OITyp* FindBuiltinType(std::int32_t index);
int BuiltinTypeCount();

// 1 when a reader exists and has a program loaded.
int IsLive();

// Type queries with the built-in fallback.
int TypeIndex(OTyp* type);
int TypeBaseIndex(OTyp* type);
int TypeKind(OTyp* type);
int TypeText(OTyp* type, CString& text);
OTyp* TypeReal(OTyp* type);
int TypeSize(OTyp* type);
OTyp* TypePointerTo(OTyp* type);
int TypePointerElement(OTyp* type);  // -1 when the type is no pointer
// The reader's type of an index in a module; a built-in type while no
// program is loaded.
OTyp* GetTypeByIndex(int index, OMod* module);

// Reader queries, guarded: 0 or null when nothing is loaded.
OMod* FindModuleByName(const char* name);
OMod* FindModuleByAddress(DWORD address);
OFun* FindFunctionByAddress(DWORD address);
OSym* FindPublicSymbol(const char* name);
OFun* FindGlobalFunction(const char* name);
OSym* FindSymbolInScope(const char* name, DWORD address);
OTyp* FindTypeByName(const char* name, OMod* module, int kind);
int GetModuleNames(CStringArray& names);
int ReaderGetSourceNames(CStringArray& names);
int ReaderGetIncludeSourceNames(CStringArray& names);
int ReaderGetGlobalVariableNames(CStringArray& names);
int ReaderGetStaticVariableNames(CStringArray& names);
int ReaderGetMappedVariableNames(CStringArray& names);
int ReaderGetPublicSymbolNames(CStringArray& names);
int ReaderGetSectionNames(CStringArray& names);
int ReaderGetCode16SectionNames(CStringArray& names);
int ReaderGetCode32SectionNames(CStringArray& names);
int ReaderGetProgramSectionNames(CStringArray& names);
int ReaderGetRomDataSectionNames(CStringArray& names);
int ReaderGetOtherSectionNames(CStringArray& names);
int ReaderGetSectionIndexes(CDWordArray& indexes);
int ReaderGetGlobalFunctionNames(CStringArray& names, int plain);
int ReaderGetSymbolNamesAtAddress(DWORD address, CStringArray& names);
int ReaderGetCreationTime(SYSTEMTIME* time);
int ReaderHasPicSection();
int ReaderReserved1();
int ReaderGetPicSectionOffset(int index, DWORD* offset);
OSec* ReaderGetPicSection(int index);
int ReaderReserved2(DWORD a, DWORD b);
OSec* ReaderGetSectionByIndex(int index);
OSrc* ReaderFindSourceByAddress(DWORD address);
OSec* ReaderFindSectionByAddress(DWORD address);
OSym* ReaderFindSymbolByAddress(DWORD address);
OSec* ReaderFindSectionByName(const char* name);
OFun* ReaderFindLocalFunction(const char* name);
OSym* ReaderFindSymbolInAllSymbols(const char* name);
OSym* ReaderFindVariableInModules(const char* name);
OSym* ReaderFindEnumerationConstant(const char* name, int value);
OSym* ReaderFindNamedValue(const char* name, const char* text);
OSym* ReaderFindConstantInModules(const char* name);
OSrc* ReaderFindSourceByPath(const char* path);
int ReaderRelocatePicRegister(std::int32_t difference, int keep);
int ReaderGetOverloadSignatures(const char* moduleName, CStringArray& scopes, const char* functionName, CStringArray& signatures);
int ReaderGetOverloadFunctions(const char* moduleName, CStringArray& scopes, const char* functionName);
OFun* ReaderFindOverloadFunction(const char* name, const char* signature);
// The size of a type index, asked without a module.
int ReaderGetTypeSize(int index);

// Model queries, guarded.
const char* FunctionName(OFun* function, int formFlag);
DWORD FunctionStart(OFun* function);
OSym* FunctionLocal(OFun* function, const char* name);
DWORD SymbolAddress(OSym* symbol);
DWORD ModuleFirstAddress(OMod* module);

// Composite queries, guarded like the forwarders.
// flag 0: the source holding the address; otherwise the main source of the
// module that holds it.
OSrc* SourceOfAddress(DWORD address, int flag);
OSym* ModuleConstant(OMod* module, const char* name);
const char* ModuleNameOf(OSrc* source);
const char* ModuleNameOf(OFun* function);
const char* ModuleNameOf(OSym* symbol);
const char* ModuleNameOf(OTyp* type);
const char* ModuleNameOf(OSec* section);
const char* ParentFunctionName(OFun* function, int outermost, int formFlag);
const char* SymbolFunctionName(OSym* symbol, int outermost, int formFlag);
int SymbolWithoutType(OSym* symbol);
DWORD CurrentFrameAddressOf(OFun* function);
DWORD LineAddress(int line, OSrc* source, int n, int nearest);
OMod* MemberModule(ORecMmb* member);
OTypx* FunctionTypeData(OFun* function);
int FunctionArgumentCount(OFun* function);
int FunctionArgumentTexts(OFun* function, CStringArray& texts);
int RecordMemberNames(OTyp* type, CStringArray& names, int withBases, int classPrefix);
int RecordMemberCount(OTyp* type, int withBases);

// Scope paths.
bool HasScopeQualifier(const char* text);
bool SplitQualifiedName(const char* text, CStringArray& parts, CString& last);
bool SplitScopePath(const char* text, CStringArray& parts, int& global);
int ResolveScopedName(const char* text, DWORD address, OMod** module, OFun** function, OSym** symbol, int* flag);
OFun* FindFunctionInScope(const char* text, OMod* module);
OFun* FindFunctionInModuleScope(const char* text, OMod* module);
ORecMmb* FindClassMember(const char* text, OTyp* type);
OFun* FindClassFunction(const char* text, OTyp* type);
ORecMmb* FindClassInModule(const char* text, DWORD address);

// The user's choice among overloads: the chooser is shown the module
// name, the scope parts, the last name and the signatures, and answers the
// chosen signature (false: cancelled).  The add-in binds its dialog.
using OverloadChooser = bool (*)(const char* moduleName, const CStringArray& scopes, const char* name,
                                 const CStringArray& signatures, CString& chosen);
void SetOverloadChooser(OverloadChooser chooser);
OFun* ChooseOverload(const char* moduleName, const char* text);

}  // namespace symstore
