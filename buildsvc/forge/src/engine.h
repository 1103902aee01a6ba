// The make engine's run context, make levels and the functions its parts
// share.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <memory_resource>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "forge/forge.h"
#include "win/pathmap.h"
#include "win/base.h"
#include "win/filesys.h"
#include "win/text.h"

namespace forge {

// A blank between words of a makefile or command line.
inline bool isBlank(char c) { return c == ' ' || c == '\t'; }

// A file's modification time at the file system's resolution; a file that
// does not exist has none (kMissing).
struct FileTime {
  zw::WriteTime time;
  bool exists = false;
  friend bool operator==(const FileTime&, const FileTime&) = default;
};
constexpr FileTime kMissing{};
// Whether a is strictly newer than b, both existing.
inline bool Newer(const FileTime& a, const FileTime& b) { return a.exists && b.exists && a.time > b.time; }

// The key a name is found by without regard to letter case.
std::string UpperKey(const std::string& name);

struct Macro {
  std::string name, value;
};

// Macros in definition order, found by name (letter case ignored) through
// an index.
class MacroList {
 public:
  const Macro* find(const std::string& name) const;
  // Replaces the value of the macro of that name, or appends one.
  void set(const std::string& name, const std::string& value);
  std::vector<Macro>::const_iterator begin() const { return list_.begin(); }
  std::vector<Macro>::const_iterator end() const { return list_.end(); }

 private:
  std::vector<Macro> list_;
  std::unordered_map<std::string, std::size_t> index_;
};

struct CommandLine {
  std::string text;
  int line = 0;
};

struct TargetRule {
  std::string targets, deps;  // expanded texts
  // The target words, then the dependency words (quotes removed): one table.
  std::vector<std::string> words;
  std::size_t targetCount = 0;
  std::span<const std::string> targetWords() const { return {words.data(), targetCount}; }
  std::span<const std::string> depWords() const { return {words.data() + targetCount, words.size() - targetCount}; }
  int targetPct = 0, depPct = 0;  // "%" position: 0 none, 1 first character, 2 later
  std::vector<CommandLine> commands;
  int line = 0;
  bool pattern() const { return targetPct != 0; }
};

struct SuffixRule {
  std::string target, source, command;
  int line = 0;
};

struct CacheEntry {
  std::string name;
  FileTime time = kMissing;
  int refs = 0;
};

constexpr int kIndexBuckets = 1000;
constexpr int kLevels = 5;
constexpr std::size_t kCacheEntries = 20;

struct Level {
  bool keepGoing = false, ignoreErrors = false, noExecute = false, print = false, alwaysMake = false;
  bool replaceRules = false, dump = false;
  std::string makefile = "makefile";
  int line = 0;
  std::string target, depText;  // $@ and the dependency text of the target being made
  std::string suffixes;
  // Pattern rules in makefile order: "%" later than the first character of
  // the targets text, and "%" first.
  std::vector<const TargetRule*> patternsLater, patternsFirst;
  std::vector<SuffixRule> suffixRules;
  std::vector<std::string> goals;
  MacroList cmdMacros, macros;
  // The target rules in makefile order, made in blocks the level holds
  // (AddRule): not one allocation per rule.
  std::vector<TargetRule*> rules;
  std::vector<std::unique_ptr<TargetRule[]>> ruleBlocks;
  // Target rules by their targets and dependencies texts (for -z).
  std::unordered_map<std::string, TargetRule*> rulesByTexts;
  // The targets the walk has met, by their upper-case names: whether their
  // dependencies are being made, and the answer of those already considered
  // in this run (0 up to date, 1 remade, 2 no rule): each is walked once, as
  // a dependency shared by many would otherwise be walked once per path.
  struct TargetState {
    bool making = false;
    int answer = -1;  // none yet
  };
  // The target words of the rules in makefile order, each bucket's chained
  // from its first (-1 ends a chain): one table, not one list per bucket.
  // The first entry of a name of ASCII characters holds its state.
  struct IndexEntry {
    const std::string* word;  // in its rule's words
    TargetRule* rule;
    int next;
    TargetState state;
  };
  std::vector<IndexEntry> index;
  std::vector<int> indexFirst, indexLast;  // by bucket
  std::vector<CacheEntry> cache;
  // The states of the other targets.
  std::unordered_map<std::string, TargetState> targets;
  std::vector<const TargetRule*> patternsInUse;  // pattern rules applied further up the chain
  bool beforeTaken = false;
  FileTime beforeTime = kMissing;
};

enum class Kind { Compile, Link };

// A buffer of the message record: `size` characters.
struct TextBuffer {
  char* data = nullptr;
  std::size_t size = 0;
};

struct Run {
  int level = 0;
  Level levels[kLevels];
  int exitStatus = 0;
  ForgeCallback callback = nullptr;
  ForgeMessage* msg = nullptr;  // null: no status calls
  HANDLE capture[3] = {};       // A, B, C
  std::string capturePath[3];
  std::string privateDir;        // capture and batch files live here
  HANDLE privateLock = nullptr;  // held while the run lives: a folder of a run that died is swept
  bool remade = false;
  bool japanese = false;
  // How the current command failed: it could not be started, or a program
  // ran and ended with an error status without writing a message the
  // caller reads.
  enum class Failure { None, NotStarted, Silent } failure = Failure::None;
  DWORD failedStatus = 0;
  std::string lineFolder;  // the folder before a "cd" of the current line
  bool lineChangedFolder = false;
  // buffers the message record points at, in one block of zero pages that
  // are touched only where written
  TextBuffer bufA, bufB, bufC, source, target, program;
  void* buffers = nullptr;
  std::string echo;
  // File times asked since anything last ran (outside -n), by the name as
  // written: nothing but a command or the caller changes files meanwhile.
  // Their entries are taken from a pool that goes with them.
  std::pmr::monotonic_buffer_resource timesPool;
  std::pmr::unordered_map<std::string, FileTime> times{&timesPool};

