// Types of the model: OITyp with its kind records, the member records, the
// class extension of record types, type text and sizes.
#pragma once

#include "objread/model.h"

namespace objread {

class OITypN;
class OITypP;
class OITypT;
class OITypZ;
class OITypg;
class OITypn;
class OITypi;
class OITypj;

// Ties an index, a kind number and a name to one owned kind record, which holds what only that
// kind needs. PoolText has no copy, so a type cannot be copied either and no copy can come to
// share its record.
class OITyp : public OTyp, public MemoryAllocator<OITyp> {
 public:
  OITyp(int index, int kind, const char* name = nullptr) : m_index(index), m_kind(kind), m_name(name) {}
  virtual ~OITyp();
  // Null for a type made without a name, since PoolText makes no copy of a null text. Test it
  // before use, or compare with SameText or CompareTexts, which accept null.
  const char* Name() const { return m_name.Get(); }

  int GetIndex() override { return m_index; }
  int GetBaseTypeIndex() override;
  int GetKind() override { return m_kind; }
  int GetTypeText(CString& text) override;
  int GetSize() override;
  OMod* GetModule() override;
  OTyp* GetPointerType() override;
  OTyp* GetRealType() override;
  OTypN* AsTypeN() override;
  OTypP* AsTypeP() override;
  OTypT* AsTypeT() override;
  OTypZ* AsTypeZ() override;
  OTypg* AsTypeg() override;
  OTypn* AsTypen() override;
  OTypx* AsTypex() override;
  OTyph* AsTypeh() override;
  OTypi* AsTypei() override;

  OITyp* RealType();
  // Sets the kind record (owned) and its owner.
  template <class R>
  R* SetRecord(R* record) {
    // The old record goes first, so record must be neither null nor the one already held: that one
    // would be deleted and then stored. The typed pointer comes back so that the caller can go on
    // filling the record.
    DropRecord();
    m_record = record;
    record->m_owner = this;
    return record;
  }
  // Deletes the kind record (where its class is complete).
  void DropRecord();
  OITypx* Procedure() const;
  OITyph* Record() const;

