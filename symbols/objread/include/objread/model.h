// The reader's object model: the records behind the model interfaces, the
// per-kind managers and the program-wide roots.  Records come from the
// pool (MemoryAllocator); a record's deleting destructor follows its
// interface's operations.  The model is built once per load, finished
// once, then only read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "objread/containers.h"
#include "objread/readutil.h"
#include "symbols/omf.h"

namespace objread {

class OIMod;
class OISrc;
class OIStm;
class OISec;
class OIFun;
class OISym;
class OIReg;
class OILif;
class OIDlt;
class OIDed;
class OITyp;
class OITyph;
class OITypx;
class OIEnmMmb;
class OIRecMmb;
class OIArgMmb;
class OINstTyp;
class OIFrdCls;
class OIAcsDec;
class COverloadFunctionManager;
class LabelStore;

constexpr std::int32_t kSortNone = 0;
constexpr std::int32_t kSortByOffset = 1;
constexpr std::int32_t kSortByAddress = 2;
constexpr std::int32_t kSortByIndex = 4;
constexpr std::int32_t kSortByLine = 8;
constexpr std::int32_t kSortReset = 0x8000;

// ---- managers (sort states and look-ups of their kind) ----

// Goes up whenever addresses of the program's records move (relocation):
// address indexes made before are out of date.
std::uint32_t AddressGeneration();
void AddressesMoved();

// The address index of a finished table, current while the table keeps
// its elements and the program's addresses stay where they were.
struct TableAddressIndex {
  AddressIndex index;
  std::int32_t count = -1;
  std::uint32_t generation = 0;
  bool Current(std::int32_t elements) const {
    return index.Built() && count == elements && generation == AddressGeneration();
  }
  template <class RangesOf>
  void Build(std::int32_t elements, RangesOf rangesOf) {
    index.Build(elements, rangesOf);
    count = elements;
    generation = AddressGeneration();
  }
};

class OIMMod : public OMgrAH<OIMod> {
 public:
  int Names(CStringArray& names) const;
  // The first module with a section holding the address (its sections'
  // own look-up); once the table is finished, through its address index.
  OIMod* FindByAddress(DWORD address) const;
  OIMod* ScanByAddress(DWORD address) const;
  void Finish(int flags);

 private:
  mutable TableAddressIndex m_addresses;
};

class OIMSrc : public OMgrAH<OISrc> {
 public:
  int Names(CStringArray& names) const;
  void Finish(int flags);
};

class OIMSym : public OMgrAH<OISym> {
 public:
  ~OIMSym() override;
  void Add(OISym* symbol);
  // As Add, with HashName(symbol->Name()) given.
  void AddHashed(OISym* symbol, std::uint32_t nameHash);
  // Second-name index, its link form, then the main index.
  OISym* FindByName(const char* name);
  OISym* FindConstant(const char* name, int value);
  OISym* FindNamedValue(const char* name, const char* text);
  // By a binary search when sorted by address; else the first addressed
  // symbol at the address, through the address index once the table is
  // finished.
  OISym* FindByAddress(DWORD address) const;
  OISym* ScanByAddress(DWORD address) const;
  std::int32_t FirstPositionOf(DWORD address) const;
  int NamesAt(DWORD address, CStringArray& names) const;  // appends
  int Names(CStringArray& names) const;                   // appends
  void Sort(int flags);
  void Finish(int flags);
  // A position's slot as it is: a symbol or a label's mark (GetAt makes
  // the label's symbol); a slot's name, its hash and its address without
  // making one.
  OISym* SlotAt(std::int32_t index) const { return m_items[index]; }
  static const char* SlotName(const OISym* slot);
  static std::uint32_t SlotHash(OISym* slot);
  static DWORD SlotAddress(const OISym* slot);
  static bool SlotAddressed(const OISym* slot);
  // The same with the program's labels at hand (Roots().labels, read only
  // for a mark).
  static const char* SlotName(const OISym* slot, const LabelStore* labels);
  static std::uint32_t SlotHash(OISym* slot, const LabelStore* labels);
  static DWORD SlotAddress(const OISym* slot, const LabelStore* labels);
  std::int32_t m_sort = kSortNone;
  OMgrH<OISym>* m_second = nullptr;

 private:
  // Sort, with each symbol finished (finish) in the pass that looks at it.
  void SortFinishing(int flags, bool finish);

