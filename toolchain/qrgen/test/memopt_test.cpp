// Memory propagation inside a block.
#include "flow_fixture.h"
#include "memaccess.h"
#include "optpasses.h"

namespace qrgen_test {

namespace {

// x (I1), y (I2), z (I3) and w (I4) int; r (I5) and s (I6) point to int;
// g and h are int statics outside.
const std::string kMemVars =
    "\tI1,\"x\",6,1,1\n\tI2,\"y\",6,1,1\n\tI3,\"z\",6,1,1\n\tI4,\"w\",6,1,1\n"
    "\tI5,\"r\",38,1,1\n\tI6,\"s\",38,1,1\n\t@_g,\"g\",6,4,2,3,0\n\t@_h,\"h\",6,4,2,3,0\n";

L MemLocal(const std::string& body, std::string* trace = nullptr) {
  L codes = RunOnBlocks(
      kMemVars + body + "+,I1,I2,A\n", [](qrgen::Gen& g) { qrgen::MemOptLocal(g); }, trace);
  return L(codes.begin(), codes.end() - 1);
}

}  // namespace

TEST(QrgenMemLocal, ReadsOfOnePlaceInABlockComeFromAUtemp) {
  const struct {
    const char* what;
    std::string body;
    L codes;
  } cases[] = {
      {"three reads of a static",
       "=,I1,@_g\n=,I2,@_g\n=,I3,@_g\n",
       {"T0(SINT) = @_g(SINT)", "I1(SINT) = T0(SINT)", "I2(SINT) = T0(SINT)", "I3(SINT) = T0(SINT)"}},
      {"a store through a pointer between",
       "=,I1,@_g\n=,*I5,P1\n=,I2,@_g\n=,I3,@_g\n",
       {"I1(SINT) = @_g(SINT)", "*I5(SINT N*) = P1(SINT)", "T0(SINT) = @_g(SINT)", "I2(SINT) = T0(SINT)",
        "I3(SINT) = T0(SINT)"}},
      {"a store, then reads",
       "=,@_g,P1\n=,I1,@_g\n=,I2,@_g\n",
       {"T0(SINT) = P1(SINT)", "@_g(SINT) = T0(SINT)", "I1(SINT) = T0(SINT)", "I2(SINT) = T0(SINT)"}},
      {"reads through a pointer",
       "=,I1,*I5\n=,I2,*I5\n=,I3,*I5\n",
       {"T0(SINT) = *I5(SINT N*)", "I1(SINT) = T0(SINT)", "I2(SINT) = T0(SINT)", "I3(SINT) = T0(SINT)"}},
      {"the pointer set again",
       "=,I1,*I5\n=,I5,I6\n=,I2,*I5\n",
       {"I1(SINT) = *I5(SINT N*)", "I5(SINT N*) = I6(SINT N*)", "I2(SINT) = *I5(SINT N*)"}},
      {"a static referenced twice only", "=,I1,@_g\n=,I2,@_g\n", {"I1(SINT) = @_g(SINT)", "I2(SINT) = @_g(SINT)"}},
      {"a store to another static between",
       "=,I1,@_g\n=,@_h,P1\n=,I2,@_g\n=,I3,@_g\n",
       {"I1(SINT) = @_g(SINT)", "@_h(SINT) = P1(SINT)", "T0(SINT) = @_g(SINT)", "I2(SINT) = T0(SINT)",
        "I3(SINT) = T0(SINT)"}},
  };
  for (const auto& c : cases) EXPECT_EQ(MemLocal(c.body), c.codes) << c.what;
  std::string trace;
  MemLocal("=,I1,@_g\n=,I2,@_g\n=,I3,@_g\n", &trace);
  EXPECT_TRUE(Contains(trace, ";MemL-0 ")) << trace;
  EXPECT_TRUE(Contains(trace, ";MemL-1 ")) << trace;
}

TEST(QrgenMemLocal, AVariableInMemorySetBetweenEndsTheValue) {
  // w's address is taken: r may point to it.
  L codes = MemLocal("ADDR,I4,,I6\n=,I1,*I5\n=,I4,#0\n=,I2,*I5\n=,I3,*I5\n");
  EXPECT_EQ(codes[1], "I1(SINT) = *I5(SINT N*)") << testing::PrintToString(codes);
  EXPECT_EQ(codes[3], "T0(SINT) = *I5(SINT N*)") << testing::PrintToString(codes);
}

}  // namespace qrgen_test

