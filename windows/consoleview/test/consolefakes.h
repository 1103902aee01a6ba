// Doubles of the console's partners: SymStore's evaluation result (made
// in process by its class id) over a table of names, the object-file
// manager's Load, a debugger server whose execution members are logged,
// and a sink that keeps the console's output.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "debuggerfakes/fakememory.h"
#include "debuggerfakes/nodispatch.h"
#include "interpreter.h"
#include "symstore/evalobjects.h"
#include "symstore/iomf.h"

namespace consoletest {

// What the evaluation double knows: names with their value and kind (1 a
// value, 5 an address), the assignments made and the texts evaluated.
struct EvalWorld {
  // The kind decides which getter of the evaluation double answers. An entry {7, 1} gives 7
  // through GetInteger and fails GetAddress; {7, 5} does the reverse. Kind 6 is treated like 5 by
  // both getters.
  struct Name {
    // Signed 32 bits. The decimal text keeps the sign, while the binary, octal and hexadecimal
    // texts show the bit pattern.
    LONG value;
    // Used when the plain name is evaluated; "&name" reports kind 5 regardless.
    LONG kind;
  };
  // Keys are matched exactly, case included, against the evaluated text after spaces and tabs are
  // trimmed from its ends. Assign stores under the target text as it was given, without trimming,
  // so a target with a stray blank makes a separate entry.
  std::map<std::string, Name> names;
  // Evaluations and assignments share this one list, so their relative order can be checked.
  // Entries read "PutName(x)" and "SetValueText(x, 5)", and they are added before the request is
  // judged. The doubles never empty the list; a test that compares it whole should clear it first.
  std::vector<std::string> log;
  // Assign answers this (S_OK: the assignment is made).
  HRESULT assignAnswer = S_OK;
};
// Returns the same object for the whole process. Names, log and assignAnswer set by one test are
// still there in the next, so a test that needs a known start assigns a fresh EvalWorld.
EvalWorld& World();

// The console's resource module as the add-in's own (once per process).
bool AttachResources();

// Registers the double's class object for EvalResult's class id while it lives.
class EvalResultClass {
 public:
  // COM must be initialised on the calling thread. Keep the object alive for as long as the tested
  // code may create evaluation results.
  EvalResultClass();
  // Results already created live on by their own reference counts; only new creations are
  // affected.
  ~EvalResultClass();

