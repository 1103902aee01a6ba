// The object-file manager over a program our own toolchain compiled and
// linked (testdata/prog.abs from prog.c and util.c; make_programs.sh
// rebuilds it), read by the real reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "symstore/omfmodel.h"
#include "symstore/omfobject.h"
#include "symstore/omfplace.h"
#include "world.h"

namespace symstoretest {
namespace {

std::string ProgText(BSTR b) {
  std::string text = b ? zo::AnsiFromBstr(b) : "<null>";
  SysFreeString(b);
  return text;
}

std::vector<std::string> ProgNames(VARIANT& v) {
  std::vector<std::string> names;
  if (v.vt == (VT_ARRAY | VT_BSTR)) {
    LONG upper = -1;
    SafeArrayGetUBound(v.parray, 1, &upper);
    for (LONG i = 0; i <= upper; ++i) {
      BSTR b = nullptr;
      SafeArrayGetElement(v.parray, &i, &b);
      names.push_back(ProgText(b));
    }
  }
  VariantClear(&v);
  return names;
}

std::string ProgFile(const std::string& name) {
  std::ifstream in(std::string(SYMSTORE_TESTDATA_DIR) + "/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ToolchainProgram : public World {
 protected:
  void SetUp() override {
    World::SetUp();
    omf = zc::MakeObject<symstore::COmf>();
    sandbox().writeFile("prog.abs", ProgFile("prog.abs"));
    ASSERT_EQ(S_OK, omf->Load(CComBSTR("C:\\prog.abs").m_str));
  }
  void TearDown() override {
    omf = nullptr;
    World::TearDown();
  }
  zc::ComPtr<zc::ComObject<symstore::COmf>> omf;
};

// Two modules named by their sources, and the linked sections.
TEST_F(ToolchainProgram, ModulesAndSections) {
  VARIANT v;
  VariantInit(&v);
  ASSERT_EQ(S_OK, omf->GetModuleNames(&v));
  EXPECT_EQ(ProgNames(v), (std::vector<std::string>{"Z:\\tmp\\zelt-symstore-programs\\prog.c",
                                                    "Z:\\tmp\\zelt-symstore-programs\\util.c"}));
  ASSERT_EQ(S_OK, omf->GetSectionNames(&v));
  EXPECT_EQ(ProgNames(v), (std::vector<std::string>{"f_code", "f_area", "f_data"}));
  ASSERT_EQ(S_OK, omf->GetStaticVariableNames(&v));
  std::vector<std::string> publics = ProgNames(v);
  for (const char* name : {"_main", "_bump", "_twice", "_total", "_scale", "_state"})
    EXPECT_NE(std::find(publics.begin(), publics.end(), name), publics.end()) << name;

  // The module of an address inside the code of each.
  auto section = zc::MakeObject<symstore::COmfSection>();
  ASSERT_EQ(S_OK, section->AttachByName(CComBSTR("f_code").m_str));
  LONG start = -1;
  ASSERT_EQ(S_OK, section->GetStartAddress(&start));
  BSTR text = nullptr;
  ASSERT_EQ(S_OK, omf->GetModuleNameAt(start, &text));
  EXPECT_EQ("Z:\\tmp\\zelt-symstore-programs\\prog.c", ProgText(text));
}

}  // namespace
}  // namespace symstoretest
