// Documents: saving and opening through archives, the safe replacement of
// files, the save-changes question, views, titles and closing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mfc/mfc.h"
#include "shell/commdlg.h"
#include "ui/msgbox.h"
#include "testkit/sandbox.h"

namespace {

// Runs a document, its views and its frames through creating, saving, opening and closing, against
// files in a sandbox. CNoteDoc writes a tag, a count and its strings, and CNoteView records what
// it is told, so tests can inspect both ends. The fixture installs prompt hooks that log to
// g_reports and answer from g_answer and g_chosenName, which a test must set before the call that
// asks. Tests of the built-in message boxes and file dialog remove the hooks first and queue their
// answers in advance.
class CNoteDoc : public CDocument {
  DECLARE_DYNCREATE(CNoteDoc)
 public:
  CStringArray lines;
  bool failMidway = false;
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << CString("NOTE");
      ar.WriteCount(static_cast<DWORD_PTR>(lines.GetSize()));
      for (INT_PTR i = 0; i < lines.GetSize(); ++i) {
        // Throws only after the first string has gone into the archive, so the save breaks partway
        // through. It needs at least two lines to trigger.
        if (failMidway && i == 1) AfxThrowArchiveException(CArchiveException::genericException);
        ar << lines[i];
      }
    } else {
      CString magic;
      ar >> magic;
      if (magic != "NOTE") AfxThrowArchiveException(CArchiveException::badSchema);
      // The array is sized from the stored count before any string is read, because the loop
      // extracts into existing elements. With a count of 5 and no strings following, the first
      // extraction throws.
      lines.SetSize(static_cast<INT_PTR>(ar.ReadCount()));
      for (INT_PTR i = 0; i < lines.GetSize(); ++i) ar >> lines[i];
    }
  }
  void DeleteContents() override { lines.RemoveAll(); }
};
IMPLEMENT_DYNCREATE(CNoteDoc, CDocument)

class CNoteView : public CView {
  DECLARE_DYNCREATE(CNoteView)
 public:
  std::vector<LPARAM> hints;
  int initial = 0;
  void OnInitialUpdate() override {
    ++initial;
    CView::OnInitialUpdate();
  }
  void OnUpdate(CView* sender, LPARAM hint, CObject* obj) override {
    hints.push_back(hint);
    CView::OnUpdate(sender, hint, obj);
  }
};
IMPLEMENT_DYNCREATE(CNoteView, CView)

std::vector<std::string> g_reports;
// This and g_chosenName are restored in TearDown, while the log and the counter are cleared in
// SetUp. A test may therefore change them freely without affecting the next one.
int g_answer = IDYES;
CString g_chosenName;
int g_asked = 0;

class MfcDoc : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    g_reports.clear();
    g_asked = 0;
    zmfc::DocumentPrompts prompts;
    prompts.askSaveChanges = [](CDocument*, const CString& title) {
      ++g_asked;
      g_reports.push_back("ask:" + title.str());
      return g_answer;
    };
    // The proposed name is logged before it is overwritten. An empty g_chosenName plays the part
    // of a cancelled dialog.
    prompts.askFileName = [](CString& name, UINT, DWORD, BOOL, CDocTemplate*) {
      g_reports.push_back("name:" + name.str());
      if (g_chosenName.IsEmpty()) return false;
      name = g_chosenName;
      return true;
    };
    prompts.reportError = [](const CString& text) { g_reports.push_back("error:" + text.str()); };
    zmfc::SetDocumentPrompts(prompts);
    app = std::make_unique<CWinApp>("MfcDoc");
    frame = new CMDIFrameWnd;
    ASSERT_TRUE(frame->LoadFrame(200));
    frame->ShowWindow(SW_SHOW);
    frameHwnd = frame->m_hWnd;
    app->m_pMainWnd = frame;
    tmpl = new CMultiDocTemplate(201, RUNTIME_CLASS(CNoteDoc), RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CNoteView));
    // Seven fields separated by newlines, indices 0 to 6. The document name at index 1 is the base
    // of titles such as Note1, and the extension at index 4 is added to the name proposed on
    // saving.
    tmpl->SetDocStrings("\nNote\nNote\nNotes (*.note)\n.note\nDocTest.Note\nNote");
    app->AddDocTemplate(tmpl);
  }
  void TearDown() override {
    zmfc::SetDocumentPrompts({});
    // Goes by the saved handle, not the frame pointer: a test may already have closed the main
    // window, and the frame object goes with it.
    if (::IsWindow(frameHwnd)) CWnd::FromHandlePermanent(frameHwnd)->DestroyWindow();
    app.reset();
    MSG m;
    // Empties the thread's queue, including a WM_QUIT left by the closing main window, which would
    // otherwise reach the next test.
    while (PeekMessageA(&m, HWND(), 0, 0, PM_REMOVE)) {
    }
    g_chosenName.Empty();
    g_answer = IDYES;
    zt::SandboxTest::TearDown();
  }
  // A null path makes a new untitled document directly from the template. Opening by path goes
  // through the application instead.
  CNoteDoc* NewDoc() { return static_cast<CNoteDoc*>(tmpl->OpenDocumentFile(nullptr)); }
  static CNoteView* ViewOf(CDocument* doc) {
    POSITION pos = doc->GetFirstViewPosition();
    return pos ? static_cast<CNoteView*>(doc->GetNextView(pos)) : nullptr;
  }

  std::unique_ptr<CWinApp> app;
  CMDIFrameWnd* frame = nullptr;
  HWND frameHwnd;
  CMultiDocTemplate* tmpl = nullptr;
};

