/*
 * Builds the modules of a run, hands most of them the Front itself and binds the public references
 * afterwards, so a module's constructor can keep the Front but not yet reach a sibling through it.
 */
#include "front.h"

#include "arena.h"
#include "irtext.h"
#include "lexer.h"
#include "macros.h"
#include "parser.h"
#include "preproc.h"
#include "sections.h"
#include "source.h"

namespace qrparse {

Front::Front(std::FILE* in, std::FILE* out, std::FILE* err, const char* const* envp)
    : in(in),
      out(out),
      err(err),
      envp(envp),
      arenas_(std::make_unique<Arenas>(reporter)),
      ir_(std::make_unique<IrWriter>(*this)),
      sections_(std::make_unique<Sections>()),
      source_(std::make_unique<Source>(*this)),
      macros_(std::make_unique<Macros>(*this)),
      pp_(std::make_unique<Preprocessor>(*this)),
      lexer_(std::make_unique<Lexer>(*this)),
      arenas(*arenas_),
      ir(*ir_),
      sections(*sections_),
      source(*source_),
      macros(*macros_),
      pp(*pp_),
      lexer(*lexer_),
      stdOut(out) {}

// Defined here, where the included headers complete the types the pointers delete.
Front::~Front() = default;

}  // namespace qrparse