  std::int32_t m_index;
  std::int32_t m_kind;
  PoolText m_name;
  OITyp* m_pointer = nullptr;
  // Points at the KindRecord part. That is the second base of the record classes below, so the
  // address need not be the start of the record: get to the kind class through a static or dynamic
  // cast, not by reinterpreting the pointer.
  class KindRecord* m_record = nullptr;
  OIMod* m_module = nullptr;
};

// Common base that lets a type hold a record of whatever kind. The virtual destructor matters for
// the pool: deleting through this base runs the derived class's operator delete, so PoolFree gets
// the whole record's address and size and returns it to the right size class.
class KindRecord {
 public:
  virtual ~KindRecord() = default;
  // Null until SetRecord attaches the record. The kind records keep type indexes but no module of
  // their own, so the owner's m_module is their way to the table in which an index has its
  // meaning.
  OITyp* m_owner = nullptr;
};

class OITypN : public OTypN, public KindRecord, public MemoryAllocator<OITypN> {
 public:
  // Both values are cut to 16 bits, so a size above 32767 would not survive.
  OITypN(int isSigned, int size)
      : m_signed(static_cast<std::int16_t>(isSigned)), m_size(static_cast<std::int16_t>(size)) {}
  ~OITypN() override;
  int IsSigned() override { return m_signed; }
  int GetSize() override { return m_size; }
  int GetMemberCount() override;
  OEnmMmb* FindMemberByValue(int value) override;
  OEnmMmb* FindMember(LPCSTR name) override;
  int GetMemberNames(CStringArray& names) override;
  void AddMember(OIEnmMmb* member);
  std::int16_t m_signed;
  std::int16_t m_size;
  // Starts null, so code that walks the members directly must allow for no table at all.
  OIMEnmMmb* m_members = nullptr;
};

class OITypP : public OTypP, public KindRecord, public MemoryAllocator<OITypP> {
 public:
  explicit OITypP(int element) : m_element(element) {}
  int GetElementTypeIndex() override { return m_element; }
  std::int32_t m_element;
};

class OITypT : public OTypT, public KindRecord, public MemoryAllocator<OITypT> {
 public:
  explicit OITypT(int base) : m_base(base) {}
  int GetBaseTypeIndex() override { return m_base; }
  std::int32_t m_base;
};

// Keeps the element type as an index, next to the bound. The element's size is not stored, because
// an index gives a size only together with a module (see TypeSize).
class OITypZ : public OTypZ, public KindRecord, public MemoryAllocator<OITypZ> {
 public:
  OITypZ(int element, int upperBound) : m_element(element), m_upper(upperBound) {}
  int GetElementTypeIndex() override { return m_element; }
  int GetUpperBound() override { return m_upper; }
  int GetElementSize() override;
  std::int32_t m_element;
  std::int32_t m_upper;
};

class OITypg : public OTypg, public KindRecord, public MemoryAllocator<OITypg> {
 public:
  OITypg(int base, int isSigned, int width)
      : m_base(base), m_signed(static_cast<std::int16_t>(isSigned)), m_width(static_cast<std::int16_t>(width)) {}
  int GetTypeIndex() override;
  int IsSigned() override { return m_signed; }
  int GetWidth() override { return m_width; }
  int GetBitOffset() override { return m_bitOffset; }
  // Stores the offset and returns the value just stored. Until a call is made the offset reads as
  // 0, which cannot be told from a field that really begins at bit 0.
  int SetBitOffset(int offset) override { return m_bitOffset = offset; }
  std::int32_t m_base;
  std::int16_t m_signed;
  std::int16_t m_width;
  std::int32_t m_bitOffset = 0;
};

// One record carries one qualifier: 1 is const, 2 is volatile, and with other values both tests
// are false. A type that is both therefore needs two records, the m_base of the first naming the
// type that holds the second.
class OITypn : public OTypn, public KindRecord, public MemoryAllocator<OITypn> {
 public:
  OITypn(int base, int qualifier) : m_base(base), m_qualifier(qualifier) {}
  int GetBaseTypeIndex() override { return m_base; }
  int IsConst() override { return m_qualifier == 1; }
  int IsVolatile() override { return m_qualifier == 2; }
  std::int32_t m_base;
  std::int32_t m_qualifier;
};

class OITypx : public OTypx, public KindRecord, public MemoryAllocator<OITypx> {
 public:
  OITypx(int returnType, DWORD attributes, DWORD pushMask = 0)
      : m_return(returnType), m_attributes(attributes), m_pushMask(pushMask) {}
  ~OITypx() override;
  int GetArgumentCount() override;
  int GetArgumentTypeIndexes(CDWordArray& indexes) override;
  int GetArgumentTypeTexts(CStringArray& texts) override;
  void AddArgument(OIArgMmb* argument);
  std::int32_t m_return;
  DWORD m_attributes;
  std::int16_t m_frameType = 0;
  std::int16_t m_level = 0;
  DWORD m_pushMask;
  // Starts null, so a direct walk must cope with no table as well as with an empty one.
  OIMArgMmb* m_arguments = nullptr;
  std::int32_t m_open = 0;
};

// Class extension of a record type.
class OITyph_ECPP : public MemoryAllocator<OITyph_ECPP> {
 public:
  virtual ~OITyph_ECPP();
  PoolText m_sourceName;
  DWORD m_hash[3] = {};
  std::int32_t m_baseIndex = 0;
  std::int32_t m_baseFlags = -1;
  // Only the first word starts as kNoAddress, since 0 there could be read as an address; the other
  // five start at 0.
  DWORD m_vtable[6] = {kNoAddress, 0, 0, 0, 0, 0};
  OIMFun* m_methodsA = nullptr;  // not owning
  OIMNstTyp* m_nested = nullptr;
  OIMFun* m_methodsB = nullptr;
  OIMFrdCls* m_friends = nullptr;
  OIMAcsDec* m_access = nullptr;
};

// Holds what a plain record needs and leaves class data to the extension. There is one m_baseIndex
// in that extension, so inheritance is a single chain of records.
class OITyph : public OTyph, public KindRecord, public MemoryAllocator<OITyph> {
 public:
  OITyph(int recordKind, int size) : m_recordKind(recordKind), m_size(size) {}
  ~OITyph() override;
  int GetSize() override { return m_size; }
  int GetRecordKind() override { return m_recordKind; }
  int GetMemberCount(int withBases) override;
  ORecMmb* FindMember(LPCSTR name, int withBases) override;
  int GetMemberNames(CStringArray& names, int withBases, int classPrefix) override;
  int GetMethodCount(int withBases) override;
  OFun* FindMethod(LPCSTR name, int withBases) override;
  int GetMethodNames(CStringArray& names, int withBases, int classPrefix) override;
  OTyp* FindBaseClass(LPCSTR name, int recursive) override;

  void AddMember(OIRecMmb* member);
  void AddMethod(OIFun* function, int listB);
  void AddNestedType(OINstTyp* nested);
  void AddFriend(OIFrdCls* friendClass);
  void AddAccessDeclaration(OIAcsDec* declaration);
  OITyph_ECPP* Extension();
  OITyph* BaseRecord() const;
  void AppendMemberNames(CStringArray& names, int withBases, int classPrefix, int depth) const;

