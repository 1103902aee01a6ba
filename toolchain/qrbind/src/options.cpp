#include "qrbind/options.h"

#include <cstring>

#include "qrbind/files.h"
#include "qrbind/numbers.h"
#include "qrbind/run.h"
#include "toolchain/interrupt.h"
#include "toolchain/names.h"

namespace qrbind {

const ProcessorOption kProcessorOptions[kProcessorOptionCount] = {
    {"-Quor1", "QRHOMEQuor"},       {"-Quor2", "QRHOMEQuor"},   {"-DSkarn16", "QRHOMESkarn16"},
    {"-DSkarn32", "QRHOMESkarn32"}, {"-DSkarn", "QRHOMESkarn"}, {"-DVorn", "QRHOMEVorn"},
    {"-DKavelX", "QRHOMEKavelX"},   {"-DKavel", "QRHOMEKavel"}, {"-DKavelC", "QRHOMEKavelC"},
};

int matchProcessorOption(const std::string& arg) {
  for (int i = 0; i < kProcessorOptionCount; ++i) {
    const char* opt = kProcessorOptions[i].option;
    if (arg.size() != std::strlen(opt) || arg.compare(0, 2, opt, 2) != 0) continue;
    if (tc::compare_nocase(arg.c_str() + 2, opt + 2) == 0) return i;
  }
  // The drivers name the family by its home variable: "-T<family>" is the
  // first row whose variable is "QRHOME<family>".
  if (arg.size() > 2 && arg.compare(0, 2, "-T") == 0) {
    const std::string variable = "QRHOME" + arg.substr(2);
    for (int i = 0; i < kProcessorOptionCount; ++i)
      if (tc::compare_nocase(variable.c_str(), kProcessorOptions[i].homeVariable) == 0) return i;
  }
  return -1;
}

namespace {

unsigned fatalKind(InputSource source) { return source == InputSource::CommandFile ? kFatal | kAtPosition : kFatal; }

bool startsWith(const std::string& s, const char* prefix) { return s.compare(0, std::strlen(prefix), prefix) == 0; }

bool literalAllowed(ArgState s) {
  return s == ArgState::Idle || s == ArgState::LibraryFolder || s == ArgState::MapFile || s == ArgState::Output ||
         s == ArgState::MessageFile;
}

bool isNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '$' || c == '_' || c == '.';
}

}  // namespace

void OptionParser::repeated(const char* what, InputSource source) {
  run_.reporter.report(source == InputSource::CommandFile ? kWarning | kAtPosition : kWarning, 518, what);
}

// A refused debug option is reported without the command-file position.
void OptionParser::refused(const char* what) { run_.reporter.report(kWarning, 518, what); }

void OptionParser::feed(const std::string& word, InputSource source, bool firstArgument) {
  if (!word.empty() && word[0] == '-' && !literal_)
    option(word, source, firstArgument);
  else
    value(word, source);
}

void OptionParser::finish(InputSource source) {
  if (state_ == ArgState::Idle) return;
  state_ = ArgState::Idle;
  literal_ = false;
  ignoreValue_ = false;
  run_.reporter.report(fatalKind(source), 104);
}

bool OptionParser::takeFileName(const std::string& name, InputSource source) {
  return checkFileName(run_, name, fatalKind(source)) && checkPathLength(run_, name, fatalKind(source));
}

void OptionParser::value(const std::string& word, InputSource source) {
  if (!word.empty() && word[0] == '-' && !(literal_ && literalAllowed(state_))) {
    state_ = ArgState::Idle;
    literal_ = false;
    ignoreValue_ = false;
    run_.reporter.report(fatalKind(source), 104);
    return;
  }
  ArgState s = state_;
  bool ignore = ignoreValue_;
  state_ = ArgState::Idle;
  literal_ = false;
  ignoreValue_ = false;
  Settings& set = run_.settings;
  switch (s) {
    case ArgState::Idle:
      classifyInput(run_, word, source);
      break;
    case ArgState::LibraryFolder:
      addLibraryFolder(run_, tc::upper_text(word), kFolderOption, fatalKind(source));
      break;
    case ArgState::MapFile:
      if (takeFileName(word, source)) set.mapName = word;
      break;
    case ArgState::Output:
      if (!ignore && takeFileName(word, source)) set.outputName = word;
      break;
    case ArgState::Undefined:
      undefinedName(word, source);
      break;
    case ArgState::DebugModule:
      if (!ignore && takeFileName(word, source)) {
        bool known = false;
        for (const std::string& n : set.debugModuleNames) known = known || n == word;
        if (!known) set.debugModuleNames.push_back(word);
      }
      break;
    case ArgState::MessageFile:
      if (takeFileName(word, source) && !run_.commandScan.areasOnly) {
        if (run_.reporter.messageFile) {
          std::fclose(run_.reporter.messageFile);
          run_.reporter.messageFile = nullptr;
        }
        run_.reporter.messageFile = openFile(word, "a");
        if (!run_.reporter.messageFile) run_.reporter.report(fatalKind(source), 20, word.c_str());
      }
      break;
  }
}

