/*
 * Builds the nodes of operand expressions and turns the trees into numbers. The node makers draw
 * from an ExprPool that shares one node per integer constant and per symbol, so finished nodes are
 * read and not altered. evalExpr walks a tree depth first and returns a value with a kind that
 * says how far the number depends on a section's place; evalAbsolute is the stricter walk for
 * numbers needed at once. Both depend on the assembler's state: the pass number, the statement
 * code, the current section and the line's error flag decide which checks apply and which messages
 * appear.
 */
#include "expr.h"

#include "assembler.h"
#include "symbols.h"

namespace qrtrans {

namespace {

// Kinds whose number is known at assembly time. Labels of absolute sections belong here, as
// KIND_ABSADDR in the current section and KIND_ABSREL in another.
bool absLike(int k) { return k == KIND_ABS || k == KIND_ABSADDR || k == KIND_ABSREL; }
// Kinds that still depend on where a section ends up: another section or an external, the location
// counter, or a label of the current relocatable section.
bool relocLike(int k) { return k == KIND_RELOC || k == KIND_LOC || k == KIND_LOCAL; }

// Reports nothing once the line carries an error, so an outer operator doesn't add a message to
// the one its operand caused.
void exprError(Assembler& a, int n, const std::string& arg = std::string()) {
  if (!a.lineErrorFlag) a.reportError(n, arg);
}

// A range test: it relies on the storage statement codes lying side by side, and a code inserted
// between the two ends would count as storage too.
bool isStorageStatement(int code) { return code >= kStmtDsb && code <= kStmtDsl; }
bool isDefineStatement(int code) {
  return code == kStmtOrg || code == kStmtEqu || code == kStmtDfb || code == kStmtDfw || code == kStmtDfp ||
         code == kStmtDfl;
}

// 225 when the name is a section's, 221 otherwise.
void undefinedError(Assembler& a, const SymbolEntry* s) {
  // A name merely mentioned so far may turn out to be a section's, which earns the more precise
  // message.
  if (s->kind == kSymReferenced && a.symbols.lookupSection(s->name))
    exprError(a, 225);
  else
    exprError(a, 221);
}

// Mnemonics whose label operand is a displacement from the location.
bool relativeMnemonic(const Statement& st) {
  switch (st.mnemonic) {
    case kMnemonicLdar:
    case kMnemonicJr:
    case kMnemonicJrl:
    case kMnemonicDjnz:
    case kMnemonicCalr:
      return true;
    case kMnemonicJ:
      return st.branchForm != 1 && st.branchForm != 3 && st.branchForm != 6 && st.branchForm != 7;
    case kMnemonicCal:
      return st.branchForm == 0 || st.branchForm == 2;
    default:
      return false;
  }
}

// A label of the current section named by a relative branch: in the first
// sizing replay a label placed already marks a backward reference; later
// the value of an unmarked statement becomes the displacement.
void relativeBranchValue(Assembler& a, Statement& st, const SymbolEntry* s, ExprValue& v) {
  // During the first sizing replay the value stays the label's address; just the mark is set, and
  // it switches off the displacement below in later replays and passes.
  if (a.passNumber == 2 && a.sizingIteration == 0) {
    if (s->placed) st.backwardReference = true;
    return;
  }
  // The subtraction is unsigned so that backward distances wrap to negative numbers: label 0x100
  // seen from location 0x180 gives -0x80.
  if (!st.backwardReference && !a.lineErrorFlag && relativeMnemonic(st))
    v.value = static_cast<std::int32_t>(static_cast<std::uint32_t>(s->value) - a.currentSection->location);
}

// A count or size must not use a symbol defined after it: 226 for one
// without a definition, 223 for one defined further on, else 0.
int laterDefinition(const Assembler& a, const SymbolEntry* s) {
  if (s->overallLine == 0) return 226;
  return s->overallLine > a.overallLine ? 223 : 0;
}

// Gives a symbol's value and kind. The order of the tests matters: attributes come before the
// symbol pointer, which is null for section attributes, and definition checks come before the
// value is read.
ExprValue evalSymbol(Assembler& a, const ExprNode* n) {
  ExprValue v;
  if (n->attribute == kAttrBaseoff) {
    v.kind = KIND_RELOC;
    return v;
  }
  if (n->attribute == kAttrSizeof || n->attribute == kAttrStartof) {
    v.kind = KIND_RELOC;
    // Pass 1 accepts a section that isn't defined yet, since its definition may follow; pass 2 is
    // where a missing one is reported.
    if (a.passNumber == 2) {
      if (!n->section) {
        v.kind = KIND_ERROR;
      } else if (!n->section->defined()) {
        exprError(a, 232, n->section->name);
        v.kind = KIND_ERROR;
      }
    }
    return v;
  }
  SymbolEntry* s = n->symbol;
  if (!s) {
    exprError(a, 206);
    return v;
  }
  // The location counter has no defining line, so the order checks leave it out. For other symbols
  // a storage count must be known where it stands, and an origin can't wait for a name that pass 1
  // hasn't met.
  if (s->kind != kSymLocation) {
    if (a.passNumber >= 2 && isStorageStatement(a.statementCode)) {
      if (int error = laterDefinition(a, s)) {
        exprError(a, error);
        return v;
      }
    }
    if (a.passNumber == 1 && a.statementCode == kStmtOrg && s->kind == kSymReferenced) {
      exprError(a, 223);
      return v;
    }
  }
  if (s->multiplyDefined) {
    // Reported in pass 2 alone, which keeps the other passes from repeating it; the kind is
    // KIND_RELOC in each of them.
    if (a.passNumber == 2) exprError(a, 220);
    v.kind = KIND_RELOC;
    return v;
  }
  if (!isDefinedKind(s->kind)) {
    // A forward reference is normal in pass 1: the symbol is marked as used and the expression
    // goes on without a number. From pass 2 on the same state is an error.
    if (a.passNumber == 1) {
      s->referenced = true;
      v.kind = KIND_RELOC;
      return v;
    }
    undefinedError(a, s);
    v.kind = KIND_ERROR;
    return v;
  }
  if (isLabelKind(s->kind)) {
    v.value = s->value;
    // This must run before the pair is built at the end, so that the floating form follows the
    // displacement and not the address.
    if (a.passNumber >= 2 && a.stmt && a.stmt->instruction && s->section && s->section == a.currentSection)
      relativeBranchValue(a, *a.stmt, s, v);
    bool current = s->section == a.currentSection;
    bool absolute = s->section && s->section->absolute();
    v.kind = current ? (absolute ? KIND_ABSADDR : KIND_LOCAL) : (absolute ? KIND_ABSREL : KIND_RELOC);
  } else if (s->kind == kSymEqu || s->kind == kSymPublicEqu) {
    v.value = s->value;
    v.kind = KIND_ABS;
  } else if (s->kind == kSymExtern) {
    if (a.passNumber == 1) s->referenced = true;
    v.value = s->value;
    v.kind = KIND_RELOC;
  } else if (s->kind == kSymLocation) {
    if (!a.lineErrorFlag && a.currentSection) v.value = static_cast<std::int32_t>(a.currentSection->location);
    // An origin statement counts the location as an absolute address whatever the section is.
    bool absolute = (a.currentSection && a.currentSection->absolute()) || a.statementCode == kStmtOrg;
    v.kind = absolute ? KIND_ABSADDR : KIND_LOC;
  } else {
    if (a.symbols.lookupSection(s->name)) exprError(a, 225);
    v.kind = KIND_ERROR;
    return v;
  }
  // The floating form is kept beside the integer because a floating operand elsewhere in the tree
  // makes floatArith read the pairs of both sides.
  v.pair = integerPair(a, v.value);
  return v;
}

// Evaluates operands first, then combines their kinds and values separately. The kind is worked
// out even where the number is dropped, since callers need to know that the linker has to supply
// it.
ExprValue evalNode(Assembler& a, const ExprNode* n) {
  ExprValue v;
  if (!n) {
    exprError(a, 206);
    return v;
  }
  if (n->tag == ExprNode::kConstant) {
    v.kind = KIND_ABS;
    if (n->floating) {
      v.floating = true;
      v.pair = n->pair;
      v.value = floatToIntTrunc(n->pair);
    } else {
      v.value = n->value;
      v.pair = integerPair(a, n->value);
    }
    return v;
  }
  if (n->tag == ExprNode::kSymbol) {
    v = evalSymbol(a, n);
    // The warning is given once per line and doesn't change the value.
    if (a.floatContext && !a.lineWarningFlag) a.reportWarning(518);
    return v;
  }

  ExprValue L = evalNode(a, n->left);
  // A failed left side ends the evaluation, so the right side isn't visited and neither reports
  // errors nor marks its symbols as referenced.
  if (L.kind & KIND_ERROR) return ExprValue{};
  ExprValue R;
  // A missing right side is valid for these three operators and acts as an absolute operand; for
  // the others it makes the expression fail.
  bool unary = n->op == kOpPlus || n->op == kOpNeg || n->op == kOpNot;
  if (n->right) {
    R = evalNode(a, n->right);
    if (R.kind & KIND_ERROR) return ExprValue{};
  } else if (unary) {
    R.kind = KIND_ABS;
  } else {
    return ExprValue{};
  }
  bool floating = L.floating || R.floating;
  ExprValue out;
  // Drops the number but leaves out.kind, so the result still tells that it is relocatable.
  auto noValue = [&]() {
    out.value = 0;
    out.floating = false;
    out.pair = FloatPair{};
  };
  switch (n->op) {
    case kOpAdd:
    case kOpSub: {
      // A sum keeps the kind of its one relocatable side: constant plus KIND_LOCAL is KIND_LOCAL.
      // Two relocatable sides add two section bases, which leaves KIND_RELOC.
      if (n->op == kOpAdd) {
        if (absLike(L.kind))
          out.kind = relocLike(R.kind) ? R.kind : L.kind;
        else
          out.kind = relocLike(R.kind) ? KIND_RELOC : L.kind;
      } else if (absLike(L.kind)) {
        // Subtracting a relocatable value from an absolute one leaves a negated base, so the
        // result can't keep the right side's kind as a sum does.
        out.kind = relocLike(R.kind) ? KIND_RELOC : L.kind;
      } else if (L.kind == KIND_RELOC) {
        out.kind = KIND_RELOC;
        if (relocLike(R.kind)) {
          const ExprNode* l = n->left;
          const ExprNode* r = n->right;
          // Two bare labels of one other section differ by a fixed amount, as the base cancels:
          // 0x120 minus 0x100 gives an absolute 0x20. Externals, attributes and nested expressions
          // don't qualify.
          bool plain = l->tag == ExprNode::kSymbol && r->tag == ExprNode::kSymbol && l->attribute == kAttrNone &&
                       r->attribute == kAttrNone && l->symbol && r->symbol;
          if (plain && l->symbol->kind != kSymExtern && r->symbol->kind != kSymExtern && l->symbol->section &&
              l->symbol->section == r->symbol->section)
            out.kind = KIND_ABS;
        }
      } else {
        // Within the current section the base cancels too, which turns the difference into
        // KIND_ABSREL. A KIND_RELOC right side brings in a foreign base, and an absolute one
        // leaves the left kind as it is.
        out.kind = R.kind == KIND_RELOC ? KIND_RELOC : relocLike(R.kind) ? KIND_ABSREL : L.kind;
      }
      if (floating) {
        out.pair = floatArith(a, L.pair, R.pair, n->op == kOpAdd ? '+' : '-');
        out.floating = true;
      } else {
        out.value =
            n->op == kOpAdd
                ? static_cast<std::int32_t>(static_cast<std::uint32_t>(L.value) + static_cast<std::uint32_t>(R.value))
                : static_cast<std::int32_t>(static_cast<std::uint32_t>(L.value) - static_cast<std::uint32_t>(R.value));
      }
      if (out.kind == KIND_RELOC) noValue();
      break;
    }
    case kOpMul:
    case kOpDiv:
    case kOpMod:
    case kOpAnd:
    case kOpOr:
    case kOpXor: {
      if (absLike(L.kind) && absLike(R.kind))
        out.kind = (R.kind == KIND_ABSADDR || R.kind == KIND_ABSREL) ? R.kind : L.kind;
      else
        out.kind = KIND_RELOC;
      bool divides = n->op == kOpDiv || n->op == kOpMod;
      bool zero = R.floating ? R.pair.mantissa == 0 : R.value == 0;
      // Unresolved names arrive here with the value 0 as well, which is why a zero divisor must be
      // KIND_ABS before it is reported, and then in pass 1 alone.
      if (divides && zero) {
        // A dividend that only the linker knows gives no message.
        if (a.passNumber == 1 && R.kind == KIND_ABS && absLike(L.kind)) exprError(a, 201);
        noValue();
        break;
      }
      // Remainder and the bit operators have no floating form and work on the truncated integers:
      // 7.9 mod 4 is computed as 7 mod 4 and gives 3.
      if (floating && (n->op == kOpMul || n->op == kOpDiv)) {
        out.pair = floatArith(a, L.pair, R.pair, n->op == kOpMul ? '*' : '/');
        out.floating = true;
        break;
      }
      // Done in 64 bits because -2147483648 / -1 overflows 32-bit division; the cast afterwards
      // wraps the result back to -2147483648.
      std::int64_t l = L.value, r = R.value;
      std::int64_t res = 0;
      switch (n->op) {
        case kOpMul:
          res = l * r;
          break;
        case kOpDiv:
          res = l / r;
          break;
        case kOpMod:
          res = l % r;
          break;
        case kOpAnd:
          res = l & r;
          break;
        case kOpOr:
          res = l | r;
          break;
        default:
          res = l ^ r;
          break;
      }
      out.value = static_cast<std::int32_t>(static_cast<std::uint32_t>(res));
      break;
    }
    case kOpPlus:
    case kOpNeg:
    case kOpNot:
      out.kind = L.kind;
      if (n->op == kOpNeg) {
        if (L.floating) {
          out.pair = L.pair;
          out.pair.mantissa = -out.pair.mantissa;
          out.floating = true;
        } else {
          out.value = static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(L.value));
        }
      } else if (n->op == kOpNot) {
        out.value = ~L.value;
      } else {
        // Copies the whole operand, with its pair and floating mark, where the other two operators
        // set just the parts they change.
        out = L;
      }
      // A negated or inverted base can't be expressed as a number here. The rule covers unary plus
      // as well, while KIND_LOC keeps its value.
      if (L.kind == KIND_RELOC || L.kind == KIND_LOCAL) noValue();
      break;
    case kOpShr:
    case kOpShl:
      if (relocLike(R.kind)) {
        // Early passes let a relocatable count through without a number, because a forward name
        // may still get its value. From pass 3 on it ends the expression, with a message unless
        // the count is the location counter.
        if (a.passNumber < 3) {
          out.kind = KIND_RELOC;
        } else {
          if (R.kind != KIND_LOC) exprError(a, 226);
          return ExprValue{};
        }
      } else {
        out.kind = absLike(L.kind) ? L.kind : KIND_RELOC;
      }
      // Counts above 31 would be undefined for a 32-bit shift and give 0. A negative count passes
      // this test and uses its low five bits, so -1 shifts by 31.
      if (R.value > 31) {
        out.value = 0;
      } else {
        int count = R.value & 31;
        out.value = n->op == kOpShr ? (L.value >> count)
                                    : static_cast<std::int32_t>(static_cast<std::uint32_t>(L.value) << count);
      }
      break;
    case kOpField: {
      if (R.kind != KIND_ABS || R.floating || R.value < 1 || R.value > 32) {
        exprError(a, 206);
        out.kind = KIND_RELOC;
        break;
      }
      out.kind = L.kind;
      // Width 32 is a case of its own because shifting a 32-bit one by 32 is undefined. Width 8
      // gives the mask 0xFF.
      std::uint32_t mask = R.value == 32 ? 0xFFFFFFFFu : ((1u << R.value) - 1);
      std::uint32_t kept = static_cast<std::uint32_t>(L.value) & mask;
      // Warns when bits are cut off: 0x1FF in 8 bits becomes 0xFF. A negative value loses its
      // upper ones too, so -1 in 8 bits also warns.
      if (kept != static_cast<std::uint32_t>(L.value) && !a.lineWarningFlag) a.reportWarning(501);
      out.value = static_cast<std::int32_t>(kept);
      if (L.kind == KIND_RELOC || L.kind == KIND_LOCAL) noValue();
      break;
    }
    default:
      return ExprValue{};
  }
  if (out.floating) {
    // A floating zero turns back into an integer zero, so operators further up the tree treat it
    // as an integer.
    if (out.pair.mantissa == 0) {
      out.floating = false;
      out.pair = FloatPair{};
      out.value = 0;
    } else {
      out.value = floatToIntTrunc(out.pair);
    }
  } else if (out.kind != KIND_RELOC) {
    // Rebuilds the pair from the final integer, in case the parent operator is a floating one.
    // KIND_RELOC results have no number worth converting.
    out.pair = integerPair(a, out.value);
  }
  return out;
}

}  // namespace