 private:
  // The token that COM gave for the registration, needed to revoke it.
  DWORD cookie_ = 0;
  // The double's own reference to the factory, held next to the one that the registration takes.
  zc::ComPtr<IUnknown> factory_;
};

// Stubs the members of the object-file interface that the console tests do not need, leaving Load
// for FakeOmf to declare itself. Each line except the last must end in a backslash, and a line
// comment placed inside would swallow the rest of the macro. When the interface gains a pure
// member, FakeOmf stays abstract until a stub is added here.
#define CONSOLETEST_OMF_DEFAULTS                                                                             \
  HRESULT PutObjectUpperAddress(VARIANT) override { return E_NOTIMPL; }                                      \
  HRESULT GetObjectUpperAddress(VARIANT*) override { return E_NOTIMPL; }                                     \
  HRESULT PutObjectLowerAddress(VARIANT) override { return E_NOTIMPL; }                                      \
  HRESULT GetObjectLowerAddress(VARIANT*) override { return E_NOTIMPL; }                                     \
  HRESULT PutObjectLoadMode(LONG) override { return E_NOTIMPL; }                                             \
  HRESULT GetObjectLoadMode(LONG*) override { return E_NOTIMPL; }                                            \
  HRESULT PutObjectLoadFlag(VARIANT_BOOL) override { return E_NOTIMPL; }                                     \
  HRESULT GetObjectLoadFlag(VARIANT_BOOL*) override { return E_NOTIMPL; }                                    \
  HRESULT PutFileName(BSTR) override { return E_NOTIMPL; }                                                   \
  HRESULT GetFileName(BSTR*) override { return E_NOTIMPL; }                                                  \
  HRESULT PutMemoryEndAddress(VARIANT) override { return E_NOTIMPL; }                                        \
  HRESULT GetMemoryEndAddress(VARIANT*) override { return E_NOTIMPL; }                                       \
  HRESULT PutMemoryStartAddress(VARIANT) override { return E_NOTIMPL; }                                      \
  HRESULT GetMemoryStartAddress(VARIANT*) override { return E_NOTIMPL; }                                     \
  HRESULT PutMemoryOffset(VARIANT) override { return E_NOTIMPL; }                                            \
  HRESULT GetMemoryOffset(VARIANT*) override { return E_NOTIMPL; }                                           \
  HRESULT PutSaveStartAddress(VARIANT) override { return E_NOTIMPL; }                                        \
  HRESULT GetSaveStartAddress(VARIANT*) override { return E_NOTIMPL; }                                       \
  HRESULT PutSaveSize(VARIANT) override { return E_NOTIMPL; }                                                \
  HRESULT GetSaveSize(VARIANT*) override { return E_NOTIMPL; }                                               \
  HRESULT PutSaveOutputAddress(VARIANT) override { return E_NOTIMPL; }                                       \
  HRESULT GetSaveOutputAddress(VARIANT*) override { return E_NOTIMPL; }                                      \
  HRESULT LoadFile(BSTR, LONG, LONG, LONG, LONG) override { return E_NOTIMPL; }                              \
  HRESULT SaveMemoryFile(BSTR, LONG, LONG, LONG) override { return E_NOTIMPL; }                              \
  HRESULT Save(BSTR) override { return E_NOTIMPL; }                                                          \
  HRESULT ShowOptionsDialog(VARIANT_BOOL, BSTR) override { return E_NOTIMPL; }                               \
  HRESULT GetModuleNameAt(LONG, BSTR*) override { return E_NOTIMPL; }                                        \
  HRESULT GetSourceNameAt(LONG, BSTR*) override { return E_NOTIMPL; }                                        \
  HRESULT GetSymbolNameAt(LONG, BSTR*) override { return E_NOTIMPL; }                                        \
  HRESULT GetFunctionNameAt(LONG, BSTR*) override { return E_NOTIMPL; }                                      \
  HRESULT GetSectionNameAt(LONG, BSTR*) override { return E_NOTIMPL; }                                       \
  HRESULT GetLineAt(LONG, LONG*) override { return E_NOTIMPL; }                                              \
  HRESULT GetPositionAt(LONG, BSTR*, BSTR*, BSTR*, LONG*) override { return E_NOTIMPL; }                     \
  HRESULT GetModuleNames(VARIANT*) override { return E_NOTIMPL; }                                            \
  HRESULT GetSourceNames(VARIANT*) override { return E_NOTIMPL; }                                            \
  HRESULT GetIncludeSourceNames(VARIANT*) override { return E_NOTIMPL; }                                     \
  HRESULT GetGlobalVariableNames(VARIANT*) override { return E_NOTIMPL; }                                    \
  HRESULT GetModuleVariableNames(LONG, VARIANT*) override { return E_NOTIMPL; }                              \
  HRESULT GetFunctionLocalNames(LONG, VARIANT*) override { return E_NOTIMPL; }                               \
  HRESULT GetModuleConstantNames(LONG, VARIANT*) override { return E_NOTIMPL; }                              \
  HRESULT GetStaticVariableNames(VARIANT*) override { return E_NOTIMPL; }                                    \
  HRESULT GetModuleStaticNames(LONG, VARIANT*) override { return E_NOTIMPL; }                                \
  HRESULT GetGlobalFunctionNames(VARIANT*) override { return E_NOTIMPL; }                                    \
  HRESULT GetModuleFunctionNames(LONG, VARIANT*) override { return E_NOTIMPL; }                              \
  HRESULT GetModuleFunctionList(LONG, VARIANT*) override { return E_NOTIMPL; }                               \
  HRESULT GetSectionNames(VARIANT*) override { return E_NOTIMPL; }                                           \
  HRESULT GetCode16SectionNames(VARIANT*) override { return E_NOTIMPL; }                                     \
  HRESULT GetCode32SectionNames(VARIANT*) override { return E_NOTIMPL; }                                     \
  HRESULT GetProgramSectionNames(VARIANT*) override { return E_NOTIMPL; }                                    \
  HRESULT GetRomDataSectionNames(VARIANT*) override { return E_NOTIMPL; }                                    \
  HRESULT GetOtherSectionNames(VARIANT*) override { return E_NOTIMPL; }                                      \
  HRESULT GetSectionIndexes(VARIANT*) override { return E_NOTIMPL; }                                         \
  HRESULT GetModuleSectionIndexes(BSTR, VARIANT*) override { return E_NOTIMPL; }                             \
  HRESULT GetModule(LONG, IDispatch**) override { return E_NOTIMPL; }                                        \
  HRESULT GetSource(LONG, IDispatch**) override { return E_NOTIMPL; }                                        \
  HRESULT GetSymbol(LONG, IDispatch**) override { return E_NOTIMPL; }                                        \
  HRESULT GetFunction(LONG, IDispatch**) override { return E_NOTIMPL; }                                      \
  HRESULT GetSection(LONG, IDispatch**) override { return E_NOTIMPL; }                                       \
  HRESULT GetCurrent(LONG, IDispatch**) override { return E_NOTIMPL; }                                       \
  HRESULT GetModuleByName(BSTR, IDispatch**) override { return E_NOTIMPL; }                                  \
  HRESULT GetSourceByName(BSTR, IDispatch**) override { return E_NOTIMPL; }                                  \
  HRESULT GetSymbolInScope(BSTR, LONG, IDispatch**) override { return E_NOTIMPL; }                           \
  HRESULT GetFunctionInScope(BSTR, LONG, IDispatch**) override { return E_NOTIMPL; }                         \
  HRESULT GetSectionByName(BSTR, IDispatch**) override { return E_NOTIMPL; }                                 \
  HRESULT GetPublicSymbolNames(VARIANT*) override { return E_NOTIMPL; }                                      \
  HRESULT GetModuleAllVariableNames(LONG, VARIANT*) override { return E_NOTIMPL; }                           \
  HRESULT GetLocalNamesAt(LONG, VARIANT*) override { return E_NOTIMPL; }                                     \
  HRESULT GetSymbolAddress(BSTR, LONG*) override { return E_NOTIMPL; }                                       \
  HRESULT GetModuleNameOfSource(BSTR, BSTR*) override { return E_NOTIMPL; }                                  \
  HRESULT GetModuleSourcePath(BSTR, BSTR*) override { return E_NOTIMPL; }                                    \
  HRESULT GetNameAddress(BSTR, LONG, LONG*) override { return E_NOTIMPL; }                                   \
  HRESULT GetSymbolNamesAtAddress(LONG, VARIANT*) override { return E_NOTIMPL; }                             \
  HRESULT GetSourceLanguage(BSTR, LONG*) override { return E_NOTIMPL; }                                      \
  HRESULT GetCreationTime(VARIANT*) override { return E_NOTIMPL; }                                           \
  HRESULT Reserved1() override { return E_NOTIMPL; }                                                         \
  HRESULT GetLineAndColumnAt(LONG, LONG*, LONG*) override { return E_NOTIMPL; }                              \
  HRESULT AskPicBase(VARIANT_BOOL, VARIANT_BOOL*) override { return E_NOTIMPL; }                             \
  HRESULT GetImageSections(LONG, LONG, LONG, VARIANT*) override { return E_NOTIMPL; }                        \
  HRESULT LoadMemoryImage(BSTR, LONG*) override { return E_NOTIMPL; }                                        \
  HRESULT ReleaseMemoryImage(LONG) override { return E_NOTIMPL; }                                            \
  HRESULT GetMemoryImageBytes(LONG, LONG, LONG, LONG, LONG*, LONG*, VARIANT*) override { return E_NOTIMPL; } \
  HRESULT GetSectionKindAt(LONG, LONG*) override { return E_NOTIMPL; }                                       \
  HRESULT IsPicSectionAddress(LONG) override { return E_NOTIMPL; }                                           \
  HRESULT ShowLoadOptionsDialog(BSTR) override { return E_NOTIMPL; }                                         \
  HRESULT PrepareSave(BSTR) override { return E_NOTIMPL; }                                                   \
  HRESULT ChooseOverload(BSTR, BSTR*) override { return E_NOTIMPL; }                                         \
  HRESULT GetMappedVariableNames(VARIANT*) override { return E_NOTIMPL; }                                    \
  HRESULT GetModuleMappedStaticNames(LONG, VARIANT*) override { return E_NOTIMPL; }                          \
  HRESULT PutAccessWidth(LONG) override { return E_NOTIMPL; }                                                \
  HRESULT GetAccessWidth(LONG*) override { return E_NOTIMPL; }
// A test sets answer, runs the console command and then looks at loaded. No file is opened and
// nothing is parsed, so paths need not exist. Any other member defined by the defaults reports
// E_NOTIMPL, which shows up as a failed call if the console starts to depend on it.
class FakeOmf : public zc::ComClass<FakeOmf, symstore::IOmf> {
 public:
  ZELT_FAKE_SLOT_ONLY_DISPATCH
  CONSOLETEST_OMF_DEFAULTS
  HRESULT Load(BSTR path) override;
  // Paths in call order, converted to ANSI but otherwise as handed over. Repeated loads of one
  // path give repeated entries.
  std::vector<std::string> loaded;
  // Returned by each Load until the test changes it; a failure set here is not used up by the
  // first call.
  HRESULT answer = S_OK;
};

// The debugger server with its execution members: each call logged by its
// name; onCall runs after each; failing names answer E_FAIL.
class ConsoleTarget : public dbgfake::FakeMemoryTarget {
 public:
  // Holds only the execution members below, by name and in order, with repeats kept. Memory reads,
  // fills and copies do not appear here.
  std::vector<std::string> calls;
  // An entry stays in force until the test removes it, and the refused call is still logged in
  // calls.
  std::vector<std::string> failing;
  // Receives the member's name and runs inside the call, on the caller's thread. It may be left
  // empty. Use it to imitate what a real target would do meanwhile, such as changing memory when
  // "Go" arrives.
  std::function<void(const std::string&)> onCall;
  // This and the ten members after it only pass their own name to Exec. Nothing is executed and no
  // register or memory changes unless onCall does it. The string is what tests compare with and
  // put into failing, so it must stay equal to the member's name.
  HRESULT Go() override { return Exec("Go"); }
  HRESULT Finish() override { return Exec("Finish"); }
  HRESULT Reset() override { return Exec("Reset"); }
  // Logged as a single "ResetGo", not as a Reset followed by a Go.
  HRESULT ResetGo() override { return Exec("ResetGo"); }
  // Stop is recorded like the rest and does not interrupt anything by itself.
  HRESULT Stop() override { return Exec("Stop"); }
  HRESULT Next() override { return Exec("Next"); }
  HRESULT Nexti() override { return Exec("Nexti"); }
  HRESULT Step() override { return Exec("Step"); }
  HRESULT Stepi() override { return Exec("Stepi"); }
  HRESULT Skip() override { return Exec("Skip"); }
  HRESULT Skipi() override { return Exec("Skipi"); }
  // Reads of more than one unit answer "partly readable".
  bool partlyReadable = false;
  // Fills and copies over this many bytes are refused (the double keeps
  // every byte it writes).
  std::uint64_t writeLimit = 1u << 20;
  // Checks the size first, so a refused fill leaves the memory of the double as it was. The start,
  // kind and pattern are passed on unexamined.
  HRESULT FillMemory(LONG start, LONG kind, LONG size, VARIANT pattern) override {
    // The size is compared as unsigned, so -1 counts as 4294967295 and is refused. The limit
    // itself is allowed: by default 1048576 passes and 1048577 fails.
    if (static_cast<std::uint32_t>(size) > writeLimit) return E_FAIL;
    return dbgfake::FakeMemoryTarget::FillMemory(start, kind, size, pattern);
  }
  // Follows the same limit as FillMemory, applied to the number of bytes copied and not to where
  // they lie.
  HRESULT CopyMemory(LONG start, LONG size, LONG destination) override {
    if (static_cast<std::uint32_t>(size) > writeLimit) return E_FAIL;
    return dbgfake::FakeMemoryTarget::CopyMemory(start, size, destination);
  }
  // Runs before each read.
  std::function<void()> readHook;
  // A read passes through three steps: the hook, the partly-readable answer, then the memory of
  // the base double. Reads of a single unit always reach the base, so code that falls back to
  // reading unit by unit can still get its data while partlyReadable is set.
  HRESULT ReadMemoryArray(LONG address, LONG count, LONG width, VARIANT* data) override {
    // Runs even for a read that is then refused, and early enough to change partlyReadable or the
    // memory for this same read.
    if (readHook) readHook();
    // The top bit makes this a failure code, and data is left untouched. A count of 1 is let
    // through; a count of 2 is not.
    if (partlyReadable && count > 1) return static_cast<HRESULT>(0x80042900);
    return dbgfake::FakeMemoryTarget::ReadMemoryArray(address, count, width, data);
  }

