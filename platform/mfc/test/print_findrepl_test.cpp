// The print loop and preview of views, and the framework's Find/Replace
// dialog.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gdi/print.h"
#include "mfc/app.h"
#include "mfc/doc.h"
#include "mfc/exception.h"
#include "mfc/findrepl.h"
#include "mfc/globals.h"
#include "mfc/print.h"
#include "mfc/resids.h"
#include "testkit/dialogs.h"
#include "testkit/sandbox.h"
#include "ui/dialog.h"

namespace {

// Prints "page n" on each page; knows its page count unless told not to.
class PagedView : public CView {
 public:
  UINT pages = 3;
  UINT throwOn = 0;
  std::vector<std::string> calls;
  BOOL OnPreparePrinting(CPrintInfo* info) override {
    if (pages != 0) info->SetMaxPage(pages);
    return DoPreparePrinting(info);
  }
  void OnBeginPrinting(CDC*, CPrintInfo*) override { calls.push_back("begin"); }
  void OnPrint(CDC* dc, CPrintInfo* info) override {
    if (info->m_nCurPage == throwOn) AfxThrowInvalidArgException();
    const std::string text = "page " + std::to_string(info->m_nCurPage);
    dc->TextOut(info->m_rectDraw.left, info->m_rectDraw.top, text.c_str(), static_cast<int>(text.size()));
  }
  void OnEndPrinting(CDC*, CPrintInfo*) override { calls.push_back("end"); }
};

class PrintLoopTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    zgdi::ClearPrintJobs();
    zsh::ClearCommonDialogs();
    parent_ = std::make_unique<CWnd>();
    ASSERT_TRUE(parent_->CreateEx(0, AfxRegisterWndClass(0), "p", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
    view_ = new PagedView;
    ASSERT_TRUE(view_->Create(nullptr, "v", WS_CHILD, CRect(0, 0, 100, 100), parent_.get(), 1));
  }
  void TearDown() override {
    // The view goes with its parent and deletes itself.
    if (parent_ && parent_->GetSafeHwnd()) parent_->DestroyWindow();
    parent_.reset();
    SandboxTest::TearDown();
  }
  std::unique_ptr<CWnd> parent_;
  std::vector<std::string> PageTexts(const zgdi::PrintJob& job) {
    std::vector<std::string> out;
    for (const auto& page : job.pages)
      for (const auto& t : zgdi::TextsDrawn(page)) out.push_back(t);
    return out;
  }
  PagedView* view_ = nullptr;
};

TEST_F(PrintLoopTest, EveryPageIsPrintedBetweenBeginAndEnd) {
  zsh::QueuePrintAnswer(zsh::PrintAnswer{});
  view_->OnFilePrint();
  ASSERT_EQ(zgdi::PrintJobs().size(), 1u);
  EXPECT_EQ(PageTexts(zgdi::PrintJobs()[0]), (std::vector<std::string>{"page 1", "page 2", "page 3"}));
  EXPECT_EQ(view_->calls, (std::vector<std::string>{"begin", "end"}));
  // A range chosen in the dialog.
  zgdi::ClearPrintJobs();
  zsh::PrintAnswer range;
  range.flags = PD_PAGENUMS;
  range.fromPage = 2;
  range.toPage = 9;
  zsh::QueuePrintAnswer(range);
  view_->OnFilePrint();
  EXPECT_EQ(PageTexts(zgdi::PrintJobs().at(0)), (std::vector<std::string>{"page 2", "page 3"}));
}

TEST_F(PrintLoopTest, PrintSetupChoosesTheFileLaterJobsWrite) {
  CWinApp app("Printer");
  zsh::PrintAnswer setup;
  setup.output = "C:\\out\\setup.pdf";
  setup.orientation = DMORIENT_LANDSCAPE;
  zsh::QueuePrintAnswer(setup);
  app.OnFilePrintSetup();
  ASSERT_TRUE(app.m_hDevNames);
  EXPECT_EQ(zsh::CommonDialogLog().back().title, "Print Setup");
  // The print dialog starts from the application's printer.
  sandbox().writeFile("out/keep", "");
  zsh::QueuePrintAnswer(zsh::PrintAnswer{});
  view_->OnFilePrint();
  ASSERT_EQ(zgdi::PrintJobs().size(), 1u);
  EXPECT_EQ(zgdi::PrintJobs()[0].pdf, sandbox().native("out\\setup.pdf"));
  EXPECT_TRUE(sandbox().exists("out/setup.pdf"));
}

TEST_F(PrintLoopTest, AnUnknownLengthPrintsOnePageAndAFailingPageAborts) {
  view_->pages = 0;
  zsh::QueuePrintAnswer(zsh::PrintAnswer{});
  view_->OnFilePrint();
  EXPECT_EQ(PageTexts(zgdi::PrintJobs().at(0)), std::vector<std::string>{"page 1"});

  zgdi::ClearPrintJobs();
  view_->pages = 3;
  view_->throwOn = 2;
  view_->calls.clear();
  zsh::QueuePrintAnswer(zsh::PrintAnswer{});
  view_->OnFilePrint();
  ASSERT_EQ(zgdi::PrintJobs().size(), 1u);
  EXPECT_TRUE(zgdi::PrintJobs()[0].aborted);
  EXPECT_EQ(view_->calls, (std::vector<std::string>{"begin", "end"}));
}

TEST_F(PrintLoopTest, ThePreviewPagesThroughAndClosesItself) {
  view_->OnFilePrintPreview();
  HWND hwnd = FindWindowA(nullptr, "Print Preview");
  ASSERT_TRUE(hwnd);
  auto* preview = dynamic_cast<CPrintPreviewWnd*>(CWnd::FromHandlePermanent(hwnd));
  ASSERT_NE(preview, nullptr);
  zgdi::ClearWindowRecording(hwnd);
  preview->UpdateWindow();
  EXPECT_EQ(zgdi::TextsDrawn(zgdi::WindowRecording(hwnd)), std::vector<std::string>{"page 1"});
  preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_NEXT, 0);
  preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_NEXT, 0);
  preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_NEXT, 0);
  EXPECT_EQ(preview->GetCurrentPage(), 3u);
  zgdi::ClearWindowRecording(hwnd);
  preview->UpdateWindow();
  EXPECT_EQ(zgdi::TextsDrawn(zgdi::WindowRecording(hwnd)), std::vector<std::string>{"page 3"});
  preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE, 0);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(view_->calls, (std::vector<std::string>{"begin", "end"}));
}

