/*
 * Builds small program models by hand and checks what statement, section and module look-ups
 * answer from them. SourceWith fills one source and finishes it; the statement test then asks by
 * address, by line and by walking from neighbour to neighbour. The section and module tests fill
 * their tables through the fixture's helpers and read them back as lists, by name and by address.
 * List queries write into an array passed in and return 1, or 0 when there is nothing to list.
 */
#include <gtest/gtest.h>

#include "testmodel.h"

namespace modules_test {
using namespace objread;
using objread_testmodel::ModelFixture;

class ObjReadModules : public ModelFixture {
 protected:
  // Takes pairs of address and line and finishes the source, so it is ready for look-ups on
  // return. It adds a module named "main" on each call.
  OISrc* SourceWith(std::initializer_list<std::pair<DWORD, int>> statements) {
    OIMod* m = AddModule("main");
    OISrc* src = AddSource(m, "C:\\src\\main.c");
    for (const auto& [address, line] : statements) src->AddStatement(new OIStm(address, line));
    src->Finish(0);
    return src;
  }
};

TEST_F(ObjReadModules, SourceWithoutStatementsAnswersNothing) {
  OIMod* m = AddModule("m");
  OISrc* src = AddSource(m, "C:\\src\\m.c");
  src->Finish(0);
  // The source was added with a full path, yet GetPath gives the file name alone.
  EXPECT_STREQ("m.c", src->GetPath());
  EXPECT_STREQ("m", src->GetModuleName());
  EXPECT_EQ(nullptr, src->FindStatementByAddress(0, 1, 0));
  EXPECT_EQ(nullptr, src->FindStatementAtAddress(0, 0));
  EXPECT_EQ(nullptr, src->FindStatementByLine(1, 0, 1));
  EXPECT_EQ(0, src->CountStatementsAtLine(1));
  // A null statement asks a walk for its starting end: the first for Next, the last for Prev. With
  // no statements both are null.
  EXPECT_EQ(nullptr, src->NextStatementByAddress(nullptr));
  EXPECT_EQ(nullptr, src->PrevStatementByLine(nullptr));
}

TEST_F(ObjReadModules, StatementsByAddressAndLine) {
  OISrc* src = SourceWith({{0x100, 10}, {0x104, 11}, {0x104, 12}, {0x110, 15}, {0x120, 20}});
  // With 0 as second argument the answer is the last statement at or below the address: 0x106
  // gives 0x104. With 1 it is the first at or after it: 0x105 gives 0x110.
  OStm* s = src->FindStatementByAddress(0x106, 0, 0);
  ASSERT_NE(nullptr, s);
  EXPECT_EQ(0x104u, s->GetAddress());
  EXPECT_EQ(11, s->GetLine());  // among equal addresses the smallest line
  EXPECT_EQ(0x110u, src->FindStatementByAddress(0x105, 1, 0)->GetAddress());
  EXPECT_EQ(nullptr, src->FindStatementAtAddress(0x106, 0));
  // 0xFF lies below the first statement at 0x100, so nothing is at or below it.
  EXPECT_EQ(nullptr, src->FindStatementByAddress(0xFF, 0, 0));

  // Nearest: a line without code gives the next line that has code; past the end the last.
  EXPECT_EQ(15, src->FindStatementByLine(13, 0, 1)->GetLine());
  EXPECT_EQ(20, src->FindStatementByLine(99, 0, 1)->GetLine());
  EXPECT_EQ(nullptr, src->FindStatementByLine(13, 0, 0));
  EXPECT_EQ(10, src->FindStatementByLine(10, 0, 0)->GetLine());
  EXPECT_EQ(1, src->CountStatementsAtLine(11));

  // Two statements at one address: identity decides the neighbour.
  OStm* first = src->FindStatementByAddress(0x104, 1, 0);
  OStm* second = src->NextStatementByAddress(first);
  ASSERT_NE(nullptr, second);
  EXPECT_EQ(0x104u, second->GetAddress());
  EXPECT_NE(first, second);
  EXPECT_EQ(first, src->PrevStatementByAddress(second));
  EXPECT_EQ(0x110u, src->NextStatementByAddress(second)->GetAddress());
  EXPECT_EQ(20, src->PrevStatementByLine(nullptr)->GetLine());
  EXPECT_EQ(11, src->NextStatementByLine(src->FindStatementByLine(10, 0, 0))->GetLine());
  EXPECT_EQ(src, first->GetSource());
}

TEST_F(ObjReadModules, SectionsAndTheirMemory) {
  OISec* empty = AddSection(nullptr, "e", 5, 4, 0x300, 0);
  // The end address is inclusive, start + size - 1. With size 0 that is 0x2FF, one below the
  // start, so the section contains no address, not even its own start.
  EXPECT_EQ(0x2FFu, empty->GetEndAddress());
  EXPECT_FALSE(empty->Contains(0x300));

  OISec* code = AddSection(nullptr, "P", 7, 1, 0x1000, 0x100);
  const BYTE bytes[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  EXPECT_EQ(1, code->WriteMemory(0x1000, 8, bytes));
  EXPECT_EQ(1, code->WriteMemory(0x1008, 8, bytes + 8));  // continues the area
  EXPECT_EQ(1, code->WriteMemory(0x1080, 4, bytes));      // a new area
  // Four bytes from 0x10FE would reach 0x1101, while the section ends at 0x10FF. The two bytes
  // that would fit are not written either.
  EXPECT_EQ(0, code->WriteMemory(0x10FE, 4, bytes));      // past the end: refused whole
  EXPECT_EQ(0, code->WriteMemory(0x1000, 0, bytes));
  ASSERT_NE(nullptr, code->m_areas);
  EXPECT_EQ(2, code->m_areas->GetSize());
  // The two writes of 8 bytes at 0x1000 and 0x1008 touch, so they form one area of 16. The write
  // at 0x1080 leaves a gap and starts the second.
  EXPECT_EQ(16, code->m_areas->GetAt(0)->m_total);

  OIMod* m = AddModule("m");
  OISec* modSec = AddSection(m, "P", 7, 1, 0x1000, 0x100);
  EXPECT_EQ(0, modSec->WriteMemory(0x1000, 4, bytes));  // module sections hold no bytes
  EXPECT_EQ(m, modSec->GetModule());

  CDWordArray indexes;
  EXPECT_EQ(1, omf->GetSectionIndexes(indexes));
  // The module's own section also has index 7, but the program's list gives 7 just once.
  ASSERT_EQ(2, indexes.GetSize());
  EXPECT_EQ(5u, indexes.GetAt(0));
  EXPECT_EQ(7u, indexes.GetAt(1));

  CSymStoreAreaPtrArray areas;
  EXPECT_EQ(1, omf->GetMemoryAreas(areas));  // the empty section is skipped
  EXPECT_EQ(2, areas.GetSize());

  CStringArray names;
  EXPECT_EQ(1, omf->GetCode16SectionNames(names));
  ASSERT_EQ(1, names.GetSize());
  EXPECT_STREQ("P", names.GetAt(0));
  // With no match the call returns 0 and also empties the array, which still held "P".
  EXPECT_EQ(0, omf->GetCode32SectionNames(names));
  EXPECT_EQ(0, names.GetSize());
  EXPECT_EQ(1, omf->GetSectionNames(names));
  EXPECT_EQ(2, names.GetSize());
  EXPECT_EQ(code, omf->FindSectionByAddress(0x10FF));
  EXPECT_EQ(code, omf->GetSectionByIndex(7));
}

TEST_F(ObjReadModules, ModuleListsAndLookups) {
  OIMod* m = AddModule("main");
  AddSection(m, "P", 1, 1, 0x1000, 0x100);
  AddSection(m, "D", 2, 4, 0x8000, 0x100);
  roots().sections->Add(new OISec("P", 1, 1, 0x1000, 0x100));
  m->AddSymbol(new OISym("g", 8, 4, 0x8000));
  m->AddSymbol(new OISym("s", 3, 0, 0x1010));
  m->AddSymbol(new OISym("t", 3, 0, 0x8010));
  m->AddSymbol(new OISym("K", 17, 4, 5));
  CStringArray names;
  EXPECT_EQ(1, m->GetVariableNames(names));
  EXPECT_EQ(1, names.GetSize());
  // Of the two symbols of kind 3, s at 0x1010 lies in P and is listed; t at 0x8010 lies in D and
  // is not.
  EXPECT_EQ(1, m->GetMappedStaticNames(names));
  ASSERT_EQ(1, names.GetSize());
  EXPECT_STREQ("s", names.GetAt(0));
  EXPECT_EQ(1, m->GetAllVariableNames(names));
  // These are g, s and t; the constant K is left out. The array is refilled on each call,
  // otherwise the count would be 5.
  EXPECT_EQ(3, names.GetSize());
  EXPECT_EQ(1, m->GetConstantNames(names));
  EXPECT_EQ(0, m->GetFunctionNames(names, 1));
  EXPECT_EQ(1, m->ContainsAddress(0x80FF));
  EXPECT_EQ(0, m->ContainsAddress(0x9000));
  EXPECT_STREQ("g", m->FindVariable("g")->GetName());
  EXPECT_STREQ("K", m->FindConstant("K")->GetName());
  EXPECT_EQ(nullptr, m->FindVariable("K"));
  CDWordArray indexes;
  EXPECT_EQ(1, m->GetSectionIndexes(indexes));
  EXPECT_EQ(2, indexes.GetSize());
  EXPECT_STREQ("int", static_cast<OITyp*>(m->GetType(4))->Name());
  EXPECT_EQ(m, omf->FindModuleByName("main"));
  EXPECT_EQ(1, omf->GetModuleNames(names));
  m->Finish(0);
  EXPECT_EQ(nullptr, m->GetSource(0));
  EXPECT_EQ(nullptr, m->GetSourcePath());
}

}  // namespace modules_test
