// The state of one qrexpand run and the routines of its phases.  One Run
// object is one invocation of the program.
#pragma once

#include "toolchain/atomicoutput.h"
#include "toolchain/notice.h"
#include "toolchain/wholefile.h"

#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qrexpand {

inline bool isBlank(char c) { return c == ' ' || c == '\t'; }
inline bool isWordStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

constexpr int kMaxFrames = 8;        // control frames above the base
constexpr int kMaxIncludeDepth = 8;  // nested include files
constexpr int kMaxMaclibs = 8;
constexpr int kMaxIncludeDirs = 50;
constexpr std::size_t kMaxLine = 1024;
constexpr int kMaxNameLength = 32;
constexpr int kStringBudget = 127;      // string text substituted per line and call level
constexpr int kExpansionStack = 20480;  // bytes of argument slots
constexpr int kSlotBytes = 40;          // link, flag byte, 35-byte text field
constexpr int kHeaderBytes = 12;

constexpr int kEchoGen = 0x11;
constexpr int kEchoGenonly = 0x12;

// File-table roles.
constexpr int kEntrySource = 0;
constexpr int kEntryInclude = 6;
constexpr int kEntryMaclib = 14;
constexpr int kEntryMemory = 22;

extern const char kProgramName[];
extern const char kVersion[];
using tc::kNoticeLine;

// Ends the run with a numbered fatal message.
struct FatalError {
  int number;
  std::string name;  // shown after the text when not empty
};

// Ends the run after the console interrupt.
struct Interrupted {};

struct Options {
  int pageLength = -1;
  int width = 0;
  bool suffixStyle = false;
  bool keepOutput = true;
  bool listing = false;
  bool symbolTable = false;
  bool xref = false;
  bool errorFile = false;
  int echo = kEchoGenonly;
  int banner = 2;
  bool bannerV = false;
  bool dbcs = false;
  bool familySuffix = false;
  std::string suffix;
  bool noTitle = false;
  bool gnGiven = false;
  std::string gnName;
  bool keepOnError = false;
  bool sourceNamed = false;
  std::string source;
  bool outputNamed = false;
  std::string output;
  bool listingNamed = false;
  std::string listingName;
  std::string errorName;
  bool headSkipGiven = false;
  char headSkip = 0;
  bool xtGiven = false;
  bool warned502 = false;
};

enum SymbolKind : std::uint8_t { kMacroPlain = 0, kMacroArgs = 1, kDefinedString = 2, kAssignedString = 3, kValue = 4 };

struct Symbol {
  int id = 0;
  std::string name;
  std::string file;
  std::uint8_t kind = kValue;
  bool undefined = true;
  bool referenced = false;
  std::int32_t value = 0;
  std::string text;                 // strings
  std::vector<std::string> params;  // macros
  std::vector<std::string> locals;
  std::vector<std::string> body;
};

// One line being handled: its text as read, the text it generates and
// what is known about where it came from.
struct Line {
  std::string raw;
  std::string out;
  std::optional<std::string> stmt;  // statement text when it differs from raw
  std::uint32_t listNo = 0;
  int entry = 0;
  int depth = 0;
  int inputPos = 0;
  int nameId = 0;
  int lineNo = 0;
  std::string msgName;  // input name and line used in message heads
  int msgLineNo = 0;
  int msg = 0;
  std::string msgText;
  bool statement = false;
  bool passed = false;
  bool written = false;
  bool macroComment = false;
  std::size_t cut = 0;
  std::size_t firstNonBlank = 0;
  std::size_t at = 0;  // after the ")" that closed a body
  int budget[kMaxFrames + 2] = {};
};

struct Input {
  int entry = 0;
  std::string name;
  int nameId = 0;
  std::FILE* fp = nullptr;
  int lineNo = 0;
  const std::vector<std::string>* body = nullptr;  // memory input
  std::size_t next = 0;
  bool atEnd = false;
  bool eofReported = false;
};

enum FrameKind : int { kFrameDefine = 1, kFrameWhile = 2, kFrameIf = 3, kFrameRepeat = 4, kFrameCall = 5 };

struct Frame {
  int kind = 0;
  int depth = 0;
};

struct Substitution {
  const Symbol* macro = nullptr;
  std::vector<std::string> paramText;
  std::vector<std::string> localText;
};

enum class Scan { Done, Closed };

class Run {
 public:
  Run(std::FILE* out, std::FILE* err, std::FILE* in);
  ~Run();
  int main(int argc, const char* const* argv, const char* const* envp);

