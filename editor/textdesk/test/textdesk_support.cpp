#include "textdesk_support.h"

#include "oleaut/bstr.h"
#include "testkit/dialogs.h"
#include "win/module.h"

namespace textdesk_test {

HRESULT FakeApp::get_HelpFilePath(BSTR* pVal) {
  *pVal = zo::BstrFromAnsi("C:\\Help\\Zelt.chm");
  return S_OK;
}

HRESULT FakeApp::get_Object(BSTR name, IDispatch** result) {
  const std::string text = zo::AnsiFromBstr(name);
  lookups.push_back(text);
  *result = nullptr;
  if (text == "Zelt.StatusBarEx" && statusBar) {
    statusBar->AddRef();
    *result = statusBar.Get();
    return S_OK;
  }
  const auto it = objects.find(text);
  if (it != objects.end() && it->second) {
    it->second->AddRef();
    *result = it->second.Get();
    return S_OK;
  }
  return E_FAIL;
}

void TextDeskTest::SetUp() {
  ConfTest::SetUp();
  static const bool attached = [] {
    HMODULE resources = LoadLibraryA(TEXTDESK_RES_MODULE);
    return resources && zaddin::AddinProcessAttach(resources);
  }();
  ASSERT_TRUE(attached);
  zui::ClearMessageBoxes();
  SetProFile(nullptr);
  statusBar_ = zc::MakeObject<FakeStatusBar>();
  app_ = zc::MakeObject<FakeApp>();
  app_->statusBar = static_cast<IDispatch*>(statusBar_.Get());
  zaddin::State().app = app_.Get();
  zaddin::State().cookie = 7;
}

void TextDeskTest::TearDown() {
  zaddin::State().app = nullptr;
  SetProFile(nullptr);
  if (app_) app_->statusBar = nullptr;
  app_ = nullptr;
  statusBar_ = nullptr;
  ConfTest::TearDown();
}

void TextDeskTest::UseProfile(const std::string& text) {
  WriteProfile("TextDeskEng.INI", text);
  Reload();
  SetProFile(nullptr);
}

}  // namespace textdesk_test
