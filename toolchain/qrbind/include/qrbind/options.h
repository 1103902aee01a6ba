// The option language: options and their values, from the command line and
// from option statements of command files.
#pragma once

#include <string>

#include "qrbind/inputs.h"

namespace qrbind {

class LinkRun;

// What the next plain word is taken as.
enum class ArgState { Idle, LibraryFolder, MapFile, Output, Undefined, DebugModule, MessageFile };

// The processor options and the tool-home variables of their rows.
struct ProcessorOption {
  const char* option;
  const char* homeVariable;
};
inline constexpr int kProcessorOptionCount = 9;
extern const ProcessorOption kProcessorOptions[kProcessorOptionCount];
// The row an argument matches (the first two characters exactly, the rest
// without regard to case; or "-T" and the family of the row's home
// variable, as in "-TVorn"), or -1.
int matchProcessorOption(const std::string& arg);

class OptionParser {
 public:
  explicit OptionParser(LinkRun& run) : run_(run) {}

  // One word: an option when it begins with "-" (outside literal mode),
  // else a value for the waiting option or, when none waits, an input file.
  // firstArgument: the word is the first of the command line (where -H may
  // stand).
  void feed(const std::string& word, InputSource source, bool firstArgument = false);
  bool awaitingValue() const { return state_ != ArgState::Idle; }
  // After the last word: fatal 104 when a value is still awaited.
  void finish(InputSource source);

  ArgState state() const { return state_; }
  bool literal() const { return literal_; }

 private:
  void option(const std::string& arg, InputSource source, bool firstArgument);
  void value(const std::string& word, InputSource source);
  void mapOption(const std::string& arg, InputSource source);
  void mapLetter(char letter, InputSource source);
  void undefinedName(const std::string& name, InputSource source);
  bool takeFileName(const std::string& name, InputSource source);
  void await(ArgState s, bool ignore = false) {
    state_ = s;
    ignoreValue_ = ignore;
  }
  void repeated(const char* what, InputSource source);
  // Sets an option that may be given once; false, with repeated reported,
  // when it was set before.
  bool setOnce(bool& flag, const char* what, InputSource source);
  void refused(const char* what);

  LinkRun& run_;
  ArgState state_ = ArgState::Idle;
  bool literal_ = false;
  bool ignoreValue_ = false;
};

}  // namespace qrbind
