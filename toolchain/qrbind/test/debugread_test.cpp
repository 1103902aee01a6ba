// The debug part of the modules read: the carry file, the block tree, local
// names and their values, and the records that are only checked.
#include <gtest/gtest.h>

#include "linktest.h"
#include "qrbind/modread.h"
#include "qrbind/run.h"
#include "toolchain/ieee695.h"

namespace qrbind_test {
using namespace qrbind;
namespace {

namespace ieee = tc::ieee;

// The parts before the debug part: a code section .text of index 1.
RelBuilder& header(RelBuilder& b) {
  b.adExtension().environment().part(2).st(1, "CP", ".text").ass(1, 8);
  return b;
}

class LinkDebugPart : public LinkerTest {
 protected:
  std::unique_ptr<ParsedRun> read(const std::vector<std::string>& args) {
    auto p = std::make_unique<ParsedRun>(parse(args));
    if (!p->ended) {
      try {
        readAllModules(*p->run);
      } catch (const RunEnd& e) {
        p->ended = e.status;
      }
    }
    return p;
  }
  // m.rel with the given debug records, then its data part.
  std::unique_ptr<ParsedRun> readDebug(const std::function<void(RelBuilder&)>& debug,
                                       std::vector<std::string> options = {}) {
    RelBuilder b("DVorn");
    header(b).part(4);
    debug(b);
    b.part(5).sb(1).ld("12345678");
    write("work/m.rel", b.me().finish());
    options.push_back("m.rel");
    return read(options);
  }
};

TEST_F(LinkDebugPart, TheCarryFileHoldsTheDebugAndDataParts) {
  RelBuilder a("DVorn", "a");
  header(a).part(3).ni(32, "pa").asiSection(32, 1, 0).part(4);
  const std::size_t debugAt = a.offset();
  a.bb(10).name("a.c").nn(5, "x").asnSection(5, 1, 1).be();
  a.part(5);
  const std::size_t dataA = a.offset();
  a.sb(1).ld("ab");
  const std::string bytesA = a.me().finish();

  RelBuilder b("DVorn", "b");
  header(b).part(5);
  const std::size_t dataB = b.offset();
  b.sb(1).ld("cd").sb(1).ld("ef");
  const std::string bytesB = b.me().finish();
  write("work/a.rel", bytesA);
  write("work/b.rel", bytesB);

  auto p = read({"-ga", "a.rel", "b.rel"});
  EXPECT_EQ(p->err(), "qrbind-Warning-522: No debug information exist in \"b.rel\"\n");
  const std::string carryA = bytesA.substr(debugAt);
  EXPECT_EQ(carryContents(*p->run), carryA + bytesB.substr(dataB));
  const LinkModule* ma = p->run->modules.first;
  const LinkModule* mb = ma->next;
  EXPECT_EQ(ma->debugCarryOffset, 0u);
  EXPECT_EQ(ma->keepDebug, 1);
  EXPECT_EQ(ma->sections->loadChunks->carryOffset, dataA - debugAt);
  EXPECT_EQ(mb->debugCarryOffset, kNoOffset);
  const LoadChunk* chunk = mb->sections->loadChunks;
  ASSERT_NE(chunk, nullptr);
  EXPECT_EQ(chunk->carryOffset, carryA.size());
  ASSERT_NE(chunk->next, nullptr);
  EXPECT_EQ(chunk->next->carryOffset, carryA.size() + 6) << "after SB 1 and LD of two bytes";
  EXPECT_EQ(chunk->next->next, nullptr);
}

TEST_F(LinkDebugPart, TheBlockTree) {
  auto p = readDebug([](RelBuilder& b) {
    b.bb(3).name("module").be();
    b.bb(5).name("f.c").number(2000).number(12);
    b.bb(5).name("g.h").be().be();
  });
  ASSERT_EQ(p->err(), "");
  const DebugBlock* root = p->run->modules.first->debugRoot;
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->type, 3);
  EXPECT_EQ(root->closed, 1);
  EXPECT_EQ(root->firstChild, nullptr);
  const DebugBlock* file = root->nextSibling;
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->type, 5);
  EXPECT_EQ(file->parent, nullptr);
  EXPECT_EQ(file->closed, 1);
  const DebugBlock* include = file->firstChild;
  ASSERT_NE(include, nullptr);
  EXPECT_EQ(include->type, 5);
  EXPECT_EQ(include->parent, file);
  EXPECT_EQ(include->closed, 1);
  EXPECT_EQ(include->nextSibling, nullptr);
  EXPECT_EQ(file->nextSibling, nullptr);
}

