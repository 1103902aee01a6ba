// The module reading pass: records, their order and form, symbols and
// sections, the carry file, and the expressions of the modules.
#include "qrbind/modread.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "linktest.h"
#include "qrbind/run.h"
#include "toolchain/ieee695.h"

namespace qrbind_test {
using namespace qrbind;
namespace {

namespace ieee = tc::ieee;

// Builds the expected text with the offset as eight hex digits, so offset 26 gives 0x0000001a. The
// offset is how far the reader had got in the file when it refused the record.
std::string fatal120(const std::string& name, std::size_t offset) {
  char buf[32];
  std::snprintf(buf, sizeof buf, " ( 0x%08lx )\n", static_cast<unsigned long>(offset));
  return "qrbind-Fatal-120: Bad object format in \"" + name + "\"" + buf;
}

// A code section .text (index 1, alignment 2, four bytes), a public at its
// start and an external "ext".
std::string textModule(const std::string& name = "m", const std::string& publicName = "main",
                       const std::string& processor = "DVorn") {
  RelBuilder b(processor, name);
  b.adExtension().environment();
  // The section index 1 ties these records together: the type, alignment and size here, the
  // public's base in part 3 and the data in part 5. The four bytes loaded there match the size
  // given here. Tests look up the public by index 32 and the external by index 1.
  b.part(2).st(1, "CP", ".text").sa(1, 2).ass(1, 4);
  b.part(3).ni(32, publicName).asiSection(32, 1, 0).nx(1, "ext");
  b.part(5).sb(1).ld("\x01\x02\x03\x04");
  return b.me().finish();
}

class LinkModules : public LinkerTest {
 protected:
  // Argument processing, then the module reading pass.
  std::unique_ptr<ParsedRun> read(const std::vector<std::string>& args) {
    auto p = std::make_unique<ParsedRun>(parse(args));
    // Argument processing may already have ended the run, and then no module is read. In both
    // cases the status ends up in ended, so a test has one place to look. Stopping after this pass
    // leaves the records open to inspection; tests that need the result of a whole link call link
    // instead.
    if (!p->ended) {
      try {
        readAllModules(*p->run);
      } catch (const RunEnd& e) {
        p->ended = e.status;
      }
    }
    return p;
  }
};

TEST_F(LinkModules, AModuleBecomesItsRecords) {
  const std::string bytes = textModule();
  write("work/a.rel", bytes);
  auto p = read({"a.rel"});
  ASSERT_FALSE(p->ended) << p->err();
  // The external "ext" has no definition, yet no message 511 is expected, as this test stops after
  // the reading pass.
  EXPECT_EQ(p->err(), "");
  LinkRun& run = *p->run;
  const LinkModule* m = run.modules.first;
  ASSERT_NE(m, nullptr);
  EXPECT_STREQ(m->name, "m");
  EXPECT_EQ(m->inputFile, run.inputs.objects.first());
  EXPECT_EQ(run.inputs.objects.first()->module, m);
  EXPECT_EQ(m->debugCarryOffset, kNoOffset);
  EXPECT_EQ(m->keepDebug, 0);

  const InputSection* s = m->sections;
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->name, ".text");
  EXPECT_EQ(s->index, 1u);
  EXPECT_EQ(s->typeFlags, kTypeC | kTypeP);
  EXPECT_EQ(s->sizeClass, kSizeL) << "the default size class of the processor's data sections";
  EXPECT_EQ(s->alignment, 2u);
  EXPECT_EQ(s->size, 4u);
  // The name table holds the section itself as the head of its hash chain, not a copy of it.
  EXPECT_EQ(run.symbols.sections[sectionNameHash(".text")], s);
  ASSERT_NE(s->loadChunks, nullptr);
  EXPECT_EQ(s->loadChunks->carryOffset, 0u);

  const PublicSymbol* main = m->publics;
  ASSERT_NE(main, nullptr);
  EXPECT_STREQ(main->name, "main");
  EXPECT_EQ(main->base.section(), s);
  EXPECT_EQ(main->value, 0u);
  // The public is given relative to a section, so its value is the offset 0 for now and is marked
  // as pending. A public given as a plain number is not pending, as the test of long names shows.
  EXPECT_EQ(main->valuePending, 1);
  EXPECT_EQ(run.symbols.findDefinition("main"), main);
  EXPECT_EQ(findPublicByIndex(run, m, 32), main);

  const ExternalSymbol* ext = m->externals;
  ASSERT_NE(ext, nullptr);
  EXPECT_STREQ(ext->name, "ext");
  EXPECT_EQ(ext->kind, 0);
  EXPECT_EQ(ext->outputIndex, 0xFFFFFFFFu);
  EXPECT_EQ(run.symbols.findReference("ext"), ext);
  EXPECT_EQ(findExternalByIndex(run, m, 1), ext);
  EXPECT_EQ(run.symbols.referencesMade, 1u);

