// IrqWatchQuor answers the connection protocol and adds nothing.
#include <gtest/gtest.h>

#include "debuggerfakes/fakehost.h"
#include "irqwatch.h"
#include "com/objbase.h"
#include "oleaut/bstr.h"

namespace {

// Walks one connection from OnConnection to OnDisconnection, and only then checks the host's
// lists, so a registration made at any step in between would show.
TEST(IrqWatchQuor, ConnectingAddsNothingAndNoObjectIsOffered) {
  CoInitialize(nullptr);
  auto host = zc::MakeObject<dbgfake::FakeHost>();
  // The host accepts registrations here, so the empty lists at the end cannot come from a refusal.
  host->acceptRegistrations = true;
  auto connect = zc::MakeObject<irqwatch::CConnect>();
  auto command = zc::MakeObject<irqwatch::CCommand>();
  IUnknown* app = static_cast<zaddin::IApplication*>(host.Get());
  app->AddRef();  // handed over to OnConnection
  EXPECT_EQ(S_OK, connect->OnConnection(app, VARIANT_TRUE, 3));
  BSTR type = nullptr;
  EXPECT_EQ(S_OK, connect->QueryServerType(&type));
  EXPECT_EQ("ADDIN", zo::AnsiFromBstr(type));
  SysFreeString(type);
  for (const char* name : {"IrqWatchQuor.Service", "Version", "Command", ""}) {
    // The start value is not null, so the null check passes only if get_Object writes the pointer
    // itself.
    IDispatch* object = reinterpret_cast<IDispatch*>(0x1);
    CComBSTR text(name);
    EXPECT_EQ(S_OK, command->get_Object(text, &object)) << name;
    EXPECT_EQ(nullptr, object) << name;
  }
  // Flags and caption start with values of their own, so a write by QueryCmdUI would be noticed.
  LONG flags = 0x55;
  BSTR caption = zo::BstrFromAnsi("host's");
  EXPECT_EQ(S_OK, command->QueryCmdUI(39567, &flags, &caption));
  EXPECT_EQ(0x55, flags);
  EXPECT_EQ("host's", zo::AnsiFromBstr(caption));
  SysFreeString(caption);
  VARIANT empty;
  VariantInit(&empty);
  for (LONG id : {0x2003, 0x2400, 0x2700}) EXPECT_EQ(S_OK, command->OnNotify(id, empty, empty));
  EXPECT_EQ(S_OK, command->OnCommand(39567));
  EXPECT_EQ(S_OK, connect->OnDisconnection());
  EXPECT_TRUE(host->registrations.empty());
  EXPECT_TRUE(host->menuItems.empty());
  EXPECT_TRUE(host->toolButtons.empty());
  EXPECT_TRUE(host->lookupNames.empty());
  CoUninitialize();
}

}  // namespace
