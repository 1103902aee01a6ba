// The reader interface and the model interfaces: the contract between
// SymStore and the object readers.  Only the order of the virtual
// operations matters across the boundary; every interface is abstract, and
// a record's implementation adds its deleting destructor after the
// interface's operations.  Texts returned are borrowed from the model;
// addresses are 32-bit with all bits set meaning none; list results fill
// the caller's array after emptying it.
#pragma once

#include <cstdint>

#include "mfc/coll.h"
#include "mfc/cstring.h"
#include "symbols/fclass.h"
#include "symbols/memimage.h"
#include "win/base.h"
#include "win/kobject.h"

constexpr DWORD kNoAddress = 0xFFFFFFFFu;

class OMod;
class OSrc;
class OStm;
class OSec;
class OFun;
class OSym;
class OReg;
class OLif;
class OTyp;
class OTypN;
class OTypP;
class OTypT;
class OTypZ;
class OTypg;
class OTypn;
class OTypx;
class OTyph;
class OTypi;
class OEnmMmb;
class ORecMmb;
class OArgMmb;

// The parameters SymStore stores in a reader and loads with.
struct LoadParameters {
  CString path;
  std::int32_t mode = 0;          // bit 0: read every part; bits 0 and 1 clear: taken as 3
  DWORD errorThread = 0;          // SymStore's error-report thread, 0 none
  std::int32_t bigEndian = 1;     // expected byte order of the module
  std::int32_t dumpLevel = 0;     // text dump: 0 or negative none
  std::int32_t memorySaving = 0;  // skip named values
};

// One report posted to the error-report thread (message 0x1D01, record in
// lParam); the receiver frees it with delete.
struct OmfErrorRecord {
  std::int32_t group = 0;
  std::int32_t number = 0;
  CString text1;
  CString text2;
  std::int32_t flags = 0;
};

constexpr UINT kOmfErrorMessage = 0x1D01;

class OMod {
 public:
  virtual LPCSTR GetName() = 0;
  virtual DWORD GetToolVersion() = 0;
  virtual LPCSTR GetSourcePath() = 0;
  virtual OSrc* GetSource(int unused) = 0;
  virtual int ContainsAddress(DWORD address) = 0;
  virtual OFun* FindFunction(LPCSTR name) = 0;
  virtual OSym* FindVariable(LPCSTR name) = 0;
  virtual OSym* FindConstant(LPCSTR name) = 0;
  virtual OTyp* FindType(LPCSTR name, int kind) = 0;
  virtual OSec* FindSectionByAddress(DWORD address) = 0;
  virtual OFun* FindFunctionByAddress(DWORD address) = 0;
  virtual OTyp* GetType(int index) = 0;
  virtual OSec* GetSectionByIndex(int index) = 0;
  virtual int GetVariableNames(CStringArray& names) = 0;
  virtual int GetStaticNames(CStringArray& names) = 0;
  virtual int GetMappedStaticNames(CStringArray& names) = 0;
  virtual int GetConstantNames(CStringArray& names) = 0;
  virtual int GetAllVariableNames(CStringArray& names) = 0;
  virtual int GetFunctionNames(CStringArray& names, int plain) = 0;
  virtual int GetFunctionNamesFiltered(CStringArray& names, int plain) = 0;
  virtual int GetFunctionList(CStringArray& names) = 0;
  virtual int GetSectionIndexes(CDWordArray& indexes) = 0;

 protected:
  ~OMod() = default;
};

class OSrc {
 public:
  virtual LPCSTR GetName() = 0;
  virtual LPCSTR GetPath() = 0;
  virtual LPCSTR GetModuleName() = 0;
  virtual OMod* GetModule(int unused) = 0;
  virtual int GetSourceType() = 0;
  virtual int GetLanguage() = 0;
  virtual OStm* FindStatementByAddress(DWORD address, int atOrAfter, int unused) = 0;
  virtual OStm* FindStatementAtAddress(DWORD address, int unused) = 0;
  virtual OStm* FindStatementByLine(int line, int n, int nearest) = 0;
  virtual int CountStatementsAtLine(int line) = 0;
  virtual OStm* NextStatementByAddress(OStm* statement) = 0;
  virtual OStm* PrevStatementByAddress(OStm* statement) = 0;
  virtual OStm* NextStatementByLine(OStm* statement) = 0;
  virtual OStm* PrevStatementByLine(OStm* statement) = 0;
  virtual int GetFunctionNames(CStringArray& names, int plain) = 0;
  virtual int GetVisibleVariableNames(CStringArray& names) = 0;
  virtual int GetVisibleUntypedNames(CStringArray& names) = 0;
  virtual int GetAllFunctionNames(CStringArray& names) = 0;