  // The data part, from its SB record through ME, is in the carry file.
  EXPECT_EQ(carryContents(run), bytes.substr(bytes.find("\xE5\x01")));
  EXPECT_EQ(run.header.bitsPerMau, 8);
  EXPECT_EQ(run.header.mausPerAddress, 4);
  EXPECT_EQ(run.header.byteOrder, ieee::letter('L'));
}

TEST_F(LinkModules, AnObjectFileGoneBeforeItIsRead) {
  write("work/a.rel", textModule());
  ParsedRun p = parse({"a.rel"});
  ASSERT_FALSE(p.ended);
  // The file is removed after argument processing has accepted it and before the modules are read,
  // so the failure to open it must come from the reading pass.
  std::remove(sandbox().native("work/a.rel").c_str());
  EXPECT_THROW(readAllModules(*p.run), RunEnd);
  EXPECT_EQ(p.err(), "qrbind-Fatal-020: Can't open \"a.rel\"\n");
  EXPECT_TRUE(tempFiles().empty()) << "the carry file is removed";
}

// Each case puts one record where it is not allowed and states the offset at which the reader must
// stop. The variable at marks the first byte of that record, and the number added to it is how
// many of its bytes are read before it is refused.
TEST_F(LinkModules, RecordsOutOfOrder) {
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t offset;
  };
  std::vector<Case> cases;
  {
    RelBuilder b("DVorn");
    b.adExtension();
    std::size_t at = b.offset();
    b.byte(ieee::kAD).number(8).number(4);
    cases.push_back({"AD after NN", b.finish(), at + 1});
  }
  {
    RelBuilder b("DVorn", "m", false);
    b.byte(ieee::kAD).number(8).number(4);
    b.byte(ieee::kAS).byte(ieee::kASW).number(0).number(20);
    std::size_t at = b.offset();
    b.byte(ieee::kAS).byte(ieee::kASW).number(2).number(30);
    // Four bytes have been read here: the two code bytes, the index and the value. The order is
    // thus checked after the whole record is in.
    cases.push_back({"ASW2 before ASW1", b.finish(), at + 4});
  }
  {
    RelBuilder b("DVorn", "m", false);
    b.byte(ieee::kAD).number(8).number(4);
    b.byte(ieee::kAS).byte(ieee::kASW).number(0).number(20);
    std::size_t at = b.offset();
    b.byte(ieee::kAS).byte(ieee::kASW).number(0).number(20);
    cases.push_back({"ASW0 twice", b.finish(), at + 4});
  }
  {
    RelBuilder b("DVorn");
    b.adExtension().environment().part(6).part(7);
    b.byte(0xF3);
    std::size_t at = b.offset();
    b.byte(ieee::kME);
    cases.push_back({"ME after its offset", b.finish(), at + 1});
  }
  {
    RelBuilder b("DVorn");
    b.adExtension().environment();
    b.part(2).st(1, "CP", ".text").ass(1, 2);
    b.part(5).byte(0xF3);
    std::size_t at = b.offset();
    b.sb(1).ld("ab");
    cases.push_back({"SB after its offset", b.me().finish(), at + 1});
  }
  {
    RelBuilder b("DVorn");
    b.adExtension().environment();
    std::size_t at = b.offset();
    b.part(3).nx(1, "x");
    cases.push_back({"NX without a section part", b.me().finish(), at + 1});
  }
  {
    RelBuilder b("DVorn");
    b.adExtension().environment().part(2).st(1, "CP", ".text").part(3).ni(32, "p");
    std::size_t at = b.offset();
    b.st(2, "CD", ".data");
    cases.push_back({"ST in the external part", b.me().finish(), at + 1});
  }
  {
    RelBuilder b("DVorn");
    b.adExtension().environment().part(2).st(1, "CP", ".text");
    std::size_t at = b.offset();
    b.ld("ab");
    cases.push_back({"LD before SB", b.me().finish(), at + 1});
  }
  {
    RelBuilder b("DVorn");
    b.adExtension().environment().part(2).st(1, "CP", ".text").sa(1, 2).ass(1, 4);
    std::size_t at = b.offset();
    b.ass(1, 4);
    // The record is refused after its two code bytes, before the section index is read.
    cases.push_back({"ASS after ASS", b.me().finish(), at + 2});
  }
  {
    RelBuilder b("DVorn");
    std::size_t at = b.offset();
    b.byte(ieee::kMB).name("DVorn").name("m");
    cases.push_back({"MB twice", b.finish(), at + 1});
  }
  // A code that starts no record is refused as soon as its single byte has been read.
  for (std::uint8_t code : {0xE3, 0xEA, 0xEB, 0xEE, 0xEF, 0xF5, 0xF6, 0xFA, 0xFF}) {
    RelBuilder b("DVorn");
    b.adExtension();
    std::size_t at = b.offset();
    b.byte(code);
    cases.push_back({"unknown record code", b.finish(), at + 1});
  }
  for (const Case& c : cases) {
    // The cases reuse one file name, so the expected message differs between them by its offset
    // alone.
    write("work/m.rel", c.bytes);
    LinkResult r = link({"m.rel"});
    EXPECT_EQ(r.err, fatal120("m.rel", c.offset)) << c.what;
    EXPECT_EQ(r.status, -1) << c.what;
  }
  EXPECT_TRUE(tempFiles().empty()) << "the carry file is removed";
}

