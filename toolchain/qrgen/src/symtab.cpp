// Symbol and type tables: the symbol lines of the intermediate text, the
// lookups of the operand reader, the per-function variable arrays and the
// type queries.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "gen.h"
#include "select.h"

namespace qrgen {

namespace {

// Reads the symbol records of the intermediate text and builds the Ty and Sym objects that the
// rest of the generator works on. InputSym picks a reader by the record's first character; the
// readers put types into two number-keyed tables and symbols into linked lists of Gen, and some
// write directives or data at once. The lookups then count uses, and MakeSymTable turns the lists
// into arrays of the symbols in use. InitTypes has to run before the first record, because records
// refer to the predefined types by number. ResetFunctionTables starts a function afresh, while
// outside symbols and types below 40000 stay.
constexpr const char* kBasicNames[12] = {"VOID", "SCHAR", "UCHAR", "SSHORT", "USHORT", "SINT",
                                         "UINT", "SLONG", "ULONG", "FLOAT",  "DOUBLE", "LDOUBLE"};
// The low two bits give the size (1 byte, 2 word, 3 long), 4 marks unsigned, and 8 to 10 are the
// floating types. Several names share a code: SSHORT and SINT are both 2, so a search by code
// finds SSHORT first.
constexpr std::uint8_t kBasicCodes[12] = {0, 1, 5, 2, 6, 2, 6, 3, 7, 8, 9, 10};
constexpr std::uint8_t kBasicSizes[12] = {0, 1, 1, 2, 2, 2, 2, 4, 4, 4, 8, 10};

// Rows are section kinds. The first four columns are section indices 0 to 3, but the last two
// belong to indices 12 and 13; InitTypes does that mapping.
const char* const kSectionNames[4][6] = {
    {"t_code", "n_code", "f_code", "c_code", "near_pic", "far_pic"},
    {"t_data", "n_data", "f_data", "c_data", "near_pid_data", "far_pid_data"},
    {"t_area", "n_area", "f_area", "c_area", "near_pid_area", "far_pid_area"},
    {"t_const", "n_const", "f_const", "c_const", "near_pid_data", "far_pid_data"},
};

// Aggregates (0x80) and floating values (0x08) get class 6 whatever their storage; storage 2
// matters just for the others.
std::uint8_t AllocClassOf(std::uint16_t word, int storage) {
  if (word & 0x88) return 6;
  return storage == 2 ? 13 : 5;
}

// A name that already starts with a quote is passed through, and a null name gives an empty pair
// of quotes.
std::string Quoted(const char* name) {
  std::string s = name ? name : "";
  if (!s.empty() && s.front() == '"') return s;
  return "\"" + s + "\"";
}

// Numbers from 64 to 39999 belong to the unit and higher ones to the current function, whose table
// ResetFunctionTables clears. FindType splits at the same 40000, so both must change together.
Ty* NewType(Gen& g, long n) {
  if (n < 64 || n > 0xFFFF) g.msg.put(763, static_cast<unsigned>(g.recordLine), static_cast<unsigned>(n));
  bool unit = n < 40000;
  // A line written again (a struct that got its body after its first use)
  // changes the entry in place, for the types already built on it.
  if (unit) {
    auto known = g.unitTypes.find(static_cast<std::uint16_t>(n));
    if (known != g.unitTypes.end()) {
      *known->second = Ty{};
      // Clearing the entry also cleared its number, so it is set again. The object's address stays
      // the same, which keeps the base pointers of other types valid.
      known->second->number = static_cast<std::uint16_t>(n);
      return known->second;
    }
  }
  Ty* t = g.arenas.make<Ty>(unit ? kArenaUnit : kArenaFuncText);
  t->number = static_cast<std::uint16_t>(n);
  (unit ? g.unitTypes : g.funcTypes)[t->number] = t;
  return t;
}

// The low byte holds the basic code and the qualifier bits. Pointers and arrays copy this byte of
// their base into the high byte of their own word, so code can learn the pointee's kind without
// following base.
std::uint8_t Attr(const Ty* t) { return static_cast<std::uint8_t>(t->word & 0xFF); }

// Skips white space (line ends too) before a member's ","; anything else
// there is "member".
void MemberStart(Gen& g) {
  for (;;) {
    int c = NextChar(g);
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
    if (c == ',') return;
    SyntaxError(g, "member");
  }
}

// The letter after the number selects the form of the record. Base types are looked up before
// NewType is called, so they must have been defined by earlier records. The directive text d is
// built along the way in every case but written only with debug flag 0x02.
void TypeLine(Gen& g, long number) {
  std::string letter = ReadField(g, 1);
  if (letter.empty()) SyntaxError(g, "unknown type");
  bool directive = g.opt.debugFlags & 0x02;
  char buf[256];
  std::string d;
  std::snprintf(buf, sizeof buf, "\tsymbol_t %u,", static_cast<unsigned>(number));
  d = buf;
  Ty* t = nullptr;
  char l = letter[0];
  switch (l) {
    case 'a': {
      Ty* base = FindType(g, ReadNumberField(g, "getNum"));
      long dims = ReadNumberField(g, "getNum");
      t = NewType(g, number);
      // Bit 0x40 in the class marks the types whose size is in bigSize; the size queries test that
      // bit.
      t->cls = 0x41;
      std::uint8_t ea = Attr(base);
      // A const element makes the array const as well. For an array of const SCHAR (word 0x11) the
      // result is 0x1197: 0x97 for the array and 0x11 for its element.
      t->word = static_cast<std::uint16_t>(((ea & 0x10) ? 0x97 : 0x87) | (ea << 8));
      t->base = base;
      std::uint64_t size = TypeStorageSize(base);
      std::snprintf(buf, sizeof buf, "Z,\"\",%u,%ld", static_cast<unsigned>(base->number), dims);
      d += buf;
      for (long i = 0; i < dims; ++i) {
        if (g.terminator == '\n') SyntaxError(g, "getLNum");  // fewer dimensions than counted
        long dim = ReadNumberField(g, "getLNum");
        // A dimension of -1 makes the size 0, and later dimensions can't change that, as they
        // multiply a zero. Otherwise the product runs over the dimensions: 2-byte elements in
        // [3][4] give 2*3*4 = 24.
        if (dim == -1)
          size = 0;
        else
          size *= static_cast<std::uint32_t>(dim);
        std::snprintf(buf, sizeof buf, ",\"\",%ld,0", dim);
        d += buf;
      }
      t->bigSize = static_cast<std::uint32_t>(size);
      break;
    }
    case 'b': {
      Ty* base = FindType(g, ReadNumberField(g, "getNum"));
      // The front end writes the field's bit position (from the most
      // significant bit of its unit) before its width.
      long offset = ReadNumberField(g, "getNum"), width = ReadNumberField(g, "getNum");
      t = NewType(g, number);
      t->cls = 4;
      t->word = static_cast<std::uint16_t>(base->word | 0x40);
      // The size is that of the base type, the unit that holds the field, and not one derived from
      // the width.
      t->size = base->size;
      t->base = base;
      t->width = static_cast<std::uint8_t>(width);
      t->offset = static_cast<std::uint8_t>(offset);
      // The directive wants the width first, the reverse of the order in which the record gives
      // them.
      std::snprintf(buf, sizeof buf, "g%c,%ld,%ld", (TypeCode(base->word) & 4) ? 'u' : 's', width, offset);
      d += buf;
      break;
    }
    case 'c':
    case 'v':
    case 'i': {
      Ty* base = FindType(g, ReadNumberField(g, "getNum"));
      t = NewType(g, number);
      *t = *base;
      t->number = static_cast<std::uint16_t>(number);
      // The base was copied whole, so the number, class and word must be set after the copy. The
      // qualified type keeps a pointer to its base, which the type queries follow.
      t->cls = l == 'c' ? 2 : l == 'v' ? 3 : 5;
      // 'c' sets the const bit 0x10. 'v' and 'i' both set 0x20, so an 'i' type is treated as
      // volatile too; it differs by its class and by the address read next.
      t->word = static_cast<std::uint16_t>(base->word | (l == 'c' ? 0x10 : 0x20));
      t->base = base;
      if (l == 'i') t->address = static_cast<std::uint32_t>(ReadNumberField(g, "getLNum"));
      std::snprintf(buf, sizeof buf, "n%c,%u,0", l == 'c' ? 'c' : 'v', static_cast<unsigned>(base->number));
      d += buf;
      break;
    }
    case 'o':
    case 'p': {
      Ty* base = FindType(g, ReadNumberField(g, "getNum"));
      long level = ReadNumberField(g, "getNum");
      t = NewType(g, number);
      bool nearPtr = l == 'o';
      t->cls = nearPtr ? 18 : 17;
      t->size = nearPtr ? 2 : 4;
      // With one level of pointer the high byte describes the pointee: a far pointer to UCHAR gets
      // 0x0507. With more levels the pointee is itself a pointer, and 7 stands for it.
      std::uint8_t high = level == 1 ? Attr(base) : 7;
      t->word = static_cast<std::uint16_t>((nearPtr ? 6 : 7) | (high << 8));
      t->base = base;
      std::snprintf(buf, sizeof buf, "%c,%u,%ld", l - 'a' + 'A', static_cast<unsigned>(base->number), level);
      d += buf;
      break;
    }
    case 'l':
    case 'm': {
      Ty* base = FindType(g, ReadNumberField(g, "getNum"));
      t = NewType(g, number);
      t->word = static_cast<std::uint16_t>(static_cast<std::uint8_t>(l) | (Attr(base) << 8));
      t->base = base;
      std::snprintf(buf, sizeof buf, "%c,%u,1", l - 'a' + 'A', static_cast<unsigned>(base->number));
      d += buf;
      break;
    }
    case 'n': {
      std::string name = ReadField(g, 1026);
      long count = ReadNumberField(g, "getNum");
      int code = 2;
      if (g.opt.enumSmall) {
        long vc = ReadNumberField(g, "getNum");
        // The field is a predefined type number: 2 (SCHAR) gives code 1, 3 (UCHAR) gives 5, and 5
        // or 7 (USHORT, UINT) give 6. Other values, and records read without enumSmall, leave the
        // signed 16-bit code 2.
        code = vc == 2 ? 1 : vc == 3 ? 5 : (vc == 5 || vc == 7) ? 6 : 2;
      }
      t = NewType(g, number);
      t->cls = 1;
      t->word = static_cast<std::uint16_t>(code);
      t->size = (code == 1 || code == 5) ? 1 : 2;
      t->name = g.arenas.strdup(kArenaUnit, name);
      // Maps the code back to a type number for the directive. The trip isn't exact: field 7
      // becomes code 6 and is shown as 5.
      int sizeCode = code == 1 ? 2 : code == 5 ? 3 : code == 6 ? 5 : 4;
      d += "N," + name;
      std::snprintf(buf, sizeof buf, ",%d,%ld", sizeCode, count);
      d += buf;
      // The members go into the directive text but are not kept in the Ty. They must still be
      // read, since a list may run over several lines and the next record starts behind it.
      for (long i = 0; i < count; ++i) {
        MemberStart(g);
        std::string member = ReadField(g, 1026);
        long value = ReadNumberField(g, "getLNum");
        std::snprintf(buf, sizeof buf, ",%ld,0", value);
        d += "," + member + buf;
      }
      break;
    }
    case 's':
    case 'u': {
      std::string name = ReadField(g, 1026);
      long size = ReadNumberField(g, "getLNum");
      long count = ReadNumberField(g, "getNum");
      t = NewType(g, number);
      t->cls = l == 's' ? 0x42 : 0x43;
      t->word = 0x87;
      // The size is taken from the record and not worked out from the members.
      t->bigSize = static_cast<std::uint32_t>(size);
      t->name = g.arenas.strdup(kArenaUnit, name);
      // An unnamed member (a padding bit-field) has no name the object
      // module could carry: the directive lists the named members only.
      std::string members;
      long named = 0;
      for (long i = 0; i < count; ++i) {
        MemberStart(g);
        std::string member = ReadField(g, 1026);
        // The member's type number is printed without a lookup, so a member may name a type that
        // has no record yet.
        long type = ReadNumberField(g, "getNum");
        long offset = ReadNumberField(g, "getLNum");
        if (member == "\"\"") continue;
        ++named;
        std::snprintf(buf, sizeof buf, ",%ld,%lu", type, static_cast<unsigned long>(offset));
        members += "," + member + buf;
      }
      // The count of named members stands before the list, so the list is gathered apart and
      // joined here.
      std::snprintf(buf, sizeof buf, ",%ld,%ld", size, named);
      d += std::string(1, l == 's' ? 'S' : 'U') + "," + name + buf + members;
      break;
    }
    case 't': {
      std::string name = ReadField(g, 1026);
      Ty* base = FindType(g, ReadNumberField(g, "getNum"));
      t = NewType(g, number);
      *t = *base;
      // A typedef is a copy of its base with its own number and name. The class stays that of the
      // base, so the queries treat it as the base type without an extra step.
      t->number = static_cast<std::uint16_t>(number);
      t->name = g.arenas.strdup(kArenaUnit, name);
      std::snprintf(buf, sizeof buf, ",%u,0", static_cast<unsigned>(base->number));
      d += "T," + name + buf;
      break;
    }
    case 'x': {
      // The function's name comes first, quoted.
      std::string name, kindField = ReadField(g, 1026);
      if (!kindField.empty() && kindField[0] == '"') {
        name = kindField;
        kindField = ReadField(g, 64);
      }
      std::uint8_t kind = 0;
      long kindNumber = 0;
      if (!kindField.empty() && (std::isdigit(static_cast<unsigned char>(kindField[0])) || kindField[0] == '-')) {
        // A numeric kind gets class 0x84 and keeps its number; a negative number is shown as 255
        // in the directive. The letters map to the other classes, which all have bit 0x80, the
        // mark of a function type.
        kind = 0x84;
        kindNumber = std::strtol(kindField.c_str(), nullptr, 10);
      } else if (kindField.size() == 1 && std::strchr("aceir", kindField[0])) {
        char k = kindField[0];
        kind = k == 'a' ? 0x81 : k == 'c' ? 0x82 : k == 'e' ? 0x85 : k == 'i' ? 0x83 : 0x86;
      } else {
        SyntaxError(g, "function type");
      }
      Ty* ret = FindType(g, ReadNumberField(g, "getNum"));
      long f = ReadNumberField(g, "getNum");
      // The count is kept in the type's size byte.
      if (f < -128 || f > 127) SyntaxError(g, "function type");
      t = NewType(g, number);
      t->cls = kind;
      t->size = static_cast<std::uint8_t>(static_cast<std::int8_t>(f));
      t->word = 7;
      t->base = ret;
      t->kindNumber = static_cast<std::int32_t>(kindNumber);
      t->name = g.arenas.strdup(kArenaUnit, name);
      if (kind == 0x84)
        std::snprintf(buf, sizeof buf, "x%ld,", kindNumber < 0 ? 255L : kindNumber);
      else
        std::snprintf(buf, sizeof buf, "x%c,", kindField[0]);
      d += buf;
      d += name;
      long shown = f;
      std::string params;
      // A count of 0 or more makes this the type of the current function, and one line per
      // parameter follows. OutsideLine later recognises the definition by comparing its type with
      // g.funcType. A negative count is stored but reads no parameters.
      if (f >= 0) {
        g.funcKind = kind;
        g.funcKindNumber = static_cast<std::int32_t>(kindNumber);
        g.funcType = t;
        g.retSym->type = ret;
        g.retSym->word = ret->word;
        g.params.assign(static_cast<std::size_t>(f), nullptr);
        g.paramCount = static_cast<int>(f);
        // Counts the parameters really kept. It can fall behind i, so positions and register
        // choice are based on it and not on the line number within the list.
        int filled = 0;
        for (long i = 0; i < f; ++i) {
          g.recordLine = g.lineCounter;
          // Two leading characters of the parameter's line are passed over; message 756 reports
          // input that ends here.
          if (NextChar(g) < 0 || NextChar(g) < 0) g.msg.put(756, g.funcName.c_str());
          std::string pname = ReadField(g, 1026);
          long ptype = ReadNumberField(g, "getNum");
          long storage = ReadNumberField(g, "getNum");
          if (g.terminator != '\n') SkipLine(g);
          bool empty = pname == "\"\"";
          // An unnamed entry of type 0 is no parameter: it gets no symbol and no place in
          // g.params, and the count in the directive goes down by one.
          if (empty && ptype == 0) {
            --g.paramCount;
            --shown;
            std::snprintf(buf, sizeof buf, ",%s,%u,0", pname.c_str(), 17u);
            params += buf;
            continue;
          }
          Ty* pt = FindType(g, ptype);
          Sym* p = g.arenas.make<Sym>(kArenaFunc);
          p->kind = SymKind::kParam;
          p->index = static_cast<std::uint8_t>(filled + 1);
          p->number = static_cast<std::uint16_t>(filled);
          p->type = pt;
          p->word = pt->word;
          p->storage = static_cast<std::uint8_t>(storage);
          if (empty)
            g.hiddenParam = true;
          else
            p->name = g.arenas.strdup(kArenaFuncText, pname);
          if ((p->word & 0x80) && filled < 3) {
            std::uint32_t size = TypeStorageSize(pt);
            if (size <= 4) {
              // A small aggregate among the first three parameters gets a size code in its word,
              // so it can be handled like a scalar of that size: 3 or 4 bytes give 0x83 and 2
              // bytes give 0x82. Bit 0x80 stays set, so AllocClassOf still returns 6.
              int code = size == 0 ? 0 : size == 1 ? 1 : size == 2 ? 2 : 3;
              p->word = static_cast<std::uint16_t>((p->word & 0xFF00) | 0x80 | code);
            }
          }
          p->allocClass = AllocClassOf(p->word, static_cast<int>(storage));
          // Parameters of kind 'a' functions have their place chosen by SetParaReg from the slot
          // number; those of the other kinds get passing 2.
          if (kind == 0x81)
            SetParaReg(g, p, filled);
          else
            p->passing = 2;
          g.params[filled++] = p;
          std::snprintf(buf, sizeof buf, ",%s,%ld,0", pname.c_str(), ptype);
          params += buf;
        }
        // The vector was sized for the announced count. Cutting it to the kept parameters removes
        // the null slots at its end.
        g.params.resize(static_cast<std::size_t>(filled));
        g.paramCount = filled;
      }
      std::snprintf(buf, sizeof buf, ",%u,%ld", static_cast<unsigned>(ret->number), f < 0 ? f : shown);
      d += buf;
      d += params;
      break;
    }
    default:
      SyntaxError(g, "unknown type");
  }
  if (g.terminator != '\n') SkipLine(g);
  if (directive) g.out.write(d + "\n");
}

void AutoLine(Gen& g) {
  long n = ReadNumberField(g, "getNum");
  std::string name = ReadField(g, 1026);
  Ty* t = FindType(g, ReadNumberField(g, "getNum"));
  long storage = ReadNumberField(g, "getNum");
  long level = ReadNumberField(g, "getNum");
  if (g.terminator != '\n') SkipLine(g);
  Sym* s = g.arenas.make<Sym>(kArenaFunc);
  s->kind = SymKind::kAuto;
  s->number = static_cast<std::uint16_t>(n);
  s->name = g.arenas.strdup(kArenaFuncText, name);
  s->type = t;
  s->word = t->word;
  s->storage = static_cast<std::uint8_t>(storage);
  s->scopeLevel = static_cast<std::uint16_t>(level);
  s->allocClass = AllocClassOf(s->word, static_cast<int>(storage));
  // New symbols go to the front, so the list runs from newest to oldest; MakeSymTable turns it
  // round. The same holds for statics and temps.
  s->link = g.autos;
  g.autos = s;
  ++g.autoCount;
  if (g.innerScope) g.innerScope->flags |= 0x01;
  if (g.opt.debugFlags & 0x02)
    g.out.printf("\tsymbol_n %s,%u,%ld,%ld\n", name.c_str(), static_cast<unsigned>(t->number), storage, level);
}

void TempLine(Gen& g) {
  long n = ReadNumberField(g, "getNum");
  Ty* t = FindType(g, ReadNumberField(g, "getNum"));
  if (g.terminator != '\n') SkipLine(g);
  Sym* s = g.arenas.make<Sym>(kArenaFunc);
  s->kind = SymKind::kTemp;
  s->number = static_cast<std::uint16_t>(n);
  s->type = t;
  s->word = t->word;
  // Temporaries have no storage field, so class 13 can't occur here.
  s->allocClass = (s->word & 0x88) ? 6 : 5;
  s->link = g.temps;
  g.temps = s;
  ++g.tempCount;
}

// The data symbol directive of a static or outside symbol.
void DataSymbolDirective(Gen& g, const Sym* s, int dkind, unsigned b) {
  std::string name = s->kind == SymKind::kOutside ? Quoted(s->display ? s->display : s->name) : Quoted(s->name);
  g.out.printf("\tsymbol_a %s,%d,0,%u\n", name.c_str(), dkind, b);
}

// True when another symbol record follows, its leading blank already read.
bool StaticLine(Gen& g) {
  long n = ReadNumberField(g, "getNum");
  std::string name = ReadField(g, 1026);
  Ty* t = FindType(g, ReadNumberField(g, "getNum"));
  long storage = ReadNumberField(g, "getNum");
  long debug = ReadNumberField(g, "getNum");
  // The record counts section indices from 1. A value out of range falls back to the data model.
  long index = ReadNumberField(g, "getNum") - 1;
  int kind = 1;
  if (g.terminator != '\n') {
    std::string k = ReadField(g, 1025);
    if (!k.empty() && std::isdigit(static_cast<unsigned char>(k[0]))) kind = k[0] - '0';
    if (g.terminator != '\n') SkipLine(g);
  }
  if (index < 0 || index > 13) index = g.opt.dataModel;
  Sym* s = g.arenas.make<Sym>(kArenaFunc);
  s->kind = SymKind::kStatic;
  // A static has two numbers: a running one from 0 for each function, and sNumber, the one in the
  // text. SymStatSch searches by sNumber and the S label is made from it.
  s->number = g.nextStaticNumber++;
  s->sNumber = static_cast<std::uint16_t>(n);
  s->name = name == "\"\"" ? nullptr : g.arenas.strdup(kArenaFuncText, name);
  s->type = t;
  s->word = t->word;
  s->storage = static_cast<std::uint8_t>(storage);
  s->debugNumber = static_cast<std::uint16_t>(debug);
  s->section = static_cast<std::uint8_t>(index);
  s->pic = index == 12 ? 2 : index == 13 ? 4 : 0;
  s->link = g.statics;
  g.statics = s;
  ++g.staticCount;
  if ((g.opt.debugFlags & 0x02) && s->name)
    g.out.printf("\tsymbol_n %s,%u,%ld,%ld\n", s->name, static_cast<unsigned>(t->number), storage, debug);
  // The first position-independent data symbol selects the area section, once; the flag is shared
  // with OutsideLine.
  if ((index == 12 || index == 13) && !g.pidAreaSelected) {
    g.pidAreaSelected = true;
    OutSec(g, kSecArea, 12);
  }
  char label[16];
  std::snprintf(label, sizeof label, "S%ld", n);
  // An I/O variable has a fixed address from its type and reserves space without initial data, so
  // no data record is read and the answer is false.
  if (kind == kSecIo) {
    std::string io = "_" + Unquoted(s->name);
    OutIoSection(g, io.c_str(), Unquoted(s->name).c_str(), t->address);
    OutLabel(g, label, 5);
    g.out.printf("\tdsb %lu\n", static_cast<unsigned long>(TypeStorageSize(t)));
    return false;
  }
  return OutData(g, s, static_cast<int>(index), kind, false);
}

void SectionLine(Gen& g) {
  NextChar(g);
  int k = NextChar(g);
  if (k < '0' || k > '9') SyntaxError(g, "symSection");
  int kind = k - '0';
  NextChar(g);
  std::string name = ReadField(g, 1025);
  int index = 2;
  bool hasAddress = false;
  long address = 0;
  if (g.terminator == ',') {
    std::string f = ReadField(g, 1025);
    // The field after the name is either an address or a model word. For a word the first letter
    // decides ('t' 0, 'n' 1, 'c' 3, any other lower-case letter 2), and an address may still
    // follow.
    if (!f.empty() && std::isdigit(static_cast<unsigned char>(f[0]))) {
      hasAddress = true;
      address = std::strtol(f.c_str(), nullptr, 10);
    } else if (!f.empty() && f[0] >= 'a' && f[0] <= 'z') {
      index = f[0] == 'c' ? 3 : f[0] == 'n' ? 1 : f[0] == 't' ? 0 : 2;
      if (g.terminator == ',') {
        std::string a = ReadField(g, 1025);
        if (a.empty() || !std::isdigit(static_cast<unsigned char>(a[0]))) SyntaxError(g, "symSection");
        hasAddress = true;
        address = std::strtol(a.c_str(), nullptr, 10);
      }
    } else {
      SyntaxError(g, "symSection");
    }
  }
  if (g.terminator != '\n') SkipLine(g);
  // The kind indexes the arrays used below, so it must be checked before them.
  if (kind >= kSecKinds) SyntaxError(g, "symSection");
  SectionName* s = FindSection(g, name);
  if (!s) s = AddSection(g, name, kind, index);
  if (kind == kSecIo) {
    g.ioSectionName = s->name;
    return;
  }
  if (hasAddress) {
    // An absolute section stays in force for its kind until a record of that kind comes without an
    // address. New outside symbols without a named section are put into it meanwhile.
    g.absolute[kind] = s;
    g.absoluteAddress[kind] = static_cast<std::uint32_t>(address);
    OutSecAbs(g, kind, s->name, static_cast<std::uint32_t>(address));
    return;
  }
  if (g.absolute[kind]) {
    g.absolute[kind] = nullptr;
    // Forgets the selected section, so the absolute one that has just ended isn't taken for a
    // section still open.
    if (g.curSecKind == kind) g.curSecKind = g.curSecIndex = -1;
  }
  if (kind <= kSecConst && g.current[kind][index] == s) return;
  if (kind <= kSecConst) g.current[kind][index] = s;
  OutSecDirective(g, s, kind, index, ModelWord(index));
}

// True when another symbol record follows, its leading blank already read.
bool OutsideLine(Gen& g) {
  std::string name = ReadField(g, 1025);
  std::string display = ReadField(g, 1026);
  Ty* t = FindType(g, ReadNumberField(g, "getNum"));
  long storage = ReadNumberField(g, "getNum");
  long debug = ReadNumberField(g, "getNum");
  long index = ReadNumberField(g, "getNum") - 1;
  std::string secField;
  if (g.terminator != '\n') secField = ReadField(g, 1025);
  if (g.terminator != '\n') SkipLine(g);
  if (index < 0 || index > 13) index = 2;
  int kind = 1;
  // The last field is either a section name, if it starts with a letter, or a digit for the
  // section kind. Without it the kind is 1, data.
  bool named = !secField.empty() && std::isalpha(static_cast<unsigned char>(secField[0]));
  if (!named && !secField.empty() && std::isdigit(static_cast<unsigned char>(secField[0]))) kind = secField[0] - '0';
  bool isFunction = (t->cls & 0x80) != 0;
  // A function type alone isn't enough for a definition: its parameter count must not be negative
  // and it must be the type that the last such type record made current.
  bool defining = isFunction && static_cast<std::int8_t>(t->size) >= 0 && t == g.funcType;

  std::uint16_t h = 0;
  // Wraps at 16 bits. "_a" gives 97 + 2*95 = 287, bucket 287 % 16 = 15. The lookup below uses the
  // map; the hash decides the chain and the order in which MakeSymTable sorts.
  for (unsigned char c : name) h = static_cast<std::uint16_t>(c + 2 * h);
  auto known = g.outsideByName.find(name);
  Sym* s = known == g.outsideByName.end() ? nullptr : known->second;
  bool isNew = s == nullptr;
  if (s) {
    // Storage 6 is an extern declaration and leaves the state of a known symbol alone. Otherwise a
    // symbol that was so far just declared (9 or 10) takes the new storage, and state 12 is
    // reported with the name's first character left off.
    if (storage != 6) {
      if (s->state == 9 || s->state == 10)
        s->state = static_cast<std::uint8_t>(storage);
      else if (s->state == 12)
        g.msg.put(262, name.c_str() + 1);
    }
  } else {
    s = g.arenas.make<Sym>(kArenaGlobal);
    s->kind = SymKind::kOutside;
    s->name = g.arenas.strdup(kArenaUnit, name);
    s->hash = h;
    s->chain = g.outsideHash[h % 16];
    g.outsideHash[h % 16] = s;
    g.outsideByName.emplace(name, s);
    s->state = static_cast<std::uint8_t>(storage);
    s->section = static_cast<std::uint8_t>(index);
    // The section is settled when the symbol is first seen: a named one first, then the absolute
    // one of the kind, then the current one. Later records for the same symbol don't move it.
    if (named) {
      s->secName = FindSection(g, secField);
      if (!s->secName) s->secName = AddSection(g, secField, isFunction ? kSecCode : kSecData, static_cast<int>(index));
    } else if (kind < kSecKinds && g.absolute[kind]) {
      s->secName = g.absolute[kind];
    } else if (kind <= kSecConst) {
      s->secName = g.current[kind][index];
    }
    s->declId = static_cast<std::uint16_t>(g.outsideDecl.size());
    // declId is cut to 16 bits while declOrder holds 32, so the sort in MakeSymTable relies on
    // declOrder.
    s->declOrder = static_cast<std::uint32_t>(g.outsideDecl.size());
    g.outsideDecl.push_back(s);
    if (kind == 0)
      s->pic = index == 12 ? 1 : index == 13 ? 3 : 0;
    else
      s->pic = index == 12 ? 2 : index == 13 ? 4 : 0;
  }
  // The same symbol may enter this list twice, here and in SymbolSch. That does no harm, as the
  // reset can be repeated and MakeSymTable skips symbols it has already taken.
  if (g.inFunction) g.outsideTouched.push_back(s);
  s->storage = static_cast<std::uint8_t>(storage);
  s->debugNumber = static_cast<std::uint16_t>(debug);
  s->display = g.arenas.strdup(kArenaUnit, display);
  s->type = t;
  s->word = static_cast<std::uint16_t>(t->word | (kind == kSecConst ? 0x10 : 0));
  // Remembers the type given outside functions. A redeclaration inside a function may change the
  // type for that function, and ResetFunctionTables puts this one back.
  if (!g.inFunction && !defining) {
    s->declType = t;
    s->declWord = s->word;
  }
  if ((g.opt.debugFlags & 0x02) && (isNew || defining))
    g.out.printf("\tsymbol_n %s,%u,%ld,%ld\n", display.c_str(), static_cast<unsigned>(t->number), storage, debug);
  if (isFunction) {
    if (defining) {
      if ((index == 12 || index == 13) && !g.picCodeSelected) {
        g.picCodeSelected = true;
        OutSec(g, kSecCode, 12);
      }
      if (index < 12) {
        // The function's own section index becomes the code model for what is generated from here
        // on. Section, debug directives and label go out at once, in this order.
        g.opt.codeModel = static_cast<std::uint8_t>(index);
        OutSec(g, kSecCode, static_cast<int>(index));
        if (g.opt.debugFlags & 0x02) DataSymbolDirective(g, s, storage == 4 ? 8 : 4, 0);
        if (g.opt.debugFlags & 0x01) OutLineColDir(g, g.curLine, g.curColumn);
        OutLabel(g, s->name, static_cast<int>(storage));
      } else {
        g.opt.codeModel = static_cast<std::uint8_t>(index);
        // For a position-independent function no label is written here; the symbol is kept in
        // g.picFunction instead.
        g.picFunction = s;
      }
      s->state = 8;
    } else if (isNew) {
      s->state = (storage == 4 || storage == 6) ? 10 : 11;
    }
    return false;
  }
  if ((index == 12 || index == 13) && !g.pidAreaSelected) {
    g.pidAreaSelected = true;
    OutSec(g, kSecArea, 12);
  }
  if (g.opt.debugFlags & 0x08) {
    s->declFile = g.currentFile;
    s->declLine = g.curLine;
  }
  if (kind != kSecIo) return OutData(g, s, static_cast<int>(index), named ? 0 : kind, true);
  // State 7 means the variable is defined here and 14 that it is extern. Once the state is 7, a
  // later extern record doesn't take it back.
  if (isNew || s->state != 7) s->state = storage == 6 ? 14 : 7;
  // The address comes from the type, and class 5 is the one whose record carries an address.
  if (t->cls != 5) SyntaxError(g, "notTY_IO");
  if (storage == 6) {
    g.out.printf("\textern %s %s\n", ModelWord(static_cast<int>(index)), s->name);
  } else {
    OutIoSection(g, s->name, display.c_str(), t->address);
    OutLabel(g, s->name, static_cast<int>(storage));
    g.out.printf("\tdsb %lu\n", static_cast<unsigned long>(TypeStorageSize(t)));
  }
  return false;
}

}  // namespace

const char* ClassWord(int kind) {
  switch (kind) {
    case kSecCode:
      return "code";
    case kSecConst:
    case kSecConstAlign1:
      return "romdata";
    default:
      return "data";
  }
}

const char* ModelWord(int index) {
  switch (index) {
    case 0:
      return "small";
    case 1:
      return "medium";
    case 2:
    case 3:
    case 12:
    case 13:
      return "large";
    default:
      return "";
  }
}

const char* RuntimeModelWord(const Gen& g) { return g.opt.minimumMode() ? ModelWord(1) : ModelWord(2); }

// Compares names alone, not kind or index, so the newest section of a name is found whatever it
// was made for.
SectionName* FindSection(Gen& g, const std::string& name) {
  for (SectionName* s = g.sectionNames; s; s = s->link)
    if (name == s->name) return s;
  return nullptr;
}

// Does not look for an existing entry. InitTypes adds near_pid_data and far_pid_data twice, for
// data and for constants; FindSection then returns the constant one, which was added later.
SectionName* AddSection(Gen& g, const std::string& name, int kind, int index) {
  SectionName* s = g.arenas.make<SectionName>(kArenaUnit);
  s->name = g.arenas.strdup(kArenaUnit, name);
  s->kind = static_cast<std::uint8_t>(kind);
  s->index = static_cast<std::uint8_t>(index);
  s->link = g.sectionNames;
  g.sectionNames = s;
  return s;
}

void InitTypes(Gen& g) {
  for (int i = 0; i < 12; ++i) {
    // A basic type's number n leads straight to its pointers: n + 16 is the far one and n + 32 the
    // near one. UCHAR is 3, so its pointers are 19 and 35, with words 0x0507 and 0x0506.
    Ty& t = g.predefined[i + 1];
    t.number = static_cast<std::uint16_t>(i + 1);
    t.word = kBasicCodes[i];
    t.cls = 1;
    t.size = kBasicSizes[i];
    t.name = kBasicNames[i];
    Ty& far = g.predefined[17 + i];
    far.number = static_cast<std::uint16_t>(17 + i);
    far.cls = 17;
    far.size = 4;
    far.word = static_cast<std::uint16_t>(7 | (kBasicCodes[i] << 8));
    far.base = &t;
    Ty& nearPtr = g.predefined[33 + i];
    nearPtr.number = static_cast<std::uint16_t>(33 + i);
    nearPtr.cls = 18;
    nearPtr.size = 2;
    nearPtr.word = static_cast<std::uint16_t>(6 | (kBasicCodes[i] << 8));
    nearPtr.base = &t;
  }
  Ty& bits = g.predefined[16];
  bits.number = 16;
  bits.word = 2;
  bits.cls = 1;
  bits.size = 2;
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 6; ++i) {
      // Columns 0 to 3 keep their number, and 4 and 5 become 12 and 13. The entries between stay
      // unset.
      int index = i < 4 ? i : i + 8;
      g.current[k][index] = AddSection(g, kSectionNames[k][i], k, index);
    }
  g.align[kSecData] = g.opt.alignData;
  g.align[kSecArea] = g.opt.alignArea;
  g.align[kSecConst] = g.opt.alignConst;
}

