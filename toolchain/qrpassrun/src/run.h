// The state of one driver call and the steps that work on it.
#pragma once

#include <bitset>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "win/base.h"

namespace qrpassrun {

// The pass table; the index is also the number of the pass's option list.
enum Pass { kParse = 0, kGen = 1, kSpare = 2, kExpand = 3, kPrep = 4, kTrans = 5, kBind = 6, kPassCount = 7 };
// The two lists that are not pass option lists.
enum { kSources = 7, kLinkFiles = 8, kListCount = 9 };

// One flag per option of the driver option table.
enum Opt {
  A,
  Am,
  Ao,
  Be,
  C,
  D,
  E,
  F,
  GF,
  GN,
  H,
  I,
  J,
  L,
  Mi,
  Mk,
  Mm,
  Ms,
  Nb,
  O,
  P,
  S,
  T,
  TVorn,
  U,
  V,
  W,
  XA,
  Xa,
  Xaa,
  Xac,
  Xad,
  Xb,
  XC,
  Xc,
  XD,
  Xd,
  XE,
  Xe,
  Xec,
  XF,
  Xi,
  XM,
  Xns,
  XO,
  XP,
  Xp,
  Xr,
  XS,
  Xs,
  Xsc,
  Xsw,
  Xt,
  Xub,
  Xuc,
  Xw,
  Y,
  ZA,
  Za,
  ZC,
  Zc,
  ZD,
  Zd,
  Zf,
  Zi,
  ZT,
  Zt,
  Zx,
  Zy,
  Zz,
  c,
  e,
  f,
  ga,
  gm,
  gb,
  gs,
  gl,
  gt,
  gd,
  gf,
  g,
  k,
  l,
  ms,
  ml,
  ng,
  o,
  r,
  s,
  u,
  uArg,
  t,
  w,
  zc,
  zd,
  zAt,
  zHash,
  zDollar,
  zPercent,
  zl,
  zperf,
  zr,
  zim,
  z,
  Hash,
  Dollar,
  kOptCount
};

// Message codes.
enum Msg {
  kNoSource = 513,
  kSameFiles = 514,
  kNoMemory = 515,
  kMissingParam = 516,
  kUnrecognized = 517,
  kNotWithRest = 518,
  kNestedCommandFile = 519,
  kBadCharacter = 520,
  kBadSubargument = 521,
  kBadArgument = 522,
  kNeedsO = 523,
  kCannotExecute = 524,
  kCannotOpen = 525,
  kPassSignal = 526,   // not in the original table: a pass ended by a signal
  kCannotWrite = 527,  // not in the original table: a temporary file that cannot be written (a full disk)
  kSuffixNotFit = 1025,
  kIgnored = 1026,
  kUnknownSuffix = 1027,
  kTooManyMs = 1028
};

// Suffix classes of file words.
enum Suffix {
  kNone = 0,
  kC = 1,
  kI = 2,
  kMac = 3,
  kApp = 4,
  kAsm = 5,
  kRel = 6,
  kLib = 7,
  kCmd = 8,
  kAbs = 9,
  kBlt = 10,
  kForeignAsm = 11,
  kForeignObj = 12,
  kForeignLib = 13
};

constexpr const char* kDriverVersion = "1.82";

// Where the words of the command line come from.
struct WordSource {
  std::vector<std::string> words;
  std::size_t next = 0;
  bool more() const { return next < words.size(); }
};

struct Run {
  bool check = false;             // CheckOption: no pass is started
  std::vector<std::string> argv;  // slot 0 reserved, the caller's words from slot 1
  std::bitset<kOptCount> flags;
  std::vector<std::string> lists[kListCount];

  std::string passText[kPassCount];  // the program as started (no quotes)
  std::string dirI, dirL, dirU;      // -Y folders

  std::string familyHome, home;    // "" when none
  std::optional<std::string> tmp;  // TMP, unset when missing or empty
  std::string tmpFolder;           // TMP without its trailing separator, or "."
  std::string tempA, tempB;        // the intermediate temporaries
  int tempSlots[2] = {-1, -1};     // their places in the list of files an ending signal removes
  bool passStarted = false;        // a pass really ran (the temporaries may hold its output)

  std::optional<std::string> outName;  // -o
  std::optional<std::string> lfName;   // -lf
  std::optional<std::string> firstInput;
  bool cSources = false;
  int optionWords = 0;  // option words read (for the "-V" only query)

  // qrparse always runs; qrexpand and qrprep run by the source's suffix.
  bool selGen = false, selAsm = false, selLink = false;
  int linkInputs = 0;
  int warningLines = 0;

  int lastCode = 0;
  std::optional<std::string> lastSubject;

  bool wantMap = false, wantAsmList = false, wantMacroList = false;
  bool warningsSilenced = false;
  bool firstGm = true;

  // Command files: the one open now, and the QRDRIVE file read at the end.
  std::optional<WordSource> commandFile;
  std::optional<std::string> qrdriveFile;
  bool qrdriveRead = false;
  bool inQrdriveFile = false;
  std::size_t vectorCursor = 1;

  std::string verFile;       // the .ver file now in place, "" when none
  HANDLE verHeld = nullptr;  // held while it lives, so that only a killed run's is swept
  int verSlot = -1;
  HANDLE messageFile = nullptr;
  std::string messageName;         // its name, when the caller made it as a work file "TC......"
  bool messageFileFailed = false;  // a write to it failed: later lines go to the standard error stream

  bool has(Opt o) const { return flags.test(o); }
  void append(int list, std::string word) { lists[list].push_back(std::move(word)); }
};

// messages.cpp
int Report(Run& run, int code, std::optional<std::string> subject, const std::string& second = {});
void WriteLine(Run& run, const std::string& line);
void WriteRaw(Run& run, const std::string& bytes);
void WriteBanner(Run& run, bool withVersion);
void WriteUsage(Run& run);

// options.cpp
int ParseWords(Run& run);
Suffix SuffixClass(const std::string& name);
// The class a file word is taken as (foreign and unknown suffixes adjusted).
int AdjustedClass(Suffix s);
bool IsNumber(const Run& run, const std::string& text);
void WriteOptionList(Run& run);

// sequence.cpp
void ResetRun(Run& run);
int SelectPasses(Run& run);
int RunSequence(Run& run);
void CleanUp(Run& run);
int DoRun(Run& run);

// passexec.cpp
struct PassResult {
  bool started = false;
  bool ok = false;  // started, waited for, and ended by itself
  DWORD code = 0;   // the exit code when ok
};
PassResult RunZPass(Run& run, Pass pass, const std::vector<std::string>& stepWords);
PassResult RunGen(Run& run, const std::vector<std::string>& words);
std::string ProgramText(const std::string& program);
// Called after a pass's work files are closed, before their contents are used; for tests.
void SetPassFilesClosedHookForTests(void (*hook)());
std::string JoinFolder(const std::string& folder, const std::string& name);
std::string MakeTempName(const std::string& folder, const std::string& prefix);
// A new intermediate "<prefix>......" in the temporary folder: a companion of
// the message file when that is a work file there, else as MakeTempName.
std::string MakeCompanionName(const Run& run, const std::string& prefix);
void WriteVerFile(Run& run, const std::string& source);
void RemoveVerFile(Run& run);

// Any of the options is set.
inline bool anySet(const Run& run, std::initializer_list<Opt> set) {
  for (Opt o : set)
    if (run.has(o)) return true;
  return false;
}

inline bool isSep(char ch) { return ch == '\\' || ch == '/'; }

}  // namespace qrpassrun
