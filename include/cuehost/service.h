// CueHost's service ("CueHost.Service", CueHost::IService): the script
// host, and its script-visible Cue object ("CueHost.Cue", CueHost::ICue).
// Slots follow IUnknown and IDispatch in the order below; counts are
// 32-bit.  Other components know some members under older names: the
// alias table maps those names to the member that answers them.
#pragma once

#include "com/base.h"
#include "oleaut/dispatch.h"

namespace cuehost {

struct IService : public IDispatch {
  virtual HRESULT AddLogString(BSTR text) = 0;                    // 7
  virtual HRESULT get_ScriptState(SHORT* state) = 0;              // 8
  virtual HRESULT GetLongValue(VARIANT value, LONG* result) = 0;  // 9
  virtual HRESULT ClearOutput() = 0;                              // 10
  virtual HRESULT SaveOutput(BSTR path) = 0;                      // 11
  virtual HRESULT StopScript(LONG code) = 0;                      // 12
  virtual HRESULT Wait(ULONG milliseconds) = 0;                   // 13
  virtual HRESULT get_BeepOnEnd(SHORT* value) = 0;                // 14
  virtual HRESULT put_BeepOnEnd(SHORT value) = 0;                 // 15
  // The message line "I-/W-/E-<component>-<number>:<text>" of the code,
  // shown and made the running script's error information.
  virtual HRESULT AddMessage(const GUID* sourceClass, BSTR source, BSTR text, BSTR helpFile, LONG helpContext,
                             LONG code, VARIANT_BOOL show) = 0;    // 16
  virtual HRESULT RunScriptFile(BSTR path) = 0;                    // 17
  virtual HRESULT GetLogFilePath(BSTR file, BSTR* fullPath) = 0;   // 18
  virtual HRESULT GetCueFilePath(BSTR file, BSTR* fullPath) = 0;   // 19
  virtual HRESULT GetFullPathName(BSTR file, BSTR* fullPath) = 0;  // 20
  virtual HRESULT GetErrorText(LONG code, BSTR* text) = 0;         // 21
  // -1 while a script runs, else 0 (read by name as "IsAutomation").
  // Test doubles that leave it out answer E_NOTIMPL.
  virtual HRESULT get_IsAutomation(SHORT* value) {  // 22
    if (value) *value = 0;
    return E_NOTIMPL;
  }

 protected:
  ~IService() = default;
};

struct ICue : public IDispatch {
  virtual HRESULT AddLogString(BSTR text) = 0;                                     // 7
  virtual HRESULT ClearLog() = 0;                                                  // 8
  virtual HRESULT SaveLog(BSTR file) = 0;                                          // 9
  virtual HRESULT Quit(VARIANT code) = 0;                                          // 10
  virtual HRESULT Wait(LONG milliseconds) = 0;                                     // 11
  virtual HRESULT get_BeepOnEnd(SHORT* value) = 0;                                 // 12
  virtual HRESULT put_BeepOnEnd(SHORT value) = 0;                                  // 13
  virtual HRESULT ScriptFile(BSTR file) = 0;                                       // 14
  virtual HRESULT CreateObject(BSTR progId, IDispatch** object) = 0;               // 15
  virtual HRESULT Exec(BSTR folder, BSTR commandLine, SHORT show, LONG wait) = 0;  // 16

 protected:
  ~ICue() = default;
};

inline constexpr IID IID_IService = zc::MakeGuid("{6A101A05-360A-11D4-B712-0040264E7AF5}");
inline constexpr IID IID_ICue = zc::MakeGuid("{F68A97A1-84D7-11D4-A3FA-0040CA1B7851}");
inline constexpr const char* kServiceObjectName = "CueHost.Service";
inline constexpr const char* kCueObjectName = "CueHost.Cue";

// The script host reports a script still running with this state.
inline constexpr short kScriptRunning = -1;

// Events the script host broadcasts through the host.
inline constexpr long kNotifyScriptStart = 0x2900;
inline constexpr long kNotifyScriptEnd = 0x2901;
inline constexpr long kNotifyScriptStopRequested = 0x2902;

// Older names of service members, by slot; dispatch answers them as the
// member of that slot.
struct ServiceAlias {
  const char* name;
  int slot;
};
inline constexpr ServiceAlias kServiceAliases[] = {
    {"OutputText", 7},
    {"WriteOutput", 7},
    {"ValueToAddress", 9},
    {"PutScriptValue", 9},
    {"EvaluateValue", 9},
    {"EvaluateScriptValue", 9},
    {"VariantToNumber", 9},
    {"OpenLogFile", 18},
    {"GetOutputFilePath", 18},
    {"ResolveTextFilePath", 18},
    {"ResolveScriptPath", 19},
    {"AppendLogFile", 19},
    {"ResolveScriptFilePath", 19},
};

}  // namespace cuehost

ZC_DECLARE_INTERFACE(cuehost::IService, IDispatch, cuehost::IID_IService);
ZC_DECLARE_INTERFACE(cuehost::ICue, IDispatch, cuehost::IID_ICue);
