#include "qrbind/symtab.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "linktest.h"
#include "qrbind/pools.h"
#include "qrbind/run.h"

namespace qrbind_test {
using namespace qrbind;
namespace {

TEST(LinkSymbolHash, ValuesOfNames) {
  EXPECT_EQ(nameHashValue("abc"), 2043u);
  EXPECT_EQ(symbolHash("abc"), 1020u);
  EXPECT_EQ(sectionNameHash("abc"), 244u);
  EXPECT_EQ(symbolHash(""), 0u);
  EXPECT_EQ(sectionNameHash(""), 0u);
  // High bytes count as negative: 0xE9 is -23.
  EXPECT_EQ(nameHashValue("\xE9"), 0xFFFFFFE9u);
  EXPECT_EQ(symbolHash("\xE9"), 0xFFFFFFE9u % 1023u);
  // Only the first 1024 characters count, for hashing and comparing.
  std::string a(1024, 'n'), b = a;
  a += "tail1";
  b += "tail2";
  EXPECT_EQ(nameHashValue(a.c_str()), nameHashValue(b.c_str()));
  EXPECT_TRUE(sameName(a.c_str(), b.c_str()));
  EXPECT_FALSE(sameName("abc", "abd"));
}

class LinkSymbolTable : public LinkerTest {
 protected:
  void SetUp() override {
    LinkerTest::SetUp();
    parsed_ = std::make_unique<ParsedRun>(parse({"-V"}));
    run().processor.index = kProcessorVorn;
  }
  LinkRun& run() { return *parsed_->run; }
  std::string err() { return parsed_->err(); }

  LinkModule* addModule(const char* name) {
    LinkModule* m = run().pools.arenaRecord<LinkModule>();
    m->name = run().pools.copyName(name);
    m->debugCarryOffset = 0xFFFFFFFFu;
    run().modules.append(m);
    return m;
  }
  InputSection* addSection(LinkModule* m, const char* name, std::uint16_t sizeClass = 0) {
    InputSection* s = run().pools.newSection();
    s->name = run().pools.copyName(name);
    s->module = m;
    s->sizeClass = sizeClass;
    InputSection** tail = &m->sections;
    while (*tail) tail = &(*tail)->next;
    *tail = s;
    run().symbols.enterSection(s);
    return s;
  }
  PublicSymbol* define(LinkModule* m, const char* name, InputSection* base = nullptr) {
    PublicSymbol* d = run().pools.newPublic();
    d->name = run().pools.copyName(name);
    d->module = m;
    if (base) d->base = BaseRef{BaseKind::Section, base};
    if (m) {
      PublicSymbol** tail = &m->publics;
      while (*tail) tail = &(*tail)->next;
      *tail = d;
      d->index = 32;
      run().symbols.enterModuleDefinition(d);
    } else {
      run().symbols.enterCommandDefinition(d);
    }
    return d;
  }
  ExternalSymbol* refer(LinkModule* m, const char* name, std::uint32_t commonSize = 0) {
    ExternalSymbol* e = run().pools.newExternal();
    ExternalSymbol* same = run().symbols.findReference(name);
    e->name = same ? same->name : run().pools.copyName(name);
    e->module = m;
    if (commonSize) {
      e->commonSize = commonSize;
      e->kind = kRefCommon;
    }
    ExternalSymbol** tail = &m->externals;
    while (*tail) tail = &(*tail)->next;
    *tail = e;
    run().symbols.enterReference(e);
    ++run().symbols.referencesMade;
    return e;
  }
  // Resolution passes until every reference was looked at.
  int resolveAll() {
    int unresolvedPasses = 0;
    do unresolvedPasses += resolveReferences(run());
    while (run().symbols.referencesLookedAt != run().symbols.referencesMade);
    return unresolvedPasses;
  }

