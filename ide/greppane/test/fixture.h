// GrepPane's test world: the sandbox, the resource module, and a
// connected add-in whose partners are the test doubles.
#pragma once

#include "fakes.h"
#include "grepshell.h"
#include "mfc/app.h"
#include "search.h"
#include "testkit/dialogs.h"
#include "testkit/sandbox.h"
#include "win/kernel.h"
#include "win/module.h"

namespace gptest {

inline HINSTANCE GrepResources() {
  static HINSTANCE module = LoadLibraryA(GREPPANE_RES_MODULE);
  return module;
}

class GrepTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    previous_ = AfxGetResourceHandle();
    AfxSetResourceHandle(GrepResources());
    greppane::SetResourceModule(GrepResources());
    zui::ClearMessageBoxes();
    host_ = zc::MakeObject<GrepHost>();
  }
  void TearDown() override {
    Disconnect();
    zui::SetModalHook(nullptr);
    host_ = nullptr;
    AfxSetResourceHandle(previous_);
    zt::SandboxTest::TearDown();
  }
  HRESULT Connect() {
    EXPECT_TRUE(SUCCEEDED(
        greppane::CConnect::CreateComObject(nullptr, zaddin::IID_IConnect, reinterpret_cast<void**>(&connect_))));
    host_->AddRef();  // the connection takes over this reference
    return connect_->OnConnection(static_cast<zaddin::IApplication*>(host_.Get()), VARIANT_TRUE, 7);
  }
  void Disconnect() {
    if (connect_) {
      connect_->OnDisconnection();
      connect_->Release();
      connect_ = nullptr;
    }
    if (command_) {
      command_->Release();
      command_ = nullptr;
    }
  }
  zaddin::ICommand* Command() {
    if (!command_)
      greppane::CCommand::CreateComObject(nullptr, zaddin::IID_ICommand, reinterpret_cast<void**>(&command_));
    return command_;
  }
  HRESULT Notify(LONG id) {
    VARIANT empty;
    VariantInit(&empty);
    return Command()->OnNotify(id, empty, empty);
  }
  // Connects with every partner present and binds them.
  void ConnectWithPartners() {
    host_->SetObject("TextDesk.SourceService", &source_);
    host_->SetObject("FaultHelp.Service", &help_);
    host_->SetObject("LogPane.Service", &output_);
    host_->SetObject("ProjHub.Service", &project_);
    ASSERT_EQ(Connect(), S_OK);
    ASSERT_EQ(Notify(4108), S_OK);
  }
  // Connects with the message-help service bound only.
  void ConnectWithHelp() {
    host_->SetObject("FaultHelp.Service", &help_);
    ASSERT_EQ(Connect(), S_OK);
    ASSERT_EQ(Notify(4108), S_OK);
  }
  static void WaitForSearchEnd() {
    while (greppane::Search().running.load() != 0) Sleep(1);
  }
  std::string Text(UINT id) { return greppane::GrepText(id); }

  HINSTANCE previous_ = nullptr;
  zc::ComPtr<zc::ComObject<GrepHost>> host_;
  zaddin::IConnect* connect_ = nullptr;
  zaddin::ICommand* command_ = nullptr;
  FakeSource source_;
  FakeHelp help_;
  FakeOutput output_;
  FakeProject project_;
};

}  // namespace gptest
