// The state of one qrgen run and the routines of its phases: reader,
// symbol tables, normalisation, writer, debug directives and dumps.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "arena.h"
#include "asmcode.h"
#include "ir.h"
#include "messages.h"
#include "options.h"
#include "output.h"

namespace qrgen {

// Arena numbers.
constexpr int kArenaGlobal = 0, kArenaFunc = 1, kArenaUnit = 2, kArenaFuncText = 3, kArenaCodes = 4, kArenaScratch5 = 5,
              kArenaScratch6 = 6;

constexpr char kVersion[] = "1.8n.05.45";
constexpr char kPackageVersion[] = "4.70";

struct SectionName {
  const char* name;
  std::uint8_t kind;
  std::uint8_t index;
  SectionName* link;
};

// Section kinds.
constexpr int kSecCode = 0, kSecData = 1, kSecArea = 2, kSecConst = 3, kSecIo = 4, kSecDataAlign1 = 5,
              kSecAreaAlign1 = 6, kSecConstAlign1 = 7, kSecKinds = 8;

struct FlowState;

struct Gen {
  Gen(std::FILE* in, std::FILE* out, std::FILE* err, const char* const* envp);

  Options opt;
  Messages msg;
  Output out;
  Arenas arenas;
  const char* const* envp;
  std::FILE* in;
  std::FILE* err;

  // Input.
  std::string text;
  std::size_t pos = 0;
  std::uint32_t lineCounter = 1;
  std::uint32_t recordLine = 1;
  bool inputLoaded = false;

  // Reader state.
  int terminator = '\n';
  Leaf slots[3];
  int slotDigitValue[3] = {0, 0, 0};
  bool inFunction = false;
  std::string funcName;
  const char* currentFile = nullptr;
  bool anyRecord = false;
  std::uint32_t curLine = 0;
  std::uint16_t curColumn = 0;
  Code* codeHead = nullptr;
  Code* codeTail = nullptr;
  Pos* curPos = nullptr;
  Scope* allScopes = nullptr;
  Scope* innerScope = nullptr;
  NameRec* names = nullptr;
  FileRec* fileRec = nullptr;  // the file record the next position takes
  int filesSinceCode = 0;
  std::vector<const char*> fileNames;
  std::uint16_t macroNumber = 1;

  // Per-function tables.
  Sym* autos = nullptr;
  Sym* statics = nullptr;
  Sym* temps = nullptr;
  int autoCount = 0, staticCount = 0, tempCount = 0, usedOutside = 0;
  std::uint16_t nextStaticNumber = 0;
  Sym* retSym = nullptr;
  std::vector<Sym*> params;
  int paramCount = 0;
  bool hasCarg = false, hiddenParam = false, frameRegFree = true;
  std::uint32_t regMask = 0;
  std::uint8_t disint = 0;
  std::uint8_t funcKind = 0x82;
  std::int32_t funcKindNumber = 0;
  Ty* funcType = nullptr;
  std::unordered_map<std::uint16_t, Ty*> funcTypes;
  // Arrays built after reading.
  std::vector<Sym*> outsideArr, staticArr, autoArr, tempArr;
  std::size_t tempCapacity = 0;
  int paramBase = 0, tempBase = 0, staticBase = 0, outsideBase = 0;

  // Unit tables.
  Ty predefined[45] = {};
  std::unordered_map<std::uint16_t, Ty*> unitTypes;
  Sym* outsideHash[16] = {};
  std::unordered_map<std::string, Sym*> outsideByName;  // the same symbols, found without walking a chain
  std::vector<Sym*> outsideDecl;                        // declaration order
  // The outside symbols the current function uses or declares again: the only ones its tables touch.
  std::vector<Sym*> outsideTouched;
  SectionName* sectionNames = nullptr;
  SectionName* current[kSecKinds][16] = {};
  SectionName* absolute[kSecKinds] = {};
  std::uint32_t absoluteAddress[kSecKinds] = {};
  std::uint8_t align[kSecKinds] = {1, 2, 2, 2, 1, 1, 1, 1};
  int curSecKind = -1, curSecIndex = -1;
  bool pidAreaSelected = false, picCodeSelected = false;
  const char* ioSectionName = "io";
  std::uint8_t floatFlags = 0;
  std::uint32_t madeUpStatic = 50000;
  std::uint8_t ariRoutines = 0;  // bits of CVH_mulls ... CVH_remlu
  // A function defined in a position-independent section: its facts wait
  // for the writer.
  Sym* picFunction = nullptr;

