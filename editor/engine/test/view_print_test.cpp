// Printing and preview of the document view: the page table, the pages as
// drawn (header, lines, footer), selection printing, long lines, a failing
// page, and panes of a splitter that follow each other.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/pagesetup.h"
#include "gdi/print.h"
#include "gdi/raster.h"
#include "mfc/print.h"
#include "mfc/splitter.h"
#include "shell/commdlg.h"
#include "testkit/dialogs.h"
#include "testkit/pdf.h"
#include "view_support.h"

namespace {

// A view that prints a buffer it does not own and can be told to fail on a chosen page. The buffer
// must outlive it; the fixture holds that buffer as a member and destroys the windows in TearDown.
class PrintedView : public SECEditView {
 public:
  explicit PrintedView(SECEdit* edit) : edit_(edit) {}
  SECEdit* GetEdit() override { return edit_; }
  // Throws before the base class draws, so a failing page leaves no text behind. On other pages
  // the call is passed on unchanged.
  void OnPrint(CDC* dc, CPrintInfo* info) override {
    if (failOnPage != 0 && info->m_nCurPage == failOnPage) AfxThrowInvalidArgException();
    SECEditView::OnPrint(dc, info);
  }
  // Pages count from 1, so 0 means that no page fails.
  UINT failOnPage = 0;

 private:
  SECEdit* edit_;
};

// Gives each test a document with one print view in a parent window. Tests load text, start
// printing by a menu command and read the recorded job afterwards.
class PrintTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    // Message boxes, dialogs and print jobs are logged outside the fixture. Clearing them here
    // keeps entries of an earlier test out of the counts below.
    zui::ClearMessageBoxes();
    zsh::ClearCommonDialogs();
    zgdi::ClearPrintJobs();
    app_ = std::make_unique<CWinApp>("ScribePrint");
    app_->SetRegistryKey("Scribe");
    edit_.Initialize();
    parent_ = std::make_unique<CWnd>();
    ASSERT_TRUE(parent_->CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600),
                                  nullptr, 0));
    // Neither pointer is deleted in TearDown: by MFC's rules a view deletes itself when its window
    // is destroyed, and a document goes with its last view.
    doc_ = new CDocument;
    view_ = new PrintedView(&edit_);
    ASSERT_TRUE(view_->Create(nullptr, "view", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), parent_.get(), 200));
    doc_->AddView(view_);
    // The full path appears in the page header, while the job is named after the title taken from
    // it, "main.c".
    doc_->SetPathName("C:\\work\\main.c", FALSE);
  }
  void TearDown() override {
    // The parent goes first and takes the view's window with it, while the buffer and the
    // application object still exist.
    if (parent_ && parent_->GetSafeHwnd()) parent_->DestroyWindow();
    parent_.reset();
    app_.reset();
    SandboxTest::TearDown();
  }
  void Load(const std::string& text) {
    scribe_test::SetText(edit_, text);
    // Runs after the text is replaced so that the view starts from the new line records and not
    // from those of the former text.
    view_->OnInitialUpdate();
  }
  // Ends the last line with a line break too. The empty line this leaves at the end adds no text
  // to a page: ten remaining lines give twelve texts with header and footer.
  static std::string Lines(int n, const char* prefix = "line") {
    std::string text;
    for (int i = 1; i <= n; ++i) text += prefix + std::to_string(i) + "\r\n";
    return text;
  }
  // Prints without the dialog; the job as recorded.
  zgdi::PrintJob PrintDirect() {
    view_->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT, 0);
    auto jobs = zgdi::PrintJobs();
    return jobs.empty() ? zgdi::PrintJob{} : jobs.back();
  }
  static std::vector<std::string> Texts(const std::vector<zgdi::DrawOp>& page) { return zgdi::TextsDrawn(page); }
  // The rows per page of a job on this printer.
  int RowsPerPage() {
    Load("x\r\n");
    PrintDirect();
    zgdi::ClearPrintJobs();
    return view_->m_nLinesPerPage;
  }

  std::unique_ptr<CWinApp> app_;
  SECEdit edit_;
  std::unique_ptr<CWnd> parent_;
  CDocument* doc_ = nullptr;
  PrintedView* view_ = nullptr;
};