TEST_F(LinkModules, RecordsThatActOnACurrentRecordThatIsMissing) {
  struct Case {
    const char* what;
    std::string tail;  // after the environment part
  };
  std::vector<Case> cases;
  {
    RelBuilder b("DVorn", "m", false);
    b.byte(ieee::kAS).byte(ieee::kASI).number(32).number(5);
    // The first nine bytes are the module header: one code byte, a length byte with the five
    // letters of DVorn, and a length byte with the one letter of m. Cutting them off leaves just
    // the record under test, which is attached to another module below. A longer processor or
    // module name in these builders would need another number.
    cases.push_back({"ASI before NI", b.finish().substr(9)});
  }
  {
    RelBuilder b("DVorn", "m", false);
    b.byte(ieee::kAT).byte(ieee::kATI).number(32).byte(3).byte(0).byte(ieee::kME);
    cases.push_back({"ATI before NI", b.finish().substr(9)});
  }
  {
    RelBuilder b("DVorn", "m", false);
    b.atx(1, 0);
    cases.push_back({"ATX before NX", b.finish().substr(9)});
  }
  {
    RelBuilder b("DVorn", "m", false);
    b.wx(1, 16);
    cases.push_back({"F4 before NX", b.finish().substr(9)});
  }
  {
    RelBuilder b("DVorn", "m", false);
    b.byte(ieee::kAS).byte(ieee::kASP).number(1).number(0);
    cases.push_back({"ASP before SB", b.finish().substr(9)});
  }
  {
    RelBuilder b("DVorn", "m", false);
    b.byte(ieee::kBE);
    cases.push_back({"BE without a block", b.finish().substr(9)});
  }
  {
    RelBuilder b("DVorn", "m", false);
    b.byte(ieee::kAS).byte(ieee::kASS).number(1).number(4);
    cases.push_back({"ASS without a section", b.finish().substr(9)});
  }
  for (const Case& c : cases) {
    RelBuilder b("DVorn");
    b.adExtension().environment().part(2);
    // The section part is open but holds no section, and neither a public, an external nor a block
    // has been started. The record in the tail therefore has nothing to act on.
    std::string bytes = b.finish() + c.tail + std::string(1, static_cast<char>(ieee::kME));
    write("work/m.rel", bytes);
    LinkResult r = link({"m.rel"});
    // The records differ in length, so just the beginning of the message is compared and not the
    // exact offset.
    EXPECT_TRUE(r.err.starts_with("qrbind-Fatal-120: Bad object format in \"m.rel\" ( 0x00"))
        << c.what << ": " << r.err;
    EXPECT_EQ(r.status, -1) << c.what;
  }
}

TEST_F(LinkModules, AddressDescriptorsMustAgree) {
  write("work/a.rel", textModule("a", "pa"));
  std::string wide = textModule("b", "pb");
  const std::size_t ad = wide.find('\xEC');
  // The byte after the record code is the first number of the address descriptor. Changing 8 to 16
  // makes b.rel disagree with a.rel, and the reader stops right after that number, two bytes from
  // the start of the record.
  wide[ad + 1] = 16;  // bits per addressable unit
  write("work/b.rel", wide);
  LinkResult r = link({"a.rel", "b.rel"});
  EXPECT_EQ(r.err, fatal120("b.rel", ad + 2));

  // This module is read after one with a full descriptor and must be accepted without a message.
  RelBuilder noOrder("DVorn", "c", true, false);
  write("work/c.rel", noOrder.adExtension().environment().me().finish());
  auto p = read({"a.rel", "c.rel"});
  EXPECT_FALSE(p->ended) << p->err();
  EXPECT_EQ(p->err(), "");
}

TEST_F(LinkModules, PublicsDefinedTwice) {
  write("work/a.rel", textModule("a", "main"));
  write("work/b.rel", textModule("b", "main"));
  const std::string twice =
      "qrbind-Error-207: Multiply defined \"main\" in \"b.rel\" \n"
      "qrbind-Warning-515: value is used what defined at \"a.rel\" as symbol \"main\" \n";
  // With -Mm both messages disappear and the link succeeds. Without it message 207 counts as an
  // error, so the status is -1. The records come out the same either way: the first definition
  // stays the one found by name, and the second points back to it.
  for (bool tolerated : {false, true}) {
    std::vector<std::string> args = {"a.rel", "b.rel"};
    if (tolerated) args.insert(args.begin(), "-Mm");
    auto p = read(args);
    EXPECT_EQ(p->err(), tolerated ? "" : twice);
    const LinkModule* a = p->run->modules.first;
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->next, nullptr);
    EXPECT_EQ(a->next->publics->previousDefinition, a->publics);
    EXPECT_EQ(p->run->symbols.findDefinition("main"), a->publics);
    EXPECT_EQ(a->publics->nameChain, a->next->publics) << "directly after the earlier definition";
    LinkResult r = link(args);
    EXPECT_EQ(r.status, tolerated ? 0 : -1);
  }

  // A definition of the command file, then one of a module.
  write("work/c.lcf", "main = 5;\n");
  // A symbol set in the command file and defined again by a module gives two warnings and no
  // error, unlike two modules defining the same name.
  auto p = read({"c.lcf", "a.rel"});
  EXPECT_EQ(p->err(),
            "qrbind-Warning-501: Symbol \"main\" from file \"a.rel\" being redefined\n"
            "qrbind-Warning-516: value is used what lastly defined at CLF as symbol \"main\" \n");
  // In a relocatable link the module definitions after it are compared.
  auto r = read({"-r", "-o", "out.rel", "c.lcf", "a.rel", "b.rel"});
  // Neither 501 nor 516 appears for the value from the command file here. What remains is the
  // clash between a.rel and b.rel, with the same text as without the command file.
  EXPECT_EQ(r->err(), twice);
  const LinkModule* a = r->run->modules.first;
  EXPECT_EQ(a->next->publics->previousDefinition, a->publics);
}

