// The state of one qrtrans run and the routines of its phases.  One
// Assembler object is one invocation of the program.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "expr.h"
#include "lexer.h"
#include "statement.h"
#include "symbols.h"
#include "toolchain/memfiles.h"
#include "toolchain/scratchfile.h"

namespace qrtrans {

class ObjectWriter;
class Listing;
class DebugInfo;
class KeywordIndex;

extern const char kTool[];
extern const char kTitle[];
extern const char kVersion[];

// Ends the run with a numbered fatal message (20-24, 100-111, 150-163).
struct Fatal {
  int number;
  std::string arg;
  bool hasArg = true;
};

// Ends the run after the console interrupt.
struct Interrupted {};

// Ends the run at once with a status and no message (-V alone).
struct QuietExit {
  int status;
};

// Exit statuses.
constexpr int kExitOk = 0;
constexpr int kExitErrors = 16;
constexpr int kExitInvocation = 128;
constexpr int kExitIo = 176;
constexpr int kExitSystem = 192;

constexpr std::size_t kCommandLineMax = 5000;
constexpr std::size_t kPathMax = 259;
constexpr int kIncludeEntries = 50;  // entry 0 is the folder of the file being read

enum class Core { A, B };

// Section kinds the fill options name.
constexpr unsigned kFillCode = 1;
constexpr unsigned kFillData = 2;
constexpr unsigned kFillRomdata = 4;

struct FillSettings {
  unsigned mask = 0;
  std::uint8_t code = 0x00;
  std::uint8_t data = 0xFF;
  std::uint8_t romdata = 0xFF;
  int overrideByte = -1;  // -Fa with a number
  bool fa = false, fc = false, fd = false, fr = false;
};

struct AsmSettings {
  std::string sourceName;
  std::string objectName;
  bool objectGiven = false;
  bool listing = false;
  std::string listingName;
  bool listingNameGiven = false;
  bool symbolTable = true;
  bool nosymSet = false;
  bool xref = false;
  bool plainListing = false;
  int pageLength = 65535;
  bool pageLengthSet = false;
  int pageWidth = 256;
  bool pageWidthSet = false;
  std::string errorFile;
  bool errorFileGiven = false;
  int debug = 0;  // 0 off, 1 on, 2 the alternative level
  bool debugSet = false;
  bool suffixNumbers = false;            // -H
  std::vector<std::string> includeDirs;  // entries 1 onward
  bool optimizeBranches = true;
  bool optimizeSet = false;
  bool bannerForced = false;  // -V
  bool warningsOff = false;
  bool warningsSet = false;
  bool noObject = false;       // -Xt
  bool bannerOff = false;      // -$
  bool noEscapes = false;      // -XE
  bool noTitlePage = false;    // -T
  bool eightBit = false;       // -J
  bool keepObject = false;     // -zr
  std::string moduleFileName;  // -GN
  bool moduleFileNameGiven = false;
  bool quietWarnings = false;  // -zc
  bool diskTemps = false;      // -zd
  FillSettings fill;
  Core core = Core::A;
};

// A source file the run reads: record 0 is the main source.
struct SourceFile {
  SourceFile() = default;
  SourceFile(std::string n, long l) : name(std::move(n)), line(l) {}
  std::string name;  // full path (file 0 may show the -GN name)
  long line = 0;
  std::string written;  // the name as an $INCLUDE wrote it
  bool active = false;  // on the include stack
};

// A file being read in pass 1: its text and read position.
struct ReadFrame {
  int file = 0;
  BigString text;
  std::size_t pos = 0;
};

constexpr int kMaxIncludeDepth = 8;
constexpr int kMaxIncludedFiles = 99;
// A statement holds its file and depth in 8 bits, its line number in 32.
static_assert(kMaxIncludedFiles < UINT8_MAX && kMaxIncludeDepth < UINT8_MAX);
constexpr long kMaxRunningLine = INT32_MAX;

// A message waiting for the source line it belongs to.
struct ParkedMessage {
  int file = 0;
  long line = 0;
  int number = 0;
  std::string text;  // with its argument substituted
  long order = 0;    // running line over all files; 0 for the command line
};

// All an instruction's encoding reads when its operands are constants,
// packed, with its hash.  The builder of a key puts every word and the
// hash: one declared for it is not cleared first.
struct ConstantKey {
  std::uint64_t hash;
  std::array<std::uint64_t, 6> words;
  // Word by word in registers, without a call.
  bool operator==(const ConstantKey& o) const {
    return ((hash ^ o.hash) | (words[0] ^ o.words[0]) | (words[1] ^ o.words[1]) | (words[2] ^ o.words[2]) |
            (words[3] ^ o.words[3]) | (words[4] ^ o.words[4]) | (words[5] ^ o.words[5])) == 0;
  }
};

// Pass 1's check of a line's instruction as its text was last checked:
// the entry of the checks of constant instructions it took, in the
// section, modes and warning state it had then; entry 0 for none.
struct ParsedLineCheck {
  const SectionEntry* section = nullptr;
  std::uint32_t entry = 0;
  std::int16_t cpuMode = 0;
  bool systemMode = false;
  bool warning = false;
};

// A section's number + 1 in the records of the sizing replays, which hold
// what they read of sections below 65535 only; 0 for none.
inline std::uint16_t sectionSlot(const SectionEntry* s) {
  return s && s->number >= 0 && s->number < UINT16_MAX ? static_cast<std::uint16_t>(s->number + 1) : 0;
}

class Assembler {
 public:
  Assembler(std::FILE* out, std::FILE* err, const char* const* envp);
  ~Assembler();

