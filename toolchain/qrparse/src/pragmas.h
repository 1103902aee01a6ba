// #pragma directives of a compile run.
#pragma once

#include <string>

namespace qrparse {

struct Front;
class Declarations;
class DecSpecs;

// One #pragma line (macro-expanded, without "#pragma"); decls and dec are
// null outside a parse.
void DoPragma(Front& f, Declarations* decls, DecSpecs* dec, const std::string& text);

}  // namespace qrparse
