// Register maps, register choice, colouring and spill slots on hand-built
// node tables.
#include <gtest/gtest.h>

#include "alloc.h"
#include "fixture.h"

namespace qrgen_test {
namespace {

using qrgen::AllocState;
using qrgen::GraphNode;
using qrgen::Sym;

TEST(QrgenRegMap, MapsOfRegisters) {
  struct {
    int code;
    std::uint32_t map;
  } cases[] = {{0, 0x1},      {1, 0x2},         {3, 0x8},  {13, 0x2000},     {33, 0xC},       {34, 0x30},
               {40, 0x30000}, {44, 0x03000000}, {48, 0xF}, {54, 0x0F000000}, {55, 0xF0000000}};
  for (const auto& c : cases) EXPECT_EQ(qrgen::RegMapOf(c.code), c.map) << c.code;
}

TEST(QrgenRegMap, FreeBytes) {
  EXPECT_EQ(qrgen::CountFreeBytes(0xFFFFCCCC, 1), 8);
  EXPECT_EQ(qrgen::CountFreeBytes(0xF0000000, 4), 28);
  EXPECT_EQ(qrgen::CountFreeBytes(0xFCCCCCCC, 2), 14);
  // A word needs both bytes of a half: one free byte in each half is none.
  EXPECT_EQ(qrgen::CountFreeBytes(0xFFFFFFFA, 2), 0);
  EXPECT_EQ(qrgen::CountFreeBytes(0xFFFFFFFA, 1), 2);
}

TEST(QrgenRegMap, PickReg) {
  struct {
    std::uint32_t forbidden;
    int size;
    std::uint16_t flags;
    int reg;
  } cases[] = {
      {0, 1, 0, 1},               // A
      {0, 2, 0, 32},              // WA
      {0, 3, 0, 48},              // XWA
      {0xF0000000, 3, 0x40, 54},  // across a call: XIZ
      {0xFF000000, 3, 0x40, -1},  // ... or nothing
      {0x3333, 1, 0x1000, 3},     // basic bytes taken: QA on the second try
      {0x3333, 1, 0x5000 & 0x1000, 3},
      {0x0, 1, 0x40, 26},      // a byte across a call: QIZH first
      {0x33333333, 2, 0, 33},  // all low words taken: QWA
      {0x3, 2, 0, 34},         // BC
      {0x2, 1, 0x2000, 0},     // accumulator wish, A taken: W
      {0xF, 1, 0x2000, 5},     // XWA all taken: the wish goes, C
      {0xFFFFFFFF, 1, 0, -1},
      {0x0FFFFFFF, 1, 0, -1},  // the bytes of XSP are never chosen
  };
  for (const auto& c : cases)
    EXPECT_EQ(qrgen::PickReg(c.forbidden, c.size, c.flags), c.reg) << std::hex << c.forbidden << " " << c.size;
}

// A node table built by hand: candidates from the front, memory nodes from
// the back.
class Nodes {
 public:
  Nodes() { st.setBytes = 4; }
  qrgen::Gen& gen() { return d.gen(); }

