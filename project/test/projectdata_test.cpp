// The workspace object: finding projects, writing text files, archive
// states and file-list messages.
#include "projhub/projectdata.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mfc/cstring.h"
#include "oleaut/bstr.h"
#include "testkit/sandbox.h"
#include "ui/msgbox.h"
#include "win/filesys.h"

using namespace projhub;

namespace {

// A native path below the sandbox root for a "C:\\..." path.
std::string Native(const char* key) {
  std::string rel = std::string(key).substr(3);
  for (char& c : rel)
    if (c == '\\') c = '/';
  return rel;
}

// A project made from a build profile written at `key` with that OUTPUT.
std::unique_ptr<COneProjectData> Make(zt::Sandbox& box, const char* key, const char* output) {
  box.writeFile(Native(key), std::string("[PROJECT]\r\nOUTPUT=") + output + "\r\n");
  return std::make_unique<COneProjectData>(key, "");
}

COneProjectData* Add(zt::Sandbox& box, const char* key, const char* output, const char* copy = "") {
  auto p = Make(box, key, output);
  if (*copy) p->m_workingCopy = copy;
  return GetProjectData().AddProject(std::move(p));
}

COneProjectData* AddOther(zt::Sandbox& box, const char* key, const char* output) {
  return GetProjectData().AddOtherProject(Make(box, key, output));
}

// Resource texts "text <id>" for the ids below 6000.
bool TestStrings(HINSTANCE, UINT id, std::string& text) {
  if (id >= 6000) return false;
  text = "text " + std::to_string(id);
  return true;
}

// A version-control service with canned answers; NULL texts fail.
class QueryLogArchive : public IArchiveStatus {
 public:
  const char* info = nullptr;
  const char* lockedBy = nullptr;
  std::vector<std::string> asked;

  HRESULT GetFileInfo(BSTR file, BSTR* answer) override { return Answer("info:", file, info, answer); }
  HRESULT QueryFileStatus(BSTR file, BSTR* answer) override { return Answer("status:", file, lockedBy, answer); }

 private:
  HRESULT Answer(const char* what, BSTR file, const char* text, BSTR* answer) {
    asked.push_back(what + zo::AnsiFromBstr(file));
    *answer = text ? zo::BstrFromAnsi(text) : nullptr;
    return text ? S_OK : S_FALSE;
  }
};

class FakeHelp : public IMessageHelp {
 public:
  struct Box {
    std::string caption, text;
    UINT style;
    DWORD helpId;
  };
  std::vector<Box> boxes;
  int answer = IDYES;
  int ShowMessageBox(const char* caption, const char* text, HWND, UINT style, DWORD helpId) override {
    boxes.push_back({caption ? caption : "<none>", text, style, helpId});
    return answer;
  }
};

}  // namespace

class ProjectDataFiles : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    zmfc::SetStringLoader(TestStrings);
    GetProjectData().ClearLastError();
  }
  void TearDown() override {
    zmfc::SetStringLoader(nullptr);
    zt::SandboxTest::TearDown();
  }
};

