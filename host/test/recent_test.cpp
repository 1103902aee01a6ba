// Opening files through the host document: recent-file commands, the
// framework's path-based opening and IApplication::OpenFile.
#include "hostframe.h"
#include "oleaut/ccomvariant.h"
#include "shell/commdlg.h"
#include "ui/dialog.h"
#include "zelt/zeltdoc.h"

namespace {

using hosttest::HostFrame;

class HostRecent : public HostFrame {
 protected:
  LONG CookieOf(const std::string& name) {
    zelt::CServerManager* manager = app->GetManager();
    for (int i = 0; i < manager->GetCount(); ++i)
      if (manager->GetAt(i)->name == name) return manager->GetAt(i)->cookie;
    ADD_FAILURE() << name << " is not connected";
    return -1;
  }
  void AddType(const char* text, LONG typeId, BOOL isDefault, const std::string& owner) {
    LONG ok = 0;
    App()->AddOpenFileType(CComBSTR(text), FALSE, typeId, isDefault, CookieOf(owner), &ok);
    ASSERT_TRUE(ok) << text;
  }
  std::vector<std::string> Recent() const {
    std::vector<std::string> out;
    CRecentFileList& list = *app->m_pRecentFileList;
    for (int i = 0; i < list.GetSize(); ++i)
      if (!list[i].IsEmpty()) out.emplace_back(static_cast<const char*>(list[i]));
    return out;
  }
  void Command(UINT id) { SendMessageA(Main(), WM_COMMAND, id, 0); }
};

TEST_F(HostRecent, ARecentEntryOpensThroughTheOwnerOfItsTypeAndStaysWhenItFails) {
  AddType("Text|*.txt", 0, FALSE, "Lib");
  ASSERT_NE(nullptr, app->m_pRecentFileList);
  for (const char* path : {"C:\\Work\\b.txt", "C:\\Work\\a.zws", "C:\\Work\\c.none"}) app->m_pRecentFileList->Add(path);
  ASSERT_EQ((std::vector<std::string>{"C:\\Work\\c.none", "C:\\Work\\a.zws", "C:\\Work\\b.txt"}), Recent());

  // The third entry goes to its owner alone and moves to the top.
  probe::Reset();
  Command(57618);
  EXPECT_EQ(1u, probe::EventsOf("Lib:notify 4101").size());
  EXPECT_NE(std::string::npos, probe::EventsOf("Lib:notify 4101")[0].find("v1=C:\\Work\\b.txt"));
  EXPECT_TRUE(probe::EventsOf("B:notify 4101").empty());
  EXPECT_EQ("C:\\Work\\b.txt", Recent()[0]);

  // An owner that refuses, a file nobody opens and a workspace that is
  // gone leave the list as it was.
  probe::SetAnswer("Lib.Notify.4101", S_FALSE);
  const std::vector<std::string> before = Recent();
  Command(57616);
  EXPECT_EQ(before, Recent());
  EXPECT_TRUE(zui::MessageBoxLog().empty());
  zui::QueueMessageBoxAnswer(IDOK);
  Command(57617);
  auto log = zui::MessageBoxLog();
  ASSERT_EQ(1u, log.size());
  EXPECT_EQ(app->LoadString(13239) + "\nC:\\Work\\c.none", log[0].text);
  EXPECT_TRUE(log[0].type & MB_ICONERROR);
  zui::QueueMessageBoxAnswer(IDOK);
  Command(57618);
  EXPECT_EQ(before, Recent());
  log = zui::MessageBoxLog();
  ASSERT_EQ(2u, log.size());
  EXPECT_EQ(app->LoadString(13231) + "\nC:\\Work\\a.zws", log[1].text);
  // An id past the list's entries does nothing.
  Command(57630);
  EXPECT_EQ(2u, zui::MessageBoxLog().size());
}

TEST_F(HostRecent, TheTypeIdChoosesAmongOwnersOfOneExtension) {
  AddType("Source|*.src", 7, FALSE, "Lib");
  AddType("Listing|*.src", 8, TRUE, "B");
  LONG ok = 0;
  probe::Reset();
  App()->OpenFile(CComBSTR("C:\\Work\\m.src"), 7, &ok);
  EXPECT_TRUE(ok);
  ASSERT_EQ(1u, probe::EventsOf("Lib:notify 4101").size());
  EXPECT_NE(std::string::npos, probe::EventsOf("Lib:notify 4101")[0].find("v1=C:\\Work\\m.src"));
  EXPECT_EQ("Source|*.src", std::string(app->GetProfileString("Recent Open File Ext", "Extention", "?")));

  // Type id 0 takes the default type; the framework's opening (drag and
  // drop, DDE) goes the same way.
  probe::Reset();
  EXPECT_EQ(app->GetDocument(), app->OpenDocumentFile("C:\\Work\\n.src"));
  EXPECT_EQ(1u, probe::EventsOf("B:notify 4101").size());
  EXPECT_TRUE(probe::EventsOf("Lib:notify 4101").empty());
  EXPECT_EQ("Listing|*.src", std::string(app->GetProfileString("Recent Open File Ext", "Extention", "?")));
  EXPECT_EQ("C:\\Work\\n.src", Recent()[0]);

  // A type id nobody registered needs the open-type dialog; cancelling
  // it or the open dialog opens nothing.
  probe::Reset();
  zui::SetModalHook([](HWND dialog) { zui::PressDialogButton(dialog, IDCANCEL); });
  App()->OpenFile(CComBSTR("C:\\Work\\o.src"), 9, &ok);
  zui::SetModalHook({});
  EXPECT_FALSE(ok);
  EXPECT_TRUE(probe::Events().empty());
  zsh::QueueFileDialogAnswer({false, {}});
  App()->OpenFile(CComBSTR(""), 0, &ok);
  EXPECT_FALSE(ok);
}

TEST_F(HostRecent, TheDdeOpenCommandGoesThroughTheHostDocument) {
  AddType("Text|*.txt", 0, FALSE, "B");
  probe::Reset();
  std::string open = "[open(\"C:\\Work\\d.txt\")]";
  EXPECT_TRUE(app->OnDDECommand(open.data()));
  ASSERT_EQ(1u, probe::EventsOf("B:notify 4101").size());
  EXPECT_NE(std::string::npos, probe::EventsOf("B:notify 4101")[0].find("v1=C:\\Work\\d.txt"));
  EXPECT_EQ("C:\\Work\\d.txt", Recent()[0]);
}

TEST_F(HostRecent, ScriptsSetTheDocumentPathAndTheRecentList) {
  App()->SetRecentPathName(CComBSTR("C:\\Work\\s.txt"));
  EXPECT_EQ("C:\\Work\\s.txt", std::string(app->GetDocument()->GetPathName()));
  EXPECT_EQ("C:\\Work\\s.txt", Recent()[0]);
}

// A file named on the command line is opened through the host document
// once the host is up; here nobody can open it, which the user is told.
class HostCommandLineFile : public HostRecent {
 protected:
  void BeforeStart() override {
    app->m_lpCmdLine = commandLine;
    zui::QueueMessageBoxAnswer(IDOK);
  }
  char commandLine[32] = "C:\\Work\\start.none";
};

TEST_F(HostCommandLineFile, IsOpenedAfterStartUp) {
  auto log = zui::MessageBoxLog();
  ASSERT_EQ(1u, log.size());
  EXPECT_EQ(app->LoadString(13239) + "\nC:\\Work\\start.none", log[0].text);
  EXPECT_TRUE(Recent().empty());
  EXPECT_TRUE(IsWindowVisible(Main()));
}

}  // namespace
