// A loaded program held in memory for tests of what reads a program through
// the reader interface (SymStore's evaluator, the log viewer's symbol
// access): a reader object over a small model (modules, functions with
// frame and register locals, statics, records, arrays, text and integer
// constants, a C++ reference).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "symbols/omf.h"

namespace evaltest {

// Models a loaded program behind the reader interfaces. FakeProgram owns the objects and hands out
// raw pointers, which last as long as the program does. A test builds the model with the Add
// functions, adjusts the public fields of the returned objects, and passes the program to the code
// under test, which sees the virtual methods. Types are named by integer index and looked up in
// the program when asked for. Answers the model doesn't hold are fixed: null, zero or an emptied
// list.
class FakeProgram;

// One class plays all the type interfaces. m_kind decides which As method returns the object, and
// shared fields such as m_element take their meaning from the kind.
class FakeType : public OTyp,
                 public OTypN,
                 public OTypP,
                 public OTypT,
                 public OTypZ,
                 public OTypg,
                 public OTyph,
                 public OTypi,
                 public OTypx {
 public:
  FakeType(FakeProgram* program, int index, int kind, int size, const char* name)
      : m_program(program), m_index(index), m_kind(kind), m_size(size), m_name(name) {}

  // OTyp
  int GetIndex() override { return m_index; }
  // Goes a single step for 'T' and 'i'; GetRealType follows a whole chain of 'T'.
  int GetBaseTypeIndex() override { return m_kind == 'T' || m_kind == 'i' ? m_element : m_index; }
  int GetKind() override { return m_kind; }
  int GetTypeText(CString& text) override {
    text = m_name.c_str();
    return text.GetLength();
  }
  int GetSize() override { return m_size; }
  OMod* GetModule() override { return m_module; }
  OTyp* GetPointerType() override;
  OTyp* GetRealType() override;
  OTypN* AsTypeN() override { return m_kind == 'N' ? this : nullptr; }
  // Near ('O') and far ('P') pointers share one interface.
  OTypP* AsTypeP() override { return m_kind == 'O' || m_kind == 'P' ? this : nullptr; }
  OTypT* AsTypeT() override { return m_kind == 'T' ? this : nullptr; }
  OTypZ* AsTypeZ() override { return m_kind == 'Z' ? this : nullptr; }
  OTypg* AsTypeg() override { return m_kind == 'g' ? this : nullptr; }
  // Null for all kinds, since the class doesn't implement OTypn.
  OTypn* AsTypen() override { return nullptr; }
  OTypx* AsTypex() override { return m_kind == 'x' ? this : nullptr; }
  OTyph* AsTypeh() override { return m_kind == 'h' ? this : nullptr; }
  OTypi* AsTypei() override { return m_kind == 'i' ? this : nullptr; }
  // OTypN, OTypg
  int IsSigned() override { return m_signed; }
  // Counts enumerators; the overload with an int parameter counts record members.
  int GetMemberCount() override { return static_cast<int>(m_enumerators.size()); }
  OEnmMmb* FindMemberByValue(int value) override;
  OEnmMmb* FindMember(LPCSTR name) override;
  // Clears the list and names nothing, even when there are enumerators; those are reached through
  // the two Find methods.
  int GetMemberNames(CStringArray& names) override {
    names.RemoveAll();
    return 0;
  }
  // OTypP, OTypZ
  int GetElementTypeIndex() override { return m_element; }
  int GetUpperBound() override { return m_upper; }
  int GetElementSize() override;
  // OTypg
  int GetTypeIndex() override { return m_element; }
  int GetWidth() override { return m_width; }
  int GetBitOffset() override { return m_bitOffset; }
  // Writes into the type object itself, so the new offset is seen by everyone holding this type
  // until it is set again.
  int SetBitOffset(int offset) override {
    m_bitOffset = offset;
    return 1;
  }
  // OTyph
  int GetRecordKind() override { return m_recordKind; }
  int GetMemberCount(int) override { return static_cast<int>(m_members.size()); }
  ORecMmb* FindMember(LPCSTR name, int) override;
  int GetMemberNames(CStringArray& names, int, int) override;
  int GetMethodCount(int) override { return 0; }
  OFun* FindMethod(LPCSTR, int) override { return nullptr; }
  int GetMethodNames(CStringArray& names, int, int) override {
    names.RemoveAll();
    return 0;
  }
  OTyp* FindBaseClass(LPCSTR, int) override { return nullptr; }
  // OTypx: the argument type indexes (count -1: unknown)
  int GetArgumentCount() override { return m_argumentCount; }
  int GetArgumentTypeIndexes(CDWordArray& indexes) override;
  int GetArgumentTypeTexts(CStringArray& texts) override;

  struct Enumerator : OEnmMmb {
    std::string name;
    int value = 0;
    LPCSTR GetName() override { return name.c_str(); }
    int GetValue() override { return value; }
  };
  // A record member. The type is stored as an index and resolved through program, so program has
  // to be set before GetType is called; AddMember does that.
  struct Member : ORecMmb {
    FakeProgram* program = nullptr;
    std::string name;
    int type = 0;
    int offset = 0;  // bytes, bits for a bit field
    int bitField = 0;
    LPCSTR GetName() override { return name.c_str(); }
    int GetTypeIndex() override { return type; }
    int GetOffset() override { return offset; }
    int IsBitField() override { return bitField; }
    int GetBitWidth() override { return 0; }
    int GetBitSigned() override { return 0; }
    int GetTypeText(CString& text) override {
      text.Empty();
      return 0;
    }
    OTyp* GetType() override;
  };

  // Back pointer, not owned. The program owns this type, so the pointer holds for the type's whole
  // life.
  FakeProgram* m_program;
  int m_index;
  int m_kind;
  int m_size;
  std::string m_name;
  OMod* m_module = nullptr;
  int m_element = -1;  // pointed-to, element, base or typedef target index
  int m_upper = 0;
  int m_signed = 0;
  int m_width = 0;
  int m_bitOffset = 0;
  // Index of the pointer type made by GetPointerType, or -1 before the first call.
  int m_pointer = -1;
  int m_recordKind = 's';
  int m_argumentCount = -1;
  std::vector<int> m_arguments;
  std::vector<std::unique_ptr<Enumerator>> m_enumerators;
  // Held by unique_ptr so that pointers given out by FindMember survive growth of the vector.
  std::vector<std::unique_ptr<Member>> m_members;
};

// A line and its address. Length, column and flags are fixed, so tests can't rely on a statement's
// real extent.
class FakeStatement : public OStm {
 public:
  DWORD GetAddress() override { return address; }
  // The same for all statements, whatever the distance to the next address.
  int GetLength() override { return 2; }
  int GetLine() override { return line; }
  int GetColumn() override { return 0; }
  OSrc* GetSource() override { return source; }
  DWORD GetFlags() override { return 0; }
  DWORD address = 0;
  int line = 0;
  OSrc* source = nullptr;
};

class FakeSymbol;

// A function with an inclusive address range. Its locals are pointers to symbols that the program
// owns.
class FakeFunction : public OFun {
 public:
  int GetTypeIndex() override { return type; }
  // 16 is the built-in "int". The index is fixed, while GetReturnType gives null.
  int GetReturnTypeIndex() override { return 16; }
  // One name serves for all kinds asked for.
  LPCSTR GetNameOfKind(int) override { return name.c_str(); }
  int GetAttributes() override { return attributes; }
  DWORD GetStartAddress() override { return start; }
  DWORD GetEndAddress() override { return end; }
  // Both ends count: 0x100 to 0x10F gives 16.
  DWORD GetSize() override { return end - start + 1; }
  int GetFrameSize() override { return 8; }
  int GetPushedBytes() override { return 0; }
  DWORD GetPushMask() override { return 0; }
  DWORD GetProcedureAttributes() override { return 0; }
  int GetPrototypeText(CString& text) override {
    text.Empty();
    return 0;
  }
  OMod* GetModule() override { return module; }
  // A function is its own parent.
  OFun* GetParentFunction(int) override { return this; }
  OTyp* GetReturnType() override { return nullptr; }
  int ContainsAddress(DWORD a) override { return a >= start && a <= end; }
  int IsSpFrame() override { return 0; }
  // At most one nested function can be set, and only its exact name finds it.
  OFun* FindNestedFunction(LPCSTR n) override { return nested && nested->name == n ? nested : nullptr; }
  OSym* FindLocal(LPCSTR name) override;
  int GetStackDeltaAt(DWORD) override { return 0; }
  int GetLocalNames(CStringArray& names) override;
  int GetNestedFunctionNames(CStringArray& names) override {
    names.RemoveAll();
    return 0;
  }
  int GetNestedFunctionNames2(CStringArray& names) override {
    names.RemoveAll();
    return 0;
  }
  int GetArgumentList(int, DWORD, int, int, int, CString& text) override {
    text.Empty();
    return 0;
  }
  int IsOverloaded() override { return overloaded; }
  OTyp* GetClassType() override { return classType; }