 private:
  // run.cpp: the phases
  int phases(const std::vector<std::string>& args);
  int finish();
  void fatalCleanup(const FatalError& f);
  void finishOutput(bool keep);
  void closeTemps();
  const Options& settings() const { return phase_ >= 3 ? eff_ : opt_; }
  void printFatal(const FatalError& f);
  void showBanner();
  void checkInterrupt();
  std::optional<std::string> lookupEnv(const std::string& name) const;
  void openWorkFiles();
  void defineGc();

  // options.cpp
  struct OptionScan {
    bool sawOption = false;
    bool statementOption = false;  // "-s", "-Ms" or "-ln"
  };
  void parseOptions(const std::string& text, OptionScan& scan, Line* line, int fileDepth = 0);
  void optionWarning(int number, const std::string& optionText, Line* line);
  bool headOnly(int warning, const std::string& optionText, Line* line);
  bool givenBefore(bool given, const std::string& optionText, Line* line);

  // files.cpp: names and paths
  std::string currentDirectory() const;
  std::string storeName(const std::string& given, bool isSource) const;
  std::string folderName(const std::string& value) const;
  void checkFileName(const std::string& name) const;
  static std::string native(const std::string& name);
  std::string findInclude(const std::string& name, bool quoted) const;
  std::FILE* createTemp(const std::string& dir, std::string& windowsName, std::string& nativeName);
  int nameId(const std::string& name);

  // input.cpp
  bool readLine(Line& line);
  void pushBack(Line line);
  bool readFileLine(Input& in, std::string& text, bool& tooLong);
  void snapshot(Line& line);
  void pushFile(int entry, const std::string& name);
  void prematureEof();
  std::optional<Line> readHead(bool phase3);
  std::string substitute(const std::string& raw) const;

  // output.cpp
  void report(Line& line, int number);
  void emit(Line& line);
  void writeOutput(const std::string& text, int kind, int flags, const Line& line);
  void writeLineRecord(int kind, int flags, const Line& line);
  void writeXref(const Symbol& sym, char mark, std::uint32_t listNo);
  static const char* messageText(int number);

  // statements.cpp: the statement loop
  Scan runLine(Line& line);
  Scan scanLine(Line& line, std::size_t pos);
  bool item(Line& line, std::size_t& pos);
  void statement(Line& line, std::size_t& pos, int number);
  void directive(Line& line, std::size_t& pos, int number, bool first);
  bool restIsBlank(const std::string& s, std::size_t pos) const;
  void requireEnd(Line& line, const std::string& s, std::size_t pos);
  std::string readWord(const std::string& s, std::size_t& pos) const;
  bool copyLiteral(const std::string& s, std::size_t& pos, std::string& out, Line& line);
  std::size_t skipLiteral(const std::string& s, std::size_t i) const;
  std::size_t closingParen(const std::string& s, std::size_t from, int& depth) const;
  std::size_t macroCommentAt(const std::string& s) const;
  bool isLead(const std::string& s, std::size_t pos) const;
  static std::size_t skipBlanks(const std::string& s, std::size_t pos);
  static std::size_t firstNonBlank(const std::string& s) { return skipBlanks(s, 0); }
  void stmtSet(Line& line, std::size_t& pos);
  void stmtAssign(Line& line, std::size_t& pos);
  void stmtTrigger(Line& line, std::size_t& pos);
  void stmtExit(Line& line, std::size_t& pos);
  void stmtMaclib(Line& line, std::size_t& pos);
  void stmtOut(Line& line, std::size_t& pos);
  void stmtInclude(Line& line, std::size_t& pos);
  void stmtWhileRepeat(Line& line, std::size_t& pos, bool isWhile);
  void stmtIf(Line& line, std::size_t& pos);
  // The "(condition)" of while, repeat and if at pos, with room for one
  // more frame: its value, pos past the ")"; false once the error is
  // reported.
  bool openCondition(Line& line, std::size_t& pos, std::int32_t& value);
  // Whether the text from pos, blanks aside, is a "(" that ends the line.
  bool opensAtEnd(const std::string& s, std::size_t pos) const;
  // The name after a statement's "(" at pos; empty, reported, when there
  // is none.
  std::string nameOperand(Line& line, std::size_t& pos);
  bool readFileOperand(Line& line, std::size_t& pos, std::string& name, bool& quoted);
  // The file an include or maclib statement names, as found, when the
  // operand ends the line; false once the error is reported.
  bool fileOperand(Line& line, std::size_t& pos, std::string& file);
  bool parseQuoted(const std::string& s, std::size_t& pos, std::string& out, int& error) const;
  bool branch(bool active, Line& closing);
  // A keyword left for the start of the next line: that line is read into
  // next and, when it starts with word, line is shown and after is set
  // past the word; when it does not, error is reported at line, line is
  // shown and next put back.
  enum class NextLineWord { Found, Missing, End };
  NextLineWord wordOnNextLine(Line& line, Line& next, std::string_view word, int error, std::size_t& after);
  Line* clauseAfter(Line& closing, Line& next, std::size_t& pos, std::string& word, bool elseAllowed);