void ResetFunctionTables(Gen& g) {
  // Just the list heads are dropped; the symbols themselves live in arenas. Outside symbols
  // remain, so their per-function state is undone one by one further down.
  g.autos = g.statics = g.temps = nullptr;
  g.autoCount = g.staticCount = g.tempCount = g.usedOutside = 0;
  g.nextStaticNumber = 0;
  g.funcTypes.clear();
  g.funcType = nullptr;
  g.params.clear();
  g.paramCount = 0;
  // A new return symbol of type VOID. TypeLine fills it in when the function's type record
  // arrives, so it has to exist before that.
  g.retSym = g.arenas.make<Sym>(kArenaFunc);
  g.retSym->kind = SymKind::kReturn;
  g.retSym->type = &g.predefined[1];
  g.outsideArr.clear();
  g.staticArr.clear();
  g.autoArr.clear();
  g.tempArr.clear();
  for (Sym* s : g.outsideTouched) {
    // If the use marks stayed set, SymbolSch would not count the symbol again in the next function
    // and MakeSymTable would miss it.
    s->uses = 0;
    s->usedInFunction = false;
    if (s->declType) {
      s->type = s->declType;
      s->word = s->declWord;
    }
  }
  g.outsideTouched.clear();
}

void InputSym(Gen& g) {
  // A data record may be followed directly by the next one: read them in a loop, not by recursion, so a
  // unit with tens of thousands of symbols does not exhaust the stack.
  for (;;) {
    int c = NextChar(g);
    if (c >= '0' && c <= '9') {
      // The digit is part of the type number, so it goes back before the number is read.
      PushBack(g);
      TypeLine(g, ReadNumberField(g, "getNum"));
      return;
    }
    switch (c) {
      case 'I':
        AutoLine(g);
        return;
      case 'T':
        TempLine(g);
        return;
      case 'S':
        if (StaticLine(g)) continue;
        return;
      case 'N':
        SectionLine(g);
        return;
      case '@':
        if (OutsideLine(g)) continue;
        return;
      default:
        SyntaxError(g, "inputSym");
    }
  }
}

