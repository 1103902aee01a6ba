// The script language: tokens, the syntax tree and the parser's entry.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "oleaut/ccomvariant.h"

namespace vbs {

using Text = std::u16string;

// Lower-cased ASCII letters: names match without case.
Text Fold(const Text& s);
std::string Narrow(const Text& s);  // for messages: UTF-8

struct Pos {
  uint32_t line = 0;  // index of the line in the text
  uint32_t column = 0;
};

enum class ExprKind { Literal, Nothing, Name, Member, Call, Unary, Binary };

struct Expr {
  ExprKind kind;
  Pos pos;
  CComVariant value;                        // Literal
  Text name;                                // Name, Member: as written; Unary, Binary: operator (folded)
  std::unique_ptr<Expr> left;               // Member: object (null: the With object); Call: callee; Unary/Binary
  std::unique_ptr<Expr> right;              // Binary
  std::vector<std::unique_ptr<Expr>> args;  // Call: null entries are omitted arguments
  explicit Expr(ExprKind k, Pos p) : kind(k), pos(p) {}
};
using ExprPtr = std::unique_ptr<Expr>;

enum class StmtKind {
  Dim,
  ReDim,
  Const,
  Assign,
  SetAssign,
  CallStmt,
  If,
  Select,
  For,
  ForEach,
  Do,
  While,
  Exit,
  With,
  OnErrorResume,
  OnErrorGoto0
};

struct Stmt;
using StmtPtr = std::unique_ptr<Stmt>;
using Block = std::vector<StmtPtr>;

struct DimItem {
  Text name;
  bool isArray = false;
  std::vector<ExprPtr> bounds;  // empty with isArray: a dynamic array
};

struct CaseClause {
  std::vector<ExprPtr> values;  // empty: Case Else
  Block body;
};

struct Stmt {
  StmtKind kind;
  Pos pos;
  std::vector<DimItem> dims;  // Dim, ReDim, Const (bounds[0] = value)
  bool preserve = false;      // ReDim Preserve
  ExprPtr target;             // Assign/SetAssign target, CallStmt callee, For/ForEach variable, With object
  ExprPtr value;              // Assign value, If/Do/While condition, Select subject, For start
  ExprPtr limit, step;        // For
  std::vector<ExprPtr> args;  // CallStmt arguments without parentheses (null = omitted)
  bool hasArgs = false;       // CallStmt: arguments were given without parentheses
  Block body;                 // If then-part, loop bodies, With body
  std::vector<std::pair<ExprPtr, Block>> elseIfs;
  Block elseBody;
  bool hasElse = false;
  std::vector<CaseClause> cases;  // Select
  bool doUntil = false;           // Do: Until instead of While
  bool condAtEnd = false;         // Do: condition after Loop
  int exitKind = 0;               // Exit: 1 Do, 2 For, 3 Sub, 4 Function
  explicit Stmt(StmtKind k, Pos p) : kind(k), pos(p) {}
};

struct Param {
  Text name;
  bool byVal = false;
};

struct Procedure {
  Text name;
  bool isFunction = false;
  std::vector<Param> params;
  Block body;
  Pos pos;
};

struct Program {
  Block body;
  std::vector<std::unique_ptr<Procedure>> procedures;
  std::vector<Text> lines;  // the source lines, for error reports
};

struct SyntaxError {
  Pos pos;
  std::string description;
};

// Parses the whole text; false with the first error.
bool Parse(const Text& text, Program& program, SyntaxError& error);

// Limits that keep any input from exhausting memory.
constexpr long kMaxArrayBound = 1000000;
constexpr size_t kMaxStringLength = 16u << 20;
constexpr size_t kMaxLiveUnits = 24u << 20;  // all variables together

}  // namespace vbs
