// Module state: which module's resources and instance a call works with.
// An exported function of a shared library switches to its own module
// state for the duration of the call with AFX_MANAGE_STATE and the state
// is restored on every return path.
#pragma once

#include "win/handles.h"
#include "win/module.h"

struct AFX_MODULE_STATE {
  HINSTANCE hCurrentInstanceHandle = nullptr;
  HINSTANCE hCurrentResourceHandle = nullptr;
};

// The calling thread's current module state (the program's when none is set).
AFX_MODULE_STATE* AfxGetModuleState();
// Makes state current for the calling thread; answers the previous one.
AFX_MODULE_STATE* AfxSetModuleState(AFX_MODULE_STATE* state);

class AFX_MAINTAIN_STATE2 {
 public:
  explicit AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* state) : previous_(AfxSetModuleState(state)) {}
  ~AFX_MAINTAIN_STATE2() { AfxSetModuleState(previous_); }
  AFX_MAINTAIN_STATE2(const AFX_MAINTAIN_STATE2&) = delete;
  AFX_MAINTAIN_STATE2& operator=(const AFX_MAINTAIN_STATE2&) = delete;

 private:
  AFX_MODULE_STATE* previous_;
};

// One state per module: internal linkage keeps a separate object in every
// module that includes this header.
static inline AFX_MODULE_STATE* AfxGetStaticModuleState() {
  static AFX_MODULE_STATE state = [] {
    AFX_MODULE_STATE s;
    s.hCurrentInstanceHandle = zw::ModuleFromAddress(reinterpret_cast<const void*>(&AfxGetStaticModuleState));
    s.hCurrentResourceHandle = s.hCurrentInstanceHandle;
    return s;
  }();
  return &state;
}

#define AFX_MANAGE_STATE(p) AFX_MAINTAIN_STATE2 afxManageState_(p)
