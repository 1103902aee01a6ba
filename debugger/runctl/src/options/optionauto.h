// The script object "DebuggerOptionAuto": the debugger options as scripts
// read and set them; most go to the add-ins that own them, the execution
// settings are RunCtl's.
#pragma once

#include <string>

#include "com/server.h"
#include "oleaut/dispkit.h"
#include "options/optionhost.h"
#include "script/scriptmsg.h"

namespace runctl::options {

// A put and get pair of a forwarded option, in slot order.
#define RUNCTL_OPTION_PAIR(Name)                 \
  virtual HRESULT put_##Name(VARIANT value) = 0; \
  virtual HRESULT get_##Name(VARIANT* value) = 0;

struct IDebuggerOptionAuto : public IDispatch {
  RUNCTL_OPTION_PAIR(DisplayDataTips)
  RUNCTL_OPTION_PAIR(DisplayRadix)
  RUNCTL_OPTION_PAIR(DisplayUnderLine)
  RUNCTL_OPTION_PAIR(UnderLineWidth)
  RUNCTL_OPTION_PAIR(UnderLineColorRed)
  RUNCTL_OPTION_PAIR(UnderLineColorGreen)
  RUNCTL_OPTION_PAIR(UnderLineColorBlue)
  RUNCTL_OPTION_PAIR(WindowRecylceFunction)
  RUNCTL_OPTION_PAIR(DisplayMachineCode)
  RUNCTL_OPTION_PAIR(CheckMachineCodeLength)
  RUNCTL_OPTION_PAIR(BrowseMix)
  virtual HRESULT get_ProtectMemoryMaps(IDispatch** maps) = 0;
  virtual HRESULT put_ExecuteMode(SHORT mode) = 0;
  virtual HRESULT get_ExecuteMode(SHORT* mode) = 0;
  virtual HRESULT put_ExecuteOptionText(BSTR path) = 0;
  virtual HRESULT get_ExecuteOptionText(BSTR* path) = 0;
  virtual HRESULT put_ResetOption(BSTR text) = 0;
  virtual HRESULT get_ResetOption(BSTR* text) = 0;
  RUNCTL_OPTION_PAIR(BreakServerOptionA)
  RUNCTL_OPTION_PAIR(BreakServerOptionB)
  virtual HRESULT put_Notation(SHORT value) = 0;
  virtual HRESULT get_Notation(SHORT* value) = 0;
  virtual HRESULT put_ResetAction(BSTR text) = 0;
  virtual HRESULT get_ResetAction(BSTR* text) = 0;
  virtual HRESULT put_ResetAction2(BSTR text) = 0;
  virtual HRESULT get_ResetAction2(BSTR* text) = 0;

 protected:
  ~IDebuggerOptionAuto() = default;
};

#undef RUNCTL_OPTION_PAIR

inline constexpr IID IID_IDebuggerOptionAuto = zc::MakeGuid("{B0B3905E-707A-415E-8707-6C4F237A7DA0}");
inline constexpr CLSID CLSID_DebuggerOptionAuto = zc::MakeGuid("{C5564B3E-FD83-4530-9475-2D6B3876464F}");

const zo::DispatchTable& DispatchTableOf(IDebuggerOptionAuto*);

// The option partners: the source editor's option object and the
// breakpoint and watch window services, asked for each call.
inline constexpr const char* kSourceOptions = "TextDesk.DebuggerOptionSourceAuto";
inline constexpr const char* kBreakService = "StopView.Service";
inline constexpr const char* kWatchService = "ExprView.Service";

class OptionAutoHost : public OptionHost, public script::ScriptSink {
 public:
  // A partner by name (counted; null when missing).
  virtual IDispatch* Partner(const char* name) = 0;
  // The protected-memory-map collection (counted; null when none).
  virtual IDispatch* ProtectMemoryMaps() = 0;
};

// The name tables: value for a text (no case; fallback when not found)
// and text for a value (none when not in the table).
LONG ResetActionValue(const std::string& text, bool second);
bool ResetActionText(LONG value, bool second, std::string& text);

class CDebuggerOptionAuto : public zc::ComClass<CDebuggerOptionAuto, zo::DispatchImpl<IDebuggerOptionAuto>> {
 public:
  void Attach(OptionAutoHost* host) { host_ = host; }

#define RUNCTL_OPTION_FORWARD(Name, Partner)                                        \
  HRESULT put_##Name(VARIANT value) override { return Put(Partner, #Name, value); } \
  HRESULT get_##Name(VARIANT* value) override { return Get(Partner, #Name, value); }
  RUNCTL_OPTION_FORWARD(DisplayDataTips, kSourceOptions)
  RUNCTL_OPTION_FORWARD(DisplayRadix, kSourceOptions)
  RUNCTL_OPTION_FORWARD(DisplayUnderLine, kSourceOptions)
  RUNCTL_OPTION_FORWARD(UnderLineWidth, kSourceOptions)
  RUNCTL_OPTION_FORWARD(UnderLineColorRed, kSourceOptions)
  RUNCTL_OPTION_FORWARD(UnderLineColorGreen, kSourceOptions)
  RUNCTL_OPTION_FORWARD(UnderLineColorBlue, kSourceOptions)
  RUNCTL_OPTION_FORWARD(WindowRecylceFunction, kSourceOptions)
  RUNCTL_OPTION_FORWARD(DisplayMachineCode, kSourceOptions)
  RUNCTL_OPTION_FORWARD(CheckMachineCodeLength, kSourceOptions)
  RUNCTL_OPTION_FORWARD(BrowseMix, kSourceOptions)
  RUNCTL_OPTION_FORWARD(BreakServerOptionA, kBreakService)
  RUNCTL_OPTION_FORWARD(BreakServerOptionB, kBreakService)
#undef RUNCTL_OPTION_FORWARD

  HRESULT get_ProtectMemoryMaps(IDispatch** maps) override;
  HRESULT put_ExecuteMode(SHORT mode) override;
  HRESULT get_ExecuteMode(SHORT* mode) override;
  HRESULT put_ExecuteOptionText(BSTR path) override;
  HRESULT get_ExecuteOptionText(BSTR* path) override;
  HRESULT put_ResetOption(BSTR text) override;
  HRESULT get_ResetOption(BSTR* text) override;
  HRESULT put_Notation(SHORT value) override;
  HRESULT get_Notation(SHORT* value) override;
  HRESULT put_ResetAction(BSTR text) override { return PutResetAction(text, false); }
  HRESULT get_ResetAction(BSTR* text) override { return GetResetAction(text, false); }
  HRESULT put_ResetAction2(BSTR text) override { return PutResetAction(text, true); }
  HRESULT get_ResetAction2(BSTR* text) override { return GetResetAction(text, true); }

 private:
  // The partner's property of the same name; E_POINTER without it.
  HRESULT Put(const char* partner, const char* name, const VARIANT& value);
  HRESULT Get(const char* partner, const char* name, VARIANT* value);
  HRESULT PutResetAction(BSTR text, bool second);
  HRESULT GetResetAction(BSTR* text, bool second);
  script::ScriptMessages Messages();

  OptionAutoHost* host_ = nullptr;
};

}  // namespace runctl::options

ZC_DECLARE_INTERFACE(runctl::options::IDebuggerOptionAuto, IDispatch, runctl::options::IID_IDebuggerOptionAuto);