  std::string name;
  int attributes = 0;
  int overloaded = 0;
  FakeFunction* nested = nullptr;
  OTyp* classType = nullptr;
  DWORD start = 0;
  DWORD end = 0;
  int type = 16;
  OMod* module = nullptr;
  std::vector<FakeSymbol*> locals;
};

// A variable or constant. storage says what sort of symbol it is and is what GetKind returns; it
// also tells which of address, frameOffset, reg, text or constant a test should fill in.
class FakeSymbol : public OSym {
 public:
  LPCSTR GetName() override { return name.c_str(); }
  int GetKind() override { return storage; }
  int GetTypeIndex() override { return type; }
  int GetTypeSize() override;
  int GetTypeText(CString& text) override {
    text.Empty();
    return 0;
  }
  OMod* GetModule() override { return module; }
  OFun* GetFunction(int) override { return function; }
  OTyp* GetType() override;
  // liveTo is exclusive: a range of 0x100 to 0x110 covers 0x10F but not 0x110.
  int IsLiveAt(DWORD a) override { return a >= liveFrom && a < liveTo; }
  DWORD GetAddress() override { return address; }
  DWORD GetFrameOffset() override { return frameOffset; }
  // The register number holds only while the symbol is live; elsewhere the answer is kNoAddress.
  // Since the default range is empty, a test must set liveFrom and liveTo before a register shows
  // up here.
  DWORD GetLocationAt(DWORD a) override { return IsLiveAt(a) ? static_cast<DWORD>(reg) : kNoAddress; }
  int GetRegisterIndexes(CDWordArray& indexes) override {
    indexes.RemoveAll();
    return 0;
  }
  LPCSTR GetValueText() override { return text.c_str(); }
  int GetConstantValue() override { return constant; }
  int GetLifeRanges(int, CDWordArray& starts, CDWordArray& ends) override {
    starts.RemoveAll();
    ends.RemoveAll();
    return 0;
  }

