// The model objects' queries, each guarded.
#include "symstore/evalview.h"

namespace symstore {

LPCSTR ModGetName(OMod* object) {
  if (!object || !IsLive()) return nullptr;
  return object->GetName();
}

DWORD ModGetToolVersion(OMod* object) {
  if (!object || !IsLive()) return 0;
  return object->GetToolVersion();
}

LPCSTR ModGetSourcePath(OMod* object) {
  if (!object || !IsLive()) return nullptr;
  return object->GetSourcePath();
}

OSrc* ModGetSource(OMod* object, int unused) {
  if (!object || !IsLive()) return nullptr;
  return object->GetSource(unused);
}

int ModContainsAddress(OMod* object, DWORD address) {
  if (!object || !IsLive()) return 0;
  return object->ContainsAddress(address);
}

OFun* ModFindFunction(OMod* object, LPCSTR name) {
  if (!object || !IsLive()) return nullptr;
  return object->FindFunction(name);
}

OSym* ModFindVariable(OMod* object, LPCSTR name) {
  if (!object || !IsLive()) return nullptr;
  return object->FindVariable(name);
}

OSym* ModFindConstant(OMod* object, LPCSTR name) {
  if (!object || !IsLive()) return nullptr;
  return object->FindConstant(name);
}

OTyp* ModFindType(OMod* object, LPCSTR name, int kind) {
  if (!object || !IsLive()) return nullptr;
  return object->FindType(name, kind);
}

OSec* ModFindSectionByAddress(OMod* object, DWORD address) {
  if (!object || !IsLive()) return nullptr;
  return object->FindSectionByAddress(address);
}

OFun* ModFindFunctionByAddress(OMod* object, DWORD address) {
  if (!object || !IsLive()) return nullptr;
  return object->FindFunctionByAddress(address);
}

OSec* ModGetSectionByIndex(OMod* object, int index) {
  if (!object || !IsLive()) return nullptr;
  return object->GetSectionByIndex(index);
}

int ModGetVariableNames(OMod* object, CStringArray& names) {
  names.RemoveAll();
  if (!object || !IsLive()) return 0;
  return object->GetVariableNames(names);
}

int ModGetStaticNames(OMod* object, CStringArray& names) {
  names.RemoveAll();
  if (!object || !IsLive()) return 0;
  return object->GetStaticNames(names);
}

int ModGetMappedStaticNames(OMod* object, CStringArray& names) {
  names.RemoveAll();
  if (!object || !IsLive()) return 0;
  return object->GetMappedStaticNames(names);
}

int ModGetConstantNames(OMod* object, CStringArray& names) {
  names.RemoveAll();
  if (!object || !IsLive()) return 0;
  return object->GetConstantNames(names);
}

int ModGetAllVariableNames(OMod* object, CStringArray& names) {
  names.RemoveAll();
  if (!object || !IsLive()) return 0;
  return object->GetAllVariableNames(names);
}

int ModGetFunctionNames(OMod* object, CStringArray& names, int plain) {
  names.RemoveAll();
  if (!object || !IsLive()) return 0;
  return object->GetFunctionNames(names, plain);
}

int ModGetFunctionNamesFiltered(OMod* object, CStringArray& names, int plain) {
  names.RemoveAll();
  if (!object || !IsLive()) return 0;
  return object->GetFunctionNamesFiltered(names, plain);
}

int ModGetFunctionList(OMod* object, CStringArray& names) {
  names.RemoveAll();
  if (!object || !IsLive()) return 0;
  return object->GetFunctionList(names);
}

int ModGetSectionIndexes(OMod* object, CDWordArray& indexes) {
  indexes.RemoveAll();
  if (!object || !IsLive()) return 0;
  return object->GetSectionIndexes(indexes);
}

LPCSTR SrcGetName(OSrc* object) {
  if (!object || !IsLive()) return nullptr;
  return object->GetName();
}

LPCSTR SrcGetPath(OSrc* object) {
  if (!object || !IsLive()) return nullptr;
  return object->GetPath();
}

OMod* SrcGetModule(OSrc* object, int unused) {
  if (!object || !IsLive()) return nullptr;
  return object->GetModule(unused);
}

int SrcGetSourceType(OSrc* object) {
  if (!object || !IsLive()) return -1;
  return object->GetSourceType();
}

int SrcGetLanguage(OSrc* object) {
  if (!object || !IsLive()) return -1;
  return object->GetLanguage();
}

OStm* SrcFindStatementByAddress(OSrc* object, DWORD address, int atOrAfter, int unused) {
  if (!object || !IsLive()) return nullptr;
  return object->FindStatementByAddress(address, atOrAfter, unused);
}

OStm* SrcFindStatementAtAddress(OSrc* object, DWORD address, int unused) {
  if (!object || !IsLive()) return nullptr;
  return object->FindStatementAtAddress(address, unused);
}

OStm* SrcFindStatementByLine(OSrc* object, int line, int n, int nearest) {
  if (!object || !IsLive() || line <= 0 || n < 0) return nullptr;
  return object->FindStatementByLine(line, n, nearest);
}

int SrcCountStatementsAtLine(OSrc* object, int line) {
  if (!object || !IsLive() || line <= 0) return 0;
  return object->CountStatementsAtLine(line);
}

OStm* SrcNextStatementByAddress(OSrc* object, OStm* statement) {
  if (!object || !IsLive()) return nullptr;
  return object->NextStatementByAddress(statement);
}

OStm* SrcPrevStatementByAddress(OSrc* object, OStm* statement) {
  if (!object || !IsLive()) return nullptr;
  return object->PrevStatementByAddress(statement);
}

OStm* SrcNextStatementByLine(OSrc* object, OStm* statement) {
  if (!object || !IsLive()) return nullptr;
  return object->NextStatementByLine(statement);
}

OStm* SrcPrevStatementByLine(OSrc* object, OStm* statement) {
  if (!object || !IsLive()) return nullptr;
  return object->PrevStatementByLine(statement);
}

int SrcGetFunctionNames(OSrc* object, CStringArray& names, int plain) {
  names.RemoveAll();
  if (!object || !IsLive()) return 0;
  return object->GetFunctionNames(names, plain);
}

int SrcGetVisibleVariableNames(OSrc* object, CStringArray& names) {
  names.RemoveAll();
  if (!object || !IsLive()) return 0;
  return object->GetVisibleVariableNames(names);
}

int SrcGetVisibleUntypedNames(OSrc* object, CStringArray& names) {
  names.RemoveAll();
  if (!object || !IsLive()) return 0;
  return object->GetVisibleUntypedNames(names);
}

int SrcGetAllFunctionNames(OSrc* object, CStringArray& names) {
  names.RemoveAll();
  if (!object || !IsLive()) return 0;
  return object->GetAllFunctionNames(names);
}

DWORD StmGetAddress(OStm* object) {
  if (!object || !IsLive()) return kNoAddress;
  return object->GetAddress();
}

int StmGetLength(OStm* object) {
  if (!object || !IsLive()) return 0;
  return object->GetLength();
}

int StmGetLine(OStm* object) {
  if (!object || !IsLive()) return 0;
  return object->GetLine();
}

int StmGetColumn(OStm* object) {
  if (!object || !IsLive()) return -1;
  return object->GetColumn();
}

OSrc* StmGetSource(OStm* object) {
  if (!object || !IsLive()) return nullptr;
  return object->GetSource();
}

DWORD StmGetFlags(OStm* object) {
  if (!object || !IsLive()) return 0;
  return object->GetFlags();
}

LPCSTR SecGetName(OSec* object) {
  if (!object || !IsLive()) return nullptr;
  return object->GetName();
}

int SecGetKind(OSec* object) {
  if (!object || !IsLive()) return -1;
  return object->GetKind();
}

DWORD SecGetStartAddress(OSec* object) {
  if (!object || !IsLive()) return kNoAddress;
  return object->GetStartAddress();
}

DWORD SecGetEndAddress(OSec* object) {
  if (!object || !IsLive()) return kNoAddress;
  return object->GetEndAddress();
}

DWORD SecGetSize(OSec* object) {
  if (!object || !IsLive()) return 0;
  return object->GetSize();
}

OMod* SecGetModule(OSec* object) {
  if (!object || !IsLive()) return nullptr;
  return object->GetModule();
}

int FunGetTypeIndex(OFun* object) {
  if (!object || !IsLive()) return 0;
  return object->GetTypeIndex();
}

int FunGetReturnTypeIndex(OFun* object) {
  if (!object || !IsLive()) return 0;
  return object->GetReturnTypeIndex();
}

int FunGetAttributes(OFun* object) {
  if (!object || !IsLive()) return 0;
  return object->GetAttributes();
}

DWORD FunGetEndAddress(OFun* object) {
  if (!object || !IsLive()) return kNoAddress;
  return object->GetEndAddress();
}

DWORD FunGetSize(OFun* object) {
  if (!object || !IsLive()) return 0;
  return object->GetSize();
}

int FunGetFrameSize(OFun* object) {
  if (!object || !IsLive()) return 0;
  return object->GetFrameSize();
}

int FunGetPushedBytes(OFun* object) {
  if (!object || !IsLive()) return 0;
  return object->GetPushedBytes();
}

DWORD FunGetPushMask(OFun* object) {
  if (!object || !IsLive()) return 0;
  return object->GetPushMask();
}

DWORD FunGetProcedureAttributes(OFun* object) {
  if (!object || !IsLive()) return 1;
  return object->GetProcedureAttributes();
}

int FunGetPrototypeText(OFun* object, CString& text) {
  text.Empty();
  if (!object || !IsLive()) return 0;
  return object->GetPrototypeText(text);
}

OMod* FunGetModule(OFun* object) {
  if (!object || !IsLive()) return nullptr;
  return object->GetModule();
}

int FunContainsAddress(OFun* object, DWORD address) {
  if (!object || !IsLive()) return 0;
  return object->ContainsAddress(address);
}

int FunIsSpFrame(OFun* object) {
  if (!object || !IsLive()) return 0;
  return object->IsSpFrame();
}

OFun* FunFindNestedFunction(OFun* object, LPCSTR name) {
  if (!object || !IsLive()) return nullptr;
  return object->FindNestedFunction(name);
}

int FunGetStackDeltaAt(OFun* object, DWORD address) {
  if (!object || !IsLive()) return 0;
  return object->GetStackDeltaAt(address);
}

int FunGetLocalNames(OFun* object, CStringArray& names) {
  names.RemoveAll();
  if (!object || !IsLive()) return 0;
  return object->GetLocalNames(names);
}

int FunGetNestedFunctionNames2(OFun* object, CStringArray& names) {
  names.RemoveAll();
  if (!object || !IsLive()) return 0;
  return object->GetNestedFunctionNames2(names);
}

int FunIsOverloaded(OFun* object) {
  if (!object || !IsLive()) return 0;
  return object->IsOverloaded();
}

OTyp* FunGetClassType(OFun* object) {
  if (!object || !IsLive()) return nullptr;
  return object->GetClassType();
}

LPCSTR SymGetName(OSym* object) {
  if (!object || !IsLive()) return nullptr;
  return object->GetName();
}

int SymGetKind(OSym* object) {
  if (!object || !IsLive()) return 0;
  return object->GetKind();
}

int SymGetTypeIndex(OSym* object) {
  if (!object || !IsLive()) return 0;
  return object->GetTypeIndex();
}

int SymGetTypeSize(OSym* object) {
  if (!object || !IsLive()) return 0;
  return object->GetTypeSize();
}

int SymGetTypeText(OSym* object, CString& text) {
  text.Empty();
  if (!object || !IsLive()) return 0;
  return object->GetTypeText(text);
}

OMod* SymGetModule(OSym* object) {
  if (!object || !IsLive()) return nullptr;
  return object->GetModule();
}

OFun* SymGetFunction(OSym* object, int outermost) {
  if (!object || !IsLive()) return nullptr;
  return object->GetFunction(outermost);
}

int SymIsLiveAt(OSym* object, DWORD address) {
  if (!object || !IsLive()) return 0;
  return object->IsLiveAt(address);
}

DWORD SymGetFrameOffset(OSym* object) {
  if (!object || !IsLive()) return kNoAddress;
  return object->GetFrameOffset();
}

DWORD SymGetLocationAt(OSym* object, DWORD address) {
  if (!object || !IsLive()) return kNoAddress;
  return object->GetLocationAt(address);
}

int SymGetRegisterIndexes(OSym* object, CDWordArray& indexes) {
  indexes.RemoveAll();
  if (!object || !IsLive()) return 0;
  return object->GetRegisterIndexes(indexes);
}

LPCSTR SymGetValueText(OSym* object) {
  if (!object || !IsLive()) return nullptr;
  return object->GetValueText();
}

int SymGetConstantValue(OSym* object) {
  if (!object || !IsLive()) return 0;
  return object->GetConstantValue();
}

int TypNIsSigned(OTypN* object) {
  if (!object || !IsLive()) return 0;
  return object->IsSigned();
}

int TypNGetSize(OTypN* object) {
  if (!object || !IsLive()) return 0;
  return object->GetSize();
}

int TypNGetMemberCount(OTypN* object) {
  if (!object || !IsLive()) return 0;
  return object->GetMemberCount();
}

OEnmMmb* TypNFindMemberByValue(OTypN* object, int value) {
  if (!object || !IsLive()) return nullptr;
  return object->FindMemberByValue(value);
}

OEnmMmb* TypNFindMember(OTypN* object, LPCSTR name) {
  if (!object || !IsLive()) return nullptr;
  return object->FindMember(name);
}

int TypNGetMemberNames(OTypN* object, CStringArray& names) {
  names.RemoveAll();
  if (!object || !IsLive()) return 0;
  return object->GetMemberNames(names);
}

LPCSTR EnmGetName(OEnmMmb* object) {
  if (!object || !IsLive()) return nullptr;
  return object->GetName();
}

int EnmGetValue(OEnmMmb* object) {
  if (!object || !IsLive()) return 0;
  return object->GetValue();
}

int TypgGetTypeIndex(OTypg* object) {
  if (!object || !IsLive()) return 0;
  return object->GetTypeIndex();
}

int TypgIsSigned(OTypg* object) {
  if (!object || !IsLive()) return 0;
  return object->IsSigned();
}

int TypgGetWidth(OTypg* object) {
  if (!object || !IsLive()) return 0;
  return object->GetWidth();
}

int TypgGetBitOffset(OTypg* object) {
  if (!object || !IsLive()) return 0;
  return object->GetBitOffset();
}

int TypgSetBitOffset(OTypg* object, int offset) {
  if (!object || !IsLive()) return 0;
  return object->SetBitOffset(offset);
}

int TypZGetElementTypeIndex(OTypZ* object) {
  if (!object || !IsLive()) return 0;
  return object->GetElementTypeIndex();
}

int TypZGetUpperBound(OTypZ* object) {
  if (!object || !IsLive()) return 0;
  return object->GetUpperBound();
}

int TypZGetElementSize(OTypZ* object) {
  if (!object || !IsLive()) return 0;
  return object->GetElementSize();
}

int TypnGetBaseTypeIndex(OTypn* object) {
  if (!object || !IsLive()) return 0;
  return object->GetBaseTypeIndex();
}

int TypnIsConst(OTypn* object) {
  if (!object || !IsLive()) return 0;
  return object->IsConst();
}

int TypnIsVolatile(OTypn* object) {
  if (!object || !IsLive()) return 0;
  return object->IsVolatile();
}

int TypxGetArgumentCount(OTypx* object) {
  if (!object || !IsLive()) return 0;
  return object->GetArgumentCount();
}

int TypxGetArgumentTypeIndexes(OTypx* object, CDWordArray& indexes) {
  indexes.RemoveAll();
  if (!object || !IsLive()) return 0;
  return object->GetArgumentTypeIndexes(indexes);
}

int TypxGetArgumentTypeTexts(OTypx* object, CStringArray& texts) {
  texts.RemoveAll();
  if (!object || !IsLive()) return 0;
  return object->GetArgumentTypeTexts(texts);
}

int TyphGetSize(OTyph* object) {
  if (!object || !IsLive()) return 0;
  return object->GetSize();
}

int TyphGetRecordKind(OTyph* object) {
  if (!object || !IsLive()) return -1;
  return object->GetRecordKind();
}

int TyphGetMemberCount(OTyph* object, int withBases) {
  if (!object || !IsLive()) return 0;
  return object->GetMemberCount(withBases);
}

int TyphGetMemberNames(OTyph* object, CStringArray& names, int withBases, int classPrefix) {
  names.RemoveAll();
  if (!object || !IsLive()) return 0;
  return object->GetMemberNames(names, withBases, classPrefix);
}

LPCSTR MmbGetName(ORecMmb* object) {
  if (!object || !IsLive()) return nullptr;
  return object->GetName();
}

int MmbGetTypeIndex(ORecMmb* object) {
  if (!object || !IsLive()) return 0;
  return object->GetTypeIndex();
}

int MmbGetOffset(ORecMmb* object) {
  if (!object || !IsLive()) return -1;
  return object->GetOffset();
}

int MmbIsBitField(ORecMmb* object) {
  if (!object || !IsLive()) return 0;
  return object->IsBitField();
}

int MmbGetBitWidth(ORecMmb* object) {
  if (!object || !IsLive()) return 0;
  return object->GetBitWidth();
}

int MmbGetBitSigned(ORecMmb* object) {
  if (!object || !IsLive()) return 0;
  return object->GetBitSigned();
}

int MmbGetTypeText(ORecMmb* object, CString& text) {
  text.Empty();
  if (!object || !IsLive()) return 0;
  return object->GetTypeText(text);
}

OSrc* ModMainSource(OMod* object) { return object && IsLive() ? object->GetSource(-1) : nullptr; }

LPCSTR FunName(OFun* object, int plainFlag) {
  return object && IsLive() ? object->GetNameOfKind(plainFlag ? 1 : 8) : nullptr;
}

DWORD FunStartAddress(OFun* object) { return FunctionStart(object); }

OFun* FunOutermost(OFun* object) { return object && IsLive() ? object->GetParentFunction(1) : nullptr; }

OSym* FunFindLocal(OFun* object, LPCSTR name) { return FunctionLocal(object, name); }

OTyp* TyphFindBaseClass(OTyph* object, LPCSTR name) {
  return object && name && IsLive() ? object->FindBaseClass(name, 1) : nullptr;
}

int TypPElementIndex(OTypP* object) {
  if (!object) return 0;
  if (!IsLive()) return static_cast<OITypP*>(object)->m_element;
  return object->GetElementTypeIndex();
}

int TypTBaseIndex(OTypT* object) { return object && IsLive() ? object->GetBaseTypeIndex() : 0; }

int TypiBaseIndex(OTypi* object) { return object && IsLive() ? object->GetBaseTypeIndex() : 0; }

OMod* MmbTypeModule(ORecMmb* object) { return MemberModule(object); }

}  // namespace symstore