 protected:
  // The name indexes (of the names and the second names) take the symbols
  // added since they were last looked at, in the order they came, when
  // one is next looked at (or before the table's order changes): a table
  // nobody asks by name keeps none.
  void IndexPending() override;
  // Symbols not indexed yet keep their arrival order in m_arrival, so the
  // table reorders without making its name index.
  void BeforeReorder() override;
  std::int32_t m_indexed = 0;  // positions in the name index or in m_arrival so far
  std::vector<OISym*> m_arrival;
  mutable TableAddressIndex m_addresses;
};

// Asks for a function record to be read ahead of a pass over a table's
// functions: its numbers, and (whole) the rest its finish looks at.
void PrefetchFunction(const OIFun* function, bool whole);

class OIMFun : public OMgrAH<OIFun> {
 public:
  ~OIMFun() override;
  void Add(OIFun* function);
  // As Add, for a function whose name and link name are the name the last
  // question (FindByName, nothing added since) found no function of: its
  // key set takes the name's key as the question worked it out.
  void AddMissed(OIFun* function);
  // Decoded names, link names, link names in typing form, plain names.
  OIFun* FindByName(const char* name);
  OIFun* FindByAddress(DWORD address) const;
  // Function name list with an attribute filter (3, 8, 70, 71; else all);
  // appends; 0 when the manager is empty.
  int Names(CStringArray& names, int plain, int attribute) const;
  void Sort(int flags);
  void Finish(int flags);
  // As Finish, for a table whose functions are finished already (each
  // through the table that owns it): they are looked at for the order only.
  void FinishOfFinished();
  void Relocate(DWORD from, DWORD length, std::int32_t delta);
  std::int32_t m_sort = kSortNone;
  OMgrH<OIFun>* m_decoded = nullptr;
  OMgrH<OIFun>* m_link = nullptr;
  // FindByName answers a name no function has (in any of its forms)
  // without the indexes, from a set of the names' keys; off, every name
  // goes through the indexes.
  bool m_quickMisses = true;

 protected:
  // The three name indexes take the functions added since they were last
  // looked at, in the order they came, as OIMSym's index does.
  void IndexPending() override;
  void BeforeReorder() override {
    IndexPending();
    KeyPending();
  }
  std::int32_t m_indexed = 0;

 private:
  void FinishWith(bool functions);
  // The key set takes the names of the functions added since it was last
  // looked at; false when no name of a function can be this one.
  void KeyPending();
  bool MayHold(const char* name);
  void InsertKey(std::uint32_t key);
  // The keys of a function's names, its name's given when nameKey is.
  void InsertKeysOf(const OIFun& function, const std::uint32_t* nameKey);
  std::vector<std::uint32_t> m_keys;  // open addressing, a power of two in size; 0 free
  std::size_t m_keyCount = 0;
  std::int32_t m_keyed = 0;
  // The key of the name the last question missed, while nothing came since.
  std::uint32_t m_missKey = 0;
  bool m_missKnown = false;
};

class OIMSec : public OMgrA<OISec> {
 public:
  OISec* FindByName(const char* name) const;
  OISec* FindByAddress(DWORD address) const;
  OISec* FindByIndex(int index) const;
  // 's' kind 1, 't' kind 2, 'u' 1 or 2, 'v' 3, 'w' 4, else all; appends.
  int NamesByKind(CStringArray& names, int code) const;
  int Indexes(CDWordArray& indexes) const;  // appends
  void Sort(int flags);
  void Finish(int flags);
  std::int32_t m_sort = kSortNone;
};

class OIMTyp : public OMgrA<OITyp> {
 public:
  OITyp* FindByIndex(int index) const;
  OITyp* FindByName(const char* name) const;
  void Sort(int flags);
  void Finish(int flags);
  std::int32_t m_sort = kSortNone;
};

// A source's statements as records, in the order of their table (added,
// then by address); the statement objects callers see are made from them
// when first asked for, one per record, and kept.
struct StatementRecord {
  DWORD address;
  std::int32_t line;
  std::int16_t length;
  std::uint16_t column;
};

class StatementTable {
 public:
  StatementTable() = default;
  StatementTable(const StatementTable&) = delete;
  StatementTable& operator=(const StatementTable&) = delete;
  ~StatementTable();

  void Add(const StatementRecord& record) { m_records.push_back(record); }
  void Append(const std::vector<StatementRecord>& records) {
    m_records.insert(m_records.end(), records.begin(), records.end());
  }
  // The records of an empty table become those (without a copy); records
  // gets the table's empty list.
  void Adopt(std::vector<StatementRecord>& records) { m_records.swap(records); }
  std::int32_t GetCount() const { return static_cast<std::int32_t>(m_records.size()); }
  StatementRecord& At(std::int32_t position) { return m_records[static_cast<size_t>(position)]; }
  const StatementRecord& At(std::int32_t position) const { return m_records[static_cast<size_t>(position)]; }
  // The statement object of a position (made now if need be); null past
  // the ends.
  OIStm* Get(std::int32_t position, OISrc* source);
  // Whether the object made of a position is that statement.
  bool Is(std::int32_t position, const OIStm* statement) const {
    auto made = m_made.find(position);
    return made != m_made.end() && made->second == statement;
  }
  // Sorts by address (then line, greatest first) with the order's sort;
  // kSortReset sorts again.  Statement objects keep their records.
  void Sort(int flags);
  // Whether a goes before b in that order.
  static bool Before(const StatementRecord& a, const StatementRecord& b) {
    return a.address != b.address ? a.address < b.address : a.line > b.line;
  }
  // Keeps the records of the positions kept, in their order.
  void Keep(const std::vector<std::int32_t>& kept);
  // Binary searches; -1 when nothing or the table is not in address order.
  std::int32_t LastAtOrBelowAddress(DWORD address) const;
  std::int32_t LowerBoundAddress(DWORD address) const;
  // Every statement object made, to follow a record's new address.
  void Renew();
  // No more than an eighth of the records' room left spare (a list filled
  // in room reserved for it keeps its little untouched room, uncopied).
  void Trim() {
    if (m_records.capacity() - m_records.size() > m_records.size() / 8) m_records.shrink_to_fit();
  }
  std::int32_t m_sort = kSortNone;
  std::int32_t m_finished = 0;