  FakeProgram* program = nullptr;
  std::string name;
  int storage = 3;
  // Defaults to index 16, the built-in "int".
  int type = 16;
  OMod* module = nullptr;
  OFun* function = nullptr;
  DWORD address = kNoAddress;
  DWORD frameOffset = 0;
  DWORD liveFrom = 0;
  // Equal to liveFrom by default, which makes the range empty.
  DWORD liveTo = 0;
  int reg = -1;
  std::string text;
  int constant = 0;
};

class FakeModule;

class FakeSection : public OSec {
 public:
  LPCSTR GetName() override { return name.c_str(); }
  int GetIndex() override { return 0; }
  int GetKind() override { return kind; }
  DWORD GetStartAddress() override { return start; }
  // The last byte of the section, so it is meaningful only for a size above 0.
  DWORD GetEndAddress() override { return start + size - 1; }
  DWORD GetSize() override { return size; }
  OMod* GetModule() override { return module; }
  // Subtracts instead of computing start + size, which could wrap. A section at 0xFFFFFF00 of size
  // 0x100 still contains 0xFFFFFFFF, and one of size 0 contains nothing.
  bool Contains(DWORD a) const { return a >= start && a - start < size; }

  std::string name;
  int kind = 1;  // 1 code, 2 data, 3 ROM data, 4 other
  DWORD start = 0;
  DWORD size = 0;
  OMod* module = nullptr;
};

// A source file with its statements. Address searches work in any order of adding, whereas
// FindStatementByLine depends on that order.
class FakeSource : public OSrc {
 public:
  LPCSTR GetName() override { return name.c_str(); }
  LPCSTR GetPath() override { return name.c_str(); }
  LPCSTR GetModuleName() override;
  OMod* GetModule(int) override;
  int GetSourceType() override { return 0; }
  int GetLanguage() override { return 0; }
  // The last statement at or below the address, or the first at or above it.
  OStm* FindStatementByAddress(DWORD a, int atOrAfter, int) override {
    FakeStatement* best = nullptr;
    for (auto& s : statements) {
      // With statements at 0x10, 0x14 and 0x18, address 0x15 gives 0x14, or 0x18 when atOrAfter is
      // set.
      const bool fits = atOrAfter ? s->address >= a : s->address <= a;
      // The comparison is strict, so of two statements at one address the one added first stays.
      const bool better = !best || (atOrAfter ? s->address < best->address : s->address > best->address);
      if (fits && better) best = s.get();
    }
    return best;
  }
  OStm* FindStatementAtAddress(DWORD a, int) override {
    for (auto& s : statements)
      if (s->address == a) return s.get();
    return nullptr;
  }
  OStm* FindStatementByLine(int line, int, int nearest) override {
    for (auto& s : statements)
      if (s->line == line || (nearest && s->line > line)) return s.get();
    return nullptr;
  }
  // A constant, also for lines without a statement or with several.
  int CountStatementsAtLine(int) override { return 1; }
  // Searches from one byte further on, so other statements at the same address are passed over. A
  // null from gives null.
  OStm* NextStatementByAddress(OStm* from) override {
    return from ? FindStatementByAddress(from->GetAddress() + 1, 1, 0) : nullptr;
  }
  OStm* PrevStatementByAddress(OStm*) override { return nullptr; }
  // In line order, statements of one line in the order they were added.
  OStm* NextStatementByLine(OStm* from) override;
  OStm* PrevStatementByLine(OStm*) override { return nullptr; }
  int GetFunctionNames(CStringArray& names, int) override {
    names.RemoveAll();
    return 0;
  }
  int GetVisibleVariableNames(CStringArray& names) override {
    names.RemoveAll();
    return 0;
  }
  int GetVisibleUntypedNames(CStringArray& names) override {
    names.RemoveAll();
    return 0;
  }
  int GetAllFunctionNames(CStringArray& names) override {
    names.RemoveAll();
    return 0;
  }

