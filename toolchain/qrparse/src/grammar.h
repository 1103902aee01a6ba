// The table-driven C parser and the actions its reductions call.  The
// grammar proper is grammar.y; its tables are generated at build time.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <memory>

#include "decspec.h"
#include "tree.h"
#include "lexer.h"
#include "structlayout.h"
#include "parser.h"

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
  bool postfix;  // ++ and -- after the operand
  std::int32_t value;
};

// The value of one grammar symbol.
struct SemValue {
  TokenValue tok;
  Expr* e = nullptr;
  const char* name = nullptr;  // a declarator that is just a name
  bool plain = false;
};

class GrammarActions {
 public:
  explicit GrammarActions(Front& f) : dec(f), f_(f), numbers_(f) {}

  int lex(SemValue& v);
  void syntaxError(const char* message);

  Expr* ident(const TokenValue& t);
  Expr* constant(const TokenValue& t);
  Expr* leafExpr();
  Expr* paren(Expr* e) { return e; }
  Expr* unary(int op, Expr* operand, bool postfix);
  Expr* binary(int op, Expr* left, Expr* right);
  Expr* conditional(Expr* c, Expr* a, Expr* b);
  Expr* constantExpr(Expr* e);

  void directiveEnd(std::uint32_t which, Expr* e);
  void statement(Expr* e);
  // An expression statement, after which its tree is released.
  void endStatement(Expr* e);
  void endDeclaration();
  void event(const char* what);
  // Reads and writes the text of an inline assembler statement after its
  // '('; false at end of input.
  bool readInlineAsm(std::uint32_t kind);

  // An init-declarator was read: a typedef declaration makes its name a
  // typedef name in the current block, any other hides an outer one.
  void declared(const SemValue& declarator);
  // The typedef test of the lexer.
  Symbol* typedefName(const NameRecord& name);
  void openBlock();
  void closeBlock();

  void openStruct(std::uint32_t kind, const TokenValue* tag);
  void member(const SemValue& declarator);
  void bitFieldMember();
  void closeStruct();

  // Sees every expression statement (in tree form) and statement event.
  std::function<void(const std::string&)> trace;
  bool directiveDone = false;
  DecSpecs dec;

 private:
  Expr* make();
  bool readAsmText(std::uint32_t kind);
  Front& f_;
  TypeNumbers numbers_;
  struct Body {
    OpenStruct s;
    bool supported = true;
  };
  std::vector<Body> structs_;
  struct Name {
    std::string text;
    Symbol* typedefSymbol;  // null for an ordinary identifier
  };
  std::vector<std::vector<Name>> names_ = std::vector<std::vector<Name>>(1);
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
std::unique_ptr<Parser> MakeGrammarParser(Front& f, std::function<void(const std::string&)> trace = {});

}  // namespace qrparse