namespace qrgen_test {

namespace {

L MemGlobal(const std::string& body, std::string* trace = nullptr) {
  L codes = RunOnBlocks(
      kMemVars + "\tT1,6\n" + body + "+,I1,I2,A\n", [](qrgen::Gen& g) { qrgen::MemOptGlobal(g); }, trace);
  return L(codes.begin(), codes.end() - 1);
}

// if (x < 0) { first } else { second }, then after.
std::string Branch(const std::string& before, const std::string& first, const std::string& second,
                   const std::string& after) {
  return "=,I1,P2\n" + before + "<,I1,#0,T1\nTRUE,T1,,L1\n" + first + "JMP,L2\nLAB,L1\n" + second + "LAB,L2\n" + after;
}

int Count(const L& codes, const std::string& text) {
  int n = 0;
  for (const std::string& line : codes)
    if (Contains(line, text)) ++n;
  return n;
}

}  // namespace

TEST(QrgenMemGlobal, AValueOnEveryPathIsReadFromTheUtemp) {
  std::string trace;
  L codes = MemGlobal(Branch("=,@_g,P1\n", "=,I2,@_g\n", "=,I3,@_g\n", "=,I4,@_g\n"), &trace);
  // Stored once, never read back from memory.
  EXPECT_EQ(Count(codes, "= @_g(SINT)"), 0) << testing::PrintToString(codes);
  EXPECT_EQ(Count(codes, "@_g(SINT) = "), 1) << testing::PrintToString(codes);
  EXPECT_TRUE(Contains(trace, ";MemG-UG ")) << trace;
  EXPECT_TRUE(Contains(trace, ";MemG-A1 ")) << trace;

  // Through a local pointer the same holds.
  codes = MemGlobal(Branch("=,*I5,P1\n", "=,I2,*I5\n", "=,I3,*I5\n", "=,I4,*I5\n"));
  EXPECT_EQ(Count(codes, "= *I5"), 0) << testing::PrintToString(codes);
  EXPECT_EQ(Count(codes, "*I5(SINT N*) = "), 1) << testing::PrintToString(codes);
}

TEST(QrgenMemGlobal, WhatMayChangeThePlaceOnOnePathKeepsTheReadAfterTheJoin) {
  const struct {
    const char* what;
    std::string body;
    const char* read;
  } cases[] = {
      {"a call in one arm", Branch("=,@_g,P1\n", "=,I2,@_g\nCCALL,@_f,#0\n", "=,I3,@_g\n", "=,I4,@_g\n"),
       "= @_g(SINT)"},
      {"a store through a pointer in one arm", Branch("=,@_g,P1\n", "=,I2,@_g\n=,*I6,P1\n", "=,I3,@_g\n", "=,I4,@_g\n"),
       "= @_g(SINT)"},
      {"the pointer set in one arm", Branch("=,*I5,P1\n", "=,I2,*I5\n", "=,I3,*I5\n=,I5,I6\n", "=,I4,*I5\n"), "= *I5"},
      {"a static stored in one arm", Branch("=,*I5,P1\n", "=,I2,*I5\n", "=,I3,*I5\n=,@_h,P1\n", "=,I4,*I5\n"), "= *I5"},
  };
  for (const auto& c : cases) {
    L codes = MemGlobal(c.body);
    // The read after the join goes to memory again.
    std::size_t join = 0;
    for (std::size_t i = 0; i < codes.size(); ++i)
      if (codes[i] == "LAB,L2") join = i;
    ASSERT_GT(join, 0u) << c.what;
    EXPECT_EQ(Count(L(codes.begin() + join, codes.end()), c.read), 1) << c.what << "\n"
                                                                      << testing::PrintToString(codes);
  }
}

TEST(QrgenMemGlobal, AStoreInALoopBodyEndsTheValueAtTheLoopHead) {
  // while (x < 0) { y = g; *s = 1; }: g is read from memory in the loop
  // and after it.
  L codes = MemGlobal(
      "=,I1,P2\n=,@_g,P1\nLAB,L1\n<,I1,#0,T1\nFALSE,T1,,L2\n=,I2,@_g\n=,*I6,#1\n"
      "JMP,L1\nLAB,L2\n=,I3,@_g\n");
  EXPECT_EQ(Count(codes, "= @_g(SINT)"), 2) << testing::PrintToString(codes);
  // Without the store the loop reads the utemp.
  codes = MemGlobal(
      "=,I1,P2\n=,@_g,P1\nLAB,L1\n<,I1,#0,T1\nFALSE,T1,,L2\n=,I2,@_g\n=,I4,#1\n"
      "JMP,L1\nLAB,L2\n=,I3,@_g\n");
  EXPECT_EQ(Count(codes, "= @_g(SINT)"), 0) << testing::PrintToString(codes);
}

}  // namespace qrgen_test

