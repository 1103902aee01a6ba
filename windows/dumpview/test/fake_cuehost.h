// The script host's service for the memory window's tests.
#pragma once

#include <cctype>
#include <cstdint>
#include <initializer_list>
#include <functional>
#include <string>
#include <vector>

#include "cuehost/service.h"
#include "oleaut/bstr.h"
#include "testkit/fakedispatch.h"

namespace dvtest {

// The script host: its script state, the numbers it evaluates and the
// messages it is given.
class FakeScriptHost : public zt::FakeDispatch<cuehost::IService> {
 public:
  FakeScriptHost() : zt::FakeDispatch<cuehost::IService>(cuehost::IID_IService) {}
  std::function<SHORT()> state = [] { return cuehost::kScriptRunning; };
  HRESULT get_ScriptState(SHORT* s) override {
    *s = state();
    return S_OK;
  }
  // The script's output lines.
  std::vector<std::string> output;
  // Called after each output line (a stop request, say).
  std::function<void()> onOutput;
  HRESULT AddLogString(BSTR text) override {
    output.push_back(zo::AnsiFromBstr(text));
    if (onOutput) onOutput();
    return S_OK;
  }
  // Texts of the form "=<number>" evaluate; others are refused.
  HRESULT GetLongValue(VARIANT value, LONG* result) override {
    if (value.vt != VT_BSTR) return E_FAIL;
    const std::string text = zo::AnsiFromBstr(value.bstrVal);
    if (text.empty() || text[0] != '=') return E_FAIL;
    *result = static_cast<LONG>(std::stoul(text.substr(1), nullptr, 0));
    return S_OK;
  }
  HRESULT ClearOutput() override { return E_NOTIMPL; }
  HRESULT SaveOutput(BSTR) override { return E_NOTIMPL; }
  HRESULT StopScript(LONG) override { return E_NOTIMPL; }
  HRESULT Wait(ULONG) override { return E_NOTIMPL; }
  HRESULT get_BeepOnEnd(SHORT*) override { return E_NOTIMPL; }
  HRESULT put_BeepOnEnd(SHORT) override { return E_NOTIMPL; }
  std::vector<std::uint32_t> messages;
  HRESULT AddMessage(const GUID*, BSTR, BSTR, BSTR, LONG, LONG code, VARIANT_BOOL) override {
    messages.push_back(static_cast<std::uint32_t>(code));
    return S_OK;
  }
  HRESULT RunScriptFile(BSTR) override { return E_NOTIMPL; }
  // File names: folder + name; refused when the name is empty, without a
  // folder, or its extension is not among the allowed ones.
  std::string folder;
  HRESULT GetLogFilePath(BSTR name, BSTR* path) override { return Complete(name, {"txt", "csv", "prn"}, path); }
  HRESULT GetCueFilePath(BSTR name, BSTR* path) override { return Complete(name, {"zis"}, path); }
  HRESULT GetFullPathName(BSTR, BSTR*) override { return E_NOTIMPL; }
  HRESULT GetErrorText(LONG, BSTR*) override { return E_NOTIMPL; }

 private:
  HRESULT Complete(BSTR name, std::initializer_list<const char*> allowed, BSTR* path) {
    const std::string text = zo::AnsiFromBstr(name);
    const std::size_t dot = text.rfind('.');
    if (folder.empty() || text.empty()) return E_FAIL;
    std::string ext = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* a : allowed)
      if (ext == a) {
        *path = zo::BstrFromAnsi(folder + "/" + text);
        return S_OK;
      }
    return E_FAIL;
  }
};

}  // namespace dvtest
