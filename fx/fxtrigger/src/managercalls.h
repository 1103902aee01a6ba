// What the event module asks of the debugger manager and the host
// application, called by name through their dispatch interfaces.  Without
// a manager the questions give their defaults.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "com/base.h"
#include "com/comptr.h"
#include "oleaut/dispatch.h"
#include "oleaut/variant.h"

namespace fxtrigger {

LONG ConfigInt(const char* section, const char* key, LONG fallback);
std::string ConfigString(const char* section, const char* key, const char* fallback);
// The active debugger profile.
LONG ProfileInt(const char* section, const char* key, LONG fallback);
std::string ProfileString(const char* section, const char* key, const char* fallback);
HRESULT WriteProfileInt(const char* section, const char* key, LONG value);
HRESULT WriteProfileString(const char* section, const char* key, const std::string& value);
HRESULT DeleteProfileSection(const char* section);
// The debugger server's error box for a message code.
void ShowManagerError(LONG code);
// The key names of a processor-definition section (none without a definition).
std::vector<std::string> ConfigKeyNames(const char* section);
// "Address"/"MaxAddress" of the processor definition, -1 when absent.
LONG MaxAddress();
SHORT TargetInfoWord0();
// One of the debugger server's string resources; empty when missing.
std::string ResourceString(LONG id);
// Non-zero while the views are refreshed after a load.
bool LoadRefreshing();

// Calls a member of one of the debugger server's command objects by name
// (the object is asked of the manager); E_NOINTERFACE without it.
HRESULT AskCommand(REFIID command, const char* member, std::initializer_list<VARIANT> args, VARIANT* result = nullptr);
// The items of a VT_ARRAY | VT_UI4 list such as the command objects' handle
// lists (none for null).
std::vector<ULONG> ItemsOf(SAFEARRAY* array);
// IMemoryCommand::GetAreaType: fails for an address in no user area.
HRESULT MemoryAreaType(LONG address, SHORT* type);
// IMemoryCommand::IsFlashArea: S_OK for an address in flash.
HRESULT MemoryIsFlashArea(LONG address);
// A named object of the host application (IApplication::Object), with a
// reference; null when there is none.
zc::ComPtr<IDispatch> HostObject(const char* name);

// IManager::IsStopped answers 0 while the target runs.
bool TargetRunning();
// IManager::IsNotConnected answers S_FALSE without a target object.
bool TargetNotConnected();
std::string FormatAddress(LONG address);
SHORT TargetInfoItem1();

bool LoadPending();
void SetLoadPending(bool on);

// The target function module's "GetMaskConnectStatus", through the
// target command object: true when it answers a non-zero value.
bool IsMaskConnect();

// IApplication::CallNotify (id, v1, v2, 0); the answer is not used.
void Notify(LONG id, const VARIANT& v1, const VARIANT& v2);
// NOTIFY_EVENT_CHANGED with two unsigned values.
void NotifyEventChanged(ULONG first, ULONG second);

// Saves the load-pending flag and sets it; Restore puts the saved value
// back and tells whether it is clear (so a change may be announced).
class NotifyLock {
 public:
  NotifyLock();
  ~NotifyLock();
  NotifyLock(const NotifyLock&) = delete;
  NotifyLock& operator=(const NotifyLock&) = delete;
  bool Restore();

 private:
  bool saved_ = false;
  bool restored_ = false;
};

inline constexpr LONG kNotifyEventChanged = 0x2030;

}  // namespace fxtrigger
