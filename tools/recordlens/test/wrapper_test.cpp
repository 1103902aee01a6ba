// The symbol access over a program held in memory: types and their names,
// the members and values of logged accesses, byte positions on big-endian
// targets, source lines and statements.
#include <gtest/gtest.h>

#include "mfc/file.h"
#include "rlworld.h"

namespace rltest {
namespace {

using evaltest::FakeProgram;
using evaltest::FakeType;
using recordlens::AccessLeaf;
using recordlens::OmfTypeInfo;
using recordlens::OmfWrapper;

constexpr int kChar = 19, kUnsignedChar = 3, kShortInt = 23, kDouble = 11, kLong = 20;

// struct {char a; int b;}, int[10], union {double d; int i;} and a list
// node that points to its own kind, with 4-byte ints.
class Values : public RlTest {
 protected:
  void SetUp() override {
    RlTest::SetUp();
    program = new FakeProgram;
    w.AdoptReader(program);
    FakeProgram& p = *program;
    intType = p.AddType(0xB0, 4, "int")->m_index;
    pair = p.AddType('h', 8, "pair");
    p.AddMember(pair, "a", kChar, 0);
    p.AddMember(pair, "b", intType, 4);
    array = p.AddType('Z', 0, "int[10]", intType);
    array->m_upper = 9;
    both = p.AddType('h', 8, "both");
    both->m_recordKind = 'u';
    p.AddMember(both, "d", kDouble, 0);
    p.AddMember(both, "i", intType, 0);
    node = p.AddType('h', 4, "node");
    FakeType* next = p.AddType('P', 4, "node*", node->m_index);
    p.AddMember(node, "next", next->m_index, 0);
    alias = p.AddType('T', 4, "count_t", intType);
  }
  std::unique_ptr<OmfTypeInfo> Type(int index) { return w.GetTypeInfo(index, nullptr); }
  std::string Path(int index, DWORD base, DWORD access, int size) {
    std::string path = "v";
    w.AppendMemberPath(*Type(index), nullptr, access, size, base, 0, path);
    return path;
  }
  std::string Member(int index, DWORD value, bool hex, DWORD base = 0x400) {
    int size = 0, kind = 0;
    return w.FormatMemberValue(*Type(index), base, nullptr, Type(index)->size, value, base, base, nullptr, hex, size,
                               kind);
  }

