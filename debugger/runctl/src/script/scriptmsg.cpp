#include "script/scriptmsg.h"

namespace runctl::script {

void ScriptMessages::Numbered(LONG code, UINT text) {
  const std::string value = sink_.Text(text);
  sink_.AddMessage(source_, object_, &value, code);
}

void ScriptMessages::Failure(HRESULT hr) {
  std::string text = sink_.ErrorText(hr);
  if (text.empty()) text = sink_.Text(kFailedText);
  sink_.AddMessage(source_, object_, &text, FailureCode(hr));
}

HRESULT ScriptMessages::Check(HRESULT hr) {
  if (hr == S_OK) return S_OK;
  if (FAILED(hr)) Failure(hr);
  return E_FAIL;
}

}  // namespace runctl::script