  GraphNode* add(int size, bool memory, std::uint16_t word = 5) {
    qrgen::Gen& g = gen();
    Sym* s = g.arenas.make<Sym>(qrgen::kArenaFunc);
    s->kind = qrgen::SymKind::kAuto;
    s->number = static_cast<std::uint16_t>(nodes.size());
    s->word = static_cast<std::uint16_t>(size == 4 ? 3 : size);
    s->uses = 2;
    s->allocMarks = memory ? 2 : word;
    GraphNode* n = g.arenas.make<GraphNode>(qrgen::kArenaScratch5);
    n->sym = s;
    n->varNo = s->number;
    n->kind = 0x0A03;
    n->size = static_cast<std::uint8_t>(size);
    n->memSize = static_cast<std::uint8_t>((size + 1) / 2);
    n->offset = -1;
    n->conflict = qrgen::NewAllocSet(g, st.setBytes);
    n->neighbours = qrgen::NewAllocSet(g, st.setBytes);
    s->node = n;
    nodes.push_back(n);
    return n;
  }
  static void conflict(GraphNode* a, GraphNode* b) {
    qrgen::SetAdd(a->conflict, b->varNo);
    qrgen::SetAdd(b->conflict, a->varNo);
  }
  // Lays the nodes into the table.
  void table() {
    qrgen::Gen& g = gen();
    st.tableSize = static_cast<int>(nodes.size());
    st.table = static_cast<GraphNode**>(g.arenas.alloc(qrgen::kArenaScratch5, sizeof(GraphNode*) * nodes.size()));
    int front = 0, back = st.tableSize;
    for (GraphNode* n : nodes) {
      if (n->sym->allocMarks & 2) {
        st.table[--back] = n;
        st.memWords += n->memSize;
        ++st.memCount;
      } else {
        st.table[front++] = n;
      }
    }
    st.candidates = front;
    st.memStart = back;
    st.spill = qrgen::NewAllocSet(g, st.setBytes);
    st.spilled = qrgen::NewAllocSet(g, st.setBytes);
    st.scratch = qrgen::NewAllocSet(g, st.setBytes);
    for (auto& c : st.cls) c = qrgen::NewAllocSet(g, st.setBytes);
  }
  bool colour() {
    table();
    qrgen::PrepareColouring(st);
    return qrgen::Coloring2(gen(), st);
  }