TEST_F(LinkModules, DebugInformationThatIsMissing) {
  write("work/a.rel", textModule("a"));
  write("work/sub/b.rel", textModule("b", "other"));
  // Both modules refer to "ext", which nothing defines.
  const std::string unresolved = "qrbind-Warning-511: Unresolved external symbol \"ext\"\n";
  const std::string warning = "qrbind-Warning-522: No debug information exist in \"a.rel\"\n" + unresolved;
  // The name after -gm is matched by its last part: x\a.rel selects a.rel, and b.rel selects
  // sub\b.rel. A name that matches no input, such as other.rel, selects nothing and causes no
  // message. The row with two modules expects message 511 twice, once for each module that refers
  // to "ext".
  struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"-ga", "a.rel"}, warning},
      {{"-GF", "a.rel"}, warning},
      {{"-gm", "a.rel", "a.rel"}, warning},
      {{"-gm", "x\\a.rel", "a.rel"}, warning},
      {{"-gm", "b.rel", "a.rel", "sub\\b.rel"},
       "qrbind-Warning-522: No debug information exist in \"sub\\b.rel\"\n" + unresolved + unresolved},
      {{"-gm", "other.rel", "a.rel"}, unresolved},
      {{"a.rel"}, unresolved},
  };
  for (const auto& c : cases) {
    LinkResult r = link(c.args);
    EXPECT_EQ(r.err, c.err) << c.args[0] << " " << c.args[1];
    EXPECT_EQ(r.status, 0);
  }
}

TEST_F(LinkModules, SectionAlignments) {
  // Among these values 1, 2 and the multiples of 4 pass. The accepted 12 shows that the rule is
  // not a power of two, and 6 and 10 show that being even is not enough above 2.
  struct {
    std::uint32_t alignment;
    bool accepted;
  } cases[] = {{1, true},     {2, true},  {4, true},  {8, true},  {12, true},
               {0x100, true}, {0, false}, {3, false}, {6, false}, {10, false}};
  for (const auto& c : cases) {
    RelBuilder b("DVorn");
    b.adExtension().environment().part(2).st(1, "CD", ".data");
    const std::size_t at = b.offset();
    b.sa(1, c.alignment).ass(1, 4);
    write("work/m.rel", b.me().finish());
    auto p = read({"m.rel"});
    if (c.accepted) {
      EXPECT_EQ(p->err(), "") << c.alignment;
      ASSERT_NE(p->run->modules.first, nullptr);
      EXPECT_EQ(p->run->modules.first->sections->alignment, c.alignment);
    } else {
      // The message names the section and not the file. The offset is three bytes on, past the
      // record code, the section index and the alignment, since the refused values take one byte
      // each.
      EXPECT_EQ(p->err(), fatal120(".data", at + 3)) << c.alignment;
      EXPECT_EQ(p->ended, -1);
    }
  }

  // Absolute sections have no alignment record; Quor code sections start
  // with 2.
  RelBuilder abs("DVorn");
  // An alignment record for an absolute section ends the run with a message of its own, even
  // though 4 is a valid alignment for a relocatable section.
  abs.adExtension().environment().part(2).st(1, "ASP", ".abs").sa(1, 4);
  write("work/m.rel", abs.me().finish());
  EXPECT_EQ(link({"m.rel"}).err, "qrbind-Fatal-123: Illegal relocation type in \".abs\" in \"m.rel\"\n");

  RelBuilder quor("Quor1");
  // Three sections show where an alignment comes from: .a has no record and gets the 2 of Quor
  // code, .b has a record that gives 4, and the absolute .c stays at 1.
  quor.adExtension().environment().part(2).st(1, "CP", ".a").st(2, "CP", ".b").sa(2, 4).st(3, "ASP", ".c");
  write("work/q.rel", quor.me().finish());
  auto q = read({"q.rel"});
  ASSERT_EQ(q->err(), "");
  const InputSection* s = q->run->modules.first->sections;
  EXPECT_EQ(s->alignment, 2u);
  EXPECT_EQ(s->next->alignment, 4u) << "an alignment record wins over the default";
  EXPECT_EQ(s->next->next->alignment, 1u);
}

