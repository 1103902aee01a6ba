// FxRunVorn's module entry: the five exports over the one execution object.
#include <strings.h>

#include "fxexecution/executionvorn.h"

namespace {

fxc::Partners g_partners;
fxexec::CExecutionFunctionVorn g_execution(g_partners);

}  // namespace

extern "C" {
__attribute__((visibility("default"))) CDbgFunction* GetDbgFunctionObject(const char* kind) {
  return kind && strcasecmp(kind, "ExecutionFunction") == 0 ? &g_execution : nullptr;
}
__attribute__((visibility("default"))) LONG OnConnect(IDispatch* application, IDispatch* manager) {
  g_partners.Connect(application, manager);
  return 0;
}
__attribute__((visibility("default"))) LONG OnDisconnect() {
  g_partners.Disconnect();
  return 0;
}
__attribute__((visibility("default"))) LONG OnTargetConnect(CTetherObject* target) {
  g_partners.SetTarget(target);
  return 0;
}
__attribute__((visibility("default"))) LONG OnTargetDisconnect() {
  g_execution.OnTargetDisconnected();
  return 0;
}
}