void OptionParser::option(const std::string& arg, InputSource source, bool firstArgument) {
  if (arg == "--") {
    if (literalAllowed(state_)) literal_ = true;
    return;
  }
  const unsigned fk = fatalKind(source);
  if (state_ != ArgState::Idle) {
    state_ = ArgState::Idle;
    ignoreValue_ = false;
    run_.reporter.report(fk, 104);
    return;
  }
  Settings& set = run_.settings;
  const bool fromFile = source == InputSource::CommandFile;
  if (fromFile && (arg == "-H" || arg == "-V" || arg == "-$")) {
    run_.reporter.report(fk, 110, arg.c_str());
    return;
  }

  // An option with a value in the same argument (-L, -o, -u), or waiting
  // for the next argument; "--" right after the letters makes the next
  // argument the value whatever it begins with.
  auto valueOption = [&](ArgState s, bool ignore, bool dashDash) {
    std::string rest = arg.substr(2);
    if (rest.empty()) {
      await(s, ignore);
    } else if (dashDash && rest == "--") {
      await(s, ignore);
      literal_ = true;
    } else if (!ignore) {
      state_ = s;
      value(rest, source);
    }
  };

  if (startsWith(arg, "-F")) {
    if (set.fillGiven) return repeated("-F", source);
    std::string rest = arg.substr(2);
    if (rest.empty()) return run_.reporter.report(fk, 105, "-F");
    if (rest[0] == '-') return run_.reporter.report(fk, 104);
    std::uint32_t v = 0;
    if (parseLinkNumber(rest, set.suffixNumbers, v) != NumberStatus::Ok) return run_.reporter.report(fk, 157);
    set.fill = static_cast<std::uint16_t>(v);
    set.fillGiven = true;
  } else if (arg == "-H") {
    if (!firstArgument) {
      if (set.suffixNumbers) repeated("-H", source);
      return run_.reporter.report(fk, 110, "-H");
    }
    set.suffixNumbers = true;
  } else if (arg == "-k") {
    if (set.debugModules || set.noDebug || set.debugAll || set.fixedAddress) return refused("-k");
    setOnce(set.noDebugPart, "-k", source);
  } else if (startsWith(arg, "-L")) {
    valueOption(ArgState::LibraryFolder, false, true);
  } else if (arg == "-Mm") {
    setOnce(set.multipleDefinitions, "-Mm", source);
  } else if (startsWith(arg, "-l")) {
    mapOption(arg, source);
  } else if (startsWith(arg, "-o")) {
    if (set.outputGiven) {
      repeated("-o", source);
      return valueOption(ArgState::Output, true, true);
    }
    set.outputGiven = true;
    valueOption(ArgState::Output, false, true);
  } else if (arg == "-r") {
    setOnce(set.relocatable, "-r", source);
  } else if (arg == "-ng") {
    if (set.debugModules || set.noDebugPart || set.debugAll || set.fixedAddress) return refused("-ng");
    setOnce(set.noDebug, "-ng", source);
  } else if (startsWith(arg, "-u")) {
    valueOption(ArgState::Undefined, false, false);
  } else if (arg == "-V") {
    setOnce(set.bannerForced, "-V", source);
  } else if (arg == "-$") {
    setOnce(set.bannerSuppressed, "-$", source);
  } else if (arg == "-T") {
    setOnce(set.mapWithoutFileName, "-T", source);
  } else if (int row = matchProcessorOption(arg); row >= 0) {
    if (set.processorOption >= 0) return repeated("-Txx", source);
    set.processorOption = row;
    if (auto home = run_.lookupEnv(kProcessorOptions[row].homeVariable))
      addLibraryFolder(run_, withSeparator(*home) + "LIB\\", kFolderTool, fk);
  } else if (arg == "-zr") {
    if (setOnce(set.keepOutput, "-zr", source)) tc::SetInterruptKeepsFile(kSlotOutput, true);
  } else if (arg == "-GF") {
    if (set.debugModules || set.noDebugPart || set.noDebug) return refused("-GF");
    setOnce(set.fixedAddress, "-GF", source);
  } else if (startsWith(arg, "-w")) {
    if (set.warningOptionGiven) return repeated("-w", source);
    std::string rest = arg.substr(2);
    if (!rest.empty() && rest[0] == '-') return run_.reporter.report(fk, 104);
    set.warningOptionGiven = true;
    run_.reporter.warningsShown = !(rest.empty() || rest[0] == '0');
  } else if (arg == "-ga") {
    if (set.debugModules || set.noDebugPart || set.noDebug) return refused("-ga");
    setOnce(set.debugAll, "-ga", source);
  } else if (arg == "-gm") {
    if (set.debugAll || set.noDebugPart || set.noDebug || set.fixedAddress) {
      refused("-gm");
      return await(ArgState::DebugModule, true);
    }
    set.debugModules = true;
    await(ArgState::DebugModule);
  } else if (arg == "-e") {
    await(ArgState::MessageFile);
  } else if (arg == "-picVorn") {
    set.picCheck = true;
  } else {
    run_.reporter.report(fk, 110, arg.c_str());
  }
}

