// The memory-model question to the build-settings add-in, and its warning
// after a change of CPU family.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com/server.h"
#include "fakes.h"
#include "oleaut/dispkit.h"
#include "projhub/oneproject.h"
#include "settingsbridge.h"
#include "shell.h"
#include "testkit/sandbox.h"
#include "treedesk/service.h"

namespace bridgetest {

// A small dispatch interface for the settings service. The destructor is protected, so an object
// can be given up through Release but not deleted through this pointer.
struct IOptDeck : public IDispatch {
  virtual HRESULT LacksNbOption(BSTR options, VARIANT_BOOL* result) = 0;
  virtual HRESULT ShowNotSupported() = 0;

 protected:
  ~IOptDeck() = default;
};
inline constexpr IID IID_IOptDeck = zc::MakeGuid("{6E2F3A41-5B6C-4D7E-8F90-A1B2C3D4E5F6}");

}  // namespace bridgetest

ZC_DECLARE_INTERFACE(bridgetest::IOptDeck, IDispatch, bridgetest::IID_IOptDeck);

namespace bridgetest {

// Found by overload on the pointer type; the pointer is not used. The static table is built on the
// first call and shared by all objects.
const zo::DispatchTable& DispatchTableOf(IOptDeck*) {
  static const zo::DispatchTable table("IOptDeck", IID_IOptDeck,
                                       {zo::Method<&IOptDeck::LacksNbOption, VT_BSTR, VT_BOOL | VT_BYREF | zo::kRetval>(
                                            "LacksNbOption", {"options", "result"}),
                                        zo::Method<&IOptDeck::ShowNotSupported>("ShowNotSupported")});
  return table;
}

class COptDeck : public zc::ComClass<COptDeck, zo::DispatchImpl<IOptDeck>> {
 public:
  // Static because the tests hold the object just as an IDispatch pointer and still need to read
  // what it was asked. SetUp empties it for each test.
  static std::vector<std::string> asked;
  HRESULT LacksNbOption(BSTR options, VARIANT_BOOL* result) override {
    // The answer is true when "-Nb" is missing: "-O1" gives VARIANT_TRUE and "-O1 -Nb2" gives
    // VARIANT_FALSE.
    const std::string text = zo::AnsiFromBstr(options);
    asked.push_back(text);
    *result = text.find("-Nb") == std::string::npos ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  HRESULT ShowNotSupported() override {
    asked.push_back("ShowNotSupported");
    return S_OK;
  }
};
std::vector<std::string> COptDeck::asked;

class BridgeTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    zaddin::State().app = &app;
    COptDeck::asked.clear();
  }
  void TearDown() override {
    // The shared state holds a plain pointer to a member of this fixture, so it is taken back
    // before the fixture ends.
    zaddin::State().app = nullptr;
    if (optdeck) optdeck->Release();
    zt::SandboxTest::TearDown();
  }
  projhubtest::FakeApplication app;
  IDispatch* optdeck = nullptr;
};

TEST_F(BridgeTest, AConnectedSettingsServiceIsAskedAndLeftConnected) {
  // Neither the service nor the file view: no answer.
  EXPECT_FALSE(projhub::AskBuildSettingsMemoryModel("Vorn", "-O1"));
  // The reference stays with the test, and TearDown releases it.
  COptDeck::CreateComObject(nullptr, IID_IDispatch, reinterpret_cast<void**>(&optdeck));
  app.objects["OptDeck.Service"] = optdeck;
  // The service's answer comes back as it is: TRUE for options without the code bank option.
  EXPECT_TRUE(projhub::AskBuildSettingsMemoryModel("Vorn", "-O1"));
  EXPECT_FALSE(projhub::AskBuildSettingsMemoryModel("Vorn", "-O1 -Nb2"));
  EXPECT_EQ(COptDeck::asked, (std::vector<std::string>{"-O1", "-O1 -Nb2"}));
  // The service was already there when the bridge asked, so the bridge must not disconnect it.
  EXPECT_TRUE(app.disconnected.empty());
}

// After a change of family the settings warn only of a project that came
// out without its code bank option.
TEST_F(BridgeTest, AFamilyChangeWarnsOfAMissingCodeBank) {
  projhub::COneProjectData project("C:\\ws\\app\\app.zbp", "app.abs");
  project.m_cpu = "Vorn";
  // No service is offered yet, so this call has nobody to warn and must simply return.
  projhub::FollowFamilyChange(project, true);
  COptDeck::CreateComObject(nullptr, IID_IDispatch, reinterpret_cast<void**>(&optdeck));
  app.objects["OptDeck.Service"] = optdeck;
  // With false as the second argument the service is not called; with true it gets the warning and
  // no question about the options.
  projhub::FollowFamilyChange(project, false);
  EXPECT_TRUE(COptDeck::asked.empty());
  projhub::FollowFamilyChange(project, true);
  EXPECT_EQ(COptDeck::asked, (std::vector<std::string>{"ShowNotSupported"}));
}

}  // namespace bridgetest
