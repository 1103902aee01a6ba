// CpuStateView's add-in-wide state: the host, the debugger server's
// register command object, the script host, the add-in's own objects and
// the two register-window places.
#pragma once

#include <array>

#include "addin/interfaces.h"
#include "com/comptr.h"
#include "cpustateview/service.h"
#include "dbgwin/connect.h"
#include "dbgfunc/commands.h"
#include "pilothub/manager.h"

class CRegisterBar;

namespace cpustateview {

inline constexpr int kWindowCount = 2;
inline constexpr UINT kBarBaseId = 9078;
inline constexpr DWORD kErrorBase = 0xE10E0000;  // the register window's message codes

struct AddinState : dbgwin::AddinCore<IService> {
  pilothub::IRegisterCommand* registerCommand = nullptr;
  IDispatch* registerAuto = nullptr;
  std::array<CRegisterBar*, kWindowCount> bars{};
  bool linkSuspended = false;
};
AddinState& Addin();

// The manager, asked of the register command object each time.
zc::ComPtr<pilothub::IManager> Manager();
// The manager's run state: S_OK of IsStopped means running.
bool TargetRunning();
// Target information word 0 is 2: registers may be read while running.
bool RunningAccess();
// HasRegisterBanks (the server's HasExtendedSet) answers S_OK; value
// receives the VARIANT's number.
bool HasRegisterBanks(int* value = nullptr);
// The bank count of a list (0 when the server cannot say).
int BankCount(int kind);
// A server failure shown under the window's codes.
void ReportError(HRESULT code, const char* parameter = nullptr);

}  // namespace cpustateview
