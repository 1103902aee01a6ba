// The memory window's start addresses over the real object-file manager
// with a program of its tests (symbols/symstore/testdata/progfull.abs,
// compiled and linked by our toolchain from prog.c and util.c).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "addin/startaddress.h"
#include "debuggerfakes/fakedebugger.h"
#include "dumpview_support.h"
#include "oleaut/bstr.h"
#include "startsymstore.h"
#include "symstore/module.h"
#include "symstore/omfobject.h"
#include "symstore/omfmodel.h"
#include "symstore/omfplace.h"
#include "testkit/dialogs.h"
#include "ui/controls.h"
#include "ui/messages.h"

namespace dvtest {
namespace {

class RealProgramAddressTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    symHost_ = zc::MakeObject<dbgfake::FakeHost>();
    symDebugger_ = zc::MakeObject<dbgfake::FakeDebugger>();
    symHost_->SetObject("PilotHubLib.Manager", symDebugger_.Get());
    ASSERT_TRUE(symstoretest::StartSymStore(symHost_.Get()));
    std::ifstream in(std::string(SYMSTORE_TESTDATA_DIR) + "/progfull.abs", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    sandbox().writeFile("progfull.abs", bytes.str());
    omf_ = zc::MakeObject<symstore::COmf>();
    ASSERT_EQ(S_OK, omf_->Load(CComBSTR("C:\\progfull.abs").m_str));
    // The window finds the evaluator through its host, as in Zelt.
    host_->SetObject("SymStore.Evaluate", symstore::SharedEvaluate());
  }
  void TearDown() override {
    host_->SetObject("SymStore.Evaluate", nullptr);
    omf_ = nullptr;
    symstoretest::StopSymStore();
    ViewTest::TearDown();
  }
  LONG FunctionStart(const char* name) {
    auto f = zc::MakeObject<symstore::COmfFunction>();
    LONG start = -1;
    EXPECT_EQ(S_OK, f->AttachByNameInModule(CComBSTR(name).m_str, 0)) << name;
    f->GetStartAddress(&start);
    return start;
  }
  LONG GlobalAddress(const char* name) {
    LONG address = -1;
    EXPECT_EQ(S_OK, omf_->GetSymbolAddress(CComBSTR(name).m_str, &address)) << name;
    return address;
  }

  zc::ComPtr<zc::ComObject<dbgfake::FakeHost>> symHost_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeDebugger>> symDebugger_;
  zc::ComPtr<zc::ComObject<symstore::COmf>> omf_;
};

// The evaluator's answers decide; what it cannot evaluate is read as a C
// number, and a text that is neither is refused.
TEST_F(RealProgramAddressTest, FunctionsNumbersAndAddressesOfTheProgram) {
  const DWORD main = static_cast<DWORD>(FunctionStart("main"));
  const DWORD bump = static_cast<DWORD>(FunctionStart("bump"));
  const DWORD total = static_cast<DWORD>(GlobalAddress("total"));
  ASSERT_NE(main, bump);
  struct Case {
    const char* text;
    bool ok;
    DWORD address;
  };
  const Case cases[] = {
      {"main", true, main},     {"bump+2", true, bump + 2}, {"&total", true, total},
      {"0x1010", true, 0x1010}, {"4112", true, 0x1010},     {"010020", true, 010020},
      {"nowhere", false, 0},    {"12ab", false, 0},         {"0x100001000", false, 0},
  };
  for (const Case& c : cases) {
    DWORD address = 0;
    EXPECT_EQ(c.ok, dumpview::EvaluateAddress(c.text, address) != FALSE) << '"' << c.text << '"';
    if (c.ok) {
      EXPECT_EQ(c.address, address) << c.text;
    }
  }
}

// The start-address dialog moves the window to a function the program
// names, and keeps the text in the history.
TEST_F(RealProgramAddressTest, TheDialogGoesToAFunctionOfTheProgram) {
  MakeView(77, 4);
  view_->SetTopAddress(0x100, TRUE);
  zt::ModalHookScope hook([&](HWND dialog) {
    HWND box = ::GetDlgItem(dialog, CStartAddress::kAddressBoxId);
    ::SetWindowTextA(box, "nowhere");
    ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(::IsWindow(dialog)) << "a name the program lacks keeps the dialog open";
    ::SetWindowTextA(box, "bump");
    ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  view_->SendMessage(WM_COMMAND, 38921, 0);
  EXPECT_EQ(static_cast<DWORD>(FunctionStart("bump")), view_->m_nTopAddress);
  ASSERT_GT(dumpview::History().GetSize(), 0);
  EXPECT_STREQ("bump", dumpview::History()[0]);
}

}  // namespace
}  // namespace dvtest