Sym* SymbolSch(Gen& g, const std::string& name) {
  if (auto known = g.outsideByName.find(name); known != g.outsideByName.end()) {
    Sym* p = known->second;
    // Uses are counted on every call, but the symbol is registered once per function. usedOutside
    // thus counts distinct symbols, which MakeSymTable checks against its array.
    ++p->uses;
    if (!p->usedInFunction) {
      p->usedInFunction = true;
      ++g.usedOutside;
      g.outsideTouched.push_back(p);
    }
    return p;
  }
  SyntaxError(g, "symbolSch");
}

Sym* SymStatSch(Gen& g, int n) {
  for (Sym* s = g.statics; s; s = s->link)
    if (s->sNumber == n) return s;
  // Without tolerateStatics an unknown number is an error. With it, an entry is made up that has
  // no name and points to SCHAR.
  if (!g.opt.tolerateStatics) {
    // The driver runs qrgen once more with -XP.
    g.msg.askRerun = true;
    g.msg.put(758, "symStatSch");
  }
  Sym* s = g.arenas.make<Sym>(kArenaFunc);
  s->kind = SymKind::kStatic;
  s->number = g.nextStaticNumber++;
  s->sNumber = static_cast<std::uint16_t>(n);
  // 18 is the far pointer to SCHAR and 34 the near one.
  s->type = FindType(g, g.opt.dataModel == 2 ? 18 : 34);
  s->word = s->type->word;
  s->section = g.opt.dataModel;
  s->link = g.statics;
  g.statics = s;
  ++g.staticCount;
  return s;
}

