// The debug item over the real object-file manager with a program our
// linker wrote (toolchain/qrbind/testdata/golden/dvorn_ga/prog.abs:
// modules prog.c and util.c; main 0x1010, start 0x1000, helper 0x1044,
// counter 0x8004, a static of prog.c): the names SymStore resolves fill
// the item, and a name it does not know leaves the item as it was.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "addin/addin.h"
#include "classregistry.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "pilotagent/debugitem.h"
#include "symstore/evalobjects.h"
#include "symstore/omfobject.h"
#include "world.h"

namespace {

class GoldenItem : public symstoretest::World {
 protected:
  void SetUp() override {
    World::SetUp();
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    classes_ = std::make_unique<symstoretest::ClassRegistry>();
    ASSERT_TRUE(classes_->AddModelClasses());
    omf_ = zc::MakeObject<symstore::COmf>();
    std::ifstream in(std::string(PILOTAGENT_GOLDEN_DIR) + "/dvorn_ga/prog.abs", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    sandbox().writeFile("prog.abs", bytes.str());
    ASSERT_EQ(S_OK, omf_->Load(CComBSTR("C:\\prog.abs").m_str));
    evaluate_ = zc::MakeObject<symstore::CEvaluate>();
    host_ = zc::MakeObject<dbgfake::FakeHost>();
    host_->SetObject("SymStore.Omf", static_cast<symstore::IOmf*>(omf_.Get()));
    host_->SetObject("SymStore.Evaluate", static_cast<symstore::IEvaluate*>(evaluate_.Get()));
    zaddin::State().app = host_.Get();
    ASSERT_EQ(S_OK, pilotagent::CreateDebugItem(pilotagent::IID_IDebuggerObject, reinterpret_cast<void**>(&item_)));
  }
  void TearDown() override {
    if (item_) item_->Release();
    item_ = nullptr;
    zaddin::State().app = nullptr;
    host_ = nullptr;
    evaluate_ = nullptr;
    omf_ = nullptr;
    classes_.reset();
    CoUninitialize();
    World::TearDown();
  }
  LONG Long(const char* property) {
    CComVariant answer;
    if (FAILED(zo::Invoke(item_, property, DISPATCH_PROPERTYGET, {}, &answer)) ||
        FAILED(VariantChangeType(&answer, &answer, 0, VT_I4)))
      return -999;
    return answer.lVal;
  }
  std::string Text(const char* property) {
    CComVariant answer;
    if (FAILED(zo::Invoke(item_, property, DISPATCH_PROPERTYGET, {}, &answer)) || answer.vt != VT_BSTR ||
        !answer.bstrVal)
      return "<none>";
    return zo::AnsiFromBstr(answer.bstrVal);
  }

  std::unique_ptr<symstoretest::ClassRegistry> classes_;
  zc::ComPtr<zc::ComObject<symstore::COmf>> omf_;
  zc::ComPtr<zc::ComObject<symstore::CEvaluate>> evaluate_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeHost>> host_;
  pilotagent::IDebuggerObject* item_ = nullptr;
};

TEST_F(GoldenItem, FunctionsAndLabelsResolveToTheirLinkAddresses) {
  CComBSTR none(""), main("main"), start("start"), helper("helper"), counter("counter"), util("util.c"),
      unknown("nomodule");
  ASSERT_EQ(S_OK, item_->SetFunctionData(none, main, 1));
  EXPECT_EQ(1, Long("Attribute"));
  EXPECT_EQ(0x1010, Long("Address"));
  EXPECT_EQ(-1, Long("DataOk"));
  EXPECT_EQ("main", Text("FunctionName"));
  EXPECT_EQ("prog.c", Text("ModuleName"));
  // A module without that function, a module SymStore does not know and a
  // name it cannot resolve: only the cookie changes.
  ASSERT_EQ(S_OK, item_->SetFunctionData(util, main, 2));
  ASSERT_EQ(S_OK, item_->SetFunctionData(unknown, main, 3));
  ASSERT_EQ(S_OK, item_->SetVariableData(none, none, counter, 4));
  EXPECT_EQ(1, Long("Attribute"));
  EXPECT_EQ(0x1010, Long("Address"));
  EXPECT_EQ(4, Long("Cookie"));

  ASSERT_EQ(S_OK, item_->SetLabelData(none, start, 5));
  EXPECT_EQ(3, Long("Attribute"));
  EXPECT_EQ(0x1000, Long("Address"));
  EXPECT_EQ("start", Text("VariableName"));
  ASSERT_EQ(S_OK, item_->SetLabelData(none, helper, 6));
  EXPECT_EQ(0x1044, Long("Address"));
}

TEST_F(GoldenItem, AnAddressOfMainAndItsLineAgree) {
  ASSERT_EQ(S_OK, item_->SetAddressData(0x1010, 1));
  EXPECT_EQ(-1, Long("Attribute"));
  EXPECT_EQ("prog.c", Text("SourceFile"));
  EXPECT_EQ("prog.c", Text("ModuleName"));
  const LONG line = Long("SourceLineNumber");
  ASSERT_GT(line, 0);
  CComBSTR source("prog.c");
  ASSERT_EQ(S_OK, item_->SetLineData(source, line, 2));
  EXPECT_EQ(2, Long("Attribute"));
  EXPECT_EQ(line, Long("SourceLineNumber"));
  EXPECT_NE(-1, Long("Address"));
  EXPECT_LE(Long("Address"), 0x1010);
  EXPECT_EQ(1, Long("Size"));
}

TEST_F(GoldenItem, AWatchExpressionWithoutSymbolIsAnAddressItem) {
  CComBSTR expression("0x8004"), none("");
  ASSERT_EQ(S_OK, item_->SetWatchAddinData(expression, none, 0, 4, 6));
  EXPECT_EQ(-1, Long("WatchData"));
  EXPECT_EQ(-1, Long("Attribute"));
  EXPECT_EQ(Long("Address"), Long("EndAddress"));
  EXPECT_EQ("0x8004", Text("String"));
  EXPECT_EQ(6, Long("Cookie"));
}

}  // namespace