  Direct d;
  AllocState st;
  std::vector<GraphNode*> nodes;
};

TEST(QrgenColouring, ConflictingVariablesGetDifferentRegisters) {
  Nodes t;
  GraphNode* a = t.add(2, false);
  GraphNode* b = t.add(2, false);
  GraphNode* c = t.add(1, false);
  Nodes::conflict(a, b);
  ASSERT_TRUE(t.colour());
  EXPECT_EQ(a->sym->allocMarks & 7, 1);
  EXPECT_NE(a->sym->allocReg, b->sym->allocReg);
  // c meets nobody: the first byte register.
  EXPECT_EQ(c->sym->allocReg, 1);
  EXPECT_EQ(qrgen::RegMapOf(a->sym->allocReg) & qrgen::RegMapOf(b->sym->allocReg), 0u);
}

TEST(QrgenColouring, PartnerSharesItsRegisterAndWishesCancel) {
  Nodes t;
  GraphNode* a = t.add(2, false);
  GraphNode* b = t.add(2, false);
  GraphNode* other = t.add(2, false);
  a->partner = b;
  b->partner = a;
  b->regMap = 0x3;  // b cannot have WA and takes BC; a follows it
  // Two wishes (DE and HL) for one variable leave no wish.
  qrgen::SetAgreeReg(t.gen(), t.st, other->sym, 36);
  qrgen::SetAgreeReg(t.gen(), t.st, other->sym, 38);
  ASSERT_TRUE(t.colour());
  EXPECT_EQ(b->sym->allocReg, 34);
  EXPECT_EQ(a->sym->allocReg, 34);
  EXPECT_EQ(other->sym->allocReg, 32);
}

TEST(QrgenColouring, WishIsWidenedOrNarrowedToTheVariablesSize) {
  Nodes t;
  GraphNode* w = t.add(2, false);
  GraphNode* l = t.add(4, false);
  qrgen::SetAgreeReg(t.gen(), t.st, w->sym, 51);  // XHL for a word: HL
  qrgen::SetAgreeReg(t.gen(), t.st, l->sym, 5);   // C for a long: XBC
  ASSERT_TRUE(t.colour());
  EXPECT_EQ(w->sym->allocReg, 38);
  EXPECT_EQ(l->sym->allocReg, 49);
}

TEST(QrgenColouring, FailureLeavesTheConflictRowToSpillFrom) {
  Nodes t;
  // Five longs that all meet, with only four long registers left.
  std::vector<GraphNode*> n;
  for (int i = 0; i < 5; ++i) n.push_back(t.add(4, false));
  for (int i = 0; i < 5; ++i)
    for (int j = i + 1; j < 5; ++j) Nodes::conflict(n[i], n[j]);
  for (GraphNode* x : n) x->regMap = 0xFFFF0000;
  EXPECT_FALSE(t.colour());
  qrgen::DoReg2(t.gen(), t.st);
  EXPECT_EQ(t.st.candidates, 4);
  EXPECT_EQ(t.st.memCount, 1);
  int spilled = 0;
  for (GraphNode* x : n)
    if (x->sym->allocMarks == 2) {
      ++spilled;
      EXPECT_EQ(x->sym->marks & 1, 1u);
    }
  EXPECT_EQ(spilled, 1);
}

TEST(QrgenSpilling, PeakSpillsTheCheapestUntilItsExcessIsWorkedOff) {
  Nodes t;
  GraphNode* a = t.add(2, false);
  GraphNode* b = t.add(2, false);
  GraphNode* c = t.add(4, false);
  GraphNode* d = t.add(2, false);
  for (GraphNode* n : {a, b, c, d}) n->liveCount = 3;
  a->sym->uses = 8;
  b->sym->uses = 8;
  c->sym->uses = 8;
  d->sym->uses = 2;
  b->sym->allocMarks |= 0x40;  // lives across a call: a quarter of the cost
  t.table();
  for (GraphNode* n : t.nodes) n->sym->allocMarks &= ~0x04;  // decided: only the peak's set counts
  // One peak of a, b and c with an excess of 3 bytes; d is not in it.
  qrgen::Peak peak{3, qrgen::NewAllocSet(t.gen(), t.st.setBytes), 3, nullptr};
  for (GraphNode* n : {a, b, c}) qrgen::SetAdd(peak.set, n->varNo);
  t.st.peaks = &peak;
  qrgen::DoSpilling(t.gen(), t.st);
  // b goes first (2 bytes), then the cheaper of a and c: equal costs, the
  // later table position first, so c (4 bytes) ends it.
  EXPECT_EQ(b->sym->allocMarks, 2);
  EXPECT_EQ(c->sym->allocMarks, 2);
  EXPECT_NE(a->sym->allocMarks, 2);
  EXPECT_NE(d->sym->allocMarks, 2);
  EXPECT_EQ(t.st.candidates, 2);
  EXPECT_EQ(t.st.memWords, 4);  // variables without a type record take 4 bytes
}

TEST(QrgenSpillArea, SlotsShareWhenLivesNeverMeet) {
  Nodes t;
  GraphNode* a = t.add(2, true);
  GraphNode* b = t.add(2, true);
  GraphNode* l = t.add(4, true);
  Nodes::conflict(l, a);
  t.table();
  qrgen::DoMem2(t.gen(), t.st);
  // Placed in table order from the back: l, b, a.
  EXPECT_EQ(l->offset, 0);
  EXPECT_EQ(l->sym->frameOffset, -4);  // a long: -2 x (offset + 2)
  EXPECT_EQ(b->offset, 0);
  EXPECT_EQ(a->offset, 2);
  EXPECT_EQ(a->sym->frameOffset, -6);
  EXPECT_EQ(t.gen().sharedSize, 6);
}

TEST(QrgenSpillArea, CopyTakesItsPartnersSlot) {
  Nodes t;
  GraphNode* a = t.add(2, true);
  GraphNode* x = t.add(2, true);
  GraphNode* p = t.add(2, true);
  GraphNode* q = t.add(2, true);
  // Order from the back: q, p, x, a.  q at 0; p meets q: 1; x meets p: 0;
  // a is x's... no: a is p's partner and meets neither: slot 1 although 0
  // is free for it.
  Nodes::conflict(p, q);
  Nodes::conflict(x, p);
  a->partner = p;
  t.table();
  qrgen::DoMem2(t.gen(), t.st);
  EXPECT_EQ(q->offset, 0);
  EXPECT_EQ(p->offset, 1);
  EXPECT_EQ(x->offset, 0);
  EXPECT_EQ(a->offset, 1);
  EXPECT_EQ(t.gen().sharedSize, 4);
}

TEST(QrgenSpillArea, NoMemoryNodesNoArea) {
  Nodes t;
  t.add(2, false);
  t.table();
  qrgen::DoMem2(t.gen(), t.st);
  EXPECT_EQ(t.gen().sharedSize, 0);
}

}  // namespace
}  // namespace qrgen_test
