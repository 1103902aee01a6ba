// The IEEE-695 reader's type records (TY) and the class extensions of
// attribute 62.
#include <cstring>

#include "objread/ieee695.h"
#include "objread/types.h"
#include "toolchain/ieee695.h"

namespace objread {

namespace {
// The decoded form of an encoded member name: dots become '?' in names
// that begin with '_' or '.'.
CString DecodedMemberName(const char* encoded) {
  // A null pointer is read as an empty text, so a caller may pass either.
  CString text(encoded ? encoded : "");
  // The empty test comes first because text[0] needs a character to look at. So "_a.b" becomes
  // "_a?b", while "a.b" keeps its dot.
  if (!text.IsEmpty() && (text[0] == '_' || text[0] == '.')) text.Replace('.', '?');
  return text;
}
}  // namespace

// Reads one type record: its index, the letter N, a number nobody keeps and the kind letter. The
// switch then reads the fields of that kind into a record hung on the new OITyp, and the module
// takes the type at the end. Fields must be read in exactly this order, since nothing marks where
// one stops and the next begins.
void OmfIEEE695::ReadTY() {
  Expect(tc::ieee::kTY);
  // Our assembler names pointer, bit-field and array types with an empty NN:
  // a name record must precede, its text may be empty.
  if (!m_module || !m_named) FormatError();
  const char* name = m_name.data();
  const int index = static_cast<int>(Number());
  Expect(tc::ieee::letter('N'));
  Number();
  const int kind = Byte();
  // A function type gets an empty name whatever text the name record held.
  auto* type = new OITyp(index, kind, kind == 'x' ? "" : name);
  // Any read below can throw on malformed input. Until the module takes the type, this function
  // alone holds it, so the handler deletes it and passes the exception on.
  try {
    switch (kind) {
      case 'N': {
        // A first byte of 1 or 2 means signed or unsigned with the size given: 2 followed by 4 is
        // an unsigned type of size 4. With any other byte the type is signed and its size comes
        // from m_mcu, or is 0 without one; the number is still read to keep the position.
        const std::uint8_t first = Byte();
        int isSigned = 1;
        int size = 0;
        if (first == 1 || first == 2) {
          isSigned = first == 1;
          size = static_cast<int>(Number() & 0xFFFF);
        } else {
          size = m_mcu ? m_mcu->GetBuiltinSize(16) : 0;
          Number();
        }
        // Attached before the members are read, so that the handler can still reach it through the
        // type if one of them is malformed.
        auto* e = type->SetRecord(new OITypN(isSigned, size));
        // The members carry no count: they run until the next byte is 0xE0 or more, which is only
        // peeked at and stays for the next reader.
        while (Peek() < 0xE0) {
          const std::string member = Name();
          const auto value = static_cast<std::int32_t>(Number());
          // Constants are shared through Roots() by name and value, so two modules with the same
          // enumerator refer to one OISym. A new one enters both the shared table and the module;
          // a known one is added to the module only if its own constants lack that pair.
          OISym* c = Roots().enumConstants->FindConstant(member.c_str(), value);
          if (!c) {
            c = new OISym(member.c_str(), 17, 0, value);
            Roots().enumConstants->Add(c);
            m_module->AddSymbol(c);
          } else if (!m_module->m_constants || !m_module->m_constants->FindConstant(member.c_str(), value)) {
            m_module->AddSymbol(c);
          }
          e->AddMember(new OIEnmMmb(member.c_str(), value));
        }
        break;
      }
      case 'O':
      case 'P':
        type->SetRecord(new OITypP(static_cast<int>(Number())));
        break;
      case 'S':
      case 'U': {
        // S and U are stored under kind 'h', the kind ReadClassContents demands of a class. The
        // 115 or 117 in the record still tells the two apart.
        type->m_kind = 'h';
        auto* h = type->SetRecord(new OITyph(kind == 'S' ? 115 : 117, static_cast<int>(Number())));
        while (Peek() < 0xE0) {
          const std::string member = Name();
          const int memberType = static_cast<int>(Number());
          const int offset = static_cast<int>(Number());
          h->AddMember(new OIRecMmb(member.c_str(), memberType, offset));
        }
        break;
      }
      case 'T':
        type->SetRecord(new OITypT(static_cast<int>(Number())));
        break;
      case 'Z': {
        // The first number goes into a local because C++ does not fix the order in which
        // constructor arguments are evaluated; two reads in one argument list could swap the
        // fields. The kinds below do the same.
        const int element = static_cast<int>(Number());
        type->SetRecord(new OITypZ(element, static_cast<std::int32_t>(Number())));
        break;
      }
      case 'g': {
        const int isSigned = Byte() != 0;
        const int width = static_cast<int>(Number());
        // The base may be left out: a next byte above 0x84 is not consumed and the base is 0.
        const int base = Peek() <= 0x84 ? static_cast<int>(Number()) : 0;
        type->SetRecord(new OITypg(base, isSigned, width));
        break;
      }
      case 'h': {
        const int key = static_cast<int>(Number());
        type->SetRecord(new OITyph(key, static_cast<int>(Number())));
        break;
      }
      case 'i': {
        const int base = static_cast<int>(Number());
        type->SetRecord(new OITypi(base, static_cast<int>(Number())));
        break;
      }
      case 'j': {
        const int member = static_cast<int>(Number());
        const int cls = static_cast<int>(Number());
        type->SetRecord(new OITypj(member, cls, static_cast<int>(Number())));
        break;
      }
      case 'n': {
        const int qualifier = Byte();
        type->SetRecord(new OITypn(static_cast<int>(Number()), qualifier));
        break;
      }
      case 'x': {
        const DWORD attributes = Number();
        const auto frameType = static_cast<std::int16_t>(Number());
        const DWORD pushMask = Number();
        const int returnType = static_cast<int>(Number());
        auto* x = type->SetRecord(new OITypx(returnType, attributes, pushMask));
        x->m_frameType = frameType;
        // A count of 0xFFFFFFFF turns into -1, which marks the list as open; the loop then reads
        // no arguments.
        const auto count = static_cast<std::int32_t>(Number());
        if (count < 0) x->m_open = 1;
        for (std::int32_t i = 0; i < count; ++i) x->AddArgument(new OIArgMmb(static_cast<int>(Number())));
        // Every argument is in: the list keeps no spare slots (most have few).
        if (x->m_arguments) x->m_arguments->Trim();
        x->m_level = static_cast<std::int16_t>(Number());
        if (Peek() < 0xE0) SkipName();
        break;
      }
      default:
        FormatError();  // a type letter of no kind
    }
  } catch (...) {
    delete type;
    throw;
  }
  // A function declared apart from its definition: its type is recorded at
  // the declaration without its arguments (an open list, or none) and again,
  // under the same index, at the definition with them.  One record of the
  // index stays, the one that lists the arguments, so every lookup finds them.
  if (OITypx* x = kind == 'x' ? type->Procedure() : nullptr) {
    // emplace leaves an existing entry alone, so it->second is the type first recorded under this
    // index.
    auto [it, added] = m_module->m_procedures.emplace(index, type);
    if (!added) {
      OITyp* kept = it->second;
      OITypx* before = kept->Procedure();
      // A declaration with count -1 followed by a definition with two arguments passes this test,
      // and the definition's record is taken over. In the opposite order the later record has no
      // arguments and is dropped whole.
      if (before && x->GetArgumentCount() > 0 && (before->m_open || before->GetArgumentCount() <= 0)) {
        // The record is detached first, so that deleting the type below does not take it along.
        // The kept OITyp remains the same object, and pointers to it stay good.
        type->m_record = nullptr;
        kept->SetRecord(x);
      }
      delete type;
      return;
    }
  }
  // Reached by the first function type of an index and by all other kinds.
  m_module->AddType(type);
}

void OmfIEEE695::ReadAttr62(int typeIndex, int block) {
  if (!(block == 3 || block == 4 || block == 6)) FormatError();
  // The letter is only peeked at: each branch, and each function called from one, consumes it
  // itself.
  const std::uint8_t sub = Peek();
  switch (sub) {
    case '3': {
      Byte();
      if (Byte() != 2) FormatError();
      // The front of the stack is the outermost open function and the back the innermost; with one
      // function open they are the same.
      if (m_functionStack.empty() || !m_functionStack.front() || !m_functionStack.back()) FormatError();
      const std::uint32_t offset = ReadASN();
      const auto delta = static_cast<std::int32_t>(ReadASN());
      OIFun* outer = m_functionStack.front();
      OIFun* inner = m_functionStack.back();
      // The offset counts from the inner function's start and is rebased to the outer one's. With
      // the inner at 0x120, the outer at 0x100 and an offset of 8, the change is recorded at 0x28.
      outer->AddStackDelta(static_cast<std::int32_t>(inner->m_start + offset - outer->m_start), delta);
      outer->m_spFrame = 1;
      return;
    }
    case 'P':
      ReadClassContents(typeIndex);
      return;
    case 'S':
      Byte();
      Byte();
      return;
    case 'T':
      ReadClassTables();
      return;
    default:
      FormatError();
  }
}

// Reads a whole text attribute but returns only its text. Callers count it as one item, however
// many fields it has.
std::string OmfIEEE695::ReadAttr65() {
  Expect(tc::ieee::kAT);
  Expect(tc::ieee::kATN);
  Number();
  Number();
  Expect(0x41);
  return Name();
}

void OmfIEEE695::ReadClassContents(int typeIndex) {
  Byte();
  // The count covers codes, texts and values alike. It is signed and 64 bits wide so that the
  // helpers below can take it under zero, which the check at the end of the loop needs.
  auto count = static_cast<std::int64_t>(Number());
  OITyp* type = m_module ? m_module->TypeByIndex(typeIndex) : nullptr;
  if (!type) type = LookupType(typeIndex, m_module);
  if (!type) return;
  OITyph* cls = type->m_kind == 'h' ? type->Record() : nullptr;
  // A type of another kind is accepted only with nothing to store.
  if (!cls && count > 0) FormatError();
  auto text = [&] {
    --count;
    return ReadAttr65();
  };
  auto value = [&] {
    --count;
    return ReadASN();
  };
  while (count > 0) {
    const std::uint32_t code = ReadASN();
    --count;
    switch (code) {
      case 'a': {
        const std::string file = text();
        DWORD hash[3];
        for (DWORD& h : hash) h = value();
        OITyph_ECPP* x = cls->Extension();
        // A class met again with the same source and hash is left as it is; a difference in either
        // replaces both.
        if (!(SameText(x->m_sourceName.Get(), file.c_str()) && std::memcmp(x->m_hash, hash, sizeof hash) == 0)) {
          x->m_sourceName.Set(file.c_str());
          std::memcpy(x->m_hash, hash, sizeof hash);
        }
        break;
      }
      case 'b': {
        const int base = static_cast<int>(value());
        const std::uint32_t flags = value();
        value();
        cls->Extension()->m_baseIndex = base;
        cls->Extension()->m_baseFlags = MemberAccess(flags);
        break;
      }
      case 'c': {
        std::string name, encoded;
        // Both texts are optional and told only by the byte that starts them. A single text is
        // taken as the name, so this item is four to six long.
        if (Peek() == tc::ieee::kAT) name = text();
        if (Peek() == tc::ieee::kAT) encoded = text();
        const int memberType = static_cast<int>(value());
        const std::uint32_t flags = value();
        const int offset = static_cast<int>(value());
        // The look-up waits until all fields are read, so that skipping a known member leaves the
        // input at the next code.
        if (cls->FindMember(name.c_str(), 0)) break;
        auto* m = new OIRecMmb(name.c_str(), memberType, offset);
        m->m_extension = new OIRecMmb_ECPP;
        m->m_extension->m_encoded.Set(encoded.c_str());
        if (Roots().header->encodedNames && !encoded.empty())
          m->m_extension->m_decoded.Set(DecodedMemberName(encoded.c_str()));
        m->m_extension->m_access = MemberAccess(flags);
        m->m_extension->m_static = (flags >> 6) & 1;
        cls->AddMember(m);
        break;
      }
      case 'd':
      // Both codes have the same fields. 'd' joins the class to a function in the module's table,
      // adding it if absent; 'h' makes a function that enters no module table here, which the
      // second argument of AddMethod tells apart.
      case 'h': {
        const std::string first = text();
        const std::string name = text();
        const int functionType = static_cast<int>(value());
        const std::uint32_t flags = value();
        const auto extra = static_cast<std::int32_t>(value());
        if (cls->FindMethod(name.c_str(), 0)) break;
        if (code == 'd') {
          if (!m_module) break;
          OIFun* f = m_module->m_functions ? m_module->m_functions->FindByName(name.c_str()) : nullptr;
          if (f) {
            f->m_typeIndex = functionType;
          } else {
            f = new OIFun(first.empty() ? name.c_str() : first.c_str(), name.c_str(), functionType, 0, flags, extra);
            m_module->AddFunction(f);
          }
          cls->AddMethod(f, 0);
          RegisterOverload(f);
        } else {
          auto* f =
              new OIFun(first.empty() ? name.c_str() : first.c_str(), name.c_str(), functionType, 0, flags, extra);
          f->m_module = m_module;
          cls->AddMethod(f, 1);
          RegisterOverload(f);
        }
        break;
      }
      case 'e': {
        const int nestedType = static_cast<int>(value());
        const std::int32_t access = MemberAccess(value());
        OINstTyp* found = nullptr;
        // The extension and its list may not exist yet; the loop condition tests both before using
        // them.
        for (std::int32_t i = 0;
             cls->m_extension && cls->m_extension->m_nested && i < cls->m_extension->m_nested->GetCount(); ++i)
          if (cls->m_extension->m_nested->GetAt(i)->m_typeIndex == nestedType)
            found = cls->m_extension->m_nested->GetAt(i);
        if (!found) {
          found = new OINstTyp(nestedType);
          cls->AddNestedType(found);
        }
        // Set for a known entry too, so the last record decides the access.
        found->m_access = access;
        break;
      }
      case 'f': {
        DWORD v[7];
        for (DWORD& x : v) x = value();
        if (v[4] != 'p') FormatError();  // a virtual table without its marker
        OITyph_ECPP* x = cls->Extension();
        // The marker v[4] is left out, which moves v[5] and v[6] into slots 4 and 5.
        const DWORD table[6] = {v[0], v[1], v[2], v[3], v[5], v[6]};
        std::memcpy(x->m_vtable, table, sizeof table);
        break;
      }
      case 'i': {
        const int friendType = static_cast<int>(value());
        bool present = false;
        for (std::int32_t i = 0;
             cls->m_extension && cls->m_extension->m_friends && i < cls->m_extension->m_friends->GetCount(); ++i)
          present = present || cls->m_extension->m_friends->GetAt(i)->m_typeIndex == friendType;
        if (!present) cls->AddFriend(new OIFrdCls(friendType));
        break;
      }
      case 'j': {
        const std::string name = text();
        const int declType = static_cast<int>(value());
        const std::uint32_t flags = value();
        auto* d = new OIAcsDec(name.c_str(), declType);
        d->m_access = MemberAccess(flags);
        d->m_static = (flags >> 6) & 1;
        cls->AddAccessDeclaration(d);
        break;
      }
      default:
        FormatError();
    }
    // An item that runs past the announced count ends here. Code 'e' takes three items: a count of
    // 3 ends at 0, a count of 2 at -1.
    if (count < 0) FormatError();
  }
}

// Reads the tables through without keeping anything, so that the input stands behind them. The
// count works as in ReadClassContents: code 'a' with its text and three values uses up five.
void OmfIEEE695::ReadClassTables() {
  Byte();
  auto count = static_cast<std::int64_t>(Number());
  while (count > 0) {
    const std::uint32_t code = ReadASN();
    --count;
    int values = 0;
    switch (code) {
      case 'a':
        ReadAttr65();
        --count;
        values = 3;
        break;
      case 'f':
        values = 4;
        break;
      case 'n':
        values = 2;
        break;
      case 'o':
        values = 1;
        break;
      default:
        FormatError();
    }
    for (int i = 0; i < values; ++i) ReadASN();
    count -= values;
    if (count < 0) FormatError();
  }
}

}  // namespace objread