TEST_F(LinkModules, SectionTypeLetters) {
  // The letters are judged together with the processor. Without a size letter the class is the
  // processor's default: kSizeL for DVorn, kSizeM for DKavel and 0 for Quor1. The letter A alone
  // is taken as absolute data, whereas C alone is refused. S also depends on what precedes it,
  // giving kTypeS after A and kTypeS2 after C.
  struct {
    const char* processor;
    const char* letters;
    std::uint16_t flags;  // 0: refused
    std::uint16_t sizeClass;
  } cases[] = {
      {"DVorn", "CP", kTypeC | kTypeP, kSizeL},
      {"DVorn", "CDZ", kTypeC | kTypeD, kSizeS},
      {"DVorn", "CPY", kTypeC | kTypeP, kSizeM},
      {"DVorn", "CS", kTypeC | kTypeS2, kSizeL},
      {"DVorn", "ASR", kTypeA | kTypeS | kTypeR, kSizeL},
      {"DVorn", "A", kTypeA | kTypeD, kSizeL},
      {"DVorn", "CM", kTypeC | kTypeM, kSizeL},
      {"DKavel", "CR", kTypeC | kTypeR, kSizeM},
      {"Quor1", "CP", kTypeC | kTypeP, 0},
      {"DVorn", "CPZ", 0, 0},  // no small code addresses
      {"DVorn", "AC", 0, 0},
      {"DVorn", "CA", 0, 0},
      {"DVorn", "CDP", 0, 0},
      {"DVorn", "CPR", 0, 0},
      {"DVorn", "CRM", 0, 0},
      {"DVorn", "C", 0, 0},
      {"DVorn", "SD", 0, 0},
      {"DVorn", "CPYZ", 0, 0},
      {"DVorn", "CPQ", 0, 0},
      {"Quor1", "CPY", 0, 0},
      {"Quor2", "CPZ", 0, 0},
      {"DKavel", "CDL", 0, 0},
  };
  for (const auto& c : cases) {
    RelBuilder b(c.processor);
    b.adExtension().environment().part(2).st(1, c.letters, ".s");
    write("work/m.rel", b.me().finish());
    auto p = read({"m.rel"});
    const std::string what = std::string(c.processor) + " " + c.letters;
    // A refused section leaves no record to inspect, so the loop goes on after checking the
    // message.
    if (c.flags == 0) {
      EXPECT_TRUE(p->err().starts_with("qrbind-Fatal-120: Bad object format in \"m.rel\" ( 0x0000")) << what;
      continue;
    }
    ASSERT_EQ(p->err(), "") << what;
    const InputSection* s = p->run->modules.first->sections;
    EXPECT_EQ(s->typeFlags, c.flags) << what;
    EXPECT_EQ(s->sizeClass, c.sizeClass) << what;
  }
}

TEST_F(LinkModules, SectionsOfTheSameName) {
  // Both modules place two bytes at 0x100 in an absolute section and add a relocatable .rel of two
  // bytes. Sharing a name is an error for the absolute pair alone.
  auto absolute = [](const char* module, const char* name) {
    RelBuilder b("DVorn", module);
    b.adExtension().environment().part(2).st(1, "ASD", name).ass(1, 2).asl(1, 0x100);
    b.st(2, "CD", ".rel").ass(2, 2);
    return b.me().finish();
  };
  write("work/a.rel", absolute("a", ".abs"));
  write("work/b.rel", absolute("b", ".abs"));
  auto p = read({"a.rel", "b.rel"});
  EXPECT_EQ(p->err(), "qrbind-Error-219: Multiply defined output section \".abs\"\n");
  // Both stay in the name table, in reading order, like relocatable ones.
  for (const char* name : {".abs", ".rel"}) {
    std::vector<const InputSection*> found;
    // Different names can share a hash value, so the chain is filtered by name before the sections
    // are counted.
    for (const InputSection* s = p->run->symbols.sections[sectionNameHash(name)]; s; s = s->nameChain)
      if (sameName(s->name, name)) found.push_back(s);
    ASSERT_EQ(found.size(), 2u) << name;
    EXPECT_STREQ(found[0]->module->name, "a");
    EXPECT_STREQ(found[1]->module->name, "b");
  }
}

TEST_F(LinkModules, TrailerRecords) {
  auto withStart = [](const char* name, std::uint32_t start) {
    RelBuilder b("DVorn", name);
    b.adExtension().environment().part(2).st(1, "CP", ".text").ass(1, 0).byte(0xF3).asg(start);
    return b.me().finish();
  };
  write("work/a.rel", withStart("a", 0x100));
  write("work/b.rel", withStart("b", 0x200));
  auto p = read({"a.rel", "b.rel"});
  EXPECT_EQ(p->err(), "qrbind-Warning-512: Duplicate execute addess definition\n");
  const TokenList& start = p->run->reading.startTokens;
  // The second start address is dropped with a warning and not appended, which leaves the single
  // number token 0x100 from a.rel.
  ASSERT_EQ(start.count, 1);
  EXPECT_EQ(start.tokens[0].code, kTokenNumber);
  EXPECT_EQ(start.tokens[0].value, 0x100u);

  // A start address before the section part.
  RelBuilder early("DVorn");
  // The start address comes right after the environment part, before a section part has been
  // opened, and that ends the run.
  early.adExtension().environment().asg(5);
  write("work/c.rel", early.me().finish());
  EXPECT_EQ(link({"c.rel"}).err, "qrbind-Fatal-132: Malformed \"\" of \"c.rel\"\n");

  // A start address without a value.
  RelBuilder empty("DVorn", "e");
  empty.adExtension().environment().part(2).st(1, "CP", ".text").ass(1, 0).asgExpression("");
  const std::string bytes = empty.me().finish();
  write("work/e.rel", bytes);
  LinkResult r = link({"e.rel"});
  EXPECT_EQ(r.status, -1);
  // Counting back two bytes from the end passes the ME byte and the bracket that closes the empty
  // expression.
  EXPECT_EQ(r.err, fatal120("e.rel", bytes.size() - 2)) << "the offset of the closing bracket";
}