TEST_F(PrintTest, PagesHoldHeaderLinesAndFooterAndTheTableFollowsTheRows) {
  const int r = RowsPerPage();
  ASSERT_GT(r, 10);
  Load(Lines(2 * r + 10));
  const zgdi::PrintJob job = PrintDirect();
  EXPECT_TRUE(job.finished);
  EXPECT_EQ(job.name, "main.c");
  ASSERT_EQ(job.pages.size(), 3u);
  ASSERT_GE(view_->m_pageStarts.GetSize(), 3);
  EXPECT_EQ(view_->m_pageStarts[0], 1u);
  EXPECT_EQ(view_->m_pageStarts[1], static_cast<DWORD>(r + 1));
  EXPECT_EQ(view_->m_pageStarts[2], static_cast<DWORD>(2 * r + 1));
  for (int p = 0; p < 3; ++p) {
    const std::vector<std::string> texts = Texts(job.pages[static_cast<size_t>(p)]);
    ASSERT_GE(texts.size(), 3u);
    // rfind with position 0 tests for a prefix; the rest of the header is left open.
    EXPECT_EQ(texts.front().rfind("C:\\work\\main.c ", 0), 0u) << texts.front();
    EXPECT_EQ(texts[1], "line" + std::to_string(p * r + 1));
    EXPECT_EQ(texts.back(), "Page: " + std::to_string(p + 1));
  }
  EXPECT_EQ(Texts(job.pages[2]).size(), 12u);  // header, ten lines, footer
  // The job's font is gone afterwards.
  EXPECT_EQ(view_->m_hPrinterFont, nullptr);
}

