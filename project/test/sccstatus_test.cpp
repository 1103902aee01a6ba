// Source-control status through the provider.
#include "projhub/sccstatus.h"

#include <gtest/gtest.h>

#include <map>

#include "modelfixture.h"
#include "oleaut/safearray.h"
#include "providerfake.h"
#include "projhub/modelentries.h"
#include "projhub/sourcefile.h"
#include "versionvault/provider.h"

using namespace projhub;

using projhubtest::FakeProvider;

namespace {

TEST(ProjSccStatus, StatusWords) {
  struct Case {
    LONG word;
    int list;
    int newFile;
  } cases[] = {{-1, 0, 0}, {0, 0, 0}, {0x1040, 0, 1}, {0x8, 1, 2}, {0x2, 1, 2}, {0x1000, 2, 1}, {0x1, 1, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(ListSccStatus(c.word), c.list) << std::hex << c.word;
    EXPECT_EQ(NewFileSccStatus(c.word), c.newFile) << std::hex << c.word;
  }
}

class ProjScc : public projtest::ModelTest {};

TEST_F(ProjScc, BindingsAndTheListQuery) {
  COneProjectData* p = Add("ws/app/app.zbp", projtest::BuildProfile("app", "Vorn", "SOURCE0=a.c\r\nSOURCECOUNT=1\r\n"));
  ASSERT_NE(p, nullptr);
  FakeProvider provider;
  // No ".zcc": nothing is asked and the statuses stay.
  p->m_vcState = 1;
  EXPECT_TRUE(UpdateProjectSccStatus(&provider, *p));
  EXPECT_EQ(provider.calls, 0);
  EXPECT_EQ(p->m_vcState, 1);

  sandbox().writeFile("ws/app/app.zcc",
                      "[app.zbp]\r\nSCC_Project_Name=a,b\r\nSCC_Aux_Path=aux\r\n"
                      "[a.c]\r\nSCC_Project_Name=\"q\"\r\n");
  std::string name, aux;
  EXPECT_TRUE(ReadSccBinding("app.zbp", "C:\\ws\\app\\app.zcc", name, aux));
  EXPECT_EQ(name, "\"a\"");
  EXPECT_EQ(aux, "aux");
  provider.words = {0x1040, 0x1000};
  EXPECT_TRUE(UpdateProjectSccStatus(&provider, *p));
  EXPECT_EQ(provider.calls, 1);
  EXPECT_EQ(provider.names, (std::vector<std::string>{"\"a\"", "\"q\""}));
  EXPECT_EQ(p->m_vcState, 0);
  EXPECT_EQ(p->m_sources[0]->m_archiveStatus, 2u);
  // An action runs once and asks every status again.
  EXPECT_TRUE(RunSccAction(&provider, SccAction::kCheckOut, {"app"}, {"a.c"}));
  EXPECT_EQ(provider.calls, 3);
  EXPECT_FALSE(RunSccAction(nullptr, SccAction::kAdd, {"app"}, {"a.c"}));
}

// A project added to the workspace shows the provider's statuses at once,
// and the file view's refresh and a change of project data ask again.
TEST_F(ProjScc, AddingAProjectAsksTheProviderForEveryStatus) {
  FakeProvider provider;
  provider.words = {0x1000, 0x1};
  model().m_pSccProvider = &provider;
  sandbox().writeFile("ws/app/app.zcc", "[app.zbp]\r\nSCC_Project_Name=a\r\n[a.c]\r\nSCC_Project_Name=a\r\n");
  COneProjectData* p = Add("ws/app/app.zbp", projtest::BuildProfile("app", "Vorn", "SOURCE0=a.c\r\nSOURCECOUNT=1\r\n"));
  model().m_pSccProvider = nullptr;
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(provider.calls, 1);
  EXPECT_EQ(p->m_vcState, 2);
  EXPECT_EQ(p->m_sources[0]->m_archiveStatus, 1u);

  // The file view's refresh asks again.
  provider.words = {0x1, 0x1000};
  model().m_pSccProvider = &provider;
  model().RefreshFileView();
  model().m_pSccProvider = nullptr;
  EXPECT_EQ(provider.calls, 2);
  EXPECT_EQ(p->m_vcState, 1);
  EXPECT_EQ(p->m_sources[0]->m_archiveStatus, 2u);

  // So does a change of the project's data.
  VARIANT none;
  VariantInit(&none);
  model().m_pSccProvider = &provider;
  const BOOL changed = ModelPutProjectData(1, "", none, "Release");
  model().m_pSccProvider = nullptr;
  EXPECT_TRUE(changed);
  EXPECT_EQ(provider.calls, 3);
}

}  // namespace

namespace {

// A provider whose one-file query answers a fixed word after a bind.
class OneFileProvider : public FakeProvider {
 public:
  LONG word = 0;
  std::string bound, asked;
  int closed = 0;
  HRESULT BindSourceControlProject(BSTR, BSTR project, BSTR, BSTR) override {
    bound = zo::AnsiFromBstr(project);
    return S_OK;
  }
  HRESULT QueryFileStatus(BSTR file, LONG* status) override {
    asked = zo::AnsiFromBstr(file);
    *status = word;
    return S_OK;
  }
  HRESULT CloseSourceControlProject() override { return ++closed, S_OK; }
};

TEST_F(ProjScc, NewSourceFilesAskTheProviderThroughTheirBinding) {
  COneProjectData* p = Add("ws/app/app.zbp", projtest::BuildProfile("app"));
  ASSERT_NE(p, nullptr);
  OneFileProvider provider;
  provider.word = 0x8;
  model().m_pSccProvider = &provider;
  sandbox().writeFile("ws/app/src/b.c", "");
  // No binding for the file: nothing is asked.
  COneSourceFile* plain = p->AddSource("C:\\ws\\app\\src\\b.c", FALSE);
  ASSERT_TRUE(plain);
  plain->RefreshArchiveStatus();
  EXPECT_EQ(plain->m_archiveStatus, 0u);
  EXPECT_EQ(provider.closed, 0);
  sandbox().writeFile("ws/app/app.ZCC", "[src\\b.c]\r\nSCC_Project_Name=x,y\r\nSCC_Aux_Path=aux\r\n");
  plain->RefreshArchiveStatus();
  EXPECT_EQ(plain->m_archiveStatus, 2u);
  EXPECT_EQ(provider.bound, "\"x\"");
  EXPECT_EQ(provider.asked, "b.c");
  EXPECT_EQ(provider.closed, 1);
  // A source file made now asks the provider as it is made.
  COneSourceFile fresh("C:\\ws\\app\\src\\b.c", p, FALSE);
  EXPECT_EQ(fresh.m_archiveStatus, 2u);
  EXPECT_EQ(provider.closed, 2);
  model().m_pSccProvider = nullptr;
}

// A version-control service with one answer per question.
class AnsweringArchive : public IArchiveStatus {
 public:
  std::string info, holder;
  bool fail = false;
  std::vector<std::string> asked;
  HRESULT GetFileInfo(BSTR file, BSTR* answer) override { return Answer(file, info, answer); }
  HRESULT QueryFileStatus(BSTR file, BSTR* answer) override { return Answer(file, holder, answer); }

