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
      {"0x1000", true, 4096},      {"4096", true, 4096},  {"010000", true, 4096}, {"12 ", true, 12},
      {"12ab", false, 0},          {"", false, 0},        {"   ", false, 0},      {"0x100001000", false, 0},
      {"counter+4", true, 0x2004}, {"main", true, 0x400}, {"1.5", false, 0},      {"-4", false, 0},
  };
  for (const Case& c : cases) {
    DWORD address = 0;
    EXPECT_EQ(c.ok, dumpview::EvaluateAddress(c.text, address) != FALSE) << '"' << c.text << '"';
    if (c.ok) {
      EXPECT_EQ(c.address, address) << c.text;
    }
  }
  // The address box and the dialog ask by the address member.
  EXPECT_EQ("address:0x1000", evaluate_->asked.front());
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

#include "zelt/editjump.h"

namespace dvtest {
namespace {

// The host's jump request: a type, an item name and the text to find.
class FakeJump;
const zo::DispatchTable& DispatchTableOf(FakeJump*);
class FakeJump : public zc::ComClass<FakeJump, zo::DispatchImpl<zelt::IEditJump, FakeJump>> {
 public:
  SHORT type = 2;
  std::string item = "Memory", find;
  int offers = 0;
  HRESULT get_JumpType(SHORT* r) override {
    *r = type;
    return S_OK;
  }
  HRESULT get_Prev(SHORT*) override { return E_NOTIMPL; }
  HRESULT get_FindString(BSTR* r) override {
    *r = zo::BstrFromAnsi(find);
    return S_OK;
  }
  HRESULT put_FindString(BSTR) override { return E_NOTIMPL; }
  HRESULT get_WordOnly(SHORT*) override { return E_NOTIMPL; }
  HRESULT get_MatchCase(SHORT*) override { return E_NOTIMPL; }
  HRESULT get_RegularExpr(SHORT*) override { return E_NOTIMPL; }
  HRESULT get_DocumentAll(SHORT*) override { return E_NOTIMPL; }
  HRESULT get_SetBookmark(SHORT*) override { return E_NOTIMPL; }
  HRESULT get_ReplaceString(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_ReplaceAll(SHORT*) override { return E_NOTIMPL; }
  HRESULT get_JumpItem(BSTR* r) override {
    *r = zo::BstrFromAnsi(item);
    return S_OK;
  }
  HRESULT put_EnableJumpNextPrev(SHORT) override { return E_NOTIMPL; }
  HRESULT OpenDialog(SHORT, SHORT*) override { return E_NOTIMPL; }
  HRESULT AddJumpItem(BSTR, BSTR, BSTR, BSTR, SHORT*) override { return E_NOTIMPL; }
  HRESULT SetJumpData(SHORT enable, VARIANT, VARIANT, SHORT*) override {
    if (enable == -1) ++offers;
    return S_OK;
  }
  HRESULT GetFunctionIdByName(BSTR, LONG*, VARIANT*) override { return E_NOTIMPL; }
  HRESULT GetFunctionParams(LONG, VARIANT*, VARIANT*) override { return E_NOTIMPL; }
  HRESULT CallFunction(LONG, VARIANT, VARIANT*, VARIANT*) override { return E_NOTIMPL; }
};
const zo::DispatchTable& DispatchTableOf(FakeJump*) {
  static const zo::DispatchTable table("IEditJump", zelt::IID_IEditJump, {});
  return table;
}

TEST_F(AddressTest, AJumpToTheMemoryItemEvaluatesItsTextAsAValue) {
  MakeView(77, 4);
  view_->SetTopAddress(0x100, TRUE);
  auto jump = zc::MakeObject<FakeJump>();
  const LPARAM object = reinterpret_cast<LPARAM>(static_cast<IUnknown*>(static_cast<zelt::IEditJump*>(jump.Get())));
  jump->find = "0x2000";
  EXPECT_EQ(0, view_->SendMessage(CDumpView::kJumpMessage, 1, object));
  EXPECT_EQ(0x2000u, view_->m_nTopAddress);
  EXPECT_EQ("value:0x2000", evaluate_->asked.back());
  // Another item, another jump type: nothing.
  jump->find = "0x3000";
  jump->item = "Registers";
  view_->SendMessage(CDumpView::kJumpMessage, 1, object);
  jump->item = "Memory";
  jump->type = 1;
  view_->SendMessage(CDumpView::kJumpMessage, 1, object);
  EXPECT_EQ(0x2000u, view_->m_nTopAddress);
  jump->type = 2;
  view_->SendMessage(CDumpView::kJumpMessage, 2, object);
  EXPECT_EQ(1, jump->offers);
}

}  // namespace
}  // namespace dvtest