  std::string name;
  FakeModule* module = nullptr;
  // Owns the statements; pointers to them stay valid when more lines are added.
  std::vector<std::unique_ptr<FakeStatement>> statements;
};

// A module with one inclusive address range and one source. The name lookups see only what was
// added to this module, while type lookups go to the whole program.
class FakeModule : public OMod {
 public:
  LPCSTR GetName() override { return name.c_str(); }
  DWORD GetToolVersion() override { return 0; }
  LPCSTR GetSourcePath() override { return source ? source->name.c_str() : ""; }
  OSrc* GetSource(int) override { return source; }
  int ContainsAddress(DWORD a) override { return a >= start && a <= end; }
  OFun* FindFunction(LPCSTR name) override;
  OSym* FindVariable(LPCSTR name) override;
  OSym* FindConstant(LPCSTR name) override;
  OTyp* FindType(LPCSTR name, int kind) override;
  OSec* FindSectionByAddress(DWORD a) override;
  OFun* FindFunctionByAddress(DWORD a) override;
  OTyp* GetType(int index) override;
  OSec* GetSectionByIndex(int) override { return nullptr; }
  int GetVariableNames(CStringArray& n) override;
  int GetStaticNames(CStringArray& n) override { return Empty(n); }
  int GetMappedStaticNames(CStringArray& n) override { return Empty(n); }
  // Constants aren't listed here, but FindConstant finds them.
  int GetConstantNames(CStringArray& n) override { return Empty(n); }
  int GetAllVariableNames(CStringArray& n) override { return Empty(n); }
  int GetFunctionNames(CStringArray& n, int) override;
  int GetFunctionNamesFiltered(CStringArray& n, int) override { return Empty(n); }
  int GetFunctionList(CStringArray& n) override { return Empty(n); }
  int GetSectionIndexes(CDWordArray& i) override {
    i.RemoveAll();
    return 0;
  }
  // Clears the list so that no names from an earlier call are left in it. FakeProgram uses it too
  // for the lists it leaves empty.
  static int Empty(CStringArray& n) {
    n.RemoveAll();
    return 0;
  }