Sym* SymAutoSch(Gen& g, int n) {
  for (Sym* s = g.autos; s; s = s->link)
    if (s->number == n) return s;
  g.msg.put(758, "symAutoSch");
  return nullptr;
}

Sym* SymTempSch(Gen& g, int n) {
  for (Sym* s = g.temps; s; s = s->link)
    if (s->number == n) return s;
  g.msg.put(758, "symTempSch");
  return nullptr;
}

Ty* FindType(Gen& g, long n) {
  // Numbers between these ranges, such as 13 to 15 or 29 to 32, have no type and end in message
  // 763 like an unknown number.
  if ((n >= 1 && n <= 12) || n == 16 || (n >= 17 && n <= 28) || (n >= 33 && n <= 44)) return &g.predefined[n];
  if (n >= 64 && n <= 0xFFFF) {
    auto& table = n < 40000 ? g.unitTypes : g.funcTypes;
    auto it = table.find(static_cast<std::uint16_t>(n));
    if (it != table.end()) return it->second;
  }
  g.msg.put(763, static_cast<unsigned>(g.recordLine), static_cast<unsigned>(n & 0xFFFF));
  return nullptr;
}

void NewTemp(Gen& g, Leaf& leaf, std::uint16_t word) {
  Sym* found = nullptr;
  int last = 0;
  // Finds the newest temporary without uses, but still walks the whole list: if there is none, the
  // new number must be one above the highest in use.
  for (Sym* s = g.temps; s; s = s->link) {
    if (s->uses == 0 && !found) found = s;
    if (s->number > last) last = s->number;
  }
  if (!found) {
    found = g.arenas.make<Sym>(kArenaFunc);
    found->kind = SymKind::kTemp;
    found->number = static_cast<std::uint16_t>(last + 1);
    found->link = g.temps;
    g.temps = found;
    ++g.tempCount;
  }
  // A count other than 0 keeps the next call from handing out the same temporary and lets
  // MakeSymTable take it into its array.
  found->uses = 2;
  found->word = word;
  found->type = nullptr;
  int code = word & 0x0F;
  if (((word & 0xFF) == 7 || (word & 0xFF) == 6) && (word >> 8)) {
    // Finds a predefined pointer for the word. 0x0507 has pointee code 5, which is UCHAR at i = 3,
    // so the type is slot 16 + 3 = 19. Qualifier bits of the pointee are masked off, so a pointer
    // to const gets the plain pointer.
    int pointee = (word >> 8) & 0x0F;
    for (int i = 1; i <= 12; ++i)
      if (kBasicCodes[i - 1] == pointee) {
        found->type = &g.predefined[((word & 0xFF) == 7 ? 16 : 32) + i];
        break;
      }
  } else {
    // A plain word is matched by its code, and the first name wins: code 2 gives SSHORT. If
    // nothing matches, the type stays null.
    for (int i = 1; i <= 12; ++i)
      if (kBasicCodes[i - 1] == code) {
        found->type = &g.predefined[i];
        break;
      }
  }
  found->allocClass = (word & 0x88) ? 6 : 5;
  leaf = Leaf();
  leaf.kind = kLeafTemp;
  leaf.sym = found;
}

