// The model objects' queries, each guarded.
#include "symstore/evalview.h"

#include <utility>

namespace symstore {
namespace {

// What the object's member answers while the reader is live; `none` for a
// null object and once the reader is gone.
template <class Answer, class Object, class Member, class... Args>
Answer Asked(Object* object, Answer none, Member member, Args&&... args) {
  // Gives callers plain functions for questions to the symbol records, each answering a harmless
  // fallback when the record is null or the reader is gone. Single answers pass through Asked and
  // lists through AskedList, which empties the list first; a few functions write the guard out
  // because they check more or call differently. The liveness test has to come before the member
  // call, since the call uses the record. No lock is taken here, so a caller that needs test and
  // call to stay together must hold the reader lock itself.
  if (!object || !IsLive()) return none;
  return (object->*member)(std::forward<Args>(args)...);
}

// A list answer: the list emptied first, 0 when the object cannot be asked.
template <class Object, class List, class Member, class... Args>
int AskedList(Object* object, List& list, Member member, Args&&... args) {
  // Emptied before the guard, so a caller that ignores the answer finds an empty list and not the
  // names of an earlier query.
  list.RemoveAll();
  // The list goes to the member by reference as its first argument, with the flags behind it. A
  // member used here has to keep that order and answer an int.
  return Asked<int>(object, 0, member, list, std::forward<Args>(args)...);
}

}  // namespace

// The answer type is spelled out because a bare nullptr would be deduced as its own type. The
// member's type is deduced, so a member with overloads cannot be passed this way. The pointer is
// handed on as the member gives it, without a copy.
LPCSTR ModGetName(OMod* object) { return Asked<LPCSTR>(object, nullptr, &OMod::GetName); }

DWORD ModGetToolVersion(OMod* object) { return Asked<DWORD>(object, 0, &OMod::GetToolVersion); }

LPCSTR ModGetSourcePath(OMod* object) { return Asked<LPCSTR>(object, nullptr, &OMod::GetSourcePath); }

// Despite its name, the number is passed on to the member. ModMainSource below calls the same
// member with -1.
OSrc* ModGetSource(OMod* object, int unused) { return Asked<OSrc*>(object, nullptr, &OMod::GetSource, unused); }

// A 0 means either that the address is outside or that the module could not be asked; callers that
// must tell these apart have to check the module first.
int ModContainsAddress(OMod* object, DWORD address) { return Asked<int>(object, 0, &OMod::ContainsAddress, address); }

// The guard covers the module and not the name, which reaches the member as given. A null answer
// does not tell a missing function from a missing module.
OFun* ModFindFunction(OMod* object, LPCSTR name) { return Asked<OFun*>(object, nullptr, &OMod::FindFunction, name); }

OSym* ModFindVariable(OMod* object, LPCSTR name) { return Asked<OSym*>(object, nullptr, &OMod::FindVariable, name); }

OSym* ModFindConstant(OMod* object, LPCSTR name) { return Asked<OSym*>(object, nullptr, &OMod::FindConstant, name); }

OTyp* ModFindType(OMod* object, LPCSTR name, int kind) {
  return Asked<OTyp*>(object, nullptr, &OMod::FindType, name, kind);
}

OSec* ModFindSectionByAddress(OMod* object, DWORD address) {
  return Asked<OSec*>(object, nullptr, &OMod::FindSectionByAddress, address);
}

OFun* ModFindFunctionByAddress(OMod* object, DWORD address) {
  return Asked<OFun*>(object, nullptr, &OMod::FindFunctionByAddress, address);
}

// The index is not checked here; its range is left to the member.
OSec* ModGetSectionByIndex(OMod* object, int index) {
  return Asked<OSec*>(object, nullptr, &OMod::GetSectionByIndex, index);
}

// For a null module or a reader that is gone the answer is 0 and the list is empty. In other cases
// the answer is the member's own.
int ModGetVariableNames(OMod* object, CStringArray& names) { return AskedList(object, names, &OMod::GetVariableNames); }

int ModGetStaticNames(OMod* object, CStringArray& names) { return AskedList(object, names, &OMod::GetStaticNames); }

int ModGetMappedStaticNames(OMod* object, CStringArray& names) {
  return AskedList(object, names, &OMod::GetMappedStaticNames);
}

int ModGetConstantNames(OMod* object, CStringArray& names) { return AskedList(object, names, &OMod::GetConstantNames); }

int ModGetAllVariableNames(OMod* object, CStringArray& names) {
  return AskedList(object, names, &OMod::GetAllVariableNames);
}

int ModGetFunctionNames(OMod* object, CStringArray& names, int plain) {
  return AskedList(object, names, &OMod::GetFunctionNames, plain);
}

int ModGetFunctionNamesFiltered(OMod* object, CStringArray& names, int plain) {
  return AskedList(object, names, &OMod::GetFunctionNamesFiltered, plain);
}

int ModGetFunctionList(OMod* object, CStringArray& names) { return AskedList(object, names, &OMod::GetFunctionList); }

int ModGetSectionIndexes(OMod* object, CDWordArray& indexes) {
  return AskedList(object, indexes, &OMod::GetSectionIndexes);
}

LPCSTR SrcGetName(OSrc* object) { return Asked<LPCSTR>(object, nullptr, &OSrc::GetName); }

LPCSTR SrcGetPath(OSrc* object) { return Asked<LPCSTR>(object, nullptr, &OSrc::GetPath); }

OMod* SrcGetModule(OSrc* object, int unused) { return Asked<OMod*>(object, nullptr, &OSrc::GetModule, unused); }

// The fallback is -1, so a test for 0 does not catch the case without an object. The same holds
// for the language below.
int SrcGetSourceType(OSrc* object) { return Asked<int>(object, -1, &OSrc::GetSourceType); }

int SrcGetLanguage(OSrc* object) { return Asked<int>(object, -1, &OSrc::GetLanguage); }

OStm* SrcFindStatementByAddress(OSrc* object, DWORD address, int atOrAfter, int unused) {
  return Asked<OStm*>(object, nullptr, &OSrc::FindStatementByAddress, address, atOrAfter, unused);
}

OStm* SrcFindStatementAtAddress(OSrc* object, DWORD address, int unused) {
  return Asked<OStm*>(object, nullptr, &OSrc::FindStatementAtAddress, address, unused);
}

OStm* SrcFindStatementByLine(OSrc* object, int line, int n, int nearest) {
  if (!object || !IsLive() || line <= 0 || n < 0) return nullptr;
  return object->FindStatementByLine(line, n, nearest);
}

// Applies the same line rule as the look-up above, so a line it refuses counts 0 statements here.
int SrcCountStatementsAtLine(OSrc* object, int line) {
  if (!object || !IsLive() || line <= 0) return 0;
  return object->CountStatementsAtLine(line);
}

// The guard looks at the source alone. The statement is passed on unchecked, here and in the three
// steps that follow.
OStm* SrcNextStatementByAddress(OSrc* object, OStm* statement) {
  return Asked<OStm*>(object, nullptr, &OSrc::NextStatementByAddress, statement);
}

OStm* SrcPrevStatementByAddress(OSrc* object, OStm* statement) {
  return Asked<OStm*>(object, nullptr, &OSrc::PrevStatementByAddress, statement);
}

OStm* SrcNextStatementByLine(OSrc* object, OStm* statement) {
  return Asked<OStm*>(object, nullptr, &OSrc::NextStatementByLine, statement);
}

OStm* SrcPrevStatementByLine(OSrc* object, OStm* statement) {
  return Asked<OStm*>(object, nullptr, &OSrc::PrevStatementByLine, statement);
}

int SrcGetFunctionNames(OSrc* object, CStringArray& names, int plain) {
  return AskedList(object, names, &OSrc::GetFunctionNames, plain);
}

int SrcGetVisibleVariableNames(OSrc* object, CStringArray& names) {
  return AskedList(object, names, &OSrc::GetVisibleVariableNames);
}

int SrcGetVisibleUntypedNames(OSrc* object, CStringArray& names) {
  return AskedList(object, names, &OSrc::GetVisibleUntypedNames);
}

int SrcGetAllFunctionNames(OSrc* object, CStringArray& names) {
  return AskedList(object, names, &OSrc::GetAllFunctionNames);
}

// An address of 0 can be real, so a missing statement answers kNoAddress. Compare with that
// constant before using the result.
DWORD StmGetAddress(OStm* object) { return Asked<DWORD>(object, kNoAddress, &OStm::GetAddress); }

int StmGetLength(OStm* object) { return Asked<int>(object, 0, &OStm::GetLength); }

// The fallback 0 is no valid line, and SrcFindStatementByLine refuses it, so feeding it back gives
// null.
int StmGetLine(OStm* object) { return Asked<int>(object, 0, &OStm::GetLine); }

// Falls back to -1, unlike the line, so the two need different tests for a missing statement.
int StmGetColumn(OStm* object) { return Asked<int>(object, -1, &OStm::GetColumn); }

OSrc* StmGetSource(OStm* object) { return Asked<OSrc*>(object, nullptr, &OStm::GetSource); }

DWORD StmGetFlags(OStm* object) { return Asked<DWORD>(object, 0, &OStm::GetFlags); }

LPCSTR SecGetName(OSec* object) { return Asked<LPCSTR>(object, nullptr, &OSec::GetName); }

int SecGetKind(OSec* object) { return Asked<int>(object, -1, &OSec::GetKind); }

// Without an object both start and end are kNoAddress while the size is 0. A length worked out as
// end - start + 1 would give 1 in that case, so ask SecGetSize for it.
DWORD SecGetStartAddress(OSec* object) { return Asked<DWORD>(object, kNoAddress, &OSec::GetStartAddress); }

DWORD SecGetEndAddress(OSec* object) { return Asked<DWORD>(object, kNoAddress, &OSec::GetEndAddress); }

DWORD SecGetSize(OSec* object) { return Asked<DWORD>(object, 0, &OSec::GetSize); }

OMod* SecGetModule(OSec* object) { return Asked<OMod*>(object, nullptr, &OSec::GetModule); }

int FunGetTypeIndex(OFun* object) { return Asked<int>(object, 0, &OFun::GetTypeIndex); }

int FunGetReturnTypeIndex(OFun* object) { return Asked<int>(object, 0, &OFun::GetReturnTypeIndex); }

int FunGetAttributes(OFun* object) { return Asked<int>(object, 0, &OFun::GetAttributes); }

DWORD FunGetEndAddress(OFun* object) { return Asked<DWORD>(object, kNoAddress, &OFun::GetEndAddress); }

DWORD FunGetSize(OFun* object) { return Asked<DWORD>(object, 0, &OFun::GetSize); }

int FunGetFrameSize(OFun* object) { return Asked<int>(object, 0, &OFun::GetFrameSize); }

int FunGetPushedBytes(OFun* object) { return Asked<int>(object, 0, &OFun::GetPushedBytes); }

DWORD FunGetPushMask(OFun* object) { return Asked<DWORD>(object, 0, &OFun::GetPushMask); }

// Falls back to 1 where the neighbouring queries fall back to 0, so a nonzero answer does not
// prove that there was a function to ask.
DWORD FunGetProcedureAttributes(OFun* object) { return Asked<DWORD>(object, 1, &OFun::GetProcedureAttributes); }

int FunGetPrototypeText(OFun* object, CString& text) {
  // Does for a text what AskedList does for a list: it is emptied before the guard, so a refused
  // query leaves no old text behind. SymGetTypeText and MmbGetTypeText follow the same pattern.
  text.Empty();
  if (!object || !IsLive()) return 0;
  return object->GetPrototypeText(text);
}

OMod* FunGetModule(OFun* object) { return Asked<OMod*>(object, nullptr, &OFun::GetModule); }

int FunContainsAddress(OFun* object, DWORD address) { return Asked<int>(object, 0, &OFun::ContainsAddress, address); }

int FunIsSpFrame(OFun* object) { return Asked<int>(object, 0, &OFun::IsSpFrame); }

OFun* FunFindNestedFunction(OFun* object, LPCSTR name) {
  return Asked<OFun*>(object, nullptr, &OFun::FindNestedFunction, name);
}

// A 0 is also a possible delta, so it does not show whether the function could be asked.
int FunGetStackDeltaAt(OFun* object, DWORD address) { return Asked<int>(object, 0, &OFun::GetStackDeltaAt, address); }

int FunGetLocalNames(OFun* object, CStringArray& names) { return AskedList(object, names, &OFun::GetLocalNames); }

int FunGetNestedFunctionNames2(OFun* object, CStringArray& names) {
  return AskedList(object, names, &OFun::GetNestedFunctionNames2);
}

int FunIsOverloaded(OFun* object) { return Asked<int>(object, 0, &OFun::IsOverloaded); }

OTyp* FunGetClassType(OFun* object) { return Asked<OTyp*>(object, nullptr, &OFun::GetClassType); }

LPCSTR SymGetName(OSym* object) { return Asked<LPCSTR>(object, nullptr, &OSym::GetName); }

int SymGetKind(OSym* object) { return Asked<int>(object, 0, &OSym::GetKind); }

int SymGetTypeIndex(OSym* object) { return Asked<int>(object, 0, &OSym::GetTypeIndex); }

int SymGetTypeSize(OSym* object) { return Asked<int>(object, 0, &OSym::GetTypeSize); }

int SymGetTypeText(OSym* object, CString& text) {
  text.Empty();
  if (!object || !IsLive()) return 0;
  return object->GetTypeText(text);
}

OMod* SymGetModule(OSym* object) { return Asked<OMod*>(object, nullptr, &OSym::GetModule); }

OFun* SymGetFunction(OSym* object, int outermost) {
  return Asked<OFun*>(object, nullptr, &OSym::GetFunction, outermost);
}

// Two different tests meet here: the guard's IsLive concerns the reader, while the member's
// IsLiveAt concerns this symbol at the given address.
int SymIsLiveAt(OSym* object, DWORD address) { return Asked<int>(object, 0, &OSym::IsLiveAt, address); }

DWORD SymGetFrameOffset(OSym* object) { return Asked<DWORD>(object, kNoAddress, &OSym::GetFrameOffset); }

// Takes kNoAddress as its fallback, as the frame offset does, so one comparison covers a missing
// symbol in both.
DWORD SymGetLocationAt(OSym* object, DWORD address) {
  return Asked<DWORD>(object, kNoAddress, &OSym::GetLocationAt, address);
}

int SymGetRegisterIndexes(OSym* object, CDWordArray& indexes) {
  return AskedList(object, indexes, &OSym::GetRegisterIndexes);
}

LPCSTR SymGetValueText(OSym* object) { return Asked<LPCSTR>(object, nullptr, &OSym::GetValueText); }

// A constant whose value is 0 gives the same answer as a missing symbol. SymGetValueText can tell
// them apart, since it answers null without one.
int SymGetConstantValue(OSym* object) { return Asked<int>(object, 0, &OSym::GetConstantValue); }

int TypNIsSigned(OTypN* object) { return Asked<int>(object, 0, &OTypN::IsSigned); }

int TypNGetSize(OTypN* object) { return Asked<int>(object, 0, &OTypN::GetSize); }

int TypNGetMemberCount(OTypN* object) { return Asked<int>(object, 0, &OTypN::GetMemberCount); }

// The value is passed on as it is, and each int is accepted, negative ones included. Null stands
// for no object as well as for what the member answers with null.
OEnmMmb* TypNFindMemberByValue(OTypN* object, int value) {
  return Asked<OEnmMmb*>(object, nullptr, &OTypN::FindMemberByValue, value);
}

OEnmMmb* TypNFindMember(OTypN* object, LPCSTR name) {
  return Asked<OEnmMmb*>(object, nullptr, &OTypN::FindMember, name);
}

int TypNGetMemberNames(OTypN* object, CStringArray& names) { return AskedList(object, names, &OTypN::GetMemberNames); }

LPCSTR EnmGetName(OEnmMmb* object) { return Asked<LPCSTR>(object, nullptr, &OEnmMmb::GetName); }

int EnmGetValue(OEnmMmb* object) { return Asked<int>(object, 0, &OEnmMmb::GetValue); }

int TypgGetTypeIndex(OTypg* object) { return Asked<int>(object, 0, &OTypg::GetTypeIndex); }

int TypgIsSigned(OTypg* object) { return Asked<int>(object, 0, &OTypg::IsSigned); }

int TypgGetWidth(OTypg* object) { return Asked<int>(object, 0, &OTypg::GetWidth); }

int TypgGetBitOffset(OTypg* object) { return Asked<int>(object, 0, &OTypg::GetBitOffset); }

// Unlike the queries around it this one changes the record. With a null object or a reader that is
// gone nothing is changed and the answer is 0.
int TypgSetBitOffset(OTypg* object, int offset) { return Asked<int>(object, 0, &OTypg::SetBitOffset, offset); }

int TypZGetElementTypeIndex(OTypZ* object) { return Asked<int>(object, 0, &OTypZ::GetElementTypeIndex); }

int TypZGetUpperBound(OTypZ* object) { return Asked<int>(object, 0, &OTypZ::GetUpperBound); }

int TypZGetElementSize(OTypZ* object) { return Asked<int>(object, 0, &OTypZ::GetElementSize); }

int TypnGetBaseTypeIndex(OTypn* object) { return Asked<int>(object, 0, &OTypn::GetBaseTypeIndex); }

int TypnIsConst(OTypn* object) { return Asked<int>(object, 0, &OTypn::IsConst); }

int TypnIsVolatile(OTypn* object) { return Asked<int>(object, 0, &OTypn::IsVolatile); }

int TypxGetArgumentCount(OTypx* object) { return Asked<int>(object, 0, &OTypx::GetArgumentCount); }

int TypxGetArgumentTypeIndexes(OTypx* object, CDWordArray& indexes) {
  return AskedList(object, indexes, &OTypx::GetArgumentTypeIndexes);
}

int TypxGetArgumentTypeTexts(OTypx* object, CStringArray& texts) {
  return AskedList(object, texts, &OTypx::GetArgumentTypeTexts);
}

int TyphGetSize(OTyph* object) { return Asked<int>(object, 0, &OTyph::GetSize); }

// Answers -1 without an object, while the size above and the member count below answer 0, so a
// caller cannot use one test for them together.
int TyphGetRecordKind(OTyph* object) { return Asked<int>(object, -1, &OTyph::GetRecordKind); }

int TyphGetMemberCount(OTyph* object, int withBases) {
  return Asked<int>(object, 0, &OTyph::GetMemberCount, withBases);
}

// Both flags follow the list in the order the member expects. They are plain ints, so the compiler
// does not notice if they are swapped.
int TyphGetMemberNames(OTyph* object, CStringArray& names, int withBases, int classPrefix) {
  return AskedList(object, names, &OTyph::GetMemberNames, withBases, classPrefix);
}

LPCSTR MmbGetName(ORecMmb* object) { return Asked<LPCSTR>(object, nullptr, &ORecMmb::GetName); }

int MmbGetTypeIndex(ORecMmb* object) { return Asked<int>(object, 0, &ORecMmb::GetTypeIndex); }

// Offset 0 is normal for the first member of a record, so the fallback is -1.
int MmbGetOffset(ORecMmb* object) { return Asked<int>(object, -1, &ORecMmb::GetOffset); }

int MmbIsBitField(ORecMmb* object) { return Asked<int>(object, 0, &ORecMmb::IsBitField); }

int MmbGetBitWidth(ORecMmb* object) { return Asked<int>(object, 0, &ORecMmb::GetBitWidth); }

int MmbGetBitSigned(ORecMmb* object) { return Asked<int>(object, 0, &ORecMmb::GetBitSigned); }

int MmbGetTypeText(ORecMmb* object, CString& text) {
  text.Empty();
  if (!object || !IsLive()) return 0;
  return object->GetTypeText(text);
}

OSrc* ModMainSource(OMod* object) { return object && IsLive() ? object->GetSource(-1) : nullptr; }

LPCSTR FunName(OFun* object, int plainFlag) {
  // The flag is reduced to two name kinds: any nonzero value asks for kind 1, and 0 asks for kind
  // 8. The kind numbers themselves are not open to the caller.
  return object && IsLive() ? object->GetNameOfKind(plainFlag ? 1 : 8) : nullptr;
}

// Passes the pointer on without a test here, so what a null function gives is decided by
// FunctionStart. FunFindLocal and MmbTypeModule hand over their objects in the same way.
DWORD FunStartAddress(OFun* object) { return FunctionStart(object); }

OFun* FunOutermost(OFun* object) { return object && IsLive() ? object->GetParentFunction(1) : nullptr; }

OSym* FunFindLocal(OFun* object, LPCSTR name) { return FunctionLocal(object, name); }

OTyp* TyphFindBaseClass(OTyph* object, LPCSTR name) {
  // The name is tested as well, unlike in the other look-ups by name, so a null name answers null
  // before the member is called.
  return object && name && IsLive() ? object->FindBaseClass(name, 1) : nullptr;
}

// Still answers once the reader is gone, by reading the stored index from the object instead of
// calling the member. The object's memory must therefore outlast the reader for callers that ask
// this late.
int TypPElementIndex(OTypP* object) {
  if (!object) return 0;
  // The cast is unchecked, so an object passed in has to be an OITypP underneath. The null test
  // above must stay first, because both remaining paths use the object.
  if (!IsLive()) return static_cast<OITypP*>(object)->m_element;
  return object->GetElementTypeIndex();
}

// Answers 0 once the reader is gone, in contrast to TypPElementIndex, which still gives its stored
// index then. TypiBaseIndex behaves like this one.
int TypTBaseIndex(OTypT* object) { return object && IsLive() ? object->GetBaseTypeIndex() : 0; }

int TypiBaseIndex(OTypi* object) { return object && IsLive() ? object->GetBaseTypeIndex() : 0; }

OMod* MmbTypeModule(ORecMmb* object) { return MemberModule(object); }

}  // namespace symstore
