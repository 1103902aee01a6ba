// The world of TextDesk's tests: a sandbox whose configuration folder is
// C:\Config\Addins\textdesk\, TextDesk's resource library, a host
// application object that records what the editor asks of it and a status
// bar object that records the pane layouts.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "addin/addin.h"
#include "addin/appstub.h"
#include "com/comptr.h"
#include "com/server.h"
#include "scribeconf_support.h"
#include "textdesk/profile.h"
#include "zelt/statusbar.h"

namespace textdesk_test {

class FakeStatusBar : public zc::ComClass<FakeStatusBar, zelt::IStatusBarEx> {
 public:
  std::vector<std::pair<LONG, std::vector<LONG>>> layouts;  // owner, ids
  std::vector<LONG> restored;

  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
  HRESULT SetIndicatorsEx(LONG set, LONG* ids, LONG count, LONG* result) override {
    layouts.push_back({set, std::vector<LONG>(ids, ids + count)});
    *result = 1;
    return S_OK;
  }
  HRESULT AddPane(LONG, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT DelPane(LONG, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT RestorePane(LONG set, LONG* result) override {
    restored.push_back(set);
    *result = 1;
    return S_OK;
  }
  HRESULT SetPaneText(LONG, LONG, BSTR, LONG*) override { return E_NOTIMPL; }
  HRESULT SetTipText(LONG, LONG, BSTR, LONG*) override { return E_NOTIMPL; }
  HRESULT SetIcon(LONG, LONG, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT SetPaneStyle(LONG, LONG, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT AddPaneShare(BSTR, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT DelPaneShare(BSTR, LONG*) override { return E_NOTIMPL; }
  HRESULT SetPaneTextShare(BSTR, BSTR, LONG*) override { return E_NOTIMPL; }
  HRESULT SetTipTextShare(BSTR, BSTR, LONG*) override { return E_NOTIMPL; }
  HRESULT SetIconShare(BSTR, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT SetPaneStyleShare(BSTR, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT GetFunctionIdByName(BSTR, LONG*, VARIANT*) override { return E_NOTIMPL; }
  HRESULT GetFunctionParams(LONG, VARIANT*, VARIANT*) override { return E_NOTIMPL; }
  HRESULT CallFunction(LONG, VARIANT, VARIANT*, VARIANT*) override { return E_NOTIMPL; }
};

class FakeApp : public zc::ComClass<FakeApp, zaddin::ApplicationStub> {
 public:
  zc::ComPtr<IDispatch> statusBar;                       // answered for "Zelt.StatusBarEx"
  std::map<std::string, zc::ComPtr<IDispatch>> objects;  // further objects by name
  std::string workspacePath;
  std::vector<LONG> activeDockWrites;
  std::vector<std::string> lookups;

  HRESULT get_HelpFilePath(BSTR* pVal) override;
  HRESULT put_ActiveDockWnd(LONG newVal) override {
    activeDockWrites.push_back(newVal);
    return S_OK;
  }
  HRESULT get_Object(BSTR name, IDispatch** result) override;
  HRESULT get_WorkspacePath(BSTR* path) override {
    *path = zo::BstrFromAnsi(workspacePath);
    return S_OK;
  }
  std::string workfolderPath;
  HRESULT get_WorkfolderPath(BSTR* path) override {
    *path = zo::BstrFromAnsi(workfolderPath);
    return S_OK;
  }
  LONG activeDock = 0;  // what ActiveDockWnd answers
  HRESULT get_ActiveDockWnd(LONG* value) override {
    *value = activeDock;
    return S_OK;
  }
};

// The sandbox of ConfTest with TextDesk's resources, a fresh settings
// object and the fake host connected under cookie 7.
class TextDeskTest : public scribeconf_test::ConfTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Writes TextDeskEng.INI and makes a new settings object that reads it.
  void UseProfile(const std::string& text);

  zc::ComPtr<zc::ComObject<FakeApp>> app_;
  zc::ComPtr<zc::ComObject<FakeStatusBar>> statusBar_;
};

}  // namespace textdesk_test