// The walk of getTyDER and getSizeDER: qualifiers skipped, one pointer
// stepped through unless the type is taken as dereferenced already.
Ty* DereferencedType(Gen& g, Ty* t, bool dereferenced, bool forSize) {
  const char* who = forSize ? "getSizeDER" : "getTyDER";
  // Starting as stepped means that no pointer is followed; otherwise exactly one may be. For a
  // pointer to a const struct the walk takes the pointer, skips the const and returns the struct.
  bool stepped = dereferenced;
  for (;;) {
    if (!t) g.msg.put(754, "getTyDER");
    if (t->cls == 2 || t->cls == 3 || t->cls == 5) {
      t = t->base;
      continue;
    }
    // A bit-field has no size in whole bytes, so the size query reports it, while the type query
    // may return it.
    if (forSize && t->cls == 4) g.msg.put(762, who, static_cast<unsigned>(t->number));
    if ((t->cls & 0x40) || t->cls == 4) {
      // The type query expects a pointer on the way. Reaching an aggregate directly is reported
      // there, but the size query accepts it.
      if (!stepped && !forSize) g.msg.put(762, who, static_cast<unsigned>(t->number));
      return t;
    }
    if ((t->cls == 17 || t->cls == 18) && !stepped) {
      stepped = true;
      t = t->base;
      continue;
    }
    // A scalar, or a second pointer, ends the size query with that type. For the type query it is
    // an error, as it wants an aggregate or a bit-field.
    if (forSize) return t;
    g.msg.put(762, who, static_cast<unsigned>(t->number));
  }
}