// Defined by exclusion: externals and the location counter count as defined, and so would a newly
// added kind.
bool isDefinedKind(int kind) { return kind != kSymPublicDeclared && kind != kSymReferenced; }
bool isLabelKind(int kind) {
  return kind == kSymLabel || kind == kSymPublicLabelColon || kind == kSymPublicLabel || kind == kSymPublicAfter;
}

// Rounds up to a multiple of four, so 5 bytes count as 8. The limit is checked before the sum is
// stored, and filling the room exactly is still allowed.
void ExprPool::charge(std::size_t bytes) {
  bytes = (bytes + 3) & ~std::size_t{3};
  if (statementBytes_ + bytes > kStatementRoom) throw Fatal{155, std::string(), false};
  statementBytes_ += bytes;
}

// Unary operators pass a null right side. Operands aren't checked here; a null left one is
// reported when the tree is evaluated.
ExprNode* makeOpNode(ExprPool& pool, ExprNode* left, ExprNode* right, int op) {
  ExprNode* n = pool.make();
  n->tag = ExprNode::kOperator;
  n->op = op;
  n->left = left;
  n->right = right;
  return n;
}

// Makes a fresh node on each call, unlike intConstant, and fills in the floating mantissa as well.
// No tag is set, so it counts on make() handing out constant nodes.
ExprNode* makeIntConstNode(ExprPool& pool, std::int32_t value) {
  ExprNode* n = pool.make();
  n->value = value;
  n->pair.mantissa = value;
  return n;
}

