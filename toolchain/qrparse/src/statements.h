// Statements as label and jump records: if, switch with case and default,
// while, for, do, break, continue, goto and user labels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "node.h"
#include "tree.h"

namespace qrparse {

struct Front;
class ExprCode;
class Trees;
class Declarations;

class Statements {
 public:
  Statements(Front& f, ExprCode& code, Trees& trees) : f_(f), code_(code), trees_(trees) {}

  Declarations* decls = nullptr;

  void ifHead(Node* cond);
  void elseMark();
  void endIf(bool withElse);
  void switchHead(Node* e);
  void switchEnd();
  // value null for default; an erroneous case constant is skipped by the
  // caller.
  void caseLabel(bool isCase, const Leaf* value);
  // kind 2 while, 4 for; cond null for a missing condition.
  void loopHead(Node* cond, int kind);
  void forStep(Node* step);
  void loopEnd(int kind);
  void doStart();
  void doEnd(Node* cond);
  void breakStatement();
  void continueStatement();
  void userLabel(const NameRecord* name, bool isDefinition);
  // An expression statement: 538 after a jump.
  void expressionStatement();
  // The end of a function: undefined and unused labels; state dropped.
  void endFunction();

 private:
  struct Case {
    std::uint16_t label;
    std::uint32_t word;
  };
  struct Context {
    int kind = 0;  // 1 switch, 2 while, 4 for, 8 do
    std::uint16_t breakLabel = 0;
    std::uint16_t continueLabel = 0;
    std::uint16_t bodyLabel = 0;
    std::uint16_t testLabel = 0;
    Node* condition = nullptr;  // copy in the function arena
    Node* step = nullptr;
    std::uint32_t line = 0;
    std::uint16_t column = 0;
    std::uint32_t stepLine = 0;
    std::uint16_t stepColumn = 0;
    Leaf* switchTemp = nullptr;
    std::uint16_t dispatchLabel = 0;
    std::uint16_t defaultLabel = 0;
    std::vector<Case> cases;  // last case first
  };
  struct UserLabel {
    std::uint16_t label;
    std::uint16_t hash;
    int state;
    std::string name;
  };

  bool& unreachable();
  std::uint16_t label();
  void labelLimit();
  void jump(std::uint16_t l);
  void place(std::uint16_t l);
  void lineRecord();
  void savedLine(std::uint32_t line, std::uint16_t column);
  // The condition checks shared by if and the loops; null when dropped.
  Node* checkCondition(Node* cond, const char* title, bool isIf);
  void trace(const char* title, Node* n);
  bool valueLeaf(const Node* n) const;
  bool truthOf(const Node* n) const;
  int countCondNodes(const Node* n) const;
  Context* innermost(bool loopsOnly);
  // The statement a break or continue leaves, the code after it marked
  // unreachable; null, error reported, outside any.
  Context* jumpContext(bool loopsOnly, int error);

  Front& f_;
  ExprCode& code_;
  Trees& trees_;
  std::vector<std::uint16_t> labels_;
  std::vector<Context> contexts_;
  std::vector<UserLabel> userLabels_;
};

}  // namespace qrparse
