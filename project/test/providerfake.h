// A source-control provider for the tests: answers the list query from a
// table and counts the calls that act on files.
#pragma once

#include <string>
#include <vector>

#include "hostfake.h"
#include "oleaut/safearray.h"
#include "projhub/pathhelpers.h"
#include "versionvault/provider.h"

namespace projhubtest {

class FakeProvider : public FakeCom<versionvault::IProvider> {
 public:
  FakeProvider() : FakeCom(versionvault::IID_IProvider) {}
  std::vector<LONG> words;
  std::vector<std::string> names;
  int calls = 0;
  HRESULT get_IsActive(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT RunSourceControl() override { return E_NOTIMPL; }
  HRESULT OpenSourceControlProject(BSTR, BSTR, BSTR, BSTR) override { return E_NOTIMPL; }
  HRESULT BindSourceControlProject(BSTR, BSTR, BSTR, BSTR) override { return E_NOTIMPL; }
  HRESULT CloseSourceControlProject() override { return E_NOTIMPL; }
  HRESULT QueryFileStatus(BSTR, LONG*) override { return E_NOTIMPL; }
  HRESULT CheckOut(VARIANT, VARIANT, VARIANT) override { return ++calls, S_OK; }
  HRESULT CheckIn(VARIANT, VARIANT, VARIANT) override { return ++calls, S_OK; }
  HRESULT UndoCheckOut(VARIANT, VARIANT, VARIANT) override { return ++calls, S_OK; }
  HRESULT AddFiles(VARIANT, VARIANT, VARIANT) override { return ++calls, S_OK; }
  HRESULT QueryFilesStatus(VARIANT projects, VARIANT, VARIANT, VARIANT statuses) override {
    ++calls;
    names.clear();
    projhub::SafeArrayToStringArray(&projects, names);
    SAFEARRAY* out = *statuses.pparray;
    LONG* data = nullptr;
    SafeArrayAccessData(out, reinterpret_cast<void**>(&data));
    for (std::size_t i = 0; i < words.size() && i < out->rgsabound[0].cElements; ++i) data[i] = words[i];
    SafeArrayUnaccessData(out);
    return S_OK;
  }
  HRESULT ShowSetup() override { return E_NOTIMPL; }
  HRESULT get_IsConfigured(VARIANT_BOOL*) override { return E_NOTIMPL; }
};

}  // namespace projhubtest
