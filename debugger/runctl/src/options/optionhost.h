// What the debugger option sheet, its pages and the option script object
// ask of the host, the debugger server and the execution service.
#pragma once

#include <string>

#include "com/base.h"
#include "oleaut/variant.h"

namespace runctl::options {

class OptionHost {
 public:
  virtual ~OptionHost() = default;
  virtual void CallNotify(LONG id, const VARIANT& v1, const VARIANT& v2) = 0;
  virtual bool DebugMode() = 0;
  // The execution commands.
  virtual HRESULT GetStepMode(LONG& mode) = 0;
  virtual HRESULT SetStepMode(LONG mode) = 0;
  virtual HRESULT GetBreakOnReset(LONG& value) = 0;
  virtual HRESULT SetBreakOnReset(LONG value) = 0;
  virtual HRESULT GetResetPinOutput(LONG& value) = 0;
  virtual HRESULT SetResetPinOutput(LONG value) = 0;
  // The trace memory's size (0: none).
  virtual LONG TraceMemorySize() = 0;
  // The Kavel target's map error action (-1: no such setting).
  virtual LONG GetMapErrorAction() = 0;
  virtual HRESULT SetMapErrorAction(LONG value) = 0;
  // The execution service's stop script file.
  virtual std::string StopScriptFile() = 0;
  virtual void SetStopScriptFile(const std::string& path) = 0;
  // The active profile.
  virtual LONG GetProfileInt(const std::string& section, const std::string& key, LONG fallback) = 0;
  virtual void WriteProfileString(const std::string& section, const std::string& key, const std::string& value) = 0;
  virtual void SetProfileModified() = 0;
  // The debugger manager's message with a text parameter.
  virtual void ShowErrorMessage(LONG code, const std::string& parameter) = 0;
  // The error display rule of a failed command.
  virtual void ShowFailure(HRESULT hr) = 0;
  virtual bool FileExists(const std::string& path) = 0;
  // A help topic of the active CPU family's help file.
  virtual void ShowHelp(const std::string& topic) = 0;
};

// The notification around the option sheet (value 0 before, 1 after).
inline constexpr LONG kNotifyOptionPages = 0x2100;
// A missing stop script file.
inline constexpr LONG kMissingStopScript = static_cast<LONG>(0xE10B4100);

// The stop script file: empty or an existing file, written to the active
// profile's "Execution"/"StopScriptFile" and given to the service;
// kMissingStopScript when the file does not exist (nothing written).
HRESULT SetStopScript(OptionHost& host, const std::string& path);

}  // namespace runctl::options
