// The state of one linker run: settings, messages, temporary files, input
// lists, the link processor, the symbol table and the open streams.  The
// passes are functions on it (passes.h).
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qrbind/cmdlang.h"
#include "qrbind/folders.h"
#include "qrbind/inputs.h"
#include "qrbind/layout.h"
#include "qrbind/linker.h"
#include "qrbind/messages.h"
#include "qrbind/modread.h"
#include "qrbind/options.h"
#include "qrbind/pools.h"
#include "qrbind/reader.h"
#include "qrbind/settings.h"
#include "qrbind/symtab.h"
#include "qrbind/tempfiles.h"
#include "qrbind/writer.h"
#include "toolchain/passargs.h"

namespace qrbind {

inline constexpr std::size_t kMaxPathLength = 260;

// Thrown to end the run with an exit status (after the files were closed).
struct RunEnd {
  int status;
};

// Local time at start-up, for the date attributes and the map heading.
struct StartTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// What the output module's header carries unless the modules say otherwise.
struct OutputHeader {
  std::uint16_t bitsPerMau = 8;
  std::uint16_t mausPerAddress = 4;
  std::uint8_t byteOrder = 0xCD;  // M
  std::uint32_t formatVersion = 4, formatRevision = 0;
  std::uint32_t toolNumber = 413, toolVersion = 2, toolRevision = 0;
  std::uint8_t toolLetter = 0xCC;  // L
};

struct ModuleList {
  LinkModule* first = nullptr;
  LinkModule* last = nullptr;
  void append(LinkModule* m);
};

class LinkRun {
 public:
  explicit LinkRun(const LinkIo& io = {});
  ~LinkRun();  // closes what is still open and removes the temporaries
  LinkRun(const LinkRun&) = delete;
  LinkRun& operator=(const LinkRun&) = delete;

  // QRHOME, TMP and the tool-home variables: from the "-z@" block in an
  // environment-argument run, else from the process environment.  Nothing
  // for a variable that is not set or is empty.
  std::optional<std::string> lookupEnv(std::string_view name) const;

  LinkIo io;
  Settings settings;
  Reporter reporter{*this};
  TempFiles temps;
  LibraryFolders folders;
  InputLists inputs;
  LinkProcessor processor;
  Pools pools;
  SymbolTable symbols;
  ModuleList modules;
  OptionParser options{*this};
  Layout layout;  // what the command files built
  CommandScanState commandScan;
  ReadingState reading;  // the module reading pass
  LinkReader reader{*this};
  CarryInput carryInput;  // the writer's reading of the carry file
  EvaluationState evaluation;
  // The slower ways the fast ones are tested against (driver.h).
  bool generalWays = false;

  // The invocation: the program's name and the arguments after it.
  std::string programName;
  std::vector<std::string> args;
  tc::PassArgs passArgs;                 // folders of the "-z@" block
  std::vector<std::string> environment;  // the block itself in a "-z@" run

  std::string currentFolder;  // ends in "\"
  StartTime startTime;
  OutputHeader header;

  // Streams the close-all step closes.
  std::FILE* readingStream = nullptr;       // the input being read
  char headBuffer[512] = {};                // the stream buffer of an input opened for its head
  tc::ieee::StdioBlockSource moduleSource;  // the object modules' source, its block kept from one to the next
  ModuleFileSource moduleFile{*this};       // the same on the fast ways, the copy read in place
  std::FILE* mapFile = nullptr;
  std::FILE* outputFile = nullptr;
  std::unique_ptr<StreamBuffer> outputBuffer;  // outlives outputFile
  std::string outputNative;                    // native name of the output's temporary file while it exists
  OutputState output;

  // The library search, asked for names that no module defines.
  std::function<PublicSymbol*(const char*)> searchLibraries;
};

// Closes the -e file, the message temporary (removed), the map, the input
// being read, the carry file (removed) and the output.  With removeOutput
// (and without -zr) the output this run made is removed too.
void closeAll(LinkRun& run, bool removeOutput);

}  // namespace qrbind
