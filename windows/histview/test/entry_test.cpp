// What the trace window takes of a debug item handed to it: whether it can
// be entered as a PD recording area, and the checks before the dialog.
#include "debuggerfakes/scripted.h"
#include "oleaut/bstr.h"
#include "support.h"
#include "testkit/dialogs.h"

namespace hvtest {
namespace {

const GUID kDebuggerObject = zc::MakeGuid("{5C9FE313-FEBD-11D3-ADB9-00A0C960FD47}");

class EntryTest : public HistViewTest {
 protected:
  void SetUp() override {
    HistViewTest::SetUp();
    ASSERT_EQ(S_OK, Connect());
    item_->identities = {kDebuggerObject};
  }
  void Property(const char* name, LONG value) {
    dbgfake::ScriptedObject* item = item_.Get();
    item_->members[name] = [item, value](dbgfake::ScriptArgs&) {
      item->result->vt = VT_I4;
      item->result->lVal = value;
      return S_OK;
    };
  }
  zc::ComPtr<zc::ComObject<dbgfake::ScriptedObject>> item_ = zc::MakeObject<dbgfake::ScriptedObject>();
};

TEST_F(EntryTest, OnlyTheQuorAHOnChipUnitTakesItemsWithAnAddress) {
  VARIANT_BOOL ok = VARIANT_TRUE;
  EXPECT_EQ(static_cast<HRESULT>(0x8004FF00), Service()->EnableEntryByPilotAgent(item_.Get(), &ok));
  trace_->configInts["Trace/OCDQuorAH"] = 1;
  EXPECT_EQ(S_OK, Service()->EnableEntryByPilotAgent(nullptr, &ok));
  EXPECT_EQ(VARIANT_TRUE, ok);  // untouched
  struct Case {
    LONG address, dataOk, attribute;
    VARIANT_BOOL expected;
  };
  const Case cases[] = {{-1, 1, 0, VARIANT_FALSE},   {0x100, 0, 0, VARIANT_FALSE}, {0x100, 1, 0, VARIANT_TRUE},
                        {0x100, 1, 3, VARIANT_TRUE}, {0x100, 1, -1, VARIANT_TRUE}, {0x100, 1, 2, VARIANT_FALSE}};
  for (const Case& c : cases) {
    Property("Address", c.address);
    Property("DataOk", c.dataOk);
    Property("Attribute", c.attribute);
    EXPECT_EQ(S_OK, Service()->EnableEntryByPilotAgent(item_.Get(), &ok));
    EXPECT_EQ(c.expected, ok) << c.address << " " << c.dataOk << " " << c.attribute;
  }
  // An item without the debug-item interface.
  auto other = zc::MakeObject<dbgfake::ScriptedObject>();
  EXPECT_EQ(E_NOINTERFACE, Service()->EnableEntryByPilotAgent(other.Get(), &ok));
  EXPECT_EQ(VARIANT_FALSE, ok);
}

TEST_F(EntryTest, AVariableWithoutAnAddressIsRefusedBeforeTheDialog) {
  Property("Attribute", 0);
  Property("Address", -1);
  Property("Size", 2);
  item_->members["VariableName"] = [item = item_.Get()](dbgfake::ScriptArgs&) {
    item->result->vt = VT_BSTR;
    item->result->bstrVal = zo::BstrFromAnsi("counter");
    return S_OK;
  };
  EXPECT_EQ(static_cast<HRESULT>(0x80049000), Service()->EntryByPilotAgent(item_.Get()));
  Property("Address", 0x200);
  // The recording-area entry opens on its own with the variable's address text and size.
  std::string text, size;
  {
    zt::ModalHookScope hook([&](HWND shown) {
      char buffer[64] = {};
      ::GetDlgItemTextA(shown, 10659, buffer, sizeof buffer);
      text = buffer;
      ::GetDlgItemTextA(shown, 10660, buffer, sizeof buffer);
      size = buffer;
      zui::PressDialogButton(shown, IDCANCEL);
    });
    EXPECT_EQ(S_OK, Service()->EntryByPilotAgent(item_.Get()));
  }
  EXPECT_EQ("&counter", text);
  EXPECT_EQ("2", size);
  auto other = zc::MakeObject<dbgfake::ScriptedObject>();
  EXPECT_EQ(E_NOINTERFACE, Service()->EntryByPilotAgent(other.Get()));
}

}  // namespace
}  // namespace hvtest