  // Debug directive state.
  std::string lastFileDir;
  bool hasLastFileDir = false;
  Sym* regVars[56] = {};
  std::uint16_t regVarHeld[56] = {};  // the variable number each register holds while written
  bool regVarEnding[56] = {};         // its live range ended; it still holds the value
  bool regVarFromCall[56] = {};       // it takes the result of the call being written
  // The register variables of the function being written.
  struct RegVarEntry {
    std::uint16_t number;
    std::uint8_t reg;
    std::uint16_t scope;  // scope level (parameters 1)
    bool inScope;
  };
  std::vector<RegVarEntry> regVarTable;
  // Source positions while a function is written: the include stack, the
  // current file, the last line directive and the last stack-offset note.
  std::vector<const char*> includeStack;
  const char* srcFile = nullptr;
  unsigned dirLine = 0, dirColumn = 0;
  std::int32_t stackNote = 0;
  // The register variables live on entry to each block (position entries of
  // kind 2 carry an index), the one of the function's entry, and the set
  // the writer applied last.
  std::vector<std::vector<std::uint16_t>> regVarSets;
  int entryRegSet = -1;
  const Pos* lastRegSet = nullptr;

  // Instruction list of the current function (instruction selection).
  AsmCode* asmHead = nullptr;
  AsmCode* asmTail = nullptr;
  AsmOperand slot[3];  // Re, A1, A2 of the code being selected
  Code* curCode = nullptr;
  Pos* pending = nullptr;      // position entries for the next instruction made
  std::int32_t curOffset = 0;  // argument bytes pushed below the frame
  std::uint16_t exitFlags = 0;
  std::uint32_t saveMask = 0;   // the mask the entry and exit save and restore
  std::uint16_t lastLabel = 0;  // the highest label number of the unit so far
  bool checkStackDeclared = false;

  // Frame facts (register allocation and frame layout).
  std::int32_t frameSize = 0;
  std::int32_t sharedSize = 0;   // the area of memory variables that share slots
  std::int32_t argPopBytes = 0;  // stack-parameter bytes a kind-0x81 function removes
  int regBank = -1;
  bool regAllocDone = false;
  std::uint8_t picUsage = 0;  // position-independent symbols the function uses      // register allocation has placed
                              // every variable               // register bank of a kind-0x84 function
  std::uint32_t usedRegMap = 0;  // every register byte the function's code touches
  // Blocks and data-flow state of the flow optimiser (flow.h).
  std::shared_ptr<FlowState> flow;

