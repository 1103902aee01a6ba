// The statement grammar: one source line's tokens become a Statement.
#pragma once

#include <span>

#include "lexer.h"
#include "statement.h"

namespace qrtrans {

class Assembler;

// Deepest nesting of one statement's grammar (the parser stack); deeper
// is fatal 155.
constexpr int kParserStackDepth = 150;

// Parses the tokens of one line (without the line end).  False on a syntax
// error; the statement then holds nothing to assemble.
bool parseStatement(Assembler& a, ExprPool& pool, std::span<const Token> tokens, Statement& st);

}  // namespace qrtrans