  // macros.cpp: symbols, definitions, calls and replay
  Symbol* findSymbol(const std::string& name);
  Symbol& lookupRef(const std::string& name);
  Symbol& lookupDef(const std::string& name, std::uint32_t listNo);
  // The symbol of name, made when new; marked referenced and, with the
  // cross reference on, listed with mark at line listNo.
  Symbol& lookupMarked(const std::string& name, char mark, std::uint32_t listNo);
  void defineValue(const std::string& name, std::int32_t value, bool xref);
  // sym becomes a defined symbol of kind holding text, read in file; what
  // a macro held before is dropped.
  static void setDefinition(Symbol& sym, SymbolKind kind, std::string text, std::string file);
  void stmtDefine(Line& line, std::size_t& pos);
  bool recordBody(std::vector<std::string>& body);
  void replay(const std::vector<std::string>& body);
  void reference(Line& line, std::size_t& pos, std::string& out, const std::string& name, bool top);
  void callMacro(Line& line, std::size_t& pos, Symbol& sym);
  bool searchMaclibs(Line& line, const std::string& name);
  void expandString(Line& line, const std::string& text, std::string& out);
  bool pushFrame(Line& line, int kind);
  void popFrame() { frames_.pop_back(); }
  std::string currentFileName() const;

  // functions.cpp: arguments, expressions and built-in functions
  char readArg(Line& line, const std::string& s, std::size_t& pos, std::string& out);
  bool readText(Line& line, const std::string& s, std::size_t& pos, std::string& out);
  void expandItem(Line& line, const std::string& s, std::size_t& pos, std::string& out);
  std::int32_t evaluate(Line& line, const std::string& text);
  void function(Line& line, const std::string& s, std::size_t& pos, std::string& out, int number);
  std::size_t charCount(const std::string& text) const;
  std::string number(std::int32_t v) const;

  // listing.cpp
  void listing();
  std::string listingTitle(const std::string& text) const;
  void readRecords(std::FILE* fp, const std::string& name, std::size_t size, std::vector<std::string>& records,
                   std::size_t limit, bool* more);

  // streams
  std::FILE* out_;
  std::FILE* err_;
  std::FILE* in_;

  // arguments and environment
  const char* const* envp_ = nullptr;
  bool zmode_ = false;
  std::string zFamilyHome_, zHome_, zTmp_;

  int phase_ = 1;
  Options opt_;  // the option block being filled
  Options eff_;  // the settings in force from phase 3 on
  Options saved1_;
  std::vector<std::string> includeDirs_;
  std::size_t savedIncludeCount_ = 0;
  std::string optionText_;
  bool bannerShown_ = false;

  std::string cwd_, drive_;
  std::string toolHome_, familyHome_, tmpDir_;
  std::string dateText_;
  std::string sourceName_, outputName_, listingName_, errorName_;

  // work files
  tc::AtomicOutput output_;
  std::string outputText_;  // what went to output_, kept for the listing
  std::FILE* errFile_ = nullptr;
  std::FILE* recFp_ = nullptr;
  std::string recName_, recNative_;
  std::FILE* xrefFp_ = nullptr;
  std::string xrefName_, xrefNative_;
  bool xrefOn_ = false;

  // statement state
  char trigger_ = '?';
  int echo_ = kEchoGenonly;
  std::vector<Frame> frames_;
  std::vector<Substitution> subst_;
  std::vector<Input> inputs_;
  std::optional<Line> pushback_;
  std::vector<std::string> maclibs_;
  bool exitFlag_ = false;
  int recording_ = 0;
  int silent_ = 0;
  Line* silentTarget_ = nullptr;
  int stringNesting_ = 0;
  int expansionUsed_ = 0;
  unsigned serial_ = 0;
  std::uint32_t listNo_ = 0;
  std::string title_;
  bool titleSet_ = false;

  // symbols
  std::deque<Symbol> symbols_;
  std::unordered_map<std::string, int> symbolIndex_;
  std::vector<std::string> names_;  // input names by id

  int errors_ = 0;
  int warnings_ = 0;
  std::string listing_;
};

}  // namespace qrexpand
