#include "parser.h"

#include "assembler.h"
#include "toolchain/names.h"

namespace qrtrans {

namespace {

// The longest string argument of a debug directive.
constexpr std::size_t kMaxDebugString = 10049;
// A statement's room for the texts of its names, each with the zero after
// it; passing it is fatal 161.
constexpr std::size_t kNameRoom = 10050;

// Token codes the grammar reads beyond keywords.h.
constexpr int kTTitle = 259, kTEject = 260, kTList = 261, kTNolist = 262, kTMaximum = 263, kTMinimum = 264,
              kTSave = 265, kTRestore = 266, kTSystem = 267, kTNormal = 268, kTFloat = 301, kTInteger = 300,
              kTSecAttr = 336;

struct SyntaxError {};

class Grammar {
 public:
  Grammar(Assembler& a, ExprPool& pool, std::span<const Token> t, Statement& st) : a_(a), pool_(pool), t_(t), st_(st) {}

  void statement() {
    if (at(kTokIdentifier)) {
      int next = code(1);
      if (next == ':') {
        st_.setLabelName(std::string(take().text));
        st_.labelColon = true;
        take();
        if (at(kTokMnemonic)) instruction();
        expectEnd();
        return;
      }
      if (next == kTokEqu) {
        st_.parts().str = take().text;
        take();
        st_.code = kStmtEqu;
        st_.parts().expr = expr();
        expectEnd();
        return;
      }
      if (next == kTokSection) {
        section();
        expectEnd();
        return;
      }
      if (isDataDirective(next)) {
        st_.setLabelName(std::string(take().text));
        st_.parts().str = st_.labelName();
        dataDirective();
        expectEnd();
        return;
      }
      throw SyntaxError{};
    }
    if (end()) return;
    if (at(kTokMnemonic)) {
      instruction();
    } else if (isDataDirective(code())) {
      dataDirective();
    } else {
      directiveOrControl();
    }
    expectEnd();
  }

 private:
  // Nesting guard: the parser stack of one statement is bounded.
  struct Depth {
    explicit Depth(Grammar& g) : g_(g) {
      if (++g_.depth_ > kParserStackDepth) throw Fatal{155, std::string(), false};
    }
    ~Depth() { --g_.depth_; }
    Grammar& g_;
  };

  int code(std::size_t k = 0) const { return codeAt(pos_ + k); }
  int codeAt(std::size_t i) const { return i < t_.size() ? t_[i].code : kTokLineEnd; }
  bool at(int c) const { return code() == c; }
  bool end() const { return pos_ >= t_.size(); }
  const Token& take() {
    if (end()) throw SyntaxError{};
    return t_[pos_++];
  }
  const Token& expect(int c) {
    if (!at(c)) throw SyntaxError{};
    return take();
  }
  bool accept(int c) {
    if (!at(c)) return false;
    ++pos_;
    return true;
  }
  void expectEnd() {
    if (!end()) throw SyntaxError{};
  }

  static bool isDataDirective(int c) {
    return c == kTokDb || c == kTokDefine || c == kTokStorage || c == kTokDefineFill || c == kTokDfb ||
           c == kTokFdatas || c == kTokFdatad || c == kTokFdatax;
  }

  // expr: precedence climbing over the binary operators, lowest first.
  static int binaryLevel(int c) {
    switch (c) {
      case '|':
        return 1;
      case '^':
        return 2;
      case '&':
        return 3;
      case kTokShl:
      case kTokShr:
        return 4;
      case '+':
      case '-':
        return 5;
      case '*':
      case '/':
      case '%':
        return 6;
      default:
        return 0;
    }
  }
  static int opCode(int c) {
    switch (c) {
      case '+':
        return kOpAdd;
      case '-':
        return kOpSub;
      case '*':
        return kOpMul;
      case '/':
        return kOpDiv;
      case '%':
        return kOpMod;
      case '&':
        return kOpAnd;
      case '|':
        return kOpOr;
      case '^':
        return kOpXor;
      case kTokShr:
        return kOpShr;
      case kTokShl:
        return kOpShl;
      default:
        return 0;
    }
  }