  // The line order: positions of the address table, sorted by line then
  // address with the order's sort (from the order before, when sorted
  // again).
  std::vector<std::int32_t> m_byLine;
  std::int32_t m_lineSort = kSortNone;
  // The line order is made from the address order when first looked at
  // (or before the addresses move): HasLines makes it if it is due.
  bool HasLines();
  bool LinesDueOrMade() const { return m_lineTableDue || m_hasLineTable; }
  void DueLines() {
    m_byLine.clear();
    m_hasLineTable = false;
    m_lineTableDue = true;
  }
  void SortLines();
  std::int32_t LowerBoundLine(int line) const;

 private:
  // Moves the records (and the objects made of them) as `order` lists
  // their old positions.
  void Permute(const std::vector<std::int32_t>& order);
  std::vector<StatementRecord> m_records;
  std::unordered_map<std::int32_t, OIStm*> m_made;  // by position
  bool m_hasLineTable = false, m_lineTableDue = false;
};

class OIMDlt : public OMgrA<OIDlt> {
 public:
  void Sort(int flags);
  std::int32_t m_sort = kSortNone;
};

class OIMLif : public OMgrA<OILif> {
 public:
  OILif* FindContaining(DWORD address) const;
};

class OIMReg : public OMgrA<OIReg> {
 public:
  OIReg* FindByIndex(int registerIndex) const;
  OIReg* FindLiveAt(DWORD address) const;
};

using OIMEnmMmb = OMgrA<OIEnmMmb>;
using OIMRecMmb = OMgrA<OIRecMmb>;
using OIMArgMmb = OMgrA<OIArgMmb>;
using OIMDed = OMgrA<OIDed>;
using OIMNstTyp = OMgrA<OINstTyp>;
using OIMFrdCls = OMgrA<OIFrdCls>;
using OIMAcsDec = OMgrA<OIAcsDec>;

// ---- header ----

class OIHed : public MemoryAllocator<OIHed> {
 public:
  virtual ~OIHed() = default;
  PoolText processor, moduleName, command;
  std::int32_t startAddress = -1;
  std::int32_t bitsPerUnit = 0, unitsPerAddress = 0;
  std::int32_t byteOrder = 2;
  std::int32_t formatVersion = 0, formatRevision = 0;
  std::int32_t moduleType = -1, nameCase = -1;
  std::int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  std::int32_t creationStatus = -1, creationHost = -1;
  std::int32_t toolNumber = 0, toolVersion = 0, toolRevision = 0, toolRevisionLetter = 0;
  std::int32_t picSupport = 0;
  std::int32_t codeSize = -1, dataSize = -1;
  std::int32_t encodedNames = 0;
  std::int32_t cppSupport = 0;
};

// ---- modules, sources, statements, sections ----

class OIMod : public OMod, public MemoryAllocator<OIMod> {
 public:
  explicit OIMod(const char* name = nullptr) : m_name(name) {}
  virtual ~OIMod();
  const char* Name() const { return m_name.Get(); }

  LPCSTR GetName() override;
  DWORD GetToolVersion() override;
  LPCSTR GetSourcePath() override;
  OSrc* GetSource(int unused) override;
  int ContainsAddress(DWORD address) override;
  OFun* FindFunction(LPCSTR name) override;
  OSym* FindVariable(LPCSTR name) override;
  OSym* FindConstant(LPCSTR name) override;
  OTyp* FindType(LPCSTR name, int kind) override;
  OSec* FindSectionByAddress(DWORD address) override;
  OFun* FindFunctionByAddress(DWORD address) override;
  OTyp* GetType(int index) override;
  OSec* GetSectionByIndex(int index) override;
  int GetVariableNames(CStringArray& names) override;
  int GetStaticNames(CStringArray& names) override;
  int GetMappedStaticNames(CStringArray& names) override;
  int GetConstantNames(CStringArray& names) override;
  int GetAllVariableNames(CStringArray& names) override;
  int GetFunctionNames(CStringArray& names, int plain) override;
  int GetFunctionNamesFiltered(CStringArray& names, int plain) override;
  int GetFunctionList(CStringArray& names) override;
  int GetSectionIndexes(CDWordArray& indexes) override;

  void AddSection(OISec* section);
  void AddType(OITyp* type);
  // namedAsMissed: the function's name is the one its table's last
  // question found no function of (OIMFun::AddMissed).
  void AddFunction(OIFun* function, bool namedAsMissed = false);
  void AddSymbol(OISym* symbol);
  // A local label (kind 3) of that frame-name id, kept in its read form:
  // its table holds its mark until a question reaches it.
  void AddLabel(std::uint32_t nameId, int typeIndex, DWORD address);
  OITyp* TypeByIndex(int index) const;
  void Relocate(DWORD from, DWORD length, std::int32_t delta);
  void Finish(int flags);

