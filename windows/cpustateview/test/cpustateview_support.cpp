#include "cpustateview_support.h"

#include "addin/addin.h"
#include "oleaut/bstr.h"
#include "testkit/ui.h"
#include "win/module.h"

namespace rwtest {

void RegisterWindowTest::SetUp() {
  zt::SandboxTest::SetUp();
  static const bool attached = [] {
    HMODULE resources = LoadLibraryA(CPUSTATEVIEW_RES_MODULE);
    return resources && zaddin::AddinProcessAttach(resources);
  }();
  ASSERT_TRUE(attached);
  ASSERT_TRUE(mdi_.Create("CpuStateViewTest"));
  cpustateview::Addin() = cpustateview::AddinState();
  target_ = zc::MakeObject<dbgfake::FakeMemoryTarget>();
  host_ = zc::MakeObject<dbgfake::FakeHost>();
  host_->acceptRegistrations = true;
  cue_ = zc::MakeObject<dbgfake::FakeCueHost>();
  host_->SetObject("PilotHubLib.RegisterCommand", static_cast<pilothub::IRegisterCommand*>(target_.Get()));
  host_->SetObject("CueHost.Service", static_cast<IDispatch*>(cue_.Get()));
}

void RegisterWindowTest::TearDown() {
  if (connect_) {
    connect_->OnDisconnection();
    connect_ = nullptr;
  }
  mdi_.Destroy();
  cpustateview::Addin() = cpustateview::AddinState();
  zt::SandboxTest::TearDown();
}

HRESULT RegisterWindowTest::Connect() {
  connect_ = zc::MakeObject<cpustateview::CConnect>();
  command_ = zc::MakeObject<cpustateview::CCommand>();
  IUnknown* unknown = static_cast<zaddin::IApplication*>(host_.Get());
  unknown->AddRef();  // the host hands over a counted reference
  return connect_->OnConnection(unknown, VARIANT_TRUE, 7);
}

HRESULT RegisterWindowTest::Notify(LONG id, VARIANT v1, VARIANT v2) { return command_->OnNotify(id, v1, v2); }

LONG RegisterWindowTest::OpenCommandFlags(std::string* shown) {
  LONG flags = -1;
  BSTR text = nullptr;
  command_->QueryCmdUI(38934, &flags, &text);
  if (shown) *shown = zo::AnsiFromBstr(text);
  SysFreeString(text);
  EXPECT_TRUE(flags & zaddin::CMDUI_TEXT);
  return flags & ~zaddin::CMDUI_TEXT;
}

CCpuStateView* RegisterWindowTest::Open(int n) {
  if (FAILED(Service()->OpenWindow(static_cast<SHORT>(n), -2)) || !Bar(n)) return nullptr;
  return Bar(n)->GetView();
}

cpustateview::IRegister* RegisterWindowTest::Script() const {
  return static_cast<cpustateview::IRegister*>(cpustateview::Addin().registerAuto);
}

CPoint RegisterWindowTest::CellPoint(const CCpuStateView* view, int i, bool name) {
  for (int y = 0; y < 10 * view->m_nLineHeight; y += view->m_nLineHeight / 2)
    for (int x = 0; x < 200 * view->m_nCharWidth; x += view->m_nCharWidth / 2) {
      int g = 0, index = 0;
      CRect cell;
      bool onName = false;
      if (view->HitTest(x, y, true, g, index, cell, onName) && index == i && onName == name) return CPoint(x, y);
    }
  return CPoint(-1, -1);
}

void OpenRegisterWindowTest::SetUp() {
  RegisterWindowTest::SetUp();
  target_->registerGroups[0] = {Reg("XWA", xwaValue_, 32), Reg("B", 0x12, 8)};
  ASSERT_EQ(S_OK, Connect());
  view_ = Open(0);
  ASSERT_NE(nullptr, view_);
}

void RegisterWindowTest::FourRegisters() {
  target_->registerGroups[0] = {Reg("R0", 1, 8), Reg("R1", 2, 8), Reg("R2", 3, 8), Reg("R3", 4, 8)};
}

VARIANT RegisterWindowTest::Missing() {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ERROR;
  v.scode = DISP_E_PARAMNOTFOUND;
  return v;
}

VARIANT RegisterWindowTest::I4(LONG value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

}  // namespace rwtest