TEST_F(LinkModules, ExternalAttributesAndCommonSizes) {
  RelBuilder b("DVorn");
  b.adExtension().environment().part(2).st(1, "CD", ".d").ass(1, 2);
  // The second number of atx picks the size class: 2 gives kSizeS, 1 gives kSizeM and 0 gives
  // kSizeL, while 3 is refused further down. The wx record turns the fourth external into a common
  // symbol of 16 units.
  b.part(3).nx(1, "near").atx(1, 2).nx(2, "mid").atx(2, 1).nx(3, "dflt").atx(3, 0).nx(4, "common").wx(4, 16);
  write("work/m.rel", b.me().finish());
  auto p = read({"m.rel"});
  ASSERT_EQ(p->err(), "");
  const ExternalSymbol* e = p->run->modules.first->externals;
  EXPECT_EQ(e->sizeClass, kSizeS);
  EXPECT_EQ(e->attributeClass, 15);
  EXPECT_EQ(e->next->sizeClass, kSizeM);
  EXPECT_EQ(e->next->next->sizeClass, kSizeL);
  const ExternalSymbol* common = e->next->next->next;
  EXPECT_EQ(common->kind, kRefCommon);
  EXPECT_EQ(common->commonSize, 16u);

  RelBuilder bad("DVorn");
  bad.adExtension().environment().part(2).st(1, "CD", ".d").part(3).nx(1, "x").atx(1, 3);
  write("work/m.rel", bad.me().finish());
  EXPECT_EQ(link({"m.rel"}).status, -1);
}

TEST_F(LinkModules, NamesThatAreTooLong) {
  // Module names and external names have a length limit that 1285 characters exceed, and going
  // over it is a bad object format. Public and section names go through without being cut, as the
  // 3000 characters below show.
  write("work/a.rel", RelBuilder("DVorn", std::string(1285, 'n')).adExtension().environment().me().finish());
  LinkResult r = link({"a.rel"});
  EXPECT_TRUE(r.err.starts_with("qrbind-Fatal-120: Bad object format in \"a.rel\"")) << r.err;

  RelBuilder b("DVorn");
  b.adExtension().environment().part(2).st(1, "CD", ".d").part(3).nx(1, std::string(1285, 'x'));
  write("work/b.rel", b.me().finish());
  r = link({"b.rel"});
  EXPECT_TRUE(r.err.starts_with("qrbind-Fatal-120: Bad object format in \"b.rel\"")) << r.err;

  // A long public or section name is kept whole.
  RelBuilder c("DVorn");
  const std::string longName(3000, 's');
  c.adExtension().environment().part(2).st(1, "CD", longName).part(3).ni(32, longName).asiNumber(32, 7);
  write("work/c.rel", c.me().finish());
  auto p = read({"c.rel"});
  ASSERT_EQ(p->err(), "");
  EXPECT_EQ(std::string(p->run->modules.first->sections->name), longName);
  EXPECT_EQ(std::string(p->run->modules.first->publics->name), longName);
  EXPECT_EQ(p->run->modules.first->publics->value, 7u);
  EXPECT_EQ(p->run->modules.first->publics->valuePending, 0);
}

TEST_F(LinkModules, RepeatedInputSelectorsCopyTheSection) {
  RelBuilder b("DVorn", "a");
  b.adExtension().environment().part(2).st(1, "CP", ".text").ass(1, 6);
  // The local name lies at offset 2 in section 1. It is there to show that names based on a
  // section follow when the section is copied.
  b.part(4).bb(10).name("a.c").nn(5, "local").asnSection(5, 1, 2).be();
  b.part(5).sb(1).ld("abcdef");
  write("work/a.rel", b.me().finish());
  write("work/lib.lib", RelBuilder("LIBRARY", "lib").me().finish());
  write("work/c.lcf",
        "SECTIONS {\n"
        "  .a : { a.rel(.text) }\n"
        "  .b : { a.rel(.text) }\n"
        "  .c : { *(.text) a.rel(.text) }\n"
        "}\n");
  auto p = read({"c.lcf"});
  ASSERT_EQ(p->err(), "");
  const LinkModule* m = p->run->modules.first;
  const InputSection* text = m->sections;
  ASSERT_NE(text->copies, nullptr);
  // The command file names a.rel(.text) three times. The original section serves one of these
  // selectors and two copies serve the others, chained from the original through copies; the
  // selector with the star adds none.
  const InputSection* first = text->copies;
  ASSERT_NE(first->copies, nullptr);
  const InputSection* second = first->copies;
  EXPECT_EQ(second->copies, nullptr);
  for (const InputSection* c : {first, second}) {
    EXPECT_STREQ(c->name, ".text");
    EXPECT_EQ(c->size, 6u);
    // Copies share the load chunks of the original, so the data is kept once in the carry file.
    // Their own next and nameChain stay null, which keeps them out of the module's section list
    // and the name table.
    EXPECT_EQ(c->loadChunks, text->loadChunks);
    EXPECT_EQ(c->next, nullptr);
    EXPECT_EQ(c->nameChain, nullptr);
  }
  EXPECT_EQ(text->next, nullptr) << "copies are not sections of the module";
  // The local name based on the section gets a copy per copy, in order.
  const LocalName* n = m->localNames;
  ASSERT_NE(n, nullptr);
  ASSERT_NE(n->next, nullptr);
  ASSERT_NE(n->next->next, nullptr);
  EXPECT_EQ(n->base.section(), text);
  EXPECT_EQ(n->next->base.section(), first);
  EXPECT_EQ(n->next->next->base.section(), second);
  // The offset within the section is carried over unchanged, since a copy has the same contents.
  // What differs is the base section.
  EXPECT_EQ(n->next->next->value, 2u);
  EXPECT_STREQ(n->next->next->name, "local");

  // A library named by two selectors was not read as a module.
  write("work/d.lcf", "SECTIONS { .a : { lib.lib(.x) } .b : { lib.lib(.x) } }\na.rel\n");
  // The archive is named by selectors and has no module record behind it, so there is no section
  // to copy and the run ends.
  auto q = read({"d.lcf"});
  EXPECT_EQ(q->err(), "qrbind-Fatal-101: Illegal file specification \"lib.lib\"\n");
}

