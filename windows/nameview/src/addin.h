// NameView's add-in shell: the connection to the host and the debugger
// server, the one symbol window and its state in the debugger profile, the
// notifications, the window service and the script object.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "addin/addin.h"
#include "dbgwin/windowbar.h"
#include "addin/fontcolor.h"
#include "com/comptr.h"
#include "dbgfunc/commands.h"
#include "dbgwin/barservice.h"
#include "dbgwin/connect.h"
#include "dbgwin/windowaddin.h"
#include "dbgwin/windowservice.h"
#include "nameview/service.h"
#include "pilothub/manager.h"
#include "symbolsource.h"

namespace nameview {

class CNameView;

inline constexpr UINT kBarId = 9003;
inline constexpr DWORD kErrorBase = 0xE1100000;
inline constexpr LONG kOpenCommand = 38939;

class CSymbolBar : public dbgwin::ViewBar<CNameView> {
  DECLARE_DYNAMIC(CSymbolBar)
 public:
  CSymbolBar();
  BOOL CreateBar(CFrameWnd* pFrame, UINT nID);

 protected:
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg LRESULT OnJumpRequest(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};

struct AddinState : dbgwin::AddinCore<IService> {
  pilothub::IManager* manager = nullptr;
  pilothub::IExecutionCommand* execution = nullptr;
  pilothub::IRegisterCommand* registers = nullptr;
  IDispatch* symbolAuto = nullptr;
  CSymbolBar* bar = nullptr;
  bool loading = false;
  // Where the rows come from (the object-file manager unless a test sets one).
  std::shared_ptr<SymbolSource> source;
  SymbolSource* Source() const { return source.get(); }
};
AddinState& Addin();

// Busy: the execution command's IsRunning (IsStopped) answers S_OK.
bool TargetBusy();
// The manager's text of an address ("" without the manager).
std::string FormatAddress(LONG address);
// The register command's name of a register index ("" when unknown).
std::string RegisterName(LONG index);
// A debugger-server failure shown under NameView's code base.
void ReportFailure(HRESULT hr);
// A new debug item ("PilotAgent.DebuggerObject"); none when it cannot be made.
zc::ComPtr<IDispatch> NewDebugItem();

// What the script object keeps for hidden bars (null before it exists).
dbgwin::PendingShowStates* ShowStates();
// The bar, made on first use (only in the toolkit's MDI frame).
using Window = dbgwin::WindowAddin<&Addin, kBarId, &ShowStates>;

ZELT_DBGWIN_ADDIN_SHELL_CLASSES();

class CService
    : public zc::ComClass<CService,
                          dbgwin::WindowService<IService, &Window::Access, dbgwin::kMoveMember | dbgwin::kVisibleBar>> {
};

class CSymbolAuto : public zc::ComClass<CSymbolAuto, zo::DispatchImpl<ISymbol>> {
 public:
  ZELT_NAMEVIEW_SYMBOL_MEMBERS(ZO_LIST_OVERRIDE)
  dbgwin::PendingShowStates& showStates() { return showStates_; }

 private:
  dbgwin::PendingShowStates showStates_;
};

extern const zc::ServerInfo kNameViewServer;

}  // namespace nameview
