// The decoder of encoded C++ names and the overload sets.
#include "objread/decode.h"

#include <cctype>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "objread/model.h"

namespace objread {

namespace {

// The pieces of one name or one signature, gathered by Whole and Signature and joined by Format.
// An empty text means the piece was absent. Arguments are kept as finished type texts, so that a
// back reference can simply copy one.
struct DecodeData {
  int kind = -1;
  std::string name, conversion, qualifier, convention, returnType, className;
  std::vector<std::string> arguments;
};

// Whole asks for class, name and arguments (8 + 16 + 32 = 56); a function type inside a signature
// asks for the rest plus arguments (1 + 2 + 4 + 32 + 64 = 103). With kFormatPointer set, Format
// writes "(*)" and leaves out class and name.
constexpr int kFormatReturn = 1, kFormatConvention = 2, kFormatPointer = 4, kFormatClass = 8, kFormatName = 16,
              kFormatArguments = 32, kFormatQualifier = 64;

// Codes are compared whole, so ".nw" and ".nwv" can stand in either order. Constructors,
// destructors and conversions are not listed because their text depends on the class or on a
// decoded type.
const struct {
  const char* code;
  const char* text;
} kOperators[] = {
    {".pl", "+"},    {".mi", "-"},   {".ml", "*"},   {".dv", "/"},       {".md", "%"},      {".er", "^"},
    {".ad", "&"},    {".or", "|"},   {".co", "~"},   {".nt", "!"},       {".as", "="},      {".gt", ">"},
    {".lt", "<"},    {".apl", "+="}, {".ami", "-="}, {".aml", "*="},     {".adv", "/="},    {".amd", "%="},
    {".aer", "^="},  {".aad", "&="}, {".aor", "|="}, {".ls", "<<"},      {".rs", ">>"},     {".als", "<<="},
    {".ars", ">>="}, {".eq", "=="},  {".ne", "!="},  {".le", "<="},      {".ge", ">="},     {".aa", "&&"},
    {".oo", "||"},   {".pp", "++"},  {".mm", "--"},  {".cm", ","},       {".rm", "->*"},    {".rf", "->"},
    {".cl", "()"},   {".vc", "[]"},  {".nw", "new"}, {".nwv", "new []"}, {".dl", "delete"}, {".dlv", "delete []"},
};

// Searching backwards from position 0 tries that one place alone, so the rest of the string is not
// scanned.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// A recursive-descent reader with one cursor over the text. The cursor, the stack and the step
// count are not reset, so each name needs a Decoder of its own.
class Decoder {
 public:
  explicit Decoder(const char* text) : m_text(text) {}

  // Reads the name up to the next '.', then class and signature parts until the text ends.
  // "_get.3FooF1d" gives name "get", class "Foo" and one argument "double", joined as
  // "Foo::get(double)". Without a signature the argument list stays empty and prints as "()".
  bool Whole(std::string& out) {
    const int first = Next();
    // Encoded names begin with '_' or '.'; a C function's plain name ("main")
    // is not one, and must not lose its first letter.
    if (first != '_' && first != '.') return false;
    m_stack.push_back(DecodeData{});
    Top().kind = first == '.' ? 1 : 2;
    std::string name;
    const int c0 = Next();
    if (c0 == 0) return false;
    // The first character is taken before the loop, so a special name keeps its leading '.': in
    // "_.ct.3FooF0" the name is ".ct", not empty.
    name += static_cast<char>(c0);
    while (!AtEnd() && m_text[m_cursor] != '.') name += static_cast<char>(Next());
    if (StartsWith(name, ".op")) {
      if (name.size() == 3) return false;
      const size_t back = m_cursor;
      // The type of a conversion is part of the name itself, so the cursor steps back over what
      // follows ".op", decodes it and is then put back. ".opd" has size 4: one step back reads
      // 'd', and the text becomes "operator double".
      m_cursor = m_cursor - (name.size() - 3);
      std::string type;
      int code = 0;
      if (!Type(type, code, 0) || code == -1) return false;
      Top().conversion = type;
      m_cursor = back;
    }
    if (StartsWith(name, ".H") || StartsWith(name, ".INIT")) return false;
    Top().name = name;
    const int c = Next();
    if (c != 0) {
      if (c != '.') return false;
      // Type references of the form 'W' count from here, the character after the '.' that ends the
      // name; moving this line would shift all of them.
      m_mark = m_cursor;
      while (!AtEnd()) {
        const int d = Next();
        if (d >= '0' && d <= '9') {
          --m_cursor;
          std::string cls;
          if (!Identifier(cls)) return false;
          Top().className = cls;
        } else if (d == '.') {
          const int e = Next();
          if (e == 'F') {
            // Leaves the 'F' unread for the next round, where the signature branch takes it.
            --m_cursor;
          } else if (e == 'X') {
            int skipped = 0;
            if (!Number(skipped)) return false;
          } else {
            return false;
          }
        } else if (d == 'F') {
          --m_cursor;
          if (!Signature(Top(), 0)) return false;
        } else {
          return false;
        }
      }
    }
    return Format(Top(), kFormatClass | kFormatName | kFormatArguments, out);
  }

