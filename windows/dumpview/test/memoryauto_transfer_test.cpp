// The script object's Copy, Fill and Modify: continuing addresses, unit
// sizes, alignment, refused arguments and a busy target.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dumpview_support.h"
#include "fake_cuehost.h"

namespace dvtest {
namespace {

VARIANT I4(LONG value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

class ScriptMemoryTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    dumpview::DivisionSize() = 256;
    dumpview::Addin().cueService = &host_;
    auto_ = zc::MakeObject<dumpview::CMemoryAuto>();
    target_->ClearCalls();
  }
  // Three values as a script array.
  VARIANT Values(std::initializer_list<LONG> values) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(values.size()));
    LONG i = 0;
    for (LONG v : values) {
      VARIANT item = I4(v);
      SafeArrayPutElement(array, &i, &item);
      ++i;
    }
    VARIANT out;
    VariantInit(&out);
    out.vt = VT_ARRAY | VT_VARIANT;
    out.parray = array;
    arrays_.push_back(out);
    return out;
  }
  void TearDown() override {
    for (VARIANT& v : arrays_) VariantClear(&v);
    ViewTest::TearDown();
  }
  FakeScriptHost host_;
  zc::ComPtr<zc::ComObject<dumpview::CMemoryAuto>> auto_;
  std::vector<VARIANT> arrays_;
};

TEST_F(ScriptMemoryTest, ModifyWithoutAnAddressContinuesByTheBytesWritten) {
  EXPECT_EQ(S_OK, auto_->Modify(I4(0x1000), Values({1, 2, 3}), I4(2)));
  EXPECT_EQ(S_OK, auto_->Modify(NoArg(), Values({4, 5, 6}), I4(2)));
  EXPECT_EQ(S_OK, auto_->Modify(NoArg(), Values({7, 8, 9}), I4(2)));
  EXPECT_EQ((std::vector<std::string>{"WriteMemoryArray 0x1000 1 0x1", "WriteMemoryArray 0x1006 1 0x4",
                                      "WriteMemoryArray 0x100C 1 0x7"}),
            Calls("WriteMemoryArray"));
  // Size 3 writes bytes and moves on by bytes.
  target_->ClearCalls();
  EXPECT_EQ(S_OK, auto_->Modify(I4(0x2000), Values({0x11, 0x22}), I4(3)));
  EXPECT_EQ(S_OK, auto_->Modify(NoArg(), Values({0x33}), I4(3)));
  EXPECT_EQ((std::vector<std::string>{"WriteMemoryArray 0x2000 0 0x11", "WriteMemoryArray 0x2002 0 0x33"}),
            Calls("WriteMemoryArray"));
  EXPECT_EQ(0x33, target_->Byte(0x2002));
  EXPECT_TRUE(host_.messages.empty());
}

TEST_F(ScriptMemoryTest, RefusedArgumentsGiveTheirMessagesAndWriteNothing) {
  VARIANT text;
  VariantInit(&text);
  text.vt = VT_BSTR;
  text.bstrVal = zo::BstrFromAnsi("2");
  EXPECT_EQ(E_FAIL, auto_->Modify(I4(0x1000), Values({1}), text));
  VariantClear(&text);
  target_->targetInfoItem1 = 0x1000;
  EXPECT_EQ(E_FAIL, auto_->Modify(I4(0x1002), Values({1}), I4(4)));
  EXPECT_EQ(E_FAIL, auto_->Fill(I4(0x1000), 0, NoArg()));
  VARIANT bad;
  VariantInit(&bad);
  bad.vt = VT_BSTR;
  bad.bstrVal = zo::BstrFromAnsi("nonsense");
  EXPECT_EQ(E_FAIL, auto_->Modify(bad, Values({1}), NoArg()));
  EXPECT_EQ(E_FAIL, auto_->Copy(I4(0x1000), 4, bad));
  VariantClear(&bad);
  EXPECT_EQ((std::vector<std::uint32_t>{6, 0x410CA007, 0x410CA003, 0x410CA004, 0x410CA002}), host_.messages);
  EXPECT_TRUE(Calls("WriteMemoryArray").empty());
  EXPECT_TRUE(Calls("FillMemory").empty());
  EXPECT_TRUE(Calls("CopyMemory").empty());
}

// An empty value list is a list of nothing: nothing is written, the call
// succeeds and the next address stays where it was.
TEST_F(ScriptMemoryTest, AnEmptyValueListWritesNothingAndSucceeds) {
  EXPECT_EQ(S_OK, auto_->Modify(I4(0x1000), Values({}), I4(2)));
  EXPECT_EQ(S_OK, auto_->Modify(NoArg(), Values({5}), I4(2)));
  EXPECT_EQ(S_OK, auto_->Fill(I4(0x2000), 4, Values({})));
  EXPECT_EQ(S_OK, auto_->Fill(NoArg(), 1, Values({9})));
  EXPECT_EQ((std::vector<std::string>{"WriteMemoryArray 0x1000 1 0x5"}), Calls("WriteMemoryArray"));
  ASSERT_EQ(1u, Calls("FillMemory").size());
  EXPECT_EQ(0, Calls("FillMemory")[0].rfind("FillMemory 0x2000", 0)) << Calls("FillMemory")[0];
  EXPECT_TRUE(host_.messages.empty());
}

TEST_F(ScriptMemoryTest, FillAndCopyContinueAndAServerRefusalIsReported) {
  VARIANT expr;
  VariantInit(&expr);
  expr.vt = VT_BSTR;
  expr.bstrVal = zo::BstrFromAnsi("=0x3000");
  EXPECT_EQ(S_OK, auto_->Fill(expr, 4, Values({0xAA, 0xBB})));
  VariantClear(&expr);
  EXPECT_EQ(S_OK, auto_->Fill(NoArg(), 1, NoArg()));
  EXPECT_EQ((std::vector<std::string>{"FillMemory 0x3000 4 0xAA", "FillMemory 0x3008 1 0x0"}), Calls("FillMemory"));
  EXPECT_EQ(0xBB, target_->Byte(0x3007));

  EXPECT_EQ(S_OK, auto_->Copy(I4(0x3000), 8, I4(0x4000)));
  EXPECT_EQ(S_OK, auto_->Copy(NoArg(), 8, I4(0x5000)));
  EXPECT_EQ("CopyMemory 0x3008 8 0x5000", target_->log.back());

  target_->copyFailure = static_cast<HRESULT>(0x80042900);
  EXPECT_EQ(E_FAIL, auto_->Copy(I4(0x3000), 8, I4(0x4000)));
  EXPECT_EQ(std::vector<std::uint32_t>{0x410C2900}, host_.messages);
}

TEST_F(ScriptMemoryTest, ABusyTargetAnswersSuccessAndIsLeftAlone) {
  dumpview::Addin().targetBusy = true;
  EXPECT_EQ(S_OK, auto_->Copy(I4(0x1000), 4, I4(0x2000)));
  EXPECT_EQ(S_OK, auto_->Fill(I4(0x1000), 4, NoArg()));
  EXPECT_EQ(S_OK, auto_->Modify(I4(0x1000), Values({1}), NoArg()));
  EXPECT_TRUE(target_->log.empty());
  EXPECT_TRUE(host_.messages.empty());
}

}  // namespace
}  // namespace dvtest