  Level& cur() { return levels[level]; }
};

// entry.cpp
int RunLevel(Run& run, const std::string& args);
// Sends a status; answers the callback's answer, or `otherwise` without
// status calls.
int Status(Run& run, int status, int otherwise = 0);
void WriteB(Run& run, const std::string& text);
void WriteC(Run& run, const std::string& text);
void Message(Run& run, int code, const std::string& arg);
void Trace(Run& run, const std::string& text);
bool Tracing();
void DebugOut(const std::string& text);
void SetText(TextBuffer& buffer, const std::string& text);
bool ReopenCapture(Run& run, int which, bool append);
// After each status call the capture files are emptied in place (off: each
// is deleted and made anew, for tests).
void SetCapturesEmptiedInPlaceForTest(bool on);
// A program of the current command ran and ended with `status`: noted for
// the command's message unless it wrote to capture file B or C.
void NoteProgramFailed(Run& run, DWORD status);

// reader.cpp
int ReadMakefile(Run& run, Level& level);
// A new empty target rule of the level, after its others.
TargetRule* AddRule(Level& level);
std::string Expand(Run& run, Level& level, const std::string& text, bool specials);
// What the walk knows of the target of that name (letter case ignored),
// and the first rule that names it among its targets (null: none).
Level::TargetState& StateOf(Level& level, const std::string& name, const TargetRule*& rule);
std::vector<std::string> Words(const std::string& text, bool removeQuotes);
using zw::EqualNoCase;
std::string Trim(const std::string& s);
std::string DefaultGoal(Level& level);
void InstallBuiltinSuffixes(Level& level);
// The stem of target for a pattern word; false when the pattern cannot match.
bool Stem(const std::string& target, const std::string& pattern, std::string& stem);
std::string ReplacePercent(const std::string& text, const std::string& stem);

// update.cpp
int MakeExe(Run& run, std::string& target, bool required);
FileTime TimeOf(Run& run, const std::string& name);
// The times kept go: a command may have changed any file, the caller too.
// The table goes with them: clearing a large one would cost its buckets at
// every status call after it.
inline void ForgetTimes(Run& run) {
  if (!run.times.empty()) {
    std::pmr::unordered_map<std::string, FileTime>(&run.timesPool).swap(run.times);
    run.timesPool.release();
  }
  zw::FolderHandleCache::Forget();  // and the folders looked in: one may have been replaced
}
// Outside -n each file's time is asked once until something runs (off:
// asked afresh for each comparison, for tests).
void SetTimesKeptForTest(bool on);

// command.cpp
int RunCommandLine(Run& run, const std::string& text);
// The child's standard output goes to capture file A (0) or B (1); its
// start and end are reported when `report` is set.
// program: the name reported for the run when it is not the command line's
// first word (a batch file reports the program of its command).
// asBatch: commandLine is a plain program line (zcmd::PlainProgramLine),
// run as a batch file of it would run it.
int RunChildProcess(Run& run, const std::string& commandLine, Kind kind, int outputCapture, bool report,
                    const std::string& program = std::string(), bool asBatch = false);

// A command that a batch file would only hand to the interpreter to start
// one program is started here as the interpreter would start it (off: every
// such command runs through its batch file, for tests).
void SetDirectStartsForTest(bool on);

// drivers.cpp
void BindDrivers(Run& run);
void ReleaseDrivers();
int RunDriver(Run& run, const std::string& command);
bool IsDriverName(const std::string& word);

// For tests of the message language: 1 Japanese, 0 English, -1 the system's.
void SetMessageLanguageForTest(int japanese);

}  // namespace forge
