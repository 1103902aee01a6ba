// The debugger windows' settings in the active debugger profile (section
// "DebuggerFrames") and in the processor definition, through the debugger
// server's manager.  Every helper answers its fallback without a manager
// or when the server refuses.
#pragma once

#include <functional>
#include <string>

#include "com/comptr.h"
#include "pilothub/manager.h"

namespace dbgwin {

inline constexpr const char* kFramesSection = "DebuggerFrames";

// The manager, asked of one of the debugger server's command objects.
zc::ComPtr<pilothub::IManager> ManagerOf(IUnknown* command);

LONG ProfileInt(pilothub::IManager* manager, const std::string& key, LONG fallback);
std::string ProfileString(pilothub::IManager* manager, const std::string& key);
void WriteProfileInt(pilothub::IManager* manager, const std::string& key, LONG value);
// A null text removes the key.
void WriteProfileString(pilothub::IManager* manager, const std::string& key, const char* text);

// The same in another section of the active profile.
LONG ProfileInt(pilothub::IManager* manager, const char* section, const std::string& key, LONG fallback);
std::string ProfileString(pilothub::IManager* manager, const char* section, const std::string& key);
void WriteProfileInt(pilothub::IManager* manager, const char* section, const std::string& key, LONG value);
void WriteProfileString(pilothub::IManager* manager, const char* section, const std::string& key, const char* text);
void SetProfileModified(pilothub::IManager* manager);

LONG ConfigInt(pilothub::IManager* manager, const char* section, const char* key, LONG fallback);
std::string ConfigString(pilothub::IManager* manager, const char* section, const char* key, const char* fallback);

// "SaveWindowState" of the processor definition: window states are kept.
bool SaveWindowState(pilothub::IManager* manager);

// How a window add-in keeps in the profile whether its window is open.
struct OpenFlag {
  const char* key;
  LONG absent = 0;              // the stored flag when the profile has none
  bool whenStatesKept = false;  // written only when SaveWindowState allows
  bool markModified = false;    // a write marks the profile modified
  bool reopenOnOne = false;     // loading reopens on 1 only, not on any nonzero flag
};

// The workspace's save (save) or load notification for one window.
// Saving: keep stores what the window keeps of its own, destroys the bar
// when it is hidden and answers whether one remains; that is written as the
// flag when it differs from the stored one.  Loading: reopen when the
// stored flag says the window was open.
void KeepOpenFlag(pilothub::IManager* manager, const OpenFlag& flag, bool save, const std::function<bool()>& keep,
                  const std::function<void()>& reopen);

// A key with the window number: KeyOf("Register%d", 1) = "Register1".
std::string KeyOf(const char* format, int n);

}  // namespace dbgwin