TEST_F(LinkDebugPart, BlocksOutOfPlace) {
  const std::vector<std::pair<const char*, std::function<void(RelBuilder&)>>> cases = {
      {"BB5 inside an open BB3", [](RelBuilder& b) { b.bb(3).name("m").bb(5).name("f.c"); }},
      {"BE without a block", [](RelBuilder& b) { b.bb(3).name("m").be().be(); }},
      {"BB4 without a block", [](RelBuilder& b) { b.bb(4).name("f").number(0).number(0).number(0); }},
      {"block type 7", [](RelBuilder& b) { b.bb(7).name("x"); }},
      {"block type 12", [](RelBuilder& b) { b.bb(12).name("x"); }},
      {"a month 13", [](RelBuilder& b) { b.bb(5).name("f.c").number(2000).number(13); }},
      {"a minute 61",
       [](RelBuilder& b) {
         b.bb(10).name("f.c").number(0).number(0).number(0).number(2000).number(1).number(1).number(0).number(61);
       }},
      {"BB11 of an unknown section",
       [](RelBuilder& b) { b.bb(10).name("f.c").bb(11).byte(0).number(0).number(9).number(0); }},
      {"BB11 with a name", [](RelBuilder& b) { b.bb(10).name("f.c").bb(11).name("n").number(0).number(1).number(0); }},
      {"the debug part after its offset", [](RelBuilder& b) { b.byte(0xF3).bb(10).name("f.c"); }},
      {"a type record with an unknown type",
       [](RelBuilder& b) { b.bb(10).name("f.c").byte(ieee::kTY).number(1).byte(ieee::kASN).number(2).byte(0x30); }},
      {"a type record without N",
       [](RelBuilder& b) { b.bb(10).name("f.c").byte(ieee::kTY).number(1).byte(0xC9).number(2).byte(0x21).number(0); }},
      {"attribute 19 of an unknown name",
       [](RelBuilder& b) {
         b.bb(10).name("f.c").nn(5, "x").byte(ieee::kAT).byte(ieee::kATN).number(6).number(0).number(19);
       }},
      {"attribute 19 with type 9",
       [](RelBuilder& b) {
         b.bb(10).name("f.c").nn(5, "x").byte(ieee::kAT).byte(ieee::kATN).number(5).number(9).number(19);
       }},
  };
  for (const auto& [what, debug] : cases) {
    auto p = readDebug(debug);
    EXPECT_TRUE(p->err().starts_with("qrbind-Fatal-120: Bad object format in \"m.rel\" ( 0x"))
        << what << ": " << p->err();
    EXPECT_EQ(p->ended, -1) << what;
  }
}

TEST_F(LinkDebugPart, LocalNamesAndTheirValues) {
  auto p = readDebug([](RelBuilder& b) {
    b.bb(10).name("src\\a.c").name("abc").number(7);  // two of its optional fields
    b.nn(5, "x").asnSection(5, 1, 4);
    b.bb(11).byte(0).number(0).number(1).number(0x10);
    b.nn(6, "y").byte(ieee::kAS).byte(ieee::kASN).number(6).number(0x40);
    b.byte(ieee::kBE).number(8);  // BB11 ends with its end address
    b.be();
  });
  ASSERT_EQ(p->err(), "");
  LinkRun& run = *p->run;
  const LinkModule* m = run.modules.first;
  EXPECT_STREQ(m->sourceName, "src\\a.c");
  const LocalName* x = m->localNames;
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->index, 5u);
  EXPECT_STREQ(x->name, "x");
  EXPECT_EQ(x->base.section(), m->sections);
  EXPECT_EQ(x->value, 4u);
  EXPECT_EQ(x->blockType, 0) << "without -lb";
  const LocalName* y = x->next;
  ASSERT_NE(y, nullptr);
  EXPECT_EQ(y->base.kind, BaseKind::None);
  EXPECT_EQ(y->value, 0x40u);
  EXPECT_EQ(findLocalByIndex(run, m, 5), x);
  EXPECT_EQ(findLocalByIndex(run, m, 6), y);
  EXPECT_EQ(m->moduleScopeNames, nullptr);

  // A value for a name that is not the last one read.
  auto q = readDebug([](RelBuilder& b) { b.bb(10).name("a.c").nn(5, "x").asnSection(6, 1, 4); });
  EXPECT_EQ(q->err(), "qrbind-Fatal-122: Illegal symbol class in \".text\" in \"m.rel\"\n");
}

