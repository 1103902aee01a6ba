#include <gtest/gtest.h>

#include "testmodel.h"

namespace types_test {
using namespace objread;
using objread_testmodel::ModelFixture;

class ObjReadTypes : public ModelFixture {
 protected:
  ObjReadTypes() { m = AddModule("m"); }
  OITyp* Pointer(int index, int element) {
    OITyp* t = AddType(m, index, 'P');
    t->SetRecord(new OITypP(element));
    return t;
  }
  OITyp* Qualified(int index, int base, int qualifier) {
    OITyp* t = AddType(m, index, 'n');
    t->SetRecord(new OITypn(base, qualifier));
    return t;
  }
  OITyp* Array(int index, int element, int upper) {
    OITyp* t = AddType(m, index, 'Z');
    t->SetRecord(new OITypZ(element, upper));
    return t;
  }
  CString Text(int index) {
    CString text;
    EXPECT_EQ(1, TypeText(index, m, text)) << index;
    return text;
  }
  OIMod* m;
};

TEST_F(ObjReadTypes, DeclarationTexts) {
  Pointer(256, 4);         // int*
  Qualified(257, 256, 1);  // int* const
  Qualified(258, 4, 1);    // const int
  Pointer(259, 258);       // const int*
  Pointer(260, 19);        // char*
  Array(261, 260, 9);      // char*[10]
  Array(262, 19, 9);       // char[10]
  Pointer(263, 262);       // char(*)[10]
  OITyp* proc = AddType(m, 264, 'x');
  proc->SetRecord(new OITypx(4, 0));
  Pointer(265, 264);  // proc*
  OITyp* bits = AddType(m, 266, 'g');
  bits->SetRecord(new OITypg(0, 0, 3));
  Array(267, 4, -1);  // int[]
  OITyp* rec = AddType(m, 268, 'h', "Point");
  rec->SetRecord(new OITyph('s', 4));
  OITyp* ref = AddType(m, 269, 'i');
  ref->SetRecord(new OITypi(268, 79));
  OITyp* en = AddType(m, 270, 'N', "Color");
  en->SetRecord(new OITypN(1, 2));
  OITyp* td = AddType(m, 271, 'T', "size_t");
  td->SetRecord(new OITypT(7));
  Qualified(272, 4, 2);  // volatile int

  struct Case {
    int index;
    const char* text;
  } cases[] = {
      {256, "int*"},         {257, "int* const "},      {259, "const int*"},
      {261, "char*[10]"},    {263, "char(*)[10]"},      {264, "proc <return: int>"},
      {265, "proc*"},        {266, "<bitfield: 3bit>"}, {267, "int[]"},
      {268, "struct Point"}, {269, "struct Point&"},    {270, "enum Color"},
      {271, "size_t"},       {272, "volatile int"},     {4, "int"},
      {200, "UNKNOWN TYPE"},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.text, Text(c.index)) << c.index;

  CString text;
  EXPECT_EQ(0, TypeText(999, m, text));
  OITyp* odd = AddType(m, 273, 'q');
  (void)odd;
  EXPECT_EQ(0, TypeText(273, m, text));
  EXPECT_STREQ("Unknown type", text);
}

TEST_F(ObjReadTypes, SizesAndRealTypes) {
  Pointer(256, 4);
  OITyp* near = AddType(m, 257, 'O');
  near->SetRecord(new OITypP(4));
  Array(258, 4, 9);
  Array(259, 4, -1);
  OITyp* td = AddType(m, 260, 'T', "word");
  td->SetRecord(new OITypT(258));
  Qualified(261, 260, 1);
  OITyp* bits = AddType(m, 262, 'g');
  bits->SetRecord(new OITypg(0, 0, 3));
  OITyp* proc = AddType(m, 263, 'x');
  proc->SetRecord(new OITypx(4, 0));
  OITyp* missing = AddType(m, 264, 'T', "lost");
  missing->SetRecord(new OITypT(999));

  EXPECT_EQ(4, TypeSize(256, m));
  EXPECT_EQ(2, TypeSize(257, m));
  EXPECT_EQ(20, TypeSize(258, m));
  EXPECT_EQ(0, TypeSize(259, m));
  EXPECT_EQ(20, TypeSize(261, m));  // through const and the typedef
  EXPECT_EQ(3, TypeSize(262, m));
  EXPECT_EQ(1, TypeSize(263, m));
  EXPECT_EQ(0, TypeSize(264, m));
  EXPECT_EQ(4, TypeSize(7, m));
  EXPECT_EQ(20, omf->GetTypeSize(261, m));
  EXPECT_EQ(20, static_cast<OITyp*>(omf->GetType(261, m))->GetSize());

  OITyp* q = m->TypeByIndex(261);
  EXPECT_EQ(m->TypeByIndex(258), q->GetRealType());
  EXPECT_EQ(nullptr, missing->GetRealType());
  EXPECT_EQ(roots().globalTypes->FindByIndex(4), Qualified(265, 4, 1)->GetRealType());
  EXPECT_EQ(258, td->GetBaseTypeIndex());
  EXPECT_EQ(262, bits->GetBaseTypeIndex());
  EXPECT_NE(nullptr, q->AsTypen());
  EXPECT_EQ(nullptr, q->AsTypeP());
  EXPECT_EQ(9, m->TypeByIndex(258)->AsTypeZ()->GetUpperBound());
}

// Qualifiers and typedefs over a built-in type have the built-in's size.
TEST_F(ObjReadTypes, SizesOverBuiltinTypes) {
  Qualified(256, 4, 2);   // volatile int
  Qualified(257, 20, 1);  // const long
  OITyp* td = AddType(m, 258, 'T', "size_t");
  td->SetRecord(new OITypT(7));
  Qualified(259, 258, 2);  // volatile size_t
  Qualified(260, 256, 1);  // const volatile int
  Qualified(261, 2, 1);    // const over an index the processor does not know
  Array(262, 256, 4);      // volatile int[5]
  const struct { int index, size; } cases[] = {{256, 2}, {257, 4}, {258, 4}, {259, 4}, {260, 2}, {261, 0}, {262, 10}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.size, TypeSize(c.index, m)) << c.index;
    EXPECT_EQ(c.size, m->TypeByIndex(c.index)->GetSize()) << c.index;
  }
}

