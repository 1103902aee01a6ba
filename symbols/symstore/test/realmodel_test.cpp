// The model objects over a program read by the real reader.
#include <gtest/gtest.h>

#include <string>

#include "modulebytes.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "symstore/omfmodel.h"
#include "symstore/omfobject.h"
#include "symstore/omfplace.h"
#include "world.h"

namespace symstoretest {
namespace {

std::string RealText(BSTR b) {
  std::string text = b ? zo::AnsiFromBstr(b) : "<null>";
  SysFreeString(b);
  return text;
}

class RealModel : public World {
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

TEST_F(RealModel, FunctionSymbolAndDefinition) {
  auto f = zc::MakeObject<symstore::COmfFunction>();
  ASSERT_EQ(S_OK, f->AttachByAddress(0x1004));
  BSTR text = nullptr;
  EXPECT_EQ(S_OK, f->GetName(&text));
  EXPECT_EQ("main()", RealText(text));
  LONG value = 0;
  EXPECT_EQ(S_OK, f->GetStartAddress(&value));
  EXPECT_EQ(0x1000, value);
  EXPECT_EQ(S_OK, f->GetEndAddress(&value));
  EXPECT_EQ(0x100F, value);
  EXPECT_EQ(S_OK, f->GetModuleName(&text));
  EXPECT_EQ("main", RealText(text));
  LONG line = 0;
  EXPECT_EQ(S_OK, f->GetDefinition(&text, &line));
  EXPECT_EQ("main.c", RealText(text));
  EXPECT_EQ(1, line);

  auto s = zc::MakeObject<symstore::COmfSymbol>();
  ASSERT_EQ(S_OK, s->AttachInFunction(CComBSTR("i").m_str, 0x1004));
  EXPECT_EQ(S_OK, s->GetQualifiedName(&text));
  EXPECT_EQ("main:main():", RealText(text));
  EXPECT_EQ(S_OK, s->IsAutomatic());
  EXPECT_EQ(S_FALSE, s->GetAddress(&value)) << "no frame base from the debugger";
  EXPECT_EQ(-1, value);

  ASSERT_EQ(S_OK, omf->Load(CComBSTR("C:\\min.abs").m_str));
  EXPECT_EQ(S_FALSE, f->GetName(&text)) << "bound under the earlier load";
  EXPECT_EQ(S_FALSE, s->GetQualifiedName(&text));
}

TEST_F(RealModel, SectionSourceAndCurrentPosition) {
  auto section = zc::MakeObject<symstore::COmfSection>();
  ASSERT_EQ(S_OK, section->AttachByAddress(0x1004));
  BSTR text = nullptr;
  EXPECT_EQ(S_OK, section->GetName(&text));
  EXPECT_EQ("CODE", RealText(text));
  LONG value = 0;
  EXPECT_EQ(S_OK, section->GetStartAddress(&value));
  EXPECT_EQ(0x1000, value);
  EXPECT_EQ(S_OK, section->GetSize(&value));
  EXPECT_EQ(0x100, value);

  auto source = zc::MakeObject<symstore::COmfSource>();
  ASSERT_EQ(S_OK, source->AttachByAddress(0x1004));
  EXPECT_EQ(S_OK, source->GetLineOfAddress(0x1006, &value, nullptr));
  EXPECT_EQ(2, value);
  EXPECT_EQ(S_OK, source->GetLineAddress(3, 0, &value));
  EXPECT_EQ(0x1008, value);
  EXPECT_EQ(S_OK, source->GetFirstLine(&value));
  EXPECT_EQ(1, value);
  EXPECT_EQ(S_OK, source->GetLastCodeAddress(&value));
  EXPECT_EQ(0x1008, value);

  auto current = zc::MakeObject<symstore::COmfCurrent>();
  ASSERT_EQ(S_OK, current->AttachByAddress(0x1009));
  EXPECT_EQ(S_OK, current->GetLine(&value));
  EXPECT_EQ(3, value);
  EXPECT_EQ(S_OK, current->GetFunctionName(&text));
  EXPECT_EQ("main()", RealText(text));

  BSTR module = nullptr;
  BSTR file = nullptr;
  BSTR function = nullptr;
  LONG line = 0;
  EXPECT_EQ(S_OK, omf->GetPositionAt(0x1004, &module, &file, &function, &line));
  EXPECT_EQ("main", RealText(module));
  EXPECT_EQ("main.c", RealText(file));
  EXPECT_EQ("main()", RealText(function));
  EXPECT_EQ(2, line);
}

TEST_F(RealModel, BuiltinTypeOfTheReader) {
  auto t = zc::MakeObject<symstore::COmfType>();
  ASSERT_EQ(S_OK, t->AttachByIndex(16, 0x1000));
  LONG size = 0;
  LONG kind = -5;
  EXPECT_EQ(S_OK, t->GetSize(&size));
  EXPECT_EQ(S_OK, t->GetKind(&kind));
  EXPECT_EQ(2, size);
  EXPECT_EQ(0, kind) << "a built-in type has no letter of the table";
  BSTR text = nullptr;
  EXPECT_EQ(S_OK, t->GetTypeText(&text));
  EXPECT_EQ("int", RealText(text));
  auto other = zc::MakeObject<symstore::COmfType>();
  ASSERT_EQ(S_OK, other->AttachByIndexInModule(16, CComBSTR("main").m_str));
  EXPECT_EQ(S_OK, t->IsSameType(static_cast<symstore::IOmfType*>(other.Get())));
  EXPECT_EQ(S_FALSE, t->AttachByIndex(4, 0x1000)) << "no type of that index in this family";
}

}  // namespace
}  // namespace symstoretest
