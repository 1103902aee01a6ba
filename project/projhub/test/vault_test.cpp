// The version-control service bound through the host by name at each call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com/server.h"
#include "fakes.h"
#include "oleaut/dispkit.h"
#include "oleaut/safearray.h"
#include "projhub/pathhelpers.h"
#include "projhub/projectdata.h"
#include "shell.h"
#include "testkit/sandbox.h"
#include "vault.h"

namespace vaulttest {

// The late-bound members ProjHub calls.
struct IVault : public IDispatch {
  // A change to a signature here needs the same change in DispatchTableOf, because the binding
  // reaches these members by name through that table.
  virtual HRESULT CheckOut(VARIANT files) = 0;
  virtual HRESULT CheckIn(VARIANT files) = 0;
  virtual HRESULT CancelCheckOut(VARIANT files) = 0;
  virtual HRESULT GetFileInfo(BSTR file, BSTR* answer) = 0;
  virtual HRESULT QueryFileStatus(BSTR file, BSTR* answer) = 0;

 protected:
  // Protected and non-virtual, so outside code cannot delete the object through an interface
  // pointer; its life ends by Release.
  ~IVault() = default;
};
inline constexpr IID IID_IVault = zc::MakeGuid("{5D1E2F30-4A5B-4C6D-8E7F-901A2B3C4D5E}");

}  // namespace vaulttest

ZC_DECLARE_INTERFACE(vaulttest::IVault, IDispatch, vaulttest::IID_IVault);

namespace vaulttest {

// The table is built on the first call and shared afterwards. kRetval marks answer as the return
// value, which lets the binding pass just the file name and read the answer from the call's result
// VARIANT.
const zo::DispatchTable& DispatchTableOf(IVault*) {
  static const zo::DispatchTable table(
      "IVault", IID_IVault,
      {zo::Method<&IVault::CheckOut, VT_VARIANT>("CheckOut", {"files"}),
       zo::Method<&IVault::CheckIn, VT_VARIANT>("CheckIn", {"files"}),
       zo::Method<&IVault::CancelCheckOut, VT_VARIANT>("CancelCheckOut", {"files"}),
       zo::Method<&IVault::GetFileInfo, VT_BSTR, VT_BSTR | VT_BYREF | zo::kRetval>("GetFileInfo", {"file", "answer"}),
       zo::Method<&IVault::QueryFileStatus, VT_BSTR, VT_BSTR | VT_BYREF | zo::kRetval>("QueryFileStatus",
                                                                                       {"file", "answer"})});
  return table;
}

class CVault : public zc::ComClass<CVault, zo::DispatchImpl<IVault>> {
 public:
  // Static, so that the test can read the log and set the answer without the concrete class; the
  // fixture holds just an IDispatch pointer.
  static std::vector<std::string> calls;
  static std::string holder;
  HRESULT CheckOut(VARIANT files) override { return Record("CheckOut", files); }
  HRESULT CheckIn(VARIANT files) override { return Record("CheckIn", files); }
  HRESULT CancelCheckOut(VARIANT files) override { return Record("CancelCheckOut", files); }
  HRESULT GetFileInfo(BSTR file, BSTR* answer) override {
    calls.push_back("GetFileInfo " + zo::AnsiFromBstr(file));
    *answer = zo::BstrFromAnsi("\\\\arc\\x");
    return S_OK;
  }
  HRESULT QueryFileStatus(BSTR file, BSTR* answer) override {
    calls.push_back("QueryFileStatus " + zo::AnsiFromBstr(file));
    *answer = zo::BstrFromAnsi(holder);
    return S_OK;
  }

 private:
  // Turns the array the binding sends into one log line: CheckOut with the single file C:\a.c is
  // logged as "CheckOut C:\a.c".
  HRESULT Record(const char* what, VARIANT files) {
    std::vector<std::string> list;
    projhub::SafeArrayToStringArray(&files, list);
    std::string text = what;
    for (const std::string& file : list) text += " " + file;
    calls.push_back(text);
    return S_OK;
  }
};
std::vector<std::string> CVault::calls;
std::string CVault::holder;

class VaultTest : public zt::SandboxTest {
 protected:
  // The log is static and outlives a test, so it is cleared before each one.
  void SetUp() override {
    zt::SandboxTest::SetUp();
    app.objects["Zelt.Workspace"] = &workspace;
    zaddin::State().app = &app;
    CVault::calls.clear();
  }
  // State must not keep pointing at app, which is a member of this fixture and dies with it. vault
  // is still null in a test that never called OfferVault.
  void TearDown() override {
    zaddin::State().app = nullptr;
    if (vault) vault->Release();
    zt::SandboxTest::TearDown();
  }
  // Until this runs the service name has no entry, which is the absent-service case. The reference
  // made here belongs to the fixture and is released in TearDown.
  void OfferVault() {
    CVault::CreateComObject(nullptr, IID_IDispatch, reinterpret_cast<void**>(&vault));
    app.objects["VersionVault.Service"] = vault;
  }
  projhubtest::FakeApplication app;
  projhubtest::FakeWorkspace workspace;
  IDispatch* vault = nullptr;
};

TEST_F(VaultTest, CallsGoToTheServiceByNameAndFailWhileItIsAbsent) {
  projhub::CVaultBinding& binding = projhub::VaultBinding();
  // A value that is plainly no answer: the failed query has to leave it empty, since Ask clears
  // its output before it looks for the service.
  std::string holder = "kept";
  EXPECT_NE(binding.CheckOut({"C:\\a.c"}), S_OK);
  EXPECT_NE(binding.QueryFileStatus(std::string("C:\\a.c"), holder), S_OK);
  EXPECT_EQ(holder, "");

  // The same binding object goes on working without being made again, because it asks the host for
  // the service at each call.
  OfferVault();
  EXPECT_EQ(binding.CheckOut({"C:\\a.c"}), S_OK);
  EXPECT_EQ(binding.CheckIn({"C:\\a.c"}), S_OK);
  CVault::holder = "Dana";
  EXPECT_EQ(binding.QueryFileStatus(std::string("C:\\a.c"), holder), S_OK);
  EXPECT_EQ(holder, "Dana");
  BSTR answer = nullptr;
  BSTR file = zo::BstrFromAnsi("C:\\b.c");
  EXPECT_EQ(binding.GetFileInfo(file, &answer), S_OK);
  EXPECT_EQ(zo::AnsiFromBstr(answer), "\\\\arc\\x");
  SysFreeString(answer);
  SysFreeString(file);
  EXPECT_EQ(binding.CancelCheckOut({"C:\\a.c"}), S_OK);
  // The exact list also shows that the two calls made before OfferVault left no entry and that the
  // later ones arrived in order.
  EXPECT_EQ(CVault::calls, (std::vector<std::string>{"CheckOut C:\\a.c", "CheckIn C:\\a.c", "QueryFileStatus C:\\a.c",
                                                     "GetFileInfo C:\\b.c", "CancelCheckOut C:\\a.c"}));
}

}  // namespace vaulttest
