// The intermediate-text reader: code lines, operand fields, scopes and
// positions, and the records that only change the reader's state.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "gen.h"

namespace qrgen {

namespace {

constexpr std::size_t kNoLimit = static_cast<std::size_t>(-1);

bool IsBlank(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The branch that a comparison becomes under FALSE and TRUE.
int BranchOf(int cmp, bool onTrue) {
  switch (cmp) {
    case kLe:
      return onTrue ? kBle : kBgt;
    case kLt:
      return onTrue ? kBlt : kBge;
    case kGe:
      return onTrue ? kBge : kBlt;
    case kGt:
      return onTrue ? kBgt : kBle;
    case kEq:
      return onTrue ? kBeq : kBne;
    default:
      return onTrue ? kBne : kBeq;
  }
}

long ParseNumber(Gen& g, const std::string& t, const char* what) {
  std::uint32_t v = 0;
  bool negative = false;
  for (char c : t) {
    if (c >= '0' && c <= '9') {
      v = v * 10 + static_cast<std::uint32_t>(c - '0');
    } else if ((c == '-' || c == '+') && v == 0) {
      if (c == '-') negative = true;
    } else {
      SyntaxError(g, what);
    }
  }
  if (negative) v = 0u - v;
  return static_cast<std::int32_t>(v);
}

void Append(Gen& g, Code* c) {
  if (!g.inFunction) return;
  c->scope = g.curPos;
  c->prev = g.codeTail;
  c->next = nullptr;
  if (g.codeTail)
    g.codeTail->next = c;
  else
    g.codeHead = c;
  g.codeTail = c;
}

Code* NewCode(Gen& g, int op) {
  Code* c = g.arenas.make<Code>(kArenaCodes);
  c->op = OpWord(op);
  return c;
}

void TokenReg(Gen& g, Leaf& s, const std::string& t) {
  // t is the field after "G".
  auto number = [&](std::size_t from) { return ParseNumber(g, t.substr(from), "getNum") & 0xFFFF; };
  if (t.empty()) SyntaxError(g, "tokenReg");
  char c = t[0];
  if (c == 'B' || c == 'W' || c == 'L') {
    long n = number(1);
    s.kind = kLeafReg;
    if (c == 'B') s.reg = static_cast<std::uint8_t>((n & 1) | ((n / 2) * 4));
    if (c == 'W') s.reg = static_cast<std::uint8_t>(32 + 2 * n);
    if (c == 'L') s.reg = static_cast<std::uint8_t>(48 + n);
  } else if (c == 'C') {
    if (t.size() < 2 || (t[1] != 'B' && t[1] != 'W' && t[1] != 'L')) SyntaxError(g, "tokenReg");
    long n = number(2);
    s.kind = kLeafCtrlReg;
    if (t[1] == 'B') s.reg = static_cast<std::uint8_t>(n <= 3 ? 76 + n : n == 4 ? 82 : 90 + n);
    if (t[1] == 'W') s.reg = static_cast<std::uint8_t>(n <= 3 ? 72 + n : n == 4 ? 80 : 86 + n);
    if (t[1] == 'L') s.reg = static_cast<std::uint8_t>(n <= 7 ? 64 + n : n == 8 ? 81 : 74 + n);
  } else if (c == 'F') {
    s.kind = kLeafFlag;
    char f = t.size() > 1 ? t[1] : 0;
    if (f == 'C')
      s.reg = 96;
    else if (f == 'S')
      s.reg = 151;
    else if (f == 'V')
      s.reg = 98;
    else if (f == 'Z')
      s.reg = 102;
    else
      SyntaxError(g, "tokenReg");
  } else {
    // No register form: refused rather than taken for a constant later.
    SyntaxError(g, "unknown token");
  }
}

// Reads one operand field into slot i.
void GetToken(Gen& g, int i) {
  Leaf& s = g.slots[i];
  s = Leaf();
  g.slotDigitValue[i] = 0;
  if (g.terminator == '\n') return;
  std::uint16_t indirect = 0;
  int c = NextChar(g);
  while (c == '*') {
    indirect = kIndirect;
    c = NextChar(g);
  }
  if (c < 0 || c == '\n' || c == ',' || IsBlank(c)) {
    g.terminator = c < 0 ? '\n' : c;
    if (indirect) SyntaxError(g, "unknown token");
    return;
  }
  if (c == 'A') {
    s.kind = kLeafReturn;
    s.sym = g.retSym;
    int t = NextChar(g);
    g.terminator = t < 0 ? '\n' : t;
    if (g.terminator != '\n' && g.terminator != ',' && !IsBlank(g.terminator)) SyntaxError(g, "unknown token");
    s.kind |= indirect;
    return;
  }
  std::string rest = ReadField(g, c == '#' ? 64 : 1025);
  switch (c) {
    case '#': {
      std::size_t k = 0;
      char size = 0;
      bool isUnsigned = false;
      while (k < rest.size() && std::strchr("CLPFDXU", rest[k])) {
        if (rest[k] == 'U')
          isUnsigned = true;
        else
          size = rest[k];
        ++k;
      }
      std::string num = rest.substr(k);
      if (num.empty() || !(std::isdigit(static_cast<unsigned char>(num[0])) || num[0] == '-' || num[0] == '+'))
        SyntaxError(g, "unknown token");
      if (size == 'F' || size == 'D' || size == 'X') {
        if (num.size() > 32) SyntaxError(g, "too long string");
        char* end = nullptr;
        s.fvalue = std::strtod(num.c_str(), &end);
        if (end == num.c_str() || *end) SyntaxError(g, "unknown token");
        s.kind = size == 'F' ? 0x0093 : size == 'D' ? 0x0094 : 0x0095;
      } else {
        s.value = static_cast<std::int32_t>(ParseNumber(g, num, "getLNum"));
        s.kind = size == 'C' ? 0x004C : size == 'L' ? 0x0050 : size == 'P' ? 0x0052 : 0x004E;
        if (isUnsigned && size != 'P') s.kind |= 1;
      }
      g.slotDigitValue[i] = s.value;
      break;
    }
    case '@':
      s.kind = kLeafOutside;
      s.sym = SymbolSch(g, rest);
      break;
    case 'G':
      TokenReg(g, s, rest);
      break;
    case 'I':
      s.kind = kLeafAuto;
      s.sym = SymAutoSch(g, static_cast<int>(ParseNumber(g, rest, "getNum") & 0xFFFF));
      break;
    case 'L':
      s.kind = kLeafLabel;
      s.value = static_cast<std::int32_t>(ParseNumber(g, rest, "getNum") & 0xFFFF);
      break;
    case 'P': {
      long n = ParseNumber(g, rest, "getNum") & 0xFFFF;
      if (n < 1 || n > g.paramCount || !g.params[n - 1]) SyntaxError(g, "getToken:para");
      s.kind = kLeafParam;
      s.sym = g.params[n - 1];
      break;
    }
    case 'S':
      s.kind = kLeafStatic;
      s.sym = SymStatSch(g, static_cast<int>(ParseNumber(g, rest, "getNum") & 0xFFFF));
      break;
    case 'T':
      s.kind = kLeafTemp;
      s.sym = SymTempSch(g, static_cast<int>(ParseNumber(g, rest, "getNum") & 0xFFFF));
      break;
    case 't':
    case 'f':
      s.kind = 0x004E;
      s.value = c == 't' ? 1 : 0;
      break;
    default:
      if (c >= '0' && c <= '9') {
        s.kind = static_cast<std::uint16_t>(c);
        long v = ParseNumber(g, std::string(1, static_cast<char>(c)) + rest, "getNum");
        g.slotDigitValue[i] = static_cast<int>(v);
        s.value = static_cast<std::int32_t>(v & 0xFFFF);
        return;
      }
      SyntaxError(g, "unknown token");
  }
  s.kind |= indirect;
}

// Copies slot i into a code operand; true when the operand is floating.
bool LeafMake(Gen& g, int i, Leaf& dst) {
  const Leaf& s = g.slots[i];
  if (s.kind == 0) {
    dst = Leaf();
    return false;
  }
  dst = s;
  if (s.kind & kVariable) {
    if (s.sym) {
      ++s.sym->uses;
      int code = (s.kind & kIndirect) ? (s.sym->word >> 8) & 0x0F : s.sym->word & 0x0F;
      return IsFloatCode(code);
    }
    return false;
  }
  if (s.kind & kIntConst) return false;
  if (s.kind & kFloatConst) return true;
  if (s.kind & kRegister) {
    int r = s.reg;
    if (s.kind == kLeafReg || (s.kind & 0x1F) == 8)
      dst.regSize = r < 32 ? 5 : r < 48 ? 6 : 7;
    else if ((s.kind & 0x1F) == 10)
      dst.regSize = (r >= 64 && r <= 71) || r == 81 || (r >= 83 && r <= 90) ? 7
                    : (r >= 72 && r <= 75)                                  ? 6
                    : (r >= 76 && r <= 79) || (r >= 95 && r <= 98)          ? 5
                                                                            : 6;
    else
      dst.regSize = 6;
    return false;
  }
  if (s.kind == kLeafLabel) return false;
  g.msg.put(754, "leafMake");
  return false;
}

bool SameSlot(const Leaf& a, const Leaf& b) {
  if (a.kind != b.kind) return false;
  if (a.kind & kVariable) return a.sym == b.sym;
  if (a.kind & kFloatConst) return a.fvalue == b.fvalue;
  return a.value == b.value && a.reg == b.reg;
}

void PushPos(Gen& g, Scope* scope, bool replace) {
  Pos* p = g.arenas.make<Pos>(kArenaFuncText);
  p->kind = 1;
  p->line = g.curLine;
  p->column = g.curColumn;
  p->scope = scope;
  FileRec* file = g.fileRec;
  if (g.filesSinceCode > 1 && g.curPos && file && !file->link) {
    FileRec* copy = g.arenas.make<FileRec>(kArenaFuncText);
    *copy = *file;
    copy->link = g.curPos->file;
    file = copy;
  }
  p->file = file;
  g.fileRec = nullptr;
  Pos* under = g.curPos;
  if (replace && under && under->kind == 1) {
    // A position that replaces another keeps its file change.
    if (!p->file) p->file = under->file;
    under = under->link;
  }
  p->link = under;
  g.curPos = p;
}

void Brace(Gen& g, bool open) {
  long level = ReadNumberField(g, "getNum");
  std::string name;
  if (g.terminator == ',') name = ReadField(g, 1024);
  Code* marker = nullptr;
  if (level == 1) {
    if (open) {
      g.inFunction = true;
      g.fileRec = nullptr;
      g.names = nullptr;
      g.allScopes = g.innerScope = nullptr;
    }
    marker = NewCode(g, open ? kFuncStart : kFuncEnd);
    marker->label = 1;
    marker->line = g.curLine;
    marker->column = g.curColumn;
  }
  Scope* touched = nullptr;
  if (open) {
    Scope* s = g.arenas.make<Scope>(kArenaFuncText);
    s->enclosing = g.innerScope;
    s->depth = static_cast<std::uint16_t>(g.innerScope ? g.innerScope->depth + 1 : 1);
    s->level = static_cast<std::uint16_t>(level);
    s->startLine = g.curLine;
    s->startColumn = g.curColumn;
    s->all = g.allScopes;
    g.allScopes = s;
    g.innerScope = s;
    if (!name.empty()) {
      NameRec* n = g.arenas.make<NameRec>(kArenaFuncText);
      n->name = g.arenas.strdup(kArenaFuncText, name);
      n->link = g.names;
      g.names = n;
      s->flags |= 0x02;
    }
    if (!s->name) s->name = g.names;
    touched = s;
  } else {
    if (g.innerScope) {
      g.innerScope->endLine = g.curLine;
      touched = g.innerScope;
      if (g.innerScope->enclosing) g.innerScope = g.innerScope->enclosing;
    }
    if (!name.empty() && g.names) g.names = g.names->link;
  }
  PushPos(g, touched, false);
  if (marker) Append(g, marker);
}

void FileLine(Gen& g) {
  std::string path = ReadRest(g, kNoLimit);
  bool first = g.currentFile == nullptr;
  if (first) {
    if (g.opt.versionHeader) EchoVersion(g, path.c_str());
    OutModuleHeader(g, path.c_str());
  }
  const char* interned = nullptr;
  for (const char* f : g.fileNames)
    if (path == f) interned = f;
  if (!interned) {
    interned = g.arenas.strdup(kArenaUnit, path);
    g.fileNames.push_back(interned);
  }
  bool wanted = g.lineInfo() || (first && (g.opt.debugFlags & 0x02));
  if (wanted) {
    if (g.inFunction) {
      FileRec* f = g.arenas.make<FileRec>(kArenaFuncText);
      f->name = interned;
      f->line = g.curLine;
      f->column = g.curColumn;
      g.fileRec = f;
    } else {
      if (first || path != g.currentFile) OutFileDir(g, interned);
      if (first) {
        g.out.write("\tsymbol_a \"_CVorn_VERSION\",16,0,1\n");
        g.out.write("\tsymbol_a \"470\",16,0,2\n");
      }
    }
  }
  ++g.filesSinceCode;
  g.currentFile = interned;
  g.msg.sourceName = interned;
  g.curLine = g.curColumn = 0;
}

void LineRecord(Gen& g) {
  const auto line = static_cast<std::uint32_t>(ReadNumberField(g, "getNum"));
  bool hasColumn = g.terminator == ',';
  long column = hasColumn ? ReadNumberField(g, "getNum") & 0xFFFF : 0;
  if (line == g.curLine && (!hasColumn || column == g.curColumn)) return;
  g.curLine = line;
  if (hasColumn) g.curColumn = static_cast<std::uint16_t>(column);
  g.msg.line = g.curLine;
  if (((g.opt.debugFlags & 0x03) || g.opt.lineInfoOnly) && g.inFunction) PushPos(g, g.innerScope, true);
}

void TrueFalse(Gen& g, bool onTrue) {
  Code* prev = g.codeTail;
  const Leaf& first = g.slots[1];
  if (!prev || (prev->re.kind & ~kIndirect) != kLeafTemp || prev->re.kind != first.kind || prev->re.sym != first.sym)
    SyntaxError(g, "Condition Jump Error");
  std::uint16_t mark = prev->op & kSpecialMark;
  if (prev->op & kCompare) {
    prev->op = static_cast<std::uint16_t>(OpWord(BranchOf(OpNum(prev->op), onTrue)) | mark);
  } else if ((prev->op & 0xFF7F) == OpWord(kAssign) && (prev->a1.kind & kIntConst)) {
    if ((prev->a1.value != 0) != onTrue) return;
    prev->op = static_cast<std::uint16_t>(0x0150 | mark);
    prev->a1 = Leaf();
    prev->a2 = Leaf();
  } else {
    SyntaxError(g, "Condition Jump Error");
  }
  prev->re = Leaf();
  prev->re.kind = kLeafLabel;
  prev->re.value = g.slots[0].value & 0xFFFF;
}

void Operands(Gen& g, int n) {
  GetToken(g, 1);
  GetToken(g, 2);
  GetToken(g, 0);
  if (g.terminator != '\n') SkipLine(g);
  if (n == kFalse || n == kTrue) {
    TrueFalse(g, n == kTrue);
    return;
  }
  Code* c = NewCode(g, n);
  bool mark = false;
  if (n <= 25) {
    mark |= LeafMake(g, 1, c->re);
    mark |= LeafMake(g, 2, c->a1);
    if (!SameSlot(g.slots[0], g.slots[1])) mark |= LeafMake(g, 0, c->a2);
  } else if ((n >= 26 && n <= 35) || (n >= 45 && n <= 50)) {
    mark |= LeafMake(g, 0, c->re);
    mark |= LeafMake(g, 1, c->a1);
    mark |= LeafMake(g, 2, c->a2);
  } else if (n >= 36 && n <= 40) {
    mark |= LeafMake(g, 1, c->a1);
    mark |= LeafMake(g, 0, c->re);
    if (n == kUplus) c->op = OpWord(kAssign);
  } else if (n >= kCcall && n <= kAcalp) {
    mark |= LeafMake(g, 1, c->a1);
    mark |= LeafMake(g, 0, c->re);
    if (n <= kCcalp)
      c->bytes = g.slots[2].value;
    else
      c->callId = static_cast<std::uint16_t>(g.slots[2].value);
  } else if (n == kCarg || n == kAarg) {
    mark |= LeafMake(g, 1, c->re);
    if (n == kAarg) {
      c->callId = static_cast<std::uint16_t>(g.slots[2].value);
      c->regSlot = static_cast<std::uint8_t>(g.slots[0].value);
    }
    int size = SetArgSize(g, c);
    if (size == 0) {
      Ty* t = c->re.sym ? c->re.sym->type : nullptr;
      std::uint32_t bytes = GetSizeDER(g, t, !(c->re.kind & kIndirect));
      c->op = OpWord(n == kCarg ? kCargLdir : kAargLdir);
      c->bytes = static_cast<std::int32_t>((bytes + 1) & ~1u);
    } else {
      c->argSize = static_cast<std::uint8_t>((size + 1) & ~1);
    }
    g.hasCarg |= n == kCarg;
  } else if (n == kJmp || n == kLab) {
    c->label = static_cast<std::uint16_t>(g.slots[1].value);
    c->re.kind = kLeafLabel;
    c->re.value = g.slots[1].value;
  } else {
    return;  // operators the text does not carry
  }
  if (mark) c->op |= kSpecialMark;
  g.filesSinceCode = 0;
  Append(g, c);
}

// Reads one code line; true after the FUNC_END of the function body.
bool CodeLine(Gen& g) {
  std::string keyword = ReadField(g, 11);
  if (keyword.empty()) SyntaxError(g, "empty code");
  if (keyword == "OPT") {
    if (!g.currentFile) g.msg.put(757);
    if (g.terminator != '\n') SkipLine(g);
    return false;
  }
  int n = FindKeyword(keyword.c_str());
  if (n < 0) SyntaxError(g, keyword.c_str());
  if (!g.currentFile && n != kFile) g.msg.put(757);
  if (n < kLine) {
    Operands(g, n);
    return false;
  }
  switch (n) {
    case kLine:
      LineRecord(g);
      break;
    case kOpen:
    case kClose: {
      bool wasInside = g.inFunction;
      Brace(g, n == kOpen);
      if (n == kClose && wasInside && g.codeTail && OpNum(g.codeTail->op) == kFuncEnd) {
        if (g.terminator != '\n') SkipLine(g);
        return true;
      }
      break;
    }
    case kFile:
      FileLine(g);
      return false;
    case kAsmLower:
    case kAsmUpper: {
      Code* c = NewCode(g, n);
      c->text = g.arenas.strdup(kArenaFuncText, g.terminator == '\n' ? std::string() : ReadRest(g, kNoLimit));
      Append(g, c);
      return false;
    }
    case kBegin:
    case kEnd: {
      std::string name = ReadField(g, 1025);
      if (n == kBegin) {
        g.funcName = name;
        if (g.symbolsOrLines()) OutBlockDir(g, name.c_str(), 5, 0, 1);
        if (g.opt.lineInfoOnly) {
          if (g.currentFile) OutFileDir(g, g.currentFile);
          OutLineDir(g, g.curLine);
        }
      } else if (name != g.funcName) {
        g.msg.put(756, g.funcName.c_str());
      }
      Code* c = NewCode(g, n);
      c->text = g.arenas.strdup(kArenaFuncText, name);
      Append(g, c);
      break;
    }
    case kSection:
    case kLoop:
      ReadField(g, 1025);
      break;
    case kStack: {
      std::string f = ReadField(g, 1025);
      g.opt.stackCheck = static_cast<std::uint8_t>(f.empty() ? 0 : f[0] - '0');
      break;
    }
    case kDefine: {
      std::string name = ReadField(g, 1025);
      std::string body = g.terminator == '\n' ? std::string() : ReadRest(g, kNoLimit);
      if (g.opt.debugFlags & 0x04) OutDefine(g, name, body);
      ++g.macroNumber;
      return false;
    }
    case kDisint:
      g.disint = static_cast<std::uint8_t>(ReadNumberField(g, "getNum") + 1);
      break;
    default:
      break;  // operators the text does not carry
  }
  if (g.terminator != '\n') SkipLine(g);
  return false;
}

}  // namespace

void SyntaxError(Gen& g, const char* text) {
  g.msg.put(752, static_cast<unsigned>(g.recordLine), text);
  throw RunStop{1};
}

int NextChar(Gen& g) {
  if (g.pos >= g.text.size()) {
    ++g.pos;  // so that a push-back of the end stays at the end
    return -1;
  }
  unsigned char c = static_cast<unsigned char>(g.text[g.pos++]);
  if (c == '\r' && g.pos < g.text.size() && g.text[g.pos] == '\n') c = static_cast<unsigned char>(g.text[g.pos++]);
  if (c == '\n') ++g.lineCounter;
  return c;
}

void PushBack(Gen& g) {
  if (g.pos > g.text.size()) {
    g.pos = g.text.size();
    return;
  }
  if (g.pos == 0) return;
  --g.pos;
  if (g.text[g.pos] == '\n') {
    --g.lineCounter;
    if (g.pos > 0 && g.text[g.pos - 1] == '\r') --g.pos;
  }
}

std::string ReadField(Gen& g, std::size_t max) {
  std::string f;
  bool quoted = false;
  for (;;) {
    int c = NextChar(g);
    if (c < 0) {
      g.terminator = '\n';
      break;
    }
    if (quoted) {
      if (c == '\n') {
        g.terminator = '\n';
        break;
      }
      if (c == '"') quoted = false;
      f += static_cast<char>(c);
      if (f.size() > max) SyntaxError(g, "too long string");
      continue;
    }
    if (c == ',' || c == '\n' || IsBlank(c)) {
      g.terminator = c;
      break;
    }
    if (c == '"' && f.empty()) quoted = true;
    f += static_cast<char>(c);
    // Past its bound the field is refused at once, not read to its end (a line of 100 MB).
    if (f.size() > max) SyntaxError(g, "too long string");
  }
  return f;
}

std::string ReadRest(Gen& g, std::size_t max) {
  // The rest of the line, taken whole from the text (its carriage return before the line end dropped).
  const std::size_t from = std::min(g.pos, g.text.size());
  std::size_t end = g.text.find('\n', from);
  if (end == std::string::npos) end = g.text.size();
  std::size_t cut = end;
  // The line end's own carriage return, then one more as the line's last character.
  if (end < g.text.size() && cut > from && g.text[cut - 1] == '\r') --cut;
  if (cut > from && g.text[cut - 1] == '\r') --cut;
  if (cut - from > max) SyntaxError(g, "too long string");
  std::string f = g.text.substr(from, cut - from);
  g.pos = end;
  if (end < g.text.size()) NextChar(g);  // the line end, counted
  g.terminator = '\n';
  return f;
}

long ReadNumberField(Gen& g, const char* what) {
  std::string f = ReadField(g, 64);
  return ParseNumber(g, f, what);
}

void SkipLine(Gen& g) {
  for (;;) {
    int c = NextChar(g);
    if (c < 0 || c == '\n') break;
  }
  g.terminator = '\n';
}

std::uint16_t HighestUnitLabel(std::string_view text) {
  std::uint16_t highest = 0;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    if (line.size() < 5 || line.substr(0, 3) != "LAB" || (line[3] != ',' && !IsBlank(line[3])) || line[4] != 'L')
      continue;
    std::uint32_t n = 0;
    for (std::size_t k = 5; k < line.size() && line[k] >= '0' && line[k] <= '9'; ++k)
      n = n * 10 + static_cast<std::uint32_t>(line[k] - '0');
    highest = std::max(highest, static_cast<std::uint16_t>(n & 0xFFFF));
  }
  return highest;
}

int ReadFunction(Gen& g) {
  g.inFunction = false;
  ResetFunctionTables(g);
  g.codeHead = g.codeTail = nullptr;
  g.curPos = nullptr;
  g.allScopes = g.innerScope = nullptr;
  g.names = nullptr;
  g.fileRec = nullptr;
  g.frameRegFree = !(g.opt.debugFlags & 0x10);
  g.hasCarg = g.hiddenParam = false;
  g.regMask = 0;
  g.disint = 0;
  g.frameSize = g.sharedSize = g.argPopBytes = 0;
  g.usedRegMap = 0;
  g.regBank = -1;
  g.regAllocDone = false;
  g.picUsage = 0;
  for (;;) {
    g.recordLine = g.lineCounter;
    int c = NextChar(g);
    if (c == ' ' || c == '\t') {
      if (!g.currentFile) g.msg.put(757);
      InputSym(g);
      continue;
    }
    if (c < 0) {
      if (!g.inFunction) return 1;
      g.msg.put(756, g.funcName.c_str());
    }
    if (c == '\n') SyntaxError(g, "empty code");
    PushBack(g);
    g.terminator = 0;
    if (CodeLine(g)) break;
  }
  NormaliseFunction(g);
  MakeSymTable(g);
  auto up8 = [](int n) { return (n + 7) & ~7; };
  g.paramBase = up8(static_cast<int>(g.autoArr.size()));
  g.tempBase = g.paramBase + up8(g.paramCount);
  g.staticBase = g.tempBase + up8(static_cast<int>(g.tempArr.size()));
  g.outsideBase = g.staticBase + up8(static_cast<int>(g.staticArr.size()));
  g.arenas.reset(kArenaScratch5);
  return 0;
}

}  // namespace qrgen
