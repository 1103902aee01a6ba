// The script host's service for the memory window's tests.
#pragma once

#include <cstdint>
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
  HRESULT AddLogString(BSTR) override { return E_NOTIMPL; }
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
  HRESULT GetLogFilePath(BSTR, BSTR*) override { return E_NOTIMPL; }
  HRESULT GetCueFilePath(BSTR, BSTR*) override { return E_NOTIMPL; }
  HRESULT GetFullPathName(BSTR, BSTR*) override { return E_NOTIMPL; }
  HRESULT GetErrorText(LONG, BSTR*) override { return E_NOTIMPL; }
};

}  // namespace dvtest