 protected:
  ~OSrc() = default;
};

class OStm {
 public:
  virtual DWORD GetAddress() = 0;
  virtual int GetLength() = 0;
  virtual int GetLine() = 0;
  virtual int GetColumn() = 0;
  virtual OSrc* GetSource() = 0;
  virtual DWORD GetFlags() = 0;

 protected:
  ~OStm() = default;
};

class OSec {
 public:
  virtual LPCSTR GetName() = 0;
  virtual int GetIndex() = 0;
  virtual int GetKind() = 0;
  virtual DWORD GetStartAddress() = 0;
  virtual DWORD GetEndAddress() = 0;
  virtual DWORD GetSize() = 0;
  virtual OMod* GetModule() = 0;

 protected:
  ~OSec() = default;
};

class OFun {
 public:
  virtual int GetTypeIndex() = 0;
  virtual int GetReturnTypeIndex() = 0;
  virtual LPCSTR GetNameOfKind(int kind) = 0;  // 1 plain, 2 link, 4 typing, 8 decoded
  virtual int GetAttributes() = 0;
  virtual DWORD GetStartAddress() = 0;
  virtual DWORD GetEndAddress() = 0;
  virtual DWORD GetSize() = 0;
  virtual int GetFrameSize() = 0;
  virtual int GetPushedBytes() = 0;
  virtual DWORD GetPushMask() = 0;
  virtual DWORD GetProcedureAttributes() = 0;
  virtual int GetPrototypeText(CString& text) = 0;
  virtual OMod* GetModule() = 0;
  virtual OFun* GetParentFunction(int outermost) = 0;
  virtual OTyp* GetReturnType() = 0;
  virtual int ContainsAddress(DWORD address) = 0;
  virtual int IsSpFrame() = 0;
  virtual OFun* FindNestedFunction(LPCSTR name) = 0;
  virtual OSym* FindLocal(LPCSTR name) = 0;
  virtual int GetStackDeltaAt(DWORD address) = 0;
  virtual int GetLocalNames(CStringArray& names) = 0;
  virtual int GetNestedFunctionNames(CStringArray& names) = 0;
  virtual int GetNestedFunctionNames2(CStringArray& names) = 0;
  virtual int GetArgumentList(int unused, DWORD argumentAddress, int types, int values, int format, CString& text) = 0;
  virtual int IsOverloaded() = 0;
  virtual OTyp* GetClassType() = 0;

 protected:
  ~OFun() = default;
};

class OSym {
 public:
  virtual LPCSTR GetName() = 0;
  virtual int GetKind() = 0;
  virtual int GetTypeIndex() = 0;
  virtual int GetTypeSize() = 0;
  virtual int GetTypeText(CString& text) = 0;
  virtual OMod* GetModule() = 0;
  virtual OFun* GetFunction(int outermost) = 0;
  virtual OTyp* GetType() = 0;
  virtual int IsLiveAt(DWORD address) = 0;
  virtual DWORD GetAddress() = 0;
  virtual DWORD GetFrameOffset() = 0;
  virtual DWORD GetLocationAt(DWORD address) = 0;
  virtual int GetRegisterIndexes(CDWordArray& indexes) = 0;
  virtual LPCSTR GetValueText() = 0;
  virtual int GetConstantValue() = 0;
  virtual int GetLifeRanges(int registerIndex, CDWordArray& starts, CDWordArray& ends) = 0;

 protected:
  ~OSym() = default;
};

class OReg {
 public:
  virtual int GetRegisterIndex() = 0;

 protected:
  ~OReg() = default;
};

class OLif {
 public:
  virtual DWORD GetStartAddress() = 0;
  virtual DWORD GetEndAddress() = 0;