TEST_F(PrintTest, TheJobIsWrittenAsAPdfOfItsPages) {
  // In raster mode a job without an output file goes to the temporary folder.
  zgdi::SetRasterEnabled(true);
  const int r = RowsPerPage();
  Load(Lines(2 * r + 10));
  const zgdi::PrintJob job = PrintDirect();
  zgdi::SetRasterEnabled(false);
  ASSERT_TRUE(job.finished);
  EXPECT_EQ(job.pdf, sandbox().tempDir() + "/main.c.pdf");
  ASSERT_EQ(zt::PdfPageCount(job.pdf), 3);
  for (int p = 1; p <= 3; ++p) {
    const std::string text = zt::PdfPageText(job.pdf, p);
    EXPECT_NE(text.find("C:\\work\\main.c"), std::string::npos) << text;
    // The line break after the number keeps "line1" from matching "line10". With 60 rows, page 1
    // must hold line1 and line60 but not line61.
    EXPECT_NE(text.find("line" + std::to_string((p - 1) * r + 1) + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("line" + std::to_string(p == 3 ? 2 * r + 10 : p * r) + "\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("line" + std::to_string(p * r + 1) + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Page: " + std::to_string(p)), std::string::npos) << text;
  }

  // A temporary folder that does not exist: the user is told, nothing is written.
  sandbox().setEnv("TEMP", sandbox().root() + "/gone");
  // GetTempPath looks at TMP before TEMP, so TMP has to be removed for the missing folder to be
  // used.
  sandbox().setEnv("TMP", std::nullopt);
  zgdi::SetRasterEnabled(true);
  // The box appears while the print command is still running, so its answer is queued beforehand.
  zt::AnswerMessageBoxes({IDOK});
  const zgdi::PrintJob lost = PrintDirect();
  zgdi::SetRasterEnabled(false);
  EXPECT_EQ(lost.pdf, "");
  ASSERT_EQ(zui::MessageBoxLog().size(), 1u);
  EXPECT_EQ(zui::MessageBoxLog()[0].text, "Could not write the printed pages.");
  EXPECT_EQ(view_->m_hPrinterFont, nullptr);
}

TEST_F(PrintTest, LongLinesStartAPageAndRunOverPagesWithoutLoss) {
  // A large scalable font: few rows per page and few characters per row.
  edit_.m_fontName = "Courier New";
  // Set before RowsPerPage, which has to measure with this font.
  edit_.m_fontSize = 72;
  const int r = RowsPerPage();
  // The printed width of a row: the first row of a very long line.
  Load(std::string(5000, 'x') + "\r\n");
  // Text 0 of a page is the header, so text 1 is the first row. The 5000 characters are far more
  // than a row holds, which makes that row a full one.
  const size_t perRow = Texts(PrintDirect().pages.at(0)).at(1).size();
  ASSERT_GT(perRow, 10u);
  zgdi::ClearPrintJobs();

  // r - 2 short lines, then a line of three rows: it starts page 2.
  std::string text = Lines(r - 2);
  text += std::string(perRow * 3, 'y') + "\r\n";
  Load(text);
  zgdi::PrintJob job = PrintDirect();
  ASSERT_EQ(job.pages.size(), 2u);
  EXPECT_EQ(view_->m_pageStarts[1], static_cast<DWORD>(r - 1));
  zgdi::ClearPrintJobs();

  // A line taller than a page, last in the text: every character printed.
  const std::string tall(perRow * static_cast<size_t>(r + 5) + 7, 'z');
  Load("first\r\n" + tall + "\r\n");
  job = PrintDirect();
  EXPECT_EQ(job.pages.size(), 3u) << "rows " << r << " per row " << perRow << " lines " << edit_.m_lineCount << " len "
                                  << edit_.GetLine(2)->m_length;
  std::string printed;
  for (const auto& page : job.pages) {
    const std::vector<std::string> texts = Texts(page);
    // Leaves out the header and the footer, then joins the rows in order, so that a lost, repeated
    // or misplaced piece changes the result.
    for (size_t i = 1; i + 1 < texts.size(); ++i)
      if (texts[i] != "first") printed += texts[i];
  }
  EXPECT_EQ(printed.size(), tall.size()) << [&] {
    std::string d;
    for (const auto& page : job.pages)
      for (const auto& t : Texts(page)) d += "[" + t + "]";
    return d;
  }();
  // Compared as a plain condition, so a failure does not print both long strings.
  EXPECT_TRUE(printed == tall);
}

TEST_F(PrintTest, SelectionPrintingLeavesOutAnEndLineAtColumnZero) {
  Load(Lines(6));
  view_->SelectPositions(TextPos{edit_.GetLine(2), 1}, TextPos{edit_.GetLine(4), 0}, FALSE);
  zsh::PrintAnswer answer;
  answer.flags = PD_SELECTION;
  zsh::QueuePrintAnswer(answer);
  view_->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
  const auto log = zsh::CommonDialogLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_TRUE(log[0].flags & PD_SELECTION);
  // PD_NOSELECTION would disable the dialog's selection choice. It must be clear because the view
  // has a selection.
  EXPECT_FALSE(log[0].flags & PD_NOSELECTION);
  EXPECT_TRUE(view_->m_bPrintSelection);
  const auto jobs = zgdi::PrintJobs();
  ASSERT_EQ(jobs.size(), 1u);
  ASSERT_EQ(jobs[0].pages.size(), 1u);
  const std::vector<std::string> texts = Texts(jobs[0].pages[0]);
  EXPECT_EQ(std::vector<std::string>(texts.begin() + 1, texts.end() - 1), (std::vector<std::string>{"line2", "line3"}));

  // The whole text with the same selection: every line.
  zgdi::ClearPrintJobs();
  zsh::QueuePrintAnswer(zsh::PrintAnswer{});
  view_->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
  // Header, six lines and footer make eight. The selection still exists, so the dialog's answer
  // decides what is printed, not the selection.
  EXPECT_EQ(Texts(zgdi::PrintJobs().at(0).pages.at(0)).size(), 8u);
}

TEST_F(PrintTest, AnUntitledDocumentPrintsItsTitle) {
  Load("abc\r\n");
  doc_->SetPathName("", FALSE);
  // Comes after SetPathName, because in MFC that call sets the title as well.
  doc_->SetTitle("Untitled1");
  const zgdi::PrintJob job = PrintDirect();
  ASSERT_EQ(job.pages.size(), 1u);
  EXPECT_EQ(Texts(job.pages[0]).front().rfind("Untitled1 ", 0), 0u);
}

TEST_F(PrintTest, ACancelledDialogPrintsNothingAndAFailingPageAbortsTheJob) {
  Load(Lines(3));
  zsh::PrintAnswer cancel;
  cancel.ok = false;
  zsh::QueuePrintAnswer(cancel);
  view_->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
  EXPECT_TRUE(zgdi::PrintJobs().empty());

  // Follows the check for an empty log, as RowsPerPage prints a job itself. The r + 3 lines then
  // give two pages, and the second one fails.
  const int r = RowsPerPage();
  Load(Lines(r + 3));
  view_->failOnPage = 2;
  const zgdi::PrintJob job = PrintDirect();
  EXPECT_TRUE(job.aborted);
  // Page 1 was finished before the failure and stays in the record of the aborted job.
  EXPECT_EQ(job.pages.size(), 1u);
  EXPECT_EQ(view_->m_hPrinterFont, nullptr);

  // A page outside the table is refused before anything is drawn.
  CPrintInfo info;
  CDC dc;
  dc.Attach(CreateDCA("winspool", zsh::kPrinterName, nullptr, nullptr));
  // Switched off so that a refusal can come from the view's own check of the page number and not
  // from the failure the test provokes.
  view_->failOnPage = 0;
  // Builds the page table and sets the last page in info, which the next line goes one beyond.
  // OnEndPrinting is its counterpart and runs here because the exception is caught.
  view_->OnBeginPrinting(&dc, &info);
  info.m_nCurPage = info.GetMaxPage() + 1;
  bool refused = false;
  try {
    view_->OnPrint(&dc, &info);
  } catch (CInvalidArgException* e) {
    // MFC throws its exceptions as pointers, and the handler that does not pass one on has to free
    // it with Delete.
    e->Delete();
    refused = true;
  }
  EXPECT_TRUE(refused);
  EXPECT_TRUE(zgdi::TextsDrawn(zgdi::Recording(dc.GetSafeHdc())).empty());
  view_->OnEndPrinting(&dc, &info);
}

TEST_F(PrintTest, ThePreviewShowsTheSamePagesAndPagesThroughThem) {
  const int r = RowsPerPage();
  Load(Lines(r + 3));
  // Printed first, as the reference for the texts the preview shows.
  const zgdi::PrintJob printed = PrintDirect();
  ASSERT_EQ(printed.pages.size(), 2u);
  view_->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW, 0);
  HWND hwnd = FindWindowA(nullptr, "Print Preview");
  ASSERT_TRUE(hwnd);
  auto* preview = dynamic_cast<CPrintPreviewWnd*>(CWnd::FromHandlePermanent(hwnd));
  ASSERT_NE(preview, nullptr);
  // Repaints the preview and returns the texts of that paint alone, so a page shown earlier cannot
  // satisfy the comparison.
  auto shown = [&] {
    zgdi::ClearWindowRecording(hwnd);
    preview->Invalidate(TRUE);
    preview->UpdateWindow();
    return zgdi::TextsDrawn(zgdi::WindowRecording(hwnd));
  };
  EXPECT_EQ(shown(), Texts(printed.pages[0]));
  preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_NEXT, 0);
  EXPECT_EQ(preview->GetCurrentPage(), 2u);
  EXPECT_EQ(shown(), Texts(printed.pages[1]));
  preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_NEXT, 0);  // no page 3
  EXPECT_EQ(preview->GetCurrentPage(), 2u);
  preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_PREV, 0);
  EXPECT_EQ(preview->GetCurrentPage(), 1u);
  // Print closes the preview and prints the document.
  zgdi::ClearPrintJobs();
  // The preview's print button leads to the print dialog, so an answer must be waiting. The window
  // is gone after the command, and preview must not be used from there on.
  zsh::QueuePrintAnswer(zsh::PrintAnswer{});
  preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_PRINT, 0);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(zgdi::PrintJobs().size(), 1u);
  EXPECT_EQ(view_->m_hPrinterFont, nullptr);

  view_->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW, 0);
  hwnd = FindWindowA(nullptr, "Print Preview");
  ASSERT_TRUE(hwnd);
  SendMessageA(hwnd, WM_COMMAND, AFX_ID_PREVIEW_CLOSE, 0);
  EXPECT_FALSE(IsWindow(hwnd));
}