// Returns the one shared node for a value, from an array for the small range and from a map for
// the rest. The array is allocated at its first use. Callers must not change the node, since other
// expressions may point to it.
ExprNode* ExprPool::intConstant(std::int32_t value) {
  const bool small = value >= kSmallLow && value < kSmallHigh && !hashEveryConstant;
  if (small && smallConstants_.empty()) smallConstants_.resize(kSmallHigh - kSmallLow, nullptr);
  // A reference to the table slot, so the assignment below also records the new node for later
  // calls.
  ExprNode*& n = small ? smallConstants_[static_cast<std::size_t>(value - kSmallLow)] : constants_[value];
  if (!n) {
    n = make();
    n->value = value;
  }
  return n;
}

// Tells by address whether a node is the pool's shared one; an equal constant from
// makeIntConstNode gives false. The choice between array and map must match intConstant, and
// find() is used so that asking doesn't add an entry.
bool ExprPool::sharedConstant(const ExprNode* n) const {
  if (n->tag != ExprNode::kConstant || n->floating || n->attribute != kAttrNone) return false;
  const std::int32_t value = n->value;
  if (value >= kSmallLow && value < kSmallHigh && !hashEveryConstant)
    return !smallConstants_.empty() && smallConstants_[static_cast<std::size_t>(value - kSmallLow)] == n;
  const auto it = constants_.find(value);
  return it != constants_.end() && it->second == n;
}