 protected:
  ~OLif() = default;
};

class OTyp {
 public:
  virtual int GetIndex() = 0;
  virtual int GetBaseTypeIndex() = 0;
  virtual int GetKind() = 0;
  virtual int GetTypeText(CString& text) = 0;
  virtual int GetSize() = 0;
  virtual OMod* GetModule() = 0;
  virtual OTyp* GetPointerType() = 0;
  virtual OTyp* GetRealType() = 0;
  virtual OTypN* AsTypeN() = 0;
  virtual OTypP* AsTypeP() = 0;
  virtual OTypT* AsTypeT() = 0;
  virtual OTypZ* AsTypeZ() = 0;
  virtual OTypg* AsTypeg() = 0;
  virtual OTypn* AsTypen() = 0;
  virtual OTypx* AsTypex() = 0;
  virtual OTyph* AsTypeh() = 0;
  virtual OTypi* AsTypei() = 0;

 protected:
  ~OTyp() = default;
};

class OTypN {
 public:
  virtual int IsSigned() = 0;
  virtual int GetSize() = 0;
  virtual int GetMemberCount() = 0;
  virtual OEnmMmb* FindMemberByValue(int value) = 0;
  virtual OEnmMmb* FindMember(LPCSTR name) = 0;
  virtual int GetMemberNames(CStringArray& names) = 0;

 protected:
  ~OTypN() = default;
};

class OTypP {
 public:
  virtual int GetElementTypeIndex() = 0;

 protected:
  ~OTypP() = default;
};

class OTypT {
 public:
  virtual int GetBaseTypeIndex() = 0;

 protected:
  ~OTypT() = default;
};

class OTypi {
 public:
  virtual int GetBaseTypeIndex() = 0;

 protected:
  ~OTypi() = default;
};

class OTypj {
 protected:
  ~OTypj() = default;
};

class OTypZ {
 public:
  virtual int GetElementTypeIndex() = 0;
  virtual int GetUpperBound() = 0;
  virtual int GetElementSize() = 0;

 protected:
  ~OTypZ() = default;
};

class OTypg {
 public:
  virtual int GetTypeIndex() = 0;
  virtual int IsSigned() = 0;
  virtual int GetWidth() = 0;
  virtual int GetBitOffset() = 0;
  virtual int SetBitOffset(int offset) = 0;

 protected:
  ~OTypg() = default;
};

class OTypn {
 public:
  virtual int GetBaseTypeIndex() = 0;
  virtual int IsConst() = 0;
  virtual int IsVolatile() = 0;

 protected:
  ~OTypn() = default;
};

class OTypx {
 public:
  virtual int GetArgumentCount() = 0;
  virtual int GetArgumentTypeIndexes(CDWordArray& indexes) = 0;
  virtual int GetArgumentTypeTexts(CStringArray& texts) = 0;

 protected:
  ~OTypx() = default;
};

class OTyph {
 public:
  virtual int GetSize() = 0;
  virtual int GetRecordKind() = 0;
  virtual int GetMemberCount(int withBases) = 0;
  virtual ORecMmb* FindMember(LPCSTR name, int withBases) = 0;
  virtual int GetMemberNames(CStringArray& names, int withBases, int classPrefix) = 0;
  virtual int GetMethodCount(int withBases) = 0;
  virtual OFun* FindMethod(LPCSTR name, int withBases) = 0;
  virtual int GetMethodNames(CStringArray& names, int withBases, int classPrefix) = 0;
  virtual OTyp* FindBaseClass(LPCSTR name, int recursive) = 0;

 protected:
  ~OTyph() = default;
};

class OEnmMmb {
 public:
  virtual LPCSTR GetName() = 0;
  virtual int GetValue() = 0;

 protected:
  ~OEnmMmb() = default;
};

class ORecMmb {
 public:
  virtual LPCSTR GetName() = 0;
  virtual int GetTypeIndex() = 0;
  virtual int GetOffset() = 0;
  virtual int IsBitField() = 0;
  virtual int GetBitWidth() = 0;
  virtual int GetBitSigned() = 0;
  virtual int GetTypeText(CString& text) = 0;
  virtual OTyp* GetType() = 0;

