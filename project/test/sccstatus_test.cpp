// Source-control status through the provider.
#include "projhub/sccstatus.h"

#include <gtest/gtest.h>

#include "modelfixture.h"
#include "oleaut/safearray.h"
#include "projhub/sourcefile.h"
#include "versionvault/provider.h"

using namespace projhub;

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

// A provider that answers the list query from a table and counts calls.
class FakeProvider : public projhubtest::FakeCom<versionvault::IProvider> {
 public:
  FakeProvider() : FakeCom(versionvault::IID_IProvider) {}
  std::vector<LONG> words;
  std::vector<std::string> names;
  int calls = 0;
  HRESULT get_IsActive(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT RunSourceControl() override { return E_NOTIMPL; }
  HRESULT OpenSourceControlProject(BSTR, BSTR, BSTR, BSTR) override { return E_NOTIMPL; }
  HRESULT BindSourceControlProject(BSTR, BSTR, BSTR, BSTR) override { return E_NOTIMPL; }
  HRESULT CloseSourceControlProject() override { return E_NOTIMPL; }
  HRESULT QueryFileStatus(BSTR, LONG*) override { return E_NOTIMPL; }
  HRESULT CheckOut(VARIANT, VARIANT, VARIANT) override { return ++calls, S_OK; }
  HRESULT CheckIn(VARIANT, VARIANT, VARIANT) override { return ++calls, S_OK; }
  HRESULT UndoCheckOut(VARIANT, VARIANT, VARIANT) override { return ++calls, S_OK; }
  HRESULT AddFiles(VARIANT, VARIANT, VARIANT) override { return ++calls, S_OK; }
  HRESULT QueryFilesStatus(VARIANT projects, VARIANT, VARIANT, VARIANT statuses) override {
    ++calls;
    names.clear();
    SafeArrayToStringArray(&projects, names);
    SAFEARRAY* out = *statuses.pparray;
    LONG* data = nullptr;
    SafeArrayAccessData(out, reinterpret_cast<void**>(&data));
    for (std::size_t i = 0; i < words.size() && i < out->rgsabound[0].cElements; ++i) data[i] = words[i];
    SafeArrayUnaccessData(out);
    return S_OK;
  }
  HRESULT ShowSetup() override { return E_NOTIMPL; }
  HRESULT get_IsConfigured(VARIANT_BOOL*) override { return E_NOTIMPL; }
};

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

  sandbox().writeFile("ws/app/app.zcc", "[app.zbp]\r\nSCC_Project_Name=a,b\r\nSCC_Aux_Path=aux\r\n"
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

}  // namespace