 private:
  DecodeData& Top() { return m_stack.back(); }
  bool AtEnd() const { return m_cursor >= m_text.size(); }
  // Gives 0 at the end without moving, so callers need no separate test. The cast keeps bytes
  // above 127 positive, as std::isdigit requires.
  int Next() { return AtEnd() ? 0 : static_cast<unsigned char>(m_text[m_cursor++]); }
  int Peek() const { return AtEnd() ? 0 : static_cast<unsigned char>(m_text[m_cursor]); }

  bool Number(int& n) {
    if (!std::isdigit(Peek())) return false;
    long long v = 0;
    while (std::isdigit(Peek())) {
      v = v * 10 + (Next() - '0');
      // Tested after each digit, so v is at most 2147483647 before it is multiplied and cannot
      // overflow a long long.
      if (v > 0x7FFFFFFF) return false;
    }
    n = static_cast<int>(v);
    return true;
  }

  // One digit of base 64 in the order 0-9, A-Z, a-z, '_', '.': 'A' is 10, 'a' is 36. The -1 for
  // other characters is left for callers to reject.
  static int Base64(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    if (c >= 'a' && c <= 'z') return c - 'a' + 36;
    if (c == '_') return 62;
    if (c == '.') return 63;
    return -1;
  }

  bool Identifier(std::string& out) {
    out.clear();
    // No digit means no identifier, which is not a failure: out is empty and the cursor has not
    // moved.
    if (!std::isdigit(Peek())) return true;
    int n = 0;
    if (!Number(n) || n <= 0) return false;
    // Compares with what is left instead of adding n to the cursor, so a huge length cannot wrap
    // round.
    if (m_text.size() - m_cursor < static_cast<size_t>(n)) return false;
    out = m_text.substr(m_cursor, static_cast<size_t>(n));
    m_cursor += static_cast<size_t>(n);
    return true;
  }

  static const char* Builtin(int c) {
    switch (c) {
      case 'b':
        return "bool";
      case 'c':
        return "char";
      case 'd':
        return "double";
      case 'e':
        return "...";
      case 'f':
        return "float";
      case 'i':
        return "int";
      case 'l':
        return "long";
      case 'r':
        return "long double";
      case 's':
        return "short";
      case 'v':
        return "void";
      case 'w':
        return "wchar_t";
      default:
        return nullptr;
    }
  }