// ------------------------------------------------------------ splitter panes

class SplitPane : public SECEditView {
  // The splitter creates its panes from the runtime class, which needs a constructor without
  // arguments.
  DECLARE_DYNCREATE(SplitPane)
 public:
  SECEdit* GetEdit() override { return s_edit; }
  // Since no buffer can be handed to a pane's constructor, the panes share this pointer. It is set
  // before the splitter is created and cleared after its windows are destroyed.
  static SECEdit* s_edit;
};
SECEdit* SplitPane::s_edit = nullptr;
IMPLEMENT_DYNCREATE(SplitPane, SECEditView)

class SplitPaneTest : public PrintTest {
 protected:
  // A 600 x 400 dynamic splitter of 2 x 2 panes on 200 lines: its first pane, updated.
  SplitPane* StartSplitter(CSplitterWnd& splitter) {
    scribe_test::SetText(edit_, Lines(200));
    SplitPane::s_edit = &edit_;
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(SplitPane);
    context.m_pCurrentDoc = doc_;
    // A dynamic splitter creates its first pane during Create, so the buffer pointer and the
    // context must be ready by now.
    if (!splitter.Create(parent_.get(), 2, 2, CSize(10, 10), &context)) return nullptr;
    splitter.MoveWindow(0, 0, 600, 400);
    auto* first = dynamic_cast<SplitPane*>(splitter.GetPane(0, 0));
    if (first) first->OnInitialUpdate();
    return first;
  }
};

