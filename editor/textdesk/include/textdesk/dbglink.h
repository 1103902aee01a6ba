// TextDesk's link to the debugger: the partner objects bound while the
// debugger server is connected, the debugger-state queries, and the small
// shared operations of the source, mixed and current-PC windows (message
// display, instruction sets and boundaries, expressions, object-file
// look-ups, paths, automation arrays, the position history).
//
// Partners are reached by member name through IDispatch, so TextDesk does
// not depend on their slot order.  Every operation copes with a partner
// that is not bound.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "com/comptr.h"
#include "mfc/cstring.h"
#include "oleaut/dispatch.h"
#include "oleaut/variant.h"

namespace textdesk {

// The module-wide partner pointers: null while unbound.
struct DebuggerPartners {
  zc::ComPtr<IDispatch> manager;             // IManager
  zc::ComPtr<IDispatch> executionCommand;    // IExecutionCommand
  zc::ComPtr<IDispatch> registerCommand;     // IRegisterCommand
  zc::ComPtr<IDispatch> eventCommand;        // IEventCommand
  zc::ComPtr<IDispatch> memoryCommand;       // IMemoryCommand
  zc::ComPtr<IDispatch> performanceCommand;  // IPerformanceCommand
  zc::ComPtr<IDispatch> evaluate;            // IEvaluate
  zc::ComPtr<IDispatch> omf;                 // IOmf
  zc::ComPtr<IDispatch> fileView;            // the file view service
  zc::ComPtr<IDispatch> logPane;             // the output window's service (OutputService)
  zc::ComPtr<IDispatch> cueHost;             // the script host's service