  PoolText m_name;
  std::int32_t m_toolVersion = 0;
  std::int32_t m_toolCode = 0;
  OIMSec* m_sections = nullptr;
  OIMTyp* m_types = nullptr;
  OIMFun* m_functions = nullptr;
  OIMSym* m_typed = nullptr;
  OIMSym* m_untyped = nullptr;
  OIMSym* m_constants = nullptr;
  OISrc* m_mainSource = nullptr;
  // While the module loads: its procedure types by index (a function
  // declared before or after its definition is recorded twice).
  std::unordered_map<int, OITyp*> m_procedures;
};

class OISrc : public OSrc, public MemoryAllocator<OISrc> {
 public:
  explicit OISrc(const char* path = nullptr);
  virtual ~OISrc();
  const char* Name() const { return m_path.Get(); }

  LPCSTR GetName() override;
  LPCSTR GetPath() override;
  LPCSTR GetModuleName() override;
  OMod* GetModule(int unused) override;
  int GetSourceType() override;
  int GetLanguage() override;
  OStm* FindStatementByAddress(DWORD address, int atOrAfter, int unused) override;
  OStm* FindStatementAtAddress(DWORD address, int unused) override;
  OStm* FindStatementByLine(int line, int n, int nearest) override;
  int CountStatementsAtLine(int line) override;
  OStm* NextStatementByAddress(OStm* statement) override;
  OStm* PrevStatementByAddress(OStm* statement) override;
  OStm* NextStatementByLine(OStm* statement) override;
  OStm* PrevStatementByLine(OStm* statement) override;
  int GetFunctionNames(CStringArray& names, int plain) override;
  int GetVisibleVariableNames(CStringArray& names) override;
  int GetVisibleUntypedNames(CStringArray& names) override;
  int GetAllFunctionNames(CStringArray& names) override;

  // A statement of this source; the object goes, its record stays.
  void AddStatement(OIStm* statement);
  void AddStatement(const StatementRecord& record);
  // Builds the line-ordered table over the statements (post-processing).
  void BuildLineTable();
  // The last statement at or below address, null when none.
  const StatementRecord* LastStatementAtOrBelow(DWORD address) const;
  // With the family's statement guard on: the address lies in a section of
  // the source's module (of kind 1 or 2 when codeOnly).  Always true
  // without the guard.
  bool PassesGuard(DWORD address, bool codeOnly) const;
  void Relocate(DWORD from, DWORD length, std::int32_t delta);
  void Finish(int flags);

  PoolText m_path;
  PoolText m_fileName;
  std::int32_t m_kind = -1;
  std::int32_t m_language = -1;
  StatementTable* m_statements = nullptr;
  OIMod* m_module = nullptr;
};

class OIStm : public OStm, public MemoryAllocator<OIStm> {
 public:
  OIStm(DWORD address = 0, int line = 0, int column = 0)
      : m_address(address), m_line(line), m_column(static_cast<std::uint16_t>(column)) {}
  virtual ~OIStm() = default;
  DWORD GetAddress() override { return m_address; }
  int GetLength() override { return m_length; }
  int GetLine() override { return m_line; }
  int GetColumn() override { return m_column; }
  OSrc* GetSource() override;
  DWORD GetFlags() override { return m_flags; }

  DWORD m_address;
  std::int32_t m_line;
  std::int16_t m_length = -1;
  std::uint16_t m_column;
  DWORD m_flags = 0;
  OISrc* m_source = nullptr;
};

class OISec : public OSec, public MemoryAllocator<OISec> {
 public:
  OISec(const char* name = nullptr, int index = 0, int kind = -1, DWORD start = kNoAddress, DWORD size = 0)
      : m_name(name), m_index(index), m_kind(kind), m_start(start), m_size(size) {}
  virtual ~OISec();
  const char* Name() const { return m_name.Get(); }

  LPCSTR GetName() override { return m_name.Get(); }
  int GetIndex() override { return m_index; }
  int GetKind() override { return m_kind; }
  DWORD GetStartAddress() override { return m_start; }
  DWORD GetEndAddress() override { return m_start + m_size - 1; }
  DWORD GetSize() override { return m_size; }
  OMod* GetModule() override;

  bool Contains(DWORD address) const {
    return m_size != 0 && address >= m_start && std::uint64_t{address} < std::uint64_t{m_start} + m_size;
  }
  int WriteMemory(DWORD address, int length, const BYTE* bytes);
  void SortAreas();
  void Relocate(DWORD from, DWORD length, std::int32_t delta);

  PoolText m_name;
  std::int32_t m_index;
  std::int32_t m_kind;
  DWORD m_start;
  DWORD m_size;
  OIMod* m_module = nullptr;
  CSymStoreAreaPtrArray* m_areas = nullptr;
};

// ---- functions and symbols ----

class OIFun : public OFun, public MemoryAllocator<OIFun> {
 public:
  // Link name and the class-extension flags word (0 for other functions);
  // the typing and decoded forms follow the header's encoded-names flag.
  OIFun(const char* name, const char* linkName, int typeIndex, int attribute, DWORD memberFlags = 0,
        std::int32_t extra = -1);
  virtual ~OIFun();
  const char* Name() const { return m_name.Get(); }