TEST_F(MfcDoc, NewDocumentsGetNumberedTitlesAndAnInitialUpdate) {
  CNoteDoc* a = NewDoc();
  CNoteDoc* b = NewDoc();
  ASSERT_TRUE(a && b);
  // Numbering starts at 1 because each test builds a new template. Other tests rely on this when
  // they expect Note1 in the log.
  EXPECT_EQ(a->GetTitle(), CString("Note1"));
  EXPECT_EQ(b->GetTitle(), CString("Note2"));
  EXPECT_EQ(ViewOf(a)->initial, 1);
  EXPECT_EQ(ViewOf(a)->GetDocument(), a);
  CString docName;
  EXPECT_TRUE(tmpl->GetDocString(docName, CDocTemplate::filterName));
  EXPECT_EQ(docName, CString("Notes (*.note)"));
  // Index 7 is one past the last field, so the lookup must fail.
  EXPECT_FALSE(tmpl->GetDocString(docName, static_cast<CDocTemplate::DocStringIndex>(7)));
}

TEST_F(MfcDoc, SaveAndOpenRoundTrip) {
  CNoteDoc* doc = NewDoc();
  doc->lines.Add("first");
  doc->lines.Add("second");
  doc->SetModifiedFlag();
  // The path is normalized before it is stored: the notes\.. part drops out, leaving C:\a.note,
  // and the title becomes the file name.
  ASSERT_TRUE(doc->DoSave("C:\\notes\\..\\a.note"));
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(doc->GetPathName(), CString("C:\\a.note"));
  EXPECT_EQ(doc->GetTitle(), CString("a.note"));
  std::string bytes = sandbox().readFile("a.note");
  // The length is explicit because the count holds a zero byte: 1+4 for the tag, 2 for the count,
  // 1+5 and 1+6 for the strings make 20. The literal is split after \x05 since the f of "first"
  // would otherwise be read as another hex digit.
  EXPECT_EQ(bytes, std::string("\x04NOTE\x02\x00\x05"
                               "first\x06second",
                               20));

  // Opening the same path again activates the open document.
  EXPECT_EQ(app->OpenDocumentFile("c:\\A.NOTE"), doc);
  // Closing deletes the document, so doc must not be used afterwards. It also forces the next open
  // to read the file rather than return the open document.
  doc->OnCloseDocument();
  CDocument* opened = app->OpenDocumentFile("C:\\a.note");
  ASSERT_NE(opened, nullptr);
  auto* note = static_cast<CNoteDoc*>(opened);
  ASSERT_EQ(note->lines.GetSize(), 2);
  EXPECT_EQ(note->lines[1], CString("second"));
  EXPECT_FALSE(note->IsModified());
}