// One node per symbol, found by the symbol's order number; the table grows with null slots up to
// the highest order asked for.
ExprNode* ExprPool::symbolNode(SymbolEntry* symbol, std::size_t order) {
  if (order >= symbols_.size()) symbols_.resize(order + 1, nullptr);
  ExprNode*& n = symbols_[order];
  if (!n) {
    n = make();
    n->tag = ExprNode::kSymbol;
    n->symbol = symbol;
    n->section = nullptr;
  }
  return n;
}

ExprNode* makeConstNode(Assembler& a, ExprPool& pool, const LiteralRef& lit) {
  const auto value = static_cast<std::int32_t>(literalValue(a, lit));
  // Integers share nodes, while a floating literal gets its own because it carries a pair besides
  // its truncated value.
  if (lit.token != kTokenFloating) return pool.intConstant(value);
  ExprNode* n = pool.make();
  n->value = value;
  n->floating = true;
  normalizeDecimal(a, lit.text, n->pair, -1, false);
  return n;
}

// Marks even an integer literal as floating: 10 becomes the mantissa 10.0. The integer value isn't
// set, as evalNode derives it from the pair. A literal that can't be normalized becomes zero.
ExprNode* makeFloatConstNode(Assembler& a, ExprPool& pool, const LiteralRef& lit) {
  ExprNode* n = pool.make();
  n->floating = true;
  if (lit.token == kTokenFloating) {
    if (normalizeDecimal(a, lit.text, n->pair, lit.radix) < 0) n->pair = FloatPair{};
  } else {
    n->pair.mantissa = static_cast<double>(literalValue(a, lit));
  }
  return n;
}

