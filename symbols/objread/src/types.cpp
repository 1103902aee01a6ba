// Types, members, type text and sizes.
#include "objread/types.h"

#include <atomic>
#include <cstring>

#include "objread/decode.h"
#include "objread/readutil.h"

namespace objread {

namespace {
// Turns numeric type indexes into type objects and derives sizes, declaration text and member
// lists from them. Indexes below 256 are built-ins, held in the global table or answered by the
// mcu, both reached through Roots(); higher ones are looked up in a module first. Sizes and text
// come from recursive walks over the kind records: sizing strips typedefs and qualifiers through
// RealType, while the text keeps them. A record or member finds its module through its owner
// pointers, which the Add methods set for members, so adding comes before asking. AddBuiltinTypes
// and MemberPass work on whole tables.
std::atomic<std::int32_t> g_pointerIndex{2147483647};
// Limits walks along type references, so that type data referring back to itself ends in a failure
// result instead of endless recursion.
constexpr int kMaxDepth = 256;

int BuiltinSize(int index) { return Roots().mcu ? Roots().mcu->GetBuiltinSize(index) : 0; }
}  // namespace

void ResetPointerTypeCounter() { g_pointerIndex = 2147483647; }
// Indexes run downwards: the first call after a reset gives 2147483647, the next 2147483646. That
// keeps them at the far end from the built-ins, and the atomic step gives concurrent callers
// different values.
std::int32_t NextPointerTypeIndex() { return g_pointerIndex.fetch_sub(1); }

OITyp* LookupType(int index, OIMod* module) {
  // An index of 256 or more that the module does not have is still tried in the global table
  // below. Without a module, the global table is the only source.
  if (module) {
    OITyp* t = module->TypeByIndex(index);
    if (t || index < 256) return t;  // below 256 the module's answer is the global types' own
  }
  return Roots().globalTypes ? Roots().globalTypes->FindByIndex(index) : nullptr;
}

const char* BuiltinTypeName(int index) {
  if (index >= 0 && index < 256 && Roots().globalTypes)
    if (OITyp* t = Roots().globalTypes->FindByIndex(index); t && t->Name()) return t->Name();
  // A fixed text rather than null, so callers can append the result without a check.
  return "UNKNOWN TYPE";
}

// ---- OITyp ----

void OITyp::DropRecord() {
  delete m_record;
  // The pointer is cleared because the destructor deletes m_record again.
  m_record = nullptr;
}

OITyp::~OITyp() {
  delete m_record;
  // A type owns the pointer type made for it, so deleting a type also deletes its whole chain of
  // pointers to pointers.
  delete m_pointer;
}

OITypx* OITyp::Procedure() const { return m_kind == 'x' ? dynamic_cast<OITypx*>(m_record) : nullptr; }
OITyph* OITyp::Record() const { return m_kind == 'h' ? dynamic_cast<OITyph*>(m_record) : nullptr; }

// Gives the index one reference further on. A kind that refers to nothing, or whose record is
// absent or of another class, answers with its own index, so the result alone does not show that a
// step was made.
int OITyp::GetBaseTypeIndex() {
  switch (m_kind) {
    case 'O':
    case 'P':
      if (auto* p = dynamic_cast<OITypP*>(m_record)) return p->m_element;
      break;
    case 'n':
      if (auto* n = dynamic_cast<OITypn*>(m_record)) return n->m_base;
      break;
    case 'T':
      if (auto* t = dynamic_cast<OITypT*>(m_record)) return t->m_base;
      break;
    case 'Z':
      if (auto* z = dynamic_cast<OITypZ*>(m_record)) return z->m_element;
      break;
    default:
      break;
  }
  return m_index;
}

OMod* OITyp::GetModule() { return m_module; }

OTyp* OITyp::GetPointerType() {
  if (!m_pointer) {
    // Made on the first request and kept, so repeated calls give the same object and index. The
    // new type is not entered in a module table here, which is why GetTypeText has a path that
    // works without finding it.
    auto* p = new OITyp(NextPointerTypeIndex(), 'P');
    // The pointee's index only has meaning within its module, so the pointer type must carry the
    // same one.
    p->m_module = m_module;
    p->SetRecord(new OITypP(m_index));
    m_pointer = p;
    ++Roots().pointerTypes;
  }
  return m_pointer;
}

// Strips typedefs and qualifiers until another kind is reached. Built-ins and types without a
// module come back unchanged; null means the chain broke or was too long.
OITyp* OITyp::RealType() {
  if (m_index < 256 || !m_module) return this;
  OITyp* t = this;
  for (int step = 0; t && (t->m_kind == 'T' || t->m_kind == 'n'); ++step) {
    // A chain that returns to itself would never leave the loop; it ends here with null.
    if (step > kMaxDepth) return nullptr;
    const int base = t->GetBaseTypeIndex();
    // Built-ins live in the global table, not the module's, and end the walk whatever their kind.
    if (base < 256) return Roots().globalTypes ? Roots().globalTypes->FindByIndex(base) : nullptr;
    t = m_module->m_types ? m_module->m_types->FindByIndex(base) : nullptr;
  }
  return t;
}

OTyp* OITyp::GetRealType() { return RealType(); }

namespace {
int SizeOf(OITyp* type, int depth);

int SizeOfIndex(int index, OIMod* module, int depth) {
  if (index < 256) return BuiltinSize(index);
  OITyp* t = LookupType(index, module);
  return t ? SizeOf(t, depth + 1) : 0;
}

// Zero stands for a size that cannot be determined: a missing record, a broken reference, an open
// array or too deep a nesting.
int SizeOf(OITyp* type, int depth) {
  if (depth > kMaxDepth) return 0;
  if (type->m_index < 256) return BuiltinSize(type->m_index);
  OITyp* real = type->RealType();
  if (!real) return 0;
  // Qualifiers and typedefs over a built-in type end at the built-in.
  if (real->m_index < 256) return BuiltinSize(real->m_index);
  switch (real->m_kind) {
    case 'N':
      if (auto* n = dynamic_cast<OITypN*>(real->m_record)) return n->m_size;
      return 0;
    case 'O':
      // Pointer sizes depend on the target, so they are read from the mcu's built-in table. Kinds
      // 'P' and 'i' share one entry, 'O' has another.
      return BuiltinSize(73);
    case 'P':
    case 'i':
      return BuiltinSize(74);
    case 'Z': {
      auto* z = dynamic_cast<OITypZ*>(real->m_record);
      // A negative upper bound marks an array without a stated length, which the text writer shows
      // as "[]".
      if (!z || z->m_upper < 0) return 0;
      OITyp* element = LookupType(z->m_element, real->m_module);
      if (!element) return 0;
      OITyp* realElement = element->RealType();
      if (!realElement) return 0;
      // m_upper is the highest index, not the count: an upper bound of 9 over elements of size 2
      // gives (9 + 1) * 2 = 20. An element of unknown size makes the whole array 0.
      return (z->m_upper + 1) * SizeOf(realElement, depth + 1);
    }
    case 'g':
      if (auto* g = dynamic_cast<OITypg*>(real->m_record)) return g->m_width;
      return 0;
    case 'h':
      if (auto* h = dynamic_cast<OITyph*>(real->m_record)) return h->m_size;
      return 0;
    case 'x':
    case 191:
      return 1;
    default:
      return 0;
  }
}
}  // namespace

int TypeSize(int index, OIMod* module) { return SizeOfIndex(index, module, 0); }

int OITyp::GetSize() { return SizeOf(this, 0); }

// The Kinds argument is an expression over the local k, so that name must stay as it is. Both the
// kind and the record's class have to match; otherwise the accessor returns null.
#define OBJREAD_AS(Name, Interface, Record, Kinds)              \
  Interface* OITyp::Name() {                                    \
    const int k = m_kind;                                       \
    return (Kinds) ? dynamic_cast<Record*>(m_record) : nullptr; \
  }
OBJREAD_AS(AsTypeN, OTypN, OITypN, k == 'N')
OBJREAD_AS(AsTypeP, OTypP, OITypP, k == 'O' || k == 'P')
OBJREAD_AS(AsTypeT, OTypT, OITypT, k == 'T')
OBJREAD_AS(AsTypeZ, OTypZ, OITypZ, k == 'Z')
OBJREAD_AS(AsTypeg, OTypg, OITypg, k == 'g')
OBJREAD_AS(AsTypen, OTypn, OITypn, k == 'n')
OBJREAD_AS(AsTypex, OTypx, OITypx, k == 'x')
OBJREAD_AS(AsTypeh, OTyph, OITyph, k == 'h')
OBJREAD_AS(AsTypei, OTypi, OITypi, k == 'i')
#undef OBJREAD_AS

// ---- type text ----

namespace {
// Shared by reference through one whole walk. pointerPending tells an array that its declarator
// came from a pointer and needs parentheses, inProcedure shortens a procedure met inside another's
// return type, and qualifierCount holds qualifiers seen but not yet written.
struct TextState {
  bool pointerPending = false;
  bool inProcedure = false;
  int qualifierCount = 0;
};

// Builds the text from the outside in: declarator holds what the outer types have produced, each
// level wraps it and passes it on, and the innermost type writes its name in front. For an array
// of 4 pointers to a type named int, the array yields "[4]", the pointer "*[4]" and the end
// "int*[4]". On a 0 return, out may hold partial text.
int TypeTextRec(int t, OIMod* module, const CString& declarator, TextState& st, const CString& qualifier, CString& out,
                int depth) {
  if (depth > kMaxDepth) return 0;
  if (t < 256) {
    out += BuiltinTypeName(t);
    out += declarator;
    return 1;
  }
  OITyp* type = LookupType(t, module);
  if (!type) return 0;
  switch (type->m_kind) {
    case 'N':
      out += "enum";
      if (type->Name()) {
        out += " ";
        out += type->Name();
      }
      out += declarator;
      return 1;
    case 'O':
    case 'P': {
      auto* p = dynamic_cast<OITypP*>(type->m_record);
      if (!p) return 0;
      st.pointerPending = true;
      CString decl("*");
      // A qualifier directly over a pointer belongs after the star, so it is used up here: const
      // over pointer to int becomes "int* const ". Lowering the count tells the 'n' case not to
      // write it again in front.
      if (st.qualifierCount > 0) {
        decl += " ";
        decl += qualifier;
        --st.qualifierCount;
      }
      decl += declarator;
      const int ok = TypeTextRec(p->m_element, module, decl, st, CString(), out, depth + 1);
      st.pointerPending = false;
      return ok;
    }
    case 'T':
      // The walk stops at the typedef's name; the type behind it is not shown.
      out += type->Name() ? type->Name() : "typedef";
      out += declarator;
      return 1;
    case 'Z': {
      auto* z = dynamic_cast<OITypZ*>(type->m_record);
      if (!z) return 0;
      if (st.pointerPending) {
        // Without the parentheses a pointer to an array would read as an array of pointers: with
        // "*" as declarator and 4 elements this gives "(*)[4]", and finally "int(*)[4]".
        out += "(";
        out += declarator;
        out += ")";
        // Cleared so that a further array dimension below adds its brackets without a second pair
        // of parentheses.
        st.pointerPending = false;
      } else {
        out += declarator;
      }
      if (z->m_upper < 0) {
        out += "[]";
      } else {
        CString bound;
        bound.Format("[%d]", z->m_upper + 1);
        out += bound;
      }
      // What is in out so far becomes the declarator of the element, whose name has to come before
      // it. Hence the copy and the emptying before going on.
      const CString decl = out;
      out.Empty();
      return TypeTextRec(z->m_element, module, decl, st, CString(), out, depth + 1);
    }
    case 'g': {
      auto* g = dynamic_cast<OITypg*>(type->m_record);
      if (!g) return 0;
      // A bit field with base 0 has no named type, so only the "<bitfield: ...>" part is written.
      if (g->m_base != 0) {
        if (!TypeTextRec(g->m_base, module, declarator, st, CString(), out, depth + 1)) return 0;
        out += " ";
      }
      CString bits;
      bits.Format("<bitfield: %dbit>", static_cast<int>(g->m_width));
      out += bits;
      return 1;
    }
    case 'h': {
      auto* h = dynamic_cast<OITyph*>(type->m_record);
      if (!h) return 0;
      if (h->m_recordKind == 'c')
        out += "class";
      else if (h->m_recordKind == 's')
        out += "struct";
      else if (h->m_recordKind == 'u')
        out += "union";
      if (type->Name()) {
        out += " ";
        out += type->Name();
      }
      out += declarator;
      return 1;
    }
    case 'i': {
      auto* i = dynamic_cast<OITypi*>(type->m_record);
      if (!i) return 0;
      return TypeTextRec(i->m_base, module, CString("&") + declarator, st, CString(), out, depth + 1);
    }
    case 'n': {
      auto* n = dynamic_cast<OITypn*>(type->m_record);
      if (!n) return 0;
      ++st.qualifierCount;
      const CString q(n->m_qualifier == 1 ? "const " : "volatile ");
      // Whether the qualifier goes in front is known only after the base has been walked, so the
      // base text is collected apart. Const over int leaves the count at 1 and gives "const int";
      // over a pointer the count is already back to 0.
      CString separate;
      if (!TypeTextRec(n->m_base, module, declarator, st, q, separate, depth + 1)) return 0;
      if (st.qualifierCount > 0) {
        out += q;
        --st.qualifierCount;
      }
      out += separate;
      return 1;
    }
    case 'x': {
      auto* x = dynamic_cast<OITypx*>(type->m_record);
      if (!x) return 0;
      // The short form serves procedures behind a pointer or other declarator, such as "proc*",
      // and those inside a return type. Only a bare outermost procedure spells out its return
      // type.
      if (st.inProcedure || !declarator.IsEmpty()) {
        out += "proc";
        out += declarator;
        return 1;
      }
      st.inProcedure = true;
      const int ok = TypeTextRec(x->m_return, module, CString(), st, CString(), out, depth + 1);
      st.inProcedure = false;
      if (!ok) return 0;
      CString text;
      // Formatted into a second string because out is itself an argument of the format.
      text.Format("proc <return: %s>", out.GetString());
      out = text;
      return 1;
    }
    default:
      // Replaces whatever was already written, and still reports failure.
      out = "Unknown type";
      return 0;
  }
}
}  // namespace

int TypeText(int index, OIMod* module, CString& out) {
  out.Empty();
  TextState st;
  return TypeTextRec(index, module, CString(), st, CString(), out, 0);
}

int OITyp::GetTypeText(CString& text) {
  if (m_index >= 256 && !LookupType(m_index, m_module)) {
    // A type reachable only through its pointee (made on demand).
    text.Empty();
    if (m_kind == 'P')
      if (auto* p = dynamic_cast<OITypP*>(m_record)) {
        TextState st;
        // Starts as if the 'P' case had just run, with "*" as declarator, so that a pointee that
        // is an array still gets its parentheses.
        st.pointerPending = true;
        const int ok = TypeTextRec(p->m_element, m_module, CString("*"), st, CString(), text, 0);
        return ok;
      }
    return 0;
  }
  return TypeText(m_index, m_module, text);
}

// ---- kind records ----

OITypN::~OITypN() { delete m_members; }

int OITypN::GetMemberCount() { return m_members ? m_members->GetCount() : 0; }

// With several members of the same value, the first in list order is returned.
OEnmMmb* OITypN::FindMemberByValue(int value) {
  for (std::int32_t i = 0; m_members && i < m_members->GetCount(); ++i)
    if (m_members->GetAt(i)->m_value == value) return m_members->GetAt(i);
  return nullptr;
}

OEnmMmb* OITypN::FindMember(LPCSTR name) {
  for (std::int32_t i = 0; m_members && i < m_members->GetCount(); ++i)
    if (SameText(m_members->GetAt(i)->m_name.Get(), name)) return m_members->GetAt(i);
  return nullptr;
}

int OITypN::GetMemberNames(CStringArray& names) {
  names.RemoveAll();
  for (std::int32_t i = 0; m_members && i < m_members->GetCount(); ++i)
    names.Add(m_members->GetAt(i)->m_name.Get() ? m_members->GetAt(i)->m_name.Get() : "");
  return names.GetSize() > 0;
}

void OITypN::AddMember(OIEnmMmb* member) {
  if (!member) return;
  if (!m_members) m_members = new OIMEnmMmb;
  m_members->Add(member);
  member->m_owner = this;
}

int OITypZ::GetElementSize() { return m_owner ? TypeSize(m_element, m_owner->m_module) : 0; }

// A declared base decides if it can be resolved. Otherwise the index is chosen by how many bits
// the field spans from the start of its first byte, and by its sign.
int OITypg::GetTypeIndex() {
  if (m_base != 0 && m_base < 256) return m_base;
  if (m_base >= 256 && m_owner)
    if (OITyp* t = LookupType(m_base, m_owner->m_module))
      if (OITyp* real = t->RealType()) return real->m_index;
  // A field at bit offset 13 with width 5 starts at bit 5 of its byte and spans 5 + 5 = 10 bits,
  // so it takes the 16-bit case although its width alone would fit in 8.
  const int n = (m_bitOffset % 8) + m_width;
  if (n <= 8) return m_signed ? 19 : 3;
  if (n <= 16) return m_signed ? 23 : 22;
  return m_signed ? 20 : 7;
}

OITypx::~OITypx() { delete m_arguments; }

// -1 marks an open argument list, even when some arguments are known; the two methods below still
// list those.
int OITypx::GetArgumentCount() { return m_open ? -1 : (m_arguments ? m_arguments->GetCount() : 0); }

int OITypx::GetArgumentTypeIndexes(CDWordArray& indexes) {
  indexes.RemoveAll();
  for (std::int32_t i = 0; m_arguments && i < m_arguments->GetCount(); ++i)
    indexes.Add(static_cast<DWORD>(m_arguments->GetAt(i)->m_typeIndex));
  return indexes.GetSize() > 0;
}

int OITypx::GetArgumentTypeTexts(CStringArray& texts) {
  texts.RemoveAll();
  OIMod* module = m_owner ? m_owner->m_module : nullptr;
  for (std::int32_t i = 0; m_arguments && i < m_arguments->GetCount(); ++i) {
    CString text;
    // A failed text is replaced, not skipped, so that position i in texts stays argument i.
    if (!TypeText(m_arguments->GetAt(i)->m_typeIndex, module, text)) text = "UNKNOWN TYPE";
    texts.Add(text);
  }
  return texts.GetSize() > 0;
}

void OITypx::AddArgument(OIArgMmb* argument) {
  if (!argument) return;
  if (!m_arguments) m_arguments = new OIMArgMmb;
  m_arguments->Add(argument);
  argument->m_owner = this;
}

// ---- records and the class extension ----

OITyph_ECPP::~OITyph_ECPP() {
  if (m_methodsA) {
    // Only list A is detached, and this has to happen before the list is deleted.
    m_methodsA->Detach();
    delete m_methodsA;
  }
  delete m_nested;
  delete m_methodsB;
  delete m_friends;
  delete m_access;
}

OITyph::~OITyph() {
  delete m_extension;
  delete m_members;
}

// Creates the extension when absent. Code that only reads tests m_extension directly, so that
// asking does not add one.
OITyph_ECPP* OITyph::Extension() {
  if (!m_extension) m_extension = new OITyph_ECPP;
  return m_extension;
}

// Base index 0 means no base. Null also comes back when the record has no owner, or when the base
// index leads to something other than a record type.
OITyph* OITyph::BaseRecord() const {
  if (!m_extension || m_extension->m_baseIndex == 0 || !m_owner) return nullptr;
  OITyp* base = LookupType(m_extension->m_baseIndex, m_owner->m_module);
  return base ? base->Record() : nullptr;
}

int OITyph::GetMemberCount(int withBases) {
  int n = m_members ? m_members->GetCount() : 0;
  // The test against this keeps a record that names itself as its base from recursing forever.
  if (withBases)
    if (OITyph* base = BaseRecord(); base && base != this) n += base->GetMemberCount(withBases);
  return n;
}

ORecMmb* OITyph::FindMember(LPCSTR name, int withBases) {
  for (std::int32_t i = 0; m_members && i < m_members->GetCount(); ++i)
    if (SameText(m_members->GetAt(i)->m_name.Get(), name)) return m_members->GetAt(i);
  // Own members are searched first, so a member hides one of the same name in a base.
  if (withBases)
    if (OITyph* base = BaseRecord(); base && base != this) return base->FindMember(name, withBases);
  return nullptr;
}

void OITyph::AppendMemberNames(CStringArray& names, int withBases, int classPrefix, int depth) const {
  if (depth > kMaxDepth) return;
  CString prefix;
  // The prefix is taken from the record that declares the member, so inherited names carry the
  // base's name, not that of the record first asked.
  if (classPrefix && m_owner && m_owner->Name()) {
    prefix = m_owner->Name();
    prefix += "::";
  }
  for (std::int32_t i = 0; m_members && i < m_members->GetCount(); ++i) {
    const char* name = m_members->GetAt(i)->m_name.Get();
    names.Add(prefix + (name ? name : ""));
  }
  if (withBases)
    if (OITyph* base = BaseRecord(); base && base != this)
      base->AppendMemberNames(names, withBases, classPrefix, depth + 1);
}

int OITyph::GetMemberNames(CStringArray& names, int withBases, int classPrefix) {
  // The list is emptied here and not in AppendMemberNames, which calls itself for the base and
  // must keep the names already gathered.
  names.RemoveAll();
  AppendMemberNames(names, withBases, classPrefix, 0);
  return names.GetSize() > 0;
}

int OITyph::GetMethodCount(int withBases) {
  int n = m_extension && m_extension->m_methodsA ? m_extension->m_methodsA->GetCount() : 0;
  if (withBases)
    if (OITyph* base = BaseRecord(); base && base != this) n += base->GetMethodCount(withBases);
  return n;
}

OFun* OITyph::FindMethod(LPCSTR name, int withBases) {
  if (m_extension && m_extension->m_methodsA)
    for (std::int32_t i = 0; i < m_extension->m_methodsA->GetCount(); ++i) {
      OIFun* f = m_extension->m_methodsA->GetAt(i);
      if (SameText(f->m_decodedName.Get(), name) || SameText(f->m_name.Get(), name)) return f;
    }
  if (withBases)
    if (OITyph* base = BaseRecord(); base && base != this) return base->FindMethod(name, withBases);
  return nullptr;
}

int OITyph::GetMethodNames(CStringArray& names, int withBases, int classPrefix) {
  names.RemoveAll();
  const OITyph* rec = this;
  for (int depth = 0; rec && depth <= kMaxDepth; ++depth) {
    if (rec->m_extension && rec->m_extension->m_methodsA)
      for (std::int32_t i = 0; i < rec->m_extension->m_methodsA->GetCount(); ++i) {
        const char* decoded = rec->m_extension->m_methodsA->GetAt(i)->m_decodedName.Get();
        names.Add(decoded ? decoded : "");
      }
    if (!withBases) break;
    OITyph* base = rec->BaseRecord();
    rec = base != rec ? base : nullptr;
  }
  (void)classPrefix;
  return names.GetSize() > 0;
}

// An empty name asks for the direct base. A given name is compared with this record's own type
// first, so a class is found under its own name; further bases are searched only when recursive is
// set.
OTyp* OITyph::FindBaseClass(LPCSTR name, int recursive) {
  OITyph* base = BaseRecord();
  OITyp* baseType = base ? base->m_owner : nullptr;
  if (!name || !*name) return baseType;
  if (m_owner && SameText(m_owner->Name(), name)) return m_owner;
  if (!baseType) return nullptr;
  if (SameText(baseType->Name(), name)) return baseType;
  return recursive && base != this ? base->FindBaseClass(name, recursive) : nullptr;
}

void OITyph::AddMember(OIRecMmb* member) {
  if (!member) return;
  if (!m_members) m_members = new OIMRecMmb;
  m_members->Add(member);
  member->m_owner = this;
}

void OITyph::AddMethod(OIFun* function, int listB) {
  if (!function) return;
  // A reference to the pointer inside the extension, so that a list created on the next line is
  // stored there. The method count, search and name functions read list A only.
  OIMFun*& list = listB ? Extension()->m_methodsB : Extension()->m_methodsA;
  if (!list) list = new OIMFun;
  list->Add(function);
  function->m_class = this;
}

void OITyph::AddNestedType(OINstTyp* nested) {
  if (!nested) return;
  // The call to Extension() in the test also creates the extension, which is what allows
  // m_extension to be used directly afterwards.
  if (!Extension()->m_nested) m_extension->m_nested = new OIMNstTyp;
  m_extension->m_nested->Add(nested);
}

void OITyph::AddFriend(OIFrdCls* friendClass) {
  if (!friendClass) return;
  if (!Extension()->m_friends) m_extension->m_friends = new OIMFrdCls;
  m_extension->m_friends->Add(friendClass);
}

void OITyph::AddAccessDeclaration(OIAcsDec* declaration) {
  if (!declaration) return;
  if (!Extension()->m_access) m_extension->m_access = new OIMAcsDec;
  m_extension->m_access->Add(declaration);
}

// ---- members ----

int OIRecMmb::GetTypeText(CString& text) {
  // The module is reached from the member through its record and that record's type. If a link is
  // missing, the lookup goes to the global table alone.
  return TypeText(m_typeIndex, m_owner && m_owner->m_owner ? m_owner->m_owner->m_module : nullptr, text);
}

OTyp* OIRecMmb::GetType() {
  return LookupType(m_typeIndex, m_owner && m_owner->m_owner ? m_owner->m_owner->m_module : nullptr);
}

int OIArgMmb::GetTypeText(CString& text) {
  return TypeText(m_typeIndex, m_owner && m_owner->m_owner ? m_owner->m_owner->m_module : nullptr, text);
}

OTyp* OIArgMmb::GetType() {
  return LookupType(m_typeIndex, m_owner && m_owner->m_owner ? m_owner->m_owner->m_module : nullptr);
}

// ---- built-in types and the member pass ----

void AddBuiltinTypes(OMcu* mcu, OIMTyp& table) {
  if (!mcu) return;
  const int count = mcu->GetBuiltinCount();
  for (int e = 0; e < count; ++e) {
    OMcuBuiltin entry;
    // Entries the mcu does not deliver, or that have no name, are left out, so the table can hold
    // fewer types than count.
    if (!mcu->GetBuiltinType(e, entry) || !entry.name) continue;
    auto* type = new OITyp(entry.index, entry.kind, entry.name);
    if (entry.kind == 'O' || entry.kind == 'P') type->SetRecord(new OITypP(1));
    table.Add(type);
  }
  // Finish sorts a table once only, so it has to follow the last Add.
  table.Finish(kSortByIndex);
}

// Copies bit-field details from the types to the record members that use them. It looks types up
// in the table by index, so the table must be complete and ready for that first.
void MemberPass(OIMTyp& table) {
  for (std::int32_t i = 0; i < table.GetCount(); ++i) {
    OITyph* rec = table.GetAt(i)->Record();
    if (!rec || !rec->m_members) continue;
    for (std::int32_t m = 0; m < rec->m_members->GetCount(); ++m) {
      OIRecMmb* member = rec->m_members->GetAt(m);
      if (member->m_typeIndex < 256) continue;
      OITyp* t = table.FindByIndex(member->m_typeIndex);
      // The bit field may lie behind typedefs or qualifiers, so the kind is tested on the real
      // type.
      if (t) t = t->RealType();
      if (!t || t->m_kind != 'g') continue;
      auto* g = dynamic_cast<OITypg*>(t->m_record);
      if (!g) continue;
      member->m_width = g->m_width;
      member->m_bitSigned = g->m_signed;
      // Information also flows back: the bit-field type learns the member's offset, which
      // GetTypeIndex needs to work out the span when no base is declared.
      g->SetBitOffset(member->m_offset);
    }
  }
}

}  // namespace objread