  // One type code; code is 'b' for a built-in, 'a' for a named type, 'Q'
  // with repeat > 0 for a repeat, -1 for a character that is not a type.
  bool Type(std::string& out, int& code, int depth, int* repeat = nullptr) {
    // Nesting and the total work are bounded: back references into earlier
    // signatures and huge argument counts cannot run away.
    if (depth > 64 || ++m_steps > kMaxSteps) return false;
    out.clear();
    code = 0;
    if (AtEnd()) {
      // A name cut short still decodes: "_f.F1" becomes "f(unknown)".
      out = "unknown";
      return true;
    }
    const int c = Next();
    std::string inner;
    int innerCode = 0;
    switch (c) {
      case '.':
        out = "enum";
        return true;
      // The bound is written before the element type: "A10.d" gives "double[10]", and "A.d", with
      // no number, gives "double[]".
      case 'A': {
        std::string bracket;
        if (Peek() == '.') {
          Next();
          bracket = "[]";
        } else {
          int n = 0;
          if (!Number(n)) return false;
          bracket = "[" + std::to_string(n) + "]";
          Next();  // the separator
        }
        if (!Type(inner, innerCode, depth + 1) || innerCode == -1) return false;
        out = inner + bracket;
        return true;
      }
      case 'C':
      case 'V':
        if (!Type(inner, innerCode, depth + 1) || innerCode == -1) return false;
        out = std::string(c == 'C' ? "const" : "qualifier") + " " + inner;
        return true;
      case 'F': {
        --m_cursor;
        // A nested signature gets its own entry, so its back references count its own arguments
        // and not those of the outer one. The entry is copied before the pop, and the pop comes
        // before the test so that a failure also leaves the stack balanced.
        m_stack.push_back(DecodeData{});
        const bool ok = Signature(Top(), depth + 1);
        DecodeData entry = Top();
        m_stack.pop_back();
        if (!ok) return false;
        return Format(entry, kFormatReturn | kFormatConvention | kFormatPointer | kFormatArguments | kFormatQualifier,
                      out);
      }
      case 'M': {
        if (!Type(inner, innerCode, depth + 1) || innerCode == -1) return false;
        std::string cls;
        if (!Identifier(cls)) return false;
        out = inner + " " + cls + "::*";
        return true;
      }
      case 'P':
        if (!Type(inner, innerCode, depth + 1) || innerCode == -1) return false;
        // Format has already written "(*)" for a function type, so the pointer adds nothing there:
        // "PF1d" gives "void (*)(double)", while "Pd" gives "double*".
        out = inner.find("(*)") != std::string::npos ? inner : inner + "*";
        return true;
      case 'R':
        if (!Type(inner, innerCode, depth + 1) || innerCode == -1) return false;
        out = inner + "&";
        return true;
      case 'Q':
      // 'T' repeats one earlier argument and 'Q' several; positions count from 1. In "F3dQ21" the
      // 'Q' has count 2 and position 1, so "double" is added twice and the list is "double,
      // double, double". A count or position of 0 fails, as does a position not filled yet.
      case 'T': {
        int count = 1;
        if (c == 'Q') {
          count = Base64(Next());
          if (count <= 0) return false;
        }
        const int k = Base64(Next());
        const DecodeData& top = Top();
        if (k <= 0 || static_cast<size_t>(k - 1) >= top.arguments.size()) return false;
        out = top.arguments[static_cast<size_t>(k - 1)];
        if (c == 'Q') {
          code = 'Q';
          if (repeat) *repeat = count;
        }
        return true;
      }
      // Decodes a type that stands elsewhere in the text, at m_mark + 64 * b + d: "W1A" points 64
      // + 10 = 74 characters past the mark. The cursor then returns to just after the two digits.
      // A reference that leads back to itself is stopped by the depth limit.
      case 'W': {
        const int b = Base64(Next());
        const int d = Base64(Next());
        if (b < 0 || d < 0) return false;
        const size_t back = m_cursor;
        const size_t at = m_mark + 64 * static_cast<size_t>(b) + static_cast<size_t>(d);
        if (at >= m_text.size()) return false;
        m_cursor = at;
        const bool ok = Type(out, code, depth + 1);
        m_cursor = back;
        return ok && code != -1;
      }
      case 't':
        // The class belongs to the whole name, so it is taken from the bottom entry; inside a
        // nested signature the top entry has no class.
        if (m_stack.front().className.empty()) return false;
        out = m_stack.front().className;
        return true;
      case 'L':
      case 'S':
      case 'U': {
        const char* next = Builtin(Next());
        if (!next) return false;
        out = std::string(c == 'L' ? "long" : (c == 'S' ? "signed" : "unsigned")) + " " + next;
        code = 'b';
        return true;
      }
      default:
        break;
    }
    if (const char* b = Builtin(c)) {
      out = b;
      code = 'b';
      return true;
    }
    if (c >= '0' && c <= '9') {
      // Gives the digit back, because it is the first digit of the length that Identifier reads.
      --m_cursor;
      if (!Identifier(out)) return false;
      code = 'a';
      return true;
    }
    --m_cursor;  // not a type: stays unread
    code = -1;
    return true;
  }

