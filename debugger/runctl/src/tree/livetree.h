// The debugger tree's partners in the running add-in: the host workspace,
// the debugger server's manager and command objects, the windows' services
// by name, and the tree page itself, made in the workspace window when a
// workspace opens and removed when it closes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "addin/interfaces.h"
#include "tree/treepartners.h"

namespace runctl {

class HostPartners;
class Service;
class CDebugView;

class LiveTreePartners : public TreePartners {
 public:
  LiveTreePartners(zaddin::IApplication* app, HostPartners& partners, Service& service)
      : app_(app), partners_(partners), service_(service) {}
  ~LiveTreePartners() override;
  LiveTreePartners(const LiveTreePartners&) = delete;
  LiveTreePartners& operator=(const LiveTreePartners&) = delete;

  std::string String(UINT id) override;
  HINSTANCE Resources() override;
  std::string ActiveProfile() override;
  std::string ProfileList() override;
  std::string CurrentProjectName() override;
  std::string WorkspaceName() override;
  std::string ProfileFileString(const std::string& path, const std::string& section, const std::string& key) override;
  LONG ProfileFileInt(const std::string& path, const std::string& section, const std::string& key,
                      LONG fallback) override;
  LONG GetProfileInt(const std::string& section, const std::string& key, LONG fallback) override;
  void WriteProfileInt(const std::string& section, const std::string& key, LONG value) override;
  void DeleteProfileSection(const std::string& section) override;
  void SetProfileModified() override;
  void WriteProfileFileString(const std::string& path, const std::string& section, const std::string& key,
                              const std::string& value) override;
  LONG ConfigInt(const std::string& section, const std::string& key, LONG fallback) override;
  std::string ConfigString(const std::string& section, const std::string& key, const std::string& fallback) override;
  HRESULT ActivateProfile(const std::string& name) override;
  void ShowFailure(HRESULT hr, const std::string& text) override;
  void ShowHelp(const std::string& topic) override;
  std::string ProjectDevice() override;
  bool ScriptRunning() override;
  bool QueryLeaveDebugMode() override;
  bool DebugMode() override;
  bool IsStopped() override;
  HRESULT GetBreakpointList(std::vector<ULONG>& events) override;
  HRESULT GetTopLevelList(std::vector<ULONG>& events) override;
  HRESULT GetConnectionMembers(ULONG connection, std::vector<ULONG>& members) override;
  LONG GetEventKind(ULONG event) override;
  std::string GetEventDisplayText(ULONG event) override;
  LONG GetEventImageIndex(ULONG event) override;
  HBITMAP GetEventImageList(LONG size) override;
  LONG IsEventEnabled(ULONG event) override;
  LONG GetEventSensitive() override;
  HRESULT IsEnableEventSetRun(const VARIANT& argument) override;
  bool IsTimerEnabled() override;
  LONG GetTimerCount(LONG unit) override;
  std::string GetTimerValueText(LONG unit, LONG index) override;
  LONG GetTimerClock(LONG unit) override;
  HRESULT GetLapExpandValueString(LONG lap, std::string& text) override;
  HRESULT SetTimerClock(LONG unit, LONG clock) override;
  LONG GetEnableUnit(LONG unit) override;
  std::string GetSimulatorCpuClock() override;
  HRESULT SetSimulatorCpuClock(const std::string& text) override;
  SHORT IsCpuClockFixed() override;
  HRESULT ClearTimer(LONG unit, LONG number) override;
  HRESULT GetDebugLevel(const std::string& name, LONG& level) override;
  HRESULT CallWindow(const std::string& object, const std::string& member, const std::vector<VARIANT>& args,
                     VARIANT* result, HRESULT* raised, WORD kind = DISPATCH_METHOD) override;
  HRESULT EnableEvents(const VARIANT& list, LONG flag) override;
  HRESULT RemoveEvents(const VARIANT& list) override;
  HRESULT GetEventDisplayAddress(ULONG event, std::string& file, LONG& value, LONG& start) override;
  HRESULT OpenSource(LONG kind, const std::string& file, LONG line, LONG address) override;
  HRESULT CloseWorkspaceWindow() override;
  HRESULT GetDocking(bool& docked) override;
  HRESULT PutDocking(bool docked) override;
  HRESULT GetEventConnection(ULONG event, ULONG& connection) override;
  HMENU LoadTreeMenu() override;
  HRESULT AddProfile(const std::string& path, bool first) override;
  HRESULT RemoveProfile(const std::string& path, bool deleteFile) override;
  HRESULT RenameProfile(const std::string& oldPath, const std::string& newPath) override;
  bool OpenProjectFlag() override;
  HRESULT ConvertOlderProfile(const std::string& path, SHORT kind, std::string& converted) override;
  bool OpenProfileTemplate() override;
  void CreateTemplateProfile(const std::string& name, const std::string& folder,
                             const std::string& addToProject) override;
  HRESULT ImportEventEntry(const std::string& text, bool breakpoints, bool& unreadable) override;
  void ShowErrorMessage(LONG code, const std::string& text) override;
  bool AskProfileFile(const std::string& filter, std::string& path) override;
  int AskUser(const std::string& text, UINT type) override;
  bool RunProfileProperties(const std::string& path) override;
  SHORT GetEventTrigger(ULONG event) override;
  HRESULT GetSequenceSettings(ULONG sequence, std::vector<ULONG>& list1, std::vector<ULONG>& list2,
                              std::string& text) override;
  HRESULT AddConnection(const std::vector<ULONG>& events, SHORT kind, SHORT trigger) override;
  HRESULT AddConnectionMember(ULONG connection, ULONG event) override;
  HRESULT SetConnectionMembers(ULONG connection, const std::vector<ULONG>& events, SHORT kind, SHORT trigger,
                               const std::string& text) override;
  HRESULT SetSequence(ULONG sequence, const std::vector<ULONG>& list1, SHORT trigger, const std::vector<ULONG>& list2,
                      const std::string& text) override;
  HRESULT ReleaseEvent(ULONG event) override;
  LONG HasResourceShortage() override;
  LONG GetResourceShortageAction() override;
  HRESULT ContainsBreakpoint(const std::vector<ULONG>& events) override;
  void ShowWarning(UINT id) override;
  void UpdateMappingPages() override {}
  void SetActiveDockWnd(HWND window) override;
  std::string AccelKeyString(UINT id) override;
  bool ViewFont(std::string& face, LONG& height) override;
  DWORD OwnCookie() override;

