// CSourceService: TextDesk's source service.  It opens sources (a file at
// a line, a function, a bare address) in the source, mixed or external
// editor windows, maps edited lines, resolves the debugger's source names,
// handles the host's and the debugger's events and runs TextDesk's own
// commands.  The Command object makes one and keeps it.
#pragma once

#include <functional>
#include <vector>

#include "com/server.h"
#include "mfc/cstring.h"
#include "oleaut/dispkit.h"
#include "textdesk/dbglink.h"
#include "textdesk/isourceservice.h"

class CDocTemplate;
class CDocument;
class CSourceDocument;
class CMixDocument;

namespace textdesk {

const zo::DispatchTable& DispatchTableOf(ISourceService*);

class CSourceService : public zc::ComClass<CSourceService, zo::DispatchImpl<ISourceService>, ISupportErrorInfo> {
 public:
  CSourceService();
  virtual ~CSourceService();

  // ISourceService
  HRESULT Test() override;
  HRESULT OnCommand(LONG id) override;
  HRESULT QueryCmdUI(LONG id, LONG* flags, BSTR* text) override;
  HRESULT get_WindowType(SHORT* kind) override;
  HRESULT put_WindowType(SHORT kind) override;
  HRESULT get_WindowRecycle(SHORT* mode) override;
  HRESULT put_WindowRecycle(SHORT mode) override;
  HRESULT OpenSource(SHORT windowType, BSTR path, BSTR text, LONG line, LONG address) override;
  HRESULT get_ActiveLineAddress(LONG* address) override;
  HRESULT RealLine(BSTR path, LONG line, LONG* realLine) override;
  HRESULT Jump(BSTR path, LONG line) override;
  HRESULT JumpRealLine(BSTR path, LONG line) override;
  HRESULT Reserved(LONG, LONG) override { return S_FALSE; }
  HRESULT SaveAll() override;
  HRESULT CloseSourceWindows() override;
  HRESULT BrowseFunction(BSTR module, BSTR function) override;
  HRESULT BrowseLabel(BSTR module, BSTR function, BSTR label) override;
  HRESULT GetSourceLineText(BSTR path, LONG firstLine, LONG lastLine, BSTR* text) override;
  HRESULT get_CheckMachineCodeLength(VARIANT_BOOL* check) override;
  HRESULT GetRealLine(BSTR path, LONG line, LONG* realLine) override { return RealLine(path, line, realLine); }
  HRESULT EnableOpenByPilotAgent(IDispatch* item, VARIANT_BOOL* enable) override;
  HRESULT OpenByPilotAgent(IDispatch* item) override;
  HRESULT FilePrint(BSTR path, BSTR title) override;
  HRESULT FilePrintPreView(BSTR path, BSTR title) override;
  HRESULT get_ActiveFileName(BSTR* path) override;
  HRESULT get_ActiveLineNumber(LONG* line) override;
  HRESULT SaveSources() override;
  HRESULT CheckFileUpdates() override;
  HRESULT IsSourceFile(BSTR path, VARIANT_BOOL* found) override;
  HRESULT SourceFilePathName(BSTR path, BSTR* fullPath) override;
  HRESULT get_GetDisasmCodeFromTarget(VARIANT_BOOL* fromTarget) override;
  HRESULT ReadDisasmMemory(LONG address, LONG count, VARIANT* data) override;

  // ISupportErrorInfo
  HRESULT InterfaceSupportsErrorInfo(REFIID riid) override;

  // The event handler (every host and debugger event of the Command
  // object) and the opening of a file at a line.
  virtual HRESULT OnNotify(LONG id, const VARIANT& value1, const VARIANT& value2);
  virtual HRESULT OpenFileAtLine(const CString& path, LONG line, LONG flags);

  // The opening routine with the caller's positioning flags and mode.
  HRESULT OpenRoutine(SHORT kind, CString path, CString text, LONG line, LONG address, LONG flags, WORD mode);
  // The window choice and positioning; the chosen document or null.
  CDocument* ChooseDocument(const CString& path, const CString& text, LONG line, LONG frameAddress, LONG address,
                            LONG flags, WORD mode);
  SHORT DefaultKind() const;
  LONG BroadcastNotify(LONG id, const VARIANT& value1, const VARIANT& value2);
  void ShowCurrentPC(bool force);
  void RunStopDisplay();
  void ShowCodeAtPc(CMixDocument& doc);
  // The debug items of a break or, with all, every event.
  int GetBreakEventList(std::vector<DWORD>& list, BOOL all);

  SHORT m_nWindowKind = 0;
  CDocTemplate* m_pCurrentTemplate = nullptr;
  CSourceHistoryList m_history;
  int m_nStopState = 0;
  DWORD m_dwLastChangedEvent = 0;
};

// Module-wide state of the service.
struct SourceServiceState {
  int forcedKind = 0;                 // 0, 1 or 2 while debug items are dropped
  std::vector<CString> warnedFiles;   // paths whose warning box was shown
  CDocument* lastChosen = nullptr;    // the most recent window choice
  BOOL debuggerBusy = FALSE;          // between 0x2400 values 6 and 7
  CSourceService* service = nullptr;  // the Command object's service
};
SourceServiceState& ServiceState();

// What other parts of the add-in do for the service; unset ones are
// skipped.  The current-PC window fills the first three, the shell the
// trace-command switch, the option page the last two.
struct SourceServiceHooks {
  // Refreshes the current-PC window from the program counter (opens it
  // when none exists); its HRESULT goes to the debugger-error report.
  std::function<HRESULT()> refreshCurrentPc;
  // Re-reads the current frame's source in the current-PC window.
  std::function<void()> rereadCurrentFrame;
  // Command 39576 and its state: shown (checked) or not.
  std::function<void()> toggleCurrentPc;
  std::function<BOOL()> isCurrentPcShown;
  std::function<void(bool connected)> traceCommands;
  std::function<void(bool create)> sourceOptionPage;
};
SourceServiceHooks& ServiceHooks();

// Source file resolution with its warnings, and the opening of files as
// source and mixed documents.
CString ResolveSourcePath(const CString& name);
void ShowNotFoundWarning(const CString& name);
BOOL UseExternalEditorNow();
CSourceDocument* OpenSourceDocument(const CString& path);
// The open source document of the file, activated; while the external
// editor is in use the file goes to it and there is none.
CSourceDocument* FindSourceDocument(const CString& path);
CDocument* OpenMixedDocument(const CString& path);
// The source documents of a template, in list order.
std::vector<CSourceDocument*> SourceDocumentsOf(CDocTemplate* templ);
// Whether two paths name one file (short forms compared without case).
BOOL IsSameFile(const CString& a, const CString& b);

}  // namespace textdesk