  void Clear() { *this = DebuggerPartners(); }
};
DebuggerPartners& Partners();
// The output window's service: asked of the host on first use and kept.
IDispatch* OutputService();

// Creates the object-file manager's objects (source, function).  The
// default asks CoCreateInstance; tests replace it.
using OmfObjectFactory = HRESULT (*)(const CLSID& clsid, const IID& iid, void** object);
void SetOmfObjectFactory(OmfObjectFactory factory);  // null: the default
HRESULT CreateOmfObject(const CLSID& clsid, const IID& iid, void** object);

// Identities of the object-file manager's objects used here.
extern const CLSID kClsidOmfSource;
extern const IID kIidOmfSource;
extern const CLSID kClsidOmfFunction;
extern const IID kIidOmfFunction;
extern const IID kIidOmfModule;
extern const CLSID kClsidOmfModule;
extern const CLSID kClsidOmfSymbol;
extern const IID kIidOmfSymbol;
extern const IID kIidEvalResult;
extern const IID kIidDebugCommon;
// The debug item of the source and mixed views (made through the same
// factory).
extern const CLSID kClsidDebugItem;
extern const IID kIidDebuggerObject;

// Debugger-state queries.
BOOL IsTargetConnected();
inline BOOL IsTargetNotConnected() { return !IsTargetConnected(); }
BOOL IsTargetRunning();
CString FormatTargetAddress(DWORD address);
DWORD GetTargetMaxAddress();
BOOL IsAddressRangeInTarget(DWORD start, DWORD length);
BOOL IsProgramAddress(DWORD address);
// The last address of the loaded program's section that holds the address.
BOOL GetSectionEndAt(DWORD address, DWORD& last);
void ShowSystemErrorMessage(HRESULT code);

// Messages and errors.
CString GetMessageText(DWORD code);
DWORD ToIdeMessageCode(DWORD code);
void ShowIdeMessage(DWORD code, const CString& text);
void ReportMessage(DWORD code, const CString& argument);
BOOL IsDebuggerErrorCode(HRESULT code);
BOOL ReportDebuggerError(HRESULT result, DWORD start, DWORD length);
void ReportDispatchError(HRESULT status);

// Events.
BOOL IsEventPointItem(LONG event);
BOOL IsUnassignedEvent(LONG event);
int GetEventSensitivity();
BOOL IsEventSetRunEnabled(const VARIANT& argument);

// Target and instruction sets (modes: 1 16-bit, 0 32-bit, 0xFFFF none).
inline constexpr WORD kIsaUnknown = 0xFFFF;
// The target information word 0 of the manager (0 when unbound).
LONG GetTargetInfoWord0();
BOOL CanReadWhileRunning();
// The target's memory can be read now: it is stopped, or readable while
// it runs.
inline BOOL CanReadTargetNow() { return !IsTargetRunning() || CanReadWhileRunning(); }
BOOL IsDualIsaDevice();
DWORD GetAddressMask();
DWORD ClampToMaxAddress(DWORD address);
int GetMaxInstructionLength();
WORD GetIsaModeAtAddress(DWORD address, WORD mode);
WORD GetProgramIsaMode(DWORD address, WORD mode);
HRESULT ReadMemoryForDisassembly(DWORD address, VARIANT& bytes);
WORD GetInstructionLengthAt(DWORD address, WORD mode);
DWORD AlignToInstruction(DWORD address, WORD mode);
LONG IsDisassemblyFromTarget();

// Expressions.  The data-tip radix comes from the debugger source options
// (textdesk/debugoption.h).
DWORD EvaluateAddressText(const CString& text, BOOL asAddress, WORD mode);
BOOL IsRegisterName(const CString& name);
CString EvaluateToText(const CString& expression, int radixOverride, BOOL& failed);

// Object-file look-ups on a path (the source document's operations build
// on these).  A source object attached by the full path, or by the bare
// file name when tryBareName is set; null when neither is found.
zc::ComPtr<IDispatch> GetSourceObjectFor(const CString& path, bool tryBareName);
LONG FindFunctionLine(IDispatch* source, const CString& name, DWORD& address);
// Whether a statement starts on the line: S_OK from the object-file
// manager, or a non-zero value when the call answers one.
bool LineHasStatement(IDispatch* source, LONG line);
zc::ComPtr<IDispatch> CreateFunctionObject(const CString& name, DWORD address);
zc::ComPtr<IDispatch> CreateFunctionObjectAt(DWORD address);
// The data tip of a word of a document: expression, the text after it,
// its 1-based line, the document's path and source object (may be null),
// whether the word stands in assembler context.
CString GetDataTipText(const CString& expression, const CString& following, LONG line, const CString& sourceName,
                       IDispatch* sourceObject, bool assemblerContext);

// Files and paths.
CString GetShortPath(const CString& path);
void SplitExtension(const CString& path, CString& base, CString& extension);
void StripDirectory(CString& path);
void GetShortDirectory(const CString& path, CString& out);
BOOL FileExists(const CString& path);
BOOL FindInProject(CString& path);
BOOL IsExcludedFromBuild(const CString& path);

// Automation arrays (one-dimensional SAFEARRAYs, elements from index 0).
void InitEmptyByteString(std::vector<BYTE>& bytes);
int VariantToByteArray(const VARIANT& value, std::vector<BYTE>& bytes);
int ByteArrayToVariant(const std::vector<BYTE>& bytes, VARIANT& value);
int IntArrayToVariant(const std::vector<int>& values, VARIANT& value);
int StringArrayToVariant(const std::vector<CString>& values, VARIANT& value);
void VariantToStringArray(const VARIANT& value, std::vector<CString>& values);
int DWordArrayToVariant(const std::vector<DWORD>& values, VARIANT& value);

// The current-PC window's position history.
struct SourceHistoryEntry {
  CString path;
  CString function;
  LONG line = 0;
  DWORD frameAddress = 0;
  DWORD address = 0;
  DWORD mode = kIsaUnknown;
};

class CSourceHistoryList {
 public:
  void Add(const CString& path, const CString& function, LONG line, DWORD frameAddress, DWORD address, DWORD mode);
  BOOL Back(SourceHistoryEntry& out);
  BOOL Forward(SourceHistoryEntry& out);
  BOOL CanGoBack() const { return !entries_.empty() && current_ > 0; }
  BOOL CanGoForward() const { return !entries_.empty() && current_ + 1 < entries_.size(); }
  void RemoveAll() {
    entries_.clear();
    current_ = 0;
  }
  std::size_t GetCount() const { return entries_.size(); }
  const SourceHistoryEntry& At(std::size_t index) const { return *entries_[index]; }
  // The current entry's index; meaningless while the list is empty.
  std::size_t CurrentIndex() const { return current_; }

 private:
  std::vector<std::unique_ptr<SourceHistoryEntry>> entries_;
  std::size_t current_ = 0;
};

}  // namespace textdesk