  int main(int argc, const char* const* argv);

  // Options (command line and -f files).
  void parseOptions(const std::vector<std::string>& args);
  void addIncludeDir(const std::string& text);
  std::uint32_t parseOptionNumber(const std::string& text) const;
  // Listing setters shared with the option lines of a source: -1 without
  // effect when the setting was made already, else 0.
  int setListingPlain();
  int setListingXref();
  int setListingNosym();
  int setPageLength(const std::string& digits);
  int setPageWidth(const std::string& digits);
  int setListingName(const std::string& name);
  std::vector<std::string> readCommandFile(const std::string& path, std::size_t budget);

  // Messages.
  void reportError(int n, const std::string& arg = std::string());
  void reportWarning(int n, const std::string& arg = std::string());
  void queueMessage(int n, const std::string& arg = std::string());
  void reportDeferred(int n, const std::string& arg = std::string());
  // A message of an option line at the head of the source: one per line;
  // n -1 stands for 515 and 0 for 200.
  void recordSourceMessage(int n, long line, const std::string& arg = std::string());
  // Option lines at the head of the source (before pass 1).
  void readLeadingLines();
  void parseOptionLine(const std::string& line, long lineNo);
  long firstProgramLine() const { return leadingLines_ + 1; }
  [[noreturn]] void reportFatal(int n, const std::string& arg);
  [[noreturn]] void reportFatal(int n);
  // Shows the parked and queued messages of the current file and line.
  void flushLineMessages();
  // Shows the messages of the command line and of the option lines.
  void flushLeadingMessages();
  // Shows every message still parked, in source order.
  void flushAllMessages();
  static std::string messageText(int n, const std::string& arg);
  // Writes a fatal message (after the banner when it is due).
  void printFatal(const Fatal& f);

  // The driver.
  std::optional<std::string> environmentValue(const std::string& name) const;
  // Absolute Windows-form path, or nothing when the name cannot be one.
  static std::optional<std::string> fullPathName(const std::string& name);
  static bool isReservedDeviceName(const std::string& name);
  // The native path of a Windows or native name ("" for an unmapped drive).
  static std::string nativeName(const std::string& name);
  static bool isPlainFile(const std::string& name);
  // The name file n shows in message positions.
  const std::string& shownFileName(int n) const;
  void printBanner();
  void setOutputNames();

  AsmSettings settings;
  std::vector<SourceFile> files;
  int currentFile = 0;
  int passNumber = 0;
  int sizingIteration = 0;
  long errorCount = 0;
  long warningCount = 0;
  bool lineErrorFlag = false;
  bool lineWarningFlag = false;
  bool operandMismatchMark = false;
  bool labelMessageMark = false;
  bool suppressWarnings = false;
  bool optionPhaseMessages = false;
  // The blocks of the run's statements, symbols, expression nodes and the
  // tables kept by statement: one arena, so that they fill the same
  // blocks and a run touches one partly filled block, not one of each.
  // Declared before them, it goes after them.
  BlockArena runArena;
  // Sections, symbols and the statement being handled.
  SymbolTable symbols{runArena};
  SectionEntry* currentSection = nullptr;
  int statementCode = 0;
  bool floatContext = false;
  long overallLine = 0;  // running line number over all files
  std::string defaultModuleName;
  std::string sourceDirectory;
  std::string commandLineText;

