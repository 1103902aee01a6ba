/*
 * Turns encoded link names into readable C++ signatures and checks that functions carrying such
 * names are found and grouped by overload. The first tests call the decoder directly, with names
 * it accepts and names it refuses, into a CString and into a PoolText. The fixture tests build a
 * small model in memory and ask the same questions through functions, a module and the reader.
 * Functions have to be registered before the overload queries can find them, and the header's
 * cppSupport flag decides whether those queries answer at all.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testmodel.h"

namespace decode_test {
using namespace objread;
using objread_testmodel::ModelFixture;

TEST(ObjReadDecode, EncodedNames) {
  // In "_move.5Point.F2cii" the 5 measures the class name Point and the 2 after F counts the
  // parameters, i and i; the c before them leaves no trace in the text. T1 repeats parameter 1 and
  // Q31 repeats it three times, so "_f.F4ciQ31" gets its four ints from a single i.
  struct Case {
    const char* encoded;
    const char* decoded;
  } cases[] = {
      {"_move.5Point.F2cii", "Point::move(int, int)"},
      {"_reset.5Point.F0", "Point::reset(void)"},
      {"_.ct.5Point.F0", "Point::Point(void)"},
      {"_.dt.5Point.F0", "Point::~Point(void)"},
      {"_.pl.5Point.F1R5Point", "Point::operator +(Point&)"},
      {"_.nwv.5Point.F1Ui", "Point::operator new [](unsigned int)"},
      {"_.opi.5Point.F0", "Point::operator int(void)"},
      {"_get.5Point.F0C", "Point::get(void)"},
      {"_f.F3ciT1T1", "f(int, int, int)"},
      {"_f.F4ciQ31", "f(int, int, int, int)"},
      {"_f.F2PCcPc", "f(const char*, char*)"},
      {"_f.F1A10.i", "f(int[10])"},
      {"_f.F1A.i", "f(int[])"},
      {"_f.F1PF1rcii", "f(int cdecl (*)(int))"},
      {"_f.F1RA.i", "f(int[]&)"},
      {"_f.F2Lii", "f(long int, int)"},
      {"_f.F1Mi1A", "f(int A::*)"},
      {"_f.5Shape.F2c5ShapeW00", "Shape::f(Shape, Shape)"},
      {"_f.5Shape.F1Pt", "Shape::f(Shape*)"},
      {"_f.5Shape.X3.F0", "Shape::f(void)"},
      {"_plain", "plain()"},
      {"_f12_34$x", "f12_34$x()"},
      {"_f.F1e", "f(...)"},
  };
  for (const Case& c : cases) {
    CString out;
    EXPECT_EQ(1, DecodeName(c.encoded, out)) << c.encoded;
    EXPECT_STREQ(c.decoded, out) << c.encoded;
  }
}

// A constructor or destructor needs its class, so "_.ct.F0" is refused where "_.ct.5Point.F0"
// decodes. A back reference needs an earlier parameter, so T1 in first place is refused as well.
TEST(ObjReadDecode, MalformedNamesNeverDecode) {
  for (const char* bad : {"_.H1.5Point.F0", "_.INIT.5Point.F0", "_.ct.F0", "_.dt.F0", "_f.Fi", "_f.5Pt", "_f.F1?",
                          "_f.F1T1", "_f.F1Q2T1", "_f.Z", "_f..Y", "_.op.5P.F0", "", "_", "main", "add.F2cii"}) {
    // The junk shows that a refusal empties the output. DecodeNameInto behaves the other way and
    // leaves its target alone.
    CString out("junk");
    EXPECT_EQ(0, DecodeName(bad, out)) << bad;
    EXPECT_TRUE(out.IsEmpty()) << bad;
  }
  CString out;
  EXPECT_EQ(0, DecodeName(nullptr, out));
}

// The decoded name as a pool text against the decoder's text: C names of
// every length around the short buffer's, encoded names, malformed ones.
TEST(ObjReadDecode, DecodingIntoAPoolTextGivesTheDecodersText) {
  std::vector<std::string> names = {
      "_plain", "_f12_34$x", "_move.5Point.F2cii", "_.ct.5Point.F0", "_f.F1e", "_", "",  "main", "_f.Z", "add.F2cii",
      "_a",     "__",        ".ct.5Point.F0",      ".f.F1e",         "m0f12",  ".", "._"};
  // The lengths from 123 to 128 move one character at a time through the range where the short
  // buffer fills; the underscore adds one more to each.
  for (std::size_t n : {1u, 2u, 123u, 124u, 125u, 126u, 127u, 128u, 200u}) names.push_back("_" + std::string(n, 'c'));
  for (const std::string& name : names) {
    CString decoded;
    const int decodes = DecodeName(name.c_str(), decoded);
    // A refused name must leave "before" in place, which is why the expected text below depends on
    // the decoder's answer.
    PoolText text("before");
    EXPECT_EQ(decodes != 0, DecodeNameInto(name.c_str(), text)) << name;
    EXPECT_STREQ(decodes ? static_cast<const char*>(decoded) : "before", text.Get()) << name;
  }
  PoolText text;
  EXPECT_FALSE(DecodeNameInto(nullptr, text));
  EXPECT_EQ(nullptr, text.Get());
}

// Dots become question marks for typing and turn back for linking. "main.c" and "a?b" hold the
// same characters but do not begin like an encoded name, and both pass unchanged.
TEST(ObjReadDecode, TypingAndLinkForms) {
  EXPECT_STREQ("_move?5Point?F2cii", TypingForm("_move.5Point.F2cii"));
  EXPECT_STREQ("?ct?5P?F0", TypingForm(".ct.5P.F0"));
  EXPECT_STREQ("main.c", TypingForm("main.c"));
  EXPECT_STREQ("_move.5Point.F2cii", LinkForm("_move?5Point?F2cii"));
  EXPECT_STREQ("a?b", LinkForm("a?b"));
}

class ObjReadOverloads : public ModelFixture {};

TEST_F(ObjReadOverloads, EncodedFunctionsAndOverloadSets) {
  roots().header->encodedNames = 1;
  roots().header->cppSupport = 1;
  OIMod* m = AddModule("m");
  OIFun* a = AddFunction(m, "move", 0x100, 0x10, 8, 0, "_move.5Point.F2cii");
  OIFun* b = AddFunction(m, "move", 0x200, 0x10, 8, 0, "_move.5Point.F0");
  // Without an address this one is declared but not defined: it counts as a function of the set,
  // yet its signature is neither listed nor found.
  OIFun* c = AddFunction(m, "move", kNoAddress, 0, 8, 0, "_move.5Point.F1i");
  EXPECT_STREQ("Point::move(int, int)", a->GetNameOfKind(8));
  EXPECT_STREQ("_move?5Point?F2cii", a->GetNameOfKind(4));
  EXPECT_STREQ("_move.5Point.F2cii", a->GetNameOfKind(2));
  EXPECT_STREQ("move", a->GetNameOfKind(1));
  EXPECT_EQ(nullptr, a->GetNameOfKind(3));
  EXPECT_EQ(a, m->FindFunction("Point::move(int, int)"));
  EXPECT_EQ(b, m->FindFunction("_move?5Point?F0"));  // typed form finds the link name

  // The second registration of a also answers 1 but adds nothing, so the count below stays at
  // three.
  for (OIFun* f : {a, b, c, a}) EXPECT_EQ(1, omf->RegisterOverload(f));
  EXPECT_EQ(1, a->IsOverloaded());
  EXPECT_EQ(1, b->IsOverloaded());
  CStringArray scopes, signatures;
  EXPECT_EQ(3, omf->GetOverloadFunctions(nullptr, scopes, "move"));
  EXPECT_EQ(1, omf->GetOverloadSignatures(nullptr, scopes, "move", signatures));
  ASSERT_EQ(2, signatures.GetSize());  // the undefined one is left out
  EXPECT_STREQ("Point::move(void)", signatures.GetAt(1));
  EXPECT_EQ(b, omf->FindOverloadFunction("move", "Point::move(void)"));
  EXPECT_EQ(3, omf->GetOverloadFunctions("m", scopes, "move"));
  EXPECT_EQ(0, omf->GetOverloadFunctions("other", scopes, "move"));
  EXPECT_EQ(0, omf->GetOverloadFunctions(nullptr, scopes, "none"));
  scopes.Add("Point");
  EXPECT_EQ(0, omf->GetOverloadSignatures(nullptr, scopes, "move", signatures));  // no class types set

  COverloadFunctionManager* set = a->m_overloads;
  ASSERT_NE(nullptr, set);
  EXPECT_STREQ("move", set->Name());
  EXPECT_EQ(2, set->CountDefined());
  EXPECT_EQ(a, set->FindBySignature("Point::move(int, int)"));
  EXPECT_EQ(nullptr, set->FindBySignature("Point::move(int)"));  // not defined

  // The queries look at the flag and not just at what was registered, so clearing it hides the
  // three functions.
  roots().header->cppSupport = 0;
  EXPECT_EQ(0, omf->GetOverloadFunctions(nullptr, scopes, "move"));
  EXPECT_EQ(nullptr, omf->FindOverloadFunction("move", "Point::move(void)"));
}

// The decoder by itself would make "main()" of "_main", as it does for "_plain". This test turns
// neither header flag on, and kinds 8 and 4 fall back to the plain name.
TEST_F(ObjReadOverloads, CFunctionsKeepTheirPlainName) {
  OIMod* m = AddModule("m");
  OIFun* f = AddFunction(m, "main", 0x100, 0x10, 8, 0, "_main");
  EXPECT_STREQ("main", f->GetNameOfKind(8));
  EXPECT_STREQ("main", f->GetNameOfKind(4));
  EXPECT_STREQ("_main", f->GetNameOfKind(2));
  EXPECT_EQ(1, omf->RegisterOverload(f));  // without C++ support nothing is entered
  EXPECT_EQ(nullptr, f->m_overloads);
}

}  // namespace decode_test