// ------------------------------------------------------ Find/Replace dialog

class FindOwner : public CWnd {
 public:
  std::vector<DWORD> flags;
  std::vector<std::string> texts;
  LRESULT OnFind(WPARAM, LPARAM lParam) {
    CFindReplaceDialog* dlg = CFindReplaceDialog::GetNotifier(lParam);
    flags.push_back(dlg->m_fr.Flags);
    texts.emplace_back(dlg->GetFindString().GetString());
    if (destroyOnFind && dlg->FindNext()) dlg->DestroyWindow();
    return 0;
  }
  bool destroyOnFind = false;
  DECLARE_MESSAGE_MAP()
};
const UINT g_findMessage = CFindReplaceDialog::GetFindReplaceMsg();
BEGIN_MESSAGE_MAP(FindOwner, CWnd)
ON_REGISTERED_MESSAGE(g_findMessage, OnFind)
END_MESSAGE_MAP()

class FindDialogTest : public zt::SandboxTest {};

TEST_F(FindDialogTest, TheOwnerHearsTheButtonsAndMayDestroyTheDialogMeanwhile) {
  FindOwner owner;
  ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  auto* dlg = new CFindReplaceDialog;
  ASSERT_TRUE(dlg->Create(TRUE, "abc", nullptr, FR_DOWN, &owner));
  HWND hwnd = dlg->GetSafeHwnd();
  EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), dlg);
  zui::PressDialogButton(hwnd, IDOK);
  ASSERT_EQ(owner.flags.size(), 1u);
  EXPECT_TRUE(owner.flags[0] & FR_FINDNEXT);
  EXPECT_EQ(owner.texts[0], "abc");
  // Destroyed by the owner while the button's message is handled: the
  // dialog object outlives its own message and then goes.
  owner.destroyOnFind = true;
  zui::PressDialogButton(hwnd, IDOK);
  EXPECT_FALSE(IsWindow(hwnd));

  auto* second = new CFindReplaceDialog;
  ASSERT_TRUE(second->Create(FALSE, "x", "y", FR_DOWN, &owner));
  hwnd = second->GetSafeHwnd();
  owner.flags.clear();
  zui::PressDialogButton(hwnd, IDCANCEL);
  ASSERT_EQ(owner.flags.size(), 1u);
  EXPECT_TRUE(owner.flags[0] & FR_DIALOGTERM);
  EXPECT_FALSE(IsWindow(hwnd));
  owner.DestroyWindow();
}

TEST_F(FindDialogTest, AResourceIsFoundInTheModuleThatHoldsIt) {
  // Nothing holds it: the resource handle.
  EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCEA(65000), RT_DIALOG), AfxGetResourceHandle());
}

}  // namespace
