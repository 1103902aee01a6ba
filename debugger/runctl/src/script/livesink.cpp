#include "script/livesink.h"

#include "options/optionauto.h"
#include "script/livehost.h"
#include "script/protectmaps.h"
#include "script/targetauto.h"
#include "script/timerauto.h"

namespace runctl::script {

template <class Host>
void ScriptHostSink<Host>::AddMessage(const GUID& source, const std::string& object, const std::string* text,
                                      LONG code) {
  script_.AddMessage(source, object, text, code);
}

template <class Host>
std::string ScriptHostSink<Host>::ErrorText(LONG code) {
  return script_.ErrorText(code);
}

template <class Host>
std::string ScriptHostSink<Host>::Text(UINT id) {
  return script_.Text(id);
}

template class ScriptHostSink<TargetHost>;
template class ScriptHostSink<TimerHost>;
template class ScriptHostSink<ProtectHost>;
template class ScriptHostSink<options::OptionAutoHost>;

}  // namespace runctl::script
