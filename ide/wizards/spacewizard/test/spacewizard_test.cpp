// SpaceWizard's template object: the workspace path, the host's calls and
// the kind's name and bitmap.
#include <gtest/gtest.h>

#include "com/comptr.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "wizardfakes.h"
#include "workspacetemplate.h"

namespace {

using spacewizard::CWorkspaceTemplate;

class SpaceWizardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app_.Offer("Zelt.Workspace", &workspace_);
    ASSERT_EQ(CWorkspaceTemplate::CreateComObject(nullptr, IID_IDispatch, reinterpret_cast<void**>(&object_)), S_OK);
    ASSERT_EQ(zo::Invoke(object_.Get(), 5, DISPATCH_PROPERTYPUT, {CComVariant(static_cast<IUnknown*>(&app_))}), S_OK);
  }
  bool Create(const char* folder, const char* name) {
    zo::Invoke(object_.Get(), 1, DISPATCH_PROPERTYPUT, {CComVariant(name)});
    zo::Invoke(object_.Get(), 2, DISPATCH_PROPERTYPUT, {CComVariant(folder)});
    CComVariant answer;
    EXPECT_EQ(zo::Invoke(object_.Get(), 6, DISPATCH_METHOD, {CComVariant(static_cast<LONG>(5))}, &answer), S_OK);
    return answer.vt == VT_BOOL && answer.boolVal == VARIANT_TRUE;
  }

  wiztest::CallLog log_;
  wiztest::ScriptedObject workspace_{&log_};
  wiztest::FakeApp app_{&log_};
  zc::ComPtr<IDispatch> object_;
};

TEST_F(SpaceWizardTest, CreatesOpensAndSavesTheWorkspaceWhateverTheKind) {
  EXPECT_TRUE(Create("C:\\work\\", "demo"));
  EXPECT_EQ(log_, (wiztest::CallLog{"CreateWorkspaceFile(C:\\work\\demo)", "OpenWorkspace(C:\\work\\demo)",
                                    "SaveWorkspace(C:\\work\\demo)"}))
      << wiztest::Joined(log_);
}

TEST_F(SpaceWizardTest, FolderFormsGiveOnePath) {
  for (const char* folder : {"C:\\work\\", "C:\\work", "C:\\\\work\\\\"})
    EXPECT_EQ(CWorkspaceTemplate::WorkspacePath(folder, "demo"), "C:\\work\\demo") << folder;
}

TEST_F(SpaceWizardTest, RefusedCreationAnswersFalseAndGoesNoFurther) {
  workspace_.Answer("CreateWorkspaceFile", S_OK, false);
  EXPECT_FALSE(Create("C:\\work\\", "demo"));
  EXPECT_EQ(log_, (wiztest::CallLog{"CreateWorkspaceFile(C:\\work\\demo)"}));
}

TEST_F(SpaceWizardTest, WithoutTheWorkspaceObjectCreationFails) {
  wiztest::FakeApp bare(&log_);
  zo::Invoke(object_.Get(), 5, DISPATCH_PROPERTYPUT, {CComVariant(static_cast<IUnknown*>(&bare))});
  EXPECT_FALSE(Create("C:\\work\\", "demo"));
  EXPECT_TRUE(log_.empty());
  object_.Reset();
}

TEST_F(SpaceWizardTest, PutOnlyAndGetOnlyMembersRefuseTheOtherKind) {
  CComVariant value;
  EXPECT_EQ(zo::Invoke(object_.Get(), 1, DISPATCH_PROPERTYGET, {}, &value), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(zo::Invoke(object_.Get(), 3, DISPATCH_PROPERTYPUT, {CComVariant(static_cast<LONG>(2))}),
            DISP_E_MEMBERNOTFOUND);
  ASSERT_EQ(zo::Invoke(object_.Get(), 3, DISPATCH_PROPERTYGET, {}, &value), S_OK);
  EXPECT_EQ(value.lVal, 1);
  // Names answer too.
  ASSERT_EQ(zo::Invoke(object_.Get(), "TypeKindCnt", DISPATCH_PROPERTYGET, {}, &value), S_OK);
  EXPECT_EQ(value.lVal, 1);
}

TEST_F(SpaceWizardTest, OtherKindsLeaveTheOutputsUntouched) {
  BSTR name = zo::BstrFromAnsi("before");
  LONG bitmap = 77;
  VARIANT args[3];
  for (VARIANT& v : args) VariantInit(&v);
  args[2].vt = VT_BSTR | VT_BYREF;
  args[2].pbstrVal = &name;
  args[1].vt = VT_I4 | VT_BYREF;
  args[1].plVal = &bitmap;
  args[0].vt = VT_I4;
  args[0].lVal = 1;
  DISPPARAMS params{args, nullptr, 3, 0};
  EXPECT_EQ(object_->Invoke(7, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(zo::AnsiFromBstr(name), "before");
  EXPECT_EQ(bitmap, 77);
  args[0].lVal = 0;
  EXPECT_EQ(object_->Invoke(7, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(bitmap, spacewizard::kKindBitmap);
  SysFreeString(name);
}

}  // namespace
