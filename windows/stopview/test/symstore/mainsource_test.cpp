// The event dialogs' source look-up over the real object-file manager with
// the programs of its tests (symbols/symstore/testdata): progfull.abs with
// all the debug information of prog.c and util.c, labels.abs with an
// assembler module linked with a C module.  A global is a public symbol
// there, which names no module of its own.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "addressinput.h"
#include "classregistry.h"
#include "oleaut/bstr.h"
#include "symstore/omfmodel.h"
#include "symstore/omfobject.h"
#include "world.h"

namespace svreal {
namespace {

class MainSourceOnTheRealProgram : public symstoretest::World {
 protected:
  void SetUp() override {
    World::SetUp();
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    classes_ = std::make_unique<symstoretest::ClassRegistry>();
    ASSERT_TRUE(classes_->AddModelClasses());
    omf_ = zc::MakeObject<symstore::COmf>();
  }
  void TearDown() override {
    omf_ = nullptr;
    classes_.reset();
    CoUninitialize();
    World::TearDown();
  }
  void Load(const std::string& file) {
    std::ifstream in(std::string(SYMSTORE_TESTDATA_DIR) + "/" + file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    sandbox().writeFile(file, bytes.str());
    ASSERT_EQ(S_OK, omf_->Load(CComBSTR(("C:\\" + file).c_str()).m_str));
  }
  // What the reader makes of a C global: a public symbol that names no module.
  static void IsAPublicWithoutModuleName(const char* name) {
    auto symbol = zc::MakeObject<symstore::COmfSymbol>();
    ASSERT_EQ(S_OK, symbol->AttachByName(CComBSTR(name).m_str)) << name;
    EXPECT_EQ(S_OK, symbol->IsGlobal()) << name;
    BSTR module = nullptr;
    symbol->GetModuleName(&module);
    EXPECT_EQ("", zo::AnsiFromBstr(module)) << name;
    SysFreeString(module);
  }
  struct Case {
    const char* function;
    const char* variable;
    const char* shown;
  };
  static void Shows(std::initializer_list<Case> cases) {
    for (const Case& c : cases)
      EXPECT_EQ(c.shown, stopview::MainSourceOf(c.function, c.variable)) << c.function << " " << c.variable;
  }

 private:
  std::unique_ptr<symstoretest::ClassRegistry> classes_;
  zc::ComPtr<zc::ComObject<symstore::COmf>> omf_;
};

TEST_F(MainSourceOnTheRealProgram, WithAllDebugInformationIsTheSourceOfTheGlobalsOwnModule) {
  Load("progfull.abs");
  IsAPublicWithoutModuleName("total");
  IsAPublicWithoutModuleName("scale");
  Shows({
      {"", "total", "prog.c"},  // globals of either module
      {"", "state", "prog.c"},
      {"", "scale", "util.c"},
      {"", "_scale", "util.c"},  // the linker's name of the same
      {"twice", "r", "util.c"},  // the function's module
      {"main", "scale", "prog.c"},
      {"", "no_such_variable", ""},
      {"no_such_function", "total", ""},
  });
}

// An assembler module's public labels and a C module's global.
TEST_F(MainSourceOnTheRealProgram, OfAssemblerLabelsIsTheSourceOfTheirModule) {
  Load("labels.abs");
  IsAPublicWithoutModuleName("_table");
  Shows({
      {"", "_table", "labels.asm"},
      {"", "_blink", "labels.asm"},
      {"", "picked", "labmain.c"},
      {"", "_picked", "labmain.c"},  // a name only the linker gives
      {"main", "", "labmain.c"},
  });
}

}  // namespace
}  // namespace svreal