  // The window that owns the tree's dialogs and message boxes.
  void SetOwner(HWND owner) { owner_ = owner; }

 private:
  // A host object by name (counted; null when missing).
  IDispatch* Object(const char* name) const;

  zaddin::IApplication* app_;
  HostPartners& partners_;
  Service& service_;
  HWND owner_{};
  IDispatch* template_ = nullptr;
};

// The tree page: follows the workspace through the execution service's
// notifications.
class TreePage {
 public:
  TreePage(zaddin::IApplication* app, HostPartners& partners, Service& service);
  ~TreePage();
  TreePage(const TreePage&) = delete;
  TreePage& operator=(const TreePage&) = delete;

  void OnNotify(LONG id, LONG value, bool queryRefused);
  // The view's timer-settings command; nothing without the view.
  void ShowTimerSettings();
  // Adds a profile file to the project as the view's add command does;
  // false without the view.
  bool AddProfileFile(const std::string& file, std::string& added);
  CDebugView* View() const { return view_.get(); }

 private:
  void Create();
  void Remove();
  // The workspace window's service (counted; null when missing).
  IDispatch* Space() const;

  zaddin::IApplication* app_;
  Service& service_;
  LiveTreePartners live_;
  std::unique_ptr<CDebugView> view_;
};

}  // namespace runctl