  int GetTypeIndex() override { return m_typeIndex; }
  int GetReturnTypeIndex() override;
  LPCSTR GetNameOfKind(int kind) override;
  int GetAttributes() override { return m_attribute; }
  DWORD GetStartAddress() override { return m_start; }
  DWORD GetEndAddress() override { return m_start + m_size - 1; }
  DWORD GetSize() override { return m_size; }
  int GetFrameSize() override { return m_frameSize; }
  int GetPushedBytes() override { return m_pushedBytes; }
  DWORD GetPushMask() override { return m_pushMask; }
  DWORD GetProcedureAttributes() override;
  int GetPrototypeText(CString& text) override;
  OMod* GetModule() override;
  OFun* GetParentFunction(int outermost) override;
  OTyp* GetReturnType() override;
  int ContainsAddress(DWORD address) override;
  int IsSpFrame() override { return m_spFrame; }
  OFun* FindNestedFunction(LPCSTR name) override;
  OSym* FindLocal(LPCSTR name) override;
  int GetStackDeltaAt(DWORD address) override;
  int GetLocalNames(CStringArray& names) override;
  int GetNestedFunctionNames(CStringArray& names) override;
  int GetNestedFunctionNames2(CStringArray& names) override;
  int GetArgumentList(int unused, DWORD argumentAddress, int types, int values, int format, CString& text) override;
  int IsOverloaded() override { return m_overloaded; }
  OTyp* GetClassType() override;

  void AddLocal(OISym* symbol);
  // The locals as the loader reads them (frame variables, register
  // variables, their registers and the life ranges of their first
  // registers) are kept as records until the locals are asked for
  // (Locals), when the records become symbols, first and in their order.
  //
  // A frame variable (kind 1).
  void AddFrameLocal(const char* name, int typeIndex, std::int32_t offset);
  // A register of the local of that name, made a register variable (kind
  // 2) of that type when there is none; nothing when the local is a frame
  // variable.
  void AddLocalRegister(const char* name, int typeIndex, int registerIndex);
  // A life range from start on for the first register of the local of that
  // name: 1 when added, 0 when the function has no local of that name, -1
  // when its local has no register.
  int AddLocalLife(const char* name, DWORD start);
  // Whether locals go in as records: no locals' table yet.
  bool TakesFrameRecords() const;
  // A frame variable's record, its name an id of Roots().frameNames.
  void AddFrameRecord(std::uint32_t nameId, int typeIndex, std::int32_t offset) {
    AppendRecord(
        LocalRecord{kFrameRecord | nameId, static_cast<std::uint32_t>(typeIndex), static_cast<std::uint32_t>(offset)});
    ++m_localsHeld.Block()->locals;
  }
  // The same for a name id: AddLocalRegister and AddLocalLife on records
  // (false when the records cannot answer and nothing was done: the locals
  // must be asked for).
  bool AddRegisterRecord(std::uint32_t nameId, int typeIndex, int registerIndex);
  int AddLifeRecord(std::uint32_t nameId, DWORD start);
  // The locals' table with every local in it; null without locals.
  OIMSym* Locals() const;
  // A record: its sort in the top two bits of the first word, under them
  // the name id of a local (frame or register variable) or the position
  // among the locals of the local a register or life belongs to.
  static constexpr std::uint32_t kFrameRecord = 0, kRegisterLocalRecord = 1u << 30, kRegisterRecord = 2u << 30,
                                 kLifeRecord = 3u << 30, kSortBits = 3u << 30;
  struct LocalRecord {
    std::uint32_t word;
    std::uint32_t a;  // type index of a local, register index, life start
    std::uint32_t b;  // frame offset, life end
    std::uint32_t Sort() const { return word & kSortBits; }
    std::uint32_t Low() const { return word & ~kSortBits; }
    bool IsLocal() const { return Sort() <= kRegisterLocalRecord; }
  };
  // Whether the locals are still records.
  bool HoldsFrameRecords() const { return m_localsHeld.Block() != nullptr; }
  std::uint32_t FrameRecordCount() const { return HoldsFrameRecords() ? m_localsHeld.Block()->count : 0; }
  const LocalRecord& FrameRecord(std::uint32_t i) const { return m_localsHeld.Block()->items[i]; }
  LocalRecord& FrameRecord(std::uint32_t i) { return m_localsHeld.Block()->items[i]; }
  // The records in one pool block: a count, room, the locals among them,
  // then the records.
  struct FrameBlock {
    std::uint32_t count, room, locals;
    LocalRecord items[1];
    static std::size_t BytesFor(std::uint32_t room) { return offsetof(FrameBlock, items) + room * sizeof(LocalRecord); }
  };
  // A table, or before it is made the pool block of the records it is made
  // of: one word, the low bit set for the block (never both).
  template <class T, class B>
  class Held {
   public:
    T* Table() const { return m_word & 1 ? nullptr : reinterpret_cast<T*>(m_word); }
    B* Block() const { return m_word & 1 ? reinterpret_cast<B*>(m_word & ~std::uintptr_t{1}) : nullptr; }
    void SetTable(T* table) { m_word = reinterpret_cast<std::uintptr_t>(table); }
    void SetBlock(B* block) { m_word = block ? reinterpret_cast<std::uintptr_t>(block) | 1 : 0; }