TEST_F(ProjectDataFiles, FindProjectPrefersNamesOverFileNamesThenLooksOutside) {
  COneProjectData* app = Add(sandbox(), "C:\\w\\app.zbp", "tool");
  COneProjectData* tool = Add(sandbox(), "C:\\w\\tool.zbp", "app");
  COneProjectData* lib = Add(sandbox(), "C:\\w\\sub\\mylib.zbp", "mylib.lib");
  COneProjectData* extra = AddOther(sandbox(), "C:\\x\\extra.zbp", "Extra");
  AddOther(sandbox(), "C:\\x\\tool2.zbp", "TOOL");
  struct Case {
    const char* name;
    COneProjectData* found;
  };
  const Case cases[] = {
      {"APP", tool},       // the name of the second beats the file name of the first
      {"tool", app},       // a workspace project beats an outside one of the same name
      {"MyLib.lib", lib},  // the whole name
      {"mylib", lib},      // the file's base name
      {"extra", extra},    // outside the workspace, by name
      {"extra.zbp", nullptr}, {"", nullptr}, {nullptr, nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(FindProject(c.name), c.found) << (c.name ? c.name : "<null>");
}

TEST_F(ProjectDataFiles, FindProjectByKeyTriesKeysThenWorkingCopiesThenOutside) {
  COneProjectData* one = Add(sandbox(), "C:\\w\\one.zbp", "one", "C:\\Temp\\Zelt\\one1.tmp");
  COneProjectData* other = AddOther(sandbox(), "C:\\x\\Other.zbp", "other");
  EXPECT_EQ(FindProjectByKey("C:\\w\\one.zbp"), one);
  EXPECT_EQ(FindProjectByKey("C:\\Temp\\Zelt\\one1.tmp"), one);
  EXPECT_EQ(FindProjectByKey("c:\\x\\other.ZBP"), other);
  EXPECT_EQ(FindProjectByKey("C:\\w\\two.zbp"), nullptr);
  EXPECT_EQ(FindProjectByKey(nullptr), nullptr);
}

TEST_F(ProjectDataFiles, WriteTextFileReplacesEvenAReadOnlyFileWithCrLfLines) {
  sandbox().writeFile("w/p.mak", "old text that is longer than the new one\r\n");
  ASSERT_TRUE(SetFileAttributesA("C:\\w\\p.mak", FILE_ATTRIBUTE_READONLY));
  CProjectData& data = GetProjectData();
  EXPECT_TRUE(data.WriteTextFile("C:\\w\\p.mak", "all:\n\techo x\n"));
  EXPECT_EQ(sandbox().readFile("w/p.mak"), "all:\r\n\techo x\r\n");
  EXPECT_EQ(GetFileAttributesA("C:\\w\\p.mak") & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_EQ(data.m_lastErrorCode, 0u);
  // A new file, and an empty text.
  EXPECT_TRUE(data.WriteTextFile("C:\\w\\new.mak", ""));
  EXPECT_TRUE(sandbox().exists("w/new.mak"));
  EXPECT_EQ(sandbox().readFile("w/new.mak"), "");
}

TEST_F(ProjectDataFiles, WriteTextFileFailureSetsTheErrorAndKeepsWhatWasThere) {
  CProjectData& data = GetProjectData();
  sandbox().writeFile("w/dir.mak/keep.txt", "kept");
  const char* failing[] = {"C:\\missing\\p.mak", "C:\\w\\dir.mak", ""};
  for (const char* path : failing) {
    data.ClearLastError();
    EXPECT_FALSE(data.WriteTextFile(path, "x\n")) << path;
    EXPECT_EQ(data.m_lastErrorCode, 0x40030006u) << path;
    EXPECT_EQ(data.m_lastErrorTextId, 5051u) << path;
    EXPECT_EQ(data.m_lastErrorText, "text 5051") << path;
  }
  EXPECT_EQ(sandbox().readFile("w/dir.mak/keep.txt"), "kept");
  EXPECT_FALSE(sandbox().exists("missing"));
}

TEST(ProjectData, ArchiveStateFromTheVersionControlAnswers) {
  QueryLogArchive archive;
  GetProjectData().m_pVersionControl = &archive;
  struct Case {
    const char* info;
    const char* lockedBy;
    BOOL result;
    int state;
    const char* infoOut;
    std::size_t queries;
  };
  const Case cases[] = {
      {nullptr, nullptr, FALSE, 0, "", 1},      // the information query fails
      {"", "anyone", TRUE, 0, "", 1},           // not archived: no status query
      {"rev 3", "", TRUE, 1, "rev 3", 2},       // archived, nobody has it
      {"rev 3", nullptr, TRUE, 1, "rev 3", 2},  // a failed status query reads as nobody
      {"rev 4", "kim", TRUE, 2, "rev 4", 2},    // checked out
  };
  for (const Case& c : cases) {
    archive.info = c.info;
    archive.lockedBy = c.lockedBy;
    archive.asked.clear();
    std::string info = "stale";
    int state = 9;
    EXPECT_EQ(QueryArchiveState("C:\\arc", "C:\\w\\proj.zpr", info, &state), c.result);
    EXPECT_EQ(state, c.state);
    EXPECT_EQ(info, c.infoOut);
    ASSERT_EQ(archive.asked.size(), c.queries);
    EXPECT_EQ(archive.asked[0], "info:C:\\arc\\proj.zpr");
    if (c.queries > 1) {
      EXPECT_EQ(archive.asked[1], "status:C:\\arc\\proj.zpr");
    }
  }
  // No service bound: the query fails.
  GetProjectData().m_pVersionControl = nullptr;
  std::string info;
  int state = 9;
  EXPECT_FALSE(QueryArchiveState("C:\\arc", "C:\\w\\proj.zpr", info, &state));
  EXPECT_EQ(state, 0);
}

TEST(ProjectData, FileListMessageShowsShortAndLongListsThroughMessageHelp) {
  zmfc::SetStringLoader(TestStrings);
  FakeHelp help;
  help.answer = IDNO;
  GetProjectData().m_pMessageHelp = &help;

  EXPECT_EQ(ShowFileListMessage(5064, {}, "Zelt", 48), 0);
  EXPECT_TRUE(help.boxes.empty());

  std::vector<std::string> ten, eleven;
  for (int i = 0; i < 11; ++i) (i < 10 ? ten : eleven).push_back("f" + std::to_string(i));
  eleven.insert(eleven.begin(), ten.begin(), ten.end());
  std::string all;
  for (const std::string& f : ten) all += f + "\n";

  EXPECT_EQ(ShowFileListMessage(5088, ten, "Zelt", 308), IDNO);
  EXPECT_EQ(ShowFileListMessage(5082, eleven, nullptr, 48), IDNO);
  ASSERT_EQ(help.boxes.size(), 2u);
  EXPECT_EQ(help.boxes[0].text, all + "text 5088");
  EXPECT_EQ(help.boxes[0].caption, "Zelt");
  EXPECT_EQ(help.boxes[0].style, 308u);
  EXPECT_EQ(help.boxes[0].helpId, 5088u);
  EXPECT_EQ(help.boxes[1].text, "f0\nf1\n...\nf9\nf10\ntext 5082");
  EXPECT_EQ(help.boxes[1].caption, "<none>");
  GetProjectData().m_pMessageHelp = nullptr;
  zmfc::SetStringLoader(nullptr);
}

TEST(ProjectData, FileListMessageWithoutMessageHelpUsesTheSystemBox) {
  zmfc::SetStringLoader(TestStrings);
  zui::ClearMessageBoxes();
  zui::QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(ShowFileListMessage(5088, {"C:\\w\\a.zpr", "C:\\w\\b.zbp"}, "Zelt", MB_YESNO | MB_ICONEXCLAMATION), IDYES);
  const std::vector<zui::MessageBoxRecord> log = zui::MessageBoxLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].text, "C:\\w\\a.zpr\nC:\\w\\b.zbp\ntext 5088");
  EXPECT_EQ(log[0].caption, "Zelt");
  EXPECT_EQ(log[0].type, static_cast<UINT>(MB_YESNO | MB_ICONEXCLAMATION));
  EXPECT_TRUE(log[0].answered);
  zmfc::SetStringLoader(nullptr);
}

TEST_F(ProjectDataFiles, TempFoldersAreTakenFromTheEnvironmentWhenTheObjectIsMade) {
  sandbox().setEnv("TEMP", "C:\\T1");
  sandbox().setEnv("TMP", std::nullopt);
  const auto data = std::make_unique<CProjectData>();
  EXPECT_EQ(data->m_tempAtStart, "C:\\T1");
  EXPECT_EQ(data->m_tmpAtStart, "");
  // A later change of the environment does not reach the object.
  sandbox().setEnv("TEMP", "C:\\T2");
  EXPECT_EQ(data->m_tempAtStart, "C:\\T1");
  // A value longer than any fixed buffer is taken whole.
  const std::string longTemp = "C:\\" + std::string(1500, 'x');
  sandbox().setEnv("TMP", longTemp);
  EXPECT_EQ(std::make_unique<CProjectData>()->m_tmpAtStart, longTemp);
}