 protected:
  ~ORecMmb() = default;
};

class OArgMmb {
 public:
  virtual int GetTypeIndex() = 0;
  virtual int GetTypeText(CString& text) = 0;
  virtual OTyp* GetType() = 0;

 protected:
  ~OArgMmb() = default;
};

class ONstTyp {
 protected:
  ~ONstTyp() = default;
};
class OFrdCls {
 protected:
  ~OFrdCls() = default;
};
class OAcsDec {
 protected:
  ~OAcsDec() = default;
};

// One entry of a processor description's built-in type table.
struct OMcuBuiltin {
  std::int32_t size = 0;
  std::int32_t index = 0;
  std::int32_t kind = 0;
  LPCSTR name = nullptr;
};

// The processor description of a CPU family.
class OMcu {
 public:
  virtual int GetPushUnit() = 0;
  virtual int GetBuiltinSize(int index) = 0;
  virtual LPCSTR GetRegisterName(int number) = 0;
  virtual int GetBuiltinCount() = 0;
  virtual int GetBuiltinType(int entry, OMcuBuiltin& out) = 0;
  // 1 memory, 2 register, 0 unknown.
  virtual int GetArgumentPlace(int argumentNumber, OTyp* type, int placementMode) = 0;
  virtual int FormatRegisterArgument(int argumentNumber, OTyp* type, void* valueContext, CString& text) = 0;
  virtual int GetStackAlignment() = 0;
  virtual ~OMcu() = default;

  std::int32_t m_instructionSetFlag = 0;
};

// The reader interface.  The operations follow those of FCLASS in this
// order; 5 to 55 answer from the loaded model (null, 0 or empty lists when
// nothing is loaded).  SymStore reaches the readers' objects only through
// this class, so every virtual member is inline here: each user has its
// type information.
class Omf : public FCLASS {
 public:
  explicit Omf(int posting);
  ~Omf() override {
    if (m_errorEvent != nullptr) CloseHandle(m_errorEvent);
  }

