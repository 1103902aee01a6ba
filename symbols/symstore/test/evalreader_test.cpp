// The evaluator over a program read by a reader library.
#include <gtest/gtest.h>

#include <string>

#include "modulebytes.h"
#include "oleaut/ccomvariant.h"
#include "symstore/evaluate.h"
#include "symstore/module.h"
#include "symstore/omfobject.h"
#include "world.h"

namespace symstoretest {
namespace {

class EvalReader : public World {
 protected:
  void SetUp() override {
    World::SetUp();
    omf = zc::MakeObject<symstore::COmf>();
    sandbox().writeFile("min.abs", loadtest::Module(loadtest::MinParts()));
    ASSERT_EQ(S_OK, omf->Load(CComBSTR("C:\\min.abs").m_str));
  }
  void TearDown() override {
    omf = nullptr;
    World::TearDown();
  }
  zc::ComPtr<zc::ComObject<symstore::COmf>> omf;
};

TEST_F(EvalReader, ValuesOverTheReadersTypes) {
  const struct {
    const char* text;
    int kind;
    std::int32_t value;
  } rows[] = {
      {"1 + 2", 1, 3},      {"-7 / 2", 1, -3},      {"(char)321", 1, 65},        {"1 < 2", 2, 1},
      {"_main", 5, 0x1000}, {"sizeof(long)", 1, 4}, {"\"main.c\":2", 5, 0x1004},
  };
  debugger->framePc = 0x1000;
  for (const auto& r : rows) {
    symstore::OEvaluate e;
    EXPECT_EQ(1, e.Evaluate(r.text, {})) << r.text << " error " << e.GetErrorCode();
    EXPECT_EQ(r.kind, e.Value().Kind) << r.text;
    EXPECT_EQ(r.value, e.Value().Data.i) << r.text;
  }
}

}  // namespace
}  // namespace symstoretest