  FakeProgram* program = nullptr;
  std::string name;
  DWORD start = 0;
  DWORD end = 0;
  FakeSource* source = nullptr;
  // This list and the three after it point to objects owned by the program.
  std::vector<FakeSection*> sections;
  std::vector<FakeSymbol*> variables;
  std::vector<FakeSymbol*> constants;
  std::vector<FakeFunction*> functions;
};

// The root of the model and the owner of its parts. Objects made by one program must not be mixed
// into another, since indexes and raw pointers have meaning only within their own program.
class FakeProgram : public Omf {
 public:
  FakeProgram();
  ~FakeProgram() override;

  // ---- building ----
  FakeType* AddType(int kind, int size, const char* name, int element = -1);
  FakeModule* AddModule(const char* name, DWORD start, DWORD end, const char* source);
  FakeFunction* AddFunction(FakeModule* module, const char* name, DWORD start, DWORD end);
  FakeSymbol* AddStatic(FakeModule* module, const char* name, int type, DWORD address, bool isPublic = true);
  FakeSymbol* AddLocal(FakeFunction* function, const char* name, int storage, int type);
  FakeSymbol* AddConstant(FakeModule* module, const char* name, int storage);
  void AddLine(FakeModule* module, int line, DWORD address);
  // A member of a record type at a byte offset.
  void AddMember(FakeType* record, const char* name, int type, int offset);
  // A section of the program, and the module's part of it.
  FakeSection* AddSection(FakeModule* module, const char* name, int kind, DWORD start, DWORD size);
  FakeType* Type(int index);
  // Changes just the answer of IsLoaded; the model stays in place and can still be searched.
  void SetLoaded(bool loaded) { m_loaded = loaded; }