Ty* GetTyDER(Gen& g, Ty* t, bool dereferenced) { return DereferencedType(g, t, dereferenced, false); }

std::uint32_t GetSizeDER(Gen& g, Ty* t, bool dereferenced) {
  Ty* d = DereferencedType(g, t, dereferenced, true);
  return (d->cls & 0x40) ? d->bigSize : d->size;
}

int SetArgSize(Gen& g, const Code* c) {
  const Leaf& l = c->re;
  std::uint8_t attr = 0;
  if (l.kind & kVariable) {
    std::uint16_t word = l.sym ? l.sym->word : 0;
    // Through an indirect leaf the pointee is pushed, and its attributes are in the high byte.
    // With word 0x0507 the code is 5, an unsigned byte; without indirection it is 7, a long.
    attr = static_cast<std::uint8_t>((l.kind & kIndirect) ? word >> 8 : word & 0xFF);
    // Aggregates return 0 here, since no scalar size fits them.
    if (attr & 0x80) return 0;
  } else if (l.kind & kRegister) {
    return l.regSize == 5 ? 1 : l.regSize == 6 ? 2 : 4;
  } else if (l.kind & kFloatConst) {
    int code = ConstTypeCode(l.kind);
    return code == 8 ? 4 : code == 9 ? 8 : 10;
  } else if (l.kind & kIntConst) {
    attr = static_cast<std::uint8_t>(ConstTypeCode(l.kind));
  }
  int code = attr & 0x0F;
  // Code 0 is VOID, or a leaf of a kind not handled above; neither can be an argument.
  if (code == 0) SyntaxError(g, "setArgSize");
  if (IsFloatCode(code)) return (code & 3) == 0 ? 4 : (code & 3) == 1 ? 8 : 10;
  const int bytes = SizeCodeBytes(code);
  return bytes ? bytes : 4;
}