TEST_F(MfcDoc, FailedSaveKeepsTheOldFile) {
  sandbox().writeFile("keep.note", "old contents");
  CNoteDoc* doc = NewDoc();
  doc->lines.Add("a");
  doc->lines.Add("b");
  doc->failMidway = true;
  doc->SetModifiedFlag();
  EXPECT_FALSE(doc->OnSaveDocument("C:\\keep.note"));
  EXPECT_EQ(sandbox().readFile("keep.note"), "old contents");
  EXPECT_TRUE(doc->IsModified());
  ASSERT_EQ(g_reports.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(g_reports[0].rfind("error:", 0), 0u);

  // A read-only file is refused, and a file that never existed is not
  // left behind empty.
  doc->failMidway = false;
  // With failMidway off again, the read-only attribute is the one remaining reason for the save to
  // fail.
  SetFileAttributesA("C:\\keep.note", FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(doc->OnSaveDocument("C:\\keep.note"));
  EXPECT_EQ(sandbox().readFile("keep.note"), "old contents");
  doc->failMidway = true;
  EXPECT_FALSE(doc->OnSaveDocument("C:\\fresh.note"));
  EXPECT_FALSE(sandbox().exists("fresh.note"));
}

TEST_F(MfcDoc, BrokenFilesDoNotOpen) {
  sandbox().writeFile("bad.note", std::string("\x04NOPE", 5));
  // A valid tag and a count of 5, then nothing. The explicit length of 7 keeps the count's zero
  // byte, where a plain C string would end.
  sandbox().writeFile("short.note", std::string("\x04NOTE\x05\x00", 7));
  EXPECT_EQ(app->OpenDocumentFile("C:\\bad.note"), nullptr);
  EXPECT_EQ(app->OpenDocumentFile("C:\\short.note"), nullptr);
  EXPECT_EQ(app->OpenDocumentFile("C:\\missing.note"), nullptr);
  EXPECT_EQ(app->GetOpenDocumentCount(), 0);
  EXPECT_EQ(g_reports.size(), 3u);
  EXPECT_EQ(frame->MDIGetActive(), nullptr);  // no frame stayed behind
}

TEST_F(MfcDoc, SaveModifiedAsksAndObeys) {
  CNoteDoc* doc = NewDoc();
  EXPECT_TRUE(doc->SaveModified());  // unmodified: nothing to ask
  EXPECT_EQ(g_asked, 0);
  doc->SetModifiedFlag();
  g_answer = IDCANCEL;
  EXPECT_FALSE(doc->SaveModified());
  g_answer = IDNO;
  EXPECT_TRUE(doc->SaveModified());
  // No allows closing but saves nothing, so the modified flag stays set and the next call asks
  // again.
  EXPECT_TRUE(doc->IsModified());
  // Yes on an untitled document asks for a name; none chosen: not closed.
  g_answer = IDYES;
  EXPECT_FALSE(doc->SaveModified());
  g_chosenName = "C:\\chosen.note";
  EXPECT_TRUE(doc->SaveModified());
  EXPECT_TRUE(sandbox().exists("chosen.note"));
  EXPECT_EQ(doc->GetPathName(), CString("C:\\chosen.note"));
  EXPECT_EQ(g_reports[0], "ask:Note1");
  // Entries 0 to 2 are the questions answered Cancel, No and Yes. The first request for a name
  // therefore lands at index 3, proposing the title plus the template's extension.
  EXPECT_EQ(g_reports[3], "name:Note1.note");

  // Without a hook the person is asked in a message box owned by the main
  // window; Cancel keeps the document, No lets it go unsaved.
  zmfc::SetDocumentPrompts({});
  // The save just before cleared the flag; without setting it again SaveModified would return true
  // without showing a box.
  doc->SetModifiedFlag();
  zui::ClearMessageBoxes();
  zui::QueueMessageBoxAnswer(IDCANCEL);
  zui::QueueMessageBoxAnswer(IDNO);
  EXPECT_FALSE(doc->SaveModified());
  EXPECT_TRUE(doc->SaveModified());
  EXPECT_TRUE(doc->IsModified());
  const auto boxes = zui::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Save changes to chosen.note?");
  EXPECT_EQ(boxes[0].owner, frameHwnd);
  // The mask drops the icon bits, so only the set of buttons is compared.
  EXPECT_EQ(boxes[0].type & MB_TYPEMASK, static_cast<UINT>(MB_YESNOCANCEL));
  zui::ClearMessageBoxes();
}

// Without a hook the failure reaches the person: one message box each,
// with the exclamation icon and the exception's text (the reader's own
// throw names no file).
TEST_F(MfcDoc, WithoutHooksAFailedOpenIsToldInAMessageBox) {
  zmfc::SetDocumentPrompts({});
  sandbox().writeFile("bad.note", std::string("\x04NOPE", 5));
  sandbox().writeFile("short.note", std::string("\x04NOTE\x05\x00", 7));
  const struct {
    const char* path;
    const char* text;
  } cases[] = {
      {"C:\\bad.note", "an unnamed file contains an incorrect schema."},
      {"C:\\short.note", "An unexpected file format was found while reading C:\\short.note."},
      {"C:\\missing.note", "C:\\missing.note was not found."},
  };
  for (const auto& c : cases) {
    // Clearing the log for each case makes the count of one below apply to that case alone.
    zui::ClearMessageBoxes();
    zui::QueueMessageBoxAnswer(IDOK);
    EXPECT_EQ(app->OpenDocumentFile(c.path), nullptr) << c.path;
    const auto boxes = zui::MessageBoxLog();
    ASSERT_EQ(boxes.size(), 1u) << c.path;
    EXPECT_TRUE(boxes[0].type & MB_ICONEXCLAMATION) << c.path;
    EXPECT_EQ(boxes[0].text, c.text);
  }
  zui::ClearMessageBoxes();
  EXPECT_EQ(app->GetOpenDocumentCount(), 0);
}

TEST_F(MfcDoc, WithoutHooksSaveAsChoosesTheNameInTheFileDialog) {
  zmfc::SetDocumentPrompts({});
  CNoteDoc* doc = NewDoc();
  doc->lines.Add("one");
  // The first member says whether a file was chosen; the second lists the paths. Each answer is
  // queued before the DoSave call that uses it.
  zsh::QueueFileDialogAnswer({false, {}});
  EXPECT_FALSE(doc->DoSave(nullptr));  // cancelled: nothing written
  zsh::QueueFileDialogAnswer({true, {"C:\\picked.note"}});
  EXPECT_TRUE(doc->DoSave(nullptr));
  EXPECT_TRUE(sandbox().exists("picked.note"));
  EXPECT_EQ(doc->GetPathName(), CString("C:\\picked.note"));
}

TEST_F(MfcDoc, UpdateAllViewsSkipsTheSenderAndClosingTakesTheFrames) {
  CNoteDoc* doc = NewDoc();
  CNoteView* first = ViewOf(doc);
  frame->SendMessage(WM_COMMAND, ID_WINDOW_NEW, 0);  // a second frame and view
  ASSERT_EQ(frame->MDIGetActive()->GetActiveDocument(), doc);
  POSITION pos = doc->GetFirstViewPosition();
  // Steps over the first view, so that the next call yields the one added by the new window.
  doc->GetNextView(pos);
  CNoteView* second = static_cast<CNoteView*>(doc->GetNextView(pos));
  ASSERT_NE(second, nullptr);
  // Discards hints received while the views were being set up, leaving only those from the update
  // under test.
  first->hints.clear();
  second->hints.clear();
  doc->UpdateAllViews(first, 42);
  EXPECT_TRUE(first->hints.empty());
  EXPECT_EQ(second->hints, (std::vector<LPARAM>{42}));

  // Closing one frame keeps the document; closing the last one deletes it.
  frame->MDIGetActive()->SendMessage(WM_CLOSE);
  EXPECT_EQ(app->GetOpenDocumentCount(), 1);
  ASSERT_NE(frame->MDIGetActive(), nullptr);
  frame->MDIGetActive()->SendMessage(WM_CLOSE);
  // The document and its views are gone here, so doc, first and second must no longer be used.
  EXPECT_EQ(app->GetOpenDocumentCount(), 0);
  EXPECT_EQ(frame->MDIGetActive(), nullptr);
}

TEST_F(MfcDoc, ModifiedDocumentVetoesClosingItsLastFrame) {
  CNoteDoc* doc = NewDoc();
  doc->SetModifiedFlag();
  g_answer = IDCANCEL;
  frame->MDIGetActive()->SendMessage(WM_CLOSE);
  EXPECT_EQ(app->GetOpenDocumentCount(), 1);
  // Closing the main window asks too, and stays open on Cancel.
  frame->SendMessage(WM_CLOSE);
  EXPECT_TRUE(::IsWindow(frame->m_hWnd));
  g_answer = IDNO;
  // No lets the document close unsaved and the main window go with it. From here frame is no
  // longer valid.
  frame->SendMessage(WM_CLOSE);
  EXPECT_EQ(app->GetOpenDocumentCount(), 0);
  MSG quit;
  // Only looks for the quit message and leaves it queued; TearDown removes it.
  EXPECT_TRUE(PeekMessageA(&quit, HWND(), WM_QUIT, WM_QUIT, PM_NOREMOVE));  // the main window went
}

}  // namespace