  ExprNode* expr(int minLevel = 1) {
    // A name or number alone: the node the levels below make, at a depth
    // they reach without the stack's limit.
    if (!a_.wholeGrammar && depth_ + 3 <= kParserStackDepth) {
      const int first = code(), after = code(1);
      if ((first == kTokIdentifier || first == kTInteger) && binaryLevel(after) == 0 && after != ':')
        return leaf(take());
    }
    Depth d(*this);
    ExprNode* left = unary();
    for (;;) {
      int level = binaryLevel(code());
      if (level == 0 || level < minLevel) return left;
      int op = opCode(take().code);
      ExprNode* right = expr(level + 1);
      left = makeOpNode(pool_, left, right, op);
    }
  }

  // The node of a name or integer token.
  ExprNode* leaf(const Token& t) {
    return t.code == kTokIdentifier ? makeSymbolNode(a_, pool_, t.text, t.hash) : makeConstNode(a_, pool_, t.literal);
  }

  // A field operand (after ':') takes no field of its own.
  ExprNode* unary(bool fieldOperand = false) {
    Depth d(*this);
    if (accept('+')) return makeOpNode(pool_, unary(fieldOperand), nullptr, kOpPlus);
    if (accept('-')) return makeOpNode(pool_, unary(fieldOperand), nullptr, kOpNeg);
    if (accept('~')) return makeOpNode(pool_, unary(fieldOperand), nullptr, kOpNot);
    ExprNode* left = primary();
    if (!fieldOperand)
      while (accept(':')) left = makeOpNode(pool_, left, unary(true), kOpField);
    return left;
  }

  std::string attrName() {
    if (accept('(')) {
      std::string name(expect(kTokIdentifier).text);
      expect(')');
      return name;
    }
    return std::string(expect(kTokIdentifier).text);
  }

  ExprNode* baseoff(bool sixteen) {
    expect('(');
    std::string name(expect(kTokIdentifier).text);
    ExprNode* value = makeSymbolNode(a_, pool_, name);
    if (accept('+')) value = makeOpNode(pool_, value, makeConstNode(a_, pool_, expect(kTInteger).literal), kOpAdd);
    expect(')');
    ExprNode* base = makeAttrNode(a_, pool_, name, kAttrBaseoff);
    ExprNode* n = makeOpNode(pool_, value, base, kOpSub);
    if (sixteen) n = makeOpNode(pool_, n, makeIntConstNode(pool_, 0xFFFF), kOpAnd);
    return n;
  }

  ExprNode* primary() {
    Depth d(*this);
    switch (code()) {
      case kTokBaseoff:
      case kTokBaseoff16:
        return baseoff(take().code == kTokBaseoff16);
      case kTokFim: {
        int which = take().value;
        expect('(');
        ExprNode* f = floatExpr();
        expect(')');
        a_.floatContext = true;
        ExprValue v = evalExpr(a_, f);
        a_.floatContext = false;
        if (v.kind != KIND_ABS) {
          if (!a_.lineErrorFlag) a_.reportError(206);
          v = ExprValue{};
        }
        FloatPair pair = v.floating ? v.pair : integerPair(a_, v.value);
        return makeIntConstNode(pool_, static_cast<std::int32_t>(fimValue(a_, pair, static_cast<FimCode>(which))));
      }
      default:
        return term(false);
    }
  }

  // What an integer and a floating expression share: a parenthesised
  // expression, an attribute, a name, a literal.
  ExprNode* term(bool floating) {
    switch (code()) {
      case '(': {
        take();
        ExprNode* n = floating ? floatExpr() : expr();
        expect(')');
        return n;
      }
      case kTokStartof:
      case kTokSizeof:
        return attr(take().code == kTokStartof ? kAttrStartof : kAttrSizeof);
      case kTokIdentifier: {
        const Token& t = take();
        return makeSymbolNode(a_, pool_, t.text, t.hash);
      }
      case kTInteger:
      case kTFloat:
        return floating ? makeFloatConstNode(a_, pool_, take().literal) : makeConstNode(a_, pool_, take().literal);
      default:
        throw SyntaxError{};
    }
  }

  ExprNode* attr(int attribute) {
    ExprNode* n = makeAttrNode(a_, pool_, attrName(), attribute);
    return n ? n : makeIntConstNode(pool_, 0);
  }

  ExprNode* floatExpr(int minLevel = 5) {
    Depth d(*this);
    ExprNode* left = floatUnary();
    for (;;) {
      int c = code();
      int level = (c == '+' || c == '-') ? 5 : (c == '*' || c == '/') ? 6 : 0;
      if (level == 0 || level < minLevel) return left;
      take();
      left = makeOpNode(pool_, left, floatExpr(level + 1), opCode(c));
    }
  }

