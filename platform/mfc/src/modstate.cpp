#include "mfc/modstate.h"

namespace {
thread_local AFX_MODULE_STATE* g_currentModuleState = nullptr;

AFX_MODULE_STATE* ProgramModuleState() {
  static AFX_MODULE_STATE state = [] {
    AFX_MODULE_STATE s;
    s.hCurrentInstanceHandle = zw::ProgramModule();
    s.hCurrentResourceHandle = s.hCurrentInstanceHandle;
    return s;
  }();
  return &state;
}
}  // namespace

AFX_MODULE_STATE* AfxGetModuleState() { return g_currentModuleState ? g_currentModuleState : ProgramModuleState(); }

AFX_MODULE_STATE* AfxSetModuleState(AFX_MODULE_STATE* state) {
  AFX_MODULE_STATE* previous = g_currentModuleState;
  g_currentModuleState = state;
  return previous;
}
