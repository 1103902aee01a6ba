// CueHost's service ("CueHost.Service", CueHost::IService): the script
// host.  Slots 7 to 21 follow IUnknown and IDispatch in the order below.
#pragma once

#include "com/base.h"
#include "oleaut/dispatch.h"

namespace cuehost {

struct IService : public IDispatch {
  virtual HRESULT AddLogString(BSTR text) = 0;                               // 7
  virtual HRESULT get_ScriptState(SHORT* state) = 0;                         // 8
  virtual HRESULT GetLongValue(VARIANT value, LONG* result) = 0;             // 9
  virtual HRESULT ClearOutput() = 0;                                         // 10
  virtual HRESULT SaveOutput(BSTR path) = 0;                                 // 11
  virtual HRESULT StopScript(LONG code) = 0;                                 // 12
  virtual HRESULT Wait(ULONG milliseconds) = 0;                              // 13
  virtual HRESULT get_BeepOnEnd(SHORT* value) = 0;                           // 14
  virtual HRESULT put_BeepOnEnd(SHORT value) = 0;                            // 15
  // The message line "I-/W-/E-<component>-<number>:<text>" of the code,
  // shown and made the running script's error information.
  virtual HRESULT AddMessage(const GUID* sourceClass, BSTR source, BSTR text, BSTR helpFile, LONG helpContext,
                             LONG code, VARIANT_BOOL show) = 0;              // 16
  virtual HRESULT RunScriptFile(BSTR path) = 0;                              // 17
  virtual HRESULT GetLogFilePath(BSTR file, BSTR* fullPath) = 0;             // 18
  virtual HRESULT GetCueFilePath(BSTR file, BSTR* fullPath) = 0;             // 19
  virtual HRESULT GetFullPathName(BSTR file, BSTR* fullPath) = 0;            // 20
  virtual HRESULT GetErrorText(LONG code, BSTR* text) = 0;                   // 21

 protected:
  ~IService() = default;
};

inline constexpr IID IID_IService = zc::MakeGuid("{6A101A05-360A-11D4-B712-0040264E7AF5}");
inline constexpr const char* kServiceObjectName = "CueHost.Service";

// The script host reports a script still running with this state.
inline constexpr short kScriptRunning = -1;

}  // namespace cuehost

ZC_DECLARE_INTERFACE(cuehost::IService, IDispatch, cuehost::IID_IService);