ExprNode* makeSymbolNode(Assembler& a, ExprPool& pool, const std::string& name) {
  return makeSymbolNode(a, pool, name, nameHash(name));
}

ExprNode* makeSymbolNode(Assembler& a, ExprPool& pool, std::string_view name, std::uint64_t hash) {
  pool.chargeText(name);
  SymbolEntry* s = a.symbols.symbolNamed(name, hash, kSymReferenced);
  ExprNode* n = pool.symbolNode(s, s->order);
  // Later passes parse the same source again and would record each use twice.
  if (a.passNumber == 1) a.recordReference(s);
  return n;
}

// Base offsets name a symbol, the other attributes a section. A null result, for an empty name or
// one that is already a symbol's, is reported as a missing operand if it gets evaluated.
ExprNode* makeAttrNode(Assembler& a, ExprPool& pool, const std::string& name, int attribute) {
  if (name.empty()) return nullptr;
  if (attribute == kAttrBaseoff) {
    // A node of its own: the symbol's shared one stays without attribute.
    ExprNode* n = pool.make();
    // The structure copy below overwrites the node's own ref with that of the shared node, so it
    // is saved and put back.
    const std::uint32_t ref = n->ref;
    *n = *makeSymbolNode(a, pool, name);
    n->ref = ref;
    n->attribute = attribute;
    return n;
  }
  if (a.symbols.lookupSymbol(name)) {
    exprError(a, 232, name);
    return nullptr;
  }
  SectionEntry* sec = a.symbols.lookupSection(name);
  // A section may be named before it is defined; this entry stands in until then, and pass 2
  // checks that the definition came.
  if (!sec) sec = a.symbols.createSection(name, 0);
  if (a.passNumber == 1) a.recordReference(sec);
  pool.chargeText(name);
  ExprNode* n = pool.make();
  n->tag = ExprNode::kSymbol;
  n->attribute = attribute;
  n->symbol = nullptr;
  n->section = sec;
  return n;
}

