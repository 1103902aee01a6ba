// The source template: name completion, second windows, hidden openings,
// print jobs with their temporary files, and the continuation of find
// requests into the other documents.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "gdi/print.h"
#include "gdi/raster.h"
#include "oleaut/bstr.h"
#include "service_support.h"
#include "shell/commdlg.h"
#include "testkit/pdf.h"
#include "testkit/ui.h"
#include "textdesk/doctemplates.h"
#include "textdesk/editjump.h"
#include "mfc/resids.h"
#include "ui/msgbox.h"
#include "win/filesys.h"

namespace textdesk_test {
namespace {

class TemplateTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    sourceTemplate = new CSourceDocTemplate(201, RUNTIME_CLASS(CSourceDocument), RUNTIME_CLASS(CTextChildWndMDI),
                                            RUNTIME_CLASS(CSourceView));
    app->AddDocTemplate(sourceTemplate);
    DocTemplates().source = sourceTemplate;
    char temp[MAX_PATH] = {};
    GetTempPathA(sizeof temp, temp);
    tempFolder = temp;
  }
  // Writes a file into the temporary folder; its Windows path.
  std::string TempFile(const std::string& name, const std::string& text) {
    std::ofstream(sandbox().tempDir() + "/" + name, std::ios::binary) << text;
    return tempFolder + name;
  }
  static bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
  int ViewCount(CDocument* doc) {
    int n = 0;
    for (POSITION pos = doc->GetFirstViewPosition(); pos; doc->GetNextView(pos)) ++n;
    return n;
  }
  CDocument* ActiveDocument() {
    CMDIChildWnd* child = mainFrame->MDIGetActive();
    return child ? child->GetActiveDocument() : nullptr;
  }

  CSourceDocTemplate* sourceTemplate = nullptr;
  std::string tempFolder;
};

TEST_F(TemplateTest, RelativeNamesOpenOnceFromTheProjectFolderFirst) {
  sandbox().writeFile("Proj/main.c", "project\r\n");
  sandbox().writeFile("Work/main.c", "work\r\n");
  host_->projectPath = "C:\\Proj";
  host_->workfolderPath = "C:\\Work";
  auto* doc = dynamic_cast<CSourceDocument*>(sourceTemplate->OpenDocumentFile("main.c", TRUE));
  ASSERT_NE(doc, nullptr);
  EXPECT_NE(std::string(doc->GetPathName()).find("Proj"), std::string::npos) << doc->GetPathName();
  // Only in the work folder: the work folder's.
  sandbox().writeFile("Work/only.c", "only\r\n");
  auto* only = sourceTemplate->OpenDocumentFile("only.c", TRUE);
  ASSERT_NE(only, nullptr);
  EXPECT_NE(std::string(only->GetPathName()).find("Work"), std::string::npos);
  // The same file again: a second window on the same document.
  EXPECT_EQ(sourceTemplate->OpenDocumentFile("main.c", TRUE), doc);
  EXPECT_EQ(ViewCount(doc), 2);
  EXPECT_EQ(sourceTemplate->CountDocuments(), 2);
  // A hidden opening of an open file answers null and opens nothing.
  EXPECT_EQ(sourceTemplate->OpenDocumentFile("C:\\Proj\\main.c", FALSE), nullptr);
  EXPECT_EQ(sourceTemplate->CountDocuments(), 2);
  // Completion does not move the process's current folder.
  char before[MAX_PATH] = {}, after[MAX_PATH] = {};
  GetCurrentDirectoryA(sizeof before, before);
  EXPECT_NE(std::string(textdesk::GetFullPathFromFolder("x\\..\\y.c", "C:\\Proj")).find("Proj"), std::string::npos);
  GetCurrentDirectoryA(sizeof after, after);
  EXPECT_STREQ(before, after);
  // Closing asks when asked to: a refusal keeps the documents.
  doc->SetModifiedFlag(TRUE);
  zui::QueueMessageBoxAnswer(IDCANCEL);
  EXPECT_FALSE(textdesk::CloseTemplateDocuments(sourceTemplate, TRUE));
  EXPECT_EQ(sourceTemplate->CountDocuments(), 2);
  EXPECT_TRUE(textdesk::CloseTemplateDocuments(sourceTemplate, FALSE));
  EXPECT_EQ(sourceTemplate->CountDocuments(), 0);
}

