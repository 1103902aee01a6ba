#include "window_support.h"

#include "textdesk/dbglink.h"
#include "textdesk/sourcedoc.h"

#include "ui/msgbox.h"
#include "ui/window.h"

namespace textdesk_test {

void TextWindowTest::SetUp() {
  TextDeskTest::SetUp();
  app = std::make_unique<CWinApp>("TextDeskTest");
  mainFrame = new CMDIFrameWnd;
  ASSERT_TRUE(mainFrame->LoadFrame(200));
  mainFrame->ShowWindow(SW_SHOW);
  mainHwnd = mainFrame->m_hWnd;
  app->m_pMainWnd = mainFrame;
  statusBar = new SECStatusBar;
  ASSERT_TRUE(statusBar->Create(mainFrame, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, 59393));
  const UINT panes[] = {0, 39210, 39209, 39211};
  statusBar->SetIndicators(panes, 4);
  tmpl = new CMultiDocTemplate(201, RUNTIME_CLASS(CTextDocument), RUNTIME_CLASS(CTextChildWndMDI),
                               RUNTIME_CLASS(SECStreamView));
  app->AddDocTemplate(tmpl);
  DocTemplates().source = tmpl;
}

void TextWindowTest::TearDown() {
  DocTemplates() = TextDeskTemplates();
  if (::IsWindow(mainHwnd)) CWnd::FromHandlePermanent(mainHwnd)->DestroyWindow();
  app.reset();
  MSG m;
  while (PeekMessageA(&m, HWND(), 0, 0, PM_REMOVE)) {
  }
  delete statusBar;
  statusBar = nullptr;
  TextDeskTest::TearDown();
}

CTextDocument* TextWindowTest::Open(const std::string& windowsPath) {
  return dynamic_cast<CTextDocument*>(tmpl->OpenDocumentFile(windowsPath.c_str()));
}

SECStreamView* TextWindowTest::ViewOf(CDocument* doc) {
  POSITION pos = doc->GetFirstViewPosition();
  return pos ? dynamic_cast<SECStreamView*>(doc->GetNextView(pos)) : nullptr;
}

CTextChildWndMDI* TextWindowTest::FrameOf(CDocument* doc) {
  SECStreamView* view = ViewOf(doc);
  return view ? dynamic_cast<CTextChildWndMDI*>(view->GetParentFrame()) : nullptr;
}

void SourceWindowTest::SetUp() {
  TextWindowTest::SetUp();
  sourceTmpl = new CMultiDocTemplate(201, RUNTIME_CLASS(CSourceDocument), RUNTIME_CLASS(CTextChildWndMDI),
                                     RUNTIME_CLASS(SECStreamView));
  app->AddDocTemplate(sourceTmpl);
}

void SourceWindowTest::TearDown() {
  textdesk::Partners().Clear();
  SourceQueries() = SourceServiceQueries();
  TextWindowTest::TearDown();
}

}  // namespace textdesk_test