   private:
    std::uintptr_t m_word = 0;
  };
  void AddNestedFunction(OIFun* function);
  // Room for one more record (twice the room, eight at first).
  void GrowFrameRecords();
  // The record blocks without spare room (when the function's block ends).
  void FitRecords();
  void AppendRecord(const LocalRecord& record) {
    FrameBlock* block = m_localsHeld.Block();
    if (!block || block->count == block->room) {
      GrowFrameRecords();
      block = m_localsHeld.Block();
    }
    block->items[block->count++] = record;
  }
  // The position among the locals of the last local record of that name
  // id; -1 when none, -2 when the records are too many to answer as the
  // locals' table would.
  std::int32_t LastLocalRecord(std::uint32_t nameId) const;
  // Stack deltas (offset, delta) and register ends (register index, end)
  // as the loader reads them: pairs in pool blocks until asked for
  // (Deltas, RegisterEnds), when they become the records of those tables.
  void AddStackDelta(std::int32_t offset, std::int32_t delta);
  void AddRegisterEnd(std::int32_t registerIndex, DWORD end);
  OIMDlt* Deltas();
  OIMDed* RegisterEnds();
  // The register ends in their order, of either form.
  std::int32_t RegisterEndCount() const;
  void RegisterEndAt(std::int32_t i, std::int32_t& registerIndex, DWORD& end) const;
  struct Pair {
    std::int32_t first, second;
  };
  struct PairBlock {
    std::uint32_t count, room;
    Pair items[1];
    static std::size_t BytesFor(std::uint32_t room) { return offsetof(PairBlock, items) + room * sizeof(Pair); }
  };
  // Sets the procedure-type words (push mask, pushed bytes) once the
  // function's type is known.
  void TakeProcedureType();
  bool Contains(DWORD address) const {
    return m_start != kNoAddress && address >= m_start && std::uint64_t{address} < std::uint64_t{m_start} + m_size;
  }
  bool Defined() const { return m_start != kNoAddress && m_size > 0; }
  OIFun* Outermost();
  OITypx* ProcedureType() const;
  // Nested-function name list of this function (descendants first).
  int NestedList(CStringArray& names) const;
  // Local variable names of this function and all its nested functions.
  void AllLocalNames(CStringArray& names) const;
  void Relocate(DWORD from, DWORD length, std::int32_t delta);
  void Finish(int flags);

  // The numbers first, the small ones together: the record stays within
  // the pool's small blocks at its size before the held records.
  std::int32_t m_typeIndex;
  std::int32_t m_returnTypeIndex = 0;
  std::int32_t m_attribute;
  DWORD m_size = 0;
  DWORD m_start = kNoAddress;
  std::int32_t m_frameSize = 0;
  std::int32_t m_pushedBytes = 0;
  DWORD m_pushMask = 0;
  std::int32_t m_extra = -1;
  std::int16_t m_spFrame = 0;
  std::int16_t m_memberKind = 16;
  std::int16_t m_access = 0;
  std::int16_t m_static = 0;
  std::int16_t m_overloaded = 0;
  bool m_holdsLives = false;  // a local of its own has a register life range
  bool m_localsFinished = false;
  PoolText m_name;
  PoolText m_linkName;
  PoolText m_typingName;
  PoolText m_decodedName;
  OIMFun* m_nested = nullptr;
  OIMod* m_module = nullptr;
  OIFun* m_parent = nullptr;
  OITyph* m_class = nullptr;
  COverloadFunctionManager* m_overloads = nullptr;
  // The locals, stack deltas and register ends: each its table, or until
  // it is asked for, its records.
  Held<OIMSym, FrameBlock> m_localsHeld;
  Held<OIMDlt, PairBlock> m_deltasHeld;
  Held<OIMDed, PairBlock> m_endsHeld;
};

class OISym : public OSym, public MemoryAllocator<OISym> {
 public:
  OISym(const char* name, int kind, int typeIndex = 0, std::int32_t location = 0, const char* valueText = nullptr,
        const char* secondName = nullptr);
  // A symbol (not a named value) whose second name is its name, given as
  // the bytes of name (no 0 among them).
  OISym(std::string_view name, int kind, int typeIndex, std::int32_t location);
  virtual ~OISym();
  const char* Name() const { return m_name.Get(); }
  // HashName(Name()), worked out once (the name never changes).
  std::uint32_t NameHash() {
    if (m_nameHash == kNoNameHash) m_nameHash = HashName(m_name.Get());
    return m_nameHash;
  }

  LPCSTR GetName() override { return m_name.Get(); }
  int GetKind() override { return m_kind; }
  int GetTypeIndex() override { return m_typeIndex; }
  int GetTypeSize() override;
  int GetTypeText(CString& text) override;
  OMod* GetModule() override;
  OFun* GetFunction(int outermost) override;
  OTyp* GetType() override;
  int IsLiveAt(DWORD address) override;
  DWORD GetAddress() override;
  DWORD GetFrameOffset() override;
  DWORD GetLocationAt(DWORD address) override;
  int GetRegisterIndexes(CDWordArray& indexes) override;
  LPCSTR GetValueText() override;
  int GetConstantValue() override;
  int GetLifeRanges(int registerIndex, CDWordArray& starts, CDWordArray& ends) override;

  bool HasAddress() const { return m_kind == 3 || m_kind == 8; }
  bool IsRegisterKind() const { return m_kind == 2 || m_kind == 10; }
  void AddRegister(OIReg* reg);
  void Relocate(DWORD from, DWORD length, std::int32_t delta);
  void Finish(int flags);