  // Pass state.
  ExprPool exprPool{runArena};
  StatementList statements{runArena};
  // The running line number of statement index.
  long overallLineOf(std::size_t index) const {
    return index < overallFirstMove_ ? overallBase_ + static_cast<long>(index) : movedOverallLineOf(index);
  }
  // Where statement index stands.
  StatementPlace placeOf(std::size_t index) const {
    const PlaceRun* run = &placeRuns_.back();
    if (index < run->first)
      run = std::upper_bound(placeRuns_.data(), placeRuns_.data() + placeRuns_.size(), index,
                             [](std::size_t i, const PlaceRun& r) { return i < r.first; }) -
            1;
    return {run->file, run->depth, run->line + static_cast<long>(index - run->first)};
  }
  // Statement index's line-number entry; -1 for none.
  int lineEntryOf(std::size_t index) const { return index < lineEntries_.size() ? lineEntries_[index] - 1 : -1; }
  void setLineEntry(std::size_t index, int entry) { lineEntries_.grownTo(index) = entry + 1; }
  Statement* stmt = nullptr;  // the statement being handled
  // An operand's expression; null for none.
  const ExprNode* exprOf(const Operand& o) const { return exprPool.node(o.expr); }
  bool sectionSeen = false;
  bool alignSinceSection = false;
  bool endSeen = false;
  bool anyStatementSeen = false;
  std::uint32_t statementLength = 0;
  std::string moduleName;
  bool moduleNameSet = false;
  int cpuMode = 263;
  bool systemMode = false;
  bool labelMoved = false;
  // Buffers an instruction's encoding borrows and gives back, so that the
  // passes over many instructions allocate once.
  struct EncodingScratch {
    std::vector<std::uint8_t> codeBytes;
    std::vector<std::uint8_t> bytes;
    std::vector<RelocationDescription> relocations;
  } encodingScratch;
  std::vector<Token> lineTokens;  // pass 1's tokens of a line, kept for their capacity
  // Pass 1 lexes and parses every line, also one whose text an earlier
  // line had, which it could take the parse of: the general path, which
  // tests compare with the fast one.
  bool parseEveryLine = false;
  // Lines pass 1 took an earlier line's parse for, for the tests.
  long linesParsedBefore = 0;
  SymbolEntry* waitingLabel = nullptr;
  int nameIndexCounter = 0x22;
  int externIndexCounter = 0x0C;
  bool moduleHasLabels = false;
  bool debugDirectivesSeen = false;
  long externsDropped = 0;
  std::int64_t startTime = 0;
  std::unique_ptr<ObjectWriter> object;
  std::unique_ptr<Listing> listing;
  std::unique_ptr<DebugInfo> debug;
  BigString listingText;
  long moduleLine = 0;
  // The bytes of the statement being encoded (pass 3), as listed.
  std::vector<std::uint8_t> statementBytes;
  bool relocationMark = false;
  // A gap the object writer filled, for the listing.
  struct PendingFill {
    bool pending = false;
    std::uint32_t address = 0;
    std::uint32_t count = 0;
    std::uint8_t value = 0;
  } pendingFill;
  void recordReference(SymbolEntry* s);
  void recordReference(SectionEntry* s);
  // The running lines of a reference list, from the reference file.
  std::vector<long> readReferences(const ReferenceList& list);
  BigString objectBytes;  // the module as written (empty with -Xt)
  // Listing controls.
  bool listingOn = true;
  std::vector<bool> listSaveStack;
  std::string titleText;
  bool titleChanged = false;
  bool ejectPending = false;

  // Every sizing replay walks all statements (the plan of fixed runs is
  // not made), a J's remembered length needs the exact distance it was
  // found at, and a J or CAL whose encoding changed its form is encoded
  // again: the general path, which tests compare with the fast one.
  bool wholeSizingReplays = false;
  // Pass 1 checks every instruction itself, also one that an earlier one
  // with the same inputs was checked for: the general path.
  bool checkEveryInstruction = false;
  // Every sizing replay encodes every instruction, remembering no length:
  // the general path of the remembered lengths.
  bool sizeEveryInstruction = false;
  // Every instruction goes through the general selection and emitter, also
  // those a direct path encodes: the general path, which tests compare
  // with the fast ones.
  bool generalEncoding = false;
  // Every expression goes through each level of the grammar, also a name
  // or number alone: the general path, which tests compare with the fast
  // one.
  bool wholeGrammar = false;