  virtual int Reload() { return Load(m_params); }                 // 1
  virtual int Load(const LoadParameters& params) = 0;             // 2
  virtual void SetLoadParameters(const LoadParameters& params) {  // 3
    m_params = params;
    m_path = params.path;
  }
  virtual std::int32_t GetLoadStamp() { return m_loadStamp; }  // 4
  virtual int GetModuleNames(CStringArray& names) = 0;         // 5
  virtual int GetGlobalFunctionNames(CStringArray& names, int plain) = 0;
  virtual int GetGlobalVariableNames(CStringArray& names) = 0;
  virtual int GetStaticVariableNames(CStringArray& names) = 0;
  virtual int GetMappedVariableNames(CStringArray& names) = 0;
  virtual int GetPublicSymbolNames(CStringArray& names) = 0;  // 10
  virtual int GetSectionNames(CStringArray& names) = 0;
  virtual int GetCode16SectionNames(CStringArray& names) = 0;
  virtual int GetCode32SectionNames(CStringArray& names) = 0;
  virtual int GetProgramSectionNames(CStringArray& names) = 0;
  virtual int GetRomDataSectionNames(CStringArray& names) = 0;  // 15
  virtual int GetOtherSectionNames(CStringArray& names) = 0;
  virtual int GetSourceNames(CStringArray& names) = 0;
  virtual int GetIncludeSourceNames(CStringArray& names) = 0;
  virtual int GetSectionIndexes(CDWordArray& indexes) = 0;
  virtual OMod* FindModuleByAddress(DWORD address) = 0;  // 20
  virtual OSrc* FindSourceByAddress(DWORD address) = 0;
  virtual OFun* FindFunctionByAddress(DWORD address) = 0;
  virtual OSec* FindSectionByAddress(DWORD address) = 0;
  virtual OSym* FindSymbolByAddress(DWORD address) = 0;
  virtual int GetSymbolNamesAtAddress(DWORD address, CStringArray& names) = 0;  // 25
  virtual OMod* FindModuleByName(LPCSTR name) = 0;
  virtual OSec* FindSectionByName(LPCSTR name) = 0;
  virtual OFun* FindGlobalFunction(LPCSTR name) = 0;
  virtual OFun* FindFunctionInScope(LPCSTR name, OMod* module) = 0;
  virtual OFun* FindLocalFunction(LPCSTR name) = 0;  // 30
  virtual OSym* FindPublicSymbol(LPCSTR name) = 0;
  virtual OSym* FindSymbolInScope(LPCSTR name, DWORD address) = 0;
  virtual OSym* FindSymbolInAllSymbols(LPCSTR name) = 0;
  virtual OSym* FindVariableInModules(LPCSTR name) = 0;
  virtual OSym* FindEnumerationConstant(LPCSTR name, int value) = 0;  // 35
  virtual OSym* FindNamedValue(LPCSTR name, LPCSTR text) = 0;
  virtual OSym* FindConstantInModules(LPCSTR name) = 0;
  virtual OSrc* FindSourceByPath(LPCSTR path) = 0;
  virtual OTyp* FindType(LPCSTR name, OMod* module, int kind) = 0;
  virtual OSec* GetSectionByIndex(int index) = 0;  // 40
  virtual OTyp* GetType(int index, OMod* module) = 0;
  virtual int GetTypeSize(int index, OMod* module) = 0;
  virtual int GetCreationTime(SYSTEMTIME* time) = 0;
  virtual int IsLoaded() = 0;
  virtual int GetObjectSize() = 0;  // 45
  virtual int GetMemoryAreas(CSymStoreAreaPtrArray& areas) = 0;
  virtual int HasPicSection() = 0;
  virtual int Reserved1() { return 0; }
  virtual int GetPicSectionOffset(int index, DWORD* offset) = 0;
  virtual OSec* GetPicSection(int index) = 0;  // 50
  virtual int Reserved2(DWORD, DWORD) { return 0; }
  virtual int RelocatePicRegister(std::int32_t difference, int keep) = 0;
  virtual int GetOverloadSignatures(LPCSTR moduleName, CStringArray& scopes, LPCSTR functionName,
                                    CStringArray& signatures) = 0;
  virtual int GetOverloadFunctions(LPCSTR moduleName, CStringArray& scopes, LPCSTR functionName) = 0;
  virtual OFun* FindOverloadFunction(LPCSTR name, LPCSTR signature) = 0;  // 55
  virtual void SetBasePath(LPCSTR text) { m_basePath = text ? text : ""; }
  virtual void SetAlternatePath(LPCSTR text) { m_noteText = text ? text : ""; }
  virtual LPCSTR FormatFileOffset() {  // 58
    static CString shared;
    shared.Format("ofs:0x%08lX", static_cast<DWORD>(m_offset));
    return shared;
  }

  // Classifies a report (posting off) or posts it to the error-report
  // thread and waits until it has been shown.  1 go on, 0 stop.
  int ReportError(int group, int number, LPCSTR text1, LPCSTR text2, int flags);

  std::int32_t m_loadStamp = 0;
  LoadParameters m_params;
  CString m_basePath;
  CString m_noteText;
  std::int32_t m_firstWarning = 1;
  HANDLE m_errorEvent = nullptr;
  std::int32_t m_posting = 0;

 protected:
  // A new load stamp: a process-wide counter that never gives 0.
  static std::int32_t NextLoadStamp();
};

using NewOmfFunction = Omf* (*)(HMODULE module);
using DeleteOmfFunction = int (*)(Omf* omf);

// SymStore's exports that a reader binds by name (C linkage).
using CmGetRegisterNameToIndexFunction = int (*)(LPCSTR name);
using CmWriteMemoryFunction = int (*)(DWORD address, int length, const BYTE* bytes, int width);
using CmFillMemoryFunction = int (*)(DWORD address, int patternLength, int repeat, const BYTE* pattern);
using CmLoadIntegerFunction = int (*)(DWORD address, int size, std::int32_t* value);
using CmLoadFloatFunction = int (*)(DWORD address, int size, double* value);
using SIformatIntegerFunction = int (*)(std::int32_t value, OTyp* type, void* owner, int format, CString* text);
using SIformatFloatFunction = int (*)(double value, OTyp* type, void* owner, int format, CString* text);
