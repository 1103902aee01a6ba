// The evaluator's view: built-in types while no program is loaded, scope
// paths, and names resolved in a loaded program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "symstore/evalview.h"
#include "symstore/module.h"
#include "world.h"

namespace symstoretest {
namespace {

std::vector<std::string> Parts(const CStringArray& a) {
  std::vector<std::string> out;
  for (INT_PTR i = 0; i < a.GetSize(); ++i) out.push_back(static_cast<const char*>(a[i]));
  return out;
}

class EvalView : public World {};

TEST_F(EvalView, BuiltinTypesStandInWithoutAProgram) {
  EXPECT_EQ(30, symstore::BuiltinTypeCount());
  EXPECT_EQ(191, symstore::TypeKind(nullptr));
  OTyp* f = symstore::GetTypeByIndex(10, nullptr);
  ASSERT_NE(nullptr, f);
  EXPECT_EQ(198, symstore::TypeKind(f));
  EXPECT_EQ(4, symstore::TypeSize(f));
  EXPECT_EQ(f, symstore::TypeReal(f));
  CString text;
  symstore::TypeText(f, text);
  EXPECT_EQ(CString("float"), text);
  EXPECT_EQ(191, f->GetKind()) << "the type's own operations are inert";
  EXPECT_EQ(4, symstore::TypeSize(symstore::FindBuiltinType(15)));
  EXPECT_EQ(nullptr, symstore::FindBuiltinType(4));

  OTyp* integer = symstore::FindBuiltinType(16);
  OTyp* p = symstore::TypePointerTo(integer);
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(p, symstore::TypePointerTo(integer));
  EXPECT_EQ(0x7FFFFFFF, symstore::TypeIndex(p));
  EXPECT_EQ(p, symstore::FindBuiltinType(0x7FFFFFFF));
  EXPECT_EQ(80, symstore::TypeKind(p));
  EXPECT_EQ(4, symstore::TypeSize(p));
  EXPECT_EQ(16, symstore::TypePointerElement(p));
  EXPECT_EQ(-1, symstore::TypePointerElement(integer));
  OTyp* pp = symstore::TypePointerTo(p);
  EXPECT_EQ(0x7FFFFFFE, symstore::TypeIndex(pp));
  EXPECT_EQ(pp, symstore::FindBuiltinType(0x7FFFFFFE));
}

TEST_F(EvalView, ScopePaths) {
  const struct {
    const char* text;
    bool ok;
    int global;
    std::vector<std::string> parts;
  } rows[] = {
      {"::x", true, 1, {"x"}},
      {"::", false, 0, {}},
      {"main:i", true, 0, {"main", "i"}},
      {"C::m", true, 0, {"C::m"}},
      {"mod:C::f:x", true, 0, {"mod", "C::f", "x"}},
      {"  a:b  ", true, 0, {"a", "b"}},
      {"a::b:c:d", true, 0, {"a::b", "c", "d"}},
      {"::C::m", true, 1, {"C::m"}},
      {":", false, 0, {}},
      {"", false, 0, {}},
  };
  for (const auto& r : rows) {
    CStringArray parts;
    int global = 0;
    EXPECT_EQ(r.ok, symstore::SplitScopePath(r.text, parts, global)) << r.text;
    EXPECT_EQ(r.global, global) << r.text;
    EXPECT_EQ(r.parts, Parts(parts)) << r.text;
  }
  EXPECT_FALSE(symstore::HasScopeQualifier("::x"));
  EXPECT_TRUE(symstore::HasScopeQualifier("a::x"));
  CStringArray parts;
  CString last;
  EXPECT_TRUE(symstore::SplitQualifiedName(" A::B::f ", parts, last));
  EXPECT_EQ((std::vector<std::string>{"A", "B"}), Parts(parts));
  EXPECT_EQ(CString("f"), last);
  EXPECT_FALSE(symstore::SplitQualifiedName("f", parts, last));
}

TEST_F(EvalView, NothingResolvesWithoutAProgram) {
  OMod* m = reinterpret_cast<OMod*>(1);
  OFun* f = reinterpret_cast<OFun*>(1);
  OSym* s = reinterpret_cast<OSym*>(1);
  int flag = 5;
  EXPECT_EQ(1, symstore::ResolveScopedName("x", 0, &m, &f, &s, &flag));
  EXPECT_EQ(nullptr, m);
  EXPECT_EQ(nullptr, f);
  EXPECT_EQ(nullptr, s);
  EXPECT_EQ(0, flag);
  EXPECT_EQ(0, symstore::ResolveScopedName("a:b:c:d", 0, &m, &f, &s, &flag));
  EXPECT_EQ(nullptr, symstore::ChooseOverload(nullptr, "f"));
  EXPECT_EQ(0xFFFFFFFFu, symstore::SymbolAddress(nullptr));
}

}  // namespace
}  // namespace symstoretest

namespace symstoretest {
namespace {

TEST_F(EvalView, ReaderQueriesAreGuarded) {
  CStringArray names;
  names.Add("stale");
  EXPECT_EQ(0, symstore::ReaderGetSourceNames(names));
  EXPECT_EQ(0, names.GetSize()) << "the list is emptied";
  EXPECT_EQ(nullptr, symstore::ReaderFindSourceByAddress(0x1000));
  EXPECT_EQ(nullptr, symstore::ReaderFindSectionByName("CODE"));
  EXPECT_EQ(0, symstore::ReaderGetTypeSize(10));
  EXPECT_EQ(0, symstore::ReaderHasPicSection());
}

}  // namespace
}  // namespace symstoretest
