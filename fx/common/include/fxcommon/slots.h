// What the function classes of the modules build from a slot list of
// dbgfunc/slots_*.h: each slot's override runs the class's Do<name> through
// fxc::Shielded, so no exception leaves a module.
#pragma once

#include "dbgfunc/dbgfunction.h"
#include "fxcommon/partners.h"

// The override of a slot: Do<name> shielded.
#define FXC_SHIELDED_SLOT(slot, name, params, args)      \
  HRESULT name params override {                         \
    return fxc::Shielded([&] { return Do##name args; }); \
  }
// The body a class writes for a slot.
#define FXC_DO_SLOT(slot, name, params, args) HRESULT Do##name params;
// The same, for a class whose families override the bodies.
#define FXC_VIRTUAL_DO_SLOT(slot, name, params, args) virtual HRESULT Do##name params;

namespace fxc {

// A function kind without extended functions: the extended-function
// operations answer S_OK and do nothing.
template <class Kind>
class WithoutExtendedFunctions : public Kind {
 public:
  HRESULT GetExtendedFunctionID(BSTR, LONG*) override { return S_OK; }
  HRESULT ReservedFunction(LONG, VARIANT*) override { return S_OK; }
  HRESULT ExecuteExtendedFunction(LONG, VARIANT, VARIANT*) override { return S_OK; }

 protected:
  ~WithoutExtendedFunctions() = default;
};

}  // namespace fxc
