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
// True for SymStore's own built-in type records (and pointers to them).
bool IsBuiltinTypeObject(const OTyp* type);
int BuiltinTypeCount();

// 1 when a reader exists and has a program loaded.
int IsLive();
// The current reader while a program is loaded, else null.
Omf* LiveReader();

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
int ReaderGetOverloadSignatures(const char* moduleName, CStringArray& scopes, const char* functionName,
                                CStringArray& signatures);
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

// Model queries: each answers its default for a null object or while no
// program is loaded.
// OMod
LPCSTR ModGetName(OMod* object);
DWORD ModGetToolVersion(OMod* object);
LPCSTR ModGetSourcePath(OMod* object);
OSrc* ModGetSource(OMod* object, int unused);
int ModContainsAddress(OMod* object, DWORD address);
OFun* ModFindFunction(OMod* object, LPCSTR name);
OSym* ModFindVariable(OMod* object, LPCSTR name);
OSym* ModFindConstant(OMod* object, LPCSTR name);
OTyp* ModFindType(OMod* object, LPCSTR name, int kind);
OSec* ModFindSectionByAddress(OMod* object, DWORD address);
OFun* ModFindFunctionByAddress(OMod* object, DWORD address);
OSec* ModGetSectionByIndex(OMod* object, int index);
int ModGetVariableNames(OMod* object, CStringArray& names);
int ModGetStaticNames(OMod* object, CStringArray& names);
int ModGetMappedStaticNames(OMod* object, CStringArray& names);
int ModGetConstantNames(OMod* object, CStringArray& names);
int ModGetAllVariableNames(OMod* object, CStringArray& names);
int ModGetFunctionNames(OMod* object, CStringArray& names, int plain);
int ModGetFunctionNamesFiltered(OMod* object, CStringArray& names, int plain);
int ModGetFunctionList(OMod* object, CStringArray& names);
int ModGetSectionIndexes(OMod* object, CDWordArray& indexes);
// OSrc
LPCSTR SrcGetName(OSrc* object);
LPCSTR SrcGetPath(OSrc* object);
OMod* SrcGetModule(OSrc* object, int unused);
int SrcGetSourceType(OSrc* object);
int SrcGetLanguage(OSrc* object);
OStm* SrcFindStatementByAddress(OSrc* object, DWORD address, int atOrAfter, int unused);
OStm* SrcFindStatementAtAddress(OSrc* object, DWORD address, int unused);
OStm* SrcFindStatementByLine(OSrc* object, int line, int n, int nearest);
int SrcCountStatementsAtLine(OSrc* object, int line);
OStm* SrcNextStatementByAddress(OSrc* object, OStm* statement);
OStm* SrcPrevStatementByAddress(OSrc* object, OStm* statement);
OStm* SrcNextStatementByLine(OSrc* object, OStm* statement);
OStm* SrcPrevStatementByLine(OSrc* object, OStm* statement);
int SrcGetFunctionNames(OSrc* object, CStringArray& names, int plain);
int SrcGetVisibleVariableNames(OSrc* object, CStringArray& names);
int SrcGetVisibleUntypedNames(OSrc* object, CStringArray& names);
int SrcGetAllFunctionNames(OSrc* object, CStringArray& names);
// OStm
DWORD StmGetAddress(OStm* object);
int StmGetLength(OStm* object);
int StmGetLine(OStm* object);
int StmGetColumn(OStm* object);
OSrc* StmGetSource(OStm* object);
DWORD StmGetFlags(OStm* object);
// OSec
LPCSTR SecGetName(OSec* object);
int SecGetKind(OSec* object);
DWORD SecGetStartAddress(OSec* object);
DWORD SecGetEndAddress(OSec* object);
DWORD SecGetSize(OSec* object);
OMod* SecGetModule(OSec* object);
// OFun
int FunGetTypeIndex(OFun* object);
int FunGetReturnTypeIndex(OFun* object);
int FunGetAttributes(OFun* object);
DWORD FunGetEndAddress(OFun* object);
DWORD FunGetSize(OFun* object);
int FunGetFrameSize(OFun* object);
int FunGetPushedBytes(OFun* object);
DWORD FunGetPushMask(OFun* object);
DWORD FunGetProcedureAttributes(OFun* object);
int FunGetPrototypeText(OFun* object, CString& text);
OMod* FunGetModule(OFun* object);
int FunContainsAddress(OFun* object, DWORD address);
int FunIsSpFrame(OFun* object);
OFun* FunFindNestedFunction(OFun* object, LPCSTR name);
int FunGetStackDeltaAt(OFun* object, DWORD address);
int FunGetLocalNames(OFun* object, CStringArray& names);
int FunGetNestedFunctionNames2(OFun* object, CStringArray& names);
int FunIsOverloaded(OFun* object);
OTyp* FunGetClassType(OFun* object);
// OSym
LPCSTR SymGetName(OSym* object);
int SymGetKind(OSym* object);
int SymGetTypeIndex(OSym* object);
int SymGetTypeSize(OSym* object);
int SymGetTypeText(OSym* object, CString& text);
OMod* SymGetModule(OSym* object);
OFun* SymGetFunction(OSym* object, int outermost);
int SymIsLiveAt(OSym* object, DWORD address);
DWORD SymGetFrameOffset(OSym* object);
DWORD SymGetLocationAt(OSym* object, DWORD address);
int SymGetRegisterIndexes(OSym* object, CDWordArray& indexes);
LPCSTR SymGetValueText(OSym* object);
int SymGetConstantValue(OSym* object);
// OTypN
int TypNIsSigned(OTypN* object);
int TypNGetSize(OTypN* object);
int TypNGetMemberCount(OTypN* object);
OEnmMmb* TypNFindMemberByValue(OTypN* object, int value);
OEnmMmb* TypNFindMember(OTypN* object, LPCSTR name);
int TypNGetMemberNames(OTypN* object, CStringArray& names);
// OEnmMmb
LPCSTR EnmGetName(OEnmMmb* object);
int EnmGetValue(OEnmMmb* object);
// OTypg
int TypgGetTypeIndex(OTypg* object);
int TypgIsSigned(OTypg* object);
int TypgGetWidth(OTypg* object);
int TypgGetBitOffset(OTypg* object);
int TypgSetBitOffset(OTypg* object, int offset);
// OTypZ
int TypZGetElementTypeIndex(OTypZ* object);
int TypZGetUpperBound(OTypZ* object);
int TypZGetElementSize(OTypZ* object);
// OTypn
int TypnGetBaseTypeIndex(OTypn* object);
int TypnIsConst(OTypn* object);
int TypnIsVolatile(OTypn* object);
// OTypx
int TypxGetArgumentCount(OTypx* object);
int TypxGetArgumentTypeIndexes(OTypx* object, CDWordArray& indexes);
int TypxGetArgumentTypeTexts(OTypx* object, CStringArray& texts);
// OTyph
int TyphGetSize(OTyph* object);
int TyphGetRecordKind(OTyph* object);
int TyphGetMemberCount(OTyph* object, int withBases);
int TyphGetMemberNames(OTyph* object, CStringArray& names, int withBases, int classPrefix);
// ORecMmb
LPCSTR MmbGetName(ORecMmb* object);
int MmbGetTypeIndex(ORecMmb* object);
int MmbGetOffset(ORecMmb* object);
int MmbIsBitField(ORecMmb* object);
int MmbGetBitWidth(ORecMmb* object);
int MmbGetBitSigned(ORecMmb* object);
int MmbGetTypeText(ORecMmb* object, CString& text);
// Asked with -1: the module's main source.
OSrc* ModMainSource(OMod* object);
// A non-zero flag gives the plain name (form 1), zero the decoded one (form 8).
LPCSTR FunName(OFun* object, int plainFlag);
DWORD FunStartAddress(OFun* object);
// The outermost enclosing function.
OFun* FunOutermost(OFun* object);
OSym* FunFindLocal(OFun* object, LPCSTR name);
OTyp* TyphFindBaseClass(OTyph* object, LPCSTR name);
// The element index of pointer data; the built-in pointer's while no program is loaded.
int TypPElementIndex(OTypP* object);
int TypTBaseIndex(OTypT* object);
int TypiBaseIndex(OTypi* object);
OMod* MmbTypeModule(ORecMmb* object);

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
// The choice among every overload of a name as it stands (no module, no
// scope parts).
OFun* ChooseOverloadOfName(const char* name);

}  // namespace symstore
