// Register texts: value formats, the display pack's text, values taken as
// text, widths, identifiers and the registers each mode names.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "com/objbase.h"
#include "fxworld.h"
#include "oleaut/dispkit.h"
#include "register_testing.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/safearray.h"
#include "otherfunctions.h"

namespace fxbasetest {
namespace {

TEST(RegisterFormat, ValueTextsByWidthAndKind) {
  struct Case {
    LONG width;
    ULONG format, value;
    const char* text;
  } cases[] = {
      {16, 2, 0x1234, "0x1234"},
      {12, 2, 0xAB, "0x0ab"},
      {17, 2, 0x1ABCD, "0x1abcd"},
      {0, 2, 0, "0x0"},
      {32, 2, 0xFFFFFFFF, "0xffffffff"},
      {8, 1, 0xFF, "-1"},
      {8, 0, 0xFF, "255"},
      {32, 1, 0x80000000, "-2147483648"},
      {8, 1, 0x7F, "127"},
      {8, 0x82, 0x10, "0x10"},
      {8, 3, 1, ""},
  };
  for (const Case& c : cases) {
    fxbase::CRegisterEntry entry;
    entry.width = c.width;
    EXPECT_EQ(fxbase::CRegisterFunctionCommon::FormatRegisterValue(c.format, entry, c.value), c.text)
        << c.width << " " << c.format << " " << c.value;
  }
}

// The object-file manager's evaluator as the float display asks it: the
// display text of a float's bits.
class FloatTextEvaluator : public zc::ComClass<FloatTextEvaluator, zo::DispatchImpl<IDispatch, FloatTextEvaluator>> {
 public:
  std::vector<ULONG> asked;
  HRESULT FloatBitsText(VARIANT bits, BSTR* text) {
    if (bits.vt != VT_UI4) return E_INVALIDARG;
    asked.push_back(bits.ulVal);
    *text = zo::BstrFromAnsi(bits.ulVal == 0x3FC00000u ? "1.5" : std::string(200, '9'));
    return S_OK;
  }
};

const zo::DispatchTable& DispatchTableOf(FloatTextEvaluator*) {
  static const zo::DispatchTable table(
      "IEvaluate", IID_IDispatch,
      {zo::Method<&FloatTextEvaluator::FloatBitsText, VT_VARIANT, VT_BSTR | VT_BYREF>("FloatBitsText")});
  return table;
}

class FloatTextFactory : public zc::ComClass<FloatTextFactory, IClassFactory> {
 public:
  zc::ComPtr<FloatTextEvaluator> evaluator = zc::MakeObject<FloatTextEvaluator>();
  HRESULT CreateInstance(IUnknown*, REFIID riid, void** ppv) override { return evaluator->QueryInterface(riid, ppv); }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

class RegisterTextTest : public RegisterFixture {
 protected:
  void SetUp() override {
    RegisterFixture::SetUp();
    target().AddRegister("R0", 0, 4);
    target().AddRegister("R1", 1, 2);
    target().AddRegister("R2", 2, 1);
    target().AddRegister("PC", 3, 4);
    target().AddRegister("SP", 4, 2);
    target().AddRegister("MODE", 5, 1);
    Set("ModeNumReg", "MODE");
    Set("Mode", 2);
    Set("RegPC0", "PC 16");
    Set("RegPC1", "R0 8");
    Set("RegSP0", "SP 16");
    Set("RegSP1", "R1 16");
    Set("RegSR0", "R2 4");
    Set("RegPRId0", "R0 32");
    Set("FlagRegNum", 1);
    Set("FlagReg0", "Z R2 3 1");
    Set("Fpu", 1);
    Set("ExMode", 1);
    Set("FPURegNum", 1);
    Set("FPUReg0", "F0 R0 0 32");
    Set("RegDisplayPack0", "R0 R1 --- R2");
  }
  static CComVariant Format(LONG kind) { return CComVariant(kind); }
  std::string Text(BSTR text) {
    std::string s = zo::AnsiFromBstr(text);
    SysFreeString(text);
    return s;
  }
};

TEST_F(RegisterTextTest, DisplayAndValueTexts) {
  ASSERT_EQ(reg().Initialize(), S_OK);
  target().RegisterValue(0, 0) = 1;
  target().RegisterValue(0, 1) = 0x20;
  target().RegisterValue(0, 2) = 0xFF;
  BSTR text = nullptr;
  ASSERT_EQ(reg().GetRegisterDisplayText(0, -1, Format(2), &text), S_OK);
  EXPECT_EQ(Text(text), "R0:0x00000001\tR1:0x0020\nR2:0xff");
  ASSERT_EQ(reg().GetRegisterPackText(0, -1, Format(0), &text), S_OK);
  EXPECT_EQ(Text(text), "R0:1\tR1:32\nR2:255");
  ASSERT_EQ(reg().GetRegisterValueText(0, -1, Format(1), CComBSTR("R2"), &text), S_OK);
  EXPECT_EQ(Text(text), "-1");
  EXPECT_EQ(reg().GetRegisterValueText(0, -1, Format(1), CComBSTR("NONE"), &text), static_cast<HRESULT>(0x80046600));
  EXPECT_EQ(text, nullptr);

  // a failing read is shown as 0 and answered
  world_->manager->runCount = 5;
  reg().RefreshRegisters();
  target().registerReadAnswer = -2;
  EXPECT_EQ(reg().GetRegisterPackText(0, -1, Format(0), &text), S_OK);
  EXPECT_EQ(Text(text), "R0:0\tR1:0\nR2:0");
}

TEST_F(RegisterTextTest, ValuesTakenAsText) {
  ASSERT_EQ(reg().Initialize(), S_OK);
  EXPECT_EQ(reg().SetRegisterValueText(0, -1, Format(0), CComBSTR("R1"), CComBSTR("0x10")), S_OK);
  EXPECT_EQ(target().RegisterValue(0, 1), 16);
  EXPECT_EQ(reg().SetRegisterValueText(0, -1, Format(0), CComBSTR("R1"), CComBSTR("12abc")),
            static_cast<HRESULT>(0x80046700));
  EXPECT_EQ(reg().SetRegisterValueText(0, -1, Format(0), CComBSTR("R1"), CComBSTR("1.5")),
            static_cast<HRESULT>(0x80046700));
  EXPECT_EQ(target().RegisterValue(0, 1), 16);
  EXPECT_EQ(reg().SetRegisterValueText(1, -1, Format(0x80), CComBSTR("F0"), CComBSTR("1.5")), S_OK);
  EXPECT_EQ(static_cast<ULONG>(target().RegisterValue(0, 0)), 0x3FC00000u);
  // without float mode a float register still takes a float text that is no integer
  EXPECT_EQ(reg().SetRegisterValueText(1, -1, Format(0), CComBSTR("F0"), CComBSTR("-2.0")), S_OK);
  EXPECT_EQ(static_cast<ULONG>(target().RegisterValue(0, 0)), 0xC0000000u);
  EXPECT_EQ(reg().IsFloatRegister(CComBSTR("f0")), S_OK);
  EXPECT_EQ(reg().IsFloatRegister(CComBSTR("R0")), S_FALSE);
}

// In float mode (bit 7) a float register shows the evaluator's text of its
// bits, cut to 127 characters; other registers, and float registers
// without an evaluator, show the kind's text.
TEST_F(RegisterTextTest, FloatRegistersShowTheEvaluatorsText) {
  ASSERT_EQ(reg().Initialize(), S_OK);
  target().RegisterValue(0, 0) = static_cast<LONG>(0x3FC00000);
  BSTR text = nullptr;
  ASSERT_EQ(reg().GetRegisterValueText(1, -1, Format(0x82), CComBSTR("F0"), &text), S_OK);
  EXPECT_EQ(Text(text), "0x3fc00000") << "no evaluator: the kind's text";

  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  auto factory = zc::MakeObject<FloatTextFactory>();
  DWORD cookie = 0;
  ASSERT_EQ(CoRegisterClassObject(zc::MakeGuid("{23F4BA38-E819-11D3-A11F-080090000179}"),
                                  static_cast<IClassFactory*>(factory.Get()), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                                  &cookie),
            S_OK);
  ASSERT_EQ(reg().GetRegisterValueText(1, -1, Format(0x82), CComBSTR("F0"), &text), S_OK);
  EXPECT_EQ(Text(text), "1.5");
  ASSERT_EQ(reg().GetRegisterValueText(1, -1, Format(2), CComBSTR("F0"), &text), S_OK);
  EXPECT_EQ(Text(text), "0x3fc00000") << "not in float mode";
  ASSERT_EQ(reg().GetRegisterValueText(0, -1, Format(0x80), CComBSTR("R0"), &text), S_OK);
  EXPECT_EQ(Text(text), "1069547520") << "not a float register";
  EXPECT_EQ(factory->evaluator->asked, (std::vector<ULONG>{0x3FC00000u}));
  target().RegisterValue(0, 0) = 1;
  world_->manager->runCount = 2;
  reg().RefreshRegisters();
  ASSERT_EQ(reg().GetRegisterValueText(1, -1, Format(0x82), CComBSTR("F0"), &text), S_OK);
  EXPECT_EQ(Text(text), std::string(127, '9'));
  CoRevokeClassObject(cookie);
  CoUninitialize();
}

TEST_F(RegisterTextTest, WidthsNamesAndIdentifiers) {
  ASSERT_EQ(reg().Initialize(), S_OK);
  SAFEARRAY* list = SafeArrayCreateVector(VT_BSTR, 0, 2);
  for (LONG i = 0; i < 2; ++i) {
    CComBSTR name(i == 0 ? "R1" : "Z");
    SafeArrayPutElement(list, &i, name.m_str);
  }
  VARIANT names;
  names.vt = VT_ARRAY | VT_BSTR;
  names.parray = list;
  CComVariant widths;
  ASSERT_EQ(reg().GetRegisterWidths(0, -1, names, &widths), S_OK);
  ASSERT_EQ(widths.vt, VT_ARRAY | VT_UI4);
  ULONG w[2] = {};
  for (LONG i = 0; i < 2; ++i) SafeArrayGetElement(widths.parray, &i, &w[i]);
  EXPECT_EQ(w[0], 16u);
  EXPECT_EQ(w[1], 1u);
  EXPECT_EQ(reg().GetRegisterWidths(0, -1, names, &widths), E_INVALIDARG);  // not empty
  CComBSTR missing("NONE");
  LONG i0 = 0;
  SafeArrayPutElement(list, &i0, missing.m_str);
  CComVariant none;
  EXPECT_EQ(reg().GetRegisterWidths(0, -1, names, &none), static_cast<HRESULT>(0x8004FF00));
  EXPECT_EQ(none.vt, VT_EMPTY);
  SafeArrayDestroy(list);

  BSTR name = nullptr;
  ASSERT_EQ(reg().GetRegisterName(3, &name), S_OK);
  EXPECT_EQ(Text(name), "PC");
  EXPECT_EQ(reg().GetRegisterName(99, &name), static_cast<HRESULT>(0x8004FF00));
  LONG id = 0;
  EXPECT_EQ(reg().GetRegisterIndex(CComBSTR("z"), -1, &id), S_FALSE);
  EXPECT_EQ(id, 2);
  EXPECT_EQ(reg().GetRegisterIndex(CComBSTR("SP"), -1, &id), S_OK);
  EXPECT_EQ(id, 4);
  EXPECT_EQ(reg().GetRegisterIndex(CComBSTR("NONE"), -1, &id), static_cast<HRESULT>(0x8004FF00));
  EXPECT_EQ(id, -1);
  EXPECT_EQ(reg().IsFlagRegister(2), S_FALSE);
}

TEST_F(RegisterTextTest, NamedRegistersFollowTheMode) {
  ASSERT_EQ(reg().Initialize(), S_OK);
  target().RegisterValue(0, 3) = 0x12345;
  target().RegisterValue(0, 4) = 0x800;
  target().RegisterValue(0, 0) = 0x1FF;
  target().RegisterValue(0, 2) = 0x3A;
  LONG value = 0, bytes = 0;
  ASSERT_EQ(reg().GetPCRegister(&value, &bytes), S_OK);
  EXPECT_EQ(value, 0x2345);  // masked to the description's width
  EXPECT_EQ(bytes, 2);
  ASSERT_EQ(reg().GetSPRegister(&value, &bytes), S_OK);
  EXPECT_EQ(value, 0x800);
  ASSERT_EQ(reg().GetSRRegister(&value), S_OK);
  EXPECT_EQ(value, 0xA);
  EXPECT_EQ(reg().GetFPRegister(&value, &bytes), static_cast<HRESULT>(0x8004FF00));
  CComVariant out;
  ASSERT_EQ(reg().ExecuteExtendedFunction(0, CComVariant(), &out), S_OK);
  EXPECT_EQ(out.vt, VT_I4);
  EXPECT_EQ(out.lVal, 0x1FF);

  // mode 1: "RegPC1" and then "RegSP1"
  target().RegisterValue(0, 5) = 1;
  world_->manager->runCount = 3;
  reg().RefreshRegisters();
  ASSERT_EQ(reg().GetPCRegister(&value, &bytes), S_OK);
  EXPECT_EQ(value, 0xFF);
  EXPECT_EQ(bytes, 1);
  target().RegisterValue(0, 1) = 0x77;
  ASSERT_EQ(reg().GetSPRegister(&value, &bytes), S_OK);
  EXPECT_EQ(value, 0x77);
  EXPECT_EQ(reg().GetSRRegister(&value), static_cast<HRESULT>(0x8004FF00));

  EXPECT_EQ(reg().SetSPRegister(0x55), S_OK);
  EXPECT_EQ(target().RegisterValue(0, 1), 0x55);
  EXPECT_EQ(reg().SetPCRegister(0x42), S_OK);
  EXPECT_EQ(target().RegisterValue(0, 0), 0x42);
}

}  // namespace
}  // namespace fxbasetest
