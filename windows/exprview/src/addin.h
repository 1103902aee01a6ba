// ExprView's add-in shell: the connection to the host, the debugger server
// and the script host, the commands, menu entries and tool buttons, the
// notifications, the window services and the module-wide state that the
// watch windows and the watch model use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "addin/addin.h"
#include "addin/addinbar.h"
#include "addin/fontcolor.h"
#include "dbgfunc/commands.h"
#include "dbgwin/barservice.h"
#include "dbgwin/connect.h"
#include "dbgwin/windowservice.h"
#include "exprview/service.h"
#include "pilothub/manager.h"
#include "watchlink.h"

namespace exprview {

inline constexpr UINT kWatchBarId = 9029;
inline constexpr UINT kAutoVarBarId = 9027;
inline constexpr DWORD kErrorBase = 0xE1120000;
inline constexpr std::uint32_t kScriptComponent = 0x112;

inline constexpr LONG kWatchCommand = 38955;
inline constexpr LONG kAutoVarCommand = 38945;
inline constexpr LONG kEvalCommand = 38954;

class CExprView;

// The watch window's bar: its tool bar, the tab window with the ten watch
// pages and the periodic refresh timer (id 1) of RAM-monitored items.
class CWatchBar : public CAddinBar {
  DECLARE_DYNAMIC(CWatchBar)
 public:
  CWatchBar();
  ~CWatchBar() override;
  BOOL CreateBar(CFrameWnd* pFrame, UINT nID);
  CExprView* GetView() const { return m_pView; }
  void StartPeriodicTimer();
  void StopPeriodicTimer();
  bool TimerRunning() const { return m_bTimer; }
  void UpdateCaption();

  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnRefresh();
  afx_msg void OnUpdateRefresh(CCmdUI* pCmdUI);

 private:
  void RemoveUnusedButtons();
  CExprView* m_pView;
  int m_nSavedPriority = 0;
  bool m_bTimer = false;
  DECLARE_MESSAGE_MAP()
};

class CAutoVarBar;

struct AddinState : dbgwin::AddinCore<IService> {
  pilothub::IManager* manager = nullptr;
  pilothub::IExecutionCommand* execution = nullptr;
  pilothub::IRamtraceCommand* ramtrace = nullptr;
  IAutoVarService* autoVarService = nullptr;
  IEvalService* evalService = nullptr;
  IAutoVariable* autoVariableAuto = nullptr;
  IWatches* watchAuto = nullptr;
  CWatchBar* watchBar = nullptr;
  CAutoVarBar* autoVarBar = nullptr;
  bool linkDown = false;
  // The watch manager and its pages (none until they exist).
  WatchManagerLink* watches = nullptr;
};
AddinState& Addin();

// The bars, made on first use (only in the toolkit's MDI frame).
BOOL GetWatchBar();
BOOL GetAutoVarBar();
void DestroyBars();
const dbgwin::BarAccess& WatchBar();
const dbgwin::BarAccess& AutoVarBar();

// Running: the execution command's IsStopped answers S_OK while running.
bool IsTargetRunning();
// The debugger's cache of target memory is dropped: the next reads go to
// the target.
void ClearTargetMemoryCache();
// The selected call-stack frame (-1 on failure) and its selection; a
// failure is reported.
LONG GetCurrentFrameLevel();
bool SelectFrameLevel(LONG level);
// A debugger failure: facility 4 with an error number above 1 through the
// manager under ExprView's base, any other code in a message box.
void ReportDebuggerError(HRESULT code);
// A script object's message to the script host.
void ReportToScriptHost(const GUID& objectClass, const char* objectName, const std::string& text, std::uint32_t code);
// Message codes of the script objects: an argument or state error of a
// group and index, and a failed debugger call.
std::uint32_t ScriptArgumentCode(int group, int index);
std::uint32_t ScriptResultCode(HRESULT hr);

ZELT_DBGWIN_ADDIN_SHELL_CLASSES("Service", "AutoVarService", "EvalService", "FontColor", "Version", "AutoVariable",
                                "Watches");

// Visible of the two bar services: the bar's tool bar shown.
class CService : public zc::ComClass<CService, dbgwin::WindowService<IService, &WatchBar>> {
 public:
  ZELT_DBGWIN_VISIBLE_MEMBERS(ZO_LIST_OVERRIDE)
  ZELT_EXPRVIEW_SERVICE_OWN_MEMBERS(ZO_LIST_OVERRIDE)
};

class CAutoVarService : public zc::ComClass<CAutoVarService, dbgwin::WindowService<IAutoVarService, &AutoVarBar>> {
 public:
  ZELT_DBGWIN_VISIBLE_MEMBERS(ZO_LIST_OVERRIDE)
};

class CEvalService : public zc::ComClass<CEvalService, zo::DispatchImpl<IEvalService>> {
 public:
  ZELT_EXPRVIEW_EVALSERVICE_MEMBERS(ZO_LIST_OVERRIDE)
};

class CAutoVariableAuto : public zc::ComClass<CAutoVariableAuto, zo::DispatchImpl<IAutoVariable>> {
 public:
  ZELT_EXPRVIEW_AUTOVARIABLE_MEMBERS(ZO_LIST_OVERRIDE)
  dbgwin::PendingShowStates pending;
};
class PageManager;
class VariableDecorator;

class CWatchAuto : public zc::ComClass<CWatchAuto, zo::DispatchImpl<IWatches>> {
 public:
  ZELT_EXPRVIEW_WATCHES_MEMBERS(ZO_LIST_OVERRIDE)
  dbgwin::PendingShowStates pending;
};

class CWatchItemAuto : public zc::ComClass<CWatchItemAuto, zo::DispatchImpl<IWatch>> {
 public:
  ZELT_EXPRVIEW_WATCH_MEMBERS(ZO_LIST_OVERRIDE)
  PageManager* page = nullptr;
  VariableDecorator* item = nullptr;
  // The item is still on its page.
  bool Valid() const;
};

std::vector<zaddin::ColorItem>& ColorItems();
zaddin::FontColorConfig FontColorSettings();

extern const zc::ServerInfo kExprViewServer;

}  // namespace exprview
