// Scripts calling objects of the UI thread through apartment proxies.
#include <gtest/gtest.h>

#include "com/marshal.h"
#include "engine_support.h"
#include "oleaut/safearray.h"
#include "testkit/ui.h"
#include "ui/apartment.h"

using namespace vbstest;

namespace {

// A scripted object made on the UI thread, taken here as a proxy.
IDispatch* UiObject(zt::UiThread& ui, const std::string& name, std::shared_ptr<CallLog> log,
                    const std::function<void(ScriptedObject&)>& setup, zc::ComPtr<ScriptedObject>* made = nullptr) {
  IStream* stream = nullptr;
  ui.run([&] {
    auto object = MakeScriptedObject(name, log);
    setup(*object.Get());
    if (made) *made = object;
    EXPECT_EQ(CoMarshalInterThreadInterfaceInStream(IID_IDispatch, object.Get(), &stream), S_OK);
  });
  IDispatch* d = nullptr;
  EXPECT_EQ(CoGetInterfaceAndReleaseStream(stream, IID_IDispatch, reinterpret_cast<void**>(&d)), S_OK);
  return d;
}

}  // namespace

class ProxyScriptTest : public EngineTest {};

TEST_F(ProxyScriptTest, ObjectsOfTheUiThreadComeBackToItAsThemselves) {
  zt::UiThread ui;
  {
    // With a UI thread running, this STA thread still gets the engine itself.
    zc::ComPtr<IActiveScriptParse> parse;
    ASSERT_EQ(CreateEngine(parse), S_OK);
    EXPECT_FALSE(zui::IsApartmentProxy(parse.Get()));
  }
  ScriptRunner run;
  zc::ComPtr<ScriptedObject> event;
  IDispatch* eventsProxy = UiObject(ui, "Events", run.log, [&](ScriptedObject& events) {
    event = MakeScriptedObject("Event", run.log);
    Answer add;
    add.result.vt = VT_DISPATCH;
    add.result.pdispVal = event.Get();
    event->AddRef();
    events.SetAnswer("Add", add);
  });
  ASSERT_TRUE(zui::IsApartmentProxy(eventsProxy));
  run.site->AddItem("Events", eventsProxy);
  run.items.push_back("Events");
  run.Object("Probe");
  // The probe runs on this thread: it sees what the script's variables hold.
  ASSERT_EQ(
      run.Run("Set E = Events.Add\nEvents.Delete E\nDim L(0)\nSet L(0) = E\nEvents.ConnectEvent L, \"t\", \"and\"\n"
              "Probe.Look L(0)\n"),
      S_OK);
  for (auto& e : run.Errors()) ADD_FAILURE() << e.line << ": " << e.description;
  auto calls = run.Calls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[1].Text(), "Events.Delete");
  EXPECT_EQ(calls[1].values[0].pdispVal, static_cast<IDispatch*>(event.Get())) << "the callee gets its own object";
  EXPECT_EQ(calls[2].Text(), "Events.ConnectEvent");
  ASSERT_EQ(calls[2].values[0].vt, VT_ARRAY | VT_VARIANT);
  LONG i = 0;
  CComVariant element;
  ASSERT_EQ(SafeArrayGetElement(calls[2].values[0].parray, &i, &element), S_OK);
  EXPECT_EQ(element.pdispVal, static_cast<IDispatch*>(event.Get()));
  ASSERT_EQ(calls[3].values[0].vt, VT_DISPATCH);
  EXPECT_TRUE(zui::IsApartmentProxy(calls[3].values[0].pdispVal)) << "L(0) stays a proxy";
  calls.clear();
  element.Clear();
  eventsProxy->Release();
  run.objects.clear();
  run.site = nullptr;
  ui.run([&] { event = nullptr; });
}

TEST_F(ProxyScriptTest, ErrorInformationCrossesWithTheFailingCall) {
  zt::UiThread ui;
  ScriptRunner run;
  IDispatch* cue = UiObject(ui, "Cue", run.log, [](ScriptedObject& o) {
    Answer fail;
    fail.hr = E_FAIL;
    fail.errorSource = "Cue";
    fail.errorDescription = "E-100-A021:text";
    o.SetAnswer("Fail", fail);
  });
  run.site->AddItem("Cue", cue);
  run.items.push_back("Cue");
  EXPECT_EQ(run.Run("Cue.Fail\nCue.After\n"), SCRIPT_E_REPORTED);
  auto errors = run.Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].source, "Cue");
  EXPECT_EQ(errors[0].description, "E-100-A021:text");
  EXPECT_EQ(run.Names(), std::vector<std::string>{"Cue.Fail"});
  cue->Release();
}
