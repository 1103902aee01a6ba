// Start addresses: the evaluator with its number fallback, the address
// box, the start-address dialog, the history and the jump request.
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "../src/memorybar.h"
#include "addin/startaddress.h"
#include "dumpview_support.h"
#include "fake_evaluate.h"
#include "oleaut/bstr.h"
#include "testkit/dialogs.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/messages.h"

namespace dvtest {
namespace {

class AddressTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    evaluate_ = InstallEvaluator(*host_.Get());
  }
  zc::ComPtr<zc::ComObject<AddrEvaluate>> evaluate_;
};

TEST_F(AddressTest, TheEvaluatorDecidesByKindAndRefusedTextsFallBackToCNumbers) {
  struct Case {
    const char* text;
    bool ok;
    DWORD address;
  };
  const Case cases[] = {
      {"0x1000", true, 4096},  {"4096", true, 4096},  {"010000", true, 4096}, {"12 ", true, 12},
      {"12ab", false, 0},      {"", false, 0},        {"   ", false, 0},      {"0x100001000", false, 0},
      {"counter+4", true, 0x2004}, {"main", true, 0x400}, {"1.5", false, 0},  {"-4", false, 0},
  };
  for (const Case& c : cases) {
    DWORD address = 0;
    EXPECT_EQ(c.ok, dumpview::EvaluateAddress(c.text, address) != FALSE) << '"' << c.text << '"';
    if (c.ok) EXPECT_EQ(c.address, address) << c.text;
  }
  // Addresses take a symbol as its location: the raw form.
  EXPECT_EQ("raw:0x1000", evaluate_->asked.front());
  // Without an evaluator nothing is read.
  host_->SetObject("SymStore.Evaluate", nullptr);
  DWORD address = 0;
  EXPECT_FALSE(dumpview::EvaluateAddress("0x10", address));
}

TEST_F(AddressTest, TheHistoryKeepsTwentyAndMovesAKnownEntryToTheFront) {
  for (int i = 0; i < 20; ++i) CDumpView::AddToHistory(CString("0x") + CString(std::to_string(i).c_str()));
  ASSERT_EQ(20, dumpview::History().GetSize());
  CDumpView::AddToHistory("main");
  EXPECT_EQ(20, dumpview::History().GetSize());
  EXPECT_STREQ("main", dumpview::History()[0]);
  EXPECT_STREQ("0x1", dumpview::History()[19]);  // "0x0" dropped
  CDumpView::AddToHistory("MAIN");
  EXPECT_EQ(20, dumpview::History().GetSize());
  EXPECT_STREQ("MAIN", dumpview::History()[0]);
}

TEST_F(AddressTest, TheDialogAcceptsAnExpressionAndRefusesAnAddressAboveTheSpace) {
  MakeView(77, 4);
  view_->SetTopAddress(0x100, TRUE);
  dumpview::History().Add("0x00000100");
  std::vector<std::string> texts;
  int step = 0;
  zt::ModalHookScope hook([&](HWND dialog) {
    HWND box = ::GetDlgItem(dialog, CStartAddress::kAddressBoxId);
    char text[64] = {};
    ::GetWindowTextA(box, text, sizeof text);
    texts.push_back(text);
    // Above the space: the dialog stays open; then an expression.
    ::SetWindowTextA(box, "0x01000000");
    ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(::IsWindow(dialog));
    ++step;
    ::SetWindowTextA(box, "counter+4");
    ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  view_->SendMessage(WM_COMMAND, 38921, 0);
  ASSERT_EQ(1u, texts.size());
  EXPECT_EQ("00000100", texts[0]);  // the current top comes first
  EXPECT_EQ(0x2004u, view_->m_nTopAddress);
  EXPECT_STREQ("counter+4", dumpview::History()[0]);
}

}  // namespace
}  // namespace dvtest
