// The table-driven C parser and the actions its reductions call.  The
// grammar proper is grammar.y; its tables are generated at build time.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <memory>

#include "decspec.h"
#include "declare.h"
#include "exprcode.h"
#include "node.h"
#include "tree.h"
#include "lexer.h"
#include "parser.h"
#include "initdata.h"
#include "statements.h"

namespace qrparse {

struct Front;

// An expression as the grammar builds it: an operator (a token code) with
// up to three operands, or a leaf (identifier, constant or other operand).
struct Expr {
  int op;  // 0 for a leaf
  Expr* left;
  Expr* right;
  Expr* third;
  const NameRecord* name;  // identifier leaves
  bool isConstant;
  bool isUnsigned;
  bool isFloating;  // a floating constant: value holds it truncated
  bool postfix;     // ++ and -- after the operand
  bool argList;     // a call's argument list: left the first, right the rest
  std::int32_t value;
  // The operator records for the code generator; a constant folds to a
  // value-only Node over its constant Leaf.
  Node* node;
};

// The value of one grammar symbol.
struct SemValue {
  TokenValue tok;
  Expr* e = nullptr;
  const char* name = nullptr;  // the name a declarator declares
  std::uint16_t hash = 0;
  bool plain = false;    // a declarator that is just a name
  Dec* ops = nullptr;    // a declarator's derivations, base type first
  Type* type = nullptr;  // a type name
};

class GrammarActions {
 public:
  explicit GrammarActions(Front& f)
      : dec(f), f_(f), trees_(f), code_(f, trees_), stmts_(f, code_, trees_), init_(f, code_, trees_) {}

  int lex(SemValue& v);
  void syntaxError(const char* message);

  Expr* ident(const TokenValue& t);
  Expr* constant(const TokenValue& t);
  Expr* leafExpr();
  Expr* registerExpr(const TokenValue& t);
  Expr* paren(Expr* e) { return e; }
  Expr* unary(int op, Expr* operand, bool postfix);
  // For ASSIGNOP, assignOp is the operator index of the compound assignment.
  Expr* binary(int op, Expr* left, Expr* right, std::uint32_t assignOp = 0);
  Expr* stringExpr(Leaf* chain);
  // The type of a type name over the current specifiers.
  Type* typeNameOf(const Dec* ops);
  Expr* sizeofType(const Type* t);
  Expr* sizeofExpr(Expr* operand);
  Leaf* joinString(Leaf* chain, Leaf* piece) { return trees_.joinString(chain, piece); }
  Expr* conditional(Expr* c, Expr* a, Expr* b);
  Expr* castExpr(const Type* t, Expr* e);
  // return with or without a value; a value whose expression failed to
  // build (e null) still ends the function as a return with a value.
  void returnStatement(Expr* e, bool hasValue);
  void ellipsis() {
    if (decls) decls->ellipsis();
  }
  void identifierParameter(const TokenValue& t) {
    if (decls && t.name && t.name->name) decls->identifierParameter(t.name->name, t.name->hash);
  }
  void unnamedParameter(const Dec* ops) {
    if (decls) decls->unnamedParameter(ops);
  }
  Expr* constantExpr(Expr* e);

  void directiveEnd(std::uint32_t which, Expr* e);
  // A call's arguments, first and the rest.
  Expr* argumentList(Expr* first, Expr* rest);

  // Statements.
  void ifHead(Expr* cond);
  void elseMark();
  void endIf(bool withElse);
  void switchHead(Expr* e);
  void switchEnd();
  void caseLabel(Expr* value);
  void defaultLabel();
  void loopHead(Expr* cond, int kind);
  void forInit(Expr* e);
  void forStep(Expr* e);
  void loopEnd(int kind);
  void doStart();
  void doEnd(Expr* cond);
  void breakStatement();
  void continueStatement();
  void userLabel(const TokenValue& t, bool isDefinition);
  void emptyStatement();

  // Initializers.
  void beginInit(bool simple);
  void initValue(Expr* e);
  void initOpen();
  void initClose();
  void endInit();
  void statement(Expr* e);
  // An expression statement, after which its tree is released.
  void endStatement(Expr* e);
  void endDeclaration();
  void event(const char* what);
  // Reads and writes the text of an inline assembler statement after its
  // '('; false at end of input.
  bool readInlineAsm(std::uint32_t kind);