TEST_F(LinkDebugPart, BlockSymbolsForTheMap) {
  auto debug = [](RelBuilder& b) {
    b.bb(3).name("m");
    b.nn(7, "global").asnSection(7, 1, 2);
    b.byte(ieee::kAT).byte(ieee::kATN).number(7).number(0).number(3);
    b.bb(4).name("func").number(0).number(0).number(0);
    b.nn(8, "inner").byte(ieee::kAS).byte(ieee::kASN).number(8).number(3);
    b.byte(ieee::kBE).number(0x10);  // BB4 ends with its end address
    b.be();
  };
  auto plain = readDebug(debug);
  ASSERT_EQ(plain->err(), "");
  const LinkModule* m = plain->run->modules.first;
  EXPECT_EQ(m->moduleScopeNames, nullptr);
  EXPECT_EQ(m->functionNames, nullptr);
  EXPECT_EQ(m->localNames, nullptr);

  auto lb = readDebug(debug, {"-lb"});
  ASSERT_EQ(lb->err(), "");
  m = lb->run->modules.first;
  const LocalName* global = m->moduleScopeNames;
  ASSERT_NE(global, nullptr);
  EXPECT_STREQ(global->name, "global");
  EXPECT_EQ(global->blockType, 3);
  EXPECT_EQ(global->attribute, 3u);
  EXPECT_EQ(global->base.section(), m->sections);
  EXPECT_EQ(global->value, 2u);
  const LocalName* inner = m->functionNames;
  ASSERT_NE(inner, nullptr);
  EXPECT_STREQ(inner->name, "inner");
  EXPECT_STREQ(inner->blockName, "func");
  EXPECT_EQ(inner->value, 3u);
  EXPECT_EQ(findLocalByIndex(*lb->run, m, 7), nullptr) << "only BB10 and BB11 names are N operands";
  EXPECT_STREQ(m->debugRoot->firstChild->name, "func");

  // Block symbols are a Vorn feature.
  RelBuilder k("DKavel");
  write("work/k.rel", header(k).me().finish());
  LinkResult r = link({"-lb", "k.rel"});
  EXPECT_EQ(r.err, "qrbind-Fatal-106: Illegal sub option in '-l'\n");
}

TEST_F(LinkDebugPart, RecordsThatAreOnlyChecked) {
  auto p = readDebug([](RelBuilder& b) {
    b.bb(10).name("a.c").nn(5, "x");
    // Attribute 19: the flag 1 takes the name away.
    b.byte(ieee::kAT).byte(ieee::kATN).number(5).number(3).number(19).number(0).number(1);
    // Attributes that are read and dropped.
    b.byte(ieee::kAT).byte(ieee::kATN).number(5).number(0).number(7).number(1).number(2).number(3);
    b.byte(ieee::kAT).byte(ieee::kATN).number(5).number(0).number(16).number(1).number(2).number(3).name("n");
    // A type record with a counted list: four numbers, two more, one, a string.
    b.byte(ieee::kTY).number(1).byte(ieee::kASN).number(5).byte(0x78);
    for (int i = 0; i < 4; ++i) b.number(i);
    b.number(2).number(10).number(11).number(12).number(3);
    b.byte('a').byte('b').byte('c');
    b.bb(6).name("block").number(0).number(0).number(0x20);
    b.byte(ieee::kBE).number(4);
    b.be();
  });
  ASSERT_EQ(p->err(), "");
  const LocalName* x = p->run->modules.first->localNames;
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->name, nullptr);
}

}  // namespace
}  // namespace qrbind_test