  // The last pass encodes every instruction again, also those whose bytes
  // a sizing replay kept: the general path, which tests compare with the
  // fast one.
  bool lastPassEncodesAll = false;
  // Set while a sizing replay encodes an instruction whose bytes it may
  // keep: what only the last pass reports (range checks, relocations)
  // sets lastPassCheckFails instead.
  bool probeLastPassChecks = false;
  bool lastPassCheckFails = false;
  // The bytes a sizing replay's encoding of a named data access gave
  // around its address item (zero there) and their count, 0 for none: the
  // instruction's memo keeps them for the last pass.
  std::uint8_t namedAccessCode[5] = {};
  std::uint32_t namedAccessLength = 0;
  // Pass 1 writes its token records also into a token file in memory,
  // which nothing reads back: the general path of counting them.
  bool writeTokenRecords = false;
  // Every sizing replay walks the quiet runs it could step over: the
  // general path, which tests compare with the fast one.
  bool walkQuietRuns = false;
  // The sizing replays after the first replay every PUBLIC, also one that
  // has no label, error or length, which they leave as it is, and every
  // replay walks its names: the general path, which tests compare with the
  // fast one.
  bool replayEveryPublic = false;
  // The first sizing replay makes the memo of an instruction that takes
  // an earlier one's encoding as it does for one it encodes: the general
  // path, which tests compare with the fast one.
  bool fullMemoOfShared = false;
  // The last pass takes every statement through the whole of its replay,
  // also an instruction whose kept bytes it writes and a relative branch
  // it writes from its displacement: the general path, which tests
  // compare with the fast ones.
  bool lastPassReplaysEveryStatement = false;
  // Quiet runs stepped over, for the tests.
  long quietRunsSkipped = 0;
  // PUBLIC statements the sizing replays after the first stepped over, for
  // the tests.
  long publicsSteppedOver = 0;
  // Branches whose bytes the last pass wrote from their displacement
  // alone, and named data accesses from their kept bytes, for the tests.
  long lastPassBranchesWritten = 0;
  long lastPassAccessesWritten = 0;
  // Calls of the message routines, whether or not they show anything.
  long messageCalls = 0;

  // Called before each line of pass 1 (tests drive the interrupt with it).
  void (*beforeLine)(Assembler&) = nullptr;

  // Statements and directives (all passes).
  void defineLabelPass1(Statement& st);
  void defineLabelReplay(SymbolEntry* s, bool withColon);
  void placeSymbol(SymbolEntry* s);
  void setCurrentSection(SectionEntry* s);
  std::uint32_t padToAlignment(std::uint32_t alignment);
  // Aligns the current section to its boundary before a statement's bytes.
  void alignToSection() {
    // Most sections have no boundary to keep.
    if (!alignSinceSection && (!currentSection || currentSection->boundary <= 1)) {
      waitingLabel = nullptr;
      return;
    }
    alignToBoundary();
  }
  // alignToSection where the section has a boundary or was just aligned.
  void alignToBoundary();
  void dispatchDirective(Statement& st);
  void labelUpdate(Statement& st, unsigned flag, int count);
  void numberSymbols();
  void dropUndefinedPublics();
  bool objectWanted() const { return !settings.noObject; }

 private:
  void run(const std::vector<std::string>& args);
  void parseOptionList(const std::vector<std::string>& args, bool nested);
  void endOptions();
  void addEnvironmentIncludes();
  void makeTempNames();
  void openSourceAndTokenFile();
  void runPasses();
  void runPass1();
  // line is lexed in place by lexer and given back as it was; parentheses:
  // whether it holds '(' or ')'.
  void pass1Line(Lexer& lexer, std::span<char> line, bool parentheses);
  // line: the parse of the line's text kept for later lines, or null.
  void checkPass1Instruction(Statement& st, struct ParsedLineCheck* line = nullptr);
  // The token record of a statement and its source text; its bytes are
  // put in the batch only where something reads them back.
  void writeRecord(const Statement& st, std::string_view text, std::size_t index);
  void writeRecordBytes(const Statement& st, std::string_view text, std::size_t index);
  // Writes the records that writeRecord gathered.
  void flushRecords();
  void replayPass(int pass);
  void replayStatement(std::size_t index, int pass, bool planning);
  // Moves the current section's location past a statement of length bytes
  // (the last pass checks the section's limit).
  void advanceLocation(Statement& st, std::uint32_t length, int pass);
  // The last pass's replay of an instruction whose kept bytes hold, when
  // no listing is made; false for any other statement.  The two after it
  // do the same for a relative branch to a label of its section and for a
  // named data access.
  bool replayKeptStatement(std::size_t index);
  bool replayBranchStatement(std::size_t index);
  bool replayAccessStatement(std::size_t index);
  // entry: the statement's line-number entry, -1 for none.
  void planStatement(std::size_t index, const Statement& st, int entry);
  void replayPlanned();
  // The state a statement's replay starts with.
  void enterStatement(std::size_t index, Statement& st);
  void resetPassState();
  void writeObjectFile();
  void sectionDirective(Statement& st);
  void orgDirective(Statement& st);
  void alignDirective(Statement& st);
  void moduleDirective(Statement& st);
  void publicDirective(Statement& st);
  void externDirective(Statement& st);
  void equDirective(Statement& st);
  void endDirective(Statement& st);
  void dataBytesDirective(Statement& st);
  void dataWordsDirective(Statement& st);
  void fillDirective(Statement& st);
  void storageDirective(Statement& st);
  void floatDataDirective(Statement& st);
  void controlDirective(Statement& st);
  void includeDirective(Statement& st, std::string_view text);
  bool sectionCheck(Statement& st, bool storage);
  void applyFillOption(const std::string& option, const std::string& value, long optionLine);
  void switchTokenFileToDisk();
  void openMessageFile();
  // The next line of the file on top of the include stack, leaving files
  // that end; false at the end of the main source.  parentheses: whether
  // the line holds '(' or ')'.
  bool readSourceLine(std::span<char>& line, bool& parentheses);
  void includeFile(const std::string& name, bool angleForm);
  int finish();
  void fatalCleanup();
  void checkInterrupt() const;
  void park(int n, const std::string& arg);
  // Pass 3 shows n with its line; the passes before park it.
  void post(int n, const std::string& arg);
  void emitMessage(int n, const std::string& text, int file, long line);
  void writeMessageLine(const std::string& line);
  long currentLine() const;

