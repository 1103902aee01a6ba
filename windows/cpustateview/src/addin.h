// CpuStateView's add-in shell: the connection to the host and the
// debugger server, the two register-window places and their state in the
// debugger profile, the notifications, the window service and the script
// object.
#pragma once

#include <vector>

#include "addin/addin.h"
#include "addin/fontcolor.h"
#include "context.h"
#include "dbgwin/barservice.h"
#include "dbgwin/connect.h"

class CCpuStateView;

namespace cpustateview {

// Window management.
BOOL CreateRegisterWindow(int n);
void DestroyRegisterWindow(int n);
CCpuStateView* ViewAt(int n);
bool WindowVisible(int n);
// The window n (visible, with visibleOnly) or else the first such one;
// without visibleOnly an empty place met on the way is made.
CRegisterBar* GetRegisterWindow(int n, bool visibleOnly);

ZELT_DBGWIN_ADDIN_SHELL_CLASSES();

class CService : public zc::ComClass<CService, zo::DispatchImpl<IService>> {
 public:
  ZELT_CPUSTATE_SERVICE_MEMBERS(ZO_LIST_OVERRIDE)
  dbgwin::PendingShowStates& showStates() { return showStates_; }

 private:
  dbgwin::PendingShowStates showStates_;
};

class CRegisterAuto : public zc::ComClass<CRegisterAuto, zo::DispatchImpl<IRegister>> {
 public:
  ZELT_CPUSTATE_REGISTER_MEMBERS(ZO_LIST_OVERRIDE)
};

// The window number of a service or script argument: missing 0, others
// converted to a 16-bit number.
SHORT WindowIndex(const VARIANT& index);

std::vector<zaddin::ColorItem>& ColorItems();

extern const zc::ServerInfo kCpuStateViewServer;

}  // namespace cpustateview
