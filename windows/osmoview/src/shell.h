// OsmoView's process-wide state, from OnConnection to OnDisconnection:
// the host, the debugger server's command objects, the links, the RTOS
// environment, the kernel access object, the command table and the window
// set.  Tests fill the partners directly.
#pragma once

#include <string>
#include <vector>

#include "addin/interfaces.h"
#include "dbgfunc/commands.h"
#include "pilothub/manager.h"

class COSsrv;
class ACBaseDocTemplate;
class CDocument;

namespace osmo {

// The RTOS environment: targetFlags from the target information word 0
// (0x10 simulator, 0x1 debug monitor, 0x100 in-circuit emulator, 0x1000
// on-chip debug, 0 unknown) and the kernel kind found by its symbols.
struct CRtosEnv {
  DWORD targetFlags = 0;
  DWORD kernelKind = 0;
  void ReadTargetKind();
  void DetectKernelKind();
};
// Word 0 of the target information by its meaning (1 monitor, 2 simulator,
// 3 emulator, other on-chip debug) as targetFlags.
DWORD TargetFlagsOfWord0(SHORT word0);

struct RtosCommandEntry {
  LONG commandId;
  LONG templateIndex;  // -1 not assigned, -2 no window
  LONG tabIndex;
  LONG checked;
};

// The hooks that later parts of the add-in fill: the tracker and the name
// tables.  Empty: nothing is done.
struct ShellHooks {
  int (*trackerSetUp)() = nullptr;         // trackerReady after a load
  void (*trackerStartCheck)() = nullptr;   // start-up check after a load
  int (*trackerCaptureCheck)() = nullptr;  // trackerReady after a load ended
  int (*trackerRelease)() = nullptr;       // 1 when the capture target keeps the event resources
  void (*namesRefresh)() = nullptr;        // COSNameManager::Refresh
  void (*selectOsIdFile)() = nullptr;      // Quor i4 kernel's OS ID file
  COSsrv* (*makeKernel)(DWORD kind) = nullptr;
  bool (*trackerCaptureActive)() = nullptr;  // the tracker has an active capture target
  void (*trackerStopCapture)() = nullptr;
};

struct ShellState {
  zaddin::IApplication* app = nullptr;
  LONG cookie = -1;
  pilothub::IManager* manager = nullptr;
  pilothub::IMemoryCommand* memory = nullptr;
  pilothub::IRegisterCommand* registers = nullptr;
  pilothub::ITraceCommand* trace = nullptr;
  IDispatch* project = nullptr;  // "ProjHub.Service"
  IDispatch* events = nullptr;   // "PilotHubLib.EventCommand"
  IDispatch* source = nullptr;   // "TextDesk.SourceService"
  CRtosEnv env;
  COSsrv* kernel = nullptr;
  LONG kernelReady = 0;
  LONG trackerReady = 0;
  std::vector<RtosCommandEntry> table;  // all 15 rows
  std::vector<LONG> commands;           // the kernel's commands in table order
  std::vector<ACBaseDocTemplate*> templates;
  std::vector<CDocument*> documents;
  std::vector<std::string> templateNames;
  ShellHooks hooks;
  IDispatch* fontColor = nullptr;
  IDispatch* version = nullptr;
  IDispatch* coreDump = nullptr;
  bool connected = false;
};
ShellState& Shell();

// The command table in its order, each row as at the start.
std::vector<RtosCommandEntry> InitialCommandTable();
// The rows of the table for a kernel kind (none for 0).
std::vector<LONG> CommandsOfKernel(DWORD kind);
bool IsRtosCommand(LONG id);
LONG FindTemplateIndex(LONG id);
void SetTemplateIndex(LONG id, LONG index);
LONG GetCommandTab(LONG id);
// The string resource of a command's text.
UINT CommandTextId(LONG id);

}  // namespace osmo
