// The output window's and the script host's service objects for tests:
// each records what it was given.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "com/server.h"
#include "oleaut/dispkit.h"

namespace dbgfake {

struct OutputLine {
  std::string tab;
  long kind = 0;
  std::uint32_t code = 0;
  std::string text;
  std::string module;
};

class FakeLogPane : public zc::ComClass<FakeLogPane, zo::DispatchImpl<IDispatch, FakeLogPane>> {
 public:
  std::vector<OutputLine> lines;
  // Called before each line is kept (on the caller's thread).
  std::function<void()> onOutput;
  HRESULT OutputMessage(BSTR tab, LONG kind, LONG code, BSTR text, BSTR module);
  HRESULT QueryInterfaceExtra(REFIID riid, void** ppv);
};

struct ScriptMessage {
  std::string source;
  std::string text;
  std::uint32_t code = 0;
  short output = 0;
  bool hasInterface = false;
};

class FakeCueHost : public zc::ComClass<FakeCueHost, zo::DispatchImpl<IDispatch, FakeCueHost>> {
 public:
  bool scriptRunning = false;
  // PutScriptValue answers S_FALSE for texts unless a value is given here.
  std::vector<std::pair<std::string, std::int32_t>> expressions;
  std::vector<ScriptMessage> messages;
  std::vector<std::string> outputLines;

  HRESULT get_ScriptState(SHORT* state);
  HRESULT PutScriptValue(VARIANT value, LONG* result);
  HRESULT AddMessage(BYTE* iid, BSTR source, BSTR text, BSTR helpFile, LONG helpContext, LONG code, SHORT output);
  HRESULT OutputText(BSTR text);
  // Script file names: "GetOutputFilePath" takes txt, csv and prn,
  // "GetCueFilePath" zis (no case); the path is scriptFolder + name.
  // Others answer E_FAIL.
  std::string scriptFolder;
  // A name without extension, or ending in ".", gets the first extension.
  bool completeExtensions = false;
  HRESULT GetOutputFilePath(BSTR name, BSTR* path);
  HRESULT GetCueFilePath(BSTR name, BSTR* path);
  // The texts of server codes ("" for others).
  std::map<std::uint32_t, std::string> errorTexts;
  HRESULT GetErrorText(LONG code, BSTR* text);
  std::vector<std::string> logLines;
  HRESULT AddLogString(BSTR text);
  HRESULT QueryInterfaceExtra(REFIID riid, void** ppv);
};

const zo::DispatchTable& DispatchTableOf(FakeLogPane*);
const zo::DispatchTable& DispatchTableOf(FakeCueHost*);

}  // namespace dbgfake