  ExprNode* floatUnary() {
    Depth d(*this);
    if (accept('+')) return makeOpNode(pool_, floatUnary(), nullptr, kOpPlus);
    if (accept('-')) return makeOpNode(pool_, floatUnary(), nullptr, kOpNeg);
    return term(true);
  }

  ExprNode* stepNode() { return makeIntConstNode(pool_, static_cast<std::int32_t>(literalValue(a_, take().literal))); }

  // The modes of a register operand, plain or in brackets, by what follows
  // the register.
  struct RegisterModes {
    int pair;     // + register
    int postInc;  // + at the end, or + : step
    int offset;   // + expression, - expression
    int postDec;  // - at the end; 0: none
    int plain;    // nothing
  };
  static constexpr RegisterModes kPlainRegister{kModeRegPlusReg, kModePostInc, kModeRegDisp, 0, kModeRegister};
  static constexpr RegisterModes kBracketRegister{kModeRegPair, kModePostIncMem, kModeIndexed, kModePostDecMem,
                                                  kModeIndirect};

  // At the end of the operand: the end of the statement or ',', or the
  // closing ']' in brackets.
  bool operandEnds(bool bracket) const { return bracket ? at(']') : end() || at(','); }

  void registerOperand(Operand& op, const RegisterModes& modes, bool bracket) {
    op.reg1 = take().value;
    if (accept('+')) {
      if (at(kTokRegister)) {
        op.mode = modes.pair;
        op.reg2 = take().value;
      } else if (operandEnds(bracket)) {
        op.mode = modes.postInc;
      } else if (accept(':')) {
        op.mode = modes.postInc;
        if (at(kTInteger)) op.expr = ExprPool::ref(stepNode());
      } else {
        op.mode = modes.offset;
        op.expr = ExprPool::ref(expr());
      }
    } else if (accept('-')) {
      if (modes.postDec && operandEnds(bracket)) {
        op.mode = modes.postDec;
      } else {
        op.mode = modes.offset;
        op.expr = ExprPool::ref(makeOpNode(pool_, expr(), nullptr, kOpNeg));
      }
    } else {
      op.mode = modes.plain;
    }
  }

  // - register, with an optional : step.
  bool preDecrement(Operand& op, int mode) {
    if (!at('-') || code(1) != kTokRegister) return false;
    take();
    op.mode = mode;
    op.reg1 = take().value;
    if (accept(':') && at(kTInteger)) op.expr = ExprPool::ref(stepNode());
    return true;
  }

  Operand operand() {
    Depth d(*this);
    Operand op;
    if (at(kTokRegister)) {
      registerOperand(op, kPlainRegister, false);
      return op;
    }
    if (preDecrement(op, kModePreDec)) return op;
    if (at(kTokCondition)) {
      op.mode = kModeCondition;
      op.reg1 = take().value;
      return op;
    }
    if (accept('[')) {
      if (at(kTokRegister)) {
        registerOperand(op, kBracketRegister, true);
      } else if (!preDecrement(op, kModePreDecMem)) {
        op.mode = kModeAddress;
        op.expr = ExprPool::ref(expr());
      }
      expect(']');
      return op;
    }
    op.mode = kModeValue;
    op.expr = ExprPool::ref(expr());
    return op;
  }

  void instruction() {
    const Token& m = take();
    st_.instruction = true;
    st_.mnemonic = m.value;
    st_.sizeVariant = m.size;
    if (end()) return;
    if (!a_.wholeGrammar && directOperands()) return;
    st_.operands.push_back(operand());
    if (accept(',')) st_.operands.push_back(operand());
  }

  // How many tokens from t_[i] make an operand of a common shape that
  // operand reads without its levels, or 0: a register, condition, name or
  // integer alone, or in brackets a register, a register + a name or
  // integer, a name, an integer.  What follows it is not looked at.
  std::size_t directShape(std::size_t i) const {
    const int first = codeAt(i);
    if (first == kTokRegister || first == kTokCondition || first == kTokIdentifier || first == kTInteger) return 1;
    if (first != '[') return 0;
    const int inner = codeAt(i + 1), after = codeAt(i + 2);
    if (after == ']') return inner == kTokRegister || inner == kTokIdentifier || inner == kTInteger ? 3 : 0;
    const int offset = codeAt(i + 3);
    return inner == kTokRegister && after == '+' && (offset == kTokIdentifier || offset == kTInteger) &&
                   codeAt(i + 4) == ']'
               ? 5
               : 0;
  }

