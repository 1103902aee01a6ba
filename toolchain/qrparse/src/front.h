// The state of one run of qrparse: the settings, the reporter, the reader,
// the preprocessor, the lexer and the writer, all of which reach each other
// through it.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "arena.h"
#include "irtext.h"
#include "lexer.h"
#include "macros.h"
#include "messages.h"
#include "outstream.h"
#include "parser.h"
#include "preproc.h"
#include "sections.h"
#include "settings.h"
#include "source.h"
#include "toolchain/passargs.h"

namespace qrparse {

constexpr char kVersion[] = "1.8r.15";

struct Front {
  Front(std::FILE* in, std::FILE* out, std::FILE* err, const char* const* envp)
      : in(in), out(out), err(err), envp(envp), stdOut(out) {}
  Front(const Front&) = delete;
  Front& operator=(const Front&) = delete;

  std::FILE* in;
  std::FILE* out;
  std::FILE* err;
  const char* const* envp;
  tc::PassArgs passArgs;

  Settings settings;
  Reporter reporter{*this};
  Arenas arenas{reporter};
  IrWriter ir{*this};
  Sections sections;
  Source source{*this};
  Macros macros{*this};
  Preprocessor pp{*this};
  Lexer lexer{*this};
  std::unique_ptr<Parser> parser;

  StdStream stdOut;
  FileStream outputFile;   // the output name of the command line
  FileStream libraryText;  // the Q temporary file under -Xb
  std::FILE* messageCopy = nullptr;

  // Nonzero while an initializer is being read (set by the initializer code).
  unsigned initializerMode = 0;
  // Compile-mode #pragma lines, macro-expanded, go here when set.
  std::function<void(Front&, const std::string&)> pragmaHandler;

  // A variable of the environment the run was given (names without case).
  std::optional<std::string> env(std::string_view name) const;
  // QRHOMEVorn or QRHOME: the block's entry 4 or 5 under "-z@", else the
  // environment.
  std::optional<std::string> home(std::string_view name) const;
};

// The option table and the option echo.
void ReadOptions(Front& f, std::vector<std::string> words);
std::string MakeOptionEcho(const std::vector<std::string>& words);

}  // namespace qrparse
