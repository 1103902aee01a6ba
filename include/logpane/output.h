// LogPane's window-control object ("LogPane.Output", LogPane::IOutput):
// places and sizes the output window and saves a tab to a text file.
// Slots 7 to 16 follow IUnknown and IDispatch in the order below.
#pragma once

#include "com/base.h"
#include "oleaut/dispatch.h"

namespace logpane {

struct IOutput : public IDispatch {
  virtual HRESULT OpenWindow() = 0;                                         // 7
  virtual HRESULT CloseWindow() = 0;                                        // 8
  virtual HRESULT MoveWindow(LONG x, LONG y, LONG width, LONG height) = 0;  // 9
  virtual HRESULT SaveOutput(BSTR tab, BSTR file) = 0;                      // 10
  virtual HRESULT get_Docking(VARIANT_BOOL* docked) = 0;                    // 11
  virtual HRESULT put_Docking(VARIANT_BOOL docked) = 0;                     // 12
  virtual HRESULT get_Zoomed(VARIANT_BOOL* zoomed) = 0;                     // 13
  virtual HRESULT put_Zoomed(VARIANT_BOOL zoomed) = 0;                      // 14
  virtual HRESULT get_Iconic(VARIANT_BOOL* iconic) = 0;                     // 15
  virtual HRESULT put_Iconic(VARIANT_BOOL iconic) = 0;                      // 16

 protected:
  ~IOutput() = default;
};

inline constexpr IID IID_IOutput = zc::MakeGuid("{07683B3A-3DEA-11D4-95BB-0080451131D7}");
inline constexpr const char* kOutputObjectName = "LogPane.Output";

}  // namespace logpane

ZC_DECLARE_INTERFACE(logpane::IOutput, IDispatch, logpane::IID_IOutput);