  // An init-declarator was read; initialized when "=" follows.
  void declared(const SemValue& declarator, bool initialized);
  void declaredNothing();
  // A named parameter of a function declarator.
  void parameter(const SemValue& declarator);
  // The typedef test of the lexer.
  Symbol* typedefName(const NameRecord& name);
  void openBlock();
  void closeBlock();
  // A function declarator of a prototype ended.
  // named: the list followed the declared name itself.
  void endPrototype(bool named = false);
  // The result declarators of a function definition. When the innermost
  // declarator of the name is a function ("(*f(int k))(int)"), that one is
  // defined: the list just read becomes part of its result type.
  Dec* definitionDeclarator(Dec* ops);
  // A syntax error was recovered at file level: open bodies are dropped.
  void recover();
  // The body of a function definition starts.
  void functionBody(const SemValue& declarator);

  void openStruct(std::uint32_t kind, const TokenValue* tag);
  // A member; width is the bit-field width expression, or null.
  void member(const SemValue* declarator, Expr* width, bool bitField);
  void closeStruct();
  void tagReference(std::uint32_t kind, const TokenValue& tag);
  void openEnum(const TokenValue* tag);
  void enumerator(const TokenValue& name, Expr* value);
  void closeEnum();
  void typeName(const TokenValue& t);

  // Declarator records.
  Dec* decNode(std::uint16_t code, std::int32_t value);
  // The function declarator record of the parameter list just read.
  Dec* functionDec() {
    Dec* d = decNode(kDecFunction, -1);
    if (decls && dec.paramDepth == 0) decls->prototypeOf(d);
    if (decls && dec.paramDepth > 0) decls->nestedPrototypeOf(d, dec.paramDepth + 1);
    return d;
  }
  Dec* arrayBound(Expr* count);
  Dec* pointerAttribute(int token, const TokenValue& t);
  // __regbank(n): the attribute 4 with the bank in the high byte.
  Dec* regbankAttribute(Expr* bank);
  // The pointer after a memory-size keyword or function attribute.
  Dec* pointerAfter(Dec* attribute);

  // Sees every expression statement (in tree form) and statement event.
  std::function<void(const std::string&)> trace;
  // Sees the operator records of every expression statement and condition.
  std::function<void(const Node*)> treeHook;
  bool directiveDone = false;
  DecSpecs dec;
  // Declared names; null while an #if expression is parsed.
  Declarations* decls = nullptr;

 private:
  Expr* make();
  // The Node of a folded constant or of an operator over the operands.
  void buildNode(Expr* e, int op, std::uint32_t assignOp);
  Node* constantNode(const Expr* e);
  // The Expr of a size the typed builders computed.
  Expr* sizeExpr(Node* n);
  bool readAsmText(std::uint32_t kind);
  Front& f_;
  // The right operands of "&&" and "||" and the second and third operands
  // of "?:" being read, innermost last: each is never evaluated when the
  // operand or condition before it is a constant that decides.  An operand
  // begins with the token after its operator, when the parser has reduced
  // what stands before the operator: the Expr made last.
  struct Operand {
    int op;  // ANDAND, OROR, QUEST or COLON
    const Expr* before;
    bool skipped;
  };
  std::vector<Operand> operands_;
  int unevaluated_ = 0;
  int pendingOperator_ = 0;
  const Expr* last_ = nullptr;
  void beginOperand(int op, const Expr* before);
  void endOperand(int op);
  // The statement code runs inside function bodies only.
  bool inBody();
  Trees trees_;
  ExprCode code_;
  Statements stmts_;
  Initializer init_;
};

// One parse; 0 when the whole input was accepted.
int RunGrammar(GrammarActions& g);

// Sizes of the generated tables, counted without the generator's own
// end-of-input state and start symbol.
int GrammarRuleCount();
int GrammarStateCount();
int GrammarNonterminalCount();

// An expression in fully parenthesised form, for traces and dumps.
std::string DumpExpr(const Expr* e);

// The grammar parser behind parser.h; trace, when set, sees what
// GrammarActions::trace sees.
std::unique_ptr<Parser> MakeGrammarParser(Front& f, std::function<void(const std::string&)> trace = {},
                                          std::function<void(const Node*)> treeHook = {});

}  // namespace qrparse