 private:
  HRESULT Answer(BSTR file, const std::string& text, BSTR* answer) {
    asked.push_back(zo::AnsiFromBstr(file));
    *answer = fail ? nullptr : zo::BstrFromAnsi(text);
    return fail ? S_FALSE : S_OK;
  }
};

// A host whose workspace strings come from one map.
class ArchiveHost : public projhubtest::FakeWorkspace {
 public:
  std::map<std::string, std::string> strings;
  HRESULT GetWorkspaceString(BSTR section, BSTR key, BSTR, BSTR* value, LONG, BSTR file, SHORT* result) override {
    auto it = strings.find(zo::AnsiFromBstr(file) + "|" + zo::AnsiFromBstr(section) + "|" + zo::AnsiFromBstr(key));
    *value = zo::BstrFromAnsi(it == strings.end() ? std::string() : it->second);
    *result = 1;
    return S_OK;
  }
};

TEST_F(ProjScc, ArchiveQueriesAndTheWorkspaceArchiveFromTheHost) {
  AnsweringArchive archive;
  model().m_pVersionControl = &archive;
  std::string text;
  archive.info = "\\\\srv\\arc\\x.c";
  EXPECT_TRUE(ArchiveGetFileInfo("C:\\x.c", text));
  EXPECT_EQ(text, "\\\\srv\\arc\\x.c");
  archive.fail = true;
  EXPECT_FALSE(ArchiveQueryStatus("C:\\x.c", text));
  EXPECT_EQ(text, "");
  archive.fail = false;

  ArchiveHost host;
  host.workspaceName = "C:\\ws\\demo.zws";
  model().m_pWorkspace = &host;
  model().RefreshWorkspaceArchiveStatus();
  EXPECT_EQ(model().m_nWorkspaceArchiveStatus, 0);
  host.strings["demo.zwa|Arcive|ArcivePath"] = "\\\\srv\\arc\\";
  archive.holder = "someone";
  archive.asked.clear();
  model().RefreshWorkspaceArchiveStatus();
  EXPECT_EQ(model().m_nWorkspaceArchiveStatus, 2);
  ASSERT_FALSE(archive.asked.empty());
  EXPECT_EQ(archive.asked.front(), "\\\\srv\\arc\\demo.zws");
  model().m_pVersionControl = nullptr;
}

TEST_F(ProjScc, FileStatusTableFillsKnownFilesOnly) {
  COneProjectData* p = Add("ws/app/app.zbp", projtest::BuildProfile("app", "Vorn", "SOURCE0=a.c\r\nSOURCECOUNT=1\r\n"));
  ASSERT_NE(p, nullptr);
  p->m_vcState = 1;
  ASSERT_FALSE(p->m_sources.empty());
  p->m_sources.front()->m_archiveStatus = 2;
  SAFEARRAY* table = SafeArrayCreateVector(VT_I4, 0, 3);
  LONG* data = nullptr;
  SafeArrayAccessData(table, reinterpret_cast<void**>(&data));
  data[0] = data[1] = data[2] = 9;
  SafeArrayUnaccessData(table);
  EXPECT_TRUE(model().FillArchiveStatusTable({"app", "app", "none"}, {"app.zbp", "a.c", "a.c"}, table));
  SafeArrayAccessData(table, reinterpret_cast<void**>(&data));
  EXPECT_EQ(data[0], 1);
  EXPECT_EQ(data[1], 2);
  EXPECT_EQ(data[2], 9);
  SafeArrayUnaccessData(table);
  SafeArrayDestroy(table);
}

}  // namespace