  // The operand of a common shape of length tokens at t_[i] into op, as
  // operand makes it.  Put in place: an operand built apart and copied is
  // read back in wider words than it was written.
  void directOperand(std::size_t i, std::size_t length, Operand& op) {
    const Token& t = t_[i];
    if (length == 1) {
      if (t.code == kTokRegister || t.code == kTokCondition) {
        op.mode = t.code == kTokRegister ? kPlainRegister.plain : kModeCondition;
        op.reg1 = t.value;
      } else {
        op.mode = kModeValue;
        op.expr = ExprPool::ref(leaf(t));
      }
    } else if (length == 3) {
      const Token& inner = t_[i + 1];
      if (inner.code == kTokRegister) {
        op.mode = kBracketRegister.plain;
        op.reg1 = inner.value;
      } else {
        op.mode = kModeAddress;
        op.expr = ExprPool::ref(leaf(inner));
      }
    } else {
      op.mode = kBracketRegister.offset;
      op.reg1 = t_[i + 1].value;
      op.expr = ExprPool::ref(leaf(t_[i + 3]));
    }
  }

  // The operands when the statement's rest is one or two of the common
  // shapes; false, having made nothing, otherwise.
  bool directOperands() {
    const std::size_t first = directShape(pos_);
    if (first == 0) return false;
    const std::size_t comma = pos_ + first;
    std::size_t second = 0;
    if (comma < t_.size()) {
      if (t_[comma].code != ',') return false;
      second = directShape(comma + 1);
      if (second == 0 || comma + 1 + second != t_.size()) return false;
    }
    directOperand(pos_, first, st_.operands.emplace_back());
    if (second != 0) directOperand(comma + 1, second, st_.operands.emplace_back());
    pos_ = t_.size();
    return true;
  }

  void section() {
    st_.parts().str = take().text;
    take();
    st_.code = kStmtSection;
    std::string kind(expect(kTokIdentifier).text);
    st_.parts().value = sectionKindOf(kind);
    if (at(kTokSizeClass)) st_.parts().model = take().value;
    if (accept(kTokAbs)) {
      expect('=');
      st_.parts().absExpr = expr();
    }
    if (accept(kTokAlign)) {
      expect('=');
      if (accept(',')) {
        st_.parts().alignExpr = st_.parts().boundaryExpr = expr();
      } else {
        st_.parts().alignExpr = expr();
        if (accept(',')) st_.parts().boundaryExpr = expr();
      }
    }
    accept(kTSecAttr);
  }

  int sectionKindOf(const std::string& name) {
    std::string upper = tc::upper_text(name);
    if (upper == "CODE") return kSecCode;
    if (upper == "DATA") return kSecData;
    if (upper == "ROMDATA") return kSecRomdata;
    a_.reportError(216);
    return 0;
  }

  // A string item keeps a copy of its text (none when it is empty) in the
  // statement's room.
  std::string stringItem() {
    std::string text(expect(kTokString).text);
    if (!text.empty()) pool_.chargeText(text);
    return text;
  }

  DataItem dbItem() {
    DataItem item;
    if (at(kTokString)) {
      item.isString = true;
      item.text = stringItem();
    } else {
      item.expr = expr();
    }
    return item;
  }

  void dataDirective() {
    const Token& d = take();
    switch (d.code) {
      case kTokDb:
        st_.code = kStmtDb;
        do st_.parts().items.push_back(dbItem());
        while (accept(','));
        break;
      case kTokDefine:
        st_.code = d.value;
        do st_.parts().items.push_back(DataItem{false, std::string(), expr()});
        while (accept(','));
        break;
      case kTokFdatas:
      case kTokFdatad:
      case kTokFdatax:
        st_.code = d.code;
        st_.parts().value = d.code == kTokFdatas ? 32 : d.code == kTokFdatad ? 64 : 80;
        do st_.parts().floatItems.push_back(floatExpr());
        while (accept(','));
        break;
      case kTokStorage:
        st_.code = d.value;
        st_.parts().expr = expr();
        break;
      case kTokDefineFill:
        st_.code = d.value;
        st_.parts().expr2 = expr();
        expect(',');
        st_.parts().expr = expr();
        break;
      case kTokDfb:
        st_.code = kStmtDfb;
        st_.parts().expr2 = expr();
        expect(',');
        st_.parts().items.push_back(dbItem());
        break;
      default:
        throw SyntaxError{};
    }
  }

