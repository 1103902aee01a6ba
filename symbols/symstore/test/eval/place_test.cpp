// The section, source and current-position objects over the program in
// memory, and the Omf object's look-ups through them.
#include <gtest/gtest.h>

#include <string>

#include "evalworld.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "symstore/module.h"
#include "symstore/omfobject.h"
#include "symstore/omfplace.h"

namespace evaltest {
namespace {

using symstore::COmfCurrent;
using symstore::COmfSection;
using symstore::COmfSource;

std::string PlaceText(BSTR b) {
  std::string text = b ? zo::AnsiFromBstr(b) : "<null>";
  SysFreeString(b);
  return text;
}

class Places : public EvalWorld {
 protected:
  // A statement of main.c whose code comes from the include file inc.h.
  void SetUp() override {
    EvalWorld::SetUp();
    FakeModule* inc = program->AddModule("inc", 0x5000, 0x50FF, "inc.h");
    auto statement = std::make_unique<FakeStatement>();
    statement->address = 0x1040;
    statement->line = 3;
    statement->source = inc->source;
    mainModule->source->statements.push_back(std::move(statement));
  }
};

TEST_F(Places, CurrentPosition) {
  auto c = zc::MakeObject<COmfCurrent>();
  ASSERT_EQ(S_OK, c->AttachByAddress(0x1012));
  BSTR text = nullptr;
  EXPECT_EQ(S_OK, c->GetModuleName(&text));
  EXPECT_EQ("prog", PlaceText(text));
  EXPECT_EQ(S_OK, c->GetFunctionName(&text));
  EXPECT_EQ("main", PlaceText(text));
  EXPECT_EQ(S_OK, c->GetSourceName(&text));
  EXPECT_EQ("main.c", PlaceText(text));
  LONG line = 0;
  EXPECT_EQ(S_OK, c->GetLine(&line));
  EXPECT_EQ(12, line);
  zc::ComPtr<IDispatch> function;
  EXPECT_EQ(S_OK, c->GetFunction(function.GetAddressOf()));
  EXPECT_TRUE(function);

  ASSERT_EQ(S_OK, c->AttachBySourceLine(CComBSTR("main.c").m_str, 12));
  LONG address = 0;
  EXPECT_EQ(S_OK, c->GetAddress(&address));
  EXPECT_EQ(0x1010, address);
  EXPECT_EQ(S_FALSE, c->AttachBySourceLine(CComBSTR("main.c").m_str, 11)) << "no statement of exactly that line";
  EXPECT_EQ(S_OK, c->GetAddress(&address));
  EXPECT_EQ(-1, address);

  EXPECT_EQ(S_FALSE, c->AttachByAddress(0x9000)) << "outside every module";
  EXPECT_EQ(S_OK, c->GetAddress(&address));
  EXPECT_EQ(0x9000, address);
  EXPECT_EQ(S_FALSE, c->GetModuleName(&text));

  ASSERT_EQ(S_OK, c->AttachByAddress(0x1012));
  program->NewStamp();
  EXPECT_EQ(S_FALSE, c->GetModuleName(&text)) << "attached under an earlier load";
  EXPECT_EQ(S_FALSE, c->GetLine(&line));
  EXPECT_EQ(S_OK, c->GetAddress(&address));
  EXPECT_EQ(0x1012, address);
}

TEST_F(Places, SectionKindOfAnAddressNoSectionHolds) {
  struct Case {
    const char* startSymbol;
    HRESULT code16;
    HRESULT code32;
  };
  const Case cases[] = {{".Lmain", S_OK, S_FALSE}, {"_main", S_FALSE, S_OK}};
  for (const Case& c : cases) {
    FakeSymbol* start = program->AddStatic(mainModule, c.startSymbol, 16, 0x1000);
    auto s = zc::MakeObject<COmfSection>();
    EXPECT_EQ(S_OK, s->AttachByAddress(0x1010)) << c.startSymbol;
    EXPECT_EQ(c.code16, s->IsCode16()) << c.startSymbol;
    EXPECT_EQ(c.code32, s->IsCode32()) << c.startSymbol;
    EXPECT_EQ(S_OK, s->IsProgram()) << c.startSymbol;
    LONG kind = 0;
    s->GetKind(&kind);
    EXPECT_EQ(-1, kind);
    BSTR name = nullptr;
    EXPECT_EQ(S_FALSE, s->GetName(&name));
    start->address = 0x7777;  // out of the way of the next case
  }
  auto s = zc::MakeObject<COmfSection>();
  EXPECT_EQ(S_FALSE, s->AttachByAddress(0x2F00)) << "no function there";
  EXPECT_EQ(S_FALSE, s->IsProgram());
}

TEST_F(Places, ImageAreaSectionsNeedNoProgram) {
  program->SetLoaded(false);
  zc::ComPtr<IDispatch> object;
  ASSERT_EQ(S_OK, symstore::NewImageSection(0x100, 0x80, object.GetAddressOf()));
  zc::ComPtr<symstore::IOmfSection> s;
  object->QueryInterface(symstore::IID_IOmfSection, reinterpret_cast<void**>(s.GetAddressOf()));
  ASSERT_TRUE(s);
  LONG value = 0;
  EXPECT_EQ(S_OK, s->GetStartAddress(&value));
  EXPECT_EQ(0x100, value);
  EXPECT_EQ(S_OK, s->GetEndAddress(&value));
  EXPECT_EQ(0x17F, value);
  EXPECT_EQ(S_OK, s->GetSize(&value));
  EXPECT_EQ(0x80, value);
  EXPECT_EQ(S_FALSE, s->IsCode16());
  EXPECT_EQ(S_FALSE, s->IsProgram());
  program->SetLoaded(true);
  EXPECT_EQ(S_FALSE, s->AttachByAddress(0x1010)) << "an image area is never bound to the reader";
  EXPECT_EQ(S_OK, s->GetSize(&value));
  EXPECT_EQ(0x80, value);
}

TEST_F(Places, SourceLinesAndAddresses) {
  auto s = zc::MakeObject<COmfSource>();
  ASSERT_EQ(S_OK, s->AttachByName(CComBSTR("main.c").m_str));
  LONG value = 0;
  EXPECT_EQ(S_OK, s->GetLineAddress(12, 0, &value));
  EXPECT_EQ(0x1010, value);
  EXPECT_EQ(S_FALSE, s->GetLineAddress(11, 0, &value)) << "no code at the line";
  EXPECT_EQ(-1, value);
  EXPECT_EQ(S_OK, s->GetLineAddressEx(11, 0, &value)) << "the next line with code";
  EXPECT_EQ(0x1010, value);
  EXPECT_EQ(S_FALSE, s->GetLineAddress(0, 0, &value));
  EXPECT_EQ(S_OK, s->IsValidLine(10));
  EXPECT_EQ(S_FALSE, s->IsValidLine(11));

  zc::ComPtr<IDispatch> other;
  EXPECT_EQ(S_OK, s->GetLineOfAddress(0x1014, &value, other.GetAddressOf()));
  EXPECT_EQ(12, value);
  EXPECT_FALSE(other) << "the statement is main.c's own";
  EXPECT_EQ(S_OK, s->GetLineOfAddress(0x1044, &value, other.GetAddressOf()));
  EXPECT_EQ(3, value);
  ASSERT_TRUE(other) << "an include file's statement";
  zc::ComPtr<symstore::IOmfSource> include;
  other->QueryInterface(symstore::IID_IOmfSource, reinterpret_cast<void**>(include.GetAddressOf()));
  BSTR name = nullptr;
  include->GetName(&name);
  EXPECT_EQ("inc.h", PlaceText(name));
  EXPECT_EQ(S_FALSE, s->IsSameSource(include.Get()));
  EXPECT_EQ(S_OK, s->IsSameSource(static_cast<symstore::IOmfSource*>(s.Get())));

  LONG column = 0;
  EXPECT_EQ(S_FALSE, s->GetLineAndColumnEx(0x1014, &value, &column, nullptr)) << "no statement starts there";
  EXPECT_EQ(0, value);
  EXPECT_EQ(-1, column);
  EXPECT_EQ(S_OK, s->GetNextStatementAddress(0x1000, &value));
  EXPECT_EQ(0x1010, value);

  EXPECT_EQ(S_OK, s->GetFunctionNameAtLine(10, &name));
  EXPECT_EQ("main", PlaceText(name));
  EXPECT_EQ(S_OK, s->GetModuleName(&name));
  EXPECT_EQ("prog", PlaceText(name));
}

TEST_F(Places, OmfLookupsThroughThePlaceObjects) {
  zc::ComPtr<symstore::IOmf> omf;
  symstore::SharedOmf()->QueryInterface(symstore::IID_IOmf, reinterpret_cast<void**>(omf.GetAddressOf()));
  ASSERT_TRUE(omf);
  BSTR text = nullptr;
  EXPECT_EQ(S_OK, omf->GetSourceNameAt(0x1010, &text));
  EXPECT_EQ("main.c", PlaceText(text));
  LONG line = 0;
  EXPECT_EQ(S_OK, omf->GetLineAt(0x1012, &line));
  EXPECT_EQ(12, line);
  BSTR module = nullptr;
  BSTR source = nullptr;
  BSTR function = nullptr;
  line = 0;
  EXPECT_EQ(S_OK, omf->GetPositionAt(0x1012, nullptr, &source, &function, &line));
  EXPECT_EQ("main.c", PlaceText(source));
  EXPECT_EQ("main", PlaceText(function));
  EXPECT_EQ(12, line);
  EXPECT_EQ(S_FALSE, omf->GetPositionAt(0x9000, &module, nullptr, nullptr, nullptr)) << "no module there";
  line = 5;
  EXPECT_EQ(S_OK, omf->GetPositionAt(0x9000, nullptr, nullptr, nullptr, &line)) << "only the line asked";
  EXPECT_EQ(0, line);
  EXPECT_EQ(S_OK, omf->GetModuleNameOfSource(CComBSTR("main.c").m_str, &text));
  EXPECT_EQ("prog", PlaceText(text));
  LONG address = 0;
  EXPECT_EQ(S_OK, omf->GetNameAddress(CComBSTR("g").m_str, static_cast<LONG>(kMainStart), &address));
  EXPECT_EQ(static_cast<LONG>(kG), address);
  EXPECT_EQ(S_OK, omf->GetNameAddress(CComBSTR("other").m_str, static_cast<LONG>(kMainStart), &address));
  EXPECT_EQ(0x1100, address);
  zc::ComPtr<IDispatch> current;
  EXPECT_EQ(S_FALSE, omf->GetCurrent(0x9000, current.GetAddressOf()));
  EXPECT_FALSE(current);
}

}  // namespace
}  // namespace evaltest