ExprValue evalExpr(Assembler& a, const ExprNode* node) { return evalNode(a, node); }

// Evaluates an expression whose number is needed now. It returns the kind and stores the number in
// value, which starts at 0. Relocatable symbols are refused with 226 where evalNode would return
// KIND_RELOC.
int evalAbsolute(Assembler& a, const ExprNode* n, std::int32_t& value) {
  value = 0;
  if (!n) {
    exprError(a, 206);
    return KIND_ERROR;
  }
  if (n->tag == ExprNode::kConstant) {
    value = n->floating ? floatToInteger(a, n->pair) : n->value;
    return KIND_ABS;
  }
  if (n->tag == ExprNode::kSymbol) {
    // Gives no number: value stays 0 and the kind is not an error, so an enclosing operator
    // carries on with 0.
    if (n->attribute == kAttrSizeof || n->attribute == kAttrStartof) return a.lineErrorFlag ? KIND_ERROR : KIND_LOCAL;
    SymbolEntry* s = n->symbol;
    if (!s) {
      exprError(a, 226);
      return KIND_ERROR;
    }
    if (a.passNumber == 2 && a.statementCode == kStmtEqu && s->kind == kSymReferenced) {
      exprError(a, 221);
      return KIND_ERROR;
    }
    if (s->kind == kSymLocation) {
      exprError(a, 226);
      return KIND_ERROR;
    }
    if (a.passNumber >= 2 && isDefineStatement(a.statementCode)) {
      if (int error = laterDefinition(a, s)) {
        exprError(a, error);
        return KIND_ERROR;
      }
    }
    if (s->multiplyDefined) {
      exprError(a, 220);
      return KIND_ERROR;
    }
    if (!isDefinedKind(s->kind)) {
      // Pass 1 fails without a message, because the definition may still follow.
      if (a.passNumber >= 2) undefinedError(a, s);
      return KIND_ERROR;
    }
    if (isLabelKind(s->kind)) {
      // For a label of the current relocatable section the value is its offset there, yet the kind
      // returned is KIND_ABS.
      if (s->section && (s->section->absolute() || s->section == a.currentSection)) {
        value = s->value;
        return KIND_ABS;
      }
      exprError(a, 226);
      return KIND_ERROR;
    }
    if (s->kind == kSymEqu || s->kind == kSymPublicEqu) {
      value = s->value;
      return KIND_ABS;
    }
    if (s->kind == kSymExtern) {
      exprError(a, 226);
      return KIND_ERROR;
    }
    if (!a.lineErrorFlag) value = s->value;
    return KIND_ERROR;
  }
  std::int32_t l = 0, r = 0;
  int lk = evalAbsolute(a, n->left, l);
  int rk = n->right ? evalAbsolute(a, n->right, r) : KIND_ABS;
  if (!n->right && !(n->op == kOpPlus || n->op == kOpNeg || n->op == kOpNot)) return KIND_ERROR;
  // Both sides have been evaluated by now, so symbols on the right are checked even when the left
  // side failed, unlike in evalNode.
  if ((lk | rk) & KIND_ERROR) return KIND_ERROR;
  // Unsigned copies make overflow wrap instead of being undefined: 0x7FFFFFFF + 1 gives
  // -2147483648.
  std::uint32_t ul = static_cast<std::uint32_t>(l), ur = static_cast<std::uint32_t>(r);
  switch (n->op) {
    case kOpAdd:
      value = static_cast<std::int32_t>(ul + ur);
      break;
    case kOpSub:
      value = static_cast<std::int32_t>(ul - ur);
      break;
    case kOpMul:
      value = static_cast<std::int32_t>(ul * ur);
      break;
    case kOpDiv:
    case kOpMod:
      if (r == 0) {
        // The message is the only sign of failure; the result is still KIND_ABS with the value 0.
        exprError(a, 201);
        value = 0;
      } else {
        std::int64_t q = n->op == kOpDiv ? static_cast<std::int64_t>(l) / r : static_cast<std::int64_t>(l) % r;
        value = static_cast<std::int32_t>(static_cast<std::uint32_t>(q));
      }
      break;
    case kOpAnd:
      value = l & r;
      break;
    case kOpOr:
      value = l | r;
      break;
    case kOpXor:
      value = l ^ r;
      break;
    case kOpPlus:
      value = l;
      break;
    case kOpNeg:
      value = static_cast<std::int32_t>(0u - ul);
      break;
    case kOpNot:
      value = ~l;
      break;
    case kOpShr:
    case kOpShl:
      // Counts from -255 to 255 are reduced to their low five bits, so 33 shifts by 1 and -1 by
      // 31; counts beyond that range give 0.
      if (r >= 256 || r < -255)
        value = 0;
      else
        value = n->op == kOpShr ? (l >> (r & 31)) : static_cast<std::int32_t>(ul << (r & 31));
      break;
    default:
      value = 0;
      break;
  }
  return KIND_ABS;
}

