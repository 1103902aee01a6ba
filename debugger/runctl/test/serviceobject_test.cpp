// "RunCtl.Service" through its dispatch interface.
#include <gtest/gtest.h>

#include "doubles.h"
#include "oleaut/bstr.h"
#include "oleaut/invoke.h"
#include "runctl/iservice.h"
#include "runctl/service.h"
#include "servicehost_fake.h"

namespace {

TEST(ServiceObjectTest, MembersByNameReachTheService) {
  runctl_test::FakePartners partners;
  runctl_test::FakeServiceHost host;
  runctl::Service service(partners, host);
  auto object = zc::MakeObject<runctl::CService>();
  IDispatch* dispatch = static_cast<runctl::IService*>(object.Get());

  // Before RunCtl has bound its service: DebugMode reads 0.
  runctl::SetActiveService(nullptr);
  VARIANT value;
  VariantInit(&value);
  EXPECT_EQ(zo::Invoke(dispatch, "DebugMode", DISPATCH_PROPERTYGET, {}, &value), S_OK);
  EXPECT_EQ(value.vt, VT_BOOL);
  EXPECT_EQ(value.boolVal, VARIANT_FALSE);
  EXPECT_EQ(object->Go(), E_FAIL);

  runctl::SetActiveService(&service);
  host.connected = true;
  EXPECT_EQ(zo::Invoke(dispatch, "DebugMode", DISPATCH_PROPERTYGET, {}, &value), S_OK);
  EXPECT_EQ(value.boolVal, VARIANT_TRUE);
  EXPECT_EQ(zo::Invoke(dispatch, "Go", DISPATCH_METHOD, {}), S_OK);
  EXPECT_EQ(host.calls.back(), "Execute(0)");
  VARIANT address;
  VariantInit(&address);
  address.vt = VT_I4;
  address.lVal = 0x400;
  EXPECT_EQ(zo::Invoke(dispatch, "RunTo", DISPATCH_METHOD, {address}), S_OK);
  EXPECT_EQ(host.calls.back(), "Execute(11,0x400)");
  VARIANT file;
  VariantInit(&file);
  file.vt = VT_BSTR;
  file.bstrVal = zo::BstrFromAnsi("stop.cue");
  EXPECT_EQ(zo::Invoke(dispatch, "StopScriptFile", DISPATCH_PROPERTYPUT, {file}), S_OK);
  EXPECT_EQ(service.stopScriptFile, "stop.cue");
  VariantClear(&file);
  // CheckCodeStart with a reset value clears the remembered answers first.
  VARIANT reset;
  VariantInit(&reset);
  reset.vt = VT_I4;
  reset.lVal = 1;
  EXPECT_EQ(object->CheckCodeStart(reset), S_OK);
  EXPECT_EQ(host.Starting("C"), (std::vector<std::string>{"ClearCodeStartAnswers", "CheckCodeStartAddress(0,1)"}));
  LONG index = 0;
  BSTR name = zo::BstrFromAnsi("x");
  EXPECT_EQ(object->FindProfile(name, &index), E_FAIL);
  EXPECT_EQ(index, -1);
  SysFreeString(name);
  // ShowTimerSettings runs the tree view's command, once the view exists.
  int timerSettings = 0;
  service.treeTimerSettings = [&] { ++timerSettings; };
  EXPECT_EQ(zo::Invoke(dispatch, "ShowTimerSettings", DISPATCH_METHOD, {}), S_OK);
  EXPECT_EQ(timerSettings, 0);
  service.treeView = true;
  EXPECT_EQ(zo::Invoke(dispatch, "ShowTimerSettings", DISPATCH_METHOD, {}), S_OK);
  EXPECT_EQ(timerSettings, 1);
  host.connected = false;
  runctl::SetActiveService(nullptr);
}

}  // namespace
