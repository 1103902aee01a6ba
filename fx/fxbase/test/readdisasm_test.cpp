// Code bytes for the disassembler: from the target or the program image.
#include "fxbase_testing.h"

namespace fxbasetest {
namespace {

// Fetches code bytes through the memory object's extended functions: function 0 returns the bytes
// at an address as an array, and FromImage calls function 2 to change the source from the target
// to the program image. Both sources obey the memory map built in SetUp.
class ReadDisasmTest : public FxBaseTest {
 protected:
  void SetUp() override {
    FxBaseTest::SetUp();
    mem().SetCachePageSize(64);
    ASSERT_EQ(Add("RAM", "0x1000", "0x1000", "eram"), S_OK);
  }
  HRESULT ReadCode(ULONG address, VARIANT* out) {
    CComVariant at(static_cast<LONG>(address));
    return mem().ExecuteExtendedFunction(0, at, out);
  }
  void FromImage() {
    CComVariant zero(static_cast<LONG>(0));
    mem().ExecuteExtendedFunction(2, zero, nullptr);
  }
};

// From 0x1FFD three bytes remain up to 0x1FFF, so the read is shortened instead of refused.
TEST_F(ReadDisasmTest, TargetReadsStopAtTheAreaEnd) {
  target().Poke(0x1FFD, {1, 2, 3});
  CComVariant out;
  ASSERT_EQ(ReadCode(0x1FFD, &out), S_OK);
  ASSERT_EQ(out.vt, VT_ARRAY | VT_UI1);
  LONG hi = -1;
  SafeArrayGetUBound(out.parray, 1, &hi);
  EXPECT_EQ(hi, 2) << "three bytes";
  CComVariant inside;
  ASSERT_EQ(ReadCode(0x1100, &inside), S_OK);
  SafeArrayGetUBound(inside.parray, 1, &hi);
  EXPECT_EQ(hi, 6) << "seven bytes at most";
}

TEST_F(ReadDisasmTest, ImageReadsHonourReadProtection) {
  FromImage();
  ASSERT_EQ(Protect("0x1100", "0x10", 1), S_OK);
  CComVariant out;
  // Protection is checked before the image is looked for; otherwise this would be E_POINTER as
  // well.
  EXPECT_EQ(ReadCode(0x1100, &out), static_cast<HRESULT>(0x80042900));
  EXPECT_EQ(ReadCode(0x1200, &out), E_POINTER) << "no object-file manager";
}

}  // namespace
}  // namespace fxbasetest
