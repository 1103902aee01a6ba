// Messages of RunCtl's script objects to the script host, and the result
// rule every member applies after a partner call.
#pragma once

#include <string>

#include "com/base.h"

namespace runctl::script {

// The script host's own messages (their texts come from the script host).
inline constexpr LONG kBadArgument = static_cast<LONG>(0x4100A001);
inline constexpr LONG kNeedsDebugMode = static_cast<LONG>(0x4100A004);
// The target and timer objects' own: a bad parameter, and debug mode
// needed (by Show of the target object, by any other member).
inline constexpr LONG kParameterMessage = static_cast<LONG>(0x41000001);
inline constexpr LONG kShowNeedsDebugMode = static_cast<LONG>(0x41000004);
inline constexpr LONG kMemberNeedsDebugMode = static_cast<LONG>(0x41000006);
// RunCtl's failure text when the script host has none for a code.
inline constexpr UINT kFailedText = 11363;

// The script host's message member, error texts and RunCtl's strings.
class ScriptSink {
 public:
  virtual ~ScriptSink() = default;
  // text null: no text (the script host supplies its own).
  virtual void AddMessage(const GUID& source, const std::string& object, const std::string* text, LONG code) = 0;
  virtual std::string ErrorText(LONG code) = 0;
  virtual std::string Text(UINT id) = 0;
};

// One script object's messages: its class and name go with every message.
class ScriptMessages {
 public:
  ScriptMessages(ScriptSink& sink, const GUID& source, const char* object)
      : sink_(sink), source_(source), object_(object) {}

  // A message whose text the script host supplies.
  void Own(LONG code) { sink_.AddMessage(source_, object_, nullptr, code); }
  // A numbered message with RunCtl's string.
  void Numbered(LONG code, UINT text);
  // A failed call: 0x410B0000 with the low word, the script host's text for
  // the code (RunCtl's failure text when it has none).
  void Failure(HRESULT hr);
  // S_OK passes; anything else is E_FAIL, a failure reported first.
  HRESULT Check(HRESULT hr);
  // Any success is S_OK; a failure is reported and answered as by Check.
  HRESULT Succeeded(HRESULT hr) { return FAILED(hr) ? Check(hr) : S_OK; }
  // The message and E_FAIL.
  HRESULT Refuse(LONG code) {
    Own(code);
    return E_FAIL;
  }

 private:
  ScriptSink& sink_;
  GUID source_;
  std::string object_;
};

// RunCtl's message code for a failed call.
inline LONG FailureCode(HRESULT hr) { return static_cast<LONG>(0x410B0000u | (static_cast<ULONG>(hr) & 0xFFFFu)); }

}  // namespace runctl::script
