// Type records and class extensions read from whole modules.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "modulebytes.h"
#include "objread/model.h"
#include "objread/types.h"
#include "testkit/sandbox.h"
#include "textreader.h"

namespace loadtest {
namespace {

// One type record: 0xF2, the type's index, 0xCE, a zero number, the kind letter, then the body,
// whose layout depends on that letter. FaultsStopWithAReport spells the same sequence out by hand
// with 0xCD in place of 0xCE, and the load then fails.
std::string TY(std::uint32_t index, char kind, const std::string& body) {
  return B({0xF2}) + N(index) + B({0xCE}) + N(0) + std::string(1, kind) + body;
}
// Carries a text among the class contents, where ASN carries a number. 0x41 is 65 in decimal, the
// number in the name.
std::string A65(const std::string& text) { return B({0xF1, 0xCE, 0x00, 0x00, 0x41}) + S(text); }

class TypeRecords : public zt::SandboxTest {
 protected:
  // Puts the debug bytes into a module with one section, CODE, writes that to t.abs in the sandbox
  // and loads it. Returns the reader's answer: the tests expect 1 for a complete load and 0 for a
  // fault. Each call overwrites the file, and the reports are not cleared here, so a test that
  // loads in a loop clears them first.
  int LoadDebug(const std::string& debug) {
    ModuleParts p;
    p.sections = B({0xE6, 0x01, L('A'), L('S'), L('P')}) + S("CODE") + B({0xE2, 0xD3, 0x01}) + N(0x100) +
                 B({0xE2, 0xCC, 0x01}) + N(0x1000);
    p.debug = debug;
    sandbox().writeFile("t.abs", Module(p));
    LoadParameters params;
    params.path = sandbox().native("t.abs").c_str();
    params.bigEndian = 0;
    reader.SetLoadParameters(params);
    return reader.Load(params);
  }
  // One reader serves all loads of a test. The loops reuse module m and type 300 in each case, so
  // a load has to answer from its own records and not from those of the case before.
  TextReportReader reader;
};

TEST_F(TypeRecords, KindsAndTheirBodies) {
  // Each type record follows a name record. In the body of kind x the third number is the push
  // mask and the fifth the argument count, followed by that many type indexes: here mask 0x05 and
  // two arguments, of types 16 and 19. The enumeration lists pairs of name and value, the
  // structure triples of name, type and offset.
  const std::string types = NN(1, "proc") +
                            TY(300, 'x', N(0) + N(0) + N(0x05) + N(16) + N(2) + N(16) + N(19) + N(0)) +             //
                            NN(2, "color") + TY(301, 'N', B({0x07}) + N(9) + S("RED") + N(0) + S("BLUE") + N(4)) +  //
                            NN(3, "vec") + TY(302, 'Z', N(16) + N(0xFFFFFFFF)) +                                    //
                            NN(4, "pint") + TY(303, 'P', N(16)) +                                                   //
                            NN(5, "point") + TY(304, 'S', N(4) + S("x") + N(16) + N(0) + S("y") + N(16) + N(2)) +   //
                            NN(6, "cint") + TY(305, 'n', B({1}) + N(16)) +                                          //
                            NN(7, "bits") + TY(306, 'g', B({0}) + N(3) + N(18));
  // The types stand in the first block and the function in a later one that refers to type 300 by
  // index. That link is what gives _f its push mask further down.
  ASSERT_EQ(1, LoadDebug(BB(1, S("m")) + types + BE() + BB(3, S("m")) + BB(4, S("_f") + N(0) + N(300) + N(0x1000)) +
                         BEat(0x100F) + BE()))
      << reader.reports;
  OMod* m = reader.FindModuleByName("m");
  ASSERT_NE(nullptr, m);
  OTyp* proc = m->GetType(300);
  ASSERT_NE(nullptr, proc);
  EXPECT_EQ('x', proc->GetKind());
  // The record before type 300 does give the name "proc"; for this kind it is dropped.
  EXPECT_STREQ("", static_cast<objread::OITyp*>(proc)->Name()) << "a procedure type has no name";
  ASSERT_NE(nullptr, proc->AsTypex());
  EXPECT_EQ(2, proc->AsTypex()->GetArgumentCount());

  OFun* f = reader.FindGlobalFunction("_f");
  ASSERT_NE(nullptr, f);
  // The mask is the third number of type 300's body. 0x05 is binary 101, so two bits are set and
  // the function pushes 2 bytes, not 5.
  EXPECT_EQ(0x05u, f->GetPushMask());
  EXPECT_EQ(2, f->GetPushedBytes()) << "one push unit per set bit";

  OTyp* color = m->GetType(301);
  ASSERT_NE(nullptr, color);
  ASSERT_NE(nullptr, color->AsTypeN());
  EXPECT_EQ(2, color->AsTypeN()->GetSize()) << "the size of built-in type 16";
  EXPECT_EQ(2, color->AsTypeN()->GetMemberCount());
  // Asked of the whole reader, not of module m: loading the enumeration also enters its constants
  // in the program-wide table, under name and value together.
  EXPECT_NE(nullptr, reader.FindEnumerationConstant("BLUE", 4));

  OTyp* vec = m->GetType(302);
  ASSERT_NE(nullptr, vec);
  // The bound 0xFFFFFFFF was written unsigned and comes back as a signed int, hence -1.
  EXPECT_EQ(-1, vec->AsTypeZ()->GetUpperBound());
  EXPECT_EQ(80, m->GetType(303)->GetKind());
  OTyp* point = m->GetType(304);
  ASSERT_NE(nullptr, point->AsTypeh());
  // 115 is a lower-case s although the record was written with a capital S, which would be 83. The
  // 80 expected of type 303 is the capital P as written.
  EXPECT_EQ(115, point->AsTypeh()->GetRecordKind());
  EXPECT_EQ(2, point->AsTypeh()->GetMemberCount(0));
  EXPECT_EQ(1, m->GetType(305)->AsTypen()->IsConst());
  EXPECT_EQ(3, m->GetType(306)->AsTypeg()->GetWidth());
}

// A function declared apart from its definition: its procedure type comes
// twice under one index, at the declaration without its arguments (none
// listed, as our assembler writes a declaration, or an open list) and at
// the definition with them.  In either order the arguments hold, for the
// type and for the function's argument list.
TEST_F(TypeRecords, AProcedureTypeRecordedAgainKeepsItsArguments) {
  // The fifth number is the argument count: 0 here, 0xFFFFFFFF for the open list and 2 for the
  // definition. All three records use index 300, so the second one loaded always meets the first.
  const std::string declared = TY(300, 'x', N(0) + N(0) + N(0) + N(16) + N(0) + N(0));
  const std::string open = TY(300, 'x', N(0) + N(0) + N(0) + N(16) + N(0xFFFFFFFF) + N(0));
  const std::string defined = TY(300, 'x', N(0) + N(0) + N(0) + N(16) + N(2) + N(16) + N(16) + N(0));
  const struct {
    const char* what;
    std::string first, second;
  } cases[] = {{"declared, then defined", declared, defined},
               {"declared open, then defined", open, defined},
               {"defined, then declared", defined, declared},
               {"defined, then declared open", defined, open}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reader.reports.clear();
    // If the later record simply replaced the earlier one, both cases that start with the
    // definition would end without arguments. If the earlier one simply stayed, the other two
    // would.
    ASSERT_EQ(1, LoadDebug(BB(1, S("m")) + NN(1, "") + c.first + NN(2, "add") + c.second + BE() + BB(3, S("m")) +
                           BB(4, S("_add") + N(0) + N(300) + N(0x1000)) + BEat(0x100F) + BE()))
        << reader.reports;
    OMod* m = reader.FindModuleByName("m");
    ASSERT_NE(nullptr, m);
    OTyp* proc = m->GetType(300);
    ASSERT_NE(nullptr, proc);
    ASSERT_NE(nullptr, proc->AsTypex());
    EXPECT_EQ(2, proc->AsTypex()->GetArgumentCount());
    OFun* f = reader.FindGlobalFunction("_add");
    ASSERT_NE(nullptr, f);
    CString text;
    // The text is made from the procedure type's arguments, so it shows that the function sees the
    // same two as the type. Built-in type 16 prints as int.
    EXPECT_EQ(1, f->GetArgumentList(0, 0, 1, 0, 0, text));
    EXPECT_STREQ("int, int", text);
  }
}

TEST_F(TypeRecords, ClassContents) {
  const std::string cls = NN(1, "C") + TY(300, 'h', N(99) + N(4));
  // The 11 after the P is the number of records that follow: six for the first member x and five
  // for the second. Change it together with the records. The first x carries the text ".x.y" and
  // the access 0x200; the second has neither.
  const std::string contents = ATN(0, 300, 62) + B({'P'}) + N(11) +                                             //
                               ASN(0, 'c') + A65("x") + A65(".x.y") + ASN(0, 16) + ASN(0, 0x200) + ASN(0, 0) +  //
                               ASN(0, 'c') + A65("x") + ASN(0, 16) + ASN(0, 0) + ASN(0, 2);
  ASSERT_EQ(1, LoadDebug(BB(1, S("m")) + cls + BE() + BB(3, S("m")) + contents + BE())) << reader.reports;
  OTyp* t = reader.FindModuleByName("m")->GetType(300);
  ASSERT_NE(nullptr, t);
  OTyph* h = t->AsTypeh();
  ASSERT_NE(nullptr, h);
  EXPECT_EQ(1, h->GetMemberCount(0)) << "a second member of the same name is ignored";
  // FindMember returns the interface type; the extension is a field of the implementing class, so
  // the cast is needed to reach it.
  auto* member = static_cast<objread::OIRecMmb*>(h->FindMember("x", 0));
  ASSERT_NE(nullptr, member);
  ASSERT_NE(nullptr, member->m_extension);
  // The text ".x.y" is kept with each period turned into a question mark.
  EXPECT_STREQ("?x?y", member->m_extension->m_decoded.Get());
  // 512 is the 0x200 from the first member's records, so the ignored second x has not overwritten
  // it.
  EXPECT_EQ(512, member->m_extension->m_access);
}

// Our assembler names pointer, bit-field and array types with an empty name
// record: they are read like named ones.
TEST_F(TypeRecords, TypesOfAnEmptyName) {
  // The bit-field body here stops after its width, while the one in KindsAndTheirBodies goes on
  // with a third number. Both forms must load and give width 3.
  const std::string types = NN(1, "") + TY(300, 'P', N(16)) + NN(2, "") + TY(301, 'g', B({0}) + N(3)) + NN(3, "") +
                            TY(302, 'Z', N(16) + N(1));
  ASSERT_EQ(1, LoadDebug(BB(1, S("m")) + types + BE())) << reader.reports;
  OMod* m = reader.FindModuleByName("m");
  ASSERT_NE(nullptr, m);
  ASSERT_NE(nullptr, m->GetType(300));
  EXPECT_EQ('P', m->GetType(300)->GetKind());
  ASSERT_NE(nullptr, m->GetType(301));
  ASSERT_NE(nullptr, m->GetType(301)->AsTypeg());
  EXPECT_EQ(3, m->GetType(301)->AsTypeg()->GetWidth());
  ASSERT_NE(nullptr, m->GetType(302));
  EXPECT_EQ('Z', m->GetType(302)->GetKind());
}

// Once a module's types are finished, a bit-field member takes its type's
// width and sign, and the bit-field type the member's bit offset.
TEST_F(TypeRecords, BitFieldMembersTakeTheirTypesWidths) {
  // The member "mode" states only its type, 300, and the offset 12. That it is a bit field, 3 wide
  // and signed, stands in type 300 alone.
  const std::string types = NN(1, "") + TY(300, 'g', B({1}) + N(3)) + NN(2, "flags") +
                            TY(301, 'S', N(2) + S("mode") + N(300) + N(12) + S("count") + N(16) + N(0));
  ASSERT_EQ(1, LoadDebug(BB(1, S("m")) + types + BE() + BB(3, S("m")) + BE())) << reader.reports;
  OMod* m = reader.FindModuleByName("m");
  ASSERT_NE(nullptr, m);
  OTyp* flags = m->GetType(301);
  ASSERT_NE(nullptr, flags);
  ASSERT_NE(nullptr, flags->AsTypeh());
  ORecMmb* mode = flags->AsTypeh()->FindMember("mode", 0);
  ASSERT_NE(nullptr, mode);
  EXPECT_TRUE(mode->IsBitField());
  EXPECT_EQ(3, mode->GetBitWidth());
  EXPECT_EQ(1, mode->GetBitSigned());
  // This value travels the other way: 12 is the member's offset, written back into the type.
  EXPECT_EQ(12, m->GetType(300)->AsTypeg()->GetBitOffset());
  ORecMmb* count = flags->AsTypeh()->FindMember("count", 0);
  ASSERT_NE(nullptr, count);
  // Its type 16 is a built-in one and no bit field, so the member stays an ordinary one.
  EXPECT_FALSE(count->IsBitField());
}

TEST_F(TypeRecords, FaultsStopWithAReport) {
  // Every case has one fault, the one it is named after. The counts in front of the class
  // contents, 8 and 2, match the records that follow, so the load does not fail over a wrong count
  // instead.
  const struct {
    const char* what;
    std::string debug;
  } cases[] = {
      {"unlisted letter", BB(1, S("m")) + NN(1, "t") + TY(300, 'q', N(0)) + BE()},
      {"type without a name", BB(1, S("m")) + TY(300, 'T', N(16)) + BE()},
      {"another letter than N after the index",
       BB(1, S("m")) + NN(1, "t") + B({0xF2}) + N(300) + B({0xCD}) + N(0) + "T" + N(16) + BE()},
      {"virtual table without p", BB(1, S("m")) + NN(1, "C") + TY(300, 'h', N(99) + N(4)) + BE() + BB(3, S("m")) +
                                      ATN(0, 300, 62) + B({'P'}) + N(8) + ASN(0, 'f') + ASN(0, 0) + ASN(0, 0) +
                                      ASN(0, 0) + ASN(0, 0) + ASN(0, 'q') + ASN(0, 0) + ASN(0, 0) + BE()},
      {"contents of an undefined type",
       BB(1, S("m")) + BE() + BB(3, S("m")) + ATN(0, 300, 62) + B({'P'}) + N(2) + ASN(0, 'i') + ASN(0, 1) + BE()},
  };
  for (const auto& c : cases) {
    // Without this the prefix check below would read the report of the first case each time, and
    // the semicolons would add up from case to case.
    reader.reports.clear();
    EXPECT_EQ(0, LoadDebug(c.debug)) << c.what;
    EXPECT_EQ("24576/164", reader.reports.substr(0, 9)) << c.what << ": " << reader.reports;
    // One semicolon stands for one report: the load stops at the first fault and does not report
    // others that follow from it.
    EXPECT_EQ(1u, std::count(reader.reports.begin(), reader.reports.end(), ';')) << c.what;
  }
}

}  // namespace
}  // namespace loadtest