  // Reads 'F', the argument count, the optional marks, the return type if one is announced, and
  // then exactly n arguments. The entry must be the top of the stack, since Type looks up back
  // references there.
  bool Signature(DecodeData& entry, int depth) {
    if (Next() != 'F') return false;
    int n = 0;
    if (!Number(n)) return false;
    if (Peek() == 'C' || Peek() == 'V') entry.qualifier = Next() == 'C' ? "const" : "qualifier";
    bool hasReturn = false;
    if (Peek() == 'r') {
      Next();
      hasReturn = true;
    }
    if (Peek() == 'a' || Peek() == 'c' || Peek() == 'i') {
      const int c = Next();
      entry.convention = c == 'a' ? "adecl" : (c == 'c' ? "cdecl" : "interrupt");
    }
    entry.returnType = "void";
    if (hasReturn) {
      std::string type;
      int code = 0;
      if (!Type(type, code, depth + 1) || code == -1) return false;
      entry.returnType = type;
    }
    // This "void" remains only when the count is 0. Otherwise the first resize to 0 removes it, so
    // a back reference in the first argument fails instead of finding it.
    entry.arguments.assign(1, "void");
    int filled = 0;
    while (filled < n) {
      std::string type;
      int code = 0, repeat = 0;
      // Back references look at the arguments filled so far.
      entry.arguments.resize(static_cast<size_t>(filled));
      const bool ok = Type(type, code, depth + 1, &repeat);
      if (!ok || code == -1) return false;
      const int count = code == 'Q' ? repeat : 1;
      // A repeat must fit the announced count: "F2dQ21" would make three arguments out of two and
      // fails.
      if (filled + count > n) return false;
      for (int i = 0; i < count; ++i) entry.arguments.push_back(type);
      filled += count;
    }
    if (n == 0) entry.arguments.assign(1, "void");
    return true;
  }

  // Joins the parts asked for, skipping empty ones. It fails only for a constructor or destructor
  // without a class, whose text is made from the class name.
  static bool Format(const DecodeData& e, int parts, std::string& out) {
    out.clear();
    if ((parts & kFormatReturn) && !e.returnType.empty()) out += e.returnType + " ";
    if ((parts & kFormatConvention) && !e.convention.empty()) out += e.convention + " ";
    const bool pointer = parts & kFormatPointer;
    if (pointer) out += "(*)";
    if (!pointer && (parts & kFormatClass) && !e.className.empty()) out += e.className + "::";
    if (!pointer && (parts & kFormatName) && !e.name.empty()) {
      if (StartsWith(e.name, ".ct")) {
        if (e.className.empty()) return false;
        out += e.className;
      } else if (StartsWith(e.name, ".dt")) {
        if (e.className.empty()) return false;
        out += "~" + e.className;
      } else {
        const char* op = nullptr;
        if (e.name[0] == '.')  // every operator code begins so
          for (const auto& o : kOperators)
            if (e.name == o.code) op = o.text;
        if (op)
          out += std::string("operator ") + op;
        else if (StartsWith(e.name, ".op"))
          out += "operator " + e.conversion;
        else
          out += e.name;
      }
    }
    if (parts & kFormatArguments) {
      out += "(";
      for (size_t i = 0; i < e.arguments.size(); ++i) {
        if (i) out += ", ";
        out += e.arguments[i];
      }
      out += ")";
    }
    if ((parts & kFormatQualifier) && !e.qualifier.empty()) out += " " + e.qualifier;
    return true;
  }

