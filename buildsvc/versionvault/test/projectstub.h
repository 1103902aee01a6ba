// A project service for the tests: get_ProjectData answers from a table
// keyed by code and project name; every other member answers E_NOTIMPL.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "logpane/servicestub.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "projhub/iservice.h"
#include "projhub/servicestub.h"

namespace vaulttest {

// IUnknown and IDispatch of a double that lives in the test: answers the
// one interface, counts nothing.
template <class I, const IID& Iid>
class StubObject : public I {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    *ppv = (riid == IID_IUnknown || riid == IID_IDispatch || riid == Iid) ? static_cast<I*>(this) : nullptr;
    return *ppv ? S_OK : E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
};

class ProjectServiceStub : public StubObject<projhub::ServiceStub, projhub::IID_IService> {
 public:
  // (code, project name) -> answer; a missing entry answers an empty text.
  std::map<std::pair<LONG, std::string>, std::string> answers;

  HRESULT get_ProjectData(LONG code, VARIANT project, VARIANT, BSTR* result) override {
    std::string name;
    if (project.vt == VT_BSTR && project.bstrVal) name = zo::AnsiFromBstr(project.bstrVal);
    auto it = answers.find({code, name});
    *result = zo::BstrFromAnsi(it == answers.end() ? std::string() : it->second);
    return S_OK;
  }
};

// The output window: keeps the lines written to each tab.
class OutputRecorder : public StubObject<logpane::ServiceStub, logpane::IID_IService> {
 public:
  std::vector<std::string> lines;  // "<tab>|<text>"
  HRESULT OutputLine(BSTR tab, BSTR, LONG, LONG, BSTR text, LONG) override {
    lines.push_back(zo::AnsiFromBstr(tab) + "|" + zo::AnsiFromBstr(text));
    return S_OK;
  }
};

}  // namespace vaulttest
