// Form views: the controls of the template as the view's children, the
// view in its document, the template's size as the scroll size, scaling
// to fit and the parent frame fitted to the view.
#include <gtest/gtest.h>

#include "mfc/formview.h"
#include "mfc/mfc.h"
#include "res/res.h"
#include "testkit/sandbox.h"
#include "ui/input.h"
#include "win/module.h"

namespace {

class CFormNoteDoc : public CDocument {
  DECLARE_DYNCREATE(CFormNoteDoc)
};
IMPLEMENT_DYNCREATE(CFormNoteDoc, CDocument)

class CFormNoteView : public CFormView {
  DECLARE_DYNCREATE(CFormNoteView)
 public:
  CFormNoteView() : CFormView(22710) {}
  int initial = 0;
  void OnInitialUpdate() override {
    ++initial;
    CFormView::OnInitialUpdate();
  }
};
IMPLEMENT_DYNCREATE(CFormNoteView, CFormView)

class MfcFormView : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    previous = AfxGetResourceHandle();
    AfxSetResourceHandle(zres::LoadResourceModule(zw::ProgramModule()));
    app = std::make_unique<CWinApp>("MfcFormView");
    frame = new CMDIFrameWnd;
    ASSERT_TRUE(frame->LoadFrame(200));
    frame->ShowWindow(SW_SHOW);
    frameHwnd = frame->m_hWnd;
    app->m_pMainWnd = frame;
    tmpl = new CMultiDocTemplate(201, RUNTIME_CLASS(CFormNoteDoc), RUNTIME_CLASS(CMDIChildWnd),
                                 RUNTIME_CLASS(CFormNoteView));
    app->AddDocTemplate(tmpl);
  }
  void TearDown() override {
    if (::IsWindow(frameHwnd)) CWnd::FromHandlePermanent(frameHwnd)->DestroyWindow();
    app.reset();
    MSG m;
    while (PeekMessageA(&m, HWND(), 0, 0, PM_REMOVE)) {
    }
    AfxSetResourceHandle(previous);
    zt::SandboxTest::TearDown();
  }
  static CFormNoteView* ViewOf(CDocument* doc) {
    POSITION pos = doc->GetFirstViewPosition();
    return pos ? static_cast<CFormNoteView*>(doc->GetNextView(pos)) : nullptr;
  }

  HINSTANCE previous = HINSTANCE();
  std::unique_ptr<CWinApp> app;
  CMDIFrameWnd* frame = nullptr;
  HWND frameHwnd;
  CMultiDocTemplate* tmpl = nullptr;
};

TEST_F(MfcFormView, TheTemplatesControlsBecomeTheViewsChildrenAndItsScrollSize) {
  CDocument* doc = tmpl->OpenDocumentFile(nullptr);
  ASSERT_TRUE(doc);
  CFormNoteView* view = ViewOf(doc);
  ASSERT_TRUE(view);
  ASSERT_TRUE(::IsWindow(view->m_hWnd));
  EXPECT_EQ(1, view->initial);
  EXPECT_EQ(AFX_IDW_PANE_FIRST, view->GetDlgCtrlID());
  CWnd* edit = view->GetDlgItem(1001);
  ASSERT_TRUE(edit);
  EXPECT_EQ(view->m_hWnd, ::GetParent(edit->m_hWnd));
  char text[16] = {};
  ::GetWindowTextA(view->GetDlgItem(1002)->m_hWnd, text, sizeof text);
  EXPECT_STREQ("Apply", text);
  // The scroll size is the template's 160 x 80 dialog units in pixels.
  RECT units = {0, 0, 160, 80};
  ::MapDialogRect(view->m_hWnd, &units);
  EXPECT_EQ(CSize(units.right, units.bottom), view->GetTotalSize());
  EXPECT_EQ(MM_TEXT, view->GetMapMode());
  EXPECT_NE(static_cast<DWORD>(WS_CAPTION), view->GetStyle() & WS_CAPTION);
  EXPECT_TRUE(view->GetStyle() & WS_CHILD);
}

TEST_F(MfcFormView, TheFrameFitsTheViewAndScaleToFitDropsTheBars) {
  CDocument* doc = tmpl->OpenDocumentFile(nullptr);
  CFormNoteView* view = ViewOf(doc);
  ASSERT_TRUE(view);
  CFrameWnd* child = view->GetParentFrame();
  ASSERT_TRUE(child);
  child->SetWindowPos(nullptr, 0, 0, 600, 500, SWP_NOMOVE | SWP_NOZORDER);
  view->ResizeParentToFit(FALSE);
  CRect client;
  view->GetClientRect(&client);
  EXPECT_EQ(view->GetTotalSize(), client.Size());
  // Shrink only: a larger total size leaves the frame as it is.
  CRect before;
  child->GetWindowRect(&before);
  view->SetScrollSizes(MM_TEXT, CSize(2000, 1500));
  view->ResizeParentToFit(TRUE);
  CRect after;
  child->GetWindowRect(&after);
  EXPECT_EQ(before.Size(), after.Size());
  EXPECT_TRUE(view->GetStyle() & WS_VSCROLL);
  view->ScrollToPosition(CPoint(0, 40));
  EXPECT_EQ(CPoint(0, 40), view->GetScrollPosition());
  view->SetScaleToFitSize(CSize(2000, 1500));
  EXPECT_TRUE(view->IsScaleToFit());
  EXPECT_FALSE(view->GetStyle() & (WS_VSCROLL | WS_HSCROLL));
  EXPECT_EQ(CPoint(0, 0), view->GetScrollPosition());
}

}  // namespace