  std::string programName_ = kTool;
  std::FILE* out_;
  std::FILE* err_;
  const char* const* envp_;
  bool fromEnvironment_ = false;
  std::string familyHome_, home_, tmp_;
  bool bannerPrinted_ = false;
  int optionsGiven_ = 0;
  bool onlyV_ = true;

  tc::MemFiles layer_;
  std::string tempFolder_;
  // The token file and the reference file: in the memory layer, or with -zd
  // real files created exclusively in the temporary folder.
  tc::ScratchFile tokenFile_;
  tc::ScratchFile referenceFile_;
  std::uint32_t referenceFileSize_ = 0;
  void addReference(ReferenceList& list);
  bool messageFileOpen_ = false;
  std::string messageFileText_;  // what it held before, then the lines shown
  BigString sourceText_;
  std::size_t sourcePos_ = 0;
  std::vector<ReadFrame> readStack_;
  long leadingLines_ = 0;  // option, blank and comment lines before the first statement
  long sourceMessageLine_ = -1;
  bool sourceOptions_ = false;

  // Parked messages of pass 1 (and the option phase) and of pass 2, and the
  // queue of the current line in pass 3, in the order reported.
  std::vector<ParkedMessage> parked_[2];
  std::size_t parkedNext_[2] = {0, 0};
  std::vector<ParkedMessage> lineQueue_;
  // Whether flushLineMessages has anything to show at the current line.
  bool lineMessagesDue() const {
    auto due = [this](int list) {
      return parkedNext_[list] < parked_[list].size() && parked_[list][parkedNext_[list]].order <= overallLine;
    };
    return !lineQueue_.empty() || due(0) || due(1);
  }

