// What the script objects' hosts in the running add-in share: the add-in's
// parts they reach, and the script host as the sink of their messages.
#pragma once

#include <string>

#include "script/scriptmsg.h"

namespace runctl {
class HostPartners;
class Service;
class Shell;
}  // namespace runctl

namespace runctl::script {

class LiveDebuggerHost;

// A host whose messages and texts are the script host's.
template <class Host>
class ScriptHostSink : public Host {
 public:
  explicit ScriptHostSink(LiveDebuggerHost& script) : script_(script) {}

  void AddMessage(const GUID& source, const std::string& object, const std::string* text, LONG code) override;
  std::string ErrorText(LONG code) override;
  std::string Text(UINT id) override;

 protected:
  LiveDebuggerHost& script_;
};

}  // namespace runctl::script