  OmfWrapper w;
  FakeProgram* program = nullptr;
  int intType = 0;
  FakeType *pair = nullptr, *array = nullptr, *both = nullptr, *node = nullptr, *alias = nullptr;
};

TEST_F(Values, MemberPathsOfAccesses) {
  EXPECT_EQ("v.b", Path(pair->m_index, 0x100, 0x104, 4));
  EXPECT_EQ("v.a", Path(pair->m_index, 0x100, 0x100, 1));
  EXPECT_EQ("v.b", Path(pair->m_index, 0x100, 0x105, 1));  // inside b
  EXPECT_EQ("v", Path(pair->m_index, 0x100, 0x102, 1));    // padding names no member
  EXPECT_EQ("v[3]", Path(array->m_index, 0x200, 0x20C, 4));
  EXPECT_EQ("v[9]", Path(array->m_index, 0x200, 0x224, 4));
  EXPECT_EQ("", Path(array->m_index, 0x200, 0x230, 4));  // past the bound
  EXPECT_EQ("", Path(array->m_index, 0x200, 0x1FC, 4));  // before the array
  EXPECT_EQ("v.i", Path(both->m_index, 0x300, 0x300, 4));
  EXPECT_EQ("v", Path(alias->m_index, 0x300, 0x300, 4));
}

TEST_F(Values, LeavesOfAccesses) {
  AccessLeaf leaf;
  EXPECT_EQ(4, w.LocateAccessLeaf(*Type(both->m_index), 0x300, 4, nullptr, 0x300, leaf));
  EXPECT_EQ(0xB0, leaf.kind);
  EXPECT_FALSE(leaf.isDouble);
  EXPECT_EQ(4, w.LocateAccessLeaf(*Type(array->m_index), 0x20D, 1, nullptr, 0x200, leaf));
  EXPECT_EQ(0x20Cu, leaf.base);
  EXPECT_EQ(1, w.LocateAccessLeaf(*Type(pair->m_index), 0x102, 1, nullptr, 0x100, leaf));
  EXPECT_TRUE(leaf.inStructLeaf);
  EXPECT_EQ(4, w.LocateAccessLeaf(*Type(alias->m_index), 0x500, 4, nullptr, 0x500, leaf));
  // A union of a double alone: the double is the leaf.
  FakeType* lone = program->AddType('h', 8, "lone");
  lone->m_recordKind = 'u';
  program->AddMember(lone, "d", kDouble, 0);
  EXPECT_EQ(8, w.LocateAccessLeaf(*Type(lone->m_index), 0x300, 4, nullptr, 0x300, leaf));
  EXPECT_TRUE(leaf.isDouble);
  FakeType* field = program->AddType('g', 2, "field", kShortInt);
  EXPECT_EQ(-1, w.LocateAccessLeaf(*Type(field->m_index), 0x300, 2, nullptr, 0x300, leaf));
}

TEST_F(Values, ValuesAsTheirTypesWriteThem) {
  struct Case {
    int type;
    DWORD value;
    bool hex;
    const char* text;
  } cases[] = {
      {kUnsignedChar, 0x41, false, "0x41 'A'"},
      {kUnsignedChar, 0x07, false, "0x07 '.'"},
      {kChar, 0x7A, true, "0x7a 'z'"},
      {kShortInt, 0xFFFE, false, "-2"},
      {kShortInt, 0xFFFE, true, "0xfffe"},
      {intType, 0xFFFFFFFF, false, "-1"},
      {intType, 255, true, "0x000000ff"},
      {kLong, 7, false, "7"},
      {18 /* unsigned int */, 0xFFFF, false, "65535"},
      {10 /* float */, 0x3FC00000, false, "1.5"},
      {74 /* far pointer */, 0x1234, false, "0x00001234"},
      {15 /* instruction address */, 16, true, "0x10"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, Member(c.type, c.value, c.hex)) << c.type << " " << c.value;
  // Bytes come out of the word at their place: the second byte of a
  // halfword access, little-endian and big-endian.
  int size = 0, kind = 0;
  EXPECT_EQ("0x12 '.'", w.FormatMemberValue(*Type(kUnsignedChar), 0x401, nullptr, 2, 0x1234, 0x400, 0x401, nullptr,
                                            false, size, kind));
  w.SetEndian(1);
  EXPECT_EQ("0x34 '4'", w.FormatMemberValue(*Type(kUnsignedChar), 0x401, nullptr, 2, 0x1234, 0x400, 0x401, nullptr,
                                            false, size, kind));
  w.SetEndian(0);
  // Accesses: padding writes the raw word, a double needs its value.
  EXPECT_EQ("0x12345678",
            w.FormatAccessValue(*Type(pair->m_index), 0x100, nullptr, 0x12345678, 0x102, 1, nullptr, false, false));
  EXPECT_EQ("0x78 'x'",
            w.FormatAccessValue(*Type(pair->m_index), 0x100, nullptr, 0x12345678, 0x102, 1, nullptr, true, false));
  EXPECT_EQ("5", w.FormatAccessValue(*Type(pair->m_index), 0x100, nullptr, 5, 0x104, 4, nullptr, false, false));
  EXPECT_EQ("7", w.FormatAccessValue(*Type(both->m_index), 0x300, nullptr, 7, 0x300, 4, nullptr, false, false));
  const double d = 2.5;
  EXPECT_EQ("2.5", w.FormatAccessValue(*Type(kDouble), 0x300, nullptr, 0, 0x300, 8, &d, false, false));
  EXPECT_EQ("??", w.FormatAccessValue(*Type(kDouble), 0x300, nullptr, 0, 0x300, 8, nullptr, false, false));
  EXPECT_EQ("0xfffffffe",
            w.FormatAccessValue(*Type(kShortInt), 0x300, nullptr, 0xFFFFFFFE, 0x300, 2, nullptr, false, true));
}

TEST_F(Values, BytePositionsOnBigEndianTargets) {
  struct Case {
    int code, size, access;
    DWORD start, address, little, big;
  } cases[] = {
      {0xB0, 4, 1, 0x100, 0x101, 0x101, 0x102}, {0xB0, 4, 1, 0x100, 0x103, 0x103, 0x100},
      {0xB0, 4, 2, 0x100, 0x102, 0x102, 0x100}, {0xB0, 4, 4, 0x100, 0x100, 0x100, 0x100},
      {0xB5, 2, 1, 0x100, 0x101, 0x101, 0x100}, {'N', 2, 1, 0x100, 0x100, 0x100, 0x101},
      {0xC4, 8, 4, 0x100, 0x100, 0x100, 0x104}, {0xC4, 8, 4, 0x100, 0x104, 0x104, 0x100},
      {0xC4, 8, 1, 0x100, 0x102, 0x102, 0x105}, {0xC3, 1, 1, 0x100, 0x100, 0x100, 0x100},
      {0xB0, 4, 1, 0x200, 0x206, 0x206, 0x205},  // the second int of an array
  };
  for (const Case& c : cases) {
    DWORD little = c.address, big = c.address;
    w.MapAccessAddress(c.code, c.size, false, c.access, c.start, little);
    w.MapAccessAddress(c.code, c.size, true, c.access, c.start, big);
    EXPECT_EQ(c.little, little) << c.code << " " << c.address;
    EXPECT_EQ(c.big, big) << c.code << " " << c.address;
  }
}

TEST_F(Values, TypeDescriptionsAndKinds) {
  FakeType* shorts = program->AddType('Z', 0, "short[10]", kShortInt);
  shorts->m_upper = 9;
  EXPECT_EQ(20, Type(shorts->m_index)->size);
  EXPECT_EQ(40, Type(array->m_index)->size);
  EXPECT_EQ(8, Type(pair->m_index)->size);
  EXPECT_EQ(9, w.GetArrayUpperBound(*Type(array->m_index)));
  int aggregate = -1;
  std::unique_ptr<OmfTypeInfo> resolved = w.ResolveTypeIndex(alias->m_index, nullptr, aggregate);
  ASSERT_TRUE(resolved);
  EXPECT_EQ(0xB0, resolved->kind);
  EXPECT_EQ(0, aggregate);
  w.ResolveTypeIndex(pair->m_index, nullptr, aggregate);
  EXPECT_EQ(1, aggregate);
  EXPECT_EQ(nullptr, w.ResolveTypeIndex(0x7777, nullptr, aggregate));
  // A typedef that names itself ends.
  FakeType* loop = program->AddType('T', 4, "loop", -1);
  loop->m_element = loop->m_index;
  EXPECT_EQ(nullptr, w.ResolveTypeIndex(loop->m_index, nullptr, aggregate));
  EXPECT_STREQ("label", w.GetTypeKindName(0x99));
  EXPECT_STREQ("int", w.GetTypeKindName(0xB0));
  EXPECT_STREQ("STRUCT", w.GetTypeKindName('S'));
  EXPECT_STREQ("", w.GetTypeKindName(0xA4));
  EXPECT_STREQ("GLOBAL", w.GetSymbolKindName(0x108));
  EXPECT_STREQ("INLINE", w.GetSymbolKindName(71));
  EXPECT_STREQ("UNKNOWN", w.GetSymbolKindName(99));
  const char* kindName = nullptr;
  int derived = -1;
  EXPECT_EQ(nullptr, w.DescribeTypeIndex(0x7777, nullptr, kindName, derived));
  EXPECT_STREQ("UNKNOWN", kindName);
  EXPECT_TRUE(w.DescribeTypeIndex(alias->m_index, nullptr, kindName, derived));
  EXPECT_STREQ("TYPEDEF", kindName);
  EXPECT_EQ(1, derived);
  int size = 0;
  EXPECT_STREQ("TYPEDEF", w.DescribeType(*Type(alias->m_index), nullptr, size, derived));
  EXPECT_EQ(4, size);
}

TEST_F(Values, TypeTreesEndAtATypeThatHoldsItself) {
  std::vector<std::string> names, types;
  std::vector<std::int16_t> levels;
  w.ExpandType(*Type(pair->m_index), nullptr, 0, names, types, levels);
  EXPECT_EQ((std::vector<std::string>{"a", "b"}), names);
  EXPECT_EQ((std::vector<std::string>{"char", "int"}), types);
  names.clear(), types.clear(), levels.clear();
  w.ExpandType(*Type(node->m_index), nullptr, 0, names, types, levels);
  EXPECT_EQ((std::vector<std::string>{"+next", "+node"}), names);
  EXPECT_EQ((std::vector<std::string>{"FAR", "CLASS"}), types);
  EXPECT_EQ((std::vector<std::int16_t>{0, 1}), levels);
  names.clear(), types.clear(), levels.clear();
  w.ExpandType(*Type(array->m_index), nullptr, 2, names, types, levels);
  EXPECT_EQ((std::vector<std::string>{"Bound", "Type"}), names);
  EXPECT_EQ((std::vector<std::string>{"9", "int"}), types);
}

class Sources : public RlTest {};

TEST_F(Sources, LinesStatementsAndTheirTexts) {
  sandbox().writeFile("src/three.c", "a\nbb\nccc\n");
  sandbox().writeFile("src/open.c", "a\nbb\nccc");
  std::string fifteen;
  for (int n = 1; n <= 15; ++n) fifteen += "line " + std::to_string(n) + "\n";
  sandbox().writeFile("src/long.c", fifteen);
  auto* p = new FakeProgram;
  evaltest::FakeModule* m = p->AddModule("three", 0x1000, 0x1FFF, "C:\\src\\three.c");
  evaltest::FakeModule* o = p->AddModule("open", 0x2000, 0x2FFF, "C:\\src\\open.c");
  evaltest::FakeModule* l = p->AddModule("long", 0x3000, 0x3FFF, "C:\\src\\long.c");
  p->AddSection(m, "code", 1, 0x1000, 0x100);
  p->AddFunction(m, "g", 0x1000, 0x100F);
  p->AddFunction(l, "f", 0x3000, 0x300F);
  p->AddLine(l, 10, 0x3000);
  p->AddLine(l, 11, 0x3001);
  p->AddLine(l, 14, 0x300E);
  p->AddLine(m, 2, 0x1002);
  p->AddLine(o, 1, 0x2000);
  OmfWrapper w;
  w.AdoptReader(p);
  ASSERT_TRUE(w.BuildSourceTable());
  const recordlens::OmfSourceEntry* three = w.FindSourceEntry("c:\\SRC\\three.c");
  ASSERT_NE(nullptr, three);
  EXPECT_EQ(4, three->lineCount);
  EXPECT_EQ(0u, three->lines[3].length);
  EXPECT_EQ(5, three->lines[2].fileOffset);
  std::vector<recordlens::OmfSourceLine> lines = w.GetSourceLines("C:\\src\\three.c");
  ASSERT_EQ(3u, lines.size());
  EXPECT_EQ("ccc\n", lines[2].text);
  EXPECT_EQ(0x1002u, lines[1].address);
  EXPECT_EQ(1, lines[1].hasCode);
  EXPECT_EQ(0, lines[0].hasCode);
  EXPECT_EQ(1, lines[1].language);
  // The last line of a file without a final line end is a line too.
  lines = w.GetSourceLines("C:\\src\\open.c");
  ASSERT_EQ(3u, lines.size());
  EXPECT_EQ("ccc", lines[2].text);
  EXPECT_EQ(recordlens::kNoLineAddress, lines[0].address);  // no code section there

  std::unique_ptr<recordlens::OmfStatementInfo> s = w.GetStatementAtAddress(0x1002);
  ASSERT_TRUE(s);
  EXPECT_EQ(2, s->line);
  EXPECT_EQ("bb\n", s->text.value_or(""));
  EXPECT_EQ(nullptr, w.GetStatementAtAddress(0x1003));

  std::vector<recordlens::OmfStatementLine> nodes = w.GetFunctionStatements("C:\\src\\long.c", "f");
  std::vector<int> numbers;
  for (const auto& n : nodes) numbers.push_back(n.line);
  EXPECT_EQ((std::vector<int>{10, 11, 12, 13, 14}), numbers);
  EXPECT_EQ(0, nodes[2].hasCode);
  EXPECT_EQ(0x300Eu, nodes[4].address);
  EXPECT_EQ("line 10\n", nodes[0].text.value_or(""));
  EXPECT_EQ("line 12\n", nodes[2].text.value_or(""));
  EXPECT_TRUE(w.GetFunctionStatements("C:\\src\\long.c", "none").empty());
  EXPECT_STREQ("g", w.GetNameAtAddress(0x1004));
  EXPECT_STREQ("code", w.GetNameAtAddress(0x1080));
  EXPECT_EQ(nullptr, w.GetNameAtAddress(0x9000));
  EXPECT_EQ(w.FindScopeAtAddress(0x1000), w.FindScopeAtAddress(0x100F));
  EXPECT_NE(w.FindScopeAtAddress(0x1000), w.FindScopeAtAddress(0x1080));
  EXPECT_EQ(2, w.GetLineAtAddress(0x1002));
  EXPECT_EQ(0, w.GetLineAtAddress(0x1003));

  // The file was edited so that line 2 lies past its end: one message, once.
  sandbox().writeFile("src/three.c", "a\n");
  zt::AnswerMessageBoxes({IDOK, IDOK});
  EXPECT_EQ(nullptr, w.GetStatementAtAddress(0x1002));
  ASSERT_EQ(1u, Boxes().size());
  EXPECT_EQ("ERROR, Statement can't be indicated. Please check Path.\n()", Boxes()[0]);
  w.GetStatementAtAddress(0x1002);
  EXPECT_EQ(1u, Boxes().size());
  // The Path command arms it again.
  sandbox().writeFile("src/three.c", "");
  w.ArmPathWarnings(true);
  EXPECT_EQ(nullptr, w.GetStatementAtAddress(0x1002));
  EXPECT_EQ(2u, Boxes().size());
}

TEST_F(Sources, LineGapsLanguagesAndSearchFolders) {
  OmfWrapper w;
  std::vector<recordlens::OmfStatementLine> nodes{{10, 1, 0, {}}, {11, 1, 0, {}}, {14, 1, 0, {}}};
  w.FillLineGaps(nodes);
  ASSERT_EQ(5u, nodes.size());
  EXPECT_EQ(12, nodes[2].line);
  EXPECT_EQ(0, nodes[2].hasCode);
  std::vector<recordlens::OmfStatementLine> falling{{14, 1, 0, {}}, {12, 1, 0, {}}};
  w.FillLineGaps(falling);
  EXPECT_EQ(2u, falling.size());
  const struct {
    const char* name;
    int language;
  } languages[] = {{"a.C", 1}, {"a.c", 1}, {"x.asm", 2}, {"x.ASM", 2}, {"a.cpp", 0}, {"makefile", 0}, {"c", 1}};
  for (const auto& l : languages) EXPECT_EQ(l.language, w.GetSourceLanguage(l.name)) << l.name;

  sandbox().writeFile("second/x.c", "x");
  w.SetSearchPaths({"C:\\first", "C:\\second"});
  std::unique_ptr<CFile> file = w.OpenWithSearchPaths("C:\\nowhere\\x.c");
  ASSERT_TRUE(file);
  EXPECT_EQ(nullptr, w.OpenWithSearchPaths("C:\\nowhere\\y.c"));
  EXPECT_EQ(nullptr, w.reader());
  EXPECT_EQ(4, w.LoadObjectFile("C:\\second\\x.c"));  // six blanks: no reader at all
}

}  // namespace
}  // namespace rltest