  PoolText m_name;
  std::int32_t m_kind;
  std::int32_t m_typeIndex;
  std::int32_t m_location = 0;                               // frame offset, address or constant value
  static constexpr std::uint32_t kNoNameHash = 0xFFFFFFFFu;  // above every hash
  std::uint32_t m_nameHash = kNoNameHash;
  OIMReg* m_registers = nullptr;
  // A named value's text (kind 16), or the second name of any other kind:
  // no symbol has both.
  const char* ValueText() const { return m_kind == 16 ? m_extra.Get() : nullptr; }
  const char* SecondName() const { return m_kind == 16 ? nullptr : m_extra.Get(); }
  // The function of a local, null for others; the module: a local's is its
  // function's. One word holds either, its low bit telling which.
  OIFun* Function() const {
    return m_owner & kOwnerIsFunction ? reinterpret_cast<OIFun*>(m_owner & ~kOwnerIsFunction) : nullptr;
  }
  OIMod* Module() const;
  void SetModule(OIMod* module) { m_owner = reinterpret_cast<std::uintptr_t>(module); }
  void SetFunction(OIFun* function) { m_owner = reinterpret_cast<std::uintptr_t>(function) | kOwnerIsFunction; }

 private:
  static constexpr std::uintptr_t kOwnerIsFunction = 1;
  std::uintptr_t m_owner = 0;
  PoolText m_extra;
};

static_assert(sizeof(OISym) <= 56, "the record every variable makes");

class OIReg : public OReg, public MemoryAllocator<OIReg> {
 public:
  explicit OIReg(int registerIndex) : m_index(registerIndex) {}
  virtual ~OIReg();
  int GetRegisterIndex() override { return m_index; }
  void AddLife(OILif* life);
  std::int32_t m_index;
  OIMLif* m_lives = nullptr;
  OISym* m_symbol = nullptr;
};

class OILif : public OLif, public MemoryAllocator<OILif> {
 public:
  OILif(DWORD start, DWORD end) : m_start(start), m_end(end) {}
  virtual ~OILif() = default;
  DWORD GetStartAddress() override { return m_start; }
  DWORD GetEndAddress() override { return m_end; }
  // The start itself lies outside, the end inside.
  bool Contains(DWORD address) const { return m_start < address && address <= m_end; }
  DWORD m_start;
  DWORD m_end;
  OIReg* m_register = nullptr;
};

class OIDlt : public MemoryAllocator<OIDlt> {
 public:
  OIDlt(std::int32_t offset, std::int32_t delta) : m_offset(offset), m_delta(delta) {}
  virtual ~OIDlt() = default;
  std::int32_t m_offset;
  std::int32_t m_delta;
  OIFun* m_function = nullptr;
};

class OIDed : public MemoryAllocator<OIDed> {
 public:
  OIDed(std::int32_t registerIndex, DWORD end) : m_index(registerIndex), m_end(end) {}
  virtual ~OIDed() = default;
  std::int32_t m_index;
  DWORD m_end;
  OIFun* m_function = nullptr;
};

// ---- program-wide roots ----

// The names of the frame variables kept as records, each text once.
struct FrameNames {
  FrameNames() = default;
  FrameNames(const FrameNames&) = delete;
  FrameNames& operator=(const FrameNames&) = delete;
  ~FrameNames();
  std::vector<char*> texts;  // DupText copies
  std::vector<std::uint32_t> hashes;
  static constexpr std::uint32_t kNoId = 0xFFFFFFFFu;
  std::uint32_t Id(const char* name);
  // The id of a name known already; kNoId when it is not.
  std::uint32_t Find(const char* name) const;
  // The same for the length bytes at text (not terminated).
  std::uint32_t Id(const char* text, std::size_t length);
  // The same for a text of up to eight bytes whose WordOf is given.
  std::uint32_t Id(const char* text, std::size_t length, std::uint64_t word);