TEST_F(SplitPaneTest, PanesOfASplitterFollowEachOther) {
  CSplitterWnd splitter;
  SplitPane* first = StartSplitter(splitter);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->m_pSplitter, &splitter);
  first->SetTopLine(30, TRUE, FALSE);
  first->m_nLeftCol = 3;
  ASSERT_TRUE(splitter.SplitRow(150));
  ASSERT_TRUE(splitter.SplitColumn(250));
  auto* below = dynamic_cast<SplitPane*>(splitter.GetPane(1, 0));
  auto* right = dynamic_cast<SplitPane*>(splitter.GetPane(0, 1));
  ASSERT_NE(below, nullptr);
  ASSERT_NE(right, nullptr);
  // Called by hand for the new panes, before their starting position is read.
  below->OnInitialUpdate();
  right->OnInitialUpdate();
  // A new pane starts where its neighbour stands.
  EXPECT_EQ(below->m_nTopLine, 30);
  EXPECT_EQ(below->m_nLeftCol, 3);
  EXPECT_EQ(right->m_nTopLine, 30);

  // Scrolling the active pane moves the pane beside it vertically and the
  // pane below it horizontally.
  splitter.SetActivePane(0, 0);
  first->SetTopLine(50, TRUE, FALSE);
  first->SetScrollPosEx(SB_VERT, first->m_nTopLine - 1, TRUE);
  EXPECT_EQ(right->m_nTopLine, 50);
  // Number and record pointer of the top line have to change together.
  EXPECT_EQ(right->m_pTopLine, edit_.GetLine(50));
  first->m_nLeftCol = 7;
  first->SetScrollPosEx(SB_HORZ, 7, TRUE);
  EXPECT_EQ(below->m_nLeftCol, 7);
  EXPECT_EQ(below->m_nTopLine, 30);
  splitter.DestroyWindow();
  SplitPane::s_edit = nullptr;
}

// The panes scroll through the splitter's bars: the two rows of a column
// share its horizontal bar, whose steps move both panes sideways, while
// each row keeps a vertical bar of its own.
TEST_F(SplitPaneTest, PanesOfARowSplitShareTheirColumnsHorizontalBar) {
  CSplitterWnd splitter;
  SplitPane* first = StartSplitter(splitter);
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(splitter.SplitRow(150));
  auto* below = dynamic_cast<SplitPane*>(splitter.GetPane(1, 0));
  ASSERT_NE(below, nullptr);
  CScrollBar* hbar = first->GetScrollBarCtrl(SB_HORZ);
  ASSERT_NE(hbar, nullptr);
  EXPECT_EQ(below->GetScrollBarCtrl(SB_HORZ), hbar);
  ASSERT_NE(below->GetScrollBarCtrl(SB_VERT), nullptr);
  EXPECT_NE(below->GetScrollBarCtrl(SB_VERT), first->GetScrollBarCtrl(SB_VERT));
  // Neither pane grows a bar of its own.
  EXPECT_FALSE(first->GetStyle() & (WS_HSCROLL | WS_VSCROLL));
  EXPECT_FALSE(below->GetStyle() & (WS_HSCROLL | WS_VSCROLL));

  // Sends the splitter what a scroll bar sends its parent: the scroll code in the low word and the
  // bar's handle as the last argument. The handle tells the splitter which row or column is meant.
  const auto step = [&](UINT message, CScrollBar* bar, UINT code) {
    splitter.SendMessage(message, MAKEWPARAM(code, 0), static_cast<LPARAM>(bar->GetSafeHwnd().v));
  };
  step(WM_HSCROLL, hbar, SB_LINERIGHT);
  step(WM_HSCROLL, hbar, SB_LINERIGHT);
  EXPECT_EQ(first->m_nLeftCol, 2);
  EXPECT_EQ(below->m_nLeftCol, 2);
  EXPECT_EQ(hbar->GetScrollPos(), 2);
  step(WM_VSCROLL, below->GetScrollBarCtrl(SB_VERT), SB_LINEDOWN);
  EXPECT_EQ(below->m_nTopLine, 2);
  EXPECT_EQ(first->m_nTopLine, 1) << "the other row keeps its place";
  splitter.DestroyWindow();
  SplitPane::s_edit = nullptr;
}

}  // namespace
