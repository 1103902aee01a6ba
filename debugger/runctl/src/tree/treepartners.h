// What the debugger tree asks of the host, the debugger server, its
// command objects and the execution service.  The add-in binds it to the
// live components; tests bind a recording double.
#pragma once

#include <string>
#include <vector>

#include "com/server.h"
#include "oleaut/dispatch.h"
#include "oleaut/variant.h"
#include "ui/types.h"
#include "win/handles.h"

namespace runctl {

class TreePartners {
 public:
  virtual ~TreePartners() = default;

  // Resource strings, and the resource library itself.
  virtual std::string String(UINT id) = 0;
  virtual HINSTANCE Resources() = 0;

  // Host workspace (current project, kind "zdp").
  virtual std::string ActiveProfile() = 0;
  virtual std::string ProfileList() = 0;
  virtual std::string CurrentProjectName() = 0;
  virtual std::string WorkspaceName() = 0;

  // Debugger server: a setting of the profile file at path, the active
  // profile's own settings and the processor definition.
  virtual std::string ProfileFileString(const std::string& path, const std::string& section,
                                        const std::string& key) = 0;
  virtual LONG ProfileFileInt(const std::string& path, const std::string& section, const std::string& key,
                              LONG fallback) = 0;
  virtual LONG GetProfileInt(const std::string& section, const std::string& key, LONG fallback) = 0;
  virtual void WriteProfileInt(const std::string& section, const std::string& key, LONG value) = 0;
  virtual void DeleteProfileSection(const std::string& section) = 0;
  virtual void SetProfileModified() = 0;
  virtual void WriteProfileFileString(const std::string& path, const std::string& section, const std::string& key,
                                      const std::string& value) = 0;
  virtual LONG ConfigInt(const std::string& section, const std::string& key, LONG fallback) = 0;
  virtual std::string ConfigString(const std::string& section, const std::string& key, const std::string& fallback) = 0;
  virtual HRESULT ActivateProfile(const std::string& name) = 0;
  // The error display rule; text goes with a debugger message.
  virtual void ShowFailure(HRESULT hr, const std::string& text = std::string()) = 0;
  // Opens a topic of the active CPU family's help file.
  virtual void ShowHelp(const std::string& topic) = 0;

  // The device of the active project (the file view).
  virtual std::string ProjectDevice() = 0;
  // A script runs (the script host's state is not 0).
  virtual bool ScriptRunning() = 0;
  // Leaving debug mode may go on (asks in debug mode, may stop the target).
  virtual bool QueryLeaveDebugMode() = 0;

  // Execution service and command.
  virtual bool DebugMode() = 0;
  virtual bool IsStopped() = 0;

  // Event command object.
  virtual HRESULT GetBreakpointList(std::vector<ULONG>& events) = 0;
  virtual HRESULT GetTopLevelList(std::vector<ULONG>& events) = 0;
  virtual HRESULT GetConnectionMembers(ULONG connection, std::vector<ULONG>& members) = 0;
  virtual LONG GetEventKind(ULONG event) = 0;
  virtual std::string GetEventDisplayText(ULONG event) = 0;
  virtual LONG GetEventImageIndex(ULONG event) = 0;
  // The event image strip of the given image size (null when none).
  virtual HBITMAP GetEventImageList(LONG size) = 0;
  // 1 when the event is disabled.
  virtual LONG IsEventEnabled(ULONG event) = 0;
  virtual LONG GetEventSensitive() = 0;
  // "IsEnableEventSetRun": an empty argument, or one event as VT_UI4.
  virtual HRESULT IsEnableEventSetRun(const VARIANT& argument) = 0;

  // Timer and target command objects.
  virtual bool IsTimerEnabled() = 0;
  virtual LONG GetTimerCount(LONG unit) = 0;
  virtual std::string GetTimerValueText(LONG unit, LONG index) = 0;
  virtual LONG GetTimerClock(LONG unit) = 0;
  // "GetLapExpandValueStringRun" for one lap.
  virtual HRESULT GetLapExpandValueString(LONG lap, std::string& text) = 0;
  virtual HRESULT SetTimerClock(LONG unit, LONG clock) = 0;
  // Bits 1, 4 and 8 tell which clock sources the unit offers.
  virtual LONG GetEnableUnit(LONG unit) = 0;
  virtual std::string GetSimulatorCpuClock() = 0;
  virtual HRESULT SetSimulatorCpuClock(const std::string& text) = 0;
  // 0 when the CPU clock may be typed in.
  virtual SHORT IsCpuClockFixed() = 0;
  // Unit 0 number 1 the run timer, unit 1 lap timer n, unit -1 all.
  virtual HRESULT ClearTimer(LONG unit, LONG number) = 0;
  virtual HRESULT GetDebugLevel(const std::string& name, LONG& level) = 0;