  bool lineInfo() const { return (opt.debugFlags & 0x01) || opt.lineInfoOnly; }
  bool symbolsOrLines() const { return (opt.debugFlags & 0x02) || opt.lineInfoOnly; }
  std::string env(std::string_view name) const;
};

// Reader.
int ReadFunction(Gen& g);
// The highest number of a LAB line of the whole unit: the labels made
// while selecting and optimising are numbered above it, so no function
// reuses a later function's label.
std::uint16_t HighestUnitLabel(std::string_view text);
[[noreturn]] void SyntaxError(Gen& g, const char* text);
int NextChar(Gen& g);
void PushBack(Gen& g);
// A field up to ",", a line end or white space; "too long string" over max.
// A field that begins with a double quote runs to the closing quote first.
std::string ReadField(Gen& g, std::size_t max);
// The rest of the line (the line end consumed).
std::string ReadRest(Gen& g, std::size_t max);
long ReadNumberField(Gen& g, const char* what);
void SkipLine(Gen& g);

// Symbol and type tables.
void InitTypes(Gen& g);
void ResetFunctionTables(Gen& g);
void InputSym(Gen& g);
Sym* SymbolSch(Gen& g, const std::string& name);
Sym* SymStatSch(Gen& g, int n);
Sym* SymAutoSch(Gen& g, int n);
Sym* SymTempSch(Gen& g, int n);
// A name without its surrounding double quotes.
std::string Unquoted(const char* name);
// The line of the first code of a scope level (1 when none): the line
// warnings about that scope's variables name.
std::uint32_t ScopeStartLine(Gen& g, int level);
Ty* FindType(Gen& g, long n);
void MakeSymTable(Gen& g);
void NewTemp(Gen& g, Leaf& leaf, std::uint16_t word);
Ty* GetTyDER(Gen& g, Ty* t, bool dereferenced);
std::uint32_t GetSizeDER(Gen& g, Ty* t, bool dereferenced);
int SetArgSize(Gen& g, const Code* c);
Ty* GetBaseIndex(Gen& g, Ty* t, int pointerClass);
// The pointer type under qualifiers, or its base with wantBase.
Ty* SchPtrType(Gen& g, Ty* t, bool wantBase);
std::uint32_t TypeStorageSize(const Ty* t);
SectionName* FindSection(Gen& g, const std::string& name);
SectionName* AddSection(Gen& g, const std::string& name, int kind, int index);
const char* ClassWord(int kind);
// The run-time routines of long multiply, divide and remainder, by the index
// an ARICALL code holds.
inline constexpr const char* kAriRoutineNames[6] = {"CVH_mulls", "CVH_divls", "CVH_remls",
                                                    "CVH_mullu", "CVH_divlu", "CVH_remlu"};
const char* ModelWord(int index);
// The model word of the run-time routines' extern lines: "large", or in the
// minimum mode, whose calls reach 16-bit addresses only, "medium".
const char* RuntimeModelWord(const Gen& g);

// Normalisation.
void NormaliseFunction(Gen& g);
int GetLeafSize(Gen& g, const Leaf& l);
void RetypeConst(Gen& g, Leaf& l, int typeCode);

// Writer.
void OutModuleHeader(Gen& g, const char* path);
void OutSec(Gen& g, int kind, int index);
void OutSecDirective(Gen& g, SectionName* s, int kind, int index, const char* model);
void OutSecAbs(Gen& g, int kind, const char* name, std::uint32_t address);
void OutIoSection(Gen& g, const char* name, const char* debugName, std::uint32_t address);
void OutAlign(Gen& g, int kind);
void OutLabel(Gen& g, const char* name, int storageClass);
// Reads and writes the data of one symbol line; true when another symbol
// record follows directly.
bool OutData(Gen& g, Sym* s, int sectionIndex, int sectionKind, bool outside);
void OutFdata(Gen& g, int format, double value);
void OutExternals(Gen& g);
void WriteFunction(Gen& g);
std::string InstrText(Gen& g, const AsmCode& a);
void EchoVersion(Gen& g, const char* path);
void WriteVersionComments(Gen& g);

// Debug directives.
// The register-variable records before and after a written instruction
// (the instruction list's own marks included).
void TrackRegVars(Gen& g, const AsmCode* a);
void TrackRegVarsAfter(Gen& g, const AsmCode* a);
void OutFileDir(Gen& g, const char* path);
void OutLineDir(Gen& g, unsigned line);
void OutLineColDir(Gen& g, unsigned line, unsigned column);
void OutBlockDir(Gen& g, const char* name, int kind, unsigned a, unsigned b);
void OutDefine(Gen& g, const std::string& name, const std::string& body);

// Source positions and scopes on the instruction list.
// Whether the writer writes position directives (line or symbol information).
bool PositionsWanted(const Gen& g);
// Scope ranges and their begin and end entries over the finished list.
void SetScopeMarks(Gen& g);
// The directives of one instruction's position chain.
void PutPosition(Gen& g, const AsmCode* a);
// The register locations an instruction's chain starts after it.
void PutPositionAfter(Gen& g, const AsmCode* a);
// Before a call: the locations of the variables that take its result (the
// entries on the call and on its argument clean-up) start at the call,
// which writes their registers, so that they hold from the return on.
void PutCallResults(Gen& g, const AsmCode* a);
// Switches the current source file through the include stack.
void SetSrcFile(Gen& g, const FileRec* entry, const char* name);
// A file directive for every stacked file; the stack empties.
void FlushFiles(Gen& g);
// Register-variable records: a variable's register location starts, a
// scope's variables come into or go out of scope.
void AssociateRegVar(Gen& g, std::uint16_t var, int reg);
void EndRegVar(Gen& g, std::uint16_t var, int reg);
// After register allocation: the live-in register variables of every block
// hang on its first code (the entry block's wait for the entry sequence).
void AttachLiveRegSets(Gen& g);
void SetRegVarScope(Gen& g, unsigned level, bool in);

// Dumps.
std::string CodeText(Gen& g, bool defs, const Code* c);
std::string LeafText(Gen& g, bool defs, const Leaf& l);
void ImDebug(Gen& g, bool defs);

}  // namespace qrgen
