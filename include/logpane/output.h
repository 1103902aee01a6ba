// LogPane's window-control object ("LogPane.Output", LogPane::IOutput):
// places and sizes the output window and saves a tab to a text file.
// Slots 7 to 16 follow IUnknown and IDispatch in the order below.
#pragma once

#include "com/base.h"
#include "dbgwin/servicemembers.h"
#include "oleaut/dispatch.h"
#include "oleaut/memberlist.h"

namespace logpane {

struct IOutput : public IDispatch {
  ZELT_DBGWIN_PLACE_MEMBERS(ZO_LIST_DECLARE, LONG, VT_I4)  // 7 to 9
  virtual HRESULT SaveOutput(BSTR tab, BSTR file) = 0;     // 10
  ZELT_DBGWIN_DOCKING_MEMBERS(ZO_LIST_DECLARE)             // 11, 12
  ZELT_DBGWIN_SETTABLE_STATE_MEMBERS(ZO_LIST_DECLARE)      // 13 to 16

 protected:
  ~IOutput() = default;
};

inline constexpr IID IID_IOutput = zc::MakeGuid("{07683B3A-3DEA-11D4-95BB-0080451131D7}");
inline constexpr const char* kOutputObjectName = "LogPane.Output";

}  // namespace logpane

ZC_DECLARE_INTERFACE(logpane::IOutput, IDispatch, logpane::IID_IOutput);
