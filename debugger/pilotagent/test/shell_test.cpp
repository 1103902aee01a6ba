// PilotAgent's shell and the item's COM face: the Command object's lookup,
// the Connect object's answers, the item's marshaler, error-info answer,
// dispatch ids and the slot of Test.
#include <gtest/gtest.h>

#include "addin/addin.h"
#include "addin/interfaces.h"
#include "com/marshal.h"
#include "com/objbase.h"
#include "debuggerfakes/fakehost.h"
#include "oleaut/bstr.h"
#include "pilotagent/debugitem.h"
#include "ui/msgbox.h"

namespace pilotagent {
extern const zc::ServerInfo kPilotAgentServer;
}

namespace {

template <class I>
zc::ComPtr<I> Make(const CLSID& clsid, const IID& iid) {
  zc::ComPtr<IClassFactory> factory;
  zc::ComPtr<I> object;
  if (SUCCEEDED(zc::ServerGetClassObject(pilotagent::kPilotAgentServer, clsid, IID_IClassFactory,
                                         reinterpret_cast<void**>(factory.GetAddressOf()))))
    factory->CreateInstance(nullptr, iid, reinterpret_cast<void**>(object.GetAddressOf()));
  return object;
}

IDispatch* Lookup(zaddin::ICommand* command, const char* name) {
  BSTR text = zo::BstrFromAnsi(name);
  IDispatch* object = reinterpret_cast<IDispatch*>(1);
  EXPECT_EQ(S_OK, command->get_Object(text, &object)) << name;
  SysFreeString(text);
  return object;
}

TEST(PilotAgentShell, EveryLookupOfTheDebuggerObjectGivesANewItem) {
  auto command = Make<zaddin::ICommand>(pilotagent::CLSID_PilotAgentCommand, zaddin::IID_ICommand);
  ASSERT_TRUE(command);
  IDispatch* first = Lookup(command.Get(), "PilotAgent.DebuggerObject");
  IDispatch* second = Lookup(command.Get(), "PilotAgent.DebuggerObject");
  IDispatch* other = Lookup(command.Get(), "X.debuggerobject");
  IDispatch* none = Lookup(command.Get(), "PilotAgent.Other");
  ASSERT_TRUE(first && second && other);
  EXPECT_NE(first, second);
  EXPECT_EQ(nullptr, none);
  zc::ComPtr<pilotagent::IDebuggerObject> item;
  EXPECT_EQ(S_OK,
            other->QueryInterface(pilotagent::IID_IDebuggerObject, reinterpret_cast<void**>(item.GetAddressOf())));
  // No Version object before a connection.
  EXPECT_EQ(nullptr, Lookup(command.Get(), "PilotAgent.Version"));
  first->Release();
  second->Release();
  other->Release();
}

TEST(PilotAgentShell, TheConnectObjectAnswersAddinAndRefusesAHostWithoutItsInterface) {
  auto connect = Make<zaddin::IConnect>(pilotagent::CLSID_PilotAgentConnect, zaddin::IID_IConnect);
  ASSERT_TRUE(connect);
  BSTR type = nullptr;
  EXPECT_EQ(S_OK, connect->QueryServerType(&type));
  EXPECT_EQ("ADDIN", zo::AnsiFromBstr(type));
  SysFreeString(type);
  // An object that is no host application.
  auto notHost = Make<IUnknown>(pilotagent::CLSID_DebuggerObject, IID_IUnknown);
  ASSERT_TRUE(notHost);
  notHost->AddRef();  // OnConnection takes a counted reference over
  EXPECT_EQ(S_FALSE, connect->OnConnection(notHost.Get(), VARIANT_TRUE, 5));
  EXPECT_EQ(nullptr, zaddin::State().app);
  // A host: connected, the Version object offered until the disconnection.
  auto host = zc::MakeObject<dbgfake::FakeHost>();
  host->AddRef();
  ASSERT_EQ(S_OK, connect->OnConnection(static_cast<zaddin::IApplication*>(host.Get()), VARIANT_TRUE, 5));
  auto command = Make<zaddin::ICommand>(pilotagent::CLSID_PilotAgentCommand, zaddin::IID_ICommand);
  IDispatch* version = Lookup(command.Get(), "PilotAgent.Version");
  EXPECT_NE(nullptr, version);
  if (version) version->Release();
  EXPECT_EQ(S_OK, connect->OnDisconnection());
  EXPECT_EQ(nullptr, Lookup(command.Get(), "PilotAgent.Version"));
}

TEST(PilotAgentShell, TheItemIsFreeThreadedAndAnswersErrorInfoForItsInterfaceOnly) {
  auto item = Make<pilotagent::IDebuggerObject>(pilotagent::CLSID_DebuggerObject, pilotagent::IID_IDebuggerObject);
  ASSERT_TRUE(item);
  EXPECT_TRUE(zc::UsesFreeThreadedMarshaler(item.Get()));
  zc::ComPtr<ISupportErrorInfo> errors;
  ASSERT_EQ(S_OK, item->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(errors.GetAddressOf())));
  EXPECT_EQ(S_OK, errors->InterfaceSupportsErrorInfo(pilotagent::IID_IDebuggerObject));
  EXPECT_EQ(S_FALSE, errors->InterfaceSupportsErrorInfo(IID_IDispatch));
  // Test shows its OK box.
  zui::ClearMessageBoxes();
  zui::QueueMessageBoxAnswer(IDOK);
  EXPECT_EQ(S_OK, item->Test());
  const auto boxes = zui::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "This is CDebuggerObject::Test()");
  EXPECT_EQ(boxes[0].type & 0xF, UINT(MB_OK));
}

TEST(PilotAgentShell, TheMembersHaveTheirDispatchIds) {
  auto item = Make<IDispatch>(pilotagent::CLSID_DebuggerObject, IID_IDispatch);
  ASSERT_TRUE(item);
  struct Row {
    const char* name;
    DISPID id;
  };
  for (const Row& row :
       {Row{"Test", pilotagent::kDispTest}, Row{"ExecCommand", pilotagent::kDispExecCommand},
        Row{"QuerySetting", pilotagent::kDispQuerySetting}, Row{"GetBreakSet", pilotagent::kDispGetBreakSet},
        Row{"MultiSelect", pilotagent::kDispMultiSelect}, Row{"DataOk", pilotagent::kDispDataOk},
        Row{"SetLineData", pilotagent::kDispSetLineData}, Row{"IsaMode", pilotagent::kDispIsaMode},
        Row{"SetRegisterData", pilotagent::kDispSetRegisterData}, Row{"CallFunction", pilotagent::kDispCallFunction},
        Row{"SlipLineNumber", pilotagent::kDispSlipLineNumber}}) {
    DISPID id = 0;
    EXPECT_EQ(S_OK, zo::GetDispId(item.Get(), row.name, &id)) << row.name;
    EXPECT_EQ(row.id, id) << row.name;
  }
}

}  // namespace