TEST_F(ObjReadTypes, PointerTypesOnDemand) {
  OITyp* rec = AddType(m, 256, 'h', "S");
  rec->SetRecord(new OITyph('s', 8));
  OTyp* p1 = rec->GetPointerType();
  EXPECT_EQ(p1, rec->GetPointerType());
  EXPECT_EQ(2147483647, p1->GetIndex());
  OTyp* p2 = p1->GetPointerType();
  EXPECT_EQ(2147483646, p2->GetIndex());
  EXPECT_EQ(256, p1->AsTypeP()->GetElementTypeIndex());
  CString text;
  EXPECT_EQ(1, p2->GetTypeText(text));
  EXPECT_STREQ("struct S**", text);
  EXPECT_EQ(p2, m->GetType(2147483646));
  // In a table sorted by index the search passes over it: its chain answers.
  m->m_types->Sort(kSortByIndex);
  EXPECT_EQ(p2, m->GetType(2147483646));
  EXPECT_EQ(nullptr, m->GetType(2147483645));

  // A new reader object starts the counter again.
  omf.reset();
  omf = std::make_unique<OmfCore>(0, &mcu);
  OIMod* m2 = AddModule("m2");
  OITyp* t = AddType(m2, 256, 'N', "E");
  t->SetRecord(new OITypN(1, 2));
  EXPECT_EQ(2147483647, t->GetPointerType()->GetIndex());
}

TEST_F(ObjReadTypes, BitFieldsAndTheMemberPass) {
  OITyp* bits = AddType(m, 256, 'g');
  auto* g = bits->SetRecord(new OITypg(0, 1, 3));
  OITyp* rec = AddType(m, 257, 'h', "R");
  auto* h = rec->SetRecord(new OITyph('s', 4));
  h->AddMember(new OIRecMmb("a", 4, 0));
  h->AddMember(new OIRecMmb("f", 256, 14));
  m->m_types->Finish(kSortByIndex);
  MemberPass(*m->m_types);
  auto* f = static_cast<OIRecMmb*>(h->FindMember("f", 0));
  ASSERT_NE(nullptr, f);
  EXPECT_EQ(1, f->IsBitField());
  EXPECT_EQ(3, f->GetBitWidth());
  EXPECT_EQ(1, f->GetBitSigned());
  EXPECT_EQ(14, g->GetBitOffset());
  EXPECT_EQ(0, h->FindMember("a", 0)->IsBitField());
  // 14 mod 8 + 3 = 9 bits: a signed short.
  EXPECT_EQ(23, g->GetTypeIndex());
  g->SetBitOffset(0);
  EXPECT_EQ(19, g->GetTypeIndex());
  g->m_signed = 0;
  g->m_width = 20;
  EXPECT_EQ(7, g->GetTypeIndex());
  g->m_base = 22;
  EXPECT_EQ(22, g->GetTypeIndex());
}

