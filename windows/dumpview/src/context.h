// DumpView's add-in-wide state: the host, the debugger server's objects,
// the add-in's own objects, the four memory-window places and what all
// views share (window font, tip font, address history, fill limits).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "addin/interfaces.h"
#include "com/comptr.h"
#include "dbgfunc/commands.h"
#include "dbgwin/connect.h"
#include "dumpview/service.h"
#include "mfc/coll.h"
#include "mfc/gdi.h"
#include "pilothub/manager.h"

class CMemoryBar;

namespace dumpview {

inline constexpr int kWindowCount = 4;
inline constexpr UINT kBarBaseId = 9088;
// The memory-protection message (its dialog template).
inline constexpr UINT kProtectDialog = 9206;
inline constexpr UINT kComponent = 0x0C;  // DumpView's component number in error codes

struct AddinState : dbgwin::AddinCore<IService> {
  pilothub::IMemoryCommand* memoryCommand = nullptr;
  pilothub::IRamtraceCommand* ramtraceCommand = nullptr;
  IService2* service2 = nullptr;
  IDispatch* memoryAuto = nullptr;
  std::array<CMemoryBar*, kWindowCount> bars{};
  bool targetBusy = false;
  bool loadInProgress = false;
  bool scriptStopRequested = false;
  LONG noAddress = FALSE;
  // Whether stopping the RAM monitors for another window asks first; the
  // confirmation dialog clears it for the rest of the process.
  BOOL askBeforeStop = TRUE;
};
AddinState& Addin();

// The manager, asked of the memory command object each time (null without one).
zc::ComPtr<pilothub::IManager> Manager();

// What all views share.
CFont& WindowFont();
CFont& TipFont();  // a copy of the system font, made on first use
CStringArray& History();
int& MaxHistory();
DWORD& MinDataSize();
DWORD& DivisionSize();
// The registry key of the add-in's settings, "Software\...\Zelt\DumpView\" + sub.
std::string SettingsKey(const char* sub);
void LoadHistory();
void SaveHistory();
// Fill limits are read from HKLM and never written there.
void LoadFillLimits();

// Small helpers over the manager (defaults when it is missing or fails).
LONG ConfigInt(const char* section, const char* key, LONG fallback);
std::string ConfigString(const char* section, const char* key, const char* fallback);
CString FormatAddressText(DWORD address);
bool TargetRunning();  // the manager's run state: S_OK while running

// An address expression through the symbol store's evaluator (as an
// address, or with asValue as a value); when the evaluator refuses the
// text, the C number it spells.  FALSE without an evaluator, for a result
// that is no integer or address, and for a text that is neither.
BOOL EvaluateAddress(const CString& text, DWORD& address, bool asValue = false);

// The system's text for a Win32 error code in a message box.
void ShowSystemError(HRESULT code);

}  // namespace dumpview
