// The source document's file state: outside changes, reloads, read-only
// files and titles.
#include "textdesk/sourcedoc.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include "engine/editview.h"
#include "scripted_object.h"
#include "scribeconf/scribeconf.h"
#include "testkit/dialogs.h"
#include "textdesk/dbglink.h"
#include "textdesk/profile.h"
#include "ui/msgbox.h"
#include "window_support.h"

namespace textdesk_test {
namespace {

std::string Lines(int count, const char* stem) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += std::string(stem) + std::to_string(i) + "\r\n";
  return text;
}

class SourceDocTest : public SourceWindowTest {
 protected:
  void SetUp() override {
    SourceWindowTest::SetUp();
    UseProfile("[MESSAGE]\n0x10060003=Changed: %s\n0x10060002=Reload %s?\n0x10060009=Read-only now: %s\n");
    zui::ClearMessageBoxes();
  }
  CSourceDocument* OpenSource(const std::string& rel, const std::string& text) {
    sandbox().writeFile(rel, text);
    std::string windows = "C:\\" + rel;
    for (char& c : windows)
      if (c == '/') c = '\\';
    return dynamic_cast<CSourceDocument*>(sourceTmpl->OpenDocumentFile(windows.c_str()));
  }
  // Rewrites a file with a later modification time.
  void ChangeOnDisk(const std::string& rel, const std::string& text, long seconds) {
    sandbox().writeFile(rel, text);
    utimbuf times{seconds, seconds};
    ASSERT_EQ(utime(sandbox().native(rel).c_str(), &times), 0);
  }
  void Modify(CSourceDocument* doc) {
    doc->m_edit.SetModified(TRUE);
    doc->SetModifiedFlag(TRUE);
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (const auto& box : zui::MessageBoxLog()) out.push_back(box.text);
    return out;
  }
};

TEST_F(SourceDocTest, AutoReloadOfACleanBufferKeepsTheViewsPlaces) {
  WriteEditorOption(EDOPT_AUTO_RELOAD, 1);
  CSourceDocument* doc = OpenSource("Work/a.c", Lines(60, "old"));
  ASSERT_NE(doc, nullptr);
  doc->m_bAutoReload = 1;
  SECStreamView* view = ViewOf(doc);
  view->SetTopLine(20, FALSE, FALSE);
  view->GoToLine(30, 2, FALSE);
  ChangeOnDisk("Work/a.c", Lines(25, "new"), 1000000);
  doc->CheckFileOnDisk(1);
  EXPECT_TRUE(zui::MessageBoxLog().empty());
  EXPECT_EQ(doc->m_edit.m_lineCount, 25);
  EXPECT_EQ(view->m_nCaretLine, 25);  // clamped to the new length
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(doc->m_tRemembered, doc->m_tFound);
  // Nothing changed since: no second reload.
  doc->CheckFileOnDisk(1);
  EXPECT_TRUE(zui::MessageBoxLog().empty());
}

TEST_F(SourceDocTest, ModifiedBufferAsksOncePerFileTime) {
  WriteEditorOption(EDOPT_AUTO_RELOAD, 1);
  CSourceDocument* doc = OpenSource("Work/b.c", Lines(3, "x"));
  ASSERT_NE(doc, nullptr);
  doc->m_bAutoReload = 1;
  Modify(doc);
  ChangeOnDisk("Work/b.c", Lines(5, "y"), 1000000);
  zt::AnswerMessageBoxes({IDNO});
  doc->CheckFileOnDisk(1);
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_EQ(Texts()[0], "Changed: C:\\Work\\b.c");
  EXPECT_TRUE(doc->m_edit.IsModified());
  EXPECT_EQ(doc->m_edit.m_lineCount, 3);
  doc->CheckFileOnDisk(1);
  doc->CheckFileOnDisk(0);
  EXPECT_EQ(Texts().size(), 1u);
  // A newer change asks again; Yes reloads.
  ChangeOnDisk("Work/b.c", Lines(5, "z"), 2000000);
  zt::AnswerMessageBoxes({IDYES});
  doc->CheckFileOnDisk(1);
  EXPECT_EQ(Texts().size(), 1u);
  EXPECT_FALSE(doc->m_edit.IsModified());
  EXPECT_EQ(doc->m_edit.m_lineCount, 5);
}

TEST_F(SourceDocTest, DisconnectWhileAskingChangesNothing) {
  zc::ComPtr<ScriptedObject> manager = NewScripted();
  manager->Answer("IsNotConnected", S_OK);
  textdesk::Partners().manager = manager.Get();
  CSourceDocument* doc = OpenSource("Work/c.c", Lines(3, "x"));
  ASSERT_NE(doc, nullptr);
  const long long remembered = doc->m_tRemembered;
  ChangeOnDisk("Work/c.c", Lines(5, "y"), 1000000);
  zui::ClearMessageBoxes();
  zui::QueueMessageBoxAnswer(IDYES);
  // The answer arrives after the target went away.
  manager->members["IsNotConnected"] = [&manager](ScriptArgs&) {
    if (!zui::MessageBoxLog().empty()) return S_FALSE;
    return S_OK;
  };
  doc->CheckFileOnDisk(1);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Reload C:\\Work\\c.c?"}));
  EXPECT_EQ(doc->m_edit.m_lineCount, 3);
  EXPECT_EQ(doc->m_tRemembered, remembered);
  EXPECT_FALSE(doc->m_bCheckingFile);
  // The next activation asks again.
  zt::AnswerMessageBoxes({IDNO});
  doc->CheckFileOnDisk(1);
  EXPECT_EQ(Texts().size(), 1u);
}

TEST_F(SourceDocTest, ReadOnlyOutsideWhileModified) {
  CSourceDocument* doc = OpenSource("Work/d.c", Lines(3, "x"));
  ASSERT_NE(doc, nullptr);
  Modify(doc);
  ASSERT_EQ(chmod(sandbox().native("Work/d.c").c_str(), 0444), 0);
  zt::AnswerMessageBoxes({IDNO});
  doc->CheckFileOnDisk(0);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Read-only now: d.c"}));
  EXPECT_EQ(zui::MessageBoxLog()[0].type & MB_DEFMASK, static_cast<UINT>(MB_DEFBUTTON2));
  EXPECT_TRUE(doc->m_edit.IsReadOnly());
  EXPECT_FALSE(doc->m_edit.IsModified());
  const std::string title = static_cast<const char*>(doc->GetTitle());
  EXPECT_EQ(title.substr(title.size() - 12), " [Read Only]");
  // Writable again: the mark goes.
  ASSERT_EQ(chmod(sandbox().native("Work/d.c").c_str(), 0644), 0);
  doc->CheckFileOnDisk(0);
  EXPECT_FALSE(doc->m_edit.IsReadOnly());
  EXPECT_EQ(std::string(doc->GetTitle()).find("[Read Only]"), std::string::npos);
}

// Two files whose paths shorten alike get titles that differ: the later
// one keeps more of its path; a title of its own stays short.
TEST_F(SourceDocTest, TitlesThatWouldReadAlikeKeepMoreOfTheirPath) {
  CSourceDocument* alpha = OpenSource("Projects/Alpha/Readme.txt", "a\r\n");
  CSourceDocument* beta = OpenSource("Projects/Beta/Readme.txt", "b\r\n");
  CSourceDocument* notes = OpenSource("Projects/Gamma/Notes.txt", "c\r\n");
  ASSERT_TRUE(alpha && beta && notes);
  EXPECT_EQ(std::string(alpha->GetTitle()), "C:\\Projects\\...\\Readme.txt");
  EXPECT_EQ(std::string(beta->GetTitle()), "C:\\Projects\\Beta\\Readme.txt");
  EXPECT_EQ(std::string(notes->GetTitle()), "C:\\Projects\\...\\Notes.txt");
  // Named again (a read-only change, a save), each keeps the title it has.
  alpha->SetTitle(alpha->m_strFilePath);
  beta->SetTitle(beta->m_strFilePath);
  EXPECT_EQ(std::string(alpha->GetTitle()), "C:\\Projects\\...\\Readme.txt");
  EXPECT_EQ(std::string(beta->GetTitle()), "C:\\Projects\\Beta\\Readme.txt");
}

TEST_F(SourceDocTest, YesThatCannotSaveKeepsTheChanges) {
  CSourceDocument* doc = OpenSource("Work/e.c", Lines(3, "x"));
  ASSERT_NE(doc, nullptr);
  Modify(doc);
  ASSERT_EQ(chmod(sandbox().native("Work/e.c").c_str(), 0444), 0);
  zt::AnswerMessageBoxes({IDYES, IDOK});
  doc->CheckFileOnDisk(0);
  EXPECT_TRUE(doc->m_edit.IsReadOnly());
  EXPECT_TRUE(doc->m_edit.IsModified());
  EXPECT_EQ(sandbox().readFile("Work/e.c"), Lines(3, "x"));
}

TEST_F(SourceDocTest, ChangesTypedIntoTheBufferAreAskedAboutWhenClosing) {
  CSourceDocument* doc = OpenSource("Work/h.c", Lines(3, "x"));
  ASSERT_NE(doc, nullptr);
  // Typing marks the buffer only; the document counts it as a change.
  doc->m_edit.SetModified(TRUE);
  EXPECT_TRUE(doc->IsModified());
  zt::AnswerMessageBoxes({IDCANCEL});
  EXPECT_FALSE(doc->SaveModified());
  EXPECT_EQ(Texts(), std::vector<std::string>{"Save changes to h.c?"});
  // Clearing the flag clears the buffer's too, and setting it sets both.
  doc->SetModifiedFlag(FALSE);
  EXPECT_FALSE(doc->m_edit.IsModified());
  EXPECT_FALSE(doc->IsModified());
  doc->SetModifiedFlag(TRUE);
  EXPECT_TRUE(doc->m_edit.IsModified());
  doc->SetModifiedFlag(FALSE);
}

TEST_F(SourceDocTest, LastActiveIsOnePerTemplate) {
  CSourceDocument* a = OpenSource("Work/f.c", "a\r\n");
  CSourceDocument* b = OpenSource("Work/g.c", "b\r\n");
  ASSERT_TRUE(a && b);
  a->MarkLastActive();
  b->MarkLastActive();
  EXPECT_FALSE(a->IsLastActive());
  EXPECT_TRUE(b->IsLastActive());
}

}  // namespace
}  // namespace textdesk_test
