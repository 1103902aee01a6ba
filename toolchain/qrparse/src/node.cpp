// Expression tree records, tree copies and tree dumps.
#include "node.h"

#include <algorithm>
#include <cstring>

#include "arena.h"
#include "declare.h"
#include "front.h"
#include "irtext.h"
#include "sections.h"

namespace qrparse {

namespace {

// Rows stand in OpIndex order, and wherever the code is nonzero its low seven bits repeat the row
// number, so OpOf leads back to the same row. The upper bits are NodeFlag values: 0xE50F is right,
// left, result, arithmetic and commutative, plus index 15 (kOpPlus). A row inserted in the middle
// would break both.
constexpr OperatorInfo kOperators[kOpCount] = {
    {"dummy", "", 0x2000},
    {"=", "=", 0xE201},
    {"conv", "cast", 0x6602},
    {"aconv", "cast", 0x6603},
    {"=", "=", 0x6004},
    {"+=", "+=", 0xE205},
    {"-=", "-=", 0xE206},
    {"*=", "*=", 0xE207},
    {"/=", "/=", 0xE208},
    {"%=", "%=", 0xE209},
    {"<<=", "<<=", 0xE20A},
    {">>=", ">>=", 0xE20B},
    {"&=", "&=", 0xE20C},
    {"|=", "|=", 0xE20D},
    {"^=", "^=", 0xE20E},
    {"+", "+", 0xE50F},
    {"-", "-", 0xE410},
    {"*", "*", 0xE511},
    {"/", "/", 0xE412},
    {"%", "%", 0xE413},
    {"<<", "<<", 0xE414},
    {">>", ">>", 0xE415},
    {"&", "&", 0xE516},
    {"|", "|", 0xE517},
    {"^", "^", 0xE518},
    {"add", "+", 0xE519},
    {"offset", "address", 0xE51A},
    {"sub", "-", 0xE41B},
    {"moffset", "address", 0xE41C},
    {"psub", "-", 0xE41D},
    {"pminus", "-", 0xE41E},
    {"mem", "*", 0x601F},
    {"ldst", "*", 0x6020},
    {"UPLUS", "+", 0x6421},
    {"UMINUS", "-", 0x6422},
    {"~", "~", 0x6423},
    {"!", "!", 0x6424},
    {"ADDR", "&", 0x6025},
    {"++", "++", 0xE226},
    {"--", "--", 0xE227},
    {"<=", "<=", 0xF428},
    {"<", "<", 0xF429},
    {">=", ">=", 0xF42A},
    {">", ">", 0xF42B},
    {"==", "==", 0xF52C},
    {"!=", "!=", 0xF52D},
    {"&&", "&&", 0xF42E},
    {"||", "||", 0xF42F},
    {"QULOG", "?", 0xF030},
    {"CMLOG", ",", 0xF431},
    {"?", "?", 0xE032},
    {":", ":", 0xE033},
    {",", ",", 0xE434},
    {"CCALL", "call", 0x6835},
    {"CCALP", "call", 0x6836},
    {"ACALL", "call", 0x6837},
    {"ACALP", "call", 0x6838},
    {"INLINE", "call", 0x6839},
    {"HIDDEN", "call", 0x603A},
    {"TADDR", "&", 0},
    {"ARG", "argument", 0x203C},
    {"CARG", "argument", 0x203D},
    {"AARG", "argument", 0x203E},
    {"FALSE", "", 0xE03F},
    {"TRUE", "", 0xE040},
    {"JMP", "", 0x6041},
    {"COND", "", 0x2042},
    {"LAB", "", 0xE043},
    {"asm", "__asm", 0},
    {"ASM", "__ASM", 0},
    {"return", "return", 0},
    {"=", "initializing", 0},
    {"BITASS", "=", 0xE248},
    {"BIT_ASSOP", "+=", 0xE249},
    {"BIT_OP", "+", 0xE44A},
};

bool IsArgument(int op) { return op == kOpArg || op == kOpCArg || op == kOpAArg; }

bool IsConstantLeaf(const Leaf* l) { return l && (l->kind & (kFlagInteger | kFlagFloating)); }

// The result slot counts too, so callers subtract one to get the operands: 0xE50F gives 3, 0x6422
// gives 2 and 0x203C gives 1. Zero means no slot flag at all, which copyNode refuses.
int Slots(std::uint16_t code) {
  if (code & kNodeRight) return 3;
  if (code & kNodeLeft) return 2;
  if (code & kNodeReOp) return 1;
  return 0;
}

}  // namespace

// OpOf can yield up to 127 while the table ends at 74, hence the range check before indexing.
const OperatorInfo& Operator(int index) { return kOperators[index >= 0 && index < kOpCount ? index : 0]; }

// Built trees live in arena 7, while the copies made by dupNode go to arena 6. Only the code is
// set here; the caller links the slots.
Node* Trees::newNode(std::uint16_t code) {
  Node* n = f_.arenas.make<Node>(7);
  n->code = code;
  return n;
}

// The producer link lets copies and dumps walk from an operand down to the Node that computes it.
// The consumer is filled in later, when setOperand hangs the temporary under a parent.
Leaf* Trees::newTemporary(Node* producer) {
  Leaf* t = f_.arenas.make<Leaf>(7);
  t->kind = kLeafTemporary;
  t->producer = producer;
  return t;
}

// The code is exactly kNodeReOp, with no operator index. copyNode and dumpNode compare against
// that value to know that reop is the operand itself and not a result this Node produces.
Node* Trees::makeLeafNode(Leaf* leaf) {
  if (!leaf) return nullptr;
  Node* n = newNode(kNodeReOp);
  n->reop = leaf;
  return n;
}

// True means failure here, and nothing has been linked in that case. A null source is accepted and
// stores a null operand.
bool Trees::setOperand(Node* node, Node* source, int slot) {
  Leaf* l = source ? source->reop : nullptr;
  if (l && (l->kind & kFlagDeclaration)) return true;
  // The MEM flag is masked out so that a temporary used as a memory reference gets its consumer
  // link as well; dumpNode checks that link.
  if (l && (l->kind & ~kFlagMem) == kLeafTemporary) l->consumer = node;
  (slot == 1 ? node->left : node->right) = l;
  return false;
}

Node* Trees::makeBinaryNode(Node* left, Node* right, std::uint16_t code) {
  Node* n = newNode(code);
  n->reop = newTemporary(n);
  // Operands may trade places only under the commutative flag: 3 + x (0xE50F) becomes x + 3, while
  // 3 - x (0xE410) keeps its order. The second test also swaps when the left type code is below
  // 0x40 and the right one has a nonzero high byte, such as 0x0110.
  if (code & kNodeCommutative) {
    const Leaf* a = left ? left->reop : nullptr;
    const Leaf* b = right ? right->reop : nullptr;
    bool swap =
        a && b && ((IsConstantLeaf(a) && !IsConstantLeaf(b)) || (a->typeCode < 0x40 && (b->typeCode >> 8) != 0));
    if (swap) std::swap(left, right);
  }
  // Linking comes after the swap, so slot 1 receives the operand finally chosen as left. A null
  // operand is skipped here, whereas makeUnaryNode gives up on one.
  if (left && setOperand(n, left, 1)) return nullptr;
  if (right && setOperand(n, right, 2)) return nullptr;
  return n;
}

Node* Trees::makeUnaryNode(Node* source, std::uint16_t code) {
  if (!source) return nullptr;
  Node* n = newNode(code);
  n->reop = newTemporary(n);
  if (setOperand(n, source, 1)) return nullptr;
  return n;
}

// Pieces are linked, not copied, so a piece belongs to one chain only, and joining a chain to
// itself would make it endless. Each call walks to the end of the chain.
Leaf* Trees::joinString(Leaf* chain, Leaf* piece) {
  if (!chain) return piece;
  Leaf* last = chain;
  while (last->next) last = last->next;
  last->next = piece;
  return chain;
}

// The copy is shallow: type, symbol, producer and consumer still point at the original's records.
// copyNode redirects the producer and consumer of a Node's result afterwards. MEM is dropped only
// for classifying; the copy keeps it.
Leaf* Trees::dupLeaf(const Leaf* leaf) {
  if (!leaf) return nullptr;
  std::uint16_t kind = leaf->kind & ~kFlagMem;
  // Number 701 is an internal message, for which report does not return, so the null results after
  // it only complete the function's paths.
  if (kind == kLeafBool) {
    f_.reporter.report(701, "dupLeaf : BoolType");
    return nullptr;
  }
  bool copied = (kind & kFlagTemporary) || (kind & (kFlagSymbol | kFlagInteger | kFlagRegister | kFlagFloating)) ||
                kind == kLeafUndefined;
  if (!copied || kind == kLeafString) {
    f_.reporter.report(701, "dupLeaf : other Leaf");
    return nullptr;
  }
  Leaf* c = f_.arenas.make<Leaf>(6);
  *c = *leaf;
  // An undefined symbol gets its own name record and string in arena 6, so the copy does not
  // depend on the storage of the original name. Only hash and name are carried over; a null name
  // becomes an empty string.
  if (kind == kLeafUndefined && leaf->ident) {
    NameRecord* r = f_.arenas.make<NameRecord>(6);
    r->hash = leaf->ident->hash;
    r->name = f_.arenas.saveString(6, leaf->ident->name ? leaf->ident->name : "");
    c->ident = r;
  }
  return c;
}

Node* Trees::dupNode(const Node* node) {
  // The map of shared temporaries is valid for a single copy. Clearing it first also covers an
  // earlier copy that a RunStop ended before its second clear.
  shared_.clear();
  Node* c = copyNode(node);
  shared_.clear();
  return c;
}

// Every mention of the same leaf within one dupNode call yields the same copy, so a call and its
// argument still refer to one object.
Leaf* Trees::copyShared(const Leaf* leaf) {
  if (!leaf) return nullptr;
  auto it = shared_.find(leaf);
  if (it != shared_.end()) return it->second;
  Leaf* c = dupLeaf(leaf);
  shared_[leaf] = c;
  return c;
}

// Copies depth first, operands by way of their producers. Labels, asm Nodes and codes without
// slots are refused.
Node* Trees::copyNode(const Node* node) {
  if (!node) return nullptr;
  int op = OpOf(node);
  if (node->code == 0xE043) {
    f_.reporter.report(701, "dupNode : operator OpLABEL");
    return nullptr;
  }
  if (op == kOpAsm || op == kOpAsmUpper) {
    f_.reporter.report(701, "dupNode : NodeAsm");
    return nullptr;
  }
  if (Slots(node->code) == 0) {
    f_.reporter.report(701, "dupNode : other operator");
    return nullptr;
  }
  Node* c = f_.arenas.make<Node>(6);
  c->code = node->code;
  if (node->code & kNodeCall) {
    c->args = copyNode(node->args);
    c->argIndex = node->argIndex;
    c->callNumber = node->callNumber;
    c->argSize = node->argSize;
  }
  // Label numbers are taken over unchanged, so the copy branches to the same labels as the
  // original.
  if (IsLogical(node)) {
    c->trueLabel = node->trueLabel;
    c->falseLabel = node->falseLabel;
  }
  // In an argument Node args is the next argument, so this recursion copies the rest of the list.
  // These codes lack kNodeCall, so the block above has not already done it.
  if (IsArgument(op)) {
    c->args = copyNode(node->args);
    c->argIndex = node->argIndex;
    c->callNumber = node->callNumber;
  }
  // A temporary with a producer is replaced by the result of the copied producer, which relies on
  // the producer's reop being that temporary. Reached through two operands, its subtree would be
  // copied twice; only temporaries without a producer are shared.
  auto operand = [&](const Leaf* l) -> Leaf* {
    if (!l) return nullptr;
    if ((l->kind & kFlagTemporary) && !l->producer) return copyShared(l);
    if (l->kind & kFlagTemporary) {
      Node* p = copyNode(l->producer);
      if (!p) return nullptr;
      p->reop->consumer = c;
      return p->reop;
    }
    return dupLeaf(l);
  };
  // For arguments and leaf Nodes reop is an input and is copied like an operand. For the others it
  // is the Node's own result, whose producer must be redirected to the copy; the consumer stays
  // null until the parent's copy claims it, and at the root it remains null.
  if (IsArgument(op) || node->code == kNodeReOp) {
    c->reop = operand(node->reop);
  } else {
    c->reop = dupLeaf(node->reop);
    if (c->reop) {
      c->reop->producer = c;
      c->reop->consumer = nullptr;
    }
  }
  if (node->code & (kNodeLeft | kNodeRight) || op == kOpHidden) c->left = operand(node->left);
  if (node->code & kNodeRight) c->right = operand(node->right);
  // The hidden object of a call: the one the copied argument addresses.
  if (op == kOpHidden) c->right = copyShared(node->right);
  return c;
}

void Trees::indent(int depth) {
  for (int i = 0; i <= depth; ++i) f_.ir.write("  ");
}

// The depth is clamped in the caller's variable, so children of an item at 80 ask for 81 and come
// back to 80. Indentation is written even for a null item.
bool Trees::dumpStart(const void* item, int& depth, const char* none) {
  depth = std::clamp(depth, 0, 80);
  indent(depth);
  if (!item) f_.ir.write(none);
  return item != nullptr;
}

void Trees::dumpNode(const Node* node, int depth) {
  if (!dumpStart(node, depth, "NULL Operator\n")) return;
  const Leaf* re = node->reop;
  if (re && (re->kind & kFlagMem)) f_.ir.write("MEM : ");
  f_.ir.writeRecord("Op \"%s\" (%d Operands + ReOp)", Operator(OpOf(node)).spelling, Slots(node->code) - 1);
  if (IsLogical(node))
    f_.ir.writeRecord(" true : %u, false : %u", unsigned{node->trueLabel}, unsigned{node->falseLabel});
  if (re && re->type && (re->kind & ~kFlagMem) == kLeafTemporary && re->symbol)
    f_.ir.writeRecord(" Re T%u <%u>\n", unsigned{re->symbol->number}, unsigned{re->type->index});
  else if (re && re->type)
    f_.ir.writeRecord(" Re <%u>\n", unsigned{re->type->index});
  else
    f_.ir.write(" Re <NULL>\n");
  int op = OpOf(node);
  // These Nodes keep their operand in reop. Returning here also keeps an argument from following
  // args, since the loop of the owning call already visits each argument in the list.
  if (node->code == kNodeReOp || IsArgument(op) || op == kOpCond) {
    dumpLeaf(re, depth + 1);
    return;
  }
  int operands = Slots(node->code) - 1;
  for (int slot = 0; slot < operands; ++slot) {
    const Leaf* l = slot == 0 ? node->left : node->right;
    // Checks the link made by setOperand or copyNode; a mismatch is marked in the dump, which then
    // carries on.
    if (l && (l->kind & kFlagTemporary) && l->consumer != node) {
      indent(depth + 1);
      f_.ir.write(" <<< Node Link Error! >>>\n");
    }
    dumpLeaf(l, depth + 1);
  }
  if (node->code & kNodeCall)
    for (const Node* a = node->args; a; a = a->args) dumpNode(a, depth + 1);
}

void Trees::dumpLeaf(const Leaf* leaf, int depth) {
  depth = std::clamp(depth, 0, 80);
  // A temporary is shown as the Node that produces it, at the same depth. This comes before indent
  // because dumpNode writes its own; without a producer nothing is printed.
  if (leaf && (leaf->kind & kFlagTemporary)) {
    if (leaf->producer) dumpNode(leaf->producer, depth);
    return;
  }
  indent(depth);
  if (!leaf) {
    f_.ir.write("NULL Operand\n");
    return;
  }
  if (leaf->kind & kFlagMem) f_.ir.write("MEM : ");
  std::uint16_t kind = leaf->kind & ~kFlagMem;
  auto typeEnd = [&] {
    if (leaf->type)
      f_.ir.writeRecord(" <%u>\n", unsigned{leaf->type->index});
    else
      f_.ir.write(" <NULL>\n");
  };
  if ((kind & 0xFF00) == 0x0300) {
    const Symbol* s = leaf->symbol;
    // The result leaf is handled before the null test because it is printed without looking at its
    // symbol.
    if (kind == kLeafResult) {
      f_.ir.write("Sym Ans");
      typeEnd();
      return;
    }
    if (!s) {
      f_.ir.writeRecord("Sym Ptr NULL <%u>\n", leaf->type ? unsigned{leaf->type->index} : 0u);
      return;
    }
    const char* name = s->name ? s->name : "";
    switch (kind) {
      case kLeafFunction:
        f_.ir.writeRecord("Sym Func : %s '%s'", s->asmName ? s->asmName : "", name);
        break;
      case kLeafGlobal:
        f_.ir.writeRecord("Sym Global : %s '%s'", s->asmName ? s->asmName : "", name);
        break;
      case kLeafStatic:
        f_.ir.writeRecord("Sym Stat : S%u '%s'", unsigned{s->number}, name);
        break;
      case kLeafAuto:
        f_.ir.writeRecord("Sym Auto : I%u '%s'", unsigned{s->number}, name);
        break;
      case kLeafParam:
        f_.ir.writeRecord("Sym Para : P%u '%s'", unsigned{s->number}, name);
        break;
      default:
        f_.ir.writeRecord("Sym Temp : T%u '%s'", unsigned{s->number}, name);
        break;
    }
    typeEnd();
    return;
  }
  // The low seven bits select the name: 0x0E gives index 4, "Val Sint". Integer leaves outside
  // 0x0A to 0x11 fall through to the tests below.
  if ((kind & kFlagInteger) && (kind & 0x7F) >= 0x0A && (kind & 0x7F) <= 0x11) {
    static const char* const kNames[] = {"Val Schar : ", "Val Uchar : ", "Val Sshort : ", "Val Ushort : ",
                                         "Val Sint : ",  "Val Uint : ",  "Val Slong : ",  "Val Ulong: "};
    int i = (kind & 0x7F) - 0x0A;
    // Cutting to 32 bits keeps the hex form at eight digits at most, even where long is wider. A
    // value of -1 prints as -1 (0xffffffff) for Sint and as 4294967295 (0xffffffff) for Uint.
    auto u = static_cast<unsigned long>(static_cast<std::uint32_t>(leaf->value));
    if (i == 5 || i == 7)
      f_.ir.writeRecord("%s%lu (0x%lx)", kNames[i], u, u);
    else
      f_.ir.writeRecord("%s%ld (0x%lx)", kNames[i], static_cast<long>(leaf->value), u);
    f_.ir.writeRecord(" <%u>\n", leaf->type ? unsigned{leaf->type->index} : 0u);
    return;
  }
  if ((kind & kFlagFloating) && (kind & 0x7F) >= 0x13 && (kind & 0x7F) <= 0x15) {
    static const char* const kNames[] = {"Val Float : %.20Le", "Val Double : %.20Le", "Val Long Double : %.20Le"};
    // The cast is required because all three formats use %Le, which reads a long double.
    f_.ir.writeRecord(kNames[(kind & 0x7F) - 0x13], static_cast<long double>(leaf->fvalue));
    f_.ir.writeRecord(" <%u>\n", leaf->type ? unsigned{leaf->type->index} : 0u);
    return;
  }
  switch (kind) {
    case kLeafBool:
      f_.ir.writeRecord("Bool : %s\n", leaf->value ? "true" : "false");
      return;
    case kLeafLabel:
      f_.ir.writeRecord("Label : L%u\n", unsigned{leaf->label});
      return;
    case kLeafString: {
      f_.ir.write("String : ");
      unsigned total = 0;
      // Adjacent pieces print as one string, and the length is the sum of their counts; a piece
      // without text still adds its count.
      for (const Leaf* p = leaf; p; p = p->next) {
        if (p->text) f_.ir.write(p->text);
        total += p->count;
      }
      f_.ir.writeRecord(" : length = %u\n", total);
      return;
    }
    case kLeafUndefined:
      f_.ir.writeRecord("Undef Symbol : %s\n", leaf->ident && leaf->ident->name ? leaf->ident->name : "");
      return;
    default:
      break;
  }
  // A flag test, so it follows the exact kinds of the switch.
  if (kind & kFlagRegister) {
    f_.ir.writeRecord("Register :%u\n", unsigned{leaf->reg});
    return;
  }
  f_.ir.writeRecord("Other Operand Type : %x\n", unsigned{leaf->kind});
}

void Trees::dumpDec(const Dec* d, int depth) {
  if (!dumpStart(d, depth, "NULL Operand\n")) return;
  static const char* const kSizes[] = {"", "tiny", "near", "far", "compact", "bank", "local", "bsec", "lsec"};
  // Sizes 1 to 8 come from the table, others from SizeKeywordName, with an empty string when that
  // has no name.
  auto sizeName = [](int n) -> const char* {
    if (n >= 1 && n <= 8) return kSizes[n];
    const char* name = SizeKeywordName(n);
    return name ? name : "";
  };
  static const char* const kAttrs[] = {"", "adecl", "cdecl", "intterupt", "regbank", "intterrupt_n", "regbank_n"};
  auto attrName = [](unsigned a) { return a <= 6 ? kAttrs[a] : ""; };
  switch (d->code) {
    case kDecMemSize:
      f_.ir.writeRecord("MemDec, Size: %u(%s)\n", unsigned(d->value), sizeName(d->value));
      break;
    case kDecPointer:
      if (d->value)
        f_.ir.writeRecord("PtrDec, Size: %u(%s)\n", unsigned(d->value), sizeName(d->value));
      else
        f_.ir.write("PtrDec, default size\n");
      break;
    case kDecArray:
      f_.ir.writeRecord("ArrayDec, Element: %ld\n", static_cast<long>(d->value));
      break;
    case kDecFunction:
      f_.ir.write("FuncDec,\n");
      break;
    case kDecAttr: {
      // The low byte is the attribute and the bits above it its number: 0x0305 (773) prints as
      // attribute 5, intterrupt_n, with 3 in parentheses. Values below 256 carry no number.
      auto v = static_cast<unsigned>(d->value);
      if (v < 256)
        f_.ir.writeRecord("FuncAttr, Attr: %u = %s\n", v, attrName(v));
      else
        f_.ir.writeRecord("FuncAttr, Attr %u = %s(%u)\n", v, attrName(v & 0xFF), v >> 8);
      break;
    }
    case kDecConst:
      f_.ir.write("ConstDec,\n");
      break;
    case kDecVolatile:
      f_.ir.write("VolatDec,\n");
      break;
    default:
      f_.ir.writeRecord("Other Operand Type : %x\n", unsigned{d->code});
      break;
  }
  // Each following record is dumped one level deeper by recursion, under a "Next:" line at the
  // depth of the current one.
  if (d->next) {
    indent(depth);
    f_.ir.write(" Next:\n");
    dumpDec(d->next, depth + 1);
  }
}

}  // namespace qrparse