  std::string m_text;
  size_t m_cursor = 0;
  size_t m_mark = 0;
  std::deque<DecodeData> m_stack;  // references to entries survive pushes
  // Past the end of the text Type goes on giving "unknown", so a count such as "F100000" would
  // keep the argument loop running; the limit turns that into a failure.
  static constexpr int kMaxSteps = 20000;
  int m_steps = 0;
};

}  // namespace

namespace {
// A C function's name ("_name", no '.') decodes to "name()" without the
// decoder's state.
bool IsCFunctionName(const char* encoded) {
  // A lone '_' has no name after it and is left to the decoder, which rejects it.
  return encoded[0] == '_' && encoded[1] != '\0' && !std::strchr(encoded + 1, '.');
}
}  // namespace

// Same result as DecodeName, but kept in a pool text. When it returns false, out still holds what
// it held before, so the caller can keep the earlier text.
bool DecodeNameInto(const char* encoded, PoolText& out) {
  // Encoded names begin with '_' or '.': any other name (a C function's
  // without its '_') is left at once.
  if (!encoded || (encoded[0] != '_' && encoded[0] != '.')) return false;
  if (encoded[0] == '_' && encoded[1] != '\0') {
    // A C function's name (no '.'): the name without its '_', then "()",
    // made in its pool text at once.
    const char* rest = encoded + 1;
    const std::size_t n = std::strlen(rest);
    if (!std::memchr(rest, '.', n)) {
      // Three bytes more than the name: two for "()" and one for the terminator, which the second
      // copy brings along. "_main" has n = 4 and takes 7 bytes.
      char* text = AllocTextBytes(static_cast<int>(n + 3));
      if (text) {
        std::memcpy(text, rest, n);
        std::memcpy(text + n, "()", 3);
      }
      out.Adopt(text);
      return true;
    }
  }
  CString decoded;
  if (!DecodeName(encoded, decoded)) return false;
  // Copies the text, as decoded ends with this function.
  out.Set(decoded);
  return true;
}

int DecodeName(const char* encoded, CString& out) {
  // Emptied before anything is tried, so a return of 0 leaves no text from an earlier call.
  out.Empty();
  if (!encoded) return 0;
  if (IsCFunctionName(encoded)) {
    out = CString(encoded + 1);
    out += "()";
    return 1;
  }
  Decoder decoder(encoded);
  std::string text;
  if (!decoder.Whole(text)) return 0;
  out = CString(text);
  return 1;
}

// Swaps '.' for '?' in encoded names: "_get.3FooF1d" becomes "_get?3FooF1d". Names with another
// first character stay as they are, and null gives an empty text.
CString TypingForm(const char* linkName) {
  CString form(linkName ? linkName : "");
  if (linkName && (linkName[0] == '_' || linkName[0] == '.')) form.Replace('.', '?');
  return form;
}

// Undoes TypingForm. It tests for '_' or '?' because a leading '.' has become '?' by then. The two
// must change together, and the way back is exact only for link names that held no '?' themselves.
CString LinkForm(const char* name) {
  CString form(name ? name : "");
  if (name && (name[0] == '_' || name[0] == '?')) form.Replace('?', '.');
  return form;
}

// ---- overload sets ----

COverloadFunctionManager::~COverloadFunctionManager() { m_functions.Detach(); }

int COverloadFunctionManager::Add(OIFun* function) {
  if (!function) return 0;
  // The set takes its name from the first function added; later ones do not change it.
  if (m_functions.GetCount() == 0) m_name.Set(function->m_name.Get());
  m_functions.Add(function);
  return 1;
}

int COverloadFunctionManager::GetSignature(std::int32_t index, CString& text) const {
  OIFun* f = m_functions.GetAt(index);
  if (!f) return 0;
  // A function that could not be decoded is shown by its link name, and FindBySignature accepts
  // that form too.
  text = f->m_decodedName.Empty() ? f->m_name.Get() : f->m_decodedName.Get();
  return 1;
}

// Two passes, so that a decoded match with an address wins over a link-name match, whatever the
// order in the set. The second pass takes only functions without a decoded name and does not ask
// for an address.
OIFun* COverloadFunctionManager::FindBySignature(const char* text) const {
  if (!text) return nullptr;
  for (std::int32_t i = 0; i < m_functions.GetCount(); ++i) {
    OIFun* f = m_functions.GetAt(i);
    if (f->m_decodedName.Get() && std::strcmp(f->m_decodedName.Get(), text) == 0 && f->m_start != kNoAddress) return f;
  }
  for (std::int32_t i = 0; i < m_functions.GetCount(); ++i) {
    OIFun* f = m_functions.GetAt(i);
    if (f->m_decodedName.Empty() && f->m_name.Get() && std::strcmp(f->m_name.Get(), text) == 0) return f;
  }
  return nullptr;
}

// Counts by address alone, so the result can be larger than the number of names GetSignatures
// lists.
std::int32_t COverloadFunctionManager::CountDefined() const {
  std::int32_t n = 0;
  for (std::int32_t i = 0; i < m_functions.GetCount(); ++i)
    if (m_functions.GetAt(i)->m_start != kNoAddress) ++n;
  return n;
}

int COverloadFunctionManager::GetSignatures(CStringArray& names) const {
  if (m_functions.GetCount() == 0) return 0;
  const bool several = m_functions.GetCount() >= 2;
  for (std::int32_t i = 0; i < m_functions.GetCount(); ++i) {
    OIFun* f = m_functions.GetAt(i);
    // With two or more functions in the set, one must also be marked as overloaded to be listed.
    // Since entries are skipped, a position in names is not an index for GetSignature; go back
    // through FindBySignature.
    if (f->m_start == kNoAddress || (several && !f->m_overloaded)) continue;
    const char* text = f->m_decodedName.Empty() ? f->m_name.Get() : f->m_decodedName.Get();
    names.Add(text ? text : "");
  }
  // Means that the set has functions, not that names were added: 1 comes back even when every one
  // was skipped.
  return 1;
}

}  // namespace objread