  std::unique_ptr<ParsedRun> parsed_;
};

TEST_F(LinkSymbolTable, ModuleDefinitionsChainBehindTheFirst) {
  LinkModule* m1 = addModule("m1");
  LinkModule* m2 = addModule("m2");
  LinkModule* m3 = addModule("m3");
  PublicSymbol* d1 = define(m1, "x");
  PublicSymbol* d2 = define(m2, "x");
  PublicSymbol* d3 = define(m3, "x");
  EXPECT_EQ(d1->previousDefinition, nullptr);
  EXPECT_EQ(d2->previousDefinition, d1);
  EXPECT_EQ(d3->previousDefinition, d1);
  // Chain order: d1, d3, d2.
  EXPECT_EQ(run().symbols.findDefinition("x"), d1);
  EXPECT_EQ(d1->nameChain, d3);
  EXPECT_EQ(d3->nameChain, d2);

  ExternalSymbol* e = refer(m3, "x");
  EXPECT_EQ(resolveAll(), 0);
  EXPECT_EQ(e->definition, d1) << "references resolve to the first definition read";
  EXPECT_EQ(e->kind, kRefResolved);
  EXPECT_EQ(d1->lastReference, e);
}

TEST_F(LinkSymbolTable, CommandFileDefinitionWinsUnlessRelocatable) {
  PublicSymbol* cmd = define(nullptr, "sym");
  LinkModule* m1 = addModule("m1");
  LinkModule* m2 = addModule("m2");
  define(m1, "sym");
  PublicSymbol* d2 = define(m2, "sym");
  ExternalSymbol* e = refer(m1, "sym");
  resolveAll();
  EXPECT_EQ(e->definition, cmd);

  // With -r the command file's definition does not count: the first module
  // definition in the chain, that is the last one read.
  run().settings.relocatable = true;
  ExternalSymbol* f = refer(m2, "sym");
  resolveAll();
  EXPECT_EQ(f->definition, d2);
}

TEST_F(LinkSymbolTable, UnresolvedReferencesAreReportedInNameOrder) {
  LinkModule* m = addModule("m");
  LinkModule* other = addModule("o");
  for (const char* n : {"zeta", "alpha", "mid"}) refer(m, n);
  ExternalSymbol* again = refer(other, "alpha");
  define(other, "there");
  ExternalSymbol* found = refer(m, "there");
  EXPECT_EQ(resolveAll(), 1);
  EXPECT_EQ(again->kind, kRefUnresolved);
  EXPECT_EQ(found->kind, kRefResolved);
  EXPECT_EQ(m->unresolvedCount, 3);
  EXPECT_EQ(other->unresolvedCount, 1);
  EXPECT_EQ(countUnresolved(run()), 4u);
  reportUnresolvedByModule(run());
  EXPECT_EQ(err(),
            "qrbind-Warning-511: Unresolved external symbol \"alpha\"\n"
            "qrbind-Warning-511: Unresolved external symbol \"mid\"\n"
            "qrbind-Warning-511: Unresolved external symbol \"zeta\"\n"
            "qrbind-Warning-511: Unresolved external symbol \"alpha\"\n");
  EXPECT_EQ(run().reporter.warnings, 4u);
}

TEST_F(LinkSymbolTable, LibrarySearchIsAskedForMissingNamesOnce) {
  LinkModule* m = addModule("m");
  LinkModule* lib = addModule("member");
  std::vector<std::string> asked;
  run().searchLibraries = [&](const char* name) -> PublicSymbol* {
    asked.push_back(name);
    if (std::string(name) != "fromlib") return nullptr;
    PublicSymbol* d = define(lib, "fromlib");
    refer(lib, "second");  // the member brings a reference of its own
    return d;
  };
  ExternalSymbol* a = refer(m, "fromlib");
  ExternalSymbol* b = refer(m, "fromlib");
  EXPECT_EQ(resolveAll(), 1) << "\"second\" stays unresolved in the next pass";
  EXPECT_EQ(a->definition, b->definition);
  EXPECT_NE(a->definition, nullptr);
  EXPECT_EQ(asked, (std::vector<std::string>{"fromlib", "second"}));
}

TEST_F(LinkSymbolTable, SizeClassComesFromTheDefiningSection) {
  LinkModule* m = addModule("m");
  InputSection* s = addSection(m, "near", kSizeS);
  define(m, "v", s);
  ExternalSymbol* plain = refer(m, "v");
  ExternalSymbol* sized = refer(m, "v");
  sized->sizeClass = kSizeL;
  resolveAll();
  EXPECT_EQ(plain->sizeClass, kSizeS);
  EXPECT_EQ(sized->sizeClass, kSizeL);

  run().processor.index = kProcessorQuor1;
  ExternalSymbol* quor = refer(m, "v");
  resolveAll();
  EXPECT_EQ(quor->sizeClass, 0) << "not for the Quor processors";
}

TEST_F(LinkSymbolTable, CommonBlocks) {
  LinkModule* m1 = addModule("m1");
  LinkModule* m2 = addModule("m2");
  define(m1, "first");
  ExternalSymbol* c1 = refer(m1, "buf", 16);
  ExternalSymbol* c2 = refer(m2, "buf", 64);
  ExternalSymbol* plain = refer(m2, "buf");
  LinkModule* m3 = addModule("m3");
  define(m3, "defd");
  ExternalSymbol* defined = refer(m1, "defd", 8);

  EXPECT_EQ(resolveAll(), 1);
  EXPECT_EQ(c1->kind, kRefCommon | kRefUnresolved);
  EXPECT_EQ(defined->kind, kRefCommon | kRefResolved) << "a defined common reference resolves like any other";
  EXPECT_EQ(countUnresolved(run()), 1u) << "only the plain reference counts";
  EXPECT_EQ(m1->unresolvedCount, 0);
  EXPECT_EQ(m2->unresolvedCount, 1);

  allocateCommons(run());
  PublicSymbol* d = c1->definition;
  ASSERT_NE(d, nullptr);
  EXPECT_STREQ(d->name, "buf");
  EXPECT_EQ(d->module, m1);
  EXPECT_EQ(d->index, 33u) << "one more than the module's last public";
  EXPECT_EQ(d->value, 0u);
  EXPECT_EQ(d->valuePending, 1);
  InputSection* block = d->base.section();
  ASSERT_NE(block, nullptr);
  EXPECT_STREQ(block->name, "");
  EXPECT_EQ(block->size, 16u) << "sized by the first reference met";
  EXPECT_EQ(block->typeFlags, kTypeD | kTypeC);
  EXPECT_EQ(block->index, 0xFFFFFFFFu);
  EXPECT_EQ(block->module, m1);
  EXPECT_EQ(m1->sections, block);
  EXPECT_EQ(run().symbols.sections[0], block);
  EXPECT_EQ(run().symbols.findDefinition("buf"), d);
  EXPECT_EQ(c1->kind, kRefCommonOwn);
  EXPECT_EQ(c2->kind, kRefCommonOther);
  EXPECT_EQ(c2->definition, d);
  EXPECT_EQ(plain->kind, kRefCommonOther);
  EXPECT_EQ(plain->definition, d);
  EXPECT_EQ(m2->unresolvedCount, -1);
  EXPECT_EQ(defined->definition, run().symbols.findDefinition("defd"));

  // A module without publics gives its block's public the index 32.
  LinkModule* m4 = addModule("m4");
  ExternalSymbol* c4 = refer(m4, "other", 4);
  resolveAll();
  allocateCommons(run());
  ASSERT_NE(c4->definition, nullptr);
  EXPECT_EQ(c4->definition->index, 32u);
}

TEST_F(LinkSymbolTable, SectionsJoinTheEndOfTheirChain) {
  LinkModule* m = addModule("m");
  InputSection* a = addSection(m, "abc");
  InputSection* b = addSection(m, "abc");
  EXPECT_EQ(run().symbols.sections[244], a);
  EXPECT_EQ(a->nameChain, b);
}

// Pools.

int g_allowedAllocations = 0;
void* limitedAllocate(std::size_t n) { return g_allowedAllocations-- > 0 ? std::malloc(n) : nullptr; }

TEST(LinkPools, ArenaAndRecordBlocks) {
  std::size_t reported = 0;
  g_allowedAllocations = 1000;
  Pools pools([&](std::size_t n) { reported = n; }, limitedAllocate);
  char* a = static_cast<char*>(pools.take(3));
  char* b = static_cast<char*>(pools.take(5));
  EXPECT_EQ(b - a, 8) << "requests are rounded up so that records stay aligned";
  EXPECT_EQ(g_allowedAllocations, 999) << "one arena block so far";
  const char* n = pools.copyName("name");
  EXPECT_STREQ(n, "name");
  for (int i = 0; i < 3; ++i) pools.take(1024);
  EXPECT_EQ(g_allowedAllocations, 999);
  pools.take(1024);
  EXPECT_EQ(g_allowedAllocations, 998) << "a new block when the rest is too small";
  pools.take(1025);
  EXPECT_EQ(g_allowedAllocations, 997) << "large requests go to the heap one by one";

  PublicSymbol* p = pools.newPublic();
  EXPECT_EQ(p->name, nullptr);
  EXPECT_EQ(p->base.kind, BaseKind::None);
  for (int i = 1; i < 128; ++i) pools.newPublic();
  EXPECT_EQ(g_allowedAllocations, 996);
  pools.newPublic();
  EXPECT_EQ(g_allowedAllocations, 995) << "128 public records to a block";
  ExternalSymbol* e = pools.newExternal();
  EXPECT_EQ(e->outputIndex, 0xFFFFFFFFu);
  EXPECT_EQ(e->kind, 0);
  EXPECT_EQ(reported, 0u);
}

TEST(LinkPools, ExhaustionReportsTheSizeAsked) {
  struct Case {
    int allowed;
    std::function<void(Pools&)> take;
    std::size_t reported;
  } cases[] = {
      {0, [](Pools& p) { p.take(5000); }, 5000},
      {0, [](Pools& p) { p.take(10); }, 10},
      {0, [](Pools& p) { p.newSection(); }, sizeof(InputSection)},
      {0, [](Pools& p) { p.newExternal(); }, sizeof(ExternalSymbol)},
      {0, [](Pools& p) { p.newLocalName(); }, sizeof(LocalName)},
  };
  for (const Case& c : cases) {
    g_allowedAllocations = c.allowed;
    std::size_t reported = 0;
    Pools pools([&](std::size_t n) { reported = n; }, limitedAllocate);
    EXPECT_THROW(c.take(pools), std::bad_alloc);
    EXPECT_EQ(reported, c.reported);
  }
}

TEST_F(LinkSymbolTable, ExhaustionIsFatal131) {
  g_allowedAllocations = 0;
  Pools pools([this](std::size_t bytes) { run().reporter.fatal(131, std::to_string(bytes).c_str()); }, limitedAllocate);
  EXPECT_THROW(pools.take(2000), RunEnd);
  EXPECT_NE(err().find("qrbind-Fatal-131: Fail to allocate \"2000\" bytes for slotvec table\n"), std::string::npos);
}

}  // namespace
}  // namespace qrbind_test