  // What a sizing replay of an instruction read, so that a later replay
  // with the same inputs takes its length without encoding it again.
  struct SymbolInputs {
    const SymbolEntry* symbol;
    std::int32_t value;
    int kind;
    const SectionEntry* section;
    int sizeClass;
    bool multiplyDefined;
    bool placed;
    // Whether s reads as it did but for its value and placing.
    bool heldBy(const SymbolEntry* s) const {
      return s->kind == kind && s->section == section && s->sizeClass == sizeClass &&
             s->multiplyDefined == multiplyDefined;
    }
  };
  static constexpr std::size_t kKeptCode = 12;
  struct SizingMemo {
    // Its section's number + 1, 0 for none: a memo is valid only in a
    // section that has one.
    std::uint16_t section = 0;
    std::uint16_t length = 0;  // an instruction's; longer ones are not remembered
    std::uint16_t count = 0;
    std::uint8_t flags = 0;
    bool valid : 1 = false;
    // A branch: labels of its own section count by their distance from
    // the statement (and the magnitude of both), not by their values.
    bool distances : 1 = false;
    // J to one label: the distance counts by the form that reaches it.
    bool reachClass : 1 = false;
    // The last pass writes the kept bytes as they are while the memo
    // holds: kept only for an encoding that reads no symbol and no
    // location, reported nothing and has nothing only the last pass checks.
    bool kept : 1 = false;
    // A named data access: the last pass writes the kept bytes around the
    // address item of its memory operand, which fills bytes 1 to length - 1.
    bool keptAccess : 1 = false;
    bool systemMode : 1 = false;
    // The kept bytes are those of a shared encoding: keptAt is its number.
    bool keptShared : 1 = false;
    // Made in the minimum mode, else in the maximum one.
    bool minimum : 1 = false;
    union {
      // Where its section stood: read only by a memo of distances.
      std::uint32_t location = 0;
      // A named data access, which has none: the bytes the encoding gave,
      // keptBytes_[accessAt, accessAt + length).
      std::uint32_t accessAt;
    };
    union {
      // Its symbols: memoSymbols_[first, first + count); a later memo of
      // no more symbols takes the same room.
      std::uint32_t first = 0;
      // When kept, which names no symbol: the bytes the encoding gave,
      // keptBytes_[keptAt, keptAt + length), or with keptShared those of
      // the first sizing replay's entry of that number.
      std::uint32_t keptAt;
    };
    // Sets kept bytes at, giving up the room of symbols.
    void keep(std::uint32_t at) {
      kept = true;
      keptShared = false;
      keptAt = at;
      count = 0;
    }
    // Made in section s and these modes; valid when s has a slot.
    void madeIn(const SectionEntry* s, int cpuMode, bool system) {
      section = sectionSlot(s);
      valid = section != 0;
      minimum = cpuMode == kStmtMinimum;
      systemMode = system;
    }
    // A section numbered past the slots never matches: its number + 1 is
    // above them.
    bool in(const SectionEntry* s) const { return s && static_cast<std::uint32_t>(s->number) + 1 == section; }
    bool inModes(int cpuMode, bool system) const {
      return minimum == (cpuMode == kStmtMinimum) && systemMode == system;
    }
  };
  static_assert(sizeof(SizingMemo) <= 16, "one of a statement's records");
  BigVector<SizingMemo> sizingMemo_;
  // The running line number of statement 0: every line read makes a
  // statement and counts one. Where the count was moved between lines, the
  // statement index and number it went on from.
  long overallBase_ = 0;
  std::vector<std::pair<std::size_t, long>> overallMoves_;
  std::size_t overallFirstMove_ = SIZE_MAX;  // the index of the first move
  long movedOverallLineOf(std::size_t index) const;
  // Runs of statements of one file and include depth whose lines follow
  // one another: the index of each one's first and its place.
  struct PlaceRun {
    std::uint32_t first;
    std::uint8_t file;
    std::uint8_t depth;
    std::int32_t line;
  };
  std::vector<PlaceRun> placeRuns_;
  // The place the next statement takes in the last run.
  int placeFile_ = -1, placeDepth_ = -1;
  long placeNextLine_ = 0;
  // Statement index (the last one made) stands there.
  void notePlace(std::size_t index, int file, int depth, long line) {
    if (file == placeFile_ && depth == placeDepth_ && line == placeNextLine_) {
      ++placeNextLine_;
      return;
    }
    startPlaceRun(index, file, depth, line);
  }
  void startPlaceRun(std::size_t index, int file, int depth, long line);
  // Whether statements a and b are in one file; in a source without
  // includes all are.
  bool sameFile(std::size_t a, std::size_t b) const {
    return placeRuns_.size() == 1 || placeOf(a).file == placeOf(b).file;
  }
  // By statement, its line-number entry + 1; 0 for none.
  BlockTable<std::int32_t> lineEntries_{runArena};
  BigVector<std::uint8_t> keptBytes_;
  // What pass 1's check or the first sizing replay's encoding of an
  // instruction that names nothing gave, by all it reads (its shape,
  // constants, mode, section and flags), for the next instruction that
  // reads the same: its shape after, length and bytes.  Only those that
  // reported nothing are entered.
  struct ConstantEncoding {
    ConstantKey key;
    bool lastPassCheckFails = false;
    std::uint32_t length = 0;
    // As wide as the statement's fields.
    std::array<std::int16_t, 6> fields{};  // mnemonic, size variant, branch form, source mnemonic, size, variant
    std::array<std::array<std::int16_t, 4>, 2> operands{};  // mode, size class, registers
    std::uint8_t code[kKeptCode] = {};
    // Its encoding left the shape it started from.
    bool shapeKept = false;
    // Its number in its table, from 1.
    std::uint32_t number = 0;
    // The shape the statement was left with, into it and from it.
    void restore(Statement& st) const;
    void record(const Statement& st);
    // Whether st has the shape this encoding left.
    bool leftIn(const Statement& st) const;
  };
  class ConstantEncodings {
   public:
    explicit ConstantEncodings(BlockArena& arena) : entries_(arena) {}
    // The entry of key, or null.
    const ConstantEncoding* find(const ConstantKey& key) const;
    // A new entry for key, which find does not hold.
    ConstantEncoding& enter(const ConstantKey& key);
    // An entry's number, from 1, and the entry of a number.
    std::uint32_t number(const ConstantEncoding& e) const { return e.number; }
    const ConstantEncoding& entry(std::uint32_t number) const { return entries_[number - 1]; }
    void clear() {
      entries_.clear();
      slots_.clear();
    }