  // ---- the reader interface ----
  int Load(const LoadParameters&) override { return 1; }
  // Modules can be found by name or address but aren't listed.
  int GetModuleNames(CStringArray& n) override { return FakeModule::Empty(n); }
  int GetGlobalFunctionNames(CStringArray& n, int) override { return FakeModule::Empty(n); }
  int GetGlobalVariableNames(CStringArray& n) override { return FakeModule::Empty(n); }
  int GetStaticVariableNames(CStringArray& n) override { return FakeModule::Empty(n); }
  int GetMappedVariableNames(CStringArray& n) override { return FakeModule::Empty(n); }
  int GetPublicSymbolNames(CStringArray& n) override;
  int GetSectionNames(CStringArray& n) override;
  int GetCode16SectionNames(CStringArray& n) override { return FakeModule::Empty(n); }
  int GetCode32SectionNames(CStringArray& n) override { return FakeModule::Empty(n); }
  int GetProgramSectionNames(CStringArray& n) override { return FakeModule::Empty(n); }
  int GetRomDataSectionNames(CStringArray& n) override { return FakeModule::Empty(n); }
  int GetOtherSectionNames(CStringArray& n) override { return FakeModule::Empty(n); }
  int GetSourceNames(CStringArray& n) override;
  int GetIncludeSourceNames(CStringArray& n) override { return FakeModule::Empty(n); }
  int GetSectionIndexes(CDWordArray& i) override {
    i.RemoveAll();
    return 0;
  }
  OMod* FindModuleByAddress(DWORD address) override;
  OSrc* FindSourceByAddress(DWORD address) override;
  OFun* FindFunctionByAddress(DWORD address) override;
  OSec* FindSectionByAddress(DWORD address) override;
  OSym* FindSymbolByAddress(DWORD address) override;
  int GetSymbolNamesAtAddress(DWORD, CStringArray& n) override { return FakeModule::Empty(n); }
  OMod* FindModuleByName(LPCSTR name) override;
  OSec* FindSectionByName(LPCSTR name) override;
  OFun* FindGlobalFunction(LPCSTR name) override;
  OFun* FindFunctionInScope(LPCSTR name, OMod* module) override;
  OFun* FindLocalFunction(LPCSTR) override { return nullptr; }
  OSym* FindPublicSymbol(LPCSTR name) override;
  OSym* FindSymbolInScope(LPCSTR name, DWORD address) override;
  OSym* FindSymbolInAllSymbols(LPCSTR name) override;
  OSym* FindVariableInModules(LPCSTR name) override;
  OSym* FindEnumerationConstant(LPCSTR, int) override { return nullptr; }
  OSym* FindNamedValue(LPCSTR, LPCSTR) override { return nullptr; }
  OSym* FindConstantInModules(LPCSTR name) override;
  OSrc* FindSourceByPath(LPCSTR path) override;
  OTyp* FindType(LPCSTR name, OMod* module, int kind) override;
  OSec* GetSectionByIndex(int) override { return nullptr; }
  // Indexes are unique across the program, so the module isn't needed.
  OTyp* GetType(int index, OMod*) override { return Type(index); }
  int GetTypeSize(int index, OMod*) override {
    FakeType* t = Type(index);
    return t ? t->m_size : 0;
  }
  int GetCreationTime(SYSTEMTIME*) override { return 0; }
  int IsLoaded() override { return m_loaded ? 1 : 0; }
  int GetObjectSize() override { return 0; }
  int GetMemoryAreas(CSymStoreAreaPtrArray&) override { return 0; }
  // A "pic_section" at picOffset when picSection is set; relocations are
  // recorded and move it.
  int HasPicSection() override { return picSection; }
  int GetPicSectionOffset(int, DWORD* offset) override {
    // Without the section, offset is left as the caller had it; the result must be tested before
    // it is used.
    if (!picSection) return 0;
    *offset = picOffset;
    return 1;
  }
  OSec* GetPicSection(int) override { return nullptr; }
  int RelocatePicRegister(std::int32_t difference, int) override {
    relocations.push_back(difference);
    // The cast makes a negative difference work by wrapping: 0x8000 moved by -0x10 becomes 0x7FF0.
    picOffset += static_cast<DWORD>(difference);
    return 1;
  }
  int picSection = 0;
  DWORD picOffset = 0;
  // The differences in the order of the calls, for tests to compare.
  std::vector<std::int32_t> relocations;
  // Overloads: the functions whose name continues "(" after the given
  // name, offered by their full names; a module name keeps those of that
  // module, as the readers do.
  int GetOverloadSignatures(LPCSTR module, CStringArray&, LPCSTR name, CStringArray& s) override;
  int GetOverloadFunctions(LPCSTR, CStringArray&, LPCSTR name) override;
  OFun* FindOverloadFunction(LPCSTR name, LPCSTR signature) override;

  // Gives the same object a new load stamp, as if another program had been loaded, without
  // touching the model.
  void NewStamp() { m_loadStamp = NextLoadStamp(); }

 private:
  bool m_loaded = true;
  // Ordered by index, so FindType meets types in the order they were added.
  std::map<int, std::unique_ptr<FakeType>> m_types;
  // FindType tells added types from built-ins by this starting value, so the two must change
  // together.
  int m_nextIndex = 0x1000;
  // This list and the other owning ones hold unique_ptr, which keeps the raw pointers between
  // objects valid while the vectors grow.
  std::vector<std::unique_ptr<FakeModule>> m_modules;
  std::vector<std::unique_ptr<FakeSource>> m_sources;
  std::vector<std::unique_ptr<FakeFunction>> m_functions;
  std::vector<std::unique_ptr<FakeSymbol>> m_symbols;
  // Not owning: a subset of m_symbols, filled by AddStatic.
  std::vector<FakeSymbol*> m_publics;
  std::vector<std::unique_ptr<FakeSection>> m_sections;
};

}  // namespace evaltest