namespace qrgen_test {

TEST(QrgenMemGlobal, AnUpdateInPlaceGoesThroughTheUtempAndStillStores) {
  // The store before the branch reaches both arms: the update adds to the
  // utemp and stores it, the other arm reads it.  After the join each path
  // brings another access's value, so the read goes to memory.
  L codes = MemGlobal(Branch("=,@_g,P1\n", "+=,@_g,#1\n", "=,I3,@_g\n", "=,I4,@_g\n"));
  EXPECT_EQ(Count(codes, "= @_g(SINT)"), 1) << testing::PrintToString(codes);
  EXPECT_EQ(Count(codes, "T0(SINT) += # 1"), 1) << testing::PrintToString(codes);
  EXPECT_EQ(Count(codes, "I3(SINT) = T0(SINT)"), 1) << testing::PrintToString(codes);
  EXPECT_EQ(Count(codes, "@_g(SINT) = "), 2) << testing::PrintToString(codes);
  EXPECT_EQ(codes.back(), "I4(SINT) = @_g(SINT)") << testing::PrintToString(codes);
  // Not yet in the utemp: each access decides in its own block.
  codes = MemGlobal(Branch("=,I2,#0\n", "+=,@_g,#1\n", "=,I3,@_g\n", "=,I4,@_g\n"));
  EXPECT_EQ(Count(codes, "+= # 1"), 1) << testing::PrintToString(codes);
  EXPECT_EQ(codes.back(), "I4(SINT) = @_g(SINT)") << testing::PrintToString(codes);
}

}  // namespace qrgen_test