TEST_F(LinkModules, QuorMemoryAreas) {
  write("work/q.rel", textModule("q", "main", "Quor1"));
  write("work/c.lcf",
        "MEMORY {\n"
        "  CODE.S : ORIGIN = 0 LENGTH = 0x100\n"
        "  ROM (RX) : ORIGIN = 0x1000 LENGTH = 0x100\n"
        "}\n"
        "SECTIONS { .t : { * } > CODE.S }\n");
  auto p = read({"q.rel", "c.lcf"});
  ASSERT_EQ(p->err(), "");
  const MemoryArea* code = p->run->layout.areas;
  EXPECT_EQ(code->kind, kAreaNamed);
  // The name is kept whole, with its suffix, and the section's owner below is recorded under the
  // same full name.
  EXPECT_STREQ(code->baseName, "CODE.S");
  EXPECT_EQ(code->attributes, kAreaAccessBits);
  EXPECT_EQ(code->next->attributes, 0x75);
  EXPECT_STREQ(p->run->layout.sections.first->section->ownerBase, "CODE.S");

  write("work/d.lcf",
        "MEMORY {\n"
        "  CODE.L : ORIGIN = 0 LENGTH = 0x1000\n"
        "  CODE.S : ORIGIN = 0x800 LENGTH = 0x1000\n"
        "}\n");
  // CODE.L covers 0 to 0xFFF and CODE.S covers 0x800 to 0x17FF, so they share 0x800 to 0xFFF.
  // Although the names differ, this is fatal.
  LinkResult r = link({"q.rel", "d.lcf"});
  EXPECT_EQ(r.err, "qrbind-Fatal-168: MEMORY segment overlap \"CODE.L\" and \"CODE.S\"\n");
  EXPECT_EQ(r.status, -1);
}

// Expressions read straight from bytes, in the data part of a module.
class LinkExpressions : public LinkerTest {
 protected:
  // Builds by hand the state that reading a module's records would have left: one module, one
  // section with index 1, and the data part as the current part. Expressions can then be read
  // without a whole object file. Section 1 is the one record a lookup can find, which the
  // malformed cases rely on when they name others.
  void SetUp() override {
    LinkerTest::SetUp();
    parsed_ = std::make_unique<ParsedRun>(parse({"-V"}));
    LinkRun& r = run();
    module_ = r.pools.arenaRecord<LinkModule>();
    module_->name = "m";
    section_ = r.pools.newSection();
    section_->index = 1;
    section_->module = module_;
    module_->sections = section_;
    file_.name = "m.rel";
    r.reading.input = &file_;
    r.reading.m.module = module_;
    r.reading.m.part = 6;
    r.reading.m.dataSection = section_;
    r.reader.setInputName("m.rel");
  }
  LinkRun& run() { return *parsed_->run; }
  // Reads one expression (or skips it); the bytes left are what follows.
  bool read(const std::string& bytes, bool skip = false) {
    // The bytes are kept in a member because the source refers to them and a test goes on reading
    // after this call returns.
    bytes_ = bytes;
    source_ = std::make_unique<tc::ieee::MemorySource>(bytes_);
    run().reader.setSource(source_.get());
    // Offsets start again from zero here, so a test can give them relative to its own bytes.
    // Clearing what was given back matters after an expression that ended early, as its leftover
    // number would otherwise be read first by the next case.
    run().reader.startModule();
    run().reader.clearGivenBack();
    try {
      if (skip)
        skipExpression(run());
      else
        readExpression(run());
      return true;
    } catch (const RunEnd&) {
      return false;
    }
  }
  // Writes each token as code:value in hex, with an s if its record is the fixture's section. So
  // d2:0s is a token of code 0xD2 whose section index has been replaced by the record, and 0:4 is
  // the plain number 4.
  std::string tokens() {
    std::string s;
    const TokenList& t = run().reading.tokens;
    for (unsigned i = 0; i < t.count; ++i) {
      char buf[40];
      std::snprintf(buf, sizeof buf, "%s%x:%x%s", i ? " " : "", t.tokens[i].code, t.tokens[i].value,
                    t.tokens[i].record == section_ ? "s" : "");
      s += buf;
    }
    return s;
  }
  // Shows where the expression ended: the byte returned must be the first one that does not belong
  // to it.
  std::uint8_t nextByte() { return run().reader.readByte(); }

  std::unique_ptr<ParsedRun> parsed_;
  LinkModule* module_ = nullptr;
  InputSection* section_ = nullptr;
  InputFile file_;
  std::string bytes_;
  std::unique_ptr<tc::ieee::MemorySource> source_;
};