 private:
  // Common path of the execution members: log the name, run the hook, then answer from failing.
  HRESULT Exec(const std::string& name);
};

// Keeps what the console shows.
class StringSink : public consoleview::ConsoleSink {
 public:
  // Answers as ConsoleLink does for empty text: false, with nothing stored or counted. Otherwise
  // it always succeeds, since there is no bar that could be missing.
  bool AppendConsoleText(const std::string& text) override {
    if (text.empty()) return false;
    // Pieces are joined as they come, with no break added, so a test sees exactly the line ends
    // that the console wrote.
    text_ += text;
    ++appends;
    // Called after the text and the count are updated, so the hook finds the new piece already in
    // Text() and may call Take() or ClearConsole() itself.
    if (onAppend) onAppend(text);
    return true;
  }
  // Text is kept as soon as it is appended, so there is nothing to wait for. The count lets a test
  // check that the console asked.
  void WaitForConsoleOutput() override { ++waits; }
  // Empties the text but leaves appends and waits as they are, so output from before the clear
  // still counts.
  void ClearConsole() override {
    text_.clear();
    ++clears;
  }
  // Hands over the text collected since the last Take or clear and starts again from empty. After
  // "a" and "b" are appended it returns "ab", and a second call returns "". Counters are not
  // reset.
  std::string Take() {
    std::string t;
    t.swap(text_);
    return t;
  }
  // Refers to the live text, which later appends, Take and ClearConsole change; copy it to compare
  // before and after.
  const std::string& Text() const { return text_; }
  // Running totals over the sink's life. A test that reuses a sink compares differences or sets
  // them back itself.
  int appends = 0, waits = 0, clears = 0;
  // Optional. It runs inside the append, so a test can act in the middle of a command's output,
  // for example after its first line.
  std::function<void(const std::string&)> onAppend;

 private:
  // Plain string without a lock: append and read it from one thread, or only after the appending
  // thread has finished.
  std::string text_;
};

}  // namespace consoletest