TEST_F(TemplateTest, PreviewedTemporaryFilesAreDeletedWhenTheNextComesOthersStay) {
  const std::string a = TempFile("a.txt", "A\r\n"), b = TempFile("b.txt", "B\r\n");
  sandbox().writeFile("Work/keep.txt", "K\r\n");
  host_->activeDock = 3;
  EXPECT_EQ(service->FilePrintPreView(Bstr(a), Bstr("Dump A")), S_OK);
  CDocument* shown = ActiveDocument();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(std::string(shown->GetTitle()), "Dump A");
  // A twice keeps A.
  EXPECT_EQ(service->FilePrintPreView(Bstr(a), Bstr("Dump A")), S_OK);
  EXPECT_TRUE(Exists(a));
  // B deletes A.
  EXPECT_EQ(service->FilePrintPreView(Bstr(b), Bstr("Dump B")), S_OK);
  EXPECT_FALSE(Exists(a));
  EXPECT_TRUE(Exists(b));
  // A file outside the temporary folder is never deleted.
  EXPECT_EQ(service->FilePrintPreView(Bstr("C:\\Work\\keep.txt"), Bstr("Keep")), S_OK);
  EXPECT_FALSE(Exists(b));
  sourceTemplate->RememberPrintedFile("", "");
  EXPECT_TRUE(sandbox().exists("Work/keep.txt"));

  // Print in a preview window prints the remembered file as a print job,
  // which deletes it when it ends.
  const std::string c = TempFile("c.txt", "C\r\n");
  EXPECT_EQ(service->FilePrintPreView(Bstr(c), Bstr("Dump C")), S_OK);
  CDocument* preview = ActiveDocument();
  ASSERT_NE(preview, nullptr);
  zgdi::ClearPrintJobs();
  zsh::QueuePrintAnswer({});
  POSITION pos = preview->GetFirstViewPosition();
  preview->GetNextView(pos)->SendMessage(WM_COMMAND, ID_FILE_PRINT);
  zt::PumpUntilIdle();
  ASSERT_EQ(zgdi::PrintJobs().size(), 1u);
  EXPECT_EQ(zgdi::PrintJobs()[0].name, "Dump C");
  EXPECT_FALSE(Exists(c));
}

TEST_F(TemplateTest, IdleChecksFilesOnlyWhileTheMainWindowIsInFront) {
  sandbox().writeFile("Work/a.c", "one\r\n");
  ASSERT_NE(sourceTemplate->OpenDocumentFile("C:\\Work\\a.c", TRUE), nullptr);
  sandbox().writeFile("Work/a.c", "two\r\n");
  const auto path = std::filesystem::path(sandbox().native("Work\\a.c"));
  std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(10));
  // Another window in front: nothing asked.
  CWnd other;
  other.CreateEx(0, "Static", "other", WS_POPUP | WS_VISIBLE, CRect(0, 0, 10, 10), nullptr, 0);
  ::SetForegroundWindow(other.GetSafeHwnd());
  sourceTemplate->OnIdle();
  EXPECT_TRUE(zui::MessageBoxLog().empty());
  other.DestroyWindow();
  // The main window in front: the reload question.
  ::SetForegroundWindow(mainHwnd);
  zui::QueueMessageBoxAnswer(IDNO);
  sourceTemplate->OnIdle();
  ASSERT_EQ(zui::MessageBoxLog().size(), 1u);
  EXPECT_NE(zui::MessageBoxLog()[0].text.find("changed outside"), std::string::npos);
}

TEST_F(TemplateTest, PrintingAFileWritesItsPagesAndDeletesTheTemporaryFile) {
  std::string text;
  for (int i = 1; i <= 5; ++i) text += "memory row " + std::to_string(i) + "\r\n";
  const std::string dump = TempFile("dump1.txt", text);
  host_->activeDock = 4;
  zgdi::ClearPrintJobs();
  zgdi::SetRasterEnabled(true);
  zsh::QueuePrintAnswer({});
  EXPECT_EQ(service->FilePrint(Bstr(dump), Bstr("Memory")), S_OK);
  zgdi::SetRasterEnabled(false);
  zt::PumpUntilIdle();
  const std::vector<zgdi::PrintJob> jobs = zgdi::PrintJobs();
  ASSERT_EQ(jobs.size(), 1u);
  ASSERT_TRUE(jobs[0].finished);
  ASSERT_FALSE(jobs[0].pdf.empty());
  ASSERT_EQ(zt::PdfPageCount(jobs[0].pdf), 1);
  const std::string page = zt::PdfPageText(jobs[0].pdf, 1);
  EXPECT_NE(page.find("memory row 1"), std::string::npos) << page;
  EXPECT_NE(page.find("memory row 5"), std::string::npos) << page;
  // The window closed, the file went and the docking window came back.
  EXPECT_EQ(sourceTemplate->CountDocuments(), 0);
  EXPECT_FALSE(Exists(dump));
  ASSERT_FALSE(host_->activeDockWrites.empty());
  EXPECT_EQ(host_->activeDockWrites.back(), 4);

  // Cancelled in the print dialog: closed and deleted all the same.
  const std::string cancelled = TempFile("dump2.txt", text);
  zsh::PrintAnswer no;
  no.ok = false;
  zsh::QueuePrintAnswer(no);
  EXPECT_EQ(service->FilePrint(Bstr(cancelled), Bstr("Memory")), S_OK);
  zt::PumpUntilIdle();
  EXPECT_EQ(sourceTemplate->CountDocuments(), 0);
  EXPECT_FALSE(Exists(cancelled));
  EXPECT_EQ(zgdi::PrintJobs().size(), 1u);

  // A file outside the temporary folder is printed and kept.
  sandbox().writeFile("Work/keep.txt", text);
  zsh::QueuePrintAnswer({});
  EXPECT_EQ(service->FilePrint(Bstr("C:\\Work\\keep.txt"), Bstr("Keep")), S_OK);
  zt::PumpUntilIdle();
  EXPECT_EQ(zgdi::PrintJobs().size(), 2u);
  EXPECT_TRUE(sandbox().exists("Work/keep.txt"));
}