  std::int32_t signedInt() {
    bool negative = false;
    if (accept('-'))
      negative = true;
    else
      accept('+');
    std::int32_t v = static_cast<std::int32_t>(literalValue(a_, expect(kTInteger).literal));
    return negative ? -v : v;
  }

  // A debug directive's arguments, with room for the four most take.
  std::vector<DebugArg>& debugArgs() {
    std::vector<DebugArg>& args = st_.parts().debugArgs;
    if (args.capacity() == 0) args.reserve(4);
    return args;
  }
  void debugNumber() {
    const std::int32_t v = signedInt();
    debugArgs().push_back(DebugArg{300, v, std::string()});
  }
  void debugString() {
    std::string text(expect(kTokString).text);
    if (a_.lineErrorFlag) {
      a_.reportError(209);
      return;
    }
    // A debug directive's string argument has a smaller room than a string.
    if (text.size() > kMaxDebugString) throw Fatal{161, std::string(), false};
    debugArgs().push_back(DebugArg{297, -1, std::move(text)});
  }

  void directiveOrControl() {
    const Token& t = take();
    switch (t.code) {
      case kTokPublic:
      case kTokExtern:
        st_.code = t.code;
        if (t.code == kTokExtern && at(kTokSizeClass)) st_.parts().model = take().value;
        do st_.parts().names.push_back(NameItem{std::string(expect(kTokIdentifier).text)});
        while (accept(','));
        return;
      case kTokOrg:
      case kTokAlign:
        st_.code = t.code;
        st_.parts().expr = expr();
        return;
      case kTokSymbolT:
        st_.code = kStmtSymbolT;
        debugNumber();
        expect(',');
        debugArgs().push_back(DebugArg{295, -1, std::string(expect(kTokIdentifier).text)});
        expect(',');
        do {
          if (at(kTokString))
            debugString();
          else
            debugNumber();
        } while (accept(','));
        return;
      case kTokDebugString:
        st_.code = t.value;
        debugString();
        for (int i = 0; i < 3; ++i) {
          expect(',');
          debugNumber();
        }
        if (st_.code == kStmtFile && !st_.parts().debugArgs.empty())
          st_.parts().str = st_.parts().debugArgs.front().text;
        if (st_.code == kStmtLine && st_.parts().debugArgs.size() >= 3) {
          st_.parts().flag = st_.parts().debugArgs[1].number;
          st_.parts().flag2 = st_.parts().debugArgs[2].number;
        }
        return;
      case kTokEnd:
        st_.code = kStmtEnd;
        return;
      case kTokModule:
        st_.code = kStmtModule;
        st_.parts().str = expect(kTokModuleName).text;
        return;
      case kTTitle:
        st_.code = kStmtTitle;
        st_.parts().str = stringItem();
        return;
      case kTRestore:
      case kTSave:
      case kTSystem:
      case kTNormal:
      case kTNolist:
      case kTList:
      case kTEject:
      case kTMaximum:
      case kTMinimum:
        st_.code = t.code;
        return;
      case kTokInclude:
        st_.code = kStmtInclude;
        st_.parts().str = stringItem();
        return;
      default:
        throw SyntaxError{};
    }
  }

  Assembler& a_;
  ExprPool& pool_;
  std::span<const Token> t_;
  Statement& st_;
  std::size_t pos_ = 0;
  int depth_ = 0;
};

}  // namespace

bool parseStatement(Assembler& a, ExprPool& pool, std::span<const Token> tokens, Statement& st) {
  pool.startStatement();
  std::size_t names = 0;
  for (const Token& t : tokens)
    if (t.code == kTokIdentifier || t.code == kTokModuleName) {
      names += t.text.size() + 1;
      if (names > kNameRoom) throw Fatal{161, std::string(), false};
    }
  Grammar g(a, pool, tokens, st);
  try {
    g.statement();
    return true;
  } catch (const SyntaxError&) {
    return false;
  }
}

}  // namespace qrtrans