void OptionParser::mapLetter(char letter, InputSource source) {
  MapOptions& map = run_.settings.map;
  bool* flag = nullptr;
  const char* name = nullptr;
  switch (letter) {
    case 'g':
      flag = &map.globals, name = "-lg";
      break;
    case 'i':
      flag = &map.inputs, name = "-li";
      break;
    case 'l':
      flag = &map.locals, name = "-ll";
      break;
    case 'm':
      flag = &map.linkMap, name = "-lm";
      break;
    case 'b':
      flag = &map.blocks, name = "-lb";
      break;
    case 'x':
      if (setOnce(map.crossReferenceGiven, "-lx", source)) map.crossReference = true;
      return;
    default:
      return;
  }
  setOnce(*flag, name, source);
}

bool OptionParser::setOnce(bool& flag, const char* what, InputSource source) {
  if (flag) {
    repeated(what, source);
    return false;
  }
  flag = true;
  return true;
}

void OptionParser::mapOption(const std::string& arg, InputSource source) {
  MapOptions& map = run_.settings.map;
  const unsigned fk = fatalKind(source);
  if (arg == "-l") {
    if (map.on) return repeated("-l", source);
    map = MapOptions{};
    map.on = true;
    return;
  }
  map.on = true;
  for (std::size_t i = 2; i < arg.size(); ++i) {
    std::string rest = arg.substr(i + 1);
    switch (arg[i]) {
      case 'a':
        for (char l : {'g', 'i', 'm', 'l', 'x'}) mapLetter(l, source);
        break;
      case 'b':
        mapLetter('b', source);
        mapLetter('l', source);
        break;
      case 'g':
      case 'i':
      case 'l':
      case 'm':
        mapLetter(arg[i], source);
        break;
      case 'f':
        if (!rest.empty()) return run_.reporter.report(fk, 105, arg.c_str());
        if (map.fileGiven) repeated("-lf", source);
        map.fileGiven = true;
        return await(ArgState::MapFile);
      case 'p': {
        if (rest.empty()) return run_.reporter.report(fk, 105, arg.c_str());
        if (rest[0] == '-') return run_.reporter.report(fk, 104);
        if (map.pageGiven) repeated("-lp", source);
        std::uint32_t v = 0;
        NumberStatus st = parseLinkNumber(rest, run_.settings.suffixNumbers, v);
        if (st == NumberStatus::Malformed) return run_.reporter.report(fk, 106);
        if (st == NumberStatus::Overflow || v > 65535) v = 65535;
        if (v < 33) v = 33;
        map.pageGiven = true;
        map.pageLength = static_cast<std::uint16_t>(v);
        return;
      }
      case 'x':
        if (!rest.empty() && rest[0] == '-') return run_.reporter.report(fk, 104);
        mapLetter('x', source);
        if (!rest.empty() && rest[0] == '0') map.crossReference = false;
        return;
      default:
        return run_.reporter.report(fk, 106);
    }
  }
}

void OptionParser::undefinedName(const std::string& word, InputSource source) {
  const unsigned fk = fatalKind(source);
  std::string name = word.substr(0, 1024);
  for (char c : name) {
    if (!isNameChar(c)) {
      std::string one(1, c);
      return run_.reporter.report(fk, 108, one.c_str());
    }
  }
  if (name.size() <= 8 && isCommandKeyword(name)) return run_.reporter.report(fk, 104);
  for (const std::string& earlier : run_.settings.undefinedNames)
    if (std::strncmp(earlier.c_str(), name.c_str(), 32) == 0) return run_.reporter.report(fk, 104);
  run_.settings.undefinedNames.push_back(name);

  ExternalSymbol* e = run_.pools.newExternal();
  e->name = run_.pools.copyName(name);
  e->kind = kRefUndefinedOption;
  if (run_.processor.index != 0) e->sizeClass = run_.processor.isQuor() ? 0 : kSizeAll;
  run_.symbols.enterReference(e);
  ++run_.symbols.referencesMade;
}

}  // namespace qrbind
