// A file template object in a sandbox, with the host's objects faked.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "com/comptr.h"
#include "filetemplate.h"
#include "kitbag/program.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "testkit/dialogs.h"
#include "testkit/sandbox.h"
#include "wizardfakes.h"

namespace fwtest {

class FileWizardFixture : public zt::SandboxTest {
 protected:
  void Start(filewizard::Flavor flavor, const char* resources) {
    sandbox().writeFile("inst/bin/zelt.exe", "");
    sandbox().writeFile("inst/Config/Builder/Template/Vorn/Vorn.INI", "[SYSTEM]\nDisplayName=Vorn Family\n");
    KbgSetProgramPath("C:\\inst\\bin\\zelt.exe");
    ASSERT_TRUE(wizardkit::UseResourceLibrary(resources));
    filewizard::ConfigureLibrary(flavor);
    app_.Offer("Zelt.Workspace", &workspace_);
    app_.Offer("TreeDesk.Service", &fileView_);
    app_.Offer("FaultHelp.Service", &faultHelp_);
    app_.Offer("ProjHub.Service", &projects_);
    fileView_.On("GetSelectedItem", [this](std::vector<VARIANT*>& args, VARIANT*) {
      wiztest::SetOutLong(args[0], selectedKind_);
      wiztest::SetOutText(args[1], selected_);
      return S_OK;
    });
    fileView_.On("AddFile", [this](std::vector<VARIANT*>&, VARIANT*) { return addAnswer_; });
    fileView_.On("LastErrorCode", [this](std::vector<VARIANT*>&, VARIANT* result) {
      result->vt = VT_I4;
      result->lVal = lastError_;
      return S_OK;
    });
    ASSERT_EQ(filewizard::CFileTemplate::CreateComObject(nullptr, IID_IDispatch, reinterpret_cast<void**>(&object_)),
              S_OK);
    ASSERT_EQ(zo::Invoke(object_.Get(), 6, DISPATCH_PROPERTYPUT, {CComVariant(static_cast<IUnknown*>(&app_))}), S_OK);
    log_.clear();
    zui::ClearMessageBoxes();
  }
  void TearDown() override {
    object_.Reset();
    KbgSetProgramPath("");
    zt::SandboxTest::TearDown();
  }
  // The File page's puts, in the host's order, then CreateFile(kind).
  bool Create(LONG kind, const char* name, const char* folder, bool add = false, const char* project = "") {
    zo::Invoke(object_.Get(), 1, DISPATCH_PROPERTYPUT, {CComVariant(name)});
    zo::Invoke(object_.Get(), 2, DISPATCH_PROPERTYPUT, {CComVariant(folder)});
    zo::Invoke(object_.Get(), 7, DISPATCH_PROPERTYPUT, {CComVariant(static_cast<BYTE>(add ? 1 : 0))});
    zo::Invoke(object_.Get(), 3, DISPATCH_PROPERTYPUT, {CComVariant(project)});
    CComVariant answer;
    EXPECT_EQ(zo::Invoke(object_.Get(), 8, DISPATCH_METHOD, {CComVariant(kind)}, &answer), S_OK);
    return answer.vt == VT_BOOL && answer.boolVal == VARIANT_TRUE;
  }
  std::string KindName(LONG kind) {
    BSTR name = nullptr;
    LONG bitmap = 0;
    VARIANT args[3];
    for (VARIANT& v : args) VariantInit(&v);
    args[2].vt = VT_BSTR | VT_BYREF;
    args[2].pbstrVal = &name;
    args[1].vt = VT_I4 | VT_BYREF;
    args[1].plVal = &bitmap;
    args[0].vt = VT_I4;
    args[0].lVal = kind;
    DISPPARAMS params{args, nullptr, 3, 0};
    lastHr_ = object_->Invoke(9, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    std::string text = zo::AnsiFromBstr(name);
    SysFreeString(name);
    return text;
  }
  LONG KindCount() {
    CComVariant value;
    zo::Invoke(object_.Get(), 4, DISPATCH_PROPERTYGET, {}, &value);
    return value.lVal;
  }

  wiztest::CallLog log_;
  wiztest::ScriptedObject workspace_{&log_, "Workspace."};
  wiztest::ScriptedObject fileView_{&log_, "TreeDesk."};
  wiztest::ScriptedObject faultHelp_{&log_, "FaultHelp."};
  wiztest::ScriptedObject projects_{&log_, "ProjHub."};
  wiztest::FakeApp app_{&log_};
  zc::ComPtr<IDispatch> object_;
  LONG selectedKind_ = -1;
  std::string selected_;
  HRESULT addAnswer_ = S_OK;
  LONG lastError_ = 0;
  HRESULT lastHr_ = S_OK;
};

}  // namespace fwtest