   private:
    BlockTable<ConstantEncoding> entries_;  // items keep their place: none is copied as the table grows
    BigVector<std::uint32_t> slots_;        // an entry's index + 1, 0 for none
  };
  ConstantEncodings checkedConstants_{runArena};  // pass 1
  // By statement, the number of pass 1's entry it took or made, 0 for none:
  // the first sizing replay keys it by that entry while it keeps the shape
  // the entry left.
  // In blocks of its own, given back once the first sizing replay has
  // walked the statements.
  BlockTable<std::uint32_t> checkedClasses_;
  ConstantEncodings sizedConstants_{runArena};  // the first sizing replay
  // The bytes a kept memo gives.
  const std::uint8_t* keptCode(const SizingMemo& memo) const {
    return memo.keptShared ? sizedConstants_.entry(memo.keptAt).code : keptBytes_.data() + memo.keptAt;
  }
  // By pass 1's entry number, the first sizing replay's entry last found
  // or made for it, 0 for none.
  BigVector<std::uint32_t> sizedByClass_;
  BigVector<SymbolInputs> memoSymbols_;
  std::vector<const SymbolEntry*> memoNamed_;
  std::string recordBuffer_;  // pass 1's token records, recordUsed_ bytes of it
  std::size_t recordUsed_ = 0;
  // The plan of the sizing replays after the first: one statement to
  // replay (section null), or a run of fixed statements of one section and
  // file, from first, with their length and the location the last replay
  // started them at.
  struct PlanStep {
    std::uint32_t first;
    std::uint32_t count;
    std::uint32_t start;
    std::uint32_t length;
    int lineEntry;  // its line record
    // A run's section by sectionSlot; 0 for one statement to replay.
    std::uint16_t section;
    std::uint8_t instructions : 2;  // how many are instructions, up to 2
    bool lineEntries : 1;           // some have line records
    bool held : 1;                  // one instruction without label
    bool labelAlone : 1;            // one line of a label alone
    bool inert : 1 = false;         // one directive a replay after the first leaves as it is
    bool run() const { return section != 0; }
    bool in(const SectionEntry* s) const { return s && static_cast<std::uint32_t>(s->number) + 1 == section; }
  };
  static_assert(sizeof(PlanStep) <= 24, "one of a statement's records");
  BigVector<PlanStep> sizingPlan_;
  // Once pass 2 has ended: the plan and its quiet runs given back.
  void releaseSizingPlan();
  bool replayHeldInstruction(const PlanStep& step);
  bool replayLabelAlone(const PlanStep& step);
  bool replayInert(const PlanStep& step) {
    if (!step.inert || sizingIteration == 0) return false;
    ++publicsSteppedOver;
    return true;
  }
  bool sizingPlanReady_ = false;
  // Encodes an instruction in a sizing replay, or takes the length it had
  // when nothing it reads has changed since.
  std::uint32_t sizeInstruction(std::size_t index, Statement& st);
  // sizeInstruction for an instruction that takes the encoding same, which
  // left its shape as it was.
  std::uint32_t sizeFromShared(SizingMemo& memo, Statement& st, const ConstantEncoding& same, std::uint8_t flags);
  // Whether memo gives the length of a statement with these flags now.
  bool sizingMemoHolds(const SizingMemo& memo, std::uint8_t flags) const {
    return memo.valid && memo.in(currentSection) && memo.inModes(cpuMode, systemMode) && memo.flags == flags &&
           ((!memo.distances && memo.count == 0) || memoInputsHold(memo));
  }
  // The rest of that: whether the location and the symbols memo's length
  // rests on are as they were, or as near as the length allows.
  bool memoInputsHold(const SizingMemo& memo) const;
  // The last pass's encoding of an instruction from the bytes a sizing
  // replay kept; false when there are none that hold.
  bool replayKeptEncoding(std::size_t index, Statement& st, std::uint32_t& length);
  std::vector<std::uint8_t> keptScratch_;
  // The bytes of the token records a token file in memory stands for.
  std::uint64_t tokenFileSize_ = 0;