Ty* GetBaseIndex(Gen& g, Ty* t, int pointerClass) {
  int code = t->word & 0x0F;
  int match = 0;
  // A basic type is matched by its number, so SINT (6) keeps its own pointers, 22 and 38. By code
  // it would be mixed up with SSHORT, as happens for other types with code 2, such as a plain enum
  // (far pointer 20).
  if (t->number >= 1 && t->number <= 12)
    match = t->number;
  else
    for (int i = 1; i <= 12 && !match; ++i)
      if (kBasicCodes[i - 1] == code) match = i;
  if (!match) g.msg.put(762, "getBaseIndex", static_cast<unsigned>(t->number));
  return &g.predefined[(pointerClass == 17 ? 16 : 32) + match];
}

Ty* SchPtrType(Gen& g, Ty* t, bool wantBase) {
  Ty* start = t;
  while (t && (t->cls == 2 || t->cls == 3 || t->cls == 5)) t = t->base;
  if (!t || (t->cls != 17 && t->cls != 18))
    g.msg.put(762, "schPtrType", static_cast<unsigned>(start ? start->number : 0));
  // Gives the pointer type below any qualifiers, or what it points to if wantBase is set.
  return wantBase ? t->base : t;
}

std::uint32_t TypeStorageSize(const Ty* t) {
  // Follows qualified types down to their base instead of using the copied size, so a struct that
  // gets its body later still yields its present size. The limit of 64 steps ends a chain that
  // loops; such a chain, like a null type, gives 0.
  for (int guard = 0; t && guard < 64; ++guard) {
    if (t->cls & 0x40) return t->bigSize;
    if (t->cls == 17 || t->cls == 18 || (t->cls != 5 && t->cls != 2 && t->cls != 3)) return t->size;
    if (!t->base) return t->size;
    t = t->base;
  }
  return 0;
}

