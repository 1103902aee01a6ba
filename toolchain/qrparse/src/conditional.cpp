// Conditional inclusion: #ifdef, #ifndef, #if, #elif, #else and #endif.
// State bits of a group: 1 open for #elif and #else, 2 #else seen, 4 a
// branch taken, 8 the enclosing region was active.
#include "front.h"
#include "lexer.h"
#include "macros.h"
#include "parser.h"
#include "preproc.h"
#include "source.h"
#include "tree.h"

namespace qrparse {

bool Preprocessor::restOfLineEmpty() {
  Source& src = f_.source;
  bool empty = src.PeekNonBlank() == '\n';
  if (!empty) f_.reporter.report(599);
  src.SkipLine();
  return empty;
}

void Preprocessor::openGroup(bool condition) {
  if (depth_ >= kMaxDepth) {
    f_.reporter.report(360);
    return;
  }
  std::uint8_t& state = states_[static_cast<std::size_t>(depth_++)];
  if (!active_) {
    state = 1;
  } else if (condition) {
    state = 13;
  } else {
    state = 9;
    active_ = false;
  }
}

void Preprocessor::doIfdef(bool negate) {
  std::optional<std::string> name = ReadDirectiveName();
  bool defined = name && f_.macros.IsMacroDefined(*name);
  openGroup(negate ? !defined : defined);
}

void Preprocessor::doIf() {
  Source& src = f_.source;
  if (depth_ >= kMaxDepth) {
    f_.reporter.report(360);
    src.SkipLine();
    return;
  }
  if (!active_) {
    states_[static_cast<std::size_t>(depth_++)] = 1;
    src.SkipLine();
    return;
  }
  states_[static_cast<std::size_t>(depth_++)] = 9;
  evaluate(1);
}

void Preprocessor::IfResult(const Leaf* leaf) {
  resultGiven_ = true;
  if (depth_ == 0) return;
  std::uint8_t& state = states_[static_cast<std::size_t>(depth_ - 1)];
  if (leaf && leaf->value != 0) {
    state = 13;
  } else {
    state = 9;
    active_ = false;
  }
}

void Preprocessor::doElif() {
  Source& src = f_.source;
  if (depth_ == 0) {
    f_.reporter.report(316);
    src.SkipLine();
    return;
  }
  std::uint8_t top = states_[static_cast<std::size_t>(depth_ - 1)];
  if (!(top & 1)) f_.reporter.report((top & 2) ? 330 : 316);
  if (active_) {
    active_ = false;
    src.SkipLine();
    return;
  }
  if ((top & 8) && !(top & 4))
    evaluate(2);
  else
    src.SkipLine();
}

void Preprocessor::ElifResult(const Leaf* leaf) {
  resultGiven_ = true;
  if (depth_ == 0 || !leaf || leaf->value == 0) return;
  active_ = true;
  states_[static_cast<std::size_t>(depth_ - 1)] |= 4;
}

void Preprocessor::doElse() {
  // Text after #else is reported and dropped; the #else still counts.
  restOfLineEmpty();
  if (depth_ == 0) {
    f_.reporter.report(317);
    return;
  }
  std::uint8_t& state = states_[static_cast<std::size_t>(depth_ - 1)];
  if (!(state & 1)) f_.reporter.report((state & 2) ? 325 : 317);
  if (active_) {
    active_ = false;
    state = static_cast<std::uint8_t>((state & ~1) | 2);
  } else if ((state & 8) && !(state & 4)) {
    active_ = true;
    state = static_cast<std::uint8_t>((state & ~1) | 2);
  }
}

void Preprocessor::doEndif() {
  restOfLineEmpty();
  if (depth_ == 0) {
    f_.reporter.report(328, "#endif");
    return;
  }
  std::uint8_t& state = states_[static_cast<std::size_t>(depth_ - 1)];
  active_ = (state & 8) != 0;
  state = 0;
  --depth_;
}

// The expression of #if (which 1) or #elif (2): the line, macro-expanded by
// the #if rules and closed by ";", is handed to the parser, which answers
// through IfResult or ElifResult.
void Preprocessor::evaluate(int which) {
  Source& src = f_.source;
  f_.lexer.pendingDirective = which;
  src.PeekNonBlank();
  directive_.clear();
  src.ReadLineText(directive_, kDirectiveBuffer);
  f_.macros.ExpandMacros(directive_, 0, kDirectiveBuffer, false, true);
  if (directive_.size() + 1 >= kDirectiveBuffer) f_.reporter.report(150);
  directive_ += ';';
  resultGiven_ = false;
  f_.lexer.readDirectiveExpression(directive_, [this] { f_.parser->parseDirectiveExpression(); });
  f_.lexer.pendingDirective = 0;
  if (!resultGiven_) {
    if (which == 1)
      IfResult(nullptr);
    else
      ElifResult(nullptr);
  }
}

}  // namespace qrparse
