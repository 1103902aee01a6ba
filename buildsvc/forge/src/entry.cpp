// The export Forge: run context, options, capture files, status calls,
// numbered messages and the make run of one level.
#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>

#include "engine.h"
#include "win/pathmap.h"
#include "win/clock.h"
#include "win/debugout.h"
#include "win/error.h"
#include "win/process.h"
#include "win/file.h"
#include "win/filesys.h"
#include "win/kernel.h"
#include "win/kobject.h"
#include "win/langid.h"
#include "win/module.h"
#include "win/profile.h"
#include "win/threaddir.h"
#include "win/virtualmem.h"

namespace forge {

namespace {

constexpr std::size_t kPathBuffer = 260;
constexpr std::size_t kTextBuffer = 0xFC00;

// A pattern holds at most one "%s", which format replaces with the message's argument. The code
// also decides the severity letter in Message.
struct MessageText {
  int code;
  const char* english;
  const char* japanese;
};

const MessageText kMessages[] = {
    {100, "Unrecognized option \"%s\"", "存在しないオプションまたはサブオプションを指定しています \"%s\""},
    {101, "Missing parameter \"%s\"", "オプションに必要なパラメータが指定されないかまたは誤っています \"%s\""},
    {120, "Can't open \"%s\"", "指定されたmakefileのオープンが出来ません \"%s\""},
    {140, "Out of memory", "システム上のメモリが不足しているため、Forgeが実行できません"},
    {200, "Syntax error at or near column \"%s\"", "文法エラーが発生しました \"%s\""},
    {300, "Illegal ifxxx", "ifxxx節にifxxxが記述されています"},
    {301, "Illegal else", "elseの使用方法が違います"},
    {302, "Illegal endif", "endifの使用方法が違います"},
    {303, "Unexpected EOF in ifeq/ifneq/ifdef/ifndef", "ifxxx節にEOFがありました"},
    {304, "Illegal MACRO name", "マクロ名に不適切なコードが含まれます"},
    {310, "No Targets", "makefile中にターゲットがありません"},
    {320, "File not found '%s'", "ターゲット行中のファイルが見つかりません '%s'"},
    {330, "No rule to make target '%s'", "ターゲットに対する拡張子ルールが見つかりません '%s'"},
    {400, "Can't execute \"%s\"", "コマンドが実行できません \"%s\""},
    {410, "Command failed with status %s", "コマンドが失敗しました ステータス %s"},
    {500, "Nothing to be done for '%s'", "ターゲットに対するコマンド行がありません '%s'"},
    {510, "Circular dependency '%s' dropped", "循環する依存関係を無視しました '%s'"},
};

int g_languageOverride = -1;

// The host program's path with its last three characters replaced.
std::string programSibling(const char* ending) {
  // Assumes an extension of three characters: "C:\bin\host.exe" with "INI" gives
  // "C:\bin\host.INI". A path that fills the buffer may be cut off, so it is answered as empty.
  char path[1024];
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  if (n < 3 || n >= sizeof path) return {};
  return std::string(path, n - 3) + ending;
}

bool systemJapanese() {
  // Decided once per process. A Japanese system gets Japanese messages unless a file with the
  // ending ENG lies beside the host program; when the path is unknown, that file counts as absent.
  static const bool japanese = [] {
    if (PRIMARYLANGID(GetSystemDefaultLangID()) != LANG_JAPANESE) return false;
    std::string eng = programSibling("ENG");
    return eng.empty() || GetFileAttributesA(eng.c_str()) == INVALID_FILE_ATTRIBUTES;
  }();
  return japanese;
}

bool japaneseMessages() { return g_languageOverride >= 0 ? g_languageOverride == 1 : systemJapanese(); }

bool traceOn() {
  // Read once, on first use: ThreadTrace=1 in the section [Forge] of the host program's INI file
  // turns tracing on, and a later edit has no effect in a running process.
  static const bool on = [] {
    std::string ini = programSibling("INI");
    return !ini.empty() && GetPrivateProfileIntA("Forge", "ThreadTrace", 0, ini.c_str()) == 1;
  }();
  return on;
}

std::string format(const char* pattern, const std::string& arg) {
  std::string out;
  // Only the pattern is scanned. A "%s" inside the argument is copied as it stands, and any other
  // percent sign is plain text.
  for (const char* p = pattern; *p; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      out += arg;
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

void writeHandle(HANDLE h, const std::string& text) {
  DWORD written = 0;
  // A capture handle is null while its file is closed or could not be opened; text for it is then
  // dropped without an error.
  if (h && h != INVALID_HANDLE_VALUE && !text.empty())
    WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

// The handles must be inheritable, as RunChildProcess passes them to the child as its standard
// handles.
SECURITY_ATTRIBUTES g_inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};

// A new folder of this run below the temporary folder: capture and batch
// files are created there exclusively, never in the source tree.
bool makePrivateDir(Run& run) {
  char tmp[1024];
  DWORD n = GetTempPathA(sizeof tmp, tmp);
  std::string base = n > 0 && n < sizeof tmp ? std::string(tmp, n) : std::string();
  DWORD a = base.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesA(base.c_str());
  // Falls back to the current folder, and to "." when even that cannot be read, if the temporary
  // path is missing or not a folder.
  if (a == INVALID_FILE_ATTRIBUTES || !(a & FILE_ATTRIBUTE_DIRECTORY)) {
    char cur[1024];
    DWORD m = GetCurrentDirectoryA(sizeof cur, cur);
    base = m > 0 && m < sizeof cur ? std::string(cur, m) : std::string(".");
  }
  // The run's own (0700), held while it runs: one an earlier run left free is taken again (those of
  // runs that died by a signal too, emptied first), in this user's own folder of them where there
  // is one, else directly below the temporary folder.
  std::string name;
  // When neither call yields a folder, privateDir stays empty. Forge then runs without status
  // calls, and commands that need a batch file fail.
  if (!zw::TakeWorkFolder(base, "forge", &name, &run.privateLock) &&
      !zw::CreateWorkFolder(base, "forge", &name, &run.privateLock))
    return false;
  run.privateDir = name;
  return true;
}

// The buffers of the message record, zero-filled.
bool allocateBuffers(Run& run) {
  // The two arrays go together by position, so a new buffer needs its size at the same place and
  // the loop count below raised.
  TextBuffer* const buffers[] = {&run.bufA, &run.bufB, &run.bufC, &run.source, &run.target, &run.program};
  const std::size_t sizes[] = {kPathBuffer, kPathBuffer, kPathBuffer, kTextBuffer, kTextBuffer, kPathBuffer};
  std::size_t total = 0;
  for (std::size_t size : sizes) total += size;
  // One block of 4 * 260 + 2 * 64512 = 130064 bytes. Fresh pages are zero, so each buffer starts
  // as an empty string. Only the start of the block may be freed, which is why it is kept in
  // run.buffers.
  char* block = static_cast<char*>(VirtualAlloc(nullptr, total, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  if (!block) return false;
  run.buffers = block;
  for (std::size_t i = 0; i < 6; ++i) {
    *buffers[i] = TextBuffer{block, sizes[i]};
    block += sizes[i];
  }
  return true;
}

bool g_emptyInPlace = true;

bool openCapture(Run& run, int which) {
  // CREATE_NEW fails if the file is already there, so a caller must have deleted an earlier one.
  // Sharing is 0: nobody can open the file by its path until this handle is closed.
  HANDLE h = CreateFileA(run.capturePath[which].c_str(), GENERIC_WRITE, 0, &g_inherit, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  run.capture[which] = h;
  return true;
}

void closeCaptures(Run& run) {
  // Null marks a closed file, so calling this again does nothing.
  for (HANDLE& h : run.capture) {
    if (h) CloseHandle(h);
    h = nullptr;
  }
}

bool createCaptures(Run& run) {
  static const char* const names[3] = {"stdA.txt", "stdB.txt", "stdC.txt"};
  // The run's new folder is read once for names without case: none of the
  // three is there.
  zw::PathWalkCache folder;
  for (int i = 0; i < 3; ++i) {
    run.capturePath[i] = run.privateDir + "\\" + names[i];
    // It is all three or none: one failure closes those already open, and Forge leaves msg null.
    if (!openCapture(run, i)) {
      closeCaptures(run);
      return false;
    }
  }
  return true;
}

void removePrivateDir(Run& run) {
  if (run.privateDir.empty()) return;
  zw::EndWorkFolder(run.privateDir, run.privateLock);
  run.privateLock = nullptr;
}

// Options, macro definitions and targets of one level.
int parseArguments(Run& run, Level& level, const std::string& args) {
  // Answers 0, or 2 after a message. Options, macros and goals may be mixed in any order.
  std::vector<std::string> words = Words(args, true);
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (!w.empty() && w[0] == '-') {
      if (w.size() == 1) {
        Message(run, 100, w);
        return 2;
      }
      // Letters combine, and f takes the rest of its word: "-knfmy.mk" sets keepGoing and
      // noExecute and reads "my.mk". With nothing after the f the next word is the name, even if
      // it begins with "-".
      for (std::size_t k = 1; k < w.size(); ++k) {
        char c = w[k];
        if (c == 'f') {
          std::string name = w.substr(k + 1);
          if (name.empty()) {
            if (i + 1 >= words.size()) {
              Message(run, 101, "-f");
              return 2;
            }
            name = words[++i];
          }
          std::string clean;
          for (char ch : name)
            if (ch != '\'' && ch != '"') clean += ch;
          level.makefile = clean;
          break;
        }
        switch (c) {
          case 'a':
            level.alwaysMake = true;
            break;
          case 'i':
            level.ignoreErrors = true;
            break;
          case 'k':
            level.keepGoing = true;
            break;
          case 'n':
            level.noExecute = true;
            break;
          case 'p':
            level.print = true;
            break;
          case 'y':
            level.dump = true;
            break;
          case 'z':
            level.replaceRules = true;
            break;
          default:
            Message(run, 100, w);
            return 2;
        }
      }
      continue;
    }
    std::size_t eq = w.find('=');
    if (eq != std::string::npos) {
      // Splits at the first "=", so "A=B=C" defines A as "B=C". On the outermost level this is
      // also where the CPU macro that chooses a driver comes from.
      level.cmdMacros.set(w.substr(0, eq), w.substr(eq + 1));
      continue;
    }
    level.goals.push_back(w);
  }
  // Holds the whole argument text, goals and macro definitions included, not just the options.
  level.macros.set("MAKEFLAGS", args);
  return 0;
}

std::string nameAndExtension(const std::string& path) {
  std::size_t sep = path.find_last_of("\\/");
  return sep == std::string::npos ? path : path.substr(sep + 1);
}

void upToDateReport(Run& run, Level& level, const std::string& goal, int result) {
  // Silent unless a time was taken before the walk, the goal existed then, and the answer is
  // neither remade (1) nor a failure (negative).
  if (!level.beforeTaken || level.beforeTime == kMissing || result == 1 || result < 0) return;
  // Compared with the time now, since a command may have touched the file although the goal does
  // not count as remade.
  if (TimeOf(run, goal) != level.beforeTime) return;
  WriteB(run, format(japaneseMessages() ? "'%s' は最新です.\n" : "'%s' is up to date.\n", goal));
}

// Sends all macros first, then each rule followed by its commands. The callback gets a
// ForgeDumpRecord here instead of the message record. Both the record and its strings belong to
// the engine, and the level is cleared right after the dump, so the callback must copy what it
// keeps.
void dump(Run& run, Level& level) {
  for (const Macro& m : level.macros) {
    ForgeDumpRecord r{FORGE_DUMP_MACRO, m.name.c_str(), m.value.c_str()};
    run.callback(&r);
  }
  for (const auto& rule : level.rules) {
    ForgeDumpRecord r{FORGE_DUMP_RULE, rule->targets.c_str(), rule->deps.c_str()};
    run.callback(&r);
    for (const CommandLine& c : rule->commands) {
      ForgeDumpRecord rc{FORGE_DUMP_COMMAND, rule->targets.c_str(), c.text.c_str()};
      run.callback(&rc);
    }
  }
}

void printDatabase(Run& run, Level& level) {
  std::string out;
  for (const Macro& m : level.macros) out += m.name + " : " + m.value + "\n\n";
  for (const auto& rule : level.rules) {
    out += rule->targets + " : " + rule->deps + "\n";
    for (const CommandLine& c : rule->commands) out += "\t" + c.text + "\n";
    out += "\n";
  }
  for (const SuffixRule& s : level.suffixRules) out += s.target + " : " + s.source + "\n\t" + s.command + "\n\n";
  out += ".SUFFIXES: " + level.suffixes + "\n\n";
  WriteB(run, out);
}

std::string timing(const char* label, DWORD ms) {
  char buf[128];
  // The remainder is padded to three digits: 1050 ms prints as "1.050(S)", not "1.50(S)".
  std::snprintf(buf, sizeof buf, "%s %u.%03u(S)\n", label, ms / 1000, ms % 1000);
  return buf;
}

}  // namespace

void SetMessageLanguageForTest(int japanese) { g_languageOverride = japanese; }

void SetText(TextBuffer& buffer, const std::string& text) {
  // A size of 0 means the buffers were not allocated and data is null.
  if (buffer.size == 0) return;
  // Longer text is cut to leave room for the ending zero: a buffer of 260 keeps 259 characters.
  std::size_t n = text.size() < buffer.size - 1 ? text.size() : buffer.size - 1;
  std::memcpy(buffer.data, text.data(), n);
  buffer.data[n] = '\0';
}

bool ReopenCapture(Run& run, int which, bool append) {
  if (run.capture[which]) CloseHandle(run.capture[which]);
  run.capture[which] = nullptr;
  // Without append the file must be gone already, because openCapture only creates new ones.
  if (!append) return openCapture(run, which);
  HANDLE h = CreateFileA(run.capturePath[which].c_str(), GENERIC_WRITE, 0, &g_inherit, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  // Keeps what another writer, such as a driver, has put in the file and continues behind it.
  // OPEN_ALWAYS also covers a driver that wrote no file at all.
  SetFilePointer(h, 0, nullptr, FILE_END);
  run.capture[which] = h;
  return true;
}

int Status(Run& run, int status, int otherwise) {
  // Callers that compare the answer with 1 pass 1 as otherwise, so a run without status calls goes
  // on as if the callback had agreed.
  if (!run.msg) return otherwise;
  // After the end no time is asked again: the times go with the run.
  if (status != FORGE_RUN_END) ForgetTimes(run);
  // The callback reads the files by their paths, which the unshared handles would prevent. The
  // handles are therefore replaced at each status call: code such as RunChildProcess must fetch
  // them from run.capture after its last Status, not before.
  closeCaptures(run);
  run.msg->status = status;
  int answer = run.callback(run.msg);
  // Nothing is written after the end: the files are not opened again only to be deleted.
  if (status == FORGE_RUN_END) return answer;
  for (int i = 0; i < 3; ++i) {
    // Emptied where it is: a file made anew after its deletion costs a
    // look for its name in the folder, and one already empty is left so.
    if (g_emptyInPlace) {
      HANDLE h = CreateFileA(run.capturePath[i].c_str(), GENERIC_WRITE, 0, &g_inherit, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
      // This capture stays null, and text for it is dropped until a later status call manages to
      // open it.
      if (h == INVALID_HANDLE_VALUE) continue;
      DWORD high = 0;
      // A newly opened handle stands at position 0, so setting the end there empties the file.
      if (GetFileSize(h, &high) != 0 || high != 0) SetEndOfFile(h);
      run.capture[i] = h;
      continue;
    }
    DeleteFileA(run.capturePath[i].c_str());
    openCapture(run, i);
  }
  return answer;
}

void NoteProgramFailed(Run& run, DWORD status) {
  run.failedStatus = status;
  // Without a callback the program wrote to the engine's own streams.
  bool spoke = false;
  // Looks at B and C only; output in A does not count as an explanation. Status empties the files,
  // so a size above 0 means something was written since the last status call. Without a message
  // record the loop does not run and the failure counts as silent.
  for (int i = 1; i <= 2 && run.msg; ++i) {
    DWORD high = 0;
    const DWORD low = run.capture[i] ? GetFileSize(run.capture[i], &high) : 0;
    spoke = spoke || (low != INVALID_FILE_SIZE && (low | high) != 0);
  }
  // Silent makes RunCommandLine print message 410 with the status kept above.
  run.failure = spoke ? Run::Failure::None : Run::Failure::Silent;
}

void WriteB(Run& run, const std::string& text) {
  writeHandle(run.msg ? run.capture[1] : GetStdHandle(STD_OUTPUT_HANDLE), text);
}

void WriteC(Run& run, const std::string& text) {
  writeHandle(run.msg ? run.capture[2] : GetStdHandle(STD_ERROR_HANDLE), text);
}

bool Tracing() { return traceOn(); }

void SetCapturesEmptiedInPlaceForTest(bool on) { g_emptyInPlace = on; }

void Trace(Run& run, const std::string& text) {
  if (!traceOn()) return;
  WriteB(run, text + "\r\n");
  WriteC(run, text + "\r\n");
}

void DebugOut(const std::string& text) {
  if (zw::DebugOutputEnabled()) OutputDebugStringA(text.c_str());
}

void Message(Run& run, int code, const std::string& arg) {
  const MessageText* m = nullptr;
  for (const MessageText& t : kMessages)
    if (t.code == code) m = &t;
  // An unknown code prints nothing.
  if (!m) return;
  // 100 gives "F", 310 gives "E" and 500 gives "W".
  const char* letter = code >= 20 && code <= 199 ? "F" : code >= 200 && code <= 499 ? "E" : code <= 999 ? "W" : "";
  std::string a = arg.size() > 16000 ? arg.substr(0, 16000) + "..." : arg;
  char prefix[32];
  std::snprintf(prefix, sizeof prefix, "%s-008-%04d:", letter, code);
  Level& level = run.cur();
  WriteC(run, prefix + format(japaneseMessages() ? m->japanese : m->english, a) + " " + level.makefile + "," +
                  std::to_string(level.line) + "\n");
}

// Runs the make of level run.level, which the caller has already set; nestedMake raises it before
// the call and lowers it after. Answers 0 or 2.
int RunLevel(Run& run, const std::string& args) {
  Level& level = run.levels[run.level];
  // Nested makes one after another use the same slot, so goals, macros and rules of the last one
  // must not remain.
  level = Level();
  Status(run, FORGE_RUN_BEGIN);
  if (parseArguments(run, level, args) != 0) return 2;
  level.index.clear();
  level.indexFirst.clear();
  level.indexLast.clear();
  if (!run.callback) InstallBuiltinSuffixes(level);
  DWORD started = GetTickCount();
  int read = ReadMakefile(run, level);
  DebugOut(timing("makeの解析", GetTickCount() - started));
  int result = read;
  if (read >= 0) {
    std::string targetName = Expand(run, level, "$(TARGET_NAME)", true);
    if (!targetName.empty() && run.msg) SetText(run.target, targetName);
    // A dump only reports what was read: no target is made and the answer is 0.
    if (level.dump && run.callback) {
      dump(run, level);
      level = Level();
      return 0;
    }
    if (level.print) printDatabase(run, level);
    started = GetTickCount();
    if (!level.goals.empty()) {
      for (const std::string& goal : level.goals) {
        level.beforeTaken = false;
        level.beforeTime = kMissing;
        // MakeExe takes the name by reference and may change it, while the reports below need the
        // goal as it was given.
        std::string t = goal;
        result = MakeExe(run, t, true);
        // Only -1 skips the remaining goals. After any other answer the next goal overwrites
        // result, so the last goal made decides the return value.
        if (result == -1) break;
        if (run.msg) SetText(run.target, nameAndExtension(goal));
        upToDateReport(run, level, goal, result);
      }
    } else if (DefaultGoal(level).empty()) {
      // Returns before ignoreErrors is looked at, so "-i" does not turn a makefile without targets
      // into a success.
      Message(run, 310, "");
      level = Level();
      return 2;
    } else {
      level.beforeTaken = false;
      level.beforeTime = kMissing;
      // Left empty to ask for the default goal; the report below uses whatever name MakeExe leaves
      // here.
      std::string goal;
      result = MakeExe(run, goal, true);
      std::string tn = Expand(run, level, "$(TARGET_NAME)", true);
      // Without named goals the record carries the macro TARGET_NAME, while a named goal puts its
      // own file name there.
      if (run.msg) SetText(run.target, tn);
      upToDateReport(run, level, goal, result);
    }
    DebugOut(timing("makeの実行", GetTickCount() - started));
  }
  // Copied first, because resetting a nested level below would put the flag back to false.
  bool ignore = level.ignoreErrors;
  // The outermost level goes with the run context at the end of the call,
  // after its capture files: freed before them, its many small blocks would
  // all be merged again for the next large allocation.
  if (run.level > 0) level = Level();
  // An answer of -1 becomes 2, or 0 with "-i"; 0 and 1 both become 0. A makefile that could not be
  // read arrives here as a negative result too.
  return result < 0 && !ignore ? 2 : 0;
}

}  // namespace forge

using namespace forge;

extern "C" FORGE_EXPORT int Forge(char* commandLine, ForgeCallback callback) {
  static std::mutex callMutex;
  // One run at a time in the process, since the driver table and its loaded libraries are shared.
  // The mutex is not recursive, so a callback must not call Forge again.
  std::lock_guard<std::mutex> lock(callMutex);
  auto run = std::make_unique<Run>();
  run->callback = callback;
  // The run changes folders ("cd" in command lines) on this thread only.
  bool ownFolder = zw::BeginThreadCurrentDirectory();
  makePrivateDir(*run);
  ForgeMessage message{};
  // The order counts: the capture files need the private folder. If any step fails, msg stays null
  // and the run goes on without status calls, writing to the standard streams.
  if (callback && !run->privateDir.empty() && allocateBuffers(*run) && createCaptures(*run)) {
    SetText(run->bufA, run->capturePath[0]);
    SetText(run->bufB, run->capturePath[1]);
    SetText(run->bufC, run->capturePath[2]);
    // The record points at fixed buffers. Later SetText calls change their contents, never these
    // pointers, so the callback sees the new names through the same record.
    message.outputFile = run->bufA.data;
    message.messageFile = run->bufB.data;
    message.errorFile = run->bufC.data;
    message.sourceText = run->source.data;
    message.targetName = run->target.data;
    message.programName = run->program.data;
    run->msg = &message;
  }
  BindDrivers(*run);
  // The files' times are asked through handles of their folders, forgotten
  // whenever something runs.
  zw::FolderHandleCache folders;
  // Whatever ends the run, its private folder goes with it.
  try {
    // A null command line is taken as an empty one: the default goal of the file "makefile".
    run->exitStatus = RunLevel(*run, commandLine ? commandLine : "");
  } catch (const std::exception&) {
    // Turned into a status here so that the exception does not leave an extern "C" function and
    // the cleanup below still runs.
    run->exitStatus = 2;
  }
  ReleaseDrivers();
  // A failed run sends this before the end status, including one that stopped with an exception.
  if (run->exitStatus != 0) Status(*run, FORGE_LINE_FAILED);
  Status(*run, FORGE_RUN_END);
  closeCaptures(*run);
  // The capture handles are closed first, because an open file that is not shared for deletion
  // would keep its folder from being removed.
  removePrivateDir(*run);  // the capture files with the rest of its files
  // Only after the last status call, since the message record points into this block.
  if (run->buffers) VirtualFree(run->buffers, 0, MEM_RELEASE);
  if (ownFolder) zw::EndThreadCurrentDirectory();
  return run->exitStatus;
}
