// The add-in's root object: owns every other ToolBridge object from the
// add-in's connection to its disconnection.
#pragma once

#include <memory>

#include "addin/interfaces.h"
#include "client.h"
#include "errormessage.h"
#include "logger.h"
#include "profile.h"
#include "status.h"
#include "transaction.h"
#include "wrappers.h"

namespace toolbridge {

class CDlgSelectTool;

class InstanceInfo {
 public:
  InstanceInfo(zaddin::IApplication* app, LONG cookie);
  virtual ~InstanceInfo();
  InstanceInfo(const InstanceInfo&) = delete;
  InstanceInfo& operator=(const InstanceInfo&) = delete;

  // Host event 0x2002: bind the wrappers, read the target identity, the
  // debugger status connected.
  void notifyConnect();
  // After the connections are ended at 0x200E.
  void notifyDisconnect();

  LONG cookie() const { return cookie_; }
  // The IDE's main window (the application's), or the one tests set.
  HWND mainWindow() const;
  void setMainWindowForTests(HWND w) { mainWindow_ = w; }
  zaddin::IVersion*& version() { return version_; }

  Server& server() { return server_; }
  TransactionManager& manager() { return manager_; }
  ErrorMessage& messages() { return messages_; }
  ExtToolLogger& logger() { return logger_; }
  ExtToolProfile& profile() { return profile_; }
  DebuggerStatus& status() { return status_; }
  ApplicationHolder& application() { return app_; }
  Output& output() { return output_; }
  RunCtlDebugger& runCtlDebugger() { return debugger_; }
  RunCtlTarget& runCtlTarget() { return target_; }
  PilotHubTarget& pilotHubTarget() { return hubTarget_; }
  PilotHubManager& pilotHubManager() { return hubManager_; }
  DumpView& dumpView() { return dumpView_; }
  FileView& fileView() { return fileView_; }
  Events& events() { return events_; }
  TriggerWnd& triggerWnd() { return triggerWnd_; }
  CpuStateView& cpuStateView() { return cpuStateView_; }
  SymStore& symStore() { return symStore_; }
  CDlgSelectTool& dialog() { return *dialog_; }

 private:
  void forEachBound(bool bind);
  LONG cookie_;
  zaddin::IVersion* version_ = nullptr;
  Server server_;
  TransactionManager manager_;
  ErrorMessage messages_;
  ExtToolLogger logger_;
  ExtToolProfile profile_;
  DebuggerStatus status_;
  ApplicationHolder app_;
  Output output_;
  RunCtlDebugger debugger_;
  RunCtlTarget target_;
  PilotHubTarget hubTarget_;
  PilotHubManager hubManager_;
  DumpView dumpView_;
  FileView fileView_;
  Events events_;
  TriggerWnd triggerWnd_;
  CpuStateView cpuStateView_;
  SymStore symStore_;
  std::unique_ptr<CDlgSelectTool> dialog_;
  HWND mainWindow_;
};

// The one InstanceInfo of the loaded add-in (null while not connected).
InstanceInfo* Instance();
void SetInstance(InstanceInfo* info);

}  // namespace toolbridge
