// The debug item without a host: its state when new, the setters that need
// no debugger object, the extension call and the commands refused.
#include <gtest/gtest.h>

#include "com/objbase.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "pilotagent/debugitem.h"

namespace {

using pilotagent::IDebuggerObject;

class DebugItem : public ::testing::Test {
 protected:
  DebugItem() {
    EXPECT_EQ(S_OK, pilotagent::CreateDebugItem(pilotagent::IID_IDebuggerObject, reinterpret_cast<void**>(&item)));
  }
  ~DebugItem() override {
    if (item) item->Release();
  }
  IDebuggerObject* item = nullptr;
};

TEST_F(DebugItem, ANewItemIsAnAddressItemWithoutData) {
  ASSERT_TRUE(item);
  SHORT kind = 0, isa = 5;
  LONG address = 0, size = 0, cookie = 7;
  VARIANT_BOOL ok = VARIANT_TRUE, multi = VARIANT_TRUE, slip = VARIANT_TRUE;
  item->get_Attribute(&kind);
  item->get_Address(&address);
  item->get_Size(&size);
  item->get_Cookie(&cookie);
  item->get_DataOk(&ok);
  item->get_Multi(&multi);
  item->get_SlipLineNumber(&slip);
  item->get_IsaMode(&isa);
  EXPECT_EQ(-1, kind);
  EXPECT_EQ(-1, address);
  EXPECT_EQ(-1, size);
  EXPECT_EQ(0, cookie);
  EXPECT_EQ(VARIANT_FALSE, ok);
  EXPECT_EQ(VARIANT_FALSE, multi);
  EXPECT_EQ(VARIANT_FALSE, slip);
  EXPECT_EQ(0, isa) << "no ISA-mode device without a debugger";
  // Every command is refused for an item without data.
  LONG state = 5;
  EXPECT_EQ(S_FALSE, item->QueryCommand(39127, &state));
  EXPECT_EQ(S_FALSE, item->ExecCommand(39127));
  EXPECT_EQ(E_FAIL, item->QuerySetting(39127, &state));
}

TEST_F(DebugItem, TheSettersThatNeedNoDebuggerKeepWhatTheyDoNotWrite) {
  ASSERT_TRUE(item);
  // An address range without the debugger: no texts, but data.
  ASSERT_EQ(S_OK, item->SetAddressMultiData(0x100, 0x103, 9));
  VARIANT_BOOL multi = VARIANT_FALSE, ok = VARIANT_FALSE;
  item->get_Multi(&multi);
  item->get_DataOk(&ok);
  EXPECT_EQ(VARIANT_TRUE, multi);
  EXPECT_EQ(VARIANT_TRUE, ok);
  BSTR name = zo::BstrFromAnsi("XHL");
  ASSERT_EQ(S_OK, item->SetRegisterData(name, 1, 0x1234, 11));
  SysFreeString(name);
  LONG end = 0, cookie = 0, value = 0;
  item->get_EndAddress(&end);
  item->get_Cookie(&cookie);
  item->get_RegisterValue(&value);
  EXPECT_EQ(0x103, end) << "the register setter keeps the address";
  EXPECT_EQ(11, cookie);
  EXPECT_EQ(0x1234, value);
  ASSERT_EQ(S_OK, item->SetData(nullptr, 0, 12));
  item->get_RegisterValue(&value);
  item->get_Cookie(&cookie);
  EXPECT_EQ(0x1234, value);
  EXPECT_EQ(12, cookie);
  // A line item's function name is none; its variable name too.
  BSTR seed = zo::BstrFromAnsi("x");
  BSTR function = seed;
  item->get_FunctionName(&function);
  EXPECT_EQ(nullptr, function);
  SysFreeString(seed);
}

TEST_F(DebugItem, TheExtensionCallAnswersTheStoredIsaMode) {
  ASSERT_TRUE(item);
  LONG id = 0;
  BSTR lower = zo::BstrFromAnsi("getwindowisamode"), part = zo::BstrFromAnsi("GetWindowIsa");
  EXPECT_EQ(S_OK, item->GetFunctionIdByName(lower, &id));
  EXPECT_EQ(3, id);
  EXPECT_EQ(static_cast<HRESULT>(0x8004FE00), item->GetFunctionIdByName(part, &id));
  SysFreeString(lower);
  SysFreeString(part);
  item->put_IsaMode(7);
  VARIANT in, out;
  VariantInit(&in);
  VariantInit(&out);
  EXPECT_EQ(S_OK, item->CallFunction(3, in, &out));
  EXPECT_EQ(VT_I2, out.vt);
  EXPECT_EQ(7, out.iVal);
  SHORT effective = 1;
  item->get_IsaMode(&effective);
  EXPECT_EQ(0, effective);
}

TEST_F(DebugItem, MembersAreReachedByName) {
  ASSERT_TRUE(item);
  CComVariant answer;
  ASSERT_EQ(S_OK,
            zo::Invoke(item, "SetAddressData", DISPATCH_METHOD, {CComVariant(LONG{0x2000}), CComVariant(LONG{1})}));
  ASSERT_EQ(S_OK, zo::Invoke(item, "Address", DISPATCH_PROPERTYGET, {}, &answer));
  ASSERT_EQ(S_OK, VariantChangeType(&answer, &answer, 0, VT_I4));
  EXPECT_EQ(0x2000, answer.lVal);
}

}  // namespace
