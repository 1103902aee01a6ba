// The read-only Event.ini beside the add-in: section "Triggers" (which
// trigger names a window mode shows) and section "Automation" (script
// keyword = the text the debugger server uses).
#pragma once

#include <string>

#include "dbgfunc/commands.h"

namespace triggerview {

// A text of the file (4096-character buffer; "" when missing).
std::string EventIniText(const std::string& ini, const char* section, const std::string& key);
// The trigger's name (GetTriggerName; "" when it has none).
std::string TriggerNameOf(pilothub::IEventCommand* events, SHORT trigger);
// Section "Triggers", key mode: an empty or missing value shows all;
// otherwise the trigger's name must occur in it (plain, case-sensitive).
bool IsTriggerShown(pilothub::IEventCommand* events, const std::string& ini, int mode, SHORT trigger);
// A script keyword as the target's word (the keyword itself when absent).
std::string TargetWord(const std::string& ini, const std::string& keyword);
// A target's word as its script keyword: the first key whose value equals
// it without case, else the word itself.
std::string ScriptWord(const std::string& ini, const std::string& word);

}  // namespace triggerview