  // A member of another window's object ("StopView.Service", ...) called
  // by name: DISP_E_UNKNOWNINTERFACE when the object is missing; when the
  // callee raised a dispatch exception, its status goes to *raised.
  // kind: DISPATCH_METHOD, DISPATCH_PROPERTYGET or DISPATCH_PROPERTYPUT.
  virtual HRESULT CallWindow(const std::string& object, const std::string& member, const std::vector<VARIANT>& args,
                             VARIANT* result, HRESULT* raised, WORD kind = DISPATCH_METHOD) = 0;
  // The event command's EnableEvents (flag 1 enable, 0 disable) and
  // RemoveEvents, with a VT_ARRAY | VT_UI4 list.
  virtual HRESULT EnableEvents(const VARIANT& list, LONG flag) = 0;
  virtual HRESULT RemoveEvents(const VARIANT& list) = 0;
  // The event's display place (CopyEventObject, GetDisplayAddress): a
  // file and its line, or an empty file and an address; start is the
  // event's start address.  S_OK only when the place is known.
  virtual HRESULT GetEventDisplayAddress(ULONG event, std::string& file, LONG& value, LONG& start) = 0;
  // "TextDesk.SourceService" OpenSource; E_NOINTERFACE without it.
  virtual HRESULT OpenSource(LONG kind, const std::string& file, LONG line, LONG address) = 0;
  // The workspace window service; E_NOINTERFACE when it is not bound.
  virtual HRESULT CloseWorkspaceWindow() = 0;
  virtual HRESULT GetDocking(bool& docked) = 0;
  virtual HRESULT PutDocking(bool docked) = 0;
  // The connection that holds an event; fails when there is none.
  virtual HRESULT GetEventConnection(ULONG event, ULONG& connection) = 0;
  // A fresh copy of the tree's menu 9004 (the caller destroys it).
  virtual HMENU LoadTreeMenu() = 0;
  // Profiles of the debugger server and the host workspace.
  virtual HRESULT AddProfile(const std::string& path, bool first) = 0;
  virtual HRESULT RemoveProfile(const std::string& path, bool deleteFile) = 0;
  virtual HRESULT RenameProfile(const std::string& oldPath, const std::string& newPath) = 0;
  virtual bool OpenProjectFlag() = 0;
  // The profile converter's "V2ZdpConvert": DISP_E_EXCEPTION when it
  // raised one, another failure when it cannot be called.
  virtual HRESULT ConvertOlderProfile(const std::string& path, SHORT kind, std::string& converted) = 0;
  // The new-item wizard's profile template: false when it cannot be had
  // or offers no kinds; then its CreateFile with the given names.
  virtual bool OpenProfileTemplate() = 0;
  virtual void CreateTemplateProfile(const std::string& name, const std::string& folder,
                                     const std::string& addToProject) = 0;
  // One entry of section "Event" of an imported profile: false in
  // unreadable when it does not deserialize; else the entry is added when
  // it fits the import (breakpoints or events) and a failing add answers.
  virtual HRESULT ImportEventEntry(const std::string& text, bool breakpoints, bool& unreadable) = 0;
  // The debugger message with a text parameter.
  virtual void ShowErrorMessage(LONG code, const std::string& text) = 0;
  // The open-file dialog for a profile file with the given filter; false
  // when cancelled.
  virtual bool AskProfileFile(const std::string& filter, std::string& path) = 0;
  // A message box: IDYES, IDNO, IDCANCEL, IDOK.
  virtual int AskUser(const std::string& text, UINT type) = 0;
  // The profile property sheet on the profile file; true when it ended
  // with OK.
  virtual bool RunProfileProperties(const std::string& path) = 0;
  // Connections of the event command.  Lists are event numbers.
  virtual SHORT GetEventTrigger(ULONG event) = 0;
  virtual HRESULT GetSequenceSettings(ULONG sequence, std::vector<ULONG>& list1, std::vector<ULONG>& list2,
                                      std::string& text) = 0;
  virtual HRESULT AddConnection(const std::vector<ULONG>& events, SHORT kind, SHORT trigger) = 0;
  virtual HRESULT AddConnectionMember(ULONG connection, ULONG event) = 0;
  virtual HRESULT SetConnectionMembers(ULONG connection, const std::vector<ULONG>& events, SHORT kind, SHORT trigger,
                                       const std::string& text) = 0;
  virtual HRESULT SetSequence(ULONG sequence, const std::vector<ULONG>& list1, SHORT trigger,
                              const std::vector<ULONG>& list2, const std::string& text) = 0;
  virtual HRESULT ReleaseEvent(ULONG event) = 0;
  virtual LONG HasResourceShortage() = 0;
  virtual LONG GetResourceShortageAction() = 0;
  // S_OK when a breakpoint is among the events.
  virtual HRESULT ContainsBreakpoint(const std::vector<ULONG>& events) = 0;
  // A warning message box with a resource string.
  virtual void ShowWarning(UINT id) = 0;

  // The memory-map pages of an open profile sheet update their buttons.
  virtual void UpdateMappingPages() = 0;

  // The host's active docked window (0 when none).
  virtual void SetActiveDockWnd(HWND window) = 0;
  // The host's key text of a command (empty when it has none).
  virtual std::string AccelKeyString(UINT id) = 0;
  // The workspace window's font: face name and height; false without.
  virtual bool ViewFont(std::string& face, LONG& height) = 0;
  // The add-in's cookie, which marks the debug items the tree hands out.
  virtual DWORD OwnCookie() = 0;
};

}  // namespace runctl