  // A quiet run: plan steps [firstStep, endStep) of one section, of fixed
  // runs, labels alone and held instructions, which a sizing replay steps
  // over as a whole when what its last walk found still holds: the labels
  // and line records it places move with it, the branches between them
  // keep their distances, and those to labels after them hold for the
  // shift of the run from the replay before.
  struct QuietLabel {
    SymbolEntry* symbol;
    std::uint32_t offset;  // from the run's start
    int kind;
    const SectionEntry* section;
    int sizeClass;
    bool multiplyDefined;
  };
  struct QuietWatch {
    std::uint32_t memo;    // the statement whose remembered length is checked
    std::uint32_t offset;  // its location from the run's start
  };
  struct QuietRun {
    std::uint32_t firstStep, endStep;
    const SectionEntry* section = nullptr;
    std::uint32_t length = 0;
    std::uint32_t lastStart = 0;  // where the last replay started it
    bool visited = false;         // lastStart is that of the replay before
    bool ready = false;           // what follows holds since the last walk
    std::int16_t cpuMode = 0;
    bool systemMode = false;
    bool anyLabel = false;
    std::uint32_t magnitude = 0;  // of every location and value its branches read
    std::int64_t shiftLow = 0, shiftHigh = 0;
    std::uint32_t firstLabel = 0, labelCount = 0, labelRoom = 0;  // quietLabels_
    std::uint32_t firstWatch = 0, watchCount = 0, watchRoom = 0;  // quietWatches_
    std::uint32_t firstLine = 0, lineCount = 0, lineRoom = 0;     // quietLines_
    bool linesMoved = false;                                      // by a step over since the last walk
    std::uint32_t firstDebug = 0, debugCount = 0, debugRoom = 0;  // quietDebug_
  };
  // A debugging directive's scope and item a quiet run places.
  struct QuietDebug {
    std::int32_t scope, item;
    std::uint32_t offset;  // from the run's start
  };
  // A line record a quiet run settles.
  struct QuietLine {
    std::int32_t entry;    // debug->lines
    std::uint32_t offset;  // its statement's location from the run's start
  };
  // A held instruction a walk of a quiet run met: its plan step and location.
  struct QuietHeld {
    std::uint32_t step;
    std::uint32_t offset;
  };
  BigVector<QuietRun> quietRuns_;  // in plan order
  BigVector<QuietLabel> quietLabels_;
  BigVector<QuietWatch> quietWatches_;
  BigVector<QuietHeld> quietHeld_;
  BigVector<std::pair<SymbolEntry*, std::uint32_t>> quietPlaced_;  // label, plan step
  BigVector<QuietLine> quietLines_;
  BigVector<QuietLine> quietLinesMet_;  // those the walk of a run met
  BigVector<QuietDebug> quietDebug_;
  BigVector<QuietDebug> quietDebugMet_;
  long sizingLengthChanges_ = 0;
  // Pass 1's parses of instruction lines that name nothing and have no
  // label, by their text: a line of the same text, in the same state, is
  // the same instruction.  Its tokens are mnemonics, registers,
  // conditions, integers and punctuation, whose nodes the pool shares.
  struct ParsedLine {
    std::uint64_t hash = 0;
    std::uint32_t textAt = 0, textLength = 0;
    OperandList operands;
    std::int16_t mnemonic = 0;
    std::int8_t sizeVariant = -1;
    ParsedLineCheck check;
  };
  BigVector<ParsedLine> parsedLines_;  // open addressing by hash; textLength 0 empty
  BigString parsedLineTexts_;
  std::size_t parsedLinesUsed_ = 0;
  static constexpr std::size_t kMaxParsedLines = std::size_t{1} << 16;
  // The entry of line's text, or its empty slot; null when none is kept.
  ParsedLine* parsedLineSlot(std::string_view line, std::uint64_t hash);
  // Whether the line just lexed and parsed into st can be taken by a
  // later line of its text.
  bool parseRepeats(std::span<const Token> tokens, const Statement& st, long messagesBefore) const;
  void makeQuietRuns();
  // Steps over run when what its last walk found holds; false otherwise.
  bool skipQuietRun(QuietRun& run);
  // Walks the run's steps as the plan does and finds what a later replay
  // needs to step over it.
  void walkQuietRun(QuietRun& run, bool& lastReplayed);
  // One step of the plan.
  void replayPlanStep(std::size_t i, bool& lastReplayed);
  // memoInputsHold for a statement at location here of the current section.
  bool memoInputsHoldAt(const SizingMemo& memo, std::uint32_t here) const;
};

}  // namespace qrtrans
