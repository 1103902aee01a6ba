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

#include "messages.h"
#include "outstream.h"
#include "settings.h"
#include "toolchain/passargs.h"

namespace qrparse {

class Arenas;
class InlineLibrary;
class IrWriter;
class Lexer;
class Macros;
class Parser;
class Preprocessor;
struct Sections;
class Source;

constexpr char kVersion[] = "1.8r.15";

struct Front {
  // The modules are held behind pointers so that this header needs none of
  // their definitions: a source includes the modules it uses.
  Front(std::FILE* in, std::FILE* out, std::FILE* err, const char* const* envp);
  ~Front();
  Front(const Front&) = delete;
  Front& operator=(const Front&) = delete;

  std::FILE* in;
  std::FILE* out;
  std::FILE* err;
  const char* const* envp;
  tc::PassArgs passArgs;

  Settings settings;
  Reporter reporter{*this};

 private:
  std::unique_ptr<Arenas> arenas_;
  std::unique_ptr<IrWriter> ir_;
  std::unique_ptr<Sections> sections_;
  std::unique_ptr<Source> source_;
  std::unique_ptr<Macros> macros_;
  std::unique_ptr<Preprocessor> pp_;
  std::unique_ptr<Lexer> lexer_;

 public:
  Arenas& arenas;
  IrWriter& ir;
  Sections& sections;
  Source& source;
  Macros& macros;
  Preprocessor& pp;
  Lexer& lexer;
  std::unique_ptr<Parser> parser;

  StdStream stdOut;
  FileStream outputFile;   // the output name of the command line
  FileStream libraryText;  // the Q temporary file under -Xb
  std::FILE* messageCopy = nullptr;

  // Nonzero while an initializer is being read (set by the initializer code).
  unsigned initializerMode = 0;
  // Inline functions and builtin libraries of the run.
  std::shared_ptr<InlineLibrary> inlines;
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
