// The tuning window add-in connected to the debugger doubles: the tuning
// command with its points, the manager, the host with its MDI frame and
// the script host.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../src/addin.h"
#include "../src/window.h"
#include "addin/addin.h"
#include "com/objbase.h"
#include "debuggerfakes/fakehost.h"
#include "debuggerfakes/fakememory.h"
#include "debuggerfakes/fakeservices.h"
#include "debuggerfakes/faketuning.h"
#include "debuggerfakes/mdihost.h"
#include "debuggerfakes/scripted.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "testkit/dialogs.h"
#include "testkit/sandbox.h"
#include "ui/msgbox.h"
#include "win/module.h"

namespace calibtest {

// Builds a complete add-in session around each test and takes it apart again. SetUp resets the
// global add-in state, registers the fake command and script host by name, and only then connects,
// because OnConnection answers S_FALSE when either is absent. Tests drive the window through its
// service, window messages or Notify, then read the fakes' logs and the message box log. TearDown
// disconnects while the MDI frame still exists and resets the global state, so that nothing
// carries over into the next test.
class CalibViewTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    // The function-local static runs the attach once per process and keeps its result, so a failed
    // attach fails the assertion below in each later test as well.
    static const bool attached = [] {
      HMODULE resources = LoadLibraryA(CALIBVIEW_RES_MODULE);
      return resources && zaddin::AddinProcessAttach(resources);
    }();
    ASSERT_TRUE(attached);
    ASSERT_TRUE(mdi_.Create("CalibViewTest"));
    calibview::Addin() = calibview::AddinState();
    tuning_ = zc::MakeObject<dbgfake::FakeTuning>();
    manager_ = zc::MakeObject<dbgfake::FakeMemoryTarget>();
    manager_->addressFormat = "0x%08lX";
    manager_->running = true;
    host_ = zc::MakeObject<dbgfake::FakeHost>();
    host_->acceptRegistrations = true;
    cue_ = zc::MakeObject<dbgfake::FakeCueHost>();
    cue_->scriptFolder = sandbox().native("") + "/";
    host_->SetObject("PilotHubLib.TuningCommand", static_cast<pilothub::ITuningCommand*>(tuning_.Get()));
    host_->SetObject("CueHost.Service", static_cast<IDispatch*>(cue_.Get()));
    // This extra reference goes with the pointer stored in the tuning fake on the next line;
    // TearDown gives it back with manager_->Release().
    manager_->AddRef();
    tuning_->manager = static_cast<pilothub::IManager*>(manager_.Get());
    // command_ is looked up when the lambda runs, so it may be set here before command_ exists,
    // but no notification may arrive before that.
    tuning_->notify = [this](LONG id, VARIANT v1, VARIANT v2) { command_->OnNotify(id, v1, v2); };
    connect_ = zc::MakeObject<calibview::CConnect>();
    command_ = zc::MakeObject<calibview::CCommand>();
    IUnknown* unknown = static_cast<zaddin::IApplication*>(host_.Get());
    unknown->AddRef();
    ASSERT_EQ(S_OK, connect_->OnConnection(unknown, VARIANT_TRUE, 3));
  }
  void TearDown() override {
    // connect_ is null when a test has already disconnected and cleared it itself.
    if (connect_) connect_->OnDisconnection();
    connect_ = nullptr;
    mdi_.Destroy();
    calibview::Addin() = calibview::AddinState();
    // The lambda holds a pointer to this fixture, so it is dropped before the fixture goes away.
    tuning_->notify = nullptr;
    manager_->Release();
    zui::ClearMessageBoxes();
    zt::SandboxTest::TearDown();
  }
  calibview::CCalibView* Open() {
    calibview::Addin().service->OpenWindow();
    return calibview::Window::View();
  }
  calibview::ITunings* Tunings() { return calibview::Addin().tunings; }
  HRESULT Notify(LONG id, VARIANT v1 = VARIANT{}, VARIANT v2 = VARIANT{}) { return command_->OnNotify(id, v1, v2); }
  static VARIANT UI4(ULONG value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_UI4;
    v.ulVal = value;
    return v;
  }
  static VARIANT I4(LONG value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return v;
  }
  // Columns count from 0: check box, address, size, value. The text is copied before the temporary
  // string ends.
  static std::string Cell(calibview::CCalibView* view, int row, int column) {
    return static_cast<LPCSTR>(view->GetItemText(row, column));
  }
  std::vector<std::uint32_t> Codes() const {
    std::vector<std::uint32_t> codes;
    for (const auto& m : cue_->messages) codes.push_back(m.code);
    return codes;
  }
  std::vector<std::string> Boxes() const {
    std::vector<std::string> texts;
    for (const auto& b : zui::MessageBoxLog()) texts.push_back(b.text);
    return texts;
  }

  dbgfake::MdiHost mdi_;
  dbgfake::FakeTuningInfoClass infoClass_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeTuning>> tuning_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeMemoryTarget>> manager_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeHost>> host_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeCueHost>> cue_;
  zc::ComPtr<zc::ComObject<calibview::CConnect>> connect_;
  zc::ComPtr<zc::ComObject<calibview::CCommand>> command_;
};

}  // namespace calibtest