TEST_F(ObjReadTypes, RecordsWithBaseClasses) {
  OITyp* base = AddType(m, 256, 'h', "Base");
  auto* hb = base->SetRecord(new OITyph('c', 4));
  hb->AddMember(new OIRecMmb("b1", 4, 0));
  OITyp* derived = AddType(m, 257, 'h', "Derived");
  auto* hd = derived->SetRecord(new OITyph('c', 8));
  hd->AddMember(new OIRecMmb("d1", 4, 4));
  hd->Extension()->m_baseIndex = 256;
  auto* method = new OIFun("move", "move", 0, 3);
  m->AddFunction(method);
  hb->AddMethod(method, 0);

  EXPECT_EQ(1, hd->GetMemberCount(0));
  EXPECT_EQ(2, hd->GetMemberCount(1));
  EXPECT_NE(nullptr, hd->FindMember("b1", 1));
  EXPECT_EQ(nullptr, hd->FindMember("b1", 0));
  CStringArray names;
  EXPECT_EQ(1, hd->GetMemberNames(names, 1, 1));
  ASSERT_EQ(2, names.GetSize());
  EXPECT_STREQ("Derived::d1", names.GetAt(0));
  EXPECT_STREQ("Base::b1", names.GetAt(1));
  EXPECT_EQ(base, hd->FindBaseClass("", 0));
  EXPECT_EQ(base, hd->FindBaseClass("Base", 0));
  EXPECT_EQ(derived, hd->FindBaseClass("Derived", 0));
  EXPECT_EQ(nullptr, hb->FindBaseClass("", 0));
  EXPECT_EQ(method, hd->FindMethod("move", 1));
  EXPECT_EQ(nullptr, hd->FindMethod("move", 0));
  EXPECT_EQ(1, hd->GetMethodCount(1));
  EXPECT_EQ(base, method->GetClassType());
  EXPECT_EQ(1, hd->GetMethodNames(names, 1, 0));
  ASSERT_EQ(1, names.GetSize());
  EXPECT_STREQ("", names.GetAt(0));  // a C name has no decoded form

  OITyp* en = AddType(m, 258, 'N', "E");
  auto* n = en->SetRecord(new OITypN(1, 2));
  n->AddMember(new OIEnmMmb("RED", 0));
  n->AddMember(new OIEnmMmb("GREEN", 1));
  EXPECT_STREQ("GREEN", n->FindMemberByValue(1)->GetName());
  EXPECT_EQ(0, n->FindMember("RED")->GetValue());
  EXPECT_EQ(nullptr, n->FindMember("BLUE"));
  EXPECT_EQ(1, n->GetMemberNames(names));
  EXPECT_EQ(2, names.GetSize());

  OITyp* proc = AddType(m, 259, 'x');
  auto* x = proc->SetRecord(new OITypx(4, 0));
  x->AddArgument(new OIArgMmb(4));
  x->AddArgument(new OIArgMmb(999));
  EXPECT_EQ(2, x->GetArgumentCount());
  EXPECT_EQ(1, x->GetArgumentTypeTexts(names));
  ASSERT_EQ(2, names.GetSize());
  EXPECT_STREQ("int", names.GetAt(0));
  EXPECT_STREQ("UNKNOWN TYPE", names.GetAt(1));
  x->m_open = 1;
  EXPECT_EQ(-1, x->GetArgumentCount());
}

TEST_F(ObjReadTypes, BuiltinTypesComeFromTheProcessorDescription) {
  EXPECT_STREQ("unsigned long", BuiltinTypeName(7));
  EXPECT_STREQ("UNKNOWN TYPE", BuiltinTypeName(2));
  EXPECT_STREQ("UNKNOWN TYPE", BuiltinTypeName(300));
  OITyp* far = roots().globalTypes->FindByIndex(74);
  ASSERT_NE(nullptr, far);
  EXPECT_EQ(1, far->AsTypeP()->GetElementTypeIndex());
  EXPECT_EQ(far, far->GetRealType());
  EXPECT_EQ(4, far->GetSize());
  EXPECT_EQ(omf->FindType("int", nullptr, 0), roots().globalTypes->FindByIndex(4));
}

}  // namespace types_test