TEST_F(LinkExpressions, RelocationItems) {
  // The bytes D2 01 refer to section 1, 04 is a number and A5 a function. The 2 after the function
  // gives the token 90:2, and the next case shows that writing the code 0x90 before it gives the
  // same list. The 0xBB must be left for the next reader.
  ASSERT_TRUE(read("\xD2\x01\x04\xA5\x02\xBB"));
  EXPECT_EQ(tokens(), "d2:0s 0:4 a5:0 90:2");
  EXPECT_EQ(nextByte(), 0xBB);
  ASSERT_TRUE(read("\xD2\x01\x04\xA5\x90\x02\xBB"));
  EXPECT_EQ(tokens(), "d2:0s 0:4 a5:0 90:2");
  EXPECT_EQ(nextByte(), 0xBB);
  // Three values pending: the last number is read again after it.
  ASSERT_TRUE(read(std::string("\x01\x02\x84\x00\x00\x00\x03\xBB", 8)));
  // The expression ends with two values and hands back the third number. The offset is therefore
  // 2, although the reader had already gone past it; reading the number again takes its five
  // bytes, and 0xBB brings the offset to 8. The length is passed to the string because the bytes
  // contain zeros.
  EXPECT_EQ(tokens(), "0:1 0:2");
  EXPECT_EQ(run().reader.offset(), 2u);
  EXPECT_EQ(run().reader.readNumber(), 3u);
  EXPECT_EQ(nextByte(), 0xBB);
  EXPECT_EQ(run().reader.offset(), 8u);
  // The escape turns its selector into the function.
  ASSERT_TRUE(read("\x01\x02\x03\x04\x03\xB9\xE1"));
  // The number 3 just before 0xB9 is its selector. It vanishes as a value and becomes the function
  // token 3:0, leaving the four numbers as operands.
  EXPECT_EQ(tokens(), "0:1 0:2 0:3 0:4 3:0");
  ASSERT_TRUE(read("\xD0\x01\xD3\x01\xCC\x01\xA6\xA5\xE1"));
  // Three different codes all resolve to the fixture's section, and two functions reduce the three
  // values to one.
  EXPECT_EQ(tokens(), "d0:0s d3:0s cc:0s a6:0 a5:0");
}

TEST_F(LinkExpressions, MalformedExpressionsAreBadObjectFormat) {
  // The two limits are tested apart. Here 0xA5 takes two values and leaves one, so 14 values need
  // 13 functions; that makes 27 tokens, below the 31 that are accepted, and the refusal must come
  // from the depth.
  std::string tooDeep;
  for (int i = 0; i < 14; ++i) tooDeep += "\x01";
  std::string deepEnough;
  for (int i = 0; i < 13; ++i) deepEnough += "\x01";
  // Alternating a number with a function keeps at most two values pending, so these strings test
  // the token count and not the depth.
  std::string tooLong = "\x01";
  for (int i = 0; i < 16; ++i) tooLong += "\x01\xA5";  // 33 tokens
  std::string longEnough = "\x01";
  for (int i = 0; i < 15; ++i) longEnough += "\x01\xA5";  // 31 tokens
  // Skipping looks up no records.
  struct {
    const char* what;
    std::string bytes;
    // Reading and skipping are expected to agree on the form of an expression. They part where a
    // section, public or external is unknown, and where three values end in a function that leaves
    // more than one: skipping accepts those and reading refuses them.
    bool readOk, skipOk;
  } cases[] = {
      {"13 values pending", deepEnough + std::string(12, '\xA5') + "\xE1", true, true},
      {"14 values pending", tooDeep + std::string(13, '\xA5') + "\xE1", false, false},
      {"31 tokens", longEnough + "\xE1", true, true},
      {"33 tokens", tooLong + "\xE1", false, false},
      {"a function without operands", "\xA5\xE1", false, false},
      {"@NEG without operand", "\xA3\xE1", false, false},
      {"@INS with three", std::string("\x01\x02\x03\xB4\xE1"), false, false},
      {"an escape after no number", "\xD2\x01\xB9\xE1", false, false},
      {"an escape with selector 5", "\x01\x02\x03\x04\x05\x05\xB9\xE1", false, false},
      {"a byte that is no token", "\x01\x85\x00\x00\x00\x00\x00\xE1", false, false},
      {"0xB5", "\x01\xB5\xE1", false, false},
      {"an unknown section", "\xD2\x09\xE1", false, true},
      {"P of another section", "\xD0\x02\xE1", false, false},
      {"an unknown public", "\xC9\x20\xE1", false, true},
      {"an unknown external", "\xD8\x01\xE1", false, true},
      {"the end of the module", "\x01\x02", false, false},
      {"three values ending in a function", "\x01\x02\x03\xA2\xE1", false, true},
  };
  for (const auto& c : cases) {
    // The same bytes are run through both ways, and read starts the reader afresh, so a refusal in
    // one does not disturb the other.
    EXPECT_EQ(read(c.bytes), c.readOk) << c.what;
    EXPECT_EQ(read(c.bytes, true), c.skipOk) << c.what << " (skipped)";
  }
  // Refusals add up in one error stream, so this checks the first message alone.
  EXPECT_TRUE(parsed_->err().starts_with("qrbind-Fatal-120: Bad object format in \"m.rel\""));
  // I, N and X name records of the data part only.
  run().reading.m.part = 4;
  EXPECT_FALSE(read("\xC9\x20\xE1"));
}

}  // namespace
}  // namespace qrbind_test