// Finds the widest field operator in a tree, or 0 if there is none or its width isn't an absolute
// 1 to 32. The search stops at a field operator, so ones nested inside it don't count. With fields
// of 8 and 16 bits on the two sides of a sum the result is 16.
int fieldWidthOf(Assembler& a, const ExprNode* n) {
  if (!n || n->tag != ExprNode::kOperator) return 0;
  if (n->op == kOpField) {
    ExprValue w = evalExpr(a, n->right);
    std::int32_t width = w.floating ? floatToInteger(a, w.pair) : w.value;
    return w.kind == KIND_ABS && width >= 1 && width <= 32 ? width : 0;
  }
  int l = fieldWidthOf(a, n->left), r = fieldWidthOf(a, n->right);
  return l > r ? l : r;
}

// A shortcut around evalExpr for a bare label of the current section. It must return false
// wherever evalSymbol would report, warn or compute a displacement; value and kind are then left
// untouched. The kinds it gives are those evalSymbol gives for the same label.
bool currentLabelValue(const Assembler& a, const ExprNode* n, std::int32_t& value, int& kind) {
  if (!n || n->tag != ExprNode::kSymbol || n->attribute != kAttrNone || a.floatContext) return false;
  const SymbolEntry* s = n->symbol;
  if (!s || s->multiplyDefined || !isLabelKind(s->kind) || !s->section || s->section != a.currentSection) return false;
  // A storage count checks where its symbols are defined.
  if (a.passNumber >= 2 && isStorageStatement(a.statementCode)) return false;
  // A relative branch of the sizing replays may read a displacement.
  if (a.passNumber >= 2 && a.stmt && a.stmt->instruction && !a.stmt->backwardReference) return false;
  value = s->value;
  kind = s->section->absolute() ? KIND_ABSADDR : KIND_LOCAL;
  return true;
}

