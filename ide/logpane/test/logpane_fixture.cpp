#include "logpane_fixture.h"

#include "testkit/ui.h"

namespace logpanetest {

BEGIN_MESSAGE_MAP(NamedFrame, CFrameWnd)
ON_MESSAGE(logpane::kNotifyNamedAddins, OnNamed)
END_MESSAGE_MAP()

void LogPaneTest::SetUp() {
  zt::SandboxTest::SetUp();
  app_ = std::make_unique<CWinApp>("logpane_test");
  frame_ = new NamedFrame;
  ASSERT_TRUE(frame_->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 600)));
  app_->m_pMainWnd = frame_;
  tabs_ = new logpane::SEC2DTabWndXXX;
  ASSERT_TRUE(tabs_->Create(frame_, WS_VISIBLE | 0x50300012, 0xE900, CRect(0, 0, 800, 300)));
  host_ = zc::MakeObject<RecordingHost>();
  zaddin::State().app = host_.Get();
  logpane::OutputWindow::Get().Attach(tabs_, nullptr);
  service_ = zc::MakeObject<logpane::CService>();
}

void LogPaneTest::TearDown() {
  logpane::OutputWindow::Get().Detach();
  logpane::OutputWindow::Get().CustomEvents().DelEventData(1);
  for (LONG owner = 0; owner < 20; ++owner) logpane::OutputWindow::Get().CustomEvents().DelEventData(owner);
  zaddin::State().app = nullptr;
  if (tabs_) {
    tabs_->DestroyWindow();
    delete tabs_;
  }
  if (frame_ && frame_->GetSafeHwnd()) frame_->DestroyWindow();
  app_->m_pMainWnd = nullptr;
  service_ = nullptr;
  host_ = nullptr;
  app_.reset();
  zt::SandboxTest::TearDown();
}

HRESULT LogPaneTest::AddTab(const std::string& name, LONG owner, LONG position) {
  BSTR n = B(name);
  HRESULT hr = service_->AddTab(position, n, owner);
  SysFreeString(n);
  return hr;
}

HRESULT LogPaneTest::RemoveTab(const std::string& name, LONG owner) {
  BSTR n = B(name);
  HRESULT hr = service_->RemoveTab(n, owner);
  SysFreeString(n);
  return hr;
}

HRESULT LogPaneTest::Line(const std::string& tab, const std::string& file, LONG line, LONG type,
                          const std::string& text, LONG owner) {
  BSTR t = B(tab), f = B(file), x = B(text);
  HRESULT hr = service_->OutputLine(t, f, line, type, x, owner);
  SysFreeString(t);
  SysFreeString(f);
  SysFreeString(x);
  return hr;
}

HRESULT LogPaneTest::Message(const std::string& tab, LONG code, const std::string& text, const std::string& module) {
  BSTR t = B(tab), x = B(text), m = B(module);
  HRESULT hr = service_->OutputMessage(t, 0, code, x, m);
  SysFreeString(t);
  SysFreeString(x);
  SysFreeString(m);
  return hr;
}

std::string LogPaneTest::Text(const std::string& tab, LONG line) {
  BSTR t = B(tab);
  BSTR out = nullptr;
  service_->GetLineText(t, line, &out);
  SysFreeString(t);
  std::string text = out ? zo::AnsiFromBstr(out) : "<none>";
  SysFreeString(out);
  return text;
}

LONG LogPaneTest::Count(const std::string& tab) {
  BSTR t = B(tab);
  LONG count = -1;
  service_->GetLineCount(t, &count);
  SysFreeString(t);
  return count;
}

LONG LogPaneTest::Marked(const std::string& tab) {
  BSTR t = B(tab);
  LONG line = -1;
  service_->GetMarkedLine(t, &line);
  SysFreeString(t);
  return line;
}

std::string LogPaneTest::ActiveTab() {
  BSTR name = nullptr;
  if (service_->GetActiveTabName(&name) != S_OK) return "<none>";
  std::string text = zo::AnsiFromBstr(name);
  SysFreeString(name);
  return text;
}

logpane::SECEditCtrlCustom* LogPaneTest::Pane(const std::string& name) {
  logpane::TabRecord* record = logpane::OutputWindow::Get().Find(name);
  return record ? record->pane : nullptr;
}

void LogPaneTest::Pump() { zt::PumpUntilIdle(); }

}  // namespace logpanetest
