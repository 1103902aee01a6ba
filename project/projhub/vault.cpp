// The version-control service ("VersionVault.Service") as the model's
// vault and archive-status back end: bound through the host on demand at
// each call, so the service may come and go; every call fails while the
// host has none.
#include "vault.h"

#include <string>
#include <vector>

#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "projhub/pathhelpers.h"
#include "shell.h"

namespace projhub {

namespace {

constexpr const char* kVaultServiceName = "VersionVault.Service";

// The service object, or NULL; the caller releases it.
IDispatch* VaultObject() { return HostObject(kVaultServiceName); }

// A list member (CheckOut, CheckIn, CancelCheckOut) on the files: S_OK when
// the service answers 0.
HRESULT CallWithList(const char* member, const std::vector<std::string>& files) {
  IDispatch* object = VaultObject();
  if (!object) return E_FAIL;
  SAFEARRAY* array = nullptr;
  VARIANT list;
  VariantInit(&list);
  list.vt = VT_BYREF | VT_ARRAY | VT_BSTR;
  list.pparray = &array;
  StringArrayToSafeArray(&list, files);
  // Passed by reference: a service that takes the list over clears it.
  CComVariant result;
  const HRESULT hr = zo::Invoke(object, member, DISPATCH_METHOD, {list}, &result);
  if (array) SafeArrayDestroy(array);
  object->Release();
  return hr == S_OK ? S_OK : E_FAIL;
}

// A one-file question (GetFileInfo, QueryFileStatus); the answer's text.
HRESULT Ask(const char* member, const std::string& file, std::string& text) {
  text.clear();
  IDispatch* object = VaultObject();
  if (!object) return E_FAIL;
  CComVariant name(file.c_str()), answer;
  const HRESULT hr = zo::Invoke(object, member, DISPATCH_METHOD, {name}, &answer);
  object->Release();
  if (hr != S_OK || answer.vt != VT_BSTR || !answer.bstrVal) return hr == S_OK ? S_FALSE : hr;
  text = zo::AnsiFromBstr(answer.bstrVal);
  return S_OK;
}

}  // namespace

HRESULT CVaultBinding::CheckOut(const std::vector<std::string>& files) { return CallWithList("CheckOut", files); }
HRESULT CVaultBinding::CheckIn(const std::vector<std::string>& files) { return CallWithList("CheckIn", files); }
HRESULT CVaultBinding::CancelCheckOut(const std::vector<std::string>& files) {
  return CallWithList("CancelCheckOut", files);
}
HRESULT CVaultBinding::QueryFileStatus(const std::string& file, std::string& holder) {
  return Ask("QueryFileStatus", file, holder);
}
HRESULT CVaultBinding::GetFileInfo(BSTR file, BSTR* answer) { return AskBstr("GetFileInfo", file, answer); }
HRESULT CVaultBinding::QueryFileStatus(BSTR file, BSTR* answer) { return AskBstr("QueryFileStatus", file, answer); }

HRESULT CVaultBinding::AskBstr(const char* member, BSTR file, BSTR* answer) {
  *answer = nullptr;
  std::string text;
  const HRESULT hr = Ask(member, zo::AnsiFromBstr(file), text);
  if (hr != S_OK) return S_FALSE;
  *answer = zo::BstrFromAnsi(text);
  return S_OK;
}

CVaultBinding& VaultBinding() {
  static CVaultBinding binding;
  return binding;
}

}  // namespace projhub