// Does in pass 1 what evaluating a bare name would do besides giving a value: it marks undefined
// and external symbols as referenced. False means that the caller still has to evaluate, as for
// the location counter or an origin naming an unknown symbol. The tests must stay in step with
// evalSymbol.
bool touchQuietName(Assembler& a, const ExprNode* n) {
  if (a.passNumber != 1 || !n || n->tag != ExprNode::kSymbol || n->attribute != kAttrNone || a.floatContext)
    return false;
  SymbolEntry* s = n->symbol;
  if (!s) return false;
  const int kind = s->kind;
  if (a.statementCode == kStmtOrg && kind == kSymReferenced) return false;
  if (s->multiplyDefined || isLabelKind(kind) || kind == kSymEqu || kind == kSymPublicEqu) return true;
  if (!isDefinedKind(kind) || kind == kSymExtern) {
    s->referenced = true;
    return true;
  }
  return false;
}

// Counts the bits a value needs. Mode 0 includes a sign bit: 127 and -128 need 8, 128 needs 9, and
// 0 needs 1. Mode 2 inverts negatives but adds no sign bit, so -128 needs 7. Other modes count the
// plain bit pattern, where -1 needs 32.
int bitLength(std::int32_t value, int mode) {
  std::uint32_t v = static_cast<std::uint32_t>(value);
  if ((mode == 0 || mode == 2) && value < 0) v = ~v;
  int bits = 0;
  while (v) {
    ++bits;
    v >>= 1;
  }
  if (mode == 0 && bits < 32) ++bits;
  return bits;
}

}  // namespace qrtrans