std::string Unquoted(const char* name) {
  std::string s = name ? name : "";
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
  return s;
}

std::uint32_t ScopeStartLine(Gen& g, int level) {
  // Takes the first code whose scope is nested in one of the wanted level and returns that outer
  // scope's line, or 1 if there is none.
  for (Code* c = g.codeHead; c; c = c->next)
    if (c->scope && c->scope->scope && c->scope->scope->level == level) return c->scope->line;
  return 1;
}

void MakeSymTable(Gen& g) {
  g.outsideArr.clear();
  if (g.usedOutside) {
    // In the order of the hash chains: by bucket, the newest first.
    for (Sym* s : g.outsideTouched)
      if (s->uses && !s->inOutsideArr) {
        // The mark filters out symbols listed twice and is cleared again after the sort, ready for
        // the next function.
        s->inOutsideArr = true;
        g.outsideArr.push_back(s);
      }
    std::sort(g.outsideArr.begin(), g.outsideArr.end(), [](const Sym* a, const Sym* b) {
      if (a->hash % 16 != b->hash % 16) return a->hash % 16 < b->hash % 16;
      return a->declOrder > b->declOrder;
    });
    for (Sym* s : g.outsideArr) {
      s->inOutsideArr = false;
      // The mask includes the volatile bit 0x20, unlike the one in AllocClassOf, so volatile
      // outside and static variables get class 6 too.
      s->allocClass = (s->word & 0xA8) ? 6 : 5;
    }
    // The touched list and the counter in SymbolSch are kept apart; a difference means a use was
    // counted without its symbol being listed.
    if (static_cast<int>(g.outsideArr.size()) != g.usedOutside) g.msg.put(754, "makeSymTable");
  }
  auto collect = [&](Sym* list, std::vector<Sym*>& out) {
    out.clear();
    // Inserting at the front undoes the newest-first order of the list, so the array is in the
    // order of the records. Symbols without uses are left out.
    for (Sym* s = list; s; s = s->link)
      if (s->uses) out.insert(out.begin(), s);
  };
  collect(g.statics, g.staticArr);
  if (g.staticArr.size() > 16382) g.msg.put(136, g.funcName.c_str());
  for (Sym* s : g.staticArr) s->allocClass = (s->word & 0xA8) ? 6 : 5;
  if (g.msg.warningLevel == 3) {
    std::vector<Sym*> unused;
    for (Sym* s = g.autos; s; s = s->link)
      if (!s->uses && (s->scopeLevel == 1 || (g.opt.debugFlags & 0x01))) unused.insert(unused.begin(), s);
    for (Sym* s : unused) {
      // The symbol keeps no line of its own, so the message gets the start line of its scope.
      g.msg.line = ScopeStartLine(g, s->scopeLevel);
      g.msg.put(533, Unquoted(s->name).c_str(), g.funcName.c_str());
    }
  }
  collect(g.autos, g.autoArr);
  if (g.autoArr.size() > 16382) g.msg.put(136, g.funcName.c_str());
  std::size_t before = static_cast<std::size_t>(g.tempCount);
  collect(g.temps, g.tempArr);
  // The capacity starts from all temporaries, used or not, rounded up to a multiple of 8, and
  // leaves room for those made later. With 10 temporaries it is 16, which becomes 40, 32 or 24
  // depending on the optimisation bits.
  std::size_t n = (before + 7) & ~static_cast<std::size_t>(7);
  std::size_t cap = (g.opt.optLevel & 0x04) ? n * 5 / 2 : (g.opt.optLevel & 0x02) ? n * 2 : n * 3 / 2;
  // Too large a capacity is simply cut to the limit; message 136 comes only if the temporaries
  // already in use exceed it.
  if (cap > 16382) {
    if (g.tempArr.size() > 16382) g.msg.put(136, g.funcName.c_str());
    cap = 16382;
  }
  g.tempCapacity = cap;
}

}  // namespace qrgen