namespace qrgen_test {

namespace {

// Global memory propagation over densely numbered variables; before it,
// prepare may change the codes.
L MemGlobalDense(const std::string& body, std::string* trace = nullptr,
                 const std::function<void(qrgen::Gen&)>& prepare = nullptr) {
  L codes = RunDense(
      kMemVars + "\tT1,6\n" + body + "+,I1,I2,A\n",
      [&](qrgen::Gen& g) {
        if (prepare) prepare(g);
        qrgen::MemOptGlobal(g);
      },
      trace);
  return L(codes.begin(), codes.end() - 1);
}

// if (x < 0) { first } then the rest, with a block before.
std::string Arm(const std::string& before, const std::string& first, const std::string& after) {
  return "=,I1,P2\n" + before + "<,I1,#0,T1\nTRUE,T1,,L1\n" + first + "LAB,L1\n" + after;
}

}  // namespace

// Accesses of one place that all lie in one block share a utemp there
// (";MemG-UL "); so do the accesses a store before them leaves to their
// block (";MemG-UK "); a write that no read sees and nothing after it in
// its block reads keeps no record and stays a plain store.
TEST(QrgenMemGlobal, AccessesOfOneBlockAndWritesNoOneReads) {
  std::string trace;
  L codes = MemGlobalDense(Arm("", "=,I2,@_g\n=,I3,@_g\n", ""), &trace);
  EXPECT_TRUE(Contains(trace, ";MemG-UL ")) << trace;
  EXPECT_EQ(Count(codes, "= @_g(SINT)"), 1) << testing::PrintToString(codes);
  codes = MemGlobalDense(Arm("", "=,*I6,#1\n=,I2,@_g\n=,I3,@_g\n", ""), &trace);
  EXPECT_TRUE(Contains(trace, ";MemG-UK ")) << trace;
  EXPECT_EQ(Count(codes, "= @_g(SINT)"), 1) << testing::PrintToString(codes);
  // g is read and then stored in the first block and stored again in the
  // next: the first store is read by no one, the second ends the walk.
  codes = MemGlobalDense("=,I2,@_g\n=,@_g,P1\n<,P2,#0,T1\nTRUE,T1,,L1\n=,@_g,P2\nLAB,L1\n", &trace);
  EXPECT_EQ(Count(codes, "@_g(SINT) = P1(SINT)"), 1) << testing::PrintToString(codes);
  EXPECT_EQ(Count(codes, "I1(SINT) = T0(SINT)"), 1) << testing::PrintToString(codes);
}

// A base-plus-displacement place is an access of its base: two reads of
// one form share a utemp; a read through the pointer itself is another
// place, and the variable is left alone.
TEST(QrgenMemGlobal, BasePlusDisplacementFormsAreAccessesOfTheirBase) {
  auto formed = [](int which) {
    return [which](qrgen::Gen& g) {
      int seen = 0;
      for (qrgen::Code* c = g.codeHead; c; c = c->next) {
        if (!(c->a1.kind & qrgen::kIndirect) || !IsVarLeaf(c->a1) || c->a1.sym->name == nullptr) continue;
        if (++seen > which) break;
        auto* p = g.arenas.make<qrgen::Pack>(qrgen::kArenaCodes);
        p->type = 2;
        p->baseKind = static_cast<std::uint16_t>(c->a1.kind & ~qrgen::kIndirect);
        p->base = c->a1.sym;
        p->disp = 4;
        c->a1 = qrgen::Leaf();
        c->a1.kind = qrgen::kLeafBaseDisp;
        c->a1.pack = p;
      }
    };
  };
  std::string trace;
  L codes = MemGlobalDense(Arm("", "=,I2,*I5\n=,I3,*I5\n", ""), &trace, formed(2));
  EXPECT_TRUE(Contains(trace, ";MemG-UL ")) << trace;
  EXPECT_EQ(Count(codes, "= @(I3(SINT N*)+4)"), 1) << testing::PrintToString(codes);
  codes = MemGlobalDense(Arm("", "=,I2,*I5\n=,I3,*I5\n", ""), &trace, formed(1));
  EXPECT_FALSE(Contains(trace, ";MemG-")) << trace;
  EXPECT_EQ(Count(codes, "= @(I3(SINT N*)+4)"), 1) << testing::PrintToString(codes);
  EXPECT_EQ(Count(codes, "= *I3(SINT N*)"), 1) << testing::PrintToString(codes);
}

}  // namespace qrgen_test

namespace qrgen_test {

// The access records (position:kind, 0x20 for one its block decides
// alone): a read of a static, a write through a pointer, a read the store
// before it leaves to its block, an address (no access), an update of a
// static; in the next block a read that nothing follows, and a read through
// a pointer the block sets before it.  A read with a store to another place
// after it in its block is decided there too.  A code with an access points
// to the shared marker.
TEST(QrgenMemAccess, EveryAccessOfMemoryHasARecord) {
  FlowUnit u(kMemVars +
                 "\tT1,38\n\tT2,16\n=,I2,@_g\n=,*I6,#2\n=,I3,@_g\nADDR,@_g,,T1\n=,*T1,#0\n<,P2,#0,T2\n"
                 "TRUE,T2,,L1\n=,I4,@_g\n=,I5,I6\n=,I1,*I5\nLAB,L1\n+,I1,I2,A\n",
             {"-zim"});
  ASSERT_EQ(u.status(), 0) << u.messages();
  L kinds;
  ASSERT_EQ(u.guard([&] {
    qrgen::SetVarNumber(u.gen(), 1);
    qrgen::MakeBlock(u.gen(), false);
    EXPECT_EQ(qrgen::MakeMemAccess(u.gen()), 6);
    for (qrgen::Code* c = u.gen().codeHead; c; c = c->next) {
      std::string k;
      for (const qrgen::Leaf* l : {&c->re, &c->a1, &c->a2})
        if (const qrgen::MemAccess* a = qrgen::LeafAccess(*l))
          k += std::to_string(a->position) + ":" + std::to_string(a->kind) + " ";
      if (!k.empty()) {
        EXPECT_EQ(c->def, qrgen::MemAccessMarker());
      }
      kinds.push_back(k);
    }
  }),
            0);
  EXPECT_EQ(kinds, (L{"", "", "1:33 ", "0:34 ", "1:33 ", "", "0:34 ", "", "1:1 ", "", "1:33 ", "", "", "", ""}))
      << u.output();
}

}  // namespace qrgen_test