// The EditJump object of a find request.
zc::ComPtr<ScriptedObject> FindRequest(const std::string& text, bool markAll) {
  zc::ComPtr<ScriptedObject> jump = NewScripted();
  ScriptedObject* j = jump.Get();
  auto number = [j](const std::string& name, LONG value) {
    j->members[name] = [j, value](ScriptArgs&) {
      if (j->result) {
        j->result->vt = VT_I4;
        j->result->lVal = value;
      }
      return S_OK;
    };
  };
  number("JumpType", 0);
  number("Prev", 0);
  number("WordOnly", 0);
  number("MatchCase", 0);
  number("RegularExpr", 0);
  number("SetBookmark", markAll ? 1 : 0);
  number("DocumentAll", 1);
  number("ReplaceAll", 0);
  j->members["FindString"] = [j, text](ScriptArgs&) {
    if (j->result) {
      j->result->vt = VT_BSTR;
      j->result->bstrVal = zo::BstrFromAnsi(text);
    }
    return S_OK;
  };
  return jump;
}

bool HasMarks(CSourceDocument* doc) { return doc->m_edit.m_bookmarkCount != 0; }

TEST_F(TemplateTest, AContinuedFindStopsAtTheFirstFindUnlessAllAreMarked) {
  sandbox().writeFile("Work/a.c", "alpha\r\n");
  sandbox().writeFile("Work/b.c", "beta needle\r\n");
  sandbox().writeFile("Work/c.c", "gamma needle\r\n");
  auto* a = dynamic_cast<CSourceDocument*>(sourceTemplate->OpenDocumentFile("C:\\Work\\a.c", TRUE));
  auto* b = dynamic_cast<CSourceDocument*>(sourceTemplate->OpenDocumentFile("C:\\Work\\b.c", TRUE));
  auto* c = dynamic_cast<CSourceDocument*>(sourceTemplate->OpenDocumentFile("C:\\Work\\c.c", TRUE));
  ASSERT_TRUE(a && b && c);
  a->ActivateFrame();
  ASSERT_EQ(ActiveDocument(), a);
  // Marking all: every other document searched, none activated.
  zc::ComPtr<ScriptedObject> mark = FindRequest("needle", true);
  EXPECT_NE(textdesk::ContinueEditJumpRequest(sourceTemplate, a, mark.Get()), 0);
  EXPECT_TRUE(HasMarks(b));
  EXPECT_TRUE(HasMarks(c));
  EXPECT_EQ(ActiveDocument(), a);
  // Without: the first that finds it is activated, the rest not searched.
  zc::ComPtr<ScriptedObject> find = FindRequest("needle", false);
  EXPECT_NE(textdesk::ContinueEditJumpRequest(sourceTemplate, a, find.Get()), 0);
  EXPECT_EQ(ActiveDocument(), b);
  EXPECT_TRUE(SourceViewOf(b)->m_bSelection);
  EXPECT_FALSE(SourceViewOf(c)->m_bSelection);
  // Through the view's own request: not found in a, continued into b.
  EXPECT_EQ(textdesk::HandleEditJumpRequest(SourceViewOf(a), 1, find.Get()), 1);
  // Nothing anywhere: 0.
  zc::ComPtr<ScriptedObject> none = FindRequest("absent", false);
  EXPECT_EQ(textdesk::ContinueEditJumpRequest(sourceTemplate, a, none.Get()), 0);
}

}  // namespace
}  // namespace textdesk_test