  std::int32_t m_recordKind;
  std::int32_t m_size;
  OIMRecMmb* m_members = nullptr;
  // Null while the record has no class data, which costs such a record one pointer instead of a
  // whole extension block. Test it before reading through it.
  OITyph_ECPP* m_extension = nullptr;
};

class OITypi : public OTypi, public KindRecord, public MemoryAllocator<OITypi> {
 public:
  OITypi(int base, int pointerKind) : m_base(base), m_pointerKind(pointerKind) {}
  int GetBaseTypeIndex() override { return m_base; }
  std::int32_t m_base;
  std::int32_t m_pointerKind;
};

// Overrides no getter of its interface, unlike the other kinds, so its three numbers are read from
// the fields.
class OITypj : public OTypj, public KindRecord, public MemoryAllocator<OITypj> {
 public:
  OITypj(int member, int cls, int pointerKind) : m_member(member), m_class(cls), m_pointerKind(pointerKind) {}
  std::int32_t m_member;
  std::int32_t m_class;
  std::int32_t m_pointerKind;
};

class OIEnmMmb : public OEnmMmb, public MemoryAllocator<OIEnmMmb> {
 public:
  OIEnmMmb(const char* name, int value) : m_name(name), m_value(value) {}
  virtual ~OIEnmMmb() = default;
  LPCSTR GetName() override { return m_name.Get(); }
  int GetValue() override { return m_value; }
  PoolText m_name;
  std::int32_t m_value;
  OITypN* m_owner = nullptr;
};

class OIRecMmb_ECPP : public MemoryAllocator<OIRecMmb_ECPP> {
 public:
  virtual ~OIRecMmb_ECPP() = default;
  PoolText m_encoded;
  PoolText m_decoded;
  // In the codes of MemberAccess 0 is public, so an access that was never set reads as public
  // here. Nested types and access declarations start at -1 instead.
  std::int32_t m_access = 0;
  std::int32_t m_static = 0;
};

class OIRecMmb : public ORecMmb, public MemoryAllocator<OIRecMmb> {
 public:
  OIRecMmb(const char* name, int typeIndex, int offset) : m_name(name), m_typeIndex(typeIndex), m_offset(offset) {}
  // The member owns its extension, and deleting a null one does nothing. No copy can delete it a
  // second time, as m_name makes the member impossible to copy.
  virtual ~OIRecMmb() { delete m_extension; }
  LPCSTR GetName() override { return m_name.Get(); }
  int GetTypeIndex() override { return m_typeIndex; }
  int GetOffset() override { return m_offset; }
  // The width doubles as the flag: 0 means an ordinary member. A member of a bit-field type
  // therefore reads as ordinary until MemberPass has filled in its width.
  int IsBitField() override { return m_width != 0; }
  int GetBitWidth() override { return m_width; }
  int GetBitSigned() override { return m_bitSigned; }
  int GetTypeText(CString& text) override;
  OTyp* GetType() override;
  PoolText m_name;
  std::int32_t m_typeIndex;
  std::int32_t m_offset;
  std::int16_t m_width = 0;
  // Starts at 1 for ordinary members too, so it says something only when IsBitField is true.
  std::int16_t m_bitSigned = 1;
  OITyph* m_owner = nullptr;
  OIRecMmb_ECPP* m_extension = nullptr;
};

// Has a type index but no name: an argument is known by its place in the list, so the order in
// which arguments are added must be kept.
class OIArgMmb : public OArgMmb, public MemoryAllocator<OIArgMmb> {
 public:
  explicit OIArgMmb(int typeIndex) : m_typeIndex(typeIndex) {}
  virtual ~OIArgMmb() = default;
  int GetTypeIndex() override { return m_typeIndex; }
  int GetTypeText(CString& text) override;
  OTyp* GetType() override;
  std::int32_t m_typeIndex;
  OITypx* m_owner = nullptr;
};

class OINstTyp : public ONstTyp, public MemoryAllocator<OINstTyp> {
 public:
  explicit OINstTyp(int typeIndex) : m_typeIndex(typeIndex) {}
  virtual ~OINstTyp() = default;
  std::int32_t m_typeIndex;
  // Starts at -1, the value MemberAccess gives for its fourth code, so an access not yet set is
  // not taken for public.
  std::int32_t m_access = -1;
};

class OIFrdCls : public OFrdCls, public MemoryAllocator<OIFrdCls> {
 public:
  explicit OIFrdCls(int typeIndex) : m_typeIndex(typeIndex) {}
  virtual ~OIFrdCls() = default;
  std::int32_t m_typeIndex;
};

class OIAcsDec : public OAcsDec, public MemoryAllocator<OIAcsDec> {
 public:
  OIAcsDec(const char* name, int typeIndex) : m_name(name), m_typeIndex(typeIndex) {}
  virtual ~OIAcsDec() = default;
  PoolText m_name;
  std::int32_t m_typeIndex;
  std::int32_t m_access = -1;
  std::int32_t m_static = 0;
};

// Access of a member's flags word (bits 8 and 9): 0 public, 256
// protected, 512 private, -1 for the fourth value.
std::int32_t MemberAccess(DWORD flags);

// Type by index: the module's table (index below 256: the program-wide
// one) first, then the program-wide table.
OITyp* LookupType(int index, OIMod* module);
// Size of a type index in a module (built-in sizes below 256).
int TypeSize(int index, OIMod* module);
// The declaration text of a type index; 0 (text partial) when a type is
// missing.
int TypeText(int index, OIMod* module, CString& out);
// The name of a built-in type; "UNKNOWN TYPE" when there is none.
const char* BuiltinTypeName(int index);
// Fills the program-wide type table from the processor description.
void AddBuiltinTypes(OMcu* mcu, OIMTyp& table);
// For every record member of a bit-field type: width, signed flag and
// bit offset (post-processing, over a table sorted by index).
void MemberPass(OIMTyp& table);

}  // namespace objread
