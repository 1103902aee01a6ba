// What the command files built, as text, for comparisons in tests.
#pragma once

#include <string>

#include "qrbind/layout.h"

namespace qrbind_test {
using namespace qrbind;

// "(+ a (* b 3))", "." for the location counter, "(SIZEOF .text)".
std::string showExpr(const ExprNode* n);
// "ROM 1000-10ff k0 a7f; CODE.L 0-fff k4 a40" in list order.
std::string showAreas(const Layout& l);
// "*", "a.rel", "a.rel(.text)", "*(.data)".
std::string showSelector(const InputSelector* s);
// The SECTIONS list: "x=(+ x 4); .text{a.rel *(.data) y=1}".
std::string showSections(const Layout& l);

}  // namespace qrbind_test