 private:
  // A name of up to eight bytes in one word (the first byte lowest, the
  // rest cleared); 0 for a longer one, which compares by its bytes.
  static std::uint64_t WordOf(const char* name, std::size_t length);
  // The slot key of a name: of its word when it has one, else TextKey.
  static std::size_t KeyOf(const char* name, std::size_t length, std::uint64_t word);
  // The slot of the name's id, else the free slot it would take.
  std::size_t SlotOf(const char* name, std::size_t length, std::uint64_t word) const;
  std::uint32_t Add(const char* name, std::size_t length, std::uint64_t word, std::size_t slot);
  // Open addressing over the ids (id + 1, 0 free), a power of two in size.
  std::vector<std::uint32_t> m_slots;
  std::vector<std::uint32_t> m_lengths;
  std::vector<std::uint64_t> m_words;  // by id, WordOf
};

// Local labels in their read form: name, address, type index and module,
// each made the symbol a label record would have made when first asked
// for.  A label's name is an id of the frame names (each text and its hash
// once, however many modules name their labels alike); records are cut
// from pool blocks.
class LabelStore {
 public:
  explicit LabelStore(const FrameNames* names) : m_names(names) {}
  LabelStore(const LabelStore&) = delete;
  LabelStore& operator=(const LabelStore&) = delete;
  struct Label {
    std::uint32_t name;  // id of the frame names
    DWORD address;
    std::int32_t typeIndex;
    std::uint32_t module;  // position in m_modules
  };
  // The label's mark.
  OISym* Add(std::uint32_t nameId, OIMod* module, DWORD address, int typeIndex) {
    if (m_modules.empty() || m_modules.back() != module) m_modules.push_back(module);
    if (m_count == m_chunks.size() * kChunk) NewChunk();
    m_chunks.back()[m_count % kChunk] =
        Label{nameId, address, typeIndex, static_cast<std::uint32_t>(m_modules.size() - 1)};
    return reinterpret_cast<OISym*>(std::uintptr_t{m_count++} << 1 | 1);
  }
  const Label& Of(const OISym* mark) const {
    const std::size_t k = reinterpret_cast<std::uintptr_t>(mark) >> 1;
    return m_chunks[k / kChunk][k % kChunk];
  }
  // The label's name (terminated) and its HashName.
  const char* NameOf(const OISym* mark) const { return m_names->texts[Of(mark).name]; }
  std::uint32_t HashOf(const OISym* mark) const { return m_names->hashes[Of(mark).name]; }
  OISym* Make(const OISym* mark);
  // The symbol made of a mark; null when none was made.
  OISym* Made(const OISym* mark) const {
    const std::size_t k = reinterpret_cast<std::uintptr_t>(mark) >> 1;
    return k < m_made.size() ? m_made[k] : nullptr;
  }
  void Forget(const OISym* mark) {
    const std::size_t k = reinterpret_cast<std::uintptr_t>(mark) >> 1;
    if (k < m_made.size()) m_made[k] = nullptr;
  }
  std::size_t Count() const { return m_count; }
  // A label's address: its symbol's once one is made (a made symbol moves
  // with a relocation).
  DWORD AddressOf(const OISym* mark) const {
    if (const OISym* made = Made(mark)) return static_cast<DWORD>(made->m_location);
    return Of(mark).address;
  }

 private:
  static constexpr std::size_t kChunk = 4096, kFirstBlock = 1 << 18;
  // bytes cut from the current block (a fresh one when they do not fit).
  void* Cut(std::size_t bytes);
  void NewChunk();
  const FrameNames* m_names;
  std::vector<Label*> m_chunks;
  std::size_t m_count = 0;
  char* m_block = nullptr;
  std::size_t m_blockLeft = 0;
  std::vector<OIMod*> m_modules;
  std::vector<OISym*> m_made;  // by label, once one is made
};

struct ModelRoots {
  OIHed* header = nullptr;
  OIMMod* modules = nullptr;
  OIMSec* sections = nullptr;
  OIMSec* loadSections = nullptr;
  OIMSym* publics = nullptr;
  OIMSrc* primarySources = nullptr;
  OIMSrc* includedSources = nullptr;
  OIMSym* enumConstants = nullptr;
  OIMSym* namedValues = nullptr;
  OIMFun* localFunctions = nullptr;
  OIMFun* globalFunctions = nullptr;
  OIMSym* globalVariables = nullptr;
  OIMSym* staticVariables = nullptr;
  OIMTyp* globalTypes = nullptr;
  OIMSym* allSymbols = nullptr;
  OIMSrc* allSources = nullptr;
  OMgrAH<COverloadFunctionManager>* overloads = nullptr;
  OMcu* mcu = nullptr;  // not owned
  // Family setting: statement look-ups by address only in a section of
  // the source's module (Kavel/C).
  std::int32_t statementGuard = 0;
  FrameNames* frameNames = nullptr;
  LabelStore* labels = nullptr;
  // Locals, stack deltas and register ends are held as records until asked
  // for; off, they are made symbols and table records as they come.
  bool holdsRecords = true;
  // Pointer types made on demand (each in the pointer chain of its type):
  // while there are none, no type table looks along the chains.
  std::int32_t pointerTypes = 0;
  const void* owner = nullptr;  // the reader object the model belongs to
};

// The roots of the loaded program (process-wide, one reader at a time).
ModelRoots& Roots();

inline const char* OIMSym::SlotName(const OISym* slot, const LabelStore* labels) {
  return IsLabelMark(slot) ? labels->NameOf(slot) : slot->Name();
}
inline std::uint32_t OIMSym::SlotHash(OISym* slot, const LabelStore* labels) {
  return IsLabelMark(slot) ? labels->HashOf(slot) : slot->NameHash();
}
inline DWORD OIMSym::SlotAddress(const OISym* slot, const LabelStore* labels) {
  return IsLabelMark(slot) ? labels->AddressOf(slot) : static_cast<DWORD>(slot->m_location);
}
// Makes empty roots for a reader object with the built-in types of the
// processor description (which may be null) and restarts the pointer-type
// counter.
void CreateModelRoots(OMcu* mcu, const void* owner = nullptr);
// Destroys every root and frees the pool.
void ReleaseModel();
// The same, only when the model still belongs to that reader object (a
// reader made later has replaced it otherwise).
void ReleaseModelOf(const void* owner);
bool EncodedNames();
// Restarts the counter of on-demand pointer-type indexes at 2147483647.
void ResetPointerTypeCounter();
std::int32_t NextPointerTypeIndex();

}  // namespace objread
